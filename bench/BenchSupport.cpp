#include "BenchSupport.h"

#include "common/SettingsReading.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace korvale::bench {

BenchProgram::BenchProgram(const QString& folder)
{
    QDir::setCurrent(folder);
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
}

int runBenchmarks(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korvale::bench
