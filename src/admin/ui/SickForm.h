#pragma once

#include "admin/LeaveCalendar.h"
#include "common/TextViewer.h"

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;

namespace korvale {

class LeaveStatusFrame;
class Program;

// "Modify sick and vacation time": the leave editor through which the employee under test
// changes their own leave status and leave calendar. It edits the employee at
// CurrentEmployee; OK stores the leave into that employee's record and rewrites the names
// file at once. The employee is kept by ID and badge, since other stations may insert or
// delete employees in a shared names file while the window is open.
class SickForm : public QDialog {
    Q_OBJECT

public:
    SickForm(Program& program, ShowInViewer viewer = {}, QWidget* parent = nullptr);

    // Reads the names file again and shows the employee's leave. False when there is no
    // employee to edit (the window is then not to be shown).
    bool Form_Load();

    void ShowLeaveStatus();
    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();

    LeaveStatusFrame* LeaveFrame = nullptr;
    QPushButton* Command1 = nullptr;  // the frame's "e&Xpired"
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;

    // The position of the employee edited, as of the last reading of the names file.
    qint32 ShownIndex = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Finds the edited employee again after a reading of the names file; CurrentEmployee
    // and ShownIndex then point at it. False when the employee is gone.
    bool findShownEmployee();
    const EmployeeRecord* shownEmployee() const;
    // What the boxes hold; none, told, when a date box holds no date.
    std::optional<LeaveStatus> leaveOfTheWindow();
    void reportEmployeeGone(const QString& consequence);

    Program& m_program;
    ShowInViewer m_viewer;
    QString m_id;
    QString m_badge;
    QString m_fullName;
};

// Loads the leave editor for the employee at CurrentEmployee and shows it modal over
// `parent`; CurrentEmployee names the same employee when it returns.
void ShowSickForm(Program& program, const ShowInViewer& viewer, QWidget* parent);

}  // namespace korvale
