#include "reports/ListingLines.h"

#include "common/DateText.h"
#include "common/LogLine.h"
#include "reports/LogReader.h"
#include "reports/UserColumn.h"

#include <algorithm>
#include <cstring>

namespace korvale {

QString SqueezeListingBlanks(QStringView textLine)
{
    QString squeezed;
    squeezed.reserve(textLine.size());
    for (qsizetype i = 0; i < textLine.size(); ++i) {
        if (textLine[i] != QLatin1Char(' ') || (i > 0 && textLine[i - 1] == QLatin1Char(',')))
            squeezed += textLine[i];
    }
    return squeezed;
}

QByteArray SqueezeListingBlanks(QByteArrayView textLine)
{
    QByteArray squeezed;
    SqueezeListingBlanks(textLine, squeezed);
    return squeezed;
}

void SqueezeListingBlanks(QByteArrayView textLine, QByteArray& into)
{
    // Written in place: a long listing squeezes a million lines. Each byte is written and
    // kept or not by where the next one goes, as a choice for each byte of the blank runs of
    // a laid-out line is mispredicted often.
    const qsizetype start = into.size();
    into.resize(start + textLine.size());
    char* const first = into.data() + start;
    char* out = first;
    const char* in = textLine.data();
    const char* const end = in + textLine.size();
#ifdef __SSE2__
    // Sixteen bytes at a time: a laid-out line is mostly padding and text, sixteen bytes of
    // which are dropped or kept at once; only those mixing both go a byte at a time.
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i comma = _mm_set1_epi8(',');
    unsigned afterComma = 0;  // 1 when the byte before `in` is a comma
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const unsigned blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)));
        const unsigned commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        const unsigned dropped = blanks & ~((commas << 1) | afterComma);
        afterComma = commas >> 15;
        if (dropped == 0) {
            std::memcpy(out, in, 16);
            out += 16;
        } else if (dropped != 0xFFFF) {
            for (int i = 0; i < 16; ++i) {
                *out = in[i];
                out += ((dropped >> i) & 1) ^ 1;
            }
        }
    }
#endif
    char previous = in > textLine.data() ? in[-1] : 0;
    for (; in < end; ++in) {
        *out = *in;
        out += *in != ' ' || previous == ',';
        previous = *in;
    }
    into.truncate(start + (out - first));
}

QStringView DailyLogLine::workGroup() const
{
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    return dash > 0 ? QStringView(id).first(dash) : QStringView();
}

DailyLogLine::Split DailyLogLine::split(QStringView line, int currentYear)
{
    if (line.isEmpty())
        return Split::NoRecord;
    // Every field must have a comma after it that does not stand first.
    qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 1)
        return line.trimmed().isEmpty() ? Split::NoRecord : Split::Malformed;
    lastName = line.first(comma).trimmed().toString();
    if (lastName == QLatin1StringView("*"))
        return Split::NoRecord;
    QStringView tail = line.sliced(comma + 1);
    comma = tail.indexOf(QLatin1Char(','));
    if (comma < 1)
        return Split::Malformed;
    firstName = tail.first(comma).trimmed().toString();
    tail = tail.sliced(comma + 1);
    comma = tail.indexOf(QLatin1Char(','));
    if (comma < 1)
        return Split::Malformed;
    id = tail.first(comma).trimmed().toString();
    tail = tail.sliced(comma + 1);
    comma = tail.indexOf(QLatin1Char(','));
    if (comma < 1)
        return Split::Malformed;
    // The head ends with the character after the ID's comma, normally the blank, then trimmed.
    head = line.first(line.size() - tail.size() + 1).trimmed().toString();
    date = ParseDateMdy(tail.first(comma).trimmed(), currentYear);
    rest = tail.sliced(comma + 1).toString();
    return date.isValid() ? Split::Line : Split::Malformed;
}

bool DailyLogLine::restIsComplete() const
{
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    return comma >= 0 && ParseTimeOfDay(QStringView(rest).first(comma)).isValid()
           && rest.count(QLatin1Char(',')) >= 6;
}

void BuildDailyListingLines(const DailyLogLine& line, const QString& shortDate, QString& text, QString& csv)
{
    // The time without its blanks; the blank the log put after its comma stays, so the wrist
    // status follows two blanks.
    QString rest = line.rest;
    const qsizetype timeEnd = rest.indexOf(QLatin1Char(','));
    if (timeEnd >= 1)
        rest = rest.first(timeEnd).remove(QLatin1Char(' ')) + QLatin1StringView(", ") + rest.sliced(timeEnd + 1);
    csv = line.head + QLatin1Char(' ') + shortDate + QLatin1StringView(", ") + rest;

    QString t = rest;
    const qsizetype fail = t.indexOf(QLatin1StringView("Fail"));
    if (fail >= 0)
        t.remove(fail, 4);
    // Positions k and c count from 1, as the columns are laid out: each of the time and the
    // three statuses takes at least five characters from comma to comma, blanks after it.
    qsizetype k = 1;
    for (int field = 0; field < 4; ++field) {
        const qsizetype found = t.indexOf(QLatin1Char(','), k);
        if (found < 0)
            continue;
        const qsizetype c = found + 1;
        const qsizetype n = std::max<qsizetype>(5 - (c - k), 0);
        t.insert(found, QString(n, QLatin1Char(' ')));
        k = c + n;
    }
    // Each of the three readings takes at least eight, blanks before it.
    for (int field = 0; field < 3; ++field) {
        const qsizetype found = t.indexOf(QLatin1Char(','), k);
        qsizetype c = found + 1;
        if (found < 0) {
            if (field < 2)
                continue;
            c = t.size() + 1;
        }
        const qsizetype n = std::max<qsizetype>(8 - (c - k), 0);
        t.insert(k, QString(n, QLatin1Char(' ')));
        k = c + n;
    }
    text = FormatNameIdColumn(line.lastName, line.firstName, line.id) + QLatin1StringView(", ") + shortDate
           + QLatin1StringView(", ") + t;
}

}  // namespace korvale
