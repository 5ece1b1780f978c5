/*
 * Runs the certification training report in three steps. PrepareTrainingReport snapshots the table
 * and settings on the event loop, WriteTrainingReport imports the records and writes the pair on
 * any thread, and FinishTrainingReport shows the notices and raises the expiry dates in the names
 * file. TrainingMatcher finds each record's employee in the snapshot, and TrainingImport gathers
 * the latest expiry and last training date of each employee. The TrainingRun carries the notices,
 * the raises and the rewrite flag back to the event loop.
 */
#include "reports/TrainingReport.h"

#include "common/DateText.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "common/Secrets.h"
#include "platform/Clock.h"
#include "platform/SharedFile.h"
#include "reports/EmployeeSelection.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <map>
#include <span>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

QString notFoundText(const QString& what)
{
    // The source can be a connect string, so it passes through maskSecrets before it is shown.
    return QStringLiteral("Could not find the certification training data base file ") + maskSecrets(what);
}

// The employee a record is for: the first in table order whose ID or name matches.
class TrainingMatcher {
public:
    explicit TrainingMatcher(std::span<const EmployeeRecord> employees)
    {
        // Walking the table from its end lets each insert replace the entry of a later row, so
        // every key is left holding its first row.
        for (qint32 i = qint32(employees.size()) - 1; i >= 0; --i) {
            const EmployeeRecord& e = employees[size_t(i)];
            const QString id = GetIdNumber(e.EmpId);
            m_byIdText.insert(id, i);
            const QString number = LeadingNumberKey(id);
            if (!number.isEmpty())
                m_byIdNumber.insert(number, i);
            // The NUL between the names keeps a last name "Le" with first name "eAnn" apart from
            // "Lee" with "Ann".
            m_byName.insert(e.EmpLastName + QChar(0) + e.EmpFirstName, i);
        }
    }

    qint32 find(const TrainingRecord& record) const
    {
        qint32 byId = -1;
        if (record.idMatch == TrainingRecord::IdMatch::Text) {
            byId = m_byIdText.value(record.userId, -1);
        } else {
            // A record file's ID is matched by its number key, so "0042" finds the row whose ID is
            // "42". An ID with no number matches by name only.
            const QString number = LeadingNumberKey(record.userId);
            if (!number.isEmpty())
                byId = m_byIdNumber.value(number, -1);
        }
        const qint32 byName = m_byName.value(record.lastName + QChar(0) + record.firstName, -1);
        // When one lookup misses, the other's position comes out, or -1 when both miss. When both
        // find a row the earlier one wins: an ID at 7 and a name at 3 give 3.
        if (byId < 0 || byName < 0)
            return qMax(byId, byName);
        return qMin(byId, byName);
    }

private:
    QHash<QString, qint32> m_byIdText;
    QHash<QString, qint32> m_byIdNumber;
    QHash<QString, qint32> m_byName;
};

// The records applied so far: per employee the latest expiry earned and the training date of
// the last record.
class TrainingImport {
public:
    TrainingImport(const TrainingReportJob& job, const RemoteCertificationUpdate& updateRemote, TrainingRun& run)
        : m_job(job)
        , m_updateRemote(updateRemote)
        , m_run(run)
        , m_matcher(*job.employees)
    {
    }

    void apply(const TrainingRecord& record)
    {
        // This is set before any lookup, so a record sent only to the remote database, or one
        // matching no employee, still counts as applied.
        m_applied = true;
        // DatabaseOnly and DatabaseFirst both send the record to the remote database, and only
        // DatabaseOnly stops there. Every other value uses the table alone.
        if (m_job.namesDbUsage == NamesUsage::DatabaseOnly || m_job.namesDbUsage == NamesUsage::DatabaseFirst)
            m_run.notices.append(m_updateRemote(record.userId, record.newExpiry).notices);
        if (m_job.namesDbUsage == NamesUsage::DatabaseOnly)
            return;
        const qint32 position = m_matcher.find(record);
        if (position < 0)
            return;
        Applied& applied = m_byEmployee[position];
        // The latest expiry of all the employee's records is kept, while the training date is that
        // of the last record that gave one.
        if (!applied.expires.isValid() || applied.expires < record.newExpiry)
            applied.expires = record.newExpiry;
        if (record.trainingDate.isValid())
            applied.trainingDate = record.trainingDate;
    }

    bool applied() const { return m_applied; }

    // Table positions with their training dates, in table order.
    std::vector<std::pair<qint32, QDate>> trained() const
    {
        std::vector<std::pair<qint32, QDate>> listed;
        // std::map orders its entries by position, so both lists come out in table order.
        for (const auto& [position, applied] : m_byEmployee) {
            if (applied.trainingDate.isValid())
                listed.emplace_back(position, applied.trainingDate);
        }
        return listed;
    }

    // The expiry dates the records raise; a later date already held stays.
    std::vector<CertificationRaise> raises() const
    {
        std::vector<CertificationRaise> raised;
        for (const auto& [position, applied] : m_byEmployee) {
            const EmployeeRecord& e = (*m_job.employees)[size_t(position)];
            // A raise is made only when the held expiry is earlier, so no record lowers a date.
            if (e.EmpCertExpires < applied.expires)
                raised.push_back({e.EmpId, e.EmpBadge, applied.expires});
        }
        return raised;
    }

private:
    struct Applied {
        QDate expires;
        QDate trainingDate;
    };

    const TrainingReportJob& m_job;
    const RemoteCertificationUpdate& m_updateRemote;
    TrainingRun& m_run;
    TrainingMatcher m_matcher;
    std::map<qint32, Applied> m_byEmployee;
    bool m_applied = false;
};

// Reads the records folder in name order, so that two runs over the same folder agree. False,
// with the message, when the folder or its first record file cannot be read.
bool readRecordsFolder(const TrainingReportJob& job, TrainingImport& import, TrainingRun& run)
{
    QString path = job.source;
    // A separator is added so the path names the folder whether or not the setting ends in one.
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    const QDir folder(path);
    if (!folder.exists()) {
        run.notices.append({notFoundText(path), MessageSeconds});
        return false;
    }
    bool first = true;
    // Only files are listed, sorted by name, and those failing IsTrainingRecordFileName are passed
    // over.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!IsTrainingRecordFileName(name))
            continue;
        const QString recordPath = folder.filePath(name);
        const SharedFileOpen opened = openSharedFileToRead(recordPath, TrainingRecordBound);
        // Only an open error that carries an errno on the first record file stops the whole
        // import. Later errors, and refusals without an errno, are told and skipped below.
        if (opened.fd < 0 && opened.errorNumber > 0 && first) {
            run.notices.append({notFoundText(recordPath), MessageSeconds});
            return false;
        }
        first = false;
        // Record files come from outside: one that is no record file (no regular file, too
        // large) is told and passed over.
        QFile file;
        // AutoCloseHandle hands the descriptor to the QFile, which closes it when it goes out of
        // scope.
        const bool small = opened.fd >= 0 && file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        const TrainingFileRead read = small ? ReadTrainingRecordFile(file, job.months, job.today) : TrainingFileRead{};
        if (!small || read.unreadable) {
            run.notices.append({QStringLiteral("The training record file ") + recordPath
                                    + QStringLiteral(" could not be read and was skipped."),
                                MessageSeconds});
        }
        // A file either gave a record or was unreadable, never both.
        if (read.record)
            import.apply(*read.record);
    }
    return true;
}

// Lists the trained employees of the report's work groups; false when a file failed.
bool writeReport(const TrainingReportJob& job, const std::vector<std::pair<qint32, QDate>>& trained)
{
    const QString list = job.parameters.ReportWorkGroup.toLower();
    // Group names are compared in lower case, and an empty list or "all" lists every trained
    // employee.
    const bool everyGroup = list.isEmpty() || list == u"all";
    const WorkGroupList groups(list);
    std::vector<std::pair<const EmployeeRecord*, QDate>> listed;
    for (const auto& [position, date] : trained) {
        const EmployeeRecord& e = (*job.employees)[size_t(position)];
        if (everyGroup || groups.contains(GetWorkGroup(e.EmpId).toLower()))
            listed.emplace_back(&e, date);
    }

    ReportFileWriter files(job.files, job.codePage);
    // Each step runs only when the one before it succeeded, so after a failure no further line is
    // written.
    bool written =
        files.openText()
        && files.writeLine(job.companyName + QStringLiteral(" Certification Training Report as of ")
                           + job.today.toString(QStringLiteral("MM-dd-yyyy")))
        && files.writeLine(QStringLiteral("LastName, FirstName            Grp  ID       Date course was passed"))
        && files.writeLine(QString());
    for (const auto& [e, date] : listed) {
        // Columns are padded to 30, 35 and 45 characters, and leftJustified never cuts, so a
        // longer name shifts the later columns. For example, "Lee, Ann" is padded to 30, then its
        // group and a blank to 35.
        QString line = (e->EmpLastName + QStringLiteral(", ") + e->EmpFirstName).leftJustified(30);
        line = (line + GetWorkGroup(e->EmpId) + u' ').leftJustified(35);
        line = (line + GetIdNumber(e->EmpId) + u' ').leftJustified(45);
        written = written && files.writeLine(line + FormatDateMMDDYYYY(date));
    }
    written = written && files.openCsv();
    for (const auto& [e, date] : listed) {
        written = written
                  && files.writeLine(QStringList{e->EmpLastName, e->EmpFirstName, GetWorkGroup(e->EmpId),
                                                 GetIdNumber(e->EmpId), FormatDateMMDDYYYY(date)}
                                         .join(QStringLiteral(", ")));
    }
    // Nothing counts as written unless commit also succeeds.
    return written && files.commit();
}

// Both files hold the one line that names the source until the report replaces them.
bool writePlaceholder(const TrainingReportJob& job)
{
    ReportFileWriter files(job.files, job.codePage);
    // The same line goes into both the text file and the CSV file.
    const QString line = QStringLiteral("Could not find or read the data base file ") + maskSecrets(job.source);
    return files.openText() && files.writeLine(line) && files.openCsv() && files.writeLine(line) && files.commit();
}

}  // namespace

TrainingReportJob PrepareTrainingReport(Program& program, const ReportParameters& parameters)
{
    // The names file is read again if needed before the snapshot, so the report works on the
    // current table.
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    const Settings& s = program.settings;
    TrainingReportJob job;
    job.parameters = parameters;
    job.employees = SnapshotEmployees(program.employees);
    job.companyName = s.CompanyName;
    job.source = s.CertDataBasePath;
    // A retraining interval of 0 or less means 12 months, and one above 60 is held to 60.
    job.months = s.CertTrainingMonths > 0 ? qMin(s.CertTrainingMonths, 60) : 12;
    job.namesDbUsage = s.NamesDbUsage;
    job.loginTimeout = std::chrono::seconds(qMax(s.DbLoginTimeout, 1));
    job.files = reportFilePair(program.files, ReportKind::Training);
    job.codePage = program.codePage();
    job.today = program.clock.today();
    return job;
}

TrainingRun WriteTrainingReport(const TrainingReportJob& job, const TrainingDatabaseReader& readDatabase,
                                const RemoteCertificationUpdate& updateRemote)
{
    TrainingRun run;
    const QString writeFailure = QStringLiteral("Could not open or write to ") + job.files.txtPath;
    // The placeholder goes first, so a run stopped by an unreadable source leaves the line naming
    // that source as the report.
    if (!writePlaceholder(job)) {
        run.status.failure = writeFailure;
        return run;
    }
    // From here on the placeholder pair is this run's report until a better one replaces it.
    run.status.written = true;
    // A source shorter than four characters is taken as not set: the placeholder stays and only
    // the notice is given.
    if (job.source.size() < 4) {
        run.notices.append({QStringLiteral("Training data base not found.  Please enter the path or connection string "
                                           "in the Setup Certification window."),
                            MessageSeconds});
        return run;
    }

    TrainingImport import(job, updateRemote, run);
    const auto apply = [&](TrainingRecord record) {
        // A database record's expiry is always its training date plus the interval, set here
        // before the record is applied.
        record.newExpiry = record.trainingDate.addMonths(job.months);
        import.apply(record);
    };
    bool imported = true;
    const TrainingSourceKind kind = TrainingSourceKindOf(job.source);
    switch (kind) {
    case TrainingSourceKind::RecordsFolder:
        imported = readRecordsFolder(job, import, run);
        break;
    case TrainingSourceKind::DatabaseFile:
    case TrainingSourceKind::ConnectString:
        // A data base file is opened through the connect string built from its path, while a
        // connect string setting is used as it stands.
        imported = readDatabase(kind == TrainingSourceKind::DatabaseFile ? TrainingDatabaseConnectString(job.source)
                                                                         : job.source,
                                job.loginTimeout, apply);
        if (!imported)
            run.notices.append({notFoundText(job.source), MessageSeconds});
        break;
    case TrainingSourceKind::NotRecognised:
        run.notices.append({QStringLiteral("The certification training data base was not recognized"), MessageSeconds});
        break;
    }
    // The raises are taken even when the import failed, together with rewriteNames below.
    run.raises = import.raises();
    // Whatever was applied reaches the names file, also when the run stops early.
    run.rewriteNames = import.applied();
    if (!imported)
        return run;

    if (!writeReport(job, import.trained())) {
        run.status.written = false;
        run.status.failure = writeFailure;
        return run;
    }
    // After a written report the names file is rewritten even when no record was applied.
    run.rewriteNames = true;
    return run;
}

void FinishTrainingReport(Program& program, const TrainingRun& run)
{
    const MessageCentre messages = program.messages();
    // Notices are shown in the order they arose, before the names file is touched.
    for (const Notice& notice : run.notices)
        ShowMessage(messages, notice.text, notice.seconds);
    if (!run.rewriteNames)
        return;
    const std::vector<CertificationRaise> raises = run.raises;
    const EmployeeChange raise = [raises](EmployeeTable& employees) {
        for (const CertificationRaise& r : raises) {
            // An employee another station removed meanwhile has nothing left to raise.
            const qint32 i = employees.findByIdentity(r.id, r.badge);
            // Again a date is only raised, so a later date that another station stored meanwhile
            // stays.
            if (i >= 0 && employees[i].EmpCertExpires < r.expires)
                employees[i].EmpCertExpires = r.expires;
        }
        return true;
    };
    const Outcome saved = SaveNamesFile(program.names(), raise, [](const QString&) { return false; });
    // The file is read back only when ShowOutcome returns true for the save.
    if (ShowOutcome(messages, saved))
        ShowOutcome(messages, LoadNamesFile(program.names()));
}

}  // namespace korvale
