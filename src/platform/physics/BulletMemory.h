#pragma once
// Where Bullet's memory comes from. Bullet allocates and frees small blocks all through a step:
// broadphase tree nodes each time a box moves between its two trees or a prop comes and goes,
// the collision algorithm of every new pair, the collision object and shape of every collider
// put back in the world. Freed blocks are kept in lists by size and handed out again, so a warm
// race makes no heap allocation for Bullet at all. Blocks above the largest size class go to the
// C heap as before. Memory kept in the lists is not given back while the process runs: it stays
// at what the busiest moment needed.

#include <cstddef>

namespace engine::BulletMemory {

/// Makes Bullet allocate through the lists. Runs once before main; later calls do nothing.
/// Bullet must not hold memory from the C heap when it is installed.
void Install();

/// The largest request (bytes) served from the lists.
inline constexpr std::size_t kLargestPooled = std::size_t{1} << 20;

/// Exposed for the tests: a block of at least `size` bytes, 16-byte aligned, and its release.
void* Allocate(std::size_t size);
void Free(void* block);
/// Blocks the lists hold ready for reuse, over all sizes.
[[nodiscard]] std::size_t SpareBlocks();

}  // namespace engine::BulletMemory
