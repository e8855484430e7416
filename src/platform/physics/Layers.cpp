/*
 * Resolves layer names to numbers by a linear search of one constant table, and builds masks by
 * OR-ing a bit for each name that search finds.
 */
#include "platform/physics/Layers.h"

#include <array>

#include "platform/Log.h"

namespace engine {

namespace {
// Index = layer number. Empty entries are free for content that needs more layers.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "VehicleBody", "ItemCollider", "Track", "Car",
};

// Shared by both GetMask overloads; "Track" and "Car" give bits 10 and 11, so 0xC00.
template <class Range>
std::uint32_t MaskOf(const Range& names) {
    std::uint32_t mask = 0;
    for (const auto& n : names) {
        const int layer = LayerMask::NameToLayer(n);
        if (layer >= 0) mask |= LayerMask::Bit(layer);
    }
    return mask;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed entries compare equal to an empty name, so without this test it would return a free
    // index instead of −1.
    if (!name.empty())
        for (int i = 0; i < kLayerCount; ++i)
            if (kNames[static_cast<std::size_t>(i)] == name) return i;
    Log::Warning("LayerMask: no layer is named \"{}\"", name);
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return kNames[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
std::uint32_t LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

}  // namespace engine
