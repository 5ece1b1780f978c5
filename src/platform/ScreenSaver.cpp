/*
 * Both functions only return FlagFalse and touch no system state.
 */
#include "platform/ScreenSaver.h"

namespace korvale {

// The wanted state is unnamed and ignored, so callers always see a refusal.
Flag SetScreenSaverActive(Flag)
{
    return FlagFalse;
}

Flag IsScreenSaverActive()
{
    return FlagFalse;
}

}  // namespace korvale
