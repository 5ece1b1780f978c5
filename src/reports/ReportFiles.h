#pragma once

#include "common/WorkerThreads.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvale {

struct ProgramFiles;

// The reports, each written as a pair of files. The exception and not-tested-twice reports
// share one pair.
enum class ReportKind {
    Monthly,
    Vacation,
    Exceptions,
    Certification,
    DailyLog,
    IndividualLog,
    Attendance,
    Training,
    RemovedEmployees,
    Occupancy,
};

// A report's fixed-width text file and its comma-separated twin, with the site batch file
// that the viewer's "Print via macro" runs for it.
struct ReportFilePair {
    QString txtPath;
    QString csvPath;
    QString viewerBatchFile;
};

ReportFilePair reportFilePair(const ProgramFiles& files, ReportKind kind);

// Report text in the code page; a character it cannot hold becomes "?".
QByteArray EncodeReportText(QStringView text, CodePage codePage);

// Writes a report's files line by line, each line in the code page ("?" for a character it
// cannot hold) and ended with CR LF.
// The lines go to new files beside the report's files, which take their places only when
// commit() is called after the whole report was written; a report that fails leaves neither
// its new files nor the previous run's pair behind, so nothing stale is shown, printed or
// mailed as if it were the report just asked for. Report files are never appended to.
class ReportFileWriter {
public:
    ReportFileWriter(ReportFilePair pair, CodePage codePage);
    ~ReportFileWriter();  // without commit(): the new files and the old pair are removed
    ReportFileWriter(const ReportFileWriter&) = delete;
    ReportFileWriter& operator=(const ReportFileWriter&) = delete;

    const ReportFilePair& pair() const { return m_pair; }

    // Starts the text file, or the comma-separated file; false with errorNumber() set when the
    // new file cannot be created (its folder is missing, say).
    bool openText();
    bool openCsv();

    // Adds a line to the file opened last; false once writing failed.
    bool writeLine(const QString& line);
    // The same for lines already in the code page (EncodeReportText), each ended with CR LF.
    bool writeEncodedLines(QByteArrayView lines);

    // A report that lays out both files line by line opens both first and names the file
    // each time, so its comma-separated lines need not wait anywhere for the text to finish.
    enum class Part { Text, Csv };
    bool writeLine(Part part, const QString& line);
    bool writeEncodedLines(Part part, QByteArrayView lines);

    // Moves both new files over the report's pair; false when a file could not be moved (then
    // neither the new nor the old pair is left).
    bool commit();

    // The system's error number of the last failure.
    int errorNumber() const { return m_error; }

private:
    struct File;
    bool open(const QString& path, std::unique_ptr<File>& file);
    bool append(File* file, QByteArrayView lines);
    bool flush(File& file);
    void discard();

    ReportFilePair m_pair;
    CodePage m_codePage;
    std::unique_ptr<File> m_text;
    std::unique_ptr<File> m_csv;
    File* m_current = nullptr;
    bool m_committed = false;
    int m_error = 0;
    // Removes the previous run's files while the report is being written: they go whatever
    // becomes of this run, and the kernel takes a while to drop a large file's cached pages.
    WorkerThreads m_dropper{1};
};

}  // namespace korvale
