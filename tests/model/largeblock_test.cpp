#include "model/largeblock.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

// Blocks of every size class are whole and writable to their last byte; the big ones sit on a
// 2 MiB boundary, which is what lets the system back them with huge pages.
TEST(LargeBlock, BlocksAreWritableAndBigOnesAligned) {
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    for (std::size_t size :
         {std::size_t{1}, std::size_t{8192}, hugePage - 1, hugePage, 3 * hugePage + 17}) {
        auto* block = static_cast<unsigned char*>(AllocateLargeBlock(size));
        ASSERT_NE(block, nullptr) << size;
        std::memset(block, 0xA5, size);
        EXPECT_EQ(block[size - 1], 0xA5) << size;
        if (size >= hugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % hugePage, 0u) << size;
        }
        FreeLargeBlock(block, size);
    }
    FreeLargeBlock(nullptr, hugePage);
}
