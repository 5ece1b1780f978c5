// Finding an employee again by ID and badge among 100,000, as the station does on every reply
// of the meter (the position of the employee under test may have changed since the test began).
#include "BenchSupport.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

struct Fixture : NamesFixtureProgram {
    Fixture()
    {
        // The keys as a badge reader or the meter's caller would give them: any case.
        QRandomGenerator random(7);
        const EmployeeTable& table = b.program.employees;
        for (int i = 0; i < 1024; ++i) {
            const EmployeeRecord& r = table[qint32(random.bounded(table.EmployeeCount()))];
            keys.emplace_back(r.EmpId.toLower(), r.EmpBadge);
        }
    }

    std::vector<std::pair<QString, QString>> keys;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The look-up of the meter's reply: find the employee, make it the current one and hand it out.
// The argument is the number of employees tested in turn; each one handed out is filed again
// at every look-up until the index is next built, so a thousand is the slowest case.
void BM_FindEmployeeUnderTest(benchmark::State& state)
{
    EmployeeTable& table = fixture().b.program.employees;
    table.records();  // a fresh index, with no employee handed out yet
    const auto& keys = fixture().keys;
    const size_t tested = size_t(state.range(0));
    size_t k = 0;
    for (auto _ : state) {
        const auto& [id, badge] = keys[k++ % tested];
        const qint32 position = table.findByIdentity(id, badge);
        if (position < 0)
            state.SkipWithError("an employee was not found");
        table.CurrentEmployee = position;
        benchmark::DoNotOptimize(&table[position]);
    }
    state.counters["employees"] = table.EmployeeCount();
}

// An unknown badge: the index's miss is confirmed by a scan of the whole table, since a change
// made through a reference kept across a rebuild of the index is filed nowhere.
void BM_FindUnknownEmployee(benchmark::State& state)
{
    EmployeeTable& table = fixture().b.program.employees;
    table.records();  // a fresh index, with no employee handed out yet
    const QString id = QStringLiteral("PRD-999999");
    const QString badge = QStringLiteral("12345678");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.findByIdentity(id, badge));
}

// The first look-up after the names file was read again, which builds the index anew.
void BM_FirstFindAfterReRead(benchmark::State& state)
{
    EmployeeTable& table = fixture().b.program.employees;
    const auto& [id, badge] = fixture().keys.front();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<EmployeeRecord> reread = table.records();
        table.records().swap(reread);
        state.ResumeTiming();
        benchmark::DoNotOptimize(table.findByIdentity(id, badge));
    }
}

BENCHMARK(BM_FindEmployeeUnderTest)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnknownEmployee)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFindAfterReRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
