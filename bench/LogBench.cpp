// The test log at a million lines: the repair of a log merged from several stations, side by
// side with GNU sort on the same file, and reading every line into a LogLine. And the writes of
// a test's line: the append, synced, against the same line written and synced with the system's
// calls alone (the floor of a durable line), and the move of a pending file at its bound
// against cat of the same file, with the file in the page cache and dropped from it.
#include "BenchSupport.h"

#include "common/EmployeeTable.h"
#include "common/LogLine.h"
#include "common/LogRepair.h"
#include "common/ResultDatabase.h"
#include "common/TestLog.h"
#include "platform/CodePage.h"
#include "platform/FileBounds.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace korvale;

namespace {

constexpr int LogLines = 1000000;
constexpr int Stations = 4;

// Four stations' logs of a month, one after the other, as a merge of their files leaves them:
// each station in time order, the stations interleaved in time, a few lines written twice,
// stations in three time zones, some without station fields.
QByteArray mergedLog()
{
    QRandomGenerator random(20260315);
    const char* lastNames[] = {"Doe", "Roe", "Washington-Smythe", "Ng", "Kowalski", "Okafor", "Lindqvist", "Garcia"};
    const char* firstNames[] = {"Jane", "Jim", "Alexandra", "Li", "Piotr", "Ada", "Sven", "Maria"};
    const char* statuses[][3] = {{"Wok", "Lok", "Rok"}, {"Wlo", "Lok", "Rok"}, {"W- ", "Lok", "Rhi"}};
    const int gmt[Stations] = {-5, 0, 1, -5};
    QByteArray log;
    log.reserve(qsizetype(LogLines) * 110);
    const QDateTime start(QDate(2026, 3, 1), QTime(6, 0));
    const int perStation = LogLines / Stations;
    char line[256];
    for (int s = 0; s < Stations; ++s) {
        QDateTime at = start;
        for (int i = 0; i < perStation; ++i) {
            at = at.addSecs(1 + random.bounded(4));
            const int e = random.bounded(8);
            const QByteArray name = QByteArray(lastNames[e]) + ", " + firstNames[(e + s) % 8];
            const QByteArray id = "PRD-" + QByteArray::number(1000 + random.bounded(9000));
            const auto& st = statuses[random.bounded(3)];
            const QDate d = at.date();
            const QTime t = at.time();
            int n = std::snprintf(line, sizeof line, "%-20s, %-19s, %02d-%02d-%04d, %02d:%02d:%02d, %s, %s, %s, %05.2f, %05.2f, %05.2f",
                                  name.constData(), id.constData(), d.month(), d.day(), d.year(), t.hour(), t.minute(),
                                  t.second(), st[0], st[1], st[2], random.bounded(1000) / 100.0,
                                  random.bounded(1000) / 100.0, random.bounded(1000) / 100.0);
            if (s != 3)
                n += std::snprintf(line + n, sizeof line - size_t(n), ", A0%d, %d", s, gmt[s]);
            log.append(line, n).append("\r\n");
            if (random.bounded(100) == 0)
                log.append(line, n).append("\r\n");  // sent twice
        }
    }
    return log;
}

// The fixture is made once for the whole run.
struct Fixture {
    QByteArray log = mergedLog();
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// A fresh copy of the fixture, on disk before the timing starts, so that neither contender
// pays for flushing it.
void copyTo(const QString& path, const QByteArray& log = fixture().log)
{
    QFile::remove(path);
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(log) != log.size() || !copy.flush()
        || ::fsync(copy.handle()) != 0)
        qFatal("cannot copy the benchmark log");
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 where there is none.
qint64 memoryKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Sets the process's peak memory back to what it holds now, so that the next peak is the
// repair's own (the fixture in memory is no part of it).
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void repairLog(benchmark::State& state, const QByteArray& log)
{
    QTemporaryDir dir;
    bench::BenchProgram b(dir.path());
    Program& program = b.program;
    qint64 peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyTo(program.files.LogFilePath, log);
        resetPeakMemory();
        const qint64 heldKb = memoryKb("VmRSS");
        state.ResumeTiming();
        RepairLogFile(program.testLog(), program.messages());
        state.PauseTiming();
        peakKb = std::max(peakKb, memoryKb("VmHWM") - heldKb);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * log.size());
    state.counters["lines"] = double(log.count('\n'));
    state.counters["peakMiB"] = double(peakKb) / 1024;  // the memory the repair adds at its height
}

void BM_RepairLogFile(benchmark::State& state)
{
    repairLog(state, fixture().log);
}

// The worst order for reading the lines back: no two neighbours in time are near in the file.
void BM_RepairShuffledLog(benchmark::State& state)
{
    QList<QByteArray> lines = fixture().log.split('\n');
    lines.removeLast();
    std::shuffle(lines.begin(), lines.end(), std::mt19937(20260315));
    repairLog(state, lines.join('\n') + '\n');
}

// GNU sort, stable, by bytes, rewriting the file in place as the repair does.
void BM_GnuSortStable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG.TXT"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (auto _ : state) {
        state.PauseTiming();
        copyTo(path);
        state.ResumeTiming();
        QProcess sort;
        sort.setProcessEnvironment(environment);
        sort.start(QStringLiteral("sort"), {QStringLiteral("-s"), QStringLiteral("-o"), path, path});
        if (!sort.waitForFinished(-1) || sort.exitCode() != 0)
            state.SkipWithError("sort failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture().log.size());
}

// The repair's test of every line, apart from reading and writing the file.
void BM_LogRecordMoment(benchmark::State& state)
{
    const QByteArray& log = fixture().log;
    for (auto _ : state) {
        qint64 records = 0;
        for (qsizetype start = 0; start < log.size();) {
            qsizetype end = log.indexOf('\n', start);
            if (end < 0)
                end = log.size();
            records += LogRecordMoment(QByteArrayView(log).sliced(start, end - start), 2026) ? 1 : 0;
            start = end + 1;
        }
        benchmark::DoNotOptimize(records);
    }
}

std::vector<QString> decodedLines()
{
    const QStringList lines = splitLines(decodeText(fixture().log, CodePage::Windows1252));
    return {lines.begin(), lines.end()};
}

// Reports and the transfer of the log read one record per line, often reusing one record.
void BM_ParseLineReused(benchmark::State& state)
{
    const std::vector<QString> lines = decodedLines();
    LogLine record;
    for (auto _ : state) {
        int records = 0;
        for (const QString& line : lines)
            records += record.ParseLine(line, 2026) ? 1 : 0;
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * qint64(lines.size()));
}

// The reports that pair tests with exits keep a record per line.
void BM_ParseLineKept(benchmark::State& state)
{
    const std::vector<QString> lines = decodedLines();
    for (auto _ : state) {
        std::vector<LogLine> records(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            records[i].ParseLine(lines[i], 2026);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(lines.size()));
}

// One test's line as a station writes it.
const QString TestLine = QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:00, Wok, Lok, "
                                        "Rok, 01.25, 00.95, 01.10, A01, -5");

// The station's append of a test's line: under the log's lock, synced.
void BM_AppendLogLine(benchmark::State& state)
{
    QTemporaryDir dir;
    bench::BenchProgram b(dir.path());
    for (auto _ : state) {
        if (!AppendLogLine(b.program.testLog(), TestLine, {}).ok())
            state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// What the meter's answer waits for: a test's line built and written into the log, its sync
// left for after the answer.
void BM_RecordLogLine(benchmark::State& state)
{
    QTemporaryDir dir;
    bench::BenchProgram b(dir.path());
    EmployeeRecord employee;
    employee.EmpLastName = QStringLiteral("Doe");
    employee.EmpFirstName = QStringLiteral("Jane");
    employee.EmpId = QStringLiteral("PRD-1234");
    LoggedTest test;
    test.WristStatus = QStringLiteral("Wok");
    test.LeftStatus = QStringLiteral("Lok");
    test.RightStatus = QStringLiteral("Rok");
    const QString station = QStringLiteral("A01");
    for (auto _ : state) {
        if (RecordLogLine(b.program.testLog(), LogLineKind::Test, employee, test, station, QDateTime::currentDateTime()).place
            != RecordedLine::Place::Log)
            state.SkipWithError("not written into the log");
    }
    state.SetItemsProcessed(state.iterations());
}

// The same append without the sync: what the sync costs the append.
void BM_AppendLogLineUnsynced(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG.TXT"));
    const QByteArray line = TestLine.toLatin1() + "\r\n";
    for (auto _ : state) {
        if (appendLineToFile(path, line, true) != AppendResult::Appended)
            state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor of a durable line: opened, written, synced and closed with the system's calls alone.
void BM_DurableLineFloor(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("LOG.TXT")));
    const QByteArray line = TestLine.toLatin1() + "\r\n";
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations());
}

// A pending file at its bound: test lines for 64 MiB.
QByteArray pendingAtBound()
{
    const QByteArray line = TestLine.toLatin1() + "\r\n";
    QByteArray lines;
    lines.reserve(qsizetype(PendingLinesBound.fileBytes));
    while (lines.size() + line.size() <= PendingLinesBound.fileBytes)
        lines += line;
    return lines;
}

// Puts `bytes` in `path`, synced, and with `cold` drops the file from the page cache, so that the
// next read comes from the disk.
void writeFile(const QString& path, const QByteArray& bytes, bool cold)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0)
        qFatal("cannot write the benchmark file");
    if (cold)
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
}

// The start's move of a pending file at its bound into a log on the same disk, synced.
void BM_PendingMoveAtBound(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const QByteArray lines = pendingAtBound();
    QTemporaryDir dir;
    bench::BenchProgram b(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(b.program.files.LogFilePath, "first\r\n", cold);
        writeFile(b.program.files.PendingLogFilePath, lines, cold);
        state.ResumeTiming();
        MovePendingLogLines(b.program.testLog());
        state.PauseTiming();
        if (QFile::exists(b.program.files.PendingLogFilePath))
            state.SkipWithError("the lines were not moved");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * lines.size());
}

// cat of the same file onto the end of a file on the same disk, synced.
void BM_CatAtBound(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const QByteArray lines = pendingAtBound();
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("PENDINGLOG.TXT"));
    const QString to = dir.filePath(QStringLiteral("LOG.TXT"));
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(to, "first\r\n", cold);
        writeFile(from, lines, cold);
        state.ResumeTiming();
        QProcess cat;
        cat.setStandardOutputFile(to, QIODevice::Append);
        cat.start(QStringLiteral("cat"), {from});
        if (!cat.waitForFinished(-1) || cat.exitCode() != 0)
            state.SkipWithError("cat failed");
        QFile written(to);
        if (!written.open(QIODevice::ReadWrite) || ::fdatasync(written.handle()) != 0)
            state.SkipWithError("sync failed");
    }
    state.SetBytesProcessed(state.iterations() * lines.size());
}

}  // namespace

BENCHMARK(BM_RepairLogFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RepairShuffledLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GnuSortStable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LogRecordMoment)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseLineReused)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseLineKept)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendLogLine)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_RecordLogLine)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_AppendLogLineUnsynced)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_DurableLineFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_PendingMoveAtBound)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CatAtBound)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char* argv[])
{
    fixture();
    return bench::runBenchmarks(argc, argv);
}
