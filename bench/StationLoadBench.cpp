// Sixteen stations served for a while (ten minutes unless told): every station takes a badge
// and a meter reply every two seconds, four of them are exit doors. Reports what was answered
// and logged, and the time from a reply's last byte to its result byte.
//
//     station_load_bench [--minutes N] [--korvale PATH]

#include "StationLoad.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    korvale::test::StationLoadOptions options;
    options.duration = std::chrono::minutes(10);
    QString korvale = QStringLiteral(KORVALE_EXECUTABLE);
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--minutes"))
            options.duration = std::chrono::milliseconds(qint64(arguments[i + 1].toDouble() * 60000));
        else if (arguments[i] == QStringLiteral("--korvale"))
            korvale = arguments[i + 1];
    }

    korvale::test::StationLoad load(korvale, options);
    std::printf("starting %s with %d stations ...\n", qPrintable(korvale), options.stations);
    std::fflush(stdout);
    QString why;
    if (!load.start(why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("running for %.1f minutes ...\n", double(options.duration.count()) / 60000);
    std::fflush(stdout);
    const korvale::test::StationLoadResult r = load.run();
    std::printf("%d turns: %d of %d complete replies answered right, %d of %d doors opened, %d of %d log lines\n",
                r.turns, r.answered, r.answersDue, r.doorsOpened, r.doorsDue, r.linesLogged, r.linesExpected);
    std::printf("reply's last byte -> result byte (%zu replies): median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
                r.latenciesMs.size(), r.percentile(0.5), r.percentile(0.99), r.percentile(1.0));
    for (const QString& problem : r.problems)
        std::printf("problem: %s\n", qPrintable(problem));
    return r.problems.isEmpty() ? 0 : 1;
}
