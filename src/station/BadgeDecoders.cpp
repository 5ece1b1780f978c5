/*
 * Turns raw badge-reader output into badge numbers and texts. Line readings are trimmed and
 * cleaned down to letters and digits. Bit streams of one byte per bit are packed into hex digits
 * or a two-part badge number, and RW400 replies are folded into a hex string. SelectBadgeBits
 * takes a chosen run of bits from such hex digits, and the message functions word the prompts to
 * scan again. The functions keep no state and may be called in any order.
 */
#include "station/BadgeDecoders.h"

#include "common/NumberText.h"
#include "station/EmployeeLookup.h"

#include <algorithm>

namespace korvale {

namespace {

constexpr uchar FirstBadgeCode = 48;  // the digit 0
constexpr uchar LastBadgeCode = 122;  // the small letter z
// A stream byte at or above this value counts as a one bit; any lower byte counts as a zero.
constexpr uchar OneBit = 248;
// Reading stops once the value passes this, so the value holds at most 31 bits.
constexpr quint64 RW400Limit = 0x7FFFFF;
// Replies longer than this many bytes have their first two bytes dropped.
constexpr qsizetype RW400LongReply = 15;
// A 64-bit result holds no more bits, so larger useBits values are cut to this.
constexpr int MostBitsUsed = 64;

bool isLineEnd(uchar c)
{
    return c == '\r' || c == '\n';
}

bool isBadgeCode(uchar c)
{
    return c >= FirstBadgeCode && c <= LastBadgeCode;
}

bool isDigitOrLetter(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// 0 to 15 for the digits and the capital letters A to F, -1 for anything else.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The bits of bytes [first, first + count) of a bit stream, the first most significant.
quint64 streamBits(const QByteArray& bits, qsizetype first, qsizetype count)
{
    quint64 value = 0;
    for (qsizetype i = first; i < first + count; ++i)
        value = (value << 1) | (i < bits.size() && uchar(bits.at(i)) >= OneBit ? 1 : 0);
    return value;
}

}  // namespace

bool EndsWithLineEnd(const QByteArray& reading)
{
    return !reading.isEmpty() && isLineEnd(uchar(reading.back()));
}

QByteArray TrimLineReading(const QByteArray& reading)
{
    qsizetype begin = 0;
    qsizetype end = reading.size();
    while (begin < end && reading.at(begin) == ' ')
        ++begin;
    while (end > begin && reading.at(end - 1) == ' ')
        --end;
    // After the spaces, codes outside the badge range are cut from both ends; such codes inside
    // the reading stay for CleanReading. Example: "\rAB12\r" gives "AB12".
    while (end > begin && !isBadgeCode(uchar(reading.at(end - 1))))
        --end;
    while (begin < end && !isBadgeCode(uchar(reading.at(begin))))
        ++begin;
    return reading.mid(begin, end - begin);
}

CleanedReading CleanReading(const QByteArray& trimmed)
{
    CleanedReading cleaned;
    // A reading under two bytes gives an empty badge and no illegal code.
    if (trimmed.size() < 2)
        return cleaned;
    for (const char byte : trimmed) {
        const auto c = uchar(byte);
        if (isLineEnd(c)) {
            // Only the last line of the reading counts.
            cleaned.badge.clear();
        } else if (isDigitOrLetter(c)) {
            cleaned.badge.append(QLatin1Char(char(c)));
        } else if (c < 32 || c > LastBadgeCode) {
            cleaned.badge.clear();
            cleaned.illegalCode = c;
            return cleaned;
        }
    }
    return cleaned;
}

QString IllegalCharacterMessage(const QString& character, int code)
{
    return QStringLiteral("Illegal char ") + character + QStringLiteral("(ascii ") + QString::number(code)
           + QStringLiteral(") found in the badge reading.  Please scan again.");
}

std::optional<QString> BadgeLengthMessage(qsizetype length, const QString& mask)
{
    // No message when the length passes the mask.
    if (PassesBadgeMask(length, mask))
        return std::nullopt;
    return QStringLiteral("Expected ") + QString::number(*ExpectedBadgeLength(mask))
           + QStringLiteral(" characters but received ") + QString::number(length)
           + QStringLiteral(".  Please scan again.");
}

QString CasiRuscoHexDigits(const QByteArray& bits)
{
    QString digits;
    // Each four stream bytes give one hex digit; a last partial group is filled with zero bits, so
    // six bytes give two digits, the second made of two bits followed by two zeros.
    for (qsizetype group = 0; group < bits.size(); group += 4)
        digits.append(QString::number(streamBits(bits, group, 4), 16).toUpper());
    return digits;
}

quint64 BitStreamBadgeNumber(const QByteArray& frame)
{
    // Byte 0 is skipped, and bits 1 to 19 and 20 to 38 are read as two numbers. The low part is at
    // most 524287, so it never reaches the millions: high 12 and low 345 give 12000345.
    const quint64 high = streamBits(frame, 1, 19);
    const quint64 low = streamBits(frame, 20, 19);
    return high * 1000000 + low;
}

RW400Reading ReadRW400Reply(const QByteArray& reply)
{
    RW400Reading reading;
    if (reply == "????") {
        reading.noCard = true;
        return reading;
    }
    QByteArray rest = reply.size() > RW400LongReply ? reply.mid(2) : reply;
    const auto firstByte = std::find_if(rest.cbegin(), rest.cend(), [](char c) { return c != '\0'; });
    // Leading zero bytes are removed; a reply with nothing else yields empty digits and noCard
    // false.
    rest.remove(0, firstByte - rest.cbegin());
    if (rest.isEmpty())
        return reading;

    quint64 value = 0;
    // Bytes are read most significant first.
    for (const char byte : rest) {
        if (value > RW400Limit)
            break;
        value = value * 256 + uchar(byte);
    }
    // The highest set bit among bits 0 to 30 is cleared. Example: bytes 0x05 0x3A give 0x53A;
    // clearing bit 10 leaves 0x13A, so digits is "13A".
    for (int bit = 30; bit >= 0; --bit) {
        if (value & (quint64(1) << bit)) {
            value &= ~(quint64(1) << bit);
            break;
        }
    }
    reading.digits = QString::number(value, 16).toUpper();
    return reading;
}

BadgeBits SelectBadgeBits(QStringView digits, qint16 skipBits, qint16 useBits)
{
    BadgeBits result;
    // The whole reading is checked first: whether a corrupt reading is refused must not
    // depend on how many of its bits the settings select.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // badPosition counts from 1, and lower-case hex letters count as bad.
        if (hexValue(digits[i]) < 0) {
            result.badPosition = i + 1;
            return result;
        }
    }
    // Example: "A5C" with skipBits 2 and useBits 6. From A (1010) the last two bits, 10, are
    // taken; 5 adds 0101 to make 0x25; the use count is then spent, so the result is 37.
    int skip = skipBits;
    int use = std::min<int>(useBits, MostBitsUsed);
    for (const QChar c : digits) {
        const int digit = hexValue(c);
        if (skip >= 4) {
            skip -= 4;
        } else if (skip >= 1) {
            // The rest of a partly skipped digit is taken whole, however few bits are asked for.
            const int bits = 4 - skip;
            result.number = (result.number << bits) | quint64(digit & ((1 << bits) - 1));
            use -= bits;
            skip = 0;
        } else if (use >= 4) {
            result.number = (result.number << 4) | quint64(digit);
            use -= 4;
        } else if (use >= 1) {
            result.number = (result.number << use) | quint64(digit >> (4 - use));
            break;
        }
    }
    return result;
}

QString CommunicationsErrorText(const QString& reading, qsizetype position, bool hideCardNumbers)
{
    QString text = QStringLiteral("Please scan your badge again.");
    if (hideCardNumbers)
        return text;
    const QString lineBreak = QStringLiteral("\n\r");
    // badCode is 0 when the position lies outside the reading.
    const int badCode = position >= 1 && position <= reading.size() ? reading.at(position - 1).unicode() : 0;
    text += lineBreak + QStringLiteral("The received text string was ") + reading;
    text += lineBreak + QStringLiteral("Char ") + SignedNumberText(position) + QStringLiteral(" was ascii  ")
            + SignedNumberText(badCode);
    text += lineBreak + QStringLiteral("The received ascii string was:") + lineBreak;
    // The code of every character follows, each followed by a space.
    for (const QChar c : reading)
        text += SignedNumberText(c.unicode()) + QLatin1Char(' ');
    return text;
}

}  // namespace korvale
