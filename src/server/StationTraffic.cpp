#include "server/StationServer.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/SerialPort.h"
#include "server/RelayCommand.h"
#include "server/StationBadgeDecoders.h"
#include "server/StationEvaluation.h"
#include "server/StationFeedback.h"
#include "server/StationIdentification.h"
#include "server/StationReceive.h"
#include "server/StationRow.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace korvale {

namespace {

// A Casi-Rusco frame is read whole this long after its first byte; an RW-400 reply likewise.
constexpr qint32 CasiRuscoDelayMilliseconds = 200;
constexpr qint32 RW400DelayMilliseconds = 100;
constexpr qint16 SetupProblemTicks = 8;

const QString SetupProblemCaption = QStringLiteral("Setup problem.");
const QString SetupProblemText = QStringLiteral(
    "Please make sure that an RS232 reader type (HID, Casi, or General RS232) is selected the Setup Employee "
    "Selection window.");
const QString RelayNotSent = QStringLiteral("Exit door relay port error - door not opened");

bool isPulseOrHold(PortState state)
{
    switch (state) {
    case PortState::PassPulseDelay:
    case PortState::PassPulseLow:
    case PortState::FailPulseDelay:
    case PortState::FailPulseLow:
    case PortState::RelayHeld:
        return true;
    default:
        return false;
    }
}

}  // namespace

void StationServer::StationComPortOnComm(int port)
{
    if (port < 0 || port >= StationPortCount)
        return;
    const Settings& s = m_program.settings;
    const bool shared = s.SharedComPort != 0;
    if (IsReaderPort(port, shared) && s.BarCodeFlag == BarCode::RW400) {
        // The reader's reply is read whole on the tick, once the reader has sent all of it.
        if (!ComTimer(port).isActive())
            startTimer(port, RW400DelayMilliseconds);
        return;
    }
    // What the port announced: bytes that reach the device later announce themselves again.
    takeInput(port, StationComPort(port).readReceived());
    if (answersAtOnce(port)) {
        // The meter waits for its answer, and judging a reply never lets events run. The
        // answers leave as soon as no other reply waits; the grid shows the changes after them,
        // and the rows, timers and log lines of the answered replies follow the last answer.
        StationStatusGrid.holdChanges();
        m_answerBatch = true;
        handleInput(port);
        const bool left = answerWaitingReplies();
        m_answerBatch = false;
        recordAnswers();
        if (!left)
            afterAnswers();
        else if (!m_queueTimer->isActive())
            m_queueTimer->start();
        return;
    }
    // The port announces no more data while this runs, and a badge's work may let events run:
    // the bytes are only taken here and handled once the event has returned.
    if (std::exchange(m_inputQueued[size_t(port)], true))
        return;
    queue(StationOfPort(port, shared), [this, port] { handleInput(port); });
}

// Bytes a port's device sent join those of the port that wait to be handled.
void StationServer::takeInput(int port, const QByteArray& bytes)
{
    const bool shared = m_program.settings.SharedComPort != 0;
    reportDroppedBytes(StationOfPort(port, shared), IsReaderPort(port, shared) ? "reader" : "meter",
                       AppendToStationBuffer(m_input[size_t(port)], bytes));
}

// A reply is answered in its receive event when it needs nothing queued before it: the
// badge that identified its employee has been handled, and no other reply is being judged.
bool StationServer::answersAtOnce(int port) const
{
    const bool shared = m_program.settings.SharedComPort != 0;
    return !shared && !IsReaderPort(port, shared) && !m_evaluating
           && m_stationWork[size_t(StationOfPort(port, shared))] == 0;
}

// Replies that have come in on other meters are answered in the same go, before the grid,
// the log lines and the other ports' receive events: under a busy processor the event loop
// would otherwise let each wait for the work of the replies before it. Replies that come in
// meanwhile are looked for again, as a turn of the event loop for each costs more than its
// answer. Returns whether replies were left waiting for work of their own station to go first.
bool StationServer::answerWaitingReplies()
{
    const Settings& s = m_program.settings;
    bool left = false;
    // Bounded, as a device that sends without end would otherwise keep the loop here.
    for (int look = 0; look < MaxRemoteMeters; ++look) {
        const std::array<bool, StationPortCount> waiting = inputAtAwaitedMeters(true);
        bool taken = false;
        left = false;
        for (int station = 0; station < StationCount(s); ++station) {
            const int port = MeterPortOf(station, s.SharedComPort != 0);
            if (!waiting[size_t(port)])
                continue;
            // A badge of the station that is on its way goes first, in its own receive event.
            const int reader = ReaderPortOf(station);
            if (!answersAtOnce(port) || !m_input[size_t(reader)].isEmpty() || waiting[size_t(reader)]) {
                left = true;
                continue;
            }
            takeInput(port, StationComPort(port).readAll());
            handleInput(port);
            taken = true;
        }
        if (!taken)
            break;
    }
    return left;
}

void StationServer::queue(int station, std::function<void()> work)
{
    m_work.push_back({station, std::move(work)});
    if (station != NoStation)
        ++m_stationWork[size_t(station)];
    if (!m_queueTimer->isActive())
        m_queueTimer->start();
}

void StationServer::serialised(int station, std::function<void()> work)
{
    queue(station, std::move(work));
    runQueue();
}

void StationServer::runQueue()
{
    if (m_working || m_evaluating)
        return;
    const QScopedValueRollback working(m_working, true);
    while (answersGone() && !m_work.empty()) {
        const Work next = std::move(m_work.front());
        m_work.pop_front();
        next.run();
        if (next.station != NoStation)
            --m_stationWork[size_t(next.station)];
    }
}

bool StationServer::answersGone()
{
    // Bounded, as a device that sends without end would otherwise hold the queue.
    constexpr int MostRepliesFirst = 8;
    if (m_repliesFirst < MostRepliesFirst && repliesWaiting()) {
        ++m_repliesFirst;
        if (!m_queueTimer->isActive())
            m_queueTimer->start();
        return false;
    }
    m_repliesFirst = 0;
    afterAnswers();
    return true;
}

void StationServer::afterAnswers()
{
    if (std::exchange(m_answered, false))
        PassWrittenBytesOn();
    StationStatusGrid.releaseChanges();
}

bool StationServer::repliesWaiting() const
{
    const std::array<bool, StationPortCount> waiting = inputAtAwaitedMeters(false);
    return std::find(waiting.begin(), waiting.end(), true) != waiting.end();
}

// Which meter ports of stations whose employee is to test have bytes waiting, and with
// `readers` which of those stations' reader ports do: one look at all of them.
std::array<bool, StationPortCount> StationServer::inputAtAwaitedMeters(bool readers) const
{
    std::array<bool, StationPortCount> waiting{};
    const Settings& s = m_program.settings;
    if (s.SharedComPort != 0)
        return waiting;
    std::array<const AbstractSerialPort*, StationPortCount> asked{};
    for (int station = 0; station < StationCount(s); ++station) {
        const int port = MeterPortOf(station, false);
        const PortState state = table.PortStates[size_t(port)];
        if (state != PortState::AwaitingTest && state != PortState::ReplyArriving)
            continue;
        asked[size_t(port)] = m_ports[size_t(port)].get();
        if (readers)
            asked[size_t(ReaderPortOf(station))] = m_ports[size_t(ReaderPortOf(station))].get();
    }
    FindInputWaiting(asked, waiting);
    return waiting;
}

void StationServer::handleInput(int port)
{
    m_inputQueued[size_t(port)] = false;
    const QByteArray bytes = std::exchange(m_input[size_t(port)], {});
    if (bytes.isEmpty())
        return;
    const Settings& s = m_program.settings;
    const bool shared = s.SharedComPort != 0;
    const int station = StationOfPort(port, shared);
    if (shared) {
        const QByteArray cleaned = CleanSharedFragment(bytes);
        if (cleaned.isEmpty())
            return;
        // A reply being collected takes every fragment: its digits and letters are no badge.
        const bool collecting = table.PortStates[size_t(port)] == PortState::ReplyArriving;
        if (IsBadgeFragment(cleaned, collecting)) {
            takeReaderBytes(station, cleaned);
            readBadge(station, ReadGeneralBadge(table.stations[size_t(station)].StationReaderBuffer, s));
        } else {
            takeMeterBytes(station, cleaned);
            handleMeterText(station, port);
        }
        return;
    }
    if (IsReaderPort(port, shared)) {
        takeReaderBytes(station, bytes);
        handleReaderBytes(station, port);
        return;
    }
    takeMeterBytes(station, MaskTo7Bits(bytes));
    handleMeterText(station, port);
}

void StationServer::takeReaderBytes(int station, const QByteArray& bytes)
{
    StationRecord& record = table.stations[size_t(station)];
    record.ReaderLastByteAt = m_program.clock.now();
    reportDroppedBytes(station, "reader", AppendToStationBuffer(record.StationReaderBuffer, bytes));
}

void StationServer::takeMeterBytes(int station, const QByteArray& bytes)
{
    QByteArray& buffer = table.stations[size_t(station)].StationMeterBuffer;
    reportDroppedBytes(station, "meter", AppendToStationBuffer(buffer, bytes));
}

// A device that sends without end would fill the operations file with a line per event: a
// line goes there at the first drop and then after every further buffer's worth.
void StationServer::reportDroppedBytes(int station, const char* buffer, qsizetype dropped)
{
    if (dropped <= 0)
        return;
    qint64& total = m_droppedBytes[size_t(station)];
    qint64& reported = m_droppedBytesReported[size_t(station)];
    total += dropped;
    if (reported > 0 && total - reported < StationBufferLimit)
        return;
    reported = total;
    AppendOperationsLog(m_program.operationsLog(),
                        QStringLiteral("Station %1: %2 bytes of its %3 input dropped, %4 since start-up; it keeps the "
                                       "last %5 bytes.")
                            .arg(station + 1)
                            .arg(dropped)
                            .arg(QLatin1StringView(buffer))
                            .arg(total)
                            .arg(StationBufferLimit));
}

void StationServer::handleReaderBytes(int station, int port)
{
    const Settings& s = m_program.settings;
    StationRecord& record = table.stations[size_t(station)];
    switch (s.BarCodeFlag) {
    case BarCode::Hid5352:
        readBadge(station, ReadProximityBadge(record.StationReaderBuffer, s));
        return;
    case BarCode::CasiRusco:
        // The frame's later bytes only add to the buffer.
        if (!ComTimer(port).isActive())
            startTimer(port, CasiRuscoDelayMilliseconds);
        return;
    case BarCode::GeneralSerial:
        readBadge(station, ReadGeneralBadge(record.StationReaderBuffer, s));
        return;
    default:
        // A reader type without a serial reader: its text means nothing here.
        record.StationReaderBuffer.clear();
        showSetupProblem(port);
        return;
    }
}

void StationServer::showSetupProblem(int port)
{
    if (std::exchange(m_setupProblemShown[size_t(port)], true))
        return;
    const MessageCentre messages = m_program.messages();
    CloseMessageWindow(messages);
    if (beep)
        beep();
    ShowMessageWindow(messages, SetupProblemCaption, SetupProblemText, SetupProblemTicks, FlagFalse);
}

void StationServer::showRow(int station, const StationRowTexts& row)
{
    const int gridRow = station + 1;
    if (row.action)
        StationStatusGrid.setText(gridRow, ActionColumn, *row.action);
    if (row.employeeId)
        StationStatusGrid.setText(gridRow, EmployeeIdColumn, *row.employeeId);
    if (row.employeeName)
        StationStatusGrid.setText(gridRow, EmployeeNameColumn, *row.employeeName);
    if (row.readings)
        StationStatusGrid.setText(gridRow, ReadingsColumn, *row.readings);
}

void StationServer::handleMeterText(int station, int port)
{
    StationRecord& record = table.stations[size_t(station)];
    const MeterTextStep step = OnMeterText(table.PortStates[size_t(port)], record.StationMeterBuffer);
    switch (step.kind) {
    case MeterTextStep::Kind::Nothing:
        return;
    case MeterTextStep::Kind::Dropped:
        record.StationMeterBuffer.clear();
        return;
    case MeterTextStep::Kind::Collecting:
        table.PortStates[size_t(port)] = step.next;
        startTimer(port, step.interval.value_or(FragmentTimeoutMilliseconds));
        showRow(station, {{}, {}, {}, QString::fromLatin1(record.StationMeterBuffer)});
        return;
    case MeterTextStep::Kind::Complete:
        ComTimer(port).stop();
        table.PortStates[size_t(port)] = step.next;
        evaluateReply(station, port, std::exchange(record.StationMeterBuffer, {}));
        return;
    }
}

qint32 StationServer::positionOf(const StationEmployee& employee) const
{
    return employee.isSet() ? m_program.employees.findByIdentity(employee.id, employee.badge) : -1;
}

const EmployeeRecord* StationServer::employeeAt(const StationEmployee& employee)
{
    const EmployeeTable& employees = m_program.employees;
    const qint32 position = positionOf(employee);
    if (employees.isValidPosition(position))
        return &employees[position];
    return employee.isSet() ? &employee.record : nullptr;
}

void StationServer::evaluateReply(int station, int port, const QByteArray& reply)
{
    const QScopedValueRollback evaluating(m_evaluating, true);
    const Settings& s = m_program.settings;
    StationRecord& record = table.stations[size_t(station)];
    const StationEmployee employee = record.Employee;
    const EmployeeRecord* tested = employeeAt(employee);
    const std::optional<StationEvaluation> evaluation =
        tested ? CheckReadingsMultiple(reply, tested, s, m_program.test) : std::nullopt;
    if (!evaluation) {
        // Nobody is identified here: nothing is judged, answered or logged.
        table.PortStates[size_t(port)] = SendResultsBackToMeterMultiple(nullptr, false, s).next;
        return;
    }
    m_program.test.outcome() = evaluation->outcome;
    const TestOutcome outcome = evaluation->outcome;
    m_lastTestFailed[size_t(station)] = !evaluation->passed();

    // The meter waits for its answer: it goes out before the grid is touched, and before the
    // rest of the log line's road, whose files and data base may keep it waiting. The test is on
    // record before it is announced: its line is written first, without a wait.
    std::optional<LoggedTurn> logged = recordTurn(station, employee, StationTurn::Tested, outcome);
    const MeterResultStep result = SendResultsBackToMeterMultiple(&outcome, m_program.run.SendDetailByte != 0, s);
    if (!result.bytes.isEmpty()) {
        StationComPort(port).write(result.bytes);
        m_answered = true;
    }
    record.PulseWidth = result.pulseWidth;
    table.PortStates[size_t(port)] = result.next;
    AnsweredReply answered{station, port, reply, evaluation->passed(), result.interval, std::move(logged)};
    if (m_answerBatch)
        m_answeredReplies.push_back(std::move(answered));
    else
        recordAnswer(answered);
}

void StationServer::recordAnswers()
{
    for (const AnsweredReply& answered : m_answeredReplies)
        recordAnswer(answered);
    m_answeredReplies.clear();
}

void StationServer::recordAnswer(const AnsweredReply& answered)
{
    const int station = answered.station;
    showRow(station, {QStringLiteral("Checking Readings"), {}, {}, QString::fromLatin1(answered.reply)});
    showRow(station, {answered.passed ? QStringLiteral("Pass") : QStringLiteral("Fail"), {}, {}, {}});
    if (answered.interval)
        startTimer(answered.port, *answered.interval);
    if (answered.logged)
        settleTurn(*answered.logged, true);
}

void StationServer::logTurn(int station, const StationEmployee& employee, StationTurn turn, const TestOutcome& test,
                            bool withGridRow)
{
    if (const std::optional<LoggedTurn> logged = recordTurn(station, employee, turn, test))
        settleTurn(*logged, withGridRow);
}

std::optional<StationServer::LoggedTurn> StationServer::recordTurn(int station, const StationEmployee& employee,
                                                                   StationTurn turn, const TestOutcome& test)
{
    EmployeeTable& employees = m_program.employees;
    const qint32 position = positionOf(employee);
    const EmployeeRecord* found = employeeAt(employee);
    if (!found)
        return std::nullopt;
    // Everything is taken now: the rest of the line's road follows the replies waiting meanwhile,
    // and lets events run, which may read the names file anew or judge the next reply.
    if (employees.isValidPosition(position))
        employees.CurrentEmployee = position;
    LoggedTest line = loggedTest(test);
    if (turn == StationTurn::ComFail)
        line.ComFailFlag = FlagTrue;
    const LogLineKind kind = turn == StationTurn::Exit ? LogLineKind::Exit : LogLineKind::Test;
    const QDateTime now = m_program.clock.nowAtLocalOffset();
    return LoggedTurn{station, *found, turn, test, now,
                      RecordLogLine(m_program.testLog(), kind, *found, line,
                                    StationText(m_program.settings.TestStationId, station), now)};
}

void StationServer::settleTurn(const LoggedTurn& logged, bool withGridRow)
{
    queue(NoStation, [this, turn = logged, withGridRow]() mutable {
        ShowOutcome(m_program.messages(), SettleLogLine(m_program.testLog(), turn.line));
        if (withGridRow)
            AddLogGridRow(LogGrid, MeasurementLogRow(turn.now, turn.station, turn.employee, turn.turn, turn.test),
                          logGridRows ? logGridRows() : m_program.run.LogGridRows);
    });
}

void StationServer::readBadge(int station, const StationBadgeReading& reading)
{
    StationRecord& record = table.stations[size_t(station)];
    showRow(station, reading.row);
    if (!reading.emptiesBuffer())
        return;
    record.StationReaderBuffer.clear();
    if (reading.kind == StationBadgeReading::Kind::Refused) {
        if (reading.beep && beep)
            beep();
        if (!reading.message.isEmpty())
            ShowMessage(m_program.messages(), reading.message, StationMessageSeconds);
        return;
    }
    if (reading.kind != StationBadgeReading::Kind::Badge)
        return;

    const Settings& s = m_program.settings;
    const int port = MeterPortOf(station, s.SharedComPort != 0);
    const StationBeforeReading before{record.Employee, table.PortStates[size_t(port)], ComTimer(port).interval(),
                                      m_lastTestFailed[size_t(station)]};
    StopMeterTimer(station);
    const StationIdentification identified =
        IdentifyAtStation(m_program.names(), m_program.messages(), *m_remote, station, reading, before);
    record.Employee = identified.employee;
    m_lastTestFailed[size_t(station)] = false;
    showRow(station, identified.row);
    if (identified.beep && beep)
        beep();
    if (identified.kind == StationIdentification::Kind::OpenDoor) {
        if (openDoor(station, identified.doorPort, identified.relay.bytes)) {
            startTimer(port, identified.interval.value_or(identified.relay.holdMilliseconds()));
            logTurn(station, identified.employee, StationTurn::Exit, m_program.test);
        }
        return;
    }
    // The state is set before the exit line, whose file may let events run.
    table.PortStates[size_t(port)] = identified.next;
    if (identified.next == PortState::AwaitingTest)
        qCDebug(lcSteps, "station %d ready for a reply", station + 1);
    if (identified.interval)
        startTimer(port, *identified.interval);
    if (identified.leaving)
        logTurn(station, *identified.leaving, StationTurn::Exit, m_program.test, false);
}

bool StationServer::openDoor(int station, qint64 doorPort, const QByteArray& command)
{
    const bool shared = m_program.settings.SharedComPort != 0;
    const int meterPort = MeterPortOf(station, shared);
    const std::optional<int> relayPort = RelayPortIndex(table, doorPort, shared);
    bool sent = relayPort && StationComPort(*relayPort).isOpen();
    // The board takes its command a byte at a time; a byte that fails ends it.
    for (qsizetype i = 0; sent && i < command.size(); ++i)
        sent = StationComPort(*relayPort).write(command.mid(i, 1));
    if (!sent) {
        showRow(station, {RelayNotSent, {}, {}, QString()});
        table.PortStates[size_t(meterPort)] = PortState::Idle;
        return false;
    }
    m_answered = true;
    table.stations[size_t(station)].StationTestEnded = FlagTrue;
    table.PortStates[size_t(meterPort)] = PortState::RelayHeld;
    return true;
}

void StationServer::ComTimerTick(int port)
{
    if (port < 0 || port >= StationPortCount)
        return;
    const bool shared = m_program.settings.SharedComPort != 0;
    ComTimer(port).stop();
    const int station = StationOfPort(port, shared);
    if (IsReaderPort(port, shared)) {
        serialised(station, [this, port, station] { readerTick(station, port); });
        return;
    }
    const PortState state = table.PortStates[size_t(port)];
    // Pulses and holds touch only their own port and must keep their time.
    if (isPulseOrHold(state)) {
        meterTick(port, state);
        return;
    }
    serialised(station, [this, port, state] {
        // A badge or reply handled meanwhile has moved the port on; the tick is then past.
        if (table.PortStates[size_t(port)] != state || ComTimer(port).isActive())
            return;
        meterTick(port, state);
    });
}

void StationServer::readerTick(int station, int port)
{
    const Settings& s = m_program.settings;
    AbstractSerialPort& serial = StationComPort(port);
    if (s.BarCodeFlag == BarCode::RW400) {
        takeReaderBytes(station, serial.readAll());
        // The reader answers the next card only on a port opened anew.
        if (serial.isOpen()) {
            serial.close();
            serial.open();
        }
    }
    readBadge(station, ReadProximityBadge(table.stations[size_t(station)].StationReaderBuffer, s));
}

// Drops what the port holds that its receive event has not taken yet; what it took is the
// station's already and is handled in its turn.
void StationServer::flushInput(int port)
{
    AbstractSerialPort& serial = StationComPort(port);
    serial.clearInput();
    serial.readAll();
}

void StationServer::meterTick(int port, PortState state)
{
    const Settings& s = m_program.settings;
    const int station = StationOfPort(port, s.SharedComPort != 0);
    StationRecord& record = table.stations[size_t(station)];
    const MeterTick tick =
        MeterTimerTick(state, StationStatusGrid.text(station + 1, ActionColumn), record.PulseWidth, s);
    if (tick.controlLine)
        StationComPort(port).setDtr(*tick.controlLine);
    if (tick.flushInput)
        flushInput(port);
    table.PortStates[size_t(port)] = tick.next;
    if (tick.interval)
        startTimer(port, *tick.interval);
    if (tick.action)
        StationStatusGrid.setText(station + 1, ActionColumn, *tick.action);
    if (tick.testEnded)
        record.StationTestEnded = FlagTrue;
    const StationEmployee employee = record.Employee;
    if (tick.clearEmployee)
        record.Employee.clear();
    if (tick.comFail) {
        record.StationMeterBuffer.clear();
        m_program.test.ComFailFlag = FlagTrue;
        logTurn(station, employee, StationTurn::ComFail, m_program.test);
    }
    if (tick.writeExitLine)
        logTurn(station, employee, StationTurn::Exit, m_program.test, false);
    if (tick.message)
        ShowMessage(m_program.messages(), *tick.message, StationMessageSeconds);
}

void StationServer::BlinkIfOkToTestTick()
{
    const Settings& s = m_program.settings;
    const int stations = StationCount(s);
    for (int station = 0; station < stations; ++station) {
        const int port = MeterPortOf(station, s.SharedComPort != 0);
        AbstractSerialPort& serial = StationComPort(port);
        if (BlinksOkToTest(s, table.PortStates[size_t(port)], serial.isOpen()))
            serial.write(StationOkToTestBlink.toByteArray());
    }
}

}  // namespace korvale
