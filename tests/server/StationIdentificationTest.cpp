/*
 * Tests how a badge reading at a station becomes an identification. Each test builds a Server
 * fixture whose names file is read into the program. Raw reader bytes are decoded by
 * ReadGeneralBadge, or a proximity reading is built directly. IdentifyAtStation gets that reading
 * together with the port's state before it, and the tests check the returned kind, row texts, next
 * port state, interval and beep. They also check side effects on the employee table, the messages,
 * the names file on disk and the remote look-ups that RemoteNames records.
 */
#include "server/StationIdentification.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "server/StationBadgeDecoders.h"
#include "station/RemoteNamesDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using Kind = StationIdentification::Kind;

// A remote employee database that answers every look-up with `answer` and keeps the keys.
class RemoteNames final : public RemoteNamesDatabase {
public:
    // Returned by every look-up. The case table reads 1 as Adam's position, -1 as nobody found and
    // -2 as offline, after which the names file may still be searched.
    qint32 answer = -1;
    // Holds each key in call order, so its size is the number of remote look-ups.
    std::vector<QString> keys;

    // Imports and exports always fail; only the look-up matters to these tests.
    bool ImportNamesFromRemoteDb() override { return false; }
    qint32 FindEmployeeInRemoteDb(const QString& key, qint16) override
    {
        keys.push_back(key);
        return answer;
    }
    bool ExportOneNameToRemoteDb(qint32) override { return false; }
};

// A station server whose names file holds Jane (badge 777), Adam (AB12) and Bob (00177).
struct Server : test::TestProgram {
    // The settings give a general serial reader, no enrolment of unknown badges and a 10 second
    // retest time that becomes a 10000 ms interval. The work group "PRD" prefixes enrolled IDs, as
    // in "PRD-4321". LogExitTime turns on the leaving employee.
    Server()
    {
        Settings& s = program.settings;
        s.BarCodeFlag = BarCode::GeneralSerial;
        s.BadgeCharacterMask = QStringLiteral("0");
        s.NamesDbUsage = NamesUsage::FileOnly;
        s.AddUnknownId = 0;
        s.WorkGroupDefaultId = QStringLiteral("PRD");
        s.RetestSeconds = 10;
        s.LogExitTime = FlagTrue;
        writeNames({jane, adam, bob});
    }

    void writeNames(const std::vector<EmployeeRecord>& records)
    {
        // The file is replaced on disk and read back into program.names(). A failed read ends only
        // this helper, since ASSERT_TRUE returns from the function it is in.
        folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(records));
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    StationIdentification identify(const QByteArray& bytes, const StationBeforeReading& before = {}, int station = 0)
    {
        // Uses the program's current settings, so a test that changes BadgeCharacterMask or
        // BarCodeFlag must do so before calling this.
        return identify(ReadGeneralBadge(bytes, program.settings), before, station);
    }

    StationIdentification identify(const StationBadgeReading& reading, const StationBeforeReading& before = {},
                                   int station = 0)
    {
        // Only badge readings are expected here, but a failed check still passes the reading on.
        EXPECT_EQ(reading.kind, StationBadgeReading::Kind::Badge);
        return IdentifyAtStation(program.names(), program.messages(), remote, station, reading, before);
    }

    // Valid only for a set employee; `position` indexes program.employees directly.
    const EmployeeRecord& at(const StationEmployee& employee) { return program.employees[employee.position]; }

    StationEmployee kept(const EmployeeRecord& record)
    {
        // Looks up the record's current position by ID and badge. This lets a test describe who
        // was at the station before and compare it with `leaving`.
        return {program.employees.findByIdentity(record.EmpId, record.EmpBadge), record.EmpId, record.EmpBadge, record};
    }

    RemoteNames remote;
    EmployeeRecord jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
    // Stored in lower case but scanned as "AB12", so a match shows the comparison ignores case.
    EmployeeRecord adam = EmployeeBuilder().names("Ash", "Adam").id("QA-55").badge("ab12").build();
    // The leading zeros let proximity number 177 match this badge.
    EmployeeRecord bob = EmployeeBuilder().names("Bell", "Bob").id("PRD-9").badge("00177").build();
};

// Builds a reading without a decoder. `key` is the text sent to the remote database, `number` is
// what the names file is matched by, and `enrolmentText` is the decimal number that names an
// enrolled employee.
StationBadgeReading proximity(quint64 number, const QString& digits)
{
    StationBadgeReading reading;
    reading.kind = StationBadgeReading::Kind::Badge;
    reading.key = digits;
    reading.number = number;
    reading.enrolmentText = QString::number(number);
    reading.row.action = QStringLiteral("Scanning badge");
    return reading;
}

TEST(StationIdentification, AnAdmittedEmployeeWaitsForTheTest)
{
    Server server;
    const StationIdentification found = server.identify("AB12\r\n");
    EXPECT_EQ(found.kind, Kind::AwaitTest);
    EXPECT_EQ(server.at(found.employee).EmpFullName, QStringLiteral("Ash, Adam"));  // badges compare ignoring case
    EXPECT_EQ(found.row.action, QStringLiteral("Found name - waiting for test"));
    // "QA-55" shows as "55": the row keeps the part after the dash.
    EXPECT_EQ(found.row.employeeId, QStringLiteral("55"));
    EXPECT_EQ(found.row.employeeName, QStringLiteral("Ash, Adam"));
    EXPECT_EQ(found.next, PortState::AwaitingTest);
    // RetestSeconds 10 gives 10 * 1000 = 10000 ms.
    EXPECT_EQ(found.interval, 10000);
    EXPECT_FALSE(found.beep);
    // A found employee becomes the table's current employee.
    EXPECT_EQ(server.program.employees.CurrentEmployee, found.employee.position);

    // A proximity badge is its number; the row keeps "Scanning badge" and its digits.
    const StationIdentification number = server.identify(proximity(177, QStringLiteral("B1")));
    EXPECT_EQ(number.kind, Kind::AwaitTest);
    EXPECT_EQ(server.at(number.employee).EmpFullName, QStringLiteral("Bell, Bob"));
    EXPECT_EQ(number.row, StationRowTexts());
}

TEST(StationIdentification, AnUnknownBadgeIsNotFoundUnlessTheCatchAllEmployeeTakesIt)
{
    Server server;
    // "999" is in no record and AddUnknownId is 0, so nothing is added.
    const StationIdentification unknown = server.identify("999\r\n");
    EXPECT_EQ(unknown.kind, Kind::NotFound);
    EXPECT_EQ(unknown.row.action, QStringLiteral("Badge not found"));
    EXPECT_TRUE(unknown.beep);
    EXPECT_FALSE(unknown.employee.isSet());
    EXPECT_EQ(unknown.next, PortState::Idle);
    EXPECT_EQ(unknown.interval, std::nullopt);
    // With nobody found the current employee is -1.
    EXPECT_EQ(server.program.employees.CurrentEmployee, -1);

    // A badge of "0" takes any badge not otherwise found. Written first, it is found at position 0
    // even though Jane's record follows.
    const EmployeeRecord anyone = EmployeeBuilder().names("Visitor", "Any").id("VIS-???").badge("0").build();
    server.writeNames({anyone, server.jane});
    const StationIdentification caught = server.identify("999\r\n");
    EXPECT_EQ(caught.kind, Kind::AwaitTest);
    EXPECT_EQ(caught.employee.position, 0);
}

TEST(StationIdentification, TheNamesUsageDecidesWhereTheBadgeIsLookedUp)
{
    struct Case {
        qint32 usage;
        qint32 remoteAnswer;
        // The expected number of remote look-ups for the case.
        int remoteAsked;
        const char* found;  // full name, "" nobody
    };
    // The remote database answers with Adam's position; the names file holds Jane's badge.
    const Case cases[] = {
        {NamesUsage::FileOnly, 1, 0, "Doe, Jane"},
        {NamesUsage::DatabaseWhenMissing, 1, 0, "Doe, Jane"},
        {NamesUsage::DatabaseOnly, 1, 1, "Ash, Adam"},
        {NamesUsage::DatabaseOnly, -2, 1, ""},  // offline: the names file is not searched
        {NamesUsage::DatabaseFirst, 1, 1, "Ash, Adam"},
        {NamesUsage::DatabaseFirst, -1, 1, ""},
        {NamesUsage::DatabaseFirst, -2, 1, "Doe, Jane"},
    };
    // Each case gets a fresh Server, so `keys` and the employee table start over. With FileOnly
    // and DatabaseWhenMissing, Jane is found in the file and nothing is asked. With DatabaseOnly,
    // answer 1 gives Adam even though Jane's badge was scanned.
    for (const Case& c : cases) {
        Server server;
        server.program.settings.NamesDbUsage = c.usage;
        server.remote.answer = c.remoteAnswer;
        const StationIdentification result = server.identify("777\r\n");
        EXPECT_EQ(int(server.remote.keys.size()), c.remoteAsked) << c.usage << " " << c.remoteAnswer;
        EXPECT_EQ(result.employee.isSet() ? server.at(result.employee).EmpFullName : QString(), QLatin1String(c.found))
            << c.usage << " " << c.remoteAnswer;
    }

    // Not in the names file: the remote database is asked with the reading's key.
    Server server;
    // Badge 4660 is in no record, so DatabaseWhenMissing asks the remote database; the key sent is
    // the reading's "1234", not the number.
    server.program.settings.NamesDbUsage = NamesUsage::DatabaseWhenMissing;
    server.remote.answer = 1;
    EXPECT_EQ(server.at(server.identify(proximity(4660, QStringLiteral("1234"))).employee).EmpFullName,
              QStringLiteral("Ash, Adam"));
    EXPECT_EQ(server.remote.keys, std::vector<QString>{QStringLiteral("1234")});
}

TEST(StationIdentification, AnUnknownBadgeIsEnrolledWithoutAQuestion)
{
    Server server;
    // Enrols unknown badges, with no question shown before the message.
    server.program.settings.AddUnknownId = UnknownId::Add;
    const StationIdentification enrolled = server.identify("4321\r\n");
    ASSERT_EQ(enrolled.kind, Kind::AwaitTest);
    const EmployeeRecord& added = server.at(enrolled.employee);
    // The name is "Employee, " followed by the badge text; the ID is the default work group, a
    // dash and the badge.
    EXPECT_EQ(added.EmpFullName, QStringLiteral("Employee, 4321"));
    EXPECT_EQ(added.EmpId, QStringLiteral("PRD-4321"));
    EXPECT_EQ(added.EmpBadge, QStringLiteral("4321"));
    EXPECT_EQ(server.ui.messageTexts().back(),
              QStringLiteral("Badge 4321 was not found so a new user Employee, 4321 has been added to the user list."));
    // No dialog box is raised; the message only informs.
    EXPECT_TRUE(server.ui.boxes.empty());
    // The new employee is written back to Names.txt on disk, not only into the table.
    EXPECT_TRUE(server.folder.read(QStringLiteral("Names.txt")).contains("PRD-4321"));

    // Scanned again, the badge is found in the names file; a proximity badge by its number.
    EXPECT_TRUE(SameEmployee(server.identify("4321\r\n").employee, enrolled.employee));
    const StationIdentification number = server.identify(proximity(4660, QStringLiteral("1234")));
    // A proximity badge is enrolled under its number, 4660, not its digits "1234".
    EXPECT_EQ(server.at(number.employee).EmpFullName, QStringLiteral("Employee, 4660"));
    EXPECT_TRUE(SameEmployee(server.identify(proximity(4660, QStringLiteral("1234"))).employee, number.employee));
}

TEST(StationIdentification, WithTheRemoteDatabaseOnlyASecondScanFindsTheNameInUse)
{
    Server server;
    server.program.settings.AddUnknownId = UnknownId::Add;
    // The remote database answers -1 to each look-up here, so the second scan does not find the
    // first enrolment there. Enrolling again stops because the name "Employee, 4321" already
    // exists.
    server.program.settings.NamesDbUsage = NamesUsage::DatabaseOnly;
    EXPECT_EQ(server.identify("4321\r\n").kind, Kind::AwaitTest);
    const StationIdentification again = server.identify("4321\r\n");
    EXPECT_EQ(again.kind, Kind::NotFound);
    EXPECT_EQ(server.ui.messageTexts().back(), QStringLiteral("The name Employee, 4321 is already in use."));
}

TEST(StationIdentification, TheEnrolledEmployeeIsFoundAgainAfterAnotherStationsRewrite)
{
    Server server;
    server.program.settings.AddUnknownId = UnknownId::Add;
    // Another station put two employees before Jane since the names file was read.
    const EmployeeRecord eve = EmployeeBuilder().names("Eve", "Early").id("PRD-1").badge("1").build();
    const EmployeeRecord fay = EmployeeBuilder().names("Fay", "First").id("PRD-2").badge("2").build();
    // The file on disk changes without being read again, so the table still holds three employees
    // at old positions.
    server.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes({eve, fay, server.jane, server.adam, server.bob}));

    const StationIdentification enrolled = server.identify("4321\r\n");
    ASSERT_EQ(enrolled.kind, Kind::AwaitTest);
    // The count is 6, the five rewritten records plus the new one, with Eve at 0. The table is
    // therefore refreshed from the file before the enrolment is placed.
    EXPECT_EQ(server.program.employees.EmployeeCount(), 6);
    EXPECT_EQ(server.at(enrolled.employee).EmpFullName, QStringLiteral("Employee, 4321"));
    EXPECT_EQ(server.program.employees[0].EmpFullName, QStringLiteral("Eve, Early"));
}

TEST(StationIdentification, AFullEmployeeTableRefusesTheEnrolment)
{
    Server server;
    server.program.settings.AddUnknownId = UnknownId::Add;
    EmployeeTable& table = server.program.employees;
    table.GrowEmployeeArrays();
    EmployeeRecord filler = server.bob;
    // The table is filled to Capacity with copies of Bob; duplicates are accepted by append.
    while (table.EmployeeCount() < EmployeeTable::Capacity)
        ASSERT_TRUE(table.append(filler));
    const StationIdentification refused = server.identify("4321\r\n");
    EXPECT_EQ(refused.kind, Kind::NotFound);
    // A refused enrolment leaves the count at Capacity.
    EXPECT_EQ(table.EmployeeCount(), EmployeeTable::Capacity);
    EXPECT_EQ(server.ui.messageTexts().back(),
              QStringLiteral("The employee list is full, so the badge number 4321 could not be added."));
}

TEST(StationIdentification, NoBadgeIsEnrolledWhileTheEmployeesAreBeingImported)
{
    Server server;
    server.program.settings.AddUnknownId = UnknownId::Add;
    const QByteArray names = server.folder.read(QStringLiteral("Names.txt"));
    {
        // The EmployeeTurn holds the Import job only within this block. While it is held, an
        // unknown badge is refused rather than enrolled.
        const EmployeeTurn importing(server.program.employeeWork, EmployeeJob::Import);
        EXPECT_EQ(server.identify("4321\r\n").kind, Kind::NotFound);
    }
    EXPECT_EQ(server.ui.messageTexts().back(),
              QStringLiteral("The employees are being imported from the remote data base.  Please try again when "
                             "that has finished."));
    // The refusal leaves Names.txt byte for byte as before.
    EXPECT_EQ(server.folder.read(QStringLiteral("Names.txt")), names);
    // Once the import is over, the same badge is enrolled.
    EXPECT_EQ(server.identify("4321\r\n").kind, Kind::AwaitTest);
}

TEST(StationIdentification, RefusedEmployeesStayTheStationsButDoNotTest)
{
    Server server;
    const QDate today = server.clock.today();
    // Leave type 'X' from today to today makes Jane's badge expired today.
    server.jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").leave('X', today, today).build();
    // Adam's certification is dated yesterday. With CertExpiredAccess set to Never it blocks his
    // test.
    server.adam = EmployeeBuilder().names("Ash", "Adam").id("QA-55").badge("ab12").certified("1", today.addDays(-1)).build();
    server.program.settings.CertExpiredAccess = ExpiredAccess::Never;
    server.writeNames({server.jane, server.adam, server.bob});

    const StationIdentification expired = server.identify("777\r\n");
    EXPECT_EQ(expired.kind, Kind::IdExpired);
    EXPECT_EQ(expired.row.action, QStringLiteral("Badge has eXpired"));
    EXPECT_EQ(server.at(expired.employee).EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(expired.next, PortState::Idle);
    // An expired badge raises no message, unlike an expired certification below.
    EXPECT_TRUE(server.ui.messages.empty());  // the row says it

    const StationIdentification uncertified = server.identify("AB12\r\n");
    EXPECT_EQ(uncertified.kind, Kind::CertificationExpired);
    EXPECT_EQ(uncertified.row.action, QStringLiteral("Certification expired"));
    EXPECT_EQ(server.at(uncertified.employee).EmpFullName, QStringLiteral("Ash, Adam"));
    EXPECT_EQ(uncertified.next, PortState::Idle);
    EXPECT_EQ(server.ui.messageTexts().back(),
              QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor."));
}

TEST(StationIdentification, TheEmployeesOwnPasswordIsNotAskedAtAStation)
{
    Server server;
    server.jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").password("secret").build();
    // Even with a password asked at each test, a station never prompts for it.
    server.program.settings.AskPasswordEachTest = FlagTrue;
    server.writeNames({server.jane});
    EXPECT_EQ(server.identify("777\r\n").kind, Kind::AwaitTest);
    EXPECT_TRUE(server.ui.passwordPrompts.empty());
}

TEST(StationIdentification, TheEmployeeBeforeLeavesWhenAnotherComes)
{
    struct Case {
        Flag logExitTime;
        bool sameEmployee;
        bool failedBefore;
        bool leaves;
    };
    // Only the first case has someone leave. That needs LogExitTime on, a different employee
    // before and a before test that did not fail.
    const Case cases[] = {
        {FlagTrue, false, false, true},
        {FlagTrue, true, false, false},
        {FlagTrue, false, true, false},  // who failed never went in
        {FlagFalse, false, false, false},
    };
    for (const Case& c : cases) {
        Server server;
        server.program.settings.LogExitTime = c.logExitTime;
        StationBeforeReading before;
        // Jane is always the one scanned, so `sameEmployee` picks whether Jane or Adam was there
        // before.
        before.employee = server.kept(c.sameEmployee ? server.jane : server.adam);
        before.meterState = PortState::AwaitingTest;
        before.lastTestFailed = c.failedBefore;
        const StationIdentification result = server.identify("777\r\n", before);
        EXPECT_EQ(result.kind, Kind::AwaitTest);
        EXPECT_EQ(result.leaving.has_value(), c.leaves) << c.sameEmployee << c.failedBefore;
        if (c.leaves) {
            EXPECT_TRUE(SameEmployee(*result.leaving, server.kept(server.adam)));
        }
    }
    Server server;
    // A default StationBeforeReading has no employee, so nobody can leave.
    EXPECT_FALSE(server.identify("777\r\n").leaving);  // nobody was there
}

TEST(StationIdentification, AnExitStationOpensItsDoor)
{
    Server server;
    // In "5304" the first digit gives door port 5 and the last two digits give 04 seconds, held as
    // 4000 ms.
    server.program.settings.StationExitRelay[2] = QStringLiteral("5304");
    const StationIdentification opened = server.identify("777\r\n", {}, 2);
    EXPECT_EQ(opened.kind, Kind::OpenDoor);
    EXPECT_EQ(opened.doorPort, 5);
    EXPECT_EQ(opened.relay.bytes, QByteArray::fromHex("FE323400000402"));
    EXPECT_EQ(opened.next, PortState::RelayHeld);
    EXPECT_EQ(opened.interval, 4000);
    EXPECT_EQ(opened.row.action, QStringLiteral("Found name - Activating exit door relay"));
    EXPECT_EQ(opened.row.readings, QStringLiteral("Exit"));
    // Leaving the site through the exit door is not reported as `leaving`.
    EXPECT_FALSE(opened.leaving);

    // Relay 9 and 75 seconds are sent as relay 8 and 59 seconds, and held that long.
    server.program.settings.StationExitRelay[2] = QStringLiteral("4975");
    const StationIdentification clamped = server.identify("777\r\n", {}, 2);
    EXPECT_EQ(clamped.relay.bytes, QByteArray::fromHex("FE323900003B07"));
    EXPECT_EQ(clamped.interval, 59000);
}

TEST(StationIdentification, TheSameEmployeeAtTheHeldDoorOnlyHoldsItAgain)
{
    Server server;
    server.program.settings.StationExitRelay[0] = QStringLiteral("5310");
    StationBeforeReading before;
    before.employee = server.kept(server.jane);
    before.meterState = PortState::RelayHeld;
    // The door is being held for 10000 ms.
    before.meterInterval = 10000;

    const StationIdentification held = server.identify("777\r\n", before);
    // The same employee while the relay is held only restarts the hold, with no new relay command.
    // `readings` stays unset, so the row's readings column is not changed.
    EXPECT_EQ(held.kind, Kind::HoldDoor);
    EXPECT_EQ(held.next, PortState::RelayHeld);
    EXPECT_EQ(held.interval, 10000);
    EXPECT_EQ(held.row.action, QStringLiteral("Found name - Activating exit door relay"));
    EXPECT_FALSE(held.row.readings);

    // Another employee opens the door again, and so does Jane once the state is Idle.
    EXPECT_EQ(server.identify("AB12\r\n", before).kind, Kind::OpenDoor);  // another employee
    before.meterState = PortState::Idle;  // the hold is over
    EXPECT_EQ(server.identify("777\r\n", before).kind, Kind::OpenDoor);
}

TEST(StationIdentification, ProximityReadersTreatEveryStationAsATestStation)
{
    Server server;
    server.program.settings.StationExitRelay[0] = QStringLiteral("5310");
    // Even with an exit relay configured for station 0, a proximity badge waits for a test and
    // sends no relay bytes.
    const StationIdentification result = server.identify(proximity(177, QStringLiteral("B1")));
    EXPECT_EQ(result.kind, Kind::AwaitTest);
    EXPECT_EQ(result.next, PortState::AwaitingTest);
    EXPECT_EQ(result.relay.bytes, QByteArray());
}

}  // namespace
}  // namespace korvale
