/*
 * Works out whose badge a station reading is and what the station does next. lookUp searches as
 * NamesDbUsage says, then falls back to silent enrolment or the catch-all employee. admit drives
 * an Admission through its warnings and password questions until it admits or refuses.
 * IdentifyAtStation sets CurrentEmployee, runs the admission, finds the employee again by ID and
 * badge, and turns the refusal, the exit relay and the station's earlier state into one
 * StationIdentification.
 */
#include "server/StationIdentification.h"

#include "common/EmployeeTable.h"
#include "common/MessageWindow.h"
#include "common/NamesStore.h"
#include "common/PasswordPrompt.h"
#include "common/Settings.h"
#include "platform/LocaleFormats.h"
#include "server/SilentEnrolment.h"
#include "server/StationBadgeDecoders.h"
#include "server/StationFeedback.h"
#include "station/Admission.h"
#include "station/BadgeLookup.h"
#include "station/EmployeeLookup.h"
#include "station/RemoteNamesDatabase.h"

namespace korvale {

namespace {

// Message seconds become window ticks at this rate: 3 seconds show for 12 ticks.
constexpr qint16 TicksPerSecond = 4;

using Kind = StationIdentification::Kind;

qint32 lookUp(const NamesStore& names, const MessageCentre& messages, RemoteNamesDatabase& remote,
              const StationBadgeReading& reading)
{
    const EmployeeTable& table = names.employees;
    // A reading with a badge number is matched by that number, its reading and the locale's
    // formats; otherwise the table is searched by the key.
    const auto local = [&names, &table, &reading] {
        if (reading.number) {
            return FindEmployeeByBadgeNumber(table, *reading.number, reading.numberReading,
                                             names.services.formats.locale());
        }
        return FindEmployeeByBadge(table, reading.key);
    };
    // Both searches are handed over unrun; LookUpByNamesUsage decides from NamesDbUsage which of
    // them to run.
    const qint32 found = LookUpByNamesUsage(
        names.settings.NamesDbUsage, [&remote, &reading] { return remote.FindEmployeeInRemoteDb(reading.key, 0); },
        local);
    if (table.isValidPosition(found))
        return found;
    if (names.settings.AddUnknownId != 0)
        return AddUnknownBadgeSilently(names, messages, reading.enrolmentText);
    return CatchAllEmployee(table);
}

void show(const MessageCentre& messages, const AdmissionMessage& message)
{
    // Without text nothing is shown. Without a caption the text goes out as a plain message; with
    // one, it replaces any open message window.
    if (message.text.isEmpty())
        return;
    if (message.caption.isEmpty()) {
        ShowMessage(messages, message.text, message.seconds);
        return;
    }
    CloseMessageWindow(messages);
    ShowMessageWindow(messages, message.caption, message.text, qint16(message.seconds * TicksPerSecond), FlagTrue);
}

// The leave letter and the certification check of the employee at CurrentEmployee. A refusal
// by the leave letter is told in the station's row only.
Refusal admit(const NamesStore& names, const MessageCentre& messages)
{
    Admission admission(names, messages, false);
    // Warn shows its message and moves on, AskPassword hands the typed answer back to the
    // admission, and only Admit or Refuse leave the loop.
    for (AdmissionStep step = admission.next();;) {
        switch (step.kind) {
        case AdmissionStep::Kind::Admit:
            return Refusal::None;
        case AdmissionStep::Kind::Refuse:
            if (step.refusal != Refusal::IdExpired)
                show(messages, step.message);
            return step.refusal;
        case AdmissionStep::Kind::Warn:
            show(messages, step.message);
            step = admission.next();
            break;
        case AdmissionStep::Kind::AskPassword:
            step = admission.answer(PromptForPassword(messages.ui, step.prompt));
            break;
        }
    }
}

StationEmployee stationEmployee(const EmployeeTable& table, const QString& id, const QString& badge)
{
    StationEmployee employee;
    employee.position = table.findByIdentity(id, badge);
    // A negative position means the employee is no longer in the table: only the position is
    // filled, and the ID, badge and record keep their defaults.
    if (employee.position >= 0) {
        employee.id = id;
        employee.badge = badge;
        employee.record = table[employee.position];
    }
    return employee;
}

}  // namespace

bool SameEmployee(const StationEmployee& a, const StationEmployee& b)
{
    // Two unset employees never match; ID and badge must both agree, ignoring case, so "e12" and
    // "E12" are the same ID.
    return a.isSet() && b.isSet() && a.id.compare(b.id, Qt::CaseInsensitive) == 0
           && a.badge.compare(b.badge, Qt::CaseInsensitive) == 0;
}

StationIdentification IdentifyAtStation(const NamesStore& names, const MessageCentre& messages,
                                        RemoteNamesDatabase& remote, int station, const StationBadgeReading& reading,
                                        const StationBeforeReading& before)
{
    const Settings& s = names.settings;
    EmployeeTable& table = names.employees;
    // A reading without a badge number comes from the general reader. Only it fills the row's name
    // and ID, can open the exit door and reports a leaving employee.
    const bool general = !reading.number;
    StationIdentification result;

    table.CurrentEmployee = lookUp(names, messages, remote, reading);
    // A position outside the table, even from a fallback, means nobody: CurrentEmployee becomes -1
    // and the station beeps.
    if (!table.isValidPosition(table.CurrentEmployee)) {
        table.CurrentEmployee = -1;
        result.row.action = QStringLiteral("Badge not found");
        result.beep = true;
        return result;
    }

    // Kept by identity from here on: what follows may let events run.
    const QString id = table[table.CurrentEmployee].EmpId;
    const QString badge = table[table.CurrentEmployee].EmpBadge;
    if (general) {
        result.row.employeeName = table[table.CurrentEmployee].EmpFullName;
        result.row.employeeId = GetIdNumber(id);
    }

    const Refusal refusal = admit(names, messages);
    // The table may have been read anew while admission messages were open, so the employee is
    // found again by ID and badge and CurrentEmployee follows.
    result.employee = stationEmployee(table, id, badge);
    table.CurrentEmployee = result.employee.position;
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::IdExpired:
        result.kind = Kind::IdExpired;
        result.row.action = QStringLiteral("Badge has eXpired");
        return result;
    case Refusal::EmployeeGone:
        // The employee vanished while admission waited, so the station keeps nobody and this ends
        // like an unknown badge.
        result.employee.clear();
        result.row.action = QStringLiteral("Badge not found");
        result.beep = true;
        return result;
    default:
        result.kind = Kind::CertificationExpired;
        result.row.action = QStringLiteral("Certification expired");
        return result;
    }

    const ExitRelayParts door = SplitExitRelayCode(station >= 0 && station <= MaxRemoteMeters
                                                       ? s.StationExitRelay[size_t(station)]
                                                       : QString());
    if (general && door.doorPort > 0) {
        const QString opening = QStringLiteral("Found name - Activating exit door relay");
        result.row.action = opening;
        result.next = PortState::RelayHeld;
        // The same employee badging while the relay still holds keeps the earlier interval and
        // sends no new relay command.
        if (SameEmployee(result.employee, before.employee) && before.meterState == PortState::RelayHeld) {
            result.kind = Kind::HoldDoor;
            result.interval = before.meterInterval;
            return result;
        }
        result.kind = Kind::OpenDoor;
        result.doorPort = door.doorPort;
        result.relay = MakeRelayTimerCommand(door.relay, door.seconds);
        result.interval = result.relay.holdMilliseconds();
        result.row.readings = QStringLiteral("Exit");
        return result;
    }

    result.kind = Kind::AwaitTest;
    result.next = PortState::AwaitingTest;
    result.interval = MeterTimerInterval(s);
    if (general) {
        result.row.action = QStringLiteral("Found name - waiting for test");
        // The previous employee is logged as leaving only with LogExitTime on, when someone else
        // now badges and their last test did not fail.
        if (s.LogExitTime != 0 && before.employee.isSet() && !SameEmployee(before.employee, result.employee)
            && !before.lastTestFailed)
            result.leaving = before.employee;
    }
    return result;
}

}  // namespace korvale
