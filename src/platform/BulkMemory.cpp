#include "platform/BulkMemory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace korvale {

void BulkMemoryDeleter::operator()(char* block) const
{
    std::free(block);
}

BulkMemory AllocateBulkMemory(std::size_t bytes)
{
    const std::size_t size = BulkBlockBytes(bytes);
    void* block = std::aligned_alloc(BulkBlockBytes(1), size);
    // Advice only: without huge pages the block serves all the same.
    if (block)
        ::madvise(block, size, MADV_HUGEPAGE);
    return BulkMemory(static_cast<char*>(block));
}

}  // namespace korvale
