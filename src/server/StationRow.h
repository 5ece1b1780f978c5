#pragma once

#include <QString>

#include <optional>

namespace korvale {

// The cells of a station's row in the station grid that a step writes; a cell without a text
// keeps what it shows.
struct StationRowTexts {
    std::optional<QString> action;        // "Action"
    std::optional<QString> employeeId;    // "Employee ID"
    std::optional<QString> employeeName;  // "Employee Name"
    std::optional<QString> readings;      // "Readings"

    // The cells `later` writes, written over these.
    void update(const StationRowTexts& later)
    {
        if (later.action)
            action = later.action;
        if (later.employeeId)
            employeeId = later.employeeId;
        if (later.employeeName)
            employeeName = later.employeeName;
        if (later.readings)
            readings = later.readings;
    }

    friend bool operator==(const StationRowTexts&, const StationRowTexts&) = default;
};

}  // namespace korvale
