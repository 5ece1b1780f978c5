#include "platform/LookupTableMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace korvale {

namespace {

constexpr std::size_t CacheLine = 64;
constexpr std::size_t LargePage = std::size_t(2) << 20;

}  // namespace

void* AllocateLookupTable(std::size_t bytes)
{
    const bool large = bytes >= LargePage;
    const std::size_t alignment = large ? LargePage : CacheLine;
    // aligned_alloc wants a whole number of alignments.
    const std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, size == 0 ? alignment : size);
    if (block == nullptr)
        throw std::bad_alloc();
    // Only advice: where large pages are off, the table works in small ones.
    if (large)
        ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLookupTable(void* block) noexcept
{
    std::free(block);
}

}  // namespace korvale
