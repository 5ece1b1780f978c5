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

char* PutTimeOfDay(char* at, QTime time)
{
    const int parts[] = {time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 3; ++i) {
        at[3 * i] = char('0' + parts[i] / 10);
        at[3 * i + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            at[3 * i + 2] = ':';
    }
    return at + 8;
}

void AppendTimeOfDay(QByteArray& text, QTime time)
{
    char shown[8];
    PutTimeOfDay(shown, time);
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
    // Laid out through a pointer into room taken once: a long listing lays out a million lines
    // of two dozen pieces each, and growing the array piece by piece cost more than the pieces.
    // The room: every field, the date twice, and more than the fillings up to the 121st
    // character and the fixed pieces take together.
    qsizetype fields = lastName.size() + firstName.size() + workgroup.size() + id.size() + 2 * shortDate.size()
                       + m_station.size() + m_gmtTimeDiff.size();
    for (int i = 0; i < 3; ++i)
        fields += m_statuses[i].size() + m_readings[i].size();
    out.resize(fields + 512);
    char* const start = out.data();
    char* at = start;
    const auto put = [&](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(at, bytes.data(), size_t(bytes.size()));
        at += bytes.size();
    };
    const auto blanks = [&](qsizetype count) {
        if (count > 0) {
            std::memset(at, ' ', size_t(count));
            at += count;
        }
    };
    const auto fillRight = [&](qsizetype width) { blanks(width - (at - start)); };
    const auto putTime = [&] { at = PutTimeOfDay(at, time); };

    const QByteArrayView sep(", ");
    for (const QByteArrayView part : {lastName, sep, firstName, sep})
        put(part);
    fillRight(26);
    for (const QByteArrayView part : {workgroup, QByteArrayView("-"), id, sep})
        put(part);
    fillRight(48);
    put(shortDate);
    put(sep);
    fillRight(60);
    putTime();
    put(sep);
    fillRight(70);
    if (m_comFail) {
        put("Com,   *,   *,      *,      *,      *, ");
    } else if (exit) {
        put("Out,   *,   *,      *,      *,      *, ");
    } else {
        // Statuses filled with blanks after them to three characters, readings before them to six.
        const qsizetype ends[] = {75, 80, 85, 93, 101};
        for (int i = 0; i < 6; ++i) {
            const QByteArrayView column = i < 3 ? m_statuses[i] : m_readings[i - 3];
            const qsizetype count = std::max<qsizetype>((i < 3 ? 3 : 6) - column.size(), 0);
            if (i >= 3)
                blanks(count);
            put(column);
            if (i < 3)
                blanks(count);
            put(sep);
            if (i < 5)
                fillRight(ends[i]);
        }
    }
    fillRight(109);
    for (const QByteArrayView column : {m_station, m_gmtTimeDiff}) {
        if (column.isEmpty()) {
            put("    , ");
        } else {
            put(column);
            put(sep);
        }
    }
    // An exit line shows its own date and time as its exit.
    if (exit) {
        blanks(10 - shortDate.size());
        put(shortDate);
        put(sep);
    } else {
        put("         -, ");
    }
    fillRight(121);
    if (exit)
        putTime();
    else
        put("       -");
    out.truncate(at - start);
}

}  // namespace korvale
