#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class MeterPort;
class Program;
struct EmployeeRecord;

// The meter's rocker switch: which straps the meter judges.
enum class RockerPosition { None, Wrist, Mid, Foot };

// The reply the meter would send for three readings (megohms, as typed) and the limits it
// would use: its own (wrist 0.5 to 10, foot 0.75 to 50) where the employee has none.
struct SimulatedReply {
    QString MeterInput;
    float WristLimitLo = 0;
    float WristLimitHi = 0;
    float FootLimitLo = 0;
    float FootLimitHi = 0;
};
SimulatedReply SimulateMeterReply(const QString& wristText, const QString& leftText, const QString& rightText,
                                  bool comFail, RockerPosition position, const EmployeeRecord* employee);

// A reading box's text as the simulator sends it: a reading above the meter's range shows
// the meter's top reading, "99.99".
QString CappedReadingText(const QString& text);

// The meter simulator: with Simulation on, it stands in for the meter. The tester types the
// three readings, picks the rocker-switch position and may force a communication failure;
// Simulate hands the meter's reply to the evaluation of the test.
class SimForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignLeft = 75;
    static constexpr int DesignTop = 7350;
    static constexpr int DesignWidth = 4875;
    static constexpr int DesignHeight = 1905;

    SimForm(Program& program, MeterPort& meter);
    ~SimForm() override;

    void SimulateBut_Click();
    // Esc (27) on the Simulate button ends the test.
    void SimulateBut_KeyDown(int keyCode);

    RockerPosition rockerPosition() const;

    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* WristText = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* LeftText = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* RightText = nullptr;
    QCheckBox* ComFailCheck1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* WristOption1 = nullptr;
    QRadioButton* MidOption1 = nullptr;
    QRadioButton* FootOption1 = nullptr;
    QPushButton* SimulateBut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc elsewhere in the window presses Simulate, the window's cancel button. A close that is
    // no key (the program's end closing its windows, the desktop) only closes it: it judges no
    // reply that nobody sent.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeBesideTestWindow();

    Program& m_program;
    MeterPort& m_meter;
    QPointer<QWidget> m_testWindow;  // the test window this one was placed by
};

// Opens the simulator when the test start or a retest asks for it and closes it with the
// evaluation or the test window; each opening starts from the design values.
class MeterSimulator : public QObject {
    Q_OBJECT

public:
    MeterSimulator(Program& program, MeterPort& meter);
    ~MeterSimulator() override;

    void show();
    void close();

private:
    Program& m_program;
    MeterPort& m_meter;
    QPointer<SimForm> m_window;
};

}  // namespace korvale
