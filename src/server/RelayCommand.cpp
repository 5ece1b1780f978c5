/*
 * Builds the relay board's timed command from a relay and a hold time that are first clamped, and
 * picks the station port a door's command goes to. It refuses door ports outside the map, unmapped
 * or out-of-range ports, and reader ports.
 */
#include "server/RelayCommand.h"

#include <algorithm>

namespace korvale {

RelayTimerCommand MakeRelayTimerCommand(qint64 relay, qint64 seconds)
{
    RelayTimerCommand command;
    // Clamping before the bytes are built keeps the bytes and holdMilliseconds in agreement. For
    // example, relay 12 with 0 seconds becomes relay 8 for 1 second, so the third byte is 0x39 and
    // the last byte is 7.
    command.relay = std::clamp(relay, FirstRelay, LastRelay);
    command.seconds = std::clamp(seconds, ShortestHoldSeconds, LongestHoldSeconds);
    const char bytes[] = {char(0xFE), char(0x32), char(0x31 + command.relay), 0, 0, char(command.seconds),
                          char(command.relay - 1)};
    command.bytes = QByteArray(bytes, sizeof bytes);
    return command;
}

std::optional<int> RelayPortIndex(const StationTable& table, qint64 doorPort, bool shared)
{
    if (doorPort < 0 || doorPort >= ComPortMapSize)
        return std::nullopt;
    const qint32 port = table.ComPortMap[size_t(doorPort)];
    if (port < 0 || port >= StationPortCount || IsReaderPort(port, shared))
        return std::nullopt;
    return port;
}

}  // namespace korvale
