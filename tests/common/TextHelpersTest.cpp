#include "common/TextHelpers.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(TextHelpers, ListItemPositionFindsTrimmedEntriesExactly)
{
    const struct {
        const char16_t* list;
        const char16_t* item;
        int position;
    } cases[] = {
        {u"A ; B ;C", u"B", 2},
        {u"A ; B ;C", u"C", 3},
        {u"A,B", u"B", 2},
        {u"A", u"A", 1},
        {u" ABC; XYZ", u" XYZ ", 2},
        {u"A;B,C", u"B", 2},    // "," separates where the rest of the list holds no ";"
        {u"A;B,C", u"C", 3},
        {u"A,B;C", u"A,B", 1},  // ";" comes first while there is one
        {u"A,B;C", u"C", 2},
        {u"", u"B", 0},
        {u"A;B", u"b", 0},      // letter case counts
        {u"A;B", u"", 0},
        {u"A;B", u"C", 0},
        {u";A;B", u"A", 0},     // a leading separator leaves one last entry
        {u";A;B", u";A;B", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListItemPosition(c.list, c.item), c.position)
            << QString::fromUtf16(c.list).toStdString() << " / " << QString::fromUtf16(c.item).toStdString();
    }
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

    EXPECT_EQ(RemoveCommas(t.program.messages(), QStringLiteral("Smith Jr")), QStringLiteral("Smith Jr"));
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST(TextHelpers, WithoutCommasAddsItsNoticeToTheCallersOutcome)
{
    Outcome outcome;
    EXPECT_EQ(WithoutCommas(QStringLiteral("a,b"), outcome), QStringLiteral("a b"));
    EXPECT_EQ(WithoutCommas(QStringLiteral("c"), outcome), QStringLiteral("c"));
    EXPECT_EQ(WithoutCommas(QStringLiteral(",d"), outcome), QStringLiteral(" d"));
    const QList<Notice> expected{{QStringLiteral("Sorry, commas will be removed from: a,b"), 2},
                                 {QStringLiteral("Sorry, commas will be removed from: ,d"), 2}};
    EXPECT_EQ(outcome.notices, expected);
    EXPECT_TRUE(outcome.ok());
}

}  // namespace
}  // namespace korvale
