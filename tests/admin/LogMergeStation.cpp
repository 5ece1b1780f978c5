// A server that merges the stations' logs and stops at a chosen point, for the tests of a
// merge that is killed there:
//   LogMergeStation <program folder> <step> <occurrence>
// <step> is aside, replaced or archived. At the <occurrence>-th time the merge reaches it,
// the program writes "at <step>" to its output and waits for its input, so that the test
// can kill it right there. Without stopping it ends with 0 when the merge succeeded.
//   LogMergeStation <program folder> limit <bytes>
// runs the merge under a file size limit with SIGXFSZ at its default: the first write past
// the limit kills the program in the middle of that write.
#include "FakeClock.h"
#include "ScriptedUserInteraction.h"
#include "admin/LogMerge.h"
#include "common/Program.h"
#include "platform/LocaleFormats.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace korvale;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program folder> aside|replaced|archived <occurrence> | limit <bytes>\n",
                     argv[0]);
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const QByteArray stopAt(argv[2]);
    int occurrence = QByteArray(argv[3]).toInt();
    if (stopAt == "limit") {
        const rlimit limit{rlim_t(QByteArray(argv[3]).toLongLong()), rlim_t(QByteArray(argv[3]).toLongLong())};
        std::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }

    test::FakeClock clock;
    test::ScriptedUserInteraction ui;
    const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program(clock, ui, formats);
    program.files.ProgramDir = QDir::currentPath() + QLatin1Char('/');

    const auto observe = [&](LogMergeStep step, const QString&) {
        const char* name = step == LogMergeStep::StationsAside      ? "aside"
                           : step == LogMergeStep::LocalLogReplaced ? "replaced"
                                                                    : "archived";
        if (stopAt != name || --occurrence > 0)
            return;
        std::printf("at %s\n", name);
        std::fflush(stdout);
        std::getchar();  // killed while waiting here
    };
    return MergeStationLogs(program.files, program.codePage(), clock, nullptr, observe).ok() ? 0 : 1;
}
