#include "platform/TerminationSignals.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(TerminationSignals, EachSignalAndTheSessionsQuitAreOneRequestBetweenEvents)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    int requests = 0;
    QObject::connect(&termination, &TerminationSignals::requested, [&requests] { ++requests; });

    for (const int number : {SIGTERM, SIGINT}) {
        const int before = requests;
        ASSERT_EQ(::raise(number), 0);
        // Told between events, never inside the handler.
        EXPECT_EQ(requests, before);
        EXPECT_TRUE(test::waitUntil([&] { return requests == before + 1; })) << number;
    }

    // The desktop session's end asks the application to quit: the request is taken, and the
    // quit does not go on to the windows, which could turn it down.
    QEvent quit(QEvent::Quit);
    EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &quit));
    EXPECT_EQ(requests, 3);
}

}  // namespace
}  // namespace korvale
