#pragma once

#include "common/TextViewer.h"
#include "mail/ReportMailer.h"
#include "mail/ScheduledTasks.h"
#include "mail/Scheduler.h"
#include "mail/UndoRing.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace korvale {

class Program;

// "Automatically generate and email reports": the schedule as editable text, the buttons that
// start and pause the scheduler, and its clock and mail status. One window lives as long as
// the program; Cancel hides it, and showing it again loads it afresh.
class AutoFrm : public QWidget {
    Q_OBJECT

public:
    enum class State { Closed, Editing, Running, Halted, HaltedWithoutReportType };

    // `tasks` are the scheduled tasks of the other subsystems (merge, combine, remote
    // databases); the reports and the program's own tasks are added here.
    AutoFrm(Program& program, ShowInViewer viewer, ScheduledTasks tasks, QWidget* parent = nullptr);
    ~AutoFrm() override;

    // Fills the window from the settings and the schedule file; starts the scheduler, without
    // a password, when it was running when the program last ended.
    void Form_Load();
    // At program end: the scheduler stops, and the settings file keeps it marked as running
    // so that it starts again with the program.
    void Form_Unload();

    void StartBut_Click();
    void PauseBut_Click();
    void SaveBut_Click();
    void UndoBut_Click();
    void ClearBut_Click();
    void CancelBut_Click();
    void SetupBut_Click();
    void HelpBut_Click();
    void Timer1_Timer();

    State state() const { return m_state; }
    Scheduler& scheduler() { return m_scheduler; }
    ReportMailer& mailer() { return m_mailer; }
    // The edit box holds changes not yet saved.
    bool changed() const { return m_changed; }
    bool SchedulerWindowActive = false;
    // The main window's typed-entry box when it is shown (badges are read into it); unset or
    // none: there is no box to give the focus back to.
    std::function<QWidget*()> badgeEntry;

    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPlainTextEdit* GenEdit = nullptr;
    QCheckBox* AttachBodyCheck = nullptr;
    QCheckBox* AttachCsvFileCheck = nullptr;
    QCheckBox* AttachTxtFileCheck = nullptr;
    QPushButton* StartBut = nullptr;
    QPushButton* PauseBut = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* UndoBut = nullptr;
    QPushButton* ClearBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;
    QPushButton* SetupBut = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* TimeLabel = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* ZoneLabel = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* SmtpStatusLabel = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // The window has no control box: only Cancel closes it.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fitToTexts();
    void setEditText(const QString& text);
    void GenEdit_Change();
    void attachmentClicked(QCheckBox* box, qint16 bit);
    void AskSaveSchedule();
    void setState(State state);
    // The scheduler stopped by itself (or was refused at Start): the state, and the reason in
    // the status line and the title, which shows in the task bar when the window is minimised.
    void showStopped(State state);
    void showClock(const QDateTime& local, double gmtDiff);
    void showMailMode();
    void writeSettings();
    bool passGate();
    // Pause and Cancel: behind the password, the scheduler stops and no longer starts with
    // the program. False when the password was refused.
    bool stopByAdministrator();
    // Hides the window: at once, or when the running tick has unwound.
    void unload();
    // A run that left this window active while badges are read into the main window hands
    // the focus back, so that badge readers typing into the main window keep working.
    void handFocusBack();

    Program& m_program;
    ShowInViewer m_viewer;
    ReportMailer m_mailer;
    Scheduler m_scheduler;
    UndoRing m_undo;
    State m_state = State::Closed;
    bool m_changed = false;
    bool m_stopShown = false;
    bool m_settingText = false;
    // Asked for while a tick was running, done when it has unwound.
    bool m_startPending = false;
    bool m_unloadPending = false;
    bool m_activeAtTickStart = false;
    // A tick put off until no job is waited for.
    bool m_tickPutOff = false;
};

// Reports > "Auto Generate Email": behind the administrator password, the scheduler window in
// its normal size, loaded when it was closed.
void mnuAutoGen_Click(Program& program, AutoFrm& form);

// Shows the scheduler window, loading it when it was closed and bringing it back from a
// minimised state.
void ShowAutoFrm(AutoFrm& form);

// At program start, when the scheduler was running when the program last ended: the window
// is loaded, which starts the scheduler, and shown, minimised when the settings allow it.
void StartSchedulerWithProgram(AutoFrm& form, bool minimised);

}  // namespace korvale
