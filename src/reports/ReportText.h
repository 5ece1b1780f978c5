#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace korvale {

class LocaleFormats;

// The moment a report was written as its heading shows it after "as of": the locale's short
// date, a blank and the time as hh:mm:ss, on a 12-hour clock with the locale's AM or PM mark
// when `twelveHour` is set.
QString ReportMoment(const LocaleFormats& formats, const QDateTime& now, bool twelveHour);

// True when every character is ASCII, which every code page writes as it is.
bool IsAscii(QStringView text);

}  // namespace korvale
