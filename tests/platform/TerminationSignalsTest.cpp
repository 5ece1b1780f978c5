#include "platform/TerminationSignals.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Keeps the types of the events it is given.
class EventRecorder : public QObject {
public:
    std::vector<QEvent::Type> types;

    bool event(QEvent* event) override
    {
        types.push_back(event->type());
        return QObject::event(event);
    }
};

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

TEST(TerminationSignals, NothingIsPaintedFromTheSignalOnWhileOtherEventsStillRun)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    int requests = 0;
    QObject::connect(&termination, &TerminationSignals::requested, [&requests] { ++requests; });
    using Types = std::vector<QEvent::Type>;
    const auto post = [](QObject* receiver, const Types& types) {
        for (const QEvent::Type type : types)
            QCoreApplication::postEvent(receiver, new QEvent(type));
        QCoreApplication::sendPostedEvents(receiver);
    };
    const Types painting{QEvent::UpdateRequest, QEvent::Paint, QEvent::Expose};

    EventRecorder before;
    post(&before, painting);
    EXPECT_EQ(before.types, painting);

    // Events already waiting when the signal comes are sent before its wake-up is read: their
    // painting is dropped at once, the rest goes on as usual.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EventRecorder after;
    post(&after, {QEvent::UpdateRequest, QEvent::User, QEvent::Paint, QEvent::Expose});
    EXPECT_EQ(after.types, Types{QEvent::User});
    EXPECT_TRUE(test::waitUntil([&] { return requests == 1; }));
}

}  // namespace
}  // namespace korvale
