/*
 * Drives BadgeEnrolment through its steps for a badge that no employee holds, answering its
 * questions from a script instead of a user. It then checks what was asked, where the new or
 * changed employee landed and what the names file holds afterwards. Each case builds a fresh
 * station whose names file holds only Jane Doe, creates the enrolment from a raw reading and runs
 * converse(), which alternates next() and answer() until a Done step. The names file is read back
 * after each run, so the checks see what the enrolment saved rather than what it kept in memory.
 */
#include "station/BadgeEnrolment.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "common/Program.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using Kind = EnrolmentStep::Kind;

// The first question a station with a keyboard asks; 1234 is the key the enrolment makes of the
// reading " 12,3:4\t", with its spaces, punctuation and tab gone.
const QString AddQuestion = QStringLiteral("The badge number 1234 was not found.\r\nAdd it to the list?");
const QString NamePrompt = QStringLiteral("Please enter your name (Varnam, Ilsa Ann).\r\nThen press the enter key.");

// A program whose names file holds Jane Doe, enrolling into the names file.
struct EnrolProgram : test::TestProgram {
    // Defaults every case starts from: unknown badges are added without asking for a name, and the
    // tests override AddUnknownId and NoKeyboardFlag case by case.
    EnrolProgram()
    {
        program.settings.WorkGroupDefaultId = QStringLiteral("PRD");
        program.settings.AddUnknownId = UnknownId::Add;
        writeNames({jane});
    }

    // Writes the file and reads it straight back, so the names in memory match the file; the
    // second test also uses it to stand for another station rewriting the file while a question
    // waits.
    void writeNames(const std::vector<EmployeeRecord>& records)
    {
        folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(records));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    EmployeeRecord jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
};

// The enrolment as a station without a user would run it: questions answered from the
// script, messages passed over. Each step is recorded as its kind and text.
struct Script {
    // Ask steps take the box answers in order and AskText steps the text answers; an empty QString
    // is still an answer, the one that leads to "No name was entered."
    std::deque<BoxAnswer> boxes;
    std::deque<std::optional<QString>> texts;
};

struct Conversation {
    std::vector<QString> steps;
    // Stays -1 unless a Done step arrives, and a Done after a refused or failed enrolment also
    // gives -1.
    qint32 position = -1;
};

// Starts with next() and feeds each answer into answer(), whose returned step carries the loop on;
// Tell and Notify need no answer, so next() moves past them. AskText is logged by its title, not
// its prompt. Running out of scripted answers fails the test and returns what was gathered, with
// position still -1.
Conversation converse(BadgeEnrolment& enrolment, Script script)
{
    Conversation c;
    for (EnrolmentStep step = enrolment.next();;) {
        switch (step.kind) {
        case Kind::Ask:
            c.steps.push_back(QStringLiteral("ask: ") + step.text);
            if (script.boxes.empty()) {
                ADD_FAILURE() << "no answer for " << step.text.toStdString();
                return c;
            }
            step = enrolment.answer(script.boxes.front());
            script.boxes.pop_front();
            break;
        case Kind::AskText:
            c.steps.push_back(QStringLiteral("text: ") + step.title);
            if (script.texts.empty()) {
                ADD_FAILURE() << "no answer for " << step.text.toStdString();
                return c;
            }
            step = enrolment.answer(script.texts.front());
            script.texts.pop_front();
            break;
        case Kind::Tell:
            c.steps.push_back(QStringLiteral("tell: ") + step.text);
            step = enrolment.next();
            break;
        case Kind::Notify:
            c.steps.push_back(QStringLiteral("notify %1: ").arg(step.seconds) + step.text);
            step = enrolment.next();
            break;
        case Kind::Done:
            c.position = step.position;
            return c;
        }
    }
}

TEST(BadgeEnrolmentSteps, AStationCanEnrolWithoutAUserByAnsweringTheSteps)
{
    // Jane sits at index 0, so an added employee is at position 1. With no keyboard the add
    // question is skipped and the user is only notified for 4 seconds after the add; without
    // AskName the newcomer is named Employee, 1234, and a typed name that is already in use ends
    // with nothing added.
    const struct {
        const char* what;
        qint16 addUnknownId;
        Flag noKeyboard;
        Script script;
        std::vector<QString> steps;
        qint32 position;
        const char* name;  // of the enrolled employee
    } cases[] = {
        {"confirmed", UnknownId::Add, 0, {{BoxAnswer::Yes}, {}}, {QStringLiteral("ask: ") + AddQuestion}, 1,
         "Employee, 1234"},
        {"not confirmed", UnknownId::Add, 0, {{BoxAnswer::No}, {}}, {QStringLiteral("ask: ") + AddQuestion}, -1,
         nullptr},
        {"no keyboard: told once it is done", UnknownId::Add, FlagTrue, {},
         {QStringLiteral("notify 4: The badge was not found so Employee, 1234 was added to the list.")}, 1,
         "Employee, 1234"},
        {"named and confirmed", UnknownId::Add | UnknownId::AskName, 0,
         {{BoxAnswer::Yes, BoxAnswer::Yes}, {QStringLiteral("al smith")}},
         {QStringLiteral("ask: ") + AddQuestion, QStringLiteral("text: New Name"),
          QStringLiteral("ask: Is Smith, Al correct?")},
         1, "Smith, Al"},
        {"a name without its last part is asked again, then no longer capitalised",
         UnknownId::Add | UnknownId::AskName, FlagTrue,
         {{BoxAnswer::Yes}, {QStringLiteral(",al"), QStringLiteral("mcKay, al")}},
         {QStringLiteral("text: New Name"), QStringLiteral("tell: No last name found."),
          QStringLiteral("text: New Name"), QStringLiteral("ask: Is mcKay, al correct?"),
          QStringLiteral("notify 4: The badge was not found so mcKay, al was added to the list.")},
         1, "mcKay, al"},
        {"no name given", UnknownId::Add | UnknownId::AskName, FlagTrue, {{}, {QString()}},
         {QStringLiteral("text: New Name"), QStringLiteral("tell: No name was entered.")}, -1, nullptr},
        {"a name in use without new badges", UnknownId::Add | UnknownId::AskName, FlagTrue,
         {{BoxAnswer::Yes}, {QStringLiteral("Doe, Jane")}},
         {QStringLiteral("text: New Name"), QStringLiteral("ask: Is Doe, Jane correct?"),
          QStringLiteral("tell: The name Doe, Jane is already in use.")},
         -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program per case, so no case sees a names file another case changed.
        EnrolProgram t;
        t.program.settings.AddUnknownId = c.addUnknownId;
        t.program.settings.NoKeyboardFlag = c.noKeyboard;
        BadgeEnrolment enrolment(t.program.names(), t.program.messages(), BadgeEnrolment::Store::Local, nullptr,
                                 QStringLiteral(" 12,3:4\t"));
        EXPECT_EQ(enrolment.key(), QStringLiteral("1234"));
        const Conversation conversation = converse(enrolment, c.script);
        EXPECT_EQ(conversation.steps, c.steps);
        EXPECT_EQ(conversation.position, c.position);
        // Nothing went to the user.
        EXPECT_TRUE(t.ui.boxes.empty());
        EXPECT_TRUE(t.ui.inputPrompts.empty());
        EXPECT_TRUE(t.ui.messages.empty());

        // The count is Jane plus the new employee, or Jane alone when the conversation ended at
        // -1.
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        EXPECT_EQ(t.program.employees.EmployeeCount(), c.name ? 2 : 1);
        if (c.name) {
            EXPECT_EQ(t.program.employees[c.position].EmpFullName, QString::fromLatin1(c.name));
            EXPECT_EQ(t.program.employees[c.position].EmpBadge, QStringLiteral("1234"));
        }
    }
}

// With AllowNewBadge a name already in use is not refused: the enrolment asks whether to move the
// badge to that employee.
TEST(BadgeEnrolmentSteps, TheNameInUseIsFoundAgainAfterTheQuestion)
{
    EnrolProgram t;
    t.program.settings.AddUnknownId = UnknownId::Add | UnknownId::AskName | UnknownId::AllowNewBadge;
    t.program.settings.NoKeyboardFlag = FlagTrue;
    BadgeEnrolment enrolment(t.program.names(), t.program.messages(), BadgeEnrolment::Store::Local, nullptr,
                             QStringLiteral("1234"));
    // No keyboard, so the name is asked first, with no add question before it.
    ASSERT_EQ(enrolment.next().kind, Kind::AskText);
    ASSERT_EQ(enrolment.answer(std::optional(QStringLiteral("Doe, Jane"))).kind, Kind::Ask);
    const EnrolmentStep move = enrolment.answer(BoxAnswer::Yes);
    ASSERT_EQ(move.kind, Kind::Ask);
    EXPECT_EQ(move.text, QStringLiteral("The name Doe, Jane is already in use.\r\nDo you want to change the ID "
                                        "number to this new badge# of 1234"));
    EXPECT_EQ(move.buttons, BoxButtons::YesNo);

    // While the question waits another station puts a new employee first: Jane moves down.
    const EmployeeRecord zoe = EmployeeBuilder().names("Adams", "Zoe").id("QA-9").badge("999").build();
    // Zoe at index 0 pushes Jane to index 1 while the move question is open.
    t.writeNames({zoe, t.jane});

    // The Yes must find Jane again by name in the file as it now is: the badge lands at index 1
    // and Zoe keeps 999, where Jane's earlier index 0 would have hit Zoe.
    const EnrolmentStep done = enrolment.answer(BoxAnswer::Yes);
    ASSERT_EQ(done.kind, Kind::Done);
    ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    ASSERT_EQ(done.position, 1);
    EXPECT_EQ(t.program.employees[1].EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(t.program.employees[1].EmpBadge, QStringLiteral("1234"));
    EXPECT_EQ(t.program.employees[0].EmpBadge, QStringLiteral("999"));
}

}  // namespace
}  // namespace korvale
