#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <vector>

namespace korvale {

struct Settings;
class UserInteraction;

// The columns of the station configuration grid: the fixed line number, the station's texts
// and its exit relay code taken apart.
enum StationGridColumn : int {
    LineColumn,
    StationNameColumn,
    ReaderColumn,
    MeterColumn,
    StatusColumn,
    DoorColumn,
    RelayColumn,
    SecondsColumn,
    StationGridColumns
};

struct StationGridHeading {
    QLatin1StringView text;
    double share;  // of the grid's width
};

inline constexpr std::array<StationGridHeading, StationGridColumns> StationGridHeadings{{
    {QLatin1StringView("#"), 0.056},
    {QLatin1StringView("Station name"), 0.21},
    {QLatin1StringView("Reader ComPort"), 0.12},
    {QLatin1StringView("Meter ComPort"), 0.11},
    {QLatin1StringView("Status (Active or Inactive)"), 0.1805},
    {QLatin1StringView("Door Comport"), 0.105},
    {QLatin1StringView("Relay # (1-2)"), 0.1},
    {QLatin1StringView("Opening secs"), 0.105},
}};

// The editor of the station settings: the grid of one line per station (row 0 holds the
// headings, line i shows station i - 1), the station count and the port check interval.
// Typed keys edit the cell last entered. The settings change only when OK has found every
// line good, so a refused line or Cancel leaves them as they were.
class StationConfiguration {
public:
    static constexpr QChar Backspace{8};

    // The load: the count and the grid from the settings; the heading cell top left is the
    // cell last entered.
    explicit StationConfiguration(Settings& settings);

    // The texts the count and interval boxes start with.
    QString countText() const;
    QString intervalText() const;

    int rowCount() const { return int(m_rows.size()); }
    const QString& cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }
    int enteredRow() const { return m_row; }
    int enteredColumn() const { return m_column; }

    // The count box changed: a number that rounds to 0 to 16 becomes the count and refills
    // the grid from the settings, dropping edits not stored yet (a count of 0 leaves the lines
    // as they are); anything else, a text without a number too, is ignored.
    void countChanged(const QString& text);

    // The next key replaces the text of the cell entered.
    void enterCell(int row, int column);

    // A key typed into the grid: replaces or extends the text of the cell entered, Backspace
    // takes its last character off. Commas and control characters are ignored, as the
    // settings file would split or break its lines at them. True when the cell changed.
    bool keyPress(QChar key);

    // OK: checks the interval and every line, asks about inactive stations, then stores the
    // count, the interval and every line. True when the window is to close; false when the
    // interval or a line was refused or the user chose to stay, with nothing stored.
    bool ok(const QString& intervalText, UserInteraction& ui);

private:
    using Row = std::array<QString, StationGridColumns>;

    void fill();
    // The message refusing `line`, empty when its ports are good.
    QString refusalOf(int line) const;
    bool stayForInactiveStations(UserInteraction& ui) const;
    void store(qint32 intervalSeconds);

    Settings& m_settings;
    std::vector<Row> m_rows;
    int m_count = 0;
    int m_row = 0;
    int m_column = 0;
    bool m_replace = false;
};

}  // namespace korvale
