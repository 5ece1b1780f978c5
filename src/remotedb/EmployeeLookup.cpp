/*
 * Looks up one employee in the remote names database by a typed key (badge, ID number or "Last,
 * First") and brings the row found into the station's employee table. FindEmployeeInRemoteDb
 * builds a Lookup, whose run asks the database on a worker through RunRemoteCall and askRemote,
 * with the query from lookupQuery. A usable row goes through store to updateUnknownBadge or
 * updateById, and from either to add when no stored employee matches. Every change is an
 * EmployeeChange made by save: the names file is rewritten and read back. The result is a table
 * position, or NotFound or Unusable, which are both negative.
 */
#include "remotedb/EmployeeLookup.h"

#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesLine.h"
#include "common/OperationsLog.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteNamesTable.h"
#include "remotedb/ResultInsert.h"

#include <QDate>
#include <QStringList>

#include <atomic>
#include <optional>
#include <utility>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;
// Negative so no caller can take them for a position. Unusable means the database could not be
// asked or its answer could not be used; NotFound means it was asked and no stored employee came
// of it, including a row with an unreadable test flag or date.
constexpr qint32 NotFound = -1;
constexpr qint32 Unusable = -2;

// Ends in a space because the driver's detail is appended to it.
const QString OpenFailure = QStringLiteral(
    "Could not open the remote base.  If there is no remote data base then remove the connect string from the "
    "Setup Remote data base window. ");
const QString QueryFailure = QStringLiteral("Problem getting query or finding employee from the remote data base. ");
const QString FieldFailure = QStringLiteral(
    "Problem getting field from the remote data base. Make sure there are no null values in LastName, FirstName, "
    "Badge#, ID# and Group# . ");
const QString NotAnsweringNote = QStringLiteral(
    "The remote names data base is not answering: a look-up given up on is still waiting for it, so no employee is "
    "looked up in it until that one ends.");

// The number part of an ID as GetIdNumber gives it, without a copy: every look-up walks the
// whole employee table.
QStringView idNumberOf(QStringView id)
{
    // Only the first dash splits group from number. For example "3-1042:7 " gives "1042:7 ", then
    // "1042" after the colon cut and trim; "ID77" has no dash and is kept whole.
    const qsizetype dash = id.indexOf(u'-');
    QStringView rest = dash < 0 ? id : id.mid(dash + 1);
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0)
        rest.truncate(colon);
    return rest.trimmed();
}

}  // namespace

// With a remote ID number, only the number part of the stored EmpId is compared and the badge is
// ignored: "3-1042" matches "1042" whatever the badge. With no number, the stored employee must
// also have none and carry the same non-empty badge.
bool IsRemoteEmployee(const EmployeeRecord& employee, QStringView idNumber, QStringView badge)
{
    const QStringView number = idNumberOf(employee.EmpId);
    if (idNumber.isEmpty())
        return number.isEmpty() && !badge.isEmpty() && employee.EmpBadge == badge;
    return number == idNumber;
}

namespace {

enum class Requirements { Kept, FromRemote };

// The change that gives the employee stored as `oldId` and `oldBadge` the remote name, badge and
// `newId`, and with Requirements::FromRemote also what they must test and when their
// certificate expires. When that employee is gone, the change holds only if another station
// made it already: the employee is there under the new identity.
EmployeeChange rewriteEmployee(const QString& oldId, const QString& oldBadge, const RemoteEmployee& remote,
                               const QString& newId, Requirements requirements)
{
    // Captures by value and finds the employee again in whatever table it is applied to, so it
    // still works when the file was re-read and re-sorted between the look-up and the rewrite.
    // Returning false means the change could not be made.
    return [=](EmployeeTable& employees) {
        const qint32 i = employees.findByIdentity(oldId, oldBadge);
        if (i < 0)
            return employees.findByIdentity(newId, remote.badge) >= 0;
        EmployeeRecord& r = employees[i];
        r.EmpFirstName = remote.first;
        r.EmpLastName = remote.last;
        r.EmpBadge = remote.badge;
        r.EmpId = newId;
        if (requirements == Requirements::FromRemote) {
            r.EmpWristRequired = remote.wrist;
            r.EmpFootRequired = remote.foot;
            r.EmpCertExpires = remote.certExpires;
        }
        // Run after both names are set, so the full name matches the new first and last names.
        r.rebuildFullName();
        return true;
    };
}

// Any one of these puts the badge condition into the query; notFound tests the same settings to
// choose its message.
bool badgeConditionForced(const Settings& s, qint16 alsoBadge)
{
    return alsoBadge != 0 || s.UseBadgeToIdentifyFlag != 0 || s.BarCodeFlag == 0 || s.BarCodeFlag == 1
           || s.BarCodeFlag == 6;
}

bool idConditionWanted(const Settings& s)
{
    return !s.RemoteDbNamesIdField.isEmpty() && s.AcceptIdNumber != 0;
}

// A typed "Last, First": longer than 5 characters, its first comma at the fourth or later.
bool nameConditionWanted(const Settings& s, const QString& key)
{
    // "Lee, Ann" qualifies (8 characters, comma at index 3); "Ng, Al" does not (comma at index 2).
    return s.AcceptTypedName != 0 && key.size() > 5 && key.indexOf(QLatin1Char(',')) >= 3;
}

// What the remote database answered: the first row found, nothing, or why it cannot be used.
struct RemoteAnswer {
    // Set only when failure is 0; when both are empty, the query returned no row.
    std::optional<RemoteEmployee> found;
    qint32 failure = 0;  // Unusable or NotFound when no row could be used
    QString message;     // shown for a failure, empty for none
};

// One look-up of one key. It holds references to the store, messages and shared look-up state, and
// the date is fixed when it is built. notFound may build a second Lookup with the same key.
class Lookup {
public:
    Lookup(const NamesStore& names, const MessageCentre& messages, RemoteLookups& lookups, const QString& key,
           qint16 alsoBadge)
        : m_names(names)
        , m_messages(messages)
        , m_settings(names.settings)
        , m_lookups(lookups)
        , m_key(key)
        , m_alsoBadge(alsoBadge)
        , m_today(names.services.clock.today())
    {
    }

    // A table position, NotFound or Unusable.
    qint32 run();

private:
    void show(const QString& text) const { ShowMessage(m_messages, text, MessageSeconds); }
    qint32 notFound();
    qint32 store(const RemoteEmployee& remote);
    qint32 updateUnknownBadge(const RemoteEmployee& remote);
    qint32 updateById(const RemoteEmployee& remote);
    qint32 add(const RemoteEmployee& remote);
    // Makes `change`, rewrites the names file and reads it again; the position of the employee
    // with `id` and `badge` afterwards.
    qint32 save(const EmployeeChange& change, const QString& id, const QString& badge);

    const NamesStore& m_names;
    const MessageCentre& m_messages;
    const Settings& m_settings;
    RemoteLookups& m_lookups;
    const QString m_key;
    const qint16 m_alsoBadge;
    const QDate m_today;
};

// The query for `key` and its values.
QString lookupQuery(const Settings& s, const QString& key, qint16 alsoBadge, QList<odbc::Value>& values)
{
    QStringList conditions;
    const auto badge = [&] {
        conditions.append(QStringLiteral("(%1 = ?)").arg(s.RemoteDbNamesBadgeField));
        values.append(key);
    };
    if (badgeConditionForced(s, alsoBadge))
        badge();
    if (idConditionWanted(s)) {
        conditions.append(QStringLiteral("(%1 = ?)").arg(s.RemoteDbNamesIdField));
        values.append(key);
    }
    if (nameConditionWanted(s, key)) {
        const qsizetype comma = key.indexOf(QLatin1Char(','));
        conditions.append(
            QStringLiteral("(%1 = ? AND %2 = ?)").arg(s.RemoteDbNamesLastNameField, s.RemoteDbNamesFirstNameField));
        // The text before the comma binds to the last-name field and the text after it to the
        // first-name field, both trimmed: "Lee, Ann" gives "Lee" and "Ann".
        values.append(key.left(comma).trimmed());
        values.append(key.mid(comma + 1).trimmed());
    }
    // When no setting asks for a condition, the badge is still searched, so the WHERE clause is
    // never empty.
    if (conditions.isEmpty())
        badge();
    return s.RemoteDbNamesSqlReadPrefix.trimmed() + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
}

// Asks the database; touches nothing of the program, so it runs on a worker. `opened` is set
// once the connection is open.
RemoteAnswer askRemote(const Settings& s, const QString& key, qint16 alsoBadge, QDate today, std::atomic<bool>& opened)
{
    const auto fail = [](qint32 result, const QString& message) { return RemoteAnswer{std::nullopt, result, message}; };
    QList<odbc::Value> values;
    const QString sql = lookupQuery(s, key, alsoBadge, values);

    const std::chrono::seconds timeout = RemoteDbTimeout(s);
    odbc::Result<odbc::Connection> db = odbc::Connection::open(s.RemoteDbNamesConnectString.trimmed(), timeout);
    if (!db.ok())
        return fail(Unusable, OpenFailure + db.error().detail());
    // Set before the statement runs, so that after a time-out run can tell a connect that never
    // ended from an execute that never ended.
    opened.store(true);
    db.value().setStatementTimeout(timeout);
    odbc::Result<odbc::Statement> prepared = db.value().prepare(sql);
    if (!prepared.ok())
        return fail(Unusable, OpenFailure + prepared.error().detail());
    odbc::Statement& statement = prepared.value();
    if (const odbc::Result<qint64> ran = statement.execute(values); !ran.ok())
        return fail(Unusable, QueryFailure + ran.error().detail());

    const RemoteNamesLayout at = LocateRemoteNamesColumns(s, statement);
    if (const std::optional<NamesColumn> missing = at.missingRequired())
        return fail(Unusable, MissingNamesColumnText(*missing));

    // Only the first row is used, even if several match.
    const odbc::Result<bool> next = statement.next();
    if (!next.ok())
        return fail(Unusable, QueryFailure + next.error().detail());
    if (!next.value())
        return {};
    const odbc::Result<RemoteRow> read = ReadRemoteRow(statement);
    if (!read.ok())
        return fail(Unusable, FieldFailure + read.error().detail());
    const RemoteRow& row = read.value();
    // The labels pair by index with the first RequiredNamesColumns entries of the layout. A null
    // in any of them makes the answer Unusable.
    static const char* const blank[RequiredNamesColumns] = {"Last Name", "First Name", "ID", "Badge#", "Group"};
    for (int i = 0; i < RequiredNamesColumns; ++i) {
        if (!row[size_t(at.at[size_t(i)])])
            return fail(Unusable, QStringLiteral("The remote data base %1 field is blank").arg(QLatin1StringView(blank[i])));
    }
    const auto value = [&](NamesColumn column) { return *row[size_t(at[column])]; };
    RemoteEmployee remote;
    remote.last = value(NamesColumn::Last);
    remote.first = value(NamesColumn::First);
    remote.id = value(NamesColumn::Id);
    remote.badge = value(NamesColumn::Badge);
    remote.group = value(NamesColumn::Group);
    remote.wrist = s.WristRequiredDefault;
    remote.foot = s.FootRequiredDefault;
    // The certificate default here is 30 days after today, unlike the import, which uses
    // CertTrainingMonths.
    remote.certExpires = today.addDays(30);
    for (const auto& [column, flag] : {std::pair{NamesColumn::Wrist, &remote.wrist}, std::pair{NamesColumn::Foot, &remote.foot}}) {
        if (at[column] < 0 || !row[size_t(at[column])])
            continue;
        const std::optional<Flag> given = RemoteFlag(value(column));
        if (!given)
            return fail(NotFound, FieldFailure + QStringLiteral("%1 is not a whole number.").arg(value(column)));
        *flag = *given;
    }
    if (at[NamesColumn::CertExp] >= 0 && row[size_t(at[NamesColumn::CertExp])]) {
        const std::optional<QDate> date = RemoteDate(value(NamesColumn::CertExp), today.year());
        if (!date)
            return fail(NotFound, FieldFailure + QStringLiteral("%1 is not a date.").arg(value(NamesColumn::CertExp)));
        remote.certExpires = *date;
    }
    return {std::move(remote), 0, {}};
}

qint32 Lookup::run()
{
    const Settings& s = m_settings;
    // A connect string under 3 characters, a read prefix under 10, or a names usage outside the
    // database range means the database is not used. Unusable is returned without a message.
    if (s.RemoteDbNamesConnectString.trimmed().size() < 3 || s.NamesDbUsage < NamesUsage::DatabaseWhenMissing
        || s.NamesDbUsage > NamesUsage::DatabaseFirst || s.RemoteDbNamesSqlReadPrefix.trimmed().size() < 10)
        return Unusable;
    if (const std::optional<QString> unsafe = UnsafeRemoteNamesColumn(s)) {
        show(*unsafe);
        return Unusable;
    }

    // Shared with the worker's copy of the lambda, so the flag can still be read here after the
    // worker has been given up on.
    const RemoteCallStage opened = NewRemoteCallStage();
    JobOutcome<RemoteAnswer> asked;
    {
        const BusyCursor busy(m_messages.ui);
        asked = RunRemoteCall(m_lookups.kind, s,
                              [settings = s, key = m_key, alsoBadge = m_alsoBadge, today = m_today, opened] {
                                  return askRemote(settings, key, alsoBadge, today, *opened);
                              });
    }  // the connection is closed and the pointer back before anything is shown or stored
    std::optional<RemoteAnswer> answer = std::move(asked.result);
    switch (asked.end) {
    case JobEnd::Finished:
        break;
    case JobEnd::Refused:
        // Another look-up is waiting for the database, or one given up on is still out: this
        // one counts as the database being unusable, which a station with the names file to
        // fall back on answers from it. A look-up still waited for tells of its own failure;
        // while one given up on is out, nothing else would say why no badge is looked up.
        if (m_lookups.kind.abandoned() && !std::exchange(m_lookups.toldNotAnswering, true))
            AppendOperationsLog(m_names.operationsLog(), NotAnsweringNote);
        return Unusable;
    // The look-up itself went unanswered. Resetting the flag lets a refusal while it is still out
    // write its note to the operations log once more.
    case JobEnd::TimedOut:
    case JobEnd::Cancelled:
    case JobEnd::CancelChosen: {
        m_lookups.toldNotAnswering = false;
        // Picks both the stage named in the detail and which failure text prefixes it.
        const bool connected = opened->load();
        const odbc::Error error = RemoteCallUnanswered(
            asked.end, connected ? QStringLiteral("execute") : QStringLiteral("connect"), RemoteCallDeadline(s));
        show((connected ? QueryFailure : OpenFailure) + error.detail());
        return Unusable;
    }
    }
    if (answer->found)
        return store(*answer->found);
    // No row and no failure means the query matched nothing.
    if (answer->failure == 0)
        return notFound();
    show(answer->message);
    return answer->failure;
}

qint32 Lookup::notFound()
{
    const Settings& s = m_settings;
    // Same test as badgeConditionForced: the badge was already part of the query, so only the
    // badge is reported as missing.
    if (s.UseBadgeToIdentifyFlag != 0 || m_alsoBadge != 0 || s.BarCodeFlag == 0 || s.BarCodeFlag == 1
        || s.BarCodeFlag == 6) {
        show(QStringLiteral("Sorry, could not find your badge number in the remote data base.  "));
        return NotFound;
    }
    if (idConditionWanted(s)) {
        // Asks again with FlagTrue as alsoBadge, so the badge condition joins the ID condition.
        // The retry's messages come before the "And could not find" one shown below.
        const qint32 again = Lookup(m_names, m_messages, m_lookups, m_key, FlagTrue).run();
        if (again >= 0)
            return again;
        show(QStringLiteral("And could not find your id number in the remote data base."));
        return again;
    }
    if (nameConditionWanted(s, m_key)) {
        show(QStringLiteral("Sorry, could not find your name in the remote data base."));
        return NotFound;
    }
    show(QStringLiteral("Sorry, could not find your badge number in the remote data base."));
    return NotFound;
}

qint32 Lookup::store(const RemoteEmployee& read)
{
    RemoteEmployee remote = read;
    // Cleaned before the empty test, so a name that cleans down to nothing counts as missing.
    CleanRemoteEmployee(remote, m_names.codePage());
    if (remote.first.isEmpty()) {
        show(QStringLiteral("No first name found "));
        return NotFound;
    }
    if (remote.last.isEmpty()) {
        show(QStringLiteral("No last name found"));
        return NotFound;
    }

    EmployeeTable& table = m_names.employees;
    // An empty table is read from the names file first, so the matches below see the stored
    // employees.
    if (table.EmployeeCount() == 0)
        ReadNamesFile(m_names, m_messages);
    if (m_settings.NamesDbUsage == NamesUsage::DatabaseWhenMissing)
        return updateUnknownBadge(remote);
    return updateById(remote);
}

// The station's own search found nothing, so this is a new badge of a known employee or a new
// employee.
qint32 Lookup::updateUnknownBadge(const RemoteEmployee& remote)
{
    const EmployeeTable& table = m_names.employees;
    const QString fullName = remote.last + QStringLiteral(", ") + remote.first;
    // Scans in table order and stops at the first record that matches either rule. A full-name
    // clash earlier in the table refuses the employee even when a later record has the same ID.
    for (qint32 at = 0; at < table.EmployeeCount(); ++at) {
        const EmployeeRecord& e = table[at];
        if (IsRemoteEmployee(e, remote.id, remote.badge)
            && (e.EmpFirstName == remote.first || e.EmpLastName == remote.last)) {
            // For example, group "3" and ID "1042" give "3-1042", whose number part "1042" matches
            // the remote ID again on the next look-up.
            const QString newId = remote.group + QLatin1Char('-') + remote.id;
            // Requirements::Kept: a new badge leaves the tests and the certificate date as stored.
            save(rewriteEmployee(e.EmpId, e.EmpBadge, remote, newId, Requirements::Kept), newId, remote.badge);
            show(QStringLiteral("Hello ") + remote.first + u' ' + remote.last
                 + QStringLiteral(", Your new badge number has been updated.")
                 + QStringLiteral("  If this is not your name, then please see your supervisor."));
            // Found after the message, which lets events run: the names file may have been read
            // again and sorted otherwise meanwhile.
            return m_names.employees.findByIdentity(newId, remote.badge);
        }
        if (e.EmpFullName == fullName) {
            show(QStringLiteral("The name ") + fullName
                 + QStringLiteral(" is already in use with a different ID#.  Please see your supervisor."));
            return NotFound;
        }
    }
    return add(remote);
}

qint32 Lookup::updateById(const RemoteEmployee& remote)
{
    EmployeeTable& table = m_names.employees;
    for (qint32 at = 0; at < table.EmployeeCount(); ++at) {
        const EmployeeRecord& e = std::as_const(table)[at];
        if (!IsRemoteEmployee(e, remote.id, remote.badge))
            continue;
        const QString newId = remote.group + QLatin1Char('-') + remote.id;
        // The certificate date is not compared. A row that differs only in it is applied in memory
        // below without rewriting the file.
        const bool changed = e.EmpFirstName != remote.first || e.EmpLastName != remote.last
                             || e.EmpBadge != remote.badge || e.EmpId != newId || e.EmpWristRequired != remote.wrist
                             || e.EmpFootRequired != remote.foot;
        const EmployeeChange update = rewriteEmployee(e.EmpId, e.EmpBadge, remote, newId, Requirements::FromRemote);
        if (!changed) {
            // Applied to the in-memory table only. The position is found again because the
            // identity may now be newId.
            update(table);
            return table.findByIdentity(newId, remote.badge);
        }
        return save(update, newId, remote.badge);
    }
    return add(remote);
}

qint32 Lookup::add(const RemoteEmployee& remote)
{
    EmployeeTable& table = m_names.employees;
    // Grown before the capacity test, so MaxUsers is read after any growth.
    table.GrowEmployeeArrays();
    if (table.EmployeeCount() >= table.MaxUsers) {
        show(QStringLiteral("The employee list is full, so ") + remote.first + u' ' + remote.last
             + QStringLiteral(" could not be added."));
        return NotFound;
    }
    const EmployeeRecord record = NewEmployeeFromRemote(remote, m_settings, m_names.services.clock.today());

    // Welcome is only shown when the database is used for employees the station lacks.
    if (m_settings.NamesDbUsage == NamesUsage::DatabaseWhenMissing)
        show(QStringLiteral("Welcome ") + remote.first + u' ' + remote.last
             + QStringLiteral(".  You have been added to the Korvale data base."));
    // Another station may have added the same employee meanwhile; it must be there once.
    return save(
        [record](EmployeeTable& employees) {
            // Short-circuits: an employee already present under this identity counts as success
            // and is not appended a second time.
            return employees.findByIdentity(record.EmpId, record.EmpBadge) >= 0 || employees.append(record);
        },
        record.EmpId, record.EmpBadge);
}

qint32 Lookup::save(const EmployeeChange& change, const QString& id, const QString& badge)
{
    // A successful rewrite is read back. When the rewrite fails, the change is made in memory only
    // if the employee is not already there, which keeps a change from being applied twice.
    if (WriteNamesFile(m_names, m_messages, change))
        ReadNamesFile(m_names, m_messages);
    else if (m_names.employees.findByIdentity(id, badge) < 0)
        change(m_names.employees);  // kept in memory, as a failed rewrite does
    // Looked up again because re-reading the file may have moved or reordered records; it is
    // negative if the change did not hold.
    return m_names.employees.findByIdentity(id, badge);
}

}  // namespace

qint32 FindEmployeeInRemoteDb(const NamesStore& names, const MessageCentre& messages, RemoteLookups& lookups,
                              const QString& key, qint16 alsoBadge)
{
    const qint32 found = Lookup(names, messages, lookups, key, alsoBadge).run();
    // Only a real position is handed to names.work.foundByLookUp. ApplyImportedNames reads
    // names.work.foundDuringImport and keeps the employees it lists.
    if (names.employees.isValidPosition(found)) {
        const EmployeeRecord& employee = std::as_const(names.employees)[found];
        names.work.foundByLookUp(employee.EmpId, employee.EmpBadge);
    }
    return found;
}

}  // namespace korvale
