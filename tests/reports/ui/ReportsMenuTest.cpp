// The Reports menu commands of the monthly report, and what every command shares, end to end
// over a small names file and test log: the gate, the questions, the report written and shown or printed, and a report
// file too large for the viewer, unreadable or written by a failed run.
#include "reports/ui/ReportsMenu.h"

#include "EventWait.h"
#include "ReportsStation.h"
#include "common/PasswordHash.h"
#include "platform/SharedFile.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"
#include "station/ui/NameForm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

const QString ReportTxt = QStringLiteral("REPORT.TXT");
const QString ReportCsv = QStringLiteral("REPORT.CSV");
const QString Title = QStringLiteral("Acme Widgets Monthly ESD Protection Test Report for March 2026");
const QString MonthlyCaption = QStringLiteral("ISO-9000 ESD Protection Monthly Test Report");

using test::employee;
using test::installedFont;
using test::ReportsStation;
using test::SearchPath;
using test::writeStandIn;

class ReportsMenuTest : public ::testing::Test, public ReportsStation {};

TEST_F(ReportsMenuTest, ViewMonthlyShowsTheReportJustWrittenForTheEmployeeChosen)
{
    // Answers feed the input prompts in order: "3" is the month and " " is the work group answer
    // that leads to the employee selection form. The later test uses "A" to cover a whole group
    // instead.
    t.ui.inputAnswers = {QStringLiteral("3"), QStringLiteral(" ")};
    // Handlers queued with windows.then run in order as each form opens, so the selection form has
    // to come before the viewer; pending() of 0 at the end shows both ran.
    windows.then<IndividualEmployeeSelectionForm>([](IndividualEmployeeSelectionForm& form) {
        // The names file has three employees; index 1 is Doe, Jane, as the checks on the shown
        // text and on ReportEmployeeIndex confirm.
        EXPECT_EQ(form.EmployeeSelectionCombo->count(), 3);
        form.EmployeeSelectionCombo->setCurrentIndex(1);
        form.OKBut->click();
    });
    QString shown;
    windows.then<DispForm>([&](DispForm& form) {
        EXPECT_EQ(form.windowTitle(), MonthlyCaption);
        // While the viewer is open it uses the printer font setting at 7.5 points, and the batch
        // name is set; once the command returns it is expected to be empty again.
        EXPECT_EQ(form.TextBox->font().family(), program.settings.PrinterFontName);
        EXPECT_DOUBLE_EQ(form.TextBox->font().pointSizeF(), 7.5);
        EXPECT_EQ(program.report.ViewerBatchName, QStringLiteral("Report.bat"));
        shown = form.TextBox->toPlainText();
        // A printout of the whole text, so without the hint; no copy is printed.
        form.TextBox->selectAll();
        // A dialog answer of 0 copies prints no job, as in the copies test below, yet the report
        // file is still handed to the printer and recorded in documents.
        printer.dialogAnswers = {0};
        form.PrintBut->click();
        form.CloseBut->click();
    });
    menu.mnuDisplayReport_Click();

    EXPECT_EQ(windows.pending(), 0u);
    // The printout is of the report file: a printout to a file is named after it.
    EXPECT_EQ(printer.documents, QStringList{program.files.MonthlyTxtPath});
    // asShown turns the file into the text the viewer holds, so the viewer must show the report
    // file exactly as written.
    EXPECT_EQ(shown, asShown(ReportTxt));
    EXPECT_TRUE(shown.contains(Title));
    EXPECT_TRUE(shown.contains(QStringLiteral("Doe, Jane")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Smith, John")));
    EXPECT_EQ(program.report.ReportEmployeeIndex, 1);
    EXPECT_EQ(printer.state.orientation, QPageLayout::Landscape);
    EXPECT_FLOAT_EQ(printer.state.fontSize, 7.5f);
    EXPECT_TRUE(program.report.ViewerBatchName.isEmpty());
    // No message box of any kind came up during the whole command.
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(ReportsMenuTest, AWorkGroupSkipsTheEmployeeQuestionAndCoversTheWholeGroup)
{
    // An earlier report was for Doe alone.
    program.report.ReportEmployeeIndex = 1;
    program.report.ReportEmployeeName = QStringLiteral("Doe, Jane");
    t.ui.inputAnswers = {QStringLiteral("3"), QStringLiteral("A")};
    QString shown;
    windows.then<DispForm>([&](DispForm& form) {
        shown = form.TextBox->toPlainText();
        form.CloseBut->click();
    });
    menu.mnuDisplayReport_Click();

    EXPECT_EQ(windows.shown, 1);
    // Only the month and work group are asked; no selection form opens, since the one window shown
    // is the viewer.
    EXPECT_EQ(t.ui.inputPrompts.size(), 2u);
    EXPECT_TRUE(shown.contains(QStringLiteral("Smith, John")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Poe, Ed")));
    // Doe is left out, so in this names file Doe is outside group A.
    EXPECT_FALSE(shown.contains(QStringLiteral("Doe, Jane")));
    EXPECT_EQ(program.report.ReportEmployeeIndex, ReportParameters::AllEmployees);
}

// Each case on a station of its own.
TEST(ReportsMenu, AnAnswerThatEndsTheCommandWritesNothingAndShowsNothing)
{
    // Each case lists its prompt answers in order, with nullopt being a cancelled prompt;
    // selectionCancelled also queues a Cancel on the employee form.
    const struct {
        const char* name;
        std::vector<std::optional<QString>> answers;
        bool selectionCancelled;
    } cases[] = {
        {"month cancelled", {std::nullopt}, false},
        {"no month number", {QStringLiteral("abc")}, false},
        {"work group cancelled", {QStringLiteral("3"), std::nullopt}, false},
        {"work group emptied", {QStringLiteral("3"), QString()}, false},
        {"employee cancelled", {QStringLiteral("3"), QStringLiteral(" ")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both commands are tried, each on a fresh station, so consumed answers or queued forms
        // from one run cannot leak into the next.
        for (const bool print : {false, true}) {
            ReportsStation station;
            // An earlier report is written first, so the later check proves an ended command
            // neither rewrites nor removes it.
            station.t.folder.write(ReportTxt, "last month's report\r\n");
            station.t.ui.inputAnswers.assign(c.answers.begin(), c.answers.end());
            if (c.selectionCancelled) {
                station.windows.then<IndividualEmployeeSelectionForm>(
                    [](IndividualEmployeeSelectionForm& form) { form.CancelBut->click(); });
            }
            if (print)
                station.menu.mnuPrintReport_Click();
            else
                station.menu.mnuDisplayReport_Click();

            EXPECT_EQ(station.t.folder.read(ReportTxt), "last month's report\r\n");
            EXPECT_FALSE(station.t.folder.exists(ReportCsv));
            // Only the employee case opens a window, and that window is the selection form itself.
            EXPECT_EQ(station.windows.shown, c.selectionCancelled ? 1 : 0);
            EXPECT_EQ(station.printer.dialogsShown, 0);
            // Every prepared answer was taken, so each case asks up to the answer that ends it.
            EXPECT_TRUE(station.t.ui.inputAnswers.empty());
        }
    }
}

TEST_F(ReportsMenuTest, WithoutTheAdministratorPasswordNothingIsAsked)
{
    // With an administrator password hash set and the gate started, each command asks for the
    // password before anything else.
    program.settings.AdminPassword = HashPassword(QStringLiteral("secret"), 1000);
    StartAdminGate(program.adminSession());
    // One cancelled password prompt for each of the two commands.
    t.ui.passwordAnswers = {std::nullopt, std::nullopt};
    menu.mnuDisplayReport_Click();
    menu.mnuPrintReport_Click();

    EXPECT_EQ(t.ui.passwordPrompts.size(), 2u);
    // No input prompt at all: the gate stops each command before the month question.
    EXPECT_TRUE(t.ui.inputPrompts.empty());
    EXPECT_FALSE(t.folder.exists(ReportTxt));
}

TEST_F(ReportsMenuTest, AFailedRunShowsItsFailureAndNeitherShowsNorPrintsAnEarlierReport)
{
    t.folder.write(ReportTxt, "last month's report\r\n");
    // A log that is there but cannot be read.
    QFile::remove(t.folder.filePath(QStringLiteral("LOG.TXT")));
    QDir().mkpath(t.folder.filePath(QStringLiteral("LOG.TXT")));
    for (const bool print : {false, true}) {
        t.ui.inputAnswers = {QStringLiteral("3"), QStringLiteral("A")};
        // One Ok per run, for the error box that run shows.
        t.ui.boxAnswers = {BoxAnswer::Ok};
        if (print)
            menu.mnuPrintReport_Click();
        else
            menu.mnuDisplayReport_Click();
    }

    // One box per command, so the print run fails the same way as the display run.
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_TRUE(t.ui.boxes[0].text.startsWith(QStringLiteral(" Error opening Log file ")));
    EXPECT_EQ(windows.shown, 0);
    EXPECT_EQ(printer.dialogsShown, 0);
    // The failed run removed the earlier report, so neither the viewer nor the printer could fall
    // back on it.
    EXPECT_FALSE(t.folder.exists(ReportTxt));
}

// Each case on a station of its own.
TEST(ReportsMenu, PrintMonthlyPrintsEachCopyAsAJobOfItsOwnInLandscape)
{
    // A cancelled dialog (nullopt) gives a box and no job, 0 copies gives no box and no job, and 3
    // copies gives three separate jobs.
    const struct {
        std::optional<int> copies;
        int jobs;
        std::vector<QString> boxes;
    } cases[] = {
        {std::nullopt, 0, {QStringLiteral(" Cancel pressed or printer error")}},
        {0, 0, {}},
        {3, 3, {}},
    };
    for (const auto& c : cases) {
        // A trace value of -1 marks the cancelled-dialog case.
        SCOPED_TRACE(c.copies ? *c.copies : -1);
        ReportsStation station;
        station.t.ui.inputAnswers = {QStringLiteral("3"), QStringLiteral("A")};
        station.t.ui.boxAnswers = {BoxAnswer::Ok};
        station.printer.dialogAnswers = {c.copies};
        station.menu.mnuPrintReport_Click();

        std::vector<QString> boxes;
        for (const auto& box : station.t.ui.boxes)
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(station.windows.shown, 0);
        // The report file is handed to the printer in every case, even when the dialog is
        // cancelled or zero copies are asked.
        EXPECT_EQ(station.printer.documents, QStringList{station.t.program.files.MonthlyTxtPath});
        ASSERT_EQ(station.printer.jobs().size(), c.jobs);
        // Every line of the report is printed; the printout spaces words its own way.
        const QStringList reportLines = station.asShown(ReportTxt).split(QLatin1Char('\n'));
        for (const QString& job : station.printer.jobs()) {
            EXPECT_TRUE(test::pdfPages(job).landscape);
            const QString printed = test::pdfText(job).simplified();
            for (const QString& line : reportLines)
                EXPECT_TRUE(printed.contains(line.simplified())) << qPrintable(line);
            EXPECT_TRUE(printed.contains(QStringLiteral("Poe, Ed")));
        }
    }
}

// Each case on a station of its own.
TEST(ReportsMenu, PrintingTheMonthlyReportWarnsOfARefusedFontAndStopsAtARefusedSize)
{
    // A font name that is not installed only warns and still prints, while a size of 0 warns and
    // prints nothing.
    const QString noSuchFont = QStringLiteral("Nonexistent Typewriter 77");
    const struct {
        QString fontName;
        float fontSize;
        QString warning;
        bool printed;
    } cases[] = {
        {noSuchFont, 7.5f,
         noSuchFont + QStringLiteral(" not accepted as a printer font name.  Click Setup GeneralConfiguration and try "
                                     "Courier or Courier New"),
         true},
        {installedFont(), 0, QStringLiteral(" 0 not accepted as a font size"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        ReportsStation station;
        station.t.folder.write(ReportTxt, "a report line\r\n");
        station.program.settings.PrinterFontName = c.fontName;
        station.program.settings.PrinterFontSize = c.fontSize;
        // One Ok answers the single warning box.
        station.t.ui.boxAnswers = {BoxAnswer::Ok};

        // PrintMonthlyReport is called directly on an already written file, so no questions are
        // asked; its result says whether anything was printed.
        EXPECT_EQ(station.menu.PrintMonthlyReport(), c.printed);
        ASSERT_EQ(station.t.ui.boxes.size(), 1u);
        EXPECT_EQ(station.t.ui.boxes[0].text, c.warning);
        ASSERT_EQ(station.printer.jobs().size(), c.printed ? 1 : 0);
        if (c.printed) {
            EXPECT_TRUE(test::pdfText(station.printer.jobs()[0]).contains(QStringLiteral("a report line")));
        }
    }
}

// The outside program was started on a copy of the report at `report`, in a folder of the
// program's own, not on the report's shared name, and saw the report in it: the copy's name.
QString expectPrivateCopy(const test::ProgramFolder& folder, const QString& program, const QString& report)
{
    // The outside program records its arguments in <name>-args.txt; decodeName turns those bytes
    // into a path.
    const QString copy = QFile::decodeName(folder.read(program + QStringLiteral("-args.txt")).trimmed());
    EXPECT_EQ(QFileInfo(copy).fileName(), QFileInfo(report).fileName());
    // Same file name in a different folder: the program got a copy, not the shared file.
    EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(report).absolutePath());
    QFile original(report);
    EXPECT_TRUE(original.open(QIODevice::ReadOnly));
    // The -seen.txt bytes must equal the original report, so the copy holds the same content.
    EXPECT_EQ(folder.read(program + QStringLiteral("-seen.txt")), original.readAll());
    return copy;
}

TEST_F(ReportsMenuTest, AReportOfMoreThan32000BytesOpensInTheOutsideProgramInstead)
{
    writeStandIn(t.folder, QStringLiteral("viewer"));
    program.settings.AltViewerPath = t.folder.filePath(QStringLiteral("viewer"));
    // One view is used for both files, so only the file size decides where each report opens.
    const ReportView view{QStringLiteral("Report.bat"), MonthlyCaption, 7.5f, 7.5f, true, {}};

    // 32000 bytes still opens in the viewer, while 32001 bytes goes to the outside program.
    const QString fits = writeFileOfSize(QStringLiteral("FITS.TXT"), 32000);
    QString shown;
    windows.then<DispForm>([&](DispForm& form) {
        shown = form.TextBox->toPlainText();
        form.CloseBut->click();
    });
    menu.showReportFile(fits, view);
    EXPECT_EQ(shown, asShown(QStringLiteral("FITS.TXT")));

    const QString large = writeFileOfSize(QStringLiteral("LARGE.TXT"), 32001);
    menu.showReportFile(large, view);
    // The outside program runs on its own, so the test waits up to 120 seconds for it to record
    // its arguments.
    ASSERT_TRUE(test::waitUntil([&] { return t.folder.exists(QStringLiteral("viewer-args.txt")); }, 120s));
    const QString copy = expectPrivateCopy(t.folder, QStringLiteral("viewer"), large);
    // The copy goes when the program that shows it ends.
    EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(copy); }, 120s));
    // The one viewer window was the 32000-byte file; the larger file opened no viewer and no box.
    EXPECT_EQ(windows.shown, 1);
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(ReportsMenuTest, AWindowsPathLeftInTheSettingsOpensLargeReportsWithTheDesktopOpener)
{
    writeStandIn(t.folder, QStringLiteral("xdg-open"));
    // Putting the folder on the search path lets the command find the desktop opener written
    // there.
    const SearchPath path(t.folder.path());
    // A drive-letter path with backslashes, which the message below names as a Windows path.
    program.settings.AltViewerPath = QStringLiteral("C:\\Program Files\\Accessories\\Wordpad.exe");
    const QString large = writeFileOfSize(QStringLiteral("LARGE.TXT"), 40000);
    menu.showReportFile(large, {QStringLiteral("Report.bat"), MonthlyCaption, 7.5f, 7.5f, true, {}});

    ASSERT_TRUE(test::waitUntil([&] { return t.folder.exists(QStringLiteral("xdg-open-args.txt")); }, 120s));
    expectPrivateCopy(t.folder, QStringLiteral("xdg-open"), large);
    // An informational message, kept apart from the boxes, says which program was used instead.
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(
        QStringLiteral("The alternate viewer C:\\Program Files\\Accessories\\Wordpad.exe is a Windows path.  The "
                       "report is opened with xdg-open instead")));
    // The desktop opener took the report, so the viewer never opened.
    EXPECT_EQ(windows.shown, 0);
}

TEST_F(ReportsMenuTest, ALargeReportWhoseOutsideProgramCannotStartIsShownInTheViewer)
{
    // A viewer path where no file exists, so starting the outside program fails.
    program.settings.AltViewerPath = t.folder.filePath(QStringLiteral("no-such-viewer"));
    const QString large = writeFileOfSize(QStringLiteral("LARGE.TXT"), 32001);
    // Ok answers the "Could not find" box, after which the report falls back to the viewer.
    t.ui.boxAnswers = {BoxAnswer::Ok};
    QString shown;
    windows.then<DispForm>([&](DispForm& form) {
        shown = form.TextBox->toPlainText();
        form.CloseBut->click();
    });
    menu.showReportFile(large, {QStringLiteral("Report.bat"), MonthlyCaption, 7.5f, 7.5f, true, {}});

    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral(" Could not find ") + program.settings.AltViewerPath
                                      + QStringLiteral(". Please check the path of the alternate viewer in the Setup "
                                                       "General Configuration window."));
    // The fallback viewer shows the whole file even though it is over the size limit.
    EXPECT_EQ(shown, asShown(QStringLiteral("LARGE.TXT")));
}

// The outside program gets a copy of a file, never a name: asked whether to open a missing file
// outside, the answer Ok says why there is nothing to open.
TEST_F(ReportsMenuTest, AMissingReportFileAsksWhetherToOpenItOutsideAndOkSaysWhyItCannot)
{
    program.settings.AltViewerPath = t.folder.filePath(QStringLiteral("no-such-viewer"));
    const QString missing = t.folder.filePath(QStringLiteral("MISSING.TXT"));
    // The first box asks whether to open the unreadable file outside.
    const QString question =
        QStringLiteral(" Error opening ") + missing + QStringLiteral(" . The file may be too large. Open it with the viewer?");
    // The second box gives the error that copying a missing file reports.
    const QString notFound = QStringLiteral(" Error opening ") + missing + QStringLiteral(": ") + sharedFileError(ENOENT);
    // Cancel stops after the question; Ok tries to copy the file, fails, and shows why.
    for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::Ok}) {
        // Boxes are cleared on each pass so each answer's boxes are checked on their own.
        t.ui.boxes.clear();
        t.ui.boxAnswers = {answer, BoxAnswer::Ok};
        menu.showReportFile(missing, {QStringLiteral("Report.bat"), MonthlyCaption, 7.5f, 7.5f, true, {}});

        std::vector<QString> boxes;
        for (const auto& box : t.ui.boxes)
            boxes.push_back(box.text);
        const std::vector<QString> expected =
            answer == BoxAnswer::Ok ? std::vector<QString>{question, notFound} : std::vector<QString>{question};
        EXPECT_EQ(boxes, expected);
    }
    // In neither pass is the viewer opened for the missing file.
    EXPECT_EQ(windows.shown, 0);
}

TEST_F(ReportsMenuTest, ASecondReportIsRefusedWhileOneIsUnderWay)
{
    t.ui.inputAnswers = {QStringLiteral("3"), QStringLiteral(" ")};
    t.ui.boxAnswers = {BoxAnswer::Ok};
    // The print command is triggered while the display command still has its selection form open,
    // and it is refused with a box.
    windows.then<IndividualEmployeeSelectionForm>([&](IndividualEmployeeSelectionForm& form) {
        menu.mnuPrintReport_Click();
        form.CancelBut->click();
    });
    menu.mnuDisplayReport_Click();

    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("A report is being written.  Please try again when it is finished."));
    // Only the display command's two questions were asked; the refused print command asked none.
    EXPECT_EQ(t.ui.inputPrompts.size(), 2u);
}

TEST_F(ReportsMenuTest, TheMainWindowOffersEveryReportsCommand)
{
    NameForm form(program);
    // Installing the reports menu wires its commands into the main name window.
    InstallReportsMenu(form, program, printer);

    for (QAction* item : {form.mnuPrintReport, form.mnuDisplayReport, form.mnuViewLog, form.mnuDaily,
                          form.mnuIndividualLog, form.mnuExceptions, form.mnuExceptions2, form.mnuCertification,
                          form.mnuAttendance, form.mnuVacation, form.mnuTraining, form.mnuScrub, form.mnuOccupancy,
                          form.mnuErrorLog})
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->text());

    // A cancelled month prompt ends the command, so a single prompt proves the menu item reaches
    // the display command.
    t.ui.inputAnswers = {std::nullopt};
    form.mnuDisplayReport->trigger();
    EXPECT_EQ(t.ui.inputPrompts.size(), 1u);
}

}  // namespace
}  // namespace korvale
