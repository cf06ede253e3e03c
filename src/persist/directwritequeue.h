#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Writes large blocks of a file opened for direct writing (O_DIRECT) on a thread of its own, so
// that whoever fills the blocks goes on working while the disk takes the ones before. The blocks
// are written in the order they are handed over, each with one write at the file's position, and
// are aligned for direct writing. When the file's system refuses direct writing, the blocks go
// through the system's cache instead. After the first failure nothing more is written and the
// failure's reason is kept.
class CDirectWriteQueue {
  public:
    static constexpr size_t kAlignment = 4096;
    static constexpr size_t kBlockSize = size_t{8} << 20;
    static constexpr size_t kBlocks = 6;

    explicit CDirectWriteQueue(int fd);
    ~CDirectWriteQueue();
    CDirectWriteQueue(const CDirectWriteQueue&) = delete;
    CDirectWriteQueue& operator=(const CDirectWriteQueue&) = delete;

    // A block of kBlockSize bytes to fill, waiting for one to be free; null after a failure.
    char* Take();
    // Hands over the block last taken, whose first length bytes (a multiple of kAlignment) are
    // to be written.
    void Submit(size_t length);
    // Waits until every block handed over is written; false after a failure.
    bool Drain();
    // The reason of the first failure, 0 while there is none.
    int Error();

  private:
    struct Block {
        char* bytes = nullptr;
        size_t length = 0;
    };
    void WriteBlocks();
    int WriteBlock(const Block& block);

    int handle;
    std::mutex guard;
    std::condition_variable changed;
    std::vector<char*> blocks; // every block made, freed when the queue goes
    std::vector<char*> free;   // blocks to fill
    std::deque<Block> pending; // handed over, not yet written
    char* taken = nullptr;     // the block being filled
    bool writing = false;      // the thread is writing a block
    bool stopping = false;
    int error = 0;
    std::thread writer;
};
