/*
 * Formats the moment a report heading shows, using the locale's date and time separator, and tests
 * whether text has any character outside ASCII.
 */
#include "reports/ReportText.h"

#include "platform/LocaleFormats.h"

namespace korvale {

namespace {

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString ReportMoment(const LocaleFormats& formats, const QDateTime& now, bool twelveHour)
{
    const QTime time = now.time();
    int hour = time.hour();
    if (twelveHour) {
        // Hours 0 and 12 both become 12, and 13 becomes 1; the AM or PM mark below still reads the
        // 24-hour hour.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const QString separator = formats.timeSeparator();
    QString text = formats.shortDate(now.date()) + QLatin1Char(' ') + twoDigits(hour) + separator
                   + twoDigits(time.minute()) + separator + twoDigits(time.second());
    if (twelveHour)
        text += QLatin1Char(' ') + (time.hour() < 12 ? formats.locale().amText() : formats.locale().pmText());
    return text;
}

bool IsAscii(QStringView text)
{
    for (const QChar c : text) {
        // Any code unit of 0x80 or above, surrogates included, makes the text non-ASCII.
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

}  // namespace korvale
