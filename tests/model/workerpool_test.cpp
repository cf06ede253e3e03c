/*
 * Tests RunInOrder, which runs a producer over item indices and hands each item to a consumer in
 * index order, at pool sizes of 1, 2 and 8 threads. The fixture sets the pool size before each
 * test and sets it back to zero afterwards. The tests check three things: production never runs
 * more than the window ahead of consumption, a refusal or a thrown failure ends the run, and the
 * pool still works afterwards, including calls nested inside its own work.
 */
#include "model/workerpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

class WorkerPoolTest : public ::testing::TestWithParam<int> {
  protected:
    // GetParam() is the thread count from the instantiation below, so every test runs once for
    // each of 1, 2 and 8.
    void SetUp() override { SetWorkerThreadCount(GetParam()); }
    void TearDown() override { SetWorkerThreadCount(0); }
};

TEST_P(WorkerPoolTest, ConsumesInOrderNeverMoreThanTheWindowAhead) {
    constexpr size_t count = 200;
    constexpr size_t window = 3;
    std::vector<int> produced(count, 0);
    std::vector<size_t> order;
    std::atomic<size_t> consumed{0};
    std::atomic<bool> beyondWindow{false};
    bool finished = RunInOrder(
        count, window,
        [&](size_t i) {
            // An item may be produced only while its index is below the count consumed plus the
            // window. For example, with 5 items consumed, items up to 7 are allowed and item 8
            // would set the flag.
            if (i >= consumed.load() + window) {
                beyondWindow = true;
            }
            produced[i] = static_cast<int>(i * i);
        },
        [&](size_t i) {
            EXPECT_EQ(produced[i], static_cast<int>(i * i));
            order.push_back(i);
            consumed = i + 1;
            return true;
        });
    EXPECT_TRUE(finished);
    ASSERT_EQ(order.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_FALSE(beyondWindow);
}

TEST_P(WorkerPoolTest, StopsAtARefusalAndRethrowsAFailureInItsTurn) {
    std::vector<size_t> consumed;
    EXPECT_FALSE(RunInOrder(
        50, 4, [](size_t) {},
        [&](size_t i) {
            consumed.push_back(i);
            return i < 6;
        }));
    // The consumer refuses first at index 6, so indices 0 to 6 are consumed, which makes seven,
    // and RunInOrder returns false.
    EXPECT_EQ(consumed.size(), 7u);

    consumed.clear();
    // Items 5 and 9 both throw, but the exception surfaces when item 5's turn comes, so only items
    // 0 to 4 reach the consumer.
    EXPECT_THROW(RunInOrder(
                     50, 8,
                     [](size_t i) {
                         if (i == 5 || i == 9) {
                             throw std::runtime_error("item " + std::to_string(i));
                         }
                     },
                     [&](size_t i) {
                         consumed.push_back(i);
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(consumed.size(), 5u); // the items before the first failure, and no other
    // The pool is usable again afterwards, also from inside its own work.
    std::atomic<int> inner{0};
    // Four outer items each run an inner three-item run on the same pool, which gives 4 × 3 = 12
    // increments.
    EXPECT_TRUE(RunInOrder(
        4, 4,
        [&](size_t) {
            RunInOrder(
                3, 3, [&](size_t) { ++inner; }, [](size_t) { return true; });
        },
        [](size_t) { return true; }));
    EXPECT_EQ(inner.load(), 12);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPoolTest, ::testing::Values(1, 2, 8));

} // namespace
