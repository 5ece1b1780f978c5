#include "reports/StationsDateRange.h"

#include "common/LogFieldText.h"
#include "platform/ByteScan.h"

#include <bit>
#include <limits>

namespace korvale {

namespace {

constexpr qint64 NoDay = std::numeric_limits<qint64>::min();

// A day as yyyymmdd, which orders days as the calendar does.
qint64 dayNumber(int year, int month, int day)
{
    return qint64(year) * 10000 + month * 100 + day;
}

// The fourth field of a line, read for its date.
struct DateField {
    qint64 day = NoDay;       // as dayNumber()
    bool commaAfter = false;  // a comma ends the field
};

// The fourth field's date when it has the stations' form, as a full reading of the line reads
// it; NoDay otherwise.
DateField dateFieldOf(QByteArrayView line)
{
    const char* begin = line.data();
    const char* const stop = begin + line.size();
    const char* found = nullptr;
    // Every line of a log is looked at here: the commas of its head are found in one sweep
    // when the line is long enough, and one by one otherwise.
    quint64 commas = line.size() >= 64 ? CommasOf64(begin) : 0;
    // Past the first two commas, if there is a third.
    commas &= commas - 1;
    commas &= commas - 1;
    if (commas) {
        const char* const third = begin + std::countr_zero(commas);
        commas &= commas - 1;
        begin = third + 1;
        found = commas ? line.data() + std::countr_zero(commas) : FindComma(begin, stop);
    } else {
        for (int comma = 0; comma < 3; ++comma) {
            found = FindComma(begin, stop);
            if (!found)
                return {};
            begin = found + 1;
        }
        found = FindComma(begin, stop);
    }
    const logfield::CalendarDay date =
        logfield::stationsFormDay(logfield::trimmed(QByteArrayView(begin, found ? found : stop)));
    if (!date.isValid())
        return {};
    return {dayNumber(date.year, date.month, date.day), found != nullptr};
}

}  // namespace

StationsDateRange::StationsDateRange(QDate first, QDate last)
    : m_first(first.isValid() ? dayNumber(first.year(), first.month(), first.day()) : NoDay)
    , m_last(last.isValid() ? dayNumber(last.year(), last.month(), last.day()) : NoDay)
{
}

bool StationsDateRange::excludes(QByteArrayView line) const
{
    const qint64 day = dateFieldOf(line).day;
    return day != NoDay && (day < m_first || day > m_last);
}

bool StationsDateRange::excludesWholeHead(QByteArrayView line) const
{
    const DateField date = dateFieldOf(line);
    return date.commaAfter && date.day != NoDay && (date.day < m_first || date.day > m_last);
}

}  // namespace korvale
