// Finding a log line's employee by name among 100,000, as the monthly and exception reports do
// for each of millions of lines: names of the table in random order, and names of no employee.
#include "BenchSupport.h"

#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

struct Fixture : NamesFixtureProgram {
    Fixture()
        : index(b.program.employees.records(), CodePage::Windows1252)
    {
        // More names than the caches hold, so that each look-up meets the table cold as a
        // report's does.
        QRandomGenerator random(47);
        const std::vector<EmployeeRecord>& records = b.program.employees.records();
        for (int i = 0; i < 1 << 20; ++i) {
            const EmployeeRecord& r = records[size_t(random.bounded(int(records.size())))];
            names.emplace_back(r.EmpLastName.toLatin1(), r.EmpFirstName.toLatin1());
        }
    }

    EmployeeIndex index;
    std::vector<std::pair<QByteArray, QByteArray>> names;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The argument is 1 for names that no employee has: each known last name with an "X" before it.
void BM_FindLogLineEmployee(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool unknown = state.range(0) != 0;
    std::vector<std::pair<QByteArray, QByteArray>> names = f.names;
    if (unknown) {
        for (auto& [last, first] : names)
            last.prepend('X');
    }
    const LogReader reader(QString(), CodePage::Windows1252);
    EmployeeIndex::Scratch scratch;
    size_t n = 0;
    for (auto _ : state) {
        const auto& [last, first] = names[n++ & (names.size() - 1)];
        const qint32 position = f.index.findByName(last, first, reader, scratch);
        if ((position == EmployeeIndex::NotFound) != unknown)
            state.SkipWithError("a name was found or missed against the table");
        benchmark::DoNotOptimize(position);
    }
}

BENCHMARK(BM_FindLogLineEmployee)->ArgName("unknown")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
