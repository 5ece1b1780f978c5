#pragma once

#include <cstddef>
#include <new>

namespace korvale {

// Memory for a table probed at random millions of times, such as a hash table of every
// employee: each block starts on a cache line, so that a slot of a line's size is read in one
// line, and a block of megabytes is asked for in large pages, so that a probe does not also
// walk the page tables for each of thousands of small pages. Freed with FreeLookupTable.
void* AllocateLookupTable(std::size_t bytes);
void FreeLookupTable(void* block) noexcept;

// The standard allocator interface over those, for containers.
template <class T>
struct LookupTableAllocator {
    using value_type = T;

    LookupTableAllocator() = default;
    template <class U>
    LookupTableAllocator(const LookupTableAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLookupTable(n * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { FreeLookupTable(block); }

    template <class U>
    bool operator==(const LookupTableAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace korvale
