#include "common/LogLine.h"

#include "common/DateText.h"
#include "common/LogFieldText.h"
#include "common/NumberText.h"
#include "platform/LocaleFormats.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace korvale {

namespace {

using logfield::containsIgnoringCase;
using logfield::takeField;
using logfield::trimmed;

enum class Fill { None, Right, Left };

// Stores `text` in a field, filled with blanks to at least `width` characters on the given
// side. Reports parse every line of the log, often into one reused record, so the field
// keeps its buffer when the new text fits.
void assign(QString& field, QStringView text, Fill fill = Fill::None, qsizetype width = 0)
{
    const qsizetype blanks = fill == Fill::None ? 0 : std::max<qsizetype>(width - text.size(), 0);
    const qsizetype size = text.size() + blanks;
    if (!field.isDetached() || field.capacity() < size)
        field = QString(size, Qt::Uninitialized);
    else if (field.size() != size)
        field.resize(size);
    QChar* out = field.data();
    if (fill == Fill::Left) {
        std::fill_n(out, blanks, QLatin1Char(' '));
        out += blanks;
    }
    std::copy_n(text.data(), text.size(), out);
    if (fill == Fill::Right)
        std::fill_n(out + text.size(), blanks, QLatin1Char(' '));
}

void empty(QString& field)
{
    if (field.isEmpty())
        return;
    if (field.isDetached())
        field.resize(0);
    else
        field.clear();
}

// Blanks after the text up to `width` characters; a longer text is not cut, so the fixed
// columns of a report line move right after a long name.
void fillRight(QString& text, qsizetype width)
{
    if (text.size() < width)
        text.resize(width, QLatin1Char(' '));
}

void fillLeft(QString& text, qsizetype width)
{
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char(' ')));
}

QString timeText(QTime time)
{
    if (!time.isValid())
        return {};
    const int parts[] = {time.hour(), time.minute(), time.second()};
    QString text(8, QLatin1Char(':'));
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QLatin1Char(char('0' + parts[i] / 10));
        text[3 * i + 1] = QLatin1Char(char('0' + parts[i] % 10));
    }
    return text;
}

// The columns both report lines start with: name, ID, date and time of day.
void appendLeadingColumns(QString& line, const LogLine& record, const LocaleFormats& formats)
{
    // Piece by piece: a sum of texts would make a new text for each plus.
    const QLatin1StringView sep(", ");
    line += record.LName;
    line += sep;
    line += record.FName;
    line += sep;
    fillRight(line, 26);
    line += record.Workgroup;
    line += QLatin1Char('-');
    line += record.ID;
    line += sep;
    fillRight(line, 48);
    line += formats.shortDate(record.LogDate);
    line += sep;
    fillRight(line, 60);
    line += timeText(record.LogTime);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A character of decoded text or a byte of the log as it stands, for the readers of both.
char16_t code(QChar c)
{
    return c.unicode();
}

char16_t code(char c)
{
    return char16_t(uchar(c));
}

// The value of `count` digits from `from`, or -1 when one is no digit.
template <typename View>
int digitsAt(View text, qsizetype from, int count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = code(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The Julian day of a day of the Gregorian calendar from the year 100 on, or 0 when there is no
// such day. Worked out here rather than by the calendar, which costs more than the rest of a
// log line's date.
qint64 gregorianJulianDay(int year, int month, int day)
{
    static constexpr int MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || month < 1 || month > 12 || day < 1)
        return 0;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > MonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return 0;
    // Counted from March, so that the leap day ends a year.
    const int a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

template <typename View, typename Char>
QDate stationsFormDate(View text, Char dash)
{
    if (text.size() == 10 && text[2] == dash && text[5] == dash) {
        const int month = digitsAt(text, 0, 2);
        const int day = digitsAt(text, 3, 2);
        const int year = digitsAt(text, 6, 4);
        // Four year digits are taken as written; the reader's other rules (days and months
        // that carry over, the years before 100, the zero date) are left to it.
        const qint64 julianDay = gregorianJulianDay(year, month, day);
        if (julianDay != 0 && !(year == 1899 && month == 12 && day == 30))
            return QDate::fromJulianDay(julianDay);
    }
    return {};
}

}  // namespace

QTime ParseTimeOfDay(QStringView text)
{
    text = trimmed(text);
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (isDigit(c)) {
            if (++digits > 2)
                return {};
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else if (c == QLatin1Char(':') && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return {};
        }
    }
    if (part == 0 || digits == 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return {};
    return QTime(parts[0], parts[1], parts[2]);
}

QDate ParseLogDate(QStringView text, int currentYear)
{
    const QDate date = stationsFormDate(text, QLatin1Char('-'));
    return date.isValid() ? date : ParseDateMdy(text, currentYear);
}

QDate StationsFormLogDate(QByteArrayView text)
{
    return stationsFormDate(text, '-');
}

double ParseGmtHours(QStringView text)
{
    // The form the stations write: a whole number of hours.
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    if (digits >= 1 && digits <= 4) {
        const int hours = digitsAt(text, negative ? 1 : 0, int(digits));
        if (hours >= 0)
            return negative ? -hours : hours;
    }
    return RoundHalfEven(LeadingNumber(text));
}

Flag LogLine::ParseField(QStringView& remaining, QString& output, QChar delimiter)
{
    QStringView field;
    if (!takeField(remaining, field, delimiter)) {
        empty(output);
        return FlagFalse;
    }
    assign(output, field);
    return FlagTrue;
}

void LogLine::clear()
{
    for (QString* text : {&LName, &FName, &Workgroup, &ID, &LogDateS, &LogTimeS, &WStat, &LStat, &RStat, &WRes,
                          &LRes, &RRes, &ExitDateS, &ExitTimeS, &Station, &GmtTimeDiff})
        empty(*text);
    LogDate = {};
    LogTime = {};
    LogDateTime = {};
    ExitDate = {};
    ExitTime = {};
    ExitDateTime = {};
    iGmtTimeDiff = 0;
    bExit = 0;
    bComFail = 0;
    bExitDateAlreadyNoted = 0;
}

Flag LogLine::ParseLine(QStringView line, int currentYear)
{
    constexpr QChar comma(u',');
    clear();
    if (line.isEmpty())
        return FlagFalse;

    QStringView rest = line;
    if (!ParseField(rest, LName, comma) || LName == QLatin1StringView("*"))
        return FlagFalse;
    if (!ParseField(rest, FName, comma))
        return FlagFalse;

    const qsizetype dash = rest.indexOf(u'-');
    const qsizetype firstComma = rest.indexOf(comma);
    if (dash >= 0 && dash < firstComma)
        ParseField(rest, Workgroup, QChar(u'-'));

    // An employee without an ID number is logged with the field blank; the test is a record all
    // the same, or the transfer of the log would drop it unsent.
    if (rest.startsWith(comma))
        rest = trimmed(rest.sliced(1));
    else if (!ParseField(rest, ID, comma))
        return FlagFalse;
    for (QString* field : {&LogDateS, &LogTimeS})
        if (!ParseField(rest, *field, comma))
            return FlagFalse;

    // Statuses and readings: the views are filled to their widths as they are stored.
    QStringView statuses[3];
    QStringView readings[3];
    for (QStringView* field : {&statuses[0], &statuses[1], &statuses[2], &readings[0], &readings[1]})
        if (!takeField(rest, *field, comma))
            return FlagFalse;

    if (rest.contains(comma)) {
        takeField(rest, readings[2], comma);
        if (rest.contains(comma)) {
            ParseField(rest, Station, comma);
            if (rest.contains(comma))
                ParseField(rest, GmtTimeDiff, comma);
            else
                assign(GmtTimeDiff, trimmed(rest));
            // A difference beyond any 16-bit number is no difference.
            const double hours = ParseGmtHours(GmtTimeDiff);
            if (hours >= std::numeric_limits<qint16>::min() && hours <= std::numeric_limits<qint16>::max())
                iGmtTimeDiff = qint16(hours);
        } else {
            assign(Station, trimmed(rest));
        }
    } else {
        readings[2] = trimmed(rest);
    }

    assign(WStat, statuses[0], Fill::Right, 3);
    assign(LStat, statuses[1], Fill::Right, 3);
    assign(RStat, statuses[2], Fill::Right, 3);
    assign(WRes, readings[0], Fill::Left, 6);
    assign(LRes, readings[1], Fill::Left, 6);
    assign(RRes, readings[2], Fill::Left, 6);
    bComFail = toFlag(containsIgnoringCase(statuses[0], "com"));
    bExit = toFlag(containsIgnoringCase(statuses[0], "out"));

    LogDate = ParseLogDate(LogDateS, currentYear);
    LogTime = ParseTimeOfDay(LogTimeS);
    if (LogDate.isValid())
        LogDateTime = QDateTime(LogDate, LogTime.isValid() ? LogTime : QTime(0, 0), Qt::UTC);

    if (bExit) {
        ExitDate = LogDate;
        ExitTime = LogTime;
        ExitDateTime = LogDateTime;
    }
    return FlagTrue;
}

QString LogLine::FillLine(const LocaleFormats& formats)
{
    const QLatin1StringView sep(", ");
    QString line;
    line.reserve(140);
    appendLeadingColumns(line, *this, formats);
    line += sep;
    fillRight(line, 70);
    if (bComFail) {
        line += QLatin1StringView("Com,   *,   *,      *,      *,      *, ");
    } else if (bExit) {
        line += QLatin1StringView("Out,   *,   *,      *,      *,      *, ");
    } else {
        const QString* columns[] = {&WStat, &LStat, &RStat, &WRes, &LRes, &RRes};
        const qsizetype ends[] = {75, 80, 85, 93, 101};
        for (size_t i = 0; i < std::size(columns); ++i) {
            line += *columns[i];
            line += sep;
            if (i < std::size(ends))
                fillRight(line, ends[i]);
        }
    }
    fillRight(line, 109);
    const QLatin1StringView none("    , ");
    for (const QString* column : {&Station, &GmtTimeDiff}) {
        if (column->isEmpty()) {
            line += none;
        } else {
            line += *column;
            line += sep;
        }
    }
    if (ExitDate.isValid()) {
        ExitDateS = formats.shortDate(ExitDate);
        QString shown = ExitDateS;
        fillLeft(shown, 10);
        line += shown + sep;
    } else {
        line += QLatin1StringView("         -, ");
    }
    fillRight(line, 121);
    line += ExitTime.isValid() ? timeText(ExitTime) : QStringLiteral("       -");
    return line;
}

QString LogLine::FillOccupancyLine(const LocaleFormats& formats) const
{
    QString line;
    line.reserve(100);
    appendLeadingColumns(line, *this, formats);
    if (Station.isEmpty())
        line += QLatin1StringView(",     ");
    else
        line += QLatin1StringView(",  ") + Station;
    if (!GmtTimeDiff.isEmpty())
        line += QLatin1StringView(",  ") + GmtTimeDiff;
    return line;
}

}  // namespace korvale
