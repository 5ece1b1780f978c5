// Stations on other systems write the test log as Log.txt, LOG.TXT or log.txt; every report
// must read it whatever the letter case of its name.
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "reports/AttendanceReport.h"
#include "reports/DailyLogReport.h"
#include "reports/EntireLog.h"
#include "reports/ExceptionReport.h"
#include "reports/MonthlyReport.h"
#include "reports/OccupancyReport.h"
#include "reports/ReportFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// One entry of Reports. It holds a label for the trace, a text the first written file must
// contain, and a callable that sets the settings and parameters, runs the report, and names in
// written the files to read back.
struct ReportRun {
    const char* report;
    // This text is checked only on the run over test::LogTxt, against files.value(0). For the
    // attendance report it is a row of day marks, not a name.
    const char* shows;  // a name the report takes from the log
    // Runs the report in the test program and returns the paths of the files it wrote.
    std::function<ReportStatus(test::TestProgram& t, QStringList& written)> run;
};

// The text path comes first, so files.value(0) of a pair is always the text report.
QStringList pairOf(const test::TestProgram& t, ReportKind kind)
{
    const ReportFilePair pair = reportFilePair(t.program.files, kind);
    return {pair.txtPath, pair.csvPath};
}

ReportParameters period(int firstDay, int lastDay)
{
    ReportParameters parameters;
    parameters.ReportStart = test::MarchDay(firstDay);
    parameters.ReportStop = test::MarchDay(lastDay);
    return parameters;
}

// exitTimes switches LogExitTime so the listings also show exits. daily picks the daily report for
// 14 March; otherwise the individual log is run for "Smith, John" alone. written is filled before
// the run, so a file the run never wrote is read back as "(missing)".
ReportStatus listing(test::TestProgram& t, QStringList& written, bool exitTimes, bool daily)
{
    t.program.settings.LogExitTime = exitTimes ? FlagTrue : FlagFalse;
    ReportParameters parameters = period(14, 15);
    parameters.ReportDate = QDate(2026, 3, 14);
    if (!daily)
        parameters.ReportEmployeeName = QStringLiteral("Smith, John");
    written = pairOf(t, daily ? ReportKind::DailyLog : ReportKind::IndividualLog);
    return daily ? test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters)) : test::RunToEnd(t.program, IndividualLogReportToRun(t.program, parameters));
}

// The window runs overnight, from 20:00 on 14 March to 06:00 on 15 March UTC. Both kinds write to
// the same Exceptions pair.
ReportStatus exceptions(test::TestProgram& t, QStringList& written, ExceptionReportKind kind)
{
    ReportParameters parameters;
    parameters.ReportStart = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 15), QTime(6, 0), Qt::UTC);
    written = pairOf(t, ReportKind::Exceptions);
    return test::RunToEnd(t.program, ExceptionReportToRun(t.program, parameters, kind));
}

const ReportRun Reports[] = {
    {"monthly", "Smith, John",
     [](test::TestProgram& t, QStringList& written) {
         ReportParameters parameters;
         parameters.ReportMonth = 3;
         written = pairOf(t, ReportKind::Monthly);
         return test::RunToEnd(t.program, MonthlyReportToRun(t.program, parameters));
     }},
    {"exception", "Smith, John", [](test::TestProgram& t, QStringList& written) { return exceptions(t, written, ExceptionReportKind::Exceptions); }},
    {"not tested twice", "Smith, John",
     [](test::TestProgram& t, QStringList& written) { return exceptions(t, written, ExceptionReportKind::NotTestedTwice); }},
    {"daily", "Smith, John", [](test::TestProgram& t, QStringList& written) { return listing(t, written, false, true); }},
    {"individual", "Smith, John", [](test::TestProgram& t, QStringList& written) { return listing(t, written, false, false); }},
    {"daily with exit times", "Smith, John", [](test::TestProgram& t, QStringList& written) { return listing(t, written, true, true); }},
    {"individual with exit times", "Smith, John",
     [](test::TestProgram& t, QStringList& written) { return listing(t, written, true, false); }},
    {"occupancy", "Ghost, Gus",
     [](test::TestProgram& t, QStringList& written) {
         // The occupancy report refuses to run unless exits are logged, so the flag is set before
         // it runs.
         t.program.settings.LogExitTime = FlagTrue;
         written = pairOf(t, ReportKind::Occupancy);
         ReportParameters parameters;
         parameters.ReportStart = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
         parameters.ReportStop = QDateTime(QDate(2026, 3, 15), QTime(4, 0), Qt::UTC);
         return test::RunToEnd(t.program, OccupancyReportToRun(t.program, parameters));
     }},
    {"attendance", "  *  *  A",  // the days John Smith tested
     [](test::TestProgram& t, QStringList& written) {
         ReportParameters parameters;
         parameters.ReportEmployeeIndex = 0;
         written = pairOf(t, ReportKind::Attendance);
         // Employee index 0 is the first name read from Names.txt. If no job is prepared, a
         // default ReportStatus is returned and nothing is written.
         const std::optional<AttendanceReportJob> job = PrepareAttendanceReport(t.program, parameters, 2026);
         return job ? WriteAttendanceReport(*job) : ReportStatus{};
     }},
    {"log view without the wrist columns", "Smith, John",
     [](test::TestProgram& t, QStringList& written) {
         t.program.settings.DisableStrapMask = 1;
         // The log view writes a single file rather than a pair.
         written = {t.program.files.FormattedLogPath};
         return WriteFormattedLog(PrepareFormattedLog(t.program));
     }},
};

struct Outcome {
    ReportStatus status;
    QList<QByteArray> files;
};

// A fresh program is built for every run, so no file from an earlier spelling can carry over. The
// clock is fixed so that dates and times printed in the reports agree between runs. The log is
// written under logName and the names file is read before the report runs.
Outcome runOver(const ReportRun& report, const QString& logName)
{
    test::TestProgram t;
    t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(7, 30, 15)));
    t.program.settings.CompanyName = QStringLiteral("Acme");
    EXPECT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt}));
    t.folder.write(logName, test::SharedFixtureLog());
    EXPECT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    Outcome outcome;
    QStringList written;
    outcome.status = report.run(t, written);
    for (const QString& path : std::as_const(written)) {
        QFile file(path);
        outcome.files.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)"));
    }
    // gtest streams this message only when the check fails, so front() is reached only when the
    // list is not empty.
    EXPECT_TRUE(t.ui.boxes.empty()) << t.ui.boxes.front().text.toStdString();
    return outcome;
}

// Each report over each spelling writes what it writes over the name the program gives
// the log itself.
TEST(LogSpelling, EveryReportReadsTheLogByAnySpellingOfItsName)
{
    for (const ReportRun& report : Reports) {
        SCOPED_TRACE(report.report);
        // The run over the program's own log name sets the expected output. Asserting that it
        // shows a name from the log ensures that equal output under the other spellings cannot
        // come from reading no log at all.
        const Outcome expected = runOver(report, test::LogTxt);
        ASSERT_TRUE(expected.status.ok()) << expected.status.failure.toStdString();
        ASSERT_TRUE(expected.files.value(0).contains(report.shows)) << expected.files.value(0).toStdString();
        // Each other spelling must match the reference exactly: an ok status, the same count of
        // skipped log lines, and every file's bytes.
        for (const QString& spelling : {QStringLiteral("Log.txt"), QStringLiteral("log.txt")}) {
            SCOPED_TRACE(spelling.toStdString());
            const Outcome outcome = runOver(report, spelling);
            EXPECT_TRUE(outcome.status.ok()) << outcome.status.failure.toStdString();
            EXPECT_EQ(outcome.status.skippedLogLines, expected.status.skippedLogLines);
            EXPECT_EQ(outcome.files, expected.files);
        }
    }
}

}  // namespace
}  // namespace korvale
