#pragma once

#include "common/Outcome.h"

#include <functional>

namespace korvale {

// Runs `work` on a thread of its own while the event loop goes on serving the stations'
// meters, badge readers and timers; `tick` runs on the event loop every tenth of a second
// meanwhile (a window shows its progress there). Returns what the work returned.
Outcome RunOffEventLoop(const std::function<Outcome()>& work, const std::function<void()>& tick);

}  // namespace korvale
