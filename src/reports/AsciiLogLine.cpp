#include "reports/AsciiLogLine.h"

#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "platform/ByteScan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace korvale {

void AppendBytes(QByteArray& text, QByteArrayView bytes)
{
    const qsizetype at = text.size();
    text.resize(at + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(text.data() + at, bytes.data(), size_t(bytes.size()));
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

bool AsciiLogLine::read(QByteArrayView line, int currentYear)
{
    // In a line of printable ASCII the bytes are the text, and a blank is the only space.
    logfield::RecordFields<QByteArrayView> fields;
    if (!IsPrintableAscii(line) || !fields.split(line))
        return false;
    lastName = fields.lastName;
    firstName = fields.firstName;
    workgroup = fields.workgroup;
    id = fields.id;
    std::copy(std::begin(fields.statuses), std::end(fields.statuses), m_statuses);
    std::copy(std::begin(fields.readings), std::end(fields.readings), m_readings);
    m_station = fields.station;
    m_gmtTimeDiff = fields.gmtTimeDiff;
    m_comFail = logfield::containsIgnoringCase(m_statuses[0], "com");
    exit = logfield::containsIgnoringCase(m_statuses[0], "out");
    date = ParseLogDate(fields.date, currentYear);
    time = ParseTimeOfDay(fields.time);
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
