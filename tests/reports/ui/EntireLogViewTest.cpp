// The view of the whole test log: the log or its filtered copy under the heading in the
// viewer, a copy too large for the viewer in the outside program, a log that cannot be read.
#include "reports/ui/EntireLogView.h"

#include <QStringList>  // before InstalledFont.h, which uses it

#include "InstalledFont.h"
#include "ModalWindows.h"
#include "PdfPrinter.h"
#include "TestProgram.h"
#include "common/ProgramFiles.h"
#include "platform/SharedFile.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/ReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QByteArray LogLines = "Smith, John         , A-1234             , 03-15-2026, 13:05:09, Wok, Lok, Rok, 001.25, "
                            "002.50, 003.75, A01, -5\r\n"
                            "Doe, Jane           , B-7                , 03-15-2026, 08:00:00, ComFail, *, *,     *,     "
                            "*,     *, A01, -5\r\n";
const QString StatKey = QStringLiteral("          Stat key: ok=in range, hi=resistance too high, lo=resistance too "
                                       "low, -=not used\n                    Date is in mm-dd-yyyy format\n\n");

struct LogView : ::testing::Test {
    LogView()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        t.program.settings.PrinterFontName = test::installedFont();
        t.program.settings.PrinterFontSize = 7.5f;
    }

    // Shows the log, noting what the viewer showed and which files went to the outside program.
    void show()
    {
        ShowEntireLog(t.program, printer, nullptr, [this](const QString& path) {
            outside.push_back(path);
            return true;
        });
    }

    void closeViewerNoting()
    {
        windows.then<DispForm>([this](DispForm& form) {
            caption = form.windowTitle();
            shown = form.TextBox->toPlainText();
            batch = t.program.report.ViewerBatchName;
            form.CloseBut->click();
        });
    }

    test::TestProgram t;
    test::PdfPrinter printer;
    test::ModalWindows windows;
    std::vector<QString> outside;
    QString caption;
    QString shown;
    QString batch;
};

TEST_F(LogView, WithNoStrapDisabledTheLogItselfIsShownUnderTheHeading)
{
    t.folder.write(QStringLiteral("LOG.TXT"), LogLines);
    t.program.settings.Use12HourFormat = 1;
    closeViewerNoting();

    show();

    EXPECT_EQ(caption, QStringLiteral("ISO-9000 ESD Protection Test Log   Acme as of 3/20/2026 02:05:09 PM"));
    EXPECT_EQ(shown, QStringLiteral("LastName, FirstName,  ID#,                 Date, Time, WristStat, LeftStat, "
                                    "RightStat, WristMegs, LeftMegs, RightMegs, Station, GMTdif\n")
                         + StatKey + QString::fromLatin1(LogLines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(batch, QStringLiteral("ViewLog.bat"));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("FormattedLog.TXT")));
    EXPECT_TRUE(outside.empty());
}

TEST_F(LogView, DisabledStrapsShowTheFilteredCopyLeftOnDisk)
{
    t.folder.write(QStringLiteral("LOG.TXT"), LogLines);
    t.program.settings.DisableStrapMask = 4;
    t.program.settings.Use12HourFormat = 1;
    closeViewerNoting();

    show();

    const QByteArray copy = "Smith, John         , A-1234             , 03-15-2026, 01:05:09 PM, Lok, Rok, 002.50, "
                            "003.75, A01, -5\r\n"
                            "Doe, Jane           , B-7                , 03-15-2026, 08:00:00 AM, *, *,     *,     *, "
                            "A01, -5\r\n";
    EXPECT_EQ(t.folder.read(QStringLiteral("FormattedLog.TXT")), copy);
    EXPECT_EQ(shown, QStringLiteral("LastName, FirstName,  ID#,                 Date, Time, LeftStat, RightStat, "
                                    "LeftMegs, RightMegs, Station, GMTdif\n")
                         + StatKey + QString::fromLatin1(copy).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(LogView, ACopyOfMoreThan32000BytesOpensInTheOutsideProgram)
{
    t.folder.write(QStringLiteral("LOG.TXT"), LogLines.repeated(1000));
    t.program.settings.DisableStrapMask = 7;

    show();

    // A copy of it, made for the outside program alone.
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(QFileInfo(outside[0]).fileName(), QStringLiteral("FormattedLog.TXT"));
    EXPECT_NE(QFileInfo(outside[0]).absolutePath(), QFileInfo(t.folder.filePath(QStringLiteral("LOG.TXT"))).absolutePath());
    QFile copy(outside[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), t.folder.read(QStringLiteral("FormattedLog.TXT")));
    EXPECT_EQ(windows.shown, 0);
}

// Asked whether to open it outside, the answer Ok says why there is nothing to open: the
// outside program gets a copy of a file, never a name.
TEST_F(LogView, AMissingLogAsksWhetherToOpenItOutside)
{
    for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::Ok}) {
        t.ui.boxes.clear();
        t.ui.boxAnswers = {answer, BoxAnswer::Ok};

        show();

        ASSERT_EQ(t.ui.boxes.size(), answer == BoxAnswer::Ok ? 2u : 1u);
        EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral(" Error opening ") + t.program.files.LogFilePath
                                          + QStringLiteral(" . The file may be too large. Open it with the viewer?"));
        if (answer == BoxAnswer::Ok) {
            EXPECT_EQ(t.ui.boxes[1].text,
                      QStringLiteral(" Error opening ") + t.program.files.LogFilePath + QStringLiteral(": ")
                          + sharedFileError(ENOENT));
        }
    }
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(windows.shown, 0);
}

// Printed to a file, the log goes where every report's printout goes, into the report folder,
// named after the log: never into the log folder that the stations share, whether the log
// itself or its copy without the disabled straps is shown.
TEST_F(LogView, APrintoutOfTheLogIsNamedAfterItInTheReportFolder)
{
    t.program.settings.LogDir = t.folder.filePath(QStringLiteral("logs/"));
    t.program.settings.ReportTxtDir = t.folder.filePath(QStringLiteral("reports/"));
    BuildFolderPaths(t.program.files, t.program.settings);
    QDir(t.folder.path()).mkpath(QStringLiteral("reports"));
    QDir(t.folder.path()).mkpath(QStringLiteral("logs"));
    t.folder.write(QStringLiteral("logs/LOG.TXT"), LogLines);
    for (const qint32 mask : {0, 4}) {
        SCOPED_TRACE(mask);
        t.program.settings.DisableStrapMask = mask;
        printer.documents.clear();
        const qsizetype printed = printer.jobs().size();
        windows.then<DispForm>([this](DispForm& form) {
            form.TextBox->selectAll();
            printer.dialogAnswers = {1};
            form.PrintBut->click();
            form.CloseBut->click();
        });

        show();

        ASSERT_EQ(printer.documents.size(), 1);
        EXPECT_EQ(PrintFileFor(printer.documents.front()), t.folder.filePath(QStringLiteral("reports/LOG.pdf")));
        EXPECT_EQ(printer.jobs().size(), printed + 1);
    }
}

}  // namespace
}  // namespace korvale
