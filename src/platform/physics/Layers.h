#pragma once
// Physics layers by name. GameObject::layer() holds the number; content refers to layers by the
// names below, and rays, overlaps and the collision matrix take masks with one bit per layer.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kEverything = 0xffffffffu;
    static constexpr std::uint32_t kNothing = 0;

    // Fixed layer numbers. The first few are the ones every scene has; the rest are the game's.
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kVehicleBody = 8;
    static constexpr int kItemCollider = 9;
    static constexpr int kTrack = 10;
    static constexpr int kCar = 11;

    /// The layer's number, or −1 (logged as a warning) when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name, or "" when the number is unnamed or out of range.
    static std::string_view LayerToName(int layer);
    /// One bit per named layer; unknown names are skipped with a warning.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static std::uint32_t GetMask(const std::vector<std::string>& names);
    [[nodiscard]] static constexpr std::uint32_t Bit(int layer) {
        return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u;
    }
    [[nodiscard]] static constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace engine
