#include "remotedb/ResultInsert.h"

#include "common/EmployeeTable.h"
#include "common/ErrorDetail.h"
#include "common/Login.h"
#include "common/Settings.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteResultRow.h"

#include <QRegularExpression>


namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

// The table the statement prefix names, when the prefix is "INSERT INTO" and a usable name;
// else empty.
QString prefixTable(const QString& prefix)
{
    static const QRegularExpression form(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\S+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(prefix);
    return match.hasMatch() && odbc::isSqlTableName(match.captured(1)) ? match.captured(1) : QString();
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
                             const QString& sql, const QString& note)
{
    QString text = QStringLiteral("Error inserting test data in the Remote Test Result data base. ");
    const QString detail = detailForAdministrator(target, number, error);
    if (!detail.isEmpty())
        text += detail + u'\r';
    for (const odbc::DiagnosticRecord& record : error.records)
        text += odbc::maskPasswords(record.text.simplified()) + u':' + QString::number(record.nativeCode) + u'\r';
    if (!note.isEmpty())
        text += note;
    if (target.login.AdminUnlocked)
        text += QStringLiteral("\n\r SQL was: ") + sql;
    return text;
}

}  // namespace

QString RemoteResultOpenFailureText(const RemoteResultTarget& target, const odbc::Error& error)
{
    return QStringLiteral("Error opening Remote Test Result data base. ")
           + detailForAdministrator(target, errorNumber(error), error);
}

ResultInsertStatement resultInsertStatement(Settings& settings)
{
    settings.RemoteDbLogConnectString = settings.RemoteDbLogConnectString.trimmed();
    if (settings.RemoteDbLogConnectString.size() < 10 || settings.RemoteDbLogSqlWritePrefix.size() < 8
        || settings.RemoteDbLogDateTimeField.isEmpty())
        return {ResultDatabase::NotSetUp, {}, {}, {}, {}};

    // The columns written do not depend on the record.
    const RemoteResultRow row = RemoteResultRowOf(RemoteTestResult(), settings);
    for (const QString& column : row.columns) {
        if (!odbc::isSqlIdentifier(column))
            return {RemoteInsertFailed,
                    QStringLiteral("The remote test result column name %1 is not a plain name, so no test "
                                   "goes to that data base.")
                        .arg(column),
                    {},
                    {},
                    {}};
    }
    const QString table = prefixTable(settings.RemoteDbLogSqlWritePrefix);
    if (table.isEmpty())
        return {RemoteInsertFailed,
                QStringLiteral("The remote test result statement must be INSERT INTO and a table name, so no "
                               "test goes to that data base."),
                {},
                {},
                {}};
    const QString markers =
        u'(' + QStringList(row.columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + u')';
    const QString columns = row.columns.join(QLatin1String(", "));
    return {ResultDatabase::Inserted, {},
            settings.RemoteDbLogSqlWritePrefix + QStringLiteral(" (") + columns + QStringLiteral(") VALUES ") + markers,
            markers,
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                + row.columns.first() + QStringLiteral(" = ?")};
}

QString resultInsertSql(const ResultInsertStatement& statement, int rows)
{
    return statement.sql + (QStringLiteral(", ") + statement.markers).repeated(rows - 1);
}

QList<odbc::Value> resultInsertValues(const RemoteTestResult& record, const Settings& settings)
{
    QList<odbc::Value> values;
    for (const QString& value : RemoteResultRowOf(record, settings).values)
        values.append(value);
    return values;
}

ResultInsertRun runResultInsert(const QString& connectString, std::chrono::seconds timeout, const QString& sql,
                                const QList<odbc::Value>& values, std::optional<odbc::Connection>& connection,
                                std::atomic<bool>* opened)
{
    if (!connection || connection->isDead()) {
        connection.reset();
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connectString, timeout);
        if (!db.ok())
            return {false, db.error()};
        connection.emplace(std::move(db.value()));
    }
    if (opened)
        opened->store(true);
    connection->setStatementTimeout(timeout);
    return {true, connection->execute(sql, values)};
}

HeldRow readHeldRow(odbc::Connection& connection, const ResultInsertStatement& statement, const RemoteResultRow& row)
{
    using Kind = HeldRow::Kind;
    const auto unread = [](const odbc::Error& error) { return HeldRow{Kind::Unread, {}, error}; };
    odbc::Result<odbc::Statement> query = connection.prepare(statement.held);
    if (!query.ok())
        return unread(query.error());
    // The date and time are compared by the table, which knows the type of its column.
    if (const odbc::Result<qint64> ran = query.value().execute({row.values.first()}); !ran.ok())
        return unread(ran.error());
    const bool identified = row.fields.contains(RemoteResultField::Id) || row.fields.contains(RemoteResultField::Station);
    std::optional<QStringList> changed;
    for (;;) {
        const odbc::Result<bool> next = query.value().next();
        if (!next.ok())
            return unread(next.error());
        if (!next.value())
            break;
        QStringList differing;
        // A trigger may change the letter case of the ID or the station as well.
        bool sameTest = identified;
        for (int i = 0; i < row.columns.size(); ++i) {
            const odbc::Result<std::optional<QString>> value = query.value().text(i);
            if (!value.ok())
                return unread(value.error());
            const RemoteResultField field = row.fields[i];
            if (field == RemoteResultField::DateTime || SameRemoteValue(field, value.value(), row.values[i]))
                continue;
            differing.append(row.columns[i]);
            if ((field == RemoteResultField::Id || field == RemoteResultField::Station)
                && !SameRemoteValue(field, value.value(), row.values[i], Qt::CaseInsensitive))
                sameTest = false;
        }
        if (differing.isEmpty())
            return {Kind::ThisTest, {}, {}};
        if (sameTest && (!changed || differing.size() < changed->size()))
            changed = differing;
    }
    if (changed)
        return {Kind::Changed, *changed, {}};
    return {};
}

qint32 resultInsertOutcome(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet,
                           const QString& sql, const ResultInsertRun& run, const QString& refusalNote)
{
    if (!run.opened) {
        ShowMessage(target.messages, RemoteResultOpenFailureText(target, run.rows.error()), MessageSeconds);
        return ResultDatabase::CannotOpen;
    }
    if (run.rows.ok())
        return run.rows.value() == 1 ? ResultDatabase::Inserted : ResultDatabase::DuplicateOrRowCount;

    const odbc::Error& error = run.rows.error();
    const bool duplicate = error.isDuplicateKey();
    const qint32 number = duplicate ? ResultDatabase::DuplicateOrRowCount : errorNumber(error);
    if (!quiet) {
        const QString text = duplicate ? QStringLiteral("Duplicate record exists in data base for DateTime= ")
                                             + record.DateText + u' ' + record.TimeText + QStringLiteral(" ID= ")
                                             + GetIdNumber(record.IdText)
                                       : statementFailureText(target, number, error, sql, refusalNote);
        ShowMessage(target.messages, text, MessageSeconds);
    }
    return number;
}

qint32 WriteTestResultToRemoteDb(const RemoteResultTarget& target, const RemoteTestResult& record, Flag quiet)
{
    // One insert at a time: the test of an insert asked for meanwhile, or while an insert
    // given up on is still out, stays in the log.
    static JobKind insertKind;

    Settings& settings = target.settings;
    const ResultInsertStatement statement = resultInsertStatement(settings);
    if (statement.state != ResultDatabase::Inserted) {
        if (!quiet && !statement.refusal.isEmpty())
            ShowMessage(target.messages, statement.refusal, MessageSeconds);
        return statement.state;
    }

    const RemoteCallStage opened = NewRemoteCallStage();
    JobOutcome<ResultInsertRun> run;
    {
        // The pointer shows the station is busy for as long as the database keeps it waiting.
        const BusyCursor busy(target.messages.ui);
        run = RunRemoteCall(insertKind, settings,
                            [connectString = settings.RemoteDbLogConnectString, timeout = RemoteDbTimeout(settings),
                             sql = statement.sql, values = resultInsertValues(record, settings), opened] {
                                std::optional<odbc::Connection> connection;
                                return runResultInsert(connectString, timeout, sql, values, connection, opened.get());
                            });
    }
    switch (run.end) {
    case JobEnd::Finished:
        return resultInsertOutcome(target, record, quiet, statement.sql, *run.result);
    case JobEnd::Refused:
        if (!quiet)
            ShowMessage(target.messages,
                        QStringLiteral("The remote test result data base is still busy with the test before, so this "
                                       "test is kept in the log only."),
                        MessageSeconds);
        return RemoteInsertBusy;
    case JobEnd::TimedOut:
    case JobEnd::Cancelled:
    case JobEnd::CancelChosen:
        break;
    }
    // Given up on: it counts as the failure of the step it was at.
    const bool connected = opened->load();
    const odbc::Error error = RemoteCallUnanswered(run.end, connected ? QStringLiteral("execute") : QStringLiteral("connect"),
                                                   RemoteCallDeadline(settings));
    return resultInsertOutcome(target, record, quiet, statement.sql, {connected, error});
}

}  // namespace korvale
