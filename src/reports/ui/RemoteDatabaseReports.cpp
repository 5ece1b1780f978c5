#include "reports/ui/RemoteDatabaseReports.h"

#include "platform/UserInteraction.h"

namespace korvale {

void RemoteDatabaseReportsNotSetUp::ScrubEmployees()
{
    m_ui.messageBox(QStringLiteral("The remote employee database is not set up: no employee was updated or removed."),
                    BoxButtons::Ok, BoxIcon::Information);
}

ReportWork RemoteDatabaseReportsNotSetUp::PrepareTrainingReport(const ReportParameters&)
{
    return [](const ReportProgress&) {
        ReportStatus status;
        status.failure = QStringLiteral("The training records are not set up: no training report was written.");
        return status;
    };
}

}  // namespace korvale
