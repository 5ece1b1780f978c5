#pragma once

namespace korvale {

// Every thread that allocates at once gets an arena of its own from the C library's allocator,
// and an arena keeps the top of what it once held: after a report's threads have ended, the
// process would hold the peak of each of them. Two arenas keep that to two while the threads
// that read a log or a names file still rarely wait for one. The size from which a block is
// mapped on its own is fixed too (see the source). To be called before the first thread starts.
void ShareAllocatorArenas();

// Hands the pages of freed memory held in the arenas back to the system: after bulk work such
// as a report, which frees most of what it took.
void ReturnFreedMemory();

}  // namespace korvale
