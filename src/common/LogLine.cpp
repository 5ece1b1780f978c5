/*
 * Takes a line of the test log apart into a LogLine and writes a record back out as a fixed-column
 * report line. ParseLine first clears the record, splits the line with logfield::RecordFields,
 * stores each field through assign so that a reused record keeps its buffers, and then derives the
 * date, time, GMT hours and the com and exit flags from the raw fields. Dates are read in the
 * stations' form first and handed to ParseDateMdy only when that fails. FillLine and
 * FillOccupancyLine both begin with appendLeadingColumns and differ only in the columns that
 * follow.
 */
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
using logfield::trimmed;

// The side of the text on which assign puts its blanks.
enum class Fill { None, Right, Left };

// Stores `text` in a field, filled with blanks to at least `width` characters on the given
// side. Reports parse every line of the log, often into one reused record, so the field
// keeps its buffer when the new text fits.
void assign(QString& field, QStringView text, Fill fill = Fill::None, qsizetype width = 0)
{
    // A reading "1.25" with Fill::Left and width 6 gets 2 blanks and becomes "  1.25"; a text at
    // or beyond the width gets none.
    const qsizetype blanks = fill == Fill::None ? 0 : std::max<qsizetype>(width - text.size(), 0);
    const qsizetype size = text.size() + blanks;
    // A shared buffer, or one too small, is replaced by an uninitialized one. Each character of it
    // is written below, so nothing uninitialized is ever read.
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
    // When the buffer is the field's own, resize(0) keeps its capacity for the next assign; a
    // shared buffer is cleared instead.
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
    // Two digits for each part, at 0, 3 and 6, while the colons stay at 2 and 5: 8:05:09 gives
    // "08:05:09". A null time gives an empty text.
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
    // The ID starts at column 26, the date at 48 and the time at 60, or further right after a long
    // text.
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

// StationsFormLogDate of text, whose characters of that form are all ASCII.
QDate stationsFormDate(QStringView text)
{
    if (text.size() != 10)
        return {};
    // Any character at or above 0x80 rules the form out; the others are narrowed to bytes so that
    // the byte reader does the work.
    char bytes[10];
    for (qsizetype i = 0; i < 10; ++i) {
        if (text[i].unicode() >= 0x80)
            return {};
        bytes[i] = char(text[i].unicode());
    }
    return StationsFormLogDate(QByteArrayView(bytes, 10));
}

template <typename View>
QTime timeOfDay(View text)
{
    logfield::TimeOfDay time;
    return logfield::readTimeOfDay(text, time) ? QTime(time.hour, time.minute, time.second) : QTime();
}

}  // namespace

QTime ParseTimeOfDay(QStringView text)
{
    return timeOfDay(text);
}

QTime ParseTimeOfDay(QByteArrayView text)
{
    return timeOfDay(text);
}

QDate ParseLogDate(QStringView text, int currentYear)
{
    const QDate date = stationsFormDate(text);
    // Any other form, or a stations' form the byte reader rejects, goes to the general
    // month-day-year reader with the year window of currentYear.
    return date.isValid() ? date : ParseDateMdy(text, currentYear);
}

QDate ParseLogDate(QByteArrayView text, int currentYear)
{
    const QDate date = StationsFormLogDate(text);
    // The bytes are widened as Latin-1 only for this slower road.
    return date.isValid() ? date : ParseDateMdy(QString::fromLatin1(text), currentYear);
}

QDate StationsFormLogDate(QByteArrayView text)
{
    const logfield::CalendarDay day = logfield::stationsFormDay(text);
    // CalendarDay has already checked the day, so the Julian day maps straight to a QDate.
    return day.isValid() ? QDate::fromJulianDay(day.julianDay()) : QDate();
}

double ParseGmtHours(QStringView text)
{
    // The form the stations write: a whole number of hours.
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    // "-5" gives 1 digit and -5. A sign "+", a fraction such as "5.5" or more than 4 digits falls
    // through to LeadingNumber, rounded half to even.
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    if (digits >= 1 && digits <= 4) {
        const int hours = logfield::digitsAt(text, negative ? 1 : 0, int(digits));
        if (hours >= 0)
            return negative ? -hours : hours;
    }
    return RoundHalfEven(LeadingNumber(text));
}

Flag LogLine::ParseField(QStringView& remaining, QString& output, QChar delimiter)
{
    QStringView field;
    // On failure takeFieldAt leaves `remaining` as it was, which ParseField promises.
    if (!logfield::takeFieldAt(remaining, field, logfield::find(remaining, delimiter))) {
        empty(output);
        return FlagFalse;
    }
    remaining = trimmed(remaining);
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
    // Every field is emptied first, so a line that holds no record leaves the record empty.
    clear();
    logfield::RecordFields<QStringView> fields;
    if (!fields.split(line))
        return FlagFalse;
    assign(LName, fields.lastName);
    assign(FName, fields.firstName);
    assign(Workgroup, fields.workgroup);
    assign(ID, fields.id);
    assign(LogDateS, fields.date);
    assign(LogTimeS, fields.time);
    // Statuses and readings are filled to their widths as they are stored.
    assign(WStat, fields.statuses[0], Fill::Right, 3);
    assign(LStat, fields.statuses[1], Fill::Right, 3);
    assign(RStat, fields.statuses[2], Fill::Right, 3);
    assign(WRes, fields.readings[0], Fill::Left, 6);
    assign(LRes, fields.readings[1], Fill::Left, 6);
    assign(RRes, fields.readings[2], Fill::Left, 6);
    assign(Station, fields.station);
    assign(GmtTimeDiff, fields.gmtTimeDiff);
    // A difference beyond any 16-bit number is no difference.
    if (!GmtTimeDiff.isEmpty()) {
        const double hours = ParseGmtHours(GmtTimeDiff);
        // Out of range, iGmtTimeDiff stays at the 0 set by clear.
        if (hours >= std::numeric_limits<qint16>::min() && hours <= std::numeric_limits<qint16>::max())
            iGmtTimeDiff = qint16(hours);
    }
    // Both flags come from the wrist status as written, before it is filled to 3 characters.
    bComFail = toFlag(containsIgnoringCase(fields.statuses[0], "com"));
    bExit = toFlag(containsIgnoringCase(fields.statuses[0], "out"));

    LogDate = ParseLogDate(fields.date, currentYear);
    LogTime = ParseTimeOfDay(fields.time);
    // A valid date whose time is no time of day ("25:00") is taken at midnight.
    if (LogDate.isValid())
        LogDateTime = QDateTime(LogDate, LogTime.isValid() ? LogTime : QTime(0, 0), Qt::UTC);

    // On an exit line the test's own date and time are its exit.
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
    // The com check comes first, so a status holding both "com" and "out" is shown as Com.
    if (bComFail) {
        line += QLatin1StringView("Com,   *,   *,      *,      *,      *, ");
    } else if (bExit) {
        line += QLatin1StringView("Out,   *,   *,      *,      *,      *, ");
    } else {
        const QString* columns[] = {&WStat, &LStat, &RStat, &WRes, &LRes, &RRes};
        // Column stops after each status and reading. The last reading has no stop of its own:
        // fillRight to 109 below serves it.
        const qsizetype ends[] = {75, 80, 85, 93, 101};
        for (size_t i = 0; i < std::size(columns); ++i) {
            line += *columns[i];
            line += sep;
            if (i < std::size(ends))
                fillRight(line, ends[i]);
        }
    }
    fillRight(line, 109);
    // An empty station or GMT difference keeps its column width with blanks.
    const QLatin1StringView none("    , ");
    for (const QString* column : {&Station, &GmtTimeDiff}) {
        if (column->isEmpty()) {
            line += none;
        } else {
            line += *column;
            line += sep;
        }
    }
    // The exit date is right-aligned in 10 characters, and ExitDateS keeps it unpadded.
    if (ExitDate.isValid()) {
        ExitDateS = formats.shortDate(ExitDate);
        QString shown = ExitDateS;
        fillLeft(shown, 10);
        line += shown + sep;
    } else {
        line += QLatin1StringView("         -, ");
    }
    fillRight(line, 121);
    // A null exit time shows a dash right-aligned in the 8 characters that a time takes.
    line += ExitTime.isValid() ? timeText(ExitTime) : QStringLiteral("       -");
    return line;
}

QString LogLine::FillOccupancyLine(const LocaleFormats& formats) const
{
    QString line;
    line.reserve(100);
    appendLeadingColumns(line, *this, formats);
    // Without a station, the comma and blanks still hold the column in place.
    if (Station.isEmpty())
        line += QLatin1StringView(",     ");
    else
        line += QLatin1StringView(",  ") + Station;
    if (!GmtTimeDiff.isEmpty())
        line += QLatin1StringView(",  ") + GmtTimeDiff;
    return line;
}

}  // namespace korvale
