#pragma once

#include "platform/ByteScan.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtEndian>

#include <cstring>

// How a log line's fields are taken apart and trimmed, and its date read in the stations' form,
// one piece of code for every reader of the log: the line as text (LogLine, the daily listings)
// and as its own bytes (the reports' fast roads: LogFields, LogTestRecord, AsciiLogLine,
// StationsDateRange), so that every road reads a line alike. The pieces the fast roads run
// several times for every field of millions of lines are always inlined: the compiler would
// otherwise call them from those loops.
//
// The readers differ only where their reports are meant to:
// - in what makes a field missing (the three take... functions below);
// - in the blanks beyond ASCII: the bytes of a line are read without their code page, so a
//   space of the code page alone (a no-break space) is a blank in the text and a letter in the
//   bytes.
namespace korvale::logfield {

// A blank around a field: what QChar::isSpace takes as space.
inline bool isSpace(QChar c)
{
    return c.isSpace();
}

// In ASCII these are the characters QChar::isSpace takes as space.
Q_ALWAYS_INLINE bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline char16_t unit(QChar c)
{
    return c.unicode();
}

inline char16_t unit(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

inline QStringView trimmedFront(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isSpace(text[begin]))
        ++begin;
    return text.sliced(begin);
}

Q_ALWAYS_INLINE QByteArrayView trimmedFront(QByteArrayView text)
{
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin < end && isSpace(*begin))
        ++begin;
    return QByteArrayView(begin, end);
}

inline QStringView trimmedBack(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    return text.first(end);
}

// The stations pad the name and ID fields with runs of spaces, which are passed over eight at
// a time first.
Q_ALWAYS_INLINE QByteArrayView trimmedBack(QByteArrayView text)
{
    const char* const begin = text.data();
    const char* end = SkipSpacesBack(begin, begin + text.size());
    while (end > begin && isSpace(end[-1]))
        --end;
    return QByteArrayView(begin, end);
}

// `text` without the blanks around it.
template <typename View>
Q_ALWAYS_INLINE View trimmed(View text)
{
    return trimmedFront(trimmedBack(text));
}

// The first `c` in `text`, null when it has none.
inline const QChar* find(QStringView text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    return at < 0 ? nullptr : text.data() + at;
}

inline const QChar* find(QStringView text, char c)
{
    return find(text, QLatin1Char(c));
}

inline const char* find(QByteArrayView text, char c)
{
    return text.isEmpty() ? nullptr : static_cast<const char*>(std::memchr(text.data(), c, size_t(text.size())));
}

// The first comma in `text`, null when it has none.
inline const QChar* findComma(QStringView text)
{
    return find(text, ',');
}

Q_ALWAYS_INLINE const char* findComma(QByteArrayView text)
{
    return FindComma(text.data(), text.data() + text.size());
}

// The field before the delimiter at `at` (null: none) of `rest`, trimmed, taken off the front of
// `rest`, which then starts right after the delimiter. False, with both unchanged, when there
// is no delimiter or it stands first.
template <typename View, typename Char>
Q_ALWAYS_INLINE bool takeFieldAt(View& rest, View& field, const Char* at)
{
    const Char* const begin = rest.data();
    if (!at || at == begin)
        return false;
    field = trimmed(View(begin, at));
    rest = View(at + 1, begin + rest.size());
    return true;
}

// The three ways the readers take a field, by what their reports make of a missing one:
//
// A field of a record as LogLine takes it: `rest` is trimmed at its front after the field, so
// a field of blanks alone makes its comma stand first, and is missing. `rest` is to be trimmed
// at its end before the first field (no field then ends in blanks that are not its own).
template <typename View>
Q_ALWAYS_INLINE bool takeField(View& rest, View& field)
{
    if (!takeFieldAt(rest, field, findComma(rest)))
        return false;
    rest = trimmedFront(rest);
    return true;
}

// An item of the log read as a stream of comma-separated items, as the matrix and exception
// reports read it: any field is taken, an empty one too; only a missing comma ends.
template <typename View>
Q_ALWAYS_INLINE bool takeItem(View& rest, View& field)
{
    const auto begin = rest.data();
    const auto comma = findComma(rest);
    if (!comma)
        return false;
    field = trimmed(View(begin, comma));
    rest = View(comma + 1, begin + rest.size());
    return true;
}

// The daily listings take the fields of a line's head with takeFieldAt on the rest as it
// stands: a field needs a character before its comma, and a blank will do.

// Whether a short status text holds a lower-case ASCII word in any letter case.
template <typename View>
bool containsIgnoringCase(View text, const char (&word)[4])
{
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        bool equal = true;
        for (int k = 0; k < 3 && equal; ++k) {
            const char16_t c = unit(text[i + k]);
            equal = (c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c) == char16_t(word[k]);
        }
        if (equal)
            return true;
    }
    return false;
}

// The fields of a log record as LogLine reads them, as views into the line. A record is a line
// whose last name is not "*" and whose fields up to the left-foot reading are all there; the
// right-foot reading, the station and the GMT difference may be missing (empty).
template <typename View>
struct RecordFields {
    View lastName;
    View firstName;
    View workgroup;  // the ID field before its "-"; empty when it has none
    View id;
    View date;
    View time;
    View statuses[3];
    View readings[3];
    View station;
    View gmtTimeDiff;

    // False when `line` holds no record; the fields are then not to be used.
    bool split(View line)
    {
        // Trimmed at its end once: every field is then taken off the front of a trimmed rest.
        View rest = trimmedBack(line);
        if (!takeField(rest, lastName) || (lastName.size() == 1 && unit(lastName[0]) == u'*')
            || !takeField(rest, firstName))
            return false;
        // A work group only when a dash comes before the ID's comma.
        workgroup = {};
        if (const auto idComma = findComma(rest)) {
            if (takeFieldAt(rest, workgroup, find(View(rest.data(), idComma), '-')))
                rest = trimmedFront(rest);
        }
        // An employee without an ID number is logged with the field blank; the test is a record
        // all the same, or the transfer of the log would drop it unsent.
        id = {};
        if (!rest.isEmpty() && unit(rest.front()) == u',')
            rest = trimmedFront(rest.sliced(1));
        else if (!takeField(rest, id))
            return false;
        for (View* field : {&date, &time, &statuses[0], &statuses[1], &statuses[2], &readings[0], &readings[1]})
            if (!takeField(rest, *field))
                return false;
        // The optional fields, each the rest of the line when no comma follows it.
        readings[2] = {};
        station = {};
        gmtTimeDiff = {};
        View* const optional[] = {&readings[2], &station, &gmtTimeDiff};
        for (View* field : optional) {
            const auto comma = findComma(rest);
            if (!comma) {
                *field = rest;
                break;
            }
            if (takeFieldAt(rest, *field, comma))
                rest = trimmedFront(rest);
        }
        return true;
    }
};

// The value of `count` digits of `text` from `from`, or -1 when one is no digit.
template <typename View>
Q_ALWAYS_INLINE int digitsAt(View text, qsizetype from, int count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = unit(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A time of day of a log time field, blanks around it passed over: hours, minutes and
// optionally seconds separated by ":", one or two digits each, 24 hours ("8:30", "08:30:05");
// false when the text is no time of day.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

template <typename View>
Q_ALWAYS_INLINE bool readTimeOfDay(View text, TimeOfDay& time)
{
    text = trimmed(text);
    int parts[3] = {0, 0, 0};
    // The form the stations write, "hh:mm:ss", is read at once.
    if (text.size() == 8 && unit(text[2]) == u':' && unit(text[5]) == u':') {
        parts[0] = digitsAt(text, 0, 2);
        parts[1] = digitsAt(text, 3, 2);
        parts[2] = digitsAt(text, 6, 2);
        if (parts[0] < 0 || parts[1] < 0 || parts[2] < 0)
            return false;
    } else {
        int part = 0;
        int digits = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = unit(text[i]);
            if (c >= u'0' && c <= u'9') {
                if (++digits > 2)
                    return false;
                parts[part] = parts[part] * 10 + (c - u'0');
            } else if (c == u':' && digits > 0 && part < 2) {
                ++part;
                digits = 0;
            } else {
                return false;
            }
        }
        if (part == 0 || digits == 0)
            return false;
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return false;
    time = {parts[0], parts[1], parts[2]};
    return true;
}

// A day of the calendar; null (year 0) when there is none.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;

    bool isValid() const { return year != 0; }
    // The Julian day of the Gregorian calendar. Worked out here rather than by the calendar,
    // which costs more than the rest of a log line's date.
    qint64 julianDay() const
    {
        // Counted from March, so that the leap day ends a year.
        const int a = (14 - month) / 12;
        const qint64 y = year + 4800 - a;
        const int m = month + 12 * a - 3;
        return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    }
};

// The day of a date field in the form the stations write, "mm-dd-yyyy", as the readers of log
// dates read it (ParseLogDate, StationsFormLogDate); null for any other form. Four year digits
// are taken as written, from the year 100 on; the readers' other rules (days and months that
// carry over, the years before 100, the zero date) are left to them. Nearly every date of a log
// has this form, and the reports pass over most lines of a long log on it, so "mm-dd-yy" is
// checked as one word, all its bytes at once, the year's last two digits apart.
Q_ALWAYS_INLINE CalendarDay stationsFormDay(QByteArrayView date)
{
    if (date.size() != 10)
        return {};
    const char* const ten = date.data();
    quint64 head;
    std::memcpy(&head, ten, sizeof head);
    head = qFromLittleEndian(head);
    constexpr quint64 Digits = 0xFFFF00FFFF00FFFF;  // the bytes of the word that are digits
    constexpr quint64 Dashes = 0x0000FF0000FF0000;
    constexpr quint64 Zeros = 0x3030303030303030;
    constexpr quint64 Highs = 0xF0F0F0F0F0F0F0F0 & Digits;
    // A byte is a digit when its high half is 3, and stays 3 with 6 added to its low half; no
    // byte carries into the next once every high half is 3 and the dashes are there.
    if ((head & Highs) != (Zeros & Highs) || ((head + 0x0606060606060606) & Highs) != (Zeros & Highs)
        || (head & Dashes) != (0x00002D00002D0000 & Dashes))
        return {};
    const unsigned tens = unsigned(ten[8] - '0');
    const unsigned ones = unsigned(ten[9] - '0');
    if (tens > 9 || ones > 9)
        return {};
    const auto at = [head](int place) { return int((head >> (8 * place)) & 0x0F); };
    const int month = at(0) * 10 + at(1);
    const int day = at(3) * 10 + at(4);
    const int year = at(6) * 1000 + at(7) * 100 + int(tens * 10 + ones);
    static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1])
        return {};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if ((month == 2 && day == 29 && !leap) || (year == 1899 && month == 12 && day == 30))
        return {};
    return {year, month, day};
}

// A field of the line's bytes read by a reader of text (the date, time and GMT readers): its characters are
// ASCII in every code page the stations use. A short field is widened on the stack.
template <typename Read>
auto readAsText(QByteArrayView bytes, Read read)
{
    constexpr qsizetype Short = 32;
    if (bytes.size() > Short)
        return read(QString::fromLatin1(bytes));
    char16_t text[Short];
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = char16_t(uchar(bytes[i]));
    return read(QStringView(text, bytes.size()));
}

}  // namespace korvale::logfield
