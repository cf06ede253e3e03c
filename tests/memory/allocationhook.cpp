/*
 * Replaces the global new and delete forms so that every allocation goes through Allocate and
 * every release through Free, which share atomic counters: a running allocation number, the usable
 * bytes held, their highest value and an optional cap. Allocate throws std::bad_alloc for the call
 * that FailAllocation chose, when malloc fails, or when a nonzero limit would be passed. The
 * nothrow forms turn that throw into nullptr.
 */
#include "allocationhook.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> failing{0};
std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> limit{0};

void* Allocate(size_t size) {
    // The number is taken before the check, so a failed call still counts: after
    // FailAllocation(Count() + 3), the third call from then on throws.
    uint64_t number = ++allocations;
    if (number == failing.load()) {
        throw std::bad_alloc();
    }
    // A zero-byte request still gets its own non-null block.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // Counts the usable size, which can exceed size; Free subtracts the same figure, so held
    // returns to its old value once the blocks go.
    size_t now = held += malloc_usable_size(block);
    size_t cap = limit.load();
    // With limit 1000, held 900 and a 200-byte block, now is 1100, so the block is given back and
    // the call throws.
    if (cap != 0 && now > cap) {
        held -= malloc_usable_size(block);
        std::free(block);
        throw std::bad_alloc();
    }
    size_t highest = peak.load();
    // A failed exchange reloads highest, so the loop ends once peak is at least now.
    while (now > highest && !peak.compare_exchange_weak(highest, now)) {
    }
    return block;
}

void Free(void* block) {
    if (block != nullptr) {
        held -= malloc_usable_size(block);
        std::free(block);
    }
}

} // namespace

namespace allocationhook {

uint64_t Count() {
    return allocations.load();
}
void FailAllocation(uint64_t n) {
    failing = n;
}
size_t Held() {
    return held.load();
}
size_t Peak() {
    return peak.load();
}
void ResetPeak() {
    // Starts from the bytes held now, not from zero.
    peak = held.load();
}
void SetLimit(size_t bytes) {
    limit = bytes;
}

} // namespace allocationhook

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    Free(block);
}
void operator delete[](void* block) noexcept {
    Free(block);
}
void operator delete(void* block, size_t) noexcept {
    Free(block);
}
void operator delete[](void* block, size_t) noexcept {
    Free(block);
}
