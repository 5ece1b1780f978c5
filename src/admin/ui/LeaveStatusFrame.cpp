/*
 * Builds the leave-status group box and wires its buttons. Each status button writes its letter
 * into the status box and resets both date boxes to today. Update passes that letter, the two
 * dates and the LeaveCalendar string to UpdateLeaveCalendar. The summary button formats the same
 * string for the current year and hands it to the viewer. The frame only holds the working
 * calendar: the window around it fills LeaveCalendar and supplies shownEmployee, and nothing here
 * stores the calendar back.
 */
#include "admin/ui/LeaveStatusFrame.h"

#include "admin/LeaveCalendar.h"
#include "common/Program.h"
#include "common/ui/PlainText.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvale {

LeaveStatusFrame::LeaveStatusFrame(Program& program, ShowInViewer viewer, QWidget* parent)
    : QGroupBox(QStringLiteral("Leave Status"), parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
{
    StatusLabel = new PlainLabel(QStringLiteral("Status ="));
    StatusText = new QLineEdit;
    // The mnemonic in each caption and the letter the button writes are set separately, so "Misc
    // Abs", "Unplanned" and "not tested" have no Alt key but still write M, U and n. Letters
    // differ by case: No report writes 'N' and not tested writes 'n'.
    AOKBut = statusButton(QStringLiteral("&A OK"), u'A');
    HolidayBut = statusButton(QStringLiteral("&Holiday"), u'h');
    PersonalBut = statusButton(QStringLiteral("&Personal"), u'P');
    VacationBut = statusButton(QStringLiteral("&Vacation"), u'V');
    HalfDayBut = statusButton(QStringLiteral("&4 hours"), u'4');
    DisabledBut = statusButton(QStringLiteral("&Disabled"), u'D');
    MiscBut = statusButton(QStringLiteral("Misc Abs"), u'M');
    TrainingBut = statusButton(QStringLiteral("&Training"), u'T');
    eXpiredBut = statusButton(QStringLiteral("e&Xpired"), u'X');
    SickBut = statusButton(QStringLiteral("&Sick"), u'S');
    NoReasonBut = statusButton(QStringLiteral("&No report"), u'N');
    UnplannedBut = statusButton(QStringLiteral("Unplanned"), u'U');
    NotTestedBut = statusButton(QStringLiteral("not tested"), u'n');
    StartDateLabel = new PlainLabel(LeaveStartBox + u':');
    StatusStartDateText = new QLineEdit;
    StopDateLabel = new PlainLabel(LeaveStopBox + u':');
    StatusStopDateText = new QLineEdit;
    UseBut = new QPushButton(QStringLiteral("&Update"));
    SummaryBut = new QPushButton(QStringLiteral("&Yearly summary"));
    // These two are not auto-default, so focusing them does not make Enter in the dialog press
    // them.
    for (QPushButton* button : {UseBut, SummaryBut})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    // Three rows of up to five buttons. A nullptr marks an empty cell, which the loop skips, so
    // the last cell of the first and third rows stays blank.
    QPushButton* const rows[3][5] = {
        {AOKBut, HolidayBut, PersonalBut, VacationBut, nullptr},
        {HalfDayBut, DisabledBut, MiscBut, TrainingBut, eXpiredBut},
        {SickBut, NoReasonBut, UnplannedBut, NotTestedBut, nullptr},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (rows[row][column])
                grid->addWidget(rows[row][column], row, column);
        }
    }
    auto* status = new QHBoxLayout;
    status->addWidget(StatusLabel);
    status->addWidget(StatusText);
    // The status box sits in column 5 of the first row, right of the buttons; the date row and the
    // command row span all six columns.
    grid->addLayout(status, 0, 5);
    auto* dates = new QHBoxLayout;
    dates->addWidget(StartDateLabel);
    dates->addWidget(StatusStartDateText);
    dates->addWidget(StopDateLabel);
    dates->addWidget(StatusStopDateText);
    grid->addLayout(dates, 3, 0, 1, 6);
    auto* commands = new QHBoxLayout;
    commands->addWidget(UseBut);
    commands->addWidget(SummaryBut);
    grid->addLayout(commands, 4, 0, 1, 6);

    connect(UseBut, &QPushButton::clicked, this, &LeaveStatusFrame::UseBut_Click);
    connect(SummaryBut, &QPushButton::clicked, this, &LeaveStatusFrame::SummaryBut_Click);
}

QPushButton* LeaveStatusFrame::statusButton(const QString& caption, QChar letter)
{
    auto* button = new QPushButton(caption);
    button->setAutoDefault(false);
    // The letter is captured by value, so each button keeps its own.
    connect(button, &QPushButton::clicked, this, [this, letter] { StatusBut_Click(letter); });
    return button;
}

void LeaveStatusFrame::StatusBut_Click(QChar letter)
{
    StatusText->setText(QString(letter));
    // Choosing a status always resets both dates to today, dropping any range typed before.
    SetLeaveDatesToday();
}

void LeaveStatusFrame::SetLeaveDatesToday()
{
    // Both dates use the program's short-date format, the same formats that Update passes when it
    // reads them back.
    const QString today = m_program.formats.shortDate(m_program.clock.today());
    StatusStartDateText->setText(today);
    StatusStopDateText->setText(today);
}

void LeaveStatusFrame::UseBut_Click()
{
    // An empty return means the change was accepted; any other text is the refusal, shown as is.
    const QString refusal = UpdateLeaveCalendar(LeaveCalendar, StatusText->text(), StatusStartDateText->text(),
                                                StatusStopDateText->text(), m_program.formats, m_program.clock.today());
    if (!refusal.isEmpty())
        m_program.ui.messageBox(refusal, BoxButtons::Ok);
}

void LeaveStatusFrame::SummaryBut_Click()
{
    // With no shownEmployee callback, or when the callback yields null, no summary is made.
    const EmployeeRecord* employee = shownEmployee ? shownEmployee() : nullptr;
    if (!employee)
        return;
    const Settings& s = m_program.settings;
    // The summary covers only the year of today's date.
    const QString text = YearlyLeaveSummary(LeaveCalendar, m_program.clock.today().year(), *employee);
    // ViewerBatchName is set on the shared report even when no viewer is installed.
    m_program.report.ViewerBatchName = QStringLiteral("Leave.bat");
    if (m_viewer)
        m_viewer({QStringLiteral("Leave Status"), text, s.PrinterFontName, s.PrinterFontSize, s.PrinterFontSize,
                  s.ReportTxtDir + QStringLiteral("Leave Status")});
}

}  // namespace korvale
