#pragma once

#include "common/ReportParameters.h"
#include "common/Services.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace korvale {

class LocaleFormats;

// The questions a Reports command asks before its report. Each fills its field in a copy of
// the parameters it is given and returns the copy, or nothing when the user cancelled or the
// answer could not be used (after telling the user so); the command then ends without a
// report. They run on the event loop and wait for the user.

// How a typed date, with or without a time of day, is read: invalid when the text is no date;
// the time is midnight when none was typed.
using DateTimeReader = std::function<QDateTime(QStringView text, int currentYear)>;

// The locale's reading (readLocaleDate), with an optional time "h:mm", "h:mm:ss" and AM or PM.
// The reader refers to `formats`, which must outlive it.
DateTimeReader LocaleDateTimeReader(const LocaleFormats& formats);

// The month number, read as the number the answer begins with, halves rounded to even, and
// kept as entered (13 goes to the report, which refuses it). 0 (no number) cancels.
std::optional<ReportParameters> GetReportMonth(const Services& services, ReportParameters parameters);

// The texts of the questions, as the input box shows them.
inline const QString MonthPrompt = QStringLiteral("Please enter the month number (1-12) for the report.");
inline const QString MonthTitle = QStringLiteral("Month of report");
inline const QString WorkGroupPrompt = QStringLiteral(
    "Please enter a work group designator of the employees to include in the report, or leave blank to include all "
    "employees.  You can append workgroups together with semi-colons, e.g. ABC;CBS;NBC");
inline const QString WorkGroupTitle = QStringLiteral("Work group designator");
inline const QString DateTitle = QStringLiteral("Date");
inline const QString StopDateTimePrompt =
    QStringLiteral("Please enter the Stopping date and time to generate a report for ");

// The work groups, as typed; the default " " left as it is means every work group ("").
std::optional<ReportParameters> GetReportWorkGroup(const Services& services, ReportParameters parameters);

// A day (ReportDate), the first day (ReportStart) or the last day (ReportStop) of the report:
// a date of the locale's form, the day and month exchanged when the reader takes a short date
// for day-first although the locale writes month first, and a year more than 30 years back
// moved forward a century. A typed time is dropped. Not a date: "Illegal date".
std::optional<ReportParameters> GetReportDate(const Services& services, ReportParameters parameters,
                                              const DateTimeReader& reader = {});
std::optional<ReportParameters> GetReportStartDate(const Services& services, ReportParameters parameters,
                                                   const DateTimeReader& reader = {});
std::optional<ReportParameters> GetReportStopDate(const Services& services, ReportParameters parameters,
                                                  const DateTimeReader& reader = {});

// The start or stop moment, offered as `suggested`; the same rules, the typed time kept.
std::optional<ReportParameters> GetReportStartDateTime(const Services& services, const QDateTime& suggested,
                                                       ReportParameters parameters, const DateTimeReader& reader = {});
std::optional<ReportParameters> GetReportStopDateTime(const Services& services, const QDateTime& suggested,
                                                      ReportParameters parameters, const DateTimeReader& reader = {});

// The answer of the employee selection window. The window lists EmpFullName of every
// employee in table order; `listPosition` is the chosen entry (-1 when the text is no entry).
enum class EmployeeSelectionButton { Ok, All, Cancel };
std::optional<ReportParameters> ApplyEmployeeSelection(EmployeeSelectionButton button, qint32 listPosition,
                                                       const QString& text, ReportParameters parameters);

}  // namespace korvale
