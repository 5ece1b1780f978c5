/*
 * Converts between the station settings and the boxes of the general setup window. The constructor
 * turns the settings into box texts and check states in m_loaded and builds the language list from
 * the edition's mask. ok() parses each box back into the referenced settings in box order and
 * appends messages as it goes. It returns the follow-up steps the window must carry out. ok()
 * compares the port with m_loaded, so the loaded texts must stay as the constructor made them.
 */
#include "setup/GeneralSetup.h"

#include "common/EditionConstants.h"
#include "common/Settings.h"
#include "common/StationLanguage.h"

#include <algorithm>

namespace korvale {

namespace {

// The language entries that stand for a language of their own; entry 0 is "Auto".
constexpr int FirstLanguageEntry = 1;
// Rows of the edition's language table; bit n of LanguageMask offers entry n.
constexpr int LanguageEntries = 9;
constexpr int MaxStationIdLength = 5;
// Upper bound, in seconds, of the retest, test and good-reading times.
constexpr float MaxSeconds = 30;

// Uses QString::number's default format, so 1.5f shows as "1.5" and 10.0f as "10".
QString decimalText(float value)
{
    return QString::number(double(value));
}

// Clamps to 0..MaxSeconds: 45 stores 30, and -3 stores 0.
template <typename T>
T withinSeconds(T value)
{
    return std::clamp(value, T(0), T(MaxSeconds));
}

// The colour a colour box gives: "0" or an empty box give the default light blue; none when
// the text is no colour (not hexadecimal, or no colour the screen can show).
std::optional<qint32> BackgroundColourOfText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return BackColour::LightBlue;
    // At most eight hexadecimal digits, so toUInt base 16 below always fits in 32 bits; "0x"
    // prefixes are refused because 'x' is no digit.
    const bool hexadecimal = digits.size() <= 8 && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F');
    });
    if (!hexadecimal)
        return std::nullopt;
    const quint32 colour = digits.toUInt(nullptr, 16);
    // "0" and "000000" give light blue, like an empty box.
    if (colour == 0)
        return BackColour::LightBlue;
    // Beside blue-green-red values only the desktop's scheme colours are colours.
    const quint32 highByte = colour >> 24;
    // A value such as 01FFFFFF, whose top byte is neither 0 nor SystemBit's top byte, is refused.
    if (highByte != 0 && highByte != (BackColour::SystemBit >> 24))
        return std::nullopt;
    return qint32(colour);
}

}  // namespace

// Keeps a reference to the settings; ok() writes into them directly.
GeneralSetup::GeneralSetup(Settings& settings, const EditionConstants& edition)
    : m_settings(settings)
    , m_edition(edition)
{
    const Settings& s = settings;
    GeneralSetupFields& f = m_loaded;
    f.CompanyName = s.CompanyName;
    f.ComPort = QString::number(s.ComboComport);
    f.PrinterFontSize = decimalText(s.PrinterFontSize);
    f.PrinterFontName = s.PrinterFontName;
    f.IgnoreWorkGroup = s.IgnoreWorkGroup;
    f.TagType = QString::number(s.TagType);
    f.PasswordExpirationTime = QString::number(s.MinutesToUsePassword);
    f.RetestTime = QString::number(s.RetestSeconds);
    f.TestTime = QString::number(s.TestTimeoutSeconds);
    f.GoodReadingStayOnTime = decimalText(s.GoodReadingSeconds);
    f.RecordExitTimes = s.LogExitTime != 0;
    f.AltViewer = s.AltViewerPath;
    f.Welcome = s.WelcomeMessage;
    f.ScanBadge = s.SecondMessage;
    f.AllowOfflineTesting = s.AllowOfflineTesting != 0;
    f.ShowFailedExceptions = s.ShowFailedOnly != 0;
    f.DisableScreenSaver = s.DisableScreenSaver != 0;
    f.Minimizing = s.AllowMinimize != 0;
    f.Reducing = s.AllowReduce != 0;
    f.StationId = s.TestStationId;
    f.HideTitleOnBoot = s.ShowTitleFormOnBoot == 0;
    f.Format12Hr = s.Use12HourFormat != 0;
    f.DisableWristInReports = (s.DisableStrapMask & DisabledStrap::Wrist) != 0;
    f.DisableLFootInReports = (s.DisableStrapMask & DisabledStrap::LeftFoot) != 0;
    f.DisableRFootInReports = (s.DisableStrapMask & DisabledStrap::RightFoot) != 0;
    // Uppercase hexadecimal with no leading zeros: 0xFF0000 shows "FF0000" and 255 shows "FF". A
    // negative value shows all eight digits through the quint32 cast.
    f.BackgroundColor = QString::number(quint32(s.BackGroundColor), 16).toUpper();

    // Only the entries whose bit is set are listed, in table order, so list rows and entry numbers
    // differ once a bit is clear.
    for (int entry = 0; entry < LanguageEntries; ++entry) {
        if (edition.LanguageMask & (1 << entry))
            m_languages.append(edition.LanguageNames[size_t(entry)]);
    }
    // "Auto" and identifiers outside the table leave the first row selected.
    for (int entry = FirstLanguageEntry; entry < LanguageEntries; ++entry) {
        // indexOf gives -1 when that entry's name is not offered, and max turns that into row 0.
        // If several entries share the stored identifier, the last one wins.
        if (s.LanguageLcid == LanguageLcidOfEntry(entry))
            m_languageRow = std::max(0, int(m_languages.indexOf(edition.LanguageNames[size_t(entry)])));
    }
    // With no language offered, the Language box stays empty.
    if (!m_languages.isEmpty())
        f.Language = m_languages[m_languageRow];
}

bool GeneralSetup::hideTitleEnabled() const
{
    return m_edition.Edition == 1;
}

// Each box writes straight into the settings; messages are appended in box order and nothing is
// undone here.
GeneralSetupStored GeneralSetup::ok(const GeneralSetupFields& f)
{
    Settings& s = m_settings;
    GeneralSetupStored stored;
    SetupMessages& messages = stored.messages;

    s.CompanyName = SettingTextOfField(f.CompanyName, QStringLiteral("company name"), messages);
    if (const auto port = WholeNumberOrKept(f.ComPort, QStringLiteral("Comm Port:"), messages)) {
        s.ComboComport = *port;
        // Compares the parsed number's text with the loaded text, so "03" over a loaded "3" gives
        // no reboot message.
        if (QString::number(*port) != m_loaded.ComPort) {
            messages.append(SetupMessage::inBox(QStringLiteral(
                "The comport has changed so be sure to reboot this Korvale program before using the new com port.")));
        }
    }
    if (const auto size = SingleOrKept(f.PrinterFontSize, QStringLiteral("Printer Font Size:"), messages))
        s.PrinterFontSize = *size;
    // An empty font name box keeps the old font name.
    if (!f.PrinterFontName.isEmpty())
        s.PrinterFontName = SettingTextOfField(f.PrinterFontName, QStringLiteral("printer font name"), messages);
    s.IgnoreWorkGroup = SettingTextOfField(f.IgnoreWorkGroup, QStringLiteral("ignore workgroup name"), messages);
    // An emptied box stores 0, which these settings give a meaning: no tag, a password that
    // never expires, the longest retest and test times, the usual good-reading time.
    if (const auto tag = WholeNumberOfBox(f.TagType, QStringLiteral("Print a tag of type:"), messages))
        s.TagType = *tag;
    if (const auto minutes =
            WholeNumberOfBox(f.PasswordExpirationTime, QStringLiteral("Password expire time:"), messages))
        s.MinutesToUsePassword = *minutes;
    if (const auto seconds = WholeNumberOfBox(f.RetestTime, QStringLiteral("Max retest time (secs):"), messages))
        s.RetestSeconds = withinSeconds(*seconds);
    if (const auto seconds = WholeNumberOfBox(f.TestTime, QStringLiteral("Max test time:"), messages))
        s.TestTimeoutSeconds = withinSeconds(*seconds);
    if (const auto seconds = SingleOfBox(f.GoodReadingStayOnTime, QStringLiteral("Good reading time:"), messages))
        s.GoodReadingSeconds = withinSeconds(*seconds);
    s.LogExitTime = toFlag(f.RecordExitTimes);
    // A viewer path holding control characters keeps the old path; otherwise it is cleaned like
    // the other texts.
    if (const std::optional<QString> viewer = PathInBox(f.AltViewer, QStringLiteral("Alt. viewer program"), messages))
        s.AltViewerPath = SettingTextOfField(*viewer, QStringLiteral("alt viewer path"), messages);
    s.WelcomeMessage = SettingTextOfField(f.Welcome, QStringLiteral("welcome message"), messages);
    s.SecondMessage = SettingTextOfField(f.ScanBadge, QStringLiteral("scan badge message"), messages);

    s.AllowOfflineTesting = f.AllowOfflineTesting ? 1 : 0;
    s.ShowFailedOnly = toFlag(f.ShowFailedExceptions);

    if (f.DisableScreenSaver != (s.DisableScreenSaver != 0)) {
        stored.screenSaver = f.DisableScreenSaver ? GeneralSetupStored::ScreenSaver::SwitchOff
                                                  : GeneralSetupStored::ScreenSaver::Restore;
    }
    s.DisableScreenSaver = toFlag(f.DisableScreenSaver);

    // Only a reminder; the selected name is stored below all the same.
    if (!f.LanguageAtTop) {
        messages.append(SetupMessage::inBox(
            QStringLiteral("If you want to change the Language, make sure you click on the language to highlight it.")));
    }
    // The search starts at entry 1, so "Auto" and any unmatched name store Lcid::Automatic.
    s.LanguageLcid = Lcid::Automatic;
    for (int entry = FirstLanguageEntry; entry < LanguageEntries; ++entry) {
        if (f.Language == m_edition.LanguageNames[size_t(entry)]) {
            s.LanguageLcid = LanguageLcidOfEntry(entry);
            break;
        }
    }

    s.AllowMinimize = toFlag(f.Minimizing);
    s.AllowReduce = toFlag(f.Reducing);
    // Commas are removed with a notice, then the text is cut to five characters: "ABCDEFG" stores
    // "ABCDE".
    s.TestStationId = SettingTextWithNotice(f.StationId, messages);
    if (s.TestStationId.size() > MaxStationIdLength) {
        messages.append(SetupMessage::inBox(QStringLiteral("The Station ID will be truncated to 5 characters.")));
        s.TestStationId.truncate(MaxStationIdLength);
    }

    s.ShowTitleFormOnBoot = f.HideTitleOnBoot ? 0 : 1;
    s.Use12HourFormat = f.Format12Hr ? 1 : 0;

    s.DisableStrapMask = qint16((f.DisableWristInReports ? DisabledStrap::Wrist : 0)
                                | (f.DisableLFootInReports ? DisabledStrap::LeftFoot : 0)
                                | (f.DisableRFootInReports ? DisabledStrap::RightFoot : 0));
    // The reports need at least the wrist or the feet.
    if (s.DisableStrapMask > DisabledStrap::Wrist) {
        messages.append(SetupMessage::inBox(QStringLiteral(" Can not have both wrist and feet disabled.")));
        // Keeps both feet disabled and re-enables the wrist; wristBoxCleared tells the window to
        // uncheck its wrist box to match.
        s.DisableStrapMask = DisabledStrap::LeftFoot | DisabledStrap::RightFoot;
        stored.wristBoxCleared = true;
    }

    const std::optional<qint32> colour = BackgroundColourOfText(f.BackgroundColor);
    if (!colour) {
        messages.append(SetupMessage::inBox(
            QStringLiteral("Error - illegal color.  Press the help button for proper BBGGRR colors.")));
    }
    // An illegal colour stores light blue, not the colour that was set before.
    s.BackGroundColor = colour.value_or(BackColour::LightBlue);
    return stored;
}

}  // namespace korvale
