#pragma once

#include "common/TextViewer.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;
class RemoteNamesDatabase;

// "Names Data Base Setup Window": the remote employee database's connect string, statements
// and column names, how the stations use it and the login time-out of every remote
// connection. OK changes the settings in memory; Import and Export store the texts first and
// then run with them. The command that opened the window writes the settings.
class DbForm : public QDialog {
    Q_OBJECT

public:
    DbForm(Program& program, RemoteNamesDatabase& remote, ShowInViewer viewer, std::function<void()> enableMenues,
           QWidget* parent = nullptr);

    void Form_Load();
    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();
    void ExportNamesBut_Click();
    void ImportNamesBut_Click();

    QLineEdit* RemoteDbConnectStringText = nullptr;
    QLineEdit* SqlReadText = nullptr;
    QLineEdit* SqlWriteText = nullptr;
    QLineEdit* SqlDeleteText = nullptr;
    QLineEdit* LastNameText = nullptr;
    QLineEdit* FirstNameText = nullptr;
    QLineEdit* BadgeText = nullptr;
    QLineEdit* GroupText = nullptr;
    QLineEdit* IdText = nullptr;
    QLineEdit* WristUsedText = nullptr;
    QLineEdit* FootUsedText = nullptr;
    QLineEdit* CertificationExpirationText = nullptr;
    QRadioButton* UsageRadio1 = nullptr;
    QRadioButton* UsageRadio2 = nullptr;
    QRadioButton* UsageRadio3 = nullptr;
    QRadioButton* UsageRadio4 = nullptr;
    QLineEdit* TimeoutText = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;
    QPushButton* ImportNamesBut = nullptr;
    QPushButton* ExportNamesBut = nullptr;

private:
    // The twelve texts into the settings, each comma told in a box.
    void storeTexts();
    std::array<QLineEdit*, 12> texts() const;
    std::array<QRadioButton*, 4> usageButtons() const;

    Program& m_program;
    RemoteNamesDatabase& m_remote;
    ShowInViewer m_viewer;
    std::function<void()> m_enableMenues;
};

// Loads the remote employee database setup window and shows it modal over `parent`;
// `enableMenues` brings the main window's menus in line with the usage after OK.
void ShowDbForm(Program& program, RemoteNamesDatabase& remote, const ShowInViewer& viewer,
                const std::function<void()>& enableMenues, QWidget* parent);

}  // namespace korvale
