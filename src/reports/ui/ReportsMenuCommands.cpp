// The Reports menu commands of the reports other than the monthly one, and of the two files
// that no report writes: the test log and the operation messages.
#include "reports/ui/ReportsMenu.h"

#include "common/AdminGate.h"
#include "common/MessageWindow.h"
#include "common/Program.h"
#include "common/ui/ModalDialog.h"
#include "platform/Clock.h"
#include "platform/FolderLookup.h"
#include "reports/AttendanceReport.h"
#include "reports/CertificationReport.h"
#include "reports/DailyLogReport.h"
#include "reports/EntireLog.h"
#include "reports/ExceptionReport.h"
#include "reports/OccupancyReport.h"
#include "reports/ReportPrompts.h"
#include "reports/ReportRun.h"
#include "reports/VacationReport.h"
#include "reports/ui/EntireLogView.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace korvale {

namespace {

// The key line and the column line go only into the individual report's heading in the viewer,
// never into the report file.
const QString StatKeyLine = QStringLiteral(
    "          Stat key: ok=in range, hi=resistance too high, lo=resistance too low, -=not used");
// Before it is shown, this line passes through LogColumnFilter as Latin-1 bytes, so its characters
// have to stay within Latin-1.
const QString IndividualColumnLine = QStringLiteral(
    "LastName,  FirstName,       ID#,           Date, Time, WristStat, LeftStat, RightStat, WristMegs, LeftMegs, "
    "RightMegs, Station, GMTdif");
// Heading lines end in CR LF.
const QString LineBreak = QStringLiteral("\r\n");

}  // namespace

// Only the password check runs here, not passGate, so the names file is not read again. The entire
// log view shows itself and gets this menu's starter for the outside text program.
void ReportsMenu::mnuViewLog_Click()
{
    runCommand([this] {
        if (CheckPassWord(m_program.adminSession()))
            ShowEntireLog(m_program, m_printer, m_window, [this](const QString& path) { return startAltViewer(path); });
    });
}

// The daily report always covers the whole chosen day: the times are reset to 00:00:00 through
// 23:59:59 before the date prompt, whatever an earlier command kept. The work group is then asked
// without the one-employee question.
void ReportsMenu::mnuDaily_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        // This is a copy, so m_program.report changes only through keepAnswers once every prompt
        // has been answered; a cancelled prompt leaves the kept answers as they were.
        ReportParameters parameters = m_program.report;
        parameters.DailyFromTime = QTime(0, 0, 0);
        parameters.DailyToTime = QTime(23, 59, 59);
        // A cancelled date prompt reaches askWorkGroup as nullopt and ends the command below.
        std::optional<ReportParameters> asked =
            askWorkGroup(GetReportDate(m_program.services(), parameters), false);
        if (!asked)
            return;
        // Answers are kept before the report is written, so they stay even when writing fails.
        keepAnswers(*asked);
        // When writing fails, nothing is shown, so an earlier run's daily file cannot pass for
        // this one's.
        if (!writeReport(QStringLiteral("Writing the daily log report"), DailyLogReportToRun(m_program, *asked)))
            return;
        // The daily caption's moment is never in 12-hour form, whatever the setting; the
        // individual report follows the setting instead.
        const QString caption = QStringLiteral("ISO-9000 ESD Protection Daily Log Report   ")
                                + m_program.settings.CompanyName + asOf(false);
        showReportFile(m_program.files.DailyTxtPath, reportView(QStringLiteral("LogRep.bat"), caption));
    });
}

// Start date, stop date, then the name; each prompt runs only when the one before it was answered.
void ReportsMenu::mnuIndividualLog_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        const Services services = m_program.services();
        // The one employee is looked for in every work group, whatever an earlier report kept.
        ReportParameters parameters = m_program.report;
        parameters.ReportWorkGroup.clear();
        std::optional<ReportParameters> asked = GetReportStartDate(services, parameters);
        if (asked)
            asked = GetReportStopDate(services, *asked);
        if (asked) {
            // An employee index kept from an earlier command is not passed to the name prompt.
            asked->ReportEmployeeIndex = ReportParameters::AllEmployees;
            asked = GetIndividualName(m_program.employees, *asked, m_window);
        }
        if (!asked)
            return;
        keepAnswers(*asked);
        if (!writeReport(QStringLiteral("Writing the individual log report"),
                         IndividualLogReportToRun(m_program, *asked)))
            return;

        const Settings& s = m_program.settings;
        ReportView view = reportView(QStringLiteral("Indiv.bat"),
                                     QStringLiteral("ISO-9000 ESD Protection Individual Log Report   ")
                                         + s.CompanyName + asOf(s.Use12HourFormat != 0));
        // The filter is built from the strap mask, the 12-hour setting, the locale and the code
        // page. It works on the column line's Latin-1 bytes, and its result is read back as
        // Latin-1.
        const LogColumnFilter filter(s.DisableStrapMask, s.Use12HourFormat != 0, m_program.formats.locale(),
                                     m_program.codePage());
        // The heading is the caption, the stat key, then the filtered column line (plus " Exit
        // date, Exit time" when LogExitTime is set), and the final two CR LF pairs leave a blank
        // line before the file's text.
        view.heading = view.caption + LineBreak + StatKeyLine + LineBreak
                       + QString::fromLatin1(filter.filter(IndividualColumnLine.toLatin1()))
                       + (s.LogExitTime ? QStringLiteral(" Exit date, Exit time") : QString()) + LineBreak
                       + LineBreak;
        showReportFile(m_program.files.IndivTxtPath, view);
    });
}

// Both exception commands share this code and differ only in the kind handed to
// ExceptionReportToRun. The day's times are reset to cover whole days. The period is asked first,
// then the work group, with the one-employee question when every group is chosen.
void ReportsMenu::exceptionsCommand(ExceptionReportKind kind)
{
    runCommand([this, kind] {
        ReportParameters parameters = m_program.report;
        parameters.ExceptionFromTime = QTime(0, 0, 0);
        parameters.ExceptionToTime = QTime(23, 59, 59);
        // The leave letters shown are those of the period's last day, not of a day an earlier
        // report asked for.
        parameters.ReportDate = QDate();
        if (!passGate())
            return;
        const std::optional<ReportParameters> asked = askWorkGroup(askPeriod(parameters), true);
        if (!asked)
            return;
        keepAnswers(*asked);
        if (!writeReport(QStringLiteral("Writing the exception report"), ExceptionReportToRun(m_program, *asked, kind)))
            return;
        showReportFile(m_program.files.ExceptTxtPath,
                       reportView(QStringLiteral("Except.bat"),
                                  QStringLiteral("ISO-9000 ESD Protection Exceptions Test Report")));
    });
}

void ReportsMenu::mnuExceptions_Click()
{
    exceptionsCommand(ExceptionReportKind::Exceptions);
}

void ReportsMenu::mnuExceptions2_Click()
{
    exceptionsCommand(ExceptionReportKind::NotTestedTwice);
}

// The report date, then the work group with the one-employee question, both starting from the kept
// answers unchanged.
void ReportsMenu::mnuCertification_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        const std::optional<ReportParameters> asked =
            askWorkGroup(GetReportDate(m_program.services(), m_program.report), true);
        if (!asked)
            return;
        keepAnswers(*asked);
        if (!writeReport(QStringLiteral("Writing the certification expiry report"),
                         CertificationReportToRun(m_program, *asked)))
            return;
        showReportFile(m_program.files.CertifTxtPath,
                       reportView(QStringLiteral("Certif.bat"),
                                  QStringLiteral("ISO-9000 ESD Protection Certification Expiration Report")));
    });
}

// askWorkGroup is not used here; the employee comes from a selection form whose All button is
// disabled.
void ReportsMenu::mnuAttendance_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        ReportParameters parameters = m_program.report;
        parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
        // The report is of one employee: All is no answer here.
        IndividualEmployeeSelectionForm form(m_program.employees);
        form.AllBut->setEnabled(false);
        form.HelpLab->setText(QStringLiteral("Click on the arrow and select an Employee."));
        // With an empty list no entry is selected, and the blank name then ends the command.
        if (form.EmployeeSelectionCombo->count() > 0)
            form.EmployeeSelectionCombo->setCurrentIndex(0);
        RunModal(form, m_window);
        const std::optional<ReportParameters> asked = form.answer(parameters);
        // No answer, or a name that is blank after trimming, ends the command before anything is
        // kept or written.
        if (!asked || asked->ReportEmployeeName.trimmed().isEmpty())
            return;
        keepAnswers(*asked);
        // The attendance report reads the test log; before the first test there is none, and
        // testLogThere tells the user so.
        if (!testLogThere())
            return;
        // This runs from m_program.report, which now holds the answers just kept, and has its own
        // progress dialog rather than going through writeReport. A result that is not ok() shows
        // nothing.
        if (!RunAttendanceReport(m_program, m_program.report, withProgress(QStringLiteral("Writing the attendance report")))
                 .ok())
            return;
        showReportFile(m_program.files.AttendTxtPath,
                       reportView(QStringLiteral("Attend.bat"), QStringLiteral("ISO-9000 ESD Attendance Report   ")
                                                                    + m_program.settings.CompanyName + asOf(false)));
    });
}

void ReportsMenu::mnuVacation_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        const std::optional<ReportParameters> asked =
            askWorkGroup(GetReportMonth(m_program.services(), m_program.report), true);
        if (!asked)
            return;
        keepAnswers(*asked);
        if (!writeReport(QStringLiteral("Writing the vacation report"), VacationReportToRun(m_program, *asked)))
            return;
        showReportFile(m_program.files.VacationTxtPath,
                       reportView(QStringLiteral("Vacation.bat"),
                                  QStringLiteral("ISO-9000 ESD Protection Monthly Vacation")));
    });
}

// Only the work group is asked, with no employee question and no period. The remote databases
// write the report, handing each piece of work to runReport, and tellReport reports the outcome
// and decides whether the file is shown.
void ReportsMenu::mnuTraining_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        const std::optional<ReportParameters> asked = askWorkGroup(m_program.report, false);
        if (!asked)
            return;
        keepAnswers(*asked);
        // Each piece of work runs under the busy pointer with a progress dialog; nullopt means the
        // program's end cut it short.
        const ReportRunner run = [this](ReportWork work) {
            return runReport(QStringLiteral("Writing the training report"), std::move(work));
        };
        if (!tellReport(QStringLiteral("Training report"), m_remote.WriteTrainingReport(*asked, run)))
            return;
        showReportFile(m_program.files.TrainingTxtPath,
                       reportView(QStringLiteral("Report.bat"),
                                  QStringLiteral("ISO-9000 ESD Protection Certification Training Test Report"), true));
    });
}

// There are no prompts, and the removed-employees list is shown in landscape whatever the update
// achieved.
void ReportsMenu::mnuScrub_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        // The list shows whatever the update managed, which it has told itself.
        m_remote.ScrubEmployees();
        showReportFile(m_program.files.RemovedTxtPath,
                       reportView(QStringLiteral("Report.bat"),
                                  QStringLiteral("ISO-9000 ESD Employees removed from data base Report"), true));
    });
}

// The period, then the work group with the one-employee question; the caption here begins with the
// company name.
void ReportsMenu::mnuOccupancy_Click()
{
    runCommand([this] {
        if (!passGate())
            return;
        const std::optional<ReportParameters> asked = askWorkGroup(askPeriod(m_program.report), true);
        if (!asked)
            return;
        keepAnswers(*asked);
        if (!writeReport(QStringLiteral("Writing the occupancy report"), OccupancyReportToRun(m_program, *asked)))
            return;
        showReportFile(m_program.files.OccupancyTxtPath,
                       reportView(QStringLiteral("Occupancy.bat"),
                                  m_program.settings.CompanyName
                                      + QStringLiteral(" Occupancy Report (lists employees still in the area) ")));
    });
}

// Only the password check runs, not passGate, so the names file is not read again.
void ReportsMenu::mnuErrorLog_Click()
{
    runCommand([this] {
        if (!CheckPassWord(m_program.adminSession()))
            return;
        const QString path = m_program.files.OperationFilePath;
        // The message is written to the operations file as it closes, which creates the file.
        if (!QFile::exists(resolveFilePath(path))) {
            // This message comes before showReportFile so that, once it has closed and created the
            // file, the viewer finds the file.
            ShowMessage(m_program.messages(),
                        QStringLiteral("Could not locate the file ") + resolveFilePath(path)
                            + QStringLiteral(". But this message should create it."),
                        2);
        }
        // Font sizes are one and two points above PrinterFontSize, unlike reportView: 9 gives 10
        // in the viewer and 11 on the printer. There is no heading and the report prints in
        // portrait.
        const float size = m_program.settings.PrinterFontSize;
        showReportFile(path, {QStringLiteral("ViewOperations.bat"),
                              QStringLiteral("ISO-9000 ESD Protection Operation messages Log   ")
                                  + m_program.settings.CompanyName + asOf(false),
                              size + 1, size + 2, false, {}});
    });
}

}  // namespace korvale
