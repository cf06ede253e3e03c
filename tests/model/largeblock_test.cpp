#include "model/largeblock.h"

#include <cstring>
#include <gtest/gtest.h>

// Blocks on both sides of the size where they start to be mapped are whole and writable to their
// last byte, and stay apart from each other.
TEST(LargeBlock, BlocksAreWholeAndSeparate) {
    constexpr std::size_t mappedFrom = std::size_t{2} << 20;
    for (std::size_t size :
         {std::size_t{1}, std::size_t{8192}, mappedFrom - 1, mappedFrom, 3 * mappedFrom + 17}) {
        auto* first = static_cast<unsigned char*>(AllocateLargeBlock(size));
        auto* second = static_cast<unsigned char*>(AllocateLargeBlock(size));
        ASSERT_NE(first, nullptr) << size;
        ASSERT_NE(second, nullptr) << size;
        std::memset(first, 0xA5, size);
        std::memset(second, 0x5A, size);
        EXPECT_EQ(first[0], 0xA5) << size;
        EXPECT_EQ(first[size - 1], 0xA5) << size;
        EXPECT_EQ(second[size - 1], 0x5A) << size;
        FreeLargeBlock(first, size);
        FreeLargeBlock(second, size);
    }
    FreeLargeBlock(nullptr, mappedFrom);
}
