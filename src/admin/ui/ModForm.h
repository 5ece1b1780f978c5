#pragma once

#include "admin/EmployeeEditor.h"
#include "common/TextViewer.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace korvale {

class LeaveStatusFrame;
class Program;

// "Modify Names": the administrator's editor of the employees. It shows one employee at a
// time, moves between them with the scroll bar, and appends, inserts, modifies and deletes
// employees; every change is written to the names file at once and the file read back. Other
// stations, and this program's own reads of the names file, may change the table meanwhile,
// so the editor keeps the shown employee by ID and badge, never by a line number kept from
// before: Modify and the questions before leaving the employee store into that employee
// wherever it now stands, and say so when it is gone.
class ModForm : public QDialog {
    Q_OBJECT

public:
    ModForm(Program& program, ShowInViewer viewer, QWidget* parent = nullptr);

    void Form_Load();
    void ShowEmployeeRecord();
    void ConfirmUnsavedChanges();

    void AppendBut_Click();
    void InsertBut_Click();
    void ModifyBut_Click();
    void DeleteBut_Click();
    void CancelBut_Click();
    void UserNumScroll_Change(int value);

    // The boxes as typed, and filling them.
    EmployeeBoxes boxes() const;
    void setBoxes(const EmployeeBoxes& boxes);

    QLineEdit* LastNameText = nullptr;
    QLineEdit* FirstNameText = nullptr;
    QLineEdit* GroupText = nullptr;
    QLineEdit* IDText = nullptr;
    QLineEdit* BadgeText = nullptr;
    QLineEdit* WristLoText = nullptr;
    QLineEdit* WristHiText = nullptr;
    QLineEdit* FootLoText = nullptr;
    QLineEdit* FootHiText = nullptr;
    QCheckBox* WristCheck1 = nullptr;
    QCheckBox* FootCheck1 = nullptr;
    LeaveStatusFrame* LeaveFrame = nullptr;
    QLineEdit* CertificationTypeText = nullptr;
    QLineEdit* CertificationDateText = nullptr;
    QLineEdit* UserNumText = nullptr;
    QScrollBar* UserNumScroll = nullptr;
    QPushButton* AppendBut = nullptr;
    QPushButton* InsertBut = nullptr;
    QPushButton* ModifyBut = nullptr;
    QPushButton* DeleteBut = nullptr;
    QPushButton* CancelBut = nullptr;

    // The position of the employee shown, as last found.
    qint32 ShownIndex = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addEmployee(bool insert);
    // Reads the names file, where there is one, and finds the shown employee again.
    void readNamesFileKeepingShown();
    // Tells that the employee shown is no longer in the table, and what that means.
    void tellShownGone(const QString& consequence);
    // After a change was written: the names file read back, and the employee stored shown.
    void showStored(bool written, const EmployeeRecord& stored, qint32 wasAt);
    void rememberShown();
    void setLineBox();
    void setScrollRange();
    void setScrollValue(qint32 value);
    // Before a message or question: the arrow held down moves the scroll bar no further.
    void beforeAsking();
    void releaseScrollArrow();
    void closeWindow();
    // The employee shown, where it stands now (ShownIndex follows it); none when it is gone.
    const EmployeeRecord* shownEmployee();
    // True when a read of the names file changed the employee shown since the boxes were filled.
    bool shownChangedMeanwhile();

    Program& m_program;
    ShowInViewer m_viewer;
    // The employee as it was shown, and the Line box as it was filled for it.
    std::optional<EmployeeRecord> m_shown;
    QString m_shownLine;
    bool m_settingScroll = false;
    bool m_movingRecord = false;  // a move of the scroll bar is being handled
    bool m_askedDuringMove = false;
    bool m_closed = false;
};

// Loads the employee editor and shows it modal over `parent`.
void ShowModForm(Program& program, const ShowInViewer& viewer, QWidget* parent);

}  // namespace korvale
