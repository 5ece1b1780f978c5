#include "reports/ExitTimesReport.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "common/WorkerThreads.h"
#include "reports/EmployeeSelection.h"
#include "reports/ExitPairing.h"
#include "reports/LineArena.h"
#include "reports/ListingLines.h"
#include "reports/ListingPass.h"
#include "reports/LogReader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>

namespace korvale {

namespace {

const QString WriterName = QStringLiteral("WriteLogReportWithExitTimes");
constexpr qint64 MaxHeldBytes = 256 << 20;
// Released lines are laid out side by side in batches of this many, then written in order.
constexpr size_t BatchRecords = 1 << 13;

// The messages name the daily report for both listings, as operators know them.
QString failure(const LogListingJob& job, const QString& message, int errorNumber)
{
    const QString detail = ErrorDetailText(fileError(errorNumber, WriterName));
    return job.adminUnlocked && detail.size() > 3 ? message + QStringLiteral("\r\n") + detail : message;
}

// Numbers the employees (work group and ID, in the code page) on the threads that parse the
// log, so that the one thread pairing the exits takes a number instead of looking a key up. The
// keys are spread over shards of their own lock, so that the threads seldom wait on each other;
// a shard's n-th key is number n * Shards + its shard.
class EmployeeNumbers {
public:
    qint32 number(QByteArrayView key)
    {
        const size_t hash = qHash(key);
        const size_t index = hash % Shards;
        Shard& shard = m_shards[index];
        const std::lock_guard lock(shard.mutex);
        return shard.keys.number(key, hash) * qint32(Shards) + qint32(index);
    }

private:
    // The keys of one shard, numbered in the order they are met, in an open-addressed table.
    class Keys {
    public:
        qint32 number(QByteArrayView key, size_t hash)
        {
            if (2 * (m_keys.size() + 1) > m_slots.size())
                grow();
            const size_t mask = m_slots.size() - 1;
            // The low bits chose the shard; the high ones spread the keys within it.
            for (size_t i = (hash >> 8) & mask;; i = (i + 1) & mask) {
                Slot& slot = m_slots[i];
                if (slot.number < 0) {
                    slot = {hash, qint32(m_keys.size())};
                    m_keys.push_back(key.toByteArray());
                    return slot.number;
                }
                if (slot.hash == hash && QByteArrayView(m_keys[size_t(slot.number)]) == key)
                    return slot.number;
            }
        }

    private:
        struct Slot {
            size_t hash = 0;
            qint32 number = -1;
        };

        void grow()
        {
            std::vector<Slot> old(std::max<size_t>(64, 2 * m_slots.size()));
            std::swap(old, m_slots);
            const size_t mask = m_slots.size() - 1;
            for (const Slot& slot : old) {
                if (slot.number < 0)
                    continue;
                size_t i = (slot.hash >> 8) & mask;
                while (m_slots[i].number >= 0)
                    i = (i + 1) & mask;
                m_slots[i] = slot;
            }
        }

        std::vector<Slot> m_slots;
        std::vector<QByteArray> m_keys;
    };

    static constexpr size_t Shards = 64;
    struct Shard {
        std::mutex mutex;
        Keys keys;
    };
    std::array<Shard, Shards> m_shards;
};

// A selected log line: whose it is, when, and its text line as listed without an exit from a
// later line, in the code page. A record of a long listing is kept small, as a week of a large
// site holds a million of them; its text lives in the listing's arena.
struct Selected {
    qint64 moment = 0;
    qint32 employee = 0;  // the number of its work group and ID
    bool exit = false;
    qint32 headSize = 0;  // the bytes of the text line before its exit columns
    qint32 fill = 0;      // the blanks between its exit date and time
    LineArena::Line text;
};

// Takes apart, selects and lays out log lines; one for each thread reading the log.
struct Examiner {
    const LogListingJob* job;
    const LogReader* reader;
    const WorkGroupList* groups;
    EmployeeNumbers* employees;
    LineArena::Filler lines;
    StationsDateRange days;
    LogLine record;
    qint64 skipped = 0;

    static qint64 bytes(const Selected& s) { return 64 + s.text.bytes().size(); }

    bool examine(QByteArrayView line, Selected& selected)
    {
        const ReportParameters& p = job->parameters;
        const QDate from = p.ReportStart.date();
        const QDate to = p.ReportStop.date();
        if (days.excludes(line))
            return false;
        if (!reader->toTimedLogLine(line, job->now.date().year(), record, skipped))
            return false;
        if ((from.isValid() && record.LogDate < from) || !(record.LogDate <= to))
            return false;
        if (!groups->all() && !groups->contains(record.Workgroup))
            return false;
        if (!p.ReportEmployeeName.isEmpty() && p.ReportEmployeeName != record.LName + QStringLiteral(", ") + record.FName)
            return false;
        selected.moment = WholeSeconds(record.LogDate, record.LogTime);
        selected.exit = record.bExit != 0;
        selected.employee =
            employees->number(EncodeReportText(record.Workgroup + QLatin1Char('-') + record.ID, job->codePage));
        const QByteArray text = EncodeReportText(record.FillLine(job->formats), job->codePage);
        // Without an exit the line ends in "         -, ", blanks up to its 121st character
        // and "       -"; the head is what comes before. No byte of a character of the code
        // pages is a comma, a dash or a blank but these characters themselves.
        selected.headSize = qint32(text.lastIndexOf("-, ") - 9);
        selected.fill = qint32(text.size() - selected.headSize - 20);
        selected.text = lines.add(text);
        return true;
    }
};

// The exit date as laid out, kept for the next exit: the exits of a listing fall on few days,
// and working a date out through the locale costs more than the rest of the line.
struct ExitDate {
    qint64 day = -1;
    QByteArray encoded;   // filled to ten characters in front, in the code page
    qsizetype length = 0;  // in characters
};

// The text line of an entry with the exit it received: its head, the exit date filled to ten
// characters in front, blanks up to the 121st character and the exit time; into `line`, whose
// room serves the next line.
void withExit(const Selected& selected, qint64 exitMoment, const LogListingJob& job, ExitDate& date, QByteArray& line)
{
    const qint64 day = exitMoment / ExitPairing::DaySeconds;
    if (day != date.day) {
        const QString text = job.formats.shortDate(QDate::fromJulianDay(day)).rightJustified(10);
        date = {day, EncodeReportText(text, job.codePage), text.size()};
    }
    const int seconds = int(exitMoment - day * ExitPairing::DaySeconds);
    const int parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    char time[8];
    for (int i = 0; i < 3; ++i) {
        time[3 * i] = char('0' + parts[i] / 10);
        time[3 * i + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            time[3 * i + 2] = ':';
    }
    line.truncate(0);
    line += selected.text.bytes().first(selected.headSize);
    line += date.encoded;
    line += ", ";
    // The date without an exit takes ten characters as well; a longer one takes from the fill.
    line.append(std::max<qsizetype>(selected.fill + 10 - date.length, 0), ' ');
    line.append(time, 8);
}

// A listed record on its way to the files, with the exit it received, if any.
struct Outgoing {
    Selected selected;
    bool withExit = false;
    qint64 exitMoment = 0;
};

// Lays out the released records in batches on the worker threads, each a share of a batch into
// its own text and comma-separated lines, while the next batch is being filled; a thread of its
// own writes the shares in order meanwhile, so the thread that pairs the exits only pairs.
// At most one batch waits for the writer, so memory stays bounded.
class OutgoingBatch {
public:
    OutgoingBatch(const LogListingJob& job, ReportFileWriter& files)
        : m_job(job), m_files(files), m_workers(WorkerThreads::forBulkWork())
    {
        m_filling.records.reserve(BatchRecords);
    }

    // False once writing failed; the records after that are not written.
    bool add(Outgoing&& outgoing)
    {
        if (!m_written)
            return false;
        m_filling.records.push_back(std::move(outgoing));
        return m_filling.records.size() < BatchRecords || submit();
    }

    // Writes every record added.
    bool write()
    {
        submit();
        submit();
        m_writer.waitUntilAtMost(0);
        return m_written;
    }

private:
    struct Share {
        QByteArray text;
        QByteArray csv;
    };
    struct Batch {
        std::vector<Outgoing> records;
        std::vector<Share> shares;
    };

    // Writes the batch laid out before and starts laying out the one filled since.
    bool submit()
    {
        m_workers.helpUntilAtMost(0);
        m_writer.waitUntilAtMost(0);
        m_writer.add([this, shares = std::move(m_laidOut.shares)] {
            for (const Share& share : shares)
                m_written = m_written && m_files.writeEncodedLines(ReportFileWriter::Part::Text, share.text)
                    && m_files.writeEncodedLines(ReportFileWriter::Part::Csv, share.csv);
        });
        m_laidOut.records.clear();
        std::swap(m_filling, m_laidOut);
        const size_t count = m_laidOut.records.size();
        const size_t shareCount = std::min(count, size_t(m_workers.count() + 1));
        m_laidOut.shares.assign(shareCount, Share());
        for (size_t i = 0; i < shareCount && m_written; ++i) {
            m_workers.add([this, i, first = count * i / shareCount, last = count * (i + 1) / shareCount] {
                layOut(m_laidOut.shares[i], first, last);
            });
        }
        return m_written;
    }

    void layOut(Share& share, size_t first, size_t last)
    {
        // A line with its exit is as long as without, unless its date is longer than usual: the
        // room is taken at once rather than grown with every line.
        qsizetype bytes = 0;
        for (size_t i = first; i < last; ++i)
            bytes += m_laidOut.records[i].selected.text.bytes().size() + 2;
        share.text.reserve(bytes + bytes / 8);
        share.csv.reserve(bytes);
        ExitDate date;
        QByteArray exitLine;
        for (size_t i = first; i < last; ++i) {
            Outgoing& outgoing = m_laidOut.records[i];
            QByteArrayView text = outgoing.selected.text.bytes();
            if (outgoing.withExit) {
                withExit(outgoing.selected, outgoing.exitMoment, m_job, date, exitLine);
                text = exitLine;
            }
            share.text += text;
            share.text += "\r\n";
            share.csv += SqueezeListingBlanks(text);
            share.csv += "\r\n";
            // The line's room goes back to the arena here, on the layout threads, rather than
            // with the batch on the thread that pairs the exits.
            outgoing.selected.text = {};
        }
    }

    const LogListingJob& m_job;
    ReportFileWriter& m_files;
    Batch m_filling;
    Batch m_laidOut;  // being laid out on the workers
    std::atomic<bool> m_written{true};
    // Last, so that they finish their jobs before the batches go.
    WorkerThreads m_workers;
    WorkerThreads m_writer{1};
};

}  // namespace

ReportStatus WriteLogReportWithExitTimes(const LogListingJob& job, const ReportProgress& progress)
{
    ReportStatus status;
    ReportFileWriter files(job.files, job.codePage);
    if (!files.openText()) {
        status.failure = failure(job, QStringLiteral(" Error opening daily log file to write"), files.errorNumber());
        return status;
    }
    if (!files.openCsv()) {
        status.failure = failure(job, QStringLiteral(" Error opening daily log .CSV file to write"),
                                 files.errorNumber());
        return status;
    }
    LogReader reader(job.logFilePath, job.codePage);
    if (const int error = LogOpenError(job.logFilePath)) {
        status.failure = failure(job, QStringLiteral(" Error opening Log file to read for daily report"), error);
        return status;
    }
    const WorkGroupList groups(job.parameters.ReportWorkGroup);

    EmployeeNumbers employees;
    // Before everything that holds lines, so that it goes after them.
    LineArena lines;
    std::deque<Selected> held;
    OutgoingBatch outgoing(job, files);
    bool listed = false;
    bool written = true;
    ExitPairing pairing([&](const ExitPairing::Released& released) {
        Selected selected = std::move(held.front());
        held.pop_front();
        if (!released.listed || !written)
            return;
        listed = true;
        const bool exit = selected.exit;
        written = outgoing.add({std::move(selected), released.hasExit && !exit, released.exitMoment});
    });
    const Examiner examiner{&job,
                            &reader,
                            &groups,
                            &employees,
                            LineArena::Filler(lines),
                            StationsDateRange(job.parameters.ReportStart.date(), job.parameters.ReportStop.date()),
                            {},
                            0};
    const bool read = ReadListing<Examiner, Selected>(
        reader, examiner,
        [&](Selected& selected) {
            if (pairing.add(selected.employee, selected.moment, selected.exit))
                held.push_back(std::move(selected));
        },
        status.skippedLogLines, MaxHeldBytes, progress);
    if (!read) {
        status.failure = failure(job, QStringLiteral(" Error Generating Daily Log"), reader.errorNumber());
        return status;
    }
    pairing.finish();
    written = written && outgoing.write();
    if (written && !listed)
        written = files.writeLine(ReportFileWriter::Part::Text, QStringLiteral(" "))
            && files.writeLine(ReportFileWriter::Part::Csv, QStringLiteral(" "));
    if (!written || !files.commit()) {
        status.failure = failure(job, QStringLiteral(" Error Generating Daily Log"), files.errorNumber());
        return status;
    }
    status.written = true;
    return status;
}

}  // namespace korvale
