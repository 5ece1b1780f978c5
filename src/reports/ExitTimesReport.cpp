#include "reports/ExitTimesReport.h"

#include "common/ErrorDetail.h"
#include "common/LogLine.h"
#include "common/WorkerThreads.h"
#include "reports/AsciiLogLine.h"
#include "reports/EmployeeSelection.h"
#include "reports/ExitPairing.h"
#include "reports/HashSlots.h"
#include "reports/LineArena.h"
#include "reports/ListingLines.h"
#include "reports/ListingPass.h"
#include "reports/LogReader.h"
#include "reports/RecordQueue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// Numbers the employees (work group and ID, in the code page) on the thread that pairs the
// exits, each key's hash made beforehand on the threads that read the log: the slot of a
// record's key is then fetched a few records ahead, as a site's hundred thousand employees
// lie all over memory and each look-up would wait for its slot. Numbers count from 0.
class EmployeeNumbers {
public:
    static size_t hash(QByteArrayView key) { return Slots::hashOf(view(key)); }

    // From one large page of slots on.
    EmployeeNumbers() { reserve(0); }

    void expect(size_t hash) const { m_slots.prefetch(hash); }

    qint32 number(QByteArrayView key, size_t hash)
    {
        if (2 * (m_count + 1) > m_slots.size())
            reserve(m_count + 1);
        Slot& slot = *m_slots.probe(hash, [&](const Slot& s) { return holds(s, key); });
        if (!slot.isFree())
            return slot.number;
        slot.check = Slots::checkOf(hash);
        slot.number = qint32(m_count);
        slot.keySize = quint32(key.size());
        slot.restAt = quint32(m_rests.size());
        std::memcpy(slot.head, key.data(), size_t(std::min<qsizetype>(key.size(), HeadBytes)));
        if (key.size() > HeadBytes)
            m_rests.append(view(key.sliced(HeadBytes)));
        return qint32(m_count++);
    }

private:
    // The head of the key in its slot with the check: a key of a work group and an ID is seldom
    // longer, so a look-up reads one slot and nothing else.
    static constexpr qsizetype HeadBytes = 16;
    struct Slot {
        quint32 check = 0;
        qint32 number = -1;  // below 0 when free
        quint32 keySize = 0;
        quint32 restAt = 0;  // where the bytes after the head lie in m_rests
        char head[HeadBytes] = {};

        bool isFree() const { return number < 0; }
    };
    static_assert((sizeof(Slot) & (sizeof(Slot) - 1)) == 0, "a large page holds a power of two of them");
    using Slots = HashSlots<Slot>;

    static std::string_view view(QByteArrayView key) { return {key.data(), size_t(key.size())}; }

    void reserve(size_t keys)
    {
        m_slots.reserve(keys, (2 << 20) / sizeof(Slot), [this](const Slot& slot) {
            std::string key(slot.head, std::min<size_t>(slot.keySize, HeadBytes));
            if (slot.keySize > HeadBytes)
                key += std::string_view(m_rests).substr(slot.restAt, slot.keySize - HeadBytes);
            return Slots::hashOf(key);
        });
    }

    bool holds(const Slot& slot, QByteArrayView key) const
    {
        if (slot.keySize != quint32(key.size()))
            return false;
        if (key.size() <= HeadBytes)
            return sameHead(slot.head, key.data(), size_t(key.size()));
        return sameHead(slot.head, key.data(), size_t(HeadBytes))
               && std::string_view(m_rests).substr(slot.restAt, slot.keySize - HeadBytes) == view(key.sliced(HeadBytes));
    }

    // Whether the first `size` bytes (at most a head's) of both are the same: compared as the
    // first and the last word of them, which may overlap, as the library's comparison costs
    // more to call than a key's few bytes take to compare.
    static bool sameHead(const char* head, const char* key, size_t size)
    {
        const auto same = [&](auto word) {
            const size_t last = size - sizeof word;
            decltype(word) a, b, c, d;
            std::memcpy(&a, head, sizeof word);
            std::memcpy(&b, key, sizeof word);
            std::memcpy(&c, head + last, sizeof word);
            std::memcpy(&d, key + last, sizeof word);
            return ((a ^ b) | (c ^ d)) == 0;
        };
        if (size >= 8)
            return same(quint64());
        if (size >= 4)
            return same(quint32());
        return std::memcmp(head, key, size) == 0;
    }

    Slots m_slots;
    std::string m_rests;  // the bytes of the long keys after their heads, one after the other
    size_t m_count = 0;
};

// The short dates of the days a listing shows, each in the code page and laid out once: the
// lines of a log need not come in order of time, so a listing may change its day from line to
// line, and encoding a date again for each line cost more than the rest of it. A few days are
// kept, each in the place its day number gives it.
class ShownDays {
public:
    struct Day {
        qint64 day = -1;
        QByteArray bytes;
        qsizetype characters = 0;
    };

    explicit ShownDays(const LogListingJob& job) : m_job(&job) {}

    const Day& of(qint64 julianDay)
    {
        Day& day = m_days[size_t(julianDay) % m_days.size()];
        if (day.day != julianDay) {
            const QString text = m_job->formats.shortDate(QDate::fromJulianDay(julianDay));
            day = {julianDay, EncodeReportText(text, m_job->codePage), text.size()};
        }
        return day;
    }

private:
    const LogListingJob* m_job;
    std::array<Day, 16> m_days;
};

// A selected log line: whose it is, when, and its text line as listed without an exit from a
// later line, in the code page. A record of a long listing is kept small, as a week of a large
// site holds a million of them; its text lives in the listing's arena.
struct Selected {
    // What is held of it until it is written: in a log not in order of time, nearly every line
    // of a long listing waits there for the end of the log.
    struct Held {
        // The text line, then the key: its work group and ID. The line of an entry is kept
        // as its head alone, before its exit columns: the rest is blanks and dashes, or the
        // exit it receives.
        LineArena::Line text;
        qint32 keySize = 0;
        qint32 headSize = 0;  // the bytes of the text line before its exit columns
        qint32 fill = 0;      // the blanks between its exit date and time
        bool exit = false;

        QByteArrayView line() const { return text.bytes().chopped(keySize); }
        QByteArrayView key() const { return text.bytes().last(keySize); }
        // The bytes of the whole text line without an exit from a later line.
        qsizetype lineSize() const { return exit ? line().size() : headSize + 20 + fill; }
    };

    qint64 moment = 0;
    size_t keyHash = 0;    // EmployeeNumbers::hash of its key
    qint32 employee = -1;  // the number of its key, once it has one
    Held held;
};

// Takes apart, selects and lays out log lines; one for each thread reading the log.
struct Examiner {
    Examiner(const LogListingJob& j, const LogReader& r, const WorkGroupList& g, LineArena& arena)
        : job(&j)
        , reader(&r)
        , groups(&g)
        , lines(arena)
        , days(j.parameters.ReportStart.date(), j.parameters.ReportStop.date())
        , firstDay(j.parameters.ReportStart.date())
        , lastDay(j.parameters.ReportStop.date())
        , year(j.now.date().year())
        , shown(j)
    {
    }

    const LogListingJob* job;
    const LogReader* reader;
    const WorkGroupList* groups;
    LineArena::Filler lines;
    StationsDateRange days;  // the reading passes over the lines of other days
    // The period's days, worked out once rather than from their moments on every line.
    QDate firstDay;
    QDate lastDay;
    int year;  // the current one, for dates logged without it; also worked out once
    qint64 skipped = 0;
    // Used again from line to line.
    AsciiLogLine plain;
    LogLine record;
    QByteArray employee;
    QByteArray text;
    ShownDays shown;
    QByteArrayView shownDay;  // the short date of the line examined last

    static qint64 bytes(const Selected& s) { return 64 + s.held.text.bytes().size(); }

    bool examine(QByteArrayView line, Selected& selected)
    {
        if (plain.read(line, year) && shownDate(plain.date)) {
            const auto workGroup = [&] { return QString::fromLatin1(plain.workgroup); };
            const auto name = [&] {
                return QString::fromLatin1(plain.lastName) + QStringLiteral(", ") + QString::fromLatin1(plain.firstName);
            };
            if (!selects(plain.date, workGroup, name))
                return false;
            employee.truncate(0);
            employee.append(plain.workgroup).append('-').append(plain.id);
            plain.fillLine(text, shownDay);
            keep(selected, WholeSeconds(plain.date, plain.time), plain.exit);
            return true;
        }
        if (!reader->toTimedLogLine(line, year, record, skipped))
            return false;
        const auto workGroup = [&] { return record.Workgroup; };
        const auto name = [&] { return record.LName + QStringLiteral(", ") + record.FName; };
        if (!selects(record.LogDate, workGroup, name))
            return false;
        employee = EncodeReportText(record.Workgroup + QLatin1Char('-') + record.ID, job->codePage);
        text = EncodeReportText(record.FillLine(job->formats), job->codePage);
        keep(selected, WholeSeconds(record.LogDate, record.LogTime), record.bExit != 0);
        return true;
    }

    // Whether the listing takes a record of `date`; the work group and the name ("last,
    // first") are made only when the listing names some.
    template <typename WorkGroup, typename Name>
    bool selects(QDate date, const WorkGroup& workGroup, const Name& name) const
    {
        const ReportParameters& p = job->parameters;
        if ((firstDay.isValid() && date < firstDay) || !(date <= lastDay))
            return false;
        if (!groups->all() && !groups->contains(workGroup()))
            return false;
        return p.ReportEmployeeName.isEmpty() || p.ReportEmployeeName == name();
    }

    // Sets `shownDay` to the day's short date; false when it does not take one byte a character.
    bool shownDate(QDate date)
    {
        const ShownDays::Day& day = shown.of(date.toJulianDay());
        shownDay = day.bytes;
        return day.bytes.size() == day.characters;
    }

    // Fills `selected` from the employee and the text line just made.
    void keep(Selected& selected, qint64 moment, bool exit)
    {
        Selected::Held& held = selected.held;
        selected.moment = moment;
        selected.keyHash = EmployeeNumbers::hash(employee);
        held.exit = exit;
        held.keySize = qint32(employee.size());
        // Without an exit the line ends in "         -, ", blanks up to its 121st character
        // and "       -"; the head is what comes before. No byte of a character of the code
        // pages is a comma, a dash or a blank but these characters themselves.
        held.headSize = qint32(text.lastIndexOf("-, ") - 9);
        held.fill = qint32(text.size() - held.headSize - 20);
        if (!exit)
            text.truncate(held.headSize);
        AppendBytes(text, employee);
        held.text = lines.add(text);
    }
};

// The text line of an entry with the exit it received: its head, the exit date filled to ten
// characters in front, blanks up to the 121st character and the exit time; into `line`, whose
// room serves the next line.
void withExit(const Selected::Held& selected, qint64 exitMoment, ShownDays& days, QByteArray& line)
{
    const qint64 day = exitMoment / ExitPairing::DaySeconds;
    const ShownDays::Day& date = days.of(day);
    const QByteArrayView head = selected.text.bytes().first(selected.headSize);
    const qsizetype front = std::max<qsizetype>(10 - date.characters, 0);
    // The date without an exit takes ten characters as well; a longer one takes from the fill.
    const qsizetype fill = std::max<qsizetype>(selected.fill + 10 - std::max<qsizetype>(date.characters, 10), 0);
    // Written in place, in room the line used before.
    line.resize(head.size() + front + date.bytes.size() + 2 + fill + 8);
    char* at = line.data();
    std::memcpy(at, head.data(), size_t(head.size()));
    at += head.size();
    std::memset(at, ' ', size_t(front));
    at += front;
    std::memcpy(at, date.bytes.constData(), size_t(date.bytes.size()));
    at += date.bytes.size();
    *at++ = ',';
    std::memset(at, ' ', size_t(fill + 1));
    at += fill + 1;
    PutTimeOfDay(at, QTime::fromMSecsSinceStartOfDay(int(exitMoment - day * ExitPairing::DaySeconds) * 1000));
}

// The text line of an entry that received no exit, into `line` as withExit() does.
void withoutExit(const Selected::Held& selected, QByteArray& line)
{
    const QByteArrayView head = selected.line();
    const qsizetype fill = std::max(selected.fill, 0);
    line.resize(head.size() + 20 + fill);
    char* at = line.data();
    std::memcpy(at, head.data(), size_t(head.size()));
    at += head.size();
    std::memcpy(at, "         -, ", 12);
    at += 12;
    std::memset(at, ' ', size_t(fill));
    std::memcpy(at + fill, "       -", 8);
}

// A listed record on its way to the files, with the exit it received, if any.
struct Outgoing {
    Selected::Held selected;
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
        m_filling.reserve(BatchRecords);
    }

    // False once writing failed; the records after that are not written.
    bool add(Outgoing&& outgoing)
    {
        if (!m_written)
            return false;
        m_filling.push_back(std::move(outgoing));
        return m_filling.size() < BatchRecords || submit();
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
    // The shares of a batch, as many as it takes of those there, the rest kept for later.
    struct Shares {
        std::vector<Share> shares;
        size_t count = 0;
    };

    // Writes the batch laid out before and starts laying out the one filled since.
    bool submit()
    {
        m_workers.helpUntilAtMost(0);
        m_writer.waitUntilAtMost(0);
        // The shares just written take the next batch's lines: a long listing lays out a
        // hundred batches, and fresh room for each one's lines cost page faults for all of them.
        std::swap(m_writing, m_layingOut);
        m_writer.add([this] {
            for (size_t i = 0; i < m_writing.count; ++i)
                m_written = m_written && m_files.writeEncodedLines(ReportFileWriter::Part::Text, m_writing.shares[i].text)
                    && m_files.writeEncodedLines(ReportFileWriter::Part::Csv, m_writing.shares[i].csv);
        });
        m_laidOut.clear();
        std::swap(m_filling, m_laidOut);
        const size_t count = m_laidOut.size();
        const size_t shareCount = std::min(count, size_t(m_workers.count() + 1));
        m_layingOut.count = shareCount;
        if (m_layingOut.shares.size() < shareCount)
            m_layingOut.shares.resize(shareCount);
        for (size_t i = 0; i < shareCount && m_written; ++i) {
            m_workers.add([this, i, first = count * i / shareCount, last = count * (i + 1) / shareCount] {
                layOut(m_layingOut.shares[i], first, last);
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
            bytes += m_laidOut[i].selected.lineSize() + 2;
        share.text.truncate(0);
        share.csv.truncate(0);
        share.text.reserve(bytes + bytes / 8);
        share.csv.reserve(bytes);
        ShownDays days(m_job);
        QByteArray exitLine;
        // The lines' room goes back to the arena here, on the layout threads, rather than with
        // the batch on the thread that pairs the exits.
        LineArena::Dropper dropped;
        for (size_t i = first; i < last; ++i) {
            Outgoing& outgoing = m_laidOut[i];
            QByteArrayView text = outgoing.selected.line();
            if (outgoing.withExit) {
                withExit(outgoing.selected, outgoing.exitMoment, days, exitLine);
                text = exitLine;
            } else if (!outgoing.selected.exit) {
                withoutExit(outgoing.selected, exitLine);
                text = exitLine;
            }
            AppendBytes(share.text, text);
            AppendBytes(share.text, "\r\n");
            SqueezeListingBlanks(text, share.csv);
            AppendBytes(share.csv, "\r\n");
            dropped.drop(outgoing.selected.text);
        }
    }

    const LogListingJob& m_job;
    ReportFileWriter& m_files;
    std::vector<Outgoing> m_filling;
    std::vector<Outgoing> m_laidOut;  // being laid out on the workers
    Shares m_layingOut;               // their lines
    Shares m_writing;                 // the lines of the batch before, being written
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
    RecordQueue<Selected::Held> held;
    OutgoingBatch outgoing(job, files);
    bool listed = false;
    bool written = true;
    ExitPairing pairing([&](const ExitPairing::Released& released) {
        Selected::Held selected = std::move(held.front());
        held.pop_front();
        if (!released.listed || !written)
            return;
        listed = true;
        const bool exit = selected.exit;
        written = outgoing.add({std::move(selected), released.hasExit && !exit, released.exitMoment});
    });
    const Examiner examiner(job, reader, groups, lines);
    const bool read = ReadListing<Examiner, Selected>(
        reader, examiner,
        [&](Selected& selected) {
            if (selected.employee < 0)
                selected.employee = employees.number(selected.held.key(), selected.keyHash);
            if (pairing.add(selected.employee, selected.moment, selected.held.exit))
                held.push_back(std::move(selected.held));
        },
        status.skippedLogLines, MaxHeldBytes, progress,
        [&](Selected& selected, int step) {
            if (step == 0) {
                employees.expect(selected.keyHash);
            } else if (step == 1) {
                selected.employee = employees.number(selected.held.key(), selected.keyHash);
                pairing.expect(selected.employee);
            } else {
                pairing.expectEntries(selected.employee, selected.held.exit);
            }
        });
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
