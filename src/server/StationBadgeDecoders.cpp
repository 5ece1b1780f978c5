/*
 * Turns the bytes a station's reader has delivered into a StationBadgeReading. The outcome is one
 * of four: wait for more, drop, refuse with a row text or message, or a badge with its key and
 * number. ReadGeneralBadge handles line-ended text readers. ReadProximityBadge switches on
 * BarCodeFlag to the Casi-Rusco, RW-400 and HID 5352 paths. The helpers build each kind of
 * reading, with decodeDigits shared by the hexadecimal paths and decodeBitStream used for the long
 * Casi-Rusco frame.
 */
#include "server/StationBadgeDecoders.h"

#include "common/Settings.h"
#include "station/BadgeDecoders.h"
#include "station/EmployeeLookup.h"

namespace korvale {

namespace {

// UseProxMiddleBits above this selects the long Casi-Rusco frame.
constexpr qint16 BitStreamSelection = 30;

const QString Scanning = QStringLiteral("Scanning badge");

// Reader bytes shown as they came, one character per byte.
QString shown(const QByteArray& bytes)
{
    // Latin-1 maps each byte to exactly one character, so no byte is merged or dropped as a
    // multi-byte decoding could do.
    return QString::fromLatin1(bytes);
}

StationRowTexts scanning(const std::optional<QString>& idText)
{
    // Scanning becomes the row's first text and idText its second; the last two are empty.
    return {Scanning, idText, QString(), QString()};
}

// The default kind is Waiting, so the caller keeps the buffer and only the row changes.
StationBadgeReading waiting(const StationRowTexts& row = {})
{
    StationBadgeReading reading;
    reading.row = row;
    return reading;
}

StationBadgeReading dropped()
{
    StationBadgeReading reading;
    reading.kind = StationBadgeReading::Kind::Dropped;
    return reading;
}

// An empty action leaves the row's action text as it was passed in.
StationBadgeReading refused(StationRowTexts row, const QString& action, const QString& message, bool beep)
{
    StationBadgeReading reading;
    reading.kind = StationBadgeReading::Kind::Refused;
    if (!action.isEmpty())
        row.action = action;
    reading.row = row;
    reading.message = message;
    reading.beep = beep;
    return reading;
}

StationBadgeReading badgeNumber(const StationRowTexts& row, quint64 number, const QString& key,
                                BadgeNumberReading numberReading)
{
    StationBadgeReading reading;
    reading.kind = StationBadgeReading::Kind::Badge;
    reading.row = row;
    reading.key = key;
    reading.number = number;
    reading.numberReading = numberReading;
    // The enrolment text is the decimal number: a badge number of 4660 enrols the text "4660".
    reading.enrolmentText = QString::number(number);
    return reading;
}

StationBadgeReading decodeDigits(const QString& digits, const Settings& settings)
{
    const StationRowTexts row = scanning(digits);
    const QString rescan = QStringLiteral("Scanning error - please rescan");
    // A reading without a single digit names nobody, not the badge 0.
    if (digits.isEmpty())
        return refused(row, rescan, {}, true);
    // Bits that cannot be selected from these digits refuse with a beep, like an empty reading.
    const BadgeBits bits = SelectBadgeBits(digits, settings.SkipProxBits, settings.UseProxMiddleBits);
    if (!bits.ok())
        return refused(row, rescan, {}, true);
    return badgeNumber(row, bits.number, digits, BadgeNumberReading::LeadingNumber);
}

StationBadgeReading decodeBitStream(const QByteArray& frame)
{
    const quint64 number = BitStreamBadgeNumber(frame);
    // The row shows the frame's hexadecimal digits, while both the key and the enrolment text are
    // the decimal number, compared as BadgeNumberReading::Locale.
    return badgeNumber(scanning(CasiRuscoHexDigits(frame)), number, QString::number(number),
                       BadgeNumberReading::Locale);
}

}  // namespace

StationBadgeReading ReadGeneralBadge(const QByteArray& buffer, const Settings& settings)
{
    // With fewer than 4 bytes the row is left empty, unlike an incomplete longer buffer, which is
    // shown as it stands.
    if (buffer.size() < 4)
        return waiting();
    if (!EndsWithLineEnd(buffer))
        return waiting(scanning(shown(buffer)));

    const StationRowTexts row = scanning(std::nullopt);
    const CleanedReading cleaned = CleanReading(TrimLineReading(buffer));
    // The refusal names the first illegal character and its code, with no beep.
    if (cleaned.illegal()) {
        const QString character(QChar(char16_t(cleaned.illegalCode)));
        return refused(row, {}, IllegalCharacterMessage(character, cleaned.illegalCode), false);
    }
    const std::optional<QString> wrongLength = BadgeLengthMessage(cleaned.badge.size(), settings.BadgeCharacterMask);
    if (wrongLength)
        return refused(row, {}, *wrongLength, false);
    // Noise without a single badge character names nobody and enrols nobody.
    if (cleaned.badge.isEmpty())
        return refused(row, QStringLiteral("Badge not found"), {}, true);

    StationBadgeReading reading;
    reading.kind = StationBadgeReading::Kind::Badge;
    reading.row = row;
    reading.row.employeeId = cleaned.badge;
    // Only the cut key is enrolled; the full cleaned badge appears just in the row's employee ID.
    reading.key = CutBadgeKey(cleaned.badge, settings.BarcodeUseLastChars, settings.BarcodeSkipChars);
    reading.enrolmentText = reading.key;
    return reading;
}

StationBadgeReading ReadProximityBadge(const QByteArray& buffer, const Settings& settings)
{
    const qint16 reader = settings.BarCodeFlag;
    // An RW-400 reply can be decided from 3 bytes; every other reader needs at least 4.
    if (buffer.size() < (reader == BarCode::RW400 ? 3 : 4))
        return waiting();

    switch (reader) {
    case BarCode::CasiRusco:
        // For example, a UseProxMiddleBits of 30 or less decodes the buffer's hexadecimal digits
        // at once. At 31 or more the reader waits for BitStreamFrameMinimum bytes first.
        if (settings.UseProxMiddleBits <= BitStreamSelection)
            return decodeDigits(CasiRuscoHexDigits(buffer), settings);
        if (buffer.size() < BitStreamFrameMinimum) {
            // The bytes so far stay: the rest of the frame is added to them.
            return waiting({QStringLiteral("Error Scan Again"), shown(buffer), QString(), QString()});
        }
        return decodeBitStream(buffer);
    case BarCode::RW400: {
        const RW400Reading reply = ReadRW400Reply(buffer);
        // No card, or nothing but NUL bytes: nobody to identify.
        if (reply.noCard || reply.digits.isEmpty())
            return dropped();
        return decodeDigits(reply.digits, settings);
    }
    case BarCode::Hid5352:
        if (!EndsWithLineEnd(buffer))
            return waiting();
        return decodeDigits(shown(TrimLineReading(buffer)), settings);
    // A reader type not listed here empties the buffer without identifying anyone.
    default:
        return dropped();
    }
}

}  // namespace korvale
