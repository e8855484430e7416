#pragma once
// Rich-text helpers for labels.

#include <string>
#include <string_view>

#include "platform/math/Types.h"

namespace Orvane {

class StringExtensions {
public:
    /// "<color=RRGGBBAA>" + str + "</color>", the colour as eight upper-case hex digits.
    static std::string ToColoredString(std::string_view str, const engine::Color& color);
};

}  // namespace Orvane
