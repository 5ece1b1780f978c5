#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "EventWait.h"
#include "FakeSerialPort.h"
#include "LockHoldingProcess.h"
#include "ProcessLimits.h"
#include "TestProgram.h"
#include "TimerEvents.h"
#include "common/NamesFile.h"
#include "server/StationServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QByteArray Pass = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray WristLow = "W=00.50M=LO, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
// A semicolon where the meter puts a comma: the reply cannot be read.
const QByteArray Garbled = "W=01.50M=OK; L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray Jane = "777\r\n";
const QByteArray John = "888\r\n";

// Two stations on fake ports: station s has its reader on port index 2s, port number 2s + 3,
// and its meter on port index 2s + 1, port number 2s + 4. Jane's badge is 777, John's 888.
struct Stations {
    explicit Stations(const std::function<void(Settings&)>& configure = {})
    {
        Settings& s = t.program.settings;
        s.NumberOfRemoteMeters = 2;
        s.BarCodeFlag = BarCode::GeneralSerial;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        s.RetestSeconds = 10;
        s.LogExitTime = FlagTrue;
        s.BlinkLedIfOkToTest = 0;
        for (int station = 0; station < 2; ++station) {
            s.StationReaderPort[size_t(station)] = QString::number(2 * station + 3);
            s.StationMeterPort[size_t(station)] = QString::number(2 * station + 4);
            s.StationStatus[size_t(station)] = QStringLiteral("Active");
        }
        if (configure)
            configure(s);
        const EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
        const EmployeeRecord john = test::EmployeeBuilder().names("Roe", "John").id("PRD-5678").badge("888").build();
        t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({jane, john}));
        EXPECT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        // Log lines end with the difference to GMT: five hours behind.
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5), QTimeZone(-5 * 3600)));
        server.beep = [this] { ++beeps; };
        server.StartRemoteStations(portsReady);
    }

    test::FakeSerialPort& port(int index) { return *ports[size_t(index)]; }
    test::FakeSerialPort& reader(int station) { return port(ReaderPortOf(station)); }
    int meterIndex(int station) const { return MeterPortOf(station, t.program.settings.SharedComPort != 0); }
    test::FakeSerialPort& meter(int station) { return port(meterIndex(station)); }

    // Bytes from a device, handled as the event loop hands them over, to the end of the work
    // they queued. The clock stands still: no timer ticks unless the test ticks it.
    void send(test::FakeSerialPort& to, const QByteArray& bytes)
    {
        to.inject(bytes);
        EXPECT_TRUE(test::waitUntilIdle(server));
    }
    void tick(int station) { server.ComTimerTick(meterIndex(station)); }
    PortState state(int station) const { return server.table.PortStates[size_t(meterIndex(station))]; }
    // The meter timer's interval while it runs, nullopt while it is stopped.
    std::optional<int> timer(int station)
    {
        QTimer& timer = server.ComTimer(meterIndex(station));
        return timer.isActive() ? std::optional<int>(timer.interval()) : std::nullopt;
    }
    QString cell(int station, int column) const { return server.StationStatusGrid.text(station + 1, column); }
    QStringList logLines() const
    {
        const QString log = QString::fromLatin1(t.folder.read(QStringLiteral("LOG.TXT")));
        return log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList logGridRow(int row) const
    {
        QStringList texts;
        for (int column = 0; column < server.LogGrid.columnCount(); ++column)
            texts << server.LogGrid.text(row, column);
        return texts;
    }
    std::vector<QString> messages() const { return t.ui.messageTexts(); }

    test::TestProgram t;
    std::vector<test::FakeSerialPort*> ports;
    StationServer server{t.program, [this] {
                             auto port = std::make_unique<test::FakeSerialPort>(t.clock);
                             ports.push_back(port.get());
                             return port;
                         }};
    Flag portsReady = FlagFalse;
    int beeps = 0;
};

const QString Start = QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:05, ");

// Lines as one readable text, for comparisons whose failures show it.
std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

TEST(StationTraffic, EachTickMovesTheMeterPortOnAsItsStateSays)
{
    using Lines = std::vector<bool>;
    struct Case {
        const char* what;
        std::function<void(Stations&)> before;  // brings station 0 to the state under test
        PortState ticked;
        PortState next;
        std::optional<int> interval;
        Lines lines;  // the DTR levels the tick sets
        const char* action;
        QStringList newLogLines;
    };
    const auto identified = [](Stations& x) { x.send(x.reader(0), Jane); };
    const auto passed = [&](Stations& x) {
        identified(x);
        x.send(x.meter(0), Pass);
    };
    const auto failed = [&](Stations& x) {
        identified(x);
        x.send(x.meter(0), WristLow);
    };
    const Case cases[] = {
        {"the pass pulse starts", passed, PortState::PassPulseDelay, PortState::PassPulseLow, 41, {false}, "Pass", {}},
        {"the pass pulse ends",
         [&](Stations& x) {
             passed(x);
             x.tick(0);
         },
         PortState::PassPulseLow, PortState::Idle, std::nullopt, {true}, "Pass", {}},
        {"the fail pulse starts", failed, PortState::FailPulseDelay, PortState::FailPulseLow, 108, {false}, "Fail", {}},
        {"the fail pulse ends in the retest time",
         [&](Stations& x) {
             failed(x);
             x.tick(0);
         },
         PortState::FailPulseLow, PortState::AwaitingTest, 10000, {true}, "Fail", {}},
        {"the retest time runs out without an exit line",
         [&](Stations& x) {
             failed(x);
             x.tick(0);
             x.tick(0);
         },
         PortState::AwaitingTest, PortState::Idle, std::nullopt, {}, "Time up - employee failed test", {}},
        {"the test time runs out with the exit line", identified, PortState::AwaitingTest, PortState::Idle,
         std::nullopt, {}, "Time up - employee did not test",
         {Start + QStringLiteral("Out,  *,  *,     *,     *,     *, A010, -5")}},
        {"a reply stops half-way",
         [&](Stations& x) {
             identified(x);
             x.send(x.meter(0), Pass.left(40));
         },
         PortState::ReplyArriving, PortState::AwaitingTest, 10000, {}, "ComFail - button released too soon",
         {Start + QStringLiteral("ComFail, *, *,     *,     *,     *, A010, -5")}},
        // A tick that no state expects only says so.
        {"a tick at rest", [](Stations&) {}, PortState::Idle, PortState::Idle, std::nullopt, {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        c.before(x);
        ASSERT_EQ(x.state(0), c.ticked);
        const qsizetype logged = x.logLines().size();
        const size_t lineChanges = x.meter(0).lineChanges.size();
        const QByteArray written = x.meter(0).written();

        x.tick(0);
        EXPECT_EQ(x.state(0), c.next);
        EXPECT_EQ(x.timer(0), c.interval);
        Lines lines;
        for (size_t i = lineChanges; i < x.meter(0).lineChanges.size(); ++i)
            lines.push_back(x.meter(0).lineChanges[i].on);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(x.cell(0, ActionColumn), QString::fromLatin1(c.action));
        EXPECT_EQ(joined(x.logLines().mid(logged)), joined(c.newLogLines));
        // A tick never answers the meter.
        EXPECT_EQ(x.meter(0).written(), written);
        const bool problemShown =
            !x.messages().empty() && x.messages().back() == QStringLiteral("Problem getting meter RS232 reading");
        EXPECT_EQ(problemShown, c.ticked == PortState::Idle);
    }
}

TEST(StationTraffic, AJudgedReplyIsAnsweredLoggedAndShown)
{
    struct Case {
        const char* what;
        QByteArray reply;
        QByteArray answer;
        PortState next;
        const char* action;
        const char* logged;  // after the name, ID, date and time
        const char* row;
    };
    const Case cases[] = {
        {"pass", Pass, QByteArray::fromHex("FF7E"), PortState::PassPulseDelay, "Pass",
         "Wok, Lok, Rok, 01.50, 02.00, 03.00, A010, -5", "Pass"},
        {"wrist low", WristLow, QByteArray::fromHex("FE6F"), PortState::FailPulseDelay, "Fail",
         "Wlo, Lok, Rok, 00.50, 02.00, 03.00, A010, -5", "FAIL ***"},
        // Nothing is sent for a reply that cannot be read; the employee may test again.
        {"unreadable", Garbled, {}, PortState::AwaitingTest, "Fail",
         "ComFail, *, *,     *,     *,     *, A010, -5", "ComFail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        x.send(x.reader(0), Jane);
        EXPECT_EQ(x.cell(0, ActionColumn), QStringLiteral("Found name - waiting for test"));
        EXPECT_EQ(x.cell(0, EmployeeNameColumn), QStringLiteral("Doe, Jane"));
        // Seventy characters are not a reply yet; the seventy-first completes it.
        x.send(x.meter(0), c.reply.left(70));
        EXPECT_EQ(x.state(0), PortState::ReplyArriving);
        EXPECT_EQ(x.timer(0), 1000);
        EXPECT_EQ(x.cell(0, ReadingsColumn), QString::fromLatin1(c.reply.left(70)));
        EXPECT_TRUE(x.meter(0).writes.empty());
        x.send(x.meter(0), c.reply.mid(70));

        ASSERT_EQ(x.meter(0).writes.size(), c.answer.isEmpty() ? 0u : 1u);
        EXPECT_EQ(x.meter(0).written(), c.answer);
        EXPECT_EQ(x.state(0), c.next);
        EXPECT_EQ(x.cell(0, ActionColumn), QString::fromLatin1(c.action));
        EXPECT_EQ(joined(x.logLines()), joined({Start + QString::fromLatin1(c.logged)}));
        EXPECT_EQ(x.logGridRow(1).mid(2, 4), (QStringList{QStringLiteral(" 1"), QStringLiteral("Doe, Jane"),
                                                           QStringLiteral("PRD-1234"), QString::fromLatin1(c.row)}));
    }
}

TEST(StationTraffic, BytesArrivingWhileAReplyIsJudgedAreHandledAfterItAndNeverJudgedTwice)
{
    Stations x;
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), John);
    // As station 1's reply is judged and answered, the line end that follows it arrives, and so
    // does a whole reply of station 2.
    bool arrived = false;
    x.meter(0).afterWrite = [&] {
        if (std::exchange(arrived, true))
            return;
        x.meter(0).inject("\r\n");
        x.meter(1).inject(WristLow);
        QCoreApplication::processEvents();
        EXPECT_TRUE(x.meter(1).writes.empty());
    };
    x.send(x.meter(0), Pass);
    ASSERT_TRUE(arrived);

    EXPECT_EQ(x.meter(0).written(), QByteArray::fromHex("FF7E"));
    EXPECT_EQ(x.meter(1).written(), QByteArray::fromHex("FE6F"));
    const QStringList lines = x.logLines();
    ASSERT_EQ(lines.size(), 2) << joined(lines);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Doe, Jane"))) << joined(lines);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Roe, John"))) << joined(lines);
    EXPECT_EQ(x.state(0), PortState::PassPulseDelay);
}

// Station 1's work waits with events running, for its log file or its message window: station
// 2's reply is answered at once all the same, its test on record before the answer (in the log, or
// behind station 1's line in the program folder while the log is locked), and the log lines keep
// the order of the answers.
TEST(StationTraffic, AReplyIsAnsweredWhileAnotherStationWaitsForItsLogFileOrMessageWindow)
{
    struct Case {
        const char* what;
        std::function<void(Stations&, const std::function<void()>& meanwhile)> wait;  // station 1 waits
        QStringList logged;  // the names of the log lines, in order
    };
    const Case cases[] = {
        {"its log file, which another program keeps locked",
         [](Stations& x, const std::function<void()>& meanwhile) {
             test::LockHoldingProcess holder(x.t.folder.filePath(QStringLiteral("LOG.TXT")));
             ASSERT_TRUE(holder.holdsLock());
             // The first wait for the lock lets this timer run.
             QTimer::singleShot(0, meanwhile);
             x.send(x.meter(0), Pass);
             EXPECT_TRUE(test::waitUntil([&] { return x.logLines().size() == 2; }));
         },
         {QStringLiteral("Doe"), QStringLiteral("Roe")}},
        {"its message window",
         [](Stations& x, const std::function<void()>& meanwhile) {
             x.t.ui.whileMessageShown = meanwhile;
             // A tick at rest says so in a message window.
             x.server.StopMeterTimer(0);
             x.tick(0);
             x.t.ui.whileMessageShown = {};
             EXPECT_TRUE(test::waitUntil([&] { return x.logLines().size() == 1; }));
         },
         {QStringLiteral("Roe")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        x.send(x.reader(0), Jane);
        x.send(x.reader(1), John);
        bool answered = false;
        c.wait(x, [&] {
            if (!x.meter(1).writes.empty())
                return;
            x.meter(1).inject(WristLow);
            answered = x.meter(1).written() == QByteArray::fromHex("FE6F");
            const QByteArray recorded = x.t.folder.read(QStringLiteral("LOG.TXT"))
                                        + (x.t.folder.exists(QStringLiteral("PENDINGLOG.TXT"))
                                               ? x.t.folder.read(QStringLiteral("PENDINGLOG.TXT"))
                                               : QByteArray());
            EXPECT_EQ(recorded.count("Roe, John"), 1) << "on record before its answer: " << recorded.constData();
        });
        EXPECT_TRUE(answered);
        QStringList names;
        for (const QString& line : x.logLines())
            names << line.section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(names, c.logged);
    }
}

// A badge that arrives while station 1's log line waits for its locked file waits its turn,
// and so does its station's reply, which needs the employee the badge names: neither is lost,
// and the reply is judged once the badge has been handled.
TEST(StationTraffic, ABadgeArrivingWhileALogLineWaitsIsHandledAfterItAndItsStationsReplyAfterTheBadge)
{
    Stations x;
    x.send(x.reader(0), Jane);
    bool arrived = false;
    {
        test::LockHoldingProcess holder(x.t.folder.filePath(QStringLiteral("LOG.TXT")));
        ASSERT_TRUE(holder.holdsLock());
        // The first wait for the lock lets this timer run.
        QTimer::singleShot(0, [&] {
            arrived = true;
            x.reader(1).inject(John);
            x.meter(1).inject(WristLow);
            EXPECT_TRUE(x.meter(1).writes.empty()) << "answered before its badge was handled";
            EXPECT_TRUE(x.logLines().isEmpty());
        });
        x.send(x.meter(0), Pass);
        EXPECT_TRUE(test::waitUntil([&] { return x.logLines().size() == 2; }));
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(x.meter(1).written(), QByteArray::fromHex("FE6F"));
    QStringList names;
    for (const QString& line : x.logLines())
        names << line.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Doe"), QStringLiteral("Roe")}));
}

// No file takes station 1's line (a full volume): the message that says so stays until a
// person's OK, but keeps nobody waiting. Station 2's badge and reply, which come while it shows,
// are tested and answered then, and their line goes into the log behind the held one once the
// log takes lines again.
TEST(StationTraffic, ABadgeAndAReplyWhileTheHeldTestMessageShowsAreTestedAnsweredAndLoggedInOrder)
{
    constexpr rlim_t FullBytes = 1024;
    Stations x;
    const QByteArray full(qsizetype(FullBytes), 'x');
    for (const char* name : {"LOG.TXT", "UNRECORDED.TXT", "PENDINGLOG.TXT"})
        x.t.folder.write(QString::fromLatin1(name), full + "\r\n");
    x.send(x.reader(0), Jane);
    bool tested = false;
    const auto nextTest = [&] {
        tested = true;
        EXPECT_FALSE(x.t.ui.waitingForOk().isEmpty() && x.t.ui.showing.isEmpty()) << "under the message";
        x.reader(1).inject(John);
        x.meter(1).inject(WristLow);
        EXPECT_TRUE(test::waitUntil([&] { return x.meter(1).written() == QByteArray::fromHex("FE6F"); }))
            << "answered while the message shows";
    };
    // Were the message to keep the program waiting, the next test would come meanwhile.
    x.t.ui.whileMessageShown = nextTest;
    {
        const test::FileSizeLimit volumeFull(FullBytes);
        testing::internal::CaptureStderr();
        x.send(x.meter(0), Pass);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Not recorded"), std::string::npos) << errors;
    }
    x.t.ui.whileMessageShown = {};
    EXPECT_FALSE(x.meter(0).written().isEmpty()) << "answered";
    ASSERT_TRUE(x.t.ui.waitingForOk().contains(QStringLiteral("The program holds the test of Doe, ")));
    // Room again; the message still shows.
    QFile::remove(x.t.folder.filePath(QStringLiteral("PENDINGLOG.TXT")));
    if (!tested)
        nextTest();
    EXPECT_TRUE(test::waitUntil([&] { return x.logLines().size() == 3; })) << joined(x.logLines());
    QStringList names;
    for (const QString& line : x.logLines())
        names << line.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(names, (QStringList{QString::fromLatin1(full), QStringLiteral("Doe"), QStringLiteral("Roe")}));
    EXPECT_FALSE(x.t.ui.waitingForOk().isEmpty()) << "only OK closes it";
}

// Station 2's next employee badges and tests at once: her badge and then the meter's reply are
// both in their devices, not yet announced, when station 1's reply is answered. The reply
// waiting at station 2 is not answered with station 1's: it waits for the badge and is judged
// for the employee that badge names, not for the one who stood there before.
TEST(StationTraffic, AReplyWaitsForItsStationsBadgeStillOnItsWay)
{
    Stations x;
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), John);
    x.reader(1).pending = Jane;
    x.meter(1).pending = WristLow;
    x.send(x.meter(0), Pass);
    ASSERT_EQ(x.meter(0).written(), QByteArray::fromHex("FF7E"));
    EXPECT_TRUE(x.meter(1).writes.empty()) << "answered before its badge was handled";

    // The devices announce what they hold, in the order it came.
    x.reader(1).inject({});
    x.meter(1).inject({});
    EXPECT_TRUE(test::waitUntil([&] { return !x.meter(1).writes.empty(); }));
    EXPECT_EQ(x.meter(1).written(), QByteArray::fromHex("FE6F"));
    EXPECT_EQ(x.server.table.stations[1].Employee.id, QStringLiteral("PRD-1234"));
    QStringList tests;  // the lines of judged replies
    EXPECT_TRUE(test::waitUntil([&] {
        tests.clear();
        for (const QString& line : x.logLines()) {
            if (line.contains(QStringLiteral(", Wok, ")) || line.contains(QStringLiteral(", Wlo, ")))
                tests << line;
        }
        return tests.size() == 2;
    }));
    EXPECT_EQ(joined(tests), joined({Start + QStringLiteral("Wok, Lok, Rok, 01.50, 02.00, 03.00, A010, -5"),
                                     Start + QStringLiteral("Wlo, Lok, Rok, 00.50, 02.00, 03.00, A011, -5")}));
}

// Replies that come in while others are answered are answered in the same go, station 3's
// after station 2's answer went out: the timers and log lines of the answered replies wait
// for the last answer.
TEST(StationTraffic, AReplyThatComesInWhileOthersAreAnsweredIsAnsweredInTheSameGo)
{
    Stations x([](Settings& s) {
        s.NumberOfRemoteMeters = 3;
        s.StationReaderPort[2] = QStringLiteral("7");
        s.StationMeterPort[2] = QStringLiteral("8");
        s.StationStatus[2] = QStringLiteral("Active");
    });
    const EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
    const EmployeeRecord john = test::EmployeeBuilder().names("Roe", "John").id("PRD-5678").badge("888").build();
    const EmployeeRecord max = test::EmployeeBuilder().names("Poe", "Max").id("PRD-9012").badge("999").build();
    x.t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({jane, john, max}));
    ASSERT_TRUE(ReadNamesFile(x.t.program.names(), x.t.program.messages()));
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), John);
    x.send(x.reader(2), "999\r\n");
    ASSERT_EQ(x.state(2), PortState::AwaitingTest);

    x.meter(1).pending = WristLow;
    x.meter(1).afterWrite = [&] { x.meter(2).pending = Pass; };
    std::optional<int> pulseTimerAtLastAnswer;
    x.meter(2).afterWrite = [&] { pulseTimerAtLastAnswer = x.timer(0); };
    x.meter(0).inject(Pass);

    EXPECT_EQ(x.meter(1).written(), QByteArray::fromHex("FE6F"));
    EXPECT_EQ(x.meter(2).written(), QByteArray::fromHex("FF7E")) << "left for a later turn of the event loop";
    EXPECT_EQ(pulseTimerAtLastAnswer, std::nullopt) << "station 1's timer started before the last answer";
    EXPECT_TRUE(x.timer(0));
    EXPECT_TRUE(test::waitUntil([&] { return x.logLines().size() == 3; }));
    QStringList names;
    for (const QString& line : x.logLines())
        names << line.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Doe"), QStringLiteral("Roe"), QStringLiteral("Poe")}));
}

// The window is told of the row of a judged reply once the answer is out, each cell once,
// with the texts of the end of the judgement.
TEST(StationTraffic, TheGridShowsAJudgedReplyAfterItsAnswer)
{
    Stations x;
    x.send(x.reader(0), Jane);
    std::vector<std::pair<int, QString>> told;  // the column and its text, as the window learns them
    x.server.StationStatusGrid.cellChanged = [&](int row, int column) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(x.meter(0).writes.size(), 1u) << "told before the answer";
        told.emplace_back(column, x.cell(0, column));
    };
    x.meter(0).inject(Pass);
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::pair<int, QString>>{{ActionColumn, QStringLiteral("Pass")},
                                                          {ReadingsColumn, QString::fromLatin1(Pass)}}));
}

// A test is in the log before its answer, and one answered just before the program ends is
// logged once all the same.
TEST(StationTraffic, TheLogLinesOfAnsweredTestsAreWrittenBeforeTheAnswersAndOnceWhenTheStationsClose)
{
    Stations x;
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), John);
    x.meter(0).inject(Pass);
    x.meter(1).inject(WristLow);
    ASSERT_EQ(x.meter(1).written(), QByteArray::fromHex("FE6F"));
    const std::string logged = joined({Start + QStringLiteral("Wok, Lok, Rok, 01.50, 02.00, 03.00, A010, -5"),
                                   QStringLiteral("Roe, John           , PRD-5678           , 03-15-2026, "
                                                  "08:30:05, Wlo, Lok, Rok, 00.50, 02.00, 03.00, A011, -5")});
    EXPECT_EQ(joined(x.logLines()), logged);
    x.server.CloseRemoteComStations();
    EXPECT_EQ(joined(x.logLines()), logged);
}

// The names file is read again while the station waits for the meter (an import, another
// station's combine): the reply is judged, answered and logged for the employee identified
// there, as the table holds them now, or as identified once the table has dropped them.
TEST(StationTraffic, AReplyIsJudgedAnsweredAndLoggedForTheEmployeeIdentifiedWhateverReplacesTheTable)
{
    const EmployeeRecord john = test::EmployeeBuilder().names("Roe", "John").id("PRD-5678").badge("888").build();
    const EmployeeRecord renamed = test::EmployeeBuilder().names("Dow", "Jane").id("PRD-1234").badge("777").build();
    const struct {
        const char* what;
        std::vector<EmployeeRecord> names;
        QString lineStart;
    } cases[] = {
        {"read without her", {john}, Start},
        {"read with her renamed, after another employee", {john, renamed},
         QStringLiteral("Dow, Jane           , PRD-1234           , 03-15-2026, 08:30:05, ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        x.send(x.reader(0), Jane);
        x.t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(c.names));
        ASSERT_TRUE(ReadNamesFile(x.t.program.names(), x.t.program.messages()));
        ASSERT_EQ(x.state(0), PortState::AwaitingTest);
        x.send(x.meter(0), Pass);
        EXPECT_EQ(x.meter(0).written(), QByteArray::fromHex("FF7E"));
        x.server.CloseRemoteComStations();
        EXPECT_EQ(joined(x.logLines()),
                  joined({c.lineStart + QStringLiteral("Wok, Lok, Rok, 01.50, 02.00, 03.00, A010, -5")}));
    }
}

TEST(StationTraffic, NothingIsSentOrLoggedForAReplyWithNobodyToJudge)
{
    struct Case {
        const char* what;
        std::function<void(Stations&)> run;
    };
    const Case cases[] = {
        {"the port at rest", [](Stations& x) { x.send(x.meter(0), Pass); }},
        {"the test time ran out",
         [](Stations& x) {
             x.send(x.reader(0), Jane);
             x.tick(0);
             x.send(x.meter(0), Pass);
         }},
        // The rest of an interrupted reply starts no reply of its own.
        {"the reply stopped half-way",
         [](Stations& x) {
             x.send(x.reader(0), Jane);
             x.send(x.meter(0), Pass.left(40));
             x.tick(0);
             x.send(x.meter(0), Pass.mid(40));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        c.run(x);
        EXPECT_TRUE(x.meter(0).writes.empty());
        for (const QString& line : x.logLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Wok"))) << qPrintable(line);
    }
}

TEST(StationTraffic, AnExitStationOpensItsDoorOnTheRelayPortAndHoldsIt)
{
    // Station 1 is the exit: relay 1 for 5 seconds on port number 6, its own meter slot.
    Stations x([](Settings& s) {
        s.StationMeterPort[1] = QStringLiteral("0");
        s.StationExitRelay[1] = QStringLiteral("6105");
    });
    x.send(x.reader(1), Jane);
    EXPECT_EQ(x.meter(1).written(), QByteArray::fromHex("FE323200000500"));
    EXPECT_EQ(x.meter(1).writes.size(), 7u);
    EXPECT_EQ(x.state(1), PortState::RelayHeld);
    EXPECT_EQ(x.timer(1), 5000);
    EXPECT_EQ(x.cell(1, ActionColumn), QStringLiteral("Found name - Activating exit door relay"));
    EXPECT_EQ(x.cell(1, ReadingsColumn), QStringLiteral("Exit"));
    EXPECT_EQ(joined(x.logLines()), joined({Start + QStringLiteral("Out,  *,  *,     *,     *,     *, A011, -5")}));
    const QString out = QStringLiteral("Out");
    EXPECT_EQ(x.logGridRow(1).mid(2), (QStringList{QStringLiteral(" 2"), QStringLiteral("Doe, Jane"),
                                                   QStringLiteral("PRD-1234"), out, out, out, out}));

    // The same employee again while the door is held: the hold starts again, nothing is sent.
    x.send(x.reader(1), Jane);
    EXPECT_EQ(x.meter(1).writes.size(), 7u);
    EXPECT_EQ(x.timer(1), 5000);
    EXPECT_EQ(x.logLines().size(), 1);

    x.tick(1);
    EXPECT_EQ(x.state(1), PortState::Idle);
    EXPECT_EQ(x.cell(1, ActionColumn), QString());
}

TEST(StationTraffic, ARelayCommandThatCannotBeSentOpensNoDoorAndLogsNoExit)
{
    // The relay's port number names a port no station opened.
    Stations x([](Settings& s) { s.StationExitRelay[1] = QStringLiteral("9105"); });
    x.send(x.reader(1), Jane);
    EXPECT_TRUE(x.meter(1).writes.empty());
    EXPECT_EQ(x.cell(1, ActionColumn), QStringLiteral("Exit door relay port error - door not opened"));
    EXPECT_EQ(x.state(1), PortState::Idle);
    EXPECT_FALSE(x.timer(1));
    EXPECT_TRUE(x.logLines().isEmpty());
}

TEST(StationTraffic, ABadgeDuringTheLowPartOfAPulsePutsTheControlLineBackOn)
{
    Stations x;
    x.send(x.reader(0), Jane);
    x.send(x.meter(0), Pass);
    x.tick(0);
    ASSERT_EQ(x.state(0), PortState::PassPulseLow);
    ASSERT_FALSE(x.meter(0).dtr());
    x.send(x.reader(0), John);
    EXPECT_TRUE(x.meter(0).dtr());
    EXPECT_EQ(x.state(0), PortState::AwaitingTest);
    EXPECT_EQ(x.cell(0, EmployeeNameColumn), QStringLiteral("Roe, John"));
}

TEST(StationTraffic, ANewEmployeeAtATestStationEndsThePreviousOnesVisitUnlessTheirTestFailed)
{
    struct Case {
        const char* what;
        QByteArray reply;
        qsizetype exitLines;
    };
    const Case cases[] = {{"passed", Pass, 1}, {"failed", WristLow, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x;
        x.send(x.reader(0), Jane);
        x.send(x.meter(0), c.reply);
        x.send(x.reader(0), John);
        qsizetype exits = 0;
        for (const QString& line : x.logLines())
            exits += line.startsWith(Start + QStringLiteral("Out")) ? 1 : 0;
        EXPECT_EQ(exits, c.exitLines);
    }
}

TEST(StationTraffic, ASharedPortKeepsEveryFragmentOfAReplyBeingCollected)
{
    Stations x([](Settings& s) {
        s.SharedComPort = FlagTrue;
        s.StationReaderPort.fill(QString());
    });
    x.send(x.meter(0), Jane);
    ASSERT_EQ(x.state(0), PortState::AwaitingTest);
    EXPECT_EQ(x.timer(0), 10000);
    // "OK" alone reads as badge text, but it is part of the reply that is arriving.
    x.send(x.meter(0), Pass.left(22));
    x.send(x.meter(0), Pass.mid(22, 2));
    x.send(x.meter(0), Pass.mid(24));
    EXPECT_EQ(x.meter(0).written(), QByteArray::fromHex("FF7E"));
    EXPECT_TRUE(x.server.table.stations[0].StationReaderBuffer.isEmpty());
}

TEST(StationTraffic, AReaderTypeWithoutASerialReaderIsReportedOncePerPortAndItsTextDropped)
{
    Stations x([](Settings& s) { s.BarCodeFlag = BarCode::Keyboard; });
    x.send(x.reader(0), Jane);
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), Jane);
    int shown = 0;
    for (const auto& m : x.t.ui.messages) {
        if (m.caption == QStringLiteral("Setup problem.")) {
            ++shown;
            EXPECT_EQ(m.text, QStringLiteral("Please make sure that an RS232 reader type (HID, Casi, or General RS232) "
                                             "is selected the Setup Employee Selection window."));
        }
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(x.server.table.stations[0].StationReaderBuffer.isEmpty());
    EXPECT_EQ(x.state(0), PortState::Idle);
}

TEST(StationTraffic, AReaderThatSendsWithoutEndKeepsItsLastBytesAndTheDropIsCounted)
{
    Stations x;
    const auto dropLines = [&x] {
        const QString operations = QString::fromLatin1(x.t.folder.read(QStringLiteral("OPERATION.TXT")));
        QStringList lines;
        for (const QString& line : operations.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (line.contains(QStringLiteral(" dropped")))
                lines << line.mid(line.indexOf(QStringLiteral("Station")));
        }
        return lines;
    };
    x.send(x.reader(0), QByteArray(5000, '1'));
    EXPECT_EQ(x.server.table.stations[0].StationReaderBuffer.size(), 4096);
    EXPECT_EQ(x.server.table.stations[0].StationReaderBuffer, QByteArray(4096, '1'));
    const QString first = QStringLiteral(
        "Station 1: 904 bytes of its reader input dropped, 904 since start-up; it keeps the last 4096 bytes.");
    EXPECT_EQ(joined(dropLines()), joined({first}));
    // Further drops are told once another buffer's worth has gone.
    for (int i = 0; i < 40; ++i)
        x.send(x.reader(0), QByteArray(100, '2'));
    EXPECT_EQ(joined(dropLines()), joined({first}));
    x.send(x.reader(0), QByteArray(100, '3'));
    EXPECT_EQ(joined(dropLines()),
              joined({first, QStringLiteral("Station 1: 100 bytes of its reader input dropped, 5004 since start-up; it "
                                            "keeps the last 4096 bytes.")}));
}

TEST(StationTraffic, WaitingMetersAreToldToBlink)
{
    Stations x([](Settings& s) { s.BlinkLedIfOkToTest = FlagTrue; });
    x.send(x.reader(1), John);
    x.server.BlinkIfOkToTestTick();
    EXPECT_TRUE(x.meter(0).writes.empty());
    EXPECT_EQ(x.meter(1).written(), QByteArray("BRENMOOR SYSTEMS INC "));
    const QTimer* blink = test::namedTimer(x.server, u"BlinkIfOkToTestTimer");
    ASSERT_TRUE(blink);
    EXPECT_TRUE(blink->isActive());
    EXPECT_EQ(blink->interval(), 500);
}

// The timers' own events keep the program clock's time: while a test's clock stands still no
// timer moves a station on, however long the machine takes between the test's steps.
TEST(StationTraffic, TimerEventsTickOnlyAsTheProgramClockSays)
{
    Stations x([](Settings& s) { s.BlinkLedIfOkToTest = FlagTrue; });
    const auto fire = [](QTimer& timer) { ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout")); };
    QTimer& pulse = x.server.ComTimer(x.meterIndex(0));
    ASSERT_TRUE(test::namedTimer(x.server, u"BlinkIfOkToTestTimer"));
    QTimer& blink = *test::namedTimer(x.server, u"BlinkIfOkToTestTimer");
    x.send(x.reader(0), Jane);
    x.send(x.reader(1), John);
    x.send(x.meter(0), Pass);
    ASSERT_EQ(x.state(0), PortState::PassPulseDelay);
    const size_t blinks = x.meter(1).writes.size();

    fire(pulse);
    fire(blink);
    EXPECT_EQ(x.state(0), PortState::PassPulseDelay);
    EXPECT_EQ(x.timer(0), 40);
    EXPECT_EQ(x.meter(1).writes.size(), blinks);
    x.t.clock.advance(std::chrono::milliseconds(39));
    fire(pulse);
    EXPECT_EQ(x.state(0), PortState::PassPulseDelay);

    x.t.clock.advance(std::chrono::milliseconds(1));
    fire(pulse);
    EXPECT_EQ(x.state(0), PortState::PassPulseLow);
    EXPECT_FALSE(x.meter(0).dtr());
    fire(blink);
    fire(blink);
    EXPECT_EQ(x.meter(1).writes.size(), blinks + 1);
}

TEST(StationTraffic, NoRetestTimeMeansTheEmployeeMayTestForAsLongAsItTakes)
{
    Stations x([](Settings& s) { s.RetestSeconds = 0; });
    x.send(x.reader(0), Jane);
    EXPECT_EQ(x.state(0), PortState::AwaitingTest);
    EXPECT_FALSE(x.timer(0));
    x.send(x.meter(0), Pass);
    EXPECT_EQ(x.meter(0).written(), QByteArray::fromHex("FF7E"));
}

TEST(StationTraffic, ProximityReadersAreReadAtOnceOrOnTheirReaderTick)
{
    // Each reading is Jane's badge, 777: hexadecimal 309.
    QByteArray casi(16, '\x01');
    for (const int one : {7, 8, 13, 16})
        casi[one - 1] = char(255);
    struct Case {
        const char* what;
        qint16 reader;
        qint16 useBits;
        std::vector<QByteArray> chunks;
        std::optional<int> delay;  // the reader tick's; none: read at once
    };
    const Case cases[] = {
        {"HID 5352", BarCode::Hid5352, 16, {"03", "09\r"}, std::nullopt},
        {"Casi-Rusco", BarCode::CasiRusco, 16, {casi.left(6), casi.mid(6)}, 200},
        {"RW-400", BarCode::RW400, 12, {QByteArray("\x00\x00\x07\x09", 4)}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stations x([&](Settings& s) {
            s.BarCodeFlag = c.reader;
            s.SkipProxBits = 0;
            s.UseProxMiddleBits = c.useBits;
        });
        const int opens = x.reader(0).opens;
        for (const QByteArray& chunk : c.chunks)
            x.send(x.reader(0), chunk);
        QTimer& readerTimer = x.server.ComTimer(ReaderPortOf(0));
        if (c.delay) {
            EXPECT_EQ(x.state(0), PortState::Idle);
            ASSERT_TRUE(readerTimer.isActive());
            EXPECT_EQ(readerTimer.interval(), *c.delay);
            x.server.ComTimerTick(ReaderPortOf(0));
        }
        EXPECT_FALSE(readerTimer.isActive());
        EXPECT_EQ(x.state(0), PortState::AwaitingTest);
        EXPECT_EQ(x.server.table.stations[0].Employee.id, QStringLiteral("PRD-1234"));
        // The RW-400 answers the next card only on a port opened anew.
        EXPECT_EQ(x.reader(0).opens - opens, c.reader == BarCode::RW400 ? 1 : 0);
        EXPECT_TRUE(x.reader(0).pending.isEmpty());
        EXPECT_TRUE(x.server.table.stations[0].StationReaderBuffer.isEmpty());
    }
}

}  // namespace
}  // namespace korvale
