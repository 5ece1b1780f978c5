#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace korvale {

class MeterPort;
class Program;

// The result pictures: the person (wrist strap) and the two feet. After a failed reading the
// pictures of the failing straps blink between their OK and their LO or HI picture.
class CartoonForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignLeft = 60;
    static constexpr int DesignTop = 2145;
    static constexpr int DesignWidth = 2565;
    static constexpr int DesignHeight = 4980;

    CartoonForm(Program& program, MeterPort& meter);
    ~CartoonForm() override;

    void Form_Load();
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
    Program& m_program;
    MeterPort& m_meter;
    quint16 m_counter = 1;  // only its parity matters; it wraps after hours of blinking
};

}  // namespace korvale
