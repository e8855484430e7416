#pragma once
// The textures made in code, by name: "White", "Checker", "Stripes", "Noise", and "SoftDot" (a
// white disc whose alpha falls smoothly from the middle to nothing at its rim — what particles
// are drawn with, so a puff reads as a puff and not as a square). Any other name is white.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// `size` × `size` RGBA pixels, rows from the top.
[[nodiscard]] std::vector<std::uint8_t> BuiltInTexturePixels(std::string_view name, int size);
/// Whether the texture is meant to stop at its edges rather than repeat.
[[nodiscard]] bool BuiltInTextureClamps(std::string_view name);

}  // namespace engine
