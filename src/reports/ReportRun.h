#pragma once

#include "reports/ReportProgress.h"
#include "reports/ReportStatus.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvale {

struct OperationsLogTarget;
class Program;
class UserInteraction;

// Work that writes a report on a worker, over what was taken from the event loop beforehand.
using ReportWork = std::function<ReportStatus(const ReportProgress& progress)>;

// Runs `work` as a job while the event loop goes on serving the stations; `whileWaiting` gets
// the bytes of the test log read so far of the whole, on the event loop. Nullopt when the
// program's end cut the run short: the reading stops, and the writer leaves no pair, as a
// failed run does.
std::optional<ReportStatus> RunReportJob(ReportWork work,
                                         const std::function<void(qint64 read, qint64 total)>& whileWaiting = {});

// Who is there to read a report's messages: a Reports command waits for OK; an unattended
// (scheduled) run writes them to the operations log and goes on, never waiting for a key.
enum class ReportAudience { User, Unattended };

// On the event loop, after a writer has returned: a failure in a message box (or the
// operations log), and the count of log lines passed over as an operations-log entry.
// `reportTitle` names the report in that entry ("Monthly report").
void TellReportStatus(const ReportStatus& status, const QString& reportTitle, ReportAudience audience,
                      UserInteraction& ui, const OperationsLogTarget& log);

// Writes a report on the calling thread under the busy pointer, then tells how it went as
// TellReportStatus does.
ReportStatus WriteAndTellReport(Program& program, const std::function<ReportStatus()>& write,
                                const QString& reportTitle, ReportAudience audience);

// A notice that comes before the report (the monthly report's previous-year warning), shown
// or logged the same way.
void TellReportNotice(const QString& text, ReportAudience audience, UserInteraction& ui,
                      const OperationsLogTarget& log);

}  // namespace korvale
