#include "reports/AsciiLogLine.h"

#include "common/LogFieldText.h"
#include "common/LogLine.h"

#include <algorithm>
#include <cstring>

namespace korvale {

namespace {

using logfield::containsIgnoringCase;
using logfield::readAsText;
using logfield::takeField;
using logfield::trimmed;

bool isPrintableAscii(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

void fillRight(QByteArray& text, qsizetype width)
{
    if (text.size() < width)
        AppendBlanks(text, width - text.size());
}

}  // namespace

void AppendBytes(QByteArray& text, QByteArrayView bytes)
{
    const qsizetype at = text.size();
    text.resize(at + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(text.data() + at, bytes.data(), size_t(bytes.size()));
}

void AppendBlanks(QByteArray& text, qsizetype count)
{
    if (count <= 0)
        return;
    const qsizetype at = text.size();
    text.resize(at + count);
    std::memset(text.data() + at, ' ', size_t(count));
}

void AppendTimeOfDay(QByteArray& text, QTime time)
{
    const int parts[] = {time.hour(), time.minute(), time.second()};
    char shown[8];
    for (int i = 0; i < 3; ++i) {
        shown[3 * i] = char('0' + parts[i] / 10);
        shown[3 * i + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            shown[3 * i + 2] = ':';
    }
    AppendBytes(text, QByteArrayView(shown, 8));
}

bool AsciiLogLine::read(QByteArrayView line, int currentYear)
{
    if (line.isEmpty() || !isPrintableAscii(line))
        return false;
    QByteArrayView rest = line;
    if (!takeField(rest, lastName, ',') || lastName == "*" || !takeField(rest, firstName, ','))
        return false;

    workgroup = {};
    const qsizetype dash = rest.indexOf('-');
    if (dash >= 0 && dash < rest.indexOf(','))
        takeField(rest, workgroup, '-');
    // An ID left blank is a record all the same.
    id = {};
    if (rest.startsWith(','))
        rest = trimmed(rest.sliced(1));
    else if (!takeField(rest, id, ','))
        return false;
    QByteArrayView dateText;
    QByteArrayView timeText;
    if (!takeField(rest, dateText, ',') || !takeField(rest, timeText, ','))
        return false;
    for (QByteArrayView* field : {&m_statuses[0], &m_statuses[1], &m_statuses[2], &m_readings[0], &m_readings[1]})
        if (!takeField(rest, *field, ','))
            return false;

    m_readings[2] = {};
    m_station = {};
    m_gmtTimeDiff = {};
    if (rest.contains(',')) {
        takeField(rest, m_readings[2], ',');
        if (rest.contains(',')) {
            takeField(rest, m_station, ',');
            if (rest.contains(','))
                takeField(rest, m_gmtTimeDiff, ',');
            else
                m_gmtTimeDiff = trimmed(rest);
        } else {
            m_station = trimmed(rest);
        }
    } else {
        m_readings[2] = trimmed(rest);
    }
    m_comFail = containsIgnoringCase(m_statuses[0], "com");
    exit = containsIgnoringCase(m_statuses[0], "out");

    date = readAsText(dateText, [currentYear](QStringView text) { return ParseLogDate(text, currentYear); });
    time = readAsText(timeText, ParseTimeOfDay);
    return date.isValid() && time.isValid();
}

void AsciiLogLine::fillLine(QByteArray& out, QByteArrayView shortDate) const
{
    const QByteArrayView sep(", ");
    out.truncate(0);
    for (const QByteArrayView part : {lastName, sep, firstName, sep})
        AppendBytes(out, part);
    fillRight(out, 26);
    for (const QByteArrayView part : {workgroup, QByteArrayView("-"), id, sep})
        AppendBytes(out, part);
    fillRight(out, 48);
    AppendBytes(out, shortDate);
    AppendBytes(out, sep);
    fillRight(out, 60);
    AppendTimeOfDay(out, time);
    AppendBytes(out, sep);
    fillRight(out, 70);
    if (m_comFail) {
        AppendBytes(out, "Com,   *,   *,      *,      *,      *, ");
    } else if (exit) {
        AppendBytes(out, "Out,   *,   *,      *,      *,      *, ");
    } else {
        // Statuses filled with blanks after them to three characters, readings before them to six.
        const qsizetype ends[] = {75, 80, 85, 93, 101};
        for (int i = 0; i < 6; ++i) {
            const QByteArrayView column = i < 3 ? m_statuses[i] : m_readings[i - 3];
            const qsizetype blanks = std::max<qsizetype>((i < 3 ? 3 : 6) - column.size(), 0);
            if (i >= 3)
                AppendBlanks(out, blanks);
            AppendBytes(out, column);
            if (i < 3)
                AppendBlanks(out, blanks);
            AppendBytes(out, sep);
            if (i < 5)
                fillRight(out, ends[i]);
        }
    }
    fillRight(out, 109);
    for (const QByteArrayView column : {m_station, m_gmtTimeDiff}) {
        if (column.isEmpty()) {
            AppendBytes(out, "    , ");
        } else {
            AppendBytes(out, column);
            AppendBytes(out, sep);
        }
    }
    // An exit line shows its own date and time as its exit.
    if (exit) {
        AppendBlanks(out, 10 - shortDate.size());
        AppendBytes(out, shortDate);
        AppendBytes(out, sep);
    } else {
        AppendBytes(out, "         -, ");
    }
    fillRight(out, 121);
    if (exit)
        AppendTimeOfDay(out, time);
    else
        AppendBytes(out, "       -");
}

}  // namespace korvale
