#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "platform/BlockPool.h"

namespace engine::BulletMemory {

namespace {
void* BulletAlloc(std::size_t size) { return BlockPool::Allocate(size); }
void BulletFree(void* block) { BlockPool::Free(block); }
}  // namespace

void Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
        return true;
    }();
    (void)installed;
}

namespace {
// Before main, so that no block Bullet holds comes from the C heap and is given back to the lists.
const bool g_installedAtStart = (Install(), true);
}  // namespace

}  // namespace engine::BulletMemory
