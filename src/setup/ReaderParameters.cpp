/*
 * Converts between the badge-cutting settings and the reader parameters window's option buttons
 * and count boxes. The signs of BarcodeUseLastChars and BarcodeSkipChars carry the choice: a
 * negative count uses the first characters and a positive one the last. A nonzero skip means
 * middle characters, and its sign tells which end the skip counts from. The constructor decodes
 * these into options and box texts. ok() encodes them again, then stores the proximity port, the
 * bit counts and the badge length mask, collecting messages.
 */
#include "setup/ReaderParameters.h"

#include "common/NumberText.h"
#include "common/Settings.h"
#include "station/EmployeeLookup.h"

#include <cmath>
#include <limits>
#include <optional>

namespace korvale {

namespace {

// The count at the start of a count box, without its sign: what does not start with a number
// counts as 0; none when it does not fit the setting.
std::optional<qint16> CountInBox(const QString& text)
{
    // The sign is dropped and the value rounded half to even: "-4" gives 4 and 2.5 gives 2. Only
    // the upper bound needs checking after abs.
    const double count = RoundHalfEven(std::abs(LeadingNumber(text)));
    if (count > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(count);
}

// Wedge shows the character frames only, and GeneralSerial adds the port. Other devices above
// Wedge show the proximity bits and the port. USB and values below Wedge show none.
ReaderFrames ReaderFramesOfDevice(qint16 device)
{
    if (device < BarCode::Wedge || device == BarCode::Usb)
        return {};
    if (device == BarCode::Wedge)
        return {true, false, false};
    if (device == BarCode::GeneralSerial)
        return {true, false, true};
    return {false, true, true};
}

}  // namespace

ReaderParameters::ReaderParameters(Settings& settings)
    : m_settings(settings)
{
    const Settings& s = settings;
    ReaderParameterFields& f = m_loaded;
    const qint16 use = s.BarcodeUseLastChars;
    const qint16 skip = s.BarcodeSkipChars;
    // The boxes show magnitudes; the signs are turned into the options below.
    f.UseLastChars = QString::number(std::abs(use));
    f.SkipChars = QString::number(std::abs(skip));
    // Example: use -6 with skip 0 selects First with box "6". Use 4 with skip -2 selects Middle
    // with skip Last and boxes "4" and "2". Both zero leaves All.
    if (skip != 0)
        f.use = UseChars::Middle;
    else if (use > 0)
        f.use = UseChars::Last;
    else if (use < 0)
        f.use = UseChars::First;
    f.skip = skip > 0 ? SkipFrom::First : skip < 0 ? SkipFrom::Last : SkipFrom::None;
    f.ProxComPort = QString::number(s.ProximityComport);
    f.ProxSkipChars = QString::number(std::abs(s.SkipProxBits));
    f.ProxUseMiddleChars = QString::number(std::abs(s.UseProxMiddleBits));
    f.CharsInCard = s.BadgeCharacterMask;
}

ReaderFrames ReaderParameters::frames() const
{
    return ReaderFramesOfDevice(m_settings.BarCodeFlag);
}

SetupMessages ReaderParameters::ok(const ReaderParameterFields& f)
{
    Settings& s = m_settings;
    SetupMessages messages;

    // All leaves both counts at 0, which is how "every character" is stored.
    std::optional<qint16> use = 0;
    std::optional<qint16> skip = 0;
    switch (f.use) {
    case UseChars::All:
        break;
    case UseChars::First:
        // First stores the count negated: box "5" stores -5 with skip 0.
        use = CountInBox(f.UseLastChars);
        if (use)
            use = qint16(-*use);
        break;
    case UseChars::Last:
        use = CountInBox(f.UseLastChars);
        break;
    case UseChars::Middle:
        // Example: use box "3" and skip box "2" with SkipFrom::Last store use 3 and skip -2.
        use = CountInBox(f.UseLastChars);
        skip = CountInBox(f.SkipChars);
        // Skipped from the end: the characters used end that many before the last.
        if (skip && f.skip == SkipFrom::Last)
            skip = qint16(-*skip);
        break;
    }
    // When either count is too large, neither is stored, so the pair is never half-changed; no
    // message is added for this.
    if (use && skip) {
        s.BarcodeUseLastChars = *use;
        s.BarcodeSkipChars = *skip;
    }

    const QString portLabel = QStringLiteral("Comm Port for all HID, Cassi Rusco, and general RS232 readers:");
    if (const auto port = WholeNumberOrKept(f.ProxComPort, portLabel, messages))
        s.ProximityComport = *port;
    // An emptied box skips no bits; using no bits would make every card the same, so that
    // box keeps its value.
    if (const auto bits = WholeNumberOfBox(f.ProxSkipChars, QStringLiteral("Skip first"), messages))
        s.SkipProxBits = *bits;
    if (const auto bits = WholeNumberOrKept(f.ProxUseMiddleChars, QStringLiteral("Use middle"), messages))
        s.UseProxMiddleBits = *bits;
    // A length below 1 would turn every badge away as having the wrong length.
    const QString mask = SettingTextWithNotice(f.CharsInCard, messages).trimmed();
    // A mask for which ExpectedBadgeLength gives no number is stored as typed.
    const std::optional<double> length = ExpectedBadgeLength(mask);
    if (length && *length < 1) {
        // The refusal names the card length box and quotes the mask still in force.
        messages.append(SetupMessage::refusal(QStringLiteral("A card can not have \"") + mask
                                                  + QStringLiteral("\" characters, so the card length stays \"")
                                                  + s.BadgeCharacterMask
                                                  + QStringLiteral("\".  Please enter the number of characters, or "
                                                                   "0 to accept any length."),
                                              CardLengthLabel));
    } else {
        s.BadgeCharacterMask = mask;
    }

    // Only a warning; both ports stay stored. The check uses ComboComport as it is in the settings
    // now.
    if (s.ProximityComport == s.ComboComport) {
        messages.append(SetupMessage::inBox(
            QStringLiteral("The proximity reader com port must be different than the combo meter com port.")));
    }
    return messages;
}

}  // namespace korvale
