/*
 * Builds the table of scenes the window test opens, one for each window or state of the program.
 * Each entry is a name, a function that opens the scene on a GalleryStation and, optionally, a
 * check of how that scene's controls line up. GalleryStation fills a test folder with help files,
 * a report schedule, a logo and a three-person names file, reads the names and builds the main
 * NameForm. Its fromData swaps each piece of data text for a planted string when one is given.
 * Each scene's windows() lists the top-level widgets shown right now; the Scene classes differ in
 * who owns those windows and how they find them.
 */
#include "WindowGallery.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "EventWait.h"
#include "TimerEvents.h"
#include "admin/ui/LimitsForm.h"
#include "admin/ui/LogSortForm.h"
#include "admin/ui/ModForm.h"
#include "admin/ui/NamesForm.h"
#include "admin/ui/SickForm.h"
#include "admin/ui/UnKnowFo.h"
#include "common/HelpFile.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/ui/ErrMsgFrm.h"
#include "common/ui/InputPrompt.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PassForm.h"
#include "common/ui/QtUserInteraction.h"
#include "launcher/OpenBrowserForm.h"
#include "mail/ScheduleFile.h"
#include "mail/ui/AutoFrm.h"
#include "mail/ui/SmtpForm.h"
#include "remotedb/ui/DbForm.h"
#include "remotedb/ui/DbLogFrm.h"
#include "reports/ReportPrompts.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"
#include "server/ui/StationForm.h"
#include "server/ui/StationServerWindow.h"
#include "setup/ui/CertExForm.h"
#include "setup/ui/ConFigReaderForm.h"
#include "setup/ui/Configform.h"
#include "setup/ui/DirForm.h"
#include "setup/ui/HelpForm.h"
#include "setup/ui/SelConfigForm.h"
#include "setup/ui/TitleForm.h"
#include "setup/ui/TitleMorvena.h"
#include "setup/ui/TitleOther.h"
#include "setup/ui/TitleVanteo.h"
#include "station/RemoteNamesDatabase.h"
#include "station/ui/Admission.h"
#include "station/ui/CartoonForm.h"
#include "station/ui/MeterPort.h"
#include "station/ui/NameForm.h"
#include "station/ui/PressForm.h"
#include "station/ui/PrinterCheckForm.h"
#include "station/ui/RS232Form.h"
#include "station/ui/SimForm.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>

#include <cstdlib>

namespace korvale::test {

namespace {

using namespace std::chrono_literals;

// A line of the names file of a networked station, as long as a broken file can make one.
const QString LongNetListLine = QStringLiteral("/mnt/stations/") + QString(10000, QLatin1Char('x'));

// The scheduled reports of a site.
const QByteArray Schedule = "; The reports of the quality office\r\n"
                            "MoTuWeThFr 07:30 DailyLog ALL quality@example.com\r\n"
                            "Mo 06:00G-05 Exception24 PRD production.lead@example.com;quality@example.com\r\n"
                            "Mo 05:00 LogSort ALL no 3/16/2026 05:00\r\n";

// Each column heading of the scheduler starts where its column's text starts in the edit box
// (a pixel either way), or, where the heading before it is too wide for its column, a letter
// or two after that heading's text.
QStringList schedulerHeadingFaults(const std::vector<QWidget*>& windows)
{
    // The scene's first window is taken as the scheduler form; the table pairs this check with the
    // scheduler scene only.
    const auto* form = qobject_cast<const AutoFrm*>(windows.front());
    const QPlainTextEdit* edit = form->GenEdit;
    // The longest line reaches every column.
    QTextBlock longest = edit->document()->firstBlock();
    // Ties keep the first of the longest blocks.
    for (QTextBlock block = longest; block.isValid(); block = block.next()) {
        if (block.length() > longest.length())
            longest = block;
    }
    // Gives the x, in form coordinates, of a cursor placed column characters into the longest
    // line, mapped out of the edit's viewport.
    const auto columnLeft = [&](int column) {
        QTextCursor cursor(longest);
        cursor.setPosition(longest.position() + column);
        return edit->viewport()->mapTo(form, edit->cursorRect(cursor).topLeft()).x();
    };
    // Each heading is paired with the character column its text should start at. The fifth heading
    // sits four characters after the work group column.
    const std::pair<const QLabel*, int> headings[] = {{form->Label2, 0},
                                                      {form->Label3, ScheduleColumn::Time},
                                                      {form->Label1, ScheduleColumn::Report},
                                                      {form->Label4, ScheduleColumn::WorkGroup},
                                                      {form->Label5, ScheduleColumn::WorkGroup + 4},
                                                      {form->Label6, ScheduleColumn::LastRun}};
    QStringList faults;
    int previousEnd = -1;  // where the text of the heading before ends
    for (const auto& [heading, column] : headings) {
        const int left = heading->x();
        const int wanted = columnLeft(column);
        // Two average character widths is the slack after the heading before. With an average of 7
        // pixels, a heading may start up to 14 pixels past that heading's end.
        const int letters = 2 * heading->fontMetrics().averageCharWidth();
        const bool atColumn = std::abs(left - wanted) <= 1;
        // The second way to pass holds only when the heading before already runs past this
        // column's start; this heading may then begin at that end or up to two letters later. For
        // the first heading previousEnd is -1, so only the exact column passes.
        const bool afterTheOneBefore = previousEnd > wanted && left >= previousEnd && left <= previousEnd + letters;
        if (!atColumn && !afterTheOneBefore) {
            faults.append(QStringLiteral("heading \"%1\" at x %2, its column at x %3, the heading before ending at x %4")
                              .arg(heading->text())
                              .arg(left)
                              .arg(wanted)
                              .arg(previousEnd));
        }
        // The end is the heading's left plus its text's advance, not its widget width, so a wide
        // label with short text does not push the next heading along.
        previousEnd = left + heading->fontMetrics().horizontalAdvance(heading->text());
    }
    return faults;
}

// Import and export always report failure and every lookup returns -2, so the database form opens
// with no remote names behind it.
class NoRemoteNames final : public RemoteNamesDatabase {
public:
    bool ImportNamesFromRemoteDb() override { return false; }
    qint32 FindEmployeeInRemoteDb(const QString&, qint16) override { return -2; }
    bool ExportOneNameToRemoteDb(qint32) override { return false; }
};

// Windows that the scene owns, shown as they are given.
class OwnedWindows final : public Scene {
public:
    // Takes ownership of each window given, in argument order, then shows them all. windows()
    // leaves out any that have since been hidden or closed.
    template <typename... Windows>
    explicit OwnedWindows(std::unique_ptr<Windows>... windows)
    {
        (m_windows.push_back(std::move(windows)), ...);
        for (const auto& window : m_windows)
            window->show();
    }

    std::vector<QWidget*> windows() const override
    {
        std::vector<QWidget*> shown;
        for (const auto& window : m_windows) {
            if (window->isVisible())
                shown.push_back(window.get());
        }
        return shown;
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// The main window, maximised as the station keeps it.
class MainWindow final : public Scene {
public:
    // The station owns the form; this scene only refers to it, and shows it maximised as soon as
    // it is made.
    explicit MainWindow(NameForm& form)
        : m_form(form)
    {
        m_form.showMaximized();
    }

    std::vector<QWidget*> windows() const override { return {&m_form}; }

private:
    NameForm& m_form;
};

// The windows of a test at the single station, as they stand.
class TestWindows final : public Scene {
public:
    explicit TestWindows(MeterPort& meter)
        : m_meter(meter)
    {
    }

    // Closes the test window if one is still open, then delivers pending deferred deletes. That
    // way windows deleted later are gone before the station is torn down.
    ~TestWindows() override
    {
        if (m_meter.testWindow())
            m_meter.requestTestWindowClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<QWidget*> windows() const override
    {
        std::vector<QWidget*> shown;
        const auto add = [&shown](QWidget* window) {
            if (window && window->isVisible())
                shown.push_back(window);
        };
        // Lists the press form and the cartoon form only once they are loaded, then the meter's
        // test window; add drops any that are null or hidden.
        add(m_meter.pressFormLoaded() ? &m_meter.pressForm() : nullptr);
        add(m_meter.cartoonFormLoaded() ? &m_meter.cartoonForm() : nullptr);
        add(m_meter.testWindow());
        // Simulator windows are picked out of the application's top-level widgets by type.
        for (QWidget* window : QApplication::topLevelWidgets())
            add(qobject_cast<SimForm*>(window));
        return shown;
    }

private:
    MeterPort& m_meter;
};

// Makes employee 1 current, opens a test through the meter and returns a scene of whatever test
// windows are then shown.
std::unique_ptr<Scene> openTest(GalleryStation& s)
{
    s.program.employees.CurrentEmployee = 1;
    OpenTest(s.program, s.form->meter());
    return RunningTest(s);
}

// The result pulse to the meter runs its course at once, the clock moving with it.
void finishPulse(GalleryStation& s)
{
    test::finishResultPulse(s.form->meter(), s.t.clock);
}

// Returns the first visible simulator window among the top-level widgets, or null when none is
// shown.
SimForm* simulator()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sim = qobject_cast<SimForm*>(window); sim && sim->isVisible())
            return sim;
    }
    return nullptr;
}

// Enters a wrist value of 0.2 and a left value of 80 and sends them, then lets the result pulse
// finish. The deferred deletes run so that windows the result closed are gone before the scene
// lists its windows.
std::unique_ptr<Scene> failedTest(GalleryStation& s)
{
    auto scene = openTest(s);
    SimForm* sim = simulator();
    sim->WristText->setText(QStringLiteral("0.2"));
    sim->LeftText->setText(QStringLiteral("80"));
    sim->SimulateBut->click();
    finishPulse(s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return scene;
}

std::unique_ptr<Scene> passedTest(GalleryStation& s)
{
    auto scene = openTest(s);
    // Readings within the limits: the simulator's own start values fail the right foot.
    SimForm* sim = simulator();
    sim->WristText->setText(QStringLiteral("1.25"));
    sim->LeftText->setText(QStringLiteral("5.00"));
    sim->RightText->setText(QStringLiteral("4.90"));
    sim->SimulateBut->click();
    finishPulse(s);
    return scene;
}

// A meter that sends a long reply the evaluation cannot read.
std::unique_ptr<Scene> communicationFailure(GalleryStation& s)
{
    // With simulation off, the meter's reply comes through the fake serial port, and the injected
    // text is what it sends.
    s.program.settings.Simulation = 0;
    auto scene = openTest(s);
    s.meterPort().inject("W=01.2?M=OK, L=0#.00M=?K, R=04.9*M=O?, 00.75M<W<10.00M, 00.75M<F<35.00M, W=01.23M=OK, "
                         "L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");
    finishPulse(s);
    return scene;
}

// The message window as ShowMessage and the station's direct messages show it.
class MessageScene final : public Scene {
public:
    // m_logic is declared before m_window, so it is built first and the window can take it. Timer1
    // is stopped before the window shows, so it does not fire during the check.
    MessageScene(Program& program, const MessageWindowRequest& request)
        : m_logic(program.messages())
        , m_window(std::make_unique<ErrMsgFrm>(m_logic, request))
    {
        m_window->Timer1->stop();
        m_window->show();
    }

    std::vector<QWidget*> windows() const override { return {m_window.get()}; }

private:
    MessageWindowLogic m_logic;
    std::unique_ptr<ErrMsgFrm> m_window;
};

// The message of a test that no file took, as the program shows it, with the messages of ten
// entries on the name list that name nobody added beneath it one by one while it shows.
class HeldTestScene final : public Scene {
public:
    explicit HeldTestScene(GalleryStation& s)
    {
        // The centre is local to the constructor, and only m_ui outlives it. windows() finds the
        // message window again among the top-level widgets rather than keeping a pointer.
        const MessageCentre messages{s.program.message, m_ui, s.program.settings, s.program.operationsLog()};
        ShowMessageUntilAcknowledged(
            messages, s.fromData(QStringLiteral(" Error writing to Log file.  This test was not recorded in "
                                                "/srv/esd/shared/LOG.TXT (No space left on device).  No file could "
                                                "keep it either (No space left on device).  The program holds the "
                                                "test of Doe, Jane and writes it with the next test that is "
                                                "recorded: do not end the program before then.")));
        // A window manager puts the new window in the middle of the screen, and each message
        // beneath makes it grow from there.
        QCoreApplication::processEvents();
        // windows() returns at most one window here: the first visible message form.
        for (QWidget* window : windows()) {
            const QRect free = window->screen()->availableGeometry();
            // A 600x200 window on a 1280x984 area moves to 339,391. QRect's centre is the midpoint
            // of the first and last pixels, 0 to 1279 and 0 to 983, rounded down.
            window->move(free.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        // Events are processed after each of the ten messages, so the window takes each one in
        // before the next arrives.
        for (int entry = 1; entry <= 10; ++entry) {
            ShowMessage(messages,
                        QStringLiteral("Sorry, your name was not found. ")
                            + s.fromData(QStringLiteral("Entry %1 at the name list").arg(entry)),
                        2);
            QCoreApplication::processEvents();
        }
    }

    std::vector<QWidget*> windows() const override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<ErrMsgFrm*>(window); form && form->isVisible())
                return {form};
        }
        return {};
    }

private:
    QtUserInteraction m_ui;
};

std::unique_ptr<Scene> message(GalleryStation& s, const QString& caption, const QString& text, bool design)
{
    MessageWindowRequest request;
    request.caption = caption;
    request.text = text;
    request.designColours = design;
    // The size factor grows with the square root of the text length over 160 and never drops below
    // 1. A 160-character text gives 1, a 640-character one gives 2.
    request.sizeFactor = std::max(1.0, std::sqrt(double(text.size()) / 160));
    return MessageWindow(s, request);
}

// What the viewer shows, in the viewer as it opens.
std::unique_ptr<Scene> viewer(GalleryStation& s, const ViewerText& view)
{
    // The viewer is parented to the main form and runs its load step before the text goes in.
    // Ownership then passes to the scene.
    auto form = std::make_unique<DispForm>(s.program, s.printer, s.form.get());
    form->Form_Load();
    form->showText(view);
    return std::make_unique<OwnedWindows>(std::move(form));
}

std::unique_ptr<Scene> helpInViewer(GalleryStation& s)
{
    ViewerText shown;
    // The help text goes to the callback instead of a window and is then opened in a fresh viewer.
    // shown stays empty if the callback never runs.
    ShowHelpFile(s.program, [&shown](const ViewerText& view) { shown = view; },
                 s.t.folder.filePath(QStringLiteral("HelpConfig.TXT")));
    return viewer(s, shown);
}

std::unique_ptr<Scene> stationServer(GalleryStation& s)
{
    Settings& settings = s.program.settings;
    // Three stations get reader ports 3, 5, 7 and meter ports 4, 6, 8 (2n+3 and 2n+4) and are all
    // marked active. Only the first name goes through fromData.
    settings.NumberOfRemoteMeters = 3;
    const QString names[] = {s.fromData(QStringLiteral("Line 1 entry")), QStringLiteral("Stores"),
                             QStringLiteral("Exit west")};
    for (int station = 0; station < 3; ++station) {
        settings.StationName[size_t(station)] = names[station];
        settings.StationReaderPort[size_t(station)] = QString::number(2 * station + 3);
        settings.StationMeterPort[size_t(station)] = QString::number(2 * station + 4);
        settings.StationStatus[size_t(station)] = QStringLiteral("Active");
    }
    // The second station's meter port is missing, as a station with an unplugged adapter.
    int made = 0;
    // The counter lives in the mutable lambda, so it keeps counting across calls, and the fourth
    // port made fails to open.
    InstallStationServer(*s.form, s.program, [&s, made]() mutable {
        auto port = std::make_unique<FakeSerialPort>(s.t.clock);
        port->failOpen = ++made == 4;
        return port;
    });
    s.form->showMaximized();
    s.form->PortsReady = FlagTrue;
    s.form->ArrangeMainScreen();
    // The server holds a grid's paint back for a moment after each change; until then the
    // grids show nothing, and a picture of them would be black.
    const auto painted = [&s] {
        return s.form->StationStatusGrid->updatesEnabled() && s.form->LogGrid->updatesEnabled();
    };
    // Waits up to two minutes. A timeout fails the expectation, but the scene is still returned
    // and checked.
    EXPECT_TRUE(waitUntil(painted, 120s));
    return std::make_unique<MainWindow>(*s.form);
}

// A question of the program in the input box it asks with.
std::unique_ptr<Scene> inputPrompt(GalleryStation& s, const QString& title, const QString& prompt,
                                   const QString& defaultText)
{
    // The dialog is parented to the main form and set up by the program's own prompt preparation,
    // so it shows the title, prompt and default as the program lays them out.
    auto box = std::make_unique<QInputDialog>(s.form.get());
    PrepareInputPrompt(*box, title, prompt, defaultText);
    return std::make_unique<OwnedWindows>(std::move(box));
}

// Runs the window's Form_Load before the scene takes and shows it.
template <typename Window>
std::unique_ptr<Scene> loaded(std::unique_ptr<Window> window)
{
    window->Form_Load();
    return std::make_unique<OwnedWindows>(std::move(window));
}

// Each name becomes the picture's file name and, with '-' turned to '_', the test's name. Only the
// scheduler entry carries a layout check.
const std::vector<GalleryEntry> Gallery = {
    {QStringLiteral("main-window-name-list"),
     [](GalleryStation& s) {
         s.form->ArrangeMainScreen();
         return std::make_unique<MainWindow>(*s.form);
     }},
    {QStringLiteral("main-window-badge-entry"),
     [](GalleryStation& s) {
         Settings& settings = s.program.settings;
         // Badge selection through a general serial bar code reader, with the last person shown.
         // Timer2_Timer runs only after the scene has maximised the form, with employee 1 as both
         // current and last tested.
         settings.EmployeeSelectionType = Selection::Badge;
         settings.BarCodeFlag = BarCode::GeneralSerial;
         ApplyEmployeeSelectionType(settings, settings.EmployeeSelectionType);
         settings.ShowLastPerson = FlagTrue;
         s.form->ArrangeMainScreen();
         auto scene = std::make_unique<MainWindow>(*s.form);
         s.program.employees.CurrentEmployee = 1;
         s.program.test.LastTestedEmployee = 1;
         s.program.test.LastTestedName = s.program.employees[1].EmpFullName;
         s.form->Timer2_Timer();
         return scene;
     }},
    {QStringLiteral("main-window-station-server"), stationServer},
    {QStringLiteral("test-window"), openTest},
    {QStringLiteral("test-passed"), passedTest},
    {QStringLiteral("test-failed-with-simulator"), failedTest},
    {QStringLiteral("test-communication-failure"), communicationFailure},
    {QStringLiteral("message"),
     [](GalleryStation& s) {
         return message(s, QString(), s.fromData(QStringLiteral("The name Doe, Jane is already in use.")), false);
     }},
    {QStringLiteral("message-port-problem"),
     [](GalleryStation& s) {
         return message(s, s.fromData(QStringLiteral("Com port problem.")),
                        QStringLiteral("Error trying to read Com port  3.  Please make sure the correct com port is "
                                       "selected in the setup menu.  Device tried: /dev/serial/by-id/"
                                       "usb-FTDI_FT232R_USB_UART_A10KXYZ1-if00-port0, which COMPORTS.TXT of the "
                                       "program folder maps to port 3."),
                        true);
     }},
    {QStringLiteral("message-long"),
     [](GalleryStation& s) {
         // Twelve sentences of about 75 characters make about 900, a size factor near 2.4, unless
         // a planted text replaces them.
         QString text;
         for (int i = 0; i < 12; ++i)
             text += QStringLiteral("Could not reach the station folder /mnt/stations/line%1/ for the log merge. ").arg(i);
         return message(s, QString(), s.fromData(text), false);
     }},
    {QStringLiteral("message-very-long-line"),
     [](GalleryStation& s) {
         // The text is 10030 characters long, so the size factor is about 7.9. It does not go
         // through fromData.
         return message(s, QString(), QStringLiteral("Could not reach ") + LongNetListLine, false);
     }},
    {QStringLiteral("message-held-test-with-ten-beneath"),
     [](GalleryStation& s) { return std::make_unique<HeldTestScene>(s); }},
    {QStringLiteral("password-prompt"),
     [](GalleryStation& s) {
         auto form = std::make_unique<PassForm>(s.program.ui);
         form->PassFormLabel->setText(QStringLiteral("Please enter the administrator password."));
         return std::make_unique<OwnedWindows>(std::move(form));
     }},
    {QStringLiteral("message-box"),
     [](GalleryStation& s) {
         auto box = std::make_unique<QMessageBox>(s.form.get());
         // Set up by the program's own message box preparation, with Yes and No buttons and a
         // question icon.
         PrepareMessageBox(*box,
                           s.fromData(QStringLiteral("Do you want to reset the log file?  The old log is kept as "
                                                     "LogOld.txt.")),
                           BoxButtons::YesNo, BoxIcon::Question, QStringLiteral("korvale"));
         return std::make_unique<OwnedWindows>(std::move(box));
     }},
    {QStringLiteral("report-work-group-prompt"),
     [](GalleryStation& s) { return inputPrompt(s, WorkGroupTitle, WorkGroupPrompt, QStringLiteral(" ")); }},
    {QStringLiteral("report-month-prompt"),
     [](GalleryStation& s) { return inputPrompt(s, MonthTitle, MonthPrompt, QStringLiteral("3")); }},
    {QStringLiteral("report-date-prompt"),
     [](GalleryStation& s) { return inputPrompt(s, DateTitle, StopDateTimePrompt, QStringLiteral("3/15/2026 23:59:59")); }},
    {QStringLiteral("printer-check"),
     [](GalleryStation&) { return std::make_unique<OwnedWindows>(std::make_unique<PrinterCheckForm>()); }},
    {QStringLiteral("title"),
     [](GalleryStation& s) { return loaded(std::make_unique<TitleForm>(s.program, s.form.get())); }},
    {QStringLiteral("title-vanteo"),
     [](GalleryStation& s) { return loaded(std::make_unique<TitleVanteo>(s.program, s.form.get())); }},
    {QStringLiteral("title-morvena"),
     [](GalleryStation& s) { return loaded(std::make_unique<TitleMorvena>(s.program, s.form.get())); }},
    {QStringLiteral("title-other"),
     [](GalleryStation& s) { return loaded(std::make_unique<TitleOther>(s.program, s.form.get())); }},
    {QStringLiteral("help"),
     [](GalleryStation& s) { return loaded(std::make_unique<HelpForm>(s.program, s.form.get())); }},
    {QStringLiteral("help-in-viewer"), helpInViewer},
    {QStringLiteral("report-viewer"),
     [](GalleryStation& s) {
         QString report = s.fromData(QStringLiteral("Daily Log for 03-15-2026")) + QStringLiteral("\n\n");
         for (int i = 0; i < 40; ++i)
             report += s.fromData(QStringLiteral("Doe, Jane            PRD-1234    03-15-2026  08:%1:05  Wok, Lok, Rok   "
                                                 "01.23  05.00  04.90")
                                      .arg(10 + i))
                 + QStringLiteral("\n");
         return viewer(s, {QStringLiteral("Daily Log"), report, s.program.settings.PrinterFontName,
                           s.program.settings.PrinterFontSize + 1, s.program.settings.PrinterFontSize});
     }},
    {QStringLiteral("individual-employee-selection"),
     [](GalleryStation& s) {
         return std::make_unique<OwnedWindows>(
             std::make_unique<IndividualEmployeeSelectionForm>(s.program.employees, s.form.get()));
     }},
    {QStringLiteral("general-configuration"),
     [](GalleryStation& s) {
         ConfigformMainWindow link;
         link.meterPort = &s.form->Comm1;
         return std::make_unique<OwnedWindows>(std::make_unique<Configform>(s.program, link, ShowInViewer(), s.form.get()));
     }},
    {QStringLiteral("employee-selection-configuration"),
     [](GalleryStation& s) {
         return std::make_unique<OwnedWindows>(std::make_unique<SelConfigForm>(s.program, ShowInViewer(), s.form.get()));
     }},
    {QStringLiteral("reader-parameters"),
     [](GalleryStation& s) { return std::make_unique<OwnedWindows>(std::make_unique<ConFigReaderForm>(s.program, s.form.get())); }},
    {QStringLiteral("directories"),
     [](GalleryStation& s) { return std::make_unique<OwnedWindows>(std::make_unique<DirForm>(s.program, s.form.get())); }},
    {QStringLiteral("certification-configuration"),
     [](GalleryStation& s) { return std::make_unique<OwnedWindows>(std::make_unique<CertExForm>(s.program, s.form.get())); }},
    {QStringLiteral("multiple-reader-configuration"),
     [](GalleryStation& s) {
         return std::make_unique<OwnedWindows>(std::make_unique<StationForm>(s.program, ShowInViewer(), s.form.get()));
     }},
    {QStringLiteral("email-methods"),
     [](GalleryStation& s) { return std::make_unique<OwnedWindows>(std::make_unique<SmtpForm>(s.program, s.form.get())); }},
    {QStringLiteral("remote-database-of-names"),
     [](GalleryStation& s) {
         // A function-local static, so one instance lives for the whole run and outlasts every
         // form that refers to it.
         static NoRemoteNames remote;
         return loaded(std::make_unique<DbForm>(s.program, remote, ShowInViewer(), std::function<void()>(), s.form.get()));
     }},
    {QStringLiteral("remote-database-of-test-results"),
     [](GalleryStation& s) {
         return loaded(std::make_unique<DbLogFrm>(s.program, ShowInViewer(), std::function<void()>(), s.form.get()));
     }},
    {QStringLiteral("unknown-id-configuration"),
     [](GalleryStation& s) { return loaded(std::make_unique<UnKnowFo>(s.program, s.form.get())); }},
    {QStringLiteral("all-user-information"),
     [](GalleryStation& s) { return loaded(std::make_unique<ModForm>(s.program, ShowInViewer(), s.form.get())); }},
    {QStringLiteral("leave-editor"),
     [](GalleryStation& s) {
         // No employee is current when the leave editor loads.
         s.program.employees.CurrentEmployee = 0;
         auto form = std::make_unique<SickForm>(s.program, ShowInViewer(), s.form.get());
         form->Form_Load();
         return std::make_unique<OwnedWindows>(std::move(form));
     }},
    {QStringLiteral("change-all-limits"),
     [](GalleryStation& s) { return loaded(std::make_unique<LimitsForm>(s.program, s.form.get())); }},
    {QStringLiteral("combine-names"),
     [](GalleryStation& s) {
         auto form = std::make_unique<NamesForm>(s.program, s.form.get());
         auto scene = std::make_unique<OwnedWindows>(std::move(form));
         // The scene has just shown the form, so windows() returns it, and its Timer1 is stopped
         // straight after showing.
         for (QWidget* window : scene->windows())
             static_cast<NamesForm*>(window)->Timer1->stop();
         return scene;
     }},
    {QStringLiteral("log-sort"),
     [](GalleryStation& s) { return std::make_unique<OwnedWindows>(std::make_unique<LogSortForm>(s.program, s.form.get())); }},
    {QStringLiteral("scheduler"),
     [](GalleryStation& s) {
         auto form = std::make_unique<AutoFrm>(s.program, ShowInViewer(), ScheduledTasks());
         // Form_Load runs before the scene shows the form, so the heading check sees the loaded
         // state.
         form->Form_Load();
         return std::make_unique<OwnedWindows>(std::move(form));
     },
     schedulerHeadingFaults},
    {QStringLiteral("update-launcher"),
     [](GalleryStation&) {
         return std::make_unique<OwnedWindows>(std::make_unique<OpenBrowserForm>(QStringLiteral("https://example.com")));
     }},
};

}  // namespace

GalleryStation::GalleryStation(const QString& plantedText)
    : planted(plantedText)
{
    const QDir help(QStringLiteral(KORVALE_HELP_FOLDER));
    // Every file of the help folder is copied into the test folder, so the help scenes read them
    // there.
    for (const QString& name : help.entryList(QDir::Files))
        QFile::copy(help.filePath(name), t.folder.filePath(name));
    // A planted text becomes a comment line ahead of the schedule, so the file still begins with a
    // comment.
    t.folder.write(QStringLiteral("GENREPORTS.TXT"),
                   planted.isEmpty() ? Schedule : "; " + planted.toLatin1() + "\r\n" + Schedule);
    QImage logo(320, 240, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.save(t.folder.filePath(QStringLiteral("DistributorLogo.bmp")));

    // Each employee's names and work group, as the names file gives them.
    const auto employee = [this](const char* last, const char* first, const char* group, const char* number) {
        // The id is the work group, a dash and the number. The number skips fromData, so with a
        // planted text each id reads as the planted text, a dash and the number.
        return EmployeeBuilder()
            .names(fromData(QString::fromLatin1(last)), fromData(QString::fromLatin1(first)))
            .id(fromData(QString::fromLatin1(group)) + QLatin1Char('-') + QString::fromLatin1(number));
    };
    // Three people: a short entry, one whose names, group, number and badge are all long, and one
    // with a one-letter group and its required flags set.
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   namesFileBytes({employee("Doe", "Jane", "PRD", "1234").badge("777").build(),
                                   employee("Vandenberghe-Castellanos", "Maximiliana Josephine", "MAINTENANCE", "1048576")
                                       .badge("4410723")
                                       .build(),
                                   employee("Poe", "Ed", "A", "99").required(FlagTrue, FlagFalse).build()}));
    // A names file that fails to read fails the expectation without ending the test.
    EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));

    Settings& settings = program.settings;
    settings.CompanyName = fromData(QStringLiteral("Northfield Electronics Assembly"));
    settings.Simulation = FlagTrue;
    settings.AllowVacationChange = FlagTrue;
    settings.AskPasswordEachTest = FlagTrue;
    settings.TestStationId = fromData(QStringLiteral("ST1"));

    NameFormServices services;
    // The printer always reports ready, and every serial port the form asks for is a fake one
    // running on the test clock.
    services.printerReady = [] { return true; };
    services.makeSerialPort = [this] { return std::make_unique<FakeSerialPort>(t.clock); };
    form = std::make_unique<NameForm>(program, std::move(services));
    form->setWindowTitle(settings.CompanyName + QStringLiteral(" ISO-9000 ESD PROTECTION TEST LOG"));
}

GalleryStation::~GalleryStation()
{
    // The form goes first, then deferred deletes are delivered, so widgets it scheduled for
    // deletion are gone before the station's other members are destroyed.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString GalleryStation::fromData(const QString& usual) const
{
    // An empty planted text leaves each value as given. Otherwise every call returns the same
    // planted text, whatever usual is.
    return planted.isEmpty() ? usual : planted;
}

FakeSerialPort& GalleryStation::meterPort()
{
    // The cast holds only while the form's meter port is a FakeSerialPort.
    return static_cast<FakeSerialPort&>(form->Comm1);
}

const std::vector<GalleryEntry>& WindowGallery()
{
    return Gallery;
}

std::unique_ptr<Scene> RunningTest(GalleryStation& station)
{
    // The scene refers to the station's meter, so the station must outlive it.
    return std::make_unique<TestWindows>(station.form->meter());
}

std::unique_ptr<Scene> MessageWindow(GalleryStation& station, const MessageWindowRequest& request)
{
    return std::make_unique<MessageScene>(station.program, request);
}

}  // namespace korvale::test
