#pragma once
// Bullet allocates and frees small blocks all through a step (broadphase tree nodes each time a
// box moves between its two trees or a prop comes and goes, the algorithm of every new pair, the
// object and shape of every collider put back in the world): they come from the engine's block
// pool, so a warm step makes no heap allocation for Bullet.

namespace engine::BulletMemory {

/// Makes Bullet allocate through the block pool. Runs once before main; later calls do nothing.
void Install();

}  // namespace engine::BulletMemory
