#pragma once

#include <cstddef>

namespace korvale {

// Asks the system to back the whole 2 MB pages of [start, start + size) with large pages as
// they are first written. Filling many megabytes of fresh memory otherwise takes a page fault
// for every 4 KB, which costs more than the filling itself (far more in a virtual machine).
// Only a hint: nothing changes where large pages are not to be had.
void PreferLargePages(void* start, std::size_t size);

// Hands the whole pages of [start, start + size), memory that is allocated but holds nothing
// of use, back to the system; they read as zeros when next touched. For the unused end of a
// block backed by large pages, which would otherwise hold up to a whole large page.
void ReturnUnusedPages(void* start, std::size_t size);

}  // namespace korvale
