/*
 * Tests for the test-results window that MeterStation::startTest opens. They check its captions,
 * the employee's name, date, limits and strap use, and the instruction text. They also check the
 * meter port settings and line changes recorded by the test port, the leave-form timeout, which
 * keys close the window, and port opening in simulation. The port takes meter replies through
 * inject and records each DTR or RTS change in lineChanges. Tests close the window with
 * requestTestWindowClose, the timeout slot, a key or the Cancel button, then check testWindow()
 * for null. Chinese stations load some captions from the station string table, and each opening
 * runs the site's synchronising script.
 */
#include "station/ui/RS232Form.h"

#include "BackColour.h"
#include "EventWait.h"
#include "MeterStation.h"
#include "platform/StringTable.h"
#include "station/ui/FormLook.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using test::MeterStation;

TEST(RS232Form, OpeningShowsTheEmployeeAndMakesTheMeterPortReady)
{
    MeterStation s;
    s.t.program.settings.CompanyName = QStringLiteral("ACME");
    bool mainWindowEnabled = true;
    // The hook records each enable or disable of the main window. Opening disables it and closing
    // enables it again.
    s.meter->hooks.setMainWindowEnabled = [&](bool enabled) { mainWindowEnabled = enabled; };
    RS232Form& window = s.startTest();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("ACME ESD Protection Test Results"));
    EXPECT_EQ(window.Frame103->title(), QStringLiteral("Operator Information"));
    EXPECT_EQ(window.Frame120->title(), QStringLiteral("Action:"));
    EXPECT_EQ(window.Label104->text(), QStringLiteral("Operator's Name:"));
    EXPECT_EQ(window.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(window.NameLabel->text(), QStringLiteral("Doe, Jane"));
    // The date shows as MM-DD-YYYY and the time as HH:mm:ss, both from the test clock.
    EXPECT_EQ(window.DateLabel->text(), QStringLiteral("03-15-2026"));
    EXPECT_EQ(window.TimeLabel->text(), QStringLiteral("08:30:05"));
    EXPECT_EQ(window.InsLabel->text(),
              QStringLiteral("Please plug in wrist strap, Step on foot plate, Press and hold the button."));
    EXPECT_EQ(test::backColourOf(window.InsLabel), BgrLightYellow);
    EXPECT_EQ(window.InsLabel->font().pointSize(), 12);
    EXPECT_TRUE(window.InsTitleLabel->text().isEmpty());
    EXPECT_TRUE(window.OtherStrapLabel->isHidden());
    EXPECT_TRUE(window.VacationBut->isHidden());
    EXPECT_TRUE(window.PasswordBut->isHidden());
    EXPECT_FALSE(mainWindowEnabled);
    // The opening leaves LastTestedEmployee at 0.
    EXPECT_EQ(s.t.program.test.LastTestedEmployee, 0);
    // After opening, the reply reader waits for data from the meter.
    EXPECT_TRUE(s.meter->reply().awaitingData());

    // The meter port of this build: 7 data bits, DTR off and on again, RTS off.
    EXPECT_TRUE(s.port->isOpen());
    // The port runs at 9600 baud, no parity, 7 data bits and 1 stop bit.
    EXPECT_EQ(s.port->settings(), QStringLiteral("9600,N,7,1"));
    EXPECT_TRUE(s.port->dtr());
    EXPECT_FALSE(s.port->rts());
    // The first recorded change must be DTR going off, and at least three changes must follow the
    // opening.
    ASSERT_GE(s.port->lineChanges.size(), 3u);
    EXPECT_EQ(s.port->lineChanges[0].line, 'D');
    EXPECT_FALSE(s.port->lineChanges[0].on);

    s.meter->requestTestWindowClose();
    EXPECT_TRUE(mainWindowEnabled);
    // Closing records the clock's current time as TestWindowClosedAt.
    EXPECT_EQ(s.t.program.run.TestWindowClosedAt, s.t.clock.now());
}

// The frames keep at least their designed sizes, one below the other; every row within them
// shows in full, one below the other.
TEST(RS232Form, EveryRowOfTheFramesShowsInFull)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    // The example reply fills the result labels, so row heights are checked with real text in
    // them.
    s.port->inject(test::ExampleReply);
    const struct {
        QGroupBox* frame;
        QRect design;
        std::vector<std::vector<QLabel*>> rows;
    } frames[] = {
        {window.Frame103,
         twipsRect(120, 120, 6615, 2295),
         {{window.Label104, window.NameLabel},
          {window.Label105, window.DateLabel, window.Label106, window.TimeLabel},
          {window.Label107, window.WristUsedLabel, window.Label108, window.FootUsedLabel},
          {window.Label109, window.WristLoLabel, window.Label110, window.FootLoLabel},
          {window.Label111, window.WristHiLabel, window.Label112, window.FootHiLabel}}},
        {window.Frame120,
         twipsRect(120, 2400, 6615, 2295),
         {{window.InsTitleLabel}, {window.InsLabel}, {window.Label121, window.RSinLabel}}},
        {window.Frame140,
         twipsRect(120, 4680, 6615, 1095),
         {{window.Label141, window.WristResultLabel},
          {window.Label142, window.LeftResultLabel},
          {window.Label143, window.RightResultLabel}}},
    };
    // Activating the layout sets every child's geometry without showing the window or running the
    // event loop.
    window.layout()->activate();
    int frameTop = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(qPrintable(f.frame->title()));
        // The design's size is the least; the frames stand one below the other.
        EXPECT_GE(f.frame->width(), f.design.width());
        EXPECT_GE(f.frame->height(), f.design.height());
        EXPECT_GE(f.frame->y(), frameTop);
        // bottom() is inclusive, so the next frame may start one pixel below it.
        frameTop = f.frame->geometry().bottom() + 1;
        int rowTop = f.frame->contentsRect().top();
        for (const std::vector<QLabel*>& row : f.rows) {
            for (QLabel* label : row) {
                SCOPED_TRACE(qPrintable(label->text()));
                // A word-wrapped label needs the height for its current width. Other labels need
                // only their size hint's height.
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_GE(label->height(), needed);
                EXPECT_GE(label->y(), rowTop);
                EXPECT_TRUE(f.frame->contentsRect().contains(label->geometry()));
            }
            // The next row must start below this row's first label.
            rowTop = row.front()->geometry().bottom() + 1;
        }
    }
}

TEST(RS232Form, TheLimitsShowTheEmployeesValuesOrTheMetersSwitches)
{
    const struct {
        float wristMin, wristMax, footMin, footMax;
        const char* id;
        const char* texts[4];  // wrist low, wrist high, foot low, foot high
    } cases[] = {
        {-1, 0, 0, 0, "PRD-1", {"DipSw", "DipSw", "DipSw", "DipSw"}},
        {0.625f, 10, 0.5f, 35.5f, "PRD-1", {" .63 Meg", " 10 Meg", " .5 Meg", " 35.5 Meg"}},
        {0.004f, 1001, 0, 0, "PRD-1", {" 0 Meg", " 1001 Meg", "DipSw", "DipSw"}},
        {0, 1001.5f, 0, 10, "PRD-1", {"DipSw", "Exempt", "DipSw", "Exempt"}},
        {0, 9999, 0, 0, "PRD-1", {"DipSw", "Exempt", "DipSw", "Exempt"}},
        {0, 0, 0, 9999, "PRD-1", {"DipSw", "DipSw", "DipSw", " 9999 Meg"}},
        {0, 5, 0, 10, "eXe-1", {"DipSw", "Exempt", "DipSw", "Exempt"}},
        {0, 5, 0, 10, "EXE-1", {"DipSw", " 5 Meg", "DipSw", " 10 Meg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wristMin << " " << c.wristMax << " " << c.id);
        MeterStation s;
        EmployeeRecord& jane = s.jane();
        jane.EmpWristMin = c.wristMin;
        jane.EmpWristMax = c.wristMax;
        jane.EmpFootMin = c.footMin;
        jane.EmpFootMax = c.footMax;
        jane.EmpId = QLatin1String(c.id);
        RS232Form& window = s.startTest();
        EXPECT_EQ(window.WristLoLabel->text(), QLatin1String(c.texts[0]));
        EXPECT_EQ(window.WristHiLabel->text(), QLatin1String(c.texts[1]));
        EXPECT_EQ(window.FootLoLabel->text(), QLatin1String(c.texts[2]));
        EXPECT_EQ(window.FootHiLabel->text(), QLatin1String(c.texts[3]));
    }
}

TEST(RS232Form, TheMetersLimitsReplaceDipSwOnceJudged)
{
    MeterStation s;
    s.jane().EmpFootMax = 20;
    RS232Form& window = s.startTest();
    // The reply gives the meter's own limits, 0.75 to 99.98 for the wrist and 0.75 to 35 for the
    // foot.
    s.port->inject("W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<99.98M, 00.75M<F<35.00M");
    EXPECT_EQ(window.WristLoLabel->text(), QStringLiteral(" .75 Meg"));
    EXPECT_EQ(window.WristHiLabel->text(), QStringLiteral("100 Meg"));
    // The wrist high of 99.98 shows as "100 Meg". The foot high keeps the employee's 20 rather
    // than the meter's 35.
    EXPECT_EQ(window.FootHiLabel->text(), QStringLiteral(" 20 Meg"));
}

// A strap that is not required shows "not used", its three labels are disabled, and its step drops
// out of the instruction. With neither required, both show "if switch", everything stays enabled
// and the full instruction shows.
TEST(RS232Form, StrapUseGreysOutWhatIsNotRequired)
{
    const struct {
        Flag wrist, foot;
        const char* wristUsed;
        const char* footUsed;
        bool wristEnabled, footEnabled;
        const char* instruction;
    } cases[] = {
        {FlagTrue, FlagTrue, "Required", "Required", true, true,
         "Please plug in wrist strap, Step on foot plate, Press and hold the button."},
        {FlagFalse, FlagTrue, "not used", "Required", false, true, "Step on foot plate, Press and hold the button."},
        {FlagTrue, FlagFalse, "Required", "not used", true, false,
         "Please plug in wrist strap, Press and hold the button."},
        {FlagFalse, FlagFalse, "if switch", "if switch", true, true,
         "Please plug in wrist strap, Step on foot plate, Press and hold the button."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        MeterStation s;
        s.jane().EmpWristRequired = c.wrist;
        s.jane().EmpFootRequired = c.foot;
        RS232Form& window = s.startTest();
        EXPECT_EQ(window.WristUsedLabel->text(), QLatin1String(c.wristUsed));
        EXPECT_EQ(window.FootUsedLabel->text(), QLatin1String(c.footUsed));
        for (QLabel* label : {window.WristUsedLabel, window.WristLoLabel, window.WristHiLabel})
            EXPECT_EQ(label->isEnabled(), c.wristEnabled);
        for (QLabel* label : {window.FootUsedLabel, window.FootLoLabel, window.FootHiLabel})
            EXPECT_EQ(label->isEnabled(), c.footEnabled);
        EXPECT_EQ(window.InsLabel->text(), QLatin1String(c.instruction));
    }
}

TEST(RS232Form, TheTestTimeOutIsOneTo29SecondsElse30)
{
    // 1 to 29 seconds are used as given. 0, 30 and 45 all give 30 seconds.
    for (const auto& [seconds, interval] : {std::pair{0, 30000}, {45, 30000}, {29, 29000}, {30, 30000}, {1, 1000}}) {
        MeterStation s;
        s.t.program.settings.TestTimeoutSeconds = qint16(seconds);
        RS232Form& window = s.startTest();
        EXPECT_TRUE(window.LeaveFormTimer->isActive());
        EXPECT_EQ(window.LeaveFormTimer->interval(), interval) << seconds;
    }
}

TEST(RS232Form, TheTimeOutClosesTheWindowAndEndsTheTest)
{
    MeterStation s;
    s.t.program.settings.AllowOfflineTesting = FlagTrue;
    RS232Form& window = s.startTest();
    // The line changes are counted before the timeout, so only the ones it causes are checked.
    const size_t changes = s.port->lineChanges.size();
    EXPECT_EQ(s.t.program.test.TestInProgress, 1);
    // The timeout closes the window, unloads the press form and sets TestInProgress back to 0.
    window.LeaveFormTimer_Timer();
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_FALSE(s.meter->pressFormLoaded());
    EXPECT_EQ(s.t.program.test.TestInProgress, 0);
    // Offline testing: the line goes on and at once off, and stays off.
    ASSERT_EQ(s.port->lineChanges.size(), changes + 2);
    EXPECT_TRUE(s.port->lineChanges[changes].on);
    EXPECT_FALSE(s.port->dtr());
}

// sendEvent delivers the key at once, with no event loop needed.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
}

// Each case names a key and its modifiers, and says whether the Cancel button closes the window on
// it. Enter, Esc, plain letters, digits and the space bar close it. Shift or Ctrl with a letter,
// keypad digits, F2, F1 with the rename switch off, and punctuation do not.
TEST(RS232Form, KeysOnTheCancelButtonCloseTheWindow)
{
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, true},
        {"a letter", Qt::Key_Q, Qt::NoModifier, true},
        {"a digit", Qt::Key_5, Qt::NoModifier, true},
        {"the space bar", Qt::Key_Space, Qt::NoModifier, true},
        {"Shift with a letter", Qt::Key_Q, Qt::ShiftModifier, false},
        {"Ctrl with a letter", Qt::Key_Q, Qt::ControlModifier, false},
        {"a keypad digit", Qt::Key_5, Qt::KeypadModifier, false},
        {"F2", Qt::Key_F2, Qt::NoModifier, false},
        {"F1 without the rename switch", Qt::Key_F1, Qt::NoModifier, false},
        {"a punctuation key", Qt::Key_Semicolon, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeterStation s;
        RS232Form& window = s.startTest();
        pressKey(window.CancelButton, c.key, c.modifiers);
        EXPECT_EQ(s.meter->testWindow() == nullptr, c.closes);
    }
}

TEST(RS232Form, F1StartsTheRenameWhenTheSwitchIsSet)
{
    MeterStation s;
    // AddUnknownId set to 4 makes F1 call the rename hook once, and the window stays open.
    s.t.program.settings.AddUnknownId = 4;
    int renames = 0;
    s.meter->hooks.renameEmployee = [&] { ++renames; };
    RS232Form& window = s.startTest();
    pressKey(window.CancelButton, Qt::Key_F1);
    EXPECT_EQ(renames, 1);
    EXPECT_NE(s.meter->testWindow(), nullptr);
}

TEST(RS232Form, KeysOnTheOtherButtonsAndTheWindow)
{
    {
        MeterStation s;
        s.t.program.settings.AllowVacationChange = FlagTrue;
        RS232Form& window = s.startTest();
        EXPECT_FALSE(window.VacationBut->isHidden());
        // Alt with a letter leaves the window open, while the plain letter closes it.
        pressKey(window.VacationBut, Qt::Key_A, Qt::AltModifier);
        EXPECT_NE(s.meter->testWindow(), nullptr);
        pressKey(window.VacationBut, Qt::Key_A);
        EXPECT_EQ(s.meter->testWindow(), nullptr);
    }
    {
        // A key that reaches the window itself closes it whatever modifier is held.
        MeterStation s;
        RS232Form& window = s.startTest();
        pressKey(&window, Qt::Key_A, Qt::ShiftModifier);
        EXPECT_EQ(s.meter->testWindow(), nullptr);
    }
    {
        MeterStation s;
        RS232Form& window = s.startTest();
        // F5 sent to the window leaves it open, so not every key closes it.
        pressKey(&window, Qt::Key_F5);
        EXPECT_NE(s.meter->testWindow(), nullptr);
        window.CancelButton->click();
        EXPECT_EQ(s.meter->testWindow(), nullptr);
    }
}

// In simulation, opening the test window leaves the port closed and closing it opens the port
// once.
TEST(RS232Form, InSimulationOnlyTheClosingOpensTheMeterPort)
{
    MeterStation s;
    s.t.program.settings.Simulation = FlagTrue;
    s.startTest();
    EXPECT_EQ(s.port->opens, 0);
    s.meter->requestTestWindowClose();
    EXPECT_EQ(s.port->opens, 1);

    MeterStation failing;
    failing.t.program.settings.Simulation = FlagTrue;
    failing.port->failOpen = true;
    failing.startTest();
    // A failed port opening is reported only at closing, with the caption "Com port problem.".
    EXPECT_TRUE(failing.t.ui.messages.empty());
    failing.meter->requestTestWindowClose();
    ASSERT_EQ(failing.t.ui.messages.size(), 1u);
    EXPECT_EQ(failing.t.ui.messages[0].caption, QStringLiteral("Com port problem."));
}

TEST(RS232Form, AChineseStationKeepsTheDesignCaptions)
{
    MeterStation s;
    s.t.program.language.LanguageOffset = 400;
    s.t.program.language.ChineseLanguage = FlagTrue;
    s.t.program.settings.CompanyName = QStringLiteral("ACME");
    RS232Form& window = s.startTest();
    // The window title is the company name, a space, and station string 102.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ACME ") + LoadStationString(102));
    EXPECT_EQ(window.Frame103->title(), QStringLiteral("Operator Information"));
    // This station's caption is "Action" with no colon, unlike the English "Action:".
    EXPECT_EQ(window.Frame120->title(), QStringLiteral("Action"));
    EXPECT_EQ(window.Frame140->title(), QStringLiteral("Results"));
    // The label text is station string 504, which is 400 above the label's number 104.
    EXPECT_EQ(window.Label104->text(), LoadStationString(504));
}

TEST(RS232Form, TheSitesSynchronisingScriptRunsAtEveryOpening)
{
    MeterStation s;
    // The script shows it ran by creating a file, and the test waits up to 10 seconds for that
    // file to appear.
    s.t.folder.write(QStringLiteral("synch.bat"), "echo ran > synch-ran.txt\n");
    s.t.folder.write(QStringLiteral("NET.BAT"), "");
    s.startTest();
    EXPECT_TRUE(
        test::waitUntil([&] { return s.t.folder.exists(QStringLiteral("synch-ran.txt")); }, std::chrono::seconds(10)));
    QFile operations(resolveFilePath(s.t.program.files.OperationFilePath));
    ASSERT_TRUE(operations.open(QIODevice::ReadOnly));
    // The opening also writes a line containing "NET TIME" to the operation file.
    EXPECT_TRUE(operations.readAll().contains("NET TIME"));
}

}  // namespace
}  // namespace korvale
