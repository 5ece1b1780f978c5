#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;

// "Certificatiion Expiration Notification Configuration": the warnings before a training
// certification expires, whether an expired one may still test, and where and how often the
// training is recorded. Enter cancels; OK stores in memory for the Setup command to write.
class CertExForm : public QDialog {
    Q_OBJECT

public:
    explicit CertExForm(Program& program, QWidget* parent = nullptr);

    void CertExOKBut_Click();
    void CertExCancelBut_Click();

    QLineEdit* CertExEdit1 = nullptr;
    QLineEdit* CertExEdit2 = nullptr;
    QRadioButton* CertExRadio1 = nullptr;
    QRadioButton* CertExRadio2 = nullptr;
    QLineEdit* CertExEdit3 = nullptr;
    QRadioButton* CertExRadio3 = nullptr;
    QLineEdit* DataBaseFilePathEdit = nullptr;
    QLineEdit* RetrainingIntervalMonthsEdit = nullptr;
    QPushButton* CertExOKBut = nullptr;
    QPushButton* CertExCancelBut = nullptr;

private:
    Program& m_program;
};

// Shows the certification setup window modal; true when it closed by OK.
bool ShowCertExForm(Program& program, QWidget* parent);

}  // namespace korvale
