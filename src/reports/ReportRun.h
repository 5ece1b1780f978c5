#pragma once

#include "reports/ReportFiles.h"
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

// Runs a report's work as its caller shows it (a Reports command with a progress dialog);
// nullopt when the program's end cut it short.
using ReportRunner = std::function<std::optional<ReportStatus>(ReportWork work)>;

// Who is there to read a report's messages: a Reports command waits for OK; an unattended
// (scheduled) run writes them to the operations log and goes on, never waiting for a key.
enum class ReportAudience { User, Unattended };

// A report prepared on the event loop from a snapshot of what it reads, ready to be written.
struct ReportToRun {
    QString title;  // names the report in the operations log ("Monthly report")
    ReportKind kind;  // the pair it writes
    // The month asked for lies after the current one, so last year's is reported: said first.
    bool previousYear = false;
    ReportWork work;
};

// The one road of every report, whether a Reports command or the scheduler asked for it: the
// previous-year warning, the work run as a job under the busy pointer (by `runner` when given),
// then the outcome told to `audience` as TellReportStatus does. Nullopt when the program's end
// cut the run short, which has nothing to tell.
std::optional<ReportStatus> RunReport(Program& program, const ReportToRun& report, ReportAudience audience,
                                      const ReportRunner& runner = {});

// On the event loop, after a writer has returned: a failure in a message box (or the
// operations log), and the count of log lines passed over as an operations-log entry.
// `reportTitle` names the report in that entry ("Monthly report").
void TellReportStatus(const ReportStatus& status, const QString& reportTitle, ReportAudience audience,
                      UserInteraction& ui, const OperationsLogTarget& log);

}  // namespace korvale
