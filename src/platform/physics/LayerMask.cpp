#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {

struct LayerSettings {
    std::array<std::string, kLayerCount> names;
    std::array<std::uint32_t, kLayerCount> collides;  // row i, bit j: layers i and j touch
    bool queriesHitTriggers = true;
};

// The project's layer table. Indices are fixed once content uses them; add new names at free
// indices rather than moving existing ones.
LayerSettings ProjectSettings() {
    LayerSettings s;
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    s.names[8] = "VehicleBody";   // every vehicle's body collider
    s.names[9] = "ItemCollider";  // a car's pick-up sphere
    s.names[10] = "Track";        // the merged road collider
    s.names[11] = "Car";          // the rest of a car (tyres)
    s.names[12] = "Prop";
    s.names[13] = "Hazard";
    s.names[14] = "Collectible";
    s.names[15] = "Projectile";
    s.collides.fill(0xffffffffu);
    // A car's pick-up sphere reaches several metres out: only pickups may meet it, or every
    // cannonball, mine and trap would take the sphere for the car's body.
    const std::uint32_t itemCollider = 1u << 9, collectible = 1u << 14;
    for (auto& row : s.collides) row &= ~itemCollider;
    s.collides[9] = collectible;
    s.collides[14] |= itemCollider;
    return s;
}

LayerSettings& Settings() {
    static LayerSettings s = ProjectSettings();
    return s;
}

std::uint64_t g_matrixVersion = 1;

StaticReset g_reset{[] {
    Settings() = ProjectSettings();
    ++g_matrixVersion;
}};

bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    LayerMask mask;
    for (std::string_view n : layerNames) {
        const int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("LayerMask.GetMask: no layer is named '{}'", n);
        else
            mask.value |= 1u << static_cast<unsigned>(layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    if (layerName.empty()) return -1;
    const auto& names = Settings().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == layerName) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    return InRange(layer) ? std::string_view(Settings().names[static_cast<std::size_t>(layer)]) : std::string_view();
}

bool LayerMask::DefineLayer(int layer, std::string layerName) {
    if (!InRange(layer) || layerName.empty()) return false;
    const int existing = NameToLayer(layerName);
    if (existing >= 0) return existing == layer;
    auto& slot = Settings().names[static_cast<std::size_t>(layer)];
    if (!slot.empty()) return false;
    slot = std::move(layerName);
    return true;
}

std::uint32_t LayerCollisionRow(int layer) {
    return InRange(layer) ? Settings().collides[static_cast<std::size_t>(layer)] : 0u;
}

std::uint64_t LayerMatrixVersion() { return g_matrixVersion; }

namespace Physics {

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!InRange(layerA) || !InRange(layerB)) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31, not {} and {}", layerA, layerB);
        return;
    }
    auto& rows = Settings().collides;
    const std::uint32_t bitA = 1u << static_cast<unsigned>(layerA);
    const std::uint32_t bitB = 1u << static_cast<unsigned>(layerB);
    auto& rowA = rows[static_cast<std::size_t>(layerA)];
    auto& rowB = rows[static_cast<std::size_t>(layerB)];
    const std::uint32_t oldA = rowA, oldB = rowB;
    rowA = ignore ? (rowA & ~bitB) : (rowA | bitB);
    rowB = ignore ? (rowB & ~bitA) : (rowB | bitA);
    if (rowA != oldA || rowB != oldB) ++g_matrixVersion;
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!InRange(layerA) || !InRange(layerB)) return false;
    return ((LayerCollisionRow(layerA) >> static_cast<unsigned>(layerB)) & 1u) == 0;
}

bool queriesHitTriggers() { return Settings().queriesHitTriggers; }
void SetQueriesHitTriggers(bool value) { Settings().queriesHitTriggers = value; }

}  // namespace Physics
}  // namespace engine
