#include "platform/LargePages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace korvale {
namespace {

// A block holds every byte asked for (the sanitizer build sees a write past a small one) and
// starts on a cache line, or on a large page once it is as large as one.
TEST(LargePages, ABlockHoldsWhatWasAskedForAlignedToItsSize)
{
    constexpr std::size_t LargePage = std::size_t(2) << 20;
    const struct {
        std::size_t bytes;
        std::size_t alignment;
    } cases[] = {
        {1, 64}, {64, 64}, {100, 64}, {LargePage - 1, 64}, {LargePage, LargePage}, {LargePage + 1, LargePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        void* block = AllocateLargePageBlock(c.bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u);
        std::memset(block, 0xA5, c.bytes);
        FreeLargePageBlock(block);
    }
}

// A report's large blocks leave nothing behind: the memory of a freed one is no longer the
// process's at all.
TEST(LargePages, AFreedLargeBlockGoesBackToTheSystem)
{
    constexpr std::size_t Bytes = std::size_t(8) << 20;
    void* block = AllocateLargePageBlock(Bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, Bytes);
    FreeLargePageBlock(block);
    unsigned char resident = 0;
    errno = 0;
    EXPECT_EQ(::mincore(block, 4096, &resident), -1);
    EXPECT_EQ(errno, ENOMEM);
}

}  // namespace
}  // namespace korvale
