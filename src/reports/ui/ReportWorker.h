#pragma once

#include "reports/ReportRun.h"

#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace korvale {

// Writes a report as a job while the event loop goes on serving the stations' meters and badge
// readers. Once the work has lasted `dialogDelay`, a progress dialog over `parent` shows how
// much of the test log has been read. Returns what the work returned; nullopt when the
// program's end cut it short. The work must touch nothing the event loop changes meanwhile: it
// runs over a snapshot it owns.
std::optional<ReportStatus> RunReportWithProgress(QWidget* parent, const QString& label, ReportWork work,
                                                  std::chrono::milliseconds dialogDelay = std::chrono::seconds(1));

}  // namespace korvale
