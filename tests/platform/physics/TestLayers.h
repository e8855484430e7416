#pragma once
// The layers physics tests (and the physics benchmark) put things on. They install them as a
// project installs its own table: the engine has no layer names beyond its first few.

#include <string_view>

#include "platform/physics/LayerMask.h"
#include "platform/physics/LayerTable.h"

namespace physics_test {

inline engine::LayerTable TestLayers() {
    engine::LayerTable t;
    t.Name(8, "Body").Name(10, "Ground").Name(11, "Vehicle").Name(12, "Scenery").Name(13, "Zone");
    t.Name(14, "Item").Name(15, "Ghost");
    return t;
}

inline void UseTestLayers() { engine::LayerMask::SetProjectTable(TestLayers()); }

/// The mask of one test layer, read from the table itself rather than the one in force, so
/// tables of test cases made before any test has installed it can hold it.
inline engine::LayerMask TestMask(std::string_view name) {
    const int layer = TestLayers().Find(name);
    return layer < 0 ? engine::LayerMask::Nothing() : engine::LayerMask::Of(layer);
}

}  // namespace physics_test
