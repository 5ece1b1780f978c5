// The station editor: the lines it shows, the count box, key-by-key cell editing, and OK's
// checks and storing.
#include "server/StationConfiguration.h"

#include "ScriptedUserInteraction.h"
#include "common/Settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using test::ScriptedUserInteraction;

// Box texts OK is expected to show, compared whole. The refusals end in "line " and the cases
// append the line number as " 2", the padded form of the grid's number column, so two blanks come
// before the number.
const std::string ReaderRefusal = "A meter or The comport values must be between 1-256 in line ";
const std::string MeterRefusal = "A meter or relay comport value must be between 1-256 in line ";
const std::string DoorRefusal = "The door comport value must be between 1-99 in line ";
const std::string SomeInactive = "There are some stations marked as inactive, do you still wish to leave?";
const std::string NoneActive = "No stations are marked as active, do you still wish to leave?";
const std::string SingleStation =
    "You have only selected one station so the the normal single station ESD program will be run.  Please select "
    "the meter com port in the Setup General Configuration menu, and the card reader com port (if any) in the Setup "
    "Employee selection menu.";

// Three stations: an active one with a reader and a meter, an inactive exit station whose
// door relay stands in for its meter, and one with a lower-case status.
Settings threeStations()
{
    Settings s;
    SetSettingsDefaults(s);
    s.NumberOfRemoteMeters = 3;
    s.PortCheckSeconds = 60;
    s.StationName[0] = QStringLiteral("Line A");
    s.StationReaderPort[0] = QStringLiteral("3");
    s.StationMeterPort[0] = QStringLiteral("4");
    s.StationStatus[0] = QStringLiteral("ACTIVE");
    s.StationName[1] = QStringLiteral("Exit");
    s.StationReaderPort[1] = QStringLiteral("5");
    s.StationMeterPort[1] = QStringLiteral("0");
    s.StationExitRelay[1] = QStringLiteral("5304");
    s.StationName[2] = QStringLiteral("Line C");
    s.StationReaderPort[2] = QStringLiteral("7");
    s.StationMeterPort[2] = QStringLiteral("8");
    s.StationStatus[2] = QStringLiteral("active");
    return s;
}

// Enters the cell and types the keys, as the user does.
void type(StationConfiguration& config, int row, int column, const QString& keys)
{
    // Entering comes first because the first key typed after entering replaces the cell's text and
    // later keys append, as the key-editing cases show.
    config.enterCell(row, column);
    for (const QChar key : keys)
        config.keyPress(key);
}

using Line = std::vector<std::string>;

// Every column of one grid row, the line number column included, so that a whole line compares in
// one EXPECT_EQ.
Line lineOf(const StationConfiguration& config, int row)
{
    Line cells;
    for (int column = 0; column < StationGridColumns; ++column)
        cells.push_back(config.cell(row, column).toStdString());
    return cells;
}

// The texts of every box the scripted interaction was asked to show, in the order they were shown.
std::vector<std::string> boxTexts(const ScriptedUserInteraction& ui)
{
    std::vector<std::string> texts;
    for (const auto& box : ui.boxes)
        texts.push_back(box.text.toStdString());
    return texts;
}

TEST(StationConfiguration, LoadShowsEveryStationOfTheCount)
{
    Settings s = threeStations();
    const StationConfiguration config(s);

    // Counts and intervals are shown padded with a leading blank, like the line numbers. The grid
    // holds one heading row plus one row per station, so a count of 3 gives 4 rows.
    EXPECT_EQ(config.countText(), QStringLiteral(" 3"));
    EXPECT_EQ(config.intervalText(), QStringLiteral(" 60"));
    ASSERT_EQ(config.rowCount(), 4);
    EXPECT_EQ(lineOf(config, 0), (Line{"#", "Station name", "Reader ComPort", "Meter ComPort",
                                       "Status (Active or Inactive)", "Door Comport", "Relay # (1-2)", "Opening secs"}));
    EXPECT_EQ(lineOf(config, 1), (Line{" 1", "Line A", "3", "4", "Active", "0", "0", "0"}));
    // The exit station has no status, so it shows "Inactive". Its relay code "5304" is split into
    // door 5, relay 3 and 4 opening seconds.
    EXPECT_EQ(lineOf(config, 2), (Line{" 2", "Exit", "5", "0", "Inactive", "5", "3", "4"}));
    // The lower-case "active" is shown as "Active".
    EXPECT_EQ(lineOf(config, 3), (Line{" 3", "Line C", "7", "8", "Active", "0", "0", "0"}));
    // No cell has been entered yet, so the entered cell starts at the top-left heading. That is
    // where keys typed before any enterCell land.
    EXPECT_EQ(config.enteredRow(), 0);
    EXPECT_EQ(config.enteredColumn(), 0);
}

TEST(StationConfiguration, NoStationOrOneShowsOneLine)
{
    Settings s = threeStations();
    // A count of 1 shows only the first station, and a count of 0 still shows one line with every
    // cell empty.
    s.NumberOfRemoteMeters = 1;
    const StationConfiguration one(s);
    ASSERT_EQ(one.rowCount(), 2);
    EXPECT_EQ(lineOf(one, 1), (Line{" 1", "Line A", "3", "4", "Active", "0", "0", "0"}));

    s.NumberOfRemoteMeters = 0;
    StationConfiguration none(s);
    ASSERT_EQ(none.rowCount(), 2);
    EXPECT_EQ(lineOf(none, 1), Line(StationGridColumns));
    // The blank line is no station: OK checks no line and stores no station.
    ScriptedUserInteraction ui;
    // The SingleStation notice takes no answer, as the one-station OK case shows, so one Yes
    // covers the NoneActive question.
    ui.boxAnswers = {BoxAnswer::Yes};
    EXPECT_TRUE(none.ok(QStringLiteral("60"), ui));
    EXPECT_EQ(boxTexts(ui), (std::vector<std::string>{NoneActive, SingleStation}));
    EXPECT_EQ(s.NumberOfRemoteMeters, 0);
}

TEST(StationConfiguration, TheCountBoxRefillsOnlyForACountOfStations)
{
    struct Case {
        const char* text;
        int count;
        int rows;
    };
    // Texts from 1 to 16 refill the grid, taking the leading number: "2.4" gives 2 and "4x" gives
    // 4. "0" is taken as the count but leaves the rows. "17", negatives, empty text, words and
    // overflowing numbers are ignored and keep the count of 3.
    const Case cases[] = {
        {"5", 5, 6},   {" 16", 16, 17}, {"2.4", 2, 3}, {"4x", 4, 5},
        {"0", 0, 4},   // the lines stay
        {"17", 3, 4},  {"-1", 3, 4},    {"", 3, 4},    {"abc", 3, 4}, {"1E+30", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s = threeStations();
        // Every further station has good ports, so that OK stores any count.
        for (size_t station = 3; station < size_t(MaxRemoteMeters); ++station) {
            s.StationReaderPort[station] = QStringLiteral("1");
            s.StationMeterPort[station] = QStringLiteral("2");
        }
        StationConfiguration config(s);
        type(config, 1, StationNameColumn, QStringLiteral("Edited"));
        config.countChanged(QString::fromLatin1(c.text));
        EXPECT_EQ(config.rowCount(), c.rows);
        // Only a refill drops the edit.
        EXPECT_EQ(config.cell(1, StationNameColumn).toStdString(), c.count == 3 || c.count == 0 ? "Edited" : "Line A");
        // The count OK stores is the one taken; every count has an inactive station to ask about.
        ScriptedUserInteraction ui;
        ui.boxAnswers = {BoxAnswer::Yes};
        ASSERT_TRUE(config.ok(QStringLiteral("60"), ui));
        // For "0" the three rows stay on screen, yet the count OK stores is 0.
        EXPECT_EQ(s.NumberOfRemoteMeters, c.count);
    }
}

TEST(StationConfiguration, ACountChangedAndBackShowsTheStoredStationsAgain)
{
    Settings s = threeStations();
    StationConfiguration config(s);
    // The exit station's reader port is typed as "9" but never stored.
    type(config, 2, ReaderColumn, QStringLiteral("9"));
    config.countChanged(QStringLiteral("5"));
    // Stations beyond the stored lines show a "Station" name with their number, ports of 0 and
    // Inactive.
    EXPECT_EQ(lineOf(config, 4), (Line{" 4", "Station 4", "0", "0", "Inactive", "0", "0", "0"}));
    EXPECT_EQ(lineOf(config, 5), (Line{" 5", "Station 5", "0", "0", "Inactive", "0", "0", "0"}));
    // Going back to 3 refills from the settings, not from the edited grid, so the reader port is
    // "5" again. The settings still hold "5" because only OK stores.
    config.countChanged(QStringLiteral("3"));
    ASSERT_EQ(config.rowCount(), 4);
    EXPECT_EQ(config.cell(2, ReaderColumn), QStringLiteral("5"));
    EXPECT_EQ(s.StationReaderPort[1], QStringLiteral("5"));
}

TEST(StationConfiguration, KeysEditTheCellLastEntered)
{
    // The Backspace key as a character, so that cases can build key strings with it.
    const QString bs(StationConfiguration::Backspace);
    struct Case {
        const char* name;
        QString keys;  // typed into the reader port of line 1, "3" before
        QString cell;
    };
    // A Backspace typed first removes nothing but uses up the replacing first key, so a "1" after
    // it gives "31". Dropped keys do not use up that first key, so ",1,2," gives "12", not "312".
    const Case cases[] = {
        {"the first key replaces", QStringLiteral("7"), QStringLiteral("7")},
        {"later keys append", QStringLiteral("12"), QStringLiteral("12")},
        {"Backspace takes the last off", QStringLiteral("12") + bs, QStringLiteral("1")},
        {"Backspace first leaves the cell", bs, QStringLiteral("3")},
        {"and a key after it appends", bs + QStringLiteral("1"), QStringLiteral("31")},
        {"Backspace on an empty text", QStringLiteral("1") + bs + bs, QString()},
        {"commas are not taken", QStringLiteral(",1,2,"), QStringLiteral("12")},
        {"line ends and tabs are not taken", QStringLiteral("\r1\n2\t"), QStringLiteral("12")},
        {"other control characters neither", QStringLiteral("\x1b\x7f") + QChar(0x85) + QStringLiteral("4"),
         QStringLiteral("4")},
        {"blanks and letters are", QStringLiteral("a b"), QStringLiteral("a b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = threeStations();
        StationConfiguration config(s);
        type(config, 1, ReaderColumn, c.keys);
        EXPECT_EQ(config.cell(1, ReaderColumn), c.cell);
        // Only the entered cell changes; the meter port beside it keeps "4".
        EXPECT_EQ(config.cell(1, MeterColumn), QStringLiteral("4"));
    }
}

TEST(StationConfiguration, KeysBeforeAnyCellIsEnteredEditTheTopLeftHeading)
{
    Settings s = threeStations();
    StationConfiguration config(s);
    // Without enterCell the first key appends instead of replacing, so the heading "#" becomes
    // "#xy". keyPress returns true here, while a key aimed at a line that is gone gets false.
    EXPECT_TRUE(config.keyPress(QLatin1Char('x')));
    EXPECT_TRUE(config.keyPress(QLatin1Char('y')));
    EXPECT_EQ(config.cell(0, LineColumn), QStringLiteral("#xy"));
}

TEST(StationConfiguration, AKeyForALineNoLongerShownIsIgnored)
{
    Settings s = threeStations();
    StationConfiguration config(s);
    config.countChanged(QStringLiteral("5"));
    // Row 5 exists only while the count is 5. Once the count drops to 2, the entered cell lies
    // beyond the 3 rows, so the key is refused and no row is added.
    config.enterCell(5, StationNameColumn);
    config.countChanged(QStringLiteral("2"));
    EXPECT_FALSE(config.keyPress(QLatin1Char('x')));
    EXPECT_EQ(config.rowCount(), 3);
}

// One line of the grid as typed: name, reader, meter, status, door, relay, seconds.
struct TypedLine {
    const char *name, *reader, *meter, *status, *door, *relay, *seconds;
};

void typeLine(StationConfiguration& config, int line, const TypedLine& l)
{
    // Cells in grid order: StationNameColumn maps to the first one, and each later column to the
    // next.
    const char* cells[] = {l.name, l.reader, l.meter, l.status, l.door, l.relay, l.seconds};
    for (int column = StationNameColumn; column < StationGridColumns; ++column) {
        // Emptying takes a key and a Backspace.
        const QString text = QString::fromUtf8(cells[column - StationNameColumn]);
        // Typing nothing would leave the cell's old text. "x" replaces that text and the Backspace
        // removes it.
        type(config, line, column, text.isEmpty() ? QStringLiteral("x") + StationConfiguration::Backspace : text);
    }
}

TEST(StationConfiguration, OkChecksEveryLineBeforeItStoresAny)
{
    const TypedLine good{"Good", "1", "2", "Active", "", "", ""};
    struct Case {
        const char* name;
        std::vector<TypedLine> lines;
        std::vector<BoxAnswer> answers;
        std::vector<std::string> boxes;
        bool closes;
    };
    // A reader port of "0.4" counts as 0 and is refused. A meter port of 1 to 256 covers the
    // meter. Without a usable meter port, a door port below 1 draws the meter refusal and one
    // above 99 the door refusal. A door port above 99 is refused even beside a good meter. Only
    // the first refusal is shown. After the port checks come the questions: "Inactive", "Not
    // Active", "i" or an empty status raise SomeInactive, or NoneActive when no line is active,
    // and a single line adds the SingleStation notice.
    const std::vector<Case> cases = {
        {"reader port 256", {good, {"B", "256", "2", "Active", "", "", ""}}, {}, {}, true},
        {"reader port 0", {good, {"B", "0", "2", "Active", "", "", ""}}, {}, {ReaderRefusal + " 2"}, false},
        {"reader port 257", {{"B", "257", "2", "Active", "", "", ""}, good}, {}, {ReaderRefusal + " 1"}, false},
        {"reader port not a number", {good, {"B", "x1", "2", "Active", "", "", ""}}, {}, {ReaderRefusal + " 2"}, false},
        {"reader port rounding to 0", {good, {"B", "0.4", "2", "Active", "", "", ""}}, {}, {ReaderRefusal + " 2"}, false},
        {"door port for no meter", {good, {"B", "1", "", "Active", "4", "1", "5"}}, {}, {}, true},
        {"door port 99", {good, {"B", "1", "0", "Active", "99", "1", "5"}}, {}, {}, true},
        {"neither meter nor door", {good, {"B", "1", "", "Active", "", "1", "5"}}, {}, {MeterRefusal + " 2"}, false},
        {"meter port 257, no door", {good, {"B", "1", "257", "Active", "0", "", ""}}, {}, {MeterRefusal + " 2"}, false},
        {"door port above 99", {good, {"B", "1", "2", "Active", "120", "1", "5"}}, {}, {DoorRefusal + " 2"}, false},
        {"door port 150 for no meter", {good, {"B", "1", "", "Active", "150", "1", "5"}}, {}, {DoorRefusal + " 2"},
         false},
        {"negative door port for no meter", {good, {"B", "1", "", "Active", "-4", "", ""}}, {}, {MeterRefusal + " 2"},
         false},
        {"the first refusal only", {{"A", "0", "", "Active", "", "", ""}, {"B", "1", "", "", "", "", ""}}, {},
         {ReaderRefusal + " 1"}, false},
        {"some inactive, leave", {good, {"B", "1", "2", "Not Active", "", "", ""}}, {BoxAnswer::Yes}, {SomeInactive},
         true},
        {"some inactive, stay", {good, {"B", "1", "2", "Inactive", "", "", ""}}, {BoxAnswer::No}, {SomeInactive}, false},
        {"none active, leave", {{"A", "1", "2", "", "", "", ""}, {"B", "1", "2", "i", "", "", ""}}, {BoxAnswer::Yes},
         {NoneActive}, true},
        {"none active, stay", {{"A", "1", "2", "", "", "", ""}, {"B", "1", "2", "i", "", "", ""}}, {BoxAnswer::No},
         {NoneActive}, false},
        {"one active station", {good}, {}, {SingleStation}, true},
        {"one inactive station", {{"A", "1", "2", "Inactive", "", "", ""}}, {BoxAnswer::Yes},
         {NoneActive, SingleStation}, true},
        {"no station", {}, {BoxAnswer::Yes}, {NoneActive, SingleStation}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = threeStations();
        const Settings before = s;
        StationConfiguration config(s);
        // The count gives the grid as many lines as the case types. For no lines the count is 0,
        // so the loaded rows stay but no station is checked.
        config.countChanged(QString::number(c.lines.size()));
        for (size_t line = 0; line < c.lines.size(); ++line)
            typeLine(config, int(line) + 1, c.lines[line]);
        ScriptedUserInteraction ui;
        ui.boxAnswers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(config.ok(QStringLiteral("30"), ui), c.closes);
        EXPECT_EQ(boxTexts(ui), c.boxes);
        // Every scripted answer is used up, so OK asked exactly the questions the case expects.
        EXPECT_TRUE(ui.boxAnswers.empty());
        if (c.closes) {
            EXPECT_EQ(s.NumberOfRemoteMeters, qint32(c.lines.size()));
            EXPECT_EQ(s.PortCheckSeconds, 30);
            for (size_t line = 0; line < c.lines.size(); ++line)
                EXPECT_EQ(s.StationName[line], QString::fromUtf8(c.lines[line].name));
        } else {
            // Nothing is stored: Cancel now leaves the stations as they were.
            EXPECT_TRUE(s == before);
        }
    }
}

TEST(StationConfiguration, OkStoresEachLineInTheFormsTheServerReads)
{
    struct Case {
        TypedLine typed;
        const char *reader, *meter, *status, *exitRelay;
        Line cells;  // the line's cells after OK, the line number left out
    };
    // The stored status is the typed one upper-cased. The exit relay code is the door port, then
    // the relay, then the seconds in two digits, so door 3, relay 1 and 5 seconds give "3105". A
    // relay above 9 is cut to 9 and seconds above 99 to 99, negatives become 0, and these cut
    // values are written back into the grid. Fractions are cut ("2.9", "1.9", "5.5" give "2105")
    // while the cells keep the typed text. No door gives "0". The reader port is stored with its
    // trailing blank.
    const Case cases[] = {
        {{"Line A", "3", "4", "active", "", "", ""}, "3", "4", "ACTIVE", "0", {"Line A", "3", "4", "active", "", "", ""}},
        {{"B", "3", "", "a", "3", "1", "5"}, "3", "", "A", "3105", {"B", "3", "", "a", "3", "1", "5"}},
        {{"C", "12 ", "0", "Active", "7", "12", "150"}, "12 ", "0", "ACTIVE", "7999",
         {"C", "12 ", "0", "Active", "7", "9", "99"}},
        {{"D", "1", "2", "Active", "7", "-1", "-5"}, "1", "2", "ACTIVE", "7000", {"D", "1", "2", "Active", "7", "0", "0"}},
        {{"E", "1", "2", "Active", "2.9", "1.9", "5.5"}, "1", "2", "ACTIVE", "2105",
         {"E", "1", "2", "Active", "2.9", "1.9", "5.5"}},
        {{"Comma, typed", "1", "2", "Active", "", "", ""}, "1", "2", "ACTIVE", "0",
         {"Comma typed", "1", "2", "Active", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.name);
        Settings s = threeStations();
        StationConfiguration config(s);
        // Two lines: the typed first line and the untouched exit station.
        config.countChanged(QStringLiteral("2"));
        typeLine(config, 1, c.typed);
        ScriptedUserInteraction ui;
        ui.boxAnswers = {BoxAnswer::Yes};  // the exit station is inactive
        ASSERT_TRUE(config.ok(QStringLiteral("60"), ui));
        EXPECT_EQ(s.StationName[0].toStdString(), c.cells[0]);
        EXPECT_EQ(s.StationReaderPort[0].toStdString(), c.reader);
        EXPECT_EQ(s.StationMeterPort[0].toStdString(), c.meter);
        EXPECT_EQ(s.StationStatus[0].toStdString(), c.status);
        EXPECT_EQ(s.StationExitRelay[0].toStdString(), c.exitRelay);
        Line cells = lineOf(config, 1);
        // The line number cell is dropped before comparing.
        cells.erase(cells.begin());
        EXPECT_EQ(cells, c.cells);
        // The second line as it was, its relay code now in the stored form.
        EXPECT_EQ(s.StationName[1], QStringLiteral("Exit"));
        EXPECT_EQ(s.StationExitRelay[1], QStringLiteral("5304"));

        // The next load shows what was stored.
        const StationConfiguration again(s);
        // "ACTIVE" and "A" both load as "Active", and the exit station still loads as "Inactive".
        EXPECT_EQ(again.cell(1, StatusColumn), QStringLiteral("Active"));
        EXPECT_EQ(again.cell(2, StatusColumn), QStringLiteral("Inactive"));
    }
}

TEST(StationConfiguration, TheIntervalGetsTheCorrectionOfTheSettingsReader)
{
    // Seconds from 1 to 9 are raised to 10, and anything above 65 is cut to 65. 0, negatives and
    // empty text (as 0) are stored as they come. Halves round to the even neighbour: 30.5 gives 30
    // and 31.5 gives 32.
    const std::pair<const char*, qint32> cases[] = {
        {"60", 60},    {" 10", 10}, {"66", 65}, {"100000", 65}, {"1E+12", 65}, {"9", 10},
        {"1", 10},     {"0", 0},    {"-3", -3}, {"30.5", 30},   {"31.5", 32},  {"", 0},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        Settings s = threeStations();
        StationConfiguration config(s);
        ScriptedUserInteraction ui;
        // The Yes answers the question about the inactive exit station.
        ui.boxAnswers = {BoxAnswer::Yes};
        ASSERT_TRUE(config.ok(QString::fromLatin1(text), ui));
        EXPECT_EQ(s.PortCheckSeconds, seconds);
    }
}

// 0 turns the check off, so text that is no number is refused rather than stored as 0: the
// window stays open with nothing stored.
TEST(StationConfiguration, AnIntervalThatIsNoNumberIsRefused)
{
    for (const char* text : {"abc", "x60", "6O", "60 secs", "-"}) {
        SCOPED_TRACE(text);
        Settings s = threeStations();
        const Settings before = s;
        StationConfiguration config(s);
        // The exit station is counted, so any question about inactive stations would add a box.
        // Only the interval refusal appears and no answer is scripted, so the interval is checked
        // before the stations. Unlike the count box, digits followed by text ("60 secs") are
        // refused.
        config.countChanged(QStringLiteral("2"));
        ScriptedUserInteraction ui;
        EXPECT_FALSE(config.ok(QString::fromLatin1(text), ui));
        EXPECT_EQ(boxTexts(ui), std::vector<std::string>{"The box \"Port status check interval\" holds \""
                                                         + std::string(text) + "\", which is no number it can take."});
        EXPECT_TRUE(s == before);
    }
}

}  // namespace
}  // namespace korvale
