// Finding a log line's employee by name among 100,000, as the monthly and exception reports do
// for each of millions of lines: names of the table in random order, and names of no employee.
// Beside it, when they are installed, the same keys in the open-addressing tables the
// distribution packages, which the name table was chosen against: looked up one at a time, and
// (where the table can fetch a key's slot ahead) a batch at a time, as the reports look up.
#include "BenchSupport.h"

#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"
#include "reports/NameTable.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#ifdef KORVALE_BENCH_LIBRARY_TABLES
#include <absl/container/flat_hash_map.h>
#include <tsl/robin_map.h>
#endif

#include <array>
#include <string>
#include <string_view>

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
std::vector<std::pair<QByteArray, QByteArray>> namesToFind(const Fixture& f, bool unknown)
{
    std::vector<std::pair<QByteArray, QByteArray>> names = f.names;
    if (unknown) {
        for (auto& [last, first] : names)
            last.prepend('X');
    }
    return names;
}

void BM_FindLogLineEmployee(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool unknown = state.range(0) != 0;
    const std::vector<std::pair<QByteArray, QByteArray>> names = namesToFind(f, unknown);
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

// As the reports look up: sixteen lines' names at a time, each step for all of them.
constexpr size_t Batch = 16;

void BM_FindLogLineEmployeesInSteps(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool unknown = state.range(0) != 0;
    const std::vector<std::pair<QByteArray, QByteArray>> names = namesToFind(f, unknown);
    const LogReader reader(QString(), CodePage::Windows1252);
    EmployeeIndex::Scratch scratch;
    std::array<EmployeeIndex::Lookup, Batch> lookups;
    size_t n = 0;
    for (auto _ : state) {
        for (EmployeeIndex::Lookup& lookup : lookups) {
            const auto& [last, first] = names[n++ & (names.size() - 1)];
            f.index.start(last, first, lookup);
        }
        for (const EmployeeIndex::Lookup& lookup : lookups)
            f.index.approach(lookup);
        for (EmployeeIndex::Lookup& lookup : lookups) {
            const qint32 position = f.index.finish(lookup, reader, scratch);
            if ((position == EmployeeIndex::NotFound) != unknown)
                state.SkipWithError("a name was found or missed against the table");
            benchmark::DoNotOptimize(position);
        }
    }
    state.SetItemsProcessed(qint64(state.iterations() * Batch));
}

BENCHMARK(BM_FindLogLineEmployeesInSteps)->ArgName("unknown")->Arg(0)->Arg(1);

// The tables compared hold the plain ASCII keys the index looks up for nearly every line:
// the names joined and lowered.
std::string lowered(const QByteArray& last, const QByteArray& first)
{
    return (last + ", " + first).toLower().toStdString();
}

struct KeySet {
    KeySet()
    {
        const Fixture& f = fixture();
        const std::vector<EmployeeRecord>& records = f.b.program.employees.records();
        stored.reserve(records.size());
        for (const EmployeeRecord& r : records)
            stored.push_back(lowered(r.EmpLastName.toLatin1(), r.EmpFirstName.toLatin1()));
        for (bool unknown : {false, true}) {
            for (const auto& [last, first] : namesToFind(f, unknown))
                (unknown ? unknownKeys : knownKeys).push_back(lowered(last, first));
        }
    }
    std::vector<std::string> stored;
    std::vector<std::string> knownKeys;
    std::vector<std::string> unknownKeys;
};

KeySet& keySet()
{
    static KeySet k;
    return k;
}

template <class Table>
Table filled()
{
    Table table;
    table.reserve(keySet().stored.size());
    for (size_t i = 0; i < keySet().stored.size(); ++i)
        table.insert({keySet().stored[i], qint32(i)});
    return table;
}

#ifdef KORVALE_BENCH_LIBRARY_TABLES
using RobinMap = tsl::robin_map<std::string_view, qint32, std::hash<std::string_view>, std::equal_to<>,
                                std::allocator<std::pair<std::string_view, qint32>>, true>;
using FlatHashMap = absl::flat_hash_map<std::string_view, qint32>;

template <class Table>
void BM_LibraryTableOneAtATime(benchmark::State& state)
{
    static const Table table = filled<Table>();
    const std::vector<std::string>& keys = state.range(0) ? keySet().unknownKeys : keySet().knownKeys;
    size_t n = 0;
    for (auto _ : state) {
        const auto found = table.find(std::string_view(keys[n++ & (keys.size() - 1)]));
        benchmark::DoNotOptimize(found == table.end() ? -1 : found->second);
    }
}

BENCHMARK(BM_LibraryTableOneAtATime<RobinMap>)->ArgName("unknown")->Arg(0)->Arg(1);
BENCHMARK(BM_LibraryTableOneAtATime<FlatHashMap>)->ArgName("unknown")->Arg(0)->Arg(1);

void BM_FlatHashMapInSteps(benchmark::State& state)
{
    static const FlatHashMap table = filled<FlatHashMap>();
    const std::vector<std::string>& keys = state.range(0) ? keySet().unknownKeys : keySet().knownKeys;
    size_t n = 0;
    for (auto _ : state) {
        const size_t first = n;
        for (size_t i = 0; i < Batch; ++i)
            table.prefetch(std::string_view(keys[(first + i) & (keys.size() - 1)]));
        for (size_t i = 0; i < Batch; ++i) {
            const auto found = table.find(std::string_view(keys[n++ & (keys.size() - 1)]));
            benchmark::DoNotOptimize(found == table.end() ? -1 : found->second);
        }
    }
    state.SetItemsProcessed(qint64(state.iterations() * Batch));
}

BENCHMARK(BM_FlatHashMapInSteps)->ArgName("unknown")->Arg(0)->Arg(1);
#endif

// The name table alone on the same keys, for a like-for-like comparison with the libraries.
void BM_NameTableInSteps(benchmark::State& state)
{
    static const NameTable table = [] {
        NameTable t;
        t.reserve(keySet().stored.size());
        for (size_t i = 0; i < keySet().stored.size(); ++i)
            t.insert(keySet().stored[i], qint32(i));
        return t;
    }();
    const std::vector<std::string>& keys = state.range(0) ? keySet().unknownKeys : keySet().knownKeys;
    std::array<size_t, Batch> hashes;
    size_t n = 0;
    for (auto _ : state) {
        const size_t first = n;
        for (size_t i = 0; i < Batch; ++i) {
            hashes[i] = NameTable::hashOf(keys[(first + i) & (keys.size() - 1)]);
            table.prefetchSlot(hashes[i]);
        }
        for (size_t i = 0; i < Batch; ++i)
            table.prefetchKey(hashes[i]);
        for (size_t i = 0; i < Batch; ++i)
            benchmark::DoNotOptimize(table.find(keys[n++ & (keys.size() - 1)], hashes[i]));
    }
    state.SetItemsProcessed(qint64(state.iterations() * Batch));
}

BENCHMARK(BM_NameTableInSteps)->ArgName("unknown")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
