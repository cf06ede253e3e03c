// Jobs run one after another in their order, with no more than the bound waiting.
#include "model/jobthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

TEST(JobThread, RunsJobsInOrderAndHoldsBackTheOneBeyondItsBound) {
    std::vector<int> ran; // touched by the jobs alone, read after WaitUntilDone
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The bound of 2 limits how many jobs may wait.
    CJobThread jobs(2);
    // The first job blocks on released, so the jobs handed over after it cannot drain until
    // release is set; the future is captured by value.
    jobs.HandOver([&, released] {
        released.wait();
        ran.push_back(1);
    });
    jobs.HandOver([&] { ran.push_back(2); });
    std::atomic<bool> third{false};
    // The third HandOver is expected to block, so it runs on its own thread and sets third only
    // once it returns.
    std::thread late([&] {
        jobs.HandOver([&] { ran.push_back(3); });
        third = true;
    });
    // The 50 ms wait gives a HandOver that did not block time to set third.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(third) << "two jobs wait: the third is held back";
    release.set_value();
    late.join();
    jobs.WaitUntilDone();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(JobThread, EveryJobHandedOverRunsBeforeItGoes) {
    std::atomic<int> ran{0};
    {
        // The destructor at the end of this block must run all five jobs before it returns.
        CJobThread jobs(8);
        for (int i = 0; i < 5; ++i) {
            jobs.HandOver([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ran;
            });
        }
    }
    EXPECT_EQ(ran, 5);
}

} // namespace
