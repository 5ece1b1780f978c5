#include "remotedb/EmployeeImport.h"

#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "platform/Clock.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/EmployeeLookup.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteNamesTable.h"
#include "remotedb/ResultInsert.h"

#include <algorithm>
#include <utility>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

QString rowFailureText(const QString& lastName)
{
    return QStringLiteral("Problem getting query or finding employee ") + lastName
           + QStringLiteral(" from the remote data base.");
}

const QString ImportCancelledText = QStringLiteral(
    "The import from the remote data base was cancelled, so Names.txt stays as it was and the station tests with "
    "its employees.");
const QString ImportStillOutText = QStringLiteral(
    "The import cancelled before still waits on the remote data base, so another one starts only once the data "
    "base has answered it.");

// Before a row is read there is no name to give: what the data base said instead.
QString queryFailureText(const odbc::Error& error)
{
    return QStringLiteral("Problem getting query or finding employee from the remote data base. ") + error.detail();
}

// Puts an employee that a look-up found into the imported employees, in place of the one the
// look-up took him for (the look-up's answer is the newer, a new work group included), else
// added when the table has room.
void keepLookedUp(std::vector<EmployeeRecord>& records, const EmployeeRecord& found)
{
    const QString number = GetIdNumber(found.EmpId);
    const auto sameId = std::find_if(records.begin(), records.end(), [&](const EmployeeRecord& r) {
        return IsRemoteEmployee(r, number, found.EmpBadge);
    });
    if (sameId != records.end())
        *sameId = found;
    else if (records.size() < size_t(EmployeeTable::Capacity))
        records.push_back(found);
}

}  // namespace

ImportedNames ReadRemoteNames(const Settings& s, QDate today, CodePage codePage,
                              const std::function<void(qint64 rows)>& rowsRead)
{
    using Kind = ImportedNames::Kind;
    ImportedNames imported;
    const auto fail = [&](Kind kind, const QString& message) {
        imported.kind = kind;
        imported.message = message;
        imported.employees.clear();
        imported.skipped.clear();
        return imported;
    };
    if (s.RemoteDbNamesConnectString.trimmed().size() < 3 || s.RemoteDbNamesSqlReadPrefix.trimmed().size() < 10)
        return imported;
    if (const std::optional<QString> unsafe = UnsafeRemoteNamesColumn(s))
        return fail(Kind::CannotOpen, *unsafe);

    const QString openFailure = QStringLiteral(
        "Could not open the remote base.  If there is no remote data base then remove the connect string from the "
        "Setup Remote data base window.");
    // The login time-out bounds the login only. The read of the whole table takes as long as
    // the link needs to carry it, however short the login: a station on a slow link still
    // imports at start-up.
    odbc::Result<odbc::Connection> db =
        odbc::Connection::open(s.RemoteDbNamesConnectString.trimmed(), RemoteDbTimeout(s));
    if (!db.ok())
        return fail(Kind::CannotOpen, openFailure);
    odbc::Result<odbc::Statement> prepared = db.value().prepare(s.RemoteDbNamesSqlReadPrefix.trimmed());
    if (!prepared.ok())
        return fail(Kind::CannotOpen, openFailure);
    odbc::Statement& statement = prepared.value();
    if (const odbc::Result<qint64> ran = statement.execute(); !ran.ok())
        return fail(Kind::Failed, queryFailureText(ran.error()));

    const RemoteNamesLayout at = LocateRemoteNamesColumns(s, statement);
    if (const std::optional<NamesColumn> missing = at.missingRequired())
        return fail(Kind::MissingColumn, MissingNamesColumnText(*missing));
    // An optional column named in the settings must be there too, or no row can be read.
    const auto names = RemoteNamesColumnNames(s);
    for (NamesColumn optional : {NamesColumn::Wrist, NamesColumn::Foot, NamesColumn::CertExp}) {
        if (!names[size_t(optional)].isEmpty() && at[optional] < 0) {
            const odbc::Result<bool> first = statement.next();
            if (!first.ok() || !first.value())
                break;  // an empty table says so below
            const odbc::Result<RemoteRow> row = ReadRemoteRow(statement);
            const QString last = row.ok() && row.value()[size_t(at[NamesColumn::Last])]
                                     ? *row.value()[size_t(at[NamesColumn::Last])]
                                     : QStringLiteral("LastNameNotFound");
            return fail(Kind::Failed, rowFailureText(last.trimmed()));
        }
    }

    const QDate certDefault = today.addMonths(s.CertTrainingMonths > 0 ? s.CertTrainingMonths : 12);
    qint64 rows = 0;
    for (;;) {
        const odbc::Result<bool> next = statement.next();
        if (!next.ok())
            return fail(Kind::Failed, queryFailureText(next.error()));
        if (!next.value())
            break;
        ++rows;
        if (rowsRead)
            rowsRead(rows);
        const odbc::Result<RemoteRow> read = ReadRemoteRow(statement);
        if (!read.ok())
            return fail(Kind::Failed, rowFailureText(QStringLiteral("LastNameNotFound")));
        const RemoteRow& row = read.value();
        const auto value = [&](NamesColumn column) -> const std::optional<QString>& {
            return row[size_t(at[column])];
        };
        if (!value(NamesColumn::Last))
            return fail(Kind::Failed, rowFailureText(QStringLiteral("LastNameNotFound")));
        RemoteEmployee remote;
        remote.last = *value(NamesColumn::Last);
        if (!value(NamesColumn::First) || !value(NamesColumn::Badge))
            return fail(Kind::Failed, rowFailureText(remote.last.trimmed()));
        remote.first = *value(NamesColumn::First);
        remote.badge = *value(NamesColumn::Badge);
        remote.group = value(NamesColumn::Group).value_or(QString());
        remote.id = value(NamesColumn::Id).value_or(QStringLiteral("ID") + remote.badge.trimmed());
        remote.wrist = s.WristRequiredDefault;
        remote.foot = s.FootRequiredDefault;
        remote.certExpires = certDefault;
        for (const auto& [column, flag] :
             {std::pair{NamesColumn::Wrist, &remote.wrist}, std::pair{NamesColumn::Foot, &remote.foot}}) {
            if (at[column] < 0 || !value(column))
                continue;
            const std::optional<Flag> given = RemoteFlag(*value(column));
            if (!given)
                return fail(Kind::Failed, rowFailureText(remote.last.trimmed()));
            *flag = *given;
        }
        if (at[NamesColumn::CertExp] >= 0 && value(NamesColumn::CertExp)) {
            const std::optional<QDate> date = RemoteDate(*value(NamesColumn::CertExp), today.year());
            if (!date)
                return fail(Kind::Failed, rowFailureText(remote.last.trimmed()));
            remote.certExpires = *date;
        }

        CleanRemoteEmployee(remote, codePage);
        if (remote.first.isEmpty() || remote.last.isEmpty()) {
            imported.skipped.append(remote.first.isEmpty() ? QStringLiteral("No first name found ")
                                                           : QStringLiteral("No last name found"));
            continue;
        }
        // The table holds so many; the rest are counted and told, never put in another's place.
        if (imported.employees.size() >= size_t(EmployeeTable::Capacity)) {
            ++imported.leftOut;
            continue;
        }
        imported.employees.push_back(NewEmployeeFromRemote(remote, s, today));
    }
    if (rowsRead)
        rowsRead(rows);
    imported.kind = rows == 0 ? Kind::Empty : Kind::Read;
    return imported;
}

bool ApplyImportedNames(const NamesStore& names, const MessageCentre& messages, const ImportedNames& imported)
{
    using Kind = ImportedNames::Kind;
    switch (imported.kind) {
    case Kind::NotSetUp:
        return false;
    case Kind::CannotOpen:
    case Kind::MissingColumn:
    case Kind::Failed:
        ShowMessage(messages, imported.message, MessageSeconds);
        return false;
    case Kind::Empty:
        ShowMessage(messages, QStringLiteral("Could not find any names in the remote data base."), MessageSeconds);
        return true;
    case Kind::Read:
        break;
    }
    for (const QString& notice : imported.skipped)
        ShowMessage(messages, notice, MessageSeconds);
    if (imported.employees.empty()) {
        ShowMessage(messages, QStringLiteral("No legal names found so did not rewrite the names.txt file"),
                    MessageSeconds);
        ReadNamesFile(names, messages);
        return true;
    }
    if (imported.leftOut > 0)
        ShowMessage(messages,
                    QStringLiteral("The employee list holds %1 employees, so %2 more of the remote data base were "
                                   "not imported.")
                        .arg(imported.employees.size())
                        .arg(imported.leftOut),
                    MessageSeconds);
    // The whole table is replaced in one change, made on the table as the file holds it now.
    // An employee that a look-up found in the remote table while the read was out may be newer
    // than what it read (a new hire, a new badge), and may be at the meter now: he stays.
    const std::vector<std::pair<QString, QString>> lookedUp = names.work.foundDuringImport();
    const EmployeeChange replace = [&imported, &lookedUp](EmployeeTable& table) {
        std::vector<EmployeeRecord> records = imported.employees;
        for (const auto& [id, badge] : lookedUp) {
            const qint32 at = table.findByIdentity(id, badge);
            if (at >= 0)
                keepLookedUp(records, std::as_const(table)[at]);
        }
        table.records() = std::move(records);
        table.CurrentEmployee = -1;
        return true;
    };
    if (WriteNamesFile(names, messages, replace))
        ReadNamesFile(names, messages);
    return true;
}

bool ImportNamesFromRemoteDb(const NamesStore& names, const MessageCentre& messages, const TransferProgress& progress)
{
    ShowMessage(messages, QStringLiteral("Will import names.txt file from Remote Database."), 1);
    if (names.busy) {
        ShowMessage(messages, TransferRunningText(), MessageSeconds);
        return false;
    }
    // Held until the table has been replaced: nothing else may change it meanwhile.
    const EmployeeTurn turn(names.work, EmployeeJob::Import);
    if (!turn.granted()) {
        ShowMessage(messages, turn.refusal(), MessageSeconds);
        return false;
    }
    // An import given up on may still wait on its peer: none starts beside it.
    static JobKind importKind;
    JobOutcome<ImportedNames> imported;
    {
        const BusyCursor busy(messages.ui);
        const TransferShowing showing(progress, QStringLiteral("Importing the employees"));
        imported = RunJob(
            [settings = names.settings, today = names.services.clock.today(), codePage = names.codePage()](
                JobControl& control) {
                return ReadRemoteNames(settings, today, codePage, [&control](qint64 rows) { control.setProgress(rows); });
            },
            showing.options(&importKind));
    }
    // The table stays as it was, whatever the read finds later.
    if (imported.end == JobEnd::CancelChosen || imported.end == JobEnd::Refused)
        ShowMessage(messages, imported.end == JobEnd::Refused ? ImportStillOutText : ImportCancelledText, 4);
    // Left unfinished otherwise only as the program ends.
    if (!imported.finished())
        return false;
    return ApplyImportedNames(names, messages, *imported.result);
}

}  // namespace korvale
