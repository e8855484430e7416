#pragma once
// The game's physics layers: what each layer number means and which layers touch. Every game
// system names these layers, so they sit with the records all of them share.

#include "platform/physics/LayerTable.h"

namespace OrvaneRumblow {

/// The engine's own layers plus the game's, at the indices its templates were made with.
engine::LayerTable PhysicsLayers();

/// Installs PhysicsLayers() as the project's layer table. The game does this at start-up, and
/// so does everything else that builds the game's objects: test fixtures, benchmarks and tools.
void RegisterPhysicsLayers();

}  // namespace OrvaneRumblow
