// The station's printer behind its real dialog: a printout to a file is named after the report
// it is of, in the report's folder, so that one printout does not overwrite the last; the
// dialog itself is never given a file to open.
#include "reports/ui/SystemPrinter.h"

#include "ModalWindows.h"
#include "PdfPrinter.h"
#include "TestProgram.h"
#include "reports/ui/DispForm.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvale {
namespace {

TEST(PrintFileFor, IsTheDocumentsNameWithPdfForItsExtensionInItsFolder)
{
    const QString here = QDir::currentPath();
    const struct {
        QString document;
        QString file;
    } cases[] = {
        {QStringLiteral("/srv/esd/reports/DAILY.TXT"), QStringLiteral("/srv/esd/reports/DAILY.pdf")},
        {QStringLiteral("/srv/esd/HelpAutoGen.TXT"), QStringLiteral("/srv/esd/HelpAutoGen.pdf")},
        {QStringLiteral("/srv/esd/Leave Status"), QStringLiteral("/srv/esd/Leave Status.pdf")},
        {QStringLiteral("REPORT.TXT"), here + QStringLiteral("/REPORT.pdf")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintFileFor(c.document), c.file) << qPrintable(c.document);
}

// Qt's dialog would open a file's name itself when Print is pressed, and offer one in the home
// folder: it offers no printout to a file and holds no name, and nothing is written at home.
TEST(SystemPrinter, APrintoutToAFileIsNamedAfterItsReportBesideItAndTheDialogIsGivenNoName)
{
    QTemporaryDir reports;
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    SystemPrinter printer;
    // As on a PC without a printer.
    printer.nextJob().setOutputFormat(QPrinter::PdfFormat);
    for (const QString& report : {QStringLiteral("DAILY"), QStringLiteral("EXCEPT")}) {
        SCOPED_TRACE(qPrintable(report));
        test::ModalWindows windows;
        windows.then<QPrintDialog>([](QPrintDialog& dialog) {
            EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
            EXPECT_TRUE(dialog.printer()->outputFileName().isEmpty());
            dialog.accept();
        });
        EXPECT_EQ(printer.chooseCopies(nullptr, reports.filePath(report + QStringLiteral(".TXT"))), 1);
        EXPECT_EQ(windows.pending(), 0u);
        const QString file = reports.filePath(report + QStringLiteral(".pdf"));
        EXPECT_EQ(printer.printFile(), file);
        ASSERT_TRUE(PrintLines(printer, {QStringLiteral("the ") + report + QStringLiteral(" report")}));
        EXPECT_TRUE(test::pdfText(file).contains(QStringLiteral("the ") + report + QStringLiteral(" report")));
        EXPECT_TRUE(printer.nextJob().outputFileName().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(reports.filePath(QStringLiteral("DAILY.pdf"))));
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    qputenv("HOME", homeBefore);
}

// On a PC without a printer a printout from the viewer is written to a file: the message says
// which, and OPERATION.TXT keeps it.
TEST(SystemPrinter, APrintoutToAFileIsToldWithItsPathAndKeptInTheOperationsFile)
{
    test::TestProgram t;
    SystemPrinter printer;
    printer.nextJob().setOutputFormat(QPrinter::PdfFormat);
    DispForm form(t.program, printer);
    form.Form_Load();
    const QString document = t.folder.filePath(QStringLiteral("DAILY.TXT"));
    form.showText({QStringLiteral("Daily"), QStringLiteral("the daily report"), QString(), 10, 10, document});
    form.TextBox->selectAll();
    test::ModalWindows windows;
    windows.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
    form.PrintBut_Click();

    const QString file = t.folder.filePath(QStringLiteral("DAILY.pdf"));
    EXPECT_TRUE(test::pdfText(file).contains(QStringLiteral("the daily report")));
    const std::vector<QString> told = t.ui.messageTexts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(file)) << qPrintable(told[0]);
    EXPECT_TRUE(QString::fromLatin1(t.folder.read(QStringLiteral("OPERATION.TXT"))).contains(file));
}

// A printout to a file is written anew and put in the place of what had its name, as a report
// is: a file that had the name shares no contents with the printout, even one whose name a share
// user made a second name of a file outside (a hard link).
TEST(SystemPrinter, APrintoutToAFileTakesThePlaceOfTheFileUnderItsNameAndLeavesThatFileAsItWas)
{
    QTemporaryDir reports;
    ASSERT_TRUE(QDir(reports.path()).mkdir(QStringLiteral("outside")));
    const QString outside = reports.filePath(QStringLiteral("outside/private.txt"));
    const QString file = reports.filePath(QStringLiteral("REPORT.pdf"));
    QFile planted(outside);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly) && planted.write("private text\r\n") > 0);
    planted.close();
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(file).constData()), 0);
    SystemPrinter printer;
    printer.nextJob().setOutputFormat(QPrinter::PdfFormat);
    test::ModalWindows windows;
    windows.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.done(QDialog::Accepted); });

    ASSERT_EQ(printer.chooseCopies(nullptr, reports.filePath(QStringLiteral("REPORT.TXT"))), 1);
    EXPECT_EQ(printer.printFile(), file);
    QString error;
    EXPECT_TRUE(PrintLines(printer, {QStringLiteral("the monthly report")}, &error)) << qPrintable(error);

    EXPECT_TRUE(test::pdfText(file).contains(QStringLiteral("the monthly report")));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "private text\r\n");
    QStringList left = QDir(reports.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("REPORT.pdf"), QStringLiteral("outside")}));
}

}  // namespace
}  // namespace korvale
