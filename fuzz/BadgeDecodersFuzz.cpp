// Feeds arbitrary reader bytes to the badge decoders and checks what they promise: a trimmed
// reading is part of the reading, a cleaned badge holds only digits and letters, the selected
// bits fit the number of bits asked for, an RW-400 reply gives capital hexadecimal digits of at
// most 30 bits, and a long Casi-Rusco frame stays within its two 19-bit halves.
#include "station/BadgeDecoders.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace korvale;

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool digitOrLetter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto skip = qint16(int8_t(data[0]));
    const auto use = qint16(data[1] % 80);
    const QByteArray reading(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const QByteArray trimmed = TrimLineReading(reading);
    require(reading.contains(trimmed), "the trimmed reading is part of the reading");
    require(trimmed.isEmpty() || (uchar(trimmed.front()) >= 48 && uchar(trimmed.back()) <= 122),
            "a trimmed reading starts and ends with a badge character");

    const CleanedReading cleaned = CleanReading(trimmed);
    for (const QChar c : cleaned.badge)
        require(digitOrLetter(c), "a cleaned badge holds digits and letters only");
    require(!cleaned.illegal() || cleaned.badge.isEmpty(), "an illegal reading has no badge");

    const BadgeBits bits = SelectBadgeBits(cleaned.badge, skip, use);
    require(bits.badPosition >= 0 && bits.badPosition <= cleaned.badge.size(), "a bad position lies in the text");
    if (bits.ok() && skip % 4 == 0 && use >= 1 && use < 64)
        require(bits.number < (quint64(1) << use), "the number fits the bits asked for");
    if (!bits.ok())
        CommunicationsErrorText(cleaned.badge, bits.badPosition, false);

    const RW400Reading reply = ReadRW400Reply(reading);
    bool hex = true;
    const quint64 value = reply.digits.toULongLong(&hex, 16);
    require(reply.digits.isEmpty() || (hex && value < (quint64(1) << 30)), "an RW-400 number has at most 30 bits");
    for (const QChar c : reply.digits)
        require(!(c >= u'a' && c <= u'f'), "RW-400 digits are capitals");

    const QString digits = CasiRuscoHexDigits(reading);
    require(digits.size() == (reading.size() + 3) / 4, "four bytes make one digit");
    if (reading.size() >= BitStreamFrameMinimum)
        require(BitStreamBadgeNumber(reading) <= 524287524287ULL, "a frame's number has two 19-bit halves");
    return 0;
}
