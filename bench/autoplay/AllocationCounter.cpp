/*
 * Replaces the C allocation functions with wrappers that count a call and hand it on to glibc. A
 * wrapper first goes through Count, which does nothing unless counting is on and, with tracing on
 * too, calls Record to file the call stack in a fixed hash table. AllocationStacks later sorts
 * that table into text. The count and the table are never reset, so a caller measures a stretch by
 * the difference of two CountedAllocations readings.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
// glibc's own entry points. Calling malloc from the replacements below would recurse into them.
// free is not replaced, since the blocks still come from glibc.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* ptr, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> g_counting{false};
// Has an effect only while g_counting is also on, because Count tests that first.
std::atomic<bool> g_tracing{false};
std::atomic<std::uint64_t> g_count{0};

// Stacks are kept in a fixed table filled without allocating: the tracer must not count itself.
constexpr int kDepth = 14;
constexpr std::size_t kSlots = 4096;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
    std::uint64_t hits = 0;
};
Stack g_stacks[kSlots];
// backtrace may itself allocate, which comes back through Count into Record; this flag ends that
// recursion on the same thread.
thread_local bool t_inTracer = false;

void Record() {
    if (t_inTracer) return;
    t_inTracer = true;
    // Zero-filled past depth, so whole arrays can be compared below.
    std::array<void*, kDepth> frames{};
    const int depth = backtrace(frames.data(), kDepth);
    std::size_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
        Stack& s = g_stacks[(hash + probe) % kSlots];
        // hits == 0 marks a free slot. Slots are never freed, so probing can stop at the first
        // one. With all slots taken by other stacks, a new stack is dropped without a record.
        if (s.hits == 0) {
            s.frames = frames;
            s.depth = depth;
        } else if (s.depth != depth || s.frames != frames) {
            continue;
        }
        ++s.hits;
        break;
    }
    t_inTracer = false;
}

inline void Count() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed)) Record();
}

}  // namespace

// AddressSanitizer has its own allocation functions, which must stay in place: under it nothing
// is counted.
#if !defined(__SANITIZE_ADDRESS__)
#define RUMBLOW_COUNTS_ALLOCATIONS 1
extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* ptr, std::size_t size) {
    Count();
    return __libc_realloc(ptr, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    // On failure *out stays untouched, and the error is returned rather than set in errno.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace RumblowBench {

bool AllocationsCounted() {
#ifdef RUMBLOW_COUNTS_ALLOCATIONS
    return true;
#else
    return false;
#endif
}

void SetAllocationCounting(bool on) { g_counting.store(on, std::memory_order_relaxed); }
std::uint64_t CountedAllocations() { return g_count.load(std::memory_order_relaxed); }

void SetAllocationTracing(bool on) {
    if (on) {
        // backtrace loads its unwinder on first use, which allocates: do that before tracing.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_tracing.store(on, std::memory_order_relaxed);
}

std::string AllocationStacks(int top) {
    // Counting is off while the report is built, so its own strings and vector neither raise the
    // count nor enter the table being read; the former state returns at the end.
    const bool was = g_counting.exchange(false);
    std::vector<const Stack*> used;
    for (const Stack& s : g_stacks)
        if (s.hits) used.push_back(&s);
    std::sort(used.begin(), used.end(), [](const Stack* a, const Stack* b) { return a->hits > b->hits; });
    std::string out;
    for (int i = 0; i < top && i < static_cast<int>(used.size()); ++i) {
        const Stack& s = *used[static_cast<std::size_t>(i)];
        out += std::to_string(s.hits) + " allocations from:\n";
        char** names = backtrace_symbols(s.frames.data(), s.depth);
        // Leaves out the two innermost frames, normally the counter's own. If symbolising failed,
        // names is null and each frame prints as "?".
        for (int f = 2; f < s.depth; ++f) out += std::string("    ") + (names ? names[f] : "?") + "\n";
        std::free(names);
    }
    g_counting.store(was);
    return out;
}

}  // namespace RumblowBench
