/*
 * These tests cover how an unknown badge is enrolled: AddUnknownBadgeLocal appends a fresh
 * employee to Names.txt, and AddUnknownBadgeRemote exports the employee to the remote side.
 * Enrolment may ask whether to add the badge, ask for a name and confirm it, or, on a station
 * without a keyboard, add the employee and show a timed message instead. The IdentStation fixture
 * plays back scripted answers in order, from boxAnswers for message boxes and inputAnswers for
 * input prompts. It records every box, prompt and message it shows, so each test feeds its answers
 * in the order the dialogs appear and then checks what was asked. EnrolStation supplies the
 * defaults that the expected IDs and limits come from.
 */
#include "station/ui/UnknownBadgeEnrolment.h"

#include "IdentStation.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using test::IdentStation;

// The single full-name prompt, used when the name is asked as one entry.
const QString NamePrompt = QStringLiteral("Please enter your name (Varnam, Ilsa Ann).\r\nThen press the enter key.");

// A station that enrols into its names file, with Jane Doe in it.
struct EnrolStation : IdentStation {
    // AddUnknownId 1 enrols without asking for a name. The PRD default becomes the new ID's prefix
    // (12345 gives PRD-12345), and the wrist and foot defaults become the new employee's limits.
    // Jane is the only employee, so a new one lands at position 1.
    EnrolStation()
    {
        program.settings.AddUnknownId = 1;
        program.settings.WorkGroupDefaultId = QStringLiteral("PRD");
        program.settings.WristRMaxDefault = 10;
        program.settings.FootRMaxDefault = 35;
        writeNames({EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build()});
    }

    // Returns the new or updated employee's position, or -1 when nobody was enrolled.
    qint32 enrol(QString key) { return AddUnknownBadgeLocal(program, key); }

    // The employee at `position` as Names.txt gives it back.
    EmployeeRecord readBack(qint32 position)
    {
        // Reading the file again makes the checks see what was written to Names.txt rather than
        // only what enrolment left in memory.
        ReadNamesFile(program.names(), program.messages());
        return employees()[position];
    }
};

// The only question is the untitled Yes/No box; no name is asked. The name is made up as
// "Employee, <key>", and the certificate runs 30 days from the station clock's today.
TEST(Enrolment, AConfirmedBadgeBecomesAFreshEmployeeInTheNamesFile)
{
    EnrolStation s;
    s.script.boxAnswers = {BoxAnswer::Yes};
    const qint32 position = s.enrol(QStringLiteral("12345"));
    ASSERT_EQ(position, 1);
    EXPECT_EQ(s.script.boxes[0].text, QStringLiteral("The badge number 12345 was not found.\r\nAdd it to the list?"));
    EXPECT_EQ(s.script.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_TRUE(s.script.boxes[0].title.isEmpty());
    EXPECT_TRUE(s.script.inputPrompts.empty());

    const EmployeeRecord added = s.readBack(position);
    EXPECT_EQ(added.EmpFullName, QStringLiteral("Employee, 12345"));
    EXPECT_EQ(added.EmpId, QStringLiteral("PRD-12345"));
    EXPECT_EQ(added.EmpBadge, QStringLiteral("12345"));
    EXPECT_FLOAT_EQ(added.EmpWristMax, 10);
    EXPECT_FLOAT_EQ(added.EmpFootMax, 35);
    EXPECT_EQ(added.EmpCertExpires, s.clock.today().addDays(30));
    EXPECT_TRUE(added.EmpPassword.isEmpty());
    EXPECT_EQ(added.EmpCertWarning, 0);
    EXPECT_EQ(s.employees()[0].EmpFullName, QStringLiteral("Doe, Jane"));

    // No.
    s.script.boxAnswers = {BoxAnswer::No};
    EXPECT_EQ(s.enrol(QStringLiteral("999")), -1);
    EXPECT_EQ(s.employees().EmployeeCount(), 2);
}

TEST(Enrolment, AStationWithoutKeyboardEnrolsWithoutAskingAndSaysSo)
{
    EnrolStation s;
    s.program.settings.NoKeyboardFlag = FlagTrue;
    EXPECT_EQ(s.enrol(QStringLiteral("12345")), 1);
    EXPECT_TRUE(s.script.boxes.empty());
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].text,
              QStringLiteral("The badge was not found so Employee, 12345 was added to the list."));
    EXPECT_EQ(s.script.messages[0].ticks, 17);  // 4 seconds
}

// Blanks, tabs, line ends, commas and colons are removed from the key in place. A key left empty
// enrols nobody and shows nothing.
TEST(Enrolment, TheKeyIsCleanedOfWhatTheNamesFileCannotHold)
{
    const struct {
        const char* key;
        const char* enrolled;  // empty: nothing enrolled, nothing asked
    } cases[] = {
        {" 12 34\t5\r\n", "12345"},
        {"1,234", "1234"},
        {"12:34", "1234"},
        {"  \t ", ""},
        {",", ""},
    };
    for (const auto& c : cases) {
        EnrolStation s;
        s.program.settings.NoKeyboardFlag = FlagTrue;
        QString key = QString::fromLatin1(c.key);
        // Called directly rather than through enrol, which takes the key by value, so that `key`
        // shows the cleaned text afterwards.
        const qint32 position = AddUnknownBadgeLocal(s.program, key);
        EXPECT_EQ(key, QString::fromLatin1(c.enrolled)) << c.key;
        if (*c.enrolled == 0) {
            EXPECT_EQ(position, -1);
            EXPECT_TRUE(s.script.messages.empty());
            continue;
        }
        ASSERT_EQ(position, 1) << c.key;
        const EmployeeRecord added = s.readBack(position);
        EXPECT_EQ(added.EmpBadge, QString::fromLatin1(c.enrolled));
        EXPECT_EQ(added.EmpId, QStringLiteral("PRD-") + QString::fromLatin1(c.enrolled));
    }
}

// AddUnknownId 0, or NamesDbUsage 2, makes local enrolment return -1 before any box is shown.
TEST(Enrolment, NothingIsEnrolledWhenTheStationDoesNotEnrolLocally)
{
    EnrolStation s;
    s.program.settings.AddUnknownId = 0;
    EXPECT_EQ(s.enrol(QStringLiteral("12345")), -1);
    s.program.settings.AddUnknownId = 1;
    s.program.settings.NamesDbUsage = 2;
    EXPECT_EQ(s.enrol(QStringLiteral("12345")), -1);
    EXPECT_TRUE(s.script.boxes.empty());
    EXPECT_EQ(s.employees().EmployeeCount(), 1);
}

// Answers in order: Yes to adding the badge, No to the capitalised first attempt, then Yes to the
// second attempt. The first answer is trimmed and capitalised before it is shown in a
// Yes/No/Cancel box.
TEST(Enrolment, TheNameIsAskedSplitAndConfirmed)
{
    EnrolStation s;
    s.program.settings.AddUnknownId = 3;
    s.script.boxAnswers = {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Yes};
    s.script.inputAnswers = {QStringLiteral("  van der berg, anna "), QStringLiteral("van der berg, anna")};
    const qint32 position = s.enrol(QStringLiteral("4242"));
    ASSERT_EQ(position, 1);
    EXPECT_EQ(s.script.inputPrompts, (std::vector<QString>{NamePrompt, NamePrompt}));
    ASSERT_EQ(s.script.boxes.size(), 3u);
    // The first attempt is capitalised; after a No the name stays as typed.
    EXPECT_EQ(s.script.boxes[1].text, QStringLiteral("Is Van der berg, Anna correct?"));
    EXPECT_EQ(s.script.boxes[1].buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(s.script.boxes[2].text, QStringLiteral("Is van der berg, anna correct?"));
    EXPECT_EQ(s.readBack(position).EmpFullName, QStringLiteral("van der berg, anna"));
}

TEST(Enrolment, AnIncompleteNameIsAskedAgain)
{
    const struct {
        const char* answer;
        std::vector<QString> messages;
    } cases[] = {
        {"Prince", {QStringLiteral("No first name found.")}},
        {",", {QStringLiteral("No first name found."), QStringLiteral("No last name found.")}},
        {"#, Bo", {QStringLiteral("No last name found.")}},
    };
    // AddUnknownId 2 asks for the name. "Prince" has no comma, "," has neither part, and "#, Bo"
    // has no usable last name. Each missing part shows one Ok box, and then the name is asked
    // again.
    for (const auto& c : cases) {
        EnrolStation s;
        s.program.settings.AddUnknownId = 2;
        s.script.boxAnswers = {BoxAnswer::Yes};
        // One Ok per expected complaint goes between the first Yes and the final Yes that confirms
        // the second name.
        s.script.boxAnswers.insert(s.script.boxAnswers.end(), c.messages.size(), BoxAnswer::Ok);
        s.script.boxAnswers.push_back(BoxAnswer::Yes);
        s.script.inputAnswers = {QString::fromLatin1(c.answer), QStringLiteral("Ilsa Ann Varnam")};
        const qint32 position = s.enrol(QStringLiteral("4242"));
        std::vector<QString> okBoxes;
        for (const auto& box : s.script.boxes) {
            if (box.buttons == BoxButtons::Ok)
                okBoxes.push_back(box.text);
        }
        EXPECT_EQ(okBoxes, c.messages) << c.answer;
        EXPECT_EQ(s.script.inputPrompts.size(), 2u);
        // A name without a comma is split at its last blank; the second attempt keeps it as typed.
        EXPECT_EQ(s.readBack(position).EmpFullName, QStringLiteral("Varnam, Ilsa Ann")) << c.answer;
    }
}

TEST(Enrolment, AnEmptyOrCancelledNameEnrolsNobody)
{
    // An empty answer and a cancelled prompt (empty optional) both end with "No name was entered."
    // and leave the table unchanged.
    for (const std::optional<QString>& answer : {std::optional<QString>(QString()), std::optional<QString>()}) {
        EnrolStation s;
        s.program.settings.AddUnknownId = 2;
        s.script.boxAnswers = {BoxAnswer::Yes};
        s.script.inputAnswers = {answer};
        EXPECT_EQ(s.enrol(QStringLiteral("4242")), -1);
        EXPECT_EQ(s.script.boxes.back().text, QStringLiteral("No name was entered."));
        EXPECT_EQ(s.employees().EmployeeCount(), 1);
    }

    // Cancel on the confirmation box also enrols nobody.
    EnrolStation s;
    s.program.settings.AddUnknownId = 2;
    s.script.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Cancel};
    s.script.inputAnswers = {QStringLiteral("Roe, Rita")};
    EXPECT_EQ(s.enrol(QStringLiteral("4242")), -1);
    EXPECT_EQ(s.employees().EmployeeCount(), 1);
}

TEST(Enrolment, NamesAreCleanedOfWhatWouldBreakTheirLine)
{
    EnrolStation s;
    s.program.settings.AddUnknownId = 2;
    s.script.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
    s.script.inputAnswers = {QStringLiteral("'t Hooft, Gerard, Jr")};
    const qint32 position = s.enrol(QStringLiteral("4242"));
    ASSERT_EQ(position, 1);
    // The leading quote would make the line a comment; the second comma a new field.
    const EmployeeRecord added = s.readBack(position);
    // The quote is dropped and the part is capitalised, so "'t Hooft" becomes "T hooft". The extra
    // comma in the first name turns into a blank, leaving two blanks before "jr".
    EXPECT_EQ(added.EmpLastName, QStringLiteral("T hooft"));
    EXPECT_EQ(added.EmpFirstName, QStringLiteral("Gerard  jr"));
    EXPECT_EQ(added.EmpBadge, QStringLiteral("4242"));
    EXPECT_EQ(s.employees().EmployeeCount(), 2);
}

TEST(Enrolment, ANameInUseIsRefusedOrGetsTheNewBadge)
{
    // With AddUnknownId 2 a name already in the table is refused with an Ok box, and -1 is
    // returned.
    EnrolStation s;
    s.program.settings.AddUnknownId = 2;
    s.script.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Ok};
    s.script.inputAnswers = {QStringLiteral("Doe, Jane")};
    EXPECT_EQ(s.enrol(QStringLiteral("4242")), -1);
    EXPECT_EQ(s.script.boxes.back().text, QStringLiteral("The name Doe, Jane is already in use."));
    EXPECT_EQ(s.employees().EmployeeCount(), 1);

    // Adding 8 offers to move the new badge to the existing employee, matched regardless of case.
    // Jane keeps her ID and position 0, gets badge 4242 and is flagged for update, and no row is
    // added.
    s.program.settings.AddUnknownId = 2 + 8;
    s.script.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Yes};
    s.script.inputAnswers = {QStringLiteral("doe, jane")};
    EXPECT_EQ(s.enrol(QStringLiteral("4242")), 0);
    EXPECT_EQ(s.script.boxes.back().text,
              QStringLiteral("The name Doe, Jane is already in use.\r\n"
                             "Do you want to change the ID number to this new badge# of 4242"));
    const EmployeeRecord jane = s.readBack(0);
    EXPECT_EQ(jane.EmpBadge, QStringLiteral("4242"));
    EXPECT_EQ(jane.EmpId, QStringLiteral("PRD-1234"));
    EXPECT_EQ(jane.EmpUpdateFlag, FlagTrue);
    EXPECT_EQ(s.employees().EmployeeCount(), 1);
}

// The file is rewritten while the Yes/No box waits, so enrolment must work from the file as it is
// on disk then. Zoe, Jane and Al survive, and the new employee becomes position 3.
TEST(Enrolment, AnEmployeeAddedByAnotherStationMeanwhileIsKept)
{
    EnrolStation s;
    const EmployeeRecord jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
    const EmployeeRecord al = EmployeeBuilder().names("Smith", "Al").id("PRD-55").badge("555").build();
    const EmployeeRecord zoe = EmployeeBuilder().names("Adams", "Zoe").id("QA-9").badge("999").build();
    // While the question waits another station adds two employees to the shared file.
    s.ui.duringNextQuestion = [&] { s.writeNamesOnDisk({zoe, jane, al}); };
    s.script.boxAnswers = {BoxAnswer::Yes};

    const qint32 position = s.enrol(QStringLiteral("4242"));
    ASSERT_EQ(position, 3);
    EXPECT_EQ(s.employees()[position].EmpFullName, QStringLiteral("Employee, 4242"));
    const QStringList lines = s.namesLines();
    // Records start at the third line, so six lines hold the four employees.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Adams, Zoe")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Employee, 4242")));
}

// Filling the table to Capacity makes enrolment refuse without touching existing rows. It still
// shows one message that names the key.
TEST(Enrolment, AFullTableEnrolsNobody)
{
    EnrolStation s;
    s.employees().records().resize(EmployeeTable::Capacity);
    s.program.settings.NoKeyboardFlag = FlagTrue;
    EXPECT_EQ(s.enrol(QStringLiteral("4242")), -1);
    EXPECT_EQ(s.employees().EmployeeCount(), EmployeeTable::Capacity);
    EXPECT_EQ(s.employees()[0].EmpFullName, QStringLiteral("Doe, Jane"));
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_TRUE(s.script.messages[0].text.contains(QStringLiteral("4242")));
}

// Remote enrolment asks the first and last names separately, even on a station without a keyboard,
// and exports the new position 1. Usage 2 leaves Names.txt byte for byte as it was, while usage 3
// also writes the employee there.
TEST(Enrolment, RemoteEnrolmentExportsTheEmployeeAndKeepsTheNamesFileUnlessItIsTheOnlySource)
{
    for (const qint32 usage : {2, 3}) {
        EnrolStation s;
        s.program.settings.NamesDbUsage = usage;
        s.program.settings.AddUnknownId = 2;
        s.program.settings.NoKeyboardFlag = FlagTrue;
        s.script.boxAnswers = {BoxAnswer::Yes};
        s.script.inputAnswers = {QStringLiteral("ilsa ann"), QStringLiteral("varnam")};
        const QByteArray file = s.folder.read(QStringLiteral("Names.txt"));

        QString key = QStringLiteral("4242");
        const qint32 position = AddUnknownBadgeRemote(s.program, s.remote, key);
        ASSERT_EQ(position, 1) << usage;
        EXPECT_EQ(s.remote.exported, std::vector<qint32>{1});
        EXPECT_EQ(s.employees()[1].EmpFullName, QStringLiteral("Varnam, Ilsa ann"));
        EXPECT_EQ(s.script.inputPrompts,
                  (std::vector<QString>{
                      QStringLiteral("Please enter your first name.\r\n(or first and middle name e.g. Ilsa Ann).\r\n"
                                     "Then press the enter key."),
                      QStringLiteral("Please enter your last name.\r\nThen press the enter key.")}));
        ASSERT_EQ(s.script.messages.size(), 1u);
        EXPECT_EQ(s.script.messages[0].text, QStringLiteral("Varnam, Ilsa ann was added to the database."));
        if (usage == 2)
            EXPECT_EQ(s.folder.read(QStringLiteral("Names.txt")), file);
        else
            EXPECT_EQ(s.namesLines().size(), 4);
    }
}

}  // namespace
}  // namespace korvale
