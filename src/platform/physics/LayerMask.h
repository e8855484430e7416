#pragma once
// Physics layers by name, and masks of them. The names sit at fixed indices 0..31 of the
// project's layer table (LayerTable), which the game installs once at start-up, so layer numbers
// written into templates stay stable. Game code looks layers up by name (NameToLayer, GetMask)
// and never hard-codes the numbers.
//
// Which layers collide with which is the collision matrix (Physics::IgnoreLayerCollision); every
// pair collides unless told otherwise.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

class LayerTable;

class LayerMask {
public:
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

    /// The mask of the named layers; unknown names are left out (and logged as a warning).
    static LayerMask GetMask(std::initializer_list<std::string_view> layerNames);
    /// Index of the named layer, or −1 when no layer has that name.
    static int NameToLayer(std::string_view layerName);
    /// Name of a layer; empty for an unused index.
    static std::string_view LayerToName(int layer);
    /// Names a free index (content that needs a layer beyond the project table); false when the
    /// index is out of range or the name is already taken by another index. Until the next
    /// ResetStaticState(), like every change to the table in force.
    static bool DefineLayer(int layer, std::string layerName);
    /// Installs the project's layer table: in force from now on, and what ResetStaticState()
    /// returns to (a load-time setting, like a manifest entry). Until a project installs one,
    /// only the engine's own layers exist.
    static void SetProjectTable(const LayerTable& table);

    static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(int layer) { return LayerMask(1u << static_cast<unsigned>(layer & 31)); }
    /// What a ray hits when no mask is given: every layer but "Ignore Raycast".
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << kIgnoreRaycastLayer)); }

    [[nodiscard]] constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && ((value >> static_cast<unsigned>(layer)) & 1u) != 0;
    }
    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask(a.value | b.value); }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

    std::uint32_t value = 0;

    static constexpr int kIgnoreRaycastLayer = 2;
};

}  // namespace engine
