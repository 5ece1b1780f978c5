#pragma once

#include "setup/ReaderParameters.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;

// "Configure badge readers": how a badge text is cut down to the badge number, the reader's
// port and the badge length, for the device chosen in the identification setup window.
// Only the parts that device uses are shown; OK stores every box.
class ConFigReaderForm : public QDialog {
    Q_OBJECT

public:
    explicit ConFigReaderForm(Program& program, QWidget* parent = nullptr);

    void OKBut_Click();
    void CancelBut_Click();
    void OptionAll_Click();
    void OptionFirst_Click();
    void OptionLast_Click();
    void OptionMiddle_Click();
    void DisableSkipChars();
    void EnableSkipChars();

    QGroupBox* BarCodeFrame = nullptr;
    QGroupBox* UseCharsFrame = nullptr;
    QRadioButton* OptionAll = nullptr;
    QRadioButton* OptionFirst = nullptr;
    QRadioButton* OptionMiddle = nullptr;
    QRadioButton* OptionLast = nullptr;
    QLineEdit* UseLastCharsTextBox = nullptr;
    QGroupBox* SkipCharsFrame = nullptr;
    QRadioButton* SkipOptionFirst = nullptr;
    QRadioButton* SkipOptionLast = nullptr;
    QLineEdit* SkipCharsTextBox = nullptr;
    QGroupBox* HidFrame = nullptr;
    QLineEdit* ProxUseMiddleCharsTextBox = nullptr;
    QLineEdit* ProxSkipCharsTextBox = nullptr;
    QLabel* ProxComPortLabel = nullptr;
    QLineEdit* ProxComPortTextBox = nullptr;
    QLineEdit* CharsInCard = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;

private:
    void createControls();
    void showFields(const ReaderParameterFields& fields);
    ReaderParameterFields fields() const;

    Program& m_program;
    ReaderParameters m_parameters;
};

}  // namespace korvale
