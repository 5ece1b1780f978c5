#pragma once

#include "platform/Flag.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace korvale {

// Dates in files are month/day/year whatever the locale. An invalid QDate is "no date", the
// zero date that the files write as 12/30/1899.

// Reads a month/day/year text: the parts are separated by "/", else "-", else ".", else "\"
// (looked for again after the month, so "12/31-2025" reads), each part is the number it
// starts with, and a month or day past its end carries over as a calendar does ("13/01/2025"
// is 1 January 2026, "3/0/2025" the last day of February). A year written with one or two
// digits is a year of the 30-year window before `currentYear` (with 2026: "25" is 2025, "96"
// is 1996, "95" is 2095); a year written with more digits is taken as written. Invalid when
// a part is missing or is no number, or when the date falls outside the years 100 to 9999.
QDate ParseDateMdy(QStringView text, int currentYear);

// "MM/DD/YYYY" whatever the locale; "12/30/1899" for no date.
QString FormatDateMMDDYYYY(QDate date);

// A date more than 30 years before `currentYear` moves 100 years forward, for dates whose
// century may have been lost on the way in; other dates, and no date, come back unchanged.
QDate FixCenturyYear(QDate date, int currentYear);

}  // namespace korvale
