#pragma once

#include "reports/ReportProgress.h"
#include "reports/ReportStatus.h"

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

namespace korvale {

// Writes a report on a thread of its own while the event loop goes on serving the stations'
// meters and badge readers. Once the work has lasted `dialogDelay`, a progress dialog over
// `parent` shows how much of the test log has been read. Returns what the work returned.
// The work must touch nothing the event loop changes meanwhile: it runs over a snapshot.
ReportStatus RunReportWithProgress(QWidget* parent, const QString& label,
                                   std::function<ReportStatus(const ReportProgress&)> work,
                                   std::chrono::milliseconds dialogDelay = std::chrono::seconds(1));

}  // namespace korvale
