/*
 * Drives one station's turn through the server's step functions instead of real ports: badge
 * identification, the meter reply in two pieces, the reading check, the log row, the bytes sent
 * back to the meter, then the timer ticks of the result pulse. Each step returns the next
 * PortState, which the Station fixture stores so that the following call starts from it. runTest
 * must run before tick, as tick uses the pulse width that runTest records. One test follows a
 * passing reply back to Idle; the other follows a failing reply into its retest wait and past it.
 */
#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "server/MeasurementLog.h"
#include "server/StationBadgeDecoders.h"
#include "server/StationEvaluation.h"
#include "server/StationFeedback.h"
#include "server/StationIdentification.h"
#include "server/StationReceive.h"
#include "station/RemoteNamesDatabase.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// One station's turn from badge to result, step by step as the station server runs it: each
// step's next state is the state the following step starts from.
struct Station : test::TestProgram {
    // The names file holds only Jane, so badge 777 finds her; RetestSeconds 10 is what later shows
    // up as the 10000 ms retest interval.
    Station()
    {
        Settings& s = program.settings;
        s.BarCodeFlag = BarCode::GeneralSerial;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        s.RetestSeconds = 10;
        s.LogExitTime = FlagTrue;
        folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({jane}));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    // The badge, then the reply in two fragments; what the meter is sent.
    MeterResultStep runTest(const QByteArray& reply)
    {
        // Station index 0 and the fixture's current employee, state and interval go in; an empty
        // interval from identification is kept as 0.
        const StationIdentification identified =
            IdentifyAtStation(program.names(), program.messages(), remote, 0,
                              ReadGeneralBadge("777\r\n", program.settings), StationBeforeReading{employee, state, interval});
        EXPECT_EQ(identified.kind, StationIdentification::Kind::AwaitTest);
        employee = identified.employee;
        state = identified.next;
        interval = identified.interval.value_or(0);

        // The first 30 bytes alone leave the reply unfinished, so the step keeps Collecting; the
        // rest is appended to the same buffer, which is then read whole.
        QByteArray buffer = reply.left(30);
        MeterTextStep step = OnMeterText(state, buffer);
        EXPECT_EQ(step.kind, MeterTextStep::Kind::Collecting);
        state = step.next;
        buffer += reply.mid(30);
        step = OnMeterText(state, buffer);
        EXPECT_EQ(step.kind, MeterTextStep::Kind::Complete);
        state = step.next;

        const std::optional<StationEvaluation> evaluation =
            CheckReadingsMultiple(buffer, &program.employees[employee.position], program.settings, program.test);
        EXPECT_TRUE(evaluation);
        // The outcome is stored before the log row and the meter bytes are made, since both are
        // built from program.test.
        program.test.outcome() = evaluation->outcome;
        // A fixed time keeps the row the same on every run; its column 5 holds the outcome text
        // that the tests compare.
        row = MeasurementLogRow(QDateTime(QDate(2026, 3, 15), QTime(8, 30)), 0, program.employees[employee.position],
                                StationTurn::Tested, program.test);
        const MeterResultStep result = SendResultsBackToMeterMultiple(&program.test, true, program.settings);
        state = result.next;
        width = result.pulseWidth;
        return result;
    }

    MeterTick tick(const QString& action = {})
    {
        const MeterTick t = MeterTimerTick(state, action, width, program.settings);
        state = t.next;
        return t;
    }

    RemoteNamesNotSetUp remote;
    EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
    StationEmployee employee;
    PortState state = PortState::Idle;
    qint32 interval = 0;
    qint32 width = 0;
    QStringList row;
};

const QByteArray Pass = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";
// Differs from Pass only in the R reading, 00.50 instead of 03.00.
const QByteArray RightLow = "W=01.50M=OK, L=02.00M=OK, R=00.50M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";

TEST(StationRoad, APassedTestEndsWithThePassPulse)
{
    Station station;
    const MeterResultStep result = station.runTest(Pass);
    EXPECT_EQ(result.bytes, QByteArray::fromHex("FF7E"));
    EXPECT_EQ(station.row.at(5), QStringLiteral("Pass"));
    // The pulse takes two ticks: the control line drops, then comes back, and the port is Idle
    // again.
    EXPECT_EQ(station.tick().controlLine, false);
    EXPECT_EQ(station.tick().controlLine, true);
    EXPECT_EQ(station.state, PortState::Idle);
}

TEST(StationRoad, AFailedTestGivesARetestThatRunsOutWithoutAnExitLine)
{
    Station station;
    const MeterResultStep result = station.runTest(RightLow);
    EXPECT_EQ(result.bytes, QByteArray::fromHex("E07B"));
    EXPECT_EQ(result.pulseWidth, 328);
    EXPECT_EQ(station.row.at(5), QStringLiteral("FAIL ***"));
    station.tick();
    // The second tick ends the pulse and starts the retest wait of RetestSeconds x 1000 = 10000
    // ms.
    const MeterTick pulseEnd = station.tick();
    EXPECT_EQ(pulseEnd.next, PortState::AwaitingTest);
    EXPECT_EQ(pulseEnd.interval, 10000);

    // A second reply within the retest time is taken.
    EXPECT_EQ(OnMeterText(station.state, Pass).kind, MeterTextStep::Kind::Complete);
    // The step of the second reply above was not adopted, so the state is still AwaitingTest when
    // the wait ends with "Fail"; after that a reply is dropped.
    const MeterTick timeUp = station.tick(QStringLiteral("Fail"));
    EXPECT_EQ(timeUp.action, QStringLiteral("Time up - employee failed test"));
    EXPECT_FALSE(timeUp.writeExitLine);
    EXPECT_EQ(OnMeterText(station.state, Pass).kind, MeterTextStep::Kind::Dropped);
}

}  // namespace
}  // namespace korvale
