#pragma once
// Small blocks the engine makes and drops all the time - Bullet's (broadphase tree nodes, the
// collision algorithm of every new pair, the object and shape of every collider put back in the
// world), routine frames and their scheduler slots - come from lists of freed blocks kept by
// size, so a warm race makes no heap allocation for them. Requests above kLargestPooled go to
// the C heap. What the lists hold is not given back while the process runs: it stays at what the
// busiest moment needed.

#include <cstddef>

namespace engine::BlockPool {

/// The largest request (bytes) served from the lists.
inline constexpr std::size_t kLargestPooled = std::size_t{1} << 20;

/// Whether freed blocks are kept for reuse. Not under AddressSanitizer: there every block goes
/// back to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define RUMBLOW_BLOCK_POOL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUMBLOW_BLOCK_POOL_UNDER_ASAN 1
#endif
#endif
#ifdef RUMBLOW_BLOCK_POOL_UNDER_ASAN
inline constexpr bool kRecycles = false;
#else
inline constexpr bool kRecycles = true;
#endif

/// A block of at least `size` bytes, 16-byte aligned; throws std::bad_alloc when there is no memory.
void* Allocate(std::size_t size);
/// Gives back a block from Allocate (nullptr does nothing).
void Free(void* block);
/// Blocks the lists hold ready for reuse, over all sizes.
[[nodiscard]] std::size_t SpareBlocks();

/// Base for a class whose objects come from the lists.
struct Pooled {
    static void* operator new(std::size_t size) { return Allocate(size); }
    static void operator delete(void* block) noexcept { Free(block); }
};

}  // namespace engine::BlockPool
