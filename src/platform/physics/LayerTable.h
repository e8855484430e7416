#pragma once
// A project's physics layers: the name at each index 0..31 and which pairs of layers touch. The
// engine names its own few ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); a game
// names its layers at free indices, says which pairs never touch, and installs the table once at
// start-up (LayerMask::SetProjectTable), as an editor's project settings would be loaded.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/physics/LayerMask.h"

namespace engine {

class LayerTable {
public:
    /// The engine's own layers, every pair touching.
    LayerTable();

    /// Names a free index. A bad index, an empty name, a taken index or a name another index
    /// has is an error (logged) that leaves the table as it was.
    LayerTable& Name(int layer, std::string layerName);
    /// Whether the two layers touch; the matrix stays symmetric. Out-of-range layers are an error.
    LayerTable& SetCollision(int layerA, int layerB, bool collide);
    /// `layer` touches the layers in `others` and no other (itself included only if listed).
    LayerTable& CollideOnlyWith(int layer, LayerMask others);

    /// Index of the named layer, or −1.
    [[nodiscard]] int Find(std::string_view layerName) const;
    /// Name of a layer; empty for an unused or out-of-range index.
    [[nodiscard]] std::string_view NameOf(int layer) const;
    /// Bit j set: `layer` and layer j touch. 0 for an out-of-range layer.
    [[nodiscard]] std::uint32_t CollisionRow(int layer) const {
        return layer >= 0 && layer < kLayerCount ? _collides[static_cast<std::size_t>(layer)] : 0u;
    }

    friend bool operator==(const LayerTable&, const LayerTable&) = default;

private:
    std::array<std::string, kLayerCount> _names;
    std::array<std::uint32_t, kLayerCount> _collides;
};

}  // namespace engine
