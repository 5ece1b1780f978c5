/*
 * Checks how the station answers meter replies when it runs on a fake serial port and a fake
 * clock. It covers the bytes sent back, the control-line pulse, the window's labels and colours,
 * log lines, beeps, tags, and how the station re-arms for a retest. Each test builds a
 * MeterStation, opens a test with startTest, feeds bytes with inject and, where the outcome waits
 * on the pulse, ends it with finishPulse. Counts of writes and line changes are taken after
 * startTest, so only what the evaluation itself sent is compared.
 */
#include "station/ui/MeterPort.h"

#include "BackColour.h"
#include "MeterStation.h"
#include "common/NamesFile.h"
#include "station/TestRun.h"
#include "station/ui/CartoonForm.h"
#include "station/ui/FormLook.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using test::ExampleReply;
using test::JaneLineStart;
using test::MeterStation;

// A reply with the wrist below its limit and the right foot above its limit. It is used both as a
// two-fault failure and as the reply of an exempt employee, who passes with it.
const QByteArray WristLowRightHigh = "W=00.50M=LO, L=05.00M=OK, R=40.00M=HI, 00.75M<W<10.00M, 00.75M<F<35.00M";

// What the station sent the meter after an evaluation: the bytes, and the control line's
// changes after them, in milliseconds after the bytes.
struct Feedback {
    QByteArray bytes;
    // Each entry pairs the milliseconds from the write to a control-line change with the state the
    // line was set to.
    std::vector<std::pair<qint64, bool>> dtr;
};

// Takes the first write made after writesBefore as the result bytes. It collects every 'D' line
// change recorded from lineChangesBefore on, timed from that write.
Feedback feedbackAfter(const test::FakeSerialPort& port, size_t writesBefore, size_t lineChangesBefore)
{
    Feedback feedback;
    // With no write after the mark, an empty Feedback is returned, so a missing write shows up as
    // a byte mismatch rather than an out-of-range index.
    if (port.writes.size() <= writesBefore)
        return feedback;
    const test::FakeSerialPort::Write& write = port.writes[writesBefore];
    feedback.bytes = write.bytes;
    for (size_t i = lineChangesBefore; i < port.lineChanges.size(); ++i) {
        const auto& change = port.lineChanges[i];
        // Changes on other lines are recorded by the port too, but only the 'D' line forms the
        // pulse.
        if (change.line == 'D')
            feedback.dtr.emplace_back(write.at.msecsTo(change.at), change.on);
    }
    return feedback;
}

// Builds bytes from ints so that values above 0x7F can be written in the case tables; each value
// is narrowed to char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result += char(v);
    return result;
}

TEST(MeterPort, AJudgedTestSendsTheResultBytesThenPulsesTheControlLine)
{
    // Each case gives the meter's reply, the employee's id, the two bytes expected back and how
    // long the line stays off, in milliseconds.
    const struct {
        const char* what;
        QByteArray reply;
        const char* id;
        QByteArray sent;
        qint64 pulse;
    } cases[] = {
        {"passed", ExampleReply, "PRD-1234", bytes({0xFF, 0x7E}), 41},
        {"wrist low", "W=00.50M=LO, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xFE, 0x6F}), 108},
        {"wrist high", "W=12.00M=HI, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xFC, 0x77}), 163},
        {"left foot low", "W=01.00M=OK, L=00.10M=LO, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xF8, 0x3F}), 218},
        {"left foot high", "W=01.00M=OK, L=36.00M=HI, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xF0, 0x5F}), 273},
        {"right foot low", "W=01.00M=OK, L=05.00M=OK, R=00.20M=LO, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xE0, 0x7B}), 328},
        {"right foot high", "W=01.00M=OK, L=05.00M=OK, R=99.99M=HI, 00.75M<W<10.00M, 00.75M<F<35.00M", "PRD-1234",
         bytes({0xC0, 0x7D}), 383},
        {"wrist low and right foot high", WristLowRightHigh, "PRD-1234", bytes({0xC0, 0x6D}), 383},
        {"an exempt employee failing", WristLowRightHigh, "eXe-1234", bytes({0xFF, 0x00}), 41},
    };
    // The last case reuses the failing reply of the case before it with a different id, and
    // expects the same bytes-and-pulse outcome as a pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh station per case keeps one case's writes, log lines and line state out of the
        // next.
        MeterStation s;
        s.jane().EmpId = QLatin1String(c.id);
        s.startTest();
        // Marks taken after startTest exclude whatever opening the test wrote or switched.
        const size_t writes = s.port->writes.size();
        const size_t changes = s.port->lineChanges.size();
        s.port->inject(c.reply);

        // A judged reply produces exactly one write before the pulse.
        ASSERT_EQ(s.port->writes.size(), writes + 1);
        // The pulse runs on its timer; the evaluation lasts until the line is on again.
        EXPECT_TRUE(test::namedTimer(*s.meter, u"SendResultsTimer")->isActive());
        EXPECT_TRUE(s.meter->evaluationRunning());
        // What the meter sends meanwhile stays in the port, and the pulse drops it.
        s.port->inject("W=01");
        EXPECT_EQ(s.port->pending, QByteArray("W=01"));
        // Ending the pulse clears the pending input and lets the evaluation finish.
        s.finishPulse();
        EXPECT_TRUE(s.port->pending.isEmpty());
        EXPECT_FALSE(s.meter->evaluationRunning());
        const Feedback feedback = feedbackAfter(*s.port, writes, changes);
        EXPECT_EQ(feedback.bytes, c.sent);
        // 40 ms after the bytes the line is put on (it is on already), then off for the pulse.
        const std::vector<std::pair<qint64, bool>> pulse{{40, true}, {40, false}, {40 + c.pulse, true}};
        EXPECT_EQ(feedback.dtr, pulse);
        EXPECT_TRUE(s.port->dtr());
        // The count runs from the station's construction, so it also includes clears made while
        // the test started, not only the one after the pulse.
        EXPECT_EQ(s.port->inputClears, 2) << "input arriving during the pulse is dropped";
    }
}

TEST(MeterPort, TheResultBytesGoOutBeforeAnyWindowChanges)
{
    MeterStation s;
    s.startTest();
    const size_t writes = s.port->writes.size();
    // Closing the simulator is the first window step of the evaluation.
    size_t writesAtFirstWindowStep = 0;
    // The hook records how many writes existed when the first window step ran. Had the bytes gone
    // out later, this count would equal writes.
    s.meter->hooks.closeSimForm = [&] { writesAtFirstWindowStep = s.port->writes.size(); };
    s.port->inject(ExampleReply);

    EXPECT_EQ(writesAtFirstWindowStep, writes + 1);
}

TEST(MeterPort, ACommunicationFailureSendsNothingAndReArmsTheStation)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    const size_t writes = s.port->writes.size();
    const size_t changes = s.port->lineChanges.size();

    // Fifty bytes are an incomplete reply; the first piece arms the two-second reply deadline.
    s.port->inject(ExampleReply.left(50));
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 2000);
    EXPECT_FALSE(s.meter->reply().judged());
    // Firing the deadline handler directly, while the reply is still partial, is what produces the
    // communication failure.
    window.Timer1_Timer();  // the reply is still incomplete after 2 seconds

    // Nothing is written and the line is never pulsed for a failed communication.
    EXPECT_EQ(s.port->writes.size(), writes);
    EXPECT_EQ(s.port->lineChanges.size(), changes);
    EXPECT_EQ(s.t.program.test.ResultCode, 16);
    EXPECT_EQ(window.WristResultLabel->text(), QStringLiteral("    -    "));
    EXPECT_EQ(window.InsTitleLabel->text(), QStringLiteral("Communications failure"));
    EXPECT_EQ(window.InsLabel->text(), QStringLiteral("Communications failure.  Try pressing the switch longer."));
    EXPECT_EQ(test::backColourOf(window.InsLabel), BgrRed);
    EXPECT_EQ(test::backColourOf(window.InsTitleLabel), BgrRed);
    // The failure alarm gives nine beeps, as a failed reading does.
    EXPECT_EQ(s.beeps, 9);
    EXPECT_FALSE(s.meter->cartoonFormLoaded());
    // The log marks the failure with asterisks where the readings and judgements would stand.
    EXPECT_EQ(s.logLines(), QStringList{JaneLineStart + QStringLiteral("ComFail, *, *,     *,     *,     *")});

    // Re-armed for a retest in the same window.
    EXPECT_FALSE(s.meter->reply().judged());
    EXPECT_TRUE(s.meter->reply().text().isEmpty());
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_TRUE(window.LeaveFormTimer->isActive());
    // Re-arming switches the leave timer to the retest period from the settings.
    EXPECT_EQ(window.LeaveFormTimer->interval(), s.t.program.settings.RetestSeconds * 1000);
    ASSERT_TRUE(s.meter->pressFormLoaded());
    EXPECT_FALSE(s.meter->pressForm().isHidden());
    EXPECT_EQ(s.t.program.test.TestInProgress, 1);

    // A good reply now is judged afresh, its first piece arming a deadline of its own.
    s.port->inject(ExampleReply.left(50));
    EXPECT_TRUE(window.Timer1->isActive());
    s.port->inject(ExampleReply.mid(50));
    EXPECT_EQ(s.port->written(), bytes({0xFF, 0x7E}));
    // Two log lines result: the failure and then the pass.
    EXPECT_EQ(s.logLines().size(), 2);
}

TEST(MeterPort, AReplyInManyPiecesIsJudgedOnceAndLaterDataIsOnlyShown)
{
    MeterStation s;
    s.t.program.settings.RetestSeconds = 7;
    RS232Form& window = s.startTest();
    // Before any data the window waits 30 seconds. The first bytes switch the leave timer to
    // RetestSeconds, which is 7 seconds, giving 7000 ms.
    EXPECT_EQ(window.LeaveFormTimer->interval(), 30000);

    s.port->inject(ExampleReply.left(3));
    EXPECT_FALSE(s.meter->reply().awaitingData());
    EXPECT_EQ(window.LeaveFormTimer->interval(), 7000);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 2000);
    // The rest arrives in four-byte pieces; the reply must not be judged until its last piece is
    // in.
    for (qsizetype i = 3; i < ExampleReply.size(); i += 4) {
        EXPECT_FALSE(s.meter->reply().judged()) << "judged before the reply was whole";
        s.port->inject(ExampleReply.mid(i, 4));
    }
    s.finishPulse();
    EXPECT_EQ(s.port->written(), bytes({0xFF, 0x7E}));
    EXPECT_EQ(window.RSinLabel->text(), QString::fromLatin1(ExampleReply));

    // The meter repeats itself while the good reading is held: shown, not judged again.
    s.port->inject("W=55.55M=HI");
    window.Timer1_Timer();
    EXPECT_EQ(window.RSinLabel->text(), QString::fromLatin1(ExampleReply + "W=55.55M=HI"));
    EXPECT_EQ(s.port->writes.size(), 1u);
    EXPECT_EQ(s.logLines(), QStringList{JaneLineStart + QStringLiteral("Wok, Lok, Rok, 01.23, 05.00, 04.90")});
}

TEST(MeterPort, DataThatDoesNotBeginWithWOrComesOutsideATestIsDropped)
{
    MeterStation s;
    // With the port open but no test running, everything read is discarded.
    s.port->open();
    // Nothing piles up in the port between tests, however much comes.
    const QByteArray chatter(1 << 20, 'W');
    for (int i = 0; i < 10; ++i) {
        s.port->inject(chatter);
        ASSERT_TRUE(s.port->pending.isEmpty()) << "chunk " << i;
    }
    EXPECT_TRUE(s.meter->reply().text().isEmpty());

    RS232Form& window = s.startTest();
    // A reply not beginning with W is discarded. The collector stays empty and waiting, and no
    // deadline is armed.
    s.port->inject("X=01.23M=OK");
    EXPECT_TRUE(s.meter->reply().text().isEmpty());
    EXPECT_TRUE(s.meter->reply().awaitingData());
    EXPECT_FALSE(window.Timer1->isActive());

    // Characters come with their parity bit: only seven bits count.
    QByteArray withParity = ExampleReply;
    for (char& c : withParity)
        c = char(c | 0x80);
    s.port->inject(withParity);
    EXPECT_EQ(s.port->written(), bytes({0xFF, 0x7E}));
}

TEST(MeterPort, AFailedTestShowsThePicturesAndTheInstructionAndReArms)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    s.port->inject("W=00.50M=LO, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");
    // The press window's animation timer is stopped while the pulse runs.
    EXPECT_FALSE(s.meter->pressForm().Timer1->isActive()) << "the animation rests during the pulse";
    s.finishPulse();

    ASSERT_TRUE(s.meter->cartoonFormLoaded());
    EXPECT_FALSE(s.meter->cartoonForm().isHidden());
    EXPECT_EQ(window.InsTitleLabel->text(), QStringLiteral("Wrist Low"));
    EXPECT_EQ(window.InsLabel->text(), QStringLiteral("Wrist strap is low. Check and try again."));
    EXPECT_EQ(window.InsLabel->font().pointSize(), 12);
    EXPECT_EQ(test::backColourOf(window.InsLabel), BgrRed);
    EXPECT_EQ(s.beeps, 9);
    // The wrist reading of 00.50 is shown as ".5 Meg" after the LOW marker.
    EXPECT_EQ(window.WristResultLabel->text(), QStringLiteral("**LOW** = .5 Meg"));
    EXPECT_EQ(s.logLines(), QStringList{JaneLineStart + QStringLiteral("Wlo, Lok, Rok, 00.50, 05.00, 04.90")});
    // A failed test prints no tag.
    EXPECT_EQ(s.tagJobs, 0);

    // After the failure the station re-arms: the reply is unjudged, the press window is visible
    // and animating, and the retest period is set.
    EXPECT_FALSE(s.meter->reply().judged());
    EXPECT_FALSE(s.meter->pressForm().isHidden());
    EXPECT_TRUE(s.meter->pressForm().Timer1->isActive());
    EXPECT_EQ(window.LeaveFormTimer->interval(), s.t.program.settings.RetestSeconds * 1000);

    // The retest closes the pictures when its reply is judged.
    s.port->inject(ExampleReply);
    EXPECT_FALSE(s.meter->cartoonFormLoaded());
    EXPECT_EQ(window.InsTitleLabel->text(), QStringLiteral("OK"));
    EXPECT_EQ(s.logLines().size(), 2);
}

TEST(MeterPort, SeveralFailuresAreNamedInOneInstruction)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    s.port->inject("W=00.50M=LO, L=40.00M=HI, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");
    EXPECT_EQ(window.InsTitleLabel->text(), QStringLiteral("Multiple problems"));
    // Each fault adds its own sentence, each starting with a space, under the title for several
    // problems.
    EXPECT_EQ(window.InsLabel->text(), QStringLiteral(" Wrist is Low. Left foot is high."));
    EXPECT_EQ(s.beeps, 9);
    // The point size is derived from the instruction's text by InstructionPointSize rather than
    // fixed, unlike the single-fault case's 12.
    EXPECT_EQ(window.InsLabel->font().pointSize(), InstructionPointSize(window.InsLabel->text()));
}

TEST(MeterPort, AMeterThatSendsOnDuringTheHoldFillsItsInputOnlySoFarAndSaysSoOnce)
{
    MeterStation s;
    s.startTest();
    s.port->inject(ExampleReply);
    s.finishPulse();
    ASSERT_TRUE(s.meter->reply().judged());

    // Two 3000-character chunks arrive after the reading was judged. The collected input stops at
    // ReplyCollector::InputLimit, keeps the original reply at its start, and the overflow is
    // logged only once.
    const QByteArray chatter(3000, 'W');
    s.port->inject(chatter);
    s.port->inject(chatter);
    const QString& input = s.meter->reply().text();
    EXPECT_EQ(input.size(), ReplyCollector::InputLimit);
    EXPECT_TRUE(input.startsWith(QString::fromLatin1(ExampleReply)));
    EXPECT_EQ(s.t.folder.read(QStringLiteral("OPERATION.TXT")).count("characters beyond were dropped"), 1);
}

TEST(MeterPort, AGoodReadingIsHeldWithItsTag)
{
    MeterStation s;
    s.t.program.settings.TagType = 2;
    // GoodReadingSeconds of 2.5 becomes a 2500 ms hold on the leave timer.
    s.t.program.settings.GoodReadingSeconds = 2.5f;
    RS232Form& window = s.startTest();
    s.port->inject(ExampleReply);
    s.finishPulse();

    EXPECT_EQ(window.InsTitleLabel->text(), QStringLiteral("OK"));
    EXPECT_EQ(window.InsLabel->text(),
              QStringLiteral("Readings OK thank you.  Please press the Enter key or click on Cancel."));
    EXPECT_EQ(test::backColourOf(window.InsLabel), BgrGreen);
    EXPECT_EQ(test::backColourOf(window.InsTitleLabel), BgrGreen);
    EXPECT_EQ(s.beeps, 0);
    EXPECT_EQ(s.tagJobs, 1);
    // The tag printer hook names the first job tag1.pdf.
    EXPECT_TRUE(s.t.folder.exists(QStringLiteral("tag1.pdf")));
    EXPECT_FALSE(s.meter->cartoonFormLoaded());

    EXPECT_TRUE(s.meter->reply().judged());
    EXPECT_TRUE(window.LeaveFormTimer->isActive());
    EXPECT_EQ(window.LeaveFormTimer->interval(), 2500);
    // The press-button window is back (hidden), so the test is still in progress.
    ASSERT_TRUE(s.meter->pressFormLoaded());
    EXPECT_TRUE(s.meter->pressForm().isHidden());
    EXPECT_EQ(s.t.program.test.TestInProgress, 1);

    // When the hold ends, the test window closes, the press window is unloaded and the test is no
    // longer in progress.
    window.LeaveFormTimer_Timer();
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_FALSE(s.meter->pressFormLoaded());
    EXPECT_EQ(s.t.program.test.TestInProgress, 0);
}

TEST(MeterPort, WithoutAMonitorAPassPrintsItsTagAndReArms)
{
    MeterStation s;
    s.t.program.settings.TagType = 2;
    // Without a monitor there is no hold: the pass prints its tag and the station re-arms at once
    // for the next test.
    s.t.program.settings.NoMonitorFlag = FlagTrue;
    RS232Form& window = s.startTest();
    s.port->inject(ExampleReply);
    EXPECT_EQ(s.tagJobs, 1);
    EXPECT_FALSE(s.meter->reply().judged());
    EXPECT_FALSE(s.meter->pressForm().isHidden());
    EXPECT_EQ(window.LeaveFormTimer->interval(), s.t.program.settings.RetestSeconds * 1000);
}

TEST(MeterPort, AnExemptEmployeePassesWithATagAndTheGoodReadingHold)
{
    MeterStation s;
    s.t.program.settings.TagType = 2;
    // An EmpWristMax of 9999 makes the employee exempt, so the failing reply still sends the same
    // bytes as the exempt case above.
    s.jane().EmpWristMax = 9999;
    RS232Form& window = s.startTest();
    s.port->inject(WristLowRightHigh);
    EXPECT_EQ(s.port->written(), bytes({0xFF, 0x00}));
    EXPECT_EQ(window.InsLabel->text(),
              QStringLiteral("Readings OK thank you.  Please press the Enter key or click on Cancel. (Exempt)"));
    EXPECT_EQ(test::backColourOf(window.InsLabel), BgrGreen);
    EXPECT_EQ(window.WristResultLabel->text(), QStringLiteral("**LOW** = .5 Meg"));
    EXPECT_EQ(s.beeps, 0);
    EXPECT_EQ(s.tagJobs, 1);
    EXPECT_TRUE(s.meter->reply().judged());
    // For an exempt employee the log shows "-" marks in place of the ok/lo/hi judgements, beside
    // the actual readings.
    EXPECT_EQ(s.logLines(), QStringList{JaneLineStart + QStringLiteral("W- , L- , R- , 00.50, 05.00, 40.00")});
}

TEST(MeterPort, ExitLinesAreWrittenOnlyWhenNoReplyCame)
{
    const struct {
        const char* what;
        QByteArray data;
        QStringList log;
    } cases[] = {
        {"no reply", QByteArray(), {JaneLineStart + QStringLiteral("Out,  *,  *,     *,     *,     *")}},
        {"a reply not beginning with W", "Hello", {JaneLineStart + QStringLiteral("Out,  *,  *,     *,     *,     *")}},
        {"an incomplete reply", "W=01.2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeterStation s;
        s.t.program.settings.LogExitTime = FlagTrue;
        s.startTest();
        // The empty case injects nothing at all.
        if (!c.data.isEmpty())
            s.port->inject(c.data);
        s.meter->requestTestWindowClose();
        EXPECT_EQ(s.meter->testWindow(), nullptr);
        EXPECT_EQ(s.logLines(), c.log);
    }
}

TEST(MeterPort, ACloseAskedForDuringTheEvaluationWaitsUntilItHasFinished)
{
    MeterStation s;
    int closedWindows = 0;
    s.meter->hooks.testWindowClosed = [&] { ++closedWindows; };
    RS232Form& window = s.startTest();
    bool windowOpenDuringAlarm = false;
    // The beep hook runs in the middle of the outcome. There it asks the window to close and fires
    // the leave timer, and the window must still be open afterwards.
    s.meter->hooks.beep = [&] {
        // A badge, a key or the window's own timer asks the window to close mid-outcome.
        s.meter->requestTestWindowClose();
        window.LeaveFormTimer_Timer();
        windowOpenDuringAlarm = s.meter->testWindow() != nullptr;
    };
    int finished = 0;
    QObject::connect(s.meter.get(), &MeterPort::evaluationFinished, [&] { ++finished; });

    s.port->inject(WristLowRightHigh);
    EXPECT_TRUE(windowOpenDuringAlarm);
    // The close stays pending through the pulse as well, not just through the alarm.
    EXPECT_NE(s.meter->testWindow(), nullptr) << "the close waits for the pulse too";
    EXPECT_EQ(finished, 0);
    s.finishPulse();
    EXPECT_EQ(s.logLines().size(), 1) << "the outcome ran to its end";
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    // The deferred close closes the window exactly once and signals the end of the evaluation
    // exactly once.
    EXPECT_EQ(closedWindows, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.t.program.test.TestInProgress, 0);
}

// Whatever replaces the employee table while the test window is open (another station's
// employee read in before her, a names file re-read or combined without her, an import that
// did not have her), the reply is judged, answered and logged for the employee the test
// started for.
TEST(MeterPort, TheTestIsJudgedAndLoggedForItsEmployeeWhateverReplacesTheTable)
{
    const EmployeeRecord rick = test::EmployeeBuilder().names("Roe", "Rick").id("PRD-1").badge("11").build();
    const struct {
        const char* what;
        std::function<void(MeterStation&)> replace;
        qint32 current;  // where CurrentEmployee points afterwards
    } cases[] = {
        {"another employee read in before her",
         [&rick](MeterStation& s) {
             auto& records = s.t.program.employees.records();
             records.insert(records.begin(), rick);
             s.t.program.employees.CurrentEmployee = 0;
         },
         1},
        {"a names file read without her",
         [](MeterStation& s) {
             // This names file holds only the other employee, so reading it replaces the table
             // without the tested employee.
             s.t.folder.write(QStringLiteral("NAMES.TXT"), "Roe, Rick, PRD-1:11\r\n");
             ASSERT_TRUE(ReadNamesFile(s.t.program.names(), s.t.program.messages()));
         },
         -1},
        {"an import without her",
         [&rick](MeterStation& s) {
             s.t.program.employees.records() = {rick};
             s.t.program.employees.CurrentEmployee = -1;
         },
         -1},
        {"every employee gone", [](MeterStation& s) { s.t.program.employees.clear(); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeterStation s;
        s.startTest();
        c.replace(s);
        s.port->inject(ExampleReply);
        ASSERT_FALSE(s.port->writes.empty());
        EXPECT_EQ(s.port->writes.front().bytes, bytes({0xFF, 0x7E}));
        EXPECT_EQ(s.logLines(), QStringList{JaneLineStart + QStringLiteral("Wok, Lok, Rok, 01.23, 05.00, 04.90")});
        // Cases with -1 leave CurrentEmployee unchecked.
        if (c.current >= 0) {
            EXPECT_EQ(s.t.program.employees.CurrentEmployee, c.current);
        }
        s.finishPulse();
        // After the pulse the station stays on the test window, ready for a retest.
        EXPECT_NE(s.meter->testWindow(), nullptr) << "the station re-arms for a retest, as after any test";
    }
}

TEST(MeterPort, OnAPortSharedWithTheReaderBadgesAreTold)
{
    MeterStation s;
    s.t.program.settings.SharedComPort = FlagTrue;
    QStringList badges;
    s.meter->hooks.sharedPortBadge = [&](const QString& text) { badges << text; };
    s.meter->OpenMeterPort();
    // Opening the shared port sets 9600 baud, no parity, 8 data bits and 1 stop bit.
    EXPECT_EQ(s.port->settings(), QStringLiteral("9600,N,8,1"));

    // Each read is passed on as a badge by itself; the NUL inside the second read is removed,
    // giving "45\r\n".
    s.port->inject(QByteArray("123", 3));
    s.port->inject(QByteArray("4\0005\r\n", 5));
    EXPECT_EQ(badges, (QStringList{QStringLiteral("123"), QStringLiteral("45\r\n")}));

    // A ';' in the stream rejects the read. No badge is passed on, one message asks for a rescan,
    // and nothing is kept as a reply.
    s.port->inject("12;45\r");
    EXPECT_EQ(badges.size(), 2);
    ASSERT_EQ(s.t.ui.messages.size(), 1u);
    EXPECT_EQ(s.t.ui.messages[0].text,
              QStringLiteral("Illegal character found in card reader stream.  Please scan again."));
    EXPECT_TRUE(s.meter->reply().text().isEmpty());

    // During a test a short line is a badge too: it ends the test.
    s.startTest();
    // During a test a short line ending in a carriage return is taken as a badge. It closes the
    // test window without reaching the badge hook.
    s.port->inject("777\r");
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_EQ(badges.size(), 2);
}

TEST(MeterPort, APortThatWillNotOpenIsReported)
{
    MeterStation s;
    // COMPORTS.TXT names no device for port 3, so the fallback /dev/ttyS2 is tried, the device
    // index being one less than the port number.
    s.t.program.settings.ComboComport = 3;
    s.port->failOpen = true;
    s.port->openRefusal = QStringLiteral("Permission denied");
    s.meter->OpenMeterPort();
    ASSERT_EQ(s.t.ui.messages.size(), 1u);
    EXPECT_EQ(s.t.ui.messages[0].caption, QStringLiteral("Com port problem."));
    // The system's reason tells a missing device from a missing right to it (the dialout group).
    EXPECT_EQ(s.t.ui.messages[0].text, QStringLiteral("Error trying to read Com port  3.  Please make sure the correct "
                                                      "com port is selected in the setup menu.  Device tried: "
                                                      "/dev/ttyS2, as COMPORTS.TXT of the program folder maps no "
                                                      "device to port 3.  The system's reason: Permission denied."));
    EXPECT_EQ(s.t.ui.messages[0].ticks, 9);  // eight ticks of 250 ms, closed at the next
    EXPECT_EQ(s.beeps, 1);
    // The busy cursor is fully restored after the failed open.
    EXPECT_EQ(s.t.ui.busyDepth, 0);
}

TEST(MeterPort, TheOkToTestBlinkRunsUntilTheReplyBegins)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    // With BlinkLedIfOkToTest off, the blink timer is not started by the test's opening.
    EXPECT_FALSE(window.BlinkIfOkToTestTimer->isActive()) << "this build's meter does not blink";

    s.t.program.settings.BlinkLedIfOkToTest = FlagTrue;
    // Resetting reception re-reads the setting and starts the 500 ms blink.
    s.meter->ResetMeterReception();
    EXPECT_TRUE(window.BlinkIfOkToTestTimer->isActive());
    EXPECT_EQ(window.BlinkIfOkToTestTimer->interval(), 500);
    // One blink tick writes the blink text to the meter.
    window.BlinkIfOkToTestTimer_Timer();
    EXPECT_EQ(s.port->written(), QByteArray("BRENMOOR SYSTEMS INC"));

    s.port->inject("W=01");
    EXPECT_FALSE(window.BlinkIfOkToTestTimer->isActive());
    // The first reply bytes stop the blink and drop any output still queued.
    EXPECT_EQ(s.port->outputClears, 1) << "what is still queued is dropped";

    s.port->close();
    // A tick after the port is closed writes nothing more.
    window.BlinkIfOkToTestTimer_Timer();
    EXPECT_EQ(s.port->written(), QByteArray("BRENMOOR SYSTEMS INC"));
}

}  // namespace
}  // namespace korvale
