/*
 * Reads a date and an optional time from remote text with one regular expression. Groups 1 to 3
 * hold an ISO date and 4 to 6 a month-first one. Groups 7 to 11 hold the hour, minute, second,
 * fraction and the AM/PM letter; a zone is matched but not kept.
 */
#include "remotedb/RemoteDateText.h"

#include "common/DateText.h"

#include <QRegularExpression>

namespace korvale {

QDateTime ReadRemoteDateTime(QStringView text, int currentYear)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{1,2})-(\d{1,2})|(\d{1,2})[/.-](\d{1,2})[/.-](\d{1,4}))(?:(?:\s+|T)(\d{1,2}):(\d{2}))"
        R"((?::(\d{2})(?:[.,](\d+))?)?\s*(?:([AaPp])[Mm])?\s*(?:Z|[+-]\d{2}(?::?\d{2})?)?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text.toString());
    if (!match.hasMatch())
        return {};
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };

    QDate date;
    if (match.hasCaptured(1)) {
        date = QDate(number(1), number(2), number(3));
    } else {
        // The month-first rule of the names file, its year window with it; a month or day past
        // its end, which that rule carries over, is no date here.
        date = ParseDateMdy(text.sliced(match.capturedStart(4), match.capturedEnd(6) - match.capturedStart(4)),
                            currentYear);
        if (date.month() != number(4) || date.day() != number(5))
            return {};
    }
    if (!date.isValid())
        return {};
    if (!match.hasCaptured(7))
        return QDateTime(date, QTime(0, 0));

    int hour = number(7);
    if (match.hasCaptured(11)) {
        if (hour < 1 || hour > 12)
            return {};
        const bool afternoon = match.capturedView(11).compare(u"p", Qt::CaseInsensitive) == 0;
        // 12 AM becomes hour 0, 12 PM hour 12, 1 PM hour 13.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    const QStringView fraction = match.capturedView(10);
    // A fraction of 5 gives 500 ms, and 123456 gives 123.
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).toString().leftJustified(3, u'0').toInt();
    const QTime time(hour, number(8), number(9), milliseconds);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

}  // namespace korvale
