#include "common/NamesFile.h"

#include "common/ErrorDetail.h"
#include "common/MessageWindow.h"
#include "common/NamesListModel.h"
#include "common/NamesStore.h"
#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "common/WorkerThreads.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Diagnostics.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderLookup.h"
#include "platform/LargePages.h"
#include "platform/LineReader.h"
#include "platform/Retry.h"
#include "platform/SharedFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace korvale {

namespace {

constexpr int OpenAttempts = 21;
constexpr auto OpenRetryPause = 250ms;
constexpr int MessageSeconds = 180;
constexpr int NamelessSeconds = 8;
constexpr int TwinsSeconds = 20;
constexpr qsizetype ReadChunkBytes = 128 << 10;
constexpr qint64 RecordBlockBytes = 8 << 20;

QString stampText(const struct stat& info)
{
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
    return QStringLiteral("%1.%2, %3 bytes, file %4")
        .arg(modified.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")))
        .arg(qint64(info.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(qint64(info.st_size))
        .arg(quint64(info.st_ino));
}

// Copies `bytes` into `copy`, which keeps its room; true when they are all ASCII. The reading
// thread passes over every byte of the file here, once, eight bytes at a time.
bool copyAscii(QByteArrayView bytes, QByteArray& copy)
{
    copy.resize(bytes.size());
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    char* to = copy.data();
    quint64 seen = 0;
    for (; end - from >= 8; from += 8, to += 8) {
        quint64 eight;
        std::memcpy(&eight, from, 8);
        std::memcpy(to, &eight, 8);
        seen |= eight;
    }
    for (; from != end; ++from, ++to) {
        *to = *from;
        seen |= static_cast<unsigned char>(*from);
    }
    return (seen & 0x8080808080808080u) == 0;
}

bool isRecordLine(QStringView line)
{
    return IsNamesRecordLine(line);
}

bool isRecordLine(QByteArrayView asciiLine)
{
    return IsNamesRecordLine(QLatin1StringView(asciiLine));
}

// The last name of a record line, to name it in a message.
QString lastNameOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.first(std::max<qsizetype>(0, trimmed.indexOf(u','))).trimmed().toString();
}

QString lastNameOf(QByteArrayView asciiLine)
{
    return lastNameOf(QString::fromLatin1(asciiLine));
}

enum class RunsRead { Whole, ReadFailed, Stopped, NotText };

LineUnit lineUnit(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return LineUnit::Utf16LE;
    case TextEncoding::Utf16BE:
        return LineUnit::Utf16BE;
    case TextEncoding::CodePage:
    case TextEncoding::NotText:
        break;
    }
    return LineUnit::Byte;
}

// True when `run` ends in a line end, in characters of `unit`.
bool endsInLineEnd(QByteArrayView run, LineUnit unit)
{
    const qsizetype size = run.size();
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    switch (unit) {
    case LineUnit::Byte:
        return size >= 1 && isBreak(run[size - 1]);
    case LineUnit::Utf16LE:
        return size >= 2 && run[size - 1] == '\0' && isBreak(run[size - 2]);
    case LineUnit::Utf16BE:
        break;
    }
    return size >= 2 && run[size - 2] == '\0' && isBreak(run[size - 1]);
}

// Calls `onRun` with the bytes of every run of whole lines of the open file (after the
// byte-order mark of a UTF-16 file) and the file's encoding, so that a large file never sits
// in memory whole. `error` holds the errno when reading failed; `lastLineEnded` says whether
// the file ends in a line end (or is empty).
template<typename OnRun>
RunsRead forEachRun(int fd, int& error, bool& lastLineEnded, OnRun&& onRun)
{
    lastLineEnded = true;
    LineReader reader(fd, NamesFileBound, ReadChunkBytes);
    const TextEncodingFound found = detectTextEncoding(reader.start());
    if (found.encoding == TextEncoding::NotText)
        return RunsRead::NotText;
    reader.skip(found.markSize);
    const LineUnit unit = lineUnit(found.encoding);
    reader.setUnit(unit);
    for (;;) {
        QByteArrayView run;
        switch (reader.nextRun(run)) {
        case LineReader::Read::End:
            return RunsRead::Whole;
        case LineReader::Read::Failed:
            error = reader.errorNumber();
            return RunsRead::ReadFailed;
        case LineReader::Read::Run:
            break;
        }
        if (found.encoding == TextEncoding::CodePage && run.contains('\0'))
            return RunsRead::NotText;
        lastLineEnded = endsInLineEnd(run, unit);
        if (!onRun(run, found.encoding))
            return RunsRead::Stopped;
    }
}

// One run of whole lines of the file: ASCII bytes, or else the decoded text. The reading
// thread counts its lines and records, so that the run can be parsed into its own place in
// the new table while the next one is read.
struct Run {
    QByteArray ascii;
    QString text;
    qint64 linesBefore = 0;
    qint32 firstPosition = 0;
    qint32 records = 0;
    qint64 tooLargeLine = 0;  // set by the parse: the run's line (from 1) with a number too large
    std::vector<qint64> namelessLines;  // set by the parse: the run's lines whose last name read as nothing
    // Set by the parse of a re-read, per record: the position in the table of the employee
    // that the line gives unchanged, else -1 for the next record of `changed`.
    std::vector<qint32> kept;
    std::vector<EmployeeRecord> changed;
};

// The bytes of runs already parsed, kept for the next runs: a read that took fresh memory for
// every run would spend much of its time having the system hand out new pages.
class SpareBytes {
public:
    QByteArray take()
    {
        const std::lock_guard hold(m_lock);
        if (m_spares.empty())
            return QByteArray();
        QByteArray spare = std::move(m_spares.back());
        m_spares.pop_back();
        spare.resize(0);  // keeps its room
        return spare;
    }

    void give(QByteArray&& bytes)
    {
        const std::lock_guard hold(m_lock);
        m_spares.push_back(std::move(bytes));
    }

private:
    std::mutex m_lock;
    std::vector<QByteArray> m_spares;
};

// The blocks that a first read lays out its records' own texts in, one set for each run parsed
// at once: a run takes one and gives it back, so that the runs parsed one after another fill
// the same blocks.
class SpareRecordBlocks {
public:
    explicit SpareRecordBlocks(qsizetype blockBytes)
        : m_blockBytes(blockBytes)
    {
    }

    std::unique_ptr<RecordBlocks> take()
    {
        const std::lock_guard hold(m_lock);
        if (m_spares.empty())
            return std::make_unique<RecordBlocks>(m_blockBytes);
        std::unique_ptr<RecordBlocks> spare = std::move(m_spares.back());
        m_spares.pop_back();
        return spare;
    }

    void give(std::unique_ptr<RecordBlocks> blocks)
    {
        const std::lock_guard hold(m_lock);
        m_spares.push_back(std::move(blocks));
    }

private:
    const qsizetype m_blockBytes;
    std::mutex m_lock;
    std::vector<std::unique_ptr<RecordBlocks>> m_spares;
};

// Parses `run` into its records; texts that stayed share those of `previous`. A first read
// writes them at `out`; a re-read (`out` null) keeps in the run only the records that differ
// from the employee read before, so that the table read before is not built a second time.
void parseRun(Run& run, EmployeeRecord* out, const NamesLineDefaults& defaults, const PreviousEmployees& previous,
              const std::vector<EmployeeRecord>& before, SpareBytes& spareBytes, SpareRecordBlocks& spareBlocks)
{
    if (!out)
        run.kept.reserve(size_t(run.records));
    // A re-read keeps few of the records it parses, which would each hold a whole block.
    std::unique_ptr<RecordBlocks> blocks = out ? spareBlocks.take() : nullptr;
    EmployeeRecord reread;
    qint32 parsed = 0;
    qint64 line = 0;
    auto parseLine = [&](QStringView lineText) {
        ++line;
        if (parsed == run.records)
            return false;
        EmployeeRecord& record = out ? out[parsed] : reread;
        qint32 readBefore = -1;
        switch (ParseNamesLine(lineText, run.firstPosition + parsed, defaults, record, &previous, &readBefore,
                               blocks.get())) {
        case NamesLineParse::NoRecord:
            return true;
        case NamesLineParse::NumberTooLarge:
            run.tooLargeLine = line;
            return false;
        case NamesLineParse::RecordWithoutLastName:
            run.namelessLines.push_back(line);
            break;
        case NamesLineParse::Record:
            break;
        }
        if (!out) {
            if (readBefore >= 0 && record == before[size_t(readBefore)]) {
                run.kept.push_back(readBefore);
            } else {
                run.kept.push_back(-1);
                run.changed.push_back(std::move(record));
            }
        }
        ++parsed;
        return true;
    };
    if (run.ascii.isEmpty()) {
        forEachLine(QStringView(run.text), parseLine);
        run.text = QString();
    } else {
        // Each line is widened on its own, into storage that stays in the cache; the run's
        // bytes then serve another run.
        QString wide;
        forEachLine(QByteArrayView(run.ascii), [&](QByteArrayView bytes) {
            wide.resize(0);
            wide.append(QLatin1StringView(bytes));
            return parseLine(wide);
        });
        spareBytes.give(std::move(run.ascii));
    }
    // The reading thread counted the records with the same rule.
    Q_ASSERT(parsed == run.records || run.tooLargeLine != 0);
    if (blocks)
        spareBlocks.give(std::move(blocks));
}

// A re-read in which every employee kept stays where it was and the table does not shrink (a
// few records changed, some added at the end, as a station's own rewrite of one employee gives):
// the changed records are stored at their positions and the added ones appended, so that the
// table's index files those again and is not built anew for the whole table. False, with the
// table untouched, for any other re-read.
bool replaceChangedInPlace(EmployeeTable& table, std::deque<Run>& runs, qint32 count)
{
    const qint32 before = table.EmployeeCount();
    if (count < before)
        return false;
    qint32 position = 0;
    for (const Run& run : runs) {
        for (const qint32 kept : run.kept) {
            if (kept >= 0 && kept != position)
                return false;
            ++position;
        }
    }
    position = 0;
    for (Run& run : runs) {
        auto changed = run.changed.begin();
        for (const qint32 kept : run.kept) {
            if (kept < 0) {
                if (position < before)
                    table[position] = std::move(*changed++);
                else
                    table.append(std::move(*changed++));
            }
            ++position;
        }
        run.changed = std::vector<EmployeeRecord>();
    }
    return true;
}

// Turns `table` into the records that a re-read's runs give, `count` of them, in place: each
// employee kept moves to its new position (one kept twice is copied), and the changed records
// take the other positions.
void placeRecords(std::vector<EmployeeRecord>& table, std::deque<Run>& runs, qint32 count)
{
    const size_t before = table.size();
    std::vector<qint32> destination(before, -1);
    std::vector<std::pair<qint32, EmployeeRecord>> copies;
    qint32 position = 0;
    for (const Run& run : runs) {
        for (const qint32 kept : run.kept) {
            if (kept >= 0) {
                if (destination[size_t(kept)] < 0)
                    destination[size_t(kept)] = position;
                else
                    copies.emplace_back(position, table[size_t(kept)]);
            }
            ++position;
        }
    }

    if (size_t(count) > before)
        table.resize(size_t(count));
    // Each record kept is carried to its destination, taking along the kept record it finds
    // there; a chain ends at a place that holds nothing kept (or at its own start).
    std::vector<bool> moved(before, false);
    for (size_t start = 0; start < before; ++start) {
        if (destination[start] < 0 || moved[start])
            continue;
        moved[start] = true;
        if (destination[start] == qint32(start))
            continue;
        EmployeeRecord carried = std::move(table[start]);
        size_t to = size_t(destination[start]);
        while (to < before && !moved[to] && destination[to] >= 0) {
            moved[to] = true;
            std::swap(carried, table[to]);
            to = size_t(destination[to]);
        }
        table[to] = std::move(carried);
    }

    position = 0;
    for (Run& run : runs) {
        auto changed = run.changed.begin();
        for (const qint32 kept : run.kept) {
            if (kept < 0)
                table[size_t(position)] = std::move(*changed++);
            ++position;
        }
        run.changed = std::vector<EmployeeRecord>();
    }
    for (auto& [at, copy] : copies)
        table[size_t(at)] = std::move(copy);
    table.resize(size_t(count));
}

Outcome readError(qint64 linesRead, const QString& description)
{
    const QString text =
        linesRead < 5
            ? QStringLiteral("Error reading Names.txt . Make sure there is at least one name in the file. ")
            : QStringLiteral("Error reading Names.txt . Make sure there are no extra carrage returns at the end of the "
                             "file, and that there are less than the maximim number of names. ");
    return Outcome::failed(text + description, MessageSeconds);
}

// The warning for the lines read whose last name held nothing but control characters: the
// employees are kept under MissingLastName, which the next rewrite stores.
Outcome namelessWarning(const std::deque<Run>& runs, const QString& shownPath)
{
    constexpr qsizetype Listed = 10;
    QStringList lines;
    qsizetype count = 0;
    for (const Run& run : runs) {
        for (const qint64 line : run.namelessLines) {
            if (count++ < Listed)
                lines.append(QString::number(run.linesBefore + line));
        }
    }
    if (count == 0)
        return Outcome::done();
    const bool one = count == 1;
    if (count > Listed)
        lines.append(QStringLiteral("and %1 more").arg(count - Listed));
    return Outcome::done().tell(
        QStringLiteral("Warning - ") + (one ? QStringLiteral("Line ") : QStringLiteral("Lines "))
            + lines.join(QStringLiteral(", ")) + QStringLiteral(" of ") + shownPath
            + (one ? QStringLiteral(" holds a last name") : QStringLiteral(" hold last names"))
            + QStringLiteral(" of control characters only, so ")
            + (one ? QStringLiteral("its employee is") : QStringLiteral("their employees are"))
            + QStringLiteral(" read with the last name ") + MissingLastName
            + QStringLiteral(".  Please enter the right name in the Setup All User Information window."),
        NamelessSeconds);
}

// How the reading of the names file went, for readFailure().
struct NamesRead {
    RunsRead read;
    int errorNumber;
    qint64 lines;
    qint64 tooManyLine;  // the line that holds one record more than the table, 0 when none
    QString tooManyName;  // its last name
    qint32 capacity;
    qint32 records;
};

// What makes a read names file unusable, if anything: the first line in the file that makes it
// unreadable, a file that is no text, a failed read, or a file without names.
std::optional<Outcome> readFailure(const std::deque<Run>& runs, const NamesRead& done)
{
    qint64 failedLine = done.tooManyLine;
    QString failure = QStringLiteral("More than %1 names: the table has no room for line %2 (%3) and the lines after it.")
                          .arg(done.capacity)
                          .arg(done.tooManyLine)
                          .arg(done.tooManyName);
    for (const Run& run : runs) {
        if (run.tooLargeLine != 0) {
            if (failedLine == 0 || run.linesBefore + run.tooLargeLine < failedLine) {
                failedLine = run.linesBefore + run.tooLargeLine;
                failure = QStringLiteral("Overflow on line %1").arg(failedLine);
            }
            break;
        }
    }
    if (failedLine != 0)
        return readError(failedLine, failure);
    if (done.read == RunsRead::NotText) {
        return Outcome::failed(
            QStringLiteral("Error reading Names.txt . The file is not a text file (it holds NUL bytes), so the names "
                           "were not read. Put a names file saved as text in its place."),
            MessageSeconds);
    }
    if (done.read != RunsRead::Whole)
        return readError(done.lines, fileError(done.errorNumber, QStringLiteral("ReadNamesFile")).description);
    if (done.lines == 0)
        return readError(0, QString());
    if (done.records == 0) {
        return Outcome::failed(QStringLiteral("Did not find any names in the names.txt file.  Please add some by "
                                              "clicking Setup All_User_Information."),
                               MessageSeconds);
    }
    return std::nullopt;
}

// How a read of the names file ended besides its outcome, for what the next check does.
enum class ReadEnd {
    Taken,
    Refused,           // told, and read again once the file changes
    CutLastLine,       // the file may still be being written
    ChangedWhileRead,  // the same: read again at the next check, nothing said
};

struct FileRead {
    Outcome outcome;
    ReadEnd end = ReadEnd::Refused;
};

FileRead refused(Outcome outcome)
{
    return {std::move(outcome), ReadEnd::Refused};
}

bool sameContents(const struct stat& before, const struct stat& after)
{
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec
           && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

FileRead readNamesFile(const NamesStore& names)
{
    const QString& shownPath = names.files.NamesFilePath;
    const QString path = resolveFilePath(shownPath);
    EmployeeTable& table = names.employees;

    FileDescriptor file;
    SharedFileOpen opening;
    const bool opened = retryLettingEventsRun(names.services.clock, OpenAttempts, OpenRetryPause, [&](int) {
        opening = openSharedFileToRead(path, NamesFileBound);
        file.fd = opening.fd;
        if (file.fd >= 0)
            return Attempt::Done;
        return opening.errorNumber < 0 ? Attempt::GiveUp : Attempt::Again;
    });
    if (!opened) {
        if (table.EmployeeCount() > 0)
            return refused(Outcome::failedSilently());
        // The file is named as the program names it when it makes one, never in a second spelling.
        const QString reason = opening.errorNumber < 0
                                   ? shownPath + QStringLiteral(" is ") + sharedFileError(opening)
                                   : fileError(opening.errorNumber, QStringLiteral("ReadNamesFile")).description;
        const QString text = QStringLiteral("Error opening ") + shownPath + QStringLiteral(".  Either add the ")
                             + shownPath + QStringLiteral(" file, or set the path to the correct ")
                             + QFileInfo(shownPath).fileName()
                             + QStringLiteral(" file location in the directories window, or manually generate a new "
                                              "file by entering names in the Setup All User Information window. ")
                             + reason;
        return refused(Outcome::failed(text, MessageSeconds));
    }

    // The identity of the file actually read, so that a rewrite by another station while this
    // read runs is noticed by the next check.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return refused(readError(0, fileError(errno, QStringLiteral("ReadNamesFile")).description));

    const NamesLineDefaults defaults(names.settings, names.services.clock.today());
    table.GrowEmployeeArrays();

    // Runs of lines of a large file are parsed on a few threads while this one reads and counts
    // the next; each run is parsed into its own place in the new table, which is the one a
    // single thread would build. Only a few runs wait at a time, which bounds the memory a read
    // takes.
    const qint32 capacity = NamesFileRecords;
    const std::vector<EmployeeRecord>& before = std::as_const(table).records();
    const PreviousEmployees previous(before);
    // A first read builds the new table; a re-read keeps the employees that stayed as they were
    // and holds only the records that changed, so that two tables never stand side by side.
    const bool reread = !before.empty();
    // A first read's table is sized once, for the most records the file's bytes can hold (a
    // line of one character and its end), so that the parsers' storage stays where it is and
    // the reading thread does not wait for them to finish with it. Slots never written take
    // no memory.
    std::vector<EmployeeRecord> records;
    if (!reread) {
        records.reserve(size_t(std::min<qint64>(capacity, info.st_size / 2 + 1)));
        PreferLargePages(records.data(), records.capacity() * sizeof(EmployeeRecord));
    }
    std::deque<Run> runs;
    SpareBytes spareBytes;
    // A small file's texts fill small blocks.
    SpareRecordBlocks spareBlocks(qsizetype(std::min<qint64>(RecordBlockBytes, info.st_size + 1)));
    WorkerThreads parsers(info.st_size > ReadChunkBytes ? WorkerThreads::forBulkWork() : 0);

    qint64 linesRead = 0;
    qint64 tooManyLine = 0;  // the line that holds one record more than the table
    QString tooManyName;
    qint32 positions = 0;
    auto count = [&](auto lines) {
        qint32 found = 0;
        forEachLine(lines, [&](auto line) {
            ++linesRead;
            if (!isRecordLine(line))
                return true;
            if (positions + found == capacity) {
                tooManyLine = linesRead;
                tooManyName = lastNameOf(line);
                return false;
            }
            ++found;
            return true;
        });
        return found;
    };
    const CodePage codePage = names.codePage();
    int readErrno = 0;
    bool lastLineEnded = true;
    const auto readRun = [&](QByteArrayView bytes, TextEncoding encoding) {
        Run run;
        run.linesBefore = linesRead;
        run.firstPosition = positions;
        QByteArray ascii = spareBytes.take();
        if (encoding == TextEncoding::CodePage && copyAscii(bytes, ascii)) {
            run.ascii = std::move(ascii);
            run.records = count(QByteArrayView(run.ascii));
        } else {
            spareBytes.give(std::move(ascii));
            run.text = decodeAs(bytes, encoding, codePage);
            run.records = count(QStringView(run.text));
        }
        if (tooManyLine != 0)
            return false;
        positions += run.records;
        EmployeeRecord* out = nullptr;
        if (!reread) {
            if (size_t(positions) > records.capacity()) {
                // The file grew while it is read.
                parsers.waitUntilAtMost(0);  // the parsers write into the storage that moves
                records.reserve(
                    std::min<size_t>(size_t(capacity), std::max<size_t>(positions, 2 * records.capacity())));
                PreferLargePages(records.data(), records.capacity() * sizeof(EmployeeRecord));
            }
            records.resize(size_t(positions));
            out = records.data() + run.firstPosition;
        }
        Run& placed = runs.emplace_back(std::move(run));
        parsers.add([&placed, out, &defaults, &previous, &before, &spareBytes, &spareBlocks] {
            parseRun(placed, out, defaults, previous, before, spareBytes, spareBlocks);
        });
        parsers.helpUntilAtMost(parsers.count() + 1);
        return true;
    };
    const RunsRead read = forEachRun(file.fd, readErrno, lastLineEnded, readRun);
    parsers.helpUntilAtMost(0);

    // A file written in place while it was read, or cut within its last line, may hold a line
    // that is half written: its fields missing at the end would read as defaults.
    struct stat after {};
    if (::fstat(file.fd, &after) != 0 || !sameContents(info, after))
        return {Outcome::failedSilently(), ReadEnd::ChangedWhileRead};
    if (const std::optional<Outcome> failure =
            readFailure(runs, {read, readErrno, linesRead, tooManyLine, tooManyName, capacity, positions}))
        return refused(*failure);
    if (!lastLineEnded) {
        return {Outcome::failed(QStringLiteral("Error reading Names.txt . Its last line (line %1) has no line end, so "
                                               "the file may still be being written, and it was not read.  When it is "
                                               "whole, end its last line (Enter) and save it: it is read again when "
                                               "it changes.")
                                    .arg(linesRead),
                                MessageSeconds),
                ReadEnd::CutLastLine};
    }

    // The index by ID and badge is built at the first look-up, not on the read's time; a
    // re-read that changed a few records in place has only those filed again.
    if (!reread)
        table.records().swap(records);
    else if (!replaceChangedInPlace(table, runs, positions))
        placeRecords(table.records(), runs, positions);
    table.NamesFileTime = stampText(info);
    FillNamesList(names);
    return {namelessWarning(runs, shownPath), ReadEnd::Taken};
}

// A read that finds no more memory to be had, on any of its threads, ends with its message, as a
// report does; the table stays as it was read before.
FileRead readNamesFileInMemory(const NamesStore& names)
{
    try {
        return readNamesFile(names);
    } catch (const std::bad_alloc&) {
        const QString text = QStringLiteral("There was not enough memory to read ") + names.files.NamesFilePath
                             + QStringLiteral(", so the names were not read.");
        return refused(Outcome::failed(text, MessageSeconds));
    }
}

// The file at `path` as a refused read records it: its contents' stamp and the time its status
// last changed, which a change of its permissions moves too. Empty when there is no file.
QString refusalIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return stampText(info)
           + QStringLiteral(", status %1.%2").arg(qint64(info.st_ctim.tv_sec)).arg(qint64(info.st_ctim.tv_nsec));
}

// Names files beside each other that differ in letter case alone: the program reads one of them,
// and says which, once for each set of them.
Outcome twinsNotice(const NamesStore& names)
{
    const QString& shownPath = names.files.NamesFilePath;
    const qsizetype slash = shownPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = shownPath.left(slash + 1);
    const QStringList twins = caseVariants(folder, shownPath.mid(slash + 1));
    QStringList& told = names.employees.NamesFileTwins;
    if (twins.size() < 2) {
        told.clear();
        return Outcome::done();
    }
    if (twins == told)
        return Outcome::done();
    told = twins;
    const bool two = twins.size() == 2;
    const QString text = QStringLiteral("Names files that differ only in letter case are in ") + folder
                         + QStringLiteral(": ") + twins.join(QStringLiteral(", "))
                         + QStringLiteral(".  The names are read from ") + twins.first() + QStringLiteral(" alone; ")
                         + (two ? QStringLiteral("remove the other one or copy its employees into ")
                                : QStringLiteral("remove the others or copy their employees into "))
                         + twins.first() + QLatin1Char('.');
    return Outcome::done().tell(text, TwinsSeconds).leavingMenus();
}

// Reads the names file into the table, and records how the read ended for the next check: a
// refused file is told once and read again once it changes; one that may still be being written
// is read again at the next check, and told when found cut there again.
Outcome loadNamesFile(const NamesStore& names)
{
    EmployeeTable& table = names.employees;
    Outcome outcome = twinsNotice(names);
    const QString identity = refusalIdentity(resolveFilePath(names.files.NamesFilePath));
    const FileRead read = readNamesFileInMemory(names);
    switch (read.end) {
    case ReadEnd::Taken:
        table.NamesFileRefused.clear();
        table.NamesFileCut.clear();
        break;
    case ReadEnd::Refused:
        table.NamesFileRefused = identity;
        break;
    case ReadEnd::CutLastLine:
        if (identity.isEmpty() || identity != table.NamesFileCut) {
            table.NamesFileCut = identity;
            return outcome.then(Outcome::failedSilently());
        }
        table.NamesFileRefused = identity;
        break;
    case ReadEnd::ChangedWhileRead:
        return outcome.then(read.outcome);
    }
    return outcome.then(Outcome(read.outcome).leavingMenus());
}

}  // namespace

NamesFileText ReadNamesFileText(const QString& path, CodePage codePage)
{
    FileDescriptor file;
    const SharedFileOpen opened = openSharedFileToRead(path, NamesFileBound);
    file.fd = opened.fd;
    if (file.fd < 0)
        return {std::nullopt, false, opened.errorNumber};
    QString text;
    int error = 0;
    bool lastLineEnded = true;
    const RunsRead read = forEachRun(file.fd, error, lastLineEnded, [&](QByteArrayView run, TextEncoding encoding) {
        text += decodeAs(run, encoding, codePage);
        return true;
    });
    if (read != RunsRead::Whole)
        return {std::nullopt, true, read == RunsRead::NotText ? 0 : error};
    return {std::move(text), true, 0};
}

QString NamesFileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return stampText(info);
}

bool NamesFileChangedOnDisk(const NamesStore& names)
{
    const QString& recorded = names.employees.NamesFileTime;
    return !recorded.isEmpty() && NamesFileStamp(resolveFilePath(names.files.NamesFilePath)) != recorded;
}

NamesFileUse::NamesFileUse(const NamesStore& names)
    : ReentryGuard(names.busy)
{
}

Outcome LoadNamesFile(const NamesStore& names)
{
    const NamesFileUse use(names);
    return use.granted() ? loadNamesFile(names) : Outcome::busy();
}

Outcome LoadNamesFileHeld(const NamesStore& names, const NamesFileUse& use)
{
    Q_ASSERT(use.granted());
    return loadNamesFile(names);
}

Outcome ReloadNamesFileIfChanged(const NamesStore& names)
{
    if (names.busy)
        return Outcome::busy();
    const EmployeeTable& table = names.employees;
    const QString path = resolveFilePath(names.files.NamesFilePath);
    const QString stamp = NamesFileStamp(path);
    if (stamp.isEmpty() || stamp == table.NamesFileTime || refusalIdentity(path) == table.NamesFileRefused)
        return twinsNotice(names);
    Outcome read = LoadNamesFile(names);
    qCDebug(lcSteps, "names file read again");
    return read;
}

bool ReadNamesFile(const NamesStore& names, const MessageCentre& messages)
{
    return ShowOutcome(messages, LoadNamesFile(names));
}

void ReReadNamesFileIfNeeded(const NamesStore& names, const MessageCentre& messages)
{
    ShowOutcome(messages, ReloadNamesFileIfChanged(names));
}

void ReadNamesFileIfThere(const NamesStore& names, const MessageCentre& messages)
{
    if (QFileInfo::exists(resolveFilePath(names.files.NamesFilePath)))
        ReadNamesFile(names, messages);
}

}  // namespace korvale
