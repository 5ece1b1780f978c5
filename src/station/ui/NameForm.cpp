/*
 * Main window of the station: it builds its controls and its menu bar from a table, runs the
 * start-up sequence in Form_Load, and then works either as a single station (reader port, meter
 * port, name list or entry box) or as a station server (status and log grids for remote stations).
 * It owns the MeterPort and a second serial port for the badge reader. Badge data from either port
 * reaches the BadgeReader only after the port's announcement has returned. Menu commands pass
 * through setMenuCommand, which hands all but Exit to m_heldCommand and resyncs the
 * password-expiry timer after each one. The shared flag m_unloaded, set by Form_Unload, stops
 * start-up steps, the clock, deferred window-state changes and queued imports.
 */
#include "station/ui/NameForm.h"

#include "common/ui/PictureFile.h"
#include "common/AdminGate.h"
#include "common/HeldLogLines.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "common/ui/PlainText.h"
#include "platform/Clock.h"
#include "platform/OpenWaits.h"
#include "platform/ScreenSaver.h"
#include "platform/SerialPort.h"
#include "station/ui/BadgeReader.h"
#include "station/ui/FormLook.h"
#include "station/ui/Identification.h"
#include "station/MainScreen.h"
#include "station/PortProblem.h"
#include "station/RemoteStations.h"
#include "station/ui/MeterPort.h"
#include "station/ui/NameListSelection.h"
#include "station/ui/PrinterCheckForm.h"
#include "station/ui/SimForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace korvale {

namespace {

// Colour values in the same qint32 form as BgrRed, handed to setForeColour when the prompts blink.
constexpr qint32 BgrBlack = 0;
constexpr qint32 BgrDarkRed = 0x80;

// One item of a menu: the NameForm field that receives the created action (a pointer to member),
// the object name that EnableMenues looks up with findChild, and the caption, where & marks the
// keyboard letter.
struct MenuItemDesign {
    // A separator still gets its object name in createMenus, but it is stored in no field and gets
    // no entry in m_menuItems.
    QAction* NameForm::*item;  // null for a separator line
    const char* name;
    const char* caption;
};

// A top-level menu with its items in screen order; `menu` is the field that receives the QMenu.
struct MenuDesign {
    QMenu* NameForm::*menu;
    const char* name;
    const char* caption;
    std::vector<MenuItemDesign> items;
};

// Built once, on first use, as a function-local static; createMenus walks it in order, so the
// order here is the order on screen.
const std::vector<MenuDesign>& menuBarDesign()
{
    static const std::vector<MenuDesign> design{
        {&NameForm::mnuFile,
         "mnuFile",
         "&File",
         {
             {&NameForm::mnuMinimizw, "mnuMinimizw", "Minimize"},
             {&NameForm::mnuExit, "mnuExit", "E&xit"},
         }},
        {&NameForm::mnuReports,
         "mnuReports",
         "&Reports",
         {
             {&NameForm::mnuPrintReport, "mnuPrintReport", "&Print Monthly"},
             {&NameForm::mnuDisplayReport, "mnuDisplayReport", "View or Print &Monthly"},
             {&NameForm::mnuViewLog, "mnuViewLog", "View or Print Entire &Log"},
             {&NameForm::mnuDaily, "mnuDaily", "View or Print &Daily Log"},
             {&NameForm::mnuIndividualLog, "mnuIndividualLog", "View or Print &Individual Log"},
             {&NameForm::mnuExceptions, "mnuExceptions", "View or Print &Exceptions"},
             {&NameForm::mnuExceptions2, "mnuExceptions2", "View or Print ExceptionsNotTestedTwice"},
             {&NameForm::mnuCertification, "mnuCertification", "View or Print &Certification Expiratation"},
             {&NameForm::mnuAttendance, "mnuAttendance", "View or Print Individual &Attendance"},
             {&NameForm::mnuVacation, "mnuVacation", "View or Print Monthly &Vacation"},
             {&NameForm::mnuTraining, "mnuTraining", "View or Print Training (certification test pass dates)"},
             {&NameForm::mnuScrub, "mnuScrub",
              "View or Print Update (modify/remove employees using remote database)"},
             {&NameForm::mnuOccupancy, "mnuOccupancy", "View or Print &Occupancy"},
             {&NameForm::mnuErrorLog, "mnuErrorLog", "View or Print Operation messages"},
             {nullptr, "mnuSep3", "-"},
             {&NameForm::mnuAutoGen, "mnuAutoGen", "Auto &Generate Email"},
             {&NameForm::mnuRunLogSort, "mnuRunLogSort", "Run Log&Sort"},
         }},
        {&NameForm::mnuSetup,
         "mnuSetup",
         "Setu&p",
         {
             {&NameForm::mnuName, "mnuName", "All &User Information"},
             {&NameForm::mnuCertExp, "mnuCertExp", "Certification Configuration"},
             {&NameForm::mnuChangeAllLimits, "mnuChangeAllLimits", "Change All Limits"},
             {&NameForm::mnuChangeEmployeePassword, "mnuChangeEmployeePassword", "Change employee Password"},
             {&NameForm::mnuChangePassWord, "mnuChangePassWord", "Change main administrator Password"},
             {&NameForm::mnuDirectories, "mnuDirectories", "Directories"},
             {&NameForm::mnuConfig, "mnuConfig", "General Configuration"},
             {&NameForm::mnuSelConfig, "mnuSelConfig", "Employee selection Configuration"},
             {&NameForm::mnuRemoteDataBase, "mnuRemoteDataBase", "Remote Data Base of names"},
             {&NameForm::mnuDbLog, "mnuDbLog", "Remote Data Base of test results"},
             {&NameForm::mnuUnknownID, "mnuUnknownID", "Unknown ID Configuration"},
             {&NameForm::mnuMultipleReaders, "mnuMultipleReaders", "Multiple reader configuration"},
             {&NameForm::mnuEmailMethods, "mnuEmailMethods", "Email methods"},
         }},
        {&NameForm::mnuTools,
         "mnuTools",
         "&Tools",
         {
             {&NameForm::mnuBackupNames, "mnuBackupNames", "Backup Names file through 7 rotations"},
             {&NameForm::mnuGetNames, "mnuGetNames", "Add new names entered from test stations"},
             {&NameForm::mnuSortNamesFile, "mnuSortNamesFile", "Sort user information Names.txt file"},
             {&NameForm::mnuSendNames, "mnuSendNames", "Send user information to test stations"},
             {&NameForm::mnuFixLog, "mnuFixLog", "Repair log file"},
             {nullptr, "mnuSep4", "-"},
             {&NameForm::mnuResetLog, "mnuResetLog", "Reset Log File"},
             {&NameForm::mnuResetSickTime, "mnuResetSickTime", "Reset Vacation/Sick time"},
             {&NameForm::mnuResetErrorFile, "mnuResetErrorFile", "Reset the Operation messages file"},
             {&NameForm::mnuRunLogSort2, "mnuRunLogSort2", "Run logsort to combine test station readings"},
             {&NameForm::mnuUsePassWord, "mnuUsePassWord", "Use main administrator Password"},
             {nullptr, "mnuSep5", "-"},
             {&NameForm::mnuImportNamesFromRemoteDatabase, "mnuImportNamesFromRemoteDatabase",
              "Import names from remote database"},
             {&NameForm::mnuExportNamesToRemoteDatabase, "mnuExportNamesToRemoteDatabase",
              "Export names to remote database"},
             {nullptr, "mnuSep6", "-"},
             {&NameForm::mnuImportLog, "mnuImportLog", "Import test data from remote database"},
         }},
        {&NameForm::mnuHelp,
         "mnuHelp",
         "&Help",
         {
             {&NameForm::mnuSimpleHelp, "mnuSimpleHelp", "Simple operation &Help"},
             {&NameForm::mnuUserManual, "mnuUserManual", "User manual help"},
             {&NameForm::mnuCheckUpdates, "mnuCheckUpdates", "Check for software updates"},
             {&NameForm::mnuNewProducts, "mnuNewProducts", "Check for new products"},
             {&NameForm::mnuAbout, "mnuAbout", "&About"},
         }},
    };
    // The reference stays valid for the rest of the program, as the vector is static.
    return design;
}

// Bold font of the given family at a fractional point size, used for the name prompt and the grid
// headings.
QFont designFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// A menu item as a person names it: its menu's caption and its own, without their
// keyboard marks.
QString menuPath(const QMenu& menu, const QAction& item)
{
    // The caption is taken by value, so remove() changes a copy. For example "&Reports" and "View
    // or Print &Daily Log" give "Reports > View or Print Daily Log", the path that setMenuCommand
    // hands to m_heldCommand.
    const auto shown = [](QString caption) { return caption.remove(u'&'); };
    return shown(menu.title()) + QStringLiteral(" > ") + shown(item.text());
}

// Word-wrapped, so a long text breaks inside the given width; Form_Resize and arrangeEntryLines
// then grow the label with heightForWidth.
QLabel* makeLabel(QWidget* parent, const QRect& geometry, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto* label = new PlainLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

// Read-only table without row numbers, hidden until StartRemoteStations shows it.
QTableWidget* makeGrid(QWidget* parent, const QRect& geometry)
{
    auto* grid = new QTableWidget(parent);
    grid->setGeometry(geometry);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->hide();
    return grid;
}

// Count and headings are set together, so the column count always matches the captions given.
void setColumns(QTableWidget* grid, const QStringList& captions)
{
    grid->setColumnCount(int(captions.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A new item for each call; QTableWidget::setItem takes ownership of it and deletes whatever item
// stood in that cell before.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

// Minimised is checked first, so a window flagged both minimised and maximised counts as
// minimised; full screen counts as maximised.
MainWindowState mainWindowStateOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return MainWindowState::Minimised;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return MainWindowState::Maximised;
    return MainWindowState::Normal;
}

// Inverse of mainWindowStateOf, used for setWindowState.
Qt::WindowState qtWindowState(MainWindowState state)
{
    switch (state) {
    case MainWindowState::Minimised: return Qt::WindowMinimized;
    case MainWindowState::Normal: return Qt::WindowNoState;
    case MainWindowState::Maximised: return Qt::WindowMaximized;
    }
    // Reached only for a value outside the three listed states.
    return Qt::WindowMaximized;
}

// From the end of the printer check on, a start-up step that fails is skipped and start-up
// goes on with the next one. Once the program has been asked to end (`ended`), no step runs:
// start-up opens nothing that the end has closed.
template <typename Step>
void runStartUpStep(bool ended, Step&& step)
{
    // Once the end has been asked for, the step is not even started.
    if (ended)
        return;
    // A std::exception thrown by the step is swallowed without a message; an exception of any
    // other type still leaves start-up.
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

// The window has a title bar but no close, minimise or maximise buttons. Comm1 and ProxComm refer
// to the ports that m_meter and m_proxComm own, so they rely on those being built first, and
// m_meter relies on m_services being set before makeSerialPort runs.
NameForm::NameForm(Program& program, NameFormServices services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
    , m_services(std::move(services))
    , m_meter(std::make_unique<MeterPort>(program, makeSerialPort()))
    , m_proxComm(makeSerialPort())
    , m_heldCommand(this, [this](const QString& sign) { showHeldCommandSign(sign); })
    , Comm1(m_meter->Comm1)
    , ProxComm(*m_proxComm)
{
    setObjectName(QStringLiteral("NameForm"));
    setWindowTitle(QStringLiteral("ISO-9000 ESD PROTECTION TEST LOG"));
    setDesignFont(this);
    resize(twips(DesignWidth), twips(DesignHeight));
    // Controls and menus come before the helpers below, which take List1N, NameOrIDTextN and the
    // timers by reference.
    createControls();
    createMenus();

    // TestWindowJustClosed is also handed by reference to NameListSelection, so the meter's hook
    // and the list selection share the same flag.
    m_meter->hooks.setMainWindowEnabled = [this](bool enabled) { setEnabled(enabled); };
    m_meter->hooks.testWindowClosed = [this] { TestWindowJustClosed = FlagTrue; };

    // remoteNames() gives m_remoteNamesNotSetUp when no remote names service was supplied.
    m_identification = new Identification(program, *m_meter, remoteNames());
    m_nameListSelection = new NameListSelection(program, *List1N, *m_identification, TestWindowJustClosed);
    new MeterSimulator(program, *m_meter);
    // Enter in the entry box takes the same path as a key press with code 13.
    connect(NameOrIDTextN, &QLineEdit::returnPressed, this, [this] { NameOrIDTextN_KeyPress(13); });

    // The reader, the reader port, Timer1, ProxCommCheckTimer, the entry box and the ReaderInput
    // buffer are shared between this window and the BadgeReader.
    m_badgeReader = std::make_unique<BadgeReader>(program, *m_identification, *m_meter, remoteNames(), ProxComm,
                                                  *Timer1, *ProxCommCheckTimer, *NameOrIDTextN, ReaderInput);
    // A reading can open a modal window whose event loop must hear the next reading. A serial
    // port announces no new data while its announcement is still being handled, so the
    // reading is handled after the announcement has returned.
    connect(&ProxComm, &AbstractSerialPort::received, this, &NameForm::ProxComm_Receive, Qt::QueuedConnection);
    // Timer1 is single-shot (set in createControls); its one timeout goes to the badge reader.
    connect(Timer1, &QTimer::timeout, this, &NameForm::Timer1_Timer);
    // Badge text from a reader that shares the meter port; decoded, like the reader port's,
    // once the port's announcement has returned.
    m_meter->hooks.sharedPortBadge = [this](const QString& text) {
        // Called from MeterPort::Comm1_Receive for a badge read on the shared meter port; the text
        // goes back to bytes and joins the same buffer that the reader port fills.
        m_badgeReader->appendReaderInput(text.toLatin1());
        // Queued, so decoding runs once Comm1_Receive has returned, just as the reader port's
        // decoding does.
        QMetaObject::invokeMethod(this, &NameForm::HandleGeneralRS232Reading, Qt::QueuedConnection);
    };
}

// Only Enter (13) acts; any other key code is ignored.
void NameForm::NameOrIDTextN_KeyPress(int keyCode)
{
    if (keyCode == 13)
        m_identification->IdentifyTypedEntry(*NameOrIDTextN);
}

NameForm::~NameForm() = default;

RemoteNamesDatabase& NameForm::remoteNames()
{
    return m_services.remoteNames ? *m_services.remoteNames : m_remoteNamesNotSetUp;
}

// A supplied factory takes precedence, so the caller decides what kind of port both ports are;
// without one each port is a SerialPort.
std::unique_ptr<AbstractSerialPort> NameForm::makeSerialPort() const
{
    if (m_services.makeSerialPort)
        return m_services.makeSerialPort();
    return std::make_unique<SerialPort>();
}

// Positions are given in twips, as designed; the entry lines, the list and the grids are placed
// again by arrangeEntryLines and Form_Resize.
void NameForm::createControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    SelectYourNameLabel = makeLabel(client, twipsRect(0, 75, 9015, 375), Qt::AlignHCenter | Qt::AlignTop);
    SelectYourNameLabel->setText(
        QStringLiteral("Please Select Your Name (click with mouse, or use arrow keys, or type in name or line number, "
                       "and press Enter)"));
    SelectYourNameLabel->setFont(designFont(QStringLiteral("Times New Roman"), 9));
    // Timer2 blinks this label between the colour set here (read back in Form_Load as
    // SelectLabelColor) and BgrRed.
    setForeColour(SelectYourNameLabel, BgrDarkRed);

    List1N = new QListView(client);
    List1N->setGeometry(twipsRect(120, 360, 8895, 375));
    List1N->setUniformItemSizes(true);
    // The list shows the program's name list and uses its selection model, so a selection made in
    // the program shows here too.
    List1N->setModel(&m_program.nameList);
    List1N->setSelectionModel(m_program.nameList.selectionModel());
    List1N->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The lines of the typed and badge modes span the designed width, their texts centred
    // over the entry box.
    const Qt::Alignment entryLine = Qt::AlignHCenter | Qt::AlignTop;
    // The designed tops and heights of these lines are repeated in the table in arrangeEntryLines;
    // the two places must change together.
    TimeLabel = makeLabel(client, twipsRect(0, 720, 8895, 615), entryLine);
    WelcomeLabel = makeLabel(client, twipsRect(0, 1680, 8895, 615), entryLine);
    TypeYourNameLabel = makeLabel(client, twipsRect(0, 2520, 8895, 1215), entryLine);
    MoreNameLabel = makeLabel(client, twipsRect(0, 3840, 8895, 495), entryLine);
    NameOrIDTextN = new QLineEdit(client);
    NameOrIDTextN->setGeometry(twipsRect(1800, 4680, 5175, 375));
    LastPersonLabel = makeLabel(client, twipsRect(0, 5400, 8895, 495), entryLine);
    // Arranged on the last person's line; arrangeEntryLines moves it along with that line.
    CustomerImage = new PlainLabel(client);
    CustomerImage->setGeometry(twipsRect(1800, 5400, 1095, 495));

    StationStatusLabel = makeLabel(client, twipsRect(3240, 0, 1455, 255), Qt::AlignHCenter | Qt::AlignTop);
    StationStatusLabel->setText(QStringLiteral("Station status"));
    StationStatusLabel->setFont(designFont(QStringLiteral("Times New Roman"), 12));
    // Grid and heading start hidden; ArrangeMainScreen hides every main control and then shows
    // those of the mode in use.
    StationStatusGrid = makeGrid(client, twipsRect(120, 360, 1095, 375));
    LogLabel = makeLabel(client, twipsRect(120, 3600, 2175, 375), Qt::AlignHCenter | Qt::AlignTop);
    LogLabel->setText(QStringLiteral("Measurement Log"));
    LogLabel->setFont(designFont(QStringLiteral("Arial"), 12));
    LogGrid = makeGrid(client, twipsRect(120, 4200, 1215, 375));
    StationStatusLabel->hide();
    LogLabel->hide();

    // The status bar holds only the held-command sign and stays hidden until showHeldCommandSign
    // gets a non-empty one.
    HeldCommandLabel = new PlainLabel(this);
    HeldCommandLabel->setObjectName(QStringLiteral("HeldCommandLabel"));
    HeldCommandLabel->setWordWrap(true);
    statusBar()->addWidget(HeldCommandLabel, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();

    // One-second clock, started by startClock once start-up has reached it.
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &NameForm::Timer2_Timer);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // Not connected here; it is handed to the BadgeReader.
    ProxCommCheckTimer = new QTimer(this);
    // Started and stopped through syncPasswordExpirationTimer; Form_Load and Form_Unload stop it.
    PasswordExpirationTimer = new QTimer(this);
    PasswordExpirationTimer->setInterval(PasswordExpirationInterval);
    connect(PasswordExpirationTimer, &QTimer::timeout, this, &NameForm::PasswordExpirationTimer_Timer);
    CheckClosedComportsTimer = new QTimer(this);
    // Every 60 s until StartRemoteStations sets the interval that RemoteStations returns.
    CheckClosedComportsTimer->setInterval(60000);
    connect(CheckClosedComportsTimer, &QTimer::timeout, this, &NameForm::CheckClosedComportsTimer_Timer);
}

// Stores each created menu and action in its NameForm field through the pointer to member and
// registers each non-separator item with its path. An item is enabled only once it has a command
// and is allowed, as refreshMenuItem requires both.
void NameForm::createMenus()
{
    for (const MenuDesign& menuDesign : menuBarDesign()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(menuDesign.caption));
        menu->setObjectName(QString::fromLatin1(menuDesign.name));
        this->*menuDesign.menu = menu;
        for (const MenuItemDesign& itemDesign : menuDesign.items) {
            QAction* item = itemDesign.item ? menu->addAction(QString::fromLatin1(itemDesign.caption))
                                            : menu->addSeparator();
            item->setObjectName(QString::fromLatin1(itemDesign.name));
            if (!itemDesign.item)
                continue;
            this->*itemDesign.item = item;
            m_menuItems.insert(item, MenuItemState{menuPath(*menu, *item)});
            refreshMenuItem(item);
        }
    }

    // The three administrator menus run the admin gate each time they are about to open.
    for (QMenu* gated : {mnuReports, mnuSetup, mnuTools})
        connect(gated, &QMenu::aboutToShow, this, &NameForm::AdminMenuTitle_Click);

    // Items that never get a command through setMenuCommand stay disabled.
    setMenuCommand(mnuExit, [this] { mnuExit_Click(); });
    // The admin session is fetched when the item is clicked, not when the command is set.
    setMenuCommand(mnuChangeEmployeePassword, [this] { mnuChangeEmployeePassword_Click(m_program.adminSession()); });
    setMenuCommand(mnuChangePassWord, [this] { mnuChangePassWord_Click(m_program.adminSession()); });
    setMenuCommand(mnuUsePassWord, [this] { mnuUsePassWord_Click(m_program.adminSession()); });
}

// Earlier triggered connections to this window are dropped first, so a second call replaces the
// command instead of adding another.
void NameForm::setMenuCommand(QAction* item, std::function<void()> command)
{
    disconnect(item, &QAction::triggered, this, nullptr);
    connect(item, &QAction::triggered, this, [this, item, command = std::move(command)] {
        // After every command the expiry timer is brought in line with the admin session, which
        // the command may have changed.
        const auto run = [this, command] {
            command();
            syncPasswordExpirationTimer();
        };
        // The program's end is never put off.
        if (item == mnuExit) {
            // Exit bypasses m_heldCommand and runs at once.
            run();
            return;
        }
        // A command may start long work, which would hold a wait it came in (an import, a
        // remote look-up of the test window), or work on what the work that asks a question
        // is about to replace (the names an import writes after its notices).
        m_heldCommand.choose(m_menuItems.value(item).path, run);
    });
    // operator[] adds a state for an item not registered in createMenus.
    m_menuItems[item].hasCommand = true;
    refreshMenuItem(item);
}

// An empty sign hides the status bar, a non-empty one shows it.
void NameForm::showHeldCommandSign(const QString& sign)
{
    HeldCommandLabel->setText(sign);
    statusBar()->setVisible(!sign.isEmpty());
    // The window's client area has grown or shrunk by the status bar.
    layout()->activate();
    // The layout is activated first, so centralWidget()->height() in Form_Resize already reflects
    // the added or removed status bar.
    Form_Resize();
}

// value() gives a default state for an item not in the map.
void NameForm::refreshMenuItem(QAction* item)
{
    const MenuItemState state = m_menuItems.value(item);
    item->setEnabled(state.hasCommand && state.allowed);
}

// Returns Refused when another copy holds the same title or the program folder is held elsewhere,
// after Form_Unload has undone what was taken; otherwise Running, also when the end was asked for
// during the printer check.
StartUpOutcome NameForm::Form_Load()
{
    Program& p = m_program;
    const BusyCursor busy(p.ui);

    // Administrator lock, port readiness and the closed-ports check are reset before any step
    // runs.
    p.login.AdminUnlocked = 0;
    PortsReady = 0;
    CheckClosedComportsTimer->stop();

    // The settings come first, so that a printer problem goes to the site's operations file as
    // every later message does.
    runStartUpStep(m_unloaded, [&] { ReadSettingsFile(p); });
    {
        // The check window lives only for this block and goes away once the check is over.
        PrinterCheckForm printerCheck(this);
        printerCheck.show();
        // An end asked for meanwhile ends the check too.
        if (!CheckPrinter(p.clock, [this] { return m_unloaded || m_services.printerReady(); })) {
            runStartUpStep(m_unloaded, [&] {
                ShowMessage(p.messages(),
                            QStringLiteral("Printer problem - Make sure a printer is selected and has the proper "
                                           "driver"),
                            15);
            });
        }
    }

    // After an end asked for during the check, nothing more starts.
    if (m_unloaded)
        return StartUpOutcome::Running;
    runStartUpStep(m_unloaded, [&] { p.run.MainTitle = MainTitleOf(p); });

    // The same text is the window title and the key of the single-copy lock, so a second copy with
    // the same company and title is refused.
    const QString title = p.settings.CompanyName + p.run.MainTitle;
    if (!m_singleCopy.acquire(title, m_services.singleCopyFolder)) {
        runStartUpStep(m_unloaded, [&] { ShowMessage(p.messages(), SecondCopyMessage, 2); });
        // Form_Unload stops timers, closes ports and releases the single-copy lock before the
        // refusal is returned.
        Form_Unload();
        return StartUpOutcome::Refused;
    }
    if (m_folderClaim.claim(p.files.ProgramDir) == FolderClaim::Outcome::HeldElsewhere) {
        runStartUpStep(m_unloaded, [&] {
            ShowMessage(p.messages(), SecondProgramMessage(p.files.ProgramDir, m_folderClaim.holder()), 2);
        });
        Form_Unload();
        return StartUpOutcome::Refused;
    }

    // Tests that waited for the log when the program last ended go in before any new one.
    runStartUpStep(m_unloaded, [&] { MovePendingLogLines(p.testLog()); });
    runStartUpStep(m_unloaded, [&] {
        ScreenSaverWasActive = IsScreenSaverActive();
        if (p.settings.DisableScreenSaver)
            SetScreenSaverActive(0);
    });
    runStartUpStep(m_unloaded, [&] { StartAdminGate(p.adminSession()); });
    // Read back after the settings have been read; these are the colours that Timer2's blinking
    // returns to.
    SelectLabelColor = foreColourOf(SelectYourNameLabel);
    TypeLabelColor = foreColourOf(TypeYourNameLabel);
    // Start-up counts as if a test window had just closed.
    TestWindowJustClosed = FlagTrue;
    runStartUpStep(m_unloaded, [&] { EnableMenues(); });
    // The stations start from the names read here; what the read has to say comes once they
    // run, where no later start-up message takes its place.
    Outcome namesRead;
    runStartUpStep(m_unloaded, [&] { namesRead = LoadNamesFile(p.names()); });

    runStartUpStep(m_unloaded, [&] {
        setWindowTitle(title);
        // The window state from the settings is set before the window is first shown.
        setWindowState(qtWindowState(StartUpWindowState(p.settings)));
    });
    runStartUpStep(m_unloaded, [&] { ArrangeMainScreen(); });
    runStartUpStep(m_unloaded, [&] { loadCustomerLogo(); });
    runStartUpStep(m_unloaded, [&] { showBackGroundColor(); });
    // Not a guarded step: the window is shown even when earlier steps failed.
    show();

    runStartUpStep(m_unloaded, [&] {
        if (m_services.showStartUpTitleWindow)
            m_services.showStartUpTitleWindow(this);
    });
    // Stopped here; syncPasswordExpirationTimer starts it after an administrator action.
    PasswordExpirationTimer->stop();

    runStartUpStep(m_unloaded, [&] {
        const QString mapProblem = PortMapProblemText(p.files.ProgramDir);
        if (!mapProblem.isEmpty())
            ShowMessageWindow(p.messages(), PortProblemCaption(), mapProblem, 16, FlagTrue);
    });
    // More than one remote meter means server mode; zero or one means a single station.
    if (p.settings.NumberOfRemoteMeters > 1)
        startStationServer();
    else
        startSingleStation();
    runStartUpStep(m_unloaded, [&] { ShowOutcome(p.messages(), namesRead); });
    // Queued, so the import starts only after Form_Load has returned and the event loop runs.
    if (p.settings.NamesDbUsage == NamesUsage::DatabaseFirst && !m_unloaded)
        QMetaObject::invokeMethod(this, &NameForm::importRemoteNames, Qt::QueuedConnection);
    return StartUpOutcome::Running;
}

// Server start-up: remote stations, a note on connecting, the scheduler, then the clock.
void NameForm::startStationServer()
{
    Program& p = m_program;
    runStartUpStep(m_unloaded, [&] { StartRemoteStations(); });
    runStartUpStep(m_unloaded, [&] {
        ShowMessage(p.messages(), QStringLiteral("Allow several minutes for connecting if using wireless connections."),
                    2);
    });
    runStartUpStep(m_unloaded, [&] {
        // Focus returns to the entry box only when the scheduler window was shown.
        if (restartScheduler(QStringLiteral("The AutoEmail task scheduler will be restarted but hidden."))) {
            activateWindow();
            NameOrIDTextN->setFocus();
        }
    });
    startClock();
}

void NameForm::startSingleStation()
{
    Program& p = m_program;
    // Ports count as ready before they are opened.
    PortsReady = FlagTrue;
    runStartUpStep(m_unloaded, [&] {
        if (!NameOrIDTextN->isHidden())
            NameOrIDTextN->setFocus();
    });
    runStartUpStep(m_unloaded, [&] {
        Timer1->stop();
        // The reader port opens only for a serial kind of badge reader.
        if (BarCode::IsSerialReader(p.settings.BarCodeFlag))
            OpenProxComm();
    });
    // The meter's reply collector is handed over together with the port it belongs to.
    runStartUpStep(m_unloaded, [&] { OpenStartUpMeterPort(p, Comm1, m_meter->reply()); });
    runStartUpStep(m_unloaded, [&] {
        // The message is shown only while the entry box is visible; otherwise the scheduler is
        // shown without a message.
        const bool typedEntry = !NameOrIDTextN->isHidden();
        const bool restarted =
            restartScheduler(typedEntry ? QStringLiteral("The AutoEmail task scheduler will be restarted but hidden "
                                                         "since the employee selection mode is set for badge scanning.")
                                        : QString());
        if (restarted && typedEntry) {
            activateWindow();
            NameOrIDTextN->setFocus();
        }
    });
    startClock();
}

// The clock runs in both modes: a station server checks the names file as a single station does.
void NameForm::startClock()
{
    // With the count at 0 the first names check comes on the 16th tick of Timer2.
    ClockTickCount = 0;
    if (!m_unloaded)
        Timer2->start();
}

// The names of the remote employee database come once the station runs: it tests from the names
// file meanwhile, as it does while the database cannot answer, however long the database takes.
// Put off while a wait is open, as the import would hold that wait for as long as it runs.
void NameForm::importRemoteNames()
{
    // WhenNoWaitOpen puts the import off until no wait is open; m_unloaded is checked again when
    // it finally runs.
    WhenNoWaitOpen(this, [this] {
        if (!m_unloaded)
            remoteNames().ImportNamesFromRemoteDb();
    });
}

// The scheduler window comes back, hidden, when it was running at the last exit. Without a
// scheduler nothing is said, as nothing is restarted.
bool NameForm::restartScheduler(const QString& message)
{
    // False, with nothing shown, when auto-start is off or no scheduler service was supplied.
    const Settings& s = m_program.settings;
    if (!s.AutoStartEmailServer || !m_services.showScheduler)
        return false;
    if (!message.isEmpty())
        ShowMessage(m_program.messages(), message, 2);
    // The argument tells the scheduler whether it may start minimised.
    m_services.showScheduler(s.AllowMinimizedStartup != 0);
    return true;
}

// m_unloaded is set last, after screen saver, remote stations, timers, meter port, reader port and
// single-copy lock; from then on closeEvent accepts.
void NameForm::Form_Unload()
{
    RestoreScreenSaver(m_program, ScreenSaverWasActive);
    CloseRemoteComStations();
    Timer2->stop();
    Timer1->stop();
    PasswordExpirationTimer->stop();
    CheckClosedComportsTimer->stop();
    // Closes the meter's port; the MeterPort object itself stays.
    Comm1.close();
    m_badgeReader->CloseProxComm();
    m_singleCopy.release();
    m_unloaded = true;
}

void NameForm::mnuExit_Click()
{
    // The timer is synced even when the password check fails.
    const Flag passed = CheckPassWord(m_program.adminSession());
    syncPasswordExpirationTimer();
    if (!passed)
        return;
    // A test that no file took is in memory only: a person decides whether the end's last
    // attempts to keep it will do.
    if (const QString question = HeldLogLinesEndQuestion(m_program.testLog()); !question.isEmpty()
        && m_program.ui.messageBox(question, BoxButtons::YesNoDefaultNo, BoxIcon::Warning) != BoxAnswer::Yes)
        return;
    EndProgram();
}

// The closing steps run only once, guarded by m_unloaded; QCoreApplication::exit is called on
// every request.
void NameForm::EndProgram()
{
    if (!m_unloaded) {
        closeOtherWindows();
        Form_Unload();
        close();
        // close() goes through because Form_Unload has just set m_unloaded.
        emit ended();
    }
    // Every event loop is left, nested ones too, and one that starts while the stack unwinds
    // returns at once: no window can refuse or outlast the end. A second request (another
    // signal) asks the same again.
    QCoreApplication::exit(0);
}

// Windows are collected first and held by QPointer, as reject() may destroy a window; the pointer
// is then null and hide() is skipped.
void NameForm::closeOtherWindows()
{
    // Modal windows and message windows close as their Cancel closes them, whatever their own
    // loops were waiting for; windows that refuse to close by themselves are hidden.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows) {
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        if (window)
            window->hide();
    }
}

// The qualified name calls the namespace function of the admin gate instead of this member.
void NameForm::AdminMenuTitle_Click()
{
    korvale::AdminMenuTitle_Click(m_program.adminSession());
    syncPasswordExpirationTimer();
}

void NameForm::PasswordExpirationTimer_Timer()
{
    korvale::PasswordExpirationTimer_Timer(m_program.adminSession());
    syncPasswordExpirationTimer();
}

// A countdown already running is left alone, so repeated syncs do not restart it; it starts only
// when the session wants it and it is stopped.
void NameForm::syncPasswordExpirationTimer()
{
    if (!PasswordExpirationTimerRunning(m_program.adminSession()))
        PasswordExpirationTimer->stop();
    else if (!PasswordExpirationTimer->isActive())
        PasswordExpirationTimer->start();
}

// Rules name items by object name; a rule whose item is not found is skipped, and the allowed flag
// only counts together with hasCommand.
void NameForm::EnableMenues()
{
    for (const MenuItemEnabling& rule : EnableMenuesFor(m_program.settings, m_program.edition.Edition)) {
        auto* item = menuBar()->findChild<QAction*>(QString(rule.item));
        if (!item)
            continue;
        m_menuItems[item].allowed = rule.enabled;
        refreshMenuItem(item);
    }
}

// Every main control is hidden, then only the controls of the mode in use are shown again.
void NameForm::ArrangeMainScreen()
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             SelectYourNameLabel, NameOrIDTextN, List1N, TimeLabel, WelcomeLabel, LastPersonLabel, MoreNameLabel,
             StationStatusGrid, LogGrid, StationStatusLabel, LogLabel, TypeYourNameLabel})
        control->hide();
    LastPersonLabel->clear();

    const MainScreenArrangement a = ArrangeMainScreenFor(m_program.settings, m_program.language);
    // In server mode the stations start here only once ports are ready; startStationServer starts
    // them during start-up.
    if (a.mode == MainScreenArrangement::Mode::StationServer) {
        if (PortsReady)
            StartRemoteStations();
        return;
    }
    // Outside server mode the closed-ports check is off.
    CheckClosedComportsTimer->stop();

    if (a.mode == MainScreenArrangement::Mode::NameList) {
        List1N->show();
        SelectYourNameLabel->show();
    } else {
        for (QWidget* control :
             std::initializer_list<QWidget*>{TimeLabel, NameOrIDTextN, TypeYourNameLabel, WelcomeLabel})
            control->show();
        WelcomeLabel->setText(a.welcomeText);
        LastPersonLabel->setVisible(a.showLastPerson);
        TypeYourNameLabel->setText(a.promptText);
        MoreNameLabel->setText(a.moreNameText);
    }
    // The extra name line follows the arrangement in both list and typed modes.
    MoreNameLabel->setVisible(a.showMoreName);

    // Placed after visibility is set, as only visible lines push the lines below them down.
    arrangeEntryLines();
    if (!NameOrIDTextN->isHidden() && isVisible())
        NameOrIDTextN->setFocus();

    QPalette palette = NameOrIDTextN->palette();
    // With hideEnteredText the text colour equals the base colour, so typed characters are not
    // visible; otherwise they are black.
    palette.setColor(QPalette::Text, a.hideEnteredText ? palette.color(QPalette::Base) : QColor(Qt::black));
    NameOrIDTextN->setPalette(palette);
}

void NameForm::StartRemoteStations()
{
    const Settings& s = m_program.settings;
    MoreNameLabel->hide();

    // Clamped, so a setting of -3 gives no rows and a setting above MaxRemoteMeters gives
    // MaxRemoteMeters rows.
    const int stations = std::clamp<qint32>(s.NumberOfRemoteMeters, 0, MaxRemoteMeters);
    setColumns(StationStatusGrid, {QStringLiteral("Station"), QStringLiteral("Name"), QStringLiteral("Stat"),
                                   QStringLiteral("Action"), QStringLiteral("Employee ID"),
                                   QStringLiteral("Employee Name"), QStringLiteral("Readings")});
    StationStatusGrid->setRowCount(stations);
    for (int station = 0; station < stations; ++station) {
        // Station numbers shown from 1, row 0 being station 1.
        setCell(StationStatusGrid, station, 0, SignedNumberText(station + 1));
        setCell(StationStatusGrid, station, 1, s.StationName[size_t(station)]);
    }
    setColumns(LogGrid, {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Sta#"),
                         QStringLiteral("Employee Name"), QStringLiteral("Employee ID"), QStringLiteral("Test Status"),
                         QStringLiteral("Wrist"), QStringLiteral("L foot"), QStringLiteral("R foot")});
    LogGrid->setRowCount(1);
    // Each column's share of the grid's width, as designed; none narrower than its texts.
    m_statusColumns = GridColumns(StationStatusGrid, {0.04, 0.07, 0.05, 0.17, 0.1, 0.2, 0.37});
    m_logColumns = GridColumns(LogGrid, {0.08, 0.08, 0.04, 0.192, 0.125, 0.101, 0.125, 0.125, 0.125});
    for (QWidget* control : std::initializer_list<QWidget*>{StationStatusGrid, LogGrid, StationStatusLabel, LogLabel})
        control->show();
    Form_Resize();

    // The single station's ports give way to the stations'.
    for (AbstractSerialPort* port : {&ProxComm, &Comm1}) {
        // Only a port that has a number from 1 to 255 is closed; a port without a number set is
        // left alone.
        if (port->commPort() >= 1 && port->commPort() <= 255)
            port->close();
    }
    // Without a RemoteStations object the ports only count as ready.
    if (!m_remoteStations) {
        PortsReady = FlagTrue;
        return;
    }
    // A positive interval arms the periodic check; zero or less leaves the timer as it was.
    if (const int interval = m_remoteStations->StartRemoteStations(PortsReady); interval > 0) {
        CheckClosedComportsTimer->setInterval(interval);
        CheckClosedComportsTimer->start();
    }
}

// Any grid other than LogGrid counts as the status grid.
void NameForm::StationGridCellChanged(QTableWidget* grid, int row, int column)
{
    (grid == LogGrid ? m_logColumns : m_statusColumns).noteCell(row, column);
}

// Needed before StartRemoteStations for the stations to start at all.
void NameForm::setRemoteStations(std::unique_ptr<RemoteStations> stations)
{
    m_remoteStations = std::move(stations);
}

void NameForm::CheckClosedComportsTimer_Timer()
{
    if (m_remoteStations)
        m_remoteStations->CheckClosedComports(PortsReady);
}

void NameForm::CloseRemoteComStations()
{
    if (m_remoteStations)
        m_remoteStations->CloseRemoteComStations();
}

// These handlers only forward to the BadgeReader, which keeps the reader state.
void NameForm::OpenProxComm()
{
    m_badgeReader->OpenProxComm();
}

void NameForm::ProxComm_Receive()
{
    m_badgeReader->ProxComm_Receive();
}

void NameForm::Timer1_Timer()
{
    m_badgeReader->Timer1_Timer();
}

void NameForm::HandleGeneralRS232Reading()
{
    m_badgeReader->HandleGeneralRS232Reading();
}

void NameForm::HandleProximityReading()
{
    m_badgeReader->HandleProximityReading();
}

// Both grids are placed for every resize, visible or not. Sizes are worked in twips and twips()
// turns them into pixels; for example a window 9000 twips high makes the list at most 7880 twips
// high and offers the status grid 9000 × 1.9 / 3 = 5700 twips.
void NameForm::Form_Resize()
{
    // Sizes in twips of the window's outer size, as the layout was designed.
    const int width = frameGeometry().width() * TwipsPerPixel;
    const int height = frameGeometry().height() * TwipsPerPixel;
    const int clientHeight = centralWidget()->height();

    // The prompt over the name list takes the lines its text needs; the list starts below it
    // and ends inside the window.
    const int w = width - 100;
    // w is the width less 100 twips; the prompt is widened to it and grows to the height its text
    // needs, never below 375 twips.
    if (w > 0)
        SelectYourNameLabel->resize(twips(w), SelectYourNameLabel->height());
    SelectYourNameLabel->resize(SelectYourNameLabel->width(),
                                std::max(twips(375), SelectYourNameLabel->heightForWidth(SelectYourNameLabel->width())));
    // The list starts just below the prompt, never higher than 360 twips.
    List1N->move(List1N->x(), std::max(twips(360), SelectYourNameLabel->geometry().bottom() + 1));
    if (width - 370 > 0)
        List1N->resize(twips(width - 370), List1N->height());
    if (height - 1120 > 0)
        List1N->resize(List1N->width(), std::min(twips(height - 1120), clientHeight - List1N->y() - twips(60)));
    if (w > 0) {
        // Both grids take 98.5 % of w.
        StationStatusGrid->resize(twips(int(0.985 * w)), StationStatusGrid->height());
        LogGrid->resize(twips(int(0.985 * w)), LogGrid->height());
    }

    // The grid headings as large as their texts; the station grid as tall as its rows.
    for (QLabel* label : {StationStatusLabel, LogLabel})
        label->resize(label->sizeHint().expandedTo(label->size()));
    // The station grid is kept below its heading.
    StationStatusGrid->move(StationStatusGrid->x(), std::max(StationStatusGrid->y(), StationStatusLabel->geometry().bottom() + 1));
    if (height > 100) {
        const int gridTop = StationStatusGrid->y();
        int gridHeight = twips(int(height * 1.9 / 3));
        const QTableWidget* grid = StationStatusGrid;
        const int rowHeight = grid->rowCount() > 0 ? grid->rowHeight(0) : grid->verticalHeader()->defaultSectionSize();
        // The stations and one more row, or more where the header is taller than a row.
        const int rows = std::max(twips((m_program.settings.NumberOfRemoteMeters + 1) * rowHeight * TwipsPerPixel + 80),
                                  grid->horizontalHeader()->sizeHint().height()
                                      + m_program.settings.NumberOfRemoteMeters * rowHeight + 2 * grid->frameWidth());
        if (rows < gridHeight)
            gridHeight = rows;
        StationStatusGrid->resize(StationStatusGrid->width(), gridHeight);
        // The log grid starts below the station grid with a gap of 4 % of the height or the
        // heading's height, whichever is larger.
        const int logTop = gridTop + gridHeight + std::max(twips(int(height * 0.04)), LogLabel->height());
        // 85 % of what the station grid leaves, cut off 60 twips above the client bottom; with d
        // at 0 or less the log grid keeps its place.
        const int d =
            std::min(twips(int((height - gridHeight * TwipsPerPixel) * 0.85)), clientHeight - logTop - twips(60));
        if (d > 0)
            LogGrid->setGeometry(LogGrid->x(), logTop, LogGrid->width(), d);
    }
    // Columns are refitted to the new widths after both grids have been sized.
    m_statusColumns.fit();
    m_logColumns.fit();

    // Headings are centred on w.
    for (QLabel* label : {StationStatusLabel, LogLabel})
        label->move(twips(w) / 2 - label->width() / 2, label->y());
    // The log heading sits right above the log grid once that grid starts more than 200 twips
    // down.
    if (LogGrid->y() * TwipsPerPixel - 200 > 0)
        LogLabel->move(LogLabel->x(), LogGrid->y() - LogLabel->height());

    arrangeEntryLines();
    // The window state is checked after every resize.
    keepMaximised();
}

// `below` is the bottom of the last visible line. If TypeYourNameLabel at 2520 twips needs 1500
// twips it ends at 4020, so MoreNameLabel, designed at 3840, moves down to 4020 when visible;
// hidden lines are placed but push nothing.
void NameForm::arrangeEntryLines()
{
    // The typed and badge entry stands in the middle of the window, its lines one below the
    // other at their designed places or lower, each as tall as its text needs.
    const QWidget* client = centralWidget();
    // The lines are never narrower than the designed 8895 twips.
    const int lineWidth = std::max(twips(8895), client->width());
    // Left edge of the 5175-twip entry box, centred in the line width.
    const int entryLeft = (lineWidth - twips(5175)) / 2;
    const struct {
        QWidget* control;
        int designTop;
        int designHeight;
    } lines[] = {{TimeLabel, 720, 615},         {WelcomeLabel, 1680, 615},   {TypeYourNameLabel, 2520, 1215},
                 {MoreNameLabel, 3840, 495},    {NameOrIDTextN, 4680, 375},  {LastPersonLabel, 5400, 495}};
    int below = 0;
    for (const auto& line : lines) {
        const int top = std::max(twips(line.designTop), below);
        int lineHeight = twips(line.designHeight);
        // Labels span the full line and grow to their text's height; the other control (the entry
        // box) keeps the box width and at least its size hint's height.
        if (auto* label = qobject_cast<QLabel*>(line.control)) {
            label->setGeometry(0, top, lineWidth, lineHeight);
            lineHeight = std::max(lineHeight, label->heightForWidth(lineWidth));
            label->resize(lineWidth, lineHeight);
        } else {
            lineHeight = std::max(lineHeight, line.control->sizeHint().height());
            line.control->setGeometry(entryLeft, top, twips(5175), lineHeight);
        }
        if (!line.control->isHidden())
            below = top + lineHeight;
    }
    // The logo sits at the entry box's left edge on the last person's line.
    CustomerImage->move(entryLeft, LastPersonLabel->y());
}

void NameForm::keepMaximised()
{
    // While the administrator is unlocked, the window may take any state.
    if (m_program.login.AdminUnlocked)
        return;
    const MainWindowState now = mainWindowStateOf(windowState());
    const MainWindowState kept = KeptWindowState(now, m_program.settings);
    if (kept == now)
        return;
    // Changing the state from within its own change event is not reliable on every
    // platform, so it is done once the event has been handled.
    QTimer::singleShot(0, this, [this, kept] {
        if (!m_unloaded)
            setWindowState(qtWindowState(kept));
    });
}

void NameForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void NameForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepMaximised();
}

// Accepted only after Form_Unload, so the close() in EndProgram goes through and any other close
// is refused.
void NameForm::closeEvent(QCloseEvent* event)
{
    // The window has no close button; only File > Exit ends the program.
    if (m_unloaded)
        event->accept();
    else
        event->ignore();
}

void NameForm::showBackGroundColor()
{
    const qint32 colour = m_program.settings.BackGroundColor;
    // With the system bit set the widgets keep their system colours.
    if (quint32(colour) & BackColour::SystemBit)
        return;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{centralWidget(), SelectYourNameLabel, StationStatusLabel, LogLabel})
        setBackColour(widget, colour);
}

void NameForm::loadCustomerLogo()
{
    const QPixmap logo = LoadPictureFile(m_program.messages(), m_program.files.CustomerLogoPath);
    CustomerImage->setPixmap(logo);
    // A picture that did not load leaves the designed size.
    if (!logo.isNull())
        CustomerImage->resize(logo.size());
}

// A test counts as running while the press-button window's flag is set (MeterPort::pressForm) or
// while the test window is open.
bool NameForm::testRunning() const
{
    return m_program.test.TestInProgress != 0 || m_meter->testWindow() != nullptr;
}

void NameForm::Timer2_Timer()
{
    Program& p = m_program;

    // The names check runs on the 16th tick; while a test runs the count stays at 15, so the check
    // runs on the first tick after the test ends.
    if (ClockTickCount >= 15) {
        // Reading the names file again moves the employees and the name list's selection,
        // so while a test runs the check waits for its end.
        if (!testRunning()) {
            const bool running = Timer2->isActive();
            // Stopped during the re-read, so a message window it shows cannot run this handler
            // again in its own event loop; restarted only when it had been running.
            Timer2->stop();
            ReReadNamesFileIfNeeded(p.names(), p.messages());
            if (running)
                Timer2->start();
            ClockTickCount = 0;
        }
    } else {
        ++ClockTickCount;
    }

    // A station server has no clock line and no blinking prompt.
    if (p.settings.NumberOfRemoteMeters > 1)
        return;

    // Name list mode: each tick flips the prompt between its own colour and red, and nothing more.
    if (!p.settings.DontShowNamesFlag) {
        PromptBlinkPhase = toFlag(!PromptBlinkPhase);
        setForeColour(SelectYourNameLabel, PromptBlinkPhase ? SelectLabelColor : BgrRed);
        return;
    }

    TimeLabel->setText(ClockText(p.formats, p.clock.now()));
    // When no text is given, the last person's line keeps what it showed.
    if (const std::optional<QString> lastPerson = LastPersonText(p.settings, p.language, p.test))
        LastPersonLabel->setText(*lastPerson);
    PromptBlinkPhase = toFlag(!PromptBlinkPhase);
    // Entry mode: the prompt flips between its own colour and black.
    setForeColour(TypeYourNameLabel, PromptBlinkPhase ? TypeLabelColor : BgrBlack);
}

}  // namespace korvale
