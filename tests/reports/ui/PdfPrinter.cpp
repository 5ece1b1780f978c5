/*
 * Stands in for the report printer in tests: every job becomes a numbered PDF file in a temporary
 * folder, and the copies dialog answers from a script. nextJob makes a fresh PDF printer and
 * advances the job counter, and printFile names the file for the current count, so it names the
 * current job only after nextJob has been called. The free functions read finished PDFs back
 * through the pdftotext, pdffonts and pdfinfo tools.
 */
#include "PdfPrinter.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvale::test {

namespace {

// A run that does not finish, or that exits with a nonzero code, is recorded as a non-fatal test
// failure carrying the tool's error output; whatever standard output there was is still returned.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits for the tool to finish however long it takes: a deadline would only decide
    // whether this machine is fast.
    EXPECT_TRUE(process.waitForFinished(-1)) << qPrintable(program);
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(program) << ": " << process.readAllStandardError().constData();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

std::optional<int> PdfPrinter::chooseCopies(QWidget*, const QString& document)
{
    // The dialog is counted and its document noted before the script is checked, so an unexpected
    // dialog still shows up in both.
    ++dialogsShown;
    documents.append(document);
    if (dialogAnswers.empty()) {
        ADD_FAILURE() << "the printer dialog was not expected";
        return std::nullopt;
    }
    const std::optional<int> answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

QPrinter& PdfPrinter::nextJob()
{
    // Replacing the pointer destroys the previous job's printer, so a reference returned by an
    // earlier call must not be used after the next one.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    ++m_jobs;
    return *m_printer;
}

QString PdfPrinter::printFile() const
{
    return m_dir.filePath(QStringLiteral("job-%1.pdf").arg(m_jobs));
}

QStringList PdfPrinter::jobs() const
{
    QStringList files;
    // Job numbers run from 1 to the count; a number whose file was never written is left out, so
    // the list can be shorter than the count.
    for (int job = 1; job <= m_jobs; ++job) {
        const QString file = m_dir.filePath(QStringLiteral("job-%1.pdf").arg(job));
        if (QFileInfo::exists(file))
            files.append(file);
    }
    return files;
}

QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString pdfFonts(const QString& path)
{
    return run(QStringLiteral("pdffonts"), {path});
}

PdfPages pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    PdfPages pages;
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Without a Pages line, the capture is empty and toInt gives 0.
    pages.count = count.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    // A square page gives portrait, and so does a missing size line, whose two captures both read
    // as 0.
    pages.landscape = size.captured(1).toDouble() > size.captured(2).toDouble();
    return pages;
}

}  // namespace korvale::test
