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
    static bool running = false;
    std::optional<std::optional<Failure>> ran;
    {
        const BusyCursor busy(messages.ui);
        ran = RunRemoteCall(running, [connect = connectString, sql = statement, loginTimeout]() -> std::optional<Failure> {
            odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, loginTimeout);
            if (!db.ok())
                return Failure{true, db.error()};
            const odbc::Result<qint64> done = db.value().execute(sql);
            if (!done.ok())
                return Failure{false, done.error()};
            return std::nullopt;
        });
    }
    if (!ran || !*ran)
        return;
    const Failure& failure = **ran;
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
