#include "FakeClock.h"

#include <QCoreApplication>

namespace korvale::test {

void FakeClock::waitLettingEventsRun(std::chrono::milliseconds duration)
{
    waited += duration;
    advance(duration);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace korvale::test
