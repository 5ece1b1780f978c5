#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;

// "Setup Email Window": how the scheduler mails its reports, by the PC's mail client or over
// SMTP, with the server, sender, log-in, encoding and priority. OK stores the settings in
// memory; the command that opened it writes the settings file.
class SmtpForm : public QDialog {
    Q_OBJECT

public:
    explicit SmtpForm(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void EnableSmtpControls(bool enable);
    void cmdOK_Click();
    void cmdExit_Click();
    void OptionMethod_Click();
    void optEncodeType_Click();
    void ckLogin_Click();
    void ckPopLogin_Click();

    QRadioButton* OptionMethod0 = nullptr;  // the local mail program
    QRadioButton* OptionMethod1 = nullptr;  // SMTP
    QCheckBox* ckStartMinimized = nullptr;
    QLabel* lblServer = nullptr;
    QLineEdit* txtServer = nullptr;
    QLabel* lblPopServer = nullptr;
    QLineEdit* txtPopServer = nullptr;
    QLabel* lblFromName = nullptr;
    QLineEdit* txtFromName = nullptr;
    QLabel* lblFrom = nullptr;
    QLineEdit* txtFrom = nullptr;
    QGroupBox* fraOptions = nullptr;
    QRadioButton* optEncodeType0 = nullptr;  // MIME
    QRadioButton* optEncodeType1 = nullptr;  // UUEncode
    QComboBox* cboPriority = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* txtPort = nullptr;
    QCheckBox* ckHtml = nullptr;
    QCheckBox* ckReceipt = nullptr;
    QCheckBox* ckLogin = nullptr;
    QCheckBox* ckPopLogin = nullptr;
    QLabel* lblUserName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    // The priority list moves only by mouse and by the up and down arrows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fitToTexts();
    void setFrameTwips(int twips);

    Program& m_program;
};

// The e-mail setup window, modal. The caller writes the settings file afterwards.
void ShowSmtpForm(Program& program, QWidget* parent);

}  // namespace korvale
