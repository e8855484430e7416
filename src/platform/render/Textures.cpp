/*
 * Fills a square RGBA buffer with a grey pattern chosen by name and computed from pixel
 * coordinates alone, so the same name and size give the same bytes. Names are matched separately
 * for the pixels and for clamping, so a new pattern that must not repeat needs an entry in both
 * functions.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<std::uint8_t> BuiltInTexturePixels(std::string_view name, int size) {
    // A size of zero or less yields a single pixel.
    const int n = std::max(1, size);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4, 255);
    const float half = static_cast<float>(n) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::uint8_t v = 255, a = 255;
            if (name == "Checker") {
                v = ((x / 8 + y / 8) % 2) ? 255 : 160;
            } else if (name == "Stripes") {
                v = ((x + y) / 8 % 2) ? 255 : 140;
            } else if (name == "Noise") {
                // Unsigned arithmetic wraps harmlessly, and % 76 keeps the result within 180 to
                // 255.
                v = static_cast<std::uint8_t>(
                    180 +
                    ((static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) % 76));
            } else if (name == "SoftDot") {
                // Distance from the middle of the pixel to the middle of the texture, 1 at the rim.
                const float dx = (static_cast<float>(x) + 0.5f - half) / half;
                const float dy = (static_cast<float>(y) + 0.5f - half) / half;
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Halfway out, r = 0.5 gives 0.75, squared 0.5625, so alpha is 143.
                const float falloff = 1.0f - r * r;
                a = Byte(falloff * falloff);
            }
            const auto i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)) * 4;
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = a;
        }
    return px;
}

bool BuiltInTextureClamps(std::string_view name) {
    return name == "SoftDot";
}

}  // namespace engine
