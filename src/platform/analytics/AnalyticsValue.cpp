/*
 * Gives a boxed analytics value its type name and its text form, both chosen by the alternative
 * the variant currently holds.
 */
#include "platform/analytics/AnalyticsValue.h"

#include <fmt/format.h>

#include <type_traits>

namespace engine::analytics {

std::string TypeName(const Value& value) {
    // Indexed by the variant's position, so the order must match the alternatives of Value: an
    // std::int32_t has index 4 and yields "int32".
    static constexpr const char* names[] = {"none",   "bool",   "int8",   "int16",  "int32", "int64",
                                            "uint8",  "uint16", "uint32", "uint64", "single", "double",
                                            "text"};
    return names[value.index()];
}

std::string ToText(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Integers end in std::to_string, which widens them first, so an int8 of 65 gives
            // "65", not "A".
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_floating_point_v<T>)
                return fmt::format("{}", v);
            else
                return std::to_string(v);
        },
        value);
}

}  // namespace engine::analytics
