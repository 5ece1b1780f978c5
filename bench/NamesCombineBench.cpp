// Combining the names files of 8 stations into the server's, each with the 100,000 employees
// of a large site (about 54 MB): a tenth of each station's employees changed there and 1,000
// new ones, so every station file is read and merged. The server's file is put back before
// each run, outside the time measured.
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "admin/NamesCombine.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

constexpr int Stations = 8;
constexpr int NewPerStation = 1000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The fixture's employees under names of their own (the fixture repeats names, which the
// combine would drop as repeats), the server's file and each station's.
struct Fixture {
    Fixture()
    {
        WriteNamesFixture(dir.filePath(QStringLiteral("fixture.txt")), FixtureEmployees);
        const QList<QByteArray> lines = readAll(dir.filePath(QStringLiteral("fixture.txt"))).split('\n');
        QByteArray server;
        std::vector<QByteArray> records;
        for (const QByteArray& line : lines) {
            if (line.startsWith('#') || line.trimmed().isEmpty())
                server += line + '\n';
            else
                records.push_back("E" + QByteArray::number(qsizetype(records.size())) + line);
        }
        for (const QByteArray& record : records)
            server += record + '\n';
        pristine = server;
        QStringList folders;
        for (int s = 1; s <= Stations; ++s) {
            QByteArray station;
            for (size_t i = 0; i < records.size(); ++i) {
                QByteArray record = records[i].trimmed();
                if (int(i % 10) == s % 10 && record.endsWith('0'))
                    record[record.size() - 1] = '1';
                station += record + "\r\n";
            }
            const QByteArray rest = records[0].mid(records[0].indexOf(',', records[0].indexOf(',', records[0].indexOf(',') + 1) + 1));
            for (int i = 0; i < NewPerStation; ++i)
                station += "Newcomer" + QByteArray::number(s) + "x" + QByteArray::number(i) + ", Pat, NEW" + QByteArray::number(s)
                           + "-" + QByteArray::number(i) + rest.trimmed() + "\r\n";
            const QString folder = dir.filePath(QStringLiteral("station%1").arg(s));
            QDir().mkpath(folder);
            writeAll(folder + QStringLiteral("/Names.txt"), station);
            folders << folder;
        }
        writeAll(dir.filePath(QStringLiteral("NetList.txt")), folders.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    void restoreServer() const
    {
        const QString path = dir.filePath(QStringLiteral("Names.txt"));
        writeAll(path, pristine);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            qFatal("cannot date the server's names file");
    }

    QTemporaryDir dir;
    QByteArray pristine;
};

void BM_CombineEightStations(benchmark::State& state)
{
    static const Fixture fixture;
    BenchProgram b(fixture.dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        fixture.restoreServer();
        state.ResumeTiming();
        if (!CombineNamesFiles(b.program.names()).ok())
            qFatal("the combine failed");
    }
    state.counters["records"] = double(FixtureEmployees + Stations * NewPerStation);
}

}  // namespace

BENCHMARK(BM_CombineEightStations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
