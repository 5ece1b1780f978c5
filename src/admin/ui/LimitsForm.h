#pragma once

#include "admin/ChangeAllLimits.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvale {

class Program;

// "Change all limits": gives every employee the limits and required straps whose "Use this
// setting" box is ticked; the others stay as each employee has them. It stays open beside
// the main window; OK writes the names file itself and reads it back.
class LimitsForm : public QDialog {
    Q_OBJECT

public:
    explicit LimitsForm(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void OKBut_Click();
    void CancelBut_Click();
    void SetDefaultsBut_Click();

    // What the ticked rows give every employee.
    AllLimitsChange chosenChange() const;

    QLineEdit* WristHiText = nullptr;
    QLineEdit* WristLoText = nullptr;
    QLineEdit* FootHiText = nullptr;
    QLineEdit* FootLoText = nullptr;
    QCheckBox* WristCheck1 = nullptr;
    QCheckBox* FootCheck1 = nullptr;
    QCheckBox* ChangeWristHiCheck1 = nullptr;
    QCheckBox* ChangeWristLoCheck1 = nullptr;
    QCheckBox* ChangeFootHiCheck1 = nullptr;
    QCheckBox* ChangeFootLoCheck1 = nullptr;
    QCheckBox* ChangeWristStrapCheck1 = nullptr;
    QCheckBox* ChangeFootStrapCheck1 = nullptr;
    QPushButton* SetDefaultsBut = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;

private:
    Program& m_program;
};

// Opens the change-all-limits window beside `parent`, modeless; it deletes itself when closed.
LimitsForm* ShowLimitsForm(Program& program, QWidget* parent);

}  // namespace korvale
