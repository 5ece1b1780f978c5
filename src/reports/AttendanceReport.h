#pragma once

#include "common/EmployeeTable.h"
#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "reports/ReportFiles.h"
#include "reports/ReportProgress.h"
#include "reports/ReportRun.h"
#include "reports/ReportStatus.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvale {

class Program;
class UserInteraction;

// One employee's year, ATTEND.TXT and ATTEND.CSV: twelve month rows of this year's days, each
// day the employee's leave letter, or "*" when the test log holds a line of the employee
// (names and ID as in the table, letter case included) dated that month and day of the chosen
// year. Marks go by month and day, so a test of another year never lands on a neighbouring
// day; a 29 February that this year lacks has no cell to mark.
//
// A run: the year is asked on the event loop (AskAttendanceYear), the job prepared there,
// the log read and the pair written on any thread, the outcome told afterwards.
struct AttendanceReportJob {
    EmployeeRecord employee;
    int chosenYear = 0;  // the year whose tests are marked
    QDate today;         // this year's calendar is shown
    QString logFilePath;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
};

// The year typed at the prompt: its leading number, halves rounded to the even year; none
// for an answer that holds no number, reads as 0, or does not fit the year's 16 bits.
std::optional<int> AttendanceYearFromAnswer(const QString& answer);

// Asks "Year?" with this year proposed; none when the user cancels or gives no year.
std::optional<int> AskAttendanceYear(UserInteraction& ui, QDate today);

// The job for the employee at ReportEmployeeIndex; none when that is no employee of the table
// (after telling the user).
std::optional<AttendanceReportJob> PrepareAttendanceReport(Program& program, const ReportParameters& parameters,
                                                           int chosenYear);

ReportStatus WriteAttendanceReport(const AttendanceReportJob& job, const ReportProgress& progress = {});

// The Reports command once its employee is chosen: the employee checked (refused before the
// year is asked), the year asked, the report run by RunReport (ReportRun.h) through `runner`.
// parameters.ReportMonth is left at the current month when the pair was written, at 0
// otherwise (no employee, no year, or a failure), so that the caller shows the report only
// when it is this run's.
ReportStatus RunAttendanceReport(Program& program, ReportParameters& parameters, const ReportRunner& runner = {});

}  // namespace korvale
