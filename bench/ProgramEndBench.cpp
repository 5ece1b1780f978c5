// How long the program takes to end once it is sent SIGTERM, in each state a station can be in when
// an operator or the desktop session ends it: from the signal to the process's exit, each run a
// fresh process over pseudo-terminals in a fresh program folder, with the median and the longest
// end of each state and the load average beside them. A run also checks what the end must leave
// behind (exit status 0, the ports' lock files gone, every judged test logged) and counts the runs
// that broke it.
//
//     program_end_bench [--runs N] [--batch N] [--states name,name,...]
//
// The remote insert left unanswered needs a PostgreSQL server (KORVALE_TEST_PG_CONNECT, as
// bench/program-end sets it); without one that state is left out.

#include "../tests/remotedb/RemoteResultSettings.h"
#include "../tests/station/EndToEndStation.h"
#include "DeviceLocks.h"
#include "LoopbackProxy.h"
#include "StationLoad.h"
#include "platform/Odbc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace korvale;

// Only a program that never ends waits this long; it is then killed and counted.
constexpr auto EndPatience = 60s;
// Reaching a state: start-up waits for a printer and shows its title window first.
constexpr auto StepPatience = 120s;

enum class State {
    Idle,
    TestWindow,
    RetestAfterFail,
    LogErrorMessage,
    NotFoundMessage,
    EnrolmentQuestion,
    SchedulerWindow,
    ReportRunning,
    RemoteInsertUnanswered,
};

struct StateName {
    State state;
    const char* name;
};

constexpr StateName States[] = {
    {State::Idle, "idle"},
    {State::TestWindow, "test-window"},
    {State::RetestAfterFail, "retest-after-fail"},
    {State::LogErrorMessage, "log-error-message"},
    {State::NotFoundMessage, "not-found-message"},
    {State::EnrolmentQuestion, "enrolment-question"},
    {State::SchedulerWindow, "scheduler-window"},
    {State::ReportRunning, "report-running"},
    {State::RemoteInsertUnanswered, "remote-insert-unanswered"},
};

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0) : QByteArray("?");
}

// The station of the whole-program tests (meter on port 1, badge reader on port 2, Jane Doe with
// badge 777); the bench is the reader and the meter.
class Station {
public:
    Station() = default;

    ~Station()
    {
        m_proxy.reset();
        if (!m_table.isEmpty()) {
            odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
            if (db.ok())
                db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        }
    }

    // Prepares the program folder for `state`; false, with the reason, when it cannot.
    bool prepare(State state, QString& why)
    {
        Settings& s = t.program.settings;
        switch (state) {
        case State::LogErrorMessage:
            // The log cannot be written: a folder stands where it goes.
            if (!QDir(t.folder.path()).mkdir(QStringLiteral("Log.txt")))
                return fail(why, QStringLiteral("no folder Log.txt"));
            break;
        case State::EnrolmentQuestion:
            s.AddUnknownId = UnknownId::Add;
            break;
        case State::SchedulerWindow:
            s.AutoStartEmailServer = FlagTrue;
            break;
        case State::ReportRunning:
            // A report is due as soon as the scheduler ticks, over a log that never gives its lines
            // (a share whose server went silent): it is still reading when the signal comes.
            s.AutoStartEmailServer = FlagTrue;
            t.folder.write(QStringLiteral("GENREPORTS.TXT"), "Mo 06:01 ex ALL qa@example.com\r\n");
            setClock("2026-03-16T05:00:05");
            korvale.setEnvironment(QStringLiteral("KORVALE_CLOCK_FILE"),
                                   t.folder.filePath(QStringLiteral("clock.txt")));
            if (::mkfifo(QFile::encodeName(t.folder.filePath(QStringLiteral("LOG.TXT"))).constData(), 0600) != 0)
                return fail(why, QStringLiteral("no fifo LOG.TXT"));
            break;
        case State::RemoteInsertUnanswered:
            return useUnansweredDatabase(why);
        default:
            break;
        }
        return true;
    }

    bool launch(QString& why)
    {
        base.writeSettings();
        return korvale.start() || fail(why, QStringLiteral("korvale did not start"));
    }

    // Waits until the launched program has opened its ports.
    bool ready(QString& why)
    {
        if (!korvale.waitUntilPortOpen(test::ReaderPortNumber, StepPatience)
            || !korvale.waitUntilPortOpen(test::MeterPortNumber, 10s))
            return fail(why, QStringLiteral("the ports were not opened"));
        m_locks = test::DeviceLockFiles(meter.devicePath()) + test::DeviceLockFiles(reader.devicePath());
        return true;
    }

    // Brings the started program into `state`; false, with the reason, when it did not get there.
    bool reach(State state, QString& why)
    {
        const qsizetype messages = korvale.steps("message window shown");
        switch (state) {
        case State::Idle:
            return true;
        case State::RemoteInsertUnanswered:
            m_judged = 1;
            return test(test::PassingReply, why) && waitForStep("job started", 1, why);
        case State::TestWindow:
            return test({}, why);
        case State::RetestAfterFail:
            m_judged = 1;
            if (!test(test::FailingReply, why))
                return false;
            if (meter.receive(2, StepPatience).size() != 2)
                return fail(why, QStringLiteral("no result bytes"));
            if (korvale.waitForLines(QStringLiteral("Log.txt"), 1, StepPatience).size() != 1)
                return fail(why, QStringLiteral("the failed test was not logged"));
            return true;
        case State::LogErrorMessage:
            m_judged = 1;
            return test(test::PassingReply, why) && waitForStep("message window shown", messages + 1, why);
        case State::NotFoundMessage:
            return reader.send("999\r") && waitForStep("message window shown", messages + 1, why);
        case State::EnrolmentQuestion:
            return reader.send("999\r") && waitForStep("message box shown", 1, why);
        case State::SchedulerWindow:
            return waitForStep("scheduler window shown", 1, why);
        case State::ReportRunning:
            if (!waitForStep("scheduler tick", 1, why))
                return false;
            setClock("2026-03-16T06:00:58");
            return waitForStep("job started", 1, why);
        }
        return true;
    }

    // Whether the end left what it must: every port's lock file gone and every judged test in the
    // log (or, when the log could not take it, where such tests go).
    QString leftBehind(State state)
    {
        QStringList problems;
        for (const QString& lock : m_locks) {
            if (QFileInfo::exists(lock))
                problems << QStringLiteral("lock file %1 left").arg(lock);
        }
        const QString log
            = state == State::LogErrorMessage ? QStringLiteral("UNRECORDED.TXT") : QStringLiteral("Log.txt");
        if (state != State::ReportRunning && korvale.lines(log).size() != m_judged)
            problems << QStringLiteral("%1 holds %2 tests of %3").arg(log).arg(korvale.lines(log).size()).arg(m_judged);
        return problems.join(QStringLiteral("; "));
    }

    test::EndToEndStation base;
    test::TestProgram& t = base.t;
    test::KorvaleProcess& korvale = base.korvale;
    test::PseudoTerminal& meter = base.meter;
    test::PseudoTerminal& reader = base.reader;

private:
    static bool fail(QString& why, const QString& what)
    {
        why = what;
        return false;
    }

    bool waitForStep(const char* step, qsizetype count, QString& why)
    {
        if (korvale.waitForStep(step, count, StepPatience))
            return true;
        return fail(why,
                    QStringLiteral("no step \"%1\": %2")
                        .arg(QLatin1String(step), QString::fromLocal8Bit(korvale.output().right(2000))));
    }

    // A badge, and the meter's reply once the test window waits for it.
    bool test(const QByteArray& reply, QString& why)
    {
        if (!reader.send("777\r\n") || !waitForStep("test window ready for a reply", 1, why))
            return false;
        return reply.isEmpty() || meter.send(reply);
    }

    void setClock(const char* moment) { t.folder.write(QStringLiteral("clock.txt"), moment); }

    // The remote test-result table behind a proxy that stalls once the insert goes through.
    bool useUnansweredDatabase(QString& why)
    {
        const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
        m_table = QStringLiteral("ends_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
        if (!db.ok() || !db.value().execute(test::createResultTable(m_table, true)).ok())
            return fail(why, QStringLiteral("could not make the result table"));
        m_connect = connect;
        m_proxy = std::make_unique<test::LoopbackProxy>(
            connect, test::LinkTrouble{.stallOn = "INSERT INTO " + m_table.toLatin1()});
        Settings& s = t.program.settings;
        test::useResultTable(s, m_proxy->connectString(), m_table);
        s.LogDbUsage = LogUsage::DatabaseOnly;
        s.DbLoginTimeout = 5;
        return true;
    }

    QStringList m_locks;
    qsizetype m_judged = 0;
    std::unique_ptr<test::LoopbackProxy> m_proxy;
    QString m_connect;
    QString m_table;
};

struct Figures {
    std::vector<double> endsMs;
    int broken = 0;     // runs that did not end cleanly or left something behind
    int unreached = 0;  // runs that did not get into the state: they count for nothing
    QByteArray loadBefore;
    QByteArray loadAfter;
};

// Sends SIGTERM to a program in `state` and times its end.
void endAndTime(Station& station, State state, Figures& figures)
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
    figures.loadBefore = loadAverage();
    for (int first = 0; first < runs; first += batch) {
        std::vector<std::unique_ptr<Station>> stations;
        for (int run = first; run < std::min(runs, first + batch); ++run) {
            auto station = std::make_unique<Station>();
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
    figures.loadAfter = loadAverage();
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
    const bool database = !qEnvironmentVariableIsEmpty("KORVALE_TEST_PG_CONNECT");

    std::printf("SIGTERM -> exit of %s, %d fresh processes a state, %ld cores\n", KORVALE_EXECUTABLE, runs,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("  %-26s %5s %10s %10s %7s %14s\n", "state", "runs", "median ms", "max ms", "broken", "load average");
    std::fflush(stdout);
    int problems = 0;
    for (const StateName& s : States) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(s.name)))
            continue;
        if (s.state == State::RemoteInsertUnanswered && !database) {
            std::printf("  %-26s left out: KORVALE_TEST_PG_CONNECT is not set (bench/program-end sets it)\n", s.name);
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
