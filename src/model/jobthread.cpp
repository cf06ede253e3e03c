/*
 * HandOver starts the worker on first use and queues jobs under one mutex. Run keeps each job at
 * the deque's front while it runs, so the running job counts against the limit, and WaitUntilDone
 * returns only after that job finishes.
 */
#include "model/jobthread.h"

CJobThread::~CJobThread() {
    {
        std::lock_guard<std::mutex> lock(guard);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

void CJobThread::HandOver(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(guard);
    if (!worker.joinable()) {
        worker = std::thread([this] { Run(); });
    }
    changed.wait(lock, [this] { return waiting.size() < mostWaiting; });
    waiting.push_back(std::move(job));
    changed.notify_all();
}

void CJobThread::WaitUntilDone() {
    std::unique_lock<std::mutex> lock(guard);
    changed.wait(lock, [this] { return waiting.empty(); });
}

void CJobThread::Run() {
    std::unique_lock<std::mutex> lock(guard);
    for (;;) {
        changed.wait(lock, [this] { return !waiting.empty() || stopping; });
        // Stopping alone does not end the loop: jobs still waiting run first, so the destructor's
        // join waits for every one of them.
        if (waiting.empty()) {
            return;
        }
        std::function<void()>& job = waiting.front();
        lock.unlock();
        job();
        job = nullptr; // what it holds goes before the next job's turn
        lock.lock();
        waiting.pop_front();
        changed.notify_all();
    }
}
