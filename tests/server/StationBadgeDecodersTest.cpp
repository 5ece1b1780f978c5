/*
 * Checks how a station decodes a badge from the bytes its reader has sent so far. ReadGeneralBadge
 * handles line-ended serial text. ReadProximityBadge handles HID hexadecimal lines, Casi-Rusco bit
 * streams and RW400 replies, chosen by the settings' BarCodeFlag. Each returns a
 * StationBadgeReading whose kind says whether to wait for more bytes, use the badge, refuse it or
 * drop the bytes. The reading also carries the key to look up, the text to enrol, any badge
 * number, the row texts the station shows, and whether to empty the buffer.
 */
#include "server/StationBadgeDecoders.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using Kind = StationBadgeReading::Kind;

// Default settings for one reader type with every cut turned off: mask 0 so no length is demanded,
// no characters kept or skipped, and 32 proximity bits taken from the first.
Settings reader(qint16 type)
{
    Settings s;
    SetSettingsDefaults(s);
    s.BarCodeFlag = type;
    s.BadgeCharacterMask = QStringLiteral("0");
    s.BarcodeUseLastChars = 0;
    s.BarcodeSkipChars = 0;
    s.SkipProxBits = 0;
    s.UseProxMiddleBits = 32;
    return s;
}

// A Casi-Rusco stream of `length` bytes, 255 at the given byte numbers (from 1), 0 elsewhere.
QByteArray bitStream(qsizetype length, std::initializer_list<int> ones)
{
    // Each 255 byte stands for a 1 bit and each 0 byte for a 0 bit, as the CasiRuscoStreams
    // numbers bear out.
    QByteArray stream(length, '\0');
    for (const int byteNumber : ones)
        stream[byteNumber - 1] = char(255);
    return stream;
}

TEST(StationBadgeDecoders, GeneralReadingsWaitForTheirLineEnd)
{
    const Settings s = reader(BarCode::GeneralSerial);
    // Three bytes with a carriage return are still too short to read, and the row stays blank.
    // Five bytes without a line end are shown as scanned, and the buffer is kept for the rest.
    const StationBadgeReading tooShort = ReadGeneralBadge("12\r", s);
    EXPECT_EQ(tooShort.kind, Kind::Waiting);
    EXPECT_EQ(tooShort.row, StationRowTexts());

    const StationBadgeReading partial = ReadGeneralBadge("12345", s);
    EXPECT_EQ(partial.kind, Kind::Waiting);
    EXPECT_FALSE(partial.emptiesBuffer());
    EXPECT_EQ(partial.row, (StationRowTexts{QStringLiteral("Scanning badge"), QStringLiteral("12345"), QString(), QString()}));
}

TEST(StationBadgeDecoders, GeneralReadingsGiveTheCleanedLastLine)
{
    const Settings s = reader(BarCode::GeneralSerial);
    struct Case {
        const char* bytes;
        const char* badge;
    };
    // Spaces and the hyphen are dropped, and so are the STX and ETX framing bytes; of two lines,
    // only the last is read.
    const Case cases[] = {
        {"12345\r\n", "12345"},
        {"  AB-12 cd\r\n", "AB12cd"},
        {"OLD1\r\nNEW22\r\n", "NEW22"},
        {"\x02" "777\x03\r", "777"},
    };
    for (const Case& c : cases) {
        const StationBadgeReading reading = ReadGeneralBadge(c.bytes, s);
        ASSERT_EQ(reading.kind, Kind::Badge) << c.bytes;
        EXPECT_EQ(reading.key, QLatin1String(c.badge));
        EXPECT_EQ(reading.enrolmentText, QLatin1String(c.badge));
        // Only proximity readings carry a number.
        EXPECT_EQ(reading.number, std::nullopt);
        EXPECT_EQ(reading.row, (StationRowTexts{QStringLiteral("Scanning badge"), QLatin1String(c.badge), QString(), QString()}));
        EXPECT_TRUE(reading.emptiesBuffer());
    }
}

TEST(StationBadgeDecoders, GeneralReadingsAreRefusedWithAMessage)
{
    Settings s = reader(BarCode::GeneralSerial);
    struct Case {
        const char* mask;
        QByteArray bytes;
        const char* message;
    };
    // Mask 0 checks the characters only. A digit mask demands that many characters, and any other
    // mask demands as many characters as it is long.
    const Case cases[] = {
        {"0", "AB{CD\r\n", "Illegal char {(ascii 123) found in the badge reading.  Please scan again."},
        {"0", "AB~CD\r\n", "Illegal char ~(ascii 126) found in the badge reading.  Please scan again."},
        {"0", QByteArray("AB\x07" "CD\r\n"), "Illegal char \x07(ascii 7) found in the badge reading.  Please scan again."},
        {"8", "1234567\r\n", "Expected 8 characters but received 7.  Please scan again."},
        {"XXXXXX", "1234567\r\n", "Expected 6 characters but received 7.  Please scan again."},
    };
    for (const Case& c : cases) {
        s.BadgeCharacterMask = QLatin1String(c.mask);
        const StationBadgeReading reading = ReadGeneralBadge(c.bytes, s);
        EXPECT_EQ(reading.kind, Kind::Refused) << c.message;
        EXPECT_EQ(reading.message, QLatin1String(c.message));
        EXPECT_TRUE(reading.emptiesBuffer());
        EXPECT_EQ(reading.row.action, QStringLiteral("Scanning badge"));
    }
    // Eight characters meet the mask 8.
    s.BadgeCharacterMask = QStringLiteral("8");
    EXPECT_EQ(ReadGeneralBadge("12345678\r\n", s).kind, Kind::Badge);
}

TEST(StationBadgeDecoders, AReadingWithoutBadgeCharactersNamesNobody)
{
    const Settings s = reader(BarCode::GeneralSerial);
    // A line with no badge characters, or an empty last line, names no one and leaves no key.
    for (const char* noise : {"--- \r\n", "    \r\n", "X\r\n\r\n"}) {
        const StationBadgeReading reading = ReadGeneralBadge(noise, s);
        EXPECT_EQ(reading.kind, Kind::Refused) << noise;
        EXPECT_EQ(reading.row.action, QStringLiteral("Badge not found"));
        EXPECT_TRUE(reading.key.isEmpty());
    }
}

TEST(StationBadgeDecoders, TheKeyIsCutFromTheBadge)
{
    Settings s = reader(BarCode::GeneralSerial);
    struct Case {
        qint16 use;
        qint16 skip;
        const char* key;
    };
    // Of ABCDEFGHIJ, a use of 4 keeps the last four, GHIJ. A positive skip instead starts that
    // many from the front (CDEF), and a negative skip moves the four back from the end (EFGH). A
    // negative use keeps that many from the front (ABC), and a use of 0 or one longer than the
    // badge keeps it whole.
    const Case cases[] = {
        {4, 0, "GHIJ"}, {4, 2, "CDEF"}, {4, -2, "EFGH"}, {-3, 0, "ABC"}, {12, 0, "ABCDEFGHIJ"},
        {0, 3, "ABCDEFGHIJ"}, {4, 7, "GHIJ"},  // skipping past the end takes the last ones
        {4, -8, "ABCD"},                       // the start is at least the first character
    };
    for (const Case& c : cases) {
        s.BarcodeUseLastChars = c.use;
        s.BarcodeSkipChars = c.skip;
        const StationBadgeReading reading = ReadGeneralBadge("ABCDEFGHIJ\r\n", s);
        EXPECT_EQ(reading.key, QLatin1String(c.key)) << c.use << " " << c.skip;
        EXPECT_EQ(reading.row.employeeId, QStringLiteral("ABCDEFGHIJ"));  // the badge is shown whole
    }
}

TEST(StationBadgeDecoders, HidReadingsSelectTheirBits)
{
    Settings s = reader(BarCode::Hid5352);
    struct Case {
        const char* bytes;
        qint16 skip;
        qint16 use;
        quint64 number;
    };
    // The hex digits are read as bits, with SkipProxBits dropped from the front and
    // UseProxMiddleBits kept. For example, 1A2B is 0001 1010 0010 1011, and skipping 4 then
    // keeping 8 gives 1010 0010, which is 162; 1A2 skipping 1 gives 0011 0100, which is 52. Spaces
    // around the digits are ignored.
    const Case cases[] = {
        {"1A2B\r", 4, 8, 162},
        {"1A2\r\n", 1, 8, 52},
        {"2004A1B2C3\r", 7, 16, 592},
        {" 00B1 \r\n", 0, 16, 177},
        {"FFFFFFFFFF\r", 0, 40, 0xFFFFFFFFFFull},  // beyond 32 bits, computed without overflow
        {"7FFFFFFF\r", 0, 31, 0x3FFFFFFF},
    };
    for (const Case& c : cases) {
        s.SkipProxBits = c.skip;
        s.UseProxMiddleBits = c.use;
        const StationBadgeReading reading = ReadProximityBadge(c.bytes, s);
        ASSERT_EQ(reading.kind, Kind::Badge) << c.bytes;
        EXPECT_EQ(reading.number, c.number) << c.bytes;
        EXPECT_EQ(reading.enrolmentText, QString::number(c.number));
        EXPECT_EQ(reading.key, reading.row.employeeId);  // the remote database gets the digits
        EXPECT_EQ(reading.row.action, QStringLiteral("Scanning badge"));
    }
}

TEST(StationBadgeDecoders, HidReadingsWithOtherThanHexadecimalDigitsAreRefused)
{
    const Settings s = reader(BarCode::Hid5352);
    // Only uppercase hexadecimal is accepted: lowercase, other letters, punctuation and an empty
    // line all give the rescan row with a beep and no message.
    for (const char* bytes : {"1a2b\r", "12G4\r", "12:4\r", "?123\r", "\r\n\r\n"}) {
        const StationBadgeReading reading = ReadProximityBadge(bytes, s);
        EXPECT_EQ(reading.kind, Kind::Refused) << bytes;
        EXPECT_EQ(reading.row.action, QStringLiteral("Scanning error - please rescan"));
        EXPECT_TRUE(reading.beep);
        EXPECT_TRUE(reading.message.isEmpty());
    }
    EXPECT_EQ(ReadProximityBadge("1A2B", s).kind, Kind::Waiting);  // no line end yet
    EXPECT_EQ(ReadProximityBadge("1A\r", s).kind, Kind::Waiting);  // fewer than 4 bytes
}

TEST(StationBadgeDecoders, CasiRuscoStreams)
{
    Settings s = reader(BarCode::CasiRusco);
    s.UseProxMiddleBits = 16;
    // With bytes 1, 3, 4 and 8 set, the bits are 1011 0001, shown as B1 and numbered 177.
    const StationBadgeReading shortForm = ReadProximityBadge(bitStream(8, {1, 3, 4, 8}), s);
    ASSERT_EQ(shortForm.kind, Kind::Badge);
    EXPECT_EQ(shortForm.row.employeeId, QStringLiteral("B1"));
    EXPECT_EQ(shortForm.number, 177u);

    s.UseProxMiddleBits = 34;
    // In the 44-byte frame the row shows 00001000020, while the key, the number and the enrolment
    // text all give 1000001.
    const StationBadgeReading frame = ReadProximityBadge(bitStream(44, {20, 39}), s);
    ASSERT_EQ(frame.kind, Kind::Badge);
    EXPECT_EQ(frame.number, 1000001u);
    EXPECT_EQ(frame.key, QStringLiteral("1000001"));
    EXPECT_EQ(frame.enrolmentText, QStringLiteral("1000001"));
    EXPECT_EQ(frame.numberReading, BadgeNumberReading::Locale);
    EXPECT_EQ(frame.row.employeeId, QStringLiteral("00001000020"));

    EXPECT_EQ(ReadProximityBadge(bitStream(44, {2}), s).number, 262144000000ull);

    // Thirty-nine bytes fall short of the 44-byte frame, so the reading waits for more bytes while
    // its row already shows an error.
    const StationBadgeReading shortFrame = ReadProximityBadge(bitStream(39, {}), s);
    EXPECT_EQ(shortFrame.kind, Kind::Waiting);  // the rest of the frame is added to it
    EXPECT_EQ(shortFrame.row.action, QStringLiteral("Error Scan Again"));
    EXPECT_EQ(shortFrame.row.employeeName, QString());
}

TEST(StationBadgeDecoders, RW400Replies)
{
    Settings s = reader(BarCode::RW400);
    s.UseProxMiddleBits = 24;
    // The last three bytes give the card 0x1A2B3C, shown as its hex digits; its 24 bits give the
    // number 1715004.
    const QByteArray reply("\x00\x00\x02\x1A\x2B\x3C", 6);
    const StationBadgeReading card = ReadProximityBadge(reply, s);
    ASSERT_EQ(card.kind, Kind::Badge);
    EXPECT_EQ(card.row.employeeId, QStringLiteral("1A2B3C"));
    EXPECT_EQ(card.number, 1715004u);

    // Four question marks and three zero bytes are thrown away, while two bytes only wait for
    // more.
    EXPECT_EQ(ReadProximityBadge("????", s).kind, Kind::Dropped);
    EXPECT_EQ(ReadProximityBadge(QByteArray(3, '\0'), s).kind, Kind::Dropped);
    EXPECT_EQ(ReadProximityBadge("\x01\x02", s).kind, Kind::Waiting);
}

}  // namespace
}  // namespace korvale
