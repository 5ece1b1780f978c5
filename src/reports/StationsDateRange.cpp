#include "reports/StationsDateRange.h"

#include "reports/LogReader.h"

#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>

namespace korvale {

namespace {

int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

constexpr qint64 NoDay = std::numeric_limits<qint64>::min();

qint64 dayNumber(QDate date)
{
    return qint64(date.year()) * 10000 + date.month() * 100 + date.day();
}

// The fourth field of a line, read for its date.
struct StationsFormDay {
    qint64 day = NoDay;
    bool commaAfter = false;  // a comma ends the field
};

// The fourth field's date as yyyymmdd when it has the stations' form and is a day of the
// calendar, the field trimmed of blanks as the log's readers trim it; NoDay otherwise. The
// years before 1900 and the zero date are read otherwise in full.
StationsFormDay stationsFormDay(QByteArrayView line)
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
    const char* end = found ? found : stop;
    // Mostly one blank before the date and none after it.
    while (begin < end && isBlank(*begin))
        ++begin;
    if (end - begin < 10)
        return {};
    while (end - begin > 10 && isBlank(end[-1]))
        --end;
    if (end - begin != 10 || isBlank(end[-1]))
        return {};
    // "mm-dd-yy" checked as one word, all its bytes at once, the year's last two digits apart:
    // nearly every line read has the stations' form.
    quint64 head;
    std::memcpy(&head, begin, sizeof head);
    head = qFromLittleEndian(head);
    constexpr quint64 Digits = 0xFFFF00FFFF00FFFF;  // the bytes of the word that are digits
    constexpr quint64 Dashes = 0x0000FF0000FF0000;
    constexpr quint64 Zeros = 0x3030303030303030;
    const quint64 highs = 0xF0F0F0F0F0F0F0F0 & Digits;
    // A byte is a digit when its high half is 3, and stays 3 with 6 added to its low half; no
    // byte carries into the next once every high half is 3.
    if ((head & highs) != (Zeros & highs) || ((head + 0x0606060606060606) & highs) != (Zeros & highs)
        || (head & Dashes) != (0x00002D00002D0000 & Dashes))
        return {};
    const int yearEnd = digits(begin + 8, 2);
    if (yearEnd < 0)
        return {};
    const auto at = [head](int place) { return int((head >> (8 * place)) & 0x0F); };
    const int month = at(0) * 10 + at(1);
    const int day = at(3) * 10 + at(4);
    const int year = at(6) * 1000 + at(7) * 100 + yearEnd;
    if (year < 1900 || month < 1 || month > 12 || day < 1)
        return {};
    static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > MonthDays[month - 1] || (month == 2 && day == 29 && !leap))
        return {};
    return {qint64(year) * 10000 + month * 100 + day, found != nullptr};
}

}  // namespace

StationsDateRange::StationsDateRange(QDate first, QDate last)
    : m_first(first.isValid() ? dayNumber(first) : NoDay)
    , m_last(last.isValid() ? dayNumber(last) : NoDay)
{
}

bool StationsDateRange::excludes(QByteArrayView line) const
{
    const qint64 day = stationsFormDay(line).day;
    return day != NoDay && (day < m_first || day > m_last);
}

bool StationsDateRange::excludesWholeHead(QByteArrayView line) const
{
    const StationsFormDay date = stationsFormDay(line);
    return date.commaAfter && date.day != NoDay && (date.day < m_first || date.day > m_last);
}

}  // namespace korvale
