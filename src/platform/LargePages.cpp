#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>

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

namespace {

// The blocks mapped on their own, with their sizes, to be unmapped whole.
struct MappedBlocks {
    std::mutex mutex;
    std::unordered_map<void*, std::size_t> sizes;
};

MappedBlocks& mappedBlocks()
{
    static MappedBlocks* const blocks = new MappedBlocks;  // outlives every static that frees
    return *blocks;
}

}  // namespace

void* AllocateLargePageBlock(std::size_t bytes)
{
    if (bytes < LargePage) {
        // aligned_alloc wants a whole number of alignments.
        const std::size_t size = bytes == 0 ? CacheLine : (bytes + CacheLine - 1) / CacheLine * CacheLine;
        return std::aligned_alloc(CacheLine, size);
    }
    // Mapped afresh rather than carved from the allocator's memory: memory that was handed out
    // before keeps the small pages it was first given, and is then filled 4 KB at a time.
    const std::size_t size = (bytes + LargePage - 1) & ~(LargePage - 1);
    void* const mapped = ::mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto from = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (from + LargePage - 1) & ~(LargePage - 1);
    if (start > from)
        ::munmap(mapped, start - from);
    if (const std::uintptr_t after = from + size + LargePage - (start + size))
        ::munmap(reinterpret_cast<void*>(start + size), after);
    void* const block = reinterpret_cast<void*>(start);
    ::madvise(block, size, MADV_HUGEPAGE);
    MappedBlocks& blocks = mappedBlocks();
    try {
        const std::lock_guard lock(blocks.mutex);
        blocks.sizes.emplace(block, size);
    } catch (const std::bad_alloc&) {
        ::munmap(block, size);
        return nullptr;
    }
    return block;
}

void FreeLargePageBlock(void* block) noexcept
{
    if (!block)
        return;
    MappedBlocks& blocks = mappedBlocks();
    std::size_t mappedSize = 0;
    {
        const std::lock_guard lock(blocks.mutex);
        const auto found = blocks.sizes.find(block);
        if (found != blocks.sizes.end()) {
            mappedSize = found->second;
            blocks.sizes.erase(found);
        }
    }
    if (mappedSize > 0)
        ::munmap(block, mappedSize);
    else
        std::free(block);
}

}  // namespace korvale
