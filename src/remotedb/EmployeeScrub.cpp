/*
 * Updates or removes the names file's employees according to the remote employee table.
 * ScrubEmployees takes the employee-work turn and writes both report files with the not-read text.
 * It reads the names file and hands copies of the employees' keys to AskRemoteForEmployees on a
 * worker. That function answers one row per employee, in table order. The answers decide which
 * employees takeOver updates and which are removed, all in one names-file write. The report files
 * are replaced last.
 */
#include "remotedb/EmployeeScrub.h"

#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Odbc.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/ResultInsert.h"

#include <QStringList>

#include <algorithm>

namespace korvale {

namespace {

// Seconds each short message shows; the driver's own detail text is shown for 10.
constexpr int MessageSeconds = 2;

// Written to both reports before anything is asked, so a scrub that ends early leaves them saying
// this.
const QString NotReadText = QStringLiteral(
    "Could not find or read the remote data base file.  Please check the Setup Remote data base window");
const QString TooFewText = QStringLiteral("Did not remove any names from the Korvale data base because less than 50% "
                                          "of them were found in the remote data base");

// The two report files, each replaced whole.
class RemovedReport {
public:
    explicit RemovedReport(const NamesStore& names) : m_names(names) {}

    // Both files hold `txt` and `csv` lines; false with the message told when either cannot be written.
    bool write(const QStringList& txt, const QStringList& csv, const MessageCentre& messages) const
    {
        // The csv file is replaced only when the txt file was; the message names the txt path even
        // when the csv write failed.
        if (replace(m_names.files.RemovedTxtPath, txt) && replace(m_names.files.RemovedCsvPath, csv))
            return true;
        ShowMessage(messages, QStringLiteral("Could not open or write to ") + m_names.files.RemovedTxtPath,
                    MessageSeconds);
        return false;
    }

private:
    // Each line gets CRLF and the names store's code page, and the whole file is replaced at once,
    // so a failed write leaves the old file.
    bool replace(const QString& path, const QStringList& lines) const
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += encodeText(line + QStringLiteral("\r\n"), m_names.codePage());
        return replaceFileAtomically(path, bytes);
    }

    // Held by reference: the NamesStore must outlive the report.
    const NamesStore& m_names;
};

// The table's employees as the scrub asks for them, in table order.
std::vector<ScrubKey> keysOf(const std::vector<EmployeeRecord>& employees)
{
    // keys[i] belongs to employees[i]; the scrub pairs answers with employees by this position.
    std::vector<ScrubKey> keys;
    keys.reserve(employees.size());
    for (const EmployeeRecord& e : employees)
        keys.push_back({GetIdNumber(e.EmpId), e.EmpLastName, e.EmpBadge});
    return keys;
}

// The employee `e` as the remote row `row` has it.
void takeOver(EmployeeRecord& e, const ScrubRow& row, CodePage codePage)
{
    // Remote values are cleaned by CleanRemoteEmployee before any is taken over.
    RemoteEmployee remote{row.last, row.first, row.group, row.id, row.badge, 0, 0, {}};
    CleanRemoteEmployee(remote, codePage);
    // A value that is empty after cleaning leaves the employee's own, so a blank remote column
    // never blanks a field.
    if (!remote.last.isEmpty())
        e.EmpLastName = remote.last;
    if (!remote.first.isEmpty())
        e.EmpFirstName = remote.first;
    if (!remote.badge.isEmpty())
        e.EmpBadge = remote.badge;
    // The ID is rebuilt only with a group, e.g. group "A" and ID "456" give "A-456"; with no group
    // the old ID and its group stay.
    if (!remote.group.isEmpty())
        e.EmpId = remote.group + QLatin1Char('-') + remote.id;
    // The flags and date are set only when the settings named their columns and the row held them.
    if (row.wrist)
        e.EmpWristRequired = *row.wrist;
    if (row.foot)
        e.EmpFootRequired = *row.foot;
    if (row.certExpires)
        e.EmpCertExpires = *row.certExpires;
    // The names may have changed, so the full name is built again.
    e.rebuildFullName();
}

}  // namespace

ScrubAnswers AskRemoteForEmployees(const Settings& s, const std::vector<ScrubKey>& employees, int currentYear,
                                   CodePage codePage, const std::function<void(qint64 asked)>& asked)
{
    using Kind = ScrubAnswers::Kind;
    ScrubAnswers answers;
    // Every failure clears the rows, so a caller never sees a partial answer beside an error kind.
    const auto fail = [&](Kind kind, const odbc::Error& error) {
        answers.kind = kind;
        answers.detail = error.detail();
        answers.rows.clear();
        return answers;
    };
    // A names-column setting that UnsafeRemoteNamesColumn flags stops before connecting and counts
    // as CannotOpen, with that text as detail.
    if (const std::optional<QString> unsafe = UnsafeRemoteNamesColumn(s)) {
        answers.kind = Kind::CannotOpen;
        answers.detail = *unsafe;
        return answers;
    }
    // One timeout serves both the login and each run of the statement.
    const std::chrono::seconds timeout = RemoteDbTimeout(s);
    odbc::Result<odbc::Connection> db = odbc::Connection::open(s.RemoteDbNamesConnectString.trimmed(), timeout);
    if (!db.ok())
        return fail(Kind::CannotOpen, db.error());
    db.value().setStatementTimeout(timeout);
    // For example, prefix "SELECT * FROM Emp" and field "EmpNo" give "SELECT * FROM Emp WHERE
    // EmpNo = ?", run once per employee.
    odbc::Result<odbc::Statement> prepared = db.value().prepare(
        s.RemoteDbNamesSqlReadPrefix.trimmed() + QStringLiteral(" WHERE ") + s.RemoteDbNamesIdField
        + QStringLiteral(" = ?"));
    if (!prepared.ok())
        return fail(Kind::CannotOpen, prepared.error());
    odbc::Statement& query = prepared.value();

    RemoteNamesLayout at;
    const auto names = RemoteNamesColumnNames(s);
    answers.rows.reserve(employees.size());
    for (size_t i = 0; i < employees.size(); ++i) {
        const ScrubKey& key = employees[i];
        // Hears i before the i-th query, and the total after the loop, so progress reaches its
        // end.
        if (asked)
            asked(qint64(i));
        if (const odbc::Result<qint64> ran = query.execute({key.idNumber}); !ran.ok())
            return fail(Kind::QueryFailed, ran.error());
        // The columns are located once, after the first run, and reused for every later row of the
        // same statement.
        if (i == 0) {
            at = LocateRemoteNamesColumns(s, query);
            if (const std::optional<NamesColumn> missing = at.missingRequired()) {
                answers.kind = Kind::MissingColumn;
                answers.missing = missing;
                answers.rows.clear();
                return answers;
            }
        }
        // Only the first row of a result is read; further rows of the same ID are ignored.
        const odbc::Result<bool> next = query.next();
        if (!next.ok())
            return fail(Kind::QueryFailed, next.error());
        if (!next.value()) {
            // An empty entry keeps rows aligned with employees.
            answers.rows.emplace_back();
            continue;
        }
        const odbc::Result<RemoteRow> read = ReadRemoteRow(query);
        if (!read.ok())
            return fail(Kind::QueryFailed, read.error());
        const RemoteRow& row = read.value();
        // A value the row lacks cannot be taken over.
        const auto failed = [&](const QString& why) {
            answers.kind = Kind::QueryFailed;
            answers.detail = why;
            answers.rows.clear();
            return answers;
        };
        // A NULL in a required column stops the whole scrub as QueryFailed rather than counting
        // the employee as not found.
        std::array<QString, RequiredNamesColumns> required;
        for (int c = 0; c < RequiredNamesColumns; ++c) {
            const std::optional<QString>& value = row[size_t(at.at[size_t(c)])];
            if (!value)
                return failed(QStringLiteral("The %1 column of ID %2 holds no value.").arg(names[size_t(c)], key.idNumber));
            required[size_t(c)] = value->trimmed();
        }
        ScrubRow found{required[size_t(NamesColumn::Last)], required[size_t(NamesColumn::First)],
                       required[size_t(NamesColumn::Id)],   required[size_t(NamesColumn::Badge)],
                       required[size_t(NamesColumn::Group)], {}, {}, {}};
        // Only the row of this very ID counts, and only with the employee's last name or badge.
        if (found.id != key.idNumber
            || (fitToCodePage(found.last, codePage) != key.lastName && fitToCodePage(found.badge, codePage) != key.badge)) {
            // The names are compared as the code page would store them; a row with the right ID
            // but neither the last name nor the badge counts as not found, and so may be removed.
            answers.rows.emplace_back();
            continue;
        }
        // A column left unnamed in the settings is skipped; a named one that was not located,
        // holds NULL or is not a flag stops the scrub.
        for (const auto& [column, flag] : {std::pair{NamesColumn::Wrist, &found.wrist}, std::pair{NamesColumn::Foot, &found.foot}}) {
            if (names[size_t(column)].isEmpty())
                continue;
            const std::optional<QString>* value = at[column] < 0 ? nullptr : &row[size_t(at[column])];
            if (!value || !*value || !RemoteFlag(**value))
                return failed(QStringLiteral("The %1 column of ID %2 holds no whole number.").arg(names[size_t(column)], key.idNumber));
            *flag = RemoteFlag(**value);
        }
        if (!names[size_t(NamesColumn::CertExp)].isEmpty()) {
            const std::optional<QString>* value = at[NamesColumn::CertExp] < 0 ? nullptr : &row[size_t(at[NamesColumn::CertExp])];
            // The current year places a short year in the date, as the header describes.
            if (!value || !*value || !RemoteDate(**value, currentYear))
                return failed(QStringLiteral("The %1 column of ID %2 holds no date.").arg(names[size_t(NamesColumn::CertExp)], key.idNumber));
            found.certExpires = RemoteDate(**value, currentYear);
        }
        answers.rows.emplace_back(std::move(found));
    }
    if (asked)
        asked(qint64(employees.size()));
    return answers;
}

void ScrubEmployees(const NamesStore& names, const MessageCentre& messages, const TransferProgress& progress)
{
    const Settings& s = names.settings;
    const RemovedReport report(names);
    // The turn is held until the function returns; without it nothing is written, not even the
    // reports.
    const EmployeeTurn scrubbing(names.work, EmployeeJob::Scrub);
    if (!scrubbing.granted()) {
        ShowMessage(messages, scrubbing.refusal(), MessageSeconds);
        return;
    }
    // Reports that cannot be written stop the scrub before anything is asked.
    if (!report.write({NotReadText}, {NotReadText}, messages))
        return;
    // A connect string under 3 characters, an SQL prefix under 10, or an empty table ends the
    // scrub silently, and the reports keep the not-read text.
    if (s.RemoteDbNamesConnectString.trimmed().size() < 3 || s.RemoteDbNamesSqlReadPrefix.trimmed().size() < 10
        || names.employees.EmployeeCount() < 1)
        return;
    // The employees as the names file holds them now; nothing changes them until the rewrite
    // below but a read of the file, which the rewrite notices.
    ReadNamesFile(names, messages);
    // A copy taken after the read; found[] and answers.rows follow this copy's order, not the live
    // table's.
    const std::vector<EmployeeRecord> employees = names.employees.records();

    JobOutcome<ScrubAnswers> asked;
    {
        const BusyCursor busy(messages.ui);
        const TransferShowing showing(progress, QStringLiteral("Updating the employees"));
        // The worker gets copies of the settings, keys, year and code page, so it reads nothing
        // shared.
        asked = RunJob(
            [settings = s, keys = keysOf(employees), currentYear = names.services.clock.today().year(),
             codePage = names.codePage()](JobControl& control) {
                const qint64 total = qint64(keys.size());
                return AskRemoteForEmployees(settings, keys, currentYear, codePage,
                                             [&](qint64 done) { control.setProgress(done, total); });
            },
            showing.options());
    }
    // Nothing is updated or removed, whatever the data base answers later.
    if (asked.end == JobEnd::CancelChosen)
        ShowMessage(messages,
                    QStringLiteral("The update from the remote data base was cancelled, so no employee was changed."),
                    MessageSeconds);
    // Left unfinished otherwise only as the program ends.
    if (!asked.finished())
        return;
    // A finished job always carries a result.
    const ScrubAnswers& answers = *asked.result;
    using Kind = ScrubAnswers::Kind;
    // Each failure kind returns before any change, so the names file, the table and the not-read
    // reports stay as they were.
    switch (answers.kind) {
    case Kind::CannotOpen:
        if (!answers.detail.isEmpty())
            ShowMessage(messages, answers.detail, 10);
        ShowMessage(messages,
                    QStringLiteral("Could not open the remote base.  Please check the connect string in the Setup "
                                   "Remote data base window."),
                    MessageSeconds);
        return;
    case Kind::QueryFailed:
        if (!answers.detail.isEmpty())
            ShowMessage(messages, answers.detail, 10);
        ShowMessage(messages, QStringLiteral("Problem with remote data base sql query."), MessageSeconds);
        return;
    case Kind::MissingColumn:
        ShowMessage(messages, MissingNamesColumnText(*answers.missing), MessageSeconds);
        return;
    case Kind::Answered:
        break;
    }

    std::vector<bool> found(employees.size(), false);
    qint64 foundCount = 0;
    for (size_t i = 0; i < employees.size(); ++i) {
        found[i] = answers.rows[i].has_value();
        foundCount += found[i] ? 1 : 0;
    }
    // Half or more found allows removal: with 10 employees, 5 found removes the other 5, while 4
    // found removes nobody but still updates those 4.
    const bool removing = double(foundCount) >= double(employees.size()) / 2.0;

    // One change with every update and removal, each employee found by identity.
    const EmployeeChange scrub = [&](EmployeeTable& table) {
        std::vector<qint32> gone;
        for (size_t i = 0; i < employees.size(); ++i) {
            // Positions in the live table may differ from the copy, so each employee is found
            // again by ID and badge.
            const qint32 at = table.findByIdentity(employees[i].EmpId, employees[i].EmpBadge);
            if (at < 0)
                continue;  // removed at another station meanwhile
            if (found[i])
                takeOver(table[at], *answers.rows[i], names.codePage());
            else if (removing)
                gone.push_back(at);
        }
        // Removing from the highest position down keeps lower positions valid: for positions {2,
        // 5}, 5 goes first, then 2.
        std::sort(gone.begin(), gone.end());
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            table.removeAt(*it);
        return true;
    };
    // A failed write ends the scrub with the reports still saying the remote database could not be
    // read.
    if (!WriteNamesFile(names, messages, scrub))
        return;
    // Read again so the in-memory table matches the rewritten file.
    ReadNamesFile(names, messages);

    if (!removing) {
        ShowMessage(messages, TooFewText, MessageSeconds);
        // Replaces the not-read text, since the remote table was read.
        report.write({TooFewText}, {TooFewText}, messages);
        return;
    }
    // The date is written as month-day-year, e.g. 03-15-2026.
    QStringList txt{s.CompanyName + QStringLiteral(" Employees that have been removed from the Korvale data base as of ")
                        + names.services.clock.today().toString(QStringLiteral("MM-dd-yyyy")),
                    QStringLiteral("LastName, FirstName            Grp  ID")};
    QStringList csv;
    // The removed are listed from the copy, so each shows its values from before the scrub.
    for (size_t i = 0; i < employees.size(); ++i) {
        if (found[i])
            continue;
        const EmployeeRecord& e = employees[i];
        const QString group = GetWorkGroup(e.EmpId);
        const QString id = GetIdNumber(e.EmpId);
        // "Last, First" is padded to 30, then the group and a blank are added and padded to 35,
        // then the ID and a blank: "Doe, Jane", group "A", ID "456" put "A" at column 31 and "456"
        // at column 36.
        txt.append(((e.EmpLastName + QStringLiteral(", ") + e.EmpFirstName).leftJustified(30) + group + u' ')
                       .leftJustified(35)
                   + id + u' ');
        // Values are joined with ", " without quoting.
        csv.append(QStringList{e.EmpLastName, e.EmpFirstName, group, id}.join(QStringLiteral(", ")));
    }
    report.write(txt, csv, messages);
}

}  // namespace korvale
