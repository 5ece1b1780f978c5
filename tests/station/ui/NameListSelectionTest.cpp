#include "station/ui/NameListSelection.h"

#include "IdentStation.h"
#include "station/EmployeeLookup.h"
#include "station/ui/RS232Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using test::IdentStation;
using test::TodayInCalendar;

EmployeeRecord named(const char* last, const char* first, int n)
{
    return EmployeeBuilder()
        .names(QString::fromLatin1(last), QString::fromLatin1(first))
        .id(QStringLiteral("PRD-%1").arg(n))
        .badge(QString::number(1000 + n))
        .build();
}

// What is left of `typed` once each Backspace ("\b") has taken back the character before it.
QString withoutBackspaces(const char* typed)
{
    QString left;
    for (const char* c = typed; *c; ++c) {
        if (*c == '\b')
            left.chop(1);
        else
            left += QLatin1Char(*c);
    }
    return left;
}

// The name list of a list-mode main window over the station's names.
struct ListStation : IdentStation {
    explicit ListStation(const std::vector<EmployeeRecord>& records)
    {
        writeNames(records);
        script.messages.clear();
        list.setModel(&program.nameList);
        list.setSelectionModel(program.nameList.selectionModel());
        selection = new NameListSelection(program, list, *identification, testWindowJustClosed);
        list.resize(400, 600);
        list.show();
        QCoreApplication::processEvents();
    }

    // A key typed on the list, pressed and released.
    void type(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&list, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&list, &release);
    }
    // "\b" is Backspace.
    void type(const char* characters)
    {
        for (const char* c = characters; *c; ++c) {
            if (*c == '\b')
                type(Qt::Key_Backspace, QStringLiteral("\b"));
            else
                type(*c >= 'a' && *c <= 'z' ? Qt::Key_A + (*c - 'a') : int(*c), QString(QLatin1Char(*c)));
        }
    }
    void enter() { type(Qt::Key_Return, QStringLiteral("\r")); }

    // A mouse button pressed and released on a line.
    void click(int line, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at = list.visualRect(program.nameList.index(line)).center();
        const QPointF global = list.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &release);
    }

    // Ends the running test as Cancel does.
    void endTest() { meter->requestTestWindowClose(); }

    QListView list;
    Flag testWindowJustClosed = 0;
    NameListSelection* selection = nullptr;
};

TEST(NameList, AClickOrAnArrowSelectsAndAMouseReleaseStarts)
{
    ListStation s({named("Adams", "Zoe", 1), named("Doe", "Jane", 2), named("Smith", "Al", 3)});
    EXPECT_EQ(s.selection->ListIndex(), 0);

    s.type(Qt::Key_Down);
    EXPECT_EQ(s.selection->ListIndex(), 1);
    EXPECT_EQ(s.employees().CurrentEmployee, 1);
    EXPECT_EQ(s.meter->testWindow(), nullptr);

    // Any button starts.
    s.click(2, Qt::RightButton);
    EXPECT_EQ(s.testedName(), QStringLiteral("Smith, Al"));
    s.endTest();

    // The line after the last employee selects the last employee.
    s.click(3);
    EXPECT_EQ(s.selection->ListIndex(), 2);
    EXPECT_EQ(s.testedName(), QStringLiteral("Smith, Al"));
}

TEST(NameList, TypingALineNumberMovesToIt)
{
    std::vector<EmployeeRecord> many;
    for (int n = 0; n < 250; ++n)
        many.push_back(named("Person", "Some", n));
    ListStation s(many);

    s.type("125");
    EXPECT_EQ(s.selection->ListIndex(), 124);
    EXPECT_EQ(s.employees().CurrentEmployee, 124);
    s.type("9");  // 125 is more than a tenth of 250: no further digit
    EXPECT_EQ(s.selection->ListTypedNumber, 125);
    // Backspace takes back the digit typed last, the one that was no further digit, then the 5,
    // and the highlight follows the number.
    s.type("\b");
    EXPECT_EQ(s.selection->ListTypedNumber, 125);
    EXPECT_EQ(s.selection->ListIndex(), 124);
    s.type("\b");
    EXPECT_EQ(s.selection->ListTypedNumber, 12);
    EXPECT_EQ(s.selection->ListIndex(), 11);
    s.type("7");
    EXPECT_EQ(s.selection->ListIndex(), 126);
    EXPECT_EQ(s.meter->testWindow(), nullptr);

    ListStation few({named("A", "A", 1), named("B", "B", 2), named("C", "C", 3), named("D", "D", 4),
                     named("E", "E", 5), named("F", "F", 6), named("G", "G", 7), named("H", "H", 8)});
    few.clock.advance(std::chrono::seconds(1));
    few.type("9");
    EXPECT_EQ(few.selection->ListIndex(), 0);
    EXPECT_EQ(few.selection->ListTypedNumber, 9);
    few.type("1");
    EXPECT_EQ(few.selection->ListTypedNumber, 9);
    // Line 1 is still highlighted, but 91 is no line: Enter tests nobody and forgets the number.
    few.enter();
    EXPECT_EQ(few.meter->testWindow(), nullptr);
    ASSERT_EQ(few.script.messages.size(), 1u);
    EXPECT_TRUE(few.script.messages[0].text.startsWith(QStringLiteral("\"91\" names nobody in the list")));
    EXPECT_EQ(few.selection->ListTypedNumber, 0);
    few.type("0");
    EXPECT_EQ(few.selection->ListTypedNumber, 0);
    EXPECT_EQ(few.selection->ListIndex(), 0);
    few.type("3");
    EXPECT_EQ(few.selection->ListIndex(), 2);
}

TEST(NameList, TypingANameMovesToTheFirstNameThatBeginsWithIt)
{
    ListStation s({named("Adams", "Zoe", 1), named("Smith", "Al", 2), named("Smyth", "Bo", 3)});
    s.type("s");
    EXPECT_EQ(s.selection->ListIndex(), 1);
    s.type("my");
    EXPECT_EQ(s.selection->ListIndex(), 2);
    s.type("q");
    EXPECT_EQ(s.selection->ListIndex(), 2);
    EXPECT_EQ(s.selection->ListTypedText, QStringLiteral("smyq"));
    s.type(Qt::Key_Backspace, QStringLiteral("\b"));
    s.type(Qt::Key_Backspace, QStringLiteral("\b"));
    s.type(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(s.selection->ListTypedText, QStringLiteral("s"));
    EXPECT_EQ(s.selection->ListIndex(), 1);  // back where "s" alone moved
    s.type(Qt::Key_M, QStringLiteral("M"));
    s.type(Qt::Key_I, QStringLiteral("I"));
    EXPECT_EQ(s.selection->ListIndex(), 1);
    EXPECT_EQ(s.meter->testWindow(), nullptr);
}

// What was typed decides whom Enter tests: the line it moved to, or nobody when it names
// nobody, never the line left highlighted before the typing. Backspace ("\b") takes back the key
// it follows, a digit or a letter, and the highlight goes back with it.
TEST(NameList, EnterAfterTypingThatNamesNobodyTestsNobody)
{
    const struct {
        const char* typed;
        bool arrowAfter;   // Down pressed after the typing: the line is then chosen by hand
        const char* tested; // nullptr: nobody
    } cases[] = {
        {"PRD-1002", false, nullptr},  // an ID: the list takes names and line numbers
        {"1002", false, nullptr},      // no such line; the first digit moved to line 1
        {"prd", false, nullptr},
        {"smyq", false, nullptr},
        {"chen", false, "Chen, Jo"},
        {"CH", false, "Chen, Jo"},
        {"3", false, "Smith, Al"},
        {"03", false, "Smith, Al"},
        {"5", false, nullptr},
        {"0", false, nullptr},
        {"PRD-1002", true, "Chen, Jo"},
        {"", false, "Alvarez, Ana"},
        {"Do1\be", false, "Doe, Jane"},     // the line number undone: the name again
        {"1D\b", false, "Alvarez, Ana"},    // the name undone: line 1 again
        {"Doe\b\b\b", false, "Alvarez, Ana"},  // back to the line highlighted before the typing
        {"3\b4", false, "Doe, Jane"},
        {"Sm\bq", false, nullptr},         // "Sq" names nobody, though Smith stays highlighted
        {"S\b", true, "Chen, Jo"},         // the line chosen by hand
    };
    for (const auto& c : cases) {
        ListStation s({named("Alvarez", "Ana", 1001), named("Chen", "Jo", 1002), named("Smith", "Al", 1003),
                       named("Doe", "Jane", 1004)});
        s.clock.advance(std::chrono::seconds(1));
        s.type(c.typed);
        if (c.arrowAfter)
            s.type(Qt::Key_Down);
        s.enter();
        if (c.tested) {
            EXPECT_EQ(s.testedName(), QString::fromLatin1(c.tested)) << c.typed;
            EXPECT_TRUE(s.script.messages.empty()) << c.typed;
            continue;
        }
        EXPECT_EQ(s.meter->testWindow(), nullptr) << c.typed;
        ASSERT_EQ(s.script.messages.size(), 1u) << c.typed;
        EXPECT_EQ(s.script.messages[0].text,
                  QStringLiteral("\"%1\" names nobody in the list: nobody was tested. Type the beginning of your "
                                 "name or your line number, or select your name, and press Enter.")
                      .arg(withoutBackspaces(c.typed)))
            << c.typed;
        // The typing is forgotten: the next Enter tests the highlighted line.
        s.clock.advance(std::chrono::seconds(1));
        s.enter();
        EXPECT_FALSE(s.testedName().isEmpty()) << c.typed;
    }

    // Backspace takes back what names nobody; a shift key between the letters changes nothing.
    ListStation s({named("Alvarez", "Ana", 1001), named("Smith", "Al", 1003)});
    s.clock.advance(std::chrono::seconds(1));
    s.type("s");
    s.type(Qt::Key_Shift);
    s.type("Mq");
    s.type(Qt::Key_Backspace, QStringLiteral("\b"));
    s.enter();
    EXPECT_EQ(s.testedName(), QStringLiteral("Smith, Al"));
    EXPECT_TRUE(s.script.messages.empty());
}

TEST(NameList, EnterStartsTheSelectedEmployeeButNotRightAfterATest)
{
    ListStation s({named("Adams", "Zoe", 1), named("Doe", "Jane", 2)});
    s.clock.advance(std::chrono::seconds(1));
    s.type(Qt::Key_Down);
    s.enter();
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));

    // While the test runs Enter does nothing.
    s.type(Qt::Key_Up);
    s.enter();
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));

    // The Enter that closed the test window does not start the next test.
    s.endTest();
    s.clock.advance(std::chrono::milliseconds(50));
    s.enter();
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    s.clock.advance(std::chrono::milliseconds(60));
    s.enter();
    EXPECT_EQ(s.testedName(), QStringLiteral("Adams, Zoe"));
}

TEST(NameList, AfterATestABadgeReadersLineEndDoesNotStartTheList)
{
    ListStation s({named("Adams", "Zoe", 1)});
    s.clock.advance(std::chrono::seconds(1));
    s.program.settings.BarCodeFlag = 1;
    s.testWindowJustClosed = FlagTrue;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&s.list, &enter);
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_EQ(s.testWindowJustClosed, FlagTrue);
    // The key's release clears the flag; the next Enter starts.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&s.list, &release);
    EXPECT_EQ(s.testWindowJustClosed, 0);
    s.enter();
    EXPECT_EQ(s.testedName(), QStringLiteral("Adams, Zoe"));
    s.endTest();

    // At a keyboard station the flag does not hold Enter back.
    s.clock.advance(std::chrono::seconds(1));
    s.program.settings.BarCodeFlag = 0;
    s.testWindowJustClosed = FlagTrue;
    QCoreApplication::sendEvent(&s.list, &enter);
    EXPECT_EQ(s.testedName(), QStringLiteral("Adams, Zoe"));
}

TEST(NameList, AnExpiredIdIsRefusedInTheWayOfTheHandler)
{
    EmployeeRecord expired = named("Doe", "Jane", 2);
    expired.EmpAttendance[TodayInCalendar] = ExpiredLeaveLetter.toLatin1();
    ListStation s({expired});
    s.clock.advance(std::chrono::seconds(1));

    s.selection->List1N_DblClick();
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].text, QString(ExpiredIdMessage));
    EXPECT_EQ(s.script.messages[0].ticks, 25);  // 6 seconds

    s.enter();
    s.click(0);
    ASSERT_EQ(s.script.boxes.size(), 2u);
    for (const auto& box : s.script.boxes) {
        EXPECT_EQ(box.text, QString(ExpiredIdMessage));
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
    }
    EXPECT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.meter->testWindow(), nullptr);
}

TEST(NameList, AnEmptyListStartsNobody)
{
    ListStation s({});
    s.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(s.employees().EmployeeCount(), 0);
    s.enter();
    s.click(0);
    s.selection->List1N_DblClick();
    s.type("1");
    EXPECT_EQ(s.employees().CurrentEmployee, -1);
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_TRUE(s.script.boxes.empty());
}

}  // namespace
}  // namespace korvale
