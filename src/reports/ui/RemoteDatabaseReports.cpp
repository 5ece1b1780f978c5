/*
 * Answers the menu's remote commands while no remote database is set up. The employee scrub only
 * shows an information box. The training report returns a failure status without calling the
 * runner, so nothing is imported or written.
 */
#include "reports/ui/RemoteDatabaseReports.h"

#include "platform/UserInteraction.h"

namespace korvale {

void RemoteDatabaseReportsNotSetUp::ScrubEmployees()
{
    m_ui.messageBox(QStringLiteral("The remote employee database is not set up: no employee was updated or removed."),
                    BoxButtons::Ok, BoxIcon::Information);
}

std::optional<ReportStatus> RemoteDatabaseReportsNotSetUp::WriteTrainingReport(const ReportParameters&,
                                                                               const ReportRunner&)
{
    ReportStatus status;
    status.failure = QStringLiteral("The training records are not set up: no training report was written.");
    return status;
}

}  // namespace korvale
