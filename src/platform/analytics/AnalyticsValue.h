#pragma once
// A boxed analytics parameter value: the kinds the game hands to analytics, kept with their exact
// type so each back end can convert them the way its own SDK does.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "platform/OrderedMap.h"

namespace engine::analytics {

/// monostate is "no value" (an entry that back ends skip).
using Value = std::variant<std::monostate, bool, std::int8_t, std::int16_t, std::int32_t, std::int64_t, std::uint8_t,
                           std::uint16_t, std::uint32_t, std::uint64_t, float, double, std::string>;

/// Parameters in the order they were added.
using Values = OrderedMap<std::string, Value>;

/// "none", "bool", "int8" … "uint64", "single", "double", "text".
std::string TypeName(const Value& value);
/// The value's text form: True/False, decimal integers, the shortest round-trip form of floats.
std::string ToText(const Value& value);

}  // namespace engine::analytics
