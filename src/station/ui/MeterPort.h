#pragma once

#include "common/EmployeeTable.h"
#include "platform/SerialPort.h"
#include "station/ReplyCollector.h"
#include "station/ResultPulse.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QTimer;

namespace korvale {

class CartoonForm;
class PressForm;
class Program;
class RS232Form;
struct RecordedLine;
struct TestRun;

// What the rest of the station does for a test. The main window sets these up; unset hooks
// do nothing (beep and tagPrinter have working defaults).
struct TestStationHooks {
    std::function<void(bool enabled)> setMainWindowEnabled;
    // The test window has closed (the main window takes the next employee).
    std::function<void()> testWindowClosed;
    // Badge text that came on the meter port shared with the reader, for the reader's decoder.
    std::function<void(const QString& text)> sharedPortBadge;
    std::function<void()> showSimForm;
    std::function<void()> closeSimForm;
    // The test window's self-service: F1 rename, new test password, leave editor.
    std::function<void()> renameEmployee;
    std::function<void()> changeTestPassword;
    std::function<void()> changeLeave;
    std::function<void()> beep;
    std::function<std::unique_ptr<QPrinter>()> tagPrinter;
};

// The meter side of the single station: the meter port Comm1, the collecting of the meter's
// reply, its evaluation and outcome, the result sent back to the meter, and the windows of a
// running test (the test window, the press-button window and the result pictures), which
// load when first touched and unload when closed. The main window owns it.
class MeterPort : public QObject {
    Q_OBJECT

public:
    MeterPort(Program& program, std::unique_ptr<AbstractSerialPort> comm1);
    ~MeterPort() override;

    Program& program() { return m_program; }

    AbstractSerialPort& Comm1;
    TestStationHooks hooks;

    // The test window: null when it is not open. LoadTestWindow opens it (hidden) when it is
    // not open yet and keeps the employee at CurrentEmployee as the tested one.
    RS232Form* testWindow() const { return m_testWindow; }
    RS232Form& LoadTestWindow();
    // Closes the test window; during an evaluation the close waits until the evaluation
    // has finished.
    void requestTestWindowClose();

    // The press-button and result-picture windows; touching one loads it (hidden).
    PressForm& pressForm();
    bool pressFormLoaded() const { return m_pressForm != nullptr; }
    void UnloadPressForm();
    CartoonForm& cartoonForm();
    bool cartoonFormLoaded() const { return m_cartoonForm != nullptr; }
    void UnloadCartoonForm();

    // Makes the meter port ready unless it is open already.
    void OpenMeterPort();

    // The receive event of Comm1. A reply's overflow of the collector is noted once in the
    // operations file until the collected text is next emptied.
    void Comm1_Receive();
    // The reply being collected on Comm1.
    ReplyCollector& reply() { return m_reply; }
    const ReplyCollector& reply() const { return m_reply; }
    // Readies the station for a (new) reply.
    void ResetMeterReception();
    // The reply's deadline has passed (the test window's timer): a reply not judged yet is
    // judged as it is.
    void ReplyDeadlinePassed();
    // Evaluates the collected reply for the tested employee and carries the outcome out.
    void CheckReadings();

    // Sends the result bytes of the current statuses, and starts the pulse of the meter
    // control line. The bytes go out at once; the pulse runs on its timer and the evaluation
    // lasts until the line is on again.
    void SendResultsBytes();
    void SendResultsPulse();

    void AlarmBeep();

    // An evaluation and its outcome are being carried out. Badges that arrive meanwhile are
    // kept until evaluationFinished.
    bool evaluationRunning() const { return m_evaluating > 0; }

    // The tested employee, found again by ID and badge (positions change when the names file
    // is read again); CurrentEmployee points at it. Null when the employee is gone.
    const EmployeeRecord* testEmployee();
    // The employee the test started for: as the table holds them now, or as they were when
    // last found once a replacement of the table (an import, a re-read names file) has dropped
    // them, since a test once started is judged and logged for its employee. Null only when
    // the window opened for nobody.
    const EmployeeRecord* employeeUnderTest();

signals:
    void evaluationFinished();

private:
    class EvaluationScope;

    void UnloadTestWindow();
    // Judges the collected reply; `justCame` when data that just came made it whole, whose
    // arrival the test window's timers are then told of.
    void judgeReply(bool justCame);
    // The test window's timers on data of a reply: no waiting blink, and the time to leave
    // the window counts from now while the reply is not judged.
    void replyCame(RS232Form& window);
    void pulseFinished();
    void endEvaluationStep();
    // `line` is the test's line, recorded before the answer and settled here.
    void carryOutJudgedTest(RS232Form& window, const TestRun& run, RecordedLine& line);
    void carryOutComFail(RS232Form& window, const TestRun& run, RecordedLine& line);
    void carryOutClosingSteps(RS232Form& window, const TestRun& run);
    void showInstruction(RS232Form& window, const TestRun& run);

    Program& m_program;
    std::unique_ptr<AbstractSerialPort> m_comm1;
    RS232Form* m_testWindow = nullptr;
    PressForm* m_pressForm = nullptr;
    CartoonForm* m_cartoonForm = nullptr;
    // The tested employee as last found in the table.
    std::optional<EmployeeRecord> m_testEmployee;
    int m_evaluating = 0;
    bool m_closeRequested = false;
    ResultPulse m_pulse;
    bool m_pulseHoldsEvaluation = false;
    ReplyCollector m_reply;
};

}  // namespace korvale
