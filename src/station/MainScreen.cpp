/*
 * Derives from the settings what the main window shows and allows: the screen arrangement by mode,
 * the window state kept after a change or taken at start-up, which menu items the database usages
 * enable, and the clock and last-person lines. Each function takes what it needs as arguments and
 * returns a value for the window to apply. None keeps state between calls.
 */
#include "station/MainScreen.h"

#include "common/CurrentTest.h"
#include "common/Settings.h"
#include "common/StationLanguage.h"
#include "platform/LocaleFormats.h"
#include "station/StationStrings.h"

namespace korvale {

namespace {

// The second prompt line by reader and identification mode; 0: none.
int moreNameString(qint16 barCodeFlag, qint16 selectionType)
{
    // A reader beyond the keyboard (BarCodeFlag above BarCode::Keyboard) maps selection types to
    // string numbers one way, and keyboard entry another. For example, Badge gives 179 with such a
    // reader but 0 (no second line) from the keyboard.
    if (barCodeFlag > BarCode::Keyboard) {
        switch (selectionType) {
        case Selection::TypeName: return 177;
        case Selection::Badge: return 179;
        case Selection::IdNumber: return 178;
        case Selection::Any: return 180;
        default: return 0;
        }
    }
    switch (selectionType) {
    case Selection::TypeName: return 179;
    case Selection::Badge: return 0;
    case Selection::IdNumber: return 179;
    // Unlike the reader branch, which returns 0 for unlisted types, every type not listed here,
    // Any included, gets 180.
    default: return 180;
    }
}

int keyboardPromptString(qint16 selectionType)
{
    switch (selectionType) {
    case Selection::TypeName: return 162;
    case Selection::IdNumber: return 163;
    default: return 164;
    }
}

}  // namespace

MainScreenArrangement ArrangeMainScreenFor(const Settings& s, const StationLanguage& language)
{
    MainScreenArrangement a;
    // More than one remote meter makes the station a server. This returns early, so none of the
    // texts or flags below are set and they keep their defaults.
    if (s.NumberOfRemoteMeters > 1) {
        a.mode = MainScreenArrangement::Mode::StationServer;
        return a;
    }
    if (!s.DontShowNamesFlag) {
        a.mode = MainScreenArrangement::Mode::NameList;
    } else {
        a.mode = MainScreenArrangement::Mode::TypedEntry;
        // A welcome or second message set in the settings wins over the language's built-in
        // string; only an empty one falls back.
        a.welcomeText = s.WelcomeMessage.isEmpty() ? StationText(language, 159) : s.WelcomeMessage;
        a.showLastPerson = s.ShowLastPerson != 0;
        if (s.BarCodeFlag > BarCode::Keyboard)
            a.promptText = s.SecondMessage.isEmpty() ? StationText(language, 161) : s.SecondMessage;
        else
            a.promptText = StationText(language, keyboardPromptString(s.EmployeeSelectionType));
        // A result of 0 means no second prompt line, so showMoreName stays false.
        if (const int more = moreNameString(s.BarCodeFlag, s.EmployeeSelectionType)) {
            a.moreNameText = StationText(language, more);
            a.showMoreName = true;
        }
    }
    // Applies to the name list mode as well as typed entry. With names in the database (only or
    // first) and a selection type below Any, the second line is hidden even if it was switched on
    // above.
    if ((s.NamesDbUsage == NamesUsage::DatabaseOnly || s.NamesDbUsage == NamesUsage::DatabaseFirst)
        && s.EmployeeSelectionType < Selection::Any)
        a.showMoreName = false;
    a.hideEnteredText = s.DontShowCardNumbers == FlagTrue;
    return a;
}

MainWindowState KeptWindowState(MainWindowState changedTo, const Settings& settings)
{
    switch (changedTo) {
    case MainWindowState::Minimised:
        // Minimising is let through when either minimising or reducing is allowed, while a normal
        // window needs AllowReduce. Any refused state snaps back to maximised.
        return settings.AllowMinimize || settings.AllowReduce ? changedTo : MainWindowState::Maximised;
    case MainWindowState::Normal:
        return settings.AllowReduce ? changedTo : MainWindowState::Maximised;
    case MainWindowState::Maximised:
        return changedTo;
    }
    // Reached only for a value outside the enum's three cases.
    return MainWindowState::Maximised;
}

MainWindowState StartUpWindowState(const Settings& settings)
{
    // Starting minimised needs both the automatic e-mail server start and permission for minimised
    // start-up; either one missing gives maximised.
    return settings.AutoStartEmailServer && settings.AllowMinimizedStartup ? MainWindowState::Minimised
                                                                           : MainWindowState::Maximised;
}

std::vector<MenuItemEnabling> EnableMenuesFor(const Settings& settings, qint16 edition)
{
    // DatabaseOnly keeps the names or the results in the remote database alone, FileOnly in the
    // files alone.
    const bool namesInFile = settings.NamesDbUsage != NamesUsage::DatabaseOnly;
    const bool logInFile = settings.LogDbUsage != LogUsage::DatabaseOnly;
    // For example, with NamesDbUsage FileOnly, namesInFile is true and namesInDatabase false. The
    // names file items are then enabled and the remote import and export items disabled.
    const bool namesInDatabase = settings.NamesDbUsage != NamesUsage::FileOnly;

    std::vector<MenuItemEnabling> items;
    auto set = [&items](std::initializer_list<const char*> names, bool enabled) {
        for (const char* name : names)
            items.push_back({QLatin1StringView(name), enabled});
    };
    set({"mnuName", "mnuCertification", "mnuAttendance", "mnuVacation", "mnuScrub", "mnuBackupNames", "mnuGetNames",
         "mnuSortNamesFile", "mnuSendNames", "mnuResetSickTime"},
        namesInFile);
    set({"mnuViewLog", "mnuDaily", "mnuResetLog", "mnuFixLog"}, logInFile);
    set({"mnuPrintReport", "mnuDisplayReport", "mnuIndividualLog", "mnuExceptions", "mnuExceptions2", "mnuRunLogSort",
         "mnuRunLogSort2"},
        namesInFile && logInFile);
    set({"mnuDirectories"}, namesInFile || logInFile);
    set({"mnuImportNamesFromRemoteDatabase", "mnuExportNamesToRemoteDatabase"}, namesInDatabase);
    // The log is imported from the results database whatever its usage, once one is set up.
    set({"mnuImportLog"}, settings.RemoteDbLogConnectString.size() >= 3);
    // These three items get an entry only in edition 6. In other editions they are absent from the
    // list and so keep their state.
    if (edition == 6)
        set({"mnuUserManual", "mnuCheckUpdates", "mnuNewProducts"}, false);
    return items;
}

QString ClockText(const LocaleFormats& formats, const QDateTime& now)
{
    return formats.time(now.time()) + QStringLiteral("   ") + formats.longDate(now.date());
}

std::optional<QString> LastPersonText(const Settings& settings, const StationLanguage& language,
                                      const CurrentTest& test)
{
    // Nothing is shown when the setting is off, when LastTestedEmployee is below 0, or when the
    // name is empty.
    if (!settings.ShowLastPerson || test.LastTestedEmployee < 0 || test.LastTestedName.isEmpty())
        return std::nullopt;
    // The table string is trimmed, so a heading of only blanks falls back to the built-in text.
    // The built-in heading keeps a leading blank that a trimmed one cannot have.
    QString heading = StationText(language, 116).trimmed();
    if (heading.isEmpty())
        heading = QStringLiteral(" Last tested:");
    return heading + QLatin1Char(' ') + test.LastTestedName;
}

}  // namespace korvale
