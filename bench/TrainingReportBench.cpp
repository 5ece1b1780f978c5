// The training report over 100,000 employees and a records folder of 1,000 or 10,000 record
// files (one passed training each, the employees found by ID), side by side with the
// certification expiry report over the same employees in the same run: the reference of a
// report that walks the table once. The names-file rewrite afterwards is the names file's own
// cost and is left out.
#include "BenchSupport.h"
#include "ReportBench.h"

#include "reports/CertificationReport.h"
#include "reports/TrainingReport.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace korvale;
using namespace korvale::bench;

namespace {

struct Fixture : NamesFixtureProgram {
    Fixture() { b.program.settings.NamesDbUsage = NamesUsage::FileOnly; }

    // A records folder of `count` record files for employees spread over the whole table.
    QString records(int count)
    {
        const QString folder = dir.filePath(QStringLiteral("%1/ESD/Records").arg(count));
        QDir().mkpath(folder);
        const EmployeeTable& table = b.program.employees;
        const qint32 step = table.EmployeeCount() / count;
        for (int i = 0; i < count; ++i) {
            const EmployeeRecord& e = table[i * step];
            QFile file(folder + QStringLiteral("/d%1d").arg(i, 10, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write a record file");
            file.write(QStringLiteral("Scolaris record\r\n%1\r\n%2 %3\r\nCourse, 3/1/2026 [Last Activity]\r\n"
                                      "85% *[Cert. Test]*\r\n")
                           .arg(GetIdNumber(e.EmpId), e.EmpFirstName, e.EmpLastName)
                           .toLocal8Bit());
        }
        return folder;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bool noDatabase(const QString&, std::chrono::seconds, const TrainingRecordSink&)
{
    return false;
}

Outcome noRemote(const QString&, QDate)
{
    return Outcome::failedSilently();
}

void BM_TrainingAgainstCertification(benchmark::State& state)
{
    Program& program = fixture().b.program;
    program.settings.CertDataBasePath = fixture().records(int(state.range(0)));
    ReportParameters all;
    all.ReportDate = QDate(2030, 1, 1);
    double certification = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const TrainingRun run = WriteTrainingReport(PrepareTrainingReport(program, all), noDatabase, noRemote);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        if (!run.status.ok() || run.raises.empty())
            state.SkipWithError("the training report raised nothing");

        start = std::chrono::steady_clock::now();
        if (!WriteCertificationReport(PrepareCertificationReport(program, all)).ok())
            state.SkipWithError("the certification report failed");
        certification += MillisecondsSince(start);
    }
    state.counters["certification_ms"] = certification / double(state.iterations());
}

BENCHMARK(BM_TrainingAgainstCertification)
    ->ArgNames({"records"})
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
