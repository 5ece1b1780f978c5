#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvale {

class MeterPort;
class Program;
class RemoteNamesDatabase;

// The identification rules every way in shares once it has its keys: the remote employee
// database with `remoteKey` and the employee table through `findLocal`, in the order
// NamesDbUsage gives; then for an unknown entry enrolment of `enrolKey` when AddUnknownId
// allows it (an entry that may not be enrolled has no key), else the catch-all employee. The
// result is the employee's position, -1 nobody, -2 the remote database is offline.
// CurrentEmployee is not set here.
qint32 LookUpEmployee(Program& program, RemoteNamesDatabase& remote, const QString& remoteKey,
                      const std::function<qint32()>& findLocal, std::optional<QString> enrolKey);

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
// waits while a test's reply is being evaluated. The message that ends an identification (not
// found, refused, a reading that cannot be used) holds nobody up: the identification is over
// by then, and the next one runs while the message shows.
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

    // Shows the message that ends the running identification by calling `showMessage`, letting
    // the identifications that wait, and those asked for while it shows, run meanwhile. Nothing
    // of the ending identification may follow but tidying that any identification does.
    void endWithMessage(const std::function<void()>& showMessage);

    // The admission of the employee at CurrentEmployee, from within a job of whenIdle: an
    // employee whose ID has expired today is told by `refuseExpiredId`; anyone else goes on
    // to the certification check and the test start.
    void AdmitCurrentEmployee(const std::function<void()>& refuseExpiredId);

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
