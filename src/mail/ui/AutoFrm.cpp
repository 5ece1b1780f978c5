#include "mail/ui/AutoFrm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/AdminGate.h"
#include "common/HelpFile.h"
#include "common/MessageWindow.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "mail/ScheduleFile.h"
#include "mail/ui/SmtpForm.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/LocaleFormats.h"
#include "platform/OpenWaits.h"
#include "platform/TimeZone.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <cmath>

namespace korvale {

namespace {

const QString Title = QStringLiteral("Automatically generate and email reports");

// The design is laid out in twips; 15 make a pixel at 96 dots per inch.
// The room between controls and around them.
constexpr int ControlGap = 120 / 15;

QRect twips(int x, int y, int width, int height)
{
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

ScheduledTasks withProgramTasks(Program& program, ScheduledTasks tasks)
{
    for (auto& [type, task] : ProgramTasks(program))
        tasks.try_emplace(type, std::move(task));
    return tasks;
}

}  // namespace

AutoFrm::AutoFrm(Program& program, ShowInViewer viewer, ScheduledTasks tasks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      m_program(program),
      m_viewer(std::move(viewer)),
      m_mailer(program.settings, program.clock, program.formats,
               [this](const QString& status) { SmtpStatusLabel->setText(status); }),
      m_scheduler(program, m_mailer, withProgramTasks(program, std::move(tasks)))
{
    buildControls();
    m_scheduler.displayed = [this](const QString& text) { setEditText(text); };
    m_scheduler.ran = [this] { handFocusBack(); };
    m_scheduler.saved = [this] {
        m_changed = false;
        SaveBut->setEnabled(false);
    };
    FitToDesktop(this);
}

AutoFrm::~AutoFrm() = default;

void AutoFrm::buildControls()
{
    setWindowTitle(Title);
    resize(11160 / 15, 6225 / 15);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    auto label = [&](const QString& text, QRect place) {
        auto* l = new PlainLabel(text, this);
        l->setFont(small);
        l->setGeometry(place);
        return l;
    };
    Label2 = label(QStringLiteral("Days"), twips(240, 0, 1200, 240));
    Label3 = label(QStringLiteral("Time"), twips(1920, 0, 1200, 240));
    Label1 = label(QStringLiteral("Report"), twips(3240, 0, 1000, 240));
    Label4 = label(QStringLiteral("WorkGroup"), twips(4320, 0, 1300, 240));
    Label5 = label(QStringLiteral("Email Address"), twips(5760, 0, 1800, 240));
    Label6 = label(QStringLiteral("Last Executed"), twips(7920, 0, 1800, 240));

    GenEdit = new QPlainTextEdit(this);
    GenEdit->setGeometry(twips(120, 240, 10935, 4935));
    GenEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    GenEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    GenEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GenEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Undo is the window's own ring, so the edit box keeps none of its own.
    GenEdit->setUndoRedoEnabled(false);
    connect(GenEdit, &QPlainTextEdit::textChanged, this, [this] { GenEdit_Change(); });

    auto check = [&](const QString& text, int y, qint16 bit) {
        auto* box = new QCheckBox(text, this);
        box->setGeometry(twips(120, y, 1900, 240));
        connect(box, &QCheckBox::clicked, this, [this, box, bit] { attachmentClicked(box, bit); });
        return box;
    };
    AttachBodyCheck = check(QStringLiteral("Include message"), 5280, Attachment::Body);
    AttachCsvFileCheck = check(QStringLiteral("Attach .csv file"), 5520, Attachment::CsvFile);
    AttachTxtFileCheck = check(QStringLiteral("Attach .txt file"), 5760, Attachment::TextFile);

    int x = 2160;
    auto button = [&](const QString& text, void (AutoFrm::*click)()) {
        auto* b = new QPushButton(text, this);
        b->setFont(small);
        b->setGeometry(twips(x, 5280, 780, 375));
        x += 805;
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    StartBut = button(QStringLiteral("Start"), &AutoFrm::StartBut_Click);
    PauseBut = button(QStringLiteral("Pause / Edit"), &AutoFrm::PauseBut_Click);
    SaveBut = button(QStringLiteral("Save"), &AutoFrm::SaveBut_Click);
    UndoBut = button(QStringLiteral("Undo"), &AutoFrm::UndoBut_Click);
    ClearBut = button(QStringLiteral("Clear times"), &AutoFrm::ClearBut_Click);
    CancelBut = button(QStringLiteral("Cancel"), &AutoFrm::CancelBut_Click);
    HelpBut = button(QStringLiteral("Help"), &AutoFrm::HelpBut_Click);
    SetupBut = button(QStringLiteral("Setup email"), &AutoFrm::SetupBut_Click);

    Label7 = label(QStringLiteral("Date:"), twips(8760, 5280, 900, 240));
    DateLabel = label(QString(), twips(9720, 5280, 1400, 240));
    Label8 = label(QStringLiteral("Time:"), twips(8760, 5520, 900, 240));
    TimeLabel = label(QString(), twips(9720, 5520, 1400, 240));
    Label9 = label(QStringLiteral("Local zone:"), twips(8760, 5760, 900, 240));
    ZoneLabel = label(QString(), twips(9720, 5760, 1400, 240));
    Label11 = label(QStringLiteral("Smtp status:"), twips(120, 6000, 1000, 240));
    SmtpStatusLabel = label(QString(), twips(1140, 6000, 9900, 240));
    // A reason to stop names its remedy, which is shown whole over as many lines as it needs.
    SmtpStatusLabel->setWordWrap(true);
    SmtpStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &AutoFrm::Timer1_Timer);
    fitToTexts();
}

void AutoFrm::fitToTexts()
{
    // The design's places, each control as large as its text needs at the desktop's fonts;
    // what follows a grown control moves right or down.
    const int gap = ControlGap;
    // Each heading over its column of the schedule's lines, wherever the edit box's font puts
    // it; the addresses follow a work group of three letters, as sites name them. A heading is
    // as wide as its text, so that only a text too wide for its column moves the next heading
    // right, and no further than that text needs.
    const QFontMetrics fixed(GenEdit->font());
    const int textLeft = GenEdit->x() + GenEdit->frameWidth() + int(GenEdit->document()->documentMargin());
    const std::pair<QLabel*, int> headings[] = {{Label2, 0},
                                                {Label3, ScheduleColumn::Time},
                                                {Label1, ScheduleColumn::Report},
                                                {Label4, ScheduleColumn::WorkGroup},
                                                {Label5, ScheduleColumn::WorkGroup + 4},
                                                {Label6, ScheduleColumn::LastRun}};
    for (const auto& [heading, column] : headings) {
        heading->setGeometry(textLeft + fixed.horizontalAdvance(QString(column, QLatin1Char('0'))), heading->y(),
                             heading->sizeHint().width(), heading->height());
    }
    const int headingsRight = FitRow({Label2, Label3, Label1, Label4, Label5, Label6}, gap);
    const int headingsBottom = Label2->geometry().bottom() + 1;
    GenEdit->setGeometry(GenEdit->x(), std::max(GenEdit->y(), headingsBottom), std::max(GenEdit->width(), headingsRight),
                         GenEdit->height());

    int bandTop = std::max(5280 / 15, GenEdit->geometry().bottom() + 1 + gap);
    int below = bandTop;
    for (QCheckBox* box : {AttachBodyCheck, AttachCsvFileCheck, AttachTxtFileCheck}) {
        box->move(box->x(), below);
        FitRow({box}, gap);
        below = box->geometry().bottom() + 1;
    }
    const int checksRight = std::max({AttachBodyCheck->geometry().right(), AttachCsvFileCheck->geometry().right(),
                                      AttachTxtFileCheck->geometry().right()});

    // The clock's values are as wide as a long date or time; they and the status, empty
    // until the clock runs, are as high as a line of their font.
    const int valueWidth = DateLabel->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 AM"));
    for (QLabel* value : {DateLabel, TimeLabel, ZoneLabel})
        value->setMinimumWidth(std::max(value->width(), valueWidth));
    for (QLabel* value : {DateLabel, TimeLabel, ZoneLabel, SmtpStatusLabel})
        value->resize(value->width(),
                      std::max(value->height(), value->fontMetrics()
                                                    .boundingRect(value->rect(), int(value->alignment()), QStringLiteral("0"))
                                                    .height()));

    // The buttons in one row between the check boxes and the clock, or in two where one would
    // leave the screen.
    const std::vector<QPushButton*> buttons{StartBut, PauseBut, SaveBut, UndoBut, ClearBut, CancelBut, HelpBut, SetupBut};
    int buttonsRight = 0;
    int buttonsBottom = bandTop;
    const auto placeButtons = [&](size_t perRow) {
        buttonsRight = 0;
        for (size_t row = 0; row * perRow < buttons.size(); ++row) {
            std::vector<QWidget*> line;
            for (size_t i = row * perRow; i < std::min(buttons.size(), (row + 1) * perRow); ++i) {
                buttons[i]->move(std::max(2160 / 15, checksRight + 1 + gap), bandTop + int(row) * (buttons[0]->height() + 1));
                line.push_back(buttons[i]);
            }
            buttonsRight = std::max(buttonsRight, FitRow(line, 805 / 15 - 780 / 15));
            buttonsBottom = line.back()->geometry().bottom() + 1;
        }
    };
    placeButtons(buttons.size());
    const int clockWidth = Label9->sizeHint().width() + gap + valueWidth;
    if (buttonsRight + gap + clockWidth > ScreenRoom(this).width() - gap)
        placeButtons(buttons.size() / 2);

    int clockTop = bandTop;
    int valueLeft = 0;
    for (const auto& [caption, value] : {std::pair{Label7, DateLabel}, std::pair{Label8, TimeLabel}, std::pair{Label9, ZoneLabel}}) {
        caption->move(std::max(8760 / 15, buttonsRight + gap), clockTop);
        value->move(value->x(), clockTop);
        valueLeft = std::max(valueLeft, FitRow({caption, value}, gap) - value->width());
        clockTop = std::max(caption->geometry().bottom(), value->geometry().bottom()) + 1;
    }
    for (QLabel* value : {DateLabel, TimeLabel, ZoneLabel})
        value->move(std::max(value->x(), valueLeft), value->y());

    const int statusTop = std::max({6000 / 15, below, buttonsBottom, clockTop});
    for (QLabel* status : {Label11, SmtpStatusLabel})
        status->move(status->x(), statusTop);
    FitRow({Label11, SmtpStatusLabel}, gap);
    FitAroundControls(this, gap);
    setFixedSize(size());
}

void AutoFrm::setEditText(const QString& text)
{
    // Setting the same text again is no change for the flag and the undo ring. The edit box
    // keeps its lines apart by line feeds alone, whatever ends them in a file shown as it stands.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (GenEdit->toPlainText() != lines)
        GenEdit->setPlainText(text);
}

void AutoFrm::GenEdit_Change()
{
    m_changed = true;
    if (!PauseBut->isEnabled() && m_state == State::Editing) {
        SaveBut->setEnabled(true);
        UndoBut->setEnabled(true);
    }
    m_undo.changed(GenEdit->toPlainText());
}

void AutoFrm::showClock(const QDateTime& local, double gmtDiff)
{
    DateLabel->setText(m_program.formats.shortDate(local.date()));
    TimeLabel->setText(local.time().toString(QStringLiteral("HH:mm:ss")));
    const int hours = static_cast<int>(std::lround(gmtDiff));
    ZoneLabel->setText(QStringLiteral("Gmt") + (hours < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                       + QString::number(std::abs(hours)));
}

void AutoFrm::showMailMode()
{
    SmtpStatusLabel->setText((m_program.settings.EmailMethod & 1) ? QStringLiteral("SMTP mode")
                                                                  : QStringLiteral("Sendmail mode"));
}

void AutoFrm::writeSettings()
{
    WriteSettingsFile(m_program.settingsStore());
}

bool AutoFrm::passGate()
{
    return CheckPassWord(m_program.adminSession()) != 0;
}

void AutoFrm::setState(State state)
{
    m_state = state;
    if (std::exchange(m_stopShown, false)) {
        setWindowTitle(Title);
        SetPlainToolTip(*SmtpStatusLabel, QString());
        showMailMode();
    }
    const bool editing = state == State::Editing;
    const bool running = state == State::Running;
    const bool halted = state == State::Halted || state == State::HaltedWithoutReportType;
    GenEdit->setReadOnly(!editing);
    GenEdit->setEnabled(editing);
    StartBut->setEnabled(editing || halted);
    ClearBut->setEnabled(editing || halted);
    PauseBut->setEnabled(running || halted);
    // A stop's reason may name the mail setup as its remedy.
    SetupBut->setEnabled(editing || halted);
    SaveBut->setEnabled(editing && m_changed);
    UndoBut->setEnabled(editing && m_undo.canUndo());
    if (running) {
        setCursor(Qt::BusyCursor);
        Timer1->start();
    } else {
        unsetCursor();
        Timer1->stop();
    }
}

void AutoFrm::showStopped(State state)
{
    setState(state);
    m_stopShown = true;
    setWindowTitle(Title + QStringLiteral(" - stopped"));
    // The whole reason, which is also in the operations log; the window grows to show it.
    const QString text = QStringLiteral("Stopped: ") + m_scheduler.stopReason();
    SetPlainToolTip(*SmtpStatusLabel, text);
    SmtpStatusLabel->setText(text);
    SmtpStatusLabel->resize(SmtpStatusLabel->width(), std::max(SmtpStatusLabel->height(),
                                                               SmtpStatusLabel->heightForWidth(SmtpStatusLabel->width())));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitAroundControls(this, ControlGap);
    setFixedSize(size());
}

void AutoFrm::Form_Load()
{
    SchedulerWindowActive = false;
    const qint16 bits = m_program.settings.EmailAttachments;
    AttachBodyCheck->setChecked(bits & Attachment::Body);
    AttachCsvFileCheck->setChecked(bits & Attachment::CsvFile);
    AttachTxtFileCheck->setChecked(bits & Attachment::TextFile);
    m_program.report.ExceptionFromTime = QTime(0, 0, 0);
    m_program.report.DailyFromTime = QTime(0, 0, 0);
    m_undo.clear();
    m_state = State::Editing;
    const bool read = m_scheduler.Start();
    setEditText(m_scheduler.DisplayVars());
    m_changed = false;
    setState(State::Editing);
    const QDateTime now = m_program.clock.now();
    showClock(now, GetGmtTimeDiff(now));
    showMailMode();
    if (!m_program.settings.AutoStartEmailServer)
        return;
    // The scheduler the site left running starts again only on a schedule that was read; a
    // refused one shows it stopped, without a password to edit it, and is tried again at the
    // next start.
    if (read)
        StartBut_Click();
    else
        showStopped(State::Halted);
}

void AutoFrm::Form_Unload()
{
    Timer1->stop();
    m_scheduler.ScheduleStopFlag = true;
    m_program.settings.AutoStartEmailServer = FlagFalse;
    unsetCursor();
    m_state = State::Closed;
}

void AutoFrm::AskSaveSchedule()
{
    if (m_program.ui.messageBox(QStringLiteral("Save schedule changes?"), BoxButtons::YesNo) == BoxAnswer::Yes)
        SaveBut_Click();
}

void AutoFrm::StartBut_Click()
{
    // The schedule is not read again under a tick that is still running.
    if (m_scheduler.tickRunning()) {
        m_startPending = true;
        return;
    }
    if (m_changed)
        AskSaveSchedule();
    // Nothing runs on a schedule that was not read: the window says why and stays stopped, and
    // auto-start stays as it was.
    const bool read = m_scheduler.Start();
    setEditText(m_scheduler.DisplayVars());
    if (!read) {
        showStopped(m_state == State::Editing ? State::Editing : State::Halted);
        return;
    }
    m_program.settings.AutoStartEmailServer = FlagTrue;
    writeSettings();
    setState(State::Running);
}

bool AutoFrm::stopByAdministrator()
{
    if (!passGate())
        return false;
    // A tick in progress stops before its next entry.
    m_scheduler.ScheduleStopFlag = true;
    m_startPending = false;
    Timer1->stop();
    m_program.settings.AutoStartEmailServer = FlagFalse;
    writeSettings();
    return true;
}

void AutoFrm::PauseBut_Click()
{
    if (stopByAdministrator())
        setState(State::Editing);
}

void AutoFrm::SaveBut_Click()
{
    m_scheduler.SaveAutoGenFile(GenEdit->toPlainText());
}

void AutoFrm::UndoBut_Click()
{
    if (const std::optional<QString> previous = m_undo.undo()) {
        GenEdit->setPlainText(*previous);
        m_undo.undone();
    }
    UndoBut->setEnabled(m_undo.canUndo());
}

void AutoFrm::ClearBut_Click()
{
    if (m_program.ui.messageBox(
            QStringLiteral("Are you sure you want to clear all the Last executed times to rerun all of todays tasks?"),
            BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    m_scheduler.ClearTimes();
    setEditText(m_scheduler.DisplayVars());
    if (m_changed && m_state == State::Editing)
        SaveBut->setEnabled(true);
}

void AutoFrm::CancelBut_Click()
{
    if (!stopByAdministrator())
        return;
    if (m_changed)
        AskSaveSchedule();
    unload();
}

void AutoFrm::unload()
{
    if (m_scheduler.tickRunning()) {
        m_unloadPending = true;
        return;
    }
    m_unloadPending = false;
    Timer1->stop();
    unsetCursor();
    m_state = State::Closed;
    hide();
}

void AutoFrm::SetupBut_Click()
{
    if (!passGate())
        return;
    ShowSmtpForm(m_program, this);
    writeSettings();
    showMailMode();
}

void AutoFrm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpAutoGenPath);
}

void AutoFrm::attachmentClicked(QCheckBox* box, qint16 bit)
{
    qint16& bits = m_program.settings.EmailAttachments;
    bits = static_cast<qint16>(box->isChecked() ? (bits | bit) : (bits & ~bit));
    writeSettings();
}

void AutoFrm::handFocusBack()
{
    if (m_activeAtTickStart || !SchedulerWindowActive || !badgeEntry)
        return;
    QWidget* box = badgeEntry();
    if (!box)
        return;
    ShowMessage(m_program.messages(),
                QStringLiteral("The AutoEmail task scheduler has been rehidden since the employee selection mode is "
                               "set for badge scanning."),
                1);
    box->window()->activateWindow();
    box->setFocus();
}

void AutoFrm::Timer1_Timer()
{
    Timer1->stop();
    // A tick that comes while a wait is open (a remote look-up, a report from the menu, a
    // retry pause at a locked file) would hold that wait until its own reports had ended: it
    // runs once that wait has returned, and finds what fell due meanwhile still due.
    if (WaitOpen()) {
        if (!std::exchange(m_tickPutOff, true)) {
            WhenNoWaitOpen(this, [this] {
                m_tickPutOff = false;
                if (m_state == State::Running)
                    Timer1_Timer();
            });
        }
        return;
    }
    if (!m_scheduler.tickRunning())
        m_activeAtTickStart = SchedulerWindowActive;
    const Scheduler::TickEnd end = m_scheduler.tick();
    if (end == Scheduler::TickEnd::Busy)
        return;
    qCDebug(lcSteps, "scheduler tick");
    showClock(m_scheduler.lastTickTime(), m_scheduler.lastGmtDiff());
    // Pause or Cancel during the tick has already put the window in its new state.
    if (m_state == State::Running) {
        if (end == Scheduler::TickEnd::HaltedWithoutReportType)
            showStopped(State::HaltedWithoutReportType);
        else if (end == Scheduler::TickEnd::Halted)
            showStopped(State::Halted);
        else
            Timer1->start();
    }
    if (m_unloadPending)
        unload();
    else if (m_startPending) {
        m_startPending = false;
        StartBut_Click();
    }
}

void AutoFrm::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void AutoFrm::showEvent(QShowEvent* event)
{
    qCDebug(lcSteps, "scheduler window shown");
    QWidget::showEvent(event);
}

void AutoFrm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        SchedulerWindowActive = isActiveWindow();
    QWidget::changeEvent(event);
}

void mnuAutoGen_Click(Program& program, AutoFrm& form)
{
    if (CheckPassWord(program.adminSession()))
        ShowAutoFrm(form);
}

void ShowAutoFrm(AutoFrm& form)
{
    if (form.state() == AutoFrm::State::Closed)
        form.Form_Load();
    form.showNormal();
    form.raise();
    form.activateWindow();
}

void StartSchedulerWithProgram(AutoFrm& form, bool minimised)
{
    form.Form_Load();
    if (minimised)
        form.showMinimized();
    else
        form.showNormal();
}

}  // namespace korvale
