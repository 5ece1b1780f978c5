#pragma once

#include "station/ui/StationPictures.h"

#include <QDialog>

#include <array>

class QLabel;
class QTimer;

namespace korvale {

class Program;

// The press-button window: which straps to connect and what to do, with a looping animation
// of the button being pressed. MeterPort counts a test in progress while it is loaded.
class PressForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignLeft = 45;
    static constexpr int DesignTop = 645;
    static constexpr int DesignWidth = 2655;
    static constexpr int DesignHeight = 2865;

    explicit PressForm(Program& program);
    ~PressForm() override;

    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();

    QLabel* Label166 = nullptr;
    QLabel* Label167 = nullptr;
    QLabel* Label168 = nullptr;
    QLabel* Label169 = nullptr;
    std::array<QPixmap, PressFrameCount> Image1;
    QLabel* MainImage = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPicture(int number);

    Program& m_program;
    qint16 m_frame = 0;
    qint16 m_step = 1;
};

}  // namespace korvale
