#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace korvale {

class MeterPort;
struct TestOutcome;

// The result pictures: the person (wrist strap) and the two feet. After a failed reading the
// pictures of the failing straps blink between their OK and their LO or HI picture.
class CartoonForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignLeft = 60;
    static constexpr int DesignTop = 2145;
    static constexpr int DesignWidth = 2565;
    static constexpr int DesignHeight = 4980;

    explicit CartoonForm(MeterPort& meter);
    ~CartoonForm() override;

    void Form_Load();
    // The straps whose pictures blink: those low or high in `outcome`.
    void showStrapResults(const TestOutcome& outcome);
    void Timer1_Timer();

    QLabel* ImageWOK = nullptr;
    QLabel* ImageWLO = nullptr;
    QLabel* ImageWHI = nullptr;
    QLabel* ImageLOK = nullptr;
    QLabel* ImageLLO = nullptr;
    QLabel* ImageLHI = nullptr;
    QLabel* ImageROK = nullptr;
    QLabel* ImageRLO = nullptr;
    QLabel* ImageRHI = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MeterPort& m_meter;
    QString m_wristStatus;
    QString m_leftStatus;
    QString m_rightStatus;
    quint16 m_counter = 1;  // only its parity matters; it wraps after hours of blinking
};

}  // namespace korvale
