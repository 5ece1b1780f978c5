#pragma once

#include "setup/ui/TitleDialog.h"

class QLabel;
class QPushButton;

namespace korvale {

class Program;

// The general title window; its firm block and version letter follow the edition.
class TitleForm : public TitleDialog {
    Q_OBJECT

public:
    explicit TitleForm(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel* FirmNameLabel = nullptr;
    QLabel* Address1Label = nullptr;
    QLabel* Address2Label = nullptr;
    QLabel* PhoneLabel = nullptr;
    QLabel* RightsLabel = nullptr;
    QLabel* MottoLabel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Program& m_program;
};

}  // namespace korvale
