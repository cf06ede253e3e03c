#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs the jobs handed to it one after another, in the order they come, on a thread of its own
// (started with the first job). No more than `most` jobs wait at a time, the one running
// included: handing over one more waits, which bounds what the waiting jobs hold. A job must not
// throw. The thread ends once every job handed over has run.
class CJobThread {
  public:
    explicit CJobThread(size_t most) : mostWaiting(most > 0 ? most : 1) {}
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    void HandOver(std::function<void()> job);
    // Waits until every job handed over has run.
    void WaitUntilDone();

  private:
    void Run();

    size_t mostWaiting;
    std::mutex guard;
    std::condition_variable changed;
    std::deque<std::function<void()>> waiting; // the first is running
    bool stopping = false;
    std::thread worker;
};
