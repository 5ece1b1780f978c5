#pragma once

#include <QString>

#include <functional>

namespace korvale {

class Program;
class UserInteraction;
struct EditionConstants;

// Values that the settings file hands over to be judged after the whole file is read:
// flags that count as set for any value but 0, and the colour as text.
struct StagedSettings {
    double ShowFailedOnly = 0;
    double DisableScreenSaver = 0;
    double UnicodeOutput = 0;
    double AllowMinimize = 0;
    double AllowReduce = 0;
    double BlinkLedIfOkToTest = 0;
    double LockLogFile = 0;
    double LockNamesFile = 0;
    double LogExitTime = 0;
    double EmailMethod = 0;
    double SmtpUuencode = 0;
    double SmtpHtml = 0;
    double SmtpReceipt = 0;
    double SmtpLogin = 0;
    double PopLogin = 0;
    double AllowMinimizedStartup = 0;
    double SharedComPort = 0;
    double bUse8DataBits = 1;
    QString BackGroundColor;
    // What the settings file's reading has to say of lines it did not use, to be said once the
    // paths are known.
    QString FileWarning;
};

// Reads the values of the settings file into the program's settings and the staged values,
// over the defaults already in place.
using SettingsFileReader = std::function<void(Program&, StagedSettings&)>;

// Fills the settings, the edition constants and the program files and resets the run-time
// values: defaults first, then whatever `readFile` finds, then the corrections and derived
// values. Never fails towards its caller.
void ReadSettingsFile(Program& program, const SettingsFileReader& readFile);

// Edition 1 ships the manuals of all meters; the manual found in the program folder tells
// which meter the installation drives (1 MX-5500, 2 MX-7700, else 0), asking
// when several are there.
qint32 DetectMeterType(EditionConstants& edition, UserInteraction& ui);

}  // namespace korvale
