/*
 * Maps the settings' column names onto a query's result and turns the texts of a remote row into
 * an employee. A caller checks the names with UnsafeRemoteNamesColumn before they reach a
 * statement, then locates them with LocateRemoteNamesColumns. It reads each row with ReadRemoteRow
 * and turns the texts into flags and dates before cleaning them. NewEmployeeFromRemote builds the
 * record of an employee read from the remote table.
 */
#include "remotedb/RemoteNamesTable.h"

#include "common/EmployeeTable.h"
#include "common/FieldText.h"
#include "common/NamesLine.h"
#include "common/Settings.h"
#include "remotedb/RemoteDateText.h"

namespace korvale {

std::array<QString, NamesColumnCount> RemoteNamesColumnNames(const Settings& s)
{
    // The order follows NamesColumn (ID before badge), not the setup window's order, so index i is
    // column i.
    return {s.RemoteDbNamesLastNameField, s.RemoteDbNamesFirstNameField, s.RemoteDbNamesIdField,
            s.RemoteDbNamesBadgeField,    s.RemoteDbNamesGroupField,     s.RemoteDbNamesWristUsedField,
            s.RemoteDbNamesFootUsedField, s.RemoteDbNamesCertExpField};
}

std::optional<QString> UnsafeRemoteNamesColumn(const Settings& settings)
{
    for (const QString& name : RemoteNamesColumnNames(settings)) {
        // An empty setting is passed over, as it never matches a column.
        if (!name.isEmpty() && !odbc::isSqlIdentifier(name))
            return QStringLiteral("The remote employee column name %1 is not a plain name, so the remote data base "
                                  "is not asked.")
                .arg(name);
    }
    return std::nullopt;
}

QString MissingNamesColumnText(NamesColumn column)
{
    static const char* const fields[RequiredNamesColumns] = {"Last Name", "First Name", "Id", "Badge", "Group"};
    return QStringLiteral("The remote data base opened but did not find the %1 field")
        .arg(QLatin1StringView(fields[int(column)]));
}

std::optional<NamesColumn> RemoteNamesLayout::missingRequired() const
{
    for (int i = 0; i < RequiredNamesColumns; ++i) {
        // The required columns come first in NamesColumn, so the index is the column.
        if (at[size_t(i)] < 0)
            return NamesColumn(i);
    }
    return std::nullopt;
}

RemoteNamesLayout LocateRemoteNamesColumns(const Settings& settings, const odbc::Statement& statement)
{
    RemoteNamesLayout layout;
    const auto names = RemoteNamesColumnNames(settings);
    for (size_t i = 0; i < names.size(); ++i) {
        layout.at[i] = -1;
        // An empty name leaves -1; the first column whose name matches exactly wins.
        for (int column = 0; !names[i].isEmpty() && column < statement.columnCount(); ++column) {
            if (statement.columnName(column) == names[i]) {
                layout.at[i] = column;
                break;
            }
        }
    }
    return layout;
}

odbc::Result<RemoteRow> ReadRemoteRow(odbc::Statement& statement)
{
    // Columns are read once each, in order.
    RemoteRow row(size_t(statement.columnCount()));
    for (int column = 0; column < statement.columnCount(); ++column) {
        odbc::Result<std::optional<QString>> text = statement.text(column);
        // One failed column abandons the whole row with its error.
        if (!text.ok())
            return text.error();
        row[size_t(column)] = std::move(text.value());
    }
    return row;
}

std::optional<Flag> RemoteFlag(const QString& text)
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
    // A number is cut toward zero first: 2.7 counts as required, 0.5 does not; a word other than
    // t, true, f or false gives nullopt.
    return toFlag(qint64(value) != 0);
}

std::optional<QDate> RemoteDate(const QString& text, int currentYear)
{
    const QDateTime read = ReadRemoteDateTime(text, currentYear);
    return read.isValid() ? std::optional<QDate>(read.date()) : std::nullopt;
}

void CleanRemoteEmployee(RemoteEmployee& e, CodePage codePage)
{
    e.first = CleanFieldText(fitToCodePage(e.first, codePage)).trimmed();
    // Trimmed both before and after CleanLastName, so neither what it sees nor what it leaves
    // starts with a blank.
    e.last = CleanLastName(fitToCodePage(e.last, codePage).trimmed()).trimmed();
    // The group is a key like the ID; a dash in it would move the split between work group and
    // number.
    e.group = CleanWorkGroupText(fitToCodePage(e.group, codePage).remove(QLatin1Char('-')));
    e.id = CleanKeyText(fitToCodePage(e.id, codePage));
    e.badge = CleanKeyText(fitToCodePage(e.badge, codePage));
}

EmployeeRecord NewEmployeeFromRemote(const RemoteEmployee& remote, const Settings& settings, QDate today)
{
    EmployeeRecord record;
    record.EmpFirstName = remote.first;
    record.EmpLastName = remote.last;
    const QString group = remote.group.isEmpty() ? settings.WorkGroupDefaultId : remote.group;
    // With an empty group and a default of W, ID 17 is stored as W-17.
    record.EmpId = group + QLatin1Char('-') + remote.id;
    record.EmpBadge = remote.badge;
    SetNewEmployeeDefaults(record, settings, today);
    // These are set after the defaults, so the row's wrist, foot and expiry replace whatever
    // values the defaults gave them.
    record.EmpWristRequired = remote.wrist;
    record.EmpFootRequired = remote.foot;
    record.EmpCertExpires = remote.certExpires;
    return record;
}

}  // namespace korvale
