#include "common/LogRepair.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "common/WorkerThreads.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/UserInteraction.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvale {

namespace {

constexpr int MaxPieces = 13;
constexpr int MessageSeconds = 2;
constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 JulianDay2000 = 2451545;  // 1 January 2000

// The date, time and GMT fields are read by the text readers; their characters are ASCII in
// every code page the stations use.
template<typename Read>
auto readAsText(QByteArrayView bytes, Read read)
{
    constexpr qsizetype Short = 32;
    if (bytes.size() > Short)
        return read(QString::fromLatin1(bytes));
    char16_t text[Short];
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = char16_t(uchar(bytes[i]));
    return read(QStringView(text, bytes.size()));
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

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

// Reads to the end of the file; the result is 0 or the system's error number, `content` then
// holding what was read before the failure.
int readToEnd(int fd, QByteArray& content, qsizetype expectedSize)
{
    qsizetype used = content.size();
    content.resize(used + expectedSize + 1);  // one more, so that the end shows without growing
    for (;;) {
        if (used == content.size())
            content.resize(content.size() * 2 + 65536);
        const ssize_t n = ::read(fd, content.data() + used, size_t(content.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            content.truncate(used);
            return error;
        }
        used += n;
    }
}

struct LineSpan {
    qsizetype offset;
    qsizetype length;
};

// The lines of a stretch of the log: the records with their moments, and the rest.
struct LineScan {
    std::vector<LineSpan> records;  // trimmed
    std::vector<qint64> moments;
    std::vector<LineSpan> others;  // neither records nor blank: kept as they are
    qint64 linesRead = 0;
};

LineScan scanLines(QByteArrayView all, qsizetype from, qsizetype to, int currentYear)
{
    LineScan scan;
    const size_t expected = size_t((to - from) / 80);
    scan.records.reserve(expected);
    scan.moments.reserve(expected);
    for (qsizetype start = from; start < to;) {
        const char* lineBreak = static_cast<const char*>(std::memchr(all.data() + start, '\n', size_t(to - start)));
        const qsizetype end = lineBreak ? lineBreak - all.data() : to;
        ++scan.linesRead;
        QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        const QByteArrayView record = trimmed(line);
        if (record.isEmpty())
            continue;
        if (const auto moment = LogRecordMoment(record, currentYear)) {
            scan.records.push_back({record.data() - all.data(), record.size()});
            scan.moments.push_back(*moment);
        } else {
            if (line.endsWith('\r'))
                line.chop(1);
            scan.others.push_back({line.data() - all.data(), line.size()});
        }
    }
    return scan;
}

// A large log is read on several cores at once, in stretches that end at line breaks.
LineScan scanLog(QByteArrayView all, int currentYear)
{
    constexpr qsizetype StretchSize = 1 << 20;
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype parts = std::clamp<qsizetype>(all.size() / StretchSize, 1, std::min<qsizetype>(cores, 16));
    std::vector<qsizetype> bounds{0};
    for (qsizetype i = 1; i < parts; ++i) {
        const char* from = all.data() + std::max(all.size() * i / parts, bounds.back());
        const char* lineBreak = static_cast<const char*>(std::memchr(from, '\n', size_t(all.data() + all.size() - from)));
        bounds.push_back(lineBreak ? lineBreak + 1 - all.data() : all.size());
    }
    bounds.push_back(all.size());

    std::vector<LineScan> scans(static_cast<size_t>(parts));
    const auto scanPart = [&](size_t i) { scans[i] = scanLines(all, bounds[i], bounds[i + 1], currentYear); };
    WorkerThreads scanners(int(parts) - 1);  // this thread scans the first stretch
    for (size_t i = 1; i < scans.size(); ++i)
        scanners.add([&scanPart, i] { scanPart(i); });
    scanPart(0);
    scanners.waitUntilAtMost(0);

    LineScan whole = std::move(scans[0]);
    for (size_t i = 1; i < scans.size(); ++i) {
        whole.records.insert(whole.records.end(), scans[i].records.begin(), scans[i].records.end());
        whole.moments.insert(whole.moments.end(), scans[i].moments.begin(), scans[i].moments.end());
        whole.others.insert(whole.others.end(), scans[i].others.begin(), scans[i].others.end());
        whole.linesRead += scans[i].linesRead;
    }
    return whole;
}

// The repair itself, under the write lock; the messages it returns are shown once the lock
// is released, since a message lets events run that may append to the log.
Outcome repair(const QString& path, const QString& shownPath, int currentYear, CodePage codePage, Clock& clock)
{
    const QString openError = QStringLiteral(" Error opening ") + shownPath;
    if (!QFileInfo::exists(path))
        return Outcome::failed(openError + becauseOf(systemError(ENOENT)), MessageSeconds);

    const FileWriteLock lock(path, clock);
    if (!lock.isLocked())
        return Outcome::failed(openError + becauseOf(systemError(lock.errorNumber(), lock.error())), MessageSeconds);
    FileDescriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0)
        return Outcome::failed(openError + becauseOf(systemError(errno)), MessageSeconds);

    QByteArray content;
    if (const int error = readToEnd(file.fd, content, qsizetype(status.st_size)); error != 0) {
        const qsizetype lastBreak = content.lastIndexOf('\n');
        return Outcome::failed(QStringLiteral(" Error reading ") + shownPath + becauseOf(systemError(error))
                                   + QStringLiteral(" at line ") + SignedNumberText(content.count('\n'))
                                   + QLatin1Char(' ') + decodeText(content.sliced(lastBreak + 1), codePage),
                               MessageSeconds);
    }

    LineScan scan = scanLog(content, currentYear);
    const std::vector<LineSpan>& records = scan.records;
    const std::vector<LineSpan>& others = scan.others;
    const qint64 linesRead = scan.linesRead;
    const QByteArrayView all(content);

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

    std::vector<SortKey> keys(records.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = {scan.moments[i], quint32(i)};
    if (const quint64 exchanges = sortCountingExchanges(keys); exchanges > 0)
        outcome.tell(QString::number(exchanges) + QStringLiteral(" records were out of order."), MessageSeconds);

    // The lines to write, in order, duplicates dropped.
    std::vector<LineSpan> written;
    written.reserve(records.size() + others.size());
    const auto text = [&all](const LineSpan& span) { return all.sliced(span.offset, span.length); };
    qint64 duplicates = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const LineSpan& line = records[keys[i].line];
        if (i > 0 && text(line) == text(written.back())) {
            ++duplicates;
            continue;
        }
        written.push_back(line);
    }
    written.insert(written.end(), others.begin(), others.end());

    if (duplicates > 0)
        outcome.tell(QStringLiteral("Found ") + SignedNumberText(duplicates) + QStringLiteral(" duplicate lines in ")
                         + shownPath,
                     MessageSeconds);

    QString problem;
    const auto write = [&](QIODevice& out) {
        // Through a small buffer, so the repaired log never stands in memory a second time.
        constexpr qsizetype BufferSize = 1 << 20;
        std::vector<char> buffer(static_cast<size_t>(BufferSize));
        char* const data = buffer.data();
        qsizetype used = 0;
        const auto flush = [&] {
            const bool ok = out.write(data, used) == used;
            used = 0;
            return ok;
        };
        for (const LineSpan& line : written) {
            if (used + line.length + 2 > BufferSize && !flush())
                return false;
            if (line.length + 2 > BufferSize) {
                if (out.write(all.data() + line.offset, line.length) != line.length || out.write("\r\n", 2) != 2)
                    return false;
                continue;
            }
            std::memcpy(data + used, all.data() + line.offset, size_t(line.length));
            used += line.length;
            data[used++] = '\r';
            data[used++] = '\n';
        }
        return flush();
    };
    AtomicWriteOptions options;
    // Lines of writers that do not take the lock, appended to the old file since the read.
    options.afterReplace = [&file](QIODevice& out) {
        QByteArray appended;
        return readToEnd(file.fd, appended, 0) == 0 && out.write(appended) == appended.size();
    };
    if (!replaceFileAtomically(path, write, &problem, options)) {
        const int error = errno;
        outcome.then(
            Outcome::failed(QStringLiteral("Error writing ") + shownPath + becauseOf(systemError(error, problem)),
                            MessageSeconds));
    }
    return outcome;
}

}  // namespace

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
    const QTime time = readAsText(pieces[4], ParseTimeOfDay);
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

Outcome RepairLog(Program& program)
{
    return repair(resolveFilePath(program.files.LogFilePath), program.files.LogFilePath,
                  program.clock.today().year(), program.codePage(), program.clock);
}

void RepairLogFile(Program& program)
{
    Outcome outcome;
    {
        const BusyCursor busy(program.ui);
        outcome = RepairLog(program);
    }
    ShowOutcome(program, outcome);
}

}  // namespace korvale
