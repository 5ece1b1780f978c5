#include "common/DateText.h"

#include "common/NumberText.h"

#include <cmath>
#include <cstdio>

namespace korvale {

namespace {

// The date the files have always written for "no date".
QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

qsizetype separatorIn(QStringView text, bool dashOnly)
{
    if (dashOnly)
        return text.indexOf(u'-');
    for (const char16_t separator : {u'/', u'-', u'.', u'\\'}) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            return at;
    }
    return -1;
}

qint64 floorDivide(qint64 a, qint64 b)
{
    const qint64 quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

// Year, month and day as a calendar counts them: months past December or before January move
// the year, days past the end of the month or before its first move the month.
QDate carriedDate(qint64 year, qint64 month, qint64 day)
{
    const qint64 months = year * 12 + (month - 1);
    const qint64 firstYear = floorDivide(months, 12);
    if (firstYear < 1 || firstYear > 10000)
        return {};
    const QDate date = QDate(int(firstYear), int(months - firstYear * 12) + 1, 1).addDays(day - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999 || date == zeroDate())
        return {};
    return date;
}

QDate readDate(QStringView text, bool dashOnly, int currentYear)
{
    const qsizetype p = separatorIn(text, dashOnly);
    if (p < 1)
        return {};
    const QStringView rest = text.sliced(p + 1);
    const qsizetype q = separatorIn(rest, dashOnly);
    if (q < 1)
        return {};

    const LeadingNumberScan month = ScanLeadingNumber(text.first(p).trimmed());
    const LeadingNumberScan day = ScanLeadingNumber(rest.first(q).trimmed());
    const LeadingNumberScan year = ScanLeadingNumber(rest.sliced(q + 1).trimmed());
    // An empty part, or one that is no number ("Jan/5/2025"), is no date.
    if (!month.found() || !day.found() || !year.found())
        return {};
    // Far beyond any calendar; this also keeps the whole-number conversions below in range.
    constexpr double limit = 1e7;
    if (!(std::abs(month.value) <= limit && std::abs(day.value) <= limit && std::abs(year.value) <= limit))
        return {};

    qint64 fullYear = qint64(RoundHalfEven(year.value));
    if (year.integerDigits >= 1 && year.integerDigits <= 2) {
        if (fullYear < 1900)
            fullYear += 1900;
        if (fullYear < currentYear - 30)
            fullYear += 100;
    }
    return carriedDate(fullYear, qint64(RoundHalfEven(month.value)), qint64(RoundHalfEven(day.value)));
}

}  // namespace

QDate ParseDateMdy(QStringView text, int currentYear)
{
    const QDate date = readDate(text, false, currentYear);
    // A date written with dashes may have a "/" further on ("12-31-2025 7/8"), which the
    // first reading takes for its separator.
    return date.isValid() ? date : readDate(text, true, currentYear);
}

QString FormatDateMMDDYYYY(QDate date)
{
    if (!date.isValid())
        date = zeroDate();
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month(), date.day(), date.year());
    return QString::fromLatin1(text, length);
}

QDate FixCenturyYear(QDate date, int currentYear)
{
    if (date.isValid() && date.year() < currentYear - 30)
        return date.addYears(100);
    return date;
}

}  // namespace korvale
