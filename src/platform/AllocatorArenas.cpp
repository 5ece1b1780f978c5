#include "platform/AllocatorArenas.h"

#include <malloc.h>

namespace korvale {

namespace {

constexpr int Arenas = 2;

}  // namespace

void ShareAllocatorArenas()
{
    ::mallopt(M_ARENA_MAX, Arenas);
}

void ReturnFreedMemory()
{
    ::malloc_trim(0);
}

}  // namespace korvale
