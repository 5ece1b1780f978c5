#pragma once

#include "platform/CodePage.h"
#include "reports/ReportProgress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>

namespace korvale {

class LogLine;
class StationsDateRange;

// One line of the test log split at its commas without copying: each field trimmed of the
// blanks around it. Only the first `maxFields` fields are split; the last one holds the rest
// of the line.
class LogFields {
public:
    static constexpr int MaxFields = 16;

    explicit LogFields(QByteArrayView line, int maxFields = MaxFields);

    QByteArrayView line() const { return m_line; }
    // The field at `index`, empty when the line has fewer (or `index` is below 0). The count
    // never exceeds the array, but the compiler inlines this without the constructor and would
    // take a constant index past the array for a read of it, so the array's bound is stated too.
    QByteArrayView operator[](int index) const
    {
        return index >= 0 && index < std::min(m_count, MaxFields) ? m_fields[size_t(index)] : QByteArrayView();
    }

private:
    QByteArrayView m_line;
    std::array<QByteArrayView, MaxFields> m_fields;
    int m_count = 0;
};

// The fields of a log record that the test-matrix and exception reports read, as the stations
// write them: names, ID, date, time and the three statuses. A communication-failure or exit
// line has "*" in place of the foot statuses.
//
// A line is read in two steps, so that a report can pass over a line of another day after
// reading only its head: readHead() takes the names, the ID and the date, readTail() the rest.
// A line cut short or damaged is Malformed, to be passed over and counted.
struct LogTestRecord {
    QByteArrayView lastName;
    QByteArrayView firstName;
    QByteArrayView id;
    QByteArrayView date;
    QByteArrayView time;
    QByteArrayView wristStatus;
    QByteArrayView leftStatus;
    QByteArrayView rightStatus;

    enum class Read {
        Record,
        NoRecord,   // an empty line or a last name "*": a line that holds no record, by design
        Malformed,
    };
    Read readHead(QByteArrayView line);
    Read readTail();
    // After readHead(), the time alone, and whether readTail() would find the rest of a
    // record: for a report that passes over a line of another day but counts it when damaged.
    // The statuses are left unread.
    Read readTime();

    static Read from(QByteArrayView line, LogTestRecord& record);

    // Sets the result letter of wrist, left and right strap in `letters[0..2]`: 'g' for a
    // passed test, 'L' low, 'H' high. A strap whose status is none of these keeps its letter.
    void markResults(char* letters) const;

private:
    QByteArrayView m_tail;  // the line after the date's comma
};

// Reads the test log once, from start to end, in bounded memory, and hands each line to the
// report that reads it. Every report reads the log through this one reader, in one of three
// ways: as LogFields (the listings that take the first fields as they stand), as a
// LogTestRecord (the matrix and exception reports), or as a LogLine (toLogLine; the listings
// with exit times and the occupancy report). On well-formed lines the three agree.
//
// The log is in the stations' code page, or UTF-16 when it starts so (its lines are then
// handed out in UTF-8, and decode() reads them back).
class LogReader {
public:
    using Progress = ReportProgress;

    LogReader(QString path, CodePage codePage);

    // Calls `onLine` with each line (without its line end) until the end of the file, and
    // `progress`, when given, now and then with the bytes read of the whole. False when the
    // log cannot be opened or read: errorNumber() then says why.
    bool read(const std::function<void(QByteArrayView line)>& onLine, const Progress& progress = {});

    // The same for a reader that splits the lines itself (forEachLine): runs of whole lines
    // with their line ends, in file order. A copy of the whole log then costs a call a run,
    // not a call a line. The call may keep a run by swapping it out of `run`; the memory it
    // leaves there is read into next, so a run kept is never copied.
    bool readRuns(const std::function<void(QByteArray& run)>& onRun, const Progress& progress = {});

    // The same for a report that can take the log in parts at once: a large log is cut at
    // line ends into up to `parts` parts, read side by side on worker threads, and each line
    // is handed over with the number of its part (0 first). Within a part lines come in file
    // order; a part's lines all come before the next part's in the file. `progress` is called
    // from one thread at a time.
    bool readInParts(int parts, const std::function<void(int part, QByteArrayView line)>& onLine,
                     const Progress& progress = {});

    // The same for a report that holds on to a few lines before it reads them: `runRead` is
    // called on a part's thread after each run of that part's lines, while they are still valid.
    bool readInParts(int parts, const std::function<void(int part, QByteArrayView line)>& onLine,
                     const std::function<void(int part)>& runRead, const Progress& progress = {});

    // For a report that takes the parts in file order while later parts are still being read:
    // the log is cut into more parts than `threads`, read on worker threads only, oldest part
    // first, and `partRead` is called on the calling thread with each part in turn once it is
    // read (also after a failed one, so that no part waits for it in vain). `starting` is
    // called on a part's thread before it reads and may wait, to bound what the parts read
    // ahead hold. `planned` says how many parts there are before any is read. A log that
    // cannot be cut (UTF-16) comes as one part, its lines handed over on the calling thread.
    struct InOrder {
        std::function<void(int parts)> planned;
        std::function<void(int part)> starting;
        std::function<void(int part)> partRead;
        // When set, a line it excludes is passed over as it is read, in whatever form the log
        // is, rather than handed over: most lines of a long log lie outside a listing's days,
        // and handing each over cost more than looking at its date.
        const StationsDateRange* days = nullptr;
    };
    bool readPartsInOrder(int threads, const std::function<void(int part, QByteArrayView line)>& onLine,
                          const InOrder& order, const Progress& progress = {});

    // A part is at least this large (32 MB unless set): smaller logs take fewer parts.
    void setMinimumPartBytes(qint64 bytes) { m_minimumPartBytes = bytes; }

    int errorNumber() const { return m_error; }
    const QString& path() const { return m_path; }

    // The lines are handed out in UTF-8 (the log is UTF-16), not in the code page.
    bool linesInUtf8() const { return m_utf8; }

    // The text of (part of) a line as read.
    QString decode(QByteArrayView bytes) const;

    // A line as a LogLine, for the reports that take a log record whole.
    bool toLogLine(QByteArrayView line, int currentYear, LogLine& record) const;

    // toLogLine for the reports that need each record's date and time: false too when either
    // is not valid, and such a line is then counted in `skipped` unless it holds no record
    // (its first field empty or "*").
    bool toTimedLogLine(QByteArrayView line, int currentYear, LogLine& record, qint64& skipped) const;

private:
    bool readParts(int parts, int threads, const std::function<void(int part, QByteArrayView line)>& onLine,
                   const InOrder* order, const Progress& progress,
                   const std::function<void(QByteArray& run)>* onRun = nullptr,
                   const std::function<void(int part)>* runRead = nullptr);

    QString m_path;
    CodePage m_codePage;
    bool m_utf8 = false;
    qint64 m_minimumPartBytes = 32 << 20;
    int m_error = 0;
};

// The number that a text begins with, as the log's date parts are read ("03" is 3); 0 when it
// begins with none. Leading blanks are passed over.
int LeadingWholeNumber(QByteArrayView text);

}  // namespace korvale
