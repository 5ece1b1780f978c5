#pragma once

#include <chrono>

namespace korvale {

// The turn the calling thread asks the kernel for on a busy processor.
inline constexpr std::chrono::microseconds ShortTurn{100};

// Asks the kernel to give the calling thread short turns: on a processor that other programs
// keep busy, a thread that wakes with a short turn asked for is let run at once instead of
// waiting for the running one's turn to end, which is what a meter waiting for its answer
// needs. The thread's policy and niceness stay as they are; a thread under a real-time
// policy is left alone. Kernels that know no such request ignore it. False when it was
// refused.
bool AskForShortTurns();

}  // namespace korvale
