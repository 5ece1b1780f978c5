#include "common/TestLog.h"
#include "common/HeldLogLines.h"

#include "EmployeeBuilder.h"
#include "LockHoldingProcess.h"
#include "ProcessLimits.h"
#include "SystemLogListener.h"
#include "TestProgram.h"
#include "common/LogLine.h"
#include "common/ResultDatabase.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileBounds.h"
#include "platform/FileLock.h"
#include "platform/OpenWaits.h"
#include "platform/SharedFile.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// The remote test-result database as a script: inserts answer in turn (Inserted when the
// script runs out) and are recorded; `whileInserting` runs inside each, as events run while an
// insert waits for the database; the transfer runs what the test gives it.
class ScriptedResultDatabase final : public ResultDatabase {
public:
    std::deque<qint32> insertResults;
    std::vector<RemoteTestResult> inserted;
    std::function<void()> whileInserting;
    std::function<qint32()> exportLog = [] { return 0; };
    int exports = 0;

    qint32 InsertRemoteTestResult(RemoteTestResult& record, Flag quiet) override
    {
        EXPECT_EQ(quiet, FlagFalse);
        inserted.push_back(record);
        qint32 result = Inserted;
        if (!insertResults.empty()) {
            result = insertResults.front();
            insertResults.pop_front();
        }
        if (whileInserting)
            std::exchange(whileInserting, {})();
        return result;
    }

    qint32 ExportLogToRemoteDb() override
    {
        ++exports;
        return exportLog();
    }
};

// The message when Log.txt cannot take the line names the log, the reason in brackets and
// where the line went instead.
void expectNotRecorded(const QString& message, const Program& program, const QString& keptIn,
                       const QString& reason = {})
{
    EXPECT_TRUE(message.startsWith(QStringLiteral(" Error writing to Log file.  This test was not recorded in ")
                                   + program.files.LogFilePath + QStringLiteral(" (")))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(reason + QStringLiteral(").  "))) << qPrintable(message);
    EXPECT_TRUE(message.endsWith(QStringLiteral(").  Its line was kept in ") + keptIn + QLatin1Char('.')))
        << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("in use"))) << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("try again"))) << qPrintable(message) << ": it was kept";
}

// The message when the log did not take the line at once and it waits in the program folder.
void expectWaiting(const QString& message, const Program& program, const QString& reason)
{
    EXPECT_TRUE(message.startsWith(QStringLiteral(" Error writing to Log file.  This test was not recorded in ")
                                   + program.files.LogFilePath + QStringLiteral(" (")))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(reason + QStringLiteral(").  "))) << qPrintable(message);
    EXPECT_TRUE(message.endsWith(QStringLiteral("Its line waits in ") + program.files.PendingLogFilePath
                                 + QStringLiteral(" and goes into the log once the log takes it.")))
        << qPrintable(message);
}

// A station in a zone five hours behind UTC, with Jane Doe at the meter.
struct LogFixture {
    test::TestProgram t;

    explicit LogFixture(const QString& last = QStringLiteral("Doe"), const QString& first = QStringLiteral("Jane"),
                        const QString& id = QStringLiteral("PRD-1234"))
    {
        t.program.employees.append(test::EmployeeBuilder().names(last, first).id(id).build());
        t.program.employees.CurrentEmployee = 0;
        setClock(QTime(8, 30, 0), -5 * 3600);
        setTest(QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("Rok"), 1.25f, 0.95f, 1.10f);
        // The attempts that the event loop makes follow each other at once; those past them come
        // as the test moves the clock.
        t.program.logTransfer.movePause = 0ms;
        t.program.logTransfer.waitingMoveWake = 0ms;
    }

    // Lets what the append leaves to the event loop (the attempts to move the waiting lines into
    // the log, the buffer's transfer) run to its end.
    void runEventLoopWork()
    {
        while (t.program.logTransfer.nextMoveAttempt != 0 || t.program.logTransfer.transferAsked)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void setClock(QTime time, int offsetSeconds)
    {
        t.clock.set(QDateTime(QDate(2026, 3, 15), time, QTimeZone(offsetSeconds)));
    }

    void setTest(const QString& wrist, const QString& left, const QString& right, float w, float l, float r,
                 Flag twoDecimal = FlagTrue)
    {
        CurrentTest& test = t.program.test;
        test.WristStatus = wrist;
        test.LeftStatus = left;
        test.RightStatus = right;
        test.WristReading = w;
        test.LeftReading = l;
        test.RightReading = r;
        test.TwoDecimalMeter = twoDecimal;
        test.ComFailFlag = FlagFalse;
    }

    QByteArray log() const { return t.folder.read(QStringLiteral("LOG.TXT")); }
    QStringList logLines() const { return splitLines(QString::fromLatin1(log())); }
};

const QString Start = QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:00, ");

struct Parsed {
    QString wStat, lStat, rStat, wRes, lRes, rRes, station, gmt;
    qint16 iGmt;
    Flag comFail, exit;
};

struct GoldenCase {
    const char* what;
    std::function<void(LogFixture&)> prepare;
    QString station;
    bool exitLine;
    QString line;
    Parsed parsed;
};

TEST(TestLog, GoldenLinesAreWrittenAndReadBackIntoTheSameFields)
{
    const auto notUsedOverRange = [](LogFixture& f) {
        f.setTest(QStringLiteral("W- "), QStringLiteral("L- "), QStringLiteral("R- "), 100.0f, 100.0f, 100.0f);
    };
    const auto comFail = [](LogFixture& f) {
        f.t.program.test.ComFailFlag = FlagTrue;
    };
    const std::vector<GoldenCase> cases = {
        {"two-decimal meter with station", {}, QStringLiteral("A01"), false,
         Start + QStringLiteral("Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5"),
         {QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("Rok"), QStringLiteral(" 01.25"), QStringLiteral(" 00.95"), QStringLiteral(" 01.10"), QStringLiteral("A01"), QStringLiteral("-5"), -5, 0, 0}},
        {"one-decimal meter without station",
         [](LogFixture& f) {
             f.setTest(QStringLiteral("Wok"), QStringLiteral("Llo"), QStringLiteral("Rhi"), 1.25f, 0.0f, 150.0f,
                       FlagFalse);
         },
         QString(), false, Start + QStringLiteral("Wok, Llo, Rhi, 001.25, 0.00, 150.00"),
         {QStringLiteral("Wok"), QStringLiteral("Llo"), QStringLiteral("Rhi"), QStringLiteral("001.25"), QStringLiteral("  0.00"), QStringLiteral("150.00"), QStringLiteral(""), QStringLiteral(""), 0, 0, 0}},
        {"not-used straps over range, no station", notUsedOverRange, QString(), false,
         Start + QStringLiteral("W- , L- , R- ,     -,     -,     - "),
         {QStringLiteral("W- "), QStringLiteral("L- "), QStringLiteral("R- "), QStringLiteral("     -"), QStringLiteral("     -"), QStringLiteral("     -"), QStringLiteral(""), QStringLiteral(""), 0, 0, 0}},
        {"not-used straps over range, station", notUsedOverRange, QStringLiteral("A01"), false,
         Start + QStringLiteral("W- , L- , R- ,     -,     -,     -, A01, -5"),
         {QStringLiteral("W- "), QStringLiteral("L- "), QStringLiteral("R- "), QStringLiteral("     -"), QStringLiteral("     -"), QStringLiteral("     -"), QStringLiteral("A01"), QStringLiteral("-5"), -5, 0, 0}},
        {"not-used strap within range is logged; one-decimal over-range limit",
         [](LogFixture& f) {
             f.setTest(QStringLiteral("Wok"), QStringLiteral("L- "), QStringLiteral("R- "), 1.0f, 999.8f, 999.9f,
                       FlagFalse);
         },
         QString(), false, Start + QStringLiteral("Wok, L- , R- , 001.00, 999.80,     - "),
         {QStringLiteral("Wok"), QStringLiteral("L- "), QStringLiteral("R- "), QStringLiteral("001.00"), QStringLiteral("999.80"), QStringLiteral("     -"), QStringLiteral(""), QStringLiteral(""), 0, 0, 0}},
        {"two-decimal not-used strap at 12.5",
         [](LogFixture& f) {
             f.setTest(QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("R- "), 1.0f, 1.0f, 12.5f);
         },
         QStringLiteral("A01"), false, Start + QStringLiteral("Wok, Lok, R- , 01.00, 01.00, 12.50, A01, -5"),
         {QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("R- "), QStringLiteral(" 01.00"), QStringLiteral(" 01.00"), QStringLiteral(" 12.50"), QStringLiteral("A01"), QStringLiteral("-5"), -5, 0, 0}},
        {"communication failure with station", comFail, QStringLiteral("A01"), false,
         Start + QStringLiteral("ComFail, *, *,     *,     *,     *, A01, -5"),
         {QStringLiteral("ComFail"), QStringLiteral("*  "), QStringLiteral("*  "), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("A01"), QStringLiteral("-5"), -5, -1, 0}},
        {"communication failure without station", comFail, QString(), false,
         Start + QStringLiteral("ComFail, *, *,     *,     *,     *"),
         {QStringLiteral("ComFail"), QStringLiteral("*  "), QStringLiteral("*  "), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral(""), QStringLiteral(""), 0, -1, 0}},
        {"exit with station", {}, QStringLiteral("A01"), true,
         Start + QStringLiteral("Out,  *,  *,     *,     *,     *, A01, -5"),
         {QStringLiteral("Out"), QStringLiteral("*  "), QStringLiteral("*  "), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("A01"), QStringLiteral("-5"), -5, 0, -1}},
        {"exit without station", {}, QString(), true, Start + QStringLiteral("Out,  *,  *,     *,     *,     *"),
         {QStringLiteral("Out"), QStringLiteral("*  "), QStringLiteral("*  "), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral("     *"), QStringLiteral(""), QStringLiteral(""), 0, 0, -1}},
        {"GMT difference of +5.5 hours rounds away from zero",
         [](LogFixture& f) { f.setClock(QTime(8, 30, 0), 5 * 3600 + 1800); }, QStringLiteral("A01"), false,
         Start + QStringLiteral("Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, 6"),
         {QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("Rok"), QStringLiteral(" 01.25"), QStringLiteral(" 00.95"), QStringLiteral(" 01.10"), QStringLiteral("A01"), QStringLiteral("6"), 6, 0, 0}},
        {"GMT difference of -3.5 hours rounds away from zero",
         [](LogFixture& f) { f.setClock(QTime(8, 30, 0), -(3 * 3600 + 1800)); }, QStringLiteral(" A 01 "), false,
         Start + QStringLiteral("Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -4"),
         {QStringLiteral("Wok"), QStringLiteral("Lok"), QStringLiteral("Rok"), QStringLiteral(" 01.25"), QStringLiteral(" 00.95"), QStringLiteral(" 01.10"), QStringLiteral("A01"), QStringLiteral("-4"), -4, 0, 0}},
    };

    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        if (c.prepare)
            c.prepare(f);
        QString station = c.station;
        if (c.exitLine)
            WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);
        else
            WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);
        EXPECT_FALSE(station.contains(QLatin1Char(' '))) << "the caller's station text loses its blanks";
        ASSERT_EQ(f.log(), (c.line + QStringLiteral("\r\n")).toLatin1());

        LogLine record;
        ASSERT_EQ(record.ParseLine(c.line, 2026), FlagTrue);
        EXPECT_EQ(record.LName, QStringLiteral("Doe"));
        EXPECT_EQ(record.FName, QStringLiteral("Jane"));
        EXPECT_EQ(record.Workgroup, QStringLiteral("PRD"));
        EXPECT_EQ(record.ID, QStringLiteral("1234"));
        EXPECT_EQ(record.LogDateS, QStringLiteral("03-15-2026"));
        EXPECT_EQ(record.LogDate, QDate(2026, 3, 15));
        EXPECT_EQ(record.LogTime, QTime(8, 30, 0));
        const Parsed& p = c.parsed;
        EXPECT_EQ(record.WStat, p.wStat);
        EXPECT_EQ(record.LStat, p.lStat);
        EXPECT_EQ(record.RStat, p.rStat);
        EXPECT_EQ(record.WRes, p.wRes);
        EXPECT_EQ(record.LRes, p.lRes);
        EXPECT_EQ(record.RRes, p.rRes);
        EXPECT_EQ(record.Station, p.station);
        EXPECT_EQ(record.GmtTimeDiff, p.gmt);
        EXPECT_EQ(record.iGmtTimeDiff, p.iGmt);
        EXPECT_EQ(record.bComFail, p.comFail);
        EXPECT_EQ(record.bExit, p.exit);
        EXPECT_EQ(record.ExitDate, p.exit ? QDate(2026, 3, 15) : QDate());
    }
}

TEST(TestLog, NamesAndIdsArePaddedOrWrittenWhole)
{
    const struct {
        const char* last;
        const char* first;
        const char* id;
        const char* start;
    } cases[] = {
        {"Smith", "Alex", "PR-1234", "Smith, Alex         , PR-1234            , "},
        {"Washington-Smythe", "Alexandra", "ENGINEERING-1234567890",
         "Washington-Smythe, Alexandra, ENGINEERING-1234567890, "},
    };
    for (const auto& c : cases) {
        LogFixture f(QString::fromLatin1(c.last), QString::fromLatin1(c.first), QString::fromLatin1(c.id));
        QString station;
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        EXPECT_TRUE(f.log().startsWith(c.start)) << f.log().constData();
        LogLine record;
        ASSERT_EQ(record.ParseLine(QString::fromLatin1(f.log()), 2026), FlagTrue);
        EXPECT_EQ(record.LName, QString::fromLatin1(c.last));
        EXPECT_EQ(record.RRes, QStringLiteral(" 01.10"));
    }
}

TEST(TestLog, CommasLineBreaksAndControlCharactersInNamesIdsAndStationsNeverReachTheLog)
{
    LogFixture f(QStringLiteral("Doe,Jr\x1b"), QStringLiteral("Ja\r\nne\a"), QStringLiteral("PRD-12,34\t5\x7f\n"));
    QString station = QStringLiteral("A,0\t1");
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);

    const QByteArray log = f.log();
    EXPECT_EQ(log.count("\r\n"), 2);
    for (const char c : log)
        EXPECT_FALSE((uchar(c) < 0x20 && c != '\r' && c != '\n') || uchar(c) == 0x7f) << log.toStdString();
    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_EQ(line.count(QLatin1Char(',')), 12) << qPrintable(line);
        LogLine record;
        ASSERT_EQ(record.ParseLine(line, 2026), FlagTrue);
        EXPECT_EQ(record.LName, QStringLiteral("Doe Jr"));
        EXPECT_EQ(record.FName, QStringLiteral("Ja  ne"));
        EXPECT_EQ(record.ID, QStringLiteral("12 34 5"));
        EXPECT_EQ(record.Station, QStringLiteral("A01"));
    }
    // Each line written says once that it was cleaned.
    const QByteArray operations = f.t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_EQ(operations.count("characters that would break its lines or fields were written as blanks in the "
                               "line of Doe"),
              2)
        << operations.toStdString();

    // The appender cleans what it is given, whoever gave it.
    AppendLogLine(f.t.program.testLog(), QStringLiteral("Roe, Rick\tR, 1\r\n2, 03-15-2026, 08:30:00, Out"), {});
    EXPECT_TRUE(f.log().endsWith("Roe, Rick R, 1  2, 03-15-2026, 08:30:00, Out\r\n")) << f.log().toStdString();
    EXPECT_EQ(f.t.folder.read(QStringLiteral("OPERATION.TXT")).count("characters that would break"), 3);
}

TEST(TestLog, RoutingByResultDatabaseUsage)
{
    struct Case {
        const char* what;
        qint32 usage;
        bool withDatabase;
        std::deque<qint32> insertResults;
        size_t inserts;
        bool lineInLog;
        int messages;
    };
    const Case cases[] = {
        {"both: inserted, then appended", 1, true, {ResultDatabase::Inserted}, 1, true, 0},
        {"both: a failed insert still appends", 1, true, {ResultDatabase::CannotOpen}, 1, true, 0},
        {"both: no database set up", 1, false, {}, 0, true, 0},
        {"database only: inserted, nothing appended", 2, true, {ResultDatabase::Inserted}, 1, false, 0},
        {"database only: a failed insert keeps the test in the log", 2, true, {ResultDatabase::CannotOpen}, 1, true, 0},
        {"database only: a duplicate keeps it too", 2, true, {ResultDatabase::DuplicateOrRowCount}, 1, true, 0},
        {"database only: not set up is reported, the test logged", 2, true, {ResultDatabase::NotSetUp}, 1, true, 1},
        {"database only: no database at all", 2, false, {}, 0, true, 1},
        {"file only", 4, true, {}, 0, true, 0},
        {"any other value: file only", 0, true, {}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool exitLine : {false, true}) {
            LogFixture f;
            ScriptedResultDatabase database;
            database.insertResults = c.insertResults;
            if (c.withDatabase)
                f.t.program.resultDatabase = &database;
            f.t.program.settings.LogDbUsage = c.usage;
            QString station = QStringLiteral("A01");
            if (exitLine)
                WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                                 station);
            else
                WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                                 station);

            EXPECT_EQ(database.inserted.size(), c.inserts);
            EXPECT_EQ(f.logLines().size(), c.lineInLog ? 1 : 0);
            EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
            ASSERT_EQ(f.t.ui.messages.size(), size_t(c.messages));
            if (c.messages) {
                EXPECT_TRUE(f.t.ui.messages[0].text.startsWith(
                    QStringLiteral("The remote test result data base is not set up")));
            }
            EXPECT_EQ(database.exports, 0);
        }
    }
}

TEST(TestLog, RemoteRecordsCarryTheStationAndWhatTheLineSays)
{
    LogFixture f;
    ScriptedResultDatabase database;
    f.t.program.resultDatabase = &database;
    f.t.program.settings.LogDbUsage = 1;
    QString station = QStringLiteral("A0 3");

    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    f.t.program.test.ComFailFlag = FlagTrue;  // the statuses still hold the test before
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    f.t.program.test.ComFailFlag = FlagFalse;
    WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);

    ASSERT_EQ(database.inserted.size(), 3u);
    const RemoteTestResult& test = database.inserted[0];
    EXPECT_EQ(test.DateText, QStringLiteral("03-15-2026"));
    EXPECT_EQ(test.TimeText, QStringLiteral("08:30:00"));
    EXPECT_EQ(test.IdText, QStringLiteral("PRD-1234"));
    EXPECT_EQ(test.LastName, QStringLiteral("Doe"));
    EXPECT_EQ(test.FirstName, QStringLiteral("Jane"));
    EXPECT_EQ(test.WristStatus + test.LeftStatus + test.RightStatus, QStringLiteral("WokLokRok"));
    EXPECT_FLOAT_EQ(test.RightReading, 1.10f);
    EXPECT_EQ(test.Station, QStringLiteral("A03"));
    EXPECT_EQ(test.GmtTimeDiff, QStringLiteral("-5"));
    EXPECT_EQ(test.TwoDecimalMeter, FlagTrue);

    const RemoteTestResult& comFail = database.inserted[1];
    EXPECT_EQ(comFail.WristStatus + comFail.LeftStatus + comFail.RightStatus, QStringLiteral("ComFail**"));
    EXPECT_EQ(comFail.WristReading + comFail.LeftReading + comFail.RightReading, 0.0f);

    const RemoteTestResult& exit = database.inserted[2];
    EXPECT_EQ(exit.WristStatus + exit.LeftStatus + exit.RightStatus, QStringLiteral("OutOutOut"));
    EXPECT_EQ(exit.WristReading + exit.LeftReading + exit.RightReading, 0.0f);
    EXPECT_EQ(exit.Station, QStringLiteral("A03"));
}

// Buffer mode: the transfer sends every line of the log; the script says how many arrived.
TEST(TestLog, BufferModeTransfersTheLogAndDropsWhatWasSent)
{
    LogFixture f;
    ScriptedResultDatabase database;
    f.t.program.resultDatabase = &database;
    f.t.program.settings.LogDbUsage = 3;
    bool databaseUp = false;
    database.exportLog = [&] { return databaseUp ? qint32(f.logLines().size()) : 0; };

    QString station = QStringLiteral("A01");
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    EXPECT_EQ(database.exports, 0) << "sent from the event loop, never in a wait inside the test";
    f.runEventLoopWork();
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    f.runEventLoopWork();
    EXPECT_EQ(f.logLines().size(), 2) << "the lines wait while the database is down";
    EXPECT_TRUE(database.inserted.empty());

    databaseUp = true;
    WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    f.runEventLoopWork();
    EXPECT_EQ(f.log(), QByteArray());
    EXPECT_EQ(database.exports, 3);
    EXPECT_TRUE(f.t.ui.messages.empty());
}

// Events that run during a transfer (another station's test) append lines of their own; the
// transfer they ask for runs after the running one, never inside it, and no line is sent or
// dropped twice.
TEST(TestLog, ATransferAskedForDuringATransferSendsItsLinesAfterIt)
{
    LogFixture f;
    ScriptedResultDatabase database;
    f.t.program.resultDatabase = &database;
    f.t.program.settings.LogDbUsage = 3;
    QStringList sent;
    int nested = 0;
    database.exportLog = [&] {
        const QStringList lines = f.logLines();
        sent += lines;
        if (nested++ == 0) {
            QString station = QStringLiteral("A02");
            f.setClock(QTime(8, 31, 0), -5 * 3600);
            WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);  // as if a timer ran during the insert
        }
        return qint32(lines.size());
    };

    QString station = QStringLiteral("A01");
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    f.runEventLoopWork();

    EXPECT_EQ(database.exports, 2);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral("A01, -5")));
    EXPECT_TRUE(sent[1].endsWith(QStringLiteral("A02, -5")));
    EXPECT_EQ(f.log(), QByteArray());
}

// The meter has given its answer: a log that cannot take the line says plainly that the test
// was not recorded, and the line goes where it can be recovered from.
TEST(TestLog, ALogThatCannotBeWrittenSaysTheTestWasNotRecordedAndKeepsTheLine)
{
    // Larger than the unrecorded line, so that file still takes it.
    constexpr rlim_t FullDiskBytes = 1024;
    const struct {
        const char* what;
        std::function<QString(test::TestProgram&)> logPath;
        std::chrono::milliseconds waited;  // a failed write is not retried; a line that waits, never here
        const char* reason;
        bool fullDisk;  // the file size limit stands in for a full disk: the log opens and locks, the write fails
        bool waits = false;  // worth the attempts: it waits in the program folder meanwhile, and stays there
    } cases[] = {
        {"missing folder", [](test::TestProgram& t) { return t.folder.filePath(QStringLiteral("missing/LOG.TXT")); },
         0ms, "No such file or directory", false, true},
        {"a folder", [](test::TestProgram& t) {
             QDir(t.folder.path()).mkdir(QStringLiteral("LOG.TXT"));
             return t.folder.filePath(QStringLiteral("LOG.TXT"));
         }, 0ms, "Is a directory", false, true},
        {"a link to a file elsewhere", [](test::TestProgram& t) {
             t.folder.write(QStringLiteral("elsewhere.txt"), "");
             const QString log = t.folder.filePath(QStringLiteral("LOG.TXT"));
             EXPECT_EQ(::symlink("elsewhere.txt", QFile::encodeName(log).constData()), 0);
             return log;
         }, 0ms, "not a regular file", false},
        {"full disk", [](test::TestProgram& t) {
             t.folder.write(QStringLiteral("LOG.TXT"), QByteArray(qsizetype(FullDiskBytes), 'x') + "\r\n");
             return t.folder.filePath(QStringLiteral("LOG.TXT"));
         }, 0ms, "File too large", true},
    };
    for (const auto& c : cases) {
        for (const bool bufferMode : {false, true}) {
            for (const bool exitLine : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << (bufferMode ? ", buffer mode" : "") << (exitLine ? ", exit" : ""));
                LogFixture f;
                ScriptedResultDatabase database;
                f.t.program.resultDatabase = &database;
                f.t.program.settings.LogDbUsage = bufferMode ? 3 : 4;
                f.t.program.files.LogFilePath = c.logPath(f.t);
                QString station = QStringLiteral("A01");
                {
                    std::optional<test::FileSizeLimit> full;
                    if (c.fullDisk)
                        full.emplace(FullDiskBytes);
                    if (exitLine)
                        WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees,
                                         f.t.program.test, station);
                    else
                        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees,
                                         f.t.program.test, station);
                }
                EXPECT_EQ(f.t.clock.waited, c.waited);
                f.runEventLoopWork();
                const std::vector<QString> messages = f.t.ui.messageTexts();
                ASSERT_EQ(messages.size(), 1u);
                if (c.waits) {
                    expectWaiting(messages[0], f.t.program, QString::fromLatin1(c.reason));
                    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("UNRECORDED.TXT"))) << "kept once";
                } else {
                    expectNotRecorded(messages[0], f.t.program, f.t.program.files.UnrecordedFilePath,
                                      QString::fromLatin1(c.reason));
                    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT"))) << "kept once";
                }
                const QByteArray kept =
                    f.t.folder.read(c.waits ? QStringLiteral("PENDINGLOG.TXT") : QStringLiteral("UNRECORDED.TXT"));
                EXPECT_TRUE(kept.startsWith(exitLine ? Start.toLatin1() + "Out,  *,  *"
                                                     : Start.toLatin1() + "Wok, Lok, Rok"))
                    << kept.constData();
                EXPECT_TRUE(kept.endsWith("\r\n")) << kept.constData();
                // A line that waits is sent from the log, once it is there.
                ASSERT_EQ(database.inserted.size(), bufferMode && !c.waits ? 1u : 0u)
                    << "buffer mode inserts a test no log will take directly";
                if (bufferMode && !c.waits) {
                    EXPECT_EQ(database.inserted[0].WristStatus, exitLine ? QStringLiteral("Out") : QStringLiteral("Wok"));
                }
                EXPECT_EQ(database.exports, 0);
            }
        }
    }
}

// The file of unrecorded lines holds the only copy of those tests: however many there are,
// none is ever rotated away, and each is a line as the log would have held it.
TEST(TestLog, EveryUnrecordedTestCanBeFoundAfterwards)
{
    LogFixture f;
    f.t.program.files.LogFilePath = QStringLiteral("/dev/full");
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        f.setClock(QTime(8, 0, 0).addSecs(i), -5 * 3600);
        QString station = QStringLiteral("A01");
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        expected << QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, ")
                        + QTime(8, 0, 0).addSecs(i).toString(QStringLiteral("hh:mm:ss"))
                        + QStringLiteral(", Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5");
    }
    EXPECT_EQ(splitLines(QString::fromLatin1(f.t.folder.read(QStringLiteral("UNRECORDED.TXT")))), expected);
    EXPECT_EQ(f.t.ui.messageTexts().size(), 300u);
}

// Writes the test's line while no file may grow past `bytes` (a full volume); what went to the
// error output.
std::string writeOnAFullVolume(LogFixture& f, rlim_t bytes)
{
    QString station = QStringLiteral("A01");
    testing::internal::CaptureStderr();
    {
        const test::FileSizeLimit volumeFull(bytes);
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
    }
    return testing::internal::GetCapturedStderr();
}

// The log and the file of unrecorded tests often share one volume, which a single outage fills
// (or makes read-only): the line is then kept in the program folder, on the program's own disk,
// and only when that refuses too does it go to the error output.
TEST(TestLog, ALineThatNeitherSharedFileTakesIsKeptInTheProgramFolder)
{
    constexpr rlim_t FullBytes = 1024;
    for (const bool programFolderTakesIt : {true, false}) {
        SCOPED_TRACE(programFolderTakesIt ? "the program folder takes it" : "the program folder refuses it too");
        LogFixture f;
        ASSERT_TRUE(QDir(f.t.folder.path()).mkdir(QStringLiteral("share")));
        const QByteArray full(qsizetype(FullBytes), 'x');
        f.t.folder.write(QStringLiteral("share/LOG.TXT"), full);
        f.t.folder.write(QStringLiteral("share/UNRECORDED.TXT"), full);
        f.t.program.files.LogFilePath = f.t.folder.filePath(QStringLiteral("share/LOG.TXT"));
        f.t.program.files.UnrecordedFilePath = f.t.folder.filePath(QStringLiteral("share/UNRECORDED.TXT"));
        if (!programFolderTakesIt)
            f.t.folder.write(QStringLiteral("UNRECORDED.TXT"), full);
        const std::string errors = writeOnAFullVolume(f, FullBytes);

        const std::vector<QString> messages = f.t.ui.messageTexts();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(f.t.folder.read(QStringLiteral("share/LOG.TXT")), full);
        EXPECT_EQ(f.t.folder.read(QStringLiteral("share/UNRECORDED.TXT")), full);
        const char* const line = "PRD-1234           , 03-15-2026, 08:30:00, Wok, Lok, Rok";
        if (programFolderTakesIt) {
            expectNotRecorded(messages[0], f.t.program, f.t.program.files.LocalUnrecordedFilePath, QStringLiteral("File too large"));
            EXPECT_TRUE(f.t.folder.read(QStringLiteral("UNRECORDED.TXT")).contains(line));
            EXPECT_TRUE(errors.empty()) << errors;
        } else {
            // Held by the program until the next line that a file takes.
            EXPECT_TRUE(messages[0].contains(QStringLiteral("No file could keep it either"))) << qPrintable(messages[0]);
            EXPECT_NE(errors.find(line), std::string::npos) << errors;
        }
    }
}

// A hung station or a backup tool holds the lock: the attempts go by while events run. With the
// lock setting the line is kept as for any other failure and the message says why and where;
// without it the line is written past the lock.
TEST(TestLog, ALockThatAnotherProgramKeepsIsWaitedForABoundedTime)
{
    for (const bool lockSetting : {true, false}) {
        SCOPED_TRACE(lockSetting ? "lock on" : "lock off");
        LogFixture f;
        f.t.program.settings.LockLogFile = lockSetting ? FlagTrue : FlagFalse;
        f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        test::LockHoldingProcess holder(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
        ASSERT_TRUE(holder.holdsLock());
        QString station = QStringLiteral("A01");
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        EXPECT_EQ(f.t.clock.waited, 0ms) << "the line waits on disk, the event loop makes the attempts";
        f.runEventLoopWork();
        if (lockSetting) {
            const std::vector<QString> messages = f.t.ui.messageTexts();
            ASSERT_EQ(messages.size(), 1u);
            expectWaiting(messages[0], f.t.program, QStringLiteral("locked by another program"));
            EXPECT_EQ(f.logLines(), QStringList{QStringLiteral("first")});
            EXPECT_TRUE(f.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains("PRD-1234"));
        } else {
            EXPECT_TRUE(f.t.ui.messages.empty());
            ASSERT_EQ(f.logLines().size(), 2);
            EXPECT_TRUE(f.logLines()[1].startsWith(QStringLiteral("Doe, Jane")));
            EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
        }
    }
}

// The start's move of the waiting lines, killed when it calls `call` on a file whose name ends
// with `name`: the move as far as that call, and nothing after it.
void killMoveAt(LogFixture& f, std::string_view call, QLatin1StringView name)
{
    struct Killed {};
    recordFileCalls([&](const char* made, const QString& path) {
        if (made == call && path.endsWith(name))
            throw Killed{};
    });
    EXPECT_THROW(MovePendingLogLines(f.t.program.testLog()), Killed);
    recordFileCalls({});
}

// A log that another program holds (a merge, a transfer, another station) does not take the
// line at once: before the first pause lets anything end the program, the line is on the
// program's own disk, and from there it reaches the log once, whoever takes it there: this
// write when the lock comes free, a later attempt on the program's clock once the quick ones are
// over, the next line, or the next start after the program was killed (also between the write to
// the log and the clearing of the pending file, whatever became of the log meanwhile).
TEST(TestLog, ALineTheLogDoesNotTakeAtOnceWaitsOnDiskAndReachesTheLogOnce)
{
    enum class Then {
        LockFreed,
        LockFreedAfterSixSeconds,
        NextLine,
        NextStart,
        NextStartAfterKillBeforeClearing,
        NextStartAfterKillBeforeWriteWithAnEqualTestBefore,
        NextStartAfterKillBeforeClearingLogArchived,
        NextStartAfterKillBeforeClearingLogRewrittenInPlace,
    };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"the lock comes free during the pauses", Then::LockFreed},
        {"the lock comes free after six seconds, and no test follows", Then::LockFreedAfterSixSeconds},
        {"the lock stays held, the next line takes it along", Then::NextLine},
        {"killed while it waited, the next start moves it", Then::NextStart},
        {"killed after it reached the log, before the pending file was cleared, 2 MiB of other lines after it",
         Then::NextStartAfterKillBeforeClearing},
        {"killed between the record of its move and the write, an equal test of the same second in the log before",
         Then::NextStartAfterKillBeforeWriteWithAnEqualTestBefore},
        {"killed after it reached the log, before the pending file was cleared, the log then archived",
         Then::NextStartAfterKillBeforeClearingLogArchived},
        {"killed after it reached the log, before the pending file was cleared, the log then rewritten in place "
         "without its first line",
         Then::NextStartAfterKillBeforeClearingLogRewrittenInPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        f.t.program.settings.LockLogFile = FlagTrue;
        f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        QString station = QStringLiteral("A01");
        if (c.then == Then::NextStartAfterKillBeforeWriteWithAnEqualTestBefore) {
            WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);
        }
        const qint64 logBefore = f.log().size();
        std::optional<test::LockHoldingProcess> holder(std::in_place, f.t.folder.filePath(QStringLiteral("LOG.TXT")));
        ASSERT_TRUE(holder->holdsLock());
        QByteArray pendingAtFirstPause;
        QTimer::singleShot(0, [&] {
            pendingAtFirstPause = f.t.folder.read(QStringLiteral("PENDINGLOG.TXT"));
            if (c.then == Then::LockFreed)
                holder->release();
        });
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        f.runEventLoopWork();
        EXPECT_TRUE(pendingAtFirstPause.contains("PRD-1234")) << "on disk before anything could end the program";
        const QByteArray line = f.t.folder.read(QStringLiteral("PENDINGLOG.TXT"));
        qsizetype times = 1;
        QString firstLine = QStringLiteral("first");

        switch (c.then) {
        case Then::LockFreed:
            EXPECT_TRUE(f.t.ui.messages.empty());
            break;
        case Then::LockFreedAfterSixSeconds: {
            // The quick attempts are over: the program's clock alone brings the next ones.
            EXPECT_EQ(f.t.ui.messages.size(), 1u);
            std::chrono::seconds waited{0};
            for (; waited < 60s && f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")); ++waited) {
                if (waited == 6s)
                    holder.reset();
                f.t.clock.advance(1s);
                QCoreApplication::processEvents();
            }
            EXPECT_GT(waited, 6s);
            EXPECT_EQ(f.t.ui.messages.size(), 1u) << "told once";
            break;
        }
        case Then::NextLine:
            holder.reset();
            f.setClock(QTime(8, 31, 0), -5 * 3600);
            WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);
            break;
        case Then::NextStartAfterKillBeforeClearing:
        case Then::NextStartAfterKillBeforeWriteWithAnEqualTestBefore:
        case Then::NextStartAfterKillBeforeClearingLogArchived:
        case Then::NextStartAfterKillBeforeClearingLogRewrittenInPlace: {
            // The start's move wrote the line into the log and was killed before it removed the
            // pending file; then the log changed before the next start.
            holder.reset();
            killMoveAt(f, "remove", QLatin1StringView("PENDINGLOG.TXT"));
            ASSERT_TRUE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
            const QString logPath = f.t.folder.filePath(QStringLiteral("LOG.TXT"));
            const QByteArray log = f.log();
            if (c.then == Then::NextStartAfterKillBeforeClearing) {
                // Other stations wrote more than a log's last part holds.
                QByteArray others;
                for (int i = 0; others.size() < (2 << 20); ++i)
                    others += "Roe, Rick           , PRD-" + QByteArray::number(i) + ", 03-15-2026, 09:00:00, Wok\r\n";
                f.t.folder.write(QStringLiteral("LOG.TXT"), log + others);
            } else if (c.then == Then::NextStartAfterKillBeforeWriteWithAnEqualTestBefore) {
                // As a kill between the record and the write leaves it: the log without the part.
                ASSERT_TRUE(QFile::resize(logPath, logBefore));
                times = 2;
            } else if (c.then == Then::NextStartAfterKillBeforeClearingLogArchived) {
                ASSERT_TRUE(QFile::rename(logPath, f.t.folder.filePath(QStringLiteral("LOG-2026-03.TXT"))));
                firstLine = splitLines(QString::fromLatin1(line)).first();
            } else {
                f.t.folder.write(QStringLiteral("LOG.TXT"), log.mid(log.indexOf('\n') + 1));
                firstLine = splitLines(QString::fromLatin1(line)).first();
            }
            MovePendingLogLines(f.t.program.testLog());
            break;
        }
        case Then::NextStart:
            holder.reset();
            MovePendingLogLines(f.t.program.testLog());
            break;
        }
        const QStringList lines = f.logLines();
        EXPECT_EQ(lines.filter(QStringLiteral("08:30:00")).size(), times) << qPrintable(lines.join(QLatin1Char('|')));
        EXPECT_EQ(lines.value(0), firstLine);
        if (c.then == Then::NextLine) {
            ASSERT_EQ(lines.size(), 3);
            EXPECT_TRUE(lines[1].contains(QStringLiteral("08:30:00"))) << "in the order they were judged";
            EXPECT_TRUE(lines[2].contains(QStringLiteral("08:31:00")));
        }
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOGMOVE.TXT")));
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("UNRECORDED.TXT")));
    }
}

// Lines that waited while a share was away are moved in one pass, whatever their number up to
// the pending file's bound: a pending file past it, or holding a line past the line bound (which
// would make the log unreadable for the reports), is set aside unread by name and the tests go
// on. A pending file that cannot take a new line has it written behind its own lines. A name
// that is no file (a folder, a link, a pipe) under the pending file's name, in any letter case, is
// set aside by name as well: it holds no earlier lines, and the log takes the test, also when it
// came after the look before an earlier answer had found nothing there.
TEST(TestLog, APendingFileIsMovedWithinItsBoundsAndSetAsidePastThem)
{
    const QByteArray waiting = "Roe, Rick           , PRD-77             , 03-14-2026, 17:00:00, Wok, Lok, Rok, 01.00, "
                               "01.00, 01.00, A02, -5\r\n";
    const qint64 bound = PendingLinesBound.fileBytes;
    enum class Odd { None, Folder, Link, DanglingLink, Pipe };
    const struct {
        const char* what;
        qint64 size;             // of the pending file, in waiting lines (a last one cut to fit)
        bool lineTooLong;        // a line past the line bound in the middle
        bool byTheNextTest;      // moved by the next test instead of at start
        bool setAside;
        Odd odd = Odd::None;     // under the pending file's name instead of a file
        const char* name = "PENDINGLOG.TXT";
        bool afterATest = false;  // made after a test was recorded, the look before its answer finding none
    } cases[] = {
        {"at the bound, at start", bound, false, false, false},
        {"at the bound, so it cannot take the next test", bound, false, true, false},
        {"one byte over the bound", bound + 1, false, false, true},
        {"a line past the line bound", 2 << 20, true, false, true},
        {"a folder", 0, false, true, true, Odd::Folder},
        {"a link to a file of lines", 0, false, true, true, Odd::Link},
        {"a dangling link", 0, false, true, true, Odd::DanglingLink},
        {"a named pipe", 0, false, true, true, Odd::Pipe},
        {"a folder in another letter case, made after a test", 0, false, true, true, Odd::Folder, "pendinglog.txt",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        const QByteArray name = QFile::encodeName(f.t.folder.filePath(QString::fromLatin1(c.name)));
        QString station = QStringLiteral("A01");
        if (c.afterATest) {
            f.setClock(QTime(8, 29, 0), -5 * 3600);
            WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                             station);
            f.setClock(QTime(8, 30, 0), -5 * 3600);
        }
        QByteArray pending;
        switch (c.odd) {
        case Odd::None:
            pending = waiting;
            if (c.lineTooLong)
                pending += QByteArray(qsizetype(TextLineBytes) + 1, 'x') + "\r\n";
            pending.reserve(qsizetype(c.size));
            while (pending.size() + waiting.size() <= c.size)
                pending += waiting;
            pending += waiting.left(qsizetype(c.size) - pending.size() - 2) + "\r\n";
            ASSERT_EQ(pending.size(), c.size);
            f.t.folder.write(QStringLiteral("PENDINGLOG.TXT"), pending);
            break;
        case Odd::Folder:
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            break;
        case Odd::Link:
            f.t.folder.write(QStringLiteral("other.txt"), waiting);
            ASSERT_EQ(::symlink("other.txt", name.constData()), 0);
            break;
        case Odd::DanglingLink:
            ASSERT_EQ(::symlink("nowhere.txt", name.constData()), 0);
            break;
        case Odd::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            break;
        }

        if (!c.byTheNextTest)
            MovePendingLogLines(f.t.program.testLog());
        QStringList written;
        recordFileCalls([&written](const char* call, const QString& path) {
            if (std::string_view(call) == "write")
                written << QFileInfo(path).fileName();
        });
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        f.runEventLoopWork();
        recordFileCalls({});
        if (c.odd != Odd::None) {
            written.removeAll(QStringLiteral("OPERATION.TXT"));
            EXPECT_EQ(written, QStringList{QStringLiteral("LOG.TXT")}) << "the log takes the test at once";
        }

        const QByteArray log = f.log();
        EXPECT_TRUE(log.startsWith("first\r\n"));
        EXPECT_TRUE(log.endsWith(", 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n")) << "the test goes on";
        if (c.setAside) {
            EXPECT_EQ(log.count('\n'), c.afterATest ? 3 : 2);
            struct stat aside {};
            EXPECT_EQ(::lstat(qPrintable(f.t.folder.filePath(QStringLiteral("PendingSetAside.txt"))), &aside), 0);
            if (c.odd == Odd::None) {
                EXPECT_EQ(f.t.folder.read(QStringLiteral("PendingSetAside.txt")), pending) << "kept unread";
            } else {
                EXPECT_FALSE(S_ISREG(aside.st_mode)) << "set aside as it is";
            }
            if (c.odd == Odd::Link) {
                EXPECT_EQ(f.t.folder.read(QStringLiteral("other.txt")), waiting);
            }
            EXPECT_TRUE(f.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("set aside unread as "));
        } else {
            const qsizetype test = log.size() - log.lastIndexOf('\n', log.size() - 2) - 1;
            EXPECT_EQ(log.size(), 7 + pending.size() + test) << "each waiting line once, in order, before the test";
            EXPECT_TRUE(log.mid(7, pending.size()) == pending);
            EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PendingSetAside.txt")));
        }
        EXPECT_FALSE(sharedNameTaken(QFile::decodeName(name)));
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOGMOVE.TXT")));
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("UNRECORDED.TXT")));
        EXPECT_TRUE(f.t.ui.messages.empty()) << qPrintable(f.t.ui.messageTexts().front());
    }
}

// A move of many waiting lines that was cut short is finished by the next start, each line once
// and in order: one asked to end (SIGTERM) stops between two of its parts, and one killed leaves
// the record of its last part, which the next start finds borne out by the waiting lines and the
// log. The record is a hint that the bytes must bear out: one that names
// the pending file after it was rewritten in place (so that the part starts above 0 in other
// lines, or in mid-line) fits no waiting line and is set aside by name, and every waiting line
// goes in; one left without its pending file is removed; a folder under its name is set aside and
// stops no move.
TEST(TestLog, AMoveCutShortIsFinishedByTheNextStartAsFarAsTheBytesBearOutItsRecord)
{
    enum class Cut { AskedToEnd, KilledBeforeClearing, KilledAfterClearing, NotCut };
    enum class Then { Nothing, PendingRewrittenWithOtherLines, PendingRewrittenOneByteOn, FolderUnderRecordName };
    const struct {
        const char* what;
        Cut cut;
        Then then;
    } cases[] = {
        {"asked to end between two parts", Cut::AskedToEnd, Then::Nothing},
        {"killed before the clearing", Cut::KilledBeforeClearing, Then::Nothing},
        {"killed before the clearing, the pending file then rewritten in place with other lines",
         Cut::KilledBeforeClearing, Then::PendingRewrittenWithOtherLines},
        {"killed before the clearing, the pending file then rewritten in place with a first line one byte longer",
         Cut::KilledBeforeClearing, Then::PendingRewrittenOneByteOn},
        {"killed after the pending file's removal, before the record's", Cut::KilledAfterClearing, Then::Nothing},
        {"a folder under the record's name", Cut::NotCut, Then::FolderUnderRecordName},
    };
    QByteArray pending;
    for (int i = 0; pending.size() < (12 << 20); ++i)
        pending += "Roe, Rick           , PRD-" + QByteArray::number(i) + ", 03-14-2026, 17:00:00, Wok\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        f.t.folder.write(QStringLiteral("PENDINGLOG.TXT"), pending);
        const QString record = f.t.folder.filePath(QStringLiteral("PENDINGLOGMOVE.TXT"));
        switch (c.cut) {
        case Cut::AskedToEnd: {
            const TerminationSignals endRequests;
            ASSERT_EQ(std::raise(SIGTERM), 0);
            ASSERT_TRUE(TerminationRequested());
            MovePendingLogLines(f.t.program.testLog());
            const qsizetype moved = f.log().size() - 7;
            EXPECT_GT(moved, 0);
            EXPECT_LT(moved, pending.size()) << "stopped before the end";
            EXPECT_TRUE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
            break;
        }
        case Cut::KilledBeforeClearing:
            killMoveAt(f, "remove", QLatin1StringView("PENDINGLOG.TXT"));
            break;
        case Cut::KilledAfterClearing: {
            bool removed = false;
            struct Killed {};
            recordFileCalls([&](const char* call, const QString& path) {
                if (std::string_view(call) == "sync folder" && removed)
                    throw Killed{};
                removed = removed || (std::string_view(call) == "remove" && path.endsWith(QLatin1StringView("PENDINGLOG.TXT")));
            });
            EXPECT_THROW(MovePendingLogLines(f.t.program.testLog()), Killed);
            recordFileCalls({});
            EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
            EXPECT_TRUE(f.t.folder.exists(QStringLiteral("PENDINGLOGMOVE.TXT")));
            break;
        }
        case Cut::NotCut:
            break;
        }
        // The lines the next start finds waiting, when the pending file was rewritten meanwhile.
        QByteArray rewritten;
        switch (c.then) {
        case Then::Nothing:
            break;
        case Then::PendingRewrittenWithOtherLines:
            rewritten = QByteArray(pending).replace("Roe, Rick", "Poe, Pete");
            break;
        case Then::PendingRewrittenOneByteOn:
            rewritten = QByteArray(pending).replace(", PRD-0,", ", PRD-00,");
            break;
        case Then::FolderUnderRecordName:
            ASSERT_EQ(::mkdir(qPrintable(record), 0700), 0);
            break;
        }
        if (!rewritten.isEmpty()) {
            ASSERT_TRUE(f.t.folder.exists(QStringLiteral("PENDINGLOGMOVE.TXT"))) << "the record names this file";
            f.t.folder.write(QStringLiteral("PENDINGLOG.TXT"), rewritten);
        }

        MovePendingLogLines(f.t.program.testLog());
        EXPECT_TRUE(f.log() == "first\r\n" + pending + rewritten) << "each line once, in order";
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
        EXPECT_FALSE(sharedNameTaken(record));
        const bool setAside = c.then != Then::Nothing;
        EXPECT_EQ(sharedNameTaken(f.t.folder.filePath(QStringLiteral("PendingMoveSetAside.txt"))), setAside);
        EXPECT_EQ(f.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("PENDINGLOGMOVE.TXT"), setAside);
        EXPECT_TRUE(f.t.ui.messages.empty());
    }
}

// The same person tested twice in one second with equal readings, the second while another
// program holds the log after the first went in: two tests, two lines.
TEST(TestLog, EqualTestsInOneSecondWhileTheLogIsHeldAreBothKept)
{
    LogFixture f;
    f.t.program.settings.LockLogFile = FlagTrue;
    f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
    QString station = QStringLiteral("A01");
    for (int i = 0; i < 2; ++i) {
        test::LockHoldingProcess holder(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
        ASSERT_TRUE(holder.holdsLock());
        WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test,
                         station);
        EXPECT_TRUE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
        holder.release();
        f.runEventLoopWork();
    }
    EXPECT_EQ(f.logLines().filter(QStringLiteral("08:30:00")).size(), 2) << qPrintable(f.logLines().join(QLatin1Char('|')));
    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
}

// A test is on record before the meter hears it, and a line is on disk once it is synced: the
// line reaches its file before the answer and is synced after it, with the file's folder when the
// write made the file, the remote insert follows both, and a pending copy is removed only after
// its line is synced in the log, or, under "insert only", once the insert has taken the test.
TEST(TestLog, ALineIsWrittenBeforeTheAnswerSyncedAfterItAndItsPendingCopyRemovedOnlyOnceSafe)
{
    const std::vector<std::string> pendingSynced{"write PENDINGLOG.TXT", "answer", "sync PENDINGLOG.TXT", "sync folder"};
    const std::vector<std::string> moved{"write LOG.TXT", "sync LOG.TXT", "remove PENDINGLOG.TXT", "sync folder"};
    const auto then = [](std::vector<std::string> calls, const std::vector<std::string>& more) {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    const struct {
        const char* what;
        qint32 usage;
        bool held;
        std::deque<qint32> insertResults;
        std::vector<std::string> calls;
        int logLines;
        bool logThere = true;
        bool lineWaiting = false;  // an earlier test's line waits in the pending file
    } cases[] = {
        {"the log takes it", LogUsage::FileOnly, false, {}, {"write LOG.TXT", "answer", "sync LOG.TXT"}, 2},
        {"the write makes the log",
         LogUsage::FileOnly,
         false,
         {},
         {"write LOG.TXT", "answer", "sync LOG.TXT", "sync folder"},
         1,
         false},
        {"it waits while the log is held", LogUsage::FileOnly, true, {}, then(pendingSynced, moved), 2},
        {"it waits behind an earlier line while the log is held: the pending file's folder is synced no more",
         LogUsage::FileOnly,
         true,
         {},
         then({"write PENDINGLOG.TXT", "answer", "sync PENDINGLOG.TXT"}, moved),
         3,
         true,
         true},
        {"both: the insert follows the line",
         LogUsage::Both,
         false,
         {ResultDatabase::Inserted},
         {"write LOG.TXT", "answer", "sync LOG.TXT", "insert"},
         2},
        {"insert only: it waits in the pending file for the insert, which takes it",
         LogUsage::DatabaseOnly,
         false,
         {ResultDatabase::Inserted},
         then(pendingSynced, {"insert", "remove PENDINGLOG.TXT", "sync folder"}),
         1},
        {"insert only: the insert fails, so it goes into the log",
         LogUsage::DatabaseOnly,
         false,
         {ResultDatabase::CannotOpen},
         then(then(pendingSynced, {"insert"}), moved),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        f.t.program.settings.LockLogFile = FlagTrue;
        f.t.program.settings.LogDbUsage = c.usage;
        ScriptedResultDatabase database;
        database.insertResults = c.insertResults;
        f.t.program.resultDatabase = &database;
        if (c.logThere)
            f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        if (c.lineWaiting)
            f.t.folder.write(QStringLiteral("PENDINGLOG.TXT"), "waiting\r\n");
        std::optional<test::LockHoldingProcess> holder;
        if (c.held)
            holder.emplace(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
        std::vector<std::string> calls;
        recordFileCalls([&](const char* call, const QString& path) {
            calls.push_back(std::string(call)
                            + (std::string_view(call) == "sync folder" ? "" : " " + QFileInfo(path).fileName().toStdString()));
        });
        database.whileInserting = [&] { calls.push_back("insert"); };
        QString station = QStringLiteral("A01");
        RecordedLine line = RecordTestLogLine(f.t.program.testLog(), f.t.program.employees[0], f.t.program.test, station);
        calls.push_back("answer");
        SettleTestLogLine(f.t.program.testLog(), f.t.program.messages(), line);
        holder.reset();
        f.runEventLoopWork();
        recordFileCalls({});
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(f.logLines().size(), c.logLines);
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
    }
}

// Under "insert only" a test's line waits in the pending file while its insert waits for the
// database, the log untouched: taken, the line leaves the file, wherever in it it stands, and the
// lines around it keep their order; refused, or never answered because the program was killed,
// it goes into the log, once. The pending file is not moved into the log meanwhile.
TEST(TestLog, ALineOfInsertOnlyWaitsInThePendingFileUntilItsInsertAnswers)
{
    enum class During {
        Nothing,
        Killed,                  // the program is killed while the insert waits
        AnotherRecorded,         // a second test is recorded; its line settles after this one's
        AnotherRefusedBehind,    // a second test whose insert fails comes and settles meanwhile
        RefusedBeforeLogHeld,    // an earlier test's line waits for a held log
        RecordOfACutMove,        // lines come behind it, and a cut move's record lies beside them
        LaterAttemptDue,         // as RefusedBeforeLogHeld, past the quick attempts; the log comes free
                                 // and a later attempt comes due
    };
    const struct {
        const char* what;
        During during;
        std::deque<qint32> insertResults;  // this test's, then the other's
        QStringList logged;                // the tests in the log at the end, by their times
        bool noted = false;                // OPERATION.TXT says why a taken test went into the log
    } cases[] = {
        {"taken: it leaves the pending file", During::Nothing, {ResultDatabase::Inserted}, {}},
        {"refused: into the log", During::Nothing, {ResultDatabase::CannotOpen}, {QStringLiteral("08:30:00")}},
        {"killed while the insert waits: the next start puts it in the log", During::Killed, {},
         {QStringLiteral("08:30:00")}},
        {"a second test recorded meanwhile, settled after it: both taken, both leave the file",
         During::AnotherRecorded, {ResultDatabase::Inserted, ResultDatabase::Inserted}, {}},
        {"a second test refused meanwhile waits behind it, and goes into the log once it has left",
         During::AnotherRefusedBehind, {ResultDatabase::Inserted, ResultDatabase::CannotOpen},
         {QStringLiteral("08:30:40")}},
        {"taken behind an earlier test that waits for a held log: the earlier one reaches the log alone",
         During::RefusedBeforeLogHeld, {ResultDatabase::Inserted}, {QStringLiteral("08:29:00")}},
        {"a later attempt to move an earlier test comes due meanwhile: it moves nothing, the answer moves it",
         During::LaterAttemptDue, {ResultDatabase::Inserted}, {QStringLiteral("08:29:00")}},
        {"taken, but a cut move's record lies beside the lines behind it: it goes into the log as well",
         During::RecordOfACutMove, {ResultDatabase::Inserted, ResultDatabase::CannotOpen},
         {QStringLiteral("08:30:00"), QStringLiteral("08:30:40")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        f.t.program.settings.LockLogFile = FlagTrue;
        f.t.program.settings.LogDbUsage = LogUsage::DatabaseOnly;
        ScriptedResultDatabase database;
        database.insertResults = c.insertResults;
        f.t.program.resultDatabase = &database;
        f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
        const TestLogWriter log = f.t.program.testLog();
        QString station = QStringLiteral("A01");
        std::optional<test::LockHoldingProcess> holder;
        if (c.during == During::RefusedBeforeLogHeld || c.during == During::LaterAttemptDue) {
            holder.emplace(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
            database.insertResults.push_front(ResultDatabase::CannotOpen);
            f.setClock(QTime(8, 29, 0), -5 * 3600);
            WriteTestLogLine(log, f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
            f.runEventLoopWork();
            ASSERT_TRUE(f.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains("08:29:00"));
            f.setClock(QTime(8, 30, 0), -5 * 3600);
        }
        // What the station's events do while the insert waits.
        std::optional<RecordedLine> other;
        bool onRecord = false;
        struct Killed {};
        database.whileInserting = [&] {
            onRecord = f.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains("08:30:00")
                       && !f.log().contains("08:30:00");
            f.setClock(QTime(8, 30, 40), -5 * 3600);
            switch (c.during) {
            case During::Killed:
                throw Killed{};
            case During::AnotherRecorded:
                other = RecordTestLogLine(log, f.t.program.employees[0], f.t.program.test, station);
                break;
            case During::RecordOfACutMove:
                f.t.folder.write(QStringLiteral("PENDINGLOGMOVE.TXT"), "1 2 0 0 3 4 0\n");
                [[fallthrough]];
            case During::AnotherRefusedBehind:
                WriteTestLogLine(log, f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
                EXPECT_FALSE(f.log().contains("08:30:40")) << "no move while an insert waits";
                break;
            case During::LaterAttemptDue:
                holder.reset();
                if (!f.t.program.logTransfer.waitingMoveDue) {
                    ADD_FAILURE() << "no later attempt to come";
                    break;
                }
                f.t.clock.advance(31s);
                while (f.t.program.logTransfer.waitingMoveDue)
                    QCoreApplication::processEvents();
                EXPECT_FALSE(f.log().contains("08:29:00")) << "no move while an insert waits";
                EXPECT_TRUE(f.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains("08:30:00"));
                break;
            default:
                break;
            }
        };
        f.setClock(QTime(8, 30, 0), -5 * 3600);
        if (c.during == During::Killed) {
            EXPECT_THROW(WriteTestLogLine(log, f.t.program.messages(), f.t.program.employees, f.t.program.test,
                                          station),
                         Killed);
            // The next start, in a program that knows nothing of the insert.
            f.t.program.logTransfer = LogTransferState{};
            MovePendingLogLines(f.t.program.testLog());
        } else {
            WriteTestLogLine(log, f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
        }
        if (other)
            SettleTestLogLine(log, f.t.program.messages(), *other);
        holder.reset();
        f.runEventLoopWork();

        EXPECT_TRUE(onRecord) << "in the pending file, not the log, while the insert waits";
        const QStringList lines = f.logLines();
        EXPECT_EQ(lines.first(), QStringLiteral("first"));
        QStringList logged;
        for (const QString& line : lines.mid(1))
            logged << line.section(QStringLiteral(", "), 4, 4).trimmed();
        EXPECT_EQ(logged, c.logged) << qPrintable(lines.join(QLatin1Char('|')));
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
        EXPECT_TRUE(f.t.program.logTransfer.awaitingInsert.empty());
        EXPECT_EQ(f.t.folder.read(QStringLiteral("OPERATION.TXT")).contains("took the test of the line"), c.noted);
    }
}

// With the shared folders and the program folder full (or read-only) no file takes the line:
// the program holds it under a message that only OK closes, whatever the badge reader, and
// writes it before the next line that a file takes, once and in order. The message waits for a
// person, not the program: the write returns at once, and the tests that come meanwhile are
// written (or held) behind it while it stays, told beneath it. It says whose tests it holds.
TEST(TestLog, ALineNoFileTakesIsHeldUntilTheNextLineThatIsWritten)
{
    constexpr rlim_t FullBytes = 1024;
    LogFixture f;
    f.t.program.settings.BarCodeFlag = 4;  // a badge reader: other messages close by themselves
    const QByteArray full(qsizetype(FullBytes), 'x');
    for (const char* name : {"LOG.TXT", "UNRECORDED.TXT", "PENDINGLOG.TXT"})
        f.t.folder.write(QString::fromLatin1(name), full + "\r\n");
    const std::string errors = writeOnAFullVolume(f, FullBytes);
    QString station = QStringLiteral("A01");
    EXPECT_NE(errors.find("PRD-1234           , 03-15-2026, 08:30:00"), std::string::npos) << errors;
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    const auto& shown = f.t.ui.messages[0];
    EXPECT_TRUE(shown.okButton);
    EXPECT_TRUE(shown.withoutWaiting) << "the station goes on testing under it";
    EXPECT_TRUE(f.t.ui.waitingForOk().contains(
        QStringLiteral("The program holds the test of Doe, Jane and writes it with the next test that is recorded")))
        << qPrintable(shown.text);
    for (const char* name : {"LOG.TXT", "UNRECORDED.TXT", "PENDINGLOG.TXT"})
        EXPECT_FALSE(f.t.folder.read(QString::fromLatin1(name)).contains("PRD-1234")) << name;

    // The next test, another employee's, while the message shows and the volume is still full:
    // held behind the first, and said beneath it, with both held tests.
    f.t.program.employees.append(
        test::EmployeeBuilder().names(QStringLiteral("Roe"), QStringLiteral("Ed")).id(QStringLiteral("QA-7")).build());
    f.t.program.employees.CurrentEmployee = 1;
    f.setClock(QTime(8, 30, 40), -5 * 3600);
    const std::string moreErrors = writeOnAFullVolume(f, FullBytes);
    EXPECT_NE(moreErrors.find("08:30:40"), std::string::npos) << moreErrors;
    EXPECT_EQ(f.t.ui.messages.size(), 1u);
    const QStringList told = f.t.ui.waitingForOk().split(QStringLiteral("\n\n"));
    ASSERT_EQ(told.size(), 2) << qPrintable(f.t.ui.waitingForOk());
    EXPECT_TRUE(told[1].endsWith(QStringLiteral("The program holds 2 tests (Doe, Jane; Roe, Ed) and writes them with "
                                                "the next test that is recorded: do not end the program before "
                                                "then.")))
        << qPrintable(told[1]);
    f.t.program.employees.CurrentEmployee = 0;

    // Room again, the message still up: the next test takes the held ones along, before it.
    f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
    QFile::remove(f.t.folder.filePath(QStringLiteral("PENDINGLOG.TXT")));
    f.setClock(QTime(8, 31, 0), -5 * 3600);
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join(QLatin1Char('|')));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("08:30:00")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("08:30:40")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("08:31:00")));
    EXPECT_TRUE(f.t.program.logTransfer.heldLines.isEmpty());
    EXPECT_EQ(f.t.ui.messages.size(), 1u);

    // Only a person closes it, and it is logged then.
    EXPECT_FALSE(f.t.ui.waitingForOk().isEmpty());
    EXPECT_TRUE(f.t.ui.pressOk());
    EXPECT_TRUE(f.t.ui.waitingForOk().isEmpty());
    EXPECT_FALSE(f.t.program.message.MessageShowing);
}

// The log and the pending file in a folder that is gone (a share away).
void logAndPendingFileGone(LogFixture& f)
{
    f.t.program.files.LogFilePath = f.t.folder.filePath(QStringLiteral("gone/LOG.TXT"));
    f.t.program.files.PendingLogFilePath = f.t.folder.filePath(QStringLiteral("gone/PENDINGLOG.TXT"));
}

// Sets an environment variable of this process for its lifetime.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const QString& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentSetting()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// The program ends while it holds tests that no file took: each is tried once more in every
// place, in turn, the user's own folder after the station's, and as the last place goes to the
// system log; a file takes them synced, and the error output says where.
TEST(TestLog, HeldLinesAreTriedOnceMoreInEveryPlaceWhenTheProgramEnds)
{
    enum class Place { Log, Pending, SharedUnrecorded, LocalUnrecorded, UserFolder, SystemLog, Nowhere };
    const struct {
        const char* what;
        std::function<void(LogFixture&)> atTheEnd;  // what takes lines by then
        Place place;
    } cases[] = {
        {"room again: the log", [](LogFixture& f) { QFile::remove(f.t.folder.filePath(QStringLiteral("PENDINGLOG.TXT"))); },
         Place::Log},
        {"earlier lines wait in the pending file: behind them",
         [](LogFixture& f) { f.t.folder.write(QStringLiteral("PENDINGLOG.TXT"), "earlier\r\n"); }, Place::Pending},
        {"a folder under the pending file's name holds no earlier lines: it is set aside, and the log",
         [](LogFixture& f) {
             QFile::remove(f.t.folder.filePath(QStringLiteral("PENDINGLOG.TXT")));
             QDir(f.t.folder.path()).mkdir(QStringLiteral("PENDINGLOG.TXT"));
         },
         Place::Log},
        {"the log is a folder now: the pending file",
         [](LogFixture& f) {
             QFile::remove(f.t.folder.filePath(QStringLiteral("PENDINGLOG.TXT")));
             QFile::remove(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
             QDir(f.t.folder.path()).mkdir(QStringLiteral("LOG.TXT"));
         },
         Place::Pending},
        {"only the file of unrecorded lines beside the log",
         [](LogFixture& f) {
             logAndPendingFileGone(f);
             f.t.program.files.UnrecordedFilePath = f.t.folder.filePath(QStringLiteral("share/UNRECORDED.TXT"));
             QDir(f.t.folder.path()).mkdir(QStringLiteral("share"));
         },
         Place::SharedUnrecorded},
        {"only the program folder's",
         [](LogFixture& f) {
             logAndPendingFileGone(f);
             f.t.program.files.UnrecordedFilePath = f.t.folder.filePath(QStringLiteral("gone/UNRECORDED.TXT"));
             QFile::remove(f.t.folder.filePath(QStringLiteral("UNRECORDED.TXT")));
         },
         Place::LocalUnrecorded},
        {"no file of the station: the user's own folder",
         [](LogFixture& f) {
             logAndPendingFileGone(f);
             f.t.program.files.UnrecordedFilePath = f.t.folder.filePath(QStringLiteral("gone/UNRECORDED.TXT"));
             f.t.program.files.LocalUnrecordedFilePath = f.t.folder.filePath(QStringLiteral("gone/UNRECORDED.TXT"));
         },
         Place::UserFolder},
        {"no file: the system log", [](LogFixture&) {}, Place::SystemLog},
        {"no file and no system log", [](LogFixture&) {}, Place::Nowhere},
    };
    constexpr rlim_t FullBytes = 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogFixture f;
        const QByteArray full(qsizetype(FullBytes), 'x');
        for (const char* name : {"LOG.TXT", "UNRECORDED.TXT", "PENDINGLOG.TXT"})
            f.t.folder.write(QString::fromLatin1(name), full + "\r\n");
        writeOnAFullVolume(f, FullBytes);
        f.setClock(QTime(8, 30, 40), -5 * 3600);
        writeOnAFullVolume(f, FullBytes);
        ASSERT_FALSE(f.t.program.logTransfer.heldLines.isEmpty());

        c.atTheEnd(f);
        // The user's own folder of state, where it can be made only on the row that has it take them.
        const QString userFolder = f.t.folder.filePath(QStringLiteral("state"));
        const EnvironmentSetting state("XDG_STATE_HOME", c.place == Place::UserFolder
                                                             ? userFolder
                                                             : f.t.folder.filePath(QStringLiteral("UNRECORDED.TXT/state")));
        const QString socket = f.t.folder.filePath(QStringLiteral("log.socket"));
        std::optional<test::SystemLogListener> systemLog;
        if (c.place == Place::SystemLog) {
            systemLog.emplace(socket);
            ASSERT_TRUE(systemLog->isListening());
        }
        std::optional<test::FileSizeLimit> stillFull;
        if (c.place >= Place::SystemLog)
            stillFull.emplace(FullBytes);
        std::vector<std::pair<std::string, QString>> calls;
        recordFileCalls([&](const char* call, const QString& path) { calls.emplace_back(call, path); });
        testing::internal::CaptureStderr();
        const QString place = KeepHeldLogLinesAtEnd(f.t.program.testLog(), socket);
        const std::string said = testing::internal::GetCapturedStderr();
        recordFileCalls({});
        stillFull.reset();

        const ProgramFiles& files = f.t.program.files;
        const QString expected[] = {files.LogFilePath,
                                    files.PendingLogFilePath,
                                    files.UnrecordedFilePath,
                                    files.LocalUnrecordedFilePath,
                                    userFolder + QStringLiteral("/korvale/UNRECORDED.TXT"),
                                    QStringLiteral("the system log (") + socket + QLatin1Char(')'),
                                    QString()};
        EXPECT_EQ(place, expected[int(c.place)]);
        if (c.place < Place::SystemLog) {
            std::vector<std::string> placeCalls;
            for (const auto& [call, path] : calls) {
                if (QFileInfo(path) == QFileInfo(place))
                    placeCalls.push_back(call);
            }
            EXPECT_EQ(placeCalls, (std::vector<std::string>{"write", "sync"})) << "durable before the program ends";
        }
        // Each line, and where it went.
        for (const char* time : {"08:30:00", "08:30:40"}) {
            const std::string line = std::string("PRD-1234           , 03-15-2026, ") + time;
            const std::string told = c.place == Place::Nowhere ? "Lost at the end, no file nor the system log took it" : "Written at the end to " + place.toStdString();
            EXPECT_NE(said.find(told + ": Doe, Jane           , " + line), std::string::npos) << said;
        }
        if (c.place < Place::SystemLog) {
            const QByteArray kept = f.t.folder.read(QDir(f.t.folder.path()).relativeFilePath(place));
            const qsizetype first = kept.indexOf("08:30:00");
            EXPECT_NE(first, -1) << kept.constData();
            EXPECT_GT(kept.indexOf("08:30:40"), first) << "in their order: " << kept.constData();
            if (kept.contains("earlier")) {
                EXPECT_TRUE(kept.startsWith("earlier\r\n")) << kept.constData();
            }
        }
        if (systemLog) {
            const QList<QByteArray> entries = systemLog->entries();
            ASSERT_EQ(entries.size(), 2);
            EXPECT_TRUE(entries[0].startsWith("<11>korvale[")) << entries[0].constData();
            EXPECT_TRUE(entries[0].contains("]: Test not recorded in any file: Doe, Jane")) << entries[0].constData();
            EXPECT_TRUE(entries[0].contains("08:30:00")) << entries[0].constData();
            EXPECT_TRUE(entries[1].contains("08:30:40")) << entries[1].constData();
        }
        EXPECT_TRUE(f.t.program.logTransfer.heldLines.isEmpty());
        // Nothing left to keep: a second end says nothing.
        EXPECT_EQ(KeepHeldLogLinesAtEnd(f.t.program.testLog(), socket), QString());
    }
}

// A scheduler tick comes while the line waits for a lock another program keeps, and asks for a
// long report: no wait of the append holds it (the line is safe in the pending file by then), so
// the report runs from the program's own loop, and the line reaches the log from there once the
// lock is released.
TEST(TestLog, WorkAskedForWhileALineWaitsForTheLogRunsFromTheProgramsLoop)
{
    LogFixture f;
    f.t.program.settings.LockLogFile = FlagTrue;
    f.t.folder.write(QStringLiteral("LOG.TXT"), "first\r\n");
    test::LockHoldingProcess holder(f.t.folder.filePath(QStringLiteral("LOG.TXT")));
    ASSERT_TRUE(holder.holdsLock());
    // The pauses of the station's own clock, whose loops are those the program runs.
    SystemClock clock;
    const TestLogWriter station = f.t.program.testLog();
    const TestLogWriter writer{station.settings,       station.files,    station.language,     clock,
                               station.resultDatabase, station.transfer, station.operationsLog};

    QObject scheduler;
    std::vector<std::string> steps;
    QTimer::singleShot(0, &scheduler, [&] {
        steps.push_back(WaitOpen() ? "tick inside a wait" : "tick");
        WhenNoWaitOpen(&scheduler, [&] { steps.push_back("report"); });
        holder.release();
    });
    EXPECT_TRUE(WriteLogLine(writer, LogLineKind::Test, f.t.program.employees[0], loggedTest(f.t.program.test),
                             QStringLiteral("A01"), f.t.clock.now())
                    .ok());
    steps.push_back("line safe");
    EXPECT_TRUE(f.t.folder.read(QStringLiteral("PENDINGLOG.TXT")).contains("PRD-1234"));
    f.runEventLoopWork();
    EXPECT_EQ(steps, (std::vector<std::string>{"line safe", "tick", "report"}));
    EXPECT_EQ(f.logLines().size(), 2);
    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
}

// A station that writes past a lock that another program keeps may open the log just before a
// rewrite replaces it and write just after the rewrite copied the old log's last lines over:
// the line is written to the new log, once, whether or not the rewrite took it along. When a
// link to another file takes the log's name instead, the line stays in the file it went to and
// goes nowhere else. The new file is looked at only at its end, whatever its size.
TEST(TestLog, ALineWrittenPastTheLockWhileTheLogIsReplacedEndsUpInTheNewLog)
{
    // The line the station writes, as a log that takes it holds it.
    LogFixture golden;
    QString goldenStation = QStringLiteral("A01");
    WriteTestLogLine(golden.t.program.testLog(), golden.t.program.messages(), golden.t.program.employees,
                     golden.t.program.test, goldenStation);
    ASSERT_EQ(golden.logLines().size(), 1);
    const QByteArray line = golden.logLines()[0].toLatin1() + "\r\n";

    enum class Replaced { RewriteMissedIt, RewriteTookItAlong, LinkToAnotherFile, SparseGiant };
    for (const Replaced replaced :
         {Replaced::RewriteMissedIt, Replaced::RewriteTookItAlong, Replaced::LinkToAnotherFile, Replaced::SparseGiant}) {
        SCOPED_TRACE(int(replaced));
        LogFixture f;
        f.t.program.settings.LockLogFile = FlagFalse;
        const QString path = f.t.folder.filePath(QStringLiteral("LOG.TXT"));
        f.t.folder.write(QStringLiteral("LOG.TXT"), "old\r\nfirst\r\n");
        f.t.folder.write(QStringLiteral("other.txt"), "other\r\n");
        test::LockHoldingProcess holder(path);
        ASSERT_TRUE(holder.holdsLock());
        // The file the line goes to, open under the old name.
        const int old = ::open(qPrintable(path), O_RDONLY);
        ASSERT_GE(old, 0);

        TestLogWriter writer = f.t.program.testLog();
        writer.beforeUnlockedWrite = [&] {
            const QString fresh = f.t.folder.filePath(QStringLiteral("NEWLOG.TXT"));
            switch (replaced) {
            case Replaced::RewriteMissedIt:
            case Replaced::RewriteTookItAlong:
                // The rewrite: the new log, with what it took of the old one, renamed over it.
                f.t.folder.write(QStringLiteral("NEWLOG.TXT"),
                                 replaced == Replaced::RewriteTookItAlong ? "first\r\n" + line : QByteArray("first\r\n"));
                break;
            case Replaced::LinkToAnotherFile:
                ASSERT_EQ(::symlink("other.txt", qPrintable(fresh)), 0);
                break;
            case Replaced::SparseGiant:
                // Far more than the memory a read of it whole could have.
                f.t.folder.write(QStringLiteral("NEWLOG.TXT"), "first\r\n");
                f.t.folder.extend(QStringLiteral("NEWLOG.TXT"), qint64(64) << 30);
                break;
            }
            ASSERT_EQ(::rename(qPrintable(fresh), qPrintable(path)), 0);
        };
        EXPECT_TRUE(WriteLogLine(writer, LogLineKind::Test, f.t.program.employees[0], loggedTest(f.t.program.test),
                                 QStringLiteral("A01"), f.t.clock.now())
                        .ok());
        f.runEventLoopWork();
        QFile oldFile;
        ASSERT_TRUE(oldFile.open(old, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QByteArray wentTo = oldFile.readAll();
        switch (replaced) {
        case Replaced::RewriteMissedIt:
        case Replaced::RewriteTookItAlong:
            EXPECT_EQ(f.log(), "first\r\n" + line);
            break;
        case Replaced::LinkToAnotherFile:
            EXPECT_EQ(wentTo, "old\r\nfirst\r\n" + line);
            EXPECT_EQ(f.t.folder.read(QStringLiteral("other.txt")), "other\r\n");
            EXPECT_FALSE(f.t.folder.exists(QStringLiteral("UNRECORDED.TXT")));
            break;
        case Replaced::SparseGiant: {
            QFile giant(path);
            ASSERT_TRUE(giant.open(QIODevice::ReadOnly));
            ASSERT_TRUE(giant.seek(giant.size() - line.size()));
            EXPECT_EQ(giant.read(line.size()), line);
            break;
        }
        }
        EXPECT_FALSE(f.t.folder.exists(QStringLiteral("PENDINGLOG.TXT")));
    }
}

TEST(TestLog, ALineAfterALastLineCutShortStandsOnItsOwn)
{
    LogFixture f;
    f.t.folder.write(QStringLiteral("LOG.TXT"), "Roe, Ann            , PRD-9, 03-15-2026, 08:2");
    QString station = QStringLiteral("A01");
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Roe, Ann            , PRD-9, 03-15-2026, 08:2"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Doe, Jane"))) << qPrintable(lines[1]);
}

TEST(TestLog, TheLogIsFoundInAnyLetterCaseAndLockedWhenAsked)
{
    LogFixture f;
    f.t.folder.write(QStringLiteral("Log.txt"), "first\r\n");
    f.t.program.settings.LockLogFile = FlagTrue;
    QString station;
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("LOG.TXT")));
    const QByteArray log = f.t.folder.read(QStringLiteral("Log.txt"));
    EXPECT_TRUE(log.startsWith("first\r\nDoe, Jane")) << log.constData();
    EXPECT_TRUE(log.endsWith("01.10\r\n"));
}

// A caller without windows (a scheduled run, a server station) gives the employee, the test,
// the station and the time itself and gets every message back instead of a window.
TEST(TestLog, TheWriterTakesItsInputsAndReturnsItsMessages)
{
    test::TestProgram t;
    t.program.settings.LogDbUsage = 2;  // insert only, but no database is set up
    const EmployeeRecord employee = test::EmployeeBuilder()
                                        .names(QStringLiteral("Roe"), QStringLiteral("Rick"))
                                        .id(QStringLiteral("QA-7"))
                                        .build();
    LoggedTest test;
    test.ComFailFlag = FlagTrue;
    test.WristStatus = QStringLiteral("Wok");  // the test before: not written after a communication failure
    const QDateTime at(QDate(2025, 12, 31), QTime(23, 59, 58), QTimeZone(3600));

    const Outcome written =
        WriteLogLine(t.program.testLog(), LogLineKind::Test, employee, test, QStringLiteral(" B 2,"), at);
    EXPECT_TRUE(written.ok());
    const QList<Notice> told{{QStringLiteral("The remote test result data base is not set up, so the test goes to ")
                                  + t.program.files.LogFilePath,
                              2}};
    EXPECT_EQ(written.notices, told);
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")),
              QByteArray("Roe, Rick           , QA-7               , 12-31-2025, 23:59:58, ComFail, *, *,     *,     "
                         "*,     *, B2, 1\r\n"));

    t.program.files.LogFilePath = QStringLiteral("/dev/full");
    const Outcome failed = WriteLogLine(t.program.testLog(), LogLineKind::Exit, employee, test, QString(), at);
    EXPECT_EQ(failed.kind, Outcome::Kind::Failed);
    ASSERT_EQ(failed.notices.size(), 2);
    expectNotRecorded(failed.notices[1].text, t.program, t.program.files.UnrecordedFilePath);
    EXPECT_EQ(failed.notices[1].seconds, 2);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(TestLog, DropLeadingLogLinesKeepsTheRest)
{
    const QByteArray log = "one\r\ntwo\r\nthree\nfour\r\n";
    const struct {
        qint32 count;
        QByteArray left;
    } cases[] = {
        {0, log},
        {1, "two\r\nthree\nfour\r\n"},
        {3, "four\r\n"},
        {4, ""},
        {9, ""},
        {-1, log},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        t.folder.write(QStringLiteral("Log.txt"), log);
        t.folder.write(QStringLiteral("LogTemp.txt"), "old\r\nlines\r\n");
        EXPECT_TRUE(DropLeadingLogLines(t.program.testLog(), t.program.messages(), c.count));
        EXPECT_EQ(t.folder.read(QStringLiteral("Log.txt")), c.left) << c.count;
        EXPECT_TRUE(t.ui.messages.empty());
    }
}

TEST(TestLog, DropLeadingLogLinesWithoutALogSaysSo)
{
    test::TestProgram t;
    EXPECT_FALSE(DropLeadingLogLines(t.program.testLog(), t.program.messages(), 2));
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Could not open file ") + t.program.files.LogFilePath});
    EXPECT_FALSE(t.folder.exists(QStringLiteral("LOG.TXT")));
}

TEST(TestLog, DropLeadingLogLinesWaitsABoundedTimeForALockThatAnotherProgramKeeps)
{
    test::TestProgram t;
    t.folder.write(QStringLiteral("LOG.TXT"), "one\r\ntwo\r\n");
    test::LockHoldingProcess holder(t.folder.filePath(QStringLiteral("LOG.TXT")));
    ASSERT_TRUE(holder.holdsLock());
    EXPECT_FALSE(DropLeadingLogLines(t.program.testLog(), t.program.messages(), 1));
    EXPECT_EQ(t.clock.waited, 12 * 250ms);
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Could not open file ") + t.program.files.LogFilePath
                                                        + QStringLiteral(": ") + t.program.files.LogFilePath
                                                        + QStringLiteral(" is locked by another program")});
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), QByteArray("one\r\ntwo\r\n"));
}

TEST(TestLog, NoCurrentEmployeeWritesNothing)
{
    LogFixture f;
    f.t.program.employees.CurrentEmployee = -1;
    QString station = QStringLiteral("A 01");
    WriteTestLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    WriteExitLogLine(f.t.program.testLog(), f.t.program.messages(), f.t.program.employees, f.t.program.test, station);
    EXPECT_FALSE(f.t.folder.exists(QStringLiteral("LOG.TXT")));
    EXPECT_EQ(station, QStringLiteral("A01"));
}

}  // namespace
}  // namespace korvale
