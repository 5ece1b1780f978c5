#include "remotedb/ResultInsert.h"

#include "common/EmployeeTable.h"
#include "common/ErrorDetail.h"
#include "common/Login.h"
#include "common/Settings.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteResultRow.h"

#include <QRegularExpression>

#include <optional>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

// The table the statement prefix names, when the prefix is "INSERT INTO" and a usable name.
bool prefixNamesATable(const QString& prefix)
{
    static const QRegularExpression form(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\S+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(prefix);
    return match.hasMatch() && odbc::isSqlTableName(match.captured(1));
}

qint32 errorNumber(const odbc::Error& error)
{
    for (const odbc::DiagnosticRecord& record : error.records) {
        const qint32 number = record.nativeCode;
        if (number != ResultDatabase::Inserted && number != ResultDatabase::CannotOpen
            && number != ResultDatabase::DuplicateOrRowCount && number != ResultDatabase::NotSetUp)
            return number;
    }
    return RemoteInsertFailed;
}

QString detailForAdministrator(const RemoteResultTarget& target, qint32 number, const odbc::Error& error)
{
    if (!target.login.AdminUnlocked)
        return {};
    return ErrorDetailText({number, QStringLiteral("ODBC"), error.detail()});
}

QString statementFailureText(const RemoteResultTarget& target, qint32 number, const odbc::Error& error,
                             const QString& sql)
{
    QString text = QStringLiteral("Error inserting test data in the Remote Test Result data base. ");
    const QString detail = detailForAdministrator(target, number, error);
    if (!detail.isEmpty())
        text += detail + u'\r';
    for (const odbc::DiagnosticRecord& record : error.records)
        text += odbc::maskPasswords(record.text.simplified()) + u':' + QString::number(record.nativeCode) + u'\r';
    if (target.login.AdminUnlocked)
        text += QStringLiteral("\n\r SQL was: ") + sql;
    return text;
}

}  // namespace

std::chrono::seconds RemoteDbTimeout(const Settings& settings)
{
    return std::chrono::seconds(qMax(settings.DbLoginTimeout, 1));
}

QString RemoteResultOpenFailureText(const RemoteResultTarget& target, const odbc::Error& error)
{
    return QStringLiteral("Error opening Remote Test Result data base. ")
           + detailForAdministrator(target, errorNumber(error), error);
}

qint32 WriteTestResultToRemoteDb(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet,
                                 odbc::Connection* connection)
{
    Settings& settings = target.settings;
    settings.RemoteDbLogConnectString = settings.RemoteDbLogConnectString.trimmed();
    if (settings.RemoteDbLogConnectString.size() < 10 || settings.RemoteDbLogSqlWritePrefix.size() < 8
        || settings.RemoteDbLogDateTimeField.isEmpty())
        return ResultDatabase::NotSetUp;

    const RemoteResultRow row = RemoteResultRowOf(record, settings);
    for (const QString& column : row.columns) {
        if (!odbc::isSqlIdentifier(column)) {
            if (!quiet)
                ShowMessage(target.messages,
                            QStringLiteral("The remote test result column name %1 is not a plain name, so no test "
                                           "goes to that data base.")
                                .arg(column),
                            MessageSeconds);
            return RemoteInsertFailed;
        }
    }
    if (!prefixNamesATable(settings.RemoteDbLogSqlWritePrefix)) {
        if (!quiet)
            ShowMessage(target.messages,
                        QStringLiteral("The remote test result statement must be INSERT INTO and a table name, so no "
                                       "test goes to that data base."),
                        MessageSeconds);
        return RemoteInsertFailed;
    }

    QStringList markers;
    QList<odbc::Value> values;
    for (const QString& value : row.values) {
        markers.append(QStringLiteral("?"));
        values.append(value);
    }
    const QString sql = settings.RemoteDbLogSqlWritePrefix + QStringLiteral(" (") + row.columns.join(QLatin1String(", "))
                        + QStringLiteral(") VALUES (") + markers.join(QLatin1String(", ")) + u')';

    // The pointer shows the station is busy for as long as the database keeps it waiting.
    std::optional<BusyCursor> busy(std::in_place, target.messages.ui);
    const std::chrono::seconds timeout = RemoteDbTimeout(settings);
    std::optional<odbc::Connection> own;
    if (!connection || connection->isDead()) {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(settings.RemoteDbLogConnectString, timeout);
        if (!db.ok()) {
            busy.reset();
            ShowMessage(target.messages, RemoteResultOpenFailureText(target, db.error()), MessageSeconds);
            return ResultDatabase::CannotOpen;
        }
        own.emplace(std::move(db.value()));
        connection = &*own;
    }
    connection->setStatementTimeout(timeout);
    const odbc::Result<qint64> rows = connection->execute(sql, values);
    busy.reset();
    if (rows.ok())
        return rows.value() == 1 ? ResultDatabase::Inserted : ResultDatabase::DuplicateOrRowCount;

    const odbc::Error& error = rows.error();
    const bool duplicate = error.isDuplicateKey();
    const qint32 number = duplicate ? ResultDatabase::DuplicateOrRowCount : errorNumber(error);
    if (!quiet) {
        const QString text = duplicate ? QStringLiteral("Duplicate record exists in data base for DateTime= ")
                                             + record.DateText + u' ' + record.TimeText + QStringLiteral(" ID= ")
                                             + GetIdNumber(record.IdText)
                                       : statementFailureText(target, number, error, sql);
        ShowMessage(target.messages, text, MessageSeconds);
    }
    return number;
}

}  // namespace korvale
