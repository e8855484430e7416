#pragma once
// Parsing of remote record texts, shared by the remote manager and every reader of remote
// records: a text that does not parse is logged with the remote manager's two lines and yields
// nothing. Include only from .cpp files (pulls in the JSON library).

#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "platform/Log.h"

namespace Orvane {

template <class T>
std::optional<T> ReadJsonToObject(std::string_view json) {
    auto result = engine::json::Deserialize<T>(json);
    if (result.ok()) return std::move(result.value);
    engine::Log::Error("RemoteManager: Failed to parse JSON. {}", result.error);
    engine::Log::Info("failed json string {}", json);
    return std::nullopt;
}

}  // namespace Orvane
