#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace korvale {

class Program;
class ReportPrinter;
struct ProgramFiles;

// The caption of the log view: the title, the company and the moment of the view.
QString EntireLogCaption(const Program& program);

// What a printout of the log stands for: the log as a report of the report folder, where every
// report's printout to a file goes (LOG.pdf there), rather than beside the log in the shared log
// folder.
QString EntireLogPrintout(const ProgramFiles& files);

// Shows the whole test log in the viewer under its heading, once the administrator gate has
// been passed: the log itself, or, when straps are disabled, its copy without their columns
// (FormattedLog.TXT, written first off the event loop). A file larger than the viewer takes
// opens in the outside program instead, without the heading; `startAltViewer` starts that
// program on a file and says whether it started, after telling the user when not.
void ShowEntireLog(Program& program, ReportPrinter& printer, QWidget* window,
                   const std::function<bool(const QString& path)>& startAltViewer);

}  // namespace korvale
