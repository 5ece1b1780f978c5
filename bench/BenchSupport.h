// What every benchmark's program needs: a clock that stands still, a user who is never
// there, and a main function.
#pragma once

#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace korvale::bench {

// A clock that stands still and waits not at all.
class StillClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }
    void waitLettingEventsRun(std::chrono::milliseconds) override {}
    std::chrono::milliseconds monotonic() const override { return {}; }
};

// Messages close at once; questions are answered Yes.
class NoUser final : public UserInteraction {
public:
    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override
    {
        events.loaded(request);
        events.unloaded(request.caption, request.text);
    }
    void closeMessageWindow() override {}
    BoxAnswer messageBox(const QString&, BoxButtons, BoxIcon, const QString&) override { return BoxAnswer::Yes; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> askPassword(const QString&) override { return {}; }
    void setBusy(bool) override {}
};

// A program whose program folder, and so its names and log folder, is `folder`, which becomes
// the current folder.
struct BenchProgram {
    explicit BenchProgram(const QString& folder);

    StillClock clock;
    NoUser ui;
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program{clock, ui, formats};
};

// A program in a temporary folder whose names file, Names.txt of FixtureEmployees employees,
// is written and read: the table most benchmarks measure against.
struct NamesFixtureProgram {
    NamesFixtureProgram();

    QTemporaryDir dir;
    BenchProgram b{dir.path()};
};

// Sets the counters median_ms, p95_ms and max_ms from the times of single calls, in
// milliseconds; nothing when there are none.
void SetLatencyCounters(benchmark::State& state, std::vector<double> milliseconds);

// The memory this process holds now (its resident set), in megabytes.
double ResidentMegabytes();

// Runs the benchmarks chosen on the command line inside an offscreen application, so that
// benchmarks may show windows.
int runBenchmarks(int argc, char* argv[]);

}  // namespace korvale::bench
