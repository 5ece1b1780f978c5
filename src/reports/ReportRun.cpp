#include "reports/ReportRun.h"

#include "common/Job.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/AllocatorArenas.h"
#include "platform/UserInteraction.h"

#include <new>

namespace korvale {

namespace {

const QString PreviousYearWarning =
    QStringLiteral("The month specified is greater than this month, so will use the previous year data.");
const QString OutOfMemoryText =
    QStringLiteral("There was not enough memory to write the report, so it was not written.");

// A message before or after the report: a box the user closes, or an operations-log line.
void tellReportNotice(const QString& text, ReportAudience audience, UserInteraction& ui, const OperationsLogTarget& log)
{
    if (audience == ReportAudience::User)
        ui.messageBox(text, BoxButtons::Ok);
    else
        AppendOperationsLog(log, text);
}

}  // namespace

std::optional<ReportStatus> RunReportJob(ReportWork work,
                                         const std::function<void(qint64 read, qint64 total)>& whileWaiting)
{
    JobOptions options;
    if (whileWaiting)
        options.whileWaiting = [&whileWaiting](const JobControl& control) { whileWaiting(control.done(), control.total()); };
    const JobOutcome<ReportStatus> ran = RunJob(
        [work = std::move(work)](JobControl& control) {
            // A report over a large log may find no more memory to be had, on any of its threads:
            // it is then not written, and says so.
            try {
                return work([&control](qint64 read, qint64 total) { control.setProgress(read, total); });
            } catch (const std::bad_alloc&) {
                ReportStatus status;
                status.failure = OutOfMemoryText;
                return status;
            }
        },
        options);
    // What the report's threads freed stays with the allocator, where the next report takes
    // only part of it: a station that writes report after report would keep growing.
    ReturnFreedMemory();
    return ran.result;
}

std::optional<ReportStatus> RunReport(Program& program, const ReportToRun& report, ReportAudience audience,
                                      const ReportRunner& runner)
{
    if (report.previousYear)
        tellReportNotice(PreviousYearWarning, audience, program.ui, program.operationsLog());
    std::optional<ReportStatus> status;
    {
        const BusyCursor busy(program.ui);
        status = runner ? runner(report.work) : RunReportJob(report.work);
    }
    if (status)
        TellReportStatus(*status, report.title, audience, program.ui, program.operationsLog());
    return status;
}

void TellReportStatus(const ReportStatus& status, const QString& reportTitle, ReportAudience audience,
                      UserInteraction& ui, const OperationsLogTarget& log)
{
    if (status.skippedLogLines > 0) {
        AppendOperationsLog(log, reportTitle + QStringLiteral(": ") + QString::number(status.skippedLogLines)
                                     + QStringLiteral(" line(s) of the test log held no complete record and were "
                                                      "passed over."));
    }
    if (!status.ok())
        tellReportNotice(status.failure, audience, ui, log);
}

}  // namespace korvale
