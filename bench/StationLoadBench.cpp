// The station server's answer to its meters: sixteen stations whose replies end at the same
// moment against one station's reply alone, in the same run, beside the floor of the round
// trip on this machine (pty_floor answering the same replies on pseudo-terminals of its own).
// Then, when asked, sixteen stations served for a while with badges, passes, failures, half
// and unreadable replies and four exit doors, a turn every two seconds each.
//
//     station_load_bench [--rounds N] [--employees N] [--minutes N] [--korvale PATH] [--floor PATH]

#include "StationLoad.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace std::chrono_literals;
using korvale::test::Median;
using korvale::test::NearestRank;
using korvale::test::LoadAverage;

// The one meter reply that every floor terminal is timed on, sent unchanged in every round so that
// the floor's rounds compare with each other.
const QByteArray Reply = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";

// An empty list gives 0 instead of dereferencing the end iterator, so a phase that collected
// nothing still prints a row.
double maxOf(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void printFigures(const char* what, const std::vector<double>& values)
{
    // The caption is padded to 34 characters so that the rows line up. The 99th percentile is the
    // nearest-rank value, and the last figure is the sample count.
    std::printf("  %-34s median %6.2f ms, 99th percentile %6.2f ms, max %6.2f ms (%zu)\n", what, Median(values),
                NearestRank(values, 0.99),
                maxOf(values), values.size());
}

// The floor program on pseudo-terminals of its own, one per station.
class Floor {
public:
    // Creates one pseudo-terminal per station before the process starts and passes their device
    // paths as arguments in creation order, so argument i names terminal i. Each terminal sits in
    // a unique_ptr so that its address stays fixed while the vector grows, which keeps the raw
    // pointers handed out by time() valid.
    Floor(const QString& executable, int terminals)
    {
        QStringList devices;
        for (int i = 0; i < terminals; ++i) {
            m_terminals.push_back(std::make_unique<korvale::test::PseudoTerminal>());
            devices << m_terminals.back()->devicePath();
        }
        m_process.start(executable, devices);
    }
    // Closes the floor's input and waits at most 5 s for it to finish. The member order means
    // m_process is destroyed before m_terminals, so the terminals outlive the process that has
    // them open.
    ~Floor()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }

    // Only the first line is checked: the floor must print exactly "ready", ignoring surrounding
    // whitespace, within 10 s, or the benchmark stops before korvale starts.
    bool ready()
    {
        return m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "ready";
    }

    // The first `count` terminals' replies sent together.
    std::vector<double> time(size_t count)
    {
        // The count must not exceed the number of terminals made in the constructor, because
        // m_terminals[i] is not range-checked. A count of 1 times the first terminal alone.
        std::vector<korvale::test::PseudoTerminal*> terminals;
        for (size_t i = 0; i < count; ++i)
            terminals.push_back(m_terminals[i].get());
        return korvale::test::TimeReplies(terminals, Reply, 1, 10s);
    }

private:
    std::vector<std::unique_ptr<korvale::test::PseudoTerminal>> m_terminals;
    QProcess m_process;
};

}  // namespace

// The floor runs first. Then comes the together phase, scoped so that its StationLoad is gone
// before the optional long run builds its own. Problems from both phases decide the exit code.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    int rounds = 200;
    // With the default of 0, the long run with exit doors is skipped unless --minutes is given a
    // positive value.
    double minutes = 0;
    korvale::test::StationLoadOptions together;
    // The timed phase runs without exit doors, while the long run below keeps the options'
    // defaults.
    together.exitStations = 0;
    int employees = 100000;
    QString korvale = QStringLiteral(KORVALE_EXECUTABLE);
    QString floorProgram = QStringLiteral(PTY_FLOOR_EXECUTABLE);
    // Arguments are read in pairs, and i + 1 < size guarantees each flag has a value. A trailing
    // flag without a value and any unknown flag (with its value) are ignored. A value that is not
    // a number reads as 0, so "--rounds x" gives 0 rounds.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--rounds"))
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == QStringLiteral("--employees"))
            employees = arguments[i + 1].toInt();
        else if (arguments[i] == QStringLiteral("--minutes"))
            minutes = arguments[i + 1].toDouble();
        else if (arguments[i] == QStringLiteral("--korvale"))
            korvale = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--floor"))
            floorProgram = arguments[i + 1];
    }

    // The stations' own two employees each come last.
    together.otherEmployees = std::max(0, employees - 2 * together.stations);
    // The floor is started and confirmed ready before korvale, so a missing floor program fails
    // fast with exit code 1.
    Floor floor(floorProgram, together.stations);
    if (!floor.ready()) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(floorProgram));
        return 1;
    }
    QStringList problems;
    {
        // The printed total adds the stations' own two employees back on. If --employees is
        // smaller than twice the stations, otherEmployees is clamped to 0, so the printed total is
        // larger than the number asked for.
        korvale::test::StationLoad load(korvale, together);
        std::printf("starting %s with %d stations and %d employees ...\n", qPrintable(korvale), together.stations,
                    together.otherEmployees + 2 * together.stations);
        // Flushing makes the progress line appear before the long wait even when stdout is a pipe.
        std::fflush(stdout);
        QString why;
        if (!load.start(why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        std::printf("%d rounds of one reply alone, then %d replies together ...\n", rounds, together.stations);
        std::fflush(stdout);
        std::vector<double> floorAlone;
        std::vector<double> floorTogether;
        std::vector<double> floorLast;
        // Sized to the station count. Entry i collects terminal i's latency from every together
        // round, to set beside korvale's per-station figures.
        std::vector<std::vector<double>> floorByStation(size_t(together.stations));
        // Sampled before and after the run, so the report shows how loaded the machine was while
        // it was timed.
        const QByteArray loadBefore = LoadAverage();
        // The callback times the floor inside korvale's own run. It is called with 1 for a round
        // of one reply alone and with a larger count for a round of replies together.
        const korvale::test::TogetherResult r = load.runTogether(rounds, [&](size_t replies) {
            const std::vector<double> latencies = floor.time(replies);
            if (replies == 1) {
                // In a round of one reply alone, only the first latency is kept.
                floorAlone.push_back(latencies.front());
            } else {
                floorTogether.insert(floorTogether.end(), latencies.begin(), latencies.end());
                // The slowest reply of a round is when the last station was answered, the floor's
                // counterpart of r.lastMs.
                floorLast.push_back(maxOf(latencies));
                // The loop is bounded by both sizes, so latencies beyond the station count are
                // dropped.
                for (size_t i = 0; i < latencies.size() && i < floorByStation.size(); ++i)
                    floorByStation[i].push_back(latencies[i]);
            }
        });
        std::printf("reply's last byte -> result byte, load average %s -> %s\n", loadBefore.constData(),
                    LoadAverage().constData());
        printFigures("floor, one reply alone:", floorAlone);
        printFigures("korvale, one station alone:", r.aloneMs);
        printFigures("floor, replies together:", floorTogether);
        printFigures("floor, last of each round:", floorLast);
        printFigures("korvale, stations together:", r.togetherMs);
        printFigures("korvale, last of each round:", r.lastMs);
        // Both ratios divide by korvale's median for one station alone. For example, a median of
        // 1.20 ms against a floor median of 0.40 ms prints 3.00x.
        const double alone = Median(r.aloneMs);
        std::printf("  one station / floor: median %.2fx, max %.2fx\n", alone / Median(floorAlone),
                    maxOf(r.aloneMs) / maxOf(floorAlone));
        std::printf("  together / one station alone: median %.2fx, last of each round (median) %.2fx\n",
                    Median(r.togetherMs) / alone, Median(r.lastMs) / alone);
        // A station's answer that waits for those before it shows as a rise along the stations.
        const auto printByStation = [](const char* caption, const std::vector<std::vector<double>>& stations) {
            // Prints one median per station in station order, with 0.00 for a station that has no
            // samples.
            std::printf("  %s", caption);
            for (const std::vector<double>& station : stations)
                std::printf(" %.2f", station.empty() ? 0.0 : Median(station));
            std::printf(" ms\n");
        };
        printByStation("median by station:", r.stationMs);
        printByStation("floor by station: ", floorByStation);
        std::fflush(stdout);
        // The problems are copied out before the block ends and this StationLoad is destroyed.
        problems << r.problems;
    }

    if (minutes > 0) {
        korvale::test::StationLoadOptions options;
        // Minutes become whole milliseconds, so 2.5 gives 150000 ms. Any fraction of a millisecond
        // is truncated.
        options.duration = std::chrono::milliseconds(qint64(minutes * 60000));
        korvale::test::StationLoad load(korvale, options);
        QString why;
        if (!load.start(why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        std::printf("sixteen stations, four of them exit doors, for %.1f minutes ...\n", minutes);
        std::fflush(stdout);
        const korvale::test::StationLoadResult r = load.run();
        std::printf("%d turns: %d of %d complete replies answered right, %d of %d doors opened, %d of %d log lines\n",
                    r.turns, r.answered, r.answersDue, r.doorsOpened, r.doorsDue, r.linesLogged, r.linesExpected);
        std::printf("reply's last byte -> result byte (%zu replies): median %.2f ms, 99th percentile %.2f ms, "
                    "max %.2f ms\n",
                    r.latenciesMs.size(), r.percentile(0.5), r.percentile(0.99), r.percentile(1.0));
        problems << r.problems;
    }
    for (const QString& problem : problems)
        std::printf("problem: %s\n", qPrintable(problem));
    // Returns 0 only if neither phase reported a problem. The early returns above also exit with
    // 1.
    return problems.isEmpty() ? 0 : 1;
}
