/*
 * Drives the program under test through simulated stations over pseudo-terminals and measures how
 * fast answers to meter replies come back. The constructor writes settings and a names file with
 * two employees per station and gives each station a reader port and a meter or exit-relay port.
 * start() launches the program and waits until every port is open and start-up ends. run() steps
 * each station through badge, reply, answer and log line on a schedule, polling meters and reading
 * the log, while runTogether() times one station alone and then all test stations at once. Any new
 * output or log line counts as progress, so waits give up only after a whole patience of silence.
 */
#include "StationLoad.h"

#include "EmployeeBuilder.h"
#include "common/NamesLine.h"
#include "common/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace korvale::test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Meter replies as sent to the port: Garbled differs from Pass only by a ';' after the first
// field, and HalfReply is Pass's first 40 bytes.
const QByteArray Pass = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray WristLow = "W=00.50M=LO, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray Garbled = "W=01.50M=OK; L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
const QByteArray HalfReply = Pass.left(40);
const QByteArray PassAnswer = QByteArray::fromHex("FF7E");
const QByteArray WristLowAnswer = QByteArray::fromHex("FE6F");
// Relay 1, held 1 second.
const QByteArray DoorCommand = QByteArray::fromHex("FE323200000100");

// Log lines are split on ','; field 5 holds the status and the second field from the end the
// station id, such as L0.
constexpr qsizetype LogStatusField = 5;
constexpr qsizetype LogStationField = 2;  // counted from the end of a log line

// What a turn at a test station sends and what it is due: the answer (none when the reply is
// not judged) and the status its log line starts with.
struct TurnKind {
    QByteArray reply;
    QByteArray answer;
    QString logged;
};

// Turns cycle by station number plus turn, so neighbouring stations start on different kinds: on
// turn 0, station index 1 takes WristLow while index 0 takes Pass.
const TurnKind TestTurns[] = {
    {Pass, PassAnswer, QStringLiteral("Wok")},
    {WristLow, WristLowAnswer, QStringLiteral("Wlo")},
    {Pass, PassAnswer, QStringLiteral("Wok")},
    {HalfReply, {}, QStringLiteral("ComFail")},
    {Garbled, {}, QStringLiteral("ComFail")},
};

// Two badges a station that never collide: station index 3 gets 5006 and 5007.
QString badgeOf(int station, int employee)
{
    return QString::number(5000 + 2 * station + employee);
}

}  // namespace

double StationLoadResult::percentile(double fraction) const
{
    return NearestRank(latenciesMs, fraction);
}

// Nearest rank: with 10 values and fraction 0.5 the rank is ceil(5 - 1e-9) = 5, so the 5th
// smallest is returned; fraction 0 gives the smallest. The vector is taken by value, so the
// caller's order is left alone.
double NearestRank(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The rank is rounded up, less a hair for the binary fraction (0.99 x 100 is not quite 99).
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(values.size()) - 1e-9);
    const size_t index = rank < 1 ? 0 : std::min(size_t(rank) - 1, values.size() - 1);
    return values[index];
}

// For an even count the upper middle value is returned, the 3rd smallest of 4; nth_element only
// places that one element, which is all that is needed.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The first field of /proc/loadavg is the one-minute load average; "?" when the file cannot be
// read.
QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0) : QByteArray("?");
}

// Sends reply to each terminal in turn and returns, per terminal, the milliseconds from just
// before its write to the first byte back, or -1 when nothing came before the patience ran out. A
// terminal drops out of the poll set once answerLength bytes have come, and receiving stops at the
// deadline or a failed poll.
std::vector<double> TimeReplies(const std::vector<PseudoTerminal*>& terminals, const QByteArray& reply,
                                qsizetype answerLength, std::chrono::milliseconds patience)
{
    const size_t count = terminals.size();
    std::vector<Clock::time_point> sent(count);
    std::vector<std::optional<Clock::time_point>> answered(count);  // the first byte back
    // Answers are watched for on a thread of their own while the replies are still being sent:
    // an answer that comes back while later terminals are written to is timed when it comes,
    // not when the sending is over.
    const Clock::time_point deadline = Clock::now() + patience;
    std::promise<void> watching;
    std::thread receiver([&] {
        std::vector<qsizetype> received(count, 0);
        size_t complete = 0;
        // A thread that has only just started waits behind every busy thread for its first turn
        // on a loaded machine: the replies go once it is about to wait for the answers.
        watching.set_value();
        while (complete < count) {
            std::vector<pollfd> descriptors;
            std::vector<size_t> waiting;
            for (size_t i = 0; i < count; ++i) {
                if (received[i] < answerLength) {
                    descriptors.push_back({terminals[i]->descriptor(), POLLIN, 0});
                    waiting.push_back(i);
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || ::poll(descriptors.data(), nfds_t(descriptors.size()), int(left)) <= 0)
                return;
            const Clock::time_point now = Clock::now();
            for (size_t k = 0; k < descriptors.size(); ++k) {
                if (!(descriptors[k].revents & POLLIN))
                    continue;
                const size_t i = waiting[k];
                char buffer[256];
                const ssize_t n = ::read(descriptors[k].fd, buffer, sizeof buffer);
                if (n <= 0)
                    continue;
                if (received[i] == 0)
                    answered[i] = now;
                received[i] += n;
                if (received[i] >= answerLength)
                    ++complete;
            }
        }
    });
    // Once this returns, the receiver is about to enter its poll loop.
    watching.get_future().wait();
    for (size_t i = 0; i < count; ++i) {
        // Timed from just before the write: on a busy machine the program woken by the reply
        // takes the sending thread's processor, and an answer could otherwise come back before
        // the time of its reply was taken.
        sent[i] = Clock::now();
        terminals[i]->send(reply);
    }
    // The join returns only when every answer is complete or the deadline has passed, so finishing
    // the sends is not enough.
    receiver.join();
    std::vector<double> latencies(count, -1);
    for (size_t i = 0; i < count; ++i) {
        if (answered[i])
            latencies[i] = std::chrono::duration<double, std::milli>(*answered[i] - sent[i]).count();
    }
    return latencies;
}

// State of one station in run(): a test station goes from Resting to BadgeSent, then to
// AwaitingAnswer or, when no answer is due, straight to AwaitingLine; an exit station goes from
// Resting straight to AwaitingAnswer; every turn ends back in Resting.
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
    // The program says when the station waits for its meter's reply: one sent before would meet
    // the end of the last test's result pulse, which clears the port's input.
    int readySteps = 0;
    // badgeSent() asks for one step more than counted so far, so ready steps counted before the
    // badge cannot satisfy the new turn.
    int readyWanted = 0;

    void badgeSent() { readyWanted = readySteps + 1; }
    bool ready() const { return readySteps >= readyWanted; }
    // Adds `what` to `problems`, named by this station and its turn.
    void note(QStringList& problems, const QString& what) const
    {
        problems << QStringLiteral("station %1, turn %2: ").arg(number + 1).arg(turn + 1) + what;
    }

    // Example: station index 2 on turn 3 takes TestTurns[0], a Pass.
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
    // Extra certified employees numbered from 900000, clear of the station badges near 5000.
    for (int other = 0; other < options.otherEmployees; ++other) {
        const QString number = QString::number(900000 + other);
        names += FormatNamesLine(CertifiedEmployee(QStringLiteral("Other"), QStringLiteral("O") + number,
                                                   QStringLiteral("OT-") + number, number))
                 + QStringLiteral("\r\n");
    }
    // Ports come in pairs: station n reads badges on port 2n + 1 and talks to its meter or relay
    // board on port 2n + 2; the last exitStations stations are exits, with no meter port and an
    // exit relay setting instead.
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
            // For station index 2 this is 6101, built from its board port 6.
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
    // Everything is written before start() launches the program.
    WriteSettingsFile(m_site.program.settingsStore());
    m_site.folder.write(QStringLiteral("Names.txt"), names.toLatin1());
    m_korvale.writeComPorts();
}

StationLoad::~StationLoad()
{
    m_korvale.stop();
}

// Both ports of every station must open, then start-up must be reported done; each wait gives up
// only if the program exits or shows no new output for the patience, and why then carries the
// program's output. m_startSeconds is the time from launch to the end of start-up.
bool StationLoad::start(QString& why)
{
    const Clock::time_point begin = Clock::now();
    if (!m_korvale.start()) {
        why = QStringLiteral("korvale did not start");
        return false;
    }
    // Start-up waits for a printer and shows its title window before it opens the ports, the
    // longer the busier the machine.
    int opened = 0;
    for (const auto& station : m_stations) {
        for (const int number : {2 * station->number + 1, 2 * station->number + 2}) {
            if (!waitWhileProgressing([&] { return m_korvale.isPortOpen(number); })) {
                why = QStringLiteral("port %1 was not opened, %2 of %3 ports open: ")
                          .arg(number)
                          .arg(opened)
                          .arg(2 * m_stations.size())
                      + QString::fromLocal8Bit(m_korvale.output());
                return false;
            }
            ++opened;
        }
    }
    if (!waitWhileProgressing([&] { return m_korvale.isStartedUp(); })) {
        why = QStringLiteral("the start-up did not end: ") + QString::fromLocal8Bit(m_korvale.output());
        return false;
    }
    m_startSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return true;
}

// Any growth in the program's output is progress and restarts the silence clock that every wait
// shares.
void StationLoad::noteOutput()
{
    const qsizetype size = m_korvale.output().size();
    if (size != m_outputSeen) {
        m_outputSeen = size;
        m_lastProgress = Clock::now();
    }
}

bool StationLoad::silentTooLong(Clock::time_point since) const
{
    // Silence is counted from whichever is later, the wait's own start or the last progress, so a
    // wait begun after a quiet spell still gets the full patience.
    return Clock::now() - std::max(since, m_lastProgress) > m_options.patience;
}

bool StationLoad::waitWhileProgressing(const std::function<bool()>& done)
{
    const Clock::time_point since = Clock::now();
    while (!done()) {
        if (!m_korvale.isRunning() || silentTooLong(since))
            return false;
        // Queued Qt events run between checks, and the 20 ms sleep keeps the loop from spinning.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(20ms);
        noteOutput();
    }
    return true;
}

// Reads only what the log gained since m_logRead. Lines with fewer than 8 fields are skipped;
// every other line counts as progress and adds its status to the station its id names, so a line
// ending ", L2, x" goes to the third station.
void StationLoad::readLog(QStringList& problems, int* linesLogged)
{
    QFile log(m_site.program.files.LogFilePath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
        return;
    const QByteArray added = log.readAll();
    // Only whole lines are consumed: if 130 bytes came and the last newline is at 99, 100 are
    // consumed and the rest is read once finished; with no newline, nothing is.
    const qsizetype end = added.lastIndexOf('\n') + 1;
    m_logRead += end;
    for (const QByteArray& line : added.left(end).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 8)
            continue;
        m_lastProgress = Clock::now();
        if (linesLogged)
            ++*linesLogged;
        const QByteArray station = fields[fields.size() - LogStationField].trimmed();
        bool ok = false;
        const int number = station.mid(1).toInt(&ok);
        if (!station.startsWith('L') || !ok || number < 0 || number >= int(m_stations.size())) {
            problems << QStringLiteral("a log line of no station: ") + QString::fromLatin1(line);
            continue;
        }
        m_stations[size_t(number)]->logged << QString::fromLatin1(fields[LogStatusField].trimmed());
    }
}

// A station fails when its logged statuses differ from those expected in count or order, so a
// missing, extra or reordered line is reported.
void StationLoad::compareLogged(QStringList& problems) const
{
    for (const auto& station : m_stations) {
        if (station->logged != station->expected) {
            const QString logged = station->logged.join(QLatin1Char(' '));
            const QString due = station->expected.join(QLatin1Char(' '));
            problems << QStringLiteral("station %1, %2 turns: logged %3 lines (%4), due %5 (%6)")
                            .arg(station->number + 1)
                            .arg(station->turn)
                            .arg(station->logged.size())
                            .arg(logged)
                            .arg(station->expected.size())
                            .arg(due);
        }
    }
}

// All badges go out before any wait, so the stations get ready at the same time; the first station
// that fails ends the call with false and leaves the rest unchecked.
bool StationLoad::identify(const std::vector<Station*>& stations, QStringList& problems)
{
    for (Station* station : stations) {
        station->badgeSent();
        station->reader->send(badgeOf(station->number, station->turn % 2).toLatin1() + "\r\n");
    }
    for (Station* station : stations) {
        if (!waitWhileProgressing([&] {
                readSteps();
                return station->ready();
            })) {
            station->note(problems, QStringLiteral("not ready for a reply, %1 of %2 ready steps")
                                        .arg(station->readySteps)
                                        .arg(station->readyWanted));
            return false;
        }
    }
    return true;
}

// Counts a ready step for station N on each finished output line of the form "korvale.steps:
// station N ready for a reply"; N is 1-based here, unlike the 0-based log ids, and lines out of
// range are ignored.
void StationLoad::readSteps()
{
    static const QByteArray Before = "korvale.steps: station ";
    static const QByteArray After = " ready for a reply";
    QCoreApplication::processEvents();
    noteOutput();
    const QByteArray output = m_korvale.output();
    // Stopping at the last newline leaves an unfinished line to be scanned once it ends.
    const qsizetype end = output.lastIndexOf('\n') + 1;
    for (qsizetype at = m_stepsRead; at < end;) {
        const qsizetype lineEnd = output.indexOf('\n', at);
        const QByteArrayView line(output.constData() + at, lineEnd - at);
        at = lineEnd + 1;
        const qsizetype step = line.indexOf(Before);
        if (step < 0 || !line.endsWith(After))
            continue;
        const qsizetype numberAt = step + Before.size();
        bool ok = false;
        // The number is the text between the two markers: "station 3 ready for a reply" counts for
        // m_stations[2].
        const int number = line.sliced(numberAt, line.size() - After.size() - numberAt).toInt(&ok);
        if (ok && number >= 1 && number <= int(m_stations.size()))
            ++m_stations[size_t(number - 1)]->readySteps;
    }
    m_stepsRead = end;
}

// count is the total logged over all stations since the start, not the number of new lines; on
// failure the shortfall goes into problems.
bool StationLoad::waitForLines(qsizetype count, QStringList& problems)
{
    qsizetype logged = 0;
    // The program's output is read as it comes, so a full pipe never holds it up.
    if (waitWhileProgressing([&] {
            readLog(problems);
            logged = 0;
            for (const auto& station : m_stations)
                logged += station->logged.size();
            return logged >= count;
        }))
        return true;
    problems << QStringLiteral("%1 of %2 log lines").arg(logged).arg(count);
    return false;
}

// Each round times the first test station alone, waits for its log line, then identifies every
// test station and sends them all Pass at once, keeping each latency, all of them together and the
// slowest. Exit stations take no part. beside gets the number of replies before every batch, the
// lone one included. Rounds stop at the first problem noted.
TogetherResult StationLoad::runTogether(int rounds, const std::function<void(size_t replies)>& beside)
{
    TogetherResult result;
    std::vector<Station*> testStations;
    for (const auto& station : m_stations) {
        if (!station->exit)
            testStations.push_back(station.get());
    }
    result.stationMs.resize(testStations.size());
    if (testStations.empty())
        return result;
    const auto pass = [&](const std::vector<Station*>& stations) {
        std::vector<PseudoTerminal*> meters;
        for (Station* station : stations) {
            meters.push_back(station->meter);
            station->expected << QStringLiteral("Wok");
        }
        if (beside)
            beside(stations.size());
        const std::vector<double> latencies = TimeReplies(meters, Pass, PassAnswer.size(), m_options.patience);
        for (size_t i = 0; i < stations.size(); ++i) {
            ++stations[i]->turn;
            if (latencies[i] < 0)
                result.problems << QStringLiteral("station %1 got no answer").arg(stations[i]->number + 1);
        }
        return latencies;
    };
    // linesDue starts from lines already expected, for example from an earlier run(), because the
    // wait counts total logged lines.
    qsizetype linesDue = 0;
    for (const auto& station : m_stations)
        linesDue += station->expected.size();
    for (int round = 0; round < rounds && result.problems.isEmpty(); ++round) {
        const std::vector<Station*> first{testStations.front()};
        if (!identify(first, result.problems))
            break;
        result.aloneMs.push_back(pass(first).front());
        // With 3 test stations and nothing earlier, the waits ask for 1 line, then 4, then 5 and 8
        // in the next round.
        if (!waitForLines(linesDue += 1, result.problems) || !identify(testStations, result.problems))
            break;
        const std::vector<double> latencies = pass(testStations);
        for (size_t i = 0; i < latencies.size(); ++i)
            result.stationMs[i].push_back(latencies[i]);
        result.togetherMs.insert(result.togetherMs.end(), latencies.begin(), latencies.end());
        // A missed answer is -1, so it becomes the slowest only when every answer was missed.
        result.lastMs.push_back(*std::max_element(latencies.begin(), latencies.end()));
        linesDue += qsizetype(testStations.size());
        waitForLines(linesDue, result.problems);
    }
    compareLogged(result.problems);
    return result;
}

// Polls every meter for at most 50 ms: 1 ms when a station is in BadgeSent, so its readiness is
// checked again soon, or less when a resting station's next turn comes first. Bytes are taken only
// in AwaitingAnswer; otherwise they are noted as unexpected. The first bytes of a timed answer
// give its latency, and once as many bytes as due have come they are compared, and the station
// moves to AwaitingLine whether or not they matched.
Clock::time_point StationLoad::awaitMeters(Clock::time_point now, Clock::time_point end, StationLoadResult& result)
{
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
        m_lastProgress = now;
        if (station.step != Station::Step::AwaitingAnswer) {
            station.note(result.problems, QStringLiteral("unexpected bytes ") + QString::fromLatin1(bytes.toHex(' ')));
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
            station.note(result.problems, QStringLiteral("got %1 for %2")
                                              .arg(QString::fromLatin1(station.received.toHex(' ')),
                                                   QString::fromLatin1(station.due.toHex(' '))));
        } else if (station.exit) {
            ++result.doorsOpened;
        } else {
            ++result.answered;
        }
        station.step = Station::Step::AwaitingLine;
    }
    return now;
}

// Steps every station until the duration is over and none is mid-turn, so a turn begun before the
// end always finishes or is given up.
StationLoadResult StationLoad::run()
{
    StationLoadResult result;
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + m_options.duration;
    m_lastProgress = begin;
    // The stations start their turns spread over one period.
    for (const auto& station : m_stations)
        station->turnStart = begin + m_options.period * station->number / int(m_stations.size());
    Clock::time_point nextLogRead = begin;

    const auto finishTurn = [&](Station& station, Clock::time_point now) {
        station.step = Station::Step::Resting;
        // A late turn never pushes the schedule into the past: with a 2 s period, a turn due at 10
        // s that ends at 13 s makes the next one due at 13 s, not 12 s.
        station.turnStart = std::max(station.turnStart + m_options.period, now);
        ++station.turn;
    };
    const auto sendReply = [&](Station& station, Clock::time_point now) {
        const TurnKind& kind = station.kind();
        station.stepStart = now;
        // Timed from just before the write, as in TimeReplies.
        station.replySent = Clock::now();
        station.meter->send(kind.reply);
        station.due = kind.answer;
        // A half or garbled reply has no answer due, so it is not timed and goes straight to
        // waiting for its log line.
        station.timed = !kind.answer.isEmpty();
        result.answersDue += station.timed ? 1 : 0;
        station.expected << kind.logged;
        ++result.linesExpected;
        station.step = station.due.isEmpty() ? Station::Step::AwaitingLine : Station::Step::AwaitingAnswer;
    };
    // A step that waits on the program is given up only once the program has made no progress
    // anywhere for the patience.
    const auto givenUp = [&](const Station& station) { return silentTooLong(station.stepStart); };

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
                    // An exit station skips the reply step, waits for the door command untimed and
                    // expects an Out line.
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
                        station.badgeSent();
                    }
                    // The badge alternates between the station's two employees from one turn to
                    // the next.
                    station.reader->send(badge.toLatin1() + "\r\n");
                }
                break;
            case Station::Step::BadgeSent:
                readSteps();
                if (station.ready()) {
                    sendReply(station, now);
                } else if (givenUp(station)) {
                    station.note(result.problems, QStringLiteral("not ready for a reply, %1 of %2 ready steps")
                                                      .arg(station.readySteps)
                                                      .arg(station.readyWanted));
                    finishTurn(station, now);
                }
                break;
            case Station::Step::AwaitingAnswer:
            case Station::Step::AwaitingLine:
                // Only AwaitingLine ends on the log count, so a line that comes while the answer
                // is still awaited does not end the turn early.
                if (station.step == Station::Step::AwaitingLine && station.logged.size() >= station.expected.size()) {
                    finishTurn(station, now);
                    break;
                }
                if (givenUp(station)) {
                    station.note(result.problems, station.step == Station::Step::AwaitingAnswer
                                                      ? QStringLiteral("no answer, %1 of %2 bytes")
                                                            .arg(station.received.size())
                                                            .arg(station.due.size())
                                                      : QStringLiteral("no log line, %1 of %2 lines logged")
                                                            .arg(station.logged.size())
                                                            .arg(station.expected.size()));
                    finishTurn(station, now);
                }
                break;
            }
            // busy keeps the loop running past the end until every station is back in Resting.
            busy = busy || station.step != Station::Step::Resting;
        }
        if (now >= end && !busy)
            break;

        // Wait for the meters and boards, the next turn or the next look at the log.
        now = awaitMeters(now, end, result);
        // The log is read at most every 50 ms, whatever the meter polling does.
        if (now >= nextLogRead) {
            readLog(result.problems, &result.linesLogged);
            QCoreApplication::processEvents();
            noteOutput();
            nextLogRead = now + 50ms;
        }
    }

    // A line logged twice would show up right after the first one.
    readLog(result.problems, &result.linesLogged);
    compareLogged(result.problems);
    return result;
}

}  // namespace korvale::test
