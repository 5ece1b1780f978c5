#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace korvale {

// The inputs of a report, filled by the report prompts of a Reports command or by the
// scheduler just before a report is written. A writer takes its own copy, so that a scheduled
// run filling the record meanwhile never changes a report that is being written.
//
// A null date or date-time, month 0, and "" in the texts are the values a cancelled prompt
// leaves. Date-times are wall-clock values held in UTC, as LogLine holds a line's moment, so
// that both compare as whole seconds whatever the rules of the local zone.
struct ReportParameters {
    // Every employee, for ReportEmployeeIndex.
    static constexpr qint32 AllEmployees = -1;
    // The name typed into the employee selection matches no employee: the writers that select
    // by position list nobody. It is never a position, however large the table grows.
    static constexpr qint32 NoSuchEmployee = -2;

    qint16 ReportMonth = 0;            // 1-12 as entered (not checked); 0: not set or cancelled
    QString ReportWorkGroup;           // "" every work group; else designators split by ";" (or ",")
    QString ReportEmployeeName;        // full name "Last, First" of one employee; "" every employee
    qint32 ReportEmployeeIndex = AllEmployees;  // table position of that employee
    QDate ReportDate;                  // report day; null: not set or cancelled
    QDateTime ReportStart;             // start of the report period; null: not set or cancelled
    QDateTime ReportStop;              // end of the report period; null: not set or cancelled
    QTime ReportStartTime{0, 0, 0};
    QTime ReportStopTime{23, 59, 59};
    QTime ExceptionFromTime;           // shown in the exception report's heading only
    QTime ExceptionToTime;
    QTime DailyFromTime;
    QTime DailyToTime;
    QString ViewerBatchName;           // site batch file of the viewer's "Print via macro"
};

}  // namespace korvale
