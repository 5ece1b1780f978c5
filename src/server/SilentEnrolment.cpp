/*
 * Adds an employee for a badge that no employee's record matched. It first checks the setting, the
 * cleaned key, whether an enrolment turn is granted, name clashes and table capacity, and returns
 * -1 on any refusal; the later refusals also show a 2-second message. The record is built in
 * memory, then written through ChangeEmployees, whose callback appends it only when no employee
 * with that ID and badge is already present. A rerun on freshly read data therefore does not add
 * the employee twice.
 */
#include "server/SilentEnrolment.h"

#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/FieldText.h"
#include "common/MessageWindow.h"
#include "common/NamesFileWriter.h"
#include "common/NamesStore.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "station/Admission.h"
#include "station/BadgeEnrolment.h"

#include <utility>

namespace korvale {

namespace {

constexpr int EnrolmentMessageSeconds = 2;

}  // namespace

qint32 AddUnknownBadgeSilently(const NamesStore& names, const MessageCentre& messages, const QString& badge)
{
    const Settings& s = names.settings;
    // What would split the badge's field of the names file goes.
    const QString key = CleanKeyText(badge);
    if (s.AddUnknownId == 0 || key.isEmpty())
        return -1;
    // When the turn is refused, its own refusal text is what the user sees.
    const EmployeeTurn enrolling(names.work, EmployeeJob::Enrolment);
    if (!enrolling.granted()) {
        ShowMessage(messages, enrolling.refusal(), EnrolmentMessageSeconds);
        return -1;
    }

    EmployeeTable& table = names.employees;
    EmployeeRecord record;
    record.EmpLastName = QStringLiteral("Employee");
    record.EmpFirstName = key;
    record.EmpId = s.WorkGroupDefaultId + QLatin1Char('-') + key;
    record.EmpBadge = key;
    SetNewEmployeeDefaults(record, s, names.services.clock.today());
    // This function never sets EmpFullName itself; it is read only after SetNewEmployeeDefaults
    // has run.
    const QString name = record.EmpFullName;

    // std::as_const picks the const overload of records(), so this scan cannot alter the table.
    for (const EmployeeRecord& employee : std::as_const(table).records()) {
        if (employee.EmpFullName == name) {
            ShowMessage(messages, QStringLiteral("The name ") + name + QStringLiteral(" is already in use."),
                        EnrolmentMessageSeconds);
            return -1;
        }
    }
    if (table.EmployeeCount() >= EmployeeTable::Capacity) {
        ShowMessage(messages,
                    QStringLiteral("The employee list is full, so the badge number ") + key
                        + QStringLiteral(" could not be added."),
                    EnrolmentMessageSeconds);
        return -1;
    }

    table.GrowEmployeeArrays();
    // Made again on the file another station rewrote meanwhile: the employee must be there once.
    ChangeEmployees(names, messages, [record](EmployeeTable& employees) {
        // Returns true when the employee is already present or when append accepts the record.
        return employees.findByIdentity(record.EmpId, record.EmpBadge) >= 0 || employees.append(record);
    });
    // An employee missing after the rewrite means the enrolment did not take, and no message says
    // so.
    if (table.findByIdentity(record.EmpId, record.EmpBadge) < 0)
        return -1;
    ShowMessage(messages,
                QStringLiteral("Badge ") + key + QStringLiteral(" was not found so a new user ") + name
                    + QStringLiteral(" has been added to the user list."),
                EnrolmentMessageSeconds);
    return table.findByIdentity(record.EmpId, record.EmpBadge);
}

}  // namespace korvale
