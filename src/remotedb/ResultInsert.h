#pragma once

#include "common/MessageWindow.h"
#include "common/ResultDatabase.h"
#include "platform/Flag.h"
#include "platform/Odbc.h"

#include <chrono>

namespace korvale {

struct LoginState;
struct Settings;

// What an insert into the remote test-result database works on.
struct RemoteResultTarget {
    Settings& settings;       // its connect string is trimmed in place
    const LoginState& login;  // error details and the SQL are shown to the administrator only
    MessageCentre messages;
};

// A failure that carries no usable error number of its own (the driver gave 0 or a number
// that reads as one of the other results), or settings naming a table or column that may not
// go into SQL.
constexpr qint32 RemoteInsertFailed = -4;

// Inserts `record` as one row, on `connection` while the driver does not know it lost, else
// on a connection of its own that gives up after the login time-out; the statement gives up
// after as long again, so a test never waits longer than twice DbLoginTimeout. Results as
// ResultDatabase's, RemoteInsertFailed, or the driver's number of the error. Nothing is
// tried or shown while the connect string, the statement prefix or the date-time column is
// not set up; a failed connection is shown always, a failed statement unless `quiet`, each
// for 2 seconds.
qint32 WriteTestResultToRemoteDb(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet,
                                 odbc::Connection* connection = nullptr);

// The time-out of a login and of a statement, from DbLoginTimeout.
std::chrono::seconds RemoteDbTimeout(const Settings& settings);

// "Error opening Remote Test Result data base. " and, to the administrator, what the driver
// said; never the connect string.
QString RemoteResultOpenFailureText(const RemoteResultTarget& target, const odbc::Error& error);

}  // namespace korvale
