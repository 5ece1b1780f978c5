/*
 * The program's settings, login state, file paths, code page, formats and current time are copied
 * into a job value for the log listings. A date and time are also turned into whole seconds.
 */
#include "reports/LogListingJob.h"

#include "common/Program.h"
#include "platform/Clock.h"

namespace korvale {

LogListingJob PrepareLogListing(const Program& program, const ReportParameters& parameters, ReportKind kind)
{
    LogListingJob job;
    job.parameters = parameters;
    job.companyName = program.settings.CompanyName;
    job.testStationId = program.settings.TestStationId;
    job.disableStrapMask = program.settings.DisableStrapMask;
    job.use12HourFormat = program.settings.Use12HourFormat != 0;
    job.logExitTime = program.settings.LogExitTime != 0;
    job.adminUnlocked = program.login.AdminUnlocked != 0;
    job.logFilePath = program.files.LogFilePath;
    job.files = reportFilePair(program.files, kind);
    job.codePage = program.codePage();
    job.formats = program.formats;
    job.now = program.clock.now();
    return job;
}

qint64 WholeSeconds(QDate date, QTime time)
{
    // An invalid time counts as midnight; for example, 10:00:30.5 on Julian day J gives J*86400 +
    // 36030.
    return date.toJulianDay() * 86400 + (time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0);
}

}  // namespace korvale
