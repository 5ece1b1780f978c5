#pragma once

#include <QDateTime>
#include <QStringView>

namespace korvale {

// A date, with the time when there is one, as a remote column gives it read as text, in every
// form a station or another program writes: ISO ("2027-03-15", a date or timestamp column,
// with a time after a blank or "T"); month first with "/", "-" or "." ("3/15/2027",
// "03-15-2027", "3/15/27"), as the program writes dates and the stations' short date has
// them; a time "8:30", "08:30:05" or "08:30:05.123456" (a fraction of the second read to
// the millisecond), with AM or PM, and a zone after it, which is passed over. A year of one
// or two digits is a year of the 30-year window before `currentYear`. A month or day past its
// end is no date: a day-first date is refused, never read as another day. Invalid when the
// text is none of these; the time is midnight when the text has none.
QDateTime ReadRemoteDateTime(QStringView text, int currentYear);

}  // namespace korvale
