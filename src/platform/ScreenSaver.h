#pragma once

#include "platform/Flag.h"

namespace korvale {

// A Linux desktop has no system-wide screen-saver switch that a program may turn off and
// back on, so these change nothing and report 0 ("not active", "not changed"); the callers
// go on as they do when the change is refused.
Flag SetScreenSaverActive(Flag active);
Flag IsScreenSaverActive();

}  // namespace korvale
