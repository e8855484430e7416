#include "common/StringExtensions.h"

#include <fmt/format.h>

#include <cmath>

namespace Orvane {

namespace {
// Colour channels become bytes the way colour types convert to 32-bit colours: clamp, scale by
// 255 and round.
unsigned ToByte(float c) {
    const float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return static_cast<unsigned>(std::lround(clamped * 255.0f));
}
}  // namespace

std::string StringExtensions::ToColoredString(std::string_view str, const engine::Color& color) {
    return fmt::format("<color={:02X}{:02X}{:02X}{:02X}>{}</color>", ToByte(color.r), ToByte(color.g),
                       ToByte(color.b), ToByte(color.a), str);
}

}  // namespace Orvane
