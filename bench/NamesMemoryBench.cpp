// Peak memory of a station process holding the employee table of a 100,000-employee names
// file and showing it in its name list: after the first read, and after reading the file again
// when it changed (the old table is held until the new one has been read whole). The times of
// both reads are those of a fresh process, as at start-up.
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_HoldNamesTable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Names.txt"));
    WriteNamesFixture(path, FixtureEmployees);
    BenchProgram b(dir.path());
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&b.program.nameList);
    view.setSelectionModel(b.program.nameList.selectionModel());
    view.show();
    QApplication::processEvents();
    state.counters["MB_before_read"] = ResidentMegabytes();

    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            state.SkipWithError("the read failed");
        state.counters["ms_first_read"] = double(timer.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        state.counters["MB_peak_first_read"] = peakMegabytes();
        state.counters["MB_holding_table"] = ResidentMegabytes();

        // Another program changes one employee (replacing the file); this station reads it again.
        const QStringList sed{QStringLiteral("-i"), QStringLiteral("503s/^\\([^,]*\\), [^,]*,/\\1, Changed,/"), path};
        if (QProcess::execute(QStringLiteral("sed"), sed) != 0)
            state.SkipWithError("the change failed");
        timer.start();
        ReReadNamesFileIfNeeded(b.program.names(), b.program.messages());
        state.counters["ms_reread"] = double(timer.nsecsElapsed()) / 1e6;
        if (b.program.employees[500].EmpFirstName != QLatin1StringView("Changed"))
            state.SkipWithError("the file was not read again");
        QApplication::processEvents();
        state.counters["MB_peak_after_reread"] = peakMegabytes();

        // An employee near the top is deleted: every later one moves up a place.
        if (QProcess::execute(QStringLiteral("sed"), {QStringLiteral("-i"), QStringLiteral("13d"), path}) != 0)
            state.SkipWithError("the deletion failed");
        timer.start();
        ReReadNamesFileIfNeeded(b.program.names(), b.program.messages());
        state.counters["ms_reread_shifted"] = double(timer.nsecsElapsed()) / 1e6;
        if (b.program.employees.EmployeeCount() != FixtureEmployees - 1)
            state.SkipWithError("the file was not read again");
        state.counters["MB_peak_after_shifted_reread"] = peakMegabytes();
    }
    state.counters["employees"] = b.program.employees.EmployeeCount();
    state.counters["bytes_per_record"] = double(sizeof(EmployeeRecord));
}

BENCHMARK(BM_HoldNamesTable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
