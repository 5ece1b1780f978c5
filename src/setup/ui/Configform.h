#pragma once

#include "common/TextViewer.h"
#include "platform/Flag.h"
#include "setup/GeneralSetup.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvale {

class AbstractSerialPort;
class NameForm;
class Program;

// What OK changes in the main window at once.
struct ConfigformMainWindow {
    AbstractSerialPort* meterPort = nullptr;  // its control line follows offline testing
    Flag screenSaverWasActive = 0;           // the screen saver's state before the program
    std::function<void()> showBackGroundColor;
};

// "Configuration Window": the general settings of the station. OK stores them in memory and
// makes the three changes that cannot wait (meter control line, screen saver, background
// colour); the Setup command writes the settings file afterwards.
class Configform : public QDialog {
    Q_OBJECT

public:
    Configform(Program& program, ConfigformMainWindow mainWindow, ShowInViewer viewer = {},
               QWidget* parent = nullptr);

    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();
    void ChangeFontNameBut_Click();

    QLineEdit* CompanyNameTextBox = nullptr;
    QLineEdit* ComPortTextBox = nullptr;
    QLineEdit* PrinterFontSizeTextBox = nullptr;
    QLabel* PrinterFontNameLabel = nullptr;
    QPushButton* ChangeFontNameBut = nullptr;
    QLineEdit* IgnoreWorkGroupTextBox = nullptr;
    QLineEdit* TagText = nullptr;
    QLineEdit* PasswordExpirationTimeText = nullptr;
    QLineEdit* RetestTimeText = nullptr;
    QLineEdit* TestTimeText = nullptr;
    QLineEdit* GoodReadingStayOnTimeText = nullptr;
    QCheckBox* ExitCheck = nullptr;
    QLineEdit* AltViewerText = nullptr;
    QLineEdit* WelcomeText = nullptr;
    QLineEdit* ScanBadgeText = nullptr;
    QCheckBox* AllowOfflineTestingCheck = nullptr;
    QCheckBox* ShowFailedExceptionsCheck = nullptr;
    QCheckBox* DisableScreenSaverCheck = nullptr;
    QListWidget* LanguageList = nullptr;
    QCheckBox* MinimizingCheck = nullptr;
    QCheckBox* ReducingCheck = nullptr;
    QLineEdit* StationIdText = nullptr;
    QCheckBox* HideTitleOnBootCheck = nullptr;
    QCheckBox* Format12HrCheck = nullptr;
    QCheckBox* DisableWristInReportsCheck = nullptr;
    QCheckBox* DisableLFootInReportsCheck = nullptr;
    QCheckBox* DisableRFootInReportsCheck = nullptr;
    QLineEdit* BackgroundColorText = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;

private:
    void createControls();
    void showFields(const GeneralSetupFields& fields);
    GeneralSetupFields fields() const;
    void applyAtOnce(const GeneralSetupStored& stored);

    Program& m_program;
    ConfigformMainWindow m_mainWindow;
    ShowInViewer m_viewer;
    GeneralSetup m_setup;
};

// Shows the general setup window modal over the main window; true when it closed by OK.
bool ShowConfigform(NameForm& mainWindow, Program& program, const ShowInViewer& viewer);

}  // namespace korvale
