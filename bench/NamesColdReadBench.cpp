// The first read of a 100,000-employee names file in a fresh process, as at start-up, side by
// side with `cat` and `wc -l` over the same file in the same run; then the same read warm (the
// table cleared first, in the same process), the read again with the first table still held,
// and the process's memory. Each measure runs a fresh process: this program started again with
// --read-once, which reports its own figures. To profile the read, write the fixture with
// --write-fixture <folder> and run --read-once <folder> under a profiler.
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"
#include "platform/AllocatorArenas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace korvale;
using namespace korvale::bench;

namespace {

const char* const ReadOnce = "--read-once";
const char* const WriteFixture = "--write-fixture";
QByteArray selfPath;

QString fixturePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Names.txt"));
}

struct Fixture {
    Fixture() { WriteNamesFixture(fixturePath(dir.path()), FixtureEmployees); }

    QTemporaryDir dir;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs a program to its end; its output, when `output` is given, is kept there.
bool run(std::vector<QByteArray> arguments, QByteArray* output)
{
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        if (output)
            output->append(buffer, got);
    }
    ::close(pipeFds[0]);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of every thread of this process so far, user and system.
double processorMs()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_WcLinesFreshProcess(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(fixturePath(fixture().dir.path()));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run({"wc", "-l", path}, nullptr))
            state.SkipWithError("wc failed");
        state.SetIterationTime(secondsSince(start));
    }
}

// Each iteration runs `cat` over the file (its output thrown away, as the read keeps none of
// the bytes) and then the reading process. The time is that of the first read inside the fresh
// process; the counters are the means of `cat`'s time, of the first read's time and of the warm
// read's as multiples of it, of the first read's processor time (all its threads: a loaded
// machine stretches the time but hardly this), of the re-read's time, of the resident memory
// holding the table read first and of the peak memory, and the limit the memory is held to:
// twice the file's size and 40 MB.
void BM_FirstReadFreshProcess(benchmark::State& state)
{
    const QByteArray folder = QFile::encodeName(fixture().dir.path());
    const QByteArray path = QFile::encodeName(fixturePath(fixture().dir.path()));
    double catMs = 0;
    double coldRatio = 0;
    double warmRatio = 0;
    double cpuMs = 0;
    double rereadMs = 0;
    double holdingMb = 0;
    double peakMb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run({"sh", "-c", "cat \"$0\" >/dev/null", path}, nullptr)) {
            state.SkipWithError("cat failed");
            break;
        }
        const double cat = secondsSince(start) * 1000;
        QByteArray output;
        if (!run({selfPath, ReadOnce, folder}, &output)) {
            state.SkipWithError("the reading process failed");
            break;
        }
        double firstMs = 0;
        double firstCpuMs = 0;
        double warmMs = 0;
        double againMs = 0;
        double residentMb = 0;
        double mb = 0;
        if (std::sscanf(output.constData(), "%lf %lf %lf %lf %lf %lf", &firstMs, &firstCpuMs, &warmMs, &againMs,
                        &residentMb, &mb)
            != 6) {
            state.SkipWithError("the reading process said nothing");
            break;
        }
        state.SetIterationTime(firstMs / 1000);
        catMs += cat;
        coldRatio += firstMs / cat;
        warmRatio += warmMs / cat;
        cpuMs += firstCpuMs;
        rereadMs += againMs;
        holdingMb += residentMb;
        peakMb += mb;
    }
    const auto mean = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["ms_cat"] = mean(catMs);
    state.counters["x_cat"] = mean(coldRatio);
    state.counters["x_cat_warm"] = mean(warmRatio);
    state.counters["ms_cpu_first_read"] = mean(cpuMs);
    state.counters["ms_reread"] = mean(rereadMs);
    state.counters["MB_holding_table"] = mean(holdingMb);
    state.counters["MB_peak_with_reread"] = mean(peakMb);
    state.counters["MB_limit"] = 2 * double(QFile(fixturePath(fixture().dir.path())).size()) / (1024.0 * 1024.0) + 40;
}

BENCHMARK(BM_WcLinesFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_FirstReadFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

// The fresh process: reads the names file of `folder` and prints the read's time and processor
// time and the resident memory holding its table; then clears the table and reads it again
// warm, and then reads it again over the table. It prints, in milliseconds and megabytes:
// first read, its processor time, warm read, read over the table, resident memory after the
// first read, peak memory.
int readOnce(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProgram b(QString::fromLocal8Bit(argv[2]));
    const double cpuBefore = processorMs();
    auto start = std::chrono::steady_clock::now();
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const double firstMs = secondsSince(start) * 1000;
    const double firstCpuMs = processorMs() - cpuBefore;
    const double residentMb = ResidentMegabytes();
    b.program.employees.clear();
    start = std::chrono::steady_clock::now();
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const double warmMs = secondsSince(start) * 1000;
    start = std::chrono::steady_clock::now();
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const double againMs = secondsSince(start) * 1000;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %.3f %.3f %.1f %.1f\n", firstMs, firstCpuMs, warmMs, againMs, residentMb,
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    ShareAllocatorArenas();  // as the program does, before the first thread
    if (argc == 3 && std::strcmp(argv[1], ReadOnce) == 0)
        return readOnce(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], WriteFixture) == 0) {
        WriteNamesFixture(fixturePath(QString::fromLocal8Bit(argv[2])), FixtureEmployees);
        return 0;
    }
    selfPath = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    return runBenchmarks(argc, argv);
}
