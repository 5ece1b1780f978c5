#pragma once

#include <QString>

namespace korvale {

// What a report writer returns: whether the report's files were written, and the messages
// its caller puts to the user or, in an unattended run, to the operations log.
struct ReportStatus {
    bool written = false;
    // The failure, as the message box shows it; empty when written.
    QString failure;
    // Log lines that were no record (cut short, a field missing) and were passed over.
    qint64 skippedLogLines = 0;

    bool ok() const { return written; }
};

}  // namespace korvale
