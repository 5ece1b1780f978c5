// The scheduler window: its states, the questions of Start and Cancel, the attachment boxes,
// the undo ring, and Pause, Start and Cancel clicked while a tick is running.
#include "TestProgram.h"
#include "common/SettingsFile.h"
#include "mail/ui/AutoFrm.h"
#include "mail/ui/SchedulerMenu.h"
#include "station/ui/NameForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using State = AutoFrm::State;
const QString Schedule = QStringLiteral("GENREPORTS.TXT");

class AutoFrmWindow : public ::testing::Test {
protected:
    AutoFrmWindow()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0, 0)));  // a Monday
        t.program.settings.EmailAttachments = 7;
    }

    ScheduledTasks tasks()
    {
        ScheduledTasks table;
        table[ScheduledReportType::LogSort] = [this](const ReportParameters&) {
            ++runs;
            if (during)
                during();
            return TaskRun::said(QStringLiteral("LogSort was run"));
        };
        return table;
    }

    // Which buttons are enabled, in the order of the window's row.
    static QString enabledButtons(const AutoFrm& f)
    {
        QString text;
        const std::pair<const char*, QPushButton*> buttons[] = {
            {"Start ", f.StartBut}, {"Pause ", f.PauseBut}, {"Save ", f.SaveBut}, {"Undo ", f.UndoBut},
            {"Clear ", f.ClearBut}, {"Cancel ", f.CancelBut}, {"Help ", f.HelpBut}, {"Setup ", f.SetupBut}};
        for (const auto& [name, button] : buttons) {
            if (button->isEnabled())
                text += QLatin1StringView(name);
        }
        return text.trimmed();
    }

    test::TestProgram t;
    int runs = 0;
    std::function<void()> during;
};

TEST_F(AutoFrmWindow, FourStatesAndTheirButtons)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\n");
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    EXPECT_EQ(form.state(), State::Editing);
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Start Clear Cancel Help Setup"));
    EXPECT_TRUE(form.GenEdit->isEnabled());
    EXPECT_EQ(form.SmtpStatusLabel->text(), QStringLiteral("Sendmail mode"));
    EXPECT_EQ(form.GenEdit->toPlainText(), QStringLiteral("Mo             07:00     LogSort          ALL no \n"));

    form.StartBut_Click();
    EXPECT_EQ(form.state(), State::Running);
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Pause Cancel Help"));
    EXPECT_FALSE(form.GenEdit->isEnabled());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
    EXPECT_NE(t.folder.read(QStringLiteral("KORVALE.INI")).indexOf(" 1, Auto start the email server"), -1);

    // The entry of 07:00 has not run today: the first tick runs it, and stamps the file.
    form.Timer1_Timer();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.folder.read(Schedule).contains("3/16/2026 09:00"));
    EXPECT_EQ(form.state(), State::Running);
    EXPECT_EQ(form.DateLabel->text(), QStringLiteral("3/16/2026"));
    EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("09:00:00"));

    // An entry without a report type halts it, leaving Setup email enabled.
    t.folder.write(Schedule, "mo 7:00 logsort ALL no 3/16/2026 09:00\r\nmo 07:00\r\n");
    form.PauseBut_Click();
    form.StartBut_Click();
    form.Timer1_Timer();
    EXPECT_EQ(form.state(), State::HaltedWithoutReportType);
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Start Pause Clear Cancel Help Setup"));
    EXPECT_FALSE(form.Timer1->isActive());

    EXPECT_EQ(form.SmtpStatusLabel->text(), QStringLiteral("Stopped: No such case of report"));

    // A line that cannot be read is refused at Start: it stays halted, Setup email at hand as
    // in every stop. The redisplay at the last Start is a change not yet saved, so Start asks first.
    t.folder.write(Schedule, "xx 7:00 logsort ALL no\r\n");
    t.ui.boxAnswers.push_back(BoxAnswer::No);
    form.StartBut_Click();
    EXPECT_EQ(form.state(), State::Halted);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Start Pause Clear Cancel Help Setup"));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);

    t.ui.boxAnswers.push_back(BoxAnswer::No);
    form.CancelBut_Click();
    EXPECT_EQ(t.ui.boxes.back().text, QStringLiteral("Save schedule changes?"));
    EXPECT_EQ(t.folder.read(Schedule), QByteArray("xx 7:00 logsort ALL no\r\n"));
    EXPECT_EQ(form.state(), State::Closed);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(t.program.settings.AutoStartEmailServer, FlagFalse);
    EXPECT_NE(t.folder.read(QStringLiteral("KORVALE.INI")).indexOf(" 0, Auto start the email server"), -1);
}

// A scheduler that does not run never looks as if it ran: a schedule refused at Start, or a mail
// that did not go, leaves the window stopped, with its reason, the clock off and the entry as it
// was; Start turns auto-start on only once the scheduler runs, and a stop keeps it as it was.
TEST_F(AutoFrmWindow, AScheduleRefusedAtStartOrAFailedMailLeavesTheWindowStoppedWithItsReason)
{
    const struct {
        const char* what;
        QByteArray schedule;
        bool withProgram;  // started by the program's start, not by a click
        bool tick;
        State state;
        const char* buttons;
        const char* reason;
        int runs;
        const char* autoStart;  // as KORVALE.INI keeps it
    } cases[] = {
        {"a line refused at Start",
         "MoTuWeThFr 00:00 logsort ALL no\r\nMoTuWeThFr 07:30 DailyLog ALL Boss<boss@example.com>\r\n", false, false,
         State::Editing, "Start Clear Cancel Help Setup",
         "Did not find a legitimate e-mail address (one without <, > or a comma) in line  2", 0,
         " 0, Auto start the email server"},
        {"a line refused at the program's start",
         "MoTuWeThFr 00:00 logsort ALL no\r\nMoTuWeThFr 07:30 DailyLog ALL Boss<boss@example.com>\r\n", true, false,
         State::Halted, "Start Pause Clear Cancel Help Setup",
         "Did not find a legitimate e-mail address (one without <, > or a comma) in line  2", 0,
         " 1, Auto start the email server"},
        // The reason names Setup email, which works in this state.
        {"a mail that did not go", "MoTuWeThFr 00:00 logsort ALL boss@example.com\r\n", false, true, State::Halted,
         "Start Pause Clear Cancel Help Setup", "The mail transfer agent ", 1, " 1, Auto start the email server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram station;
        station.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0, 0)));  // a Monday
        station.program.settings.EmailMethod = 0;
        station.program.settings.AutoStartEmailServer = c.withProgram ? FlagTrue : FlagFalse;
        WriteSettingsFile(station.program.settingsStore());
        station.folder.write(Schedule, c.schedule);
        runs = 0;
        AutoFrm form(station.program, {}, tasks());
        form.mailer().sendmailProgram = station.folder.filePath(QStringLiteral("no-sendmail"));
        if (c.withProgram) {
            StartSchedulerWithProgram(form, false);
        } else {
            form.Form_Load();
            form.StartBut_Click();
        }
        if (c.tick)
            form.Timer1_Timer();

        EXPECT_EQ(form.state(), c.state);
        EXPECT_EQ(enabledButtons(form), QLatin1StringView(c.buttons));
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(form.SmtpStatusLabel->toolTip().startsWith(QStringLiteral("Stopped: ") + QLatin1StringView(c.reason)))
            << form.SmtpStatusLabel->toolTip().toStdString();
        // The whole reason shows, remedy and all, within the line's room and the window.
        const QLabel& status = *form.SmtpStatusLabel;
        EXPECT_EQ(status.text(), status.toolTip());
        EXPECT_LE(status.heightForWidth(status.width()), status.height());
        EXPECT_TRUE(form.rect().contains(status.geometry())) << form.width() << "x" << form.height();
        EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" - stopped"))) << form.windowTitle().toStdString();
        EXPECT_EQ(runs, c.runs);
        EXPECT_FALSE(station.folder.read(Schedule).contains("3/16/2026")) << station.folder.read(Schedule).constData();
        EXPECT_NE(station.folder.read(QStringLiteral("KORVALE.INI")).indexOf(c.autoStart), -1);

        // Started again once the cause is mended, it runs and says so no more.
        station.folder.write(Schedule, "MoTuWeThFr 00:00 logsort ALL no\r\n");
        if (c.state == State::Halted)
            form.PauseBut_Click();
        form.StartBut_Click();
        EXPECT_EQ(form.state(), State::Running);
        EXPECT_EQ(form.SmtpStatusLabel->text(), QStringLiteral("Sendmail mode"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Automatically generate and email reports"));
        form.Form_Unload();
    }
}

TEST_F(AutoFrmWindow, StartAsksToSaveTypedChangesAndRunsOnTheFile)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\n");
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    form.GenEdit->setPlainText(QStringLiteral("tu 8:00 logsort ALL no\n"));
    EXPECT_TRUE(form.SaveBut->isEnabled());
    t.ui.boxAnswers.push_back(BoxAnswer::No);
    form.StartBut_Click();
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("Save schedule changes?"));
    EXPECT_EQ(t.folder.read(Schedule), QByteArray("mo 7:00 logsort ALL no\r\n"));
    EXPECT_EQ(form.GenEdit->toPlainText(), QStringLiteral("Mo             07:00     LogSort          ALL no \n"));

    // The redisplay in fixed columns was a change: Pause enables Save with nothing typed.
    form.PauseBut_Click();
    EXPECT_TRUE(form.SaveBut->isEnabled());
    form.SaveBut_Click();
    EXPECT_FALSE(form.SaveBut->isEnabled());
    EXPECT_EQ(t.folder.read(Schedule), QByteArray("Mo             07:00     LogSort          ALL no\r\n"));
}

// A tab parts two tokens as a blank does; a stray control character inside a token is dropped.
TEST_F(AutoFrmWindow, ControlCharactersTypedIntoTheScheduleAreSavedAsTheScheduleIsReadAndNoted)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\n");
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    form.GenEdit->setPlainText(QStringLiteral("mo\t7:00 log\x1bsort\tALL n\ao\nla 8:00 logsort ALL no\n"));
    form.SaveBut_Click();
    EXPECT_EQ(t.folder.read(Schedule), QByteArray("mo 7:00 logsort ALL no\r\nla 8:00 logsort ALL no\r\n"));
    EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT"))
                  .count("GENREPORTS.TXT: characters that would break its lines or fields were written as blanks in "
                         "the schedule."),
              1);
}

TEST_F(AutoFrmWindow, ClearTimesRunsTodaysEntriesAgainOnlyWhenSaved)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no 3/16/2026 07:00\r\n");
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    for (BoxAnswer save : {BoxAnswer::No, BoxAnswer::Yes}) {
        t.ui.boxAnswers = {BoxAnswer::Yes, save};
        form.ClearBut_Click();
        form.StartBut_Click();
        form.Timer1_Timer();
        EXPECT_EQ(runs, save == BoxAnswer::Yes ? 1 : 0);
        form.PauseBut_Click();
    }
}

TEST_F(AutoFrmWindow, AttachmentBoxesWriteTheSettingsAtOnce)
{
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    EXPECT_TRUE(form.AttachBodyCheck->isChecked());
    form.AttachBodyCheck->click();
    EXPECT_EQ(t.program.settings.EmailAttachments, 6);
    EXPECT_NE(t.folder.read(QStringLiteral("KORVALE.INI")).indexOf("6, Attachments email server"), -1);
}

TEST_F(AutoFrmWindow, UndoStepsBackThroughAtMost62States)
{
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    for (int i = 1; i <= 100; ++i)
        form.GenEdit->setPlainText(QStringLiteral("edit %1").arg(i));
    int undone = 0;
    while (form.UndoBut->isEnabled()) {
        const QString before = form.GenEdit->toPlainText();
        form.UndoBut_Click();
        if (form.GenEdit->toPlainText() == before)
            break;
        ++undone;
        EXPECT_EQ(form.GenEdit->toPlainText(), QStringLiteral("edit %1").arg(100 - undone));
    }
    EXPECT_EQ(undone, 62);
}

TEST_F(AutoFrmWindow, TheTitleBarCannotCloseItAndCancelNeedsThePassword)
{
    t.program.settings.AdminPassword = QStringLiteral("secret");
    AutoFrm form(t.program, {}, tasks());
    ShowAutoFrm(form);
    QCloseEvent close;
    QCoreApplication::sendEvent(&form, &close);
    EXPECT_FALSE(close.isAccepted());
    t.ui.passwordAnswers.push_back(std::nullopt);
    form.CancelBut_Click();
    EXPECT_EQ(t.ui.passwordPrompts.size(), 1u);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.state(), State::Editing);
}

TEST_F(AutoFrmWindow, PauseAndStartDuringATickKeepItsStamp)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\n");
    AutoFrm form(t.program, {}, tasks());
    form.Form_Load();
    form.StartBut_Click();
    during = [&] {
        form.PauseBut_Click();
        form.StartBut_Click();  // waits for the tick to unwind
    };
    form.Timer1_Timer();
    during = nullptr;
    EXPECT_EQ(form.state(), State::Running);
    EXPECT_TRUE(t.folder.read(Schedule).contains("3/16/2026 09:00"));
    form.Timer1_Timer();
    EXPECT_EQ(runs, 1);
}

TEST_F(AutoFrmWindow, CancelDuringATickHidesTheWindowOnceTheTickIsDone)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\nmo 7:00 logsort ALL no\r\n");
    AutoFrm form(t.program, {}, tasks());
    ShowAutoFrm(form);
    form.StartBut_Click();
    during = [&] {
        t.ui.boxAnswers.push_back(BoxAnswer::No);
        form.CancelBut_Click();
        EXPECT_TRUE(form.isVisible());
    };
    form.Timer1_Timer();
    EXPECT_EQ(runs, 1);  // stopped before the second entry
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.state(), State::Closed);
    EXPECT_TRUE(t.folder.read(Schedule).contains("3/16/2026 09:00"));

    // Shown again, it loads afresh.
    ShowAutoFrm(form);
    EXPECT_EQ(form.state(), State::Editing);
}

TEST_F(AutoFrmWindow, ARunThatActivatesItHandsTheFocusBackToTheBadgeEntry)
{
    t.folder.write(Schedule, "mo 7:00 logsort ALL no\r\n");
    QWidget mainWindow;
    auto* badgeBox = new QLineEdit(&mainWindow);
    auto* otherBox = new QLineEdit(&mainWindow);
    mainWindow.show();
    otherBox->setFocus();
    AutoFrm form(t.program, {}, tasks());
    form.badgeEntry = [&]() -> QWidget* { return badgeBox->isVisible() ? badgeBox : nullptr; };
    form.Form_Load();
    form.StartBut_Click();
    // A window of the run hands the activation to the scheduler window.
    during = [&] { form.SchedulerWindowActive = true; };
    form.Timer1_Timer();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("The AutoEmail task scheduler has been rehidden since the "
                                                    "employee selection mode is set for badge scanning."));
    EXPECT_EQ(mainWindow.focusWidget(), badgeBox);
}

TEST_F(AutoFrmWindow, StartsWithTheProgramWhenItWasRunning)
{
    t.program.settings.AdminPassword = QStringLiteral("secret");
    t.program.settings.AutoStartEmailServer = FlagTrue;
    t.program.settings.AllowMinimizedStartup = 1;
    AutoFrm form(t.program, {}, tasks());
    StartSchedulerWithProgram(form, true);
    EXPECT_EQ(form.state(), State::Running);
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(t.ui.passwordPrompts.empty());
    ShowAutoFrm(form);
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(form.state(), State::Running);

    // At program end the file keeps it marked as running.
    form.Form_Unload();
    EXPECT_EQ(t.program.settings.AutoStartEmailServer, FlagFalse);
    EXPECT_NE(t.folder.read(QStringLiteral("KORVALE.INI")).indexOf(" 1, Auto start the email server"), -1);
}

// Whether it was running is known only once start-up has read the settings file.
TEST_F(AutoFrmWindow, TheMainWindowsStartUpStartsItWhenTheSettingsFileSaysItWasRunning)
{
    for (const Flag running : {FlagFalse, FlagTrue}) {
        SCOPED_TRACE(int(running));
        test::TestProgram station;
        station.program.settings.AutoStartEmailServer = running;
        station.program.settings.ComboComport = 0;  // no meter port: a server only
        WriteSettingsFile(station.program.settingsStore());
        station.program.settings.AutoStartEmailServer = FlagFalse;  // as before the file is read
        NameFormServices services;
        services.printerReady = [] { return true; };
        services.singleCopyFolder = station.folder.path();
        NameForm main(station.program, std::move(services));
        AutoFrm form(station.program, {}, tasks());
        InstallScheduler(main, station.program, form);
        EXPECT_EQ(form.state(), State::Closed);

        ASSERT_EQ(main.Form_Load(), StartUpOutcome::Running);

        EXPECT_EQ(form.state(), running ? State::Running : State::Closed);
        EXPECT_EQ(form.isVisible(), bool(running));
        EXPECT_TRUE(station.ui.passwordPrompts.empty());
        form.Form_Unload();
        main.Form_Unload();
    }
}

TEST_F(AutoFrmWindow, TheReportsMenuShowsItBehindThePassword)
{
    t.program.settings.AdminPassword = QStringLiteral("secret");
    NameForm main(t.program);
    AutoFrm form(t.program, {}, tasks());
    InstallScheduler(main, t.program, form);
    EXPECT_EQ(form.state(), State::Closed);  // it was not running when the program last ended
    t.ui.passwordAnswers.push_back(std::nullopt);
    main.mnuAutoGen->trigger();
    EXPECT_FALSE(form.isVisible());
    t.ui.passwordAnswers.push_back(QStringLiteral("secret"));
    main.mnuAutoGen->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.state(), State::Editing);

    // A minimised scheduler window is brought back.
    form.setWindowState(Qt::WindowMinimized);
    main.mnuAutoGen->trigger();
    EXPECT_FALSE(form.isMinimized());
}

}  // namespace
}  // namespace korvale
