#include "StationLoad.h"

#include "EmployeeBuilder.h"
#include "common/NamesLine.h"
#include "common/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <poll.h>
#include <unistd.h>

namespace korvale::test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QByteArray Pass = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray WristLow = "W=00.50M=LO, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray Garbled = "W=01.50M=OK; L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray HalfReply = Pass.left(40);
const QByteArray PassAnswer = QByteArray::fromHex("FF7E");
const QByteArray WristLowAnswer = QByteArray::fromHex("FE6F");
// Relay 1, held 1 second.
const QByteArray DoorCommand = QByteArray::fromHex("FE323200000100");

constexpr qsizetype LogStatusField = 5;
constexpr qsizetype LogStationField = 2;  // counted from the end of a log line

// What a turn at a test station sends and what it is due: the answer (none when the reply is
// not judged) and the status its log line starts with.
struct TurnKind {
    QByteArray reply;
    QByteArray answer;
    QString logged;
};

const TurnKind TestTurns[] = {
    {Pass, PassAnswer, QStringLiteral("Wok")},
    {WristLow, WristLowAnswer, QStringLiteral("Wlo")},
    {Pass, PassAnswer, QStringLiteral("Wok")},
    {HalfReply, {}, QStringLiteral("ComFail")},
    {Garbled, {}, QStringLiteral("ComFail")},
};

QString badgeOf(int station, int employee)
{
    return QString::number(5000 + 2 * station + employee);
}

}  // namespace

double StationLoadResult::percentile(double fraction) const
{
    if (latenciesMs.empty())
        return 0;
    std::vector<double> sorted = latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    const auto index = size_t(std::ceil(fraction * double(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

struct StationLoad::Station {
    enum class Step { Resting, BadgeSent, AwaitingAnswer, AwaitingLine };

    int number = 0;
    bool exit = false;
    PseudoTerminal* reader = nullptr;
    PseudoTerminal* meter = nullptr;  // or relay board
    Step step = Step::Resting;
    int turn = 0;
    Clock::time_point turnStart;
    Clock::time_point stepStart;
    Clock::time_point replySent;
    QByteArray due;       // the bytes the meter or board is still due
    QByteArray received;  // what it got of them so far
    bool timed = false;   // the answer's latency is measured
    QStringList expected; // the statuses of its log lines, in order
    QStringList logged;

    const TurnKind& kind() const { return TestTurns[size_t(number + turn) % std::size(TestTurns)]; }
};

StationLoad::StationLoad(const QString& executable, const StationLoadOptions& options)
    : m_options(options)
    , m_korvale(executable, m_site.folder.path())
{
    Settings& s = m_site.program.settings;
    s.NumberOfRemoteMeters = options.stations;
    s.BarCodeFlag = BarCode::GeneralSerial;
    s.BadgeCharacterMask = QStringLiteral("0");
    s.NamesDbUsage = NamesUsage::FileOnly;
    s.RetestSeconds = 10;
    s.LogExitTime = 0;
    s.TestStationId = QStringLiteral("L");
    QString names = QString(NamesFileCommentLine1) + QStringLiteral("\r\n") + NamesFileCommentLine2
                    + QStringLiteral("\r\n");
    for (int number = 0; number < options.stations; ++number) {
        auto station = std::make_unique<Station>();
        station->number = number;
        station->exit = number >= options.stations - options.exitStations;
        station->reader = &m_korvale.port(2 * number + 1);
        station->meter = &m_korvale.port(2 * number + 2);
        s.StationReaderPort[size_t(number)] = QString::number(2 * number + 1);
        s.StationStatus[size_t(number)] = QStringLiteral("Active");
        if (station->exit) {
            s.StationMeterPort[size_t(number)] = QStringLiteral("0");
            s.StationExitRelay[size_t(number)] = QString::number((2 * number + 2) * 1000 + 101);
        } else {
            s.StationMeterPort[size_t(number)] = QString::number(2 * number + 2);
        }
        // Two employees a station, who take turns: an exit door opens again for the other one
        // however little time has passed.
        for (int employee = 0; employee < 2; ++employee) {
            const QString badge = badgeOf(number, employee);
            names += FormatNamesLine(CertifiedEmployee(QStringLiteral("Load"), QStringLiteral("S") + badge,
                                                       QStringLiteral("LD-") + badge, badge))
                     + QStringLiteral("\r\n");
        }
        m_stations.push_back(std::move(station));
    }
    WriteSettingsFile(m_site.program.settingsStore());
    m_site.folder.write(QStringLiteral("Names.txt"), names.toLatin1());
    m_korvale.writeComPorts();
}

StationLoad::~StationLoad()
{
    m_korvale.stop();
}

bool StationLoad::start(QString& why)
{
    if (!m_korvale.start()) {
        why = QStringLiteral("korvale did not start");
        return false;
    }
    // Start-up waits for a printer and shows its title window before it opens the ports.
    for (const auto& station : m_stations) {
        for (const int number : {2 * station->number + 1, 2 * station->number + 2}) {
            if (!m_korvale.waitUntilPortOpen(number, 180s)) {
                why = QStringLiteral("port %1 was not opened: ").arg(number)
                      + QString::fromLocal8Bit(m_korvale.output());
                return false;
            }
        }
    }
    if (!m_korvale.waitUntilStartedUp(120s)) {
        why = QStringLiteral("the start-up did not end");
        return false;
    }
    return true;
}

void StationLoad::readLog(StationLoadResult& result)
{
    QFile log(m_site.program.files.LogFilePath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
        return;
    const QByteArray added = log.readAll();
    const qsizetype end = added.lastIndexOf('\n') + 1;
    m_logRead += end;
    for (const QByteArray& line : added.left(end).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 8)
            continue;
        ++result.linesLogged;
        const QByteArray station = fields[fields.size() - LogStationField].trimmed();
        bool ok = false;
        const int number = station.mid(1).toInt(&ok);
        if (!station.startsWith('L') || !ok || number < 0 || number >= int(m_stations.size())) {
            result.problems << QStringLiteral("a log line of no station: ") + QString::fromLatin1(line);
            continue;
        }
        m_stations[size_t(number)]->logged << QString::fromLatin1(fields[LogStatusField].trimmed());
    }
}

StationLoadResult StationLoad::run()
{
    StationLoadResult result;
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + m_options.duration;
    // The stations start their turns spread over one period.
    for (const auto& station : m_stations)
        station->turnStart = begin + m_options.period * station->number / int(m_stations.size());
    Clock::time_point nextLogRead = begin;

    const auto finishTurn = [&](Station& station, Clock::time_point now) {
        station.step = Station::Step::Resting;
        station.turnStart = std::max(station.turnStart + m_options.period, now);
        ++station.turn;
    };
    const auto sendReply = [&](Station& station, Clock::time_point now) {
        const TurnKind& kind = station.kind();
        station.stepStart = now;
        station.meter->send(kind.reply);
        station.replySent = Clock::now();
        station.due = kind.answer;
        station.timed = !kind.answer.isEmpty();
        result.answersDue += station.timed ? 1 : 0;
        station.expected << kind.logged;
        ++result.linesExpected;
        station.step = station.due.isEmpty() ? Station::Step::AwaitingLine : Station::Step::AwaitingAnswer;
    };
    const auto problem = [&](Station& station, const QString& what) {
        result.problems << QStringLiteral("station %1, turn %2: ").arg(station.number + 1).arg(station.turn + 1) + what;
    };

    for (;;) {
        Clock::time_point now = Clock::now();
        bool busy = false;
        for (const auto& s : m_stations) {
            Station& station = *s;
            switch (station.step) {
            case Station::Step::Resting:
                if (now < end && now >= station.turnStart) {
                    const QString badge = badgeOf(station.number, station.turn % 2);
                    station.stepStart = now;
                    station.received.clear();
                    ++result.turns;
                    if (station.exit) {
                        // The door opens as soon as the badge is read.
                        ++result.doorsDue;
                        ++result.linesExpected;
                        station.due = DoorCommand;
                        station.timed = false;
                        station.expected << QStringLiteral("Out");
                        station.step = Station::Step::AwaitingAnswer;
                    } else {
                        station.step = Station::Step::BadgeSent;
                    }
                    station.reader->send(badge.toLatin1() + "\r\n");
                }
                break;
            case Station::Step::BadgeSent:
                // The reply goes once the program has taken the badge, so it is handled after it.
                if (station.reader->waitUntilTaken(0ms))
                    sendReply(station, now);
                break;
            case Station::Step::AwaitingAnswer:
            case Station::Step::AwaitingLine:
                if (station.step == Station::Step::AwaitingLine && station.logged.size() >= station.expected.size()) {
                    finishTurn(station, now);
                    break;
                }
                if (now - station.stepStart > m_options.patience) {
                    problem(station, station.step == Station::Step::AwaitingAnswer
                                         ? QStringLiteral("no answer")
                                         : QStringLiteral("no log line"));
                    finishTurn(station, now);
                }
                break;
            }
            busy = busy || station.step != Station::Step::Resting;
        }
        if (now >= end && !busy)
            break;

        // Wait for the meters and boards, the next turn or the next look at the log.
        std::vector<pollfd> descriptors;
        for (const auto& station : m_stations)
            descriptors.push_back({station->meter->descriptor(), POLLIN, 0});
        Clock::time_point wake = now + 50ms;
        for (const auto& station : m_stations) {
            if (station->step == Station::Step::BadgeSent)
                wake = std::min(wake, now + 1ms);
            else if (station->step == Station::Step::Resting && station->turnStart < end)
                wake = std::min(wake, station->turnStart);
        }
        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        ::poll(descriptors.data(), nfds_t(descriptors.size()), int(std::max<qint64>(0, timeout)));
        now = Clock::now();
        for (size_t i = 0; i < descriptors.size(); ++i) {
            if (!(descriptors[i].revents & POLLIN))
                continue;
            Station& station = *m_stations[i];
            char buffer[256];
            const ssize_t n = ::read(descriptors[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            const QByteArray bytes(buffer, n);
            if (station.step != Station::Step::AwaitingAnswer) {
                problem(station, QStringLiteral("unexpected bytes ") + QString::fromLatin1(bytes.toHex(' ')));
                continue;
            }
            if (station.received.isEmpty() && station.timed) {
                const std::chrono::duration<double, std::milli> latency = now - station.replySent;
                result.latenciesMs.push_back(latency.count());
            }
            station.received += bytes;
            if (station.received.size() < station.due.size())
                continue;
            if (station.received != station.due) {
                problem(station, QStringLiteral("got %1 for %2").arg(QString::fromLatin1(station.received.toHex(' ')),
                                                                    QString::fromLatin1(station.due.toHex(' '))));
            } else if (station.exit) {
                ++result.doorsOpened;
            } else {
                ++result.answered;
            }
            station.step = Station::Step::AwaitingLine;
        }
        if (now >= nextLogRead) {
            readLog(result);
            QCoreApplication::processEvents();
            m_korvale.output();
            nextLogRead = now + 50ms;
        }
    }

    // A line logged twice would show up right after the first one.
    readLog(result);
    for (const auto& station : m_stations) {
        if (station->logged != station->expected) {
            const QString logged = station->logged.join(QLatin1Char(' '));
            const QString due = station->expected.join(QLatin1Char(' '));
            result.problems << QStringLiteral("station %1 logged %2, due %3").arg(station->number + 1).arg(logged, due);
        }
    }
    return result;
}

}  // namespace korvale::test
