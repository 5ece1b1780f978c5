#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace korvale {

class MeterPort;
class Program;
struct ReadingCheck;

// The test window: who is tested, the limits and straps, the instruction, what the meter
// sent and the three results. It gives the employee a limited time to test and closes when
// the test is over or abandoned. MeterPort opens and closes it.
class RS232Form : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignLeft = 2655;
    static constexpr int DesignTop = 660;
    static constexpr int DesignWidth = 6840;
    static constexpr int DesignHeight = 6570;

    RS232Form(Program& program, MeterPort& meter);
    ~RS232Form() override;

    // Opening and closing steps; MeterPort runs them as it loads and unloads the window.
    void Form_Load();
    void Form_Unload();

    void StartTestWait();
    void OpenMeterPort();

    void LeaveFormTimer_Timer();
    void Timer1_Timer();
    void BlinkIfOkToTestTimer_Timer();
    void CancelButton_Click();

    // Key rules, in the key codes of VirtualKeyCode.
    void CancelButton_KeyDown(int keyCode, bool shiftCtrlOrAlt);
    void OtherButton_KeyDown(int keyCode, bool shiftCtrlOrAlt);
    void Form_KeyDown(int keyCode);

    // The judgement's captions: results, the meter's limits and the note on a strap that is
    // not required.
    void showReadingCheck(const ReadingCheck& check);
    // The instruction block: its title and text, their background (blue-green-red) and the
    // text's font size.
    void showInstruction(const QString& title, const QString& text, qint32 colour, int pointSize);

    QGroupBox* Frame103 = nullptr;
    QLabel* Label104 = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* Label105 = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Label106 = nullptr;
    QLabel* TimeLabel = nullptr;
    QLabel* Label107 = nullptr;
    QLabel* WristUsedLabel = nullptr;
    QLabel* Label108 = nullptr;
    QLabel* FootUsedLabel = nullptr;
    QLabel* Label109 = nullptr;
    QLabel* WristLoLabel = nullptr;
    QLabel* Label110 = nullptr;
    QLabel* FootLoLabel = nullptr;
    QLabel* Label111 = nullptr;
    QLabel* WristHiLabel = nullptr;
    QLabel* Label112 = nullptr;
    QLabel* FootHiLabel = nullptr;
    QGroupBox* Frame120 = nullptr;
    QLabel* InsTitleLabel = nullptr;
    QLabel* InsLabel = nullptr;
    QLabel* Label121 = nullptr;
    QLabel* RSinLabel = nullptr;
    QGroupBox* Frame140 = nullptr;
    QLabel* Label141 = nullptr;
    QLabel* WristResultLabel = nullptr;
    QLabel* Label142 = nullptr;
    QLabel* LeftResultLabel = nullptr;
    QLabel* Label143 = nullptr;
    QLabel* RightResultLabel = nullptr;
    QLabel* OtherStrapLabel = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* VacationBut = nullptr;
    QPushButton* PasswordBut = nullptr;
    QLabel* TimeLeftLabel = nullptr;
    QTimer* LeaveFormTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* BlinkIfOkToTestTimer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showLimits();
    void showStrapUse();
    void startSiteFiles();

    Program& m_program;
    MeterPort& m_meter;
};

}  // namespace korvale
