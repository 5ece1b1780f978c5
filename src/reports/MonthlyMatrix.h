#pragma once

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "platform/LargePages.h"
#include "reports/ReportProgress.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace korvale {

// The letters of the monthly test matrix: for every employee and every day 1 to 31, one letter
// per strap (wrist, left foot, right foot). "." not required, "-" required but not measured,
// "g", "L" and "H" the day's result, or a leave letter for the whole day.
class MonthlyMatrix {
public:
    static constexpr int Days = 31;
    static constexpr int Straps = 3;

    // Every letter 0: no letter yet.
    explicit MonthlyMatrix(size_t employees);

    // The three letters of an employee's day; the days of an employee follow each other.
    char* at(size_t employee, int day) { return &m_letters[(employee * Days + size_t(day - 1)) * Straps]; }
    const char* at(size_t employee, int day) const { return &m_letters[(employee * Days + size_t(day - 1)) * Straps]; }

    // Every employee's start letters where no letter is set yet: "-" for the required straps,
    // "." for the others.
    void setStartLetters(std::span<const EmployeeRecord> employees);

    // Takes every letter that `later`, read from later lines of the log, has set.
    void overlay(const MonthlyMatrix& later);

    // The rewrites made once the log is read: a high reading of a strap the employee need not
    // test while the other must be shows as not measured, and a leave letter other than "A"
    // stands for the whole day. The calendar holds no year: the days of the month are looked
    // up from `firstDayOfYear`, the position of the month's first day, whatever the year.
    void finishEmployee(const EmployeeRecord& employee, size_t position, int firstDayOfYear, int daysInMonth);

private:
    // Each line of the log sets the letters of some employee's day, anywhere in megabytes of
    // them: in large pages, so that a line does not also walk the page tables.
    std::vector<char, LargePageAllocator<char>> m_letters;
};

// What the report takes from the test log besides the letters.
struct MonthlyLogFindings {
    qint64 skippedLines = 0;  // lines of the month cut short or damaged, passed over
    // The names ("last, first") of the month's lines that match no employee, in the order first
    // met, at most 1000.
    QStringList notFound;
};

// Reads the test log once, in parts side by side, and makes `matrix` the start letters of
// `employees` with the results of the lines of `month` in `year` laid over them: of several
// lines the last in the file decides each strap, and a status that is no result ("W- ", "*")
// changes nothing. A line's employee is the first in table order whose full name is the line's
// "last, first" in any letter case. False when the log cannot be read, with the system's error
// number.
bool ReadMonthlyResults(const QString& logPath, CodePage codePage, std::span<const EmployeeRecord> employees,
                        int month, int year, MonthlyMatrix& matrix, MonthlyLogFindings& findings,
                        const ReportProgress& progress, int& errorNumber);

}  // namespace korvale
