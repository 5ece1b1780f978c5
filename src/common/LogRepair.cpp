#include "common/LogRepair.h"

#include "common/ErrorDetail.h"
#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/ProgramFiles.h"
#include "common/TestLog.h"
#include "common/WorkerThreads.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/SharedFile.h"
#include "platform/UserInteraction.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvale {

namespace {

using logfield::readAsText;
using logfield::trimmed;

constexpr int MaxPieces = 13;
constexpr int MessageSeconds = 2;
constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 JulianDay2000 = 2451545;  // 1 January 2000

struct SortKey {
    qint64 moment;
    quint32 line;
};

// A stable merge sort by moment. The result is the number of pairs of records in which the
// earlier one in the file has the later moment: the exchanges that putting the log in order
// takes.
quint64 sortCountingExchanges(std::vector<SortKey>& keys)
{
    const size_t n = keys.size();
    quint64 exchanges = 0;
    constexpr size_t Run = 32;
    for (size_t low = 0; low < n; low += Run) {
        const size_t high = std::min(low + Run, n);
        for (size_t i = low + 1; i < high; ++i) {
            const SortKey key = keys[i];
            size_t j = i;
            for (; j > low && keys[j - 1].moment > key.moment; --j)
                keys[j] = keys[j - 1];
            exchanges += i - j;
            keys[j] = key;
        }
    }
    std::vector<SortKey> merged(n);
    for (size_t width = Run; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n);
            const size_t high = std::min(low + 2 * width, n);
            const auto first = keys.begin();
            if (middle == high || keys[middle - 1].moment <= keys[middle].moment) {
                std::copy(first + low, first + high, merged.begin() + low);
                continue;
            }
            size_t i = low, j = middle, out = low;
            while (i < middle && j < high) {
                if (keys[j].moment < keys[i].moment) {
                    exchanges += middle - i;
                    merged[out++] = keys[j++];
                } else {
                    merged[out++] = keys[i++];
                }
            }
            std::copy(first + i, first + middle, merged.begin() + out);
            std::copy(first + j, first + high, merged.begin() + out + (middle - i));
        }
        keys.swap(merged);
    }
    return exchanges;
}

ErrorInfo systemError(int number, const QString& description = {})
{
    ErrorInfo error = fileError(number != 0 ? number : EIO, QStringLiteral("korvale"));
    if (!description.isEmpty())
        error.description = description;
    return error;
}

QString becauseOf(const ErrorInfo& error)
{
    return QStringLiteral(" while trying to repair it, due to ") + ErrorDetailText(error);
}

// Where a line lies in the old file.
struct LineSpan {
    qint64 offset;
    qint64 length;
};

// The lines of a stretch of the log: the records with their moments, and the rest.
struct LineScan {
    std::vector<LineSpan> records;  // trimmed
    std::vector<SortKey> keys;  // a record's moment and its place in `records`
    std::vector<LineSpan> others;  // neither records nor blank: kept as they are
    qint64 linesRead = 0;

    void append(const LineScan& scan)
    {
        const auto first = quint32(records.size());
        records.insert(records.end(), scan.records.begin(), scan.records.end());
        for (const SortKey& key : scan.keys)
            keys.push_back({key.moment, first + key.line});
        others.insert(others.end(), scan.others.begin(), scan.others.end());
        linesRead += scan.linesRead;
    }
};

// The lines of `text`, which lies at `base` in the file; a line ends at LF only, so a CR
// without an LF after it stays inside its line.
LineScan scanLines(QByteArrayView text, qint64 base, int currentYear)
{
    LineScan scan;
    const size_t expected = size_t(text.size() / 80);
    scan.records.reserve(expected);
    scan.keys.reserve(expected);
    const qsizetype to = text.size();
    for (qsizetype start = 0; start < to;) {
        const char* lineBreak = static_cast<const char*>(std::memchr(text.data() + start, '\n', size_t(to - start)));
        const qsizetype end = lineBreak ? lineBreak - text.data() : to;
        ++scan.linesRead;
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        const QByteArrayView record = trimmed(line);
        if (record.isEmpty())
            continue;
        if (const auto moment = LogRecordMoment(record, currentYear)) {
            scan.keys.push_back({*moment, quint32(scan.records.size())});
            scan.records.push_back({base + (record.data() - text.data()), record.size()});
        } else {
            if (line.endsWith('\r'))
                line.chop(1);
            scan.others.push_back({base + (line.data() - text.data()), line.size()});
        }
    }
    return scan;
}

// Scans the log as the line reader hands it out, so that only the lines' places and moments
// stay in memory. The reader also ends a line at a CR alone, where the log's lines end at LF
// only: the bytes after a run's last LF are carried over to the next run.
class LogScanner {
public:
    // `expectedSize` is the size of the log, to make room for its lines at once: growing the
    // lists would copy them and hold them twice for a moment.
    LogScanner(int currentYear, qint64 expectedSize)
        : m_currentYear(currentYear)
        , m_scanners(WorkerThreads::forBulkWork())
    {
        constexpr qint64 RecordSize = 100;  // a little less than a record of a station
        scan.records.reserve(size_t(expectedSize / RecordSize));
        scan.keys.reserve(size_t(expectedSize / RecordSize));
    }

    void add(QByteArrayView run)
    {
        qsizetype from = 0;
        if (!m_carried.isEmpty()) {
            const qsizetype lineBreak = run.indexOf('\n');
            if (lineBreak < 0) {
                m_carried += run;
                m_read += run.size();
                return;
            }
            m_carried += run.first(lineBreak + 1);
            scan.append(scanLines(m_carried, m_carriedAt, m_currentYear));
            m_carried.clear();
            from = lineBreak + 1;
        }
        const qsizetype lastBreak = run.lastIndexOf('\n');
        const qsizetype whole = std::max(from, lastBreak + 1);
        scanStretches(run.sliced(from, whole - from), m_read + from);
        m_carried = run.sliced(whole).toByteArray();
        m_carriedAt = m_read + whole;
        m_read += run.size();
    }

    // The last line, when the log does not end in a line break.
    void finish()
    {
        scan.append(scanLines(m_carried, m_carriedAt, m_currentYear));
        m_carried.clear();
    }

    // What was read after the last line break.
    const QByteArray& carried() const { return m_carried; }

    LineScan scan;

private:
    // A large run is scanned on several cores at once, in stretches that end at line breaks.
    void scanStretches(QByteArrayView text, qint64 base)
    {
        constexpr qsizetype StretchSize = 1 << 20;
        const qsizetype parts = std::clamp<qsizetype>(text.size() / StretchSize, 1, m_scanners.count() + 1);
        std::vector<qsizetype> bounds{0};
        for (qsizetype i = 1; i < parts; ++i) {
            const char* from = text.data() + std::max(text.size() * i / parts, bounds.back());
            const char* lineBreak =
                static_cast<const char*>(std::memchr(from, '\n', size_t(text.data() + text.size() - from)));
            bounds.push_back(lineBreak ? lineBreak + 1 - text.data() : text.size());
        }
        bounds.push_back(text.size());

        std::vector<LineScan> scans(static_cast<size_t>(parts));
        const auto scanPart = [&](size_t i) {
            scans[i] = scanLines(text.sliced(bounds[i], bounds[i + 1] - bounds[i]), base + bounds[i], m_currentYear);
        };
        for (size_t i = 1; i < scans.size(); ++i)
            m_scanners.add([&scanPart, i] { scanPart(i); });
        scanPart(0);  // this thread scans the first stretch
        m_scanners.waitUntilAtMost(0);
        for (const LineScan& part : scans)
            scan.append(part);
    }

    int m_currentYear;
    WorkerThreads m_scanners;
    qint64 m_read = 0;  // the bytes handed out so far
    QByteArray m_carried;
    qint64 m_carriedAt = 0;
};

// Reads lines back from the old file a window of it at a time. The lines in the order of
// their moments mostly follow each other in the file, or run in step in a few places of it
// when stations' logs were merged one after the other; the windows shrink when the lines
// jump about, so that a shuffled log is not read many times over.
class LineFetcher {
public:
    explicit LineFetcher(int fd)
        : m_fd(fd)
    {
    }

    // The bytes of `span`, valid until the next call; none when the read fails (errno says why).
    std::optional<QByteArrayView> fetch(const LineSpan& span)
    {
        ++m_uses;
        Window* oldest = &m_windows[0];
        for (Window& window : m_windows) {
            if (span.offset >= window.start && span.offset + span.length <= window.start + window.size) {
                window.lastUse = m_uses;
                ++window.served;
                return QByteArrayView(window.bytes.data() + (span.offset - window.start), span.length);
            }
            if (window.lastUse < oldest->lastUse)
                oldest = &window;
        }
        Window& window = *oldest;
        if (window.size > 0) {
            if (window.served <= 1)
                m_span = std::max(m_span / 2, MinSpan);
            else if (window.served >= 4)
                m_span = std::min(m_span * 2, MaxSpan);
        }
        const qint64 wanted = std::max(m_span, span.length);
        if (qint64(window.bytes.size()) < wanted)
            window.bytes.resize(size_t(wanted));
        qint64 got = 0;
        while (got < span.length) {
            const ssize_t n = ::pread(m_fd, window.bytes.data() + got, size_t(wanted - got), off_t(span.offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;  // the file was cut short under the lock
                window.size = 0;
                return std::nullopt;
            }
            got += n;
        }
        window.start = span.offset;
        window.size = got;
        window.lastUse = m_uses;
        window.served = 1;
        return QByteArrayView(window.bytes.data(), span.length);
    }

private:
    static constexpr qint64 MinSpan = 1 << 8;
    static constexpr qint64 MaxSpan = 1 << 16;

    struct Window {
        std::vector<char> bytes;
        qint64 start = 0;
        qint64 size = 0;
        quint64 lastUse = 0;
        int served = 0;
    };

    int m_fd;
    std::array<Window, 16> m_windows;
    quint64 m_uses = 0;
    qint64 m_span = MaxSpan;
};

// The repair itself, under the write lock; the messages it returns are shown once the lock
// is released, since a message lets events run that may append to the log.
Outcome repair(const QString& path, const QString& shownPath, int currentYear, CodePage codePage, Clock& clock)
{
    const QString openError = QStringLiteral(" Error opening ") + shownPath;
    if (!sharedNameTaken(path))
        return Outcome::failed(openError + becauseOf(systemError(ENOENT)), MessageSeconds);

    const FileWriteLock lock(path, clock);
    if (!lock.isLocked())
        return Outcome::failed(openError + becauseOf(systemError(lock.errorNumber(), lock.error())), MessageSeconds);
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFile(path, O_RDONLY);
    file.fd = opened.fd;
    struct stat status {};
    if (file.fd < 0)
        return Outcome::failed(openError + becauseOf(systemError(opened.errorNumber)), MessageSeconds);
    if (::fstat(file.fd, &status) != 0)
        return Outcome::failed(openError + becauseOf(systemError(errno)), MessageSeconds);

    // A sparse log's holes take no disk and hold no lines: room is made for what it stores.
    LogScanner scanner(currentYear, std::min<qint64>(status.st_size, qint64(status.st_blocks) * 512));
    {
        constexpr qsizetype ChunkBytes = 8 << 20;  // a stretch for each core of most machines
        LineReader reader(file.fd, TestLogBound, ChunkBytes);
        QByteArrayView run;
        LineReader::Read read;
        while ((read = reader.nextRun(run)) == LineReader::Read::Run)
            scanner.add(run);
        if (read == LineReader::Read::Failed) {
            return Outcome::failed(QStringLiteral(" Error reading ") + shownPath
                                       + becauseOf(systemError(reader.errorNumber())) + QStringLiteral(" at line ")
                                       + SignedNumberText(scanner.scan.linesRead) + QLatin1Char(' ')
                                       + decodeText(scanner.carried(), codePage),
                                   MessageSeconds);
        }
        scanner.finish();
    }
    const std::vector<LineSpan> records = std::move(scanner.scan.records);
    std::vector<SortKey> keys = std::move(scanner.scan.keys);
    const std::vector<LineSpan> others = std::move(scanner.scan.others);
    const qint64 linesRead = scanner.scan.linesRead;

    if (records.empty())
        return Outcome::failed(QStringLiteral("Error - no legitamate data found in ") + shownPath, MessageSeconds);
    if (records.size() == 1)
        return Outcome::failed(QStringLiteral("Only one legitimate line found in ") + shownPath, MessageSeconds);

    Outcome outcome;
    if (const qint64 illegitimate = linesRead - qint64(records.size()); illegitimate > 0) {
        QString text = QStringLiteral("Found ") + SignedNumberText(illegitimate) + QStringLiteral(" illegitimate lines in ")
                       + shownPath;
        if (!others.empty())
            text += QStringLiteral(".  Those that are not blank were kept at the end of the file.");
        outcome.tell(text, MessageSeconds);
    }

    if (const quint64 exchanges = sortCountingExchanges(keys); exchanges > 0)
        outcome.tell(QString::number(exchanges) + QStringLiteral(" records were out of order."), MessageSeconds);

    // A record that repeats the one kept before it is dropped. Equal lines have equal moments
    // and lengths, so only those are read back to be compared.
    LineFetcher fetcher(file.fd);
    constexpr quint32 Dropped = ~quint32(0);
    qint64 duplicates = 0;
    const auto readError = [&shownPath](int error) {
        return Outcome::failed(QStringLiteral(" Error reading ") + shownPath + becauseOf(systemError(error)),
                               MessageSeconds);
    };
    {
        QByteArray kept;
        const SortKey* previous = &keys[0];
        for (size_t i = 1; i < keys.size(); ++i) {
            SortKey& key = keys[i];
            const LineSpan& line = records[key.line];
            const LineSpan& before = records[previous->line];
            if (key.moment == previous->moment && line.length == before.length) {
                const auto beforeText = fetcher.fetch(before);
                if (beforeText) {
                    kept.resize(beforeText->size());
                    std::memcpy(kept.data(), beforeText->data(), size_t(kept.size()));
                }
                const auto text = beforeText ? fetcher.fetch(line) : std::nullopt;
                if (!text) {
                    outcome.then(readError(errno));
                    return outcome;
                }
                if (*text == kept) {
                    key.line = Dropped;
                    ++duplicates;
                    continue;
                }
            }
            previous = &key;
        }
    }
    if (duplicates > 0)
        outcome.tell(QStringLiteral("Found ") + SignedNumberText(duplicates) + QStringLiteral(" duplicate lines in ")
                         + shownPath,
                     MessageSeconds);

    QString problem;
    int fetchError = 0;  // a failure to read the old file, rather than to write the new one
    const auto write = [&](QIODevice& out) {
        // Through a small buffer, so the repaired log never stands in memory.
        constexpr qsizetype BufferSize = 1 << 20;
        std::vector<char> buffer(static_cast<size_t>(BufferSize));
        char* const data = buffer.data();
        qsizetype used = 0;
        const auto flush = [&] {
            const bool ok = out.write(data, used) == used;
            used = 0;
            return ok;
        };
        const auto writeLine = [&](const LineSpan& line) {
            const auto text = fetcher.fetch(line);
            if (!text) {
                fetchError = errno;
                return false;
            }
            if (used + line.length + 2 > BufferSize && !flush())
                return false;
            if (line.length + 2 > BufferSize)
                return out.write(text->data(), line.length) == line.length && out.write("\r\n", 2) == 2;
            std::memcpy(data + used, text->data(), size_t(line.length));
            used += line.length;
            data[used++] = '\r';
            data[used++] = '\n';
            return true;
        };
        for (const SortKey& key : keys) {
            if (key.line != Dropped && !writeLine(records[key.line]))
                return false;
        }
        for (const LineSpan& line : others) {
            if (!writeLine(line))
                return false;
        }
        return flush();
    };
    AtomicWriteOptions options;
    // Lines of writers that do not take the lock, appended to the old file since the read.
    options.afterReplace = [&file](QIODevice& out) { return CopyToEnd(file.fd, out); };
    if (!replaceFileAtomically(path, write, &problem, options)) {
        // The system's own words for a call that failed; the rewrite's for anything else.
        const int error = errno;
        outcome.then(fetchError != 0 ? readError(fetchError)
                                 : Outcome::failed(QStringLiteral("Error writing ") + shownPath
                                                       + becauseOf(systemError(error, error != 0 ? QString() : problem)),
                                                   MessageSeconds));
    }
    return outcome;
}

}  // namespace

bool CopyToEnd(int fd, QIODevice& out)
{
    std::vector<char> buffer(size_t(1) << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (out.write(buffer.data(), n) != n)
            return false;
    }
}

std::optional<qint64> LogRecordMoment(QByteArrayView line, int currentYear)
{
    line = trimmed(line);
    if (line.size() < 11 || uchar(line.front()) <= uchar('0'))
        return std::nullopt;

    QByteArrayView pieces[MaxPieces];
    int count = 0;
    int commas = 0;
    const char* const end = line.data() + line.size();
    for (const char* at = line.data(); count < MaxPieces;) {
        const char* comma = static_cast<const char*>(std::memchr(at, ',', size_t(end - at)));
        const QByteArrayView piece = trimmed(QByteArrayView(at, (comma ? comma : end) - at));
        if (comma && piece.isEmpty())
            return std::nullopt;
        pieces[count++] = piece;
        if (!comma)
            break;
        ++commas;
        at = comma + 1;
    }
    if (commas < 5)
        return std::nullopt;

    const QDate date = readAsText(pieces[3], [currentYear](QStringView text) { return ParseLogDate(text, currentYear); });
    const QTime time = readAsText(pieces[4], [](QStringView text) { return ParseTimeOfDay(text); });
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    double gmtDifference = 0;
    if (count == MaxPieces) {
        gmtDifference = readAsText(pieces[MaxPieces - 1], ParseGmtHours);
        if (!(std::abs(gmtDifference) <= 1e7))  // no difference of any clock
            return std::nullopt;
    }
    const qint64 moment = (date.toJulianDay() - JulianDay2000) * SecondsPerDay
                          + time.msecsSinceStartOfDay() / 1000 - qint64(gmtDifference) * 3600;
    if (moment <= 0)
        return std::nullopt;
    return moment;
}

Outcome RepairLog(const TestLogWriter& log)
{
    return repair(resolveFilePath(log.files.LogFilePath), log.files.LogFilePath, log.clock.today().year(),
                  codePageForLanguage(log.language.LanguageOffset), log.clock);
}

void RepairLogFile(const TestLogWriter& log, const MessageCentre& messages)
{
    Outcome outcome;
    {
        const BusyCursor busy(messages.ui);
        outcome = RepairLog(log);
    }
    ShowOutcome(messages, outcome);
}

}  // namespace korvale
