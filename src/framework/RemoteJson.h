#pragma once
// Turning remote JSON text into records: ReadJsonToObject<T>(json) gives the record, or nothing
// with the two log lines of a parse failure. Include in .cpp files only (pulls in the JSON
// library).

#include <optional>
#include <string>

#include "platform/Json.h"
#include "platform/Log.h"

namespace OrvaneRumblow {

template <class T>
std::optional<T> ReadJsonToObject(const std::string& json) {
    auto result = engine::json::Deserialize<T>(json);
    if (result) return std::move(result.value);
    engine::Log::Error("RemoteManager: Failed to parse JSON. {}", result.error);
    engine::Log::Info("failed json string {}", json);
    return std::nullopt;
}

}  // namespace OrvaneRumblow
