#include "reports/ListingLines.h"

#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "platform/ByteScan.h"
#include "reports/UserColumn.h"

#include <algorithm>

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
    // Written in place: a long listing squeezes a million lines.
    const qsizetype start = into.size();
    into.resize(start + textLine.size());
    char* const first = into.data() + start;
    into.truncate(DropBlanksNotAfterCommas(textLine, first) - into.constData());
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
    // Every field of the head must have a comma after it that does not stand first in the rest
    // as it stands, untrimmed.
    using logfield::findComma;
    using logfield::takeFieldAt;
    QStringView tail = line;
    QStringView field;
    if (!takeFieldAt(tail, field, findComma(tail)))
        return logfield::trimmed(line).isEmpty() ? Split::NoRecord : Split::Malformed;
    if (field == QLatin1StringView("*"))
        return Split::NoRecord;
    lastName = field.toString();
    if (!takeFieldAt(tail, field, findComma(tail)))
        return Split::Malformed;
    firstName = field.toString();
    if (!takeFieldAt(tail, field, findComma(tail)))
        return Split::Malformed;
    id = field.toString();
    const QStringView afterId = tail;
    if (!takeFieldAt(tail, field, findComma(tail)))
        return Split::Malformed;
    // The head ends with the character after the ID's comma, normally the blank, then trimmed.
    head = logfield::trimmed(line.first(line.size() - afterId.size() + 1)).toString();
    date = ParseLogDate(field, currentYear);
    rest = tail.toString();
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
