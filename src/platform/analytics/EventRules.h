#pragma once
// The naming and size limits of a mobile analytics service. A back end checks every event,
// parameter and user property against them and drops (and logs) what breaks them, so a typo in
// game code shows up in the log instead of as a silently missing report.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::analytics {

struct EventRules {
    std::size_t maxEventNameLength = 40;
    std::size_t maxParameters = 25;
    std::size_t maxParameterNameLength = 40;
    std::size_t maxTextValueLength = 100;
    std::size_t maxPropertyNameLength = 24;
    std::size_t maxPropertyValueLength = 36;
    /// Names starting with one of these belong to the service itself.
    std::vector<std::string> reservedPrefixes;

    /// Why the name is refused, or nothing: 1..maxLength letters, digits or underscores,
    /// starting with a letter, no reserved prefix.
    [[nodiscard]] std::optional<std::string> CheckName(std::string_view name, std::size_t maxLength) const;
};

}  // namespace engine::analytics
