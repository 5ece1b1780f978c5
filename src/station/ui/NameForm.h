#pragma once

#include "platform/Flag.h"
#include "platform/FolderClaim.h"
#include "station/HeldCommand.h"
#include "station/RemoteNamesDatabase.h"
#include "station/ui/GridColumns.h"
#include "station/ui/StartUp.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTableWidget;
class QTimer;

namespace korvale {

class AbstractSerialPort;
class BadgeReader;
class Identification;
class MeterPort;
class NameListSelection;
class Program;
class RemoteStations;

// What the main window gets from the program around it: the printer, its serial ports and
// the windows of the subsystems above the station. Unset hooks skip their step.
struct NameFormServices {
    std::function<bool()> printerReady = DefaultPrinterReady;
    // Comm1 and ProxComm; a real serial port when unset.
    std::function<std::unique_ptr<AbstractSerialPort>()> makeSerialPort;
    // The edition's title window, shown modal over the main window at start-up.
    std::function<void(QWidget* parent)> showStartUpTitleWindow;
    // The report scheduler window, restarted at start-up when it was running at the last exit.
    std::function<void(bool minimised)> showScheduler;
    // None: the remote employee database is not set up.
    RemoteNamesDatabase* remoteNames = nullptr;
    // Where a running copy keeps its title's lock; the user's runtime folder when empty.
    QString singleCopyFolder;
};

enum class StartUpOutcome {
    Running,
    Refused,  // a copy with the same title, or a program in the same folder, runs already; the program ends
};

// The main window: identification by name list, typed entry or badge at a single station,
// the station grids of the station server, the clock and the menus of the administrator.
// Its load is the start-up of the program and its unload the shutdown: File > Exit, behind the
// administrator password, a request to terminate or the desktop session's end unloads it.
class NameForm : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 9060;
    static constexpr int DesignHeight = 5910;

    NameForm(Program& program, NameFormServices services = {});
    ~NameForm() override;

    StartUpOutcome Form_Load();
    void Form_Unload();
    bool unloaded() const { return m_unloaded; }

    void ArrangeMainScreen();
    void EnableMenues();
    // Paints the window in BackGroundColor, as the general setup window's OK asks at once.
    void showBackGroundColor();
    void Form_Resize();
    void Timer2_Timer();

    // The report scheduler window, which the app installs once the window is made; start-up
    // shows it when the scheduler was running at the last exit.
    void setShowScheduler(std::function<void(bool minimised)> show) { m_services.showScheduler = std::move(show); }

    // The station server, which the app installs; the window starts it, checks its ports on
    // CheckClosedComportsTimer and closes them as it unloads.
    void setRemoteStations(std::unique_ptr<RemoteStations> stations);
    // A cell of a station grid has a new text: its column may need to widen.
    void StationGridCellChanged(QTableWidget* grid, int row, int column);
    void StartRemoteStations();
    void CheckClosedComportsTimer_Timer();
    void CloseRemoteComStations();

    // The badge reader port of the single station: its opening, its receive event, the
    // reader's delay timer Timer1 and the decoders of the reader buffer ReaderInput.
    void OpenProxComm();
    void ProxComm_Receive();
    void Timer1_Timer();
    void HandleGeneralRS232Reading();
    void HandleProximityReading();
    void PasswordExpirationTimer_Timer();

    // The gate of the Reports, Setup and Tools menu titles.
    void AdminMenuTitle_Click();
    // File > Exit: the administrator password, then, while a test that no file took is held in
    // memory, a question whose No (the default) keeps the program; then EndProgram.
    void mnuExit_Click();
    // What File > Exit does once the password has passed (and its question, if any, was
    // answered Yes), and the answer to a request to
    // terminate or to the desktop session's end, from any state: every other window is
    // closed, modal and message windows first, the window unloads, which closes the serial
    // ports, and every event loop is left, so the program ends however deep in its windows
    // it was; jobs being waited for are given up. Asked for during start-up, start-up goes no
    // further.
    void EndProgram();

    // The command of a menu item. An item without a command stays disabled; one with a
    // command is enabled unless EnableMenues disables it. Chosen while a wait or a question is
    // open, it is held until that work has ended (see HeldCommand); File > Exit never is.
    void setMenuCommand(QAction* item, std::function<void()> command);
    // The sign of the command held, shown at the foot of the window; empty when none is.
    QString heldCommandSign() const { return m_heldCommand.sign(); }

    MeterPort& meter() { return *m_meter; }

    // Identification by typed entry and by the name list.
    Identification& identification() { return *m_identification; }
    // Enter (13) in the typed entry identifies what was typed.
    void NameOrIDTextN_KeyPress(int keyCode);

    QLabel* SelectYourNameLabel = nullptr;
    QListView* List1N = nullptr;
    QLabel* TimeLabel = nullptr;
    QLabel* WelcomeLabel = nullptr;
    QLabel* TypeYourNameLabel = nullptr;
    QLabel* MoreNameLabel = nullptr;
    QLineEdit* NameOrIDTextN = nullptr;
    QLabel* LastPersonLabel = nullptr;
    QLabel* CustomerImage = nullptr;
    QLabel* StationStatusLabel = nullptr;
    QTableWidget* StationStatusGrid = nullptr;
    QLabel* LogLabel = nullptr;
    QTableWidget* LogGrid = nullptr;
    QLabel* HeldCommandLabel = nullptr;  // in the status bar, shown while a command is held

    QTimer* Timer2 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* ProxCommCheckTimer = nullptr;
    QTimer* PasswordExpirationTimer = nullptr;
    QTimer* CheckClosedComportsTimer = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuMinimizw = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuReports = nullptr;
    QAction* mnuPrintReport = nullptr;
    QAction* mnuDisplayReport = nullptr;
    QAction* mnuViewLog = nullptr;
    QAction* mnuDaily = nullptr;
    QAction* mnuIndividualLog = nullptr;
    QAction* mnuExceptions = nullptr;
    QAction* mnuExceptions2 = nullptr;
    QAction* mnuCertification = nullptr;
    QAction* mnuAttendance = nullptr;
    QAction* mnuVacation = nullptr;
    QAction* mnuTraining = nullptr;
    QAction* mnuScrub = nullptr;
    QAction* mnuOccupancy = nullptr;
    QAction* mnuErrorLog = nullptr;
    QAction* mnuAutoGen = nullptr;
    QAction* mnuRunLogSort = nullptr;
    QMenu* mnuSetup = nullptr;
    QAction* mnuName = nullptr;
    QAction* mnuCertExp = nullptr;
    QAction* mnuChangeAllLimits = nullptr;
    QAction* mnuChangeEmployeePassword = nullptr;
    QAction* mnuChangePassWord = nullptr;
    QAction* mnuDirectories = nullptr;
    QAction* mnuConfig = nullptr;
    QAction* mnuSelConfig = nullptr;
    QAction* mnuRemoteDataBase = nullptr;
    QAction* mnuDbLog = nullptr;
    QAction* mnuUnknownID = nullptr;
    QAction* mnuMultipleReaders = nullptr;
    QAction* mnuEmailMethods = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* mnuBackupNames = nullptr;
    QAction* mnuGetNames = nullptr;
    QAction* mnuSortNamesFile = nullptr;
    QAction* mnuSendNames = nullptr;
    QAction* mnuFixLog = nullptr;
    QAction* mnuResetLog = nullptr;
    QAction* mnuResetSickTime = nullptr;
    QAction* mnuResetErrorFile = nullptr;
    QAction* mnuRunLogSort2 = nullptr;
    QAction* mnuUsePassWord = nullptr;
    QAction* mnuImportNamesFromRemoteDatabase = nullptr;
    QAction* mnuExportNamesToRemoteDatabase = nullptr;
    QAction* mnuImportLog = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuSimpleHelp = nullptr;
    QAction* mnuUserManual = nullptr;
    QAction* mnuCheckUpdates = nullptr;
    QAction* mnuNewProducts = nullptr;
    QAction* mnuAbout = nullptr;

    qint32 SelectLabelColor = 0;   // blue-green-red fore colours kept at start-up
    qint32 TypeLabelColor = 0;
    Flag PromptBlinkPhase = 0;
    qint16 ClockTickCount = 0;     // clock ticks since the last names-file check
    Flag PortsReady = 0;
    Flag ScreenSaverWasActive = 0;
    Flag TestWindowJustClosed = 0;
    QByteArray ReaderInput;        // what the badge reader sent, one byte per character

signals:
    // The program's end has unloaded the window.
    void ended();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct MenuItemState {
        QString path;  // "Setup > Directories"
        bool hasCommand = false;
        bool allowed = true;
    };

    void createControls();
    void createMenus();
    void refreshMenuItem(QAction* item);
    void showHeldCommandSign(const QString& sign);
    void syncPasswordExpirationTimer();
    void keepMaximised();
    void arrangeEntryLines();
    void loadCustomerLogo();
    bool testRunning() const;
    void closeOtherWindows();
    void startSingleStation();
    void startClock();
    void startStationServer();
    bool restartScheduler(const QString& message);
    void importRemoteNames();
    std::unique_ptr<AbstractSerialPort> makeSerialPort() const;
    RemoteNamesDatabase& remoteNames();

    Program& m_program;
    NameFormServices m_services;
    std::unique_ptr<MeterPort> m_meter;
    RemoteNamesNotSetUp m_remoteNamesNotSetUp;
    Identification* m_identification = nullptr;
    NameListSelection* m_nameListSelection = nullptr;
    std::unique_ptr<BadgeReader> m_badgeReader;
    std::unique_ptr<AbstractSerialPort> m_proxComm;
    std::unique_ptr<RemoteStations> m_remoteStations;
    SingleCopyLock m_singleCopy;
    // Held until the process ends, past the unload: the lines written at the very end may go
    // into the program folder too.
    FolderClaim m_folderClaim;
    QHash<QAction*, MenuItemState> m_menuItems;
    HeldCommand m_heldCommand;
    GridColumns m_statusColumns;
    GridColumns m_logColumns;
    bool m_unloaded = false;

public:
    // The meter port and the badge reader port; declared after the members that own them.
    AbstractSerialPort& Comm1;
    AbstractSerialPort& ProxComm;
};

}  // namespace korvale
