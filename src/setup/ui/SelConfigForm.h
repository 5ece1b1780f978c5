#pragma once

#include "common/TextViewer.h"
#include "setup/IdentificationSetup.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;

// "Employee selection and test configuration window": the identification device, the
// identification mode and the station options. A device click is stored at once for the
// reader parameters window; Cancel, or closing the window, puts back every setting changed
// since it opened.
class SelConfigForm : public QDialog {
    Q_OBJECT

public:
    SelConfigForm(Program& program, ShowInViewer viewer = {}, QWidget* parent = nullptr);

    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();
    void EditReaderBut1_Click();
    void Option_Click(qint16 device);
    // The modes between the list of names and the last one are offered after a double-click.
    void Form_DblClick();

    void reject() override;

    QGroupBox* DeviceFrame = nullptr;
    // Option1 to Option7: BarCodeFlag 0 to 6.
    std::array<QRadioButton*, 7> Option{};
    QPushButton* EditReaderBut1 = nullptr;
    QPushButton* HelpBut = nullptr;
    QLabel* IdentifyLabel = nullptr;
    std::array<QRadioButton*, 5> Identify{};
    QCheckBox* NoNumbersCheck1 = nullptr;
    QCheckBox* NoMonitorCheckBox1 = nullptr;
    QCheckBox* NoKeyboardCheckBox1 = nullptr;
    QCheckBox* SimulateModeCheckBox1 = nullptr;
    QCheckBox* EmployeeSelfChangeCheck1 = nullptr;
    QCheckBox* ShowNonRequiredStrapCheck1 = nullptr;
    QCheckBox* ShowLastPersonCheck1 = nullptr;
    QCheckBox* TestPasswordCheck1 = nullptr;
    QCheckBox* SharedComPortCheck1 = nullptr;
    QCheckBox* BlinkIfOkToTestCheck1 = nullptr;
    QCheckBox* EightBitAsciiCheck1 = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createControls();
    void showFields(const IdentificationFields& fields);
    IdentificationFields fields() const;

    Program& m_program;
    ShowInViewer m_viewer;
    IdentificationSetup m_setup;
};

// Shows the identification setup window modal; true when it closed by OK.
bool ShowSelConfigForm(Program& program, const ShowInViewer& viewer, QWidget* parent);

}  // namespace korvale
