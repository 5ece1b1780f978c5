/*
 * Runs one row-less SQL statement on a fresh ODBC connection in a background job and reports any
 * failure through the message centre. The job yields nothing on success, or a Failure marking
 * whether opening or executing failed; RemoteErrorInfo turns its diagnostics into error text.
 */
#include "remotedb/RemoteSql.h"

#include "common/Login.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"

#include <optional>

namespace korvale {

ErrorInfo RemoteErrorInfo(const odbc::Error& error)
{
    qint32 number = -1;
    for (const odbc::DiagnosticRecord& record : error.records) {
        // Takes the first nonzero native code, so a record without one does not hide a later
        // record's number; with none, -1 stays.
        if (record.nativeCode != 0) {
            number = record.nativeCode;
            break;
        }
    }
    return {number, QStringLiteral("ODBC"), error.detail()};
}

void ExecuteRemoteSql(QString& connectString, const QString& statement, std::chrono::seconds loginTimeout,
                      const LoginState& login, const MessageCentre& messages)
{
    connectString = connectString.trimmed();
    if (connectString.size() < 10)
        return;
    if (statement.size() < 10) {
        ShowMessage(messages, QStringLiteral("There is no SQL query defined."), 5);
        return;
    }

    struct Failure {
        bool opening = false;
        odbc::Error error;
    };
    // The statement may run as long as the database takes (a large delete): it has no deadline,
    // only the program's end stops the wait.
    static JobKind statementKind;
    JobOptions options;
    // All calls share the one static kind, so the runner sees every statement as the same kind of
    // job.
    options.kind = &statementKind;
    JobOutcome<std::optional<Failure>> ran;
    {
        const BusyCursor busy(messages.ui);
        // The init-captures copy the strings, so the job never reads the caller's connectString
        // reference.
        ran = RunJob(
            [connect = connectString, sql = statement, loginTimeout](JobControl&) -> std::optional<Failure> {
                odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, loginTimeout);
                if (!db.ok())
                    return Failure{true, db.error()};
                const odbc::Result<qint64> done = db.value().execute(sql);
                if (!done.ok())
                    return Failure{false, done.error()};
                return std::nullopt;
            },
            options);
    }
    // Nothing is shown when the job did not finish or returned no Failure, that is, the statement
    // succeeded.
    if (!ran.finished() || !*ran.result)
        return;
    const Failure& failure = **ran.result;
    QString detail = ErrorDetailText(RemoteErrorInfo(failure.error));
    if (login.AdminUnlocked) {
        detail += failure.opening ? QStringLiteral(".  Connect string was ") + odbc::maskPasswords(connectString)
                                  : QStringLiteral(".  Query string was ") + statement;
    }
    if (failure.opening)
        ShowMessage(messages, QStringLiteral("Error opening Remote data base. ") + detail, 2);
    else
        ShowMessage(messages, QStringLiteral("Error querying Remote data base. ") + detail, 30);
}

}  // namespace korvale
