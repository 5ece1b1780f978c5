#pragma once

#include "common/TextViewer.h"

#include <QGroupBox>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvale {

class Program;
struct EmployeeRecord;

// The frame "Leave Status" of the leave editors: the status box, a button per leave letter,
// the two date boxes, "Update", which writes the status letter over the dates into the
// working copy of the calendar, and the yearly summary of that copy. The window around it
// shows an employee's leave in it and stores it back.
class LeaveStatusFrame : public QGroupBox {
    Q_OBJECT

public:
    LeaveStatusFrame(Program& program, ShowInViewer viewer, QWidget* parent = nullptr);

    // The employee whose stored names and ID head the yearly summary; none: no summary.
    std::function<const EmployeeRecord*()> shownEmployee;

    // The working copy of the shown employee's calendar.
    QString LeaveCalendar;

    // A status button: the status box takes its letter, the date boxes today.
    void StatusBut_Click(QChar letter);
    void SetLeaveDatesToday();
    void UseBut_Click();
    void SummaryBut_Click();

    QLabel* StatusLabel = nullptr;
    QLineEdit* StatusText = nullptr;
    QPushButton* AOKBut = nullptr;
    QPushButton* HolidayBut = nullptr;
    QPushButton* PersonalBut = nullptr;
    QPushButton* VacationBut = nullptr;
    QPushButton* HalfDayBut = nullptr;
    QPushButton* DisabledBut = nullptr;
    QPushButton* MiscBut = nullptr;
    QPushButton* TrainingBut = nullptr;
    QPushButton* eXpiredBut = nullptr;
    QPushButton* SickBut = nullptr;
    QPushButton* NoReasonBut = nullptr;
    QPushButton* UnplannedBut = nullptr;
    QPushButton* NotTestedBut = nullptr;
    QLabel* StartDateLabel = nullptr;
    QLineEdit* StatusStartDateText = nullptr;
    QLabel* StopDateLabel = nullptr;
    QLineEdit* StatusStopDateText = nullptr;
    QPushButton* UseBut = nullptr;
    QPushButton* SummaryBut = nullptr;

private:
    QPushButton* statusButton(const QString& caption, QChar letter);

    Program& m_program;
    ShowInViewer m_viewer;
};

}  // namespace korvale
