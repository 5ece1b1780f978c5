#include "station/BadgeDecoders.h"

#include "ReaderBytes.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::bitStream;
using test::bytes;

TEST(LineReading, EndsWithALineEndOnlyWhenItsLastByteIsOne)
{
    EXPECT_TRUE(EndsWithLineEnd("123\r"));
    EXPECT_TRUE(EndsWithLineEnd("\r\n\r\n"));
    EXPECT_TRUE(EndsWithLineEnd("12\n"));
    EXPECT_FALSE(EndsWithLineEnd("12345"));
    EXPECT_FALSE(EndsWithLineEnd("12\r5"));
    EXPECT_FALSE(EndsWithLineEnd(""));
}

TEST(LineReading, TrimmingAndCleaningLeaveTheBadgeOfTheLastLine)
{
    const struct {
        QByteArray reading;
        const char* trimmed;
        const char* badge;
        int illegalCode;
    } cases[] = {
        {"12345\r\n", "12345", "12345", -1},
        // The line feed left behind by the previous reading goes with the trimming.
        {"\n777\r", "777", "777", -1},
        {"  12-34 5\r", "12-34 5", "12345", -1},
        {"A:B_c\r", "A:B_c", "ABc", -1},
        // A line end inside: only the last line counts.
        {"123\r45678\r", "123\r45678", "45678", -1},
        // Characters outside the digit 0 to the small letter z go from both ends...
        {"{-!abc}~\r", "abc", "abc", -1},
        // ...but inside they make the reading illegal, control characters and bytes above 122
        // alike, whatever follows.
        {"12\a34\r", "12\a34", "", 7},
        {"ab{c\r", "ab{c", "", 123},
        {QByteArray("12\xE9" "34\r"), "12\xE9" "34", "", 0xE9},
        {QByteArray("9\x1B\r777\r"), "9\x1B\r777", "", 27},
        // A single character is too little to clean, and noise cleans to nothing.
        {"7\r\n\n", "7", "", -1},
        {" -- .\r", "", "", -1},
        {"-.-.\r", "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading.toPercentEncoding().toStdString());
        const QByteArray trimmed = TrimLineReading(c.reading);
        EXPECT_EQ(trimmed, QByteArray(c.trimmed));
        const CleanedReading cleaned = CleanReading(trimmed);
        EXPECT_EQ(cleaned.badge, QLatin1StringView(c.badge));
        EXPECT_EQ(cleaned.illegalCode, c.illegalCode);
    }
}

TEST(LineReading, MessagesForIllegalCharactersAndWrongLengths)
{
    EXPECT_EQ(IllegalCharacterMessage(QStringLiteral("\a"), 7),
              QStringLiteral("Illegal char \a(ascii 7) found in the badge reading.  Please scan again."));

    const struct {
        const char* mask;
        qsizetype length;
        const char* message;
    } cases[] = {
        {"", 3, nullptr},
        {"0", 30, nullptr},
        {"8", 8, nullptr},
        {"8", 7, "Expected 8 characters but received 7.  Please scan again."},
        {"12", 11, "Expected 12 characters but received 11.  Please scan again."},
        // Three characters or more: the mask's own length, whatever its characters.
        {"ABCDEFGH", 8, nullptr},
        {"ABCDEFGH", 7, "Expected 8 characters but received 7.  Please scan again."},
        {"123", 0, "Expected 3 characters but received 0.  Please scan again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const std::optional<QString> message = BadgeLengthMessage(c.length, QString::fromLatin1(c.mask));
        if (c.message)
            EXPECT_EQ(message, QString::fromLatin1(c.message));
        else
            EXPECT_FALSE(message.has_value()) << qPrintable(*message);
    }
}

TEST(BadgeBitSelection, TakesTheBitsAfterTheSkippedOnes)
{
    const struct {
        const char* digits;
        qint16 skip;
        qint16 use;
        quint64 number;
    } cases[] = {
        {"2004A1B2C3", 7, 16, 592},
        {"2004A1B2C3", 0, 8, 0x20},
        {"B1", 0, 16, 177},   // fewer bits than asked: the bits there are
        {"B1", -3, 8, 177},   // a negative skip skips nothing
        {"AB", 12, 8, 0},     // everything skipped
        {"AB", 0, 0, 0},
        // Across digit boundaries: skip 6 leaves the low 2 bits of B, then C, then the top 2
        // bits of D: 11 1100 11.
        {"ABCD", 6, 8, 0b11110011},
        // The rest of a partly skipped digit is taken whole, even when fewer bits are asked:
        // skip 1, use 2 gives the 3 low bits of F.
        {"F0", 1, 2, 7},
        {"F0", 1, 3, 7},
        {"F0", 1, 4, 14},
        {"FF", 3, 2, 3},
        // Wider than 32 bits, and at most 64.
        {"123456789", 0, 36, 0x123456789ULL},
        {"FFFFFFFFFFFFFFFFFF", 0, 100, ~quint64(0)},
        {"FFFFFFFFFFFFFFFFFF", 2, 64, ~quint64(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits << " skip " << c.skip << " use " << c.use);
        const BadgeBits bits = SelectBadgeBits(QString::fromLatin1(c.digits), c.skip, c.use);
        EXPECT_TRUE(bits.ok());
        EXPECT_EQ(bits.number, c.number);
    }
}

TEST(BadgeBitSelection, OnlyCapitalHexadecimalDigitsAreRead)
{
    EXPECT_EQ(SelectBadgeBits(u"2004a1b2c3", 7, 16).badPosition, 5);
    EXPECT_EQ(SelectBadgeBits(u"G1", 0, 8).badPosition, 1);
    // A skipped digit is read too.
    EXPECT_EQ(SelectBadgeBits(u"Z123", 4, 8).badPosition, 1);
}

TEST(BadgeBitSelection, ACorruptReadingIsRefusedWhereverTheSelectionEnds)
{
    const struct {
        const char16_t* digits;
        qint16 skip;
        qint16 use;
        qsizetype badPosition;
    } cases[] = {
        {u"2004A1B2Cx", 7, 16, 10},      // past the selected bits
        {u"2004A1B2Cx", 0, 6, 10},       // past a selection that ends inside a digit
        {u"20z4A1B2C3", 0, 4, 3},        // past a selection of one digit
        {u"2004A1B2C3\x7F", 0, 0, 11},   // with no bits selected at all
        {u"1g2h", 0, 32, 2},             // the first of several
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.digits).toStdString() << " skip " << c.skip);
        const BadgeBits bits = SelectBadgeBits(c.digits, c.skip, c.use);
        EXPECT_FALSE(bits.ok());
        EXPECT_EQ(bits.badPosition, c.badPosition);
        EXPECT_EQ(bits.number, 0u);
    }
}

TEST(BadgeBitSelection, CommunicationsErrorNamesTheCharacterAndEveryCode)
{
    EXPECT_EQ(CommunicationsErrorText(QStringLiteral("2004a1b2c3"), 5, false),
              QStringLiteral("Please scan your badge again.\n\r"
                             "The received text string was 2004a1b2c3\n\r"
                             "Char  5 was ascii   97\n\r"
                             "The received ascii string was:\n\r"
                             " 50  48  48  52  97  49  98  50  99  51 "));
    EXPECT_EQ(CommunicationsErrorText(QStringLiteral("2004a1b2c3"), 5, true),
              QStringLiteral("Please scan your badge again."));
}

TEST(CasiRusco, FourBytesMakeOneHexadecimalDigit)
{
    EXPECT_EQ(CasiRuscoHexDigits(bytes({248, 0, 248, 248, 0, 0, 0, 248})), QStringLiteral("B1"));
    // 247 is still a 0 bit, anything from 248 up a 1 bit.
    EXPECT_EQ(CasiRuscoHexDigits(bytes({247, 255, 128, 0})), QStringLiteral("4"));
    // The missing bytes of a last, short group are 0 bits.
    EXPECT_EQ(CasiRuscoHexDigits(bytes({248, 248, 248, 248, 255})), QStringLiteral("F8"));
    EXPECT_EQ(CasiRuscoHexDigits(bytes({0, 0, 0, 0, 0, 0, 248})), QStringLiteral("02"));
}

TEST(CasiRusco, TheLongFrameGivesHighAndLowSideBySideInDecimal)
{
    EXPECT_EQ(BitStreamBadgeNumber(bitStream(44, {20, 39})), 1000001u);
    EXPECT_EQ(BitStreamBadgeNumber(bitStream(44, {2})), 262144000000u);
    EXPECT_EQ(BitStreamBadgeNumber(bitStream(44, {21})), 262144u);
    // Byte 1 and bytes 40 on are not part of the number; 40 bytes are enough.
    EXPECT_EQ(BitStreamBadgeNumber(bitStream(44, {1, 40, 41, 42, 43, 44})), 0u);
    EXPECT_EQ(BitStreamBadgeNumber(bitStream(40, {20, 39})), 1000001u);

    QByteArray allOnes(44, char(255));
    EXPECT_EQ(BitStreamBadgeNumber(allOnes), 524287524287u);
}

TEST(RW400, RepliesGiveTheHexadecimalDigitsOfTheCard)
{
    const struct {
        QByteArray reply;
        const char* digits;
    } cases[] = {
        // Leading NUL bytes go; 0x21A2B3C loses its highest set bit.
        {bytes({0, 0, 2, 26, 43, 60}), "1A2B3C"},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), "7FFFFF"},
        // Reading stops once the number passes 0x7FFFFF: 0x12345678, and 0x9A is ignored.
        {bytes({0x12, 0x34, 0x56, 0x78, 0x9A}), "2345678"},
        {bytes({0, 0, 1}), "0"},
        // 15 bytes are read whole; from 16 on the first 2 bytes are dropped.
        {bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x23}), "23"},
        {bytes({5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x23}), "23"},
        {bytes({0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 26, 43}), "1A2B"},
        // Nothing but NUL bytes: no digits at all.
        {bytes({0, 0, 0}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toHex().toStdString());
        const RW400Reading reading = ReadRW400Reply(c.reply);
        EXPECT_FALSE(reading.noCard);
        EXPECT_EQ(reading.digits, QLatin1StringView(c.digits));
    }

    EXPECT_TRUE(ReadRW400Reply("????").noCard);
    EXPECT_FALSE(ReadRW400Reply("?????").noCard);
}

}  // namespace
}  // namespace korvale
