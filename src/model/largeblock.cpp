#include "model/largeblock.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool IsMapped(std::size_t size) {
    return size >= kHugePage;
}

std::size_t RoundedToHugePages(std::size_t size) {
    return (size + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

void* AllocateLargeBlock(std::size_t size) {
    if (!IsMapped(size)) {
        void* block = std::malloc(size);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return block;
    }
    // Map one huge page more than needed and trim both ends to a 2 MiB boundary.
    std::size_t length = RoundedToHugePages(size);
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    std::size_t head = aligned - start;
    if (head > 0) {
        munmap(raw, head);
    }
    std::size_t tail = kHugePage - head;
    if (tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    }
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without transparent huge pages the block works with small pages.
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLargeBlock(void* block, std::size_t size) {
    if (block == nullptr) {
        return;
    }
    if (!IsMapped(size)) {
        std::free(block);
        return;
    }
    munmap(block, RoundedToHugePages(size));
}
