#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "KorvaleProcess.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

const QByteArray Pass = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray WristLow = "W=00.50M=LO, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray RightLow = "W=01.50M=OK, L=02.00M=OK, R=00.50M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray LeftHigh = "W=01.50M=OK, L=60.00M=HI, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray FeetAt30 = "W=01.50M=OK, L=30.00M=OK, R=30.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
// A semicolon where the meter puts a comma: the reply cannot be read.
const QByteArray Garbled = "W=01.50M=OK; L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";

// Waits that only end early: a slow machine is given its time.
constexpr auto Soon = 30s;

// A station server's site as a test plays it: station s has its badge reader on port number
// 2s + 1 and its meter (or exit relay board) on 2s + 2.
class Site {
public:
    Site(int stations, qint16 reader, const std::function<void(Settings&)>& configure = {})
        : korvale(QStringLiteral(KORVALE_EXECUTABLE), t.folder.path())
    {
        Settings& s = t.program.settings;
        s.NumberOfRemoteMeters = stations;
        s.BarCodeFlag = reader;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        s.RetestSeconds = 3;
        s.LogExitTime = FlagTrue;
        s.TestStationId = QStringLiteral("A01");
        for (int station = 0; station < stations; ++station) {
            s.StationReaderPort[size_t(station)] = QString::number(2 * station + 1);
            s.StationMeterPort[size_t(station)] = QString::number(2 * station + 2);
            s.StationStatus[size_t(station)] = QStringLiteral("Active");
        }
        if (configure)
            configure(s);
        WriteSettingsFile(t.program.settingsStore());
        t.folder.write(QStringLiteral("Names.txt"),
                       test::namesFileBytes({test::CertifiedEmployee("Doe", "Jane", "PRD-1234", "777"),
                                             test::CertifiedEmployee("Roe", "John", "PRD-5678", "888"),
                                             test::CertifiedEmployee("Hid", "Holly", "PRD-177", "177"),
                                             test::CertifiedEmployee("Casi", "Carl", "PRD-1000001", "1000001"),
                                             test::CertifiedEmployee("Reed", "Rita", "PRD-1715004", "1715004")}));
        for (int station = 0; station < stations; ++station) {
            m_readers.push_back(&korvale.port(2 * station + 1));
            m_meters.push_back(&korvale.port(2 * station + 2));
        }
        korvale.writeComPorts();
    }

    // Starts the program and waits until it has opened every port and ended its start-up.
    void start()
    {
        ASSERT_TRUE(korvale.start());
        // Start-up waits for a printer and shows its title window before it opens the ports.
        ASSERT_TRUE(korvale.waitUntilPortOpen(1, 120s)) << korvale.output().constData();
        for (size_t station = 0; station < m_readers.size(); ++station)
            ASSERT_TRUE(korvale.waitUntilPortOpen(int(2 * station + 2), Soon)) << station;
        ASSERT_TRUE(korvale.waitUntilStartedUp(60s)) << korvale.output().constData();
    }

    test::PseudoTerminal& reader(int station) { return *m_readers[size_t(station)]; }
    test::PseudoTerminal& meter(int station) { return *m_meters[size_t(station)]; }

    // A badge read at the station; true once the program has taken it. What the station's
    // meter sends from then on is handled after the badge.
    bool badge(int station, const QByteArray& bytes)
    {
        return reader(station).send(bytes) && reader(station).waitUntilTaken(Soon);
    }

    // A badge read at a test station, taken once the station waits for its meter's reply: a
    // reply sent before would find nobody identified there.
    bool testBadge(int station, const QByteArray& bytes)
    {
        const QByteArray step = "station " + QByteArray::number(station + 1) + " ready for a reply";
        const qsizetype ready = korvale.steps(step.constData());
        return badge(station, bytes) && korvale.waitForStep(step.constData(), ready + 1, Soon);
    }

    // A reader that passes its badge on only after a delay has the employee identified some
    // time after the program has taken it; until then a reply is dropped. The meter sends its
    // reply again until it is answered.
    QByteArray replyUntilAnswered(int station, const QByteArray& reply)
    {
        const QDeadlineTimer deadline(Soon);
        while (!deadline.hasExpired()) {
            if (!meter(station).send(reply))
                break;
            const QByteArray answer = meter(station).receive(2, 1s);
            if (!answer.isEmpty())
                return answer + meter(station).receive(2 - answer.size(), Soon);
        }
        return {};
    }

    // The next line of the test log, which must be there in time.
    QString nextLogLine()
    {
        const QStringList lines = korvale.waitForLines(QStringLiteral("LOG.TXT"), ++m_logLines, Soon);
        return lines.size() >= m_logLines ? lines[m_logLines - 1] : QString();
    }
    qsizetype logLines() { return korvale.lines(QStringLiteral("LOG.TXT")).size(); }
    // The operations log, for failure messages.
    std::string operations() const
    {
        return korvale.lines(QStringLiteral("OPERATION.TXT")).join(QLatin1Char('\n')).toStdString();
    }

    test::TestProgram t;
    test::KorvaleProcess korvale;

private:
    std::vector<test::PseudoTerminal*> m_readers;
    std::vector<test::PseudoTerminal*> m_meters;
    qsizetype m_logLines = 0;
};

// A log line: `start` (name and ID columns, regular expression), the date and time, then `rest`.
void expectLogLine(const QString& line, const char* start, const char* rest)
{
    const QString pattern = QStringLiteral("^%1, \\d\\d-\\d\\d-\\d{4}, \\d\\d:\\d\\d:\\d\\d, %2, -?\\d+$")
                                .arg(QString::fromLatin1(start), QString::fromLatin1(rest));
    EXPECT_TRUE(QRegularExpression(pattern).match(line).hasMatch()) << qPrintable(line) << "\n  does not match\n"
                                                                    << qPrintable(pattern);
}

const char* const JaneColumns = "Doe, Jane +, PRD-1234 +";

TEST(StationRoadEndToEnd, GeneralReadersAtTestStationsAndAnExitStation)
{
    // The second station is the exit: relay 1 held 59 seconds on its own port, number 4.
    Site site(3, BarCode::GeneralSerial, [](Settings& s) {
        s.StationMeterPort[1] = QStringLiteral("0");
        s.StationExitRelay[1] = QStringLiteral("4159");
    });
    ASSERT_NO_FATAL_FAILURE(site.start());

    const struct {
        const char* what;
        QByteArray reply;
        QByteArray answer;  // result and detail byte; none when the reply cannot be read
        const char* logged;
    } tests[] = {
        {"pass", Pass, QByteArray::fromHex("FF7E"), "Wok, Lok, Rok, 01\\.50, 02\\.00, 03\\.00, A010"},
        {"wrist low", WristLow, QByteArray::fromHex("FE6F"), "Wlo, Lok, Rok, 00\\.50, 02\\.00, 03\\.00, A010"},
        {"right foot low", RightLow, QByteArray::fromHex("E07B"), "Wok, Lok, Rlo, 01\\.50, 02\\.00, 00\\.50, A010"},
        {"left foot high", LeftHigh, QByteArray::fromHex("F05F"), "Wok, Lhi, Rok, 01\\.50, 60\\.00, 03\\.00, A010"},
        {"unreadable", Garbled, {}, "ComFail, \\*, \\*, +\\*, +\\*, +\\*, A010"},
    };
    for (const auto& test : tests) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(site.testBadge(0, "777\r\n"));
        ASSERT_TRUE(site.meter(0).send(test.reply));
        if (!test.answer.isEmpty()) {
            EXPECT_EQ(site.meter(0).receive(2, Soon).toHex(), test.answer.toHex());
        }
        expectLogLine(site.nextLogLine(), JaneColumns, test.logged);
        if (test.answer.isEmpty()) {
            EXPECT_TRUE(site.meter(0).receive(1, 500ms).isEmpty());
        }
    }

    // A failed test may be taken again within the retest time.
    ASSERT_TRUE(site.testBadge(0, "777\r\n"));
    ASSERT_TRUE(site.meter(0).send(WristLow));
    EXPECT_EQ(site.meter(0).receive(2, Soon).toHex(), QByteArray("fe6f"));
    expectLogLine(site.nextLogLine(), JaneColumns, "Wlo, Lok, Rok, 00\\.50, 02\\.00, 03\\.00, A010");
    // Sent again until the result pulse of the failure is over and the retest time runs.
    EXPECT_EQ(site.replyUntilAnswered(0, Pass).toHex(), QByteArray("ff7e"));
    expectLogLine(site.nextLogLine(), JaneColumns, "Wok, Lok, Rok, 01\\.50, 02\\.00, 03\\.00, A010");

    // A reply that stops half-way is a communication failure once its second is up; the meter
    // is sent nothing. Jane then does not test again within the retest time, and leaves.
    ASSERT_TRUE(site.testBadge(0, "777\r\n"));
    ASSERT_TRUE(site.meter(0).send(Pass.left(40)));
    expectLogLine(site.nextLogLine(), JaneColumns, "ComFail, \\*, \\*, +\\*, +\\*, +\\*, A010");
    expectLogLine(site.nextLogLine(), JaneColumns, "Out,  \\*,  \\*, +\\*, +\\*, +\\*, A010");
    EXPECT_TRUE(site.meter(0).receive(1, 500ms).isEmpty());

    // Jane fails and does not test again; John, at the third station, never steps onto the
    // meter. His time runs out and he is logged as leaving; Jane's retest time, which started
    // before his second visit, has run out when that one's has, without an exit line, and a reply
    // then is too late.
    ASSERT_TRUE(site.testBadge(0, "777\r\n"));
    ASSERT_TRUE(site.meter(0).send(WristLow));
    EXPECT_EQ(site.meter(0).receive(2, Soon).toHex(), QByteArray("fe6f"));
    expectLogLine(site.nextLogLine(), JaneColumns, "Wlo, Lok, Rok, 00\\.50, 02\\.00, 03\\.00, A010");
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(site.badge(2, "888\r\n"));
        expectLogLine(site.nextLogLine(), "Roe, John +, PRD-5678 +", "Out,  \\*,  \\*, +\\*, +\\*, +\\*, A012");
    }
    ASSERT_TRUE(site.meter(0).send(Pass));
    EXPECT_TRUE(site.meter(0).receive(1, 1s).isEmpty());

    // The exit station's relay board gets its command a byte at a time and the door is held.
    ASSERT_TRUE(site.badge(1, "777\r\n"));
    EXPECT_EQ(site.meter(1).receive(7, Soon).toHex(), QByteArray("fe323200003b00"));
    expectLogLine(site.nextLogLine(), JaneColumns, "Out,  \\*,  \\*, +\\*, +\\*, +\\*, A011");
    // Jane again while the door is held: the hold starts again and nothing more is sent.
    ASSERT_TRUE(site.badge(1, "777\r\n"));
    EXPECT_TRUE(site.meter(1).receive(1, 1s).isEmpty());
    EXPECT_EQ(site.logLines(), 13);
    EXPECT_TRUE(site.korvale.isRunning());
}

// A site's settings file edited by hand: the station count says 2 where three station blocks
// follow. The blocks are read as they stand, every station works, each logs the configured
// station ID, and a message names the count's line.
TEST(StationRoadEndToEnd, AStationCountEditedByHandLeavesEveryStationAsConfigured)
{
    Site site(3, BarCode::GeneralSerial);
    const QString ini = QStringLiteral("KORVALE.INI");
    QByteArray settings = site.t.folder.read(ini);
    ASSERT_TRUE(settings.contains("\r\n3, Number of remote meters"));
    site.t.folder.write(ini, settings.replace("\r\n3, Number of remote meters", "\r\n2, Number of remote meters"));
    ASSERT_NO_FATAL_FAILURE(site.start());

    const struct {
        QByteArray badge;
        const char* columns;
    } employees[] = {{"777\r\n", JaneColumns}, {"888\r\n", "Roe, John +, PRD-5678 +"}, {"177\r\n", "Hid, Holly +, PRD-177 +"}};
    for (int station = 0; station < 3; ++station) {
        SCOPED_TRACE(station);
        ASSERT_TRUE(site.testBadge(station, employees[station].badge));
        ASSERT_TRUE(site.meter(station).send(Pass));
        EXPECT_EQ(site.meter(station).receive(2, Soon).toHex(), QByteArray("ff7e"));
        const QString rest = QStringLiteral("Wok, Lok, Rok, 01\\.50, 02\\.00, 03\\.00, A01%1").arg(station);
        expectLogLine(site.nextLogLine(), employees[station].columns, rest.toLatin1().constData());
    }
    EXPECT_NE(site.operations().find("Line 68 of "), std::string::npos) << site.operations();
}

// Names.txt copied in while the server runs, as a site replaces it: within the names check's
// sixteen seconds a new employee's badge is found, and a lowered limit judges the next test.
TEST(StationRoadEndToEnd, ANamesFileCopiedInIsReadWithinTheNamesCheck)
{
    Site site(2, BarCode::GeneralSerial);
    ASSERT_NO_FATAL_FAILURE(site.start());

    EmployeeRecord jane = test::CertifiedEmployee("Doe", "Jane", "PRD-1234", "777");
    jane.EmpFootMax = 20;
    // Written whole under another name and renamed, so the check never sees half of it.
    site.t.folder.write(QStringLiteral("Names.new"),
                        test::namesFileBytes({jane, test::CertifiedEmployee("Roe", "Rob", "PRD-7002", "7002")}));
    const qsizetype reads = site.korvale.steps("names file read again");
    ASSERT_EQ(std::rename(qPrintable(site.t.folder.filePath(QStringLiteral("Names.new"))),
                          qPrintable(site.t.folder.filePath(QStringLiteral("Names.txt")))),
              0);
    ASSERT_TRUE(site.korvale.waitForStep("names file read again", reads + 1, 16s + Soon))
        << site.korvale.output().constData();

    ASSERT_TRUE(site.testBadge(0, "7002\r\n")) << site.operations();
    ASSERT_TRUE(site.meter(0).send(Pass));
    EXPECT_EQ(site.meter(0).receive(2, Soon).toHex(), QByteArray("ff7e"));
    expectLogLine(site.nextLogLine(), "Roe, Rob +, PRD-7002 +", "Wok, Lok, Rok, 01\\.50, 02\\.00, 03\\.00, A010");

    // The meter passes 30 megohms on each foot; Jane's own maximum is now 20.
    ASSERT_TRUE(site.testBadge(1, "777\r\n"));
    ASSERT_TRUE(site.meter(1).send(FeetAt30));
    EXPECT_NE(site.meter(1).receive(2, Soon).toHex(), QByteArray("ff7e"));
    expectLogLine(site.nextLogLine(), JaneColumns, "Wok, Lhi, Rhi, 01\\.50, 30\\.00, 30\\.00, A011");
}

// One pass at each of two stations with a proximity reader; the badge numbers match the
// employees' badges by number.
void passesWithProximityReader(qint16 reader, const std::function<void(Settings&)>& configure,
                               const std::function<void(test::PseudoTerminal&)>& readBadge, const char* columns)
{
    Site site(2, reader, configure);
    ASSERT_NO_FATAL_FAILURE(site.start());
    for (int station = 0; station < 2; ++station) {
        SCOPED_TRACE(station);
        readBadge(site.reader(station));
        EXPECT_EQ(site.replyUntilAnswered(station, Pass).toHex(), QByteArray("ff7e")) << site.operations();
        const QString rest = QStringLiteral("Wok, Lok, Rok, 01\\.50, 02\\.00, 03\\.00, A01%1").arg(station);
        expectLogLine(site.nextLogLine(), columns, rest.toLatin1().constData());
    }
}

TEST(StationRoadEndToEnd, Hid5352Readers)
{
    passesWithProximityReader(
        BarCode::Hid5352,
        [](Settings& s) {
            s.SkipProxBits = 0;
            s.UseProxMiddleBits = 16;
        },
        [](test::PseudoTerminal& reader) { ASSERT_TRUE(reader.send(" 00B1 \r\n")); }, "Hid, Holly +, PRD-177 +");
}

TEST(StationRoadEndToEnd, RW400Readers)
{
    passesWithProximityReader(
        BarCode::RW400,
        [](Settings& s) {
            s.SkipProxBits = 0;
            s.UseProxMiddleBits = 24;
        },
        [](test::PseudoTerminal& reader) { ASSERT_TRUE(reader.send(QByteArray("\x00\x00\x02\x1A\x2B\x3C", 6))); },
        "Reed, Rita +, PRD-1715004 +");
}

TEST(StationRoadEndToEnd, CasiRuscoReaders)
{
    // A frame of 44 bit bytes (255 a one, 1 a zero) for badge 1 000 001, in two parts.
    QByteArray frame(44, '\x01');
    frame[19] = char(255);
    frame[38] = char(255);
    passesWithProximityReader(
        BarCode::CasiRusco, [](Settings& s) { s.UseProxMiddleBits = 34; },
        [&](test::PseudoTerminal& reader) {
            ASSERT_TRUE(reader.send(frame.left(22)));
            ASSERT_TRUE(reader.send(frame.mid(22)));
        },
        "Casi, Carl +, PRD-1000001 +");
}

}  // namespace
}  // namespace korvale
