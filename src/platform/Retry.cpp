#include "platform/Retry.h"

#include "platform/Clock.h"
#include "platform/OpenWaits.h"

namespace korvale {

bool retryLettingEventsRun(Clock& clock, int attempts, std::chrono::milliseconds pause,
                           const std::function<Attempt(int attempt)>& attempt)
{
    for (int number = 1; number <= attempts; ++number) {
        switch (attempt(number)) {
        case Attempt::Done:
            return true;
        case Attempt::GiveUp:
            return false;
        case Attempt::Again:
            break;
        }
        if (number < attempts) {
            clock.waitLettingEventsRun(pause);
            // The program is ending: whatever the attempts wait for cannot come in time.
            if (ProgramEnding())
                return false;
        }
    }
    return false;
}

}  // namespace korvale
