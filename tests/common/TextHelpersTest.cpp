/*
 * Checks the text helpers against tables of inputs and expected outputs: splitting a list with an
 * early stop, moving the last word of a name to the front, and removing commas, which either shows
 * one timed message through the test program or adds a notice to a caller's outcome.
 */
#include "common/TextHelpers.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(TextHelpers, ListEntriesAreSplitAtSemicolonsFirstAndTrimmed)
{
    // Each case pairs a list with its expected entries joined by '|', so a whole split is compared
    // as one string.
    const struct {
        const char16_t* list;
        const char* entries;  // "|" between them
    } cases[] = {
        {u"A ; B ;C", "A|B|C"},
        {u"A,B", "A|B"},
        {u"A", "A"},
        {u" ABC; XYZ", "ABC|XYZ"},
        {u"A;B,C", "A|B|C"},  // "," separates where the rest of the list holds no ";"
        {u"A,B;C", "A,B|C"},  // ";" comes first while there is one
        {u"", ""},
        {u";A;B", ";A;B"},    // a leading separator leaves one last entry
        {u"A;;B", "A|;B"},
    };
    // The callback collects each entry and returns true, so the walk reaches every entry of the
    // list.
    for (const auto& c : cases) {
        QStringList entries;
        ForEachListItem(c.list, [&](QStringView entry) {
            entries.append(entry.toString());
            return true;
        });
        EXPECT_EQ(entries.join(u'|'), QString::fromLatin1(c.entries)) << QString::fromUtf16(c.list).toStdString();
    }
    // The walk stops where the caller says.
    int seen = 0;
    // Returning false on B ends the walk there, so C is never seen: A and B make the count of 2.
    ForEachListItem(u"A;B;C", [&](QStringView entry) {
        ++seen;
        return entry != u"B";
    });
    EXPECT_EQ(seen, 2);
}

TEST(TextHelpers, ToLastFirstNamePutsTheLastWordFirst)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Mary Ann Smith", "Smith, Mary Ann"},
        {"John Smith", "Smith, John"},
        {"Mary  Smith", "Smith, Mary"},
        {" Mary Smith ", "Smith, Mary"},
        {"Smith", "Smith"},
        {"Smith ", "Smith"},
        {"", ""},
    };
    // Runs of spaces and outer spaces are dropped, and a single word is kept as typed.
    for (const auto& c : cases)
        EXPECT_EQ(ToLastFirstName(QString::fromLatin1(c.typed)).toStdString(), c.stored) << c.typed;
}

TEST(TextHelpers, RemoveCommasTellsOnceAndKeepsTheLength)
{
    test::TestProgram t;
    const QString text = QStringLiteral("Smith, Jr., Bob,");
    EXPECT_EQ(RemoveCommas(t.program.messages(), text), QStringLiteral("Smith  Jr.  Bob "));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Sorry, commas will be removed from: Smith, Jr., Bob,"));
    EXPECT_EQ(t.ui.messages[0].ticks, 9);  // 2 seconds

    // A text without a comma comes back unchanged and shows no further message.
    EXPECT_EQ(RemoveCommas(t.program.messages(), QStringLiteral("Smith Jr")), QStringLiteral("Smith Jr"));
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST(TextHelpers, WithoutCommasAddsItsNoticeToTheCallersOutcome)
{
    Outcome outcome;
    EXPECT_EQ(WithoutCommas(QStringLiteral("a,b"), outcome), QStringLiteral("a b"));
    EXPECT_EQ(WithoutCommas(QStringLiteral("c"), outcome), QStringLiteral("c"));
    EXPECT_EQ(WithoutCommas(QStringLiteral(",d"), outcome), QStringLiteral(" d"));
    // Only the two texts that held a comma add a notice, each with the value 2, and notices leave
    // the outcome ok.
    const QList<Notice> expected{{QStringLiteral("Sorry, commas will be removed from: a,b"), 2},
                                 {QStringLiteral("Sorry, commas will be removed from: ,d"), 2}};
    EXPECT_EQ(outcome.notices, expected);
    EXPECT_TRUE(outcome.ok());
}

}  // namespace
}  // namespace korvale
