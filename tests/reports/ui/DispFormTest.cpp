// The text viewer: what it shows, when "Print via macro" is offered and what it runs, the
// printer font it sets, and printing a text, a selection and an edited text.
#include "reports/ui/DispForm.h"

#include "EventWait.h"
#include "InstalledFont.h"
#include "PdfPrinter.h"
#include "TestProgram.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvale {
namespace {

using namespace std::chrono_literals;

using test::installedFont;

// A family name the font system is expected not to have, used for a refused printer font.
const QString NoSuchFont = QStringLiteral("Nonexistent Typewriter 77");

// A batch file that notes the folder it ran in and how many arguments it got, in a file that
// appears whole.
QByteArray recordingBatch()
{
    // The file is written under a temporary name and moved at the end, so a wait for batch-ran.txt
    // never reads it half written. Its first line is the working folder and its second the
    // argument count.
    return "pwd > batch.tmp\necho \"$#\" >> batch.tmp\nmv batch.tmp batch-ran.txt\n";
}

struct ViewerStation {
    ViewerStation()
    {
        // The viewer takes its printer font from these settings when it loads, so each station
        // starts with an installed font at size 9.
        program.settings.PrinterFontName = installedFont();
        program.settings.PrinterFontSize = 9;
    }

    // A viewer loaded for `batchName` and showing `text`.
    DispForm& open(const QString& batchName, const QString& text = QStringLiteral("line one\nline two"))
    {
        // Set before the form loads, because whether Print via macro is offered depends on this
        // name and on the folder's files.
        program.report.ViewerBatchName = batchName;
        form.Form_Load();
        // The last two numbers are the view's point size and the printer's font size. The next
        // test finds 11 in the text box and 8 in the printer state.
        form.showText({QStringLiteral("Test Caption"), text, installedFont(), 11, 8});
        return form;
    }

    void selectLines(int first, int last)
    {
        // The anchor is the start of the first line. The end is the last line's start plus its
        // length minus one, which leaves out the line separator that length() counts.
        QTextCursor cursor(form.TextBox->document()->findBlockByNumber(first));
        cursor.setPosition(form.TextBox->document()->findBlockByNumber(last).position()
                               + form.TextBox->document()->findBlockByNumber(last).length() - 1,
                           QTextCursor::KeepAnchor);
        form.TextBox->setTextCursor(cursor);
    }

    // Esc typed where the focus usually is: in the text.
    void pressEscape()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the text box, not the form, so the form must handle an Esc that arrives while
        // the text has the focus.
        QApplication::sendEvent(form.TextBox, &press);
    }

    test::TestProgram t;
    Program& program = t.program;
    test::PdfPrinter printer;
    // Declared after `program` and `printer` because the form takes both by reference when it is
    // built, and members are built in declaration order.
    DispForm form{program, printer};
};

class DispFormTest : public ::testing::Test, public ViewerStation {};

TEST_F(DispFormTest, ShowsTheTextUnderItsCaptionInTheFontAskedAndSetsThePrinter)
{
    open(QString());

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Test Caption"));
    EXPECT_EQ(form.TextBox->toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(form.TextBox->isReadOnly());
    EXPECT_EQ(form.TextBox->font().family(), installedFont());
    EXPECT_DOUBLE_EQ(form.TextBox->font().pointSizeF(), 11);
    EXPECT_EQ(printer.state.fontName, installedFont());
    EXPECT_FLOAT_EQ(printer.state.fontSize, 8);
    EXPECT_EQ(form.CloseBut->text(), QStringLiteral("Close"));
    EXPECT_TRUE(form.CloseBut->isDefault());
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(DispFormTest, PrintViaMacroIsOfferedOnlyForABatchFileThatIsInTheProgramFolder)
{
    // The batch file is written under the given name into the program folder. The name is matched
    // to the file ignoring letter case, and an empty name, a missing file or another file's name
    // keeps the button hidden.
    const struct {
        const char* batchName;
        const char* fileInFolder;
        bool offered;
    } cases[] = {
        {"", "Report.bat", false},
        {"Report.bat", nullptr, false},
        {"Report.bat", "Report.bat", true},
        {"Report.bat", "REPORT.BAT", true},  // stations share folders with case-blind systems
        {"Help.bat", "Report.bat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.batchName) + " / " + (c.fileInFolder ? c.fileInFolder : "no file"));
        ViewerStation station;
        if (c.fileInFolder)
            station.t.folder.write(QString::fromLatin1(c.fileInFolder), recordingBatch());
        station.open(QString::fromLatin1(c.batchName));
        // isVisibleTo checks the button against its form, since the form itself is never shown
        // here.
        EXPECT_EQ(station.form.PrintViaMacroBut->isVisibleTo(&station.form), c.offered);
    }
}

TEST_F(DispFormTest, APrinterFontTheFontSystemRefusesIsNamedInAWarningAndTheOldOneKept)
{
    const QString kept = printer.state.fontName;
    const struct {
        QString fontName;
        float fontSize;
        QString warning;
        QString fontAfter;
        float sizeAfter;
    } cases[] = {
        {NoSuchFont, 9,
         NoSuchFont + QStringLiteral(" not accepted as a font name.  Try Courier or Courier New.  Will now use ") + kept,
         kept, 9},
        {installedFont(), 0, QStringLiteral(" 0 not accepted as a font size"), installedFont(), 10},
        {installedFont(), -7.5, QStringLiteral("-7.5 not accepted as a font size"), installedFont(), 10},
        {installedFont(), 5000, QStringLiteral(" 5000 not accepted as a font size"), installedFont(), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        ViewerStation station;
        station.t.ui.boxAnswers = {BoxAnswer::Ok};
        station.program.settings.PrinterFontName = c.fontName;
        station.program.settings.PrinterFontSize = c.fontSize;
        // Loading the form alone applies the settings to the printer, with no text shown.
        station.form.Form_Load();

        ASSERT_EQ(station.t.ui.boxes.size(), 1u);
        EXPECT_EQ(station.t.ui.boxes[0].text, c.warning);
        EXPECT_EQ(station.printer.state.fontName, c.fontAfter);
        EXPECT_FLOAT_EQ(station.printer.state.fontSize, c.sizeAfter);
    }
}

TEST_F(DispFormTest, ARefusedFontNameStillShowsTheText)
{
    program.settings.PrinterFontName = NoSuchFont;
    t.ui.boxAnswers = {BoxAnswer::Ok};
    form.Form_Load();
    form.showText({QStringLiteral("Caption"), QStringLiteral("still here"), NoSuchFont, 10, 10});

    EXPECT_EQ(form.TextBox->toPlainText(), QStringLiteral("still here"));
    // The view falls back to another family instead of the refused name, and the text is still
    // loaded.
    EXPECT_NE(form.TextBox->font().family(), NoSuchFont);
}

TEST_F(DispFormTest, PrintWithoutASelectionHintsFirstThenPrintsTheWholeTextAsEditedOncePerCopy)
{
    open(QString(), QStringLiteral("first line\nsecond line"));
    form.TextBox->appendPlainText(QStringLiteral("typed in the viewer"));
    // One OK for the hint box that comes before printing with no selection. The dialog answer 2
    // asks for two copies, which gives two jobs.
    t.ui.boxAnswers = {BoxAnswer::Ok};
    printer.dialogAnswers = {2};
    form.PrintBut_Click();

    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("To only print a portion of this file, select the portion to be "
                                                 "printed and click the Print button."));
    ASSERT_EQ(printer.jobs().size(), 2);
    // Each copy holds the caption above the text in its order, the line typed in the viewer
    // included, all on one page.
    for (const QString& job : printer.jobs()) {
        const QString text = test::pdfText(job);
        const qsizetype caption = text.indexOf(QStringLiteral("Test Caption"));
        EXPECT_GE(caption, 0);
        EXPECT_GT(text.indexOf(QStringLiteral("first line")), caption);
        EXPECT_GT(text.indexOf(QStringLiteral("second line")), text.indexOf(QStringLiteral("first line")));
        EXPECT_TRUE(text.contains(QStringLiteral("typed in the viewer")));
        EXPECT_EQ(test::pdfPages(job).count, 1);
    }
}

TEST_F(DispFormTest, PrintOfASelectionPrintsOnlyTheSelectedLinesWithoutTheHint)
{
    open(QString(), QStringLiteral("alpha\nbravo\ncharlie\ndelta"));
    // Lines are numbered from zero, so this selects bravo and charlie.
    selectLines(1, 2);
    printer.dialogAnswers = {1};
    form.PrintBut_Click();

    EXPECT_TRUE(t.ui.boxes.empty());
    ASSERT_EQ(printer.jobs().size(), 1);
    const QString text = test::pdfText(printer.jobs()[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Test Caption")));
    EXPECT_TRUE(text.contains(QStringLiteral("bravo")));
    EXPECT_TRUE(text.contains(QStringLiteral("charlie")));
    EXPECT_FALSE(text.contains(QStringLiteral("alpha")));
    EXPECT_FALSE(text.contains(QStringLiteral("delta")));
}

TEST_F(DispFormTest, CancelInThePrinterDialogOrNoCopiesPrintsNothingAndSaysNothing)
{
    // No answer means the dialog was cancelled; 0 and -1 are copy counts that print nothing. The
    // dialog is still shown once, and no box or message follows.
    for (const std::optional<int> answer : {std::optional<int>(), std::optional<int>(0), std::optional<int>(-1)}) {
        ViewerStation station;
        station.open(QString());
        // A selection is made so that no hint box comes first and the dialog is the only thing
        // shown.
        station.selectLines(0, 0);
        station.printer.dialogAnswers = {answer};
        station.form.PrintBut_Click();

        EXPECT_EQ(station.printer.dialogsShown, 1);
        EXPECT_TRUE(station.printer.jobs().isEmpty());
        EXPECT_TRUE(station.t.ui.boxes.empty());
        EXPECT_TRUE(station.t.ui.messages.empty());
    }
}

TEST_F(DispFormTest, ALongTextRunsOnToNewPagesInThePrintersFontAndTheOrientationTheViewSet)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines.append(QStringLiteral("row %1").arg(i, 3, 10, QLatin1Char('0')));
    open(QString(), lines.join(QLatin1Char('\n')));
    printer.state.orientation = QPageLayout::Landscape;
    // All 300 lines are selected, which also keeps the hint box away. The orientation set above
    // must carry into the job.
    selectLines(0, 299);
    printer.dialogAnswers = {1};
    form.PrintBut_Click();

    ASSERT_EQ(printer.jobs().size(), 1);
    const test::PdfPages pages = test::pdfPages(printer.jobs()[0]);
    EXPECT_GT(pages.count, 1);
    EXPECT_TRUE(pages.landscape);
    const QString text = test::pdfText(printer.jobs()[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("row 001")));
    EXPECT_TRUE(text.contains(QStringLiteral("row 300")));
    // In the printer's font, which the viewer took from the settings.
    EXPECT_TRUE(test::pdfFonts(printer.jobs()[0]).contains(installedFont().remove(QLatin1Char(' '))));
}

// The text without blanks and line ends, as a printout read back keeps its characters in order
// whatever their spacing and wherever a line went on to the next.
QString characters(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// A report under its heading, taken a second before the caption's moment, with a column line as
// wide as the daily log's with station columns, a line somewhat wider and one far wider than
// any page, printed in a small font on either page orientation.
TEST(DispFormPrinting, EveryCharacterOfEveryLineIsPrintedAndTheHeadingOnce)
{
    // The caption's time is one second after the text's own heading line, so the two lines differ
    // in the printout.
    const QString caption = QStringLiteral("ISO-9000 ESD Protection Daily Log Report   Acme Widgets as of 3/20/2026 14:05:10");
    QStringList wide;
    for (int i = 1; i <= 90; ++i)
        wide.append(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')));
    // The caption and the first line both contain the report's title, yet the title must appear
    // once in the printout, while every character of every line, that first one included, must
    // still be found.
    const QStringList lines{
        QStringLiteral("ISO-9000 ESD Protection Daily Log Report   Acme Widgets as of 3/20/2026 14:05:09"),
        QStringLiteral("          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, -=not used"),
        QStringLiteral("LastName,  FirstName,       ID#,           Date, Time, WristStat, LeftStat, RightStat, "
                       "WristMegs, LeftMegs, RightMegs, Station, GmtDiff"),
        QStringLiteral("Smith               , John                , A-1234              , 03-02-2026, 08:00:00, Wok, "
                       "Lok, Rok,   1.25,   0.95,   1.10, B07, -5"),
        wide.join(QLatin1Char(' ')),
        QStringLiteral("last line"),
    };
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
        ViewerStation station;
        station.form.Form_Load();
        station.form.showText({caption, lines.join(QLatin1Char('\n')), installedFont(), 10, 7.5F});
        station.printer.state.orientation = orientation;
        // Answers the hint box, which appears because nothing is selected.
        station.t.ui.boxAnswers = {BoxAnswer::Ok};
        station.printer.dialogAnswers = {1};
        station.form.PrintBut_Click();

        ASSERT_EQ(station.printer.jobs().size(), 1);
        const QString printed = characters(test::pdfText(station.printer.jobs()[0]));
        for (const QString& line : lines)
            EXPECT_TRUE(printed.contains(characters(line))) << qPrintable(line);
        EXPECT_EQ(printed.count(QStringLiteral("DailyLogReport")), 1);
    }
}

// The daily log's column line with the station columns, in a printer font so large that even
// at its smallest it is wider than a portrait page: it goes on to the next printed line after a
// blank or a comma, and no column name is cut in two.
TEST(DispFormPrinting, ALineWiderThanThePageGoesOnAfterABlankOrAComma)
{
    const QString columns = QStringLiteral("LastName,  FirstName,       ID#,           Date, Time, WristStat, LeftStat, "
                                           "RightStat, WristMegs, LeftMegs, RightMegs, Station, GmtDiff");
    ViewerStation station;
    station.form.Form_Load();
    // A printer font size of 16 makes this line wider than a portrait page.
    station.form.showText({QStringLiteral("Daily"), columns, installedFont(), 10, 16});
    station.printer.state.orientation = QPageLayout::Portrait;
    station.t.ui.boxAnswers = {BoxAnswer::Ok};
    station.printer.dialogAnswers = {1};
    station.form.PrintBut_Click();

    ASSERT_EQ(station.printer.jobs().size(), 1);
    QStringList printed = test::pdfText(station.printer.jobs()[0]).split(QLatin1Char('\n'));
    for (QString& line : printed)
        line = characters(line);
    // The column names, split at blanks and commas. Each must appear whole on some printed line,
    // and the names must be spread over at least two lines.
    const QStringList names = columns.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    qsizetype linesHoldingNames = 0;
    for (const QString& line : printed) {
        if (std::any_of(names.begin(), names.end(), [&](const QString& name) { return line.contains(name); }))
            ++linesHoldingNames;
    }
    EXPECT_GE(linesHoldingNames, 2) << "the line fitted the page, so its wrap was not tried";
    for (const QString& name : names) {
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const QString& line) { return line.contains(name); }))
            << qPrintable(name) << " is cut in two";
    }
}

TEST_F(DispFormTest, PrintViaMacroAndEscRunTheBatchFileInTheProgramFolderWithoutArguments)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "button");
        ViewerStation station;
        // The file is report.bat while the batch name is Report.bat, so the name must be matched
        // ignoring letter case here too.
        station.t.folder.write(QStringLiteral("report.bat"), recordingBatch());
        station.open(QStringLiteral("Report.bat"));
        station.form.show();
        if (byEscape)
            station.pressEscape();
        else
            station.form.PrintViaMacroBut->click();

        // The batch file runs on its own; its last step makes the file appear.
        ASSERT_TRUE(test::waitUntil([&] { return station.t.folder.exists(QStringLiteral("batch-ran.txt")); }, 120s));
        const QList<QByteArray> noted = station.t.folder.read(QStringLiteral("batch-ran.txt")).split('\n');
        // pwd prints the folder without a trailing slash, while the folder path ends in one.
        EXPECT_EQ(QString::fromLocal8Bit(noted.value(0)) + QLatin1Char('/'), station.t.folder.path());
        EXPECT_EQ(noted.value(1), "0");
        // Running the batch file does not close the viewer.
        EXPECT_TRUE(station.form.isVisible());
    }
}

TEST_F(DispFormTest, EscWithoutABatchFileClosesTheViewer)
{
    // The batch name has no file in the folder, so Esc closes the viewer instead of running
    // anything.
    open(QStringLiteral("Report.bat"));
    form.show();
    pressEscape();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DispFormTest, ClosingTheViewerForgetsTheBatchFileOfTheView)
{
    for (const bool byCloseBox : {false, true}) {
        ViewerStation station;
        station.program.report.ViewerBatchName = QStringLiteral("Report.bat");
        bool sawText = false;
        // MakeShowInViewer shows the viewer modally and returns only when it closes, so this timer
        // runs inside that event loop and finds the viewer as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<DispForm*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            sawText = shown->TextBox->toPlainText() == QStringLiteral("shown");
            if (byCloseBox)
                shown->close();
            else
                shown->CloseBut->click();
        });
        MakeShowInViewer(station.program, station.printer, nullptr)(
            {QStringLiteral("Caption"), QStringLiteral("shown"), installedFont(), 10, 12});

        EXPECT_TRUE(sawText);
        EXPECT_TRUE(station.program.report.ViewerBatchName.isEmpty());
        // After the viewer closes, the printer keeps the font size of the last text shown, 12.
        EXPECT_FLOAT_EQ(station.printer.state.fontSize, 12);
    }
}

}  // namespace
}  // namespace korvale
