#pragma once

#include <cstddef>
#include <memory>

namespace korvale {

// Blocks of memory that bulk work fills from end to end, such as the lines a report holds:
// each a whole number of huge pages (2 MB), aligned to one and offered to the system as such,
// so that filling a block costs one page fault rather than hundreds. A long listing fills a
// hundred megabytes at once, and on a virtual machine each fault is costly.
struct BulkMemoryDeleter {
    void operator()(char* block) const;
};
using BulkMemory = std::unique_ptr<char[], BulkMemoryDeleter>;

// The size of a bulk block: whole huge pages, at least one.
constexpr std::size_t BulkBlockBytes(std::size_t bytes)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    return bytes <= HugePage ? HugePage : (bytes + HugePage - 1) / HugePage * HugePage;
}

// A block of BulkBlockBytes(bytes), its contents not set; null when memory ran out.
BulkMemory AllocateBulkMemory(std::size_t bytes);

}  // namespace korvale
