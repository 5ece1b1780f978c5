#include "platform/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace korvale {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
constexpr std::uintptr_t Page = 4096;

// Gives `advice` for the whole pages of `pageSize` inside [start, start + size).
void adviseWholePages(void* start, std::size_t size, std::uintptr_t pageSize, int advice)
{
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (from + size) & ~(pageSize - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, advice);
}

}  // namespace

void PreferLargePages(void* start, std::size_t size)
{
    adviseWholePages(start, size, LargePage, MADV_HUGEPAGE);
}

void ReturnUnusedPages(void* start, std::size_t size)
{
    adviseWholePages(start, size, Page, MADV_DONTNEED);
}

}  // namespace korvale
