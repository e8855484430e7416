#pragma once
// What the two local analytics back ends share: their event file and the reporting of what they
// drop. Internal to this folder.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics/EventRules.h"
#include "platform/analytics/JsonLinesLog.h"

namespace engine::analytics::detail {

class LocalService {
public:
    LocalService(std::string serviceName, std::string fileName, EventRules rules)
        : _serviceName(std::move(serviceName)), _fileName(std::move(fileName)), _rules(std::move(rules)) {}

    [[nodiscard]] const EventRules& rules() const { return _rules; }
    [[nodiscard]] std::string Path() const;
    /// Queues one line; a full queue drops it (logged).
    void Write(const nlohmann::ordered_json& line, const std::string& what);
    void Drop(const std::string& what, const std::string& reason) const;
    void Flush();
    /// Closes the file after writing what is queued.
    void Close();

private:
    void ReportWriteErrors();

    std::string _serviceName, _fileName;
    EventRules _rules;
    std::unique_ptr<JsonLinesLog> _log;
};

/// Now in UTC as yyyy-MM-ddTHH:mm:ss.fffffffZ.
std::string UtcNowText();

}  // namespace engine::analytics::detail
