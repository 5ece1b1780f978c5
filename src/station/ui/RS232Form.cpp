/*
 * Builds and runs the window shown while an employee is tested at the meter: operator details and
 * limits, an action area with instructions, the strap results, and the Cancel, sick-time and
 * password buttons. Form_Load places the window, fills its texts, disables the main window through
 * MeterPort's hooks, records who is tested and starts waiting for a reading. MeterPort then
 * updates it through showReadingCheck and showInstruction. LeaveFormTimer ends the wait after the
 * test timeout, Timer1 reports a passed reply deadline and BlinkIfOkToTestTimer repeats a blink
 * command to the meter. The window's own close triggers all go through
 * MeterPort::requestTestWindowClose, and Form_Unload undoes what Form_Load set up.
 */
#include "station/ui/RS232Form.h"

#include "common/NumberText.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "common/ui/PlainText.h"
#include "platform/Clock.h"
#include "platform/FolderLookup.h"
#include "common/ui/WindowSizing.h"
#include "station/ui/CartoonForm.h"
#include "station/ui/FormLook.h"
#include "station/MeterFeedback.h"
#include "station/ui/MeterPort.h"
#include "station/ui/PressForm.h"
#include "station/ReadingCheck.h"
#include "station/StationStrings.h"
#include "station/ui/VirtualKey.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <utility>

namespace korvale {

namespace {

constexpr int FrameWidth = 6615;
constexpr int WideScreenTwips = 12000;
constexpr int InstructionPointSize = 12;

// The design heights of the action and result frames leave no room for the style's margins
// and spacing between their rows.
void tightenRows(QGridLayout* grid)
{
    // Keeps the style's side margins but cuts the top and bottom margins and the row spacing to
    // one pixel.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), 1, margins.right(), 1);
    grid->setVerticalSpacing(1);
}

void addPair(QGridLayout* grid, int row, int column, QLabel*& caption, QLabel*& value, int columnSpan = 1)
{
    // The labels have no parent until addWidget places them in the grid's group box.
    caption = new PlainLabel;
    value = new PlainLabel;
    grid->addWidget(caption, row, column);
    // The value takes the column to the right of its caption. The operator name spans three
    // columns, so it runs across the second caption and value columns.
    grid->addWidget(value, row, column + 1, 1, columnSpan);
}

QString lowLimitText(float limit)
{
    // Zero, negative and NaN limits all show "DipSw", because NaN also fails the comparison.
    if (!(limit > 0))
        return QStringLiteral("DipSw");
    // Rounds to hundredths: 0.734 becomes floor(73.9) / 100 = 0.73, and 0.736 becomes floor(74.1)
    // / 100 = 0.74.
    const double rounded = std::floor((double(limit) + 0.005) * 100) / 100;
    return PlainNumberText(float(rounded)) + QStringLiteral(" Meg");
}

QString highLimitText(float limit)
{
    // High limits are shown unrounded. The same non-positive or NaN rule gives "DipSw".
    return limit > 0 ? PlainNumberText(limit) + QStringLiteral(" Meg") : QStringLiteral("DipSw");
}

}  // namespace

RS232Form::RS232Form(Program& program, MeterPort& meter)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
    , m_meter(meter)
{
    setDesignFont(this);
    move(twips(DesignLeft), twips(DesignTop));

    // The frames and buttons in their design order and sizes, each growing as its texts need.
    Frame103 = new QGroupBox(QStringLiteral("Operator Information"), this);
    // Minimum sizes are the design sizes. The fixed-size layout lets a frame grow past them when
    // its texts need more room.
    Frame103->setMinimumSize(twips(FrameWidth), twips(2295));
    auto* operatorGrid = new QGridLayout(Frame103);
    addPair(operatorGrid, 0, 0, Label104, NameLabel, 3);
    addPair(operatorGrid, 1, 0, Label105, DateLabel);
    addPair(operatorGrid, 1, 2, Label106, TimeLabel);
    addPair(operatorGrid, 2, 0, Label107, WristUsedLabel);
    addPair(operatorGrid, 2, 2, Label108, FootUsedLabel);
    addPair(operatorGrid, 3, 0, Label109, WristLoLabel);
    addPair(operatorGrid, 3, 2, Label110, FootLoLabel);
    addPair(operatorGrid, 4, 0, Label111, WristHiLabel);
    addPair(operatorGrid, 4, 2, Label112, FootHiLabel);

    Frame120 = new QGroupBox(QStringLiteral("Action"), this);
    Frame120->setMinimumSize(twips(FrameWidth), twips(2295));
    auto* actionGrid = new QGridLayout(Frame120);
    InsTitleLabel = new PlainLabel;
    InsTitleLabel->setMinimumHeight(twips(615));
    InsTitleLabel->setAlignment(Qt::AlignCenter);
    InsLabel = new PlainLabel;
    InsLabel->setMinimumHeight(twips(855));
    InsLabel->setWordWrap(true);
    InsLabel->setAlignment(Qt::AlignCenter);
    actionGrid->addWidget(InsTitleLabel, 0, 0, 1, 2);
    actionGrid->addWidget(InsLabel, 1, 0, 1, 2);
    addPair(actionGrid, 2, 0, Label121, RSinLabel);
    Label121->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RSinLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RSinLabel->setWordWrap(true);
    // Only the value column stretches, so captions stay as narrow as their text.
    actionGrid->setColumnStretch(1, 1);
    tightenRows(actionGrid);

    Frame140 = new QGroupBox(QStringLiteral("Results"), this);
    Frame140->setMinimumSize(twips(FrameWidth), twips(1095));
    auto* resultGrid = new QGridLayout(Frame140);
    addPair(resultGrid, 0, 0, Label141, WristResultLabel);
    addPair(resultGrid, 1, 0, Label142, LeftResultLabel);
    addPair(resultGrid, 2, 0, Label143, RightResultLabel);
    resultGrid->setColumnStretch(1, 1);
    tightenRows(resultGrid);
    for (QLabel* value : {WristResultLabel, LeftResultLabel, RightResultLabel})
        setBackColour(value, QColor(Qt::white));

    OtherStrapLabel = new PlainLabel(this);
    OtherStrapLabel->setMinimumSize(twips(2400), twips(375));
    OtherStrapLabel->setWordWrap(true);
    // Stays hidden until showReadingCheck reports another strap.
    OtherStrapLabel->hide();
    // The label keeps its place while hidden, so the buttons stay where they were.
    QSizePolicy keepPlace = OtherStrapLabel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    OtherStrapLabel->setSizePolicy(keepPlace);

    CancelButton = new QPushButton(this);
    VacationBut = new QPushButton(QStringLiteral("Modify &Sick time"), this);
    PasswordBut = new QPushButton(QStringLiteral("Modify &Password"), this);
    // Auto-default is off and eventFilter takes every key press on these buttons, so keys reach
    // the window's handlers instead of clicking a button.
    for (QPushButton* button : {CancelButton, VacationBut, PasswordBut}) {
        button->setMinimumSize(twips(1935), twips(375));
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(twips(120), twips(120), twips(105), twips(105));
    layout->setSpacing(0);
    layout->addWidget(Frame103);
    layout->addWidget(Frame120);
    layout->addWidget(Frame140);
    auto* buttons = new QGridLayout;
    buttons->setContentsMargins(0, twips(105), 0, 0);
    buttons->setHorizontalSpacing(twips(120));
    buttons->setVerticalSpacing(0);
    // The strap note takes the stretching first column and pushes the buttons to the right. The
    // password button sits under the sick-time one.
    buttons->addWidget(OtherStrapLabel, 0, 0, Qt::AlignTop);
    buttons->addWidget(CancelButton, 0, 1, Qt::AlignTop);
    buttons->addWidget(VacationBut, 0, 2);
    buttons->addWidget(PasswordBut, 1, 2);
    buttons->setColumnStretch(0, 1);
    layout->addLayout(buttons);

    // TimeLeftLabel has the window as parent but stays hidden and outside the layout.
    TimeLeftLabel = new PlainLabel(QStringLiteral("30"), this);
    TimeLeftLabel->hide();
    FitToDesktop(this);
    // Other windows place themselves by this one before it is shown.
    layout->activate();

    LeaveFormTimer = new QTimer(this);
    // This interval is replaced by the test timeout when StartTestWait starts the timer.
    LeaveFormTimer->setInterval(2000);
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    BlinkIfOkToTestTimer = new QTimer(this);
    BlinkIfOkToTestTimer->setInterval(500);

    connect(LeaveFormTimer, &QTimer::timeout, this, &RS232Form::LeaveFormTimer_Timer);
    connect(Timer1, &QTimer::timeout, this, &RS232Form::Timer1_Timer);
    connect(BlinkIfOkToTestTimer, &QTimer::timeout, this, &RS232Form::BlinkIfOkToTestTimer_Timer);
    connect(CancelButton, &QPushButton::clicked, this, &RS232Form::CancelButton_Click);
    connect(VacationBut, &QPushButton::clicked, this, [this] {
        // Each button does nothing when MeterPort has no handler set for it.
        if (m_meter.hooks.changeLeave)
            m_meter.hooks.changeLeave();
    });
    connect(PasswordBut, &QPushButton::clicked, this, [this] {
        if (m_meter.hooks.changeTestPassword)
            m_meter.hooks.changeTestPassword();
    });
}

RS232Form::~RS232Form() = default;

void RS232Form::Form_Load()
{
    const Program& p = m_program;

    // Only on screens at least 12000 twips wide does the window move beside the result pictures,
    // and only its x changes.
    if (screenWidthTwips(this) >= WideScreenTwips) {
        // To the right of the result pictures, and of the press-button window above them,
        // which the desktop's fonts may make the wider.
        int right = m_meter.cartoonFormLoaded() ? FrameWithTitleBar(&m_meter.cartoonForm()).right() + 1
                                                : twips(CartoonForm::DesignLeft + CartoonForm::DesignWidth);
        if (m_meter.pressFormLoaded())
            right = std::max(right, FrameWithTitleBar(&m_meter.pressForm()).right() + 1);
        move(right, y());
    }

    setWindowTitle(p.settings.CompanyName + QLatin1Char(' ') + StationCaption(p.language, 102));
    // With Chinese selected, the frames keep the English titles given in the constructor.
    if (p.language.ChineseLanguage == 0) {
        Frame103->setTitle(StationText(p.language, 103));
        Frame120->setTitle(StationText(p.language, 120));
        Frame140->setTitle(StationText(p.language, 140));
    }
    const std::pair<QLabel*, int> captions[] = {{Label104, 104}, {Label105, 105}, {Label106, 106}, {Label107, 107},
                                                {Label108, 108}, {Label109, 109}, {Label110, 110}, {Label111, 111},
                                                {Label112, 112}, {Label121, 121}, {Label141, 141}, {Label142, 142},
                                                {Label143, 143}};
    for (const auto& [label, number] : captions)
        label->setText(StationText(p.language, number));
    RSinLabel->clear();

    CancelButton->setText(CancelCaption(p.language));

    // Runs on every load, so the site script starts once per test.
    startSiteFiles();

    // The main window stays disabled for the whole test. Form_Unload enables it again.
    if (m_meter.hooks.setMainWindowEnabled)
        m_meter.hooks.setMainWindowEnabled(false);

    const EmployeeRecord* employee = std::as_const(m_program.employees).current();
    NameLabel->setText(employee ? employee->EmpFullName : QString());
    // The last-tested record is taken at load. With no current employee, the name and id become
    // empty while the index copies whatever CurrentEmployee holds.
    m_program.test.LastTestedEmployee = m_program.employees.CurrentEmployee;
    m_program.test.LastTestedName = employee ? employee->EmpFullName : QString();
    m_program.test.LastTestedId = employee ? employee->EmpId : QString();

    showLimits();

    setBackColour(InsTitleLabel, palette().color(QPalette::Window));
    InsTitleLabel->clear();
    OtherStrapLabel->hide();
    setBackColour(InsLabel, BgrLightYellow);
    // The default instruction joins texts 166, 167 and 169, the same texts the press-button window
    // shows for a required wrist strap, a required foot strap and in every case.
    InsLabel->setText(StationText(p.language, 166) + QStringLiteral(", ") + StationText(p.language, 167)
                      + QStringLiteral(", ") + StationText(p.language, 169) + QLatin1Char('.'));
    QFont insFont = InsLabel->font();
    insFont.setPointSize(InstructionPointSize);
    InsLabel->setFont(insFont);

    // Runs after the default instruction, so for an employee who needs only one strap its shorter
    // instruction replaces the default.
    showStrapUse();

    const QDateTime now = p.clock.now();
    // Date and time use fixed formats, not the locale's.
    DateLabel->setText(now.date().toString(QStringLiteral("MM-dd-yyyy")));
    TimeLabel->setText(now.time().toString(QStringLiteral("HH:mm:ss")));

    // StartTestWait resets the reply. awaitData below then sets it waiting.
    StartTestWait();

    // The password button's enabled state and visibility both follow AskPasswordEachTest.
    VacationBut->setVisible(p.settings.AllowVacationChange != 0);
    PasswordBut->setEnabled(p.settings.AskPasswordEachTest != 0);
    PasswordBut->setVisible(p.settings.AskPasswordEachTest != 0);

    m_meter.reply().awaitData();

    if (p.settings.BlinkLedIfOkToTest != 0)
        BlinkIfOkToTestTimer->start();
    else
        BlinkIfOkToTestTimer->stop();
}

void RS232Form::showLimits()
{
    const EmployeeRecord* employee = std::as_const(m_program.employees).current();
    // With no current employee, the limits come from a default-constructed record.
    const EmployeeRecord none;
    const EmployeeRecord& emp = employee ? *employee : none;
    WristLoLabel->setText(lowLimitText(emp.EmpWristMin));
    FootLoLabel->setText(lowLimitText(emp.EmpFootMin));
    WristHiLabel->setText(highLimitText(emp.EmpWristMax));
    FootHiLabel->setText(highLimitText(emp.EmpFootMax));
    // The evaluation's exempt rule is "above 1000"; the window has always said "Exempt" only
    // above 1001, and only for the wrist limit.
    if (emp.EmpWristMax > 1001.0f || TestWorkGroup(emp.EmpId) == QLatin1String("eXe")) {
        WristHiLabel->setText(QStringLiteral("Exempt"));
        FootHiLabel->setText(QStringLiteral("Exempt"));
    }
}

void RS232Form::showStrapUse()
{
    const EmployeeRecord* employee = std::as_const(m_program.employees).current();
    const bool wrist = employee && employee->EmpWristRequired != 0;
    const bool foot = employee && employee->EmpFootRequired != 0;
    const Program& p = m_program;
    const QString required = StationText(p.language, 113);
    const QString notUsed = StationText(p.language, 115);

    // The window is reused between tests, so every label is enabled again before the current
    // employee's case dims some of them.
    for (QLabel* label : {WristUsedLabel, FootUsedLabel, WristLoLabel, WristHiLabel, FootLoLabel, FootHiLabel})
        label->setEnabled(true);
    if (wrist && foot) {
        WristUsedLabel->setText(required);
        FootUsedLabel->setText(required);
    } else if (foot) {
        FootUsedLabel->setText(required);
        WristUsedLabel->setText(notUsed);
        // With a foot strap only, the wrist caption, limits and use are dimmed, and the
        // instruction drops text 166.
        for (QLabel* label : {WristLoLabel, WristHiLabel, WristUsedLabel})
            label->setEnabled(false);
        InsLabel->setText(StationText(p.language, 167) + QStringLiteral(", ") + StationText(p.language, 169)
                          + QLatin1Char('.'));
    } else if (wrist) {
        WristUsedLabel->setText(required);
        FootUsedLabel->setText(notUsed);
        // With a wrist strap only, the foot captions are dimmed and the instruction drops text
        // 167.
        for (QLabel* label : {FootLoLabel, FootHiLabel, FootUsedLabel})
            label->setEnabled(false);
        InsLabel->setText(StationText(p.language, 166) + QStringLiteral(", ") + StationText(p.language, 169)
                          + QLatin1Char('.'));
    } else {
        // When neither strap is required, both show text 114, nothing is dimmed and the default
        // instruction stays.
        WristUsedLabel->setText(StationText(p.language, 114));
        FootUsedLabel->setText(StationText(p.language, 114));
    }
}

void RS232Form::startSiteFiles()
{
    // Site scripts run without a shell command line; a failure to start one is ignored.
    const QString& folder = m_program.files.ProgramDir;
    const QString synch = resolveFileName(folder, QStringLiteral("SYNCH.BAT"));
    // SYNCH.BAT is run detached by /bin/sh with the program folder as working directory. Whether
    // it started is not checked.
    if (QFileInfo::exists(synch))
        QProcess::startDetached(QStringLiteral("/bin/sh"), {synch}, folder);
    if (QFileInfo::exists(resolveFileName(folder, QStringLiteral("NET.BAT")))
        || QFileInfo::exists(resolveFileName(folder, QStringLiteral("NET.PIF")))) {
        AppendOperationsLog(m_program.operationsLog(),
                            QStringLiteral("The station clock was not set from the time server: "
                                           "NET TIME does not exist on this system."));
    }
}

void RS232Form::StartTestWait()
{
    // In simulation, the meter port is not opened here.
    if (m_program.settings.Simulation == 0)
        OpenMeterPort();
    m_meter.reply().reset();
    // Timer1 is stopped so that a reply deadline set before this wait cannot fire during it.
    Timer1->stop();
    const qint16 seconds = m_program.settings.TestTimeoutSeconds;
    // A timeout of 1 to 29 seconds is used as given; anything else waits 30 s. So 10 gives 10000
    // ms, and 0 or 45 give 30000 ms.
    LeaveFormTimer->start(seconds >= 1 && seconds <= 29 ? seconds * 1000 : 30000);
}

void RS232Form::OpenMeterPort()
{
    m_meter.OpenMeterPort();
}

void RS232Form::Form_Unload()
{
    BlinkIfOkToTestTimer->stop();
    LeaveFormTimer->stop();
    Timer1->stop();
    // An exit line is logged only when the window closes while still waiting for a reading for an
    // employee under test.
    if (m_program.settings.LogExitTime != 0 && m_meter.reply().awaitingData() && m_meter.testEmployee())
        WriteExitLogLine(m_program.testLog(), m_program.messages(), m_program.employees, m_program.test,
                         m_program.settings.TestStationId);
    // The helper windows close before the main window is told that the test window closed, and
    // before it is enabled again.
    if (m_meter.hooks.closeSimForm)
        m_meter.hooks.closeSimForm();
    m_meter.UnloadPressForm();
    m_meter.UnloadCartoonForm();
    if (m_meter.hooks.testWindowClosed)
        m_meter.hooks.testWindowClosed();
    if (m_meter.hooks.setMainWindowEnabled)
        m_meter.hooks.setMainWindowEnabled(true);
    m_meter.OpenMeterPort();
    if (m_program.settings.AllowOfflineTesting != 0) {
        // With offline testing allowed, DTR is raised and dropped at once, a short pulse on the
        // line.
        m_meter.Comm1.setDtr(true);
        m_meter.Comm1.setDtr(false);
    }
    // NameListSelection ignores Enter until 100 ms after this time, so the key that closed the
    // window cannot start another test.
    m_program.run.TestWindowClosedAt = m_program.clock.now();
}

void RS232Form::LeaveFormTimer_Timer()
{
    // Stopping first makes the timer fire once per start. Timer1_Timer does the same.
    LeaveFormTimer->stop();
    m_meter.requestTestWindowClose();
}

void RS232Form::Timer1_Timer()
{
    Timer1->stop();
    m_meter.ReplyDeadlinePassed();
}

void RS232Form::BlinkIfOkToTestTimer_Timer()
{
    // The blink command is written only while the port is open; otherwise the tick does nothing.
    if (m_meter.Comm1.isOpen())
        m_meter.Comm1.write(OkToTestBlink.toByteArray());
}

void RS232Form::CancelButton_Click()
{
    m_meter.requestTestWindowClose();
}

void RS232Form::CancelButton_KeyDown(int keyCode, bool shiftCtrlOrAlt)
{
    // F1 as a virtual key code.
    constexpr int F1 = 112;
    // F1 opens renaming only when the AllowRename bit is set. It then returns without closing,
    // even when no rename handler is set.
    if (keyCode == F1 && (m_program.settings.AddUnknownId & UnknownId::AllowRename) != 0) {
        if (m_meter.hooks.renameEmployee)
            m_meter.hooks.renameEmployee();
        return;
    }
    // A closing key held with Shift, Ctrl or Alt does not close the window from a button.
    if (IsTestClosingKey(keyCode) && !shiftCtrlOrAlt)
        m_meter.requestTestWindowClose();
}

void RS232Form::OtherButton_KeyDown(int keyCode, bool shiftCtrlOrAlt)
{
    if (IsTestClosingKey(keyCode) && !shiftCtrlOrAlt)
        m_meter.requestTestWindowClose();
}

void RS232Form::Form_KeyDown(int keyCode)
{
    // On the window itself, modifiers are not checked.
    if (IsTestClosingKey(keyCode))
        m_meter.requestTestWindowClose();
}

void RS232Form::showReadingCheck(const ReadingCheck& check)
{
    WristResultLabel->setText(check.WristResultCaption);
    LeftResultLabel->setText(check.LeftResultCaption);
    RightResultLabel->setText(check.RightResultCaption);
    const std::pair<QLabel*, const std::optional<QString>*> limits[] = {{WristLoLabel, &check.WristLoCaption},
                                                                       {WristHiLabel, &check.WristHiCaption},
                                                                       {FootLoLabel, &check.FootLoCaption},
                                                                       {FootHiLabel, &check.FootHiCaption}};
    for (const auto& [label, caption] : limits) {
        // Limit captions that the check leaves empty keep the texts showLimits set.
        if (*caption)
            label->setText(**caption);
    }
    // The strap note is only ever shown here. Form_Load hides it again for the next test.
    if (check.OtherStrapCaption) {
        OtherStrapLabel->setText(*check.OtherStrapCaption);
        OtherStrapLabel->setVisible(true);
    }
}

void RS232Form::showInstruction(const QString& title, const QString& text, qint32 colour, int pointSize)
{
    InsTitleLabel->setText(title);
    // The same colour backs both the title and the instruction.
    setBackColour(InsTitleLabel, colour);
    setBackColour(InsLabel, colour);
    QFont font = InsLabel->font();
    font.setPointSize(pointSize);
    InsLabel->setFont(font);
    InsLabel->setText(text);
}

bool RS232Form::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits only on the three buttons. Other events pass on, and every key press except
    // Tab and Backtab is handled here and consumed, so it never reaches the button.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;  // focus moves as usual
    const int code = VirtualKeyCode(*key);
    if (watched == CancelButton)
        CancelButton_KeyDown(code, ShiftCtrlOrAltHeld(*key));
    else
        OtherButton_KeyDown(code, ShiftCtrlOrAltHeld(*key));
    return true;
}

void RS232Form::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler is not called, so Escape does not reject the dialog; every key goes to
    // Form_KeyDown.
    Form_KeyDown(VirtualKeyCode(*event));
}

void RS232Form::closeEvent(QCloseEvent* event)
{
    // The window has no close box; a close from the desktop ends the test like Cancel.
    event->ignore();
    m_meter.requestTestWindowClose();
}

}  // namespace korvale
