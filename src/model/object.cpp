#include "model/object.h"

#include "model/largeblock.h"

#include <mutex>
#include <new>
#include <vector>

// Model objects are made and deleted on any thread, but each page's objects on one thread at a
// time; every thread has its own pools, so no lock is taken per object. Blocks are carved in
// order from chunks, so objects read one after another sit side by side in memory, and a
// deleted object's block goes to the free list of its size on the deleting thread, for the next
// object of that size made there.
// A size class's chunks double from small to large ones, so a small document stays small and a
// large one is served in big steps. Chunks are kept for the life of the process. Under
// AddressSanitizer every object comes from the general heap instead, so that use after free is
// still caught.

#if defined(__SANITIZE_ADDRESS__)
#define ORV_POOLED_OBJECTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_POOLED_OBJECTS 0
#endif
#endif
#ifndef ORV_POOLED_OBJECTS
#define ORV_POOLED_OBJECTS 1
#endif

namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kFirstChunkSize = std::size_t{64} << 10;
constexpr std::size_t kLargestChunkSize = std::size_t{4} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* freeList = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    std::size_t nextChunkSize = kFirstChunkSize;
};

thread_local SizeClass sizeClasses[kLargestPooled / kGranule + 1];
// Every chunk stays reachable from here for the life of the process, whichever thread made it.
std::vector<char*>* chunks = nullptr;
std::mutex chunksMutex;

std::size_t Rounded(std::size_t size) {
    return (size + kGranule - 1) / kGranule * kGranule;
}

} // namespace

void* CObject::operator new(std::size_t size) {
    if (!ORV_POOLED_OBJECTS || size > kLargestPooled) {
        return ::operator new(size);
    }
    std::size_t blockSize = Rounded(size);
    SizeClass& pool = sizeClasses[blockSize / kGranule];
    if (pool.freeList != nullptr) {
        FreeBlock* block = pool.freeList;
        pool.freeList = block->next;
        return block;
    }
    if (pool.cursor == nullptr || static_cast<std::size_t>(pool.end - pool.cursor) < blockSize) {
        std::size_t chunkSize = pool.nextChunkSize;
        char* chunk = static_cast<char*>(AllocateLargeBlock(chunkSize));
        {
            std::lock_guard<std::mutex> lock(chunksMutex);
            if (chunks == nullptr) {
                chunks = new std::vector<char*>();
            }
            chunks->push_back(chunk);
        }
        pool.cursor = chunk;
        pool.end = chunk + chunkSize;
        if (chunkSize < kLargestChunkSize) {
            pool.nextChunkSize = chunkSize * 2;
        }
    }
    void* block = pool.cursor;
    pool.cursor += blockSize;
    return block;
}

void CObject::operator delete(void* block, std::size_t size) {
    if (block == nullptr) {
        return;
    }
    if (!ORV_POOLED_OBJECTS || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    SizeClass& pool = sizeClasses[Rounded(size) / kGranule];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.freeList;
    pool.freeList = freed;
}
