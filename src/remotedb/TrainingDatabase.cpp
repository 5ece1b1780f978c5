#include "remotedb/TrainingDatabase.h"

#include "common/Program.h"
#include "remotedb/CertificationUpdate.h"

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
    if (!query.ok() || !query.value().execute({QDateTime(QDate(2001, 1, 1), QTime(0, 0))}).ok())
        return false;
    odbc::Statement& rows = query.value();
    for (odbc::Result<bool> more = rows.next(); more.ok(); more = rows.next()) {
        if (!more.value())
            return true;
        TrainingRecord record;
        const auto userName = rows.text(0);
        const auto first = userName.ok() ? rows.text(1) : userName;
        const auto last = first.ok() ? rows.text(2) : first;
        const auto date = last.ok() ? rows.text(3) : last;
        if (!date.ok() || !userName.value() || !first.value() || !last.value() || !date.value())
            return false;
        record.userId = userName.value()->trimmed();
        record.firstName = *first.value();
        record.lastName = *last.value();
        record.trainingDate = dateOf(*date.value());
        if (!record.trainingDate.isValid())
            return false;
        apply(record);
    }
    return false;
}

TrainingWriting PrepareTrainingWriting(Program& program, const ReportParameters& parameters)
{
    const TrainingReportJob job = PrepareTrainingReport(program, parameters);
    auto remote = std::make_shared<RemoteCertificationUpdater>(CertificationTargetOf(program.settings, program.login));
    return [job, remote] {
        return WriteTrainingReport(job, ReadTrainingDatabase,
                                   [&remote](const QString& id, QDate expires) { return remote->update(id, expires); });
    };
}

}  // namespace korvale
