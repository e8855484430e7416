#pragma once
// Counts heap allocations made by this process while counting is on. The bench binary replaces
// the C allocation functions (which operator new, Bullet and the C++ library all end in) with
// counting ones that hand on to glibc's own.

#include <cstdint>
#include <string>

namespace RumblowBench {

/// False in a build whose allocation functions cannot be replaced (AddressSanitizer's).
[[nodiscard]] bool AllocationsCounted();
/// Starts or stops counting; allocations while stopped are not counted.
void SetAllocationCounting(bool on);
/// Allocations counted since the process started.
[[nodiscard]] std::uint64_t CountedAllocations();

/// With tracing on, each counted allocation also records the call stack it came from, so a
/// report can say where a warm frame's allocations are made.
void SetAllocationTracing(bool on);
/// The recorded call stacks, most frequent first, at most `top` of them, one symbolised block each.
[[nodiscard]] std::string AllocationStacks(int top);

}  // namespace RumblowBench
