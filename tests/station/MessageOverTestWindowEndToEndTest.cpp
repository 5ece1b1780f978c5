// A message that opens while a test's result window is up, as the scheduler's do whenever
// their moment comes, outlives that window: the window retires when its time is up, the
// message closes after its own, and the station lives on to test the next badge.
#include "EndToEndStation.h"
#include "LoopbackListener.h"

#include <QDir>
#include <QElapsedTimer>

#include <csignal>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// Only a hang waits this long, also on a loaded machine; start-up waits for a printer and
// shows its title window before it opens the ports.
constexpr auto Patience = 120s;

class MessageOverTestWindow : public ::testing::Test {
protected:
    MessageOverTestWindow()
    {
        // The scheduler starts with the program, as it was running when the program last ended.
        station.t.program.settings.AutoStartEmailServer = FlagTrue;
        setClock("2026-03-16T05:00:05");  // a Monday
        station.korvale.setEnvironment(QStringLiteral("KORVALE_CLOCK_FILE"),
                                       station.t.folder.filePath(QStringLiteral("clock.txt")));
    }

    void setClock(const char* moment) { station.t.folder.write(QStringLiteral("clock.txt"), moment); }

    // A badge and a passing reply, judged and logged as the station's test number `count`.
    void passTest(qsizetype count)
    {
        test::KorvaleProcess& korvale = station.korvale;
        ASSERT_TRUE(station.reader.send("777\r\n"));
        ASSERT_TRUE(korvale.waitForTestWindows(count, Patience)) << korvale.output().constData();
        ASSERT_TRUE(korvale.waitForStep("test window ready for a reply", count, Patience))
            << korvale.output().constData();
        ASSERT_TRUE(station.meter.send(test::PassingReply));
        ASSERT_EQ(korvale.waitForLines(QStringLiteral("Log.txt"), count, Patience).size(), count)
            << korvale.output().constData();
    }

    // Once the message has closed (it logs itself as it does) the station tests the next badge
    // and still ends cleanly when asked to.
    void livesOnAfter(const QString& message, qsizetype nextTest = 2)
    {
        test::KorvaleProcess& korvale = station.korvale;
        const auto closed = [&] {
            return korvale.lines(QStringLiteral("OPERATION.TXT")).join(u'\n').contains(message);
        };
        ASSERT_TRUE(korvale.waitUntil(closed, Patience)) << korvale.output().constData();
        ASSERT_NO_FATAL_FAILURE(passTest(nextTest));
        ASSERT_TRUE(korvale.signal(SIGTERM));
        EXPECT_TRUE(korvale.waitForCleanEnd(30s)) << korvale.output().constData();
    }

    test::EndToEndStation station;
};

// Start-up restarts the scheduler, which cannot read its task file (a folder stands under its
// name) and says so while the first badge's result shows.
TEST_F(MessageOverTestWindow, TheSchedulersStartUpMessageOutlivesTheFirstTestsResultWindow)
{
    ASSERT_TRUE(QDir(station.t.folder.path()).mkdir(QStringLiteral("GENREPORTS.TXT")));
    ASSERT_NO_FATAL_FAILURE(station.start());
    ASSERT_NO_FATAL_FAILURE(passTest(1));
    ASSERT_NO_FATAL_FAILURE(livesOnAfter(QStringLiteral("Error opening to read the file")));
}

// A site's normal day: a test passes moments before a report falls due, and the report's mail
// fails with its message while the test's result still shows. The next badge, read while the
// message shows, retires the result window under it.
TEST_F(MessageOverTestWindow, AReportsMailFailureOutlivesTheResultWindowOfTheTestBeforeIt)
{
    Settings& s = station.t.program.settings;
    s.EmailMethod = 1;
    s.SmtpServer = QStringLiteral("127.0.0.1");
    s.SmtpSenderAddress = QStringLiteral("reports@example.com");
    // The result stays up for as long as the station lets it, so the message comes over it.
    s.GoodReadingSeconds = 30;
    {
        // A port where nothing listens any more: the mail server refuses at once.
        const test::LoopbackListener gone;
        ASSERT_NE(gone.port(), 0);
        s.SmtpPort = gone.port();
    }
    station.t.folder.write(QStringLiteral("GENREPORTS.TXT"), "Mo 06:01 ex ALL qa@example.com\r\n");

    ASSERT_NO_FATAL_FAILURE(station.start());
    ASSERT_TRUE(station.korvale.waitForStep("scheduler tick", 1, Patience)) << station.korvale.output().constData();
    // The clock stays an hour before the due time until the test is logged, whatever the
    // machine's speed.
    ASSERT_NO_FATAL_FAILURE(passTest(1));
    QElapsedTimer sinceResult;
    sinceResult.start();
    const qsizetype messages = station.korvale.steps("message window shown");
    setClock("2026-03-16T06:00:59");
    ASSERT_TRUE(station.korvale.waitForStep("message window shown", messages + 1, Patience))
        << station.korvale.output().constData();
    if (sinceResult.elapsed() > 20000)
        GTEST_SKIP() << "the report's message came after the result window may have retired";

    ASSERT_NO_FATAL_FAILURE(passTest(2));
    ASSERT_NO_FATAL_FAILURE(livesOnAfter(QStringLiteral("qa@example.com"), 3));
}

}  // namespace
}  // namespace korvale
