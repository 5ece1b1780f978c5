#pragma once

#include "common/EmployeeTable.h"
#include "common/Settings.h"
#include "platform/Flag.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace korvale {

// Station ports 0 to 32: a reader and a meter port for each of the 16 stations, one spare.
inline constexpr int StationPortCount = 2 * MaxRemoteMeters + 1;
// Port numbers 0 to 256 have an entry in the port map; a reader port is filed 256 above its index.
inline constexpr int ComPortMapSize = 257;
inline constexpr int ReaderPortOffset = 256;

enum class PortState : qint32 {
    Idle = 0,
    ReplyArriving = 1,   // the reply's fragment timer runs
    AwaitingTest = 2,    // the test or retest time runs
    PassPulseDelay = 3,
    PassPulseLow = 4,
    FailPulseDelay = 5,
    FailPulseLow = 6,
    RelayHeld = 7,       // the exit relay's hold time runs
};

// The employee identified at a station. The position finds the record fast; the ID and badge
// find it again after the names file was read anew, when positions may have moved. The record
// as it was identified stands in once a replacement of the table has dropped the employee: a
// test once started is judged and logged for its employee.
struct StationEmployee {
    qint32 position = -1;  // -1: none
    QString id;
    QString badge;
    EmployeeRecord record;

    bool isSet() const { return position >= 0; }
    void clear() { *this = {}; }
};

// The run-time part of a station; its configured part lives in the settings.
struct StationRecord {
    QByteArray StationMeterBuffer;   // the meter reply being collected
    QByteArray StationReaderBuffer;  // the badge being collected
    StationEmployee Employee;
    Flag StationTestEnded = 0;       // the last turn ended without a reading (exit or time up)
    qint32 PulseWidth = 0;           // milliseconds of the next result pulse
    // When the reader's last byte came; a badge that came within the last second may still be
    // arriving.
    QDateTime ReaderLastByteAt;
};

// What the station server knows of its stations while it runs. Nothing of it is saved.
struct StationTable {
    // No port opened on a port number; distinct from port index 0.
    static constexpr qint32 NoPort = -1;

    std::array<StationRecord, MaxRemoteMeters + 1> stations;
    std::array<PortState, StationPortCount> PortStates{};
    // Port number -> port index (reader ports + ReaderPortOffset), or NoPort.
    std::array<qint32, ComPortMapSize> ComPortMap;

    StationTable() { ComPortMap.fill(NoPort); }
};

// The port index scheme. Two ports a station: reader 2s, meter (or exit relay) 2s + 1. A shared
// port (the reader plugged into the meter): port s for both.
inline int StationOfPort(int port, bool shared) { return shared ? port : port / 2; }
inline bool IsReaderPort(int port, bool shared) { return !shared && port % 2 == 0; }
inline int ReaderPortOf(int station) { return 2 * station; }
inline int MeterPortOf(int station, bool shared) { return shared ? station : 2 * station + 1; }

// Stations served: NumberOfRemoteMeters within 0 to 16. The ports in use run from 0 to
// UsedPortCount - 1.
int StationCount(const Settings& settings);
int UsedPortCount(const Settings& settings);

// A station takes part when its status, upper-cased, begins with "A".
bool IsStationActive(const QString& status);

// A port number as the station texts hold it: the decimal number the text starts with,
// rounded to a whole number; 0 for an empty or non-numeric text.
qint64 StationPortNumber(const QString& text);

// The exit relay code: door port x 1000 + relay number x 100 + hold seconds; "" or 0: none.
struct ExitRelayParts {
    qint64 doorPort = 0;
    qint64 relay = 0;
    qint64 seconds = 0;
};
ExitRelayParts SplitExitRelayCode(const QString& code);
QString ExitRelayCodeText(const ExitRelayParts& parts);
qint64 RelayComPort(const QString& code);

// The port number of station s's meter port: its meter's, else its exit relay's; none when
// the station has neither.
std::optional<qint64> MeterComPort(const Settings& settings, int station);

// Line settings of the station ports.
QString MeterPortSettings(const Settings& settings, int station);
QString SharedPortSettings();
QString ReaderPortSettings(const Settings& settings);
// NUL bytes are discarded on every station port but the reader of an RW-400.
bool ReaderPortDiscardsNulls(const Settings& settings);

}  // namespace korvale
