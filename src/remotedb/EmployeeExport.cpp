#include "remotedb/EmployeeExport.h"

#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/Settings.h"
#include "platform/Odbc.h"
#include "platform/Retry.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteNamesTable.h"
#include "remotedb/ResultInsert.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace korvale {

namespace {

constexpr int SettingMessageSeconds = 5;
constexpr int FailuresToGiveUp = 1000;

// One employee as its insert sends it.
struct ExportRow {
    QString lastName;
    QString firstName;
    QList<odbc::Value> values;
};

struct ExportFailure {
    qint32 row;  // the employee named in the message: the first one for a failed delete
    QString sql;
    QString detail;
    bool duplicate = false;  // a unique key refused the row
};

// A statement the data base refuses whatever the employee, which ended the export before
// anything changed.
struct RefusedStatement {
    bool remove = false;  // the delete statement; else the insert
    QString sql;
    QString detail;
};

struct ExportRun {
    bool connected = false;
    QString connectDetail;
    std::optional<RefusedStatement> refused;
    std::vector<ExportFailure> failures;  // the thousandth ends the export
};

// Whether the data base refuses `error`'s statement itself rather than a row: a table or
// column it names is missing, it is no statement the data base reads, or the login may not
// run it. That is the SQLSTATE classes 42 and 3F; the SQLite driver gives its every error as
// HY000, so there only its text tells.
bool refusesTheStatement(const odbc::Error& error)
{
    if (error.operation == QLatin1String("prepare"))
        return true;
    return std::any_of(error.records.begin(), error.records.end(), [](const odbc::DiagnosticRecord& record) {
        if (record.sqlState.startsWith(QLatin1String("42")) || record.sqlState.startsWith(QLatin1String("3F")))
            return true;
        return record.sqlState == QLatin1String("HY000")
               && (record.text.contains(QLatin1String("no such table")) || record.text.contains(QLatin1String("no such column"))
                   || record.text.contains(QLatin1String("has no column named"))
                   || record.text.contains(QLatin1String("syntax error")));
    });
}

// The statement and values of each employee, taken from the table on the event loop.
class ExportPlan {
public:
    ExportPlan(const Settings& s, const std::vector<const EmployeeRecord*>& employees)
    {
        const auto blankIfEmpty = [](const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; };
        QStringList columns{s.RemoteDbNamesLastNameField, s.RemoteDbNamesFirstNameField};
        const auto optional = [&](const QString& column) {
            if (!column.isEmpty())
                columns.append(column);
            return !column.isEmpty();
        };
        const bool group = optional(s.RemoteDbNamesGroupField);
        const bool id = optional(s.RemoteDbNamesIdField);
        const bool badge = optional(s.RemoteDbNamesBadgeField);
        const bool wrist = optional(s.RemoteDbNamesWristUsedField);
        const bool foot = optional(s.RemoteDbNamesFootUsedField);
        const bool cert = optional(s.RemoteDbNamesCertExpField);
        QStringList markers;
        for (qsizetype i = 0; i < columns.size(); ++i)
            markers.append(QStringLiteral("?"));
        m_head = s.RemoteDbNamesSqlWritePrefix + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                 + QStringLiteral(") VALUES ");
        m_row = u'(' + markers.join(QStringLiteral(", ")) + u')';
        insert = m_head + m_row;
        if (s.RemoteDbNamesSqlDeletePrefix.size() >= 10)
            remove = s.RemoteDbNamesSqlDeletePrefix;

        rows.reserve(employees.size());
        for (const EmployeeRecord* e : employees) {
            ExportRow row{e->EmpLastName, e->EmpFirstName, {blankIfEmpty(e->EmpLastName), blankIfEmpty(e->EmpFirstName)}};
            if (group) {
                const QString workGroup = GetWorkGroup(e->EmpId);
                row.values.append(workGroup.isEmpty() ? s.WorkGroupDefaultId : workGroup);
            }
            if (id)
                row.values.append(blankIfEmpty(GetIdNumber(e->EmpId)));
            if (badge)
                row.values.append(blankIfEmpty(e->EmpBadge));
            if (wrist)
                row.values.append(qint64(e->EmpWristRequired != 0 ? 1 : 0));
            if (foot)
                row.values.append(qint64(e->EmpFootRequired != 0 ? 1 : 0));
            // A date travels as a date, never as the locale's text of it.
            if (cert && e->EmpCertExpires.isValid())
                row.values.append(QDateTime(e->EmpCertExpires, QTime(0, 0)));
            else if (cert)
                row.values.append(nullptr);
            rows.push_back(std::move(row));
        }
    }

    // One statement for `count` rows, and the values of the rows from `first` on for it.
    QString batchInsert(size_t count) const
    {
        QStringList rowMarkers;
        for (size_t i = 0; i < count; ++i)
            rowMarkers.append(m_row);
        return m_head + rowMarkers.join(QStringLiteral(", "));
    }
    QList<odbc::Value> batchValues(size_t first, size_t count) const
    {
        QList<odbc::Value> values;
        for (size_t i = first; i < first + count; ++i)
            values.append(rows[i].values);
        return values;
    }

    QString insert;  // of one row
    QString remove;  // empty: the remote rows stay
    std::vector<ExportRow> rows;

private:
    QString m_head;  // up to VALUES
    QString m_row;   // the markers of one row
};

// All of the plan as one transaction, the rows sent a batch per statement: nothing stays
// unless everything went in. A delete statement the data base refuses itself is kept in `run`.
bool exportAtOnce(odbc::Connection& db, const ExportPlan& plan, ExportRun& run, JobControl& control)
{
    // Few enough markers for any driver (SQLite takes 999 in one statement).
    constexpr size_t BatchRows = 100;
    if (!db.begin().ok())
        return false;
    const auto ranAll = [&] {
        if (!plan.remove.isEmpty()) {
            const odbc::Result<qint64> removed = db.execute(plan.remove);
            if (!removed.ok() && refusesTheStatement(removed.error()))
                run.refused = RefusedStatement{true, plan.remove, removed.error().detail()};
            if (!removed.ok())
                return false;
        }
        // Every batch but the last has the same statement, prepared once.
        std::optional<odbc::Statement> full;
        std::optional<odbc::Statement> last;
        for (size_t first = 0; first < plan.rows.size(); first += BatchRows) {
            const size_t count = std::min(BatchRows, plan.rows.size() - first);
            std::optional<odbc::Statement>& statement = count == BatchRows ? full : last;
            if (!statement) {
                odbc::Result<odbc::Statement> prepared = db.prepare(plan.batchInsert(count));
                if (!prepared.ok())
                    return false;
                statement.emplace(std::move(prepared.value()));
            }
            // A transfer given up on goes no further and keeps nothing.
            if (control.cancelled() || !statement->execute(plan.batchValues(first, count)).ok())
                return false;
            control.setProgress(qint64(first + count), qint64(plan.rows.size()));
        }
        return true;
    };
    if (ranAll() && db.commit().ok())
        return true;
    db.rollback();
    return false;
}

// The insert of the first employee the data base refuses whatever the row, tried in a
// transaction that is taken back: a batch of rows may be refused by a data base that takes
// one row, but one row refused so will be refused for every employee.
std::optional<RefusedStatement> insertRefused(odbc::Connection& db, const ExportPlan& plan)
{
    if (plan.rows.empty() || !db.begin().ok())
        return std::nullopt;
    const odbc::Result<qint64> done = db.execute(plan.insert, plan.rows.front().values);
    db.rollback();
    if (done.ok() || !refusesTheStatement(done.error()))
        return std::nullopt;
    return RefusedStatement{false, plan.insert, done.error().detail()};
}

// Statement by statement, each standing alone, every failure kept for its message.
void exportOneByOne(odbc::Connection& db, const ExportPlan& plan, ExportRun& run, JobControl& control)
{
    const auto failed = [&](qint32 row, const QString& sql, const odbc::Error& error) {
        run.failures.push_back({row, sql, error.detail(), error.isDuplicateKey()});
        return run.failures.size() >= size_t(FailuresToGiveUp);
    };
    if (!plan.remove.isEmpty()) {
        if (const odbc::Result<qint64> done = db.execute(plan.remove); !done.ok() && failed(0, plan.remove, done.error()))
            return;
    }
    odbc::Result<odbc::Statement> insert = db.prepare(plan.insert);
    for (size_t i = 0; i < plan.rows.size() && !control.cancelled(); ++i) {
        const odbc::Result<qint64> done =
            insert.ok() ? insert.value().execute(plan.rows[i].values) : odbc::Result<qint64>(insert.error());
        if (!done.ok() && failed(qint32(i), plan.insert, done.error()))
            return;
        control.setProgress(qint64(i + 1), qint64(plan.rows.size()));
    }
}

ExportRun runExport(const QString& connectString, std::chrono::seconds timeout, const ExportPlan& plan,
                    JobControl& control)
{
    ExportRun run;
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connectString, timeout);
    if (!db.ok()) {
        run.connectDetail = db.error().detail();
        return run;
    }
    run.connected = true;
    db.value().setStatementTimeout(timeout);
    if (exportAtOnce(db.value(), plan, run, control) || control.cancelled() || run.refused)
        return run;
    // Taken back: a statement refused whatever the employee is told once, and changes nothing.
    run.refused = insertRefused(db.value(), plan);
    if (!run.refused)
        exportOneByOne(db.value(), plan, run, control);
    return run;
}

// What both exports check before they connect; true when they may go on.
bool exportSetUp(const EmployeeExportTarget& target, bool needsEmployees)
{
    Settings& s = target.settings;
    s.RemoteDbNamesConnectString = s.RemoteDbNamesConnectString.trimmed();
    if (s.RemoteDbNamesConnectString.size() < 10)
        return false;
    const auto refuse = [&](const QString& text) {
        ShowMessage(target.messages, text, SettingMessageSeconds);
        return false;
    };
    if (needsEmployees && target.names.employees.isEmpty())
        return refuse(QStringLiteral("There are no names to write, please enter a user name in the setup user window"));
    if (s.RemoteDbNamesLastNameField.isEmpty())
        return refuse(QStringLiteral("There is no last name field defined in the Remote Data Base Window"));
    if (s.RemoteDbNamesFirstNameField.isEmpty())
        return refuse(QStringLiteral("There is no first name field defined in the Remote Data Base Window"));
    if (s.RemoteDbNamesSqlWritePrefix.isEmpty())
        return refuse(QStringLiteral("There is no SQL write defined in the Remote Data Base Window"));
    if (const std::optional<QString> unsafe = UnsafeRemoteNamesColumn(s))
        return refuse(*unsafe);
    return true;
}

// Runs the plan off the event loop and tells how it went; the result of the export.
bool exportPlan(const EmployeeExportTarget& target, ExportPlan plan)
{
    // Held until the outcome has been told: no other bulk work on the employees meanwhile.
    const EmployeeTurn turn(target.names.work, EmployeeJob::Export);
    if (!turn.granted()) {
        ShowMessage(target.messages, turn.refusal(), 2);
        return false;
    }
    // The rows' names, for the messages; the plan itself goes to the job.
    std::vector<std::pair<QString, QString>> names;
    names.reserve(plan.rows.size());
    for (const ExportRow& row : plan.rows)
        names.emplace_back(row.lastName, row.firstName);
    JobOutcome<ExportRun> ran;
    {
        const BusyCursor busy(target.messages.ui);
        const TransferShowing showing(target.progress, QStringLiteral("Exporting the employees"));
        ran = RunJob([connectString = target.settings.RemoteDbNamesConnectString,
                      timeout = RemoteDbTimeout(target.settings),
                      plan = std::move(plan)](JobControl& control) { return runExport(connectString, timeout, plan, control); },
                     showing.options());
    }
    // The rows sent as one transaction are taken back when it is cancelled; those sent one by
    // one, where the data base cannot take them together, may stay.
    if (ran.end == JobEnd::CancelChosen)
        ShowMessage(target.messages,
                    QStringLiteral("The export to the remote data base was cancelled, so the remote table may not "
                                   "hold every employee. Export again once the data base answers."),
                    4);
    // Left unfinished otherwise only as the program ends.
    if (!ran.finished())
        return false;
    const std::optional<ExportRun>& run = ran.result;
    if (!run->connected) {
        if (run->connectDetail.size() > 3)
            ShowMessage(target.messages, run->connectDetail, 4);
        ShowMessage(target.messages, QStringLiteral("Error opening Remote Names data base"), 2);
        return false;
    }
    if (const std::optional<RefusedStatement>& refused = run->refused) {
        QString text =
            refused->remove
                ? QStringLiteral("The remote names table could not be emptied before the export, so no employee was "
                                 "exported: the data base refused the SQL delete statement (%1). Check the SQL delete "
                                 "prefix in the Remote Data Base window.")
                : QStringLiteral("The remote names table could not be written, so no employee was exported: the data "
                                 "base refused the statement itself (%1). Check the table of the SQL write prefix and "
                                 "the field names in the Remote Data Base window.");
        text = text.arg(refused->detail);
        if (target.login.AdminUnlocked)
            text += QStringLiteral("\n\r SQL was: ") + refused->sql;
        ShowMessage(target.messages, text, 10);
        return false;
    }
    for (size_t i = 0; i < run->failures.size(); ++i) {
        const ExportFailure& f = run->failures[i];
        const auto& [lastName, firstName] = names[size_t(f.row)];
        // Only a unique key's refusal may be a duplicate; another refusal says what it was.
        const QString why = f.duplicate ? QStringLiteral("This may be a duplicate.")
                                        : QStringLiteral("The data base refused it (%1).").arg(f.detail);
        QString text = QStringLiteral("Error inserting names data ") + lastName + QStringLiteral(", ")
                       + firstName + QStringLiteral(" in the Remote Names data base.\n\r") + why
                       + QStringLiteral("  Will quit after %1 more tries.").arg(FailuresToGiveUp - qint32(i));
        if (target.login.AdminUnlocked)
            text += QStringLiteral("\n\r SQL was: ") + f.sql + QStringLiteral("\n\r") + f.detail;
        ShowMessage(target.messages, text, i == 0 ? 10 : -1);
    }
    return run->failures.size() < size_t(FailuresToGiveUp);
}

}  // namespace

bool ExportNamesToRemoteDb(const EmployeeExportTarget& target)
{
    if (!exportSetUp(target, true))
        return false;
    const std::vector<EmployeeRecord>& records = target.names.employees.records();
    std::vector<const EmployeeRecord*> employees;
    employees.reserve(records.size());
    for (const EmployeeRecord& e : records)
        employees.push_back(&e);
    return exportPlan(target, ExportPlan(target.settings, employees));
}

bool ExportOneNameToRemoteDb(const EmployeeExportTarget& target, qint32 position)
{
    if (!exportSetUp(target, false) || !target.names.employees.isValidPosition(position))
        return false;
    ExportPlan plan(target.settings, {&std::as_const(target.names.employees)[position]});
    plan.remove.clear();
    return exportPlan(target, plan);
}

}  // namespace korvale
