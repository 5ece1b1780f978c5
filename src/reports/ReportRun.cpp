#include "reports/ReportRun.h"

#include "common/Job.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"

namespace korvale {

std::optional<ReportStatus> RunReportJob(ReportWork work,
                                         const std::function<void(qint64 read, qint64 total)>& whileWaiting)
{
    JobOptions options;
    if (whileWaiting)
        options.whileWaiting = [&whileWaiting](const JobControl& control) { whileWaiting(control.done(), control.total()); };
    const JobOutcome<ReportStatus> ran = RunJob(
        [work = std::move(work)](JobControl& control) {
            return work([&control](qint64 read, qint64 total) { control.setProgress(read, total); });
        },
        options);
    return ran.result;
}

void TellReportNotice(const QString& text, ReportAudience audience, UserInteraction& ui,
                      const OperationsLogTarget& log)
{
    if (audience == ReportAudience::User)
        ui.messageBox(text, BoxButtons::Ok);
    else
        AppendOperationsLog(log, text);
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
        TellReportNotice(status.failure, audience, ui, log);
}

ReportStatus WriteAndTellReport(Program& program, const std::function<ReportStatus()>& write,
                                const QString& reportTitle, ReportAudience audience)
{
    ReportStatus status;
    {
        const BusyCursor busy(program.ui);
        status = write();
    }
    TellReportStatus(status, reportTitle, audience, program.ui, program.operationsLog());
    return status;
}

}  // namespace korvale
