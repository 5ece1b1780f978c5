// The transfer of 1,000 new lines of Log.txt to a SQLite test-result table that holds
// 1,000,000 rows of 16 other stations: each line is looked up in the table before it is sent.
// The table is made as the help makes it (its unique key of the date and time, ID and station,
// and the index of the ID column) and, for reference, without the index of the ID column. A
// cold transfer starts with the table's file out of the page cache, as the first transfer after
// a while does; a warm one follows another. The remote data base is given up on as a station
// with a login time-out of 2 seconds gives it up.
//
//     build-release/bench/result_lookup_bench
#include "BenchSupport.h"
#include "RemoteResultBench.h"

#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "common/TestLog.h"
#include "platform/FolderLookup.h"
#include "platform/Odbc.h"
#include "remotedb/LogExport.h"
#include "remotedb/LogImport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace korvale {
namespace {

constexpr int Rows = 1000000;
constexpr int Stations = 16;
constexpr int Employees = 100000;
constexpr int Lines = 1000;
// 2026-03-01 00:00:00 UTC; the other stations' rows are 16 to a second from then on.
constexpr qint64 Start = 1772323200;

const char* const Driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

QString connectString(const QString& file)
{
    return QStringLiteral("Driver=%1;Database=%2;Timeout=60000").arg(QLatin1StringView(Driver), file);
}

bool execute(const QString& connect, const QString& sql)
{
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, std::chrono::seconds(5));
    const odbc::Result<qint64> done = db.ok() ? db.value().execute(sql) : odbc::Result<qint64>(db.error());
    if (!done.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(done.error().detail()));
    return done.ok();
}

// The table of `file` as the help makes it, with the index of the ID column when `idIndex`,
// filled with the other stations' rows.
bool makeTable(const QString& file, bool idIndex)
{
    const QString connect = connectString(file);
    QStringList statements = {
        QStringLiteral("CREATE TABLE esd_results (date_time timestamp, empid text, last_name text, first_name text, "
                       "dept text, wrist_status text, lfoot_status text, rfoot_status text, wrist_resistance text, "
                       "lfoot_resistance text, rfoot_resistance text, station text, gmt_diff text)"),
        QStringLiteral("INSERT INTO esd_results WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                       "i < %1) SELECT strftime('%m-%d-%Y %H:%M:%S', %2 + i / %3, 'unixepoch'), "
                       "CAST(i * 7919 % %4 AS TEXT), 'Name' || (i % 5000), 'Jane', 'QA', 'Pass', 'Pass', 'Pass', "
                       "'01.25', '00.95', '01.10', printf('B%02d', i % %3 + 1), '-5' FROM n")
            .arg(Rows - 1)
            .arg(Start)
            .arg(Stations)
            .arg(Employees),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS esd_results_key ON esd_results (date_time, empid, station)"),
    };
    if (idIndex)
        statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS esd_results_empid ON esd_results (empid)"));
    for (const QString& sql : statements) {
        if (!execute(connect, sql))
            return false;
    }
    return true;
}

// Station A01's tests, a minute apart within the other stations' hours, of their employees.
bool writeLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int k = 0; k < Lines; ++k) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(Start + 30 + qint64(k) * 60, Qt::UTC);
        text += QStringLiteral("Name%1, Jane              , QA-%2             , %3, %4, Wok, Lok, Rok,  01.25,  00.95,  "
                               "01.10, A01, -5\r\n")
                    .arg(k % 5000)
                    .arg(k * 37 % Employees)
                    .arg(at.toString(QStringLiteral("MM-dd-yyyy")), at.toString(QStringLiteral("HH:mm:ss")))
                    .toLatin1();
    }
    return file.write(text) == text.size();
}

// Drops the pages of `file` from the page cache, once they are on disk.
bool dropFromCache(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool dropped = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// The table of each kind, made once per process.
const QString& tableFile(bool idIndex)
{
    static QTemporaryDir folder;
    static QString files[2];
    QString& file = files[idIndex ? 1 : 0];
    if (file.isEmpty()) {
        const QString made = folder.filePath(idIndex ? QStringLiteral("indexed.db") : QStringLiteral("key-only.db"));
        if (makeTable(made, idIndex))
            file = made;
    }
    return file;
}

// Station A01, which stores each test in Log.txt and in the table of `file` as well.
struct Station {
    explicit Station(const QString& file)
    {
        Settings& settings = bench.program.settings;
        bench::UseBenchResultTable(settings, QStringLiteral("esd_results"), connectString(file));
        settings.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT * FROM esd_results");
        settings.TestStationId = QStringLiteral("A01");
        settings.LogDbUsage = LogUsage::Both;
        settings.DbLoginTimeout = 2;
    }

    QTemporaryDir folder;
    bench::BenchProgram bench{folder.path()};
    const RemoteResultTarget target{bench.program.settings, bench.program.login, bench.program.messages()};
};

// Arguments: whether the table has the index of the ID column; whether the transfer is cold.
void BM_TransferLines(benchmark::State& state)
{
    const bool idIndex = state.range(0) != 0;
    const bool cold = state.range(1) != 0;
    const QString& file = tableFile(idIndex);
    if (file.isEmpty()) {
        state.SkipWithError("could not make the table");
        return;
    }
    Station station(file);
    bench::BenchProgram& bench = station.bench;
    const RemoteResultTarget& target = station.target;
    if (!writeLog(resolveFilePath(bench.program.files.LogFilePath))) {
        state.SkipWithError("could not write the log");
        return;
    }
    qint32 sent = 0;
    for (auto _ : state) {
        if (!execute(connectString(file), QStringLiteral("DELETE FROM esd_results WHERE station = 'A01'"))) {
            state.SkipWithError("could not empty the table of the lines");
            return;
        }
        if (cold && !dropFromCache(file)) {
            state.SkipWithError("could not drop the table from the page cache");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        sent = ExportLogToRemoteDb(target, bench.program.testLog());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    // A transfer given up on sends no line it tells of.
    state.counters["lines_sent"] = sent;
}

// The reference: the import of the whole table into Log.txt, each row written as a line that
// goes back as that very row.
void BM_ImportRows(benchmark::State& state)
{
    const QString& file = tableFile(true);
    if (file.isEmpty()) {
        state.SkipWithError("could not make the table");
        return;
    }
    Station station(file);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!ImportLogFromRemoteDb(station.target, station.bench.program.testLog())) {
            state.SkipWithError("the import failed");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    state.counters["rows_per_s"] = benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace
}  // namespace korvale

BENCHMARK(korvale::BM_ImportRows)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(korvale::BM_TransferLines)
    ->ArgNames({"id_index", "cold"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char* argv[])
{
    return korvale::bench::runBenchmarks(argc, argv);
}
