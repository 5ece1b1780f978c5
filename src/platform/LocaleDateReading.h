#pragma once

#include <QDate>
#include <QStringView>

namespace korvale {

class LocaleFormats;

// Reads a date typed into a window's date box by the rules of the station's locale, as
// LocaleFormats shows dates: day, month and year as numbers in the order of the locale's
// short date ("3/15/2026" in the United States), separated by "/", "-", ".", "," or blanks; a
// month may be written by its name ("15 March 2026", "Mar 15, 2026"), a year first with four
// digits ("2026-03-15"), and a date without a year falls in `currentYear`. A year of one or two
// digits is a year of the 30-year window before `currentYear` (with 2026: "80" is 2080, "96" is
// 1996); a longer year is taken as written. A text that is no date of the locale is read in the
// form the names file writes dates in, mm/dd/yyyy, which every station takes. Invalid when the
// text is no date in either.
QDate readLocaleDate(const LocaleFormats& formats, QStringView text, int currentYear);

}  // namespace korvale
