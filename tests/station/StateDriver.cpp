#include "StateDriver.h"

#include "../remotedb/RemoteResultSettings.h"
#include "DeviceLocks.h"
#include "ProcessLimits.h"
#include "OdbcDrivers.h"
#include "platform/Odbc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace korvale::test {

using namespace std::chrono_literals;

namespace {

// Only a hang waits this long, also with a batch of programs starting together on a loaded
// machine. Start-up waits for a printer and shows its title window before it opens the ports.
constexpr auto StepPatience = 120s;

// The remote result table of the export from the setup window, in a file of the program folder.
const QString HeldResultTable = QStringLiteral("ESD_RESULTS");

constexpr const char* DatabaseVariable = "KORVALE_TEST_PG_CONNECT";

bool fail(QString& why, const QString& what)
{
    why = what;
    return false;
}

// The size a file of the held-test states may grow to: less than any test line, more than the
// marks of the test windows.
constexpr rlim_t HeldFileBytes = 64;

// From now on no file of the running program grows past `bytes`.
bool limitFileSizes(const KorvaleProcess& korvale, rlim_t bytes, QString& why)
{
    return LimitFileSizesOf(pid_t(korvale.processId()), bytes)
           || fail(why, QStringLiteral("the program's file size limit was not set"));
}

}  // namespace

StateDriver::~StateDriver()
{
    m_proxy.reset();
    if (!m_table.isEmpty()) {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
        if (db.ok())
            db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }
}

QString StateDriver::unavailable(State state)
{
    if (state == State::RemoteInsertUnanswered && qEnvironmentVariableIsEmpty(DatabaseVariable))
        return QStringLiteral("%1 is not set").arg(QLatin1String(DatabaseVariable));
    return {};
}

bool StateDriver::prepare(State state, QString& why)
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
    case State::RetestAfterFailWithSimulator:
    case State::NewBadgeAfterFailWithSimulator:
        // The simulator shows again for the retest, with readings in its boxes; the retest
        // time is long, so the window still waits whenever the program is asked to end.
        s.Simulation = -1;
        s.RetestSeconds = 30;
        break;
    case State::SchedulerWindow:
        // The scheduler runs with the program, its window shown with the main window.
        s.AutoStartEmailServer = FlagTrue;
        break;
    case State::ReportRunning:
        // A report is due as soon as the scheduler ticks, over a log that never gives its lines
        // (a share whose server went silent): it is still reading when the program is asked to end.
        s.AutoStartEmailServer = FlagTrue;
        t.folder.write(QStringLiteral("GENREPORTS.TXT"), "Mo 06:01 ex ALL qa@example.com\r\n");
        setClock("2026-03-16T05:00:05");  // a Monday
        korvale.setEnvironment(QStringLiteral("KORVALE_CLOCK_FILE"), t.folder.filePath(QStringLiteral("clock.txt")));
        if (::mkfifo(QFile::encodeName(t.folder.filePath(QStringLiteral("LOG.TXT"))).constData(), 0600) != 0)
            return fail(why, QStringLiteral("no fifo LOG.TXT"));
        break;
    case State::RemoteInsertUnanswered:
        return useUnansweredDatabase(why);
    case State::HeldTestMessage:
    case State::HeldTestMessageRoomAgain: {
        // The log and the file of unrecorded lines already past the size the program's files
        // will be held to (a full volume), and a system log of the test's own.
        const QByteArray full(qsizetype(HeldFileBytes) * 4, 'x');
        t.folder.write(QStringLiteral("Log.txt"), full + "\r\n");
        t.folder.write(QStringLiteral("UNRECORDED.TXT"), full + "\r\n");
        const QString socket = t.folder.filePath(QStringLiteral("log.socket"));
        m_systemLog = std::make_unique<SystemLogListener>(socket);
        if (!m_systemLog->isListening())
            return fail(why, QStringLiteral("no socket for the system log"));
        korvale.setEnvironment(QStringLiteral("KORVALE_SYSTEM_LOG_SOCKET"), socket);
        break;
    }
    case State::SetupExportProgress:
    case State::SetupExportQuestion:
        return useHeldResultFile(why);
    default:
        break;
    }
    return true;
}

bool StateDriver::launch(QString& why)
{
    writeSettings();
    if (!meter.isValid() || !reader.isValid())
        return fail(why, QStringLiteral("no pseudo-terminals for the ports"));
    return korvale.start() || fail(why, QStringLiteral("korvale did not start"));
}

bool StateDriver::ready(QString& why)
{
    if (!korvale.waitUntilPortOpen(ReaderPortNumber, StepPatience)
        || !korvale.waitUntilPortOpen(MeterPortNumber, 10s))
        return failWithOutput(why, QStringLiteral("the ports were not opened"));
    // Without them the end could not be seen to remove them.
    m_locks = DeviceLockFiles(meter.devicePath()) + DeviceLockFiles(reader.devicePath());
    if (m_locks.size() != 2)
        return fail(why, QStringLiteral("lock files of the two ports: %1").arg(m_locks.join(QLatin1Char(' '))));
    return true;
}

bool StateDriver::reach(State state, QString& why)
{
    const qsizetype messages = korvale.steps("message window shown");
    switch (state) {
    case State::Idle:
        return true;
    case State::TestWindow:
        return test({}, why);
    case State::RetestAfterFail:
    case State::RetestAfterFailWithSimulator:
        m_judged = 1;
        if (!test(FailingReply, why))
            return false;
        // The result goes back to the meter before the line is written and the window waits for
        // a retest.
        if (meter.receive(2, StepPatience).size() != 2)
            return failWithOutput(why, QStringLiteral("no result bytes"));
        if (korvale.waitForLines(QStringLiteral("Log.txt"), 1, StepPatience).size() != 1)
            return failWithOutput(why, QStringLiteral("the failed test was not logged"));
        return true;
    case State::NewBadgeAfterFailWithSimulator:
        // A badge ends the retest of the failed test and starts a test of its own.
        if (!reach(State::RetestAfterFailWithSimulator, why) || !badge("777\r\n", why))
            return false;
        if (!korvale.waitForTestWindows(2, StepPatience))
            return failWithOutput(why, QStringLiteral("no second test window"));
        return waitForStep("test window ready for a reply", 2, why);
    case State::LogErrorMessage:
        m_judged = 1;
        return test(PassingReply, why) && waitForStep("message window shown", messages + 1, why);
    case State::NotFoundMessage:
        return badge("999\r", why) && waitForStep("message window shown", messages + 1, why);
    case State::EnrolmentQuestion:
        return badge("999\r", why) && waitForStep("message box shown", 1, why);
    case State::SchedulerWindow:
        return waitForStep("scheduler window shown", 1, why);
    case State::ReportRunning:
        if (!waitForStep("scheduler tick", 1, why))
            return false;
        setClock("2026-03-16T06:00:58");
        return waitForStep("job started", 1, why);
    case State::RemoteInsertUnanswered:
        m_judged = 1;
        return test(PassingReply, why) && waitForStep("job started", 1, why);
    case State::HeldTestMessage:
    case State::HeldTestMessageRoomAgain:
        // The volume fills once the program has started: no file takes the test's line.
        m_judged = 1;
        if (!limitFileSizes(korvale, HeldFileBytes, why) || !test(PassingReply, why)
            || !waitForStep("message window shown", messages + 1, why))
            return false;
        if (!korvale.waitUntil([&] { return korvale.output().contains("Not recorded in"); }, StepPatience))
            return failWithOutput(why, QStringLiteral("the test was not held"));
        return state == State::HeldTestMessage || limitFileSizes(korvale, RLIM_INFINITY, why);
    case State::SetupExportProgress:
        // The export was chosen and waits for the held file.
        return waitForStep("progress window shown", 1, why);
    case State::SetupExportQuestion: {
        if (!reach(State::SetupExportProgress, why))
            return false;
        const qsizetype boxes = korvale.steps("message box shown");
        if (!m_holder->rollback().ok())
            return fail(why, QStringLiteral("the result file was not let go"));
        if (!waitForStep("message box shown", boxes + 1, why))
            return false;
        // Only a finished export asks whether to remove what it sent.
        const QList<QStringList> sent
            = selectedRows(m_connect, QStringLiteral("SELECT COUNT(*) FROM %1").arg(HeldResultTable));
        if (sent.isEmpty() || sent.first().first().toLongLong() != m_judged)
            return failWithOutput(why, QStringLiteral("the export did not send the log's tests"));
        return true;
    }
    }
    return true;
}

QString StateDriver::leftBehind(State state)
{
    QStringList problems;
    for (const QString& lock : m_locks) {
        if (QFileInfo::exists(lock))
            problems << QStringLiteral("lock file %1 left").arg(lock);
    }
    if (state == State::ReportRunning) {
        for (const QString& file : {QStringLiteral("EXCEPT.TXT"), QStringLiteral("EXCEPT.CSV")}) {
            if (t.folder.exists(file))
                problems << QStringLiteral("%1 of a report cut short").arg(file);
        }
        return problems.join(QStringLiteral("; "));
    }
    if (state == State::HeldTestMessage || state == State::HeldTestMessageRoomAgain) {
        // Given up by no file: the end put it where it could, and said so.
        const QByteArray line = "Doe, Jane";
        const QByteArray output = korvale.output();
        QByteArray systemLog;
        for (const QByteArray& entry : m_systemLog->entries())
            systemLog += entry;
        const qsizetype kept = korvale.lines(QStringLiteral("Log.txt")).filter(QLatin1String(line)).size()
                               + korvale.lines(QStringLiteral("PENDINGLOG.TXT")).filter(QLatin1String(line)).size()
                               + systemLog.count(line);
        if (kept != m_judged)
            problems << QStringLiteral("%1 of %2 held tests kept at the end: %3").arg(kept).arg(m_judged).arg(
                QString::fromLocal8Bit(output.right(2000)));
        const bool toSystemLog = state == State::HeldTestMessage;
        if (systemLog.contains(line) != toSystemLog)
            problems << QStringLiteral("the system log holds: %1").arg(QString::fromUtf8(systemLog));
        if (!output.contains("Written at the end to " + QByteArray(toSystemLog ? "the system log" : "")))
            problems << QStringLiteral("the end did not say where the test went");
        return problems.join(QStringLiteral("; "));
    }
    const QString log
        = state == State::LogErrorMessage ? QStringLiteral("PENDINGLOG.TXT") : QStringLiteral("Log.txt");
    if (const qsizetype logged = korvale.lines(log).size(); logged != m_judged)
        problems << QStringLiteral("%1 holds %2 tests of %3").arg(log).arg(logged).arg(m_judged);
    return problems.join(QStringLiteral("; "));
}

bool StateDriver::waitForStep(const char* step, qsizetype count, QString& why)
{
    return korvale.waitForStep(step, count, StepPatience)
           || failWithOutput(why, QStringLiteral("no step \"%1\"").arg(QLatin1String(step)));
}

// A badge, and the meter's reply (when there is one) once the test window waits for it.
bool StateDriver::test(const QByteArray& reply, QString& why)
{
    if (!badge("777\r\n", why))
        return false;
    if (!korvale.waitForTestWindows(1, StepPatience))
        return failWithOutput(why, QStringLiteral("no test window"));
    if (!waitForStep("test window ready for a reply", 1, why))
        return false;
    return reply.isEmpty() || meter.send(reply) || fail(why, QStringLiteral("the reply was not sent"));
}

bool StateDriver::badge(const QByteArray& bytes, QString& why)
{
    return reader.send(bytes) || fail(why, QStringLiteral("the badge was not sent"));
}

bool StateDriver::failWithOutput(QString& why, const QString& what)
{
    return fail(why, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(korvale.output().right(2000))));
}

void StateDriver::setClock(const char* moment)
{
    t.folder.write(QStringLiteral("clock.txt"), moment);
}

// The remote test-result table behind a proxy that stalls once the insert goes through.
bool StateDriver::useUnansweredDatabase(QString& why)
{
    const QString connect = qEnvironmentVariable(DatabaseVariable);
    if (connect.isEmpty())
        return fail(why, unavailable(State::RemoteInsertUnanswered));
    m_table = QStringLiteral("ends_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    m_connect = connect;
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
    if (!db.ok() || !db.value().execute(createResultTable(m_table, true)).ok())
        return fail(why, QStringLiteral("could not make the result table"));
    m_proxy = std::make_unique<LoopbackProxy>(connect, LinkTrouble{.stallOn = "INSERT INTO " + m_table.toLatin1()});
    Settings& s = t.program.settings;
    useResultTable(s, m_proxy->connectString(), m_table);
    s.LogDbUsage = LogUsage::DatabaseOnly;
    s.DbLoginTimeout = 5;
    return true;
}

// The remote result table in a file of the program folder, held by a session of the test's own
// as a second station's write holds it, and a log of two tests not yet in it. The tests stay in
// the log until the question after the export is answered.
bool StateDriver::useHeldResultFile(QString& why)
{
    m_connect = QStringLiteral("Driver=SQLite3;Database=%1;Timeout=60000")
                    .arg(t.folder.filePath(QStringLiteral("results.db")));
    odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
    if (!db.ok() || !db.value().execute(createResultTable(HeldResultTable, false)).ok())
        return fail(why, QStringLiteral("could not make the result table"));
    Settings& s = t.program.settings;
    useResultTable(s, m_connect, HeldResultTable);
    s.LogDbUsage = LogUsage::Both;
    t.folder.write(
        QStringLiteral("Log.txt"),
        "Doe, Jane           , QA-1               , 03-15-2026, 08:01:01, Wok, Lok, Rok,  01.25,  00.95,  01.10\r\n"
        "Doe, Jane           , QA-2               , 03-15-2026, 08:01:02, Wok, Lok, Rok,  01.25,  00.95,  01.10\r\n");
    m_judged = 2;
    odbc::Result<odbc::Connection> holder = odbc::Connection::open(m_connect, 5s);
    if (!holder.ok() || !holder.value().begin().ok()
        || !holder.value().execute(QStringLiteral("INSERT INTO %1 (EMPID) VALUES ('held')").arg(HeldResultTable)).ok())
        return fail(why, QStringLiteral("could not hold the result file"));
    m_holder.emplace(std::move(holder.value()));
    return true;
}

}  // namespace korvale::test
