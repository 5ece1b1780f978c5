#include "admin/ChangeAllLimits.h"

#include "admin/LimitText.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"

namespace korvale {

namespace {

template<typename T>
void give(const std::optional<T>& value, T& field, bool& changed)
{
    if (value && field != *value) {
        field = *value;
        changed = true;
    }
}

}  // namespace

bool ChangeAllLimits(EmployeeTable& employees, const AllLimitsChange& change)
{
    // Limits are no part of an employee's identity: the records are changed in place.
    for (EmployeeRecord& r : employees.records()) {
        bool changed = false;
        give(change.wristMax, r.EmpWristMax, changed);
        give(change.wristMin, r.EmpWristMin, changed);
        give(change.footMax, r.EmpFootMax, changed);
        give(change.footMin, r.EmpFootMin, changed);
        give(change.wristRequired, r.EmpWristRequired, changed);
        give(change.footRequired, r.EmpFootRequired, changed);
        if (changed)
            r.EmpUpdateFlag = FlagTrue;
    }
    return true;
}

bool ApplyToAllEmployees(const NamesStore& names, const MessageCentre& messages, const AllLimitsChange& change)
{
    // Made on the employees as the names file holds them now, so that what other stations
    // wrote since the last read is kept.
    ReReadNamesFileIfNeeded(names, messages);
    if (!WriteNamesFile(names, messages, [&change](EmployeeTable& employees) { return ChangeAllLimits(employees, change); }))
        return false;
    ReadNamesFile(names, messages);
    return true;
}

AllLimitsBoxes FirstEmployeeLimits(const EmployeeTable& employees)
{
    AllLimitsBoxes b{DipSwitchText(), DipSwitchText(), DipSwitchText(), DipSwitchText()};
    if (employees.isEmpty())
        return b;
    const EmployeeRecord& first = employees[0];
    const QLocale c = QLocale::c();
    b.WristHiText = first.EmpWristMax > ExemptShownAbove ? ExemptText() : LimitBoxText(first.EmpWristMax, c);
    b.WristLoText = LimitBoxText(first.EmpWristMin, c);
    b.FootHiText = LimitBoxText(first.EmpFootMax, c);
    b.FootLoText = LimitBoxText(first.EmpFootMin, c);
    b.WristCheck1 = first.EmpWristRequired != 0;
    b.FootCheck1 = first.EmpFootRequired != 0;
    return b;
}

}  // namespace korvale
