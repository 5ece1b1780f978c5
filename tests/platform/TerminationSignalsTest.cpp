#include "platform/TerminationSignals.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>
#include <memory>
#include <signal.h>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Whether `number` no longer has its default action, which ends the process.
bool caught(int number)
{
    struct sigaction action{};
    return sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_DFL;
}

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
    auto termination = std::make_unique<TerminationSignals>();
    ASSERT_TRUE(caught(SIGTERM));
    ASSERT_TRUE(caught(SIGINT));
    int requests = 0;
    QObject::connect(termination.get(), &TerminationSignals::requested, [&requests] { ++requests; });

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

    // Gone, it gives the signals their default action back.
    termination.reset();
    EXPECT_FALSE(caught(SIGTERM));
    EXPECT_FALSE(caught(SIGINT));
}

TEST(TerminationSignals, NothingIsPaintedFromTheSignalOnWhileOtherEventsStillRun)
{
    TerminationSignals termination;
    ASSERT_TRUE(caught(SIGTERM));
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
