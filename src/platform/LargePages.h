#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace korvale {

// Memory that is filled or probed across many megabytes (the names read at start-up, the
// tables and lines of a report over a large log) is backed by large pages: filling fresh
// memory otherwise takes a page fault for every 4 KB, which costs more than the filling itself
// (far more in a virtual machine), and each probe at random also walks the page tables. Only
// advice: where large pages are not to be had, everything works in small ones.

// Asks the system to back the whole 2 MB pages of [start, start + size) with large pages as
// they are first written.
void PreferLargePages(void* start, std::size_t size);

// Hands the whole pages of [start, start + size), memory that is allocated but holds nothing
// of use, back to the system; they read as zeros when next touched. For the unused end of a
// block backed by large pages, which would otherwise hold up to a whole large page.
void ReturnUnusedPages(void* start, std::size_t size);

// A block of at least `bytes`, its contents not set: of whole large pages, aligned to one and
// backed by them, once it is as large as one, and then handed back to the system when freed;
// smaller blocks start on a cache line, so that a table's slot of a line's size is read in one
// line. Null when memory ran out. Freed with FreeLargePageBlock.
void* AllocateLargePageBlock(std::size_t bytes);
void FreeLargePageBlock(void* block) noexcept;

struct LargePageBlockDeleter {
    void operator()(char* block) const noexcept { FreeLargePageBlock(block); }
};
using LargePageBlock = std::unique_ptr<char[], LargePageBlockDeleter>;

// The standard allocator interface over those blocks, for containers.
template <class T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        void* block = AllocateLargePageBlock(n * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { FreeLargePageBlock(block); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace korvale
