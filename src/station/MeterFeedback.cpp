/*
 * Turns the three strap statuses of a judged test into what goes to the meter: a result byte with
 * its pulse width, an optional detail byte, and the timer interval that yields that width.
 */
#include "station/MeterFeedback.h"

namespace korvale {

using std::chrono::milliseconds;

MeterResult MeterResultCode(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus)
{
    // Checked in the order right foot, left foot, wrist, each low before high, and the first match
    // wins. Statuses that are all ok or unused give the default 0xFF and 55 ms.
    if (rightStatus == QLatin1String("Rlo"))
        return {0xE0, milliseconds(330)};
    if (rightStatus == QLatin1String("Rhi"))
        return {0xC0, milliseconds(385)};
    if (leftStatus == QLatin1String("Llo"))
        return {0xF8, milliseconds(220)};
    if (leftStatus == QLatin1String("Lhi"))
        return {0xF0, milliseconds(275)};
    if (wristStatus == QLatin1String("Wlo"))
        return {0xFE, milliseconds(110)};
    if (wristStatus == QLatin1String("Whi"))
        return {0xFC, milliseconds(165)};
    return {0xFF, milliseconds(55)};
}

namespace {

quint8 strapDetail(const QString& status, QChar letter, quint8 high, quint8 low, quint8 ok)
{
    // Only a three-character status starting with this strap's letter adds bits, so a not-used
    // status such as "W- " adds none.
    if (status.size() != 3 || status.at(0) != letter)
        return 0;
    const QStringView state = QStringView(status).mid(1);
    if (state == QLatin1String("hi"))
        return high;
    if (state == QLatin1String("lo"))
        return low;
    if (state == QLatin1String("ok"))
        return ok;
    return 0;
}

}  // namespace

quint8 MeterDetailCode(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus)
{
    // Apart from the shared bit 0, each strap has its own bits, so OR-ing keeps all three. For
    // example, Lok, Whi and Rlo give 0x60 | 0x11 | 0x03 = 0x73.
    return strapDetail(leftStatus, u'L', 0x41, 0x21, 0x60) | strapDetail(wristStatus, u'W', 0x11, 0x09, 0x18)
           | strapDetail(rightStatus, u'R', 0x05, 0x03, 0x06);
}

QByteArray MeterResultBytes(const QString& wristStatus, const QString& leftStatus, const QString& rightStatus,
                            bool sendDetailByte)
{
    QByteArray bytes(1, char(MeterResultCode(wristStatus, leftStatus, rightStatus).byte));
    if (sendDetailByte)
        bytes += char(MeterDetailCode(wristStatus, leftStatus, rightStatus));
    return bytes;
}

milliseconds ResultPulseInterval(milliseconds width)
{
    // For example, 55 ms becomes a 41 ms interval and 110 ms becomes 108 ms.
    return width < milliseconds(65) ? width - milliseconds(14) : width - milliseconds(2);
}

}  // namespace korvale
