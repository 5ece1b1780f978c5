#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvale {

class Program;

// "Directories": the folders of the names file, the test log and the two kinds of report,
// and the log lock. Unlike the other setup windows, OK writes the settings file, reads it
// again and reads the names file from the new folder itself, so the new folders take effect
// at once.
class DirForm : public QDialog {
    Q_OBJECT

public:
    explicit DirForm(Program& program, QWidget* parent = nullptr);

    void OKBut_Click();
    void CancelBut_Click();

    QLineEdit* NamesText = nullptr;
    QLineEdit* LogText = nullptr;
    QLineEdit* ReportTxtText = nullptr;
    QLineEdit* ReportCSVText = nullptr;
    QCheckBox* LockLogCheck = nullptr;
    QCheckBox* LockNamesCheck = nullptr;
    QLabel* NoteLabel = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;

private:
    Program& m_program;
};

// Shows the directories window modal; true when it closed by OK.
bool ShowDirForm(Program& program, QWidget* parent);

}  // namespace korvale
