#pragma once

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace korvale {

class ReportFileWriter;

// The lines of a report's comma-separated file while its text file is still being written
// line for line beside them: kept in memory up to a few megabytes, then in a temporary file,
// so that a listing of millions of lines takes no more memory than a short one.
class LineSpool {
public:
    explicit LineSpool(CodePage codePage);

    // Adds a line in the code page, ended with CR LF. False once the temporary file failed.
    bool add(const QString& line);
    // The same for a line already in the code page, without its line end.
    bool addEncoded(QByteArrayView line);
    // The same for lines in the code page, each ended with CR LF.
    bool addEncodedLines(QByteArrayView lines);

    bool isEmpty() const { return m_empty; }

    // Writes the lines, in order, into the file `files` opened last.
    bool copyTo(ReportFileWriter& files);

    int errorNumber() const { return m_error; }

private:
    bool spill();

    CodePage m_codePage;
    QByteArray m_pending;
    QTemporaryFile m_file;
    bool m_empty = true;
    int m_error = 0;
};

}  // namespace korvale
