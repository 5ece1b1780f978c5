#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace korvale {

class Program;

// The plain help text HELP.TXT of the program folder in a modeless window beside the main
// window, read anew each time the window is made. Enter and Esc close it, as does its button.
class HelpForm : public QDialog {
    Q_OBJECT

public:
    HelpForm(Program& program, QWidget* parent = nullptr);

    // Reads HELP.TXT into the text box; a file that cannot be read is said in a box, and the
    // window opens without the text.
    void Form_Load();
    void CloseBut_Click();

    QPushButton* CloseBut = nullptr;
    QPlainTextEdit* TextBox = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Program& m_program;
};

}  // namespace korvale
