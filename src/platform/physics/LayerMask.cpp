/*
 * Keeps two layer tables for the whole process, the project's and the one in force, and answers
 * name and collision lookups from the second. Edits touch only the table in force, so a reset can
 * copy the project's back over it. A version number rises whenever the table is replaced or a
 * collision row changes, which lets a caller tell that rows it read earlier may be out of date.
 */
#include "platform/physics/LayerMask.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/physics/LayerTable.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {

struct LayerSettings {
    LayerTable project;  // what a reset returns to
    LayerTable table;    // in force
    bool queriesHitTriggers = true;
};

LayerSettings& Settings() {
    static LayerSettings s;
    return s;
}

std::uint64_t g_matrixVersion = 1;

// The version is raised rather than put back to 1, so a number seen before the reset does not come
// round again.
StaticReset g_reset{[] {
    Settings().table = Settings().project;
    Settings().queriesHitTriggers = true;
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

int LayerMask::NameToLayer(std::string_view layerName) { return Settings().table.Find(layerName); }

std::string_view LayerMask::LayerToName(int layer) { return Settings().table.NameOf(layer); }

bool LayerMask::DefineLayer(int layer, std::string layerName) {
    if (!InRange(layer) || layerName.empty()) return false;
    LayerTable& table = Settings().table;
    const int existing = table.Find(layerName);
    // Repeating a definition succeeds; the same name at another index is refused.
    if (existing >= 0) return existing == layer;
    if (!table.NameOf(layer).empty()) return false;
    table.Name(layer, std::move(layerName));
    return true;
}

void LayerMask::SetProjectTable(const LayerTable& table) {
    Settings().project = table;
    Settings().table = table;
    ++g_matrixVersion;
}

std::uint32_t LayerCollisionRow(int layer) { return Settings().table.CollisionRow(layer); }

std::uint64_t LayerMatrixVersion() { return g_matrixVersion; }

namespace Physics {

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!InRange(layerA) || !InRange(layerB)) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31, not {} and {}", layerA, layerB);
        return;
    }
    LayerTable& table = Settings().table;
    const std::uint32_t oldA = table.CollisionRow(layerA), oldB = table.CollisionRow(layerB);
    table.SetCollision(layerA, layerB, !ignore);
    // SetCollision writes only these two rows, so comparing them is enough, and a call that
    // changes nothing leaves the version alone.
    if (table.CollisionRow(layerA) != oldA || table.CollisionRow(layerB) != oldB) ++g_matrixVersion;
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    // An out-of-range layer's row is 0, which would otherwise read as ignored.
    if (!InRange(layerA) || !InRange(layerB)) return false;
    // With layers 2 and 5 ignored, row 2 is 0xffffffdf; bit 5 is 0, so the result is true.
    return ((LayerCollisionRow(layerA) >> static_cast<unsigned>(layerB)) & 1u) == 0;
}

bool queriesHitTriggers() { return Settings().queriesHitTriggers; }
void SetQueriesHitTriggers(bool value) { Settings().queriesHitTriggers = value; }

}  // namespace Physics
}  // namespace engine
