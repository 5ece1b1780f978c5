// The names file of a site with 100,000 employees (about 54 MB): reading it side by side with
// `wc -l` over the same file, writing it side by side with `cp`, the name list, and the sort.
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesListModel.h"
#include "common/NamesSort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace korvale;
using namespace korvale::bench;

namespace {

// The fixture is made once for the whole run, with a program that has read it.
struct Fixture {
    Fixture()
    {
        WriteNamesFixture(path, FixtureEmployees);
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            qFatal("cannot read the names fixture");
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Names.txt"));
    BenchProgram b{dir.path()};
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs a command and waits for it, as a shell would.
void run(benchmark::State& state, std::vector<QByteArray> arguments)
{
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid
        || status != 0)
        state.SkipWithError("the command failed");
    posix_spawn_file_actions_destroy(&actions);
}

void BM_WcLines(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(fixture().path);
    for (auto _ : state)
        run(state, {"wc", "-l", path});
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
}

// The first read at start-up: the table is empty.
void BM_ReadNamesFile(benchmark::State& state)
{
    Program& program = fixture().b.program;
    for (auto _ : state) {
        state.PauseTiming();
        program.employees.clear();
        state.ResumeTiming();
        if (!ReadNamesFile(program.names(), program.messages()))
            state.SkipWithError("the read failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
    state.counters["employees"] = program.employees.EmployeeCount();
    state.counters["file_MB"] = double(QFile(fixture().path).size()) / 1e6;
}

// The same file with a CR alone at each line end, as some editors save it.
void BM_ReadNamesFileCrLineEnds(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Names.txt"));
    {
        QFile from(fixture().path);
        QFile to(path);
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot copy the fixture");
        to.write(from.readAll().replace("\r\n", "\r"));
    }
    BenchProgram b(dir.path());
    for (auto _ : state) {
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            state.SkipWithError("the read failed");
    }
    state.counters["employees"] = b.program.employees.EmployeeCount();
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    QDir::setCurrent(fixture().dir.path());
}

// The read after every change: the table holds the file already and is replaced.
void BM_ReadNamesFileAgain(benchmark::State& state)
{
    Program& program = fixture().b.program;
    for (auto _ : state) {
        if (!ReadNamesFile(program.names(), program.messages()))
            state.SkipWithError("the read failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
}

void BM_CopyFile(benchmark::State& state)
{
    const QByteArray from = QFile::encodeName(fixture().path);
    const QByteArray to = QFile::encodeName(fixture().dir.filePath(QStringLiteral("copy.txt")));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromLocal8Bit(to));
        state.ResumeTiming();
        run(state, {"cp", from, to});
    }
    state.SetBytesProcessed(state.iterations() * QFile(fixture().path).size());
}

// The rewrite without its backup rotation: every line formatted and encoded, the new file
// written beside the old one, flushed to disk and renamed over it.
void BM_WriteNamesRecords(benchmark::State& state)
{
    Program& program = fixture().b.program;
    std::vector<const EmployeeRecord*> records;
    for (const EmployeeRecord& record : program.employees.records())
        records.push_back(&record);
    const QString path = fixture().dir.filePath(QStringLiteral("written.txt"));
    for (auto _ : state) {
        if (!WriteNamesRecords(program.names(), path, NamesFileCommentLine1, NamesFileCommentLine2, records, nullptr))
            state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The whole rewrite of a change, with the NameModRot rotation that copies the old file first.
void BM_WriteNamesFile(benchmark::State& state)
{
    Program& program = fixture().b.program;
    for (auto _ : state) {
        if (!WriteNamesFile(program.names(), program.messages(), [](EmployeeTable&) { return true; }))
            state.SkipWithError("the write failed");
    }
}

// Refilling the name list while a list view shows it.
void BM_FillNamesList(benchmark::State& state)
{
    Program& program = fixture().b.program;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&program.nameList);
    view.setSelectionModel(program.nameList.selectionModel());
    view.resize(400, 600);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        FillNamesList(program.names());
        QApplication::processEvents();  // the view lays the list out and paints it
    }
    state.counters["rows"] = view.model()->rowCount();
}

// The look-up that the meter's answer makes after the station rewrote one employee and read the
// file back (a certification warning counted at the admission): the index files that employee
// again rather than being built anew for the whole table.
void BM_FindAfterOneEmployeeReadBack(benchmark::State& state)
{
    Program& program = fixture().b.program;
    const EmployeeTable& table = program.employees;
    const EmployeeRecord probe = table[table.EmployeeCount() / 2];
    qint16 counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        counter = qint16(1 - counter);
        const bool written = WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& employees) {
            const qint32 at = employees.findByIdentity(probe.EmpId, probe.EmpBadge);
            if (at >= 0)
                employees[at].EmpCertWarning = counter;
            return at >= 0;
        });
        if (!written || !ReadNamesFile(program.names(), program.messages()))
            state.SkipWithError("the rewrite failed");
        state.ResumeTiming();
        benchmark::DoNotOptimize(table.findByIdentity(probe.EmpId, probe.EmpBadge));
    }
}

void BM_SortedNamesOrder(benchmark::State& state)
{
    const EmployeeTable& table = fixture().b.program.employees;
    for (auto _ : state)
        benchmark::DoNotOptimize(SortedNamesOrder(table));
}

BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNamesFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNamesFileAgain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNamesFileCrLineEnds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteNamesRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteNamesFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindAfterOneEmployeeReadBack)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_SortedNamesOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
