#pragma once
// The remote-configuration document: an assignment id and, per key, a value. Values are JSON
// text in a string, or plain JSON (numbers, objects, arrays, booleans), which reads back as its
// compact JSON text. The same form serves the fetched document, its cache and the shipped
// defaults:
//   {"assignmentId":"a-17","configs":{"iap_count":2,"base_car_stats":{"topSpeed":32.0}}}

#include <optional>
#include <string>
#include <string_view>

#include "platform/OrderedMap.h"

namespace engine::remote {

struct RemoteConfigDocument {
    std::string assignmentId;
    OrderedMap<std::string, std::string> values;

    /// Nothing (and the reason in `error`) when the text is not such a document.
    static std::optional<RemoteConfigDocument> Parse(std::string_view text, std::string& error);

    [[nodiscard]] const std::string* Find(const std::string& key) const { return values.get(key); }
    /// The value as a whole number, when it is one (a number, or text holding one).
    [[nodiscard]] std::optional<long long> FindInt(const std::string& key) const;
    /// The document in the form Parse reads; values that are JSON text are written as JSON.
    [[nodiscard]] std::string ToText() const;
};

}  // namespace engine::remote
