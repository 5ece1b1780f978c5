// How long the program takes to end once it is sent SIGTERM, in each state a station can be in when
// an operator or the desktop session ends it: from the signal to the process's exit, each run a
// fresh process over pseudo-terminals in a fresh program folder, with the median and the longest
// end of each state and the load average beside them. A run also checks what the end must leave
// behind (exit status 0, the ports' lock files gone, every judged test logged, no pair of a report
// cut short) and counts the runs that broke it.
//
//     program_end_bench [--runs N] [--batch N] [--states name,name,...]
//
// The remote insert left unanswered needs a PostgreSQL server (KORVALE_TEST_PG_CONNECT, as
// bench/program-end sets it); without one that state is left out.

#include "../tests/station/StateDriver.h"
#include "StationLoad.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace korvale;
using korvale::test::LoadAverage;
using test::State;
using test::StateName;

// Only a program that never ends waits this long; it is then killed and counted.
constexpr auto EndPatience = 60s;

struct Figures {
    std::vector<double> endsMs;
    int broken = 0;     // runs that did not end cleanly or left something behind
    int unreached = 0;  // runs that did not get into the state: they count for nothing
    QByteArray loadBefore;
    QByteArray loadAfter;
};

// Sends SIGTERM to a program in `state` and times its end.
void endAndTime(test::StateDriver& station, State state, Figures& figures)
{
    QElapsedTimer ending;
    ending.start();
    if (!station.korvale.signal(SIGTERM)) {
        ++figures.unreached;
        return;
    }
    const bool clean = station.korvale.waitForCleanEnd(EndPatience);
    figures.endsMs.push_back(double(ending.nsecsElapsed()) / 1e6);
    QString problems = station.leftBehind(state);
    if (!clean)
        problems.prepend(QStringLiteral("no clean end (killed or not exit status 0); "));
    if (!problems.isEmpty()) {
        ++figures.broken;
        std::fprintf(stderr, "  %s\n", qPrintable(problems));
    }
}

// `runs` fresh programs brought into `state` one after the other and ended there. Start-up waits
// half a minute for a printer, idle: the programs of a batch start together, and each is brought
// into the state and ended alone.
Figures measure(State state, const char* name, int runs, int batch)
{
    Figures figures;
    figures.loadBefore = LoadAverage();
    for (int first = 0; first < runs; first += batch) {
        // The station of the whole-program tests; the bench is its badge reader and its meter.
        std::vector<std::unique_ptr<test::StateDriver>> stations;
        for (int run = first; run < std::min(runs, first + batch); ++run) {
            auto station = std::make_unique<test::StateDriver>();
            QString why;
            if (!station->prepare(state, why) || !station->launch(why)) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(why));
                ++figures.unreached;
                continue;
            }
            stations.push_back(std::move(station));
        }
        std::vector<bool> started;
        for (const auto& station : stations) {
            QString why;
            started.push_back(station->ready(why));
            if (!started.back())
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(why));
        }
        for (size_t i = 0; i < stations.size(); ++i) {
            QString why;
            if (!started[i] || !stations[i]->reach(state, why)) {
                std::fprintf(stderr, "%s: the state was not reached: %s\n", name, qPrintable(why));
                ++figures.unreached;
                continue;
            }
            endAndTime(*stations[i], state, figures);
            stations[i].reset();
        }
    }
    figures.loadAfter = LoadAverage();
    return figures;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    int runs = 10;
    int batch = 10;
    QStringList chosen;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--runs"))
            runs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QStringLiteral("--batch"))
            batch = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QStringLiteral("--states"))
            chosen = arguments[i + 1].split(QLatin1Char(','));
    }

    std::printf("SIGTERM -> exit of %s, %d fresh processes a state, %ld cores\n", KORVALE_EXECUTABLE, runs,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("  %-26s %5s %10s %10s %7s %14s\n", "state", "runs", "median ms", "max ms", "broken", "load average");
    std::fflush(stdout);
    int problems = 0;
    for (const StateName& s : test::States) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(s.name)))
            continue;
        if (const QString missing = test::StateDriver::unavailable(s.state); !missing.isEmpty()) {
            std::printf("  %-26s left out: %s (bench/program-end sets it)\n", s.name, qPrintable(missing));
            continue;
        }
        const Figures figures = measure(s.state, s.name, runs, batch);
        problems += figures.broken + figures.unreached;
        const double longest
            = figures.endsMs.empty() ? 0 : *std::max_element(figures.endsMs.begin(), figures.endsMs.end());
        std::printf("  %-26s %5zu %10.0f %10.0f %7d %6s -> %-6s\n", s.name, figures.endsMs.size(),
                    test::Median(figures.endsMs), longest, figures.broken, figures.loadBefore.constData(),
                    figures.loadAfter.constData());
        std::fflush(stdout);
    }
    return problems == 0 ? 0 : 1;
}
