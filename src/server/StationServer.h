#pragma once

#include "common/TestLog.h"
#include "common/TestOutcome.h"
#include "platform/Flag.h"
#include "server/GridTexts.h"
#include "server/MeasurementLog.h"
#include "server/StationTable.h"
#include "station/RemoteNamesDatabase.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace korvale {

class AbstractSerialPort;
class Program;
struct EmployeeRecord;
struct StationBadgeReading;
struct StationRowTexts;

using SerialPortFactory = std::function<std::unique_ptr<AbstractSerialPort>()>;

// Columns of the station status grid; the row of station s is s + 1.
enum StationStatusColumn {
    StationColumn = 0,
    NameColumn = 1,
    StatColumn = 2,
    ActionColumn = 3,
    EmployeeIdColumn = 4,
    EmployeeNameColumn = 5,
    ReadingsColumn = 6,
};

// The station server: the ports and timers of the stations, their start-up, the periodic
// check that reopens ports found closed, the shutdown, and the texts of the two station
// grids. It writes what happened into the grid texts and the message window; the main
// window shows the texts and runs the port check's timer.
//
// Between start-up and shutdown it serves the stations: what a port receives is taken into
// the station's buffers, badges are identified, replies judged, answered and logged, and each
// port's timer drives its state. A meter's complete reply is judged and answered in its
// receive event, unless work of its own station is still queued, and so are the replies
// waiting on the other meters and those that come in meanwhile; their rows and timers follow
// the last answer, their log lines and measurement log rows the queue. The queued work
// (badges, ticks, log lines) runs one piece after the other, each to its end before the next
// begins, even when it waits for the log file or a message window with events running: what
// arrives meanwhile is queued behind it, in order. Replies that wait to be answered go before
// the next piece, so no station's answer waits for another station's log line, message window
// or names rewrite.
class StationServer : public QObject {
    Q_OBJECT

public:
    // `makePort` makes the station ports, one per port index.
    StationServer(Program& program, const SerialPortFactory& makePort, QObject* parent = nullptr);
    ~StationServer() override;

    // Builds the grid texts and opens the ports of the active stations. `portsReady` becomes
    // true once every port has been gone through. Returns the interval in milliseconds at
    // which the port check is to run, or 0 when the check is not to be started.
    int StartRemoteStations(Flag& portsReady);

    // One tick of the port check: reopens the ports of active stations found closed, writes
    // every station's port status, resets the stations that are not active.
    void CheckClosedComports(Flag& portsReady);

    // Closes the open ports of the active stations as the program ends.
    void CloseRemoteComStations();

    void StopMeterTimer(int station);

    // The receive event of port `port`: takes what has arrived and has it handled.
    void StationComPortOnComm(int port);
    // The tick of ComTimer(port). The timer's events tick only once the tick is due on the
    // program clock, and the blink timer's only as that clock moves on.
    void ComTimerTick(int port);
    // The tick of the blink timer: waiting meters are told to blink.
    void BlinkIfOkToTestTick();

    // The remote employee database of the look-ups; none: not set up.
    void setRemoteNames(RemoteNamesDatabase* remote) { m_remote = remote ? remote : &m_remoteNotSetUp; }

    AbstractSerialPort& StationComPort(int port) { return *m_ports[size_t(port)]; }
    QTimer& ComTimer(int port) { return *m_timers[size_t(port)]; }

    StationTable table;
    GridTexts StationStatusGrid;
    GridTexts LogGrid;
    // The system beep that goes with a port error's window and with a station's refused badge.
    std::function<void()> beep;
    // The rows the measurement log grid grows to; the window that shows it knows its height.
    std::function<int()> logGridRows;

private:
    struct Pass;
    class PortSteps;

    void buildGrids();
    void setStat(int station, const QString& text);
    bool mapPort(qint64 com, qint32 port);
    // Closes the port of `port` and opens it again on `com` with `settings`, each failed step
    // counted in `steps`.
    AbstractSerialPort& reopenPort(int port, qint64 com, const QString& settings, bool discardNulls, PortSteps& steps);
    void openMeterPort(int port, qint64 com, const QString& settings, PortSteps& steps);
    void openReaderPort(int port, qint64 com, PortSteps& steps);
    bool setPortNumber(AbstractSerialPort& port, qint64 com);
    void reportPortError(Pass& pass, int station, qint64 com, const QString& systemReason);
    void resetInactive(int port);
    bool replyArriving(int station) const;
    bool badgeArriving(int station) const;
    void noMeterPort(Pass& pass, int station, bool active);
    void reportMissingMeterPorts(const Pass& pass);
    void startTimer(int port, qint32 intervalMs);

    // Queued work of `station` (NoStation: a log line, which answers do not wait for): runs now
    // when nothing else runs and no reply waits to be answered, else after what runs.
    void serialised(int station, std::function<void()> work);
    void queue(int station, std::function<void()> work);
    void runQueue();
    // True when no reply waits to be answered and the answers written have been passed on;
    // false has the queue run again once the event loop has taken the replies.
    bool answersGone();
    // Passes the answers written on and lets the grid show what changed meanwhile.
    void afterAnswers();
    // Bytes wait on the meter port of a station whose employee is to test.
    bool repliesWaiting() const;
    std::array<bool, StationPortCount> inputAtAwaitedMeters(bool readers) const;
    bool answersAtOnce(int port) const;
    bool answerWaitingReplies();
    void takeInput(int port, const QByteArray& bytes);
    void handleInput(int port);
    void takeReaderBytes(int station, const QByteArray& bytes);
    void takeMeterBytes(int station, const QByteArray& bytes);
    void handleReaderBytes(int station, int port);
    void handleMeterText(int station, int port);
    // A station's turn as its log line has recorded it, before the rest of the line's road
    // (SettleLogLine) and the measurement log row, which the queue runs.
    struct LoggedTurn {
        int station;
        EmployeeRecord employee;
        StationTurn turn;
        TestOutcome test;
        QDateTime now;
        RecordedLine line;
    };
    // Judges the reply, records its line and answers the meter; the rest of its turn is
    // recorded at once, or within a batch of answers once the batch's last answer has gone.
    void evaluateReply(int station, int port, const QByteArray& reply);
    struct AnsweredReply {
        int station;
        int port;
        QByteArray reply;
        bool passed;
        std::optional<qint32> interval;
        std::optional<LoggedTurn> logged;
    };
    // The grid row, the port's timer and the log line of an answered reply.
    void recordAnswer(const AnsweredReply& answered);
    void recordAnswers();
    void readBadge(int station, const StationBadgeReading& reading);
    // Sends the relay command; false when it could not, and the door stayed shut.
    bool openDoor(int station, qint64 doorPort, const QByteArray& command);
    void readerTick(int station, int port);
    void meterTick(int port, PortState state);
    void flushInput(int port);
    void showSetupProblem(int port);
    void showRow(int station, const StationRowTexts& row);
    // Where the employee is in the table now; -1 for nobody.
    qint32 positionOf(const StationEmployee& employee) const;
    // The employee's record as the table holds it now, or as identified when the table no
    // longer holds them; null for nobody.
    const EmployeeRecord* employeeAt(const StationEmployee& employee);
    // The log line of a station's turn, and its measurement log row when asked; a visitor who
    // leaves has a line only. The line is written at once (RecordLogLine), the rest is queued.
    void logTurn(int station, const StationEmployee& employee, StationTurn turn, const TestOutcome& test,
                 bool withGridRow = true);
    // The line of the turn written, without a wait; none for nobody.
    std::optional<LoggedTurn> recordTurn(int station, const StationEmployee& employee, StationTurn turn,
                                         const TestOutcome& test);
    // The rest of the turn's line and its row, queued.
    void settleTurn(const LoggedTurn& logged, bool withGridRow);
    void reportDroppedBytes(int station, const char* buffer, qsizetype dropped);

    Program& m_program;
    std::array<std::unique_ptr<AbstractSerialPort>, StationPortCount> m_ports;
    std::array<QTimer*, StationPortCount> m_timers{};
    // When each port's tick is due on the program clock.
    std::array<std::chrono::milliseconds, StationPortCount> m_tickDue{};
    QTimer* m_blinkTimer = nullptr;
    // The program clock's time at the last blink, or at the blinks' start.
    std::chrono::milliseconds m_blinkedAt{0};
    RemoteNamesNotSetUp m_remoteNotSetUp;
    RemoteNamesDatabase* m_remote = &m_remoteNotSetUp;

    // Bytes a port's receive event took that are not handled yet, and whether their handling
    // is queued.
    std::array<QByteArray, StationPortCount> m_input;
    std::array<bool, StationPortCount> m_inputQueued{};
    std::array<bool, StationPortCount> m_setupProblemShown{};
    // Bytes dropped from full buffers since start-up, and the count the operations file was last told.
    std::array<qint64, MaxRemoteMeters + 1> m_droppedBytes{};
    std::array<qint64, MaxRemoteMeters + 1> m_droppedBytesReported{};
    // The station's employee failed the last reply and has the retest time.
    std::array<bool, MaxRemoteMeters + 1> m_lastTestFailed{};
    struct Work {
        int station;
        std::function<void()> run;
    };
    static constexpr int NoStation = -1;
    std::deque<Work> m_work;
    // The pieces of each station's work queued or running; its replies wait for them.
    std::array<int, MaxRemoteMeters + 1> m_stationWork{};
    bool m_working = false;
    bool m_evaluating = false;
    // Replies are being answered together: what follows their answers waits in m_answeredReplies.
    bool m_answerBatch = false;
    std::vector<AnsweredReply> m_answeredReplies;
    // Result bytes were written and not yet passed on (PassWrittenBytesOn).
    bool m_answered = false;
    // Times in a row the queue let waiting replies go first.
    int m_repliesFirst = 0;
    // Runs the queue once the event loop has handed over what arrived.
    QTimer* m_queueTimer = nullptr;
    // A start-up or check is going through the ports; its message windows let the check's
    // timer tick, which then waits for the next one.
    bool m_goingThroughPorts = false;
};

}  // namespace korvale
