/*
 * Maps each report kind to its pair of files, and writes a report through new files that replace
 * that pair only at commit. ReportFileWriter keeps one File for the text part and one for the
 * comma-separated part. Each File has a temporary file beside its target and a pending buffer
 * written out in chunks of about 64 KiB. The first failure's error number stays in m_error, and
 * every later append or commit then fails. Opening a part starts removing its old target on
 * m_dropper; commit waits for those removals before renaming, and a writer destroyed without
 * commit discards everything.
 */
#include "reports/ReportFiles.h"

#include "common/ProgramFiles.h"
#include "platform/FolderLookup.h"
#include "platform/Umask.h"
#include "reports/ReportText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace korvale {

ReportFilePair reportFilePair(const ProgramFiles& f, ReportKind kind)
{
    switch (kind) {
    case ReportKind::Monthly:
        return {f.MonthlyTxtPath, f.MonthlyCsvPath, QStringLiteral("Report.bat")};
    case ReportKind::Vacation:
        return {f.VacationTxtPath, f.VacationCsvPath, QStringLiteral("Vacation.bat")};
    case ReportKind::Exceptions:
        return {f.ExceptTxtPath, f.ExceptCsvPath, QStringLiteral("Except.bat")};
    case ReportKind::Certification:
        return {f.CertifTxtPath, f.CertifCsvPath, QStringLiteral("Certif.bat")};
    case ReportKind::DailyLog:
        return {f.DailyTxtPath, f.DailyCsvPath, QStringLiteral("LogRep.bat")};
    case ReportKind::IndividualLog:
        return {f.IndivTxtPath, f.IndivCsvPath, QStringLiteral("Indiv.bat")};
    case ReportKind::Attendance:
        return {f.AttendTxtPath, f.AttendCsvPath, QStringLiteral("Attend.bat")};
    case ReportKind::Training:
        return {f.TrainingTxtPath, f.TrainingCsvPath, QStringLiteral("Report.bat")};
    case ReportKind::RemovedEmployees:
        return {f.RemovedTxtPath, f.RemovedCsvPath, QStringLiteral("Report.bat")};
    case ReportKind::Occupancy:
        return {f.OccupancyTxtPath, f.OccupancyCsvPath, QStringLiteral("Occupancy.bat")};
    }
    // A kind missing from the switch gets empty paths, which discard() passes over.
    return {};
}

QByteArray EncodeReportText(QStringView text, CodePage codePage)
{
    if (IsAscii(text)) {
        // The same in every code page, and most report text is.
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char* out = bytes.data();
        // Every ASCII code unit is below 128, so its value is already its byte in any code page.
        for (const QChar c : text)
            *out++ = char(c.unicode());
        return bytes;
    }
    return encodeText(text.toString(), codePage);
}

namespace {

// Lines gather in pending until it reaches this size; open() reserves 4096 bytes more, so the line
// that crosses the limit seldom makes the buffer grow.
constexpr qsizetype FlushBytes = 64 << 10;

// The new file is made beside the report file, so that the rename stays within one file system.
QString newFileTemplate(const QString& target)
{
    const QFileInfo info(target);
    // For example, "/r/OCC.TXT" gives "/r/.OCC.TXT.XXXXXX": a dot file whose X's QTemporaryFile
    // replaces with a unique suffix.
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

int errnoOr(int fallback)
{
    // Each caller clears errno just before the call it checks, so an older error is not taken; the
    // fallback keeps m_error non-zero when the failing call set no errno.
    return errno != 0 ? errno : fallback;
}

}  // namespace

struct ReportFileWriter::File {
    QTemporaryFile file;
    QByteArray pending;
    QString target;
};

ReportFileWriter::ReportFileWriter(ReportFilePair pair, CodePage codePage)
    : m_pair(std::move(pair))
    , m_codePage(codePage)
{
}

ReportFileWriter::~ReportFileWriter()
{
    if (!m_committed)
        discard();
}

bool ReportFileWriter::openText()
{
    return open(m_pair.txtPath, m_text);
}

bool ReportFileWriter::openCsv()
{
    return open(m_pair.csvPath, m_csv);
}

bool ReportFileWriter::open(const QString& path, std::unique_ptr<File>& file)
{
    // The file opened before is written out first; if that fails, the new file is not opened.
    if (m_current && !flush(*m_current))
        return false;
    file = std::make_unique<File>();
    // An existing report file of another letter case is the one replaced.
    file->target = resolveFilePath(path);
    file->pending.reserve(FlushBytes + 4096);
    file->file.setFileTemplate(newFileTemplate(path));
    errno = 0;
    if (!file->file.open()) {
        m_error = errnoOr(ENOENT);
        file.reset();
        // The partless writeLine now has no file and returns false.
        m_current = nullptr;
        return false;
    }
    // Reports are read by other programs and stations, as far as the umask lets files be read.
    file->file.setPermissions(UnderUmask(ReadWriteForAll));
    m_current = file.get();
    // The old report file starts going now on the worker thread, whether or not this run succeeds;
    // the lambda holds its own copy of the resolved path.
    m_dropper.add([target = file->target] { QFile::remove(target); });
    return true;
}

bool ReportFileWriter::writeLine(const QString& line)
{
    return writeEncodedLines(EncodeReportText(line, m_codePage) + "\r\n");
}

bool ReportFileWriter::writeEncodedLines(QByteArrayView lines)
{
    return append(m_current, lines);
}

bool ReportFileWriter::writeLine(Part part, const QString& line)
{
    return writeEncodedLines(part, EncodeReportText(line, m_codePage) + "\r\n");
}

bool ReportFileWriter::writeEncodedLines(Part part, QByteArrayView lines)
{
    return append(part == Part::Text ? m_text.get() : m_csv.get(), lines);
}

bool ReportFileWriter::append(File* file, QByteArrayView lines)
{
    // Nothing is buffered once a write has failed, so the file is never left with a gap in the
    // middle.
    if (!file || m_error != 0)
        return false;
    file->pending += lines;
    // For example, 65,000 pending bytes plus a 600-byte line make 65,600, which reaches 65,536 (64
    // KiB) and is written now; shorter totals stay buffered.
    return file->pending.size() < FlushBytes || flush(*file);
}

bool ReportFileWriter::flush(File& file)
{
    errno = 0;
    if (!file.pending.isEmpty() && file.file.write(file.pending) != file.pending.size()) {
        m_error = errnoOr(EIO);
        return false;
    }
    file.pending.truncate(0);  // keeps the room for the next lines
    // QFile's own buffer is pushed to the system as well, so an error shows up here rather than
    // unseen at close.
    if (!file.file.flush()) {
        m_error = errnoOr(EIO);
        return false;
    }
    return true;
}

bool ReportFileWriter::commit()
{
    if (m_error != 0)
        return false;
    // Both parts are written out before either is moved, so a write error is found while the old
    // names are untouched by renames.
    for (File* file : {m_text.get(), m_csv.get()}) {
        if (file && !flush(*file))
            return false;
    }
    m_dropper.waitUntilAtMost(0);  // else the old file's removal could take the new one
    for (File* file : {m_text.get(), m_csv.get()}) {
        if (!file)
            continue;
        file->file.close();
        // If the second rename fails, m_committed stays false, and the destructor's discard()
        // removes the text file already moved as well.
        if (std::rename(QFile::encodeName(file->file.fileName()).constData(),
                        QFile::encodeName(file->target).constData())
            != 0) {
            m_error = errnoOr(EIO);
            return false;
        }
        // The file now lives under the target's name, so the temporary-file object must not remove
        // it.
        file->file.setAutoRemove(false);
    }
    m_committed = true;
    return true;
}

void ReportFileWriter::discard()
{
    // Pending removals finish first, so none of them runs after this one and no file is left
    // behind.
    m_dropper.waitUntilAtMost(0);
    m_text.reset();  // the temporary files remove themselves
    m_csv.reset();
    m_current = nullptr;
    for (const QString& path : {m_pair.txtPath, m_pair.csvPath}) {
        if (!path.isEmpty())
            QFile::remove(resolveFilePath(path));
    }
}

}  // namespace korvale
