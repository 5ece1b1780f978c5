#pragma once

#include "common/ErrorDetail.h"
#include "common/MessageWindow.h"
#include "platform/Odbc.h"

#include <QString>

#include <chrono>

namespace korvale {

struct LoginState;

// What a failed remote call tells in ErrorDetailText: the first native error number the
// driver gave (-1 when it gave none), "ODBC", and every diagnostic, passwords masked.
ErrorInfo RemoteErrorInfo(const odbc::Error& error);

// Runs `statement`, one that returns no rows, on the database of `connectString` on a
// connection of its own that gives up the login after `loginTimeout`; the statement may take
// as long as the database takes. The connect string is trimmed in place. A connect string
// shorter than 10 characters does nothing; a statement shorter than 10 says "There is no SQL
// query defined." for 5 seconds. A failed opening is told for 2 seconds, a refused statement
// for 30, each with what the driver said, and to the administrator also the connect string
// (its passwords masked) or the statement. The database is waited for off the event loop; a
// statement asked for while one runs does nothing.
void ExecuteRemoteSql(QString& connectString, const QString& statement, std::chrono::seconds loginTimeout,
                      const LoginState& login, const MessageCentre& messages);

}  // namespace korvale
