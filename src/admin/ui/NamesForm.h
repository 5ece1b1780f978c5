#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace korvale {

class Program;

// "Combine Name Information": combines the stations' names files into the server's by itself
// 50 ms after it is loaded, shows how far it has got, and closes 2 seconds after the run.
// The run works off the event loop, so the stations go on testing meanwhile; its messages
// are shown once it is done.
class NamesForm : public QDialog {
    Q_OBJECT

public:
    explicit NamesForm(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();
    void OKBut_Click();

    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FileLabel = nullptr;
    QLabel* LinesLabel = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* OutFileLabel = nullptr;
    QLabel* OutLinesLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OKBut = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Program& m_program;
    bool m_loaded = false;
};

// The Tools command's showing: modal over `parent`; returns when the window has closed.
void ShowNamesForm(Program& program, QWidget* parent);

}  // namespace korvale
