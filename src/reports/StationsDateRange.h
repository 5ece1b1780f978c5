#pragma once

#include <QByteArrayView>
#include <QDate>

namespace korvale {

// The days a report takes, told from the date a log line holds in its fourth field in the
// form the stations write ("03-15-2026"). The reports pass over most lines of a long log on
// this alone, so it compares the digits as they stand, before anything is split or decoded.
class StationsDateRange {
public:
    // From `first` (null: from the first line) through `last` (null: no day).
    StationsDateRange(QDate first, QDate last);

    // The line holds a date of the stations' form outside the days. A line of any other form
    // is not excluded: only a full reading of it can tell.
    bool excludes(QByteArrayView line) const;

    // excludes(), only when a comma ends the date too, for a report that counts the lines
    // whose head is damaged: the names, the ID and the date are then all there.
    bool excludesWholeHead(QByteArrayView line) const;

private:
    qint64 m_first;  // as yyyymmdd
    qint64 m_last;
};

}  // namespace korvale
