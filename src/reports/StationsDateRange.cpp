#include "reports/StationsDateRange.h"

#include "reports/LogReader.h"

#include <bit>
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

// The commas among the first 64 bytes of `text` (which holds as many), a bit each.
quint64 commasOf64(const char* text)
{
    quint64 found = 0;
#ifdef __SSE2__
    const __m128i commas = _mm_set1_epi8(',');
    for (int block = 0; block < 4; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * block));
        found |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, commas)))) << (16 * block);
    }
#else
    for (int i = 0; i < 64; ++i)
        found |= quint64(text[i] == ',') << i;
#endif
    return found;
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
    quint64 commas = line.size() >= 64 ? commasOf64(begin) : 0;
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
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    if (end - begin != 10 || begin[2] != '-' || begin[5] != '-')
        return {};
    const int month = digits(begin, 2);
    const int day = digits(begin + 3, 2);
    const int year = digits(begin + 6, 4);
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
