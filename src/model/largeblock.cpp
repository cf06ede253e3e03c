/*
 * Serves each request from malloc below 2 MiB and from an anonymous private mapping at or above
 * it. FreeLargeBlock picks the path again from the size, so a different size frees through the
 * other call.
 */
#include "model/largeblock.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t kMappedFrom = std::size_t{2} << 20;

bool IsMapped(std::size_t size) {
    return size >= kMappedFrom;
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
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Only advice: where the system cannot provide the pages ahead, they come on first use.
#ifdef MADV_POPULATE_WRITE
    madvise(block, size, MADV_POPULATE_WRITE);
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
    // munmap takes the size as well, releasing the whole mapped range at once.
    munmap(block, size);
}
