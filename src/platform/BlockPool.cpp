#include "platform/BlockPool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine::BlockPool {

namespace {

// Each block starts with a header naming its size class; the caller's memory follows it, so the
// 16-byte alignment malloc gives stays.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSmallest = 32;  // bytes, header included
constexpr int kClasses = 17;           // 32 B … 2 MB in powers of two
constexpr std::uint32_t kFromHeap = 0xffffffffu;

static_assert((kSmallest << (kClasses - 1)) >= kLargestPooled + kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;  // the main thread uses them most; a worker may too
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t spare = 0;
};

Lists& TheLists() {
    // Never destroyed: blocks may be given back during exit, after static objects are gone.
    static Lists* lists = new Lists;
    return *lists;
}

int ClassOf(std::size_t total) {
    int k = 0;
    while ((kSmallest << k) < total) ++k;
    return k;
}

}  // namespace

void* Allocate(std::size_t size) {
    std::uint32_t* header = nullptr;
    if (!kRecycles || size > kLargestPooled) {
        header = static_cast<std::uint32_t*>(std::malloc(size + kHeader));
        if (!header) throw std::bad_alloc();
        *header = kFromHeap;
        return reinterpret_cast<unsigned char*>(header) + kHeader;
    }
    const int k = ClassOf(size + kHeader);
    Lists& lists = TheLists();
    {
        const std::lock_guard guard(lists.lock);
        if (FreeBlock* b = lists.heads[static_cast<std::size_t>(k)]) {
            lists.heads[static_cast<std::size_t>(k)] = b->next;
            --lists.spare;
            header = reinterpret_cast<std::uint32_t*>(b);
        }
    }
    if (!header) {
        header = static_cast<std::uint32_t*>(std::malloc(kSmallest << k));
        if (!header) throw std::bad_alloc();
    }
    *header = static_cast<std::uint32_t>(k);
    return reinterpret_cast<unsigned char*>(header) + kHeader;
}

void Free(void* block) {
    if (!block) return;
    auto* header = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(block) - kHeader);
    if (*header == kFromHeap) {
        std::free(header);
        return;
    }
    const auto k = static_cast<std::size_t>(*header);
    auto* b = reinterpret_cast<FreeBlock*>(header);
    Lists& lists = TheLists();
    const std::lock_guard guard(lists.lock);
    b->next = lists.heads[k];
    lists.heads[k] = b;
    ++lists.spare;
}

std::size_t SpareBlocks() {
    Lists& lists = TheLists();
    const std::lock_guard guard(lists.lock);
    return lists.spare;
}

}  // namespace engine::BlockPool
