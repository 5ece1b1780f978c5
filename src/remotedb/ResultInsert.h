#pragma once

#include "common/MessageWindow.h"
#include "common/ResultDatabase.h"
#include "platform/Flag.h"
#include "platform/Odbc.h"
#include "remotedb/RemoteCall.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace korvale {

struct LoginState;
struct RemoteResultRow;
struct Settings;

// What an insert into the remote test-result database works on.
struct RemoteResultTarget {
    Settings& settings;       // its connect string is trimmed in place
    const LoginState& login;  // error details and the SQL are shown to the administrator only
    MessageCentre messages;
    // Runs on the transfer's worker before each look-up of the table (tests hold the table there).
    std::function<void()> beforeLookUp = {};
};

// A failure that carries no usable error number of its own (the driver gave 0 or a number
// that reads as one of the other results), or settings naming a table or column that may not
// go into SQL.
constexpr qint32 RemoteInsertFailed = -4;

// The result of an insert that the events of the station asked for while the insert of the
// test before was still waiting for the database; the caller keeps the test in the log.
constexpr qint32 RemoteInsertBusy = -5;

// Inserts `record` as one row on a connection of its own that gives up after the login
// time-out; the statement gives up after as long again. The database is waited for on a worker
// while events run, at most RemoteCallDeadline: then the insert counts as failed (a connection
// not yet open as CannotOpen) and its late answer is dropped. An insert asked for meanwhile, or
// while one given up on is still out, is not nested but answered RemoteInsertBusy, shown unless
// `quiet`. Results as ResultDatabase's, RemoteInsertFailed, or the driver's number of the
// error. Nothing is tried or shown while the connect string, the statement prefix or the
// date-time column is not set up; a failed connection is shown always, a failed statement
// unless `quiet`, each for 2 seconds.
qint32 WriteTestResultToRemoteDb(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet);

// The insert statement of the test-result table as the settings (connect string trimmed in
// place) describe it, for one record after another.
struct ResultInsertStatement {
    // ResultDatabase::Inserted when `sql` may be run; else NotSetUp (nothing to show) or
    // RemoteInsertFailed with `refusal` to show.
    qint32 state = ResultDatabase::Inserted;
    QString refusal;
    QString sql;      // for one row
    QString markers;  // the markers of one row: "(?, ?, ...)"
    QString select;   // every column of `sql` from the table, up to its WHERE
    QString dateTime;  // the date-time column
};
ResultInsertStatement resultInsertStatement(Settings& settings);

// The statement of `rows` rows at once, their values one row after another.
QString resultInsertSql(const ResultInsertStatement& statement, int rows);

// The values of `record` for the statement's markers.
QList<odbc::Value> resultInsertValues(const RemoteTestResult& record, const Settings& settings);

// What the table holds of a test: looked for before it is sent, and under the unique key that
// refused its row. A refusal shows only that some row holds the key, which may be another
// test's (another station's in the same second): the test is there only when a row read back
// is the test itself (MatchRemoteRow).
struct HeldRow {
    enum class Kind {
        ThisTest,     // the test, sent before by whichever road or program
        Changed,      // a row of the test's date and time, ID and station whose other values differ
        AnotherTest,  // no row of the test's ID and station, or no ID and station to tell by
        Unread,       // the table could not be read
    };
    Kind kind = Kind::AnotherTest;
    QStringList columns;  // Changed: the columns whose values differ from those sent
    QStringList stored;   // Changed: what the row holds in them
    QStringList sent;     // Changed: what the test has there
    odbc::Error error;    // Unread
    QString refusal;      // the data base's words when it refused the row under its key
};

// What running the insert gave: the connection could not be opened, or the statement's rows
// or error. Made on any thread; nothing is shown.
struct ResultInsertRun {
    bool opened = true;
    odbc::Result<qint64> rows = odbc::Error{};
    // A row refused under the table's unique key, read back: whether it is this test.
    std::optional<HeldRow> held;
};

// Runs `sql` with `values` on `connection` while the driver does not know it lost, else on a
// new one opened into it that gives up after `timeout`, as the statement does; `opened`, when
// given, is set once there is a connection. Touches nothing but its arguments, so it may run on
// a worker thread.
ResultInsertRun runResultInsert(const QString& connectString, std::chrono::seconds timeout, const QString& sql,
                                const QList<odbc::Value>& values, std::optional<odbc::Connection>& connection,
                                std::atomic<bool>* opened = nullptr);

// What the table holds of each of `rows`: the rows of each test's second, read in one query
// where the table compares its date-time column as times; where it holds text, which another
// writer may have spelled otherwise, also the rows of each test's ID in its minute, whose times
// are then read as the import reads them.
std::vector<HeldRow> readHeldRows(odbc::Connection& connection, const ResultInsertStatement& statement,
                                  const QList<RemoteResultRow>& rows);
HeldRow readHeldRow(odbc::Connection& connection, const ResultInsertStatement& statement, const RemoteResultRow& row);

// Why a row the table holds is not taken for the test, and what lets the test go: for a line of
// Log.txt (`line`), or for a test as it ends, which stays in Log.txt.
struct HeldRowText {
    QString why;
    QString fix;
};
HeldRowText heldRowText(const HeldRow& held, bool line);

// What a Changed row holds otherwise: "the remote test result table holds a row of this test's
// date and time, ID and station whose values differ (COLUMN holds "x" where the test has "y")."
QString heldDifferenceText(const HeldRow& held);

// "Duplicate record exists in data base for DateTime= ... ID= ...": the table holds the test.
QString DuplicateRecordText(const RemoteTestResult& record);

// The result of `run` for `record`, its failure shown as WriteTestResultToRemoteDb shows it;
// `refusalNote` is added to the message of a statement the table refused.
qint32 resultInsertOutcome(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet,
                           const QString& sql, const ResultInsertRun& run, const QString& refusalNote = {});

// "Error opening Remote Test Result data base. " and, to the administrator, what the driver
// said; never the connect string.
QString RemoteResultOpenFailureText(const RemoteResultTarget& target, const odbc::Error& error);

}  // namespace korvale
