#pragma once

#include "reports/StationsDateRange.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

namespace korvale {

// The comma-separated line of the exit-time and occupancy listings: their text line without
// its blanks, except a blank right after a comma, so fields come out separated by ", ".
QString SqueezeListingBlanks(QStringView textLine);
QByteArray SqueezeListingBlanks(QByteArrayView textLine);  // the same in the code page
void SqueezeListingBlanks(QByteArrayView textLine, QByteArray& into);  // appended to `into`

// A log line as the daily and individual listings take it apart: the names, the ID and the
// date, each trimmed; the head of the line as logged up to the comma after the ID; and the
// rest after the date's comma, carried along as text.
struct DailyLogLine {
    QString lastName;
    QString firstName;
    QString id;
    QString head;
    QDate date;
    QString rest;

    // The part of the ID before its first "-"; "" when it has none or starts with one.
    QStringView workGroup() const;

    enum class Split {
        Line,
        NoRecord,   // an empty line, or a last name "*"
        Malformed,  // a field missing or a date that is no date
    };
    Split split(QStringView line, int currentYear);

    // The rest holds a time of day and the fields up to the left-foot reading.
    bool restIsComplete() const;
};

// The two lines of a listed log line, before their strap columns are filtered: the text line
// (user column, date, time, statuses filled to five characters, readings to eight; "ComFail"
// shown as "Com") and the comma-separated line (the head as logged, the date, the rest).
// `shortDate` is the line's date in the locale's short form.
void BuildDailyListingLines(const DailyLogLine& line, const QString& shortDate, QString& text, QString& csv);

}  // namespace korvale
