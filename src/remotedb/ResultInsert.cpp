#include "remotedb/ResultInsert.h"

#include "common/EmployeeTable.h"
#include "common/ErrorDetail.h"
#include "common/Login.h"
#include "common/Settings.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteDateText.h"
#include "remotedb/RemoteResultRow.h"

#include <QMultiHash>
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
    // The administrator's detail holds the driver's words already.
    const QString detail = detailForAdministrator(target, number, error);
    if (!detail.isEmpty())
        text += detail + u'\r';
    else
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
        return {ResultDatabase::NotSetUp, {}, {}, {}, {}, {}};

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
                {},
                {}};
    const QString markers =
        u'(' + QStringList(row.columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + u')';
    const QString columns = row.columns.join(QLatin1String(", "));
    return {ResultDatabase::Inserted, {},
            settings.RemoteDbLogSqlWritePrefix + QStringLiteral(" (") + columns + QStringLiteral(") VALUES ") + markers,
            markers,
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE "),
            row.columns.first()};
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
            return {false, db.error(), {}};
        connection.emplace(std::move(db.value()));
    }
    if (opened)
        opened->store(true);
    connection->setStatementTimeout(timeout);
    return {true, connection->execute(sql, values), {}};
}

namespace {

// The bounds of the second of `dateTime` as the program writes it and as ISO writes it, each
// with its fractions: a column of times compares them as times, and a column of text finds
// either spelling.
QList<odbc::Value> secondBounds(const QString& dateTime)
{
    QList<odbc::Value> bounds{dateTime, dateTime + QStringLiteral(".999")};
    const QDateTime at = ReadRemoteDateTime(dateTime, 2000);
    if (at.isValid()) {
        const QString iso = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        bounds << iso << iso + QStringLiteral(".999");
    } else {
        bounds << dateTime << dateTime;
    }
    return bounds;
}

// Whether the table compares its date-time column as times, so that the bounds of a second
// find every row of it. SQLite keeps the text it is given whatever type the column has.
bool comparesTimes(const odbc::Statement& query, const odbc::Connection& connection)
{
    return query.columnHoldsTime(0) && !connection.productName().startsWith(u"SQLite", Qt::CaseInsensitive);
}

// The rows that may be any of `rows` in a column of text, whatever spelling of the second
// another writer stored there: those of their IDs (the blank's every form) in their minutes,
// which every spelling the import reads holds as ":mm". One condition for them all, which an
// index of the ID column serves; read back, the times are compared as the import reads them.
// In a column of numbers (`idNumbers`) each ID goes as the number it is, as the column holds
// it, and an ID that is no number is in no row of it. Empty when no row can be any of them.
QString textCondition(const QList<RemoteResultRow>& rows, bool idNumbers, QList<odbc::Value>& values)
{
    const RemoteResultRow& first = rows.first();
    const QString& dateTime = first.columns.first();
    QStringList dates;
    QList<odbc::Value> dateValues;
    QStringList ids;
    QList<odbc::Value> idValues;
    bool blankId = false;
    const qsizetype id = first.fields.indexOf(RemoteResultField::Id);
    for (const RemoteResultRow& row : rows) {
        const QDateTime at = ReadRemoteDateTime(row.values.first(), 2000);
        const QString date = at.isValid() ? QStringLiteral("%:") + at.toString(QStringLiteral("mm")) + u'%'
                                          : row.values.first();
        if (!dates.contains(date)) {
            dates.append(date);
            dateValues.append(date);
        }
        if (id < 0)
            continue;
        const QString value = row.values[id].trimmed();
        if (value.isEmpty() || value == QLatin1String("-")) {
            blankId = true;
            continue;
        }
        if (ids.contains(value))
            continue;
        if (idNumbers) {
            bool whole = false;
            const qint64 number = value.toLongLong(&whole);
            bool numeric = false;
            const double fraction = value.toDouble(&numeric);
            if (!whole && !numeric)
                continue;
            idValues.append(whole ? odbc::Value(number) : odbc::Value(fraction));
        } else {
            idValues.append(value);
        }
        ids.append(value);
    }
    QStringList dateTerms;
    for (const QString& date : dates)
        dateTerms.append(
            (date.startsWith(QLatin1String("%:")) ? QStringLiteral("%1 LIKE ?") : QStringLiteral("%1 = ?")).arg(dateTime));
    const QString condition = u'(' + dateTerms.join(QLatin1String(" OR ")) + u')';
    if (id < 0) {
        values.append(dateValues);
        return condition;
    }
    const QString& column = first.columns[id];
    QStringList idTerms;
    if (!ids.isEmpty())
        idTerms.append(QStringLiteral("%1 IN (%2)").arg(column, QStringList(ids.size(), QStringLiteral("?")).join(u',')));
    if (blankId) {
        if (!idNumbers)
            idTerms.append(QStringLiteral("%1 IN ('', ' ', '-')").arg(column));
        idTerms.append(QStringLiteral("%1 IS NULL").arg(column));
    }
    if (idTerms.isEmpty())
        return {};
    values.append(idValues);
    values.append(dateValues);
    return u'(' + idTerms.join(QLatin1String(" OR ")) + QStringLiteral(") AND ") + condition;
}

}  // namespace

std::vector<HeldRow> readHeldRows(odbc::Connection& connection, const ResultInsertStatement& statement,
                                  const QList<RemoteResultRow>& rows)
{
    using Kind = HeldRow::Kind;
    // A look-up that failed or was cut off found nothing that may be trusted: every row is
    // unread, whatever part of it had come back.
    const auto unread = [&rows](const odbc::Error& error) {
        return std::vector<HeldRow>(size_t(rows.size()), HeldRow{Kind::Unread, {}, {}, {}, error, {}});
    };
    if (rows.isEmpty())
        return {};
    std::vector<HeldRow> held(size_t(rows.size()));
    const qsizetype columns = rows.first().columns.size();
    // Which columns the table holds as numbers, as the first query's driver describes them.
    QList<bool> numbers;
    // The rows by their second of the day, so that a row read back is weighed against the tests
    // of its second alone (MatchRemoteRow then compares the whole date and time): reading a date
    // costs more than all the rest. A date and time that cannot be read is weighed against every
    // test.
    QMultiHash<int, qsizetype> bySecond;
    QList<qsizetype> anySecond;
    const auto secondOfDay = [](const std::optional<QString>& text) {
        const QDateTime at = text ? ReadRemoteDateTime(*text, 2000) : QDateTime();
        return at.isValid() ? std::optional<int>(at.time().msecsSinceStartOfDay() / 1000) : std::nullopt;
    };
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (const std::optional<int> second = secondOfDay(rows[r].values.first()))
            bySecond.insert(*second, r);
        else
            anySecond.append(r);
    }
    // Runs `query` and weighs every row it reads against each of `rows`.
    const auto read = [&](odbc::Statement& query, const QList<odbc::Value>& values) -> std::optional<odbc::Error> {
        if (const odbc::Result<qint64> ran = query.execute(values); !ran.ok())
            return ran.error();
        for (qsizetype i = numbers.size(); i < columns; ++i)
            numbers.append(query.columnHoldsNumber(int(i)));
        for (;;) {
            const odbc::Result<bool> next = query.next();
            if (!next.ok())
                return next.error();
            if (!next.value())
                return std::nullopt;
            QList<std::optional<QString>> stored;
            for (qsizetype i = 0; i < columns; ++i) {
                const odbc::Result<std::optional<QString>> value = query.text(int(i));
                if (!value.ok())
                    return value.error();
                stored.append(value.value());
            }
            QList<qsizetype> weighed = anySecond;
            if (const std::optional<int> second = secondOfDay(stored.first()))
                weighed.append(bySecond.values(*second));
            else
                weighed = QList<qsizetype>(bySecond.begin(), bySecond.end()) + anySecond;
            for (const qsizetype r : weighed) {
                HeldRow& best = held[size_t(r)];
                if (best.kind == Kind::ThisTest)
                    continue;
                const RemoteRowMatch match = MatchRemoteRow(rows[r], stored, numbers);
                if (match.kind == RemoteRowMatch::Kind::ThisTest) {
                    best = {};
                    best.kind = Kind::ThisTest;
                } else if (match.kind == RemoteRowMatch::Kind::Changed
                           && (best.kind != Kind::Changed || match.columns.size() < best.columns.size())) {
                    best.kind = Kind::Changed;
                    best.columns = match.columns;
                    best.stored = match.stored;
                    best.sent.clear();
                    for (const QString& column : match.columns)
                        best.sent.append(rows[r].values[rows[r].columns.indexOf(column)].trimmed());
                }
            }
        }
    };

    // The bounds of each second, which the key's index serves on a column of times.
    const QString range = QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(statement.dateTime);
    QList<odbc::Value> bounds;
    for (const RemoteResultRow& row : rows)
        bounds.append(secondBounds(row.values.first()));
    odbc::Result<odbc::Statement> query = connection.prepare(
        statement.select + QStringList(bounds.size() / 2, range).join(QLatin1String(" OR ")));
    if (!query.ok())
        return unread(query.error());
    if (const std::optional<odbc::Error> failed = read(query.value(), bounds))
        return unread(*failed);
    if (comparesTimes(query.value(), connection))
        return held;

    const qsizetype id = rows.first().fields.indexOf(RemoteResultField::Id);
    QList<odbc::Value> values;
    const QString condition = textCondition(rows, id >= 0 && numbers.value(id, false), values);
    if (condition.isEmpty())
        return held;
    odbc::Result<odbc::Statement> text = connection.prepare(statement.select + condition);
    if (!text.ok())
        return unread(text.error());
    if (const std::optional<odbc::Error> failed = read(text.value(), values))
        return unread(*failed);
    return held;
}

HeldRow readHeldRow(odbc::Connection& connection, const ResultInsertStatement& statement, const RemoteResultRow& row)
{
    return readHeldRows(connection, statement, {row}).front();
}

namespace {

QString differences(const HeldRow& held)
{
    QStringList each;
    for (qsizetype i = 0; i < held.columns.size(); ++i)
        each.append(QStringLiteral("%1 holds \"%2\" where the test has \"%3\"")
                        .arg(held.columns[i], held.stored.value(i), held.sent.value(i)));
    return each.join(QLatin1String("; "));
}

}  // namespace

QString heldDifferenceText(const HeldRow& held)
{
    return QStringLiteral("the remote test result table holds a row of this test's date and time, ID and station "
                          "whose values differ (%1).")
        .arg(differences(held));
}

HeldRowText heldRowText(const HeldRow& held, bool line)
{
    const QString lead = line ? QStringLiteral("To let them go, ") : QStringLiteral("To have such tests stored, ");
    const QString moveOut = line ? QStringLiteral(", or move the line out of the log.") : QStringLiteral(".");
    const QString test = QStringLiteral("this test");
    switch (held.kind) {
    case HeldRow::Kind::Unread:
        if (held.error.isPermissionDenied())
            return {QStringLiteral("The remote test result table holds a row under the same unique key, which this "
                                   "station's login may not read back to tell whether it is %1. ")
                        .arg(test),
                    lead + QStringLiteral("grant the login SELECT on the table (see the help)")
                        + moveOut};
        return {QStringLiteral("The remote test result table holds a row under the same unique key, which could not be "
                               "read back to tell whether it is %1: ")
                        .arg(test)
                    + held.error.detail() + u' ',
                lead + (line ? QStringLiteral("transfer them again once the table can be read")
                             : QStringLiteral("transfer the log once the table can be read"))
                    + moveOut};
    case HeldRow::Kind::Changed:
        return {QStringLiteral("The remote test result table holds a row of this test's date and time, ID and station "
                               "whose values differ (%1): another program stored this test otherwise, %2or the table "
                               "changes a row as it goes in (a trigger, a default or the type of a column), so %3 "
                               "cannot be told to be there. ")
                    .arg(differences(held),
                         line ? QStringLiteral("the line was changed after the test went in, ") : QString(), test),
                lead + QStringLiteral("make the row and the test agree, or make the table keep the values as they are sent")
                    + moveOut};
    case HeldRow::Kind::ThisTest:
    case HeldRow::Kind::AnotherTest:
        break;
    }
    QString why = QStringLiteral("The remote test result table holds another test under the same unique key: most "
                                 "likely a test of another station in the same second");
    if (!held.refusal.isEmpty())
        why += QStringLiteral(" (the data base said: %1)").arg(held.refusal);
    return {why + QStringLiteral(". "),
            lead + QStringLiteral("make the table's unique key the date and time, ID and station and drop any older "
                                  "key without the station (see the help: A TABLE MADE FROM AN EARLIER HELP)")
                + moveOut};
}

QString DuplicateRecordText(const RemoteTestResult& record)
{
    return QStringLiteral("Duplicate record exists in data base for DateTime= ") + record.DateText + u' '
           + record.TimeText + QStringLiteral(" ID= ") + GetIdNumber(record.IdText);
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
    if (quiet)
        return number;
    if (duplicate && run.held && run.held->kind != HeldRow::Kind::ThisTest) {
        // Not this test under the key: it is not in the table, and the message says why.
        HeldRow held = *run.held;
        if (!error.records.isEmpty())
            held.refusal = odbc::maskPasswords(error.records.first().text.simplified());
        const HeldRowText text = heldRowText(held, false);
        ShowMessage(target.messages,
                    text.why
                        + QStringLiteral("This test (%1 %2, ID %3, %4 %5, station %6) is kept in the log. ")
                              .arg(record.LastName.trimmed(), record.FirstName.trimmed(),
                                   GetIdNumber(record.IdText).trimmed(), record.DateText, record.TimeText,
                                   record.Station.trimmed())
                        + text.fix,
                    MessageSeconds);
        return number;
    }
    ShowMessage(target.messages, duplicate ? DuplicateRecordText(record)
                                           : statementFailureText(target, number, error, sql, refusalNote),
                MessageSeconds);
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
                             statement, row = RemoteResultRowOf(record, settings), opened] {
                                std::optional<odbc::Connection> connection;
                                QList<odbc::Value> values;
                                for (const QString& value : row.values)
                                    values.append(value);
                                ResultInsertRun ran =
                                    runResultInsert(connectString, timeout, statement.sql, values, connection, opened.get());
                                // A refusal under the key is this test only when the row holding it is.
                                if (ran.opened && !ran.rows.ok() && ran.rows.error().isDuplicateKey())
                                    ran.held = readHeldRow(*connection, statement, row);
                                return ran;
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
    return resultInsertOutcome(target, record, quiet, statement.sql, {connected, error, {}},
                               QStringLiteral("This test is kept in the log. Check that the data base server and the "
                                              "network to it are up."));
}

}  // namespace korvale
