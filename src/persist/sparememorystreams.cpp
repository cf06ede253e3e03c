/*
 * Keeps used memory streams on a mutex-guarded stack: Take pops the one given back last and
 * empties it while keeping its buffer, and GiveBack ignores null.
 */
#include "persist/sparememorystreams.h"

std::unique_ptr<CMemoryOutputStream> CSpareMemoryStreams::Take() {
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!spare.empty()) {
            std::unique_ptr<CMemoryOutputStream> stream = std::move(spare.back());
            spare.pop_back();
            stream->Reset();
            return stream;
        }
    }
    // Made outside the lock, which guards only the stack.
    return std::make_unique<CMemoryOutputStream>();
}

void CSpareMemoryStreams::GiveBack(std::unique_ptr<CMemoryOutputStream> stream) {
    if (stream == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(guard);
    spare.push_back(std::move(stream));
}
