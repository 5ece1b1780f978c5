/*
 * Tests for the station table's helpers: how port indexes pair readers and meters per station,
 * which status texts count as active, how a meter port falls back on an exit relay code, how relay
 * codes and port texts are parsed, and which serial settings each reader type gets.
 */
#include "server/StationTable.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Three stations with 7-bit meter ports, so any 8-bit setting seen later comes from a relay board
// or the 8-bit flag.
Settings stations()
{
    Settings s;
    SetSettingsDefaults(s);
    s.NumberOfRemoteMeters = 3;
    s.bUse8DataBits = 0;
    return s;
}

TEST(StationTable, PortIndexesBelongToTheirStation)
{
    // With separate readers, station s uses indexes 2s (reader) and 2s + 1 (meter): index 5
    // belongs to station 2, and index 4 is its reader.
    EXPECT_EQ(StationOfPort(5, false), 2);
    EXPECT_FALSE(IsReaderPort(5, false));
    EXPECT_TRUE(IsReaderPort(4, false));
    EXPECT_EQ(ReaderPortOf(2), 4);
    EXPECT_EQ(MeterPortOf(2, false), 5);
    // One port a station when the reader is plugged into the meter.
    EXPECT_EQ(StationOfPort(5, true), 5);
    EXPECT_FALSE(IsReaderPort(4, true));
    EXPECT_EQ(MeterPortOf(2, true), 2);
}

TEST(StationTable, ActiveIsAStatusBeginningWithA)
{
    for (const char* active : {"Active", "ACTIVE", "active", "a"})
        EXPECT_TRUE(IsStationActive(QString::fromLatin1(active))) << active;
    for (const char* inactive : {"Not Active", "Inactive", "", " Active"})
        EXPECT_FALSE(IsStationActive(QString::fromLatin1(inactive))) << inactive;
}

TEST(StationTable, TheMeterPortFallsBackOnTheExitRelaysPort)
{
    Settings s = stations();
    s.StationMeterPort[0] = QStringLiteral("0");
    s.StationExitRelay[0] = QStringLiteral("5304");
    s.StationMeterPort[1] = QStringLiteral("4");
    s.StationMeterPort[2] = QStringLiteral("0");

    // Meter port "0" means none, so the relay code "5304" supplies port 5; station 2 has neither
    // set here and gets nullopt.
    EXPECT_EQ(MeterComPort(s, 0), 5);
    EXPECT_EQ(MeterPortSettings(s, 0), QStringLiteral("9600,N,8,1"));  // a relay board speaks 8 bits
    EXPECT_EQ(MeterComPort(s, 1), 4);
    EXPECT_EQ(MeterPortSettings(s, 1), QStringLiteral("9600,N,7,1"));
    EXPECT_EQ(MeterComPort(s, 2), std::nullopt);
    s.bUse8DataBits = FlagTrue;
    EXPECT_EQ(MeterPortSettings(s, 1), QStringLiteral("9600,N,8,1"));
}

TEST(StationTable, ExitRelayCodeHoldsDoorRelayAndSeconds)
{
    // "5304" splits into door port 5, relay 3 and 4 seconds.
    const ExitRelayParts parts = SplitExitRelayCode(QStringLiteral("5304"));
    EXPECT_EQ(parts.doorPort, 5);
    EXPECT_EQ(parts.relay, 3);
    EXPECT_EQ(parts.seconds, 4);
    EXPECT_EQ(ExitRelayCodeText({3, 1, 5}), QStringLiteral("3105"));
    // An empty code renders back as "0".
    EXPECT_EQ(ExitRelayCodeText(SplitExitRelayCode(QString())), QStringLiteral("0"));
    EXPECT_EQ(RelayComPort(QStringLiteral("120304")), 120);
}

TEST(StationTable, PortNumbersAreTheLeadingNumberRounded)
{
    EXPECT_EQ(StationPortNumber(QStringLiteral("4")), 4);
    EXPECT_EQ(StationPortNumber(QStringLiteral(" 7 USB")), 7);
    EXPECT_EQ(StationPortNumber(QStringLiteral("2.5")), 2);
    // Text that does not start with a number, such as "COM3", gives 0, like an empty string.
    EXPECT_EQ(StationPortNumber(QStringLiteral("COM3")), 0);
    EXPECT_EQ(StationPortNumber(QString()), 0);
}

TEST(StationTable, ReaderSettingsFollowTheReaderType)
{
    Settings s = stations();
    s.BarCodeFlag = BarCode::CasiRusco;
    EXPECT_EQ(ReaderPortSettings(s), QStringLiteral("19200,n,8,1"));
    EXPECT_TRUE(ReaderPortDiscardsNulls(s));
    s.BarCodeFlag = BarCode::RW400;
    EXPECT_EQ(ReaderPortSettings(s), QStringLiteral("57600,n,8,1"));
    EXPECT_FALSE(ReaderPortDiscardsNulls(s));
    s.BarCodeFlag = BarCode::GeneralSerial;
    EXPECT_EQ(ReaderPortSettings(s), QStringLiteral("9600,N,8,1"));
}

TEST(StationTable, NoPortIsNotPortZero)
{
    const StationTable table;
    // A fresh table marks every port entry NoPort, so an unused entry never reads as port 0.
    for (const qint32 entry : table.ComPortMap)
        EXPECT_EQ(entry, StationTable::NoPort);
}

}  // namespace
}  // namespace korvale
