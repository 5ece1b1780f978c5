#include "platform/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace korvale {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;

}  // namespace

void PreferLargePages(void* start, std::size_t size)
{
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t end = (from + size) & ~(LargePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace korvale
