#include "station/ui/Identification.h"

#include "IdentStation.h"
#include "LockHoldingProcess.h"
#include "platform/FolderLookup.h"
#include "station/EmployeeLookup.h"
#include "station/ui/SimForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using test::IdentStation;
using test::TodayInCalendar;

// A station where employees type into the box: Jane Doe (ID 1234, badge 777) and Al Smith
// (ID 55, badge A555).
struct TypingStation : IdentStation {
    explicit TypingStation(qint16 selectionType = 4)
    {
        setSelectionType(selectionType);
        jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
        al = EmployeeBuilder().names("Smith", "Al").id("QA-55").badge("A555").build();
    }

    void setSelectionType(qint16 type)
    {
        program.settings.EmployeeSelectionType = type;
        ApplyEmployeeSelectionType(program.settings, program.settings.EmployeeSelectionType);
    }

    void writeNames() { IdentStation::writeNames({jane, al}); }

    // Types `text` and presses Enter; the name of the employee whose test started, if any.
    QString type(const QString& text)
    {
        box.setText(text);
        identification->IdentifyTypedEntry(box);
        EXPECT_TRUE(box.text().isEmpty());
        const QString tested = testedName();
        if (meter->testWindow())
            meter->requestTestWindowClose();
        return tested;
    }

    EmployeeRecord jane;
    EmployeeRecord al;
    QLineEdit box;
};

TEST(Identification, ATypedNameIdOrBadgeFindsItsEmployee)
{
    const struct {
        qint16 selectionType;
        const char* entry;
        const char* found;  // empty: nobody
    } cases[] = {
        {1, "Jane Doe", "Doe, Jane"},      // first name first
        {1, "dOE, jAnE", "Doe, Jane"},     // the full name in any case
        {1, "  Al Smith  ", "Smith, Al"},
        {1, "a555", "Smith, Al"},
        {1, "1234", ""},                   // no ID numbers when typing names
        {2, "777", "Doe, Jane"},
        {2, "Jane Doe", ""},
        {3, "55", "Smith, Al"},
        {3, "777", "Doe, Jane"},
        {4, "1234", "Doe, Jane"},
        {4, "smith, al", "Smith, Al"},
    };
    for (const auto& c : cases) {
        TypingStation s(c.selectionType);
        s.writeNames();
        EXPECT_EQ(s.type(QString::fromLatin1(c.entry)), QString::fromLatin1(c.found))
            << "type " << c.selectionType << " entry " << c.entry;
        EXPECT_EQ(s.script.messages.size(), *c.found ? 0u : 1u) << c.entry;
    }
}

TEST(Identification, WedgeScansAreCutToTheirBadgeBeforeTheLookup)
{
    const struct {
        qint16 reader;
        qint16 use;
        qint16 skip;
        const char* mask;
        const char* scan;
        const char* found;
    } cases[] = {
        {1, 3, 2, "", "%;777?1234", "Doe, Jane"},      // characters 3 to 5
        {1, 3, -5, "", "%;777?1234", "Doe, Jane"},     // the same, counted from the end
        {6, -4, 0, "", "A555123456", "Smith, Al"},     // the first four
        {1, 3, 0, "", "0000000777", "Doe, Jane"},      // the last three
        {0, 3, 0, "", "xx777", "Doe, Jane"},           // typed at the keyboard: cut as well
        {4, 3, 0, "", "xx777", ""},                    // a serial reader's box entry is whole
        {1, 3, 2, "10", "%;777?1234", "Doe, Jane"},    // the mask measures the whole scan
        {1, 3, 2, "12", "%;777?1234", ""},
    };
    for (const auto& c : cases) {
        TypingStation s(2);
        s.program.settings.BarCodeFlag = c.reader;
        s.program.settings.BarcodeUseLastChars = c.use;
        s.program.settings.BarcodeSkipChars = c.skip;
        s.program.settings.BadgeCharacterMask = QString::fromLatin1(c.mask);
        s.writeNames();
        EXPECT_EQ(s.type(QString::fromLatin1(c.scan)), QString::fromLatin1(c.found))
            << c.scan << " reader " << c.reader;
    }

    // With names accepted a wedge badge is compared even when the mask refuses the scan.
    TypingStation s(4);
    s.program.settings.BarCodeFlag = 1;
    s.program.settings.BarcodeUseLastChars = 3;
    s.program.settings.BadgeCharacterMask = QStringLiteral("12");
    s.writeNames();
    EXPECT_EQ(s.type(QStringLiteral("xxxxxxx777")), QStringLiteral("Doe, Jane"));
}

TEST(Identification, AnUnknownEntryGetsTheNotFoundMessage)
{
    TypingStation s(2);
    s.program.settings.UnknownIdMessage.clear();
    s.writeNames();
    EXPECT_TRUE(s.type(QStringLiteral("4242")).isEmpty());
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Badge# not found"));
    // String 158 of the station language.
    EXPECT_EQ(s.script.messages[0].text,
              QStringLiteral("Sorry your ID was not found.  Please contact your supervisor."));
    EXPECT_EQ(s.script.messages[0].ticks, 17);  // 4 seconds
    EXPECT_GT(s.script.messages[0].beeps, 0);
    EXPECT_EQ(s.employees().CurrentEmployee, -1);

    s.program.settings.UnknownIdMessage = QStringLiteral("Ask at the front desk.");
    s.type(QStringLiteral("Jane Doe"));
    EXPECT_EQ(s.script.messages[1].caption, QStringLiteral("Incorrect entry"));
    EXPECT_EQ(s.script.messages[1].text, QStringLiteral("Sorry, names are not accepted, please enter your badge#"));
    s.type(QStringLiteral("4242"));
    EXPECT_EQ(s.script.messages[2].text, QStringLiteral("Ask at the front desk."));
}

TEST(Identification, ABlankEntryIdentifiesNobody)
{
    TypingStation s(4);
    s.program.settings.AddUnknownId = 1;
    s.jane.EmpBadge.clear();
    s.writeNames();
    s.remote.answer = -1;
    s.program.settings.NamesDbUsage = 1;
    EXPECT_TRUE(s.type(QStringLiteral("    ")).isEmpty());
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_TRUE(s.script.boxes.empty());
    EXPECT_TRUE(s.remote.keysLookedUp.isEmpty());
    EXPECT_EQ(s.employees().EmployeeCount(), 2);
}

TEST(Identification, TheCatchAllEmployeeStandsForUnknownEntries)
{
    TypingStation s(4);
    const EmployeeRecord visitor = EmployeeBuilder().names("Visitor", "Any").id("VIS-???").badge("V0").build();
    s.IdentStation::writeNames({visitor, s.jane});
    EXPECT_EQ(s.type(QStringLiteral("4242")), QStringLiteral("Visitor, Any"));
    EXPECT_EQ(s.type(QStringLiteral("Nobody Here")), QStringLiteral("Visitor, Any"));

    // With enrolment on, an unknown badge number is enrolled; an unknown name still finds the
    // catch-all employee.
    s.program.settings.AddUnknownId = 1;
    s.script.boxAnswers = {BoxAnswer::Yes};
    EXPECT_EQ(s.type(QStringLiteral("4242")), QStringLiteral("Employee, 4242"));
    EXPECT_EQ(s.type(QStringLiteral("Nobody Here")), QStringLiteral("Visitor, Any"));
    EXPECT_TRUE(s.script.boxAnswers.empty());
}

TEST(Identification, AnUnknownBadgeIsEnrolledAndTested)
{
    TypingStation s(2);
    s.program.settings.AddUnknownId = 1;
    s.program.settings.WorkGroupDefaultId = QStringLiteral("PRD");
    s.writeNames();
    s.script.boxAnswers = {BoxAnswer::Yes};

    EXPECT_EQ(s.type(QStringLiteral("4242")), QStringLiteral("Employee, 4242"));
    ASSERT_EQ(s.script.boxes.size(), 1u);
    EXPECT_EQ(s.script.boxes[0].text, QStringLiteral("The badge number 4242 was not found.\r\nAdd it to the list?"));
    ASSERT_EQ(s.namesLines().size(), 5);
    EXPECT_TRUE(s.namesLines()[4].startsWith(QStringLiteral("Employee, 4242")));
    EXPECT_TRUE(s.namesLines()[4].contains(QStringLiteral("PRD-4242")));

    // Known from now on.
    EXPECT_EQ(s.type(QStringLiteral("4242")), QStringLiteral("Employee, 4242"));
    EXPECT_EQ(s.script.boxes.size(), 1u);

    // Refused enrolment: the not-found message.
    s.script.boxAnswers = {BoxAnswer::No};
    EXPECT_TRUE(s.type(QStringLiteral("4343")).isEmpty());
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Badge# not found"));
}

TEST(Identification, AnExpiredIdIsRefusedBeforeAnyQuestion)
{
    TypingStation s(2);
    s.jane.EmpAttendance[TodayInCalendar] = 'X';
    s.jane.EmpPassword = QStringLiteral("Secret");
    s.program.settings.AskPasswordEachTest = FlagTrue;
    s.writeNames();

    EXPECT_TRUE(s.type(QStringLiteral("777")).isEmpty());
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].text, QString(ExpiredIdMessage));
    EXPECT_EQ(s.script.messages[0].ticks, 25);  // 6 seconds
    EXPECT_TRUE(s.script.passwordPrompts.empty());

    // Any other letter of today, or an X on another day, lets the employee in.
    s.clock.set(s.clock.now().addDays(1));
    s.script.passwordAnswers = {QStringLiteral("Secret")};
    EXPECT_EQ(s.type(QStringLiteral("777")), QStringLiteral("Doe, Jane"));
}

TEST(Identification, TheRemoteDatabaseIsAskedAsNamesDbUsageSays)
{
    const struct {
        qint32 usage;
        qint32 remoteAnswer;
        const char* found;
        int lookups;
    } cases[] = {
        {4, 1, "Doe, Jane", 0},   // table only
        {1, -1, "Doe, Jane", 0},  // table first; found there
        {2, -1, "", 1},           // remote always: not there
        {2, 1, "Smith, Al", 1},   // remote always: the position it gives
        {3, -1, "", 1},           // remote first, reachable: the table is not searched
        {3, -2, "Doe, Jane", 1},  // remote first, offline: the table
        {2, -2, "", 1},
    };
    for (const auto& c : cases) {
        TypingStation s(2);
        s.writeNames();
        s.program.settings.NamesDbUsage = c.usage;
        s.remote.answer = c.remoteAnswer;
        EXPECT_EQ(s.type(QStringLiteral("777")), QString::fromLatin1(c.found)) << c.usage << " " << c.remoteAnswer;
        EXPECT_EQ(s.remote.keysLookedUp.size(), c.lookups) << c.usage << " " << c.remoteAnswer;
    }

    // Not in the table: the remote database after it.
    TypingStation s(2);
    s.writeNames();
    s.program.settings.NamesDbUsage = 1;
    s.remote.answer = 0;
    EXPECT_EQ(s.type(QStringLiteral("888")), QStringLiteral("Doe, Jane"));
    EXPECT_EQ(s.remote.keysLookedUp, QStringList{QStringLiteral("888")});
}

TEST(Identification, AnEntryThatArrivesDuringAQuestionWaitsForTheRunningIdentification)
{
    TypingStation s(2);
    s.program.settings.AddUnknownId = 1;
    s.writeNames();

    // While the enrolment question waits, Jane's badge arrives.
    bool janeStartedDuringQuestion = false;
    s.ui.duringNextQuestion = [&] {
        s.identification->IdentifyEntry(QStringLiteral("777"));
        janeStartedDuringQuestion = s.meter->testWindow() != nullptr || !s.script.messages.empty();
    };
    s.script.boxAnswers = {BoxAnswer::No};
    s.box.setText(QStringLiteral("4242"));
    s.identification->IdentifyTypedEntry(s.box);

    EXPECT_FALSE(janeStartedDuringQuestion);
    // The refused enrolment's message came first, then Jane's test.
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Badge# not found"));
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));
    EXPECT_TRUE(s.takesEntryAtOnce()) << "the identification is over, yet the next entry waits";
}

TEST(Identification, AnEntryWhileTheTestsLineWaitsForAHeldLogIsTakenOnceTheLineIsSafeOnDisk)
{
    TypingStation s(2);
    s.program.settings.Simulation = FlagTrue;
    s.writeNames();
    s.box.setText(QStringLiteral("777"));
    s.identification->IdentifyTypedEntry(s.box);
    SimForm* sim = test::shownSimulator();
    ASSERT_NE(sim, nullptr);

    // An unknown badge comes while the test's line waits for a log that another program keeps
    // locked. The evaluation opens no wait for the log, so nothing reads the badge inside it:
    // it is taken after the evaluation, and its message shows once the line is in the pending
    // file.
    test::LockHoldingProcess holder(resolveFilePath(s.program.files.LogFilePath));
    ASSERT_TRUE(holder.holdsLock());
    bool takenDuringEvaluation = true;
    qsizetype pendingLinesWhenShown = -1;
    QTimer::singleShot(0, [&] {
        takenDuringEvaluation = s.meter->evaluationRunning();
        s.ui.duringNextQuestion = [&] { pendingLinesWhenShown = s.pendingLines().size(); };
        s.identification->IdentifyEntry(QStringLiteral("4242"));
    });
    sim->FootOption1->setChecked(true);
    sim->SimulateBut->click();
    EXPECT_TRUE(s.script.messages.empty()) << "events ran inside the evaluation";
    QCoreApplication::processEvents();
    EXPECT_FALSE(takenDuringEvaluation);
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(pendingLinesWhenShown, 1);
    EXPECT_TRUE(s.logLines().isEmpty());
    holder.release();
}

}  // namespace
}  // namespace korvale
