#pragma once

#include "common/EmployeeTable.h"

#include <QString>

#include <optional>

namespace korvale {

struct MessageCentre;
struct NamesStore;

// The values that the change-all-limits window gives every employee; a value left out stays
// as each employee has it.
struct AllLimitsChange {
    std::optional<float> wristMax = std::nullopt;
    std::optional<float> wristMin = std::nullopt;
    std::optional<float> footMax = std::nullopt;
    std::optional<float> footMin = std::nullopt;
    std::optional<Flag> wristRequired = std::nullopt;
    std::optional<Flag> footRequired = std::nullopt;
};

// Gives every employee the values of `change`; an employee whose record changes is marked as
// changed at this station, one that already has them keeps its update flag. True, so that it
// serves as the names file's change.
bool ChangeAllLimits(EmployeeTable& employees, const AllLimitsChange& change);

// The window's OK: reads the names file again when another station changed it, gives every
// employee the values, rewrites the names file and, when it was rewritten, reads it back.
// Should another station rewrite the file meanwhile, the writer makes the change again on
// what it wrote. False when the file was not rewritten (its messages shown).
bool ApplyToAllEmployees(const NamesStore& names, const MessageCentre& messages, const AllLimitsChange& change);

// What the window's limit boxes show when it opens: the first employee's limits, "DipSw" for
// 0 or less, "Exempt" for a wrist high limit above 1001; an empty table shows "DipSw" and no
// strap required.
struct AllLimitsBoxes {
    QString WristHiText;
    QString WristLoText;
    QString FootHiText;
    QString FootLoText;
    bool WristCheck1 = false;
    bool FootCheck1 = false;

    bool operator==(const AllLimitsBoxes&) const = default;
};
AllLimitsBoxes FirstEmployeeLimits(const EmployeeTable& employees);

}  // namespace korvale
