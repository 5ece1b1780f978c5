#include "platform/AllocatorArenas.h"

#include <malloc.h>

namespace korvale {

namespace {

constexpr int Arenas = 2;

// Left to itself, the allocator raises this size to that of each mapped block freed, and with
// it the free memory an arena keeps at its top (up to 64 MB): a report's second run would then
// keep tens of megabytes that no trimming returns. Fixed, the top goes back as it is freed,
// while the blocks a report takes again and again still come from the arenas.
constexpr int MappedBlockBytes = 32 * 1024 * 1024;

}  // namespace

void ShareAllocatorArenas()
{
    ::mallopt(M_ARENA_MAX, Arenas);
    ::mallopt(M_MMAP_THRESHOLD, MappedBlockBytes);
}

void ReturnFreedMemory()
{
    ::malloc_trim(0);
}

}  // namespace korvale
