#pragma once

#include <cstddef>
#include <functional>

// The threads that work on a document's pages side by side: loading, checking, saving and
// exporting hand one page (or one stretch of a file) to each. The number of threads is the
// machine's, or ORV_THREADS when it holds a number from 1 to kMaxWorkerThreads; with 1 every
// piece of work runs on the calling thread, in order, exactly as it would without the pool.
// The threads are started on first use and kept for the life of the process.

inline constexpr int kMaxWorkerThreads = 256;

// Threads used for page-parallel work, the calling thread included: at least 1.
int WorkerThreadCount();
// Sets the count for the rest of the process (tests compare 1, 2 and 8 threads); 0 goes back to
// the machine's count or ORV_THREADS. Not to be called while work is running.
void SetWorkerThreadCount(int count);

// Runs produce(i) for i = 0 .. count-1 on the pool, at most window of them ahead of the
// consumer, and consume(i) on the calling thread in order of i, each once produce(i) is done.
// The calling thread helps produce while it waits. When consume returns false, no further
// item is started or consumed, the running ones finish, and RunInOrder returns false. An
// exception thrown by produce(i) or consume(i) is rethrown here once every running item has
// finished (produce's when its item's turn to be consumed comes). Nested calls from inside a
// produce run in order on their own thread.
bool RunInOrder(size_t count, size_t window, const std::function<void(size_t)>& produce,
                const std::function<bool(size_t)>& consume);

// Whether the calling thread is one of the pool's workers or is producing inside RunInOrder.
bool InsideParallelWork();
