// The station configuration window driven by mouse, keys and buttons, its help, the settings
// file written after it, and the Setup command that opens it.
#include "server/ui/StationForm.h"

#include "../../station/ui/MainWindowStation.h"
#include "CaseFolders.h"
#include "TestProgram.h"
#include "common/PasswordHash.h"
#include "common/SettingsFile.h"
#include "setup/ui/SetupMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvale {
namespace {

// Tests drive a StationForm built over a test program with three stations, sending real key and
// mouse events into its grid through the helpers below. They then check what the grid shows, which
// message boxes the test UI recorded and answered, and what reached the program settings. The
// fixture collects viewer requests in a vector instead of showing them. Later tests copy case
// folders in, edit through the window and compare the settings file written, and the last ones act
// on the modal window opened by the Setup menu from a zero-delay timer; Ini names the settings
// file read back there.
const QString Ini = QStringLiteral("KORVALE.INI");

// Three stations: the first and third active, the second an inactive exit station.
void threeStations(Settings& s)
{
    s.NumberOfRemoteMeters = 3;
    s.PortCheckSeconds = 60;
    for (size_t station = 0; station < 3; ++station) {
        s.StationName[station] = QStringLiteral("Line %1").arg(station + 1);
        // Ports follow 2n+3 and 2n+4, so index 0 gets reader 3 and meter 4, index 1 gets 5 and 6,
        // and index 2 gets 7 and 8, as Line1 to Line3 expect.
        s.StationReaderPort[station] = QString::number(2 * station + 3);
        s.StationMeterPort[station] = QString::number(2 * station + 4);
        // Stored as "ACTIVE" or "Not Active"; the grid shows these as "Active" and "Inactive".
        s.StationStatus[station] = station == 1 ? QStringLiteral("Not Active") : QStringLiteral("ACTIVE");
    }
    // Only the inactive station has an exit relay; "5304" shows in Line2 as door port 5, relay 3
    // and 4 opening seconds, while the other lines show zeros.
    s.StationExitRelay[1] = QStringLiteral("5304");
}

void press(QWidget* widget, Qt::Key key, const QString& text = {})
{
    // sendEvent delivers synchronously, so the grid has handled the key before press returns; the
    // text is the character the grid inserts.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// Types the keys into the grid; "\b" is Backspace.
void type(StationForm& form, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            press(form.ConfigGrid, Qt::Key_Backspace);
        else
            press(form.ConfigGrid, key == QLatin1Char('\r') ? Qt::Key_Return : Qt::Key(key.toUpper().unicode()), key);
    }
}

void click(StationForm& form, int row, int column)
{
    // Mouse input goes to the viewport, at the centre of the cell in viewport coordinates; the
    // global point is needed by the event constructor.
    QWidget* viewport = form.ConfigGrid->viewport();
    const QPointF at = form.ConfigGrid->visualItemRect(form.ConfigGrid->item(row, column)).center();
    const QPointF global = viewport->mapToGlobal(at);
    // A press followed by a release makes one click on the cell.
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &up);
}

QString shown(const StationForm& form, int row, int column)
{
    const QTableWidgetItem* item = form.ConfigGrid->item(row, column);
    // A missing cell reads "(none)", so comparisons fail visibly instead of dereferencing null.
    return item ? item->text() : QStringLiteral("(none)");
}

using Line = std::vector<std::string>;

// What the grid shows, line for line, the headings first.
std::vector<Line> gridLines(const StationForm& form)
{
    std::vector<Line> lines;
    // Every row up to rowCount, each read across the fixed StationGridColumns columns.
    for (int row = 0; row < form.ConfigGrid->rowCount(); ++row) {
        Line line;
        for (int column = 0; column < StationGridColumns; ++column)
            line.push_back(shown(form, row, column).toStdString());
        lines.push_back(line);
    }
    return lines;
}

// The headings and lines the grid builds from threeStations; line numbers carry a leading space,
// as " 1".
const Line Headings{"#", "Station name", "Reader ComPort", "Meter ComPort", "Status (Active or Inactive)",
                    "Door Comport", "Relay # (1-2)", "Opening secs"};
const Line Line1{" 1", "Line 1", "3", "4", "Active", "0", "0", "0"};
const Line Line2{" 2", "Line 2", "5", "6", "Inactive", "5", "3", "4"};
const Line Line3{" 3", "Line 3", "7", "8", "Active", "0", "0", "0"};

// Members are built in declaration order, so t and its stations are ready before the form member
// is built from them.
Program& withThreeStations(test::TestProgram& t)
{
    threeStations(t.program.settings);
    return t.program;
}

struct StationFormTest : ::testing::Test {
    // Shown so the grid has real geometry for visualItemRect and clicks.
    StationFormTest() { form.show(); }

    test::TestProgram t;
    std::vector<ViewerText> viewed;
    // Each viewer request from Help is recorded here rather than displayed.
    StationForm form{withThreeStations(t), [this](const ViewerText& text) { viewed.push_back(text); }};
};

TEST_F(StationFormTest, IsLaidOutAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configure multiple reader window"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Number of reader stations"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Port status check interval (normally 60 secs, 0 to disable)"));
    // The design's sizes are the least; the top row keeps its order left to right and the
    // grid stands below it, every column as wide as its texts.
    EXPECT_GE(form.width(), 760);
    EXPECT_GE(form.height(), 448);
    const QWidget* row[] = {form.Label1, form.NumberOfStationsText, form.Label2, form.IntervalText,
                            form.OKBut,  form.CancelBut,            form.HelpBut};
    // Each control's left edge lies past the right edge of the one before; i is streamed to name
    // the failing pair.
    for (size_t i = 1; i < std::size(row); ++i)
        EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right()) << i;
    for (const QWidget* control : row)
        EXPECT_LT(control->geometry().bottom(), form.ConfigGrid->y());
    int columns = 0;
    for (int column = 0; column < StationGridColumns; ++column) {
        for (int line = 0; line < form.ConfigGrid->rowCount(); ++line) {
            EXPECT_GE(form.ConfigGrid->columnWidth(column),
                      form.ConfigGrid->sizeHintForIndex(form.ConfigGrid->model()->index(line, column)).width())
                << line << ", " << column;
        }
        columns += form.ConfigGrid->columnWidth(column);
    }
    // The widths added up fit the viewport, so no column is cut off.
    EXPECT_LE(columns, form.ConfigGrid->viewport()->width());

    // Both boxes show their numbers with a leading space.
    EXPECT_EQ(form.NumberOfStationsText->text(), QStringLiteral(" 3"));
    EXPECT_EQ(form.IntervalText->text(), QStringLiteral(" 60"));
    EXPECT_EQ(gridLines(form), (std::vector<Line>{Headings, Line1, Line2, Line3}));
    // Enter does not press a button.
    for (QPushButton* button : {form.OKBut, form.CancelBut, form.HelpBut})
        EXPECT_FALSE(button->autoDefault());
}

TEST_F(StationFormTest, KeysEditTheCellClickedAndTheHeadingsCannotBeEntered)
{
    // Keys before any cell is entered go to the heading cell top left.
    type(form, QStringLiteral("x"));
    EXPECT_EQ(shown(form, 0, LineColumn), QStringLiteral("#x"));

    // Clicking a heading or a line number enters no cell: the next key still extends the
    // heading cell instead of replacing a cell clicked.
    click(form, 0, StationNameColumn);
    // Row 2, column 0 is the line number " 2" of the second station.
    click(form, 2, LineColumn);
    type(form, QStringLiteral("y"));
    EXPECT_EQ(shown(form, 0, LineColumn), QStringLiteral("#xy"));
    EXPECT_EQ(shown(form, 0, StationNameColumn), QStringLiteral("Station name"));
    EXPECT_EQ(shown(form, 2, LineColumn), QStringLiteral(" 2"));

    click(form, 1, StationNameColumn);
    // The comma is dropped, and neither Return nor Escape ends the edit or closes the window, so
    // four Backspaces then remove "East" from "Dock East".
    type(form, QStringLiteral("Dock, East\r\x1b"));
    EXPECT_EQ(shown(form, 1, StationNameColumn), QStringLiteral("Dock East"));
    type(form, QStringLiteral("\b\b\b\bWest"));
    EXPECT_EQ(shown(form, 1, StationNameColumn), QStringLiteral("Dock West"));
    EXPECT_TRUE(form.isVisible());

    // An arrow moves to the next cell, which the next key replaces.
    press(form.ConfigGrid, Qt::Key_Right);
    type(form, QStringLiteral("9"));
    EXPECT_EQ(shown(form, 1, ReaderColumn), QStringLiteral("9"));
    const Line edited{" 1", "Dock West", "9", "4", "Active", "0", "0", "0"};
    Line headings = Headings;
    headings[LineColumn] = "#xy";
    EXPECT_EQ(gridLines(form), (std::vector<Line>{headings, edited, Line2, Line3}));
    // Edits stay in the grid; the settings change only on OK.
    EXPECT_EQ(t.program.settings.StationName[0], QStringLiteral("Line 1"));

    // What OK stores is what the grid showed.
    t.ui.boxAnswers = {BoxAnswer::Yes};  // the second station is inactive
    form.OKBut->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(t.program.settings.StationName[0], QStringLiteral("Dock West"));
    EXPECT_EQ(t.program.settings.StationReaderPort[0], QStringLiteral("9"));
    EXPECT_EQ(t.program.settings.StationMeterPort[0], QStringLiteral("4"));
    EXPECT_EQ(t.program.settings.StationName[2], QStringLiteral("Line 3"));
}

TEST_F(StationFormTest, TheCountBoxRefillsTheGrid)
{
    click(form, 3, StationNameColumn);
    type(form, QStringLiteral("Gone"));
    form.NumberOfStationsText->setText(QStringLiteral("5"));
    EXPECT_EQ(form.ConfigGrid->rowCount(), 6);
    EXPECT_EQ(shown(form, 3, StationNameColumn), QStringLiteral("Line 3"));
    EXPECT_EQ(shown(form, 5, StationNameColumn), QStringLiteral("Station 5"));

    // A count of 17 is not applied, so the grid keeps its five lines.
    form.NumberOfStationsText->setText(QStringLiteral("17"));
    EXPECT_EQ(form.ConfigGrid->rowCount(), 6);

    // The line entered goes with the count: keys are ignored until a cell is clicked.
    click(form, 5, StationNameColumn);
    form.NumberOfStationsText->setText(QStringLiteral("2"));
    // The x reaches no cell, not even the heading cell, as the unchanged headings show.
    type(form, QStringLiteral("x"));
    EXPECT_EQ(gridLines(form), (std::vector<Line>{Headings, Line1, Line2}));
    click(form, 2, StationNameColumn);
    type(form, QStringLiteral("y"));
    // After a click the first key replaces the cell's text.
    EXPECT_EQ(shown(form, 2, StationNameColumn), QStringLiteral("y"));
}

TEST_F(StationFormTest, ARefusedLineStoresNothingAndCancelKeepsTheStations)
{
    // A full copy, compared as a whole with operator== after each step.
    const Settings before = t.program.settings;
    click(form, 1, StationNameColumn);
    type(form, QStringLiteral("Renamed"));
    click(form, 2, ReaderColumn);
    type(form, QStringLiteral("0"));
    form.IntervalText->setText(QStringLiteral("30"));

    form.OKBut->click();
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("A meter or The comport values must be between 1-256 in line  2"));
    EXPECT_EQ(t.ui.boxes[0].buttons, BoxButtons::Ok);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(t.program.settings == before);

    form.CancelBut->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(t.program.settings == before);
}

TEST_F(StationFormTest, OkStoresTheLinesAndShowsTheRelayPartsStored)
{
    click(form, 2, RelayColumn);
    type(form, QStringLiteral("12"));
    click(form, 2, SecondsColumn);
    type(form, QStringLiteral("150"));
    click(form, 3, StatusColumn);
    // Lower-case "active" is stored as "ACTIVE".
    type(form, QStringLiteral("active"));
    // The first OK is answered No to the inactive-stations question, the second Yes; each OK asks
    // once.
    t.ui.boxAnswers = {BoxAnswer::No, BoxAnswer::Yes};

    // Staying keeps the window open and the settings as they were.
    form.OKBut->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(t.program.settings.StationExitRelay[1], QStringLiteral("5304"));

    form.OKBut->click();
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_EQ(t.ui.boxes[1].text,
              QStringLiteral("There are some stations marked as inactive, do you still wish to leave?"));
    EXPECT_EQ(t.ui.boxes[1].buttons, BoxButtons::YesNo);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(t.program.settings.StationExitRelay[1], QStringLiteral("5999"));
    EXPECT_EQ(t.program.settings.StationStatus[2], QStringLiteral("ACTIVE"));
    EXPECT_EQ(shown(form, 2, RelayColumn), QStringLiteral("9"));
    EXPECT_EQ(shown(form, 2, SecondsColumn), QStringLiteral("99"));
}

TEST_F(StationFormTest, HelpShowsTheHelpFileInTheViewer)
{
    // Viewer font 8.5 and printer font 9.5 both come from this 7.5.
    t.program.settings.PrinterFontName = QStringLiteral("Courier New");
    t.program.settings.PrinterFontSize = 7.5f;
    // The CRLF line ends reach the viewer unchanged.
    t.folder.write(QStringLiteral("HelpMultipleStations.TXT"), "Stations\r\nPorts 1-256\r\n");

    form.HelpBut->click();
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].caption, QStringLiteral("Help"));
    EXPECT_EQ(viewed[0].text, QStringLiteral("Stations\r\nPorts 1-256\r\n"));
    EXPECT_EQ(viewed[0].fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(viewed[0].fontSize, 8.5f);
    EXPECT_EQ(viewed[0].printerFontSize, 9.5f);
    EXPECT_EQ(t.program.report.ViewerBatchName, QStringLiteral("Help.bat"));
    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(StationFormTest, AHelpFileThatCannotBeReadIsReported)
{
    // Missing, and a folder in its place.
    for (const bool folderInPlace : {false, true}) {
        SCOPED_TRACE(folderInPlace);
        t.ui.boxes.clear();
        if (folderInPlace)
            QDir(t.folder.path()).mkdir(QStringLiteral("HelpMultipleStations.TXT"));
        form.HelpBut->click();
        EXPECT_TRUE(viewed.empty());
        ASSERT_EQ(t.ui.boxes.size(), 1u);
        // A file that is there says why it was not shown.
        EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral(" Error opening ") + t.program.files.StationsHelpPath
                                          + (folderInPlace ? QStringLiteral(": not a regular file") : QString()));
        // The box uses the warning icon in both cases.
        EXPECT_EQ(t.ui.boxes[0].icon, BoxIcon::Warning);
    }
}

// Each case folder starts from a settings file of 16 stations; its name begins with the
// count typed into the window. The first line is renamed by keys, the interval set to 100
// seconds, and every question answered Yes.
TEST(StationFormSettingsFile, TheSettingsFileAfterOkHoldsTheStationsStored)
{
    // The four case folders hold the input settings file and the file expected after OK.
    const std::vector<test::FolderCase> cases =
        test::CaseFolders(QStringLiteral(KORVALE_SERVER_UI_TEST_DATA "StationConfiguration"));
    ASSERT_EQ(cases.size(), 4u);
    for (const test::FolderCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        test::TestProgram t;
        c.copyInputTo(t.folder);
        ReadSettingsFile(t.program);
        ASSERT_TRUE(t.ui.boxes.empty());
        ASSERT_EQ(t.program.settings.NumberOfRemoteMeters, 16);

        StationForm form(t.program);
        form.show();
        // The count is the first word of the case folder's name.
        const QString count = c.name.section(QLatin1Char(' '), 0, 0);
        form.NumberOfStationsText->setText(count);
        form.IntervalText->setText(QStringLiteral("100"));
        click(form, 1, StationNameColumn);
        type(form, QStringLiteral("Dock, East"));
        t.ui.boxAnswers = {BoxAnswer::Yes};
        // A single station leaves none inactive, so no question is expected and no answer is
        // queued.
        if (count == QStringLiteral("1"))
            t.ui.boxAnswers.clear();
        form.OKBut->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // Every queued answer was used, so the Yes was asked for exactly when expected.
        EXPECT_TRUE(t.ui.boxAnswers.empty());

        // The settings as stored by OK are written and compared with the expected file.
        WriteSettingsFile(t.program.settingsStore());
        EXPECT_TRUE(c.matches(t.folder));
    }
}

// The Setup menu as the program puts it on the main window, with this window alone.
void installStationConfiguration(NameForm& form, Program& program)
{
    SetupWindows windows;
    // Only the station window is set; the menu command shows it for the main window form.
    windows.StationForm = [&form, &program] { ShowStationForm(program, {}, &form); };
    InstallSetupMenu(form, program, windows);
}

// Stations 2 and 3 made ready in memory; the main window serves one station.
void readyThreeStations(test::MainWindowStation& station)
{
    threeStations(station.t.program.settings);
    // The main window keeps its one-station arrangement until OK stores three stations.
    station.t.program.settings.NumberOfRemoteMeters = 1;
}

TEST(StationConfigurationCommand, OkWritesTheSettingsFileAndStartsTheStationServer)
{
    test::MainWindowStation station;
    station.writeSettings();
    NameForm& form = station.load();
    ASSERT_EQ(station.outcome, StartUpOutcome::Running);
    readyThreeStations(station);
    installStationConfiguration(form, station.t.program);
    EXPECT_TRUE(form.mnuMultipleReaders->isEnabled());

    bool modal = false;
    // trigger runs the modal window's event loop, so this timer fires inside it; setting the count
    // to 3 rebuilds the grid from the three stations made ready, and OK then stores them.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<StationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        modal = window->isModal();
        window->NumberOfStationsText->setText(QStringLiteral("3"));
        window->OKBut->click();
    });
    // One Yes for the question about the inactive second station.
    station.t.ui.boxAnswers = {BoxAnswer::Yes};
    form.mnuMultipleReaders->trigger();

    EXPECT_TRUE(modal);
    EXPECT_TRUE(station.t.ui.boxAnswers.empty());
    // The settings file uses CRLF line ends; the count and first name are those stored by OK.
    EXPECT_TRUE(station.t.folder.read(Ini).contains("\r\n3, Number of remote meters connected to this computer\r\n"
                                                    "Line 1, Name of remote meter 1\r\n"));
    // The main window was arranged again, for a station server now.
    EXPECT_FALSE(form.StationStatusGrid->isHidden());
    EXPECT_FALSE(form.StationStatusGrid->findItems(QStringLiteral("Line 3"), Qt::MatchExactly).isEmpty());
}

TEST(StationConfigurationCommand, CancelStillWritesTheSettingsFileAndAGateGivenUpOpensNothing)
{
    test::MainWindowStation station;
    // An admin password makes the menu command prompt before opening the window.
    station.t.program.settings.AdminPassword = HashPassword(QStringLiteral("opensesame"), 1000);
    station.writeSettings();
    NameForm& form = station.load();
    installStationConfiguration(form, station.t.program);
    // Changed in memory: a write of the settings file would show it.
    station.t.program.settings.PortCheckSeconds = 30;

    int windows = 0;
    auto closeWindow = [&] {
        if (auto* window = qobject_cast<StationForm*>(QApplication::activeModalWidget())) {
            ++windows;
            window->CancelBut->click();
        }
    };
    // A prompt given up opens no window, so the timer's lambda finds no modal window.
    station.t.ui.passwordAnswers = {std::nullopt};
    QTimer::singleShot(0, closeWindow);
    form.mnuMultipleReaders->trigger();
    // Runs the pending timer now, so it cannot fire inside the next trigger.
    QCoreApplication::processEvents();
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(station.t.ui.passwordPrompts.size(), 1u);
    // Still 60 from writeSettings, not the 30 in memory: nothing was written.
    EXPECT_TRUE(station.t.folder.read(Ini).contains("\r\n 60, Port status check interval"));

    // Cancel: the settings as they stand in memory are written.
    station.t.ui.passwordAnswers = {QStringLiteral("opensesame")};
    // With the right password the window opens and the timer presses Cancel in it.
    QTimer::singleShot(0, closeWindow);
    form.mnuMultipleReaders->trigger();
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(station.t.folder.read(Ini).contains("\r\n 30, Port status check interval"));
}

}  // namespace
}  // namespace korvale
