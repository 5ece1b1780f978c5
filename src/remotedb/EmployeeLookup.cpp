#include "remotedb/EmployeeLookup.h"

#include "common/EmployeeTable.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesLine.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/ResultInsert.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;
constexpr qint32 NotFound = -1;
constexpr qint32 Unusable = -2;

const QString OpenFailure = QStringLiteral(
    "Could not open the remote base.  If there is no remote data base then remove the connect string from the "
    "Setup Remote data base window. ");
const QString QueryFailure = QStringLiteral("Problem getting query or finding employee from the remote data base. ");
const QString FieldFailure = QStringLiteral(
    "Problem getting field from the remote data base. Make sure there are no null values in LastName, FirstName, "
    "Badge#, ID# and Group# . ");

// A required column of the remote employee table: its setting, and what the messages call it.
struct RequiredColumn {
    QString name;
    const char* missing;  // the column is not in the result
    const char* blank;    // the row holds NULL in it
};

// The employee of the first row found, as it will be stored.
struct RemoteEmployee {
    QString last;
    QString first;
    QString group;
    QString id;
    QString badge;
    Flag wrist = 0;
    Flag foot = 0;
    QDate certExpires;
};

// An ID or badge as a typed one is kept: without blanks and control characters, and without
// the commas and colons that would split its field when the names file is read again.
QString cleanKeyText(const QString& text)
{
    QString cleaned;
    for (const QChar c : text) {
        if (c.unicode() > 32 && c != u',' && c != u':')
            cleaned.append(c);
    }
    return cleaned;
}

// The number part of an ID as GetIdNumber gives it, without a copy: every look-up walks the
// whole employee table.
QStringView idNumberOf(QStringView id)
{
    const qsizetype dash = id.indexOf(u'-');
    QStringView rest = dash < 0 ? id : id.mid(dash + 1);
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0)
        rest.truncate(colon);
    return rest.trimmed();
}

enum class Requirements { Kept, FromRemote };

// The change that gives the employee stored as `oldId` and `oldBadge` the remote name, badge and
// `newId`, and with Requirements::FromRemote also what they must test and when their
// certificate expires. When that employee is gone, the change holds only if another station
// made it already: the employee is there under the new identity.
EmployeeChange rewriteEmployee(const QString& oldId, const QString& oldBadge, const RemoteEmployee& remote,
                               const QString& newId, Requirements requirements)
{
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
        r.rebuildFullName();
        return true;
    };
}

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
    return s.AcceptTypedName != 0 && key.size() > 5 && key.indexOf(QLatin1Char(',')) >= 3;
}

// An integer column read as text: the flag it gives, or nullopt when it is no number.
std::optional<Flag> flagOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        const QString word = text.trimmed().toLower();
        if (word == u"t" || word == u"true")
            return FlagTrue;
        if (word == u"f" || word == u"false")
            return FlagFalse;
        return std::nullopt;
    }
    return toFlag(qint64(value) != 0);
}

// A date column read as text: drivers give "YYYY-MM-DD", possibly with a time after it.
std::optional<QDate> dateOf(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

class Lookup {
public:
    Lookup(const NamesStore& names, const MessageCentre& messages, const QString& key, qint16 alsoBadge)
        : m_names(names), m_messages(messages), m_settings(names.settings), m_key(key), m_alsoBadge(alsoBadge)
    {
    }

    qint32 run();

private:
    void show(const QString& text) const { ShowMessage(m_messages, text, MessageSeconds); }
    QString query(QList<odbc::Value>& values) const;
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
    const QString& m_key;
    const qint16 m_alsoBadge;
};

QString Lookup::query(QList<odbc::Value>& values) const
{
    const Settings& s = m_settings;
    QStringList conditions;
    const auto badge = [&] {
        conditions.append(QStringLiteral("(%1 = ?)").arg(s.RemoteDbNamesBadgeField));
        values.append(m_key);
    };
    if (badgeConditionForced(s, m_alsoBadge))
        badge();
    if (idConditionWanted(s)) {
        conditions.append(QStringLiteral("(%1 = ?)").arg(s.RemoteDbNamesIdField));
        values.append(m_key);
    }
    if (nameConditionWanted(s, m_key)) {
        const qsizetype comma = m_key.indexOf(QLatin1Char(','));
        conditions.append(
            QStringLiteral("(%1 = ? AND %2 = ?)").arg(s.RemoteDbNamesLastNameField, s.RemoteDbNamesFirstNameField));
        values.append(m_key.left(comma).trimmed());
        values.append(m_key.mid(comma + 1).trimmed());
    }
    if (conditions.isEmpty())
        badge();
    return s.RemoteDbNamesSqlReadPrefix.trimmed() + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
}

qint32 Lookup::run()
{
    const Settings& s = m_settings;
    if (s.RemoteDbNamesConnectString.trimmed().size() < 3 || s.NamesDbUsage < NamesUsage::DatabaseWhenMissing
        || s.NamesDbUsage > NamesUsage::DatabaseFirst || s.RemoteDbNamesSqlReadPrefix.trimmed().size() < 10)
        return Unusable;

    const RequiredColumn required[] = {
        {s.RemoteDbNamesLastNameField, "The remote data base opened but did not find the Last Name field",
         "The remote data base Last Name field is blank"},
        {s.RemoteDbNamesFirstNameField, "The remote data base opened but did not find the First Name field",
         "The remote data base First Name field is blank"},
        {s.RemoteDbNamesIdField, "The remote data base opened but did not find the Id field",
         "The remote data base ID field is blank"},
        {s.RemoteDbNamesBadgeField, "The remote data base opened but did not find the Badge field",
         "The remote data base Badge# field is blank"},
        {s.RemoteDbNamesGroupField, "The remote data base opened but did not find the Group field",
         "The remote data base Group field is blank"},
    };
    const QString optional[] = {s.RemoteDbNamesWristUsedField, s.RemoteDbNamesFootUsedField,
                                s.RemoteDbNamesCertExpField};
    // Column names go into the statement as text, so only plain names may.
    for (const QString& name : {required[0].name, required[1].name, required[2].name, required[3].name,
                                required[4].name, optional[0], optional[1], optional[2]}) {
        if (!name.isEmpty() && !odbc::isSqlIdentifier(name)) {
            show(QStringLiteral("The remote employee column name %1 is not a plain name, so the remote data base "
                                "is not asked.")
                     .arg(name));
            return Unusable;
        }
    }

    QList<odbc::Value> values;
    const QString sql = query(values);

    std::optional<RemoteEmployee> found;
    {
        const BusyCursor busy(m_messages.ui);
        const std::chrono::seconds timeout = RemoteDbTimeout(s);
        odbc::Result<odbc::Connection> db = odbc::Connection::open(s.RemoteDbNamesConnectString.trimmed(), timeout);
        if (!db.ok()) {
            show(OpenFailure + db.error().detail());
            return Unusable;
        }
        db.value().setStatementTimeout(timeout);
        odbc::Result<odbc::Statement> prepared = db.value().prepare(sql);
        if (!prepared.ok()) {
            show(OpenFailure + prepared.error().detail());
            return Unusable;
        }
        odbc::Statement& statement = prepared.value();
        if (const odbc::Result<qint64> ran = statement.execute(values); !ran.ok()) {
            show(QueryFailure + ran.error().detail());
            return Unusable;
        }

        // The column of each setting in the result, -1 when it has none; names compare exactly.
        const auto columnOf = [&](const QString& name) {
            for (int column = 0; !name.isEmpty() && column < statement.columnCount(); ++column) {
                if (statement.columnName(column) == name)
                    return column;
            }
            return -1;
        };
        int requiredAt[5];
        for (int i = 0; i < 5; ++i) {
            requiredAt[i] = columnOf(required[i].name);
            if (requiredAt[i] < 0) {
                show(QString::fromLatin1(required[i].missing));
                return Unusable;
            }
        }
        const int wristAt = columnOf(optional[0]);
        const int footAt = columnOf(optional[1]);
        const int certAt = columnOf(optional[2]);

        const odbc::Result<bool> row = statement.next();
        if (!row.ok()) {
            show(QueryFailure + row.error().detail());
            return Unusable;
        }
        if (row.value()) {
            // Columns are read once each, in order.
            std::vector<std::optional<QString>> texts(size_t(statement.columnCount()));
            for (int column = 0; column < statement.columnCount(); ++column) {
                odbc::Result<std::optional<QString>> text = statement.text(column);
                if (!text.ok()) {
                    show(FieldFailure + text.error().detail());
                    return Unusable;
                }
                texts[size_t(column)] = std::move(text.value());
            }
            for (int i = 0; i < 5; ++i) {
                if (!texts[size_t(requiredAt[i])]) {
                    show(QString::fromLatin1(required[i].blank));
                    return Unusable;
                }
            }
            RemoteEmployee remote;
            remote.last = *texts[size_t(requiredAt[0])];
            remote.first = *texts[size_t(requiredAt[1])];
            remote.id = *texts[size_t(requiredAt[2])];
            remote.badge = *texts[size_t(requiredAt[3])];
            remote.group = *texts[size_t(requiredAt[4])];
            remote.wrist = s.WristRequiredDefault;
            remote.foot = s.FootRequiredDefault;
            remote.certExpires = m_names.services.clock.today().addDays(30);
            for (const auto& [at, flag] : {std::pair{wristAt, &remote.wrist}, std::pair{footAt, &remote.foot}}) {
                if (at < 0 || !texts[size_t(at)])
                    continue;
                const std::optional<Flag> value = flagOf(*texts[size_t(at)]);
                if (!value) {
                    show(FieldFailure + QStringLiteral("%1 is not a whole number.").arg(*texts[size_t(at)]));
                    return NotFound;
                }
                *flag = *value;
            }
            if (certAt >= 0 && texts[size_t(certAt)]) {
                const std::optional<QDate> date = dateOf(*texts[size_t(certAt)]);
                if (!date) {
                    show(FieldFailure + QStringLiteral("%1 is not a date.").arg(*texts[size_t(certAt)]));
                    return NotFound;
                }
                remote.certExpires = *date;
            }
            found = std::move(remote);
        }
    }  // the connection closes and the pointer comes back before anything is shown or stored

    if (!found)
        return notFound();
    return store(*found);
}

qint32 Lookup::notFound()
{
    const Settings& s = m_settings;
    if (s.UseBadgeToIdentifyFlag != 0 || m_alsoBadge != 0 || s.BarCodeFlag == 0 || s.BarCodeFlag == 1
        || s.BarCodeFlag == 6) {
        show(QStringLiteral("Sorry, could not find your badge number in the remote data base.  "));
        return NotFound;
    }
    if (idConditionWanted(s)) {
        const qint32 again = Lookup(m_names, m_messages, m_key, FlagTrue).run();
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
    remote.first = CleanNamesText(remote.first).trimmed();
    remote.last = CleanLastName(CleanNamesText(remote.last).trimmed()).trimmed();
    if (remote.first.isEmpty()) {
        show(QStringLiteral("No first name found "));
        return NotFound;
    }
    if (remote.last.isEmpty()) {
        show(QStringLiteral("No last name found"));
        return NotFound;
    }
    // A dash would move the split between work group and number.
    remote.group = CleanNamesText(remote.group).replace(QLatin1Char('-'), QLatin1Char(' ')).trimmed();
    remote.id = cleanKeyText(remote.id);
    remote.badge = cleanKeyText(remote.badge);

    EmployeeTable& table = m_names.employees;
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
    for (qint32 at = 0; at < table.EmployeeCount(); ++at) {
        const EmployeeRecord& e = table[at];
        if (idNumberOf(e.EmpId) == remote.id && (e.EmpFirstName == remote.first || e.EmpLastName == remote.last)) {
            const QString newId = remote.group + QLatin1Char('-') + remote.id;
            const qint32 position =
                save(rewriteEmployee(e.EmpId, e.EmpBadge, remote, newId, Requirements::Kept), newId, remote.badge);
            show(QStringLiteral("Hello ") + remote.first + u' ' + remote.last
                 + QStringLiteral(", Your new badge number has been updated.")
                 + QStringLiteral("  If this is not your name, then please see your supervisor."));
            return position;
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
        if (idNumberOf(e.EmpId) != remote.id)
            continue;
        const QString newId = remote.group + QLatin1Char('-') + remote.id;
        const bool changed = e.EmpFirstName != remote.first || e.EmpLastName != remote.last
                             || e.EmpBadge != remote.badge || e.EmpId != newId || e.EmpWristRequired != remote.wrist
                             || e.EmpFootRequired != remote.foot;
        const EmployeeChange update = rewriteEmployee(e.EmpId, e.EmpBadge, remote, newId, Requirements::FromRemote);
        if (!changed) {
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
    table.GrowEmployeeArrays();
    if (table.EmployeeCount() >= table.MaxUsers) {
        show(QStringLiteral("The employee list is full, so ") + remote.first + u' ' + remote.last
             + QStringLiteral(" could not be added."));
        return NotFound;
    }
    // A fresh record: nothing is left over from an employee who stood at that position.
    EmployeeRecord record;
    record.EmpFirstName = remote.first;
    record.EmpLastName = remote.last;
    const QString group = remote.group.isEmpty() ? m_settings.WorkGroupDefaultId : remote.group;
    record.EmpId = group + QLatin1Char('-') + remote.id;
    record.EmpBadge = remote.badge;
    SetNewEmployeeDefaults(record, m_settings, m_names.services.clock.today());
    record.EmpWristRequired = remote.wrist;
    record.EmpFootRequired = remote.foot;
    record.EmpCertExpires = remote.certExpires;

    if (m_settings.NamesDbUsage == NamesUsage::DatabaseWhenMissing)
        show(QStringLiteral("Welcome ") + remote.first + u' ' + remote.last
             + QStringLiteral(".  You have been added to the Korvale data base."));
    // Another station may have added the same employee meanwhile; it must be there once.
    return save(
        [record](EmployeeTable& employees) {
            return employees.findByIdentity(record.EmpId, record.EmpBadge) >= 0 || employees.append(record);
        },
        record.EmpId, record.EmpBadge);
}

qint32 Lookup::save(const EmployeeChange& change, const QString& id, const QString& badge)
{
    if (WriteNamesFile(m_names, m_messages, change))
        ReadNamesFile(m_names, m_messages);
    else if (m_names.employees.findByIdentity(id, badge) < 0)
        change(m_names.employees);  // kept in memory, as a failed rewrite does
    return m_names.employees.findByIdentity(id, badge);
}

}  // namespace

qint32 FindEmployeeInRemoteDb(const NamesStore& names, const MessageCentre& messages, const QString& key,
                              qint16 alsoBadge)
{
    return Lookup(names, messages, key, alsoBadge).run();
}

}  // namespace korvale
