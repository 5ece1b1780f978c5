#pragma once

#include "EndToEndStation.h"
#include "LoopbackProxy.h"
#include "SystemLogListener.h"
#include "platform/Odbc.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korvale::test {

// The states a station can be in when an operator, a signal or the end of the desktop session
// asks the program to end.
enum class State {
    Idle,
    TestWindow,
    RetestAfterFail,
    RetestAfterFailWithSimulator,
    NewBadgeAfterFailWithSimulator,
    LogErrorMessage,
    NotFoundMessage,
    EnrolmentQuestion,
    SchedulerWindow,
    ReportRunning,
    RemoteInsertUnanswered,
    HeldTestMessage,           // no file took the test: the program holds it under a message
    HeldTestMessageRoomAgain,  // the same, with room again by the time the end is asked for
    // Reached with the keyboard on a display of the test's own, so not among States, which the
    // bench reaches without one. Setup > Remote Data Base of test results > Export data to
    // remote data base answered Yes: its progress shows over the setup window while the remote
    // table is held; then, the table let go, its question whether to remove the sent lines.
    SetupExportProgress,
    SetupExportQuestion,
};

struct StateName {
    State state;
    const char* name;
};

inline constexpr StateName States[] = {
    {State::Idle, "idle"},
    {State::TestWindow, "test-window"},
    {State::RetestAfterFail, "retest-after-fail"},
    {State::RetestAfterFailWithSimulator, "retest-after-fail-with-simulator"},
    {State::NewBadgeAfterFailWithSimulator, "new-badge-after-fail-with-simulator"},
    {State::LogErrorMessage, "log-error-message"},
    {State::NotFoundMessage, "not-found-message"},
    {State::EnrolmentQuestion, "enrolment-question"},
    {State::SchedulerWindow, "scheduler-window"},
    {State::ReportRunning, "report-running"},
    {State::RemoteInsertUnanswered, "remote-insert-unanswered"},
    {State::HeldTestMessage, "held-test-message"},
    {State::HeldTestMessageRoomAgain, "held-test-message-room-again"},
};

// The end-to-end station brought into a State by its badge reader, its meter, its program folder
// and the test clock, for the whole-program test that ends it there and the bench that times that
// end. Every step says whether it got there and, when not, why in `why`: the test turns that into
// its failure, the bench into a run counted as not reached.
class StateDriver : public EndToEndStation {
public:
    StateDriver() = default;
    // Drops the remote table of RemoteInsertUnanswered.
    ~StateDriver();

    // Why `state` cannot be brought about here (empty when it can): the unanswered remote insert
    // needs the PostgreSQL server of KORVALE_TEST_PG_CONNECT.
    static QString unavailable(State state);

    // Prepares the program folder and the settings for `state`; settings made before it stay.
    bool prepare(State state, QString& why);
    // Writes the settings and starts the program.
    bool launch(QString& why);
    // Waits until the launched program has opened its ports and holds their lock files.
    bool ready(QString& why);
    // Brings the ready program into `state`.
    bool reach(State state, QString& why);

    // Once the program has ended: what it should not have left as it did, in words (empty when
    // all is well). Every port's lock file is gone; every judged test is in the log or, when the
    // log could not take it, where it waits for the log, or (when no file took it) in the system
    // log; a report cut short leaves no pair.
    QString leftBehind(State state);

private:
    bool waitForStep(const char* step, qsizetype count, QString& why);
    bool badge(const QByteArray& bytes, QString& why);
    bool test(const QByteArray& reply, QString& why);
    bool failWithOutput(QString& why, const QString& what);
    void setClock(const char* moment);
    bool useUnansweredDatabase(QString& why);
    bool useHeldResultFile(QString& why);

    QStringList m_locks;
    qsizetype m_judged = 0;
    std::unique_ptr<LoopbackProxy> m_proxy;
    // The system log of the held-test states.
    std::unique_ptr<SystemLogListener> m_systemLog;
    // A session of the test's own that holds the remote result file, so that an export waits.
    std::optional<odbc::Connection> m_holder;
    QString m_connect;
    QString m_table;
};

}  // namespace korvale::test
