// The Reports menu commands of the reports other than the monthly one, driven from the main
// window's menu: each question answered, the report written and shown in the viewer under its
// caption, and the commands' own steps.
#include "OdbcDrivers.h"
#include "ReportsStation.h"
#include "common/PasswordHash.h"
#include "platform/Odbc.h"
#include "remotedb/ui/RemoteDatabaseReportCommands.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"
#include "station/ui/NameForm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using test::employee;
using test::ReportsStation;

using Answers = std::vector<std::optional<QString>>;

// Registers the ODBC driver environment with the test runner for the whole program; the pointer is
// kept only so the call runs during static initialisation.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// The 24-hour stamp that captions carry while Use12HourFormat is left unset; the test that sets it
// spells out its own 12-hour stamp.
const QString AsOf = QStringLiteral(" as of 3/20/2026 14:05:09");

// Work groups A and B; Smith's certification has run out, Doe is on leave on 4 March.
std::vector<EmployeeRecord> namesOfTheCommands()
{
    // Entries 0, 1 and 2 of the selection window in the cases below are these three records, in
    // this order.
    return {test::EmployeeBuilder().names("Smith", "John").id("A-1234").certified("ESD", QDate(2026, 3, 1)).build(),
            test::EmployeeBuilder()
                .names("Doe", "Jane")
                .id("B-7")
                .leave('V', QDate(2026, 3, 4), QDate(2026, 3, 4))
                .build(),
            test::EmployeeBuilder().names("Poe", "Ed").id("A-99").certified("ESD", QDate(2027, 1, 1)).build()};
}

// The file a command shows, by its name in the program folder.
QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A station whose Reports menu is on its main window.
struct MenuStation : ReportsStation {
    MenuStation()
    {
        // The names file is written before the menu is installed, and the menu is installed with
        // no remote databases. The training and update commands therefore run as if none were set
        // up, unless a test installs the menu again with its own.
        writeNames(namesOfTheCommands());
        InstallReportsMenu(form, program, printer, remote);
    }

    // Triggers the menu item and returns the viewer's text, "" when no viewer was shown.
    QString run(QAction* NameForm::*item)
    {
        // Stays empty when no viewer appears, which is how the tests tell that a command showed
        // nothing.
        QString shown;
        // Queued before the trigger because the viewer is modal: the step runs from the
        // ModalWindows timer while trigger() is still inside the modal loop. It notes the caption,
        // batch name, font size and text, then closes the viewer so that trigger() can return.
        windows.then<DispForm>([&](DispForm& viewer) {
            caption = viewer.windowTitle();
            batchName = program.report.ViewerBatchName;
            fontSize = viewer.TextBox->font().pointSizeF();
            shown = viewer.TextBox->toPlainText();
            viewer.CloseBut->click();
        });
        (form.*item)->trigger();
        return shown;
    }

    RemoteDatabaseReports* remote = nullptr;
    NameForm form{program};
    QString caption;
    QString batchName;
    double fontSize = 0;
};

TEST(ReportsMenuCommands, EveryReportIsWrittenForTheAnswersAndShownUnderItsCaption)
{
    const struct {
        const char* name;
        QAction* NameForm::*item;
        Answers answers;
        int chosen;  // the selection window's entry: -1 All, -2 no window
        QString ProgramFiles::*file;
        QString caption;
        QString batchName;
        QString listed;
        QString notListed;
    } cases[] = {
        {"daily", &NameForm::mnuDaily, {QStringLiteral("3/2/2026"), QStringLiteral(" ")}, -2,
         &ProgramFiles::DailyTxtPath,
         QStringLiteral("ISO-9000 ESD Protection Daily Log Report   Acme Widgets") + AsOf, QStringLiteral("LogRep.bat"),
         QStringLiteral("Smith"), QStringLiteral("Poe")},
        // The earlier report's work group A does not hide Doe of group B.
        {"individual", &NameForm::mnuIndividualLog, {QStringLiteral("3/1/2026"), QStringLiteral("3/31/2026")}, 1,
         &ProgramFiles::IndivTxtPath,
         QStringLiteral("ISO-9000 ESD Protection Individual Log Report   Acme Widgets") + AsOf,
         QStringLiteral("Indiv.bat"), QStringLiteral("Doe"), QStringLiteral("Smith")},
        {"exceptions", &NameForm::mnuExceptions,
         {QStringLiteral("3/4/2026 18:00"), QStringLiteral("3/4/2026 06:00"), QStringLiteral("A")}, -2,
         &ProgramFiles::ExceptTxtPath, QStringLiteral("ISO-9000 ESD Protection Exceptions Test Report"),
         QStringLiteral("Except.bat"), QStringLiteral("Smith"), QStringLiteral("Poe")},
        {"not tested twice", &NameForm::mnuExceptions2,
         {QStringLiteral("3/4/2026 18:00"), QStringLiteral("3/4/2026 06:00"), QStringLiteral("A")}, -2,
         &ProgramFiles::ExceptTxtPath, QStringLiteral("ISO-9000 ESD Protection Exceptions Test Report"),
         QStringLiteral("Except.bat"), QStringLiteral("Poe"), QStringLiteral("Doe")},
        // The period goes to the writer as entered: one that ends before it starts holds no test.
        {"exceptions, start after stop", &NameForm::mnuExceptions,
         {QStringLiteral("3/4/2026 06:00"), QStringLiteral("3/4/2026 18:00"), QStringLiteral("A")}, -2,
         &ProgramFiles::ExceptTxtPath, QStringLiteral("ISO-9000 ESD Protection Exceptions Test Report"),
         QStringLiteral("Except.bat"), QStringLiteral("Poe"), QStringLiteral("Doe")},
        {"certification", &NameForm::mnuCertification, {QStringLiteral("3/20/2026"), QStringLiteral(" ")}, -1,
         &ProgramFiles::CertifTxtPath, QStringLiteral("ISO-9000 ESD Protection Certification Expiration Report"),
         QStringLiteral("Certif.bat"), QStringLiteral("Smith"), QStringLiteral("Poe")},
        {"attendance", &NameForm::mnuAttendance, {QStringLiteral("2026")}, 0, &ProgramFiles::AttendTxtPath,
         QStringLiteral("ISO-9000 ESD Attendance Report   Acme Widgets") + AsOf, QStringLiteral("Attend.bat"),
         QStringLiteral("John Smith"), QStringLiteral("Doe")},
        {"vacation", &NameForm::mnuVacation, {QStringLiteral("3"), QStringLiteral("B")}, -2,
         &ProgramFiles::VacationTxtPath, QStringLiteral("ISO-9000 ESD Protection Monthly Vacation"),
         QStringLiteral("Vacation.bat"), QStringLiteral("Doe"), QStringLiteral("Smith")},
        {"occupancy", &NameForm::mnuOccupancy,
         {QStringLiteral("3/20/2026 14:00"), QStringLiteral("3/1/2026 00:00"), QStringLiteral("A")}, -2,
         &ProgramFiles::OccupancyTxtPath,
         QStringLiteral("Acme Widgets Occupancy Report (lists employees still in the area) "),
         QStringLiteral("Occupancy.bat"), QStringLiteral("A-1234"), QStringLiteral("B-7")},
        {"test log", &NameForm::mnuViewLog, {}, -2, &ProgramFiles::LogFilePath,
         QStringLiteral("ISO-9000 ESD Protection Test Log   Acme Widgets") + AsOf, QStringLiteral("ViewLog.bat"),
         QStringLiteral("Smith"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStation station;
        station.program.settings.LogExitTime = 1;
        station.program.report.ReportWorkGroup = QStringLiteral("A");
        // Each input prompt takes the next answer; the later check that none remain shows the
        // command asked exactly as many questions as the case lists.
        station.t.ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
        // With -2, no step is queued, so a selection window that did appear would fail the test as
        // unexpected.
        if (c.chosen != -2) {
            station.windows.then<IndividualEmployeeSelectionForm>([&](IndividualEmployeeSelectionForm& form) {
                if (c.chosen < 0) {
                    form.AllBut->click();
                    return;
                }
                form.EmployeeSelectionCombo->setCurrentIndex(c.chosen);
                form.OKBut->click();
            });
        }
        // Any selection step was queued before run queues the viewer's, so the windows get their
        // steps in the order they open.
        const QString shown = station.run(c.item);

        // Nothing pending shows the queued selection step did run, that is, the selection window
        // appeared.
        EXPECT_EQ(station.windows.pending(), 0u);
        EXPECT_TRUE(station.t.ui.inputAnswers.empty());
        EXPECT_TRUE(station.t.ui.boxes.empty());
        EXPECT_EQ(station.caption, c.caption);
        EXPECT_EQ(station.batchName, c.batchName);
        // The viewer's text ends with the report file as asShown renders it, so any heading the
        // viewer adds comes before it.
        EXPECT_TRUE(shown.endsWith(station.asShown(fileName(station.program.files.*c.file))));
        EXPECT_TRUE(shown.contains(c.listed)) << qPrintable(shown);
        // The test log case leaves notListed empty, so nothing is checked as absent there.
        if (!c.notListed.isEmpty()) {
            EXPECT_FALSE(shown.contains(c.notListed)) << qPrintable(shown);
        }
    }
}

TEST(ReportsMenuCommands, TheIndividualLogIsShownUnderAHeadingThatTheFileDoesNotHold)
{
    MenuStation station;
    // Mask 4 drops the wrist columns, so the heading below lists only the left and right ones.
    station.program.settings.DisableStrapMask = 4;
    station.program.settings.LogExitTime = 1;
    station.program.settings.Use12HourFormat = 1;
    station.t.ui.inputAnswers = {QStringLiteral("3/1/2026"), QStringLiteral("3/31/2026")};
    station.windows.then<IndividualEmployeeSelectionForm>(
        [](IndividualEmployeeSelectionForm& form) { form.AllBut->click(); });
    const QString shown = station.run(&NameForm::mnuIndividualLog);

    // AsOf does not fit here: with the 12-hour setting, the stamp reads 02:05:09 PM instead of
    // 14:05:09.
    const QString caption = QStringLiteral("ISO-9000 ESD Protection Individual Log Report   Acme Widgets as of "
                                           "3/20/2026 02:05:09 PM");
    EXPECT_EQ(station.caption, caption);
    // The caption, the strap key and the column line, then a blank line; this heading has no
    // date-format line.
    const QString heading =
        caption
        + QStringLiteral("\n          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, "
                         "-=not used\n"
                         "LastName,  FirstName,       ID#,           Date, Time, LeftStat, RightStat, LeftMegs, "
                         "RightMegs, Station, GMTdif Exit date, Exit time\n\n");
    const QString file = station.asShown(fileName(station.program.files.IndivTxtPath));
    EXPECT_EQ(shown, heading + file);
    // Together with the equality above, this shows the heading comes from the viewer and is not
    // written into the report file.
    EXPECT_FALSE(file.contains(QStringLiteral("Stat key")));
}

TEST(ReportsMenuCommands, AnExceptionReportShowsTheLeaveOfItsOwnLastDayNotOfAnEarlierReportDay)
{
    MenuStation station;
    // An earlier report day of 3/2 is preset. The period's last day, 3/4, is the leave day of the
    // B-7 record, and its row shows the leave letters, so the command used its own day.
    station.program.report.ReportDate = QDate(2026, 3, 2);
    station.t.ui.inputAnswers = {QStringLiteral("3/4/2026 18:00"), QStringLiteral("3/4/2026 06:00"),
                                 QStringLiteral("B")};
    const QString shown = station.run(&NameForm::mnuExceptions);

    EXPECT_TRUE(shown.contains(QStringLiteral("B-7 VVV"))) << qPrintable(shown);
    // The command leaves the report date cleared.
    EXPECT_FALSE(station.program.report.ReportDate.isValid());
}

// Each case on a station of its own.
TEST(ReportsMenuCommands, AnAnswerThatEndsACommandWritesNothingAndShowsNothing)
{
    using Step = std::function<void(IndividualEmployeeSelectionForm&)>;
    // An empty function, so a case that uses it queues no selection step.
    const Step none;
    const Step cancel = [](IndividualEmployeeSelectionForm& form) { form.CancelBut->click(); };
    const struct {
        const char* name;
        QAction* NameForm::*item;
        Answers answers;
        Step selection;
        QString ProgramFiles::*file;
    } cases[] = {
        {"daily date", &NameForm::mnuDaily, {std::nullopt}, none, &ProgramFiles::DailyTxtPath},
        {"daily work group emptied", &NameForm::mnuDaily, {QStringLiteral("3/2/2026"), QString()}, none,
         &ProgramFiles::DailyTxtPath},
        {"individual stop", &NameForm::mnuIndividualLog, {QStringLiteral("3/1/2026"), std::nullopt}, none,
         &ProgramFiles::IndivTxtPath},
        {"individual employee", &NameForm::mnuIndividualLog, {QStringLiteral("3/1/2026"), QStringLiteral("3/31/2026")},
         cancel, &ProgramFiles::IndivTxtPath},
        {"exceptions start", &NameForm::mnuExceptions, {QStringLiteral("3/4/2026 18:00"), std::nullopt}, none,
         &ProgramFiles::ExceptTxtPath},
        {"not tested twice stop", &NameForm::mnuExceptions2, {std::nullopt}, none, &ProgramFiles::ExceptTxtPath},
        {"certification employee", &NameForm::mnuCertification, {QStringLiteral("3/20/2026"), QStringLiteral(" ")},
         cancel, &ProgramFiles::CertifTxtPath},
        {"vacation month", &NameForm::mnuVacation, {QStringLiteral("none")}, none, &ProgramFiles::VacationTxtPath},
        {"occupancy work group", &NameForm::mnuOccupancy,
         {QStringLiteral("3/20/2026 14:00"), QStringLiteral("3/1/2026 00:00"), std::nullopt}, none,
         &ProgramFiles::OccupancyTxtPath},
        {"training work group", &NameForm::mnuTraining, {QString()}, none, &ProgramFiles::TrainingTxtPath},
        {"attendance employee", &NameForm::mnuAttendance, {}, cancel, &ProgramFiles::AttendTxtPath},
        {"attendance empty answer", &NameForm::mnuAttendance, {},
         [](IndividualEmployeeSelectionForm& form) {
             // No entry and empty text give the form's answer for all employees, which the
             // attendance command, asking for one employee, treats as the end.
             form.EmployeeSelectionCombo->setCurrentIndex(-1);
             form.EmployeeSelectionCombo->setEditText(QString());
             form.OKBut->click();
         },
         &ProgramFiles::AttendTxtPath},
        {"attendance year", &NameForm::mnuAttendance, {std::nullopt},
         [](IndividualEmployeeSelectionForm& form) { form.OKBut->click(); }, &ProgramFiles::AttendTxtPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStation station;
        station.program.settings.LogExitTime = 1;
        // The name comes from the station's own paths, which point into its folder.
        const QString name = fileName(station.program.files.*c.file);
        // An earlier report under the command's file name; reading it back unchanged shows the
        // ended command neither rewrote nor removed it.
        station.t.folder.write(name, "an earlier report\r\n");
        station.t.ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
        if (c.selection)
            station.windows.then<IndividualEmployeeSelectionForm>(c.selection);
        station.run(c.item);

        EXPECT_EQ(station.t.folder.read(name), "an earlier report\r\n");
        // Only the selection window may have appeared; a viewer would have added one more.
        EXPECT_EQ(station.windows.shown, c.selection ? 1 : 0);
        EXPECT_TRUE(station.t.ui.inputAnswers.empty());
        EXPECT_TRUE(station.caption.isEmpty());
    }
}

TEST(ReportsMenuCommands, AttendanceAsksForOneEmployeeAndShowsNothingAfterAYearCancelled)
{
    MenuStation station;
    // A month is preset; it reads 0 afterwards, so the command clears it even when the year
    // question is cancelled.
    station.program.report.ReportMonth = 3;
    station.t.ui.inputAnswers = {std::nullopt};
    station.windows.then<IndividualEmployeeSelectionForm>([](IndividualEmployeeSelectionForm& form) {
        // For attendance, All is disabled and entry 0 comes preselected, while the plain window
        // starts with empty text.
        EXPECT_FALSE(form.AllBut->isEnabled());
        EXPECT_EQ(form.HelpLab->text(), QStringLiteral("Click on the arrow and select an Employee."));
        EXPECT_EQ(form.EmployeeSelectionCombo->currentIndex(), 0);
        // Entry 2 is chosen and kept as the report's employee index, even though the year is then
        // cancelled.
        form.EmployeeSelectionCombo->setCurrentIndex(2);
        form.OKBut->click();
    });
    station.run(&NameForm::mnuAttendance);

    // One prompt, the year, which the nullopt answer cancels.
    ASSERT_EQ(station.t.ui.inputPrompts.size(), 1u);
    EXPECT_EQ(station.program.report.ReportEmployeeIndex, 2);
    EXPECT_EQ(station.program.report.ReportMonth, 0);
    EXPECT_FALSE(station.t.folder.exists(fileName(station.program.files.AttendTxtPath)));
}

TEST(ReportsMenuCommands, AttendanceForANameThatIsNoEmployeeIsRefusedBeforeTheYearIsAsked)
{
    MenuStation station;
    // One Ok, for the refusal box.
    station.t.ui.boxAnswers = {BoxAnswer::Ok};
    station.windows.then<IndividualEmployeeSelectionForm>([](IndividualEmployeeSelectionForm& form) {
        form.EmployeeSelectionCombo->setCurrentIndex(-1);
        form.EmployeeSelectionCombo->setEditText(QStringLiteral("Nobody, Known"));
        form.OKBut->click();
    });
    station.run(&NameForm::mnuAttendance);

    ASSERT_EQ(station.t.ui.boxes.size(), 1u);
    EXPECT_EQ(station.t.ui.boxes[0].text,
              QStringLiteral("The employee chosen is not in the names file; no report was made."));
    // No input prompt at all: the name is checked against the table before the year is asked.
    EXPECT_TRUE(station.t.ui.inputPrompts.empty());
    EXPECT_FALSE(station.t.folder.exists(fileName(station.program.files.AttendTxtPath)));
}

TEST(ReportsMenuCommands, AReportThatCouldNotBeWrittenIsNotShown)
{
    MenuStation station;
    station.t.folder.write(fileName(station.program.files.DailyTxtPath), "an earlier report\r\n");
    // A log that is there but cannot be read.
    QFile::remove(station.t.folder.filePath(QStringLiteral("LOG.TXT")));
    QDir().mkpath(station.t.folder.filePath(QStringLiteral("LOG.TXT")));
    station.t.ui.inputAnswers = {QStringLiteral("3/2/2026"), QStringLiteral(" ")};
    station.t.ui.boxAnswers = {BoxAnswer::Ok};
    station.run(&NameForm::mnuDaily);

    // The one box is the read error, and no viewer follows it.
    ASSERT_EQ(station.t.ui.boxes.size(), 1u);
    EXPECT_TRUE(station.caption.isEmpty());
    EXPECT_EQ(station.windows.shown, 0);
}

// Before the first test there is no log: the reports over it say so and show nothing, the
// others are written as ever.
TEST(ReportsMenuCommands, BeforeTheFirstTestTheReportsOfTheLogSayThatNoTestsAreLogged)
{
    const struct {
        const char* name;
        QAction* NameForm::*item;
        Answers answers;
        bool shown;
    } cases[] = {
        {"daily", &NameForm::mnuDaily, {QStringLiteral("3/2/2026"), QStringLiteral(" ")}, false},
        {"exceptions", &NameForm::mnuExceptions,
         {QStringLiteral("3/4/2026 18:00"), QStringLiteral("3/4/2026 06:00"), QStringLiteral("A")}, false},
        {"occupancy", &NameForm::mnuOccupancy,
         {QStringLiteral("3/20/2026 14:00"), QStringLiteral("3/1/2026 00:00"), QStringLiteral("A")}, false},
        {"monthly", &NameForm::mnuDisplayReport, {QStringLiteral("3"), QStringLiteral("A")}, false},
        {"vacation", &NameForm::mnuVacation, {QStringLiteral("3"), QStringLiteral("B")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStation station;
        // Each station starts with a log file; removing it gives the state before any test.
        QFile::remove(station.t.folder.filePath(QStringLiteral("LOG.TXT")));
        station.t.ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
        // One Ok, for the no-tests box that the log reports raise.
        station.t.ui.boxAnswers = {BoxAnswer::Ok};
        const QString shown = station.run(c.item);

        EXPECT_EQ(!shown.isEmpty(), c.shown);
        if (c.shown) {
            // The vacation report is written and shown without the log, and it raises no box.
            EXPECT_TRUE(station.t.ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(station.t.ui.boxes.size(), 1u);
        // The box names the full log path.
        EXPECT_EQ(station.t.ui.boxes[0].text, QStringLiteral("No tests are logged yet: there is no ")
                                                  + station.program.files.LogFilePath + QStringLiteral("."));
    }
}

TEST(ReportsMenuCommands, WithoutTheAdministratorPasswordNoCommandAsksOrShowsAnything)
{
    MenuStation station;
    // With an admin password set and the gate started, each command must first ask for the
    // password.
    station.program.settings.AdminPassword = HashPassword(QStringLiteral("secret"), 1000);
    StartAdminGate(station.program.adminSession());
    const std::vector<QAction* NameForm::*> items = {
        &NameForm::mnuViewLog,    &NameForm::mnuDaily,      &NameForm::mnuIndividualLog, &NameForm::mnuExceptions,
        &NameForm::mnuExceptions2, &NameForm::mnuCertification, &NameForm::mnuAttendance, &NameForm::mnuVacation,
        &NameForm::mnuTraining,   &NameForm::mnuScrub,      &NameForm::mnuOccupancy,     &NameForm::mnuErrorLog};
    for (QAction* NameForm::*item : items) {
        // Refilled for every item because each prompt consumes one answer; nullopt cancels the
        // prompt.
        station.t.ui.passwordAnswers = {std::nullopt};
        (station.form.*item)->trigger();
    }

    // One password prompt per item, and no question, box or window after any of them.
    EXPECT_EQ(station.t.ui.passwordPrompts.size(), items.size());
    EXPECT_TRUE(station.t.ui.inputPrompts.empty());
    EXPECT_TRUE(station.t.ui.boxes.empty());
    EXPECT_EQ(station.windows.shown, 0);
}

TEST(ReportsMenuCommands, WithoutAnOperationsFileItsMessageCreatesItAndTheViewerShowsIt)
{
    MenuStation station;
    const QString name = fileName(station.program.files.OperationFilePath);
    QFile::remove(station.t.folder.filePath(name));
    const QString shown = station.run(&NameForm::mnuErrorLog);

    const QString message = QStringLiteral("Could not locate the file ") + station.t.folder.filePath(name)
                            + QStringLiteral(". But this message should create it.");
    ASSERT_EQ(station.t.ui.messages.size(), 1u);
    EXPECT_EQ(station.t.ui.messages[0].text, message);
    // The message's ticks, written as 4 * 2 + 1, that is 9.
    EXPECT_EQ(station.t.ui.messages[0].ticks, 4 * 2 + 1);
    EXPECT_TRUE(shown.contains(message));
    // The viewer shows exactly the file, and the file holds the message saying it was missing, so
    // writing the message created the file.
    EXPECT_EQ(shown, station.asShown(name));
    EXPECT_EQ(station.caption, QStringLiteral("ISO-9000 ESD Protection Operation messages Log   Acme Widgets") + AsOf);
    EXPECT_EQ(station.batchName, QStringLiteral("ViewOperations.bat"));
    // The viewer's font and the printer's are checked separately: 8.5 points on screen, 9.5 for
    // printing.
    EXPECT_DOUBLE_EQ(station.fontSize, 8.5);
    EXPECT_FLOAT_EQ(station.printer.state.fontSize, 9.5f);
}

// Remote databases that write their reports' files as a real one would.
class WritingRemote final : public RemoteDatabaseReports {
public:
    // Holds the folder by reference, so the folder must outlive this object; each case declares
    // the station, which owns the folder, first.
    explicit WritingRemote(const test::ProgramFolder& folder)
        : m_folder(folder)
    {
    }

    void ScrubEmployees() override
    {
        // Counts its calls and writes the removed list under the name the command then shows.
        ++scrubs;
        m_folder.write(QStringLiteral("REMOVED_EMPLOYEES.TXT"), "Removed: Poe, Ed\r\n");
    }

    std::optional<ReportStatus> WriteTrainingReport(const ReportParameters& parameters,
                                                    const ReportRunner& run) override
    {
        // Keeps the work group it was asked for, then writes its file through the given runner, as
        // the command's other reports are written. written is true only if the file opened and at
        // least one byte was written.
        trainingWorkGroup = parameters.ReportWorkGroup;
        return run([path = m_folder.filePath(QStringLiteral("TRAINING.TXT"))](const ReportProgress&) {
            QFile file(path);
            ReportStatus status;
            status.written = file.open(QIODevice::WriteOnly) && file.write("Smith, John passed\r\n") > 0;
            return status;
        });
    }

    int scrubs = 0;
    QString trainingWorkGroup;

private:
    const test::ProgramFolder& m_folder;
};

TEST(ReportsMenuCommands, TrainingAndTheEmployeeUpdateShowTheRemoteDatabasesFilesInLandscape)
{
    const struct {
        const char* name;
        QAction* NameForm::*item;
        Answers answers;
        QString caption;
        QString listed;
        int scrubs;
        QString trainingWorkGroup;
    } cases[] = {
        {"training", &NameForm::mnuTraining, {QStringLiteral("A")},
         QStringLiteral("ISO-9000 ESD Protection Certification Training Test Report"),
         QStringLiteral("Smith, John passed"), 0, QStringLiteral("A")},
        {"update", &NameForm::mnuScrub, {}, QStringLiteral("ISO-9000 ESD Employees removed from data base Report"),
         QStringLiteral("Removed: Poe, Ed"), 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStation station;
        // Declared after the station, so it is destroyed first and its folder reference is never
        // left pointing at a destroyed folder.
        WritingRemote remote(station.t.folder);
        // Installed again, this time with the writing remote databases.
        InstallReportsMenu(station.form, station.program, station.printer, &remote);
        station.t.ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
        const QString shown = station.run(c.item);

        EXPECT_TRUE(station.t.ui.inputAnswers.empty());
        EXPECT_EQ(station.caption, c.caption);
        EXPECT_EQ(station.batchName, QStringLiteral("Report.bat"));
        // The viewer shows the file's one line, with its CRLF ending turned into a newline.
        EXPECT_EQ(shown, c.listed + QLatin1Char('\n'));
        EXPECT_EQ(remote.scrubs, c.scrubs);
        EXPECT_EQ(remote.trainingWorkGroup, c.trainingWorkGroup);
        // Both reports set the printer to landscape.
        EXPECT_EQ(station.printer.state.orientation, QPageLayout::Landscape);
    }
}

// A station with the real remote databases' commands and a records folder where John Smith
// passed on 3/2/2026; the training report is asked for work group A.
struct TrainingStation : MenuStation {
    TrainingStation()
    {
        // The records folder holds one record file; its pass date, 3/2/2026, is the date the
        // report lists and the date the expiry is raised from.
        QDir().mkpath(t.folder.filePath(QStringLiteral("ESD/Records")));
        t.folder.write(QStringLiteral("ESD/Records/d0000000001d"),
                       "Scolaris record\r\n1234\r\nJohn Smith\r\nCourse, 3/2/2026 [Last Activity]\r\n"
                       "88% *[Cert. Test]*\r\n");
        // The real commands read the records from this folder.
        program.settings.CertDataBasePath = t.folder.filePath(QStringLiteral("ESD/Records"));
        InstallReportsMenu(form, program, printer, &commands);
        // The one input answer, the work group, given in lower case.
        t.ui.inputAnswers = {QStringLiteral("a")};
    }

    RemoteDatabaseReportCommands commands{program, &form};
};

// The training command of the real remote databases: the records folder read off the event
// loop, the expiry raised in the table and the names file, and the report shown.
TEST(ReportsMenuCommands, TrainingFromARecordsFolderRaisesTheExpiryAndShowsWhoPassed)
{
    TrainingStation station;

    const QString shown = station.run(&NameForm::mnuTraining);

    EXPECT_EQ(station.caption, QStringLiteral("ISO-9000 ESD Protection Certification Training Test Report"));
    EXPECT_EQ(shown, QStringLiteral("Acme Widgets Certification Training Report as of 03-20-2026\n"
                                    "LastName, FirstName            Grp  ID       Date course was passed\n\n"
                                    "Smith, John                   A    1234      03/02/2026\n"));
    EXPECT_TRUE(station.t.ui.messages.empty());
    EXPECT_TRUE(station.t.ui.boxes.empty());
    EXPECT_EQ(station.program.employees[0].EmpCertExpires, QDate(2027, 3, 2));
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("NAMES.TXT")).contains("03/02/2027"));
}

// The certification update waits its turn: while the employees are being updated from the remote
// data base (the scheduler's run), training raises no date and says what runs.
TEST(ReportsMenuCommands, TrainingWhileTheEmployeesAreBeingUpdatedIsRefusedAndRaisesNothing)
{
    TrainingStation station;
    // The expiry and the names file are noted before the run, so the test can show afterwards that
    // neither changed.
    const QDate expires = station.program.employees[0].EmpCertExpires;
    const QByteArray names = station.t.folder.read(QStringLiteral("NAMES.TXT"));

    {
        // The scrub's turn is held for the whole run, so training finds the employee work taken;
        // the turn is given back when the scope ends.
        const EmployeeTurn scrubbing(station.program.employeeWork, EmployeeJob::Scrub);
        station.run(&NameForm::mnuTraining);
    }

    ASSERT_EQ(station.t.ui.boxes.size(), 1u);
    EXPECT_EQ(station.t.ui.boxes[0].text, QStringLiteral("The employees are being updated from the remote data base.  "
                                                         "Please try again when that has finished."));
    EXPECT_EQ(station.windows.shown, 0);
    EXPECT_EQ(station.program.employees[0].EmpCertExpires, expires);
    EXPECT_EQ(station.t.folder.read(QStringLiteral("NAMES.TXT")), names);
    // The refused run gave the turn back untouched.
    EXPECT_FALSE(station.program.employeeWork.refusal(EmployeeJob::CertificationUpdate));
}

// The update command of the real remote databases: the remote employee table (SQLite through
// its ODBC driver) still holds Smith and Poe, so Doe is removed and shown in the list.
TEST(ReportsMenuCommands, TheEmployeeUpdateRemovesWhomTheRemoteTableLacksAndShowsTheList)
{
    QTemporaryDir remoteFolder;
    // A SQLite database file in a temporary folder, reached through its ODBC driver by connection
    // string.
    const QString connect =
        QStringLiteral("Driver=SQLite3;Database=%1").arg(remoteFolder.filePath(QStringLiteral("emp.db")));
    {
        // The inner scope closes this connection before the station opens the same database.
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, std::chrono::seconds(5));
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        ASSERT_TRUE(db.value()
                        .execute(QStringLiteral("CREATE TABLE ESD_EMP_BADGE (LAST_NAME VARCHAR(40), FIRST_NAME "
                                                "VARCHAR(40), BADGE VARCHAR(20), DEPT VARCHAR(20), EMPID VARCHAR(20))"))
                        .ok());
        // Two of the three records; B-7 is not in the remote table, so it is the one removed.
        ASSERT_TRUE(db.value()
                        .execute(QStringLiteral("INSERT INTO ESD_EMP_BADGE VALUES ('Smith', 'John', '', 'A', '1234'), "
                                                "('Poe', 'Ed', '', 'A', '99')"))
                        .ok());
    }
    // The station is built only after the remote table is ready.
    MenuStation station;
    Settings& s = station.program.settings;
    s.RemoteDbNamesConnectString = connect;
    s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ESD_EMP_BADGE");
    s.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO ESD_EMP_BADGE");
    s.NamesDbUsage = NamesUsage::DatabaseWhenMissing;
    // The real commands, installed in place of the station's null remote databases.
    RemoteDatabaseReportCommands remote(station.program, &station.form);
    InstallReportsMenu(station.form, station.program, station.printer, &remote);

    const QString shown = station.run(&NameForm::mnuScrub);

    EXPECT_EQ(station.caption, QStringLiteral("ISO-9000 ESD Employees removed from data base Report"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Doe"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Smith")));
    // Two of the three employees remain.
    EXPECT_EQ(station.program.employees.EmployeeCount(), 2);
}

TEST(ReportsMenuCommands, WithoutRemoteDatabasesTrainingSaysSoAndTheUpdateStillLooksForItsList)
{
    MenuStation station;
    station.t.ui.inputAnswers = {QStringLiteral(" ")};
    // Ok for each not-set-up box, then Cancel for the offer to open the missing removed list with
    // the viewer.
    station.t.ui.boxAnswers = {BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Cancel};
    station.run(&NameForm::mnuTraining);
    station.run(&NameForm::mnuScrub);

    // The box texts are gathered so that all three can be compared in order at once.
    std::vector<QString> boxes;
    for (const auto& box : station.t.ui.boxes)
        boxes.push_back(box.text);
    const std::vector<QString> expected = {
        QStringLiteral("The training records are not set up: no training report was written."),
        QStringLiteral("The remote employee database is not set up: no employee was updated or removed."),
        QStringLiteral(" Error opening ") + station.program.files.RemovedTxtPath
            + QStringLiteral(" . The file may be too large. Open it with the viewer?"),
    };
    EXPECT_EQ(boxes, expected);
    // Neither command shows a window: the update's list is never opened.
    EXPECT_EQ(station.windows.shown, 0);
}

}  // namespace
}  // namespace korvale
