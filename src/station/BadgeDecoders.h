#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace korvale {

// What the serial badge readers send, taken apart. Readings are bytes as they came from the
// port (0 to 255 each); nothing here knows the port, the windows or the employees.

// A line reading (General RS232, HID 5352) is complete once it holds at least 4 bytes and
// its last byte is a carriage return or a line feed.
bool EndsWithLineEnd(const QByteArray& reading);

// A complete line reading without the blanks at both ends, then without the bytes outside
// the digit 0 to the small letter z (48 to 122) at its end and then at its start.
QByteArray TrimLineReading(const QByteArray& reading);

// The badge characters of a trimmed reading: the digits and letters after its last line end,
// the other printable characters dropped. A byte below 32 (other than a line end) or above
// 122 makes the whole reading illegal. A reading of fewer than 2 bytes cleans to nothing.
struct CleanedReading {
    QString badge;
    int illegalCode = -1;  // the first illegal byte; -1 when there is none
    bool illegal() const { return illegalCode >= 0; }
};
CleanedReading CleanReading(const QByteArray& trimmed);

// "Illegal char ", the character, "(ascii ", its code, ...
QString IllegalCharacterMessage(const QString& character, int code);

// The length check of BadgeCharacterMask: no message when `length` passes, else "Expected n
// characters but received m.  Please scan again.".
std::optional<QString> BadgeLengthMessage(qsizetype length, const QString& mask);

// The hexadecimal digits of a Casi-Rusco bit stream: each group of 4 bytes, most significant
// first, is one digit; a byte of 248 or more is a 1 bit, and the missing bytes of a last,
// short group are 0 bits.
QString CasiRuscoHexDigits(const QByteArray& bits);

// A long Casi-Rusco frame (40 bytes or more): bytes 2 to 20 are the high part and bytes 21 to
// 39 the low part, 19 bits each; the badge number is the two parts side by side in decimal,
// high x 1,000,000 + low.
inline constexpr qsizetype BitStreamFrameMinimum = 40;
quint64 BitStreamBadgeNumber(const QByteArray& frame);

// An HID RW-400 reply. "????" means no card. Otherwise a reply longer than 15 bytes loses its
// first 2; leading NUL bytes go; the next bytes are read as one big-endian number until it
// passes 0x7FFFFF; its highest set bit is cleared; the rest is written in capital hexadecimal
// digits. `digits` is empty when no byte is left after the NUL bytes.
struct RW400Reading {
    bool noCard = false;
    QString digits;
};
RW400Reading ReadRW400Reply(const QByteArray& reply);

// The badge number of hexadecimal digits (0-9 and capital A-F): the `useBits` bits that follow
// the first `skipBits` bits, most significant first. A partly skipped digit gives all its
// remaining bits even when fewer are asked for; a text with fewer bits gives the bits it has.
// At most 64 bits are used. Any other character anywhere in the text refuses the whole
// reading: `badPosition` is then the position of the first one, counted from 1.
struct BadgeBits {
    quint64 number = 0;
    qsizetype badPosition = 0;
    bool ok() const { return badPosition == 0; }
};
BadgeBits SelectBadgeBits(QStringView digits, qint16 skipBits, qint16 useBits);

// The text of the communications-error message for a reading whose character at `position`
// (from 1) is no hexadecimal digit; with card numbers hidden only its first line.
QString CommunicationsErrorText(const QString& reading, qsizetype position, bool hideCardNumbers);

}  // namespace korvale
