#include "reports/LogReader.h"

#include "common/Job.h"
#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "common/WorkerThreads.h"
#include "platform/ByteScan.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/SharedFile.h"
#include "reports/StationsDateRange.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

using logfield::takeItem;
using logfield::trimmed;

constexpr qint64 ProgressBytes = 16 << 20;
constexpr qsizetype ChunkBytes = 1 << 20;

class OpenFile {
public:
    explicit OpenFile(const SharedFileOpen& opened)
        : fd(opened.fd)
        , error(opened.errorNumber)
    {
    }
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    qint64 size() const
    {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
    }

    const int fd;
    const int error;
};

// Calls `progress` now and then with the bytes that every part has read so far.
class SharedProgress {
public:
    SharedProgress(const LogReader::Progress& progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    {
    }

    void add(qint64 bytes)
    {
        if (!m_progress)
            return;
        const qint64 read = m_read += bytes;
        if (read < m_next.load())
            return;
        const std::lock_guard lock(m_mutex);
        if (read >= m_next.load()) {
            m_next = read + ProgressBytes;
            m_progress(m_read.load(), m_total);
        }
    }

    void finish()
    {
        if (m_progress)
            m_progress(m_read.load(), m_total);
    }

private:
    const LogReader::Progress& m_progress;
    const qint64 m_total;
    std::atomic<qint64> m_read{0};
    std::atomic<qint64> m_next{ProgressBytes};
    std::mutex m_mutex;
};

// What a part is handed to: each line, or (the whole file read as one part) each run of whole
// lines as read; and, when given, the end of each run's lines.
struct PartTaker {
    std::function<void(QByteArrayView line)> onLine;
    const std::function<void(QByteArray& run)>* onRun = nullptr;
    std::function<void()> runRead;
    const StationsDateRange* days = nullptr;  // the lines it excludes are passed over
};

// Reads the lines that start at or after `begin` and before `end` (-1: the end of the file),
// from a file in the code page. Reading starts one byte early: the line it is in then belongs
// to the part before.
int readPart(int opened, const QString& path, qint64 begin, qint64 end, const PartTaker& taker,
             SharedProgress& progress, const JobControl* job)
{
    OpenFile file(reopenSharedFile(opened, path));
    if (file.fd < 0)
        return file.error;
    const qint64 from = begin > 0 ? begin - 1 : 0;
    if (from > 0 && ::lseek(file.fd, from, SEEK_SET) != from)
        return errno;
    LineReader reader(file.fd, TestLogBound, ChunkBytes);
    LineReader::Read result;
    // A report whose caller gave up on it (the program is ending) stops, as a failed read.
    if (taker.onRun) {
        QByteArray run;
        while ((result = reader.nextRun(run)) == LineReader::Read::Run) {
            if (job && job->cancelled())
                return ECANCELED;
            const qsizetype size = run.size();
            (*taker.onRun)(run);
            progress.add(size);
        }
        return result == LineReader::Read::Failed ? reader.errorNumber() : 0;
    }
    QByteArrayView run;
    qint64 runStart = from;
    bool skipFirst = begin > 0;
    bool done = false;
    while (!done && (result = reader.nextRun(run)) == LineReader::Read::Run) {
        if (job && job->cancelled())
            return ECANCELED;
        forEachLine(run, [&](QByteArrayView line) {
            if (skipFirst) {
                skipFirst = false;
                return true;
            }
            if (end >= 0 && runStart + (line.data() - run.data()) >= end) {
                done = true;
                return false;
            }
            if (taker.days && taker.days->excludes(line))
                return true;
            taker.onLine(line);
            return true;
        });
        if (taker.runRead)
            taker.runRead();
        runStart += run.size();
        progress.add(run.size());
    }
    return !done && result == LineReader::Read::Failed ? reader.errorNumber() : 0;
}

}  // namespace

LogFields::LogFields(QByteArrayView line, int maxFields)
    : m_line(line)
{
    maxFields = std::clamp(maxFields, 1, MaxFields);
    QByteArrayView rest = line;
    while (m_count < maxFields - 1 && takeItem(rest, m_fields[size_t(m_count)]))
        ++m_count;
    m_fields[size_t(m_count++)] = trimmed(rest);
}

LogTestRecord::Read LogTestRecord::readHead(QByteArrayView line)
{
    QByteArrayView rest = line;
    if (!takeItem(rest, lastName))
        lastName = trimmed(line);
    else if (!lastName.isEmpty() && lastName != "*" && takeItem(rest, firstName) && takeItem(rest, id)
             && takeItem(rest, date)) {
        m_tail = rest;
        return Read::Record;
    }
    return lastName.isEmpty() || lastName == "*" ? Read::NoRecord : Read::Malformed;
}

LogTestRecord::Read LogTestRecord::readTail()
{
    // The time and the wrist status, which says what follows.
    QByteArrayView rest = m_tail;
    if (!takeItem(rest, time))
        return Read::Malformed;
    const bool more = takeItem(rest, wristStatus);
    if (!more)
        wristStatus = trimmed(rest);
    if (wristStatus == "ComFail" || wristStatus == "Out") {
        leftStatus = "*";
        rightStatus = "*";
        return Read::Record;
    }
    // The foot statuses and the three readings.
    QByteArrayView reading;
    if (!more || !takeItem(rest, leftStatus) || !takeItem(rest, rightStatus) || !takeItem(rest, reading)
        || !takeItem(rest, reading))
        return Read::Malformed;
    return Read::Record;
}

LogTestRecord::Read LogTestRecord::readTime()
{
    QByteArrayView rest = m_tail;
    if (!takeItem(rest, time))
        return Read::Malformed;
    // The wrist, left and right statuses and two readings, each ended by a comma, make the
    // rest whole whatever they hold; a line with fewer is read as readTail() reads it.
    constexpr int RestCommas = 5;
    if (CountCommas(rest, RestCommas) >= RestCommas)
        return Read::Record;
    LogTestRecord whole = *this;
    return whole.readTail();
}

LogTestRecord::Read LogTestRecord::from(QByteArrayView line, LogTestRecord& record)
{
    const Read head = record.readHead(line);
    return head == Read::Record ? record.readTail() : head;
}

namespace {

// A status is three bytes, compared as they stand: every test line of a long log passes here.
char resultLetter(QByteArrayView status, char strap)
{
    if (status.size() != 3)
        return 0;
    const char* bytes = status.data();
    if (bytes[0] != strap)
        return 0;
    if (bytes[1] == 'o' && bytes[2] == 'k')
        return 'g';
    if (bytes[1] == 'l' && bytes[2] == 'o')
        return 'L';
    if (bytes[1] == 'h' && bytes[2] == 'i')
        return 'H';
    return 0;
}

}  // namespace

void LogTestRecord::markResults(char* letters) const
{
    if (const char letter = resultLetter(wristStatus, 'W'))
        letters[0] = letter;
    if (const char letter = resultLetter(leftStatus, 'L'))
        letters[1] = letter;
    if (const char letter = resultLetter(rightStatus, 'R'))
        letters[2] = letter;
}

LogReader::LogReader(QString path, CodePage codePage)
    : m_path(std::move(path))
    , m_codePage(codePage)
{
}

bool LogReader::read(const std::function<void(QByteArrayView line)>& onLine, const Progress& progress)
{
    return readInParts(1, [&onLine](int, QByteArrayView line) { onLine(line); }, progress);
}

bool LogReader::readInParts(int parts, const std::function<void(int part, QByteArrayView line)>& onLine,
                            const Progress& progress)
{
    return readParts(parts, parts - 1, onLine, nullptr, progress);
}

bool LogReader::readInParts(int parts, const std::function<void(int part, QByteArrayView line)>& onLine,
                            const std::function<void(int part)>& runRead, const Progress& progress)
{
    return readParts(parts, parts - 1, onLine, nullptr, progress, nullptr, &runRead);
}

bool LogReader::readRuns(const std::function<void(QByteArray& run)>& onRun, const Progress& progress)
{
    return readParts(1, 0, {}, nullptr, progress, &onRun);
}

bool LogReader::readPartsInOrder(int threads, const std::function<void(int part, QByteArrayView line)>& onLine,
                                 const InOrder& order, const Progress& progress)
{
    // Several parts a thread, so that the first parts are taken while the last are read.
    return readParts(4 * std::max(1, threads), threads, onLine, &order, progress);
}

bool LogReader::readParts(int parts, int threads, const std::function<void(int part, QByteArrayView line)>& onLine,
                          const InOrder* order, const Progress& progress,
                          const std::function<void(QByteArray& run)>* onRun,
                          const std::function<void(int part)>* runRead)
{
    OpenFile file(openSharedFile(resolveFilePath(m_path), O_RDONLY));
    if (file.fd < 0) {
        m_error = file.error;
        return false;
    }
    const qint64 total = file.size();
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    LineReader reader(file.fd, TestLogBound, ChunkBytes);
    const TextEncodingFound found = detectTextEncoding(reader.start());
    m_utf8 = found.encoding == TextEncoding::Utf16LE || found.encoding == TextEncoding::Utf16BE;
    SharedProgress shared(progress, total);
    const JobControl* caller = CurrentJob();

    // A damaged byte (even a NUL) is a damaged line, not a lost log: anything that is not
    // UTF-16 is read in the code page, in parts.
    if (!m_utf8) {
        // Threads would cost more than they save on a small log.
        parts = int(std::clamp<qint64>(total / std::max<qint64>(1, m_minimumPartBytes), 1, std::max(1, parts)));
        // Each part opens the file opened here, even when a rewrite of the log has replaced it
        // meanwhile, so that all parts read one and the same log (where the system shows its
        // open files).
        const QString path = resolveFilePath(m_path);
        if (order)
            order->planned(parts);
        std::vector<int> errors(size_t(parts), 0);
        std::mutex mutex;
        std::condition_variable partDone;
        int partsDone = 0;  // in order: a part counts once those before it are done too
        std::vector<char> done(size_t(parts), 0);
        {
            WorkerThreads workers(std::min(threads, parts));
            for (int part = 0; part < parts; ++part) {
                const qint64 begin = total * part / parts;
                const qint64 end = part == parts - 1 ? -1 : total * (part + 1) / parts;
                auto job = [&, part, begin, end] {
                    // Done also when the part's work throws (memory that cannot be had), so that
                    // the wait for the parts in order ends; the failure then reaches the caller.
                    const auto markDone = qScopeGuard([&] {
                        if (!order)
                            return;
                        const std::lock_guard lock(mutex);
                        done[size_t(part)] = 1;
                        while (partsDone < parts && done[size_t(partsDone)])
                            ++partsDone;
                        partDone.notify_all();
                    });
                    if (order)
                        order->starting(part);
                    PartTaker taker{[&onLine, part](QByteArrayView line) { onLine(part, line); }, onRun, {},
                                    order ? order->days : nullptr};
                    if (runRead)
                        taker.runRead = [runRead, part] { (*runRead)(part); };
                    errors[size_t(part)] = readPart(file.fd, path, begin, end, taker, shared, caller);
                };
                if (!order && part == parts - 1)
                    job();  // this thread reads the last part meanwhile
                else
                    workers.add(job);
            }
            for (int part = 0; order && part < parts; ++part) {
                {
                    std::unique_lock lock(mutex);
                    partDone.wait(lock, [&] { return partsDone > part; });
                }
                order->partRead(part);
            }
            workers.waitUntilAtMost(0);
        }
        for (const int error : errors) {
            if (error != 0) {
                m_error = error;
                return false;
            }
        }
        shared.finish();
        return true;
    }

    if (order)
        order->planned(1);
    reader.skip(found.markSize);
    reader.setUnit(found.encoding == TextEncoding::Utf16LE ? LineUnit::Utf16LE : LineUnit::Utf16BE);
    shared.add(found.markSize);
    QByteArrayView run;
    QByteArray converted;
    LineReader::Read result;
    while ((result = reader.nextRun(run)) == LineReader::Read::Run) {
        if (caller && caller->cancelled()) {
            m_error = ECANCELED;
            return false;
        }
        shared.add(run.size());
        converted = decodeAs(run, found.encoding, m_codePage).toUtf8();
        if (onRun) {
            (*onRun)(converted);
            continue;
        }
        const StationsDateRange* const days = order ? order->days : nullptr;
        forEachLine(QByteArrayView(converted), [&](QByteArrayView line) {
            if (!days || !days->excludes(line))
                onLine(0, line);
            return true;
        });
        if (runRead)
            (*runRead)(0);
    }
    if (order)
        order->partRead(0);
    if (result == LineReader::Read::Failed) {
        m_error = reader.errorNumber();
        return false;
    }
    shared.finish();
    return true;
}

QString LogReader::decode(QByteArrayView bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : decodeAs(bytes, TextEncoding::CodePage, m_codePage);
}

bool LogReader::toLogLine(QByteArrayView line, int currentYear, LogLine& record) const
{
    return record.ParseLine(decode(line), currentYear) == FlagTrue;
}

bool LogReader::toTimedLogLine(QByteArrayView line, int currentYear, LogLine& record, qint64& skipped) const
{
    if (toLogLine(line, currentYear, record) && record.LogDate.isValid() && record.LogTime.isValid())
        return true;
    const QByteArrayView first = LogFields(line, 2)[0];
    if (!first.isEmpty() && first != "*")
        ++skipped;
    return false;
}

int LeadingWholeNumber(QByteArrayView text)
{
    text = logfield::trimmedFront(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000000; ++i)
        number = number * 10 + (text[i] - '0');
    return negative ? -number : number;
}

}  // namespace korvale
