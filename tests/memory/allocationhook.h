#pragma once
// This test program's own operator new: it counts the bytes held, can fail one chosen
// allocation, and can refuse whatever would pass a limit, each by throwing std::bad_alloc as a
// system out of memory would.
#include <cstddef>
#include <cstdint>

namespace allocationhook {

// Allocations made so far.
uint64_t Count();
// The allocation numbered n (counted as Count counts) throws; 0 fails none.
void FailAllocation(uint64_t n);
// Bytes held now, and the most held since the last ResetPeak.
size_t Held();
size_t Peak();
void ResetPeak();
// Allocations that would make Held exceed limit throw; 0 lifts the limit.
void SetLimit(size_t limit);

} // namespace allocationhook
