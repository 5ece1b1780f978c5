#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace korvale {

class Program;

// "Log Sort": merges the stations' test logs into the local log half a second after it is
// shown, with the files and line counts while it works, and closes when the run is done.
// The merge works off the event loop, so the stations go on testing meanwhile; its messages
// are shown once it is done.
class LogSortForm : public QDialog {
    Q_OBJECT

public:
    explicit LogSortForm(Program& program, QWidget* parent = nullptr);

    void Timer1_Timer();
    void Runit();
    // Writes the done file and closes the window.
    void Command1_Click();
    // The merge ran to its end, whatever it found, rather than the program's end cutting it short.
    bool ranToEnd() const { return m_ranToEnd; }

    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* DuplicateLab = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    Program& m_program;
    bool m_ranToEnd = false;
};

// Shows the window modal over `parent` with its run armed; returns when it has closed, with
// whether the merge ran to its end.
bool RunLogSort(Program& program, QWidget* parent);

}  // namespace korvale
