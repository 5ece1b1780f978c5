// The station's printer behind its real dialog: a printout to a file is named after the report
// it is of, in the report's folder, so that one printout does not overwrite the last.
#include "reports/ui/SystemPrinter.h"

#include "ModalWindows.h"
#include "PdfPrinter.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(SystemPrinter, APrintoutToAFileIsNamedAfterItsReportBesideIt)
{
    QTemporaryDir reports;
    SystemPrinter printer;
    // As on a PC without a printer, or after a printout to a file.
    printer.nextJob().setOutputFormat(QPrinter::PdfFormat);
    for (const QString& report : {QStringLiteral("DAILY"), QStringLiteral("EXCEPT")}) {
        SCOPED_TRACE(qPrintable(report));
        test::ModalWindows windows;
        windows.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
        EXPECT_EQ(printer.chooseCopies(nullptr, reports.filePath(report + QStringLiteral(".TXT"))), 1);
        EXPECT_EQ(windows.pending(), 0u);
        const QString file = reports.filePath(report + QStringLiteral(".pdf"));
        EXPECT_EQ(printer.nextJob().outputFileName(), file);
        ASSERT_TRUE(PrintLines(printer, {QStringLiteral("the ") + report + QStringLiteral(" report")}));
        EXPECT_TRUE(test::pdfText(file).contains(QStringLiteral("the ") + report + QStringLiteral(" report")));
    }
    EXPECT_TRUE(QFile::exists(reports.filePath(QStringLiteral("DAILY.pdf"))));
}

}  // namespace
}  // namespace korvale
