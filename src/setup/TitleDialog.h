#pragma once

#include <QDialog>

class QTimer;

namespace korvale {

// What every title window shares: it is loaded anew at each showing and closes itself on
// the first tick of its 5-second timer, or when its button is pressed.
class TitleDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ShowTime = 5000;  // ms

    QTimer* Timer1 = nullptr;

    void Timer1_Timer();

protected:
    TitleDialog(QWidget* parent, Qt::WindowFlags flags);

    // Starts the time the window stays.
    void startTimer1();
    void unload();
};

}  // namespace korvale
