#pragma once

#include "admin/UnknownIdSettings.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvale {

class Program;

// "UnRecognized Employee Configuration Window": how an ID or badge that names no employee is
// handled, the message such an employee sees, and what a newly added employee is given. OK
// changes the settings in memory; the command that opened the window writes them.
class UnKnowFo : public QDialog {
    Q_OBJECT

public:
    explicit UnKnowFo(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void OKBut_Click();
    void CancelBut_Click();

    UnknownIdBoxes boxes() const;

    QCheckBox* EnableUnkownCheck1 = nullptr;
    QCheckBox* AskNameCheck1 = nullptr;
    QCheckBox* AllowNameChangeCheck1 = nullptr;
    QCheckBox* AllowIdChangeOnNameCheck1 = nullptr;
    QLineEdit* UnknownIDmessageText = nullptr;
    QLineEdit* WorkGroupText = nullptr;
    QLineEdit* WristHiText = nullptr;
    QLineEdit* WristLoText = nullptr;
    QLineEdit* FootHiText = nullptr;
    QLineEdit* FootLoText = nullptr;
    QCheckBox* WristCheck1 = nullptr;
    QCheckBox* FootCheck1 = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;

private:
    Program& m_program;
    QString m_shownMessage;  // the message text the window opened with
};

// Loads the unknown-ID settings window and shows it modal over `parent`.
void ShowUnKnowFo(Program& program, QWidget* parent);

}  // namespace korvale
