/*
 * Turns configuration text into a map of strings and back. Parsing keeps a text value without its
 * quotes and any other non-null value as compact JSON, so FindInt can read numbers out of the
 * strings on demand. Writing tries each string as JSON first, so numbers and objects regain their
 * plain form.
 */
#include "platform/remote/RemoteConfigDocument.h"

#include <charconv>
#include <cmath>

#include "platform/Json.h"

namespace engine::remote {

std::optional<RemoteConfigDocument> RemoteConfigDocument::Parse(std::string_view text, std::string& error) {
    json::Json root;
    try {
        root = json::Json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    RemoteConfigDocument doc;
    // A missing or null id leaves assignmentId empty; any other non-text value rejects the whole
    // document.
    if (auto it = root.find("assignmentId"); it != root.end() && !it->is_null()) {
        if (!it->is_string()) {
            error = "assignmentId is not text";
            return std::nullopt;
        }
        doc.assignmentId = it->get<std::string>();
    }
    auto configs = root.find("configs");
    if (configs == root.end() || !configs->is_object()) {
        error = "the document has no \"configs\" object";
        return std::nullopt;
    }
    for (auto it = configs->begin(); it != configs->end(); ++it) {
        const json::Json& v = it.value();
        if (v.is_null()) continue;  // a key without a value is a key the service does not have
        doc.values.insert_or_assign(it.key(), v.is_string() ? v.get<std::string>()
                                                            : v.dump(-1, ' ', false, json::Json::error_handler_t::replace));
    }
    return doc;
}

std::optional<long long> RemoteConfigDocument::FindInt(const std::string& key) const {
    const std::string* text = Find(key);
    if (!text) return std::nullopt;
    long long n = 0;
    const char* end = text->data() + text->size();
    auto [p, ec] = std::from_chars(text->data(), end, n);
    // Requiring p == end refuses trailing characters, as in "12abc".
    if (ec == std::errc() && p == end) return n;
    double d = 0;
    auto [q, ec2] = std::from_chars(text->data(), end, d);
    // Takes "2.0" as 2 and "1e3" as 1000 but refuses "2.5". The bound lies just under 2^53, so the
    // double is exact and the cast cannot overflow.
    if (ec2 == std::errc() && q == end && std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15)
        return static_cast<long long>(d);
    return std::nullopt;
}

std::string RemoteConfigDocument::ToText() const {
    json::Json configs = json::Json::object();
    for (const auto& [key, text] : values) {
        // A string holding a quoted JSON string stays text, since written as JSON it would lose
        // its quotes in the next Parse.
        json::Json value = json::Json::parse(text, nullptr, false);
        // Text that is not JSON stays text, so it reads back as the same value.
        configs[key] = value.is_discarded() || value.is_string() ? json::Json(text) : std::move(value);
    }
    json::Json root = json::Json::object();
    root["assignmentId"] = assignmentId;
    root["configs"] = std::move(configs);
    return root.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

}  // namespace engine::remote
