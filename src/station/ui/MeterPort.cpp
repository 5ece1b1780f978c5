#include "station/ui/MeterPort.h"

#include "common/MessageWindow.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "station/ui/CartoonForm.h"
#include "station/ui/FormLook.h"
#include "station/MeterFeedback.h"
#include "station/PortProblem.h"
#include "station/ReadingCheck.h"
#include "station/ui/PassTag.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"
#include "station/TestRun.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace korvale {

namespace {

constexpr int AlarmBeeps = 9;

// A window loaded on demand is deleted once the event that closed it has finished, as the
// close may come from inside one of its own handlers.
template <typename Window>
void retire(Window*& window)
{
    Window* closing = std::exchange(window, nullptr);
    closing->hide();
    closing->deleteLater();
}

}  // namespace

// Keeps close requests for the test window and badges waiting while an evaluation runs;
// they are carried out when it has finished.
class MeterPort::EvaluationScope {
public:
    explicit EvaluationScope(MeterPort& meter)
        : m_meter(meter)
    {
        ++m_meter.m_evaluating;
    }
    ~EvaluationScope() { m_meter.endEvaluationStep(); }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

private:
    MeterPort& m_meter;
};

MeterPort::MeterPort(Program& program, std::unique_ptr<AbstractSerialPort> comm1)
    : Comm1(*comm1)
    , m_program(program)
    , m_comm1(std::move(comm1))
    , m_pulse(Comm1, program.clock, this)
{
    hooks.beep = [] { QApplication::beep(); };
    hooks.tagPrinter = [] { return DefaultTagPrinter(); };
    connect(&Comm1, &AbstractSerialPort::received, this, &MeterPort::Comm1_Receive);
    connect(&m_pulse, &ResultPulse::finished, this, &MeterPort::pulseFinished);
}

MeterPort::~MeterPort()
{
    Comm1.disconnect(this);
    delete m_testWindow;
    delete m_pressForm;
    delete m_cartoonForm;
}

RS232Form& MeterPort::LoadTestWindow()
{
    if (!m_testWindow) {
        const EmployeeRecord* employee = std::as_const(m_program.employees).current();
        m_testEmployee = employee ? std::optional(*employee) : std::nullopt;
        m_closeRequested = false;
        m_testWindow = new RS232Form(m_program, *this);
        m_testWindow->Form_Load();
    }
    return *m_testWindow;
}

void MeterPort::requestTestWindowClose()
{
    if (evaluationRunning()) {
        m_closeRequested = true;
        return;
    }
    if (m_testWindow)
        UnloadTestWindow();
}

void MeterPort::UnloadTestWindow()
{
    // The closing steps let events run (log retries, messages); the window is gone for them.
    RS232Form* window = std::exchange(m_testWindow, nullptr);
    window->LeaveFormTimer->stop();
    window->Timer1->stop();
    window->Form_Unload();
    retire(window);
}

PressForm& MeterPort::pressForm()
{
    if (!m_pressForm) {
        m_pressForm = new PressForm(m_program);
        m_pressForm->Form_Load();
        m_program.test.TestInProgress = 1;
    }
    return *m_pressForm;
}

void MeterPort::UnloadPressForm()
{
    if (!m_pressForm)
        return;
    m_pressForm->Form_Unload();
    m_program.test.TestInProgress = 0;
    retire(m_pressForm);
}

CartoonForm& MeterPort::cartoonForm()
{
    if (!m_cartoonForm) {
        m_cartoonForm = new CartoonForm(*this);
        m_cartoonForm->Form_Load();
    }
    return *m_cartoonForm;
}

void MeterPort::UnloadCartoonForm()
{
    if (!m_cartoonForm)
        return;
    m_cartoonForm->Timer1->stop();
    retire(m_cartoonForm);
}

const EmployeeRecord* MeterPort::testEmployee()
{
    if (!m_testEmployee)
        return nullptr;
    EmployeeTable& employees = m_program.employees;
    const qint32 position = employees.findByIdentity(m_testEmployee->EmpId, m_testEmployee->EmpBadge);
    if (position < 0)
        return nullptr;
    employees.CurrentEmployee = position;
    // Read only: a record handed out for change is filed again at every later look-up.
    const EmployeeRecord& found = std::as_const(employees)[position];
    // What changed of the employee meanwhile (limits, a new name) counts for the test.
    if (!(found == *m_testEmployee))
        m_testEmployee = found;
    return &found;
}

const EmployeeRecord* MeterPort::employeeUnderTest()
{
    if (const EmployeeRecord* found = testEmployee())
        return found;
    return m_testEmployee ? &*m_testEmployee : nullptr;
}

void MeterPort::OpenMeterPort()
{
    Program& p = m_program;
    BusyCursor busy(p.ui);
    if (Comm1.isOpen())
        return;

    QString settings = p.settings.bUse8DataBits != 0 ? QStringLiteral("9600,N,8,1") : QStringLiteral("9600,N,7,1");
    if (p.settings.SharedComPort != 0) {
        settings = QStringLiteral("9600,N,8,1");
        Comm1.setNullDiscard(true);
    }
    Comm1.setCommPort(p.settings.ComboComport, p.files.ProgramDir);
    Comm1.setSettings(settings);
    if (!Comm1.open()) {
        const QString reason = Comm1.lastError();
        CloseMessageWindow(p.messages());
        if (hooks.beep)
            hooks.beep();
        ShowMessageWindow(p.messages(), PortProblemCaption(),
                          PortProblemText(PortAttempt::Open, p.settings.ComboComport, p.files.ProgramDir, reason), 8,
                          FlagFalse);
    }
    // Lines the pseudo-terminals of a test bench refuse are recorded by the port; the port
    // itself works. On a port that did not open these only set what it will take on opening.
    Comm1.setDtr(false);
    Comm1.setDtr(true);
    Comm1.setRts(false);
    Comm1.readAll();
    m_reply.clear();
}

void MeterPort::Comm1_Receive()
{
    Program& p = m_program;
    const ReplyCollector::Port port{p.settings.SharedComPort != 0, p.test.TestInProgress != 0, m_testWindow != nullptr};
    if (!ReplyCollector::takesData(port)) {
        // The next test drops whatever came before it anyway; taken away now, a meter or a
        // line that chatters between tests cannot fill the memory meanwhile.
        if (!port.testInProgress)
            Comm1.readAll();
        return;
    }
    if (m_pulse.running())
        return;  // the pulse drops what comes meanwhile
    const ReplyCollector::Fed fed = m_reply.feed(Comm1.readReceived(), port);
    if (fed.overflowed) {
        AppendOperationsLog(p.operationsLog(),
                            QStringLiteral("The meter sent more than %1 characters during one test; the "
                                           "characters beyond were dropped.")
                                .arg(ReplyCollector::InputLimit));
    }

    switch (fed.outcome) {
    case ReplyCollector::Outcome::Nothing:
    case ReplyCollector::Outcome::Dropped:
        return;
    case ReplyCollector::Outcome::IllegalBadge:
        ShowMessage(p.messages(), QStringLiteral("Illegal character found in card reader stream.  Please scan again."),
                    2);
        return;
    case ReplyCollector::Outcome::Badge:
        if (hooks.sharedPortBadge)
            hooks.sharedPortBadge(fed.badge);
        return;
    case ReplyCollector::Outcome::BadgeDuringTest:
        // A badge scanned during the test ends it.
        requestTestWindowClose();
        return;
    case ReplyCollector::Outcome::Receiving:
    case ReplyCollector::Outcome::Complete:
        break;
    }

    Comm1.clearOutput();
    if (fed.outcome == ReplyCollector::Outcome::Complete) {
        // The evaluation shows the reply itself and sets the window's timers once the meter
        // has its answer.
        judgeReply(true);
        return;
    }
    RS232Form* window = m_testWindow;
    if (!window)
        return;
    replyCame(*window);
    window->RSinLabel->setText(m_reply.text());
    if (fed.deadlineSet)
        window->Timer1->start(int(ReplyCollector::CompletionTime.count()));
}

void MeterPort::replyCame(RS232Form& window)
{
    window.BlinkIfOkToTestTimer->stop();
    if (!m_reply.judged())
        window.LeaveFormTimer->start(m_program.settings.RetestSeconds * 1000);
}

void MeterPort::ResetMeterReception()
{
    Program& p = m_program;
    if (p.settings.Simulation == 0) {
        Comm1.readAll();
        if (m_testWindow)
            m_testWindow->CancelButton->setFocus();
    }
    m_reply.reset();
    if (m_testWindow)
        m_testWindow->Timer1->stop();
    if (m_testWindow) {
        if (p.settings.BlinkLedIfOkToTest != 0)
            m_testWindow->BlinkIfOkToTestTimer->start();
        else
            m_testWindow->BlinkIfOkToTestTimer->stop();
    }
}

void MeterPort::ReplyDeadlinePassed()
{
    if (m_reply.deadlinePassed())
        CheckReadings();
}

void MeterPort::CheckReadings()
{
    judgeReply(false);
}

void MeterPort::judgeReply(bool justCame)
{
    Program& p = m_program;
    CurrentTest& test = p.test;
    if (!m_testWindow)
        return;  // a reply is judged only in its test window
    const EmployeeRecord* employee = employeeUnderTest();
    if (!employee) {
        // The window opened for nobody: there is no one to judge the reply for, so the test
        // ends.
        if (justCame)
            replyCame(*m_testWindow);
        m_reply.markJudged();
        requestTestWindowClose();
        return;
    }
    EvaluationScope evaluation(*this);
    // Closing waits for the end of the evaluation, so the test window stays open throughout.
    RS232Form& window = *m_testWindow;

    // The meter waits for its answer: the result bytes go out before anything is laid out for
    // the windows, whose texts come with a second judgement of the same reply, and before the
    // window's timers are set (no event runs in between). The test is on record before it is
    // announced: its line is written first, without a wait, and synced after the answer.
    const TestOutcome before = test.outcome();
    test.outcome() = JudgeReadings(m_reply.text(), *employee, p.settings, before);
    RecordedLine line = RecordTestLogLine(p.testLog(), *employee, test, p.settings.TestStationId);
    if (test.ComFailFlag == FlagFalse) {
        SendResultsBytes();
        PassWrittenBytesOn();
    }
    if (justCame)
        replyCame(window);
    m_reply.markJudged();
    const TestRun run = RunTest(*employee, m_reply.text(), p.settings, p.language, before);

    if (hooks.closeSimForm)
        hooks.closeSimForm();
    UnloadPressForm();
    UnloadCartoonForm();
    CloseMessageWindow(p.messages());

    window.RSinLabel->setText(m_reply.text());
    window.showReadingCheck(run.check);

    if (run.judged())
        carryOutJudgedTest(window, run, line);
    else
        carryOutComFail(window, run, line);
    carryOutClosingSteps(window, run);
}

void MeterPort::carryOutComFail(RS232Form& window, const TestRun& run, RecordedLine& line)
{
    SettleTestLogLine(m_program.testLog(), m_program.messages(), line);
    showInstruction(window, run);
}

void MeterPort::carryOutJudgedTest(RS232Form& window, const TestRun& run, RecordedLine& line)
{
    // The animation rests while the control line is pulsed. Loading the press-button window
    // again marks the test as still in progress.
    pressForm().Timer1->stop();
    SendResultsPulse();
    if (!m_pulse.running())
        pressForm().Timer1->start();

    if (run.showPictures) {
        pressForm().lower();
        cartoonForm().showStrapResults(m_program.test.outcome());
        cartoonForm().show();
        cartoonForm().raise();
        pressForm().lower();
    }
    showInstruction(window, run);

    // The test window's time must not run out while its line is settled.
    QTimer* leaveTimer = window.LeaveFormTimer;
    const bool leaveTimerWasOn = leaveTimer->isActive();
    leaveTimer->stop();
    SettleTestLogLine(m_program.testLog(), m_program.messages(), line);
    if (leaveTimerWasOn)
        leaveTimer->start();
}

void MeterPort::showInstruction(RS232Form& window, const TestRun& run)
{
    window.showInstruction(run.instructionTitle, run.instructionText, run.alarm ? BgrRed : BgrGreen,
                           run.instructionPointSize);
    if (run.alarm)
        AlarmBeep();
}

void MeterPort::carryOutClosingSteps(RS232Form& window, const TestRun& run)
{
    Program& p = m_program;
    if (run.printTag) {
        if (const EmployeeRecord* employee = employeeUnderTest()) {
            if (std::unique_ptr<QPrinter> printer = hooks.tagPrinter ? hooks.tagPrinter() : nullptr)
                PrintTestTag(p, *employee, *printer);
        }
    }

    if (run.hold) {
        // Hold the good reading: a later reply is shown but not judged.
        m_reply.markJudged();
        window.LeaveFormTimer->start(int(run.leaveTime.count()));
        return;
    }

    // Re-arm for a retest in the same window.
    ResetMeterReception();
    pressForm().show();
    ResetMeterReception();
    window.CancelButton->setFocus();
    if (run.showSimulator && hooks.showSimForm)
        hooks.showSimForm();
    window.LeaveFormTimer->start(int(run.leaveTime.count()));
}

void MeterPort::AlarmBeep()
{
    for (int i = 0; i < AlarmBeeps; ++i) {
        if (hooks.beep)
            hooks.beep();
    }
}

void MeterPort::SendResultsBytes()
{
    const CurrentTest& test = m_program.test;
    // A meter port that is not open has no one to tell.
    if (!Comm1.isOpen())
        return;
    Comm1.write(MeterResultBytes(test.WristStatus, test.LeftStatus, test.RightStatus,
                                 m_program.run.SendDetailByte != 0));
}

void MeterPort::SendResultsPulse()
{
    const CurrentTest& test = m_program.test;
    m_pulse.start(MeterResultCode(test.WristStatus, test.LeftStatus, test.RightStatus).width);
    // The evaluation lasts until the line is on again: a close of the test window waits for it.
    if (m_pulse.running() && !std::exchange(m_pulseHoldsEvaluation, true))
        ++m_evaluating;
}

void MeterPort::pulseFinished()
{
    if (m_pressForm)
        m_pressForm->Timer1->start();
    if (std::exchange(m_pulseHoldsEvaluation, false))
        endEvaluationStep();
}

void MeterPort::endEvaluationStep()
{
    if (--m_evaluating > 0)
        return;
    if (std::exchange(m_closeRequested, false) && m_testWindow)
        UnloadTestWindow();
    emit evaluationFinished();
}

}  // namespace korvale
