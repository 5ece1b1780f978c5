#pragma once

#include "setup/SetupInput.h"

#include <QString>
#include <QStringList>

namespace korvale {

struct EditionConstants;
struct Settings;

// What the boxes of the general setup window hold, box by box.
struct GeneralSetupFields {
    QString CompanyName;
    QString ComPort;
    QString PrinterFontSize;
    QString PrinterFontName;
    QString IgnoreWorkGroup;
    QString TagType;
    QString PasswordExpirationTime;
    QString RetestTime;
    QString TestTime;
    QString GoodReadingStayOnTime;
    bool RecordExitTimes = false;
    QString AltViewer;
    QString Welcome;
    QString ScanBadge;
    bool AllowOfflineTesting = false;
    bool ShowFailedExceptions = false;
    bool DisableScreenSaver = false;
    QString Language;             // the name selected in the list
    bool LanguageAtTop = true;    // the selected row is the topmost one visible
    bool Minimizing = false;
    bool Reducing = false;
    QString StationId;
    bool HideTitleOnBoot = false;
    bool Format12Hr = false;
    bool DisableWristInReports = false;
    bool DisableLFootInReports = false;
    bool DisableRFootInReports = false;
    QString BackgroundColor;      // blue-green-red in hexadecimal digits

};

// What OK leaves to the window besides the settings: the messages in order, the screen-saver
// switch to make and whether the wrist box is to be cleared.
struct GeneralSetupStored {
    enum class ScreenSaver { Unchanged, SwitchOff, Restore };

    SetupMessages messages;
    ScreenSaver screenSaver = ScreenSaver::Unchanged;
    bool wristBoxCleared = false;
};

// The general settings of the station as the general setup window edits them. Boxes that
// should hold a number and hold other text (or one too large for the setting) keep the setting
// as it was, with a message; an emptied time or tag box stores 0, an emptied port or font size
// box changes nothing. Texts lose their commas and control characters, which the settings file
// cannot hold; a path that holds control characters is not taken.
class GeneralSetup {
public:
    GeneralSetup(Settings& settings, const EditionConstants& edition);

    // The boxes as the window loads them.
    const GeneralSetupFields& loaded() const { return m_loaded; }
    // The languages the edition offers, in list order, and the row selected at load.
    const QStringList& languages() const { return m_languages; }
    int languageRow() const { return m_languageRow; }
    // "Hide title form on boot" can be changed in edition 1 only.
    bool hideTitleEnabled() const;

    // OK: stores every box into the settings.
    GeneralSetupStored ok(const GeneralSetupFields& fields);

private:
    Settings& m_settings;
    const EditionConstants& m_edition;
    GeneralSetupFields m_loaded;
    QStringList m_languages;
    int m_languageRow = 0;
};

}  // namespace korvale
