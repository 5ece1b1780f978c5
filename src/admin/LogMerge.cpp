#include "admin/LogMerge.h"

#include "admin/NamesCombine.h"
#include "admin/ProgressLabels.h"
#include "common/LogRepair.h"
#include "common/NamesDistribution.h"
#include "common/NamesFileWriter.h"
#include "common/OperationsLog.h"
#include "common/ProgramFiles.h"
#include "common/TextHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvale {

namespace {

constexpr int AccessSeconds = 1;
constexpr int MessageSeconds = 2;
constexpr qsizetype ReadChunkBytes = 1 << 20;
constexpr qsizetype WriteChunkBytes = 1 << 20;
constexpr qint64 LinesPerProgress = 1 << 12;

QString systemText(int number)
{
    return sharedFileError(number);
}

bool isMergeYear(QByteArrayView year)
{
    return year >= QByteArrayView("1980") && year <= QByteArrayView("3000");
}

// Blanks the control characters of the lines of `bytes`, which the log's own lines never hold:
// a station's lines reach the local log one line each with every field in its place, as the
// names combine keeps the lines it copies. The line ends stay; returns how many lines held one.
// (Bytes 0x00 to 0x1F and 0x7F are control characters in every code page a station writes, and
// never part of a letter.)
qint64 blankControlCharacters(QByteArray& bytes)
{
    qint64 lines = 0;
    bool counted = false;  // the line has been counted
    for (char& c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' || byte == '\r') {
            counted = false;
        } else if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
            lines += counted ? 0 : 1;
            counted = true;
        }
    }
    return lines;
}

// A stretch of a file as read, shared by the lines that lie in it, which the steps of the
// merge hand from thread to thread.
class SharedChunk {
public:
    SharedChunk() = default;
    explicit SharedChunk(QByteArray bytes)
        : m_data(new Data{std::move(bytes), 1})
    {
    }
    SharedChunk(const SharedChunk& other)
        : m_data(other.m_data)
    {
        if (m_data)
            m_data->uses.fetch_add(1, std::memory_order_relaxed);
    }
    SharedChunk(SharedChunk&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
    {
    }
    SharedChunk& operator=(SharedChunk other) noexcept
    {
        std::swap(m_data, other.m_data);
        return *this;
    }
    ~SharedChunk()
    {
        if (m_data && m_data->uses.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_data;
    }

    const QByteArray& bytes() const { return m_data->bytes; }

private:
    struct Data {
        QByteArray bytes;
        std::atomic<int> uses;
    };
    Data* m_data = nullptr;
};

// One line, without its line end, and where its merge key starts once that is known.
struct Line {
    SharedChunk chunk;
    QByteArrayView text;
    qsizetype keyAt = -1;
};

// Lines handed from one step of the merge to the next.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::optional<Line> next() = 0;
};

// The lines of an open file, read a chunk at a time. When it reaches the end it calls
// `atEnd` once, which may let it read on (the local log takes its lock there and reads what
// was appended meanwhile). It also tells whether every line ended in CR LF, the last one too,
// in which case the file is already in the form the archive keeps. With `blankControls` (a
// station's log) each control character of a line is read as a blank, and the lines that held
// one are counted.
class FileLines final : public LineSource {
public:
    FileLines(int fd, const FileBound& bound, bool blankControls = false)
        : m_fd(fd)
        , m_bound(bound)
        , m_blankControls(blankControls)
    {
        m_reader = std::make_unique<LineReader>(fd, bound, ReadChunkBytes);
    }

    std::function<bool()> atEnd;
    int errorNumber = 0;
    bool crLfLines = true;
    std::atomic<qint64> linesRead{0};
    std::atomic<qint64> linesCleaned{0};

    std::optional<Line> next() override
    {
        while (m_next == m_lines.size()) {
            m_lines.clear();
            m_next = 0;
            if (!m_reader)
                return std::nullopt;
            QByteArrayView run;
            const LineReader::Read read = m_reader->nextRun(run);
            if (read == LineReader::Read::Run) {
                split(run);
                continue;
            }
            if (read == LineReader::Read::Failed) {
                errorNumber = m_reader->errorNumber();
                m_reader.reset();
                return std::nullopt;
            }
            m_reader.reset();
            if (atEnd) {
                const auto readOn = std::exchange(atEnd, nullptr);
                if (!readOn())
                    return std::nullopt;
                m_reader = std::make_unique<LineReader>(m_fd, m_bound, ReadChunkBytes);
            }
        }
        linesRead.store(linesRead.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return std::move(m_lines[m_next++]);
    }

private:
    void split(QByteArrayView run)
    {
        QByteArray bytesRead = run.toByteArray();
        if (m_blankControls)
            linesCleaned.fetch_add(blankControlCharacters(bytesRead), std::memory_order_relaxed);
        const SharedChunk chunk(std::move(bytesRead));
        const QByteArray& bytes = chunk.bytes();
        crLfLines = crLfLines && bytes.endsWith("\r\n") && bytes.count('\r') == bytes.count('\n');
        forEachLine(QByteArrayView(bytes), [&](QByteArrayView line) {
            const qsizetype end = line.data() - bytes.constData() + line.size();
            if (end < bytes.size() && bytes[end] == '\r' && (end + 1 >= bytes.size() || bytes[end + 1] != '\n'))
                crLfLines = false;
            m_lines.push_back({chunk, line});
            return true;
        });
    }

    int m_fd;
    FileBound m_bound;
    bool m_blankControls;
    std::unique_ptr<LineReader> m_reader;
    std::vector<Line> m_lines;
    size_t m_next = 0;
};

// The lines of one source, then those of another.
class JoinedLines final : public LineSource {
public:
    JoinedLines(LineSource& first, LineSource& second)
        : m_first(first)
        , m_second(second)
    {
    }

    std::optional<Line> next() override
    {
        if (std::optional<Line> line = m_first.next())
            return line;
        return m_second.next();
    }

private:
    LineSource& m_first;
    LineSource& m_second;
};

// A station log left aside by a merge that was killed, less the lines that the local log
// holds already (each as often as the local log holds it), since that merge may have got as
// far as replacing the local log.
class UnrepeatedLines final : public LineSource {
public:
    UnrepeatedLines(LineSource& lines, QHash<QByteArray, int> alreadyMerged)
        : m_lines(lines)
        , m_merged(std::move(alreadyMerged))
    {
    }

    std::optional<Line> next() override
    {
        while (std::optional<Line> line = m_lines.next()) {
            const auto merged = m_merged.find(QByteArray::fromRawData(line->text.data(), line->text.size()));
            if (merged == m_merged.end() || *merged == 0)
                return line;
            --*merged;
        }
        return std::nullopt;
    }

private:
    LineSource& m_lines;
    QHash<QByteArray, int> m_merged;
};

// The merge of two inputs: the lines of each in their order, the earlier key first, a line
// with no key dropped, and a line equal to the one written just before dropped as a repeat.
class MergedLines final : public LineSource {
public:
    MergedLines(LineSource& input1, LineSource& input2, std::atomic<bool>& repeatsDropped)
        : m_input1(input1)
        , m_input2(input2)
        , m_repeatsDropped(repeatsDropped)
    {
    }

    std::optional<Line> next() override
    {
        for (;;) {
            refill(m_input1, m_pending1, m_ended1);
            refill(m_input2, m_pending2, m_ended2);
            std::optional<Line>* chosen = nullptr;
            if (m_pending1 && m_pending2) {
                if (dropRepeat(m_pending1) || dropRepeat(m_pending2))
                    continue;
                chosen = LogKeyGoesFirst(key(*m_pending1), key(*m_pending2)) ? &m_pending1 : &m_pending2;
            } else if (m_pending1 || m_pending2) {
                chosen = m_pending1 ? &m_pending1 : &m_pending2;
                if (dropRepeat(*chosen))
                    continue;
            } else {
                return std::nullopt;
            }
            m_last = std::move(**chosen);
            chosen->reset();
            m_hasLast = true;
            return m_last;
        }
    }

private:
    static QByteArrayView key(const Line& line) { return line.text.sliced(line.keyAt); }

    static void refill(LineSource& input, std::optional<Line>& pending, bool& ended)
    {
        while (!pending && !ended) {
            pending = input.next();
            if (!pending) {
                ended = true;
                return;
            }
            if (pending->keyAt < 0) {
                const QByteArrayView lineKey = LogMergeKey(pending->text);
                pending->keyAt = lineKey.isEmpty() ? pending->text.size() : lineKey.data() - pending->text.data();
            }
            if (pending->keyAt == pending->text.size())
                pending.reset();
        }
    }

    bool dropRepeat(std::optional<Line>& pending)
    {
        if (!m_hasLast || pending->text != m_last.text)
            return false;
        pending.reset();
        m_repeatsDropped = true;
        return true;
    }

    LineSource& m_input1;
    LineSource& m_input2;
    std::atomic<bool>& m_repeatsDropped;
    std::optional<Line> m_pending1;
    std::optional<Line> m_pending2;
    bool m_ended1 = false;
    bool m_ended2 = false;
    Line m_last;
    bool m_hasLast = false;
};

// The lines of a source read on a thread of its own, a batch at a time, so that the merges of
// the stations run side by side on the machine's cores.
class ThreadedLines final : public LineSource {
public:
    explicit ThreadedLines(LineSource& source)
        : m_source(source)
        , m_thread([this] { produce(); })
    {
    }

    ~ThreadedLines() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    std::optional<Line> next() override
    {
        if (m_at == m_batch.size()) {
            m_batch.clear();
            m_at = 0;
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_ready.empty() || m_done; });
            if (m_ready.empty() && m_failure)
                std::rethrow_exception(m_failure);
            if (m_ready.empty())
                return std::nullopt;
            m_batch = std::move(m_ready.front());
            m_ready.pop_front();
            m_changed.notify_all();
        }
        return std::move(m_batch[m_at++]);
    }

private:
    static constexpr size_t BatchLines = 4096;
    // The lines of a batch hold the chunks they lie in: lines of large chunks (a sparse file's
    // long lines, say) are handed fewer at a time, so that the batches waiting hold a bounded
    // part of the files.
    static constexpr qsizetype BatchBytes = 4 << 20;
    static constexpr size_t ReadyBatches = 4;

    void produce()
    {
        std::vector<Line> batch;
        qsizetype batchBytes = 0;  // of the chunks its lines lie in, each counted where the chunk changes
        const char* lastChunk = nullptr;
        const auto hand = [&] {
            batchBytes = 0;
            lastChunk = nullptr;
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_ready.size() < ReadyBatches || m_cancelled; });
            if (m_cancelled)
                return false;
            m_ready.push_back(std::exchange(batch, {}));
            m_changed.notify_all();
            return true;
        };
        bool handing = true;
        std::exception_ptr failure;
        // What the source throws (memory that cannot be had) is thrown to the reader of these
        // lines instead, after the lines handed before it.
        try {
            while (handing) {
                std::optional<Line> line = m_source.next();
                if (!line)
                    break;
                const QByteArray& chunk = line->chunk.bytes();
                if (chunk.constData() != lastChunk) {
                    batchBytes += chunk.size();
                    lastChunk = chunk.constData();
                }
                batch.push_back(std::move(*line));
                if (batch.size() == BatchLines || batchBytes >= BatchBytes)
                    handing = hand();
            }
            if (handing && !batch.empty())
                hand();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
            m_failure = failure;
        }
        m_changed.notify_all();
    }

    LineSource& m_source;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<Line>> m_ready;
    bool m_done = false;
    std::exception_ptr m_failure;
    bool m_cancelled = false;
    std::vector<Line> m_batch;
    size_t m_at = 0;
    std::thread m_thread;  // last, so that it starts once the rest is ready
};

void closeFile(FileDescriptor& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
}

// The lines of `bytes`, each ended by CR LF, as the archive holds them.
QByteArray archiveText(const QByteArray& bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + bytes.size() / 32);
    forEachLine(QByteArrayView(bytes), [&text](QByteArrayView line) {
        text.append(line);
        text.append("\r\n", 2);
        return true;
    });
    return text;
}

// True when the file `fd`, `size` long, ends with `tail`: the archive of a killed merge already
// took it.
bool endsWith(int fd, off_t size, const QByteArray& tail)
{
    if (tail.isEmpty() || size < tail.size())
        return false;
    QByteArray end(tail.size(), Qt::Uninitialized);
    return ::pread(fd, end.data(), size_t(end.size()), size - tail.size()) == end.size() && end == tail;
}

// The history's size a merge put on record before it appended; none when there is no record
// or it is not a size. A record that cannot be read is no record either, but is told of.
std::optional<off_t> readHistorySize(const QString& path, QString& error)
{
    const SharedFileRead read = readSharedFile(path, HistorySizeBound);
    if (!read.bytes) {
        if (!read.missing())
            error = read.error;
        return std::nullopt;
    }
    bool ok = false;
    const qint64 size = read.bytes->trimmed().toLongLong(&ok);
    if (!ok || size < 0)
        return std::nullopt;
    return off_t(size);
}

// Writes `bytes` into `fd` at `at`: where they end, or -1 with errno set.
off_t writeAt(int fd, const QByteArray& bytes, off_t at)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return -1;
        }
        done += n;
    }
    return at + done;
}

// Copies the whole of `from` into `to` at `at`: where the copy ends, or -1 with errno set.
off_t copyAt(int from, int to, off_t at)
{
    struct stat status {};
    if (::fstat(from, &status) != 0)
        return -1;
    loff_t in = 0;
    loff_t out = at;
    while (in < status.st_size) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(status.st_size - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return -1;
        }
    }
    return off_t(out);
}

struct Station {
    QString folder;
    QString log;      // the station's Log.txt
    QString aside;    // where its lines wait while they are merged
    QString history;  // LogHist.txt
    QString historySize;  // the history's size before the station's lines, while they are appended
    bool recovered = false;  // left aside by a merge that was killed
    QByteArray recoveredLines;  // a recovered log as read when it was checked
    FileDescriptor file;
    std::unique_ptr<FileLines> lines;
    std::unique_ptr<UnrepeatedLines> unrepeated;
};

class MergeRun {
public:
    MergeRun(const ProgramFiles& files, CodePage codePage, Clock& clock, ProgressLabels* labels,
             const LogMergeObserver& observe)
        : m_files(files)
        , m_codePage(codePage)
        , m_clock(clock)
        , m_labels(labels)
        , m_observe(observe)
        , m_localLog(resolveFileName(files.ProgramDir, QStringLiteral("log.txt")))
    {
    }

    Outcome run();

private:
    void label(int which, const QString& text) { showProgress(m_labels, which, text); }
    void tell(const QString& text, int seconds) { m_outcome.tell(text, seconds); }
    void observe(LogMergeStep step, const QString& folder = {})
    {
        if (m_observe)
            m_observe(step, folder);
    }
    QString programFile(const char* name) const
    {
        return resolveFileName(m_files.ProgramDir, QString::fromLatin1(name));
    }

    void backUp();
    // `quietWithoutLog`: a station without a log is passed over without a word.
    void takeStation(const QString& folder, const QString& shownFolder, bool quietWithoutLog = false);
    bool openStation(Station& station);
    // Merges the stations taken and archives their lines; false when the merge failed.
    bool mergeTaken();
    bool merge();
    void putBack();
    void giveBack(Station& station);
    void archive(Station& station);
    bool appendToHistory(Station& station, int history);

    const ProgramFiles& m_files;
    CodePage m_codePage;
    Clock& m_clock;
    ProgressLabels* m_labels;
    const LogMergeObserver& m_observe;
    QString m_localLog;
    std::vector<std::unique_ptr<Station>> m_stations;
    Outcome m_outcome;
};

Outcome MergeRun::run()
{
    // One merge at a time: a second one, started by the scheduler or another window while the
    // first waits for a file, would take the same files.
    const QString lockPath = programFile("LogSort.lck");
    const FileWriteLock running(lockPath, m_clock, 1);
    if (!running.isLocked())
        return Outcome::failed(QStringLiteral("LogSort is already running."), MessageSeconds);
    // Removed while still locked: a merge that opened the file meanwhile finds, once it has
    // the lock, that the name is gone and takes a new file.
    const auto removeLock = qScopeGuard([&lockPath] { QFile::remove(lockPath); });

    backUp();
    const NetList list = ReadNetList(m_files, m_codePage);
    if (list.folders) {
        for (const QString& folder : *list.folders)
            takeStation(folder, folder);
    } else if (list.missing) {
        for (const char* drive : {"i:", "j:", "k:", "l:"})
            takeStation(QString::fromLatin1(drive), QString::fromLatin1(drive));
    } else {
        // A list that is there but cannot be read names the stations all the same: the drives
        // stand in only for a site without one.
        tell(list.failure + QStringLiteral(", so no station log was merged."), MessageSeconds);
        m_outcome.kind = Outcome::Kind::Failed;
        return m_outcome;
    }
    if (!mergeTaken())
        return m_outcome;

    // Finishing a merge that was killed takes only the lines it left aside; the logs those
    // stations started since follow now, so that a merge that succeeds leaves no line waiting.
    QStringList finished;
    for (const auto& station : m_stations) {
        if (station->recovered && !sharedNameTaken(station->aside))
            finished << station->folder;
    }
    m_stations.clear();
    for (const QString& folder : finished)
        takeStation(folder, folder, true);
    if (!m_stations.empty())
        mergeTaken();
    return m_outcome;
}

bool MergeRun::mergeTaken()
{
    observe(LogMergeStep::StationsAside);
    if (m_stations.empty())
        return true;
    if (!merge()) {
        putBack();
        m_outcome.kind = Outcome::Kind::Failed;
        return false;
    }
    observe(LogMergeStep::LocalLogReplaced);
    for (const auto& station : m_stations)
        archive(*station);
    return true;
}

void MergeRun::backUp()
{
    const auto copy = [this](const QString& from, const QString& to) {
        QString error;
        if (QFileInfo::exists(from) && !CopyNamesFile(from, to, &error))
            tell(QStringLiteral("Could not copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + error,
                 MessageSeconds);
    };
    copy(programFile("logbak1.txt"), programFile("logbak2.txt"));
    copy(m_localLog, programFile("logbak1.txt"));
}

void MergeRun::takeStation(const QString& folder, const QString& shownFolder, bool quietWithoutLog)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    auto station = std::make_unique<Station>();
    station->folder = folder;
    station->log = resolveFileName(dir, QStringLiteral("Log.txt"));
    station->aside = resolveFileName(dir, QStringLiteral("LogMerging.txt"));
    station->history = resolveFileName(dir, QStringLiteral("LogHist.txt"));
    station->historySize = resolveFileName(dir, QStringLiteral("LogHistSize.txt"));
    label(SortInput1Name, QStringLiteral("log1.txt"));
    label(SortInput2Name, station->log + QStringLiteral(" searching..."));
    label(SortOutputName, QStringLiteral("log.txt"));
    if (IsWindowsOnlyFolder(folder) || !FolderHasAnyFile(dir)) {
        tell(shownFolder + QStringLiteral(" can not be accessed for logsort.  Please check the network connections"),
             AccessSeconds);
        return;
    }
    label(SortInput2Name, station->log);
    // The lines of a merge that was killed come first; the station's new log waits for the
    // next merge, so the two never share the place aside.
    if (sharedNameTaken(station->aside)) {
        station->recovered = true;
        if (openStation(*station)) {
            m_stations.push_back(std::move(station));
            return;
        }
        // Set aside, its lines no longer keep the station's new log waiting.
        if (sharedNameTaken(station->aside))
            return;
        station->recovered = false;
        quietWithoutLog = true;
    }
    struct stat status {};
    if (::lstat(QFile::encodeName(station->log).constData(), &status) != 0) {
        if (errno == ENOENT && quietWithoutLog)
            return;
        if (errno == ENOENT)
            tell(station->log + QStringLiteral(" can not be found."), MessageSeconds);
        else
            tell(station->log + QStringLiteral(" has had no activity, (") + station->log
                     + QStringLiteral(" can not be found)."),
                 MessageSeconds);
        return;
    }
    // Under the log's lock, so that a station appending to it either finishes first or, once
    // it has the lock, finds the log gone and starts a fresh one.
    {
        const FileWriteLock lock(station->log, m_clock);
        if (!lock.isLocked()) {
            tell(QStringLiteral("Could not open ") + station->log + QStringLiteral(": ") + lock.error(), MessageSeconds);
            return;
        }
        if (::rename(QFile::encodeName(station->log).constData(), QFile::encodeName(station->aside).constData())
            != 0) {
            tell(QStringLiteral("Could not rename ") + station->log + QStringLiteral(" to ") + station->aside
                     + QStringLiteral(": ") + systemText(errno),
                 MessageSeconds);
            return;
        }
    }
    if (openStation(*station))
        m_stations.push_back(std::move(station));
    else if (sharedNameTaken(station->aside))
        giveBack(*station);
}

bool MergeRun::openStation(Station& station)
{
    const QString shown = station.recovered ? station.aside : station.log;
    const SharedFileOpen opened = openSharedFileToRead(station.aside, StationLogBound);
    station.file.fd = opened.fd;
    int error = opened.errorNumber;
    // A log past the bound of a station's log (a sparse file, say) would stop the merge of every
    // station half-way, or fill the share with its archive: such a log is passed over before the
    // merge begins, read as the merge and the archive read it. A recovered log is kept as read,
    // since the local log may hold its lines already: one that cannot be read is never taken
    // for one that nothing was merged of.
    if (station.file.fd >= 0) {
        LineReader scan(station.file.fd, StationLogBound, ReadChunkBytes);
        QByteArrayView run;
        LineReader::Read read;
        while ((read = scan.nextRun(run)) == LineReader::Read::Run) {
            if (station.recovered)
                station.recoveredLines.append(run);
        }
        error = read == LineReader::Read::Failed               ? scan.errorNumber()
                : ::lseek(station.file.fd, 0, SEEK_SET) != 0 ? errno
                                                              : 0;
    }
    if (error == 0)
        return true;
    closeFile(station.file);
    station.recoveredLines = QByteArray();
    QString text = (opened.fd >= 0 ? QStringLiteral("Could not read ") : QStringLiteral("Could not open ")) + shown
                   + QStringLiteral(": ") + systemText(error);
    // A regular file past the bound is set aside unread, so that the station's next tests are
    // merged; a size on record belongs to a merge that was archiving these very lines, which
    // a person must look at first.
    const bool pastBound = error == FileTooLarge || error == LineTooLong;
    if (pastBound && !(station.recovered && sharedNameTaken(station.historySize))) {
        int number = 0;
        const QString aside = setFileAside(station.aside, QStringLiteral("LogSetAside.txt"), number);
        text += aside.isEmpty() ? QStringLiteral(", and it could not be set aside: ") + systemText(number)
                                : QStringLiteral(", so it was set aside as ") + aside + QStringLiteral(" unmerged");
    }
    tell(text + QLatin1Char('.'), MessageSeconds);
    return false;
}

bool MergeRun::merge()
{
    // Each station's log before the merge is kept as "log1.txt" (a second name of the file,
    // which costs nothing); the local log itself stays in place until it is replaced.
    const QString before = programFile("log1.txt");
    QFile::remove(before);
    if (QFileInfo::exists(before)) {
        tell(QStringLiteral("Could not delete log1.txt"), MessageSeconds);
        return false;
    }
    const bool localExisted = QFileInfo::exists(m_localLog);
    if (localExisted && ::link(QFile::encodeName(m_localLog).constData(), QFile::encodeName(before).constData()) != 0) {
        CopyNamesFile(m_localLog, before, nullptr);
    }

    FileDescriptor local;
    const SharedFileOpen localOpened = openSharedFile(m_localLog, O_RDONLY | O_CREAT);
    local.fd = localOpened.fd;
    if (local.fd < 0) {
        tell(QStringLiteral("Could not open log.txt: ") + sharedFileError(localOpened), MessageSeconds);
        return false;
    }

    qint64 written = 0;
    std::atomic<bool> repeatsDropped = false;
    for (const auto& station : m_stations) {
        station->lines = std::make_unique<FileLines>(station->file.fd, StationLogBound, true);
        if (!station->recovered)
            continue;
        // Which of its lines the local log holds already, and how often.
        QHash<QByteArray, int> merged;
        QByteArray aside = station->recoveredLines;
        blankControlCharacters(aside);
        forEachLine(QByteArrayView(aside), [&merged](QByteArrayView line) {
            merged.insert(line.toByteArray(), 0);
            return true;
        });
        FileDescriptor scan;
        const SharedFileOpen scanned = openSharedFile(m_localLog, O_RDONLY);
        scan.fd = scanned.fd;
        FileLines held(scan.fd, TestLogBound);
        while (std::optional<Line> line = held.next()) {
            const auto at = merged.find(QByteArray::fromRawData(line->text.data(), line->text.size()));
            if (at != merged.end())
                ++*at;
        }
        // The lines it holds that went uncounted would be merged again.
        if (const int error = scan.fd < 0 ? scanned.errorNumber : held.errorNumber; error != 0) {
            tell(QStringLiteral("Could not read log.txt, so the old one was kept: ") + systemText(error), MessageSeconds);
            return false;
        }
        station->unrepeated = std::make_unique<UnrepeatedLines>(*station->lines, std::move(merged));
    }

    // The lines appended to the local log while it is merged: once its end is reached, its lock
    // is taken and what came meanwhile is read too; whatever a writer that does not wait for
    // the lock adds after that is copied once the new log is in place.
    std::optional<FileWriteLock> localLock;
    FileLines localSource(local.fd, TestLogBound);
    localSource.atEnd = [&] {
        localLock.emplace(m_localLog, m_clock);
        return localLock->isLocked();
    };

    // One merge after the other, as if each station were merged into the log the one before
    // it left; they run side by side, so the log is read and written once.
    std::vector<std::unique_ptr<LineSource>> stages;
    std::vector<std::unique_ptr<ThreadedLines>> threads;  // stopped before the stages go
    LineSource* merged = nullptr;
    for (const auto& station : m_stations) {
        LineSource& lines = station->unrepeated ? static_cast<LineSource&>(*station->unrepeated)
                                                : static_cast<LineSource&>(*station->lines);
        if (!merged) {
            // Without a local log the first station's lines become the log as they are.
            if (localExisted)
                stages.push_back(std::make_unique<MergedLines>(localSource, lines, repeatsDropped));
            else
                stages.push_back(std::make_unique<JoinedLines>(lines, localSource));
        } else {
            stages.push_back(std::make_unique<MergedLines>(*merged, lines, repeatsDropped));
        }
        threads.push_back(std::make_unique<ThreadedLines>(*stages.back()));
        merged = threads.back().get();
    }

    label(SortInput1Name, QStringLiteral("log1.txt"));
    label(SortInput2Name, m_stations.back()->aside);
    label(SortOutputName, QStringLiteral("log.txt"));
    const auto showCounts = [&] {
        qint64 stationLines = 0;
        for (const auto& station : m_stations)
            stationLines += station->lines->linesRead.load(std::memory_order_relaxed);
        label(SortInput1Lines, QString::number(localSource.linesRead.load(std::memory_order_relaxed)));
        label(SortInput2Lines, QString::number(stationLines));
        label(SortOutputLines, QString::number(written));
        if (repeatsDropped)
            label(SortDuplicatesRemoved, QStringLiteral("1"));
    };

    const auto write = [&](QIODevice& out) {
        QByteArray buffer;
        buffer.reserve(WriteChunkBytes + 4096);
        while (std::optional<Line> line = merged->next()) {
            buffer.append(line->text);
            buffer.append("\r\n", 2);
            if (++written % LinesPerProgress == 0)
                showCounts();
            if (buffer.size() >= WriteChunkBytes) {
                if (out.write(buffer) != buffer.size())
                    return false;
                buffer.resize(0);
            }
        }
        if (localSource.errorNumber != 0 || (localLock && !localLock->isLocked()))
            return false;
        for (const auto& station : m_stations) {
            if (station->lines->errorNumber != 0)
                return false;
        }
        return out.write(buffer) == buffer.size();
    };
    AtomicWriteOptions options;
    options.afterReplace = [&local](QIODevice& out) { return CopyToEnd(local.fd, out); };
    QString error;
    const bool replaced = replaceFileAtomically(m_localLog, write, &error, options);
    showCounts();
    if (!replaced) {
        if (localLock && !localLock->isLocked())
            error = localLock->error();
        else if (localSource.errorNumber != 0)
            error = systemText(localSource.errorNumber);
        for (const auto& station : m_stations) {
            if (station->lines->errorNumber != 0)
                error = station->aside + QStringLiteral(": ") + systemText(station->lines->errorNumber);
        }
        tell(QStringLiteral("Could not write log.txt, so the old one was kept: ") + error, MessageSeconds);
        return false;
    }
    for (const auto& station : m_stations) {
        const qint64 cleaned = station->lines->linesCleaned.load();
        if (cleaned > 0) {
            tell(CleanedTextNote(QStringLiteral("log.txt"),
                                 (cleaned == 1 ? QStringLiteral("in a line") : QStringLiteral("in %1 lines").arg(cleaned))
                                     + QStringLiteral(" from ") + station->log),
                 MessageSeconds);
        }
    }
    return true;
}

// A station whose lines did not reach the local log gets its log back, unless it has started a
// new one meanwhile: then the lines wait aside for the next merge.
void MergeRun::putBack()
{
    for (const auto& station : m_stations)
        giveBack(*station);
}

void MergeRun::giveBack(Station& station)
{
    closeFile(station.file);
    if (!station.recovered && !sharedNameTaken(station.log))
        ::rename(QFile::encodeName(station.aside).constData(), QFile::encodeName(station.log).constData());
}

void MergeRun::archive(Station& station)
{
    FileDescriptor history;
    const SharedFileOpen opened = openSharedFile(station.history, O_RDWR | O_CREAT);
    history.fd = opened.fd;
    if (history.fd < 0) {
        tell(QStringLiteral("Could not open ") + station.history + QStringLiteral(": ") + sharedFileError(opened),
             MessageSeconds);
        return;
    }
    // Under the history's lock, so that two merges never append to it at once.
    bool locked = false;
    for (int attempt = 0; attempt < FileWriteLock::DefaultAttempts && !locked; ++attempt) {
        locked = tryLockWholeFile(history.fd, true) == LockOutcome::Locked;
        if (!locked)
            m_clock.waitLettingEventsRun(std::chrono::milliseconds(250));
    }
    if (!locked) {
        tell(QStringLiteral("Could not open ") + station.history + QStringLiteral(": it is locked by another program"),
             MessageSeconds);
        return;
    }
    if (!appendToHistory(station, history.fd))
        return;
    observe(LogMergeStep::StationArchived, station.folder);
    // The size goes before the log aside, so a size on record always belongs to lines that
    // still wait aside.
    if (!QFile::remove(station.historySize) && QFileInfo::exists(station.historySize)) {
        tell(QStringLiteral("Could not delete ") + station.historySize, MessageSeconds);
        return;
    }
    closeFile(station.file);
    if (!QFile::remove(station.aside) && QFileInfo::exists(station.aside))
        tell(QStringLiteral("Could not delete ") + station.aside, MessageSeconds);
}

// Appends the station's lines to its history. The history's size is put on record first: a
// merge killed while it appends leaves part of the lines, cut anywhere, and the next merge
// cuts the history back to that size before it appends them all again.
bool MergeRun::appendToHistory(Station& station, int history)
{
    struct stat status {};
    if (::fstat(history, &status) != 0) {
        tell(QStringLiteral("Could not open ") + station.history + QStringLiteral(": ") + systemText(errno),
             MessageSeconds);
        return false;
    }
    off_t size = status.st_size;
    if (station.recovered) {
        QString sizeError;
        const std::optional<off_t> before = readHistorySize(station.historySize, sizeError);
        if (!sizeError.isEmpty()) {
            tell(QStringLiteral("Could not read ") + station.historySize + QStringLiteral(": ") + sizeError,
                 MessageSeconds);
            return false;
        }
        if (before) {
            if (*before < size && ::ftruncate(history, *before) != 0) {
                tell(QStringLiteral("Could not write ") + station.history + QStringLiteral(": ") + systemText(errno),
                     MessageSeconds);
                return false;
            }
            size = std::min(size, *before);
        } else if (endsWith(history, size, archiveText(station.recoveredLines))) {
            return true;  // archived whole by a merge killed before it put a size on record
        }
    }
    QString error;
    if (!replaceFileAtomically(station.historySize, QByteArray::number(qint64(size)) + "\r\n", &error)) {
        tell(QStringLiteral("Could not write ") + station.historySize + QStringLiteral(": ") + error, MessageSeconds);
        return false;
    }

    // A history that ends inside a line (cut by hand, or by a merge of older days) is given a
    // line end first, so the station's first line stands on its own.
    off_t at = size;
    char last = '\n';
    if (at > 0 && ::pread(history, &last, 1, at - 1) == 1 && last != '\n')
        at = writeAt(history, QByteArrayLiteral("\r\n"), at);
    // A log whose every line ends in CR LF is archived as it is, copied by the system; any
    // other is written line by line.
    if (at >= 0 && !station.recovered && station.lines && station.lines->crLfLines) {
        at = copyAt(station.file.fd, history, at);
    } else if (at >= 0 && station.recovered) {
        at = writeAt(history, archiveText(station.recoveredLines), at);
    } else if (at >= 0) {
        const SharedFileRead aside = readSharedLog(station.aside, StationLogBound);
        if (!aside.bytes) {
            tell(QStringLiteral("Could not open ") + station.aside + QStringLiteral(": ") + aside.error, MessageSeconds);
            return false;
        }
        at = writeAt(history, archiveText(*aside.bytes), at);
    }
    if (at < 0) {
        const int number = errno;
        // Not one line of it stays. Should the cut fail too, the size stays on record for the
        // next merge to cut back to.
        if (::ftruncate(history, size) == 0)
            QFile::remove(station.historySize);
        tell(QStringLiteral("Could not write ") + station.history + QStringLiteral(": ") + systemText(number),
             MessageSeconds);
        return false;
    }
    return true;
}

}  // namespace

QByteArrayView LogMergeKey(QByteArrayView line)
{
    QByteArrayView rest = line;
    for (int comma = 0; comma < 3; ++comma) {
        const qsizetype at = rest.indexOf(',');
        if (at < 0)
            return {};
        rest = TrimBlanks(rest.sliced(at + 1));
        if (rest.isEmpty())
            return {};
    }
    return rest;
}

bool LogKeyGoesFirst(QByteArrayView key1, QByteArrayView key2)
{
    constexpr qsizetype YearAt = 6;
    constexpr qsizetype YearLength = 4;
    if (key1.size() > 11 && key2.size() > 11) {
        const QByteArrayView year1 = key1.sliced(YearAt, YearLength);
        const QByteArrayView year2 = key2.sliced(YearAt, YearLength);
        if (isMergeYear(year1) && isMergeYear(year2)) {
            // "mm-dd-yyyy": the year, then the month and day, then the rest.
            if (year1 != year2)
                return year1 < year2;
            if (key1.first(YearAt) != key2.first(YearAt))
                return key1.first(YearAt) < key2.first(YearAt);
            return key1.sliced(YearAt + YearLength) < key2.sliced(YearAt + YearLength);
        }
    }
    return key1 < key2;
}

Outcome MergeStationLogs(const ProgramFiles& files, CodePage codePage, Clock& clock, ProgressLabels* labels,
                         const LogMergeObserver& observe)
{
    return MergeRun(files, codePage, clock, labels, observe).run();
}

}  // namespace korvale
