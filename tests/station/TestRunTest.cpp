/*
 * Checks RunTest, which takes an employee, the meter's reply line, the settings, the station
 * language and the previous TestOutcome, and returns a TestRun that says what the station shows
 * and does next. The reply holds the wrist (W), left (L) and right (R) readings, each marked OK,
 * LO or HI, followed by the two allowed ranges. The first test covers the instruction title, text,
 * font size, alarm, result sending and pictures for each outcome. The second covers tag printing,
 * holding, the simulator and the leave time. The last two cover a garbled reply and the font-size
 * threshold.
 */
#include "station/TestRun.h"

#include "EmployeeBuilder.h"
#include "common/EmployeeTable.h"
#include "common/Settings.h"
#include "common/StationLanguage.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using std::chrono::milliseconds;

// Good is 71 characters long, so Good.left(70) drops only the final character and already counts
// as a communication failure, as Good.left(60) does.
const QString Good = QStringLiteral("W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");
const QString WristLow = QStringLiteral("W=00.50M=LO, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");
const QString RightHigh = QStringLiteral("W=01.00M=OK, L=05.00M=OK, R=40.00M=HI, 00.75M<W<10.00M, 00.75M<F<35.00M");
const QString WristLowLeftHigh =
    QStringLiteral("W=00.50M=LO, L=40.00M=HI, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");

// Every case uses the same employee and only the ID differs, so the exempt case rests on the ID
// "eXe-1" alone.
EmployeeRecord jane(const char* id = "PRD-1234")
{
    return test::EmployeeBuilder().names(QStringLiteral("Doe"), QStringLiteral("Jane")).id(QLatin1String(id)).build();
}

TEST(TestRun, EachOutcomeSaysWhatTheStationShows)
{
    // A null text skips the exact comparison and leaves only the non-empty check below.
    const struct {
        const char* what;
        QString reply;
        const char* id;
        const char* title;
        const char* text;
        bool alarm;
        bool sendResult;
        bool pictures;
    } cases[] = {
        {"passed", Good, "PRD-1234", "OK", "Readings OK thank you.  Please press the Enter key or click on Cancel.",
         false, true, false},
        {"wrist low", WristLow, "PRD-1234", "Wrist Low", "Wrist strap is low. Check and try again.", true, true, true},
        {"right foot high", RightHigh, "PRD-1234", "Right foot high", nullptr, true, true, true},
        {"two failures", WristLowLeftHigh, "PRD-1234", "Multiple problems", " Wrist is Low. Left foot is high.", true,
         true, true},
        {"an exempt employee failing", WristLowLeftHigh, "eXe-1",
         "OK", "Readings OK thank you.  Please press the Enter key or click on Cancel. (Exempt)", false, true, false},
        {"a communication failure", Good.left(70), "PRD-1234", "Communications failure",
         "Communications failure.  Try pressing the switch longer.", true, false, false},
    };
    const Settings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestRun run = RunTest(jane(c.id), c.reply, settings, StationLanguage(), TestOutcome());
        EXPECT_EQ(run.instructionTitle, QLatin1String(c.title));
        if (c.text) {
            EXPECT_EQ(run.instructionText, QLatin1String(c.text));
        }
        EXPECT_FALSE(run.instructionText.isEmpty());
        // Every text here is under 100 characters, so each one takes the larger 12-point font.
        EXPECT_EQ(run.instructionPointSize, 12);
        EXPECT_EQ(run.alarm, c.alarm);
        EXPECT_EQ(run.sendResult, c.sendResult);
        // Only failures show pictures. A communication failure neither shows them nor sends a
        // result, and an exempt failure is reported as a pass.
        EXPECT_EQ(run.showPictures, c.pictures);
    }
}

TEST(TestRun, APassIsHeldWithItsTagAndEverythingElseIsRetested)
{
    const struct {
        const char* what;
        QString reply;
        qint16 tagType;
        Flag noMonitor;
        Flag simulation;
        bool tag;
        bool hold;
        bool simulator;
        milliseconds leave;
    } cases[] = {
        {"a pass is held", Good, TagKind::None, 0, 0, false, true, false, milliseconds(2500)},
        {"with a template tag", Good, TagKind::FromTemplate, 0, 0, true, true, false, milliseconds(2500)},
        {"with the built-in tag", Good, TagKind::BuiltIn, 0, 0, true, true, false, milliseconds(2500)},
        {"an unknown tag type prints none", Good, 3, 0, 0, false, true, false, milliseconds(2500)},
        {"without a monitor a pass is retested", Good, TagKind::BuiltIn, FlagTrue, 0, true, false, false,
         milliseconds(7000)},
        {"a failure is retested, never tagged", WristLow, TagKind::BuiltIn, 0, 0, false, false, false,
         milliseconds(7000)},
        {"the simulator comes back for a retest", WristLow, TagKind::None, 0, FlagTrue, false, false, true,
         milliseconds(7000)},
        {"a simulated pass holds without it", Good, TagKind::None, 0, FlagTrue, false, true, false, milliseconds(2500)},
        {"a communication failure is retested", Good.left(60), TagKind::BuiltIn, 0, 0, false, false, false,
         milliseconds(7000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        // The leave time is GoodReadingSeconds after a held pass (2.5 s gives 2500 ms) and
        // RetestSeconds otherwise (7 s gives 7000 ms).
        settings.GoodReadingSeconds = 2.5f;
        settings.RetestSeconds = 7;
        settings.TagType = c.tagType;
        // NoMonitorFlag turns even a pass into a retest, yet the tag is still printed.
        settings.NoMonitorFlag = c.noMonitor;
        // With Simulation on, only a failure brings the simulator back, and a simulated pass holds
        // like a real one.
        settings.Simulation = c.simulation;
        const TestRun run = RunTest(jane(), c.reply, settings, StationLanguage(), TestOutcome());
        EXPECT_EQ(run.printTag, c.tag);
        EXPECT_EQ(run.hold, c.hold);
        EXPECT_EQ(run.showSimulator, c.simulator);
        EXPECT_EQ(run.leaveTime, c.leave);
    }
}

TEST(TestRun, ACommunicationFailureKeepsTheStatusesBefore)
{
    TestOutcome before;
    before.WristStatus = QStringLiteral("Wlo");
    const TestRun run = RunTest(jane(), Good.left(60), Settings(), StationLanguage(), before);
    EXPECT_FALSE(run.judged());
    // The reply is not judged: the result code becomes ResultComFail, and the wrist status from
    // the earlier outcome passes through unchanged.
    EXPECT_EQ(run.check.outcome.ResultCode, ResultComFail);
    EXPECT_EQ(run.check.outcome.WristStatus, QStringLiteral("Wlo"));
}

TEST(TestRun, LongInstructionsTakeTheSmallerFont)
{
    EXPECT_EQ(InstructionPointSize(QString(99, QLatin1Char('x'))), 12);
    // 100 characters is the first length that gets the smaller 10-point font.
    EXPECT_EQ(InstructionPointSize(QString(100, QLatin1Char('x'))), 10);
}

}  // namespace
}  // namespace korvale
