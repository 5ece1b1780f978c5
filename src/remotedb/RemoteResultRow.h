#pragma once

#include "common/ResultDatabase.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace korvale {

class LogLine;
struct Settings;

// What a column of the remote test-result table holds.
enum class RemoteResultField {
    DateTime,
    Id,
    LastName,
    FirstName,
    Group,
    WristStatus,
    LeftStatus,
    RightStatus,
    WristReading,
    LeftReading,
    RightReading,
    Station,
    GmtDiff,
};

// The row of the remote test-result table that a test record becomes: the column names the
// settings give, in the table's order (the date-time column first, empty settings left out),
// what each holds and the text written to it.
struct RemoteResultRow {
    QStringList columns;
    QList<RemoteResultField> fields;
    QStringList values;
    // The values a road put in for want of the test's own (a log line without station or GMT
    // difference gets the station's): a row without them, or with the value put in, may be
    // this test.
    QList<RemoteResultField> assumed;
};

// Every road that sends a test to the table (the insert of a test as it ends, the transfer of
// Log.txt) makes its row here, so that one test is one text.
//
// Status texts become words ("Wok" "Pass", "Out" "Exit", ...); a wrist status that is no
// status marks a communication failure, and so does a foot status unless the record is an
// exit. Readings of such records are "*", a not-used strap over the meter's range is "-",
// other readings have two decimals whatever the meter, as Log.txt keeps them. Empty names,
// IDs, groups, stations and time differences are written as one blank.
RemoteResultRow RemoteResultRowOf(const RemoteTestResult& record, const Settings& settings);

// A line of Log.txt as the test it records, and the row the transfer sends for it: the record
// as the test itself made it when it ended, so that both roads make one row of it. What the
// line lacks is put in and marked assumed in the row: the station's own station, and the GMT
// difference in force in the zone of `now` when the test was taken.
struct LoggedRemoteTest {
    RemoteTestResult record;
    RemoteResultRow row;
};
LoggedRemoteTest RemoteTestOfLine(const LogLine& line, const Settings& settings, const QDateTime& now);

// Whether `stored`, read back from a column holding `field`, is the value `sent` there as any
// road writes it now or wrote it before: blanks around texts do not count (a fixed-width
// column adds them), readings are compared as numbers ("001.2" is "01.20"), and an ID of "-"
// is the blank of an employee without ID number. NULL stands for the blank. In a column the
// table holds as numbers (`numberColumn`) every value is compared as a number, as the column
// keeps it: "0042" went in as 42. Other text compares as the key compares it, letter case
// included.
bool SameRemoteValue(RemoteResultField field, const std::optional<QString>& stored, const QString& sent,
                     bool numberColumn = false);

// What a row read back from the table is to the test `sent`.
struct RemoteRowMatch {
    enum class Kind {
        ThisTest,     // the test, whichever road or program wrote it
        Changed,      // a row of the test's second, ID and station whose other values differ
        AnotherTest,  // not the test
    };
    Kind kind = Kind::AnotherTest;
    // Changed: the columns whose values differ, with the value the row holds (NULL as "NULL").
    QStringList columns;
    QStringList stored;
};

// The one identity of a test in the remote table, whatever road sent it and whatever another
// program stored: a row is the test only when the table's key (date and time, ID and station)
// would take the two as one. The date and time counts to the second (a fraction another writer
// kept does not count); the ID and station count as the key compares them, letter case
// included, blanks around them and an ID of "-" aside; a blank or NULL station stands for a
// line without a station alone (one the road gave the station's own is such a line). A blank
// or NULL GMT difference in the row, and one the road assumed, stand for whatever the test
// has. Without ID and station columns, only a row equal in every column is the test. Each
// value is compared as the table holds its column: `numberColumns` says which it holds as
// numbers (none when it is empty).
RemoteRowMatch MatchRemoteRow(const RemoteResultRow& sent, const QList<std::optional<QString>>& stored,
                              const QList<bool>& numberColumns = {});

// The columns of `sent` whose values `stored` does not hold, as MatchRemoteRow compares them.
QList<qsizetype> RemoteRowDifferences(const RemoteResultRow& sent, const QList<std::optional<QString>>& stored,
                                      const QList<bool>& numberColumns = {});

}  // namespace korvale
