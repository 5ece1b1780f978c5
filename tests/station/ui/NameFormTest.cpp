/*
 * Tests the station's main window, NameForm, through the MainWindowStation harness. The tests
 * cover the menu bar's layout and which items are enabled, commands held while a job is waited
 * for, the exit path, the clock tick, and the layout of the badge entry. Most tests set
 * station.t.program.settings, call writeSettings, then load, so the form starts from those values;
 * a few change settings afterwards and call the form again. The form is driven by triggering its
 * actions or by calling its timer handlers directly instead of waiting for real timers. Scripted
 * answers in station.t.ui stand in for the user at password prompts and message boxes, and
 * station.t.clock is advanced by hand.
 */
#include "station/ui/NameForm.h"

#include "MainWindowStation.h"
#include "common/Job.h"
#include "common/MessageWindow.h"
#include "common/PasswordHash.h"
#include "station/ui/FormLook.h"
#include "station/ui/MeterPort.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::MainWindowStation;

// A window that turns down every close, as the scheduler window does.
class RefusingWindow : public QWidget {
protected:
    // Ignoring the event makes QWidget::close return false and leaves the window shown, so the
    // exit test can show that the end hides it all the same.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Flattens every menu into "objectName caption" lines, with items indented by two spaces and
// separators shown as "-", so that one comparison checks order, names and captions, mnemonic
// ampersands included.
TEST(NameFormMenus, TheMenuBarHasEveryItemWithItsCaption)
{
    test::TestProgram t;
    NameForm form(t.program);

    QStringList items;
    // The title actions come back in the order the menus appear on the bar.
    for (QAction* title : form.menuBar()->actions()) {
        QMenu* menu = title->menu();
        items << menu->objectName() + QStringLiteral(" ") + menu->title();
        for (QAction* item : menu->actions())
            items << QStringLiteral("  ") + item->objectName() + QStringLiteral(" ")
                         + (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    const QStringList expected{
        QStringLiteral("mnuFile &File"),
        QStringLiteral("  mnuMinimizw Minimize"),
        QStringLiteral("  mnuExit E&xit"),
        QStringLiteral("mnuReports &Reports"),
        QStringLiteral("  mnuPrintReport &Print Monthly"),
        QStringLiteral("  mnuDisplayReport View or Print &Monthly"),
        QStringLiteral("  mnuViewLog View or Print Entire &Log"),
        QStringLiteral("  mnuDaily View or Print &Daily Log"),
        QStringLiteral("  mnuIndividualLog View or Print &Individual Log"),
        QStringLiteral("  mnuExceptions View or Print &Exceptions"),
        QStringLiteral("  mnuExceptions2 View or Print ExceptionsNotTestedTwice"),
        QStringLiteral("  mnuCertification View or Print &Certification Expiratation"),
        QStringLiteral("  mnuAttendance View or Print Individual &Attendance"),
        QStringLiteral("  mnuVacation View or Print Monthly &Vacation"),
        QStringLiteral("  mnuTraining View or Print Training (certification test pass dates)"),
        QStringLiteral("  mnuScrub View or Print Update (modify/remove employees using remote database)"),
        QStringLiteral("  mnuOccupancy View or Print &Occupancy"),
        QStringLiteral("  mnuErrorLog View or Print Operation messages"),
        QStringLiteral("  mnuSep3 -"),
        QStringLiteral("  mnuAutoGen Auto &Generate Email"),
        QStringLiteral("  mnuRunLogSort Run Log&Sort"),
        QStringLiteral("mnuSetup Setu&p"),
        QStringLiteral("  mnuName All &User Information"),
        QStringLiteral("  mnuCertExp Certification Configuration"),
        QStringLiteral("  mnuChangeAllLimits Change All Limits"),
        QStringLiteral("  mnuChangeEmployeePassword Change employee Password"),
        QStringLiteral("  mnuChangePassWord Change main administrator Password"),
        QStringLiteral("  mnuDirectories Directories"),
        QStringLiteral("  mnuConfig General Configuration"),
        QStringLiteral("  mnuSelConfig Employee selection Configuration"),
        QStringLiteral("  mnuRemoteDataBase Remote Data Base of names"),
        QStringLiteral("  mnuDbLog Remote Data Base of test results"),
        QStringLiteral("  mnuUnknownID Unknown ID Configuration"),
        QStringLiteral("  mnuMultipleReaders Multiple reader configuration"),
        QStringLiteral("  mnuEmailMethods Email methods"),
        QStringLiteral("mnuTools &Tools"),
        QStringLiteral("  mnuBackupNames Backup Names file through 7 rotations"),
        QStringLiteral("  mnuGetNames Add new names entered from test stations"),
        QStringLiteral("  mnuSortNamesFile Sort user information Names.txt file"),
        QStringLiteral("  mnuSendNames Send user information to test stations"),
        QStringLiteral("  mnuFixLog Repair log file"),
        QStringLiteral("  mnuSep4 -"),
        QStringLiteral("  mnuResetLog Reset Log File"),
        QStringLiteral("  mnuResetSickTime Reset Vacation/Sick time"),
        QStringLiteral("  mnuResetErrorFile Reset the Operation messages file"),
        QStringLiteral("  mnuRunLogSort2 Run logsort to combine test station readings"),
        QStringLiteral("  mnuUsePassWord Use main administrator Password"),
        QStringLiteral("  mnuSep5 -"),
        QStringLiteral("  mnuImportNamesFromRemoteDatabase Import names from remote database"),
        QStringLiteral("  mnuExportNamesToRemoteDatabase Export names to remote database"),
        QStringLiteral("  mnuSep6 -"),
        QStringLiteral("  mnuImportLog Import test data from remote database"),
        QStringLiteral("mnuHelp &Help"),
        QStringLiteral("  mnuSimpleHelp Simple operation &Help"),
        QStringLiteral("  mnuUserManual User manual help"),
        QStringLiteral("  mnuCheckUpdates Check for software updates"),
        QStringLiteral("  mnuNewProducts Check for new products"),
        QStringLiteral("  mnuAbout &About"),
    };
    // QStringList equality compares item by item, so any reordered, renamed, added or missing
    // entry fails here.
    EXPECT_EQ(items, expected);
}

TEST(NameFormMenus, ItemsWithoutACommandStayDisabledAndOthersFollowEnableMenues)
{
    MainWindowStation station;
    // These values and the 4 set further down are used only as the test shows: with 2, mnuName and
    // mnuDirectories stay disabled after getting a command, and with NamesDbUsage at 4,
    // EnableMenues enables them.
    station.t.program.settings.NamesDbUsage = 2;
    station.t.program.settings.LogDbUsage = 2;
    station.writeSettings();
    NameForm& form = station.load();

    // Present, but nothing handles them yet.
    for (QAction* item : {form.mnuMinimizw, form.mnuPrintReport, form.mnuConfig, form.mnuAbout, form.mnuImportLog})
        EXPECT_FALSE(item->isEnabled()) << qPrintable(item->objectName());
    for (QAction* item : {form.mnuExit, form.mnuChangePassWord, form.mnuChangeEmployeePassword, form.mnuUsePassWord})
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->objectName());

    int edits = 0;
    // Giving an item a command does not by itself enable it; both items are still disabled until
    // EnableMenues runs again below.
    form.setMenuCommand(form.mnuName, [&edits] { ++edits; });
    form.setMenuCommand(form.mnuDirectories, [] {});
    EXPECT_FALSE(form.mnuName->isEnabled());
    EXPECT_FALSE(form.mnuDirectories->isEnabled());

    station.t.program.settings.NamesDbUsage = 4;
    form.EnableMenues();
    EXPECT_TRUE(form.mnuName->isEnabled());
    EXPECT_TRUE(form.mnuDirectories->isEnabled());
    // No job is being waited for, so the command runs at once and the count is already 1 on the
    // next line.
    form.mnuName->trigger();
    EXPECT_EQ(edits, 1);
}

// A command chosen while a job is waited for (a remote look-up of the test window, an import)
// runs once that wait has returned, so work it starts cannot hold the wait past its deadline,
// and once the work that waited has ended, so it never runs inside the notice that work shows
// before it writes what it found. Of two chosen meanwhile the latest runs, once, and no window
// opens inside another; while it is held, the window's foot says which command waits, and
// which one it took the place of. File > Exit is not put off: the end leaves the wait at once.
TEST(NameFormMenus, ACommandChosenDuringAJobsWaitRunsOnceTheWaitHasReturned)
{
    MainWindowStation station;
    NameForm& form = station.load();
    std::vector<std::string> steps;
    form.setMenuCommand(form.mnuChangeEmployeePassword, [&steps] { steps.push_back("first command runs"); });
    form.setMenuCommand(form.mnuChangePassWord, [&steps] { steps.push_back("second command runs"); });
    std::vector<QString> signs;
    // This zero timer fires inside RunJob's wait, the only loop serving events at that point, so
    // both commands are chosen during the wait.
    QTimer::singleShot(0, [&] {
        form.mnuChangeEmployeePassword->trigger();
        // The sign is read right after each trigger to capture the text each choice leaves: the
        // first names one command, the second also names the one it replaced.
        signs.push_back(form.HeldCommandLabel->text());
        form.mnuChangePassWord->trigger();
        signs.push_back(form.HeldCommandLabel->text());
        steps.push_back("commands chosen");
    });
    // The notice's loop serves the events meanwhile, the commands' release among them.
    station.t.ui.whileMessageShown = [&] {
        // Two passes give a posted release of the held command the chance to run inside the
        // notice; the expected steps show it does not.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        steps.push_back("notice shown");
    };
    // The job returns 1 at once, and the outcome's result carries that value back.
    EXPECT_EQ(RunJob([](JobControl&) { return 1; }).result, 1);
    steps.push_back("wait returned");
    // Stands for the notice the work shows before it writes its finding; whileMessageShown runs
    // while the notice is up.
    ShowMessage(station.t.program.messages(), QStringLiteral("No first name found "), 2);
    steps.push_back("work ended");
    // The status bar is shown only while a command is held, so that the sign has somewhere to
    // appear.
    EXPECT_TRUE(form.statusBar()->isVisible());
    EXPECT_EQ(form.heldCommandSign(), signs.back());
    const QLabel& sign = *form.HeldCommandLabel;
    // heightForWidth gives the height the wrapped text needs at the label's width, and a shorter
    // label would cut the sign off.
    EXPECT_GE(sign.height(), sign.heightForWidth(sign.width())) << "the sign shows whole";
    // With the work ended, event processing releases the held command, and only the second one
    // chosen runs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"commands chosen", "wait returned", "notice shown", "work ended",
                                               "second command runs"}));
    EXPECT_EQ(signs, (std::vector<QString>{
                         QStringLiteral("Setup > Change employee Password is held until the work under way has "
                                        "ended, and then runs."),
                         QStringLiteral("Setup > Change main administrator Password is held until the work under way "
                                        "has ended, and then runs in place of Setup > Change employee Password, "
                                        "which will not run."),
                     }));
    // Gone with the run, as the command is.
    EXPECT_TRUE(form.heldCommandSign().isEmpty());
    // The status bar is hidden again once nothing is held.
    EXPECT_FALSE(form.statusBar()->isVisible());
    station.t.ui.whileMessageShown = {};

    int ended = 0;
    QObject::connect(&form, &NameForm::ended, [&ended] { ++ended; });
    // The promise sits in a shared_ptr, so it outlives this scope until set_value below. The job's
    // copy of the shared future waits up to 60 seconds, so a quick return can only come from Exit
    // cancelling the wait.
    auto peer = std::make_shared<std::promise<void>>();
    JobOutcome<bool> waited;
    QTimer::singleShot(0, [&] {
        // Queued from inside the outer timer so that it fires within RunJob's wait, where Exit
        // must not be held.
        QTimer::singleShot(0, [&form] { form.mnuExit->trigger(); });
        waited = RunJob([answered = peer->get_future().share()](JobControl&) {
            return answered.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        });
    });
    // Returns only because the end also leaves the program's own loop.
    QCoreApplication::exec();
    // Cancelled shows that the wait was left without the job's answer, even though the job is
    // still blocked.
    EXPECT_EQ(waited.end, JobEnd::Cancelled);
    EXPECT_EQ(ended, 1);
    // Frees the worker still blocked on the future; without this, WaitForJobWorkers would wait up
    // to 60 seconds and fail its 10-second limit.
    peer->set_value();
    EXPECT_TRUE(WaitForJobWorkers(std::chrono::seconds(10)));
}

TEST(NameFormExit, OnlyTheAdministratorEndsTheProgram)
{
    MainWindowStation station;
    // The setting holds the hash; the scripted answers below are the plain text typed at the
    // prompt.
    station.t.program.settings.AdminPassword = HashPassword(QStringLiteral("opensesame"));
    station.writeSettings();
    NameForm& form = station.load();
    int ended = 0;
    QObject::connect(&form, &NameForm::ended, [&ended] { ++ended; });

    // The window has no close button, and a request to close it is refused.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // close returns false because the form refuses the close event.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    // With no password given, nothing ends: ended is not emitted, the form stays loaded and the
    // port stays open.
    station.t.ui.passwordAnswers.push_back(std::nullopt);
    form.mnuExit->trigger();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(form.unloaded());
    EXPECT_TRUE(form.Comm1.isOpen());

    // The right password ends the program: ended is emitted once, the form is unloaded and hidden,
    // Comm1 is closed and Timer2 is stopped.
    station.t.ui.passwordAnswers.push_back(QStringLiteral("opensesame"));
    form.mnuExit->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Comm1.isOpen());
    EXPECT_FALSE(form.Timer2->isActive());
}

// While a test that no file took is held in memory only, File > Exit asks first, No its
// default: No keeps the program and the test held, Yes ends it.
TEST(NameFormExit, WhileATestIsHeldItAsksFirstAndOnlyYesEndsTheProgram)
{
    MainWindowStation station;
    NameForm& form = station.load();
    int ended = 0;
    QObject::connect(&form, &NameForm::ended, [&ended] { ++ended; });
    QByteArray& held = station.t.program.logTransfer.heldLines;
    // The held line uses the log's comma-separated record layout; the question must quote its name
    // and ID, as checked below.
    held = "Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10\r\n";

    // The box count is taken first so that the test can check that Exit showed exactly one box.
    const size_t boxes = station.t.ui.boxes.size();
    // Answers the next box shown, which is Exit's question.
    station.t.ui.boxAnswers.push_back(BoxAnswer::No);
    form.mnuExit->trigger();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(form.unloaded());
    EXPECT_TRUE(form.Comm1.isOpen());
    EXPECT_FALSE(held.isEmpty());
    ASSERT_EQ(station.t.ui.boxes.size(), boxes + 1);
    const auto& question = station.t.ui.boxes.back();
    // The question offers Yes and No with No as the default, so the first answer, No, matches that
    // default.
    EXPECT_EQ(question.buttons, BoxButtons::YesNoDefaultNo);
    EXPECT_TRUE(question.text.contains(QStringLiteral("Doe, Jane           , PRD-1234"))) << qPrintable(question.text);
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("End the program anyway?"))) << qPrintable(question.text);

    // A second Exit asks again, and Yes ends the program even though a test line is still held.
    station.t.ui.boxAnswers.push_back(BoxAnswer::Yes);
    form.mnuExit->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.Comm1.isOpen());
}

// File > Exit from the depth of a modal window, with a window open that refuses every close:
// the end closes and hides them, leaves every event loop, the program's own too, and a loop
// that starts afterwards, while the stack unwinds, returns at once.
TEST(NameFormExit, TheEndLeavesEveryLoopFromInsideAModalWindowAndNoWindowTurnsItDown)
{
    MainWindowStation station;
    NameForm& form = station.load();
    ASSERT_TRUE(form.Comm1.isOpen());
    int ended = 0;
    QObject::connect(&form, &NameForm::ended, [&ended] { ++ended; });
    RefusingWindow refusing;
    refusing.show();

    // The value -2 marks a result that was never set, apart from any value exec can return.
    int modalResult = -2;
    int loopAfterwards = -2;
    QTimer::singleShot(0, [&] {
        QMessageBox question(QMessageBox::Question, QStringLiteral("korvale"), QStringLiteral("Go on?"),
                             QMessageBox::Yes | QMessageBox::No, &form);
        // Queued before question.exec, so it fires inside the modal box's own loop.
        QTimer::singleShot(0, [&] { form.mnuExit->trigger(); });
        // The end closes the box, which makes exec return without any button being pressed.
        modalResult = question.exec();
        EXPECT_FALSE(question.isVisible());
        // Started after the end, while the stack unwinds; the test expects it to return -1 at once
        // instead of blocking.
        loopAfterwards = QEventLoop().exec();
    });
    // The outer lambda runs in this loop, and the end leaves this loop too, so the test goes on.
    QCoreApplication::exec();

    EXPECT_EQ(ended, 1);
    // Closing the box without a button gives QDialog's Rejected.
    EXPECT_EQ(modalResult, QMessageBox::Rejected);
    EXPECT_EQ(loopAfterwards, -1);
    // The end hides this window even though it refuses every close.
    EXPECT_FALSE(refusing.isVisible());
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.Comm1.isOpen());
    // Both serial ports are closed by the end.
    EXPECT_FALSE(form.ProxComm.isOpen());
}

TEST(NameFormExit, AGateThatWasPassedKeepsCountingDownItsMinutes)
{
    MainWindowStation station;
    station.t.program.settings.AdminPassword = HashPassword(QStringLiteral("opensesame"));
    station.t.program.settings.MinutesToUsePassword = 2;
    station.writeSettings();
    NameForm& form = station.load();
    // Before the password is given, the expiry timer is not running.
    EXPECT_FALSE(form.PasswordExpirationTimer->isActive());

    station.t.ui.passwordAnswers.push_back(QStringLiteral("opensesame"));
    // The correct scripted password unlocks the administrator and starts the countdown.
    form.AdminMenuTitle_Click();
    EXPECT_TRUE(form.PasswordExpirationTimer->isActive());
    EXPECT_EQ(station.t.program.login.AdminUnlocked, FlagTrue);

    // Two minutes equals MinutesToUsePassword, and the handler, called directly, finds that time
    // used up: it locks again and stops its timer.
    station.t.clock.advance(std::chrono::minutes(2));
    form.PasswordExpirationTimer_Timer();
    EXPECT_FALSE(form.PasswordExpirationTimer->isActive());
    EXPECT_EQ(station.t.program.login.AdminUnlocked, 0);
}

class ClockTicks : public testing::Test {
protected:
    // Without `names` the program folder has no names file at start-up.
    void start(bool typedEntry, bool names = true)
    {
        if (names)
            station.t.folder.write(QStringLiteral("Names.txt"), "Doe, Jane, PRD-1:11\r\nTarrow, Fen, PRD-2:22\r\n");
        // Identification by badge number typed at the keyboard, or by the name list.
        station.t.program.settings.EmployeeSelectionType = typedEntry ? 2 : 0;
        // Makes the form show the last-tested line, which the typed-entry tests read.
        station.t.program.settings.ShowLastPerson = FlagTrue;
        station.writeSettings();
        form = &station.load();
        ASSERT_EQ(station.t.program.employees.EmployeeCount(), names ? 2 : 0);
    }

    // Calls the handler directly, so each call is one tick with no real time passing.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->Timer2_Timer();
    }

    void changeNamesFileOnDisk()
    {
        station.t.folder.write(QStringLiteral("Names.txt"),
                               "Doe, Jane, PRD-1:11\r\nTarrow, Fen, PRD-2:22\r\nChen, Wei, PRD-3:33\r\n");
    }

    MainWindowStation station;
    NameForm* form = nullptr;
};

TEST_F(ClockTicks, TheNamesFileIsCheckedOnEverySixteenthTick)
{
    start(false);
    changeNamesFileOnDisk();
    // Fifteen ticks leave the count at 15 and the file unread; the sixteenth reads it and resets
    // the count to 0, and the timer keeps running.
    tick(15);
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 2);
    EXPECT_EQ(form->ClockTickCount, 15);
    tick();
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 3);
    EXPECT_EQ(form->ClockTickCount, 0);
    EXPECT_TRUE(form->Timer2->isActive());
}

// A station started in a folder without a names file takes one copied in while it runs.
TEST_F(ClockTicks, ANamesFileCopiedInAfterStartUpIsReadOnTheSixteenthTick)
{
    // Starts with no names file; the one copied in is read on the same sixteenth tick.
    start(false, false);
    changeNamesFileOnDisk();
    tick(15);
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 0);
    tick();
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 3);
}

TEST_F(ClockTicks, TheNamesFileIsNotReadAgainWhileATestRunsButRightAfterIt)
{
    start(false);
    changeNamesFileOnDisk();
    station.t.program.employees.CurrentEmployee = 1;
    // A test window is open, so twenty ticks, past the sixteenth, neither reload the names nor
    // change CurrentEmployee.
    form->meter().LoadTestWindow();
    tick(20);
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 2);
    EXPECT_EQ(station.t.program.employees.CurrentEmployee, 1);

    form->meter().requestTestWindowClose();
    // Runs the pending deleteLater of the closed test window, so the form no longer sees one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    station.t.program.test.TestInProgress = 1;
    // The window is gone but TestInProgress still holds back the reload.
    tick();
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 2);

    station.t.program.test.TestInProgress = 0;
    // The reload that was held back happens on the first tick after the test ends, not sixteen
    // ticks later, and the count starts again at 0.
    tick();
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 3);
    EXPECT_EQ(form->ClockTickCount, 0);
}

TEST_F(ClockTicks, TheNameListPromptBlinksRedAndItsOwnColour)
{
    start(false);
    // The prompt's colour as loaded, 0x80, which the blink returns to.
    const qint32 kept = form->SelectLabelColor;
    EXPECT_EQ(kept, 0x80);
    // The colour changes on each tick, starting with its own: tick 1 its own, tick 2 red, tick 3
    // its own again.
    tick();
    EXPECT_EQ(foreColourOf(form->SelectYourNameLabel), kept);
    tick();
    EXPECT_EQ(foreColourOf(form->SelectYourNameLabel), BgrRed);
    tick();
    EXPECT_EQ(foreColourOf(form->SelectYourNameLabel), kept);
    // In list mode the clock line stays empty.
    EXPECT_TRUE(form->TimeLabel->text().isEmpty());
}

TEST_F(ClockTicks, TypedEntryShowsTheClockTheLastPersonAndABlinkingPrompt)
{
    start(true);
    Program& p = station.t.program;
    EXPECT_FALSE(form->TimeLabel->isHidden());
    EXPECT_FALSE(form->LastPersonLabel->isHidden());
    EXPECT_EQ(form->TypeYourNameLabel->text(), QStringLiteral("Please type your badge#"));

    tick();
    const QString clock = form->TimeLabel->text();
    // The clock line starts with the time, then gives the weekday and date after three spaces.
    EXPECT_TRUE(clock.startsWith(QStringLiteral("8:30:05"))) << qPrintable(clock);
    EXPECT_TRUE(clock.contains(QStringLiteral("   Sunday, March 15, 2026"))) << qPrintable(clock);
    // No test window since the settings were read.
    EXPECT_TRUE(form->LastPersonLabel->text().isEmpty());
    // Before any test, the prompt shows in TypeLabelColor.
    EXPECT_EQ(foreColourOf(form->TypeYourNameLabel), form->TypeLabelColor);

    p.employees.CurrentEmployee = 1;
    form->meter().LoadTestWindow();
    form->meter().requestTestWindowClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One second after a test window has closed, the tick shows the new time, the name of employee
    // 1, and the prompt colour 0.
    station.t.clock.advance(std::chrono::seconds(1));
    tick();
    EXPECT_TRUE(form->TimeLabel->text().startsWith(QStringLiteral("8:30:06")));
    EXPECT_EQ(form->LastPersonLabel->text(), QStringLiteral(" Last tested: Tarrow, Fen"));
    EXPECT_EQ(foreColourOf(form->TypeYourNameLabel), 0);
}

// The line names whom the last test window tested, whoever holds that table position after
// the names file is read again or another employee is identified without a test.
TEST_F(ClockTicks, TheLastTestedLineKeepsWhoTestedWhateverTheTableHoldsLater)
{
    // Closing the test window records the tested ID, PRD-2, which belongs to Tarrow, Fen at
    // position 1.
    start(true);
    Program& p = station.t.program;
    p.employees.CurrentEmployee = 1;
    form->meter().LoadTestWindow();
    form->meter().requestTestWindowClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.test.LastTestedId, QStringLiteral("PRD-2"));

    // The new file puts Doe, Jane at position 1, yet the line still names Tarrow, Fen after the 16
    // ticks of the reload.
    station.t.folder.write(QStringLiteral("Names.txt"), "Aaron, Abe, PRD-9:99\r\nDoe, Jane, PRD-1:11\r\n");
    tick(16);
    ASSERT_EQ(p.employees[1].EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(form->LastPersonLabel->text(), QStringLiteral(" Last tested: Tarrow, Fen"));

    // Nor does the table position matter: the last one of a full table is shown too.
    p.employees.CurrentEmployee = 100000;
    // A CurrentEmployee far past the table leaves the line as it was.
    tick();
    EXPECT_EQ(form->LastPersonLabel->text(), QStringLiteral(" Last tested: Tarrow, Fen"));
}

TEST_F(ClockTicks, InStationServerModeATickOnlyChecksTheNamesFile)
{
    // Set before start, so writeSettings carries it into the loaded form.
    station.t.program.settings.NumberOfRemoteMeters = 2;
    start(true);
    changeNamesFileOnDisk();
    tick(16);
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 3);
    // The names file is still reloaded on the sixteenth tick, but the clock line is not written.
    EXPECT_TRUE(form->TimeLabel->text().isEmpty());
}

TEST(NameFormLayout, TheLinesOfTheBadgeEntryAreCentredOverTheEntryBox)
{
    MainWindowStation station;
    station.t.program.settings.EmployeeSelectionType = 2;
    station.t.program.settings.ShowLastPerson = 1;
    station.writeSettings();
    NameForm& form = station.load();
    // The x of the entry box's centre, which every label is compared with.
    const int boxCentre = form.NameOrIDTextN->geometry().center().x();
    for (QLabel* label : {form.TimeLabel, form.WelcomeLabel, form.TypeYourNameLabel, form.MoreNameLabel,
                          form.LastPersonLabel}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        // Designed 0 to 8895 twips wide; the box 1800 to 6975.
        EXPECT_EQ(label->x(), 0);
        // The labels' centre, 4447.5 twips, and the box's centre, 4387.5 twips, are 60 twips
        // apart, which is 4 pixels at 15 twips per pixel, within the 10-pixel tolerance.
        EXPECT_NEAR(label->geometry().center().x(), boxCentre, 10);
    }
    EXPECT_FALSE(form.TypeYourNameLabel->isHidden());
}

TEST(NameFormLayout, HiddenCardNumbersAreDrawnInTheBoxColour)
{
    // Builds a fresh station for each value, so the first pass cannot affect the second.
    for (const Flag hide : {FlagTrue, Flag(0)}) {
        MainWindowStation station;
        station.t.program.settings.EmployeeSelectionType = 2;
        station.t.program.settings.DontShowCardNumbers = hide;
        station.writeSettings();
        NameForm& form = station.load();
        const QPalette palette = form.NameOrIDTextN->palette();
        // When hidden, the text colour equals the box's base colour, so the typed digits cannot be
        // seen; otherwise they are black.
        if (hide)
            EXPECT_EQ(palette.color(QPalette::Text), palette.color(QPalette::Base));
        else
            EXPECT_EQ(palette.color(QPalette::Text), QColor(Qt::black));
        // In typed-entry mode the name list is hidden.
        EXPECT_TRUE(form.List1N->isHidden());
    }
}

TEST(NameFormLayout, TheWindowIsMaximisedAgainUnlessTheSettingsAllowOtherwise)
{
    MainWindowStation station;
    station.t.program.settings.AdminPassword = HashPassword(QStringLiteral("opensesame"));
    // With AllowReduce set and the administrator locked, a restored window stays restored.
    station.t.program.settings.AllowReduce = FlagTrue;
    station.writeSettings();
    NameForm& form = station.load();
    ASSERT_EQ(station.t.program.login.AdminUnlocked, 0);

    form.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);

    // Changed after load, and the next state change follows the new value.
    station.t.program.settings.AllowReduce = 0;
    // Maximising first means the second call is a real change from maximised to normal.
    form.setWindowState(Qt::WindowMaximized);
    form.setWindowState(Qt::WindowNoState);
    // The window is maximised again once the change has been handled, which the platform
    // confirms with an event of its own.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);

    // The administrator may size the window at will.
    station.t.program.login.AdminUnlocked = FlagTrue;
    form.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

}  // namespace
}  // namespace korvale
