#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QLineEdit;

namespace korvale {

class MeterPort;
class Program;
class RemoteNamesDatabase;

// What the lookup of an identification entry found.
struct EmployeeLookupResult {
    qint32 employee = -1;              // position in the employee table; -1 nobody, -2 remote database offline
    bool countsAsBadgeNumber = false;  // decides the not-found message
};

// The identification rules every way in shares once it has an entry and its badge key: the
// remote employee database and the employee table in the order NamesDbUsage gives, then for an
// unknown entry enrolment (a badge number, when AddUnknownId allows it) or the catch-all
// employee. `badgeKey` becomes its cleaned form when the badge is enrolled. CurrentEmployee is
// not set here.
EmployeeLookupResult LookUpEmployee(Program& program, RemoteNamesDatabase& remote, const QString& entry,
                                    QString& badgeKey);

// The text for an entry that names nobody: the station's own (UnknownIdMessage), else the
// string table's, else the built-in one; the first that is not empty.
QString UnknownIdText(const Program& program);

// How an employee whose ID has expired today is told.
enum class ExpiredIdRefusal {
    MessageWindow,  // the message window, 6 seconds
    MessageBox,     // a message box with OK
};

// The identification of the single station: the entry typed (or typed by a wedge or USB
// reader) into the main window, and the start of the employee picked from the name list. One
// identification runs at a time: its questions let events run, and an identification that an
// event asks for meanwhile (a badge, a key) waits until the running one has returned, as it
// waits while a test's reply is being evaluated.
class Identification : public QObject {
    Q_OBJECT

public:
    Identification(Program& program, MeterPort& meter, RemoteNamesDatabase& remote);

    // Enter in NameOrIDTextN: the entry is the box's text without blanks at either end, shown
    // so while it is identified; the box is empty afterwards. An empty box does nothing.
    void IdentifyTypedEntry(QLineEdit& box);

    // Identifies the entry (trimmed) and starts its test. An empty entry identifies nobody.
    void IdentifyEntry(const QString& entry);

    // Starts the test of the employee at CurrentEmployee: refused when the employee's leave
    // letter of today is "X", then the certification check and the test start.
    void StartEmployee(ExpiredIdRefusal refusal);

    // Runs `job` now, or once the identification or evaluation that is running has finished.
    void whenIdle(std::function<void()> job);

    // The admission of the employee at CurrentEmployee, from within a job of whenIdle: an
    // employee whose ID has expired today is told by `refuseExpiredId`; anyone else goes on
    // to the certification check and the test start.
    void AdmitCurrentEmployee(const std::function<void()>& refuseExpiredId);

    bool busy() const { return m_busy; }

private:
    void runWaitingJobs();
    void identify(const QString& entry);
    void admit(ExpiredIdRefusal refusal);

    Program& m_program;
    MeterPort& m_meter;
    RemoteNamesDatabase& m_remote;
    std::deque<std::function<void()>> m_waiting;
    bool m_busy = false;
};

}  // namespace korvale
