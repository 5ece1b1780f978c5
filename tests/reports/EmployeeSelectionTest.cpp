/*
 * Tests EmployeeSelection, which decides from ReportParameters whether the employee at a table
 * position goes into a report, and WorkGroupList, the parsed work-group list it uses. The cases
 * cover separators, trimming, letter case, empty lists and ids with no group. They also cover
 * selection by position, the NoSuchEmployee marker, and both conditions applied at once.
 */
#include "reports/EmployeeSelection.h"

#include "EmployeeBuilder.h"
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Every employee here is Jane Doe, so the id, and with it the work group, is all that differs
// between cases.
EmployeeRecord withId(const char* id)
{
    return test::EmployeeBuilder().names("Doe", "Jane").id(id).build();
}

TEST(EmployeeSelection, WorkGroupsAreListedItemsComparedTrimmedAndCaseSensitively)
{
    struct Case {
        const char* list;
        const char* id;
        bool selected;
    };
    // "a-12" and "AB-3" miss "A", so groups match whole and in their letter case. An id without a
    // dash ("A", "NoGroup") is selected only by an empty list. " A -5" is selected by "A;B", so
    // the group is trimmed too.
    const Case cases[] = {
        {"A;B", "A-12", true},       {"A;B", "B-7", true},         {"A;B", "a-12", false},
        {"A;B", "AB-3", false},      {"ABC; XYZ", "XYZ-1", true},  {" ABC ", "ABC-1", true},
        {"A,B", "B-1", true},        {"A;B,C", "C-1", true},       {"A,B;C", "A,B-1", true},
        {"A", "A", false},           {"", "A-1", true},            {"", "NoGroup", true},
        {"A", "NoGroup", false},     {"A;B", " A -5", true},       {"eXe", "eXe-9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.id);
        ReportParameters parameters;
        parameters.ReportWorkGroup = QString::fromLatin1(c.list);
        EXPECT_EQ(EmployeeSelection(parameters).selects(0, withId(c.id)), c.selected);
    }
}

// The list is split once for a whole table; a work group is in it when it is one of its
// entries, trimmed, letter case included.
TEST(EmployeeSelection, TheSplitListHoldsExactlyTheListsEntries)
{
    // Each list is checked against each item, comparing the parsed list with a direct walk over
    // ForEachListItem, so empty entries, blanks and mixed separators must give the same answer
    // both ways.
    const QStringList lists{QStringLiteral("A;B"),   QStringLiteral("A,B;C"), QStringLiteral(";A"),
                            QStringLiteral("A; "),   QStringLiteral("A;;B"),  QStringLiteral(" , "),
                            QStringLiteral("A,,B"), QStringLiteral("x ; y , z")};
    const QStringList items{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(),
                            QStringLiteral(";A"), QStringLiteral("B;C"), QStringLiteral("A,B"),
                            QStringLiteral("y , z"), QStringLiteral("x"), QStringLiteral(",B")};
    for (const QString& list : lists) {
        const WorkGroupList split(list);
        for (const QString& item : items) {
            SCOPED_TRACE((list + QStringLiteral(" / ") + item).toStdString());
            bool entry = false;
            // The callback returns false once an entry equals the trimmed item, which stops the
            // walk with entry left true.
            ForEachListItem(list, [&](QStringView e) {
                entry = e == QStringView(item).trimmed();
                return !entry;
            });
            EXPECT_EQ(split.contains(item), entry);
        }
    }
}

TEST(EmployeeSelection, OneEmployeeByPositionOrNobodyForANameThatMatchedNoEmployee)
{
    const EmployeeRecord employee = withId("A-1");
    ReportParameters parameters;
    // Default parameters select by neither position nor group, so any position is taken, even
    // 70000.
    EXPECT_TRUE(EmployeeSelection(parameters).selects(70000, employee));

    parameters.ReportEmployeeIndex = 3;
    EXPECT_TRUE(EmployeeSelection(parameters).selects(3, employee));
    EXPECT_FALSE(EmployeeSelection(parameters).selects(2, employee));

    // However large the table, no position stands for a typed name that is no employee.
    parameters.ReportEmployeeIndex = ReportParameters::NoSuchEmployee;
    // These positions stand for the first, a large and a larger table position; none of them
    // matches NoSuchEmployee.
    for (const qint32 position : {0, 65535, 99999})
        EXPECT_FALSE(EmployeeSelection(parameters).selects(position, employee));

    // Both conditions hold together.
    parameters.ReportEmployeeIndex = 3;
    parameters.ReportWorkGroup = QStringLiteral("B");
    EXPECT_FALSE(EmployeeSelection(parameters).selects(3, employee));
}

}  // namespace
}  // namespace korvale
