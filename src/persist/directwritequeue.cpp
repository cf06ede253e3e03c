#include "persist/directwritequeue.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks of queues that have gone, for the next queue: a file after another (an export of one
// file per page) writes through memory already in place instead of new pages the system must
// find and clear. The spare blocks are offered back to the system, which takes them only when
// it needs memory; until then they come back as they were.
class CSpareBlocks {
  public:
    ~CSpareBlocks() {
        for (char* block : blocks) {
            std::free(block);
        }
    }
    char* Take() {
        std::lock_guard<std::mutex> lock(guard);
        if (blocks.empty()) {
            return nullptr;
        }
        char* block = blocks.back();
        blocks.pop_back();
        return block;
    }
    void GiveBack(char* block) {
        {
            std::lock_guard<std::mutex> lock(guard);
            if (blocks.size() < kMostKept) {
#ifdef MADV_FREE
                ::madvise(block, CDirectWriteQueue::kBlockSize, MADV_FREE);
#endif
                blocks.push_back(block);
                return;
            }
        }
        std::free(block);
    }

  private:
    // The blocks of two queues: two page files are written at a time.
    static constexpr size_t kMostKept = 2 * CDirectWriteQueue::kBlocks;
    std::mutex guard;
    std::vector<char*> blocks;
};

CSpareBlocks& SpareBlocks() {
    static CSpareBlocks spare;
    return spare;
}

} // namespace

CDirectWriteQueue::CDirectWriteQueue(int fd) : handle(fd) {
    // Room for every block ahead, so that keeping one made never fails.
    blocks.reserve(kBlocks);
    free.reserve(kBlocks);
}

CDirectWriteQueue::~CDirectWriteQueue() {
    {
        std::lock_guard<std::mutex> lock(guard);
        stopping = true;
    }
    changed.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    for (char* block : blocks) {
        SpareBlocks().GiveBack(block);
    }
}

char* CDirectWriteQueue::Take() {
    std::unique_lock<std::mutex> lock(guard);
    if (free.empty() && blocks.size() < kBlocks) {
        char* block = SpareBlocks().Take();
        if (block == nullptr) {
            block = static_cast<char*>(std::aligned_alloc(kAlignment, kBlockSize));
        }
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        blocks.push_back(block);
        free.push_back(block);
    }
    changed.wait(lock, [this] { return !free.empty() || error != 0; });
    if (error != 0) {
        return nullptr;
    }
    taken = free.back();
    free.pop_back();
    return taken;
}

void CDirectWriteQueue::Submit(size_t length) {
    {
        std::lock_guard<std::mutex> lock(guard);
        pending.push_back({taken, length});
        taken = nullptr;
        if (!writer.joinable()) {
            writer = std::thread([this] { WriteBlocks(); });
        }
    }
    changed.notify_all();
}

bool CDirectWriteQueue::Drain() {
    std::unique_lock<std::mutex> lock(guard);
    changed.wait(lock, [this] { return (pending.empty() && !writing) || error != 0; });
    return error == 0;
}

int CDirectWriteQueue::Error() {
    std::lock_guard<std::mutex> lock(guard);
    return error;
}

void CDirectWriteQueue::WriteBlocks() {
    std::unique_lock<std::mutex> lock(guard);
    for (;;) {
        changed.wait(lock, [this] { return !pending.empty() || stopping; });
        if (stopping) {
            return; // what was not written is not wanted any more
        }
        if (error != 0) {
            pending.clear();
            changed.notify_all();
            continue;
        }
        Block block = pending.front();
        pending.pop_front();
        writing = true;
        lock.unlock();
        int failure = WriteBlock(block);
        lock.lock();
        writing = false;
        free.push_back(block.bytes);
        if (failure != 0 && error == 0) {
            error = failure;
        }
        changed.notify_all();
    }
}

// 0 when every byte of the block was written, else the reason.
int CDirectWriteQueue::WriteBlock(const Block& block) {
    const char* bytes = block.bytes;
    size_t length = block.length;
    while (length > 0) {
        ssize_t done = ::write(handle, bytes, length);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0 && errno == EINVAL) {
            // Direct writing refused here (the file's system, or a short write before that
            // left the position unaligned): the rest goes through the cache.
            int flags = ::fcntl(handle, F_GETFL);
            if (flags < 0 || (flags & O_DIRECT) == 0 ||
                ::fcntl(handle, F_SETFL, flags & ~O_DIRECT) != 0) {
                return EINVAL;
            }
            continue;
        }
        if (done < 0) {
            return errno;
        }
        if (done == 0) {
            return EIO;
        }
        bytes += done;
        length -= static_cast<size_t>(done);
    }
    return 0;
}
