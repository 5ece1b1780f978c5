#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace korvale {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
constexpr std::uintptr_t Page = 4096;
constexpr std::size_t CacheLine = 64;

}  // namespace

void PreferLargePages(void* start, std::size_t size)
{
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t end = (from + size) & ~(LargePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void ReturnUnusedPages(void* start, std::size_t size)
{
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + Page - 1) & ~(Page - 1);
    const std::uintptr_t end = (from + size) & ~(Page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

void* AllocateLargePageBlock(std::size_t bytes)
{
    const bool large = bytes >= LargePage;
    const std::size_t alignment = large ? LargePage : CacheLine;
    // aligned_alloc wants a whole number of alignments.
    const std::size_t size = bytes == 0 ? alignment : (bytes + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, size);
    if (block && large)
        PreferLargePages(block, size);
    return block;
}

void FreeLargePageBlock(void* block) noexcept
{
    std::free(block);
}

}  // namespace korvale
