#include "reports/ReportRun.h"

#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"

namespace korvale {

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
