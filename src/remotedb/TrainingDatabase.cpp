/*
 * Reads training records through a fixed query whose cut-off date is bound as a parameter, handing
 * each row to a sink as it is read. PrepareTrainingWriting prepares the report job and one remote
 * certification updater on the calling thread, then packs both into a closure that writes the
 * report later.
 */
#include "remotedb/TrainingDatabase.h"

#include "common/Program.h"
#include "remotedb/CertificationUpdate.h"
#include "remotedb/RemoteNamesTable.h"

#include <QDateTime>

#include <memory>

namespace korvale {

namespace {

// Parentheses around the first join, as file data bases need them; other data bases take them.
const QString TrainingQuery =
    QStringLiteral("SELECT DISTINCT Users.UserName, Users.FirstName, Users.LastName, UserCourseInfo.DateLastCompleted "
                   "FROM (Users INNER JOIN UserCourseInfo ON Users.ID = UserCourseInfo.UserID) "
                   "INNER JOIN Courses ON UserCourseInfo.CourseID = Courses.ID "
                   "WHERE UserCourseInfo.DateLastCompleted > ?");

// Drivers give a date column as "YYYY-MM-DD", possibly with a time after it.
QDate dateOf(const QString& text)
{
    // Only the first ten characters are parsed, so any time after the date is dropped; text that
    // is not an ISO date gives an invalid QDate.
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

}  // namespace

bool ReadTrainingDatabase(const QString& connectString, std::chrono::seconds loginTimeout,
                          const TrainingRecordSink& apply)
{
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connectString, loginTimeout);
    if (!db.ok())
        return false;
    odbc::Result<odbc::Statement> query = db.value().prepare(TrainingQuery);
    // Preparing and executing both have to succeed before any row is read.
    if (!query.ok() || !query.value().execute({QDateTime(QDate(2001, 1, 1), QTime(0, 0))}).ok())
        return false;
    odbc::Statement& rows = query.value();
    // A row that arrives cleanly with no more data returns true; a failing next ends the loop and
    // falls through to false.
    for (odbc::Result<bool> more = rows.next(); more.ok(); more = rows.next()) {
        if (!more.value())
            return true;
        const odbc::Result<RemoteRow> row = ReadRemoteRow(rows);
        if (!row.ok())
            return false;
        const RemoteRow& r = row.value();
        // Any short row or null column aborts the whole read, but records already passed to apply
        // stay applied.
        if (r.size() < 4 || !r[0] || !r[1] || !r[2] || !r[3])
            return false;
        TrainingRecord record;
        // Only the user ID is trimmed; the names are kept exactly as the driver gave them.
        record.userId = r[0]->trimmed();
        record.firstName = *r[1];
        record.lastName = *r[2];
        record.trainingDate = dateOf(*r[3]);
        if (!record.trainingDate.isValid())
            return false;
        apply(record);
    }
    return false;
}

TrainingWriting PrepareTrainingWriting(Program& program, const ReportParameters& parameters)
{
    const TrainingReportJob job = PrepareTrainingReport(program, parameters);
    // Held by shared_ptr so that every copy of the std::function shares one updater.
    auto remote = std::make_shared<RemoteCertificationUpdater>(CertificationTargetOf(program.settings, program.login));
    return [job, remote] {
        // The inner lambda refers to the outer closure's copy of remote, which stays alive while
        // the report is written.
        return WriteTrainingReport(job, ReadTrainingDatabase,
                                   [&remote](const QString& id, QDate expires) { return remote->update(id, expires); });
    };
}

}  // namespace korvale
