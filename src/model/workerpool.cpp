/*
 * Runs numbered items on shared threads while the calling thread consumes the results strictly in
 * order. RunInOrder picks either the calling thread alone or the pool. Pool::Run publishes one Job
 * through current, and the caller and the Serve threads take items through Produce, with all state
 * under one mutex. workAvailable wakes helpers when an item can start, and itemDone wakes the
 * caller when one finishes. Finish waits out the running items before current is cleared.
 */
#include "model/workerpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// 0 means not chosen yet; the first WorkerThreadCount call fills it in.
std::atomic<int> chosenCount{0};
// Set while a thread produces, so a RunInOrder nested in a produce runs on that thread.
thread_local bool insideWork = false;

// ORV_THREADS when it is a plain number in range, else the machine's hardware threads.
int DefaultCount() {
    if (const char* text = std::getenv("ORV_THREADS")) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        // The whole text must be a number: "8x" or an empty value falls back to the machine's
        // count.
        if (end != text && *end == '\0' && value >= 1 && value <= kMaxWorkerThreads) {
            return static_cast<int>(value);
        }
    }
    unsigned machine = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0, which the clamp turns into 1.
    return std::clamp(static_cast<int>(machine), 1, kMaxWorkerThreads);
}

// One RunInOrder call: which items are started, finished and consumed.
struct Job {
    size_t count = 0;
    size_t window = 1;
    size_t helpers = 0; // pool threads allowed to take part
    const std::function<void(size_t)>* produce = nullptr;
    size_t next = 0;     // the next item to start
    size_t consumed = 0; // items consumed so far
    size_t running = 0;  // items being produced
    size_t helping = 0;  // pool threads producing now
    bool stopped = false;
    std::vector<char> done;
    std::vector<std::exception_ptr> errors;

    // Window limits how far ahead starts may run: window 2 with 3 items consumed lets items up to
    // index 4 start.
    bool Startable() const { return !stopped && next < count && next < consumed + window; }
};

bool RunHere(size_t count, const std::function<void(size_t)>& produce,
             const std::function<bool(size_t)>& consume) {
    for (size_t i = 0; i < count; ++i) {
        produce(i);
        if (!consume(i)) {
            return false;
        }
    }
    return true;
}

class Pool {
  public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        workAvailable.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    bool Run(size_t count, size_t window, size_t helpers,
             const std::function<void(size_t)>& produce,
             const std::function<bool(size_t)>& consume) {
        std::unique_lock<std::mutex> oneJob(submit, std::try_to_lock);
        if (!oneJob.owns_lock()) {
            return RunHere(count, produce, consume); // another thread's job has the pool
        }
        Job job;
        job.count = count;
        job.window = std::max<size_t>(window, 1);
        job.helpers = helpers;
        job.produce = &produce;
        job.done.assign(count, 0);
        job.errors.assign(count, nullptr);
        std::unique_lock<std::mutex> lock(mutex);
        // Threads are only ever added, up to the largest helper count asked for.
        while (threads.size() < helpers) {
            threads.emplace_back([this] { Serve(); });
        }
        current = &job;
        workAvailable.notify_all();
        for (size_t i = 0; i < count; ++i) {
            // The caller produces items itself while it can, and sleeps on itemDone only when the
            // window or the end stops it.
            while (job.done[i] == 0) {
                if (job.Startable()) {
                    Produce(job, lock);
                } else {
                    itemDone.wait(lock);
                }
            }
            if (job.errors[i] != nullptr) {
                std::exception_ptr error = job.errors[i];
                Finish(job, lock);
                std::rethrow_exception(error);
            }
            // consume runs unlocked so helpers can keep producing meanwhile.
            lock.unlock();
            bool go = true;
            std::exception_ptr error;
            try {
                go = consume(i);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error != nullptr || !go) {
                Finish(job, lock);
                if (error != nullptr) {
                    std::rethrow_exception(error);
                }
                return false;
            }
            // Consuming opens the window by one, so waiting helpers are woken.
            job.consumed = i + 1;
            workAvailable.notify_all();
        }
        Finish(job, lock);
        return true;
    }

  private:
    // Starts the next item of the job and produces it with the lock released.
    void Produce(Job& job, std::unique_lock<std::mutex>& lock) {
        size_t item = job.next++;
        ++job.running;
        lock.unlock();
        // Restored rather than cleared, so the caller's own flag survives when it produces.
        bool wasInside = insideWork;
        insideWork = true;
        std::exception_ptr error;
        try {
            (*job.produce)(item);
        } catch (...) {
            error = std::current_exception();
        }
        insideWork = wasInside;
        lock.lock();
        // Error and done are set under the lock, so the caller reads both together.
        job.errors[item] = error;
        job.done[item] = 1;
        --job.running;
        itemDone.notify_all();
    }

    // Stops the job and waits until none of its items runs any more.
    void Finish(Job& job, std::unique_lock<std::mutex>& lock) {
        job.stopped = true;
        // Items already started keep running; none new starts once stopped is set.
        itemDone.wait(lock, [&] { return job.running == 0; });
        current = nullptr;
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            workAvailable.wait(lock, [this] {
                return quitting || (current != nullptr && current->Startable() &&
                                    current->helping < current->helpers);
            });
            if (quitting) {
                return;
            }
            Job& job = *current;
            ++job.helping;
            Produce(job, lock);
            --job.helping;
        }
    }

    std::mutex submit; // one job at a time
    std::mutex mutex;  // guards everything below and every Job's state
    std::condition_variable workAvailable;
    std::condition_variable itemDone;
    std::vector<std::thread> threads;
    Job* current = nullptr;
    bool quitting = false;
};

Pool& SharedPool() {
    // A function-local static: built on first use, and its destructor joins the threads at process
    // exit.
    static Pool pool;
    return pool;
}

} // namespace

int WorkerThreadCount() {
    int count = chosenCount.load(std::memory_order_relaxed);
    if (count == 0) {
        count = DefaultCount();
        chosenCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

void SetWorkerThreadCount(int count) {
    // A negative count is stored as 0, like 0 itself; 300 becomes 256.
    chosenCount.store(count > 0 ? std::min(count, kMaxWorkerThreads) : 0,
                      std::memory_order_relaxed);
}

bool InsideParallelWork() {
    return insideWork;
}

bool RunInOrder(size_t count, size_t window, const std::function<void(size_t)>& produce,
                const std::function<bool(size_t)>& consume) {
    int threads = WorkerThreadCount();
    if (threads <= 1 || count <= 1 || insideWork) {
        return RunHere(count, produce, consume);
    }
    // The calling thread is one worker, so 8 threads and 3 items give 2 helpers.
    size_t helpers = std::min(static_cast<size_t>(threads - 1), count - 1);
    return SharedPool().Run(count, window, helpers, produce, consume);
}
