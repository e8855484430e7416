/*
 * Stores layer names and a symmetric collision matrix, one 32-bit row per layer. The editing
 * methods return the table so calls can be chained; a refused edit is logged and changes nothing.
 */
#include "platform/physics/LayerTable.h"

#include "platform/Log.h"

namespace engine {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }
std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
std::size_t At(int layer) { return static_cast<std::size_t>(layer); }
}  // namespace

LayerTable::LayerTable() {
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[LayerMask::kIgnoreRaycastLayer] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
    _collides.fill(0xffffffffu);
}

LayerTable& LayerTable::Name(int layer, std::string layerName) {
    // The range test comes first because the later branches index the array. Giving a layer the
    // name it already has passes every test.
    if (!InRange(layer) || layerName.empty()) {
        Log::Error("LayerTable.Name: no layer {} named '{}' (layers are 0 to 31 and need a name)", layer,
                   layerName);
    } else if (const int existing = Find(layerName); existing >= 0 && existing != layer) {
        Log::Error("LayerTable.Name: '{}' already names layer {}", layerName, existing);
    } else if (!_names[At(layer)].empty() && _names[At(layer)] != layerName) {
        Log::Error("LayerTable.Name: layer {} is already '{}'", layer, _names[At(layer)]);
    } else {
        _names[At(layer)] = std::move(layerName);
    }
    return *this;
}

LayerTable& LayerTable::SetCollision(int layerA, int layerB, bool collide) {
    if (!InRange(layerA) || !InRange(layerB)) {
        Log::Error("LayerTable.SetCollision: layers must be 0 to 31, not {} and {}", layerA, layerB);
        return *this;
    }
    auto& rowA = _collides[At(layerA)];
    auto& rowB = _collides[At(layerB)];
    // Both rows are written to keep the matrix symmetric: parting 3 and 5 clears bit 5 in row 3
    // and bit 3 in row 5. For a layer with itself, the second write repeats the first.
    rowA = collide ? (rowA | Bit(layerB)) : (rowA & ~Bit(layerB));
    rowB = collide ? (rowB | Bit(layerA)) : (rowB & ~Bit(layerA));
    return *this;
}

LayerTable& LayerTable::CollideOnlyWith(int layer, LayerMask others) {
    if (!InRange(layer)) {
        Log::Error("LayerTable.CollideOnlyWith: layers must be 0 to 31, not {}", layer);
        return *this;
    }
    // Each pair is set or cleared in the other layer's row too, so where two calls disagree about
    // a pair, the later one wins.
    for (int other = 0; other < kLayerCount; ++other) SetCollision(layer, other, others.Contains(other));
    return *this;
}

int LayerTable::Find(std::string_view layerName) const {
    // Unused indices hold empty strings, so an empty name would match the first free one.
    if (layerName.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (_names[At(i)] == layerName) return i;
    return -1;
}

std::string_view LayerTable::NameOf(int layer) const {
    // The view points into the table's own string, so it must not outlive the table or a change to
    // that name.
    return InRange(layer) ? std::string_view(_names[At(layer)]) : std::string_view();
}

}  // namespace engine
