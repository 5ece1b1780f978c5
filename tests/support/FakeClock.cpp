/*
 * Makes a fake wait count the time, move the clock and let pending events run once.
 */
#include "FakeClock.h"

#include "platform/OpenWaits.h"

#include <QCoreApplication>

namespace korvale::test {

void FakeClock::waitLettingEventsRun(std::chrono::milliseconds duration)
{
    waited += duration;
    advance(duration);
    if (QCoreApplication::instance()) {
        // The OpenWait spans the event pass, so the pass counts as an open wait.
        const OpenWait wait;
        QCoreApplication::processEvents();
    }
}

}  // namespace korvale::test
