#include "reports/EntireLog.h"

#include "common/LogFieldText.h"
#include "common/Program.h"
#include "common/WorkerThreads.h"
#include "platform/ByteScan.h"
#include "platform/LineReader.h"
#include "reports/LogReader.h"
#include "platform/Umask.h"
#include "reports/ReportFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvale {

namespace {

// Positions of the fields in a log line that each strap bit removes: its status and reading.
constexpr int TimeField = 4;
constexpr int LastStrapField = 10;

bool removedBy(int mask, int position)
{
    switch (position) {
    case 5:
    case 8:
        return mask & 4;
    case 6:
    case 9:
        return mask & 2;
    case 7:
    case 10:
        return mask & 1;
    default:
        return false;
    }
}

// A run of log lines as read (about 1 MB), filtered on a worker thread.
struct CopyBlock {
    QByteArray lines;   // whole lines with their line ends
    QByteArray output;  // the filtered lines, each ended with CR LF
    qint64 timesUnread = 0;
    std::promise<void> done;
    std::future<void> filtered;

    void filter(const LogColumnFilter& columns, const LogReader& reader, CodePage codePage)
    {
        // Also when filtering throws (memory that cannot be had), so that the writer goes on.
        const auto finished = qScopeGuard([this] { done.set_value(); });
        // The lines are written straight into the output, which grows only when what is left of
        // it might not hold the next line: a line costs no more than its bytes.
        output.resize(lines.size() + lines.size() / 8);
        char* start = output.data();
        qsizetype written = 0;
        const auto put = [&](QByteArrayView line) {
            const qsizetype most = line.size() + columns.mostAdded() + 2;
            if (output.size() - written < most) {
                output.resize(std::max(written + most, 2 * output.size()));
                start = output.data();
            }
            bool timeUnread = false;
            char* end = columns.writeFiltered(line, start + written, &timeUnread);
            *end++ = '\r';
            *end++ = '\n';
            written = end - start;
            timesUnread += timeUnread;
        };
        forEachLine(QByteArrayView(lines), [&](QByteArrayView line) {
            // A log in UTF-16 is handed out in UTF-8; its copy is in the code page like the reports.
            if (reader.linesInUtf8())
                put(EncodeReportText(reader.decode(line), codePage));
            else
                put(line);
            return true;
        });
        output.truncate(written);
    }

    // Empty again, keeping the memory: fresh memory for every block costs more than the
    // filtering.
    void reset()
    {
        lines.resize(0);
        output.resize(0);
        timesUnread = 0;
        done = std::promise<void>();
        filtered = done.get_future();
    }
};

// The blocks on their way from the reader through the filters to the writer, in file order,
// at most `limit` at a time, and the blocks written, to be used again.
class BlockQueue {
public:
    explicit BlockQueue(size_t limit)
        : m_limit(limit)
    {
    }

    std::shared_ptr<CopyBlock> spare()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty()) {
            auto block = std::make_shared<CopyBlock>();
            block->filtered = block->done.get_future();
            return block;
        }
        std::shared_ptr<CopyBlock> block = std::move(m_spare.back());
        m_spare.pop_back();
        return block;
    }

    // Waits while the queue is full.
    void push(std::shared_ptr<CopyBlock> block)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_blocks.size() < m_limit; });
        m_blocks.push_back(std::move(block));
        m_changed.notify_all();
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    // The oldest block; none once the queue is closed and empty.
    std::shared_ptr<CopyBlock> front()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_blocks.empty() || m_closed; });
        return m_blocks.empty() ? nullptr : m_blocks.front();
    }

    void recycle()
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<CopyBlock> block = std::move(m_blocks.front());
        m_blocks.pop_front();
        block->reset();
        m_spare.push_back(std::move(block));
        m_changed.notify_all();
    }

private:
    const size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<CopyBlock>> m_blocks;
    std::vector<std::shared_ptr<CopyBlock>> m_spare;
    bool m_closed = false;
};

}  // namespace

LogColumnFilter::LogColumnFilter(qint16 disableStrapMask, bool twelveHour, const QLocale& locale, CodePage codePage)
    : m_mask(disableStrapMask & 7)
    , m_twelveHour(twelveHour)
    , m_am(EncodeReportText(locale.amText(), codePage))
    , m_pm(EncodeReportText(locale.pmText(), codePage))
{
    for (int position = 0; m_mask != 0 && position <= LastStrapField; ++position) {
        if (removedBy(m_mask, position) || (position == TimeField && m_twelveHour))
            m_changed[size_t(m_changedCount++)] = position;
    }
}

QByteArray LogColumnFilter::filter(QByteArrayView line, bool* timeUnread) const
{
    QByteArray out(line.size() + mostAdded(), Qt::Uninitialized);
    out.truncate(writeFiltered(line, out.data(), timeUnread) - out.constData());
    return out;
}

char* LogColumnFilter::writeFiltered(QByteArrayView line, char* to, bool* timeUnread) const
{
    const auto put = [&to](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(to, bytes.data(), size_t(bytes.size()));
        to += bytes.size();
    };
    const auto twoDigits = [&to](int number) {
        *to++ = char('0' + number / 10);
        *to++ = char('0' + number % 10);
    };
    if (m_mask == 0) {
        put(line);
        return to;
    }
    // Kept fields lie side by side in the line, so they are copied in spans, each up to a field
    // that is dropped or rewritten; the fields after the last one a strap drops stay as they are.
    const char* const end = line.data() + line.size();
    const char* copyFrom = line.data();
    const auto copyUpTo = [&](const char* stop) {
        put(QByteArrayView(copyFrom, stop - copyFrom));
    };
    const char* commas[LastStrapField + 1];
    // The commas up to the end of the last field changed; a line with fewer lacks the fields after.
    const int commaCount = FindCommas(line, commas, m_changed[size_t(m_changedCount - 1)] + 1);
    for (int i = 0; i < m_changedCount && m_changed[size_t(i)] <= commaCount; ++i) {
        const int position = m_changed[size_t(i)];
        const char* field = position == 0 ? line.data() : commas[position - 1] + 1;
        const char* fieldEnd = position < commaCount ? commas[position] : end;
        const QByteArrayView text(field, fieldEnd - field);
        if (removedBy(m_mask, position)) {
            copyUpTo(field - 1);  // without the comma before the field
            copyFrom = fieldEnd;
        } else if (position == TimeField && m_twelveHour && text.contains(':')) {
            if (logfield::TimeOfDay time; logfield::readTimeOfDay(text, time)) {
                copyUpTo(field - 1);
                put(", ");
                twoDigits(time.hour % 12 == 0 ? 12 : time.hour % 12);
                *to++ = ':';
                twoDigits(time.minute);
                *to++ = ':';
                twoDigits(time.second);
                *to++ = ' ';
                put(time.hour < 12 ? m_am : m_pm);
                copyFrom = fieldEnd;
            } else if (timeUnread) {
                *timeUnread = true;
            }
        }
    }
    copyUpTo(end);
    return to;
}

namespace {

// Puts the complete copy in the place of the previous one at once. The two are exchanged rather
// than the previous one renamed over: a rename over a file makes the file system start writing
// the new one out to disk there and then, which takes as long as making the copy did. The
// previous copy, under the temporary name now, is removed with the temporary file.
bool putInPlace(QTemporaryFile& copy, const QString& path)
{
    const QByteArray from = QFile::encodeName(copy.fileName());
    const QByteArray to = QFile::encodeName(path);
    // A folder in the way stays there, and the rename below fails on it.
    if (!QFileInfo(path).isDir()
        && renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // No previous copy, or a file system that cannot exchange.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    copy.setAutoRemove(false);
    return true;
}

}  // namespace

QString EntireLogHeading(const LogColumnFilter& filter)
{
    const QByteArray columns = filter.filter("LastName, FirstName,  ID#,                 Date, Time, WristStat, LeftStat, "
                                             "RightStat, WristMegs, LeftMegs, RightMegs, Station, GMTdif");
    return QString::fromLatin1(columns)
           + QStringLiteral("\r\n          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, "
                            "-=not used\r\n                    Date is in mm-dd-yyyy format\r\n\r\n");
}

FormattedLogJob PrepareFormattedLog(const Program& program)
{
    FormattedLogJob job;
    job.logFilePath = program.files.LogFilePath;
    job.formattedLogPath = program.files.FormattedLogPath;
    job.disableStrapMask = program.settings.DisableStrapMask;
    job.use12HourFormat = program.settings.Use12HourFormat != 0;
    job.codePage = program.codePage();
    job.formats = program.formats;
    return job;
}

QString EntireLogShownFile(const FormattedLogJob& job)
{
    return (job.disableStrapMask & 7) == 0 ? job.logFilePath : job.formattedLogPath;
}

ReportStatus WriteFormattedLog(const FormattedLogJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    const LogColumnFilter filter(job.disableStrapMask, job.use12HourFormat, job.formats.locale(), job.codePage);
    if (!filter.changesLines()) {
        status.written = true;
        return status;
    }
    status.failure = QStringLiteral(" Error opening ") + job.formattedLogPath;
    // The copy is made beside the previous one and takes its place only when complete. It is a
    // view that the next view makes again, so it is not forced to disk.
    const QFileInfo target(job.formattedLogPath);
    QTemporaryFile copy(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return status;
    copy.setPermissions(UnderUmask(ReadWriteForAll));

    // One thread reads the log into blocks of lines, worker threads filter them side by side,
    // and one thread writes them in file order.
    LogReader reader(job.logFilePath, job.codePage);
    WorkerThreads filters(WorkerThreads::forBulkWork());
    BlockQueue queue(size_t(2 * std::max(1, filters.count()) + 2));
    bool written = true;
    qint64 timesUnread = 0;
    std::thread writer([&] {
        while (const std::shared_ptr<CopyBlock> block = queue.front()) {
            block->filtered.wait();
            written = written && copy.write(block->output) == block->output.size();
            timesUnread += block->timesUnread;
            queue.recycle();
        }
    });
    bool read = false;
    {
        // The writer ends also when reading throws (memory that cannot be had).
        const auto endWriter = qScopeGuard([&] {
            queue.close();
            writer.join();
        });
        read = reader.readRuns(
            [&](QByteArray& run) {
                // The block keeps the run as read, and the memory it held for an earlier block is
                // read into next: the log is not copied on its way to the filters.
                std::shared_ptr<CopyBlock> block = queue.spare();
                block->lines.swap(run);
                filters.add([block, &filter, &reader, &job] { block->filter(filter, reader, job.codePage); });
                queue.push(std::move(block));
            },
            progress);
    }
    filters.waitUntilAtMost(0);  // a filter that threw throws here
    status.skippedLogLines = timesUnread;
    if (!read || !written || !copy.flush())
        return status;
    if (!putInPlace(copy, job.formattedLogPath))
        return status;
    status.written = true;
    status.failure.clear();
    return status;
}

}  // namespace korvale
