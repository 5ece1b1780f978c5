#include "reports/AsciiLogLine.h"

#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "reports/LogReader.h"

#include <algorithm>
#include <cstring>

namespace korvale {

namespace {

using logfield::containsIgnoringCase;
using logfield::readAsText;

bool isPrintableAscii(QByteArrayView line)
{
    const char* at = line.data();
    const char* const end = at + line.size();
#ifdef __SSE2__
    // Signed bytes: those from 0x80 up are below the blank as well.
    const __m128i belowBlank = _mm_set1_epi8(' ' - 1);
    const __m128i pastTilde = _mm_set1_epi8('~' + 1);
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowBlank), _mm_cmplt_epi8(bytes, pastTilde));
        if (_mm_movemask_epi8(printable) != 0xFFFF)
            return false;
    }
#endif
    return std::all_of(at, end, [](char c) { return c >= ' ' && c <= '~'; });
}

// In a line of printable ASCII the blank is the only space, so the fields are trimmed of
// blanks alone, on the bytes directly: every line a listing selects is split here.
const char* skipBlanks(const char* at, const char* end)
{
    while (at < end && *at == ' ')
        ++at;
    return at;
}

const char* trimBlanksEnd(const char* begin, const char* end)
{
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// The field up to the first `delimiter` at `delimiterAt` (null: none), trimmed, taken off the
// front of `rest`, whose end is trimmed already; the rest is then trimmed at its front. False,
// with both unchanged, when the delimiter is missing or stands first: as logfield::takeField.
bool takeFieldAt(QByteArrayView& rest, QByteArrayView& field, const char* delimiterAt)
{
    const char* const begin = rest.data();
    if (!delimiterAt || delimiterAt == begin)
        return false;
    const char* const end = begin + rest.size();
    const char* const fieldBegin = skipBlanks(begin, delimiterAt);
    field = QByteArrayView(fieldBegin, trimBlanksEnd(fieldBegin, delimiterAt));
    const char* const restBegin = skipBlanks(delimiterAt + 1, end);
    rest = QByteArrayView(restBegin, end);
    return true;
}

bool takeField(QByteArrayView& rest, QByteArrayView& field)
{
    return takeFieldAt(rest, field, FindComma(rest.data(), rest.data() + rest.size()));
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
    // Trimmed at its end once: every field after the first is taken from a trimmed rest.
    QByteArrayView rest(line.data(), trimBlanksEnd(line.data(), line.data() + line.size()));
    if (!takeField(rest, lastName) || lastName == "*" || !takeField(rest, firstName))
        return false;

    // A work group only when a dash comes before the ID's comma.
    workgroup = {};
    const char* const idComma = FindComma(rest.data(), rest.data() + rest.size());
    if (idComma) {
        if (const void* dash = std::memchr(rest.data(), '-', size_t(idComma - rest.data())))
            takeFieldAt(rest, workgroup, static_cast<const char*>(dash));
    }
    // An ID left blank is a record all the same.
    id = {};
    if (rest.startsWith(','))
        rest = QByteArrayView(skipBlanks(rest.data() + 1, rest.data() + rest.size()), rest.data() + rest.size());
    else if (!takeField(rest, id))
        return false;
    QByteArrayView dateText;
    QByteArrayView timeText;
    if (!takeField(rest, dateText) || !takeField(rest, timeText))
        return false;
    for (QByteArrayView* field : {&m_statuses[0], &m_statuses[1], &m_statuses[2], &m_readings[0], &m_readings[1]})
        if (!takeField(rest, *field))
            return false;

    m_readings[2] = {};
    m_station = {};
    m_gmtTimeDiff = {};
    const auto nextComma = [&rest] { return FindComma(rest.data(), rest.data() + rest.size()); };
    if (const char* comma = nextComma()) {
        takeFieldAt(rest, m_readings[2], comma);
        if ((comma = nextComma())) {
            takeFieldAt(rest, m_station, comma);
            if ((comma = nextComma()))
                takeFieldAt(rest, m_gmtTimeDiff, comma);
            else
                m_gmtTimeDiff = rest;
        } else {
            m_station = rest;
        }
    } else {
        m_readings[2] = rest;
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
