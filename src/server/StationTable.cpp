/*
 * Derives from the settings the station count, whether a station is active, port numbers, exit
 * relay parts and line settings of the station ports. A port number is the leading number of a
 * text, rounded half-even and clamped to the 32-bit range. The exit relay code packs door port,
 * relay and hold seconds into decimal digits, which SplitExitRelayCode and ExitRelayCodeText take
 * apart and put together.
 */
#include "server/StationTable.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvale {

int StationCount(const Settings& settings)
{
    return std::clamp<qint32>(settings.NumberOfRemoteMeters, 0, MaxRemoteMeters);
}

int UsedPortCount(const Settings& settings)
{
    // A shared port serves reader and meter, so 5 stations use 5 ports, or 10 when not shared.
    return settings.SharedComPort ? StationCount(settings) : 2 * StationCount(settings);
}

bool IsStationActive(const QString& status)
{
    return status.startsWith(QLatin1Char('A'), Qt::CaseInsensitive);
}

namespace {

// Whole numbers of the station texts; a number beyond any port reads as a number beyond any port.
qint64 wholeNumber(double value)
{
    // An infinite value maps to -1 or to the largest 32-bit value, so it matches no real port.
    if (!std::isfinite(value))
        return value < 0 ? -1 : std::numeric_limits<qint32>::max();
    return qint64(std::clamp(RoundHalfEven(value), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

}  // namespace

qint64 StationPortNumber(const QString& text)
{
    return wholeNumber(LeadingNumber(text));
}

ExitRelayParts SplitExitRelayCode(const QString& code)
{
    const qint64 value = wholeNumber(LeadingNumber(code));
    // For example, 3215 splits into door port 3, relay 2 and 15 hold seconds.
    return {value / 1000, (value % 1000) / 100, value % 100};
}

QString ExitRelayCodeText(const ExitRelayParts& parts)
{
    return QString::number(parts.seconds + parts.relay * 100 + parts.doorPort * 1000);
}

qint64 RelayComPort(const QString& code)
{
    return SplitExitRelayCode(code).doorPort;
}

std::optional<qint64> MeterComPort(const Settings& settings, int station)
{
    const qint64 meter = StationPortNumber(settings.StationMeterPort[size_t(station)]);
    // The meter's own port wins; the exit relay's door port is used only when the meter text gives
    // no number of 1 or more.
    if (meter >= 1)
        return meter;
    const qint64 relay = RelayComPort(settings.StationExitRelay[size_t(station)]);
    if (relay >= 1)
        return relay;
    return std::nullopt;
}

QString MeterPortSettings(const Settings& settings, int station)
{
    // A station with an exit relay gets 8 data bits even when the setting asks for 7.
    const bool eightBits = settings.bUse8DataBits || RelayComPort(settings.StationExitRelay[size_t(station)]) > 0;
    return eightBits ? QStringLiteral("9600,N,8,1") : QStringLiteral("9600,N,7,1");
}

QString SharedPortSettings()
{
    return QStringLiteral("9600,N,8,1");
}

QString ReaderPortSettings(const Settings& settings)
{
    switch (settings.BarCodeFlag) {
    case BarCode::CasiRusco:
        return QStringLiteral("19200,n,8,1");
    case BarCode::RW400:
        return QStringLiteral("57600,n,8,1");
    default:
        return QStringLiteral("9600,N,8,1");
    }
}

bool ReaderPortDiscardsNulls(const Settings& settings)
{
    return settings.BarCodeFlag != BarCode::RW400;
}

}  // namespace korvale
