#pragma once

#include "platform/Flag.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <vector>

namespace korvale {

class LocaleFormats;
struct CurrentTest;
struct Settings;
struct StationLanguage;
struct Settings;

// What the main window shows for the configured mode: the station grids of the station
// server, the name list, or the typed and badge entry with its prompts.
struct MainScreenArrangement {
    enum class Mode { StationServer, NameList, TypedEntry };
    Mode mode = Mode::NameList;

    // Typed and badge modes.
    QString welcomeText;
    QString promptText;        // TypeYourNameLabel
    QString moreNameText;      // MoreNameLabel; shown only when showMoreName
    bool showMoreName = false;
    bool showLastPerson = false;
    bool hideEnteredText = false;  // the entry is drawn in the box's background colour
};

MainScreenArrangement ArrangeMainScreenFor(const Settings& settings, const StationLanguage& language);

// The window state that the main window takes after a change of state while the
// administrator is not let through: maximised unless the settings allow the new state.
enum class MainWindowState { Normal, Minimised, Maximised };
MainWindowState KeptWindowState(MainWindowState changedTo, const Settings& settings);

// The state the main window starts in.
MainWindowState StartUpWindowState(const Settings& settings);

// The menu items whose enabled state follows the database usages, each with its state. Items
// that are not listed keep their state.
struct MenuItemEnabling {
    QLatin1StringView item;
    bool enabled;
};
std::vector<MenuItemEnabling> EnableMenuesFor(const Settings& settings, qint16 edition);

// The clock line of the typed and badge modes: the time, three blanks and the long date.
QString ClockText(const LocaleFormats& formats, const QDateTime& now);

// The last tested person line, when it is to be shown: the employee the last test window
// tested, as that window named them, once one has been shown since the settings were read.
std::optional<QString> LastPersonText(const Settings& settings, const StationLanguage& language,
                                      const CurrentTest& test);

}  // namespace korvale
