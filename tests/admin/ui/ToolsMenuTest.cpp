// The Tools menu commands, the Reports menu's "Run Log&Sort", and the windows of the names
// combine and the log merge, driven offscreen.
#include "admin/ui/ToolsMenu.h"

#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "admin/ui/LogSortForm.h"
#include "admin/ui/NamesForm.h"
#include "common/NamesFile.h"
#include "common/PasswordHash.h"
#include "station/ui/NameForm.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::namesFileBytes;

QByteArray logLine(const char* who, const char* time)
{
    // One log record in which only the name and the time vary. Two calls with the same arguments
    // give byte-identical lines.
    return QByteArray(who) + ", Al, G-1, 03-15-2026, " + time + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, S1\r\n";
}

class ToolsMenuTest : public ::testing::Test {
protected:
    test::TestProgram t;
    ToolsMenu menu{t.program, nullptr};

    // Queued answers are taken in order by the next message boxes, so append them before the
    // command that asks.
    void answer(std::initializer_list<BoxAnswer> answers) { t.ui.boxAnswers.insert(t.ui.boxAnswers.end(), answers); }
    // Texts of every box shown so far, oldest first, so back() is the latest.
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(ToolsMenuTest, ACancelledGateEndsEveryCommand)
{
    // With an admin password set, each command prompts for it first.
    t.program.settings.AdminPassword = HashPassword(QStringLiteral("secret"), 1000);
    t.folder.write(QStringLiteral("OPERATION.TXT"), "entry\r\n");
    // Every Tools command, as pointers to members, called in turn through (menu.*command)().
    const std::vector<void (ToolsMenu::*)()> commands = {
        &ToolsMenu::mnuBackupNames_Click, &ToolsMenu::mnuGetNames_Click, &ToolsMenu::mnuSortNamesFile_Click,
        &ToolsMenu::mnuSendNames_Click, &ToolsMenu::mnuFixLog_Click, &ToolsMenu::mnuResetLog_Click,
        &ToolsMenu::mnuResetSickTime_Click, &ToolsMenu::mnuResetErrorFile_Click, &ToolsMenu::mnuRunLogSort_Click,
        &ToolsMenu::mnuImportNamesFromRemoteDatabase_Click, &ToolsMenu::mnuExportNamesToRemoteDatabase_Click,
        &ToolsMenu::mnuImportLog_Click};
    for (const auto command : commands) {
        // nullopt answers the password prompt as Cancel.
        t.ui.passwordAnswers.push_back(std::nullopt);
        (menu.*command)();
    }
    // One prompt per command and nothing after it: no boxes, no input prompts, and OPERATION.TXT
    // is not reset.
    EXPECT_EQ(t.ui.passwordPrompts.size(), commands.size());
    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.ui.inputPrompts.empty());
    EXPECT_TRUE(t.folder.exists(QStringLiteral("OPERATION.TXT")));
}

TEST_F(ToolsMenuTest, ResetLogFileAlwaysKeepsABackupCopy)
{
    const QByteArray log = logLine("Ames", "08:00:00");
    t.folder.write(QStringLiteral("LOG.TXT"), log);
    const QString refused = QStringLiteral("Please choose another name.");

    // Four names that are refused: Cancel (nullopt), an empty name, the log's own name in lower
    // case, and the log's full path. Each one leaves the log byte for byte as it was.
    for (const std::optional<QString>& typed : {std::optional<QString>(), std::optional<QString>(QString()),
                                                std::optional<QString>(QStringLiteral("log.txt")),
                                                std::optional<QString>(t.folder.filePath(QStringLiteral("LOG.TXT")))}) {
        t.ui.inputAnswers.push_back(typed);
        menu.mnuResetLog_Click();
        EXPECT_EQ(boxTexts().back(), refused);
        EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), log);
    }

    // A bare name in lower case: the copy in upper case in the program folder; No keeps both.
    t.ui.inputAnswers.push_back(QStringLiteral("keep.txt"));
    answer({BoxAnswer::No});
    menu.mnuResetLog_Click();
    EXPECT_EQ(boxTexts().back(), QStringLiteral("Reset the logging file Log.txt?"));
    EXPECT_EQ(t.folder.read(QStringLiteral("KEEP.TXT")), log);
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), log);

    // Yes: the log goes, with what was added while the question was open in the copy.
    QDir().mkpath(t.folder.filePath(QStringLiteral("bak")));
    t.ui.inputAnswers.push_back(QStringLiteral("bak/later.txt"));
    t.ui.boxAnswers.push_back(BoxAnswer::Yes);
    // The log gains a second line before the reset, and the copy holds both lines.
    t.folder.write(QStringLiteral("LOG.TXT"), log + logLine("Bond", "09:00:00"));
    menu.mnuResetLog_Click();
    EXPECT_FALSE(t.folder.exists(QStringLiteral("LOG.TXT")));
    EXPECT_EQ(t.folder.read(QStringLiteral("bak/LATER.TXT")), log + logLine("Bond", "09:00:00"));

    // With LOG.TXT gone there is nothing to copy, so the reset stops with an error box.
    t.ui.inputAnswers.push_back(QStringLiteral("other.txt"));
    menu.mnuResetLog_Click();
    EXPECT_EQ(boxTexts().back(),
              QStringLiteral(" The log file was not copied due to an error, so the file will not be reset."));
}

TEST_F(ToolsMenuTest, ResetOperationMessagesFile)
{
    // No operation file yet, so the only result is a not-found box naming the path.
    menu.mnuResetErrorFile_Click();
    EXPECT_EQ(boxTexts().back(), QStringLiteral(" The file ") + t.program.files.OperationFilePath + QStringLiteral(" was not found."));

    t.folder.write(QStringLiteral("OPERATION.TXT"), "entry\r\n");
    // No to the reset question keeps the file.
    answer({BoxAnswer::No});
    menu.mnuResetErrorFile_Click();
    EXPECT_TRUE(t.folder.exists(QStringLiteral("OPERATION.TXT")));

    answer({BoxAnswer::Yes});
    // Yes, then ops2.txt as the backup name: the file is copied to OPS2.TXT and removed.
    t.ui.inputAnswers.push_back(QStringLiteral("ops2.txt"));
    menu.mnuResetErrorFile_Click();
    EXPECT_FALSE(t.folder.exists(QStringLiteral("OPERATION.TXT")));
    EXPECT_EQ(t.folder.read(QStringLiteral("OPS2.TXT")), QByteArray("entry\r\n"));

    // Cancel in the input box: no backup, the file is cleared all the same.
    t.folder.write(QStringLiteral("OPERATION.TXT"), "second\r\n");
    answer({BoxAnswer::Yes});
    t.ui.inputAnswers.push_back(std::nullopt);
    menu.mnuResetErrorFile_Click();
    EXPECT_FALSE(t.folder.exists(QStringLiteral("OPERATION.TXT")));
    // OPS2.TXT still holds the first entry, so no copy was made this time.
    EXPECT_EQ(t.folder.read(QStringLiteral("OPS2.TXT")), QByteArray("entry\r\n"));
}

TEST_F(ToolsMenuTest, ResetVacationKeepsTheYearSoFarAndMarksEveryEmployeeChanged)
{
    struct Case {
        QDate today;
        // How many leading calendar days keep their letters after the reset for the given today.
        int kept;
    };
    // January 1 is day 1. December 31 of the leap year 2024 is day 366. July 1, 2026 is day 31 +
    // 28 + 31 + 30 + 31 + 30 + 1 = 182.
    for (const Case c : {Case{QDate(2026, 1, 1), 1}, Case{QDate(2024, 12, 31), 366}, Case{QDate(2026, 7, 1), 182}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Every day starts as V, so the kept part shows as V and the cleared part as A.
        const QByteArray calendar(AttendanceLength, 'V');
        t.folder.write(QStringLiteral("NAMES.TXT"),
                       namesFileBytes({test::EmployeeBuilder().names("Ames", "Al").id("G-1").attendance(calendar).build(),
                                       test::EmployeeBuilder().names("Bond", "Bea").id("G-2").attendance(calendar).build()}));
        // Read again for each case, so the menu resets the calendars just written.
        ASSERT_TRUE(LoadNamesFile(t.program.names()).ok());
        t.clock.set(QDateTime(c.today, QTime(9, 0)));
        // Two questions, both answered Yes.
        answer({BoxAnswer::Yes, BoxAnswer::Yes});
        menu.mnuResetSickTime_Click();
        ASSERT_EQ(t.program.employees.EmployeeCount(), 2);
        for (const EmployeeRecord& employee : t.program.employees.records()) {
            // Days 1 to today stay, and the rest of AttendanceLength becomes A.
            EXPECT_EQ(employee.EmpAttendance, QByteArray(c.kept, 'V') + QByteArray(AttendanceLength - c.kept, 'A'));
            EXPECT_EQ(employee.EmpUpdateFlag, FlagTrue);
        }
    }
    // Either No leaves the calendars alone.
    for (const BoxAnswer second : {BoxAnswer::No, BoxAnswer::Yes}) {
        const QByteArray before = t.folder.read(QStringLiteral("NAMES.TXT"));
        answer({second == BoxAnswer::Yes ? BoxAnswer::No : BoxAnswer::Yes});
        if (second == BoxAnswer::No)
            answer({BoxAnswer::No});
        menu.mnuResetSickTime_Click();
        EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), before);
    }
}

TEST_F(ToolsMenuTest, RemoteTransfersAskFirstAndRunOnlyOnYes)
{
    // Counters for the three remote hooks given to this second menu.
    int imports = 0;
    int exports = 0;
    int logImports = 0;
    ToolsMenu remote(t.program, nullptr,
                     {[&] { ++imports; }, [&] { ++exports; }, [&] { ++logImports; }});
    const QString append = QStringLiteral("This action will append all names in the Names.txt file to the Remote data "
                                          "base with the possibility of duplicating names that already exist.  Procede?");
    const QString replace = QStringLiteral("Warning - this action will delete all names from the Remote data base and "
                                           "replace them with those that are in the names.txt file.  Procede?");
    // Of these three prefixes, only DELETE FRO gets the replace warning; DELETE FR and an empty
    // prefix get the append question.
    for (const auto& [prefix, question] : {std::pair{QStringLiteral("DELETE FR"), append},
                                           std::pair{QStringLiteral("DELETE FRO"), replace},
                                           std::pair{QString(), append}}) {
        t.program.settings.RemoteDbNamesSqlDeletePrefix = prefix;
        answer({BoxAnswer::Yes});
        remote.mnuExportNamesToRemoteDatabase_Click();
        EXPECT_EQ(boxTexts().back(), question);
    }
    // Each export was answered Yes, so all three ran.
    EXPECT_EQ(exports, 3);

    // The first import is answered No and does not run; the second is answered Yes.
    answer({BoxAnswer::No, BoxAnswer::Yes});
    remote.mnuImportNamesFromRemoteDatabase_Click();
    remote.mnuImportNamesFromRemoteDatabase_Click();
    EXPECT_EQ(imports, 1);

    // Replacing the log is asked once, with No the default.
    answer({BoxAnswer::No, BoxAnswer::Yes});
    // Box count before the log imports, so that only their two questions are checked.
    const std::size_t asked = t.ui.boxes.size();
    remote.mnuImportLog_Click();
    EXPECT_EQ(logImports, 0);
    remote.mnuImportLog_Click();
    EXPECT_EQ(logImports, 1);
    ASSERT_EQ(t.ui.boxes.size(), asked + 2);
    for (std::size_t box = asked; box < t.ui.boxes.size(); ++box) {
        EXPECT_EQ(t.ui.boxes[box].title, QStringLiteral("Delete log.txt file?"));
        // No is the default button.
        EXPECT_EQ(t.ui.boxes[box].buttons, BoxButtons::YesNoDefaultNo);
    }
    // The busy state is back to zero after the transfers.
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_F(ToolsMenuTest, NamesFormCombinesAndShowsWhatItDid)
{
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   namesFileBytes({test::EmployeeBuilder().names("Bond", "Bea").id("G-2").build(),
                                   test::EmployeeBuilder().names("Ames", "Al").id("G-1").build()}));
    NamesForm form(t.program);
    // Form_Load only starts Timer1. The combine runs when Timer1_Timer is called, here directly.
    form.Form_Load();
    EXPECT_TRUE(form.Timer1->isActive());
    form.Timer1_Timer();
    EXPECT_FALSE(form.Timer1->isActive());
    // Two lines are read and two written to the names file path. The missing NetList.txt is
    // reported as a message and the combine still reaches Done.
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("Done."));
    EXPECT_EQ(form.LinesLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(form.OutLinesLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(form.OutFileLabel->text(), t.program.files.NamesFilePath);
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Could not find the file list file NetList.txt")});
    // Timer2 is started after the combine.
    EXPECT_TRUE(form.Timer2->isActive());
    ASSERT_TRUE(LoadNamesFile(t.program.names()).ok());
    // The file is now sorted: Ames, written second, comes first.
    EXPECT_EQ(t.program.employees[0].EmpLastName, QStringLiteral("Ames"));
}

TEST_F(ToolsMenuTest, LogSortFormMergesAndShowsItsCounts)
{
    // The main log holds Ames and Bond, and the station folder listed in NetList.txt holds Bond
    // again plus Cole.
    t.folder.write(QStringLiteral("log.txt"), logLine("Ames", "08:00:00") + logLine("Bond", "09:00:00"));
    QDir().mkpath(t.folder.filePath(QStringLiteral("st")));
    t.folder.write(QStringLiteral("st/Log.txt"), logLine("Bond", "09:00:00") + logLine("Cole", "10:00:00"));
    t.folder.write(QStringLiteral("NetList.txt"), t.folder.filePath(QStringLiteral("st")).toLatin1() + "\r\n");
    LogSortForm form(t.program);
    // Runit merges them: 2 lines in each file and 3 after the duplicate Bond line is dropped,
    // which also makes DuplicateLab visible.
    form.Runit();
    EXPECT_EQ(form.Label11->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Label12->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Label13->text(), QStringLiteral("3"));
    EXPECT_FALSE(form.DuplicateLab->isHidden());
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_EQ(t.ui.busyDepth, 0);
    EXPECT_EQ(t.folder.read(QStringLiteral("log.txt")),
              logLine("Ames", "08:00:00") + logLine("Bond", "09:00:00") + logLine("Cole", "10:00:00"));

    // Command1 writes Done.txt.
    form.Command1_Click();
    EXPECT_EQ(t.folder.read(QStringLiteral("Done.txt")), QByteArray("Done \r\n\r\n"));
}

// Both LogSort items ask once and run the merge in its window, which closes by itself.
TEST_F(ToolsMenuTest, BothLogSortItemsAskOnceAndMerge)
{
    QDir().mkpath(t.folder.filePath(QStringLiteral("st")));
    // One station folder, listed in NetList.txt.
    t.folder.write(QStringLiteral("NetList.txt"), t.folder.filePath(QStringLiteral("st")).toLatin1() + "\r\n");
    for (int run = 0; run < 2; ++run) {
        // The station log is written again before each run with a later time, so each merge adds
        // one new line.
        t.folder.write(QStringLiteral("st/Log.txt"), logLine("Run", run == 0 ? "08:00:00" : "09:00:00"));
        answer({BoxAnswer::Yes});
        menu.mnuRunLogSort_Click();
        EXPECT_EQ(boxTexts().back(), QStringLiteral("Run LogSort to combine and sort all the log.txt files?"));
    }
    // Only the two questions were shown, and no other box.
    EXPECT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_EQ(t.folder.read(QStringLiteral("log.txt")), logLine("Run", "08:00:00") + logLine("Run", "09:00:00"));
    // No, so the merge does not run.
    answer({BoxAnswer::No});
    menu.mnuRunLogSort_Click();
    // The station log written for the second run is no longer there after the merges.
    EXPECT_FALSE(t.folder.exists(QStringLiteral("st/Log.txt")));
}

TEST_F(ToolsMenuTest, TheMainWindowOffersTheToolsCommands)
{
    NameForm form(t.program);
    // Hooks the commands into the main window's actions.
    InstallToolsMenu(form, t.program);
    for (QAction* item : {form.mnuBackupNames, form.mnuGetNames, form.mnuSortNamesFile, form.mnuSendNames,
                          form.mnuFixLog, form.mnuResetLog, form.mnuResetSickTime, form.mnuResetErrorFile,
                          form.mnuRunLogSort2, form.mnuRunLogSort})
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->text());
    // The remote transfers wait for their databases.
    for (QAction* item : {form.mnuImportNamesFromRemoteDatabase, form.mnuExportNamesToRemoteDatabase, form.mnuImportLog})
        EXPECT_FALSE(item->isEnabled()) << qPrintable(item->text());

    // "Add new names entered from test stations": the window combines, closes by itself, and the
    // employee table is read from the combined file.
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   namesFileBytes({test::EmployeeBuilder().names("Bond", "Bea").id("G-2").build(),
                                   test::EmployeeBuilder().names("Ames", "Al").id("G-1").build()}));
    // Triggering the action runs the combine to the end: the table holds both employees, sorted.
    form.mnuGetNames->trigger();
    ASSERT_EQ(t.program.employees.EmployeeCount(), 2);
    EXPECT_EQ(t.program.employees[0].EmpLastName, QStringLiteral("Ames"));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

}  // namespace
}  // namespace korvale
