/*
 * Tests a name against the limits and returns the first reason to refuse it, or nothing when it
 * passes.
 */
#include "platform/analytics/EventRules.h"

namespace engine::analytics {

namespace {
// Plain ranges keep the result independent of the locale; bytes of multi-byte UTF-8 characters
// fail both tests.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::string> EventRules::CheckName(std::string_view name, std::size_t maxLength) const {
    if (name.empty()) return "the name is empty";
    if (name.size() > maxLength) return "the name is longer than " + std::to_string(maxLength) + " characters";
    if (!IsAsciiLetter(name.front())) return "the name does not start with a letter";
    for (char c : name)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
            return "the name holds characters other than letters, digits and underscores";
    // substr stops at the end of the name, so "ga" does not match a prefix "ga_".
    for (const std::string& prefix : reservedPrefixes)
        if (name.substr(0, prefix.size()) == prefix) return "the prefix \"" + prefix + "\" is reserved";
    return std::nullopt;
}

}  // namespace engine::analytics
