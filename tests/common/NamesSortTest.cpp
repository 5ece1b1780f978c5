// Sorting the names file and dropping repeated names and IDs.
#include "common/NamesSort.h"

#include "NamesTestData.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "common/NamesListModel.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// An employee known by names and ID, in tables of many; the badge is the ID.
EmployeeRecord employee(QAnyStringView last, QAnyStringView first, QAnyStringView id)
{
    // The badge is set to the ID, so ID repeats and badge repeats coincide in these tables.
    return test::EmployeeBuilder().names(last, first).id(id).badge(id).build();
}

// Records are appended in the given order, so table indices match vector indices.
EmployeeTable tableOf(const std::vector<EmployeeRecord>& records)
{
    EmployeeTable table;
    for (const EmployeeRecord& r : records)
        table.append(r);
    return table;
}

// SortedNamesOrder returns the indices of the kept records in sorted order; `kept` lists those
// table indices.
TEST(NamesSort, OrderAndRepeats)
{
    const struct {
        const char* what;
        std::vector<EmployeeRecord> table;
        std::vector<qint32> kept;
    } cases[] = {
        {"repeated names: the earlier in the table stays",
         {employee("Smith", "Al", "1"), employee("DOE", "JANE", "2"), employee("Doe", "Jane", "3")},
         {1, 0}},
        {"a repeated ID: the earlier in sorted order stays",
         {employee("Young", "Ann", "7"), employee("Adams", "Bo", "7")},
         {1}},
        {"a repeated ID with the first of the order among three",
         {employee("Moss", "Cy", "5"), employee("Baker", "Di", "9"), employee("Adams", "Ed", "9")},
         {2, 0}},
        {"IDs compare exactly",
         {employee("B", "x", "PRD-1"), employee("A", "x", "prd-1"), employee("C", "x", "PRD-1 ")},
         {1, 0, 2}},
        {"an empty first name sorts first",
         {employee("Doe", "Bob", "1"), employee("Doe", "", "2")},
         {1, 0}},
        {"names beyond the Latin alphabet stay, ordered by character code after upper-casing",
         {employee("\u00e9mile", "x", "1"), employee("\u03a9mega", "x", "2"), employee("zed", "x", "3"),
          employee("Abel", "x", "4")},
         {3, 2, 0, 1}},
        {"equal keys keep their table order", {employee("Doe", "Jo", "1")}, {0}},
    };
    // Names compare without regard to case. Doe/Jane at 2 repeats DOE/JANE at 1, so only 1 stays.
    // In the case of three, Adams (2) sorts before Baker (9) and keeps ID 9, giving {2, 0}.
    for (const auto& c : cases)
        EXPECT_EQ(SortedNamesOrder(tableOf(c.table)), c.kept) << c.what;
}

TEST(NamesSort, ManyEmployeesWithOneRepeatedId)
{
    std::vector<EmployeeRecord> records;
    // Last names run from N19999 down to N0, so table order is the reverse of the ID order.
    for (int i = 0; i < 20000; ++i)
        records.push_back(employee(QStringLiteral("N%1").arg(19999 - i), QStringLiteral("x"), QString::number(i)));
    records.push_back(employee(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("500")));
    const std::vector<qint32> kept = SortedNamesOrder(tableOf(records));
    ASSERT_EQ(kept.size(), 20000u);
    // "A" sorts first and claims ID 500, so the record at index 500 is dropped: 20001 records go
    // in and 20000 are kept.
    EXPECT_EQ(kept.front(), 20000);  // "A" sorts first and keeps the ID
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 500), 0);
}

class NamesSortFile : public ::testing::Test {
protected:
    test::TestProgram t;
    Program& program = t.program;
};

TEST_F(NamesSortFile, TheSortedFileIsWrittenAfterTheQuestion)
{
    const std::vector<EmployeeRecord> records = {employee("Smith", "Al", "PRD-1"), employee("Doe", "Jane", "PRD-2"),
                                                 employee("DOE", "JANE", "PRD-3"), employee("Adams", "Bo", "PRD-1")};
    // The file is spelled in capitals, and the sort must write back under that same spelling.
    t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(records));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));

    // The first answer, No, leaves the file untouched; the second question (box 1) is the one
    // answered Yes.
    t.ui.boxAnswers = {BoxAnswer::No};
    SortNamesFile(program.names(), program.messages());
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), test::namesFileBytes(records));

    t.ui.boxAnswers = {BoxAnswer::Yes};
    SortNamesFile(program.names(), program.messages());
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_EQ(t.ui.boxes[1].text, QStringLiteral("Are you sure you want to put the users names in alphabetical "
                                                 "order?  This will also delete duplicate names and duplicate ID "
                                                 "numbers."));
    EXPECT_EQ(t.ui.boxes[1].buttons, BoxButtons::YesNo);
    // The busy state shown during the sort is ended again.
    EXPECT_EQ(t.ui.busyDepth, 0);

    QString expected = QString(SortedNamesFileCommentLine1) + LineEnd + SortedNamesFileCommentLine2 + LineEnd;
    // Adams (3) keeps PRD-1 over Smith, and Doe/Jane (1) stays over the later DOE/JANE (2), so the
    // file holds just those two lines, in Latin-1, under the sorted comment lines.
    for (const int at : {3, 1})
        expected += FormatNamesLine(program.employees[at]) + LineEnd;
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), expected.toLatin1());
    EXPECT_FALSE(t.folder.exists(QStringLiteral("Names.txt")));
    // The table keeps its order until the caller reads the file again.
    EXPECT_EQ(program.employees[0].EmpLastName, QStringLiteral("Smith"));
    EXPECT_EQ(program.employees.CurrentEmployee, 0);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(program.employees.EmployeeCount(), 2);
}

TEST_F(NamesSortFile, TheSortWritesUnicodeWhenSetAndReadsAChangedFileFirst)
{
    t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes({employee("B", "x", "1")}));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    // Another station added a name since.
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   test::namesFileBytes({employee("B", "x", "1"), employee("\u00c9mile", "x", "2")}));
    program.settings.UnicodeOutput = FlagTrue;
    t.ui.boxAnswers = {BoxAnswer::Yes};
    SortNamesFile(program.names(), program.messages());
    const QByteArray bytes = t.folder.read(QStringLiteral("NAMES.TXT"));
    EXPECT_TRUE(startsWithUtf16LeMark(bytes));
    // Four lines means both comment lines and both names, including the one the other station
    // added.
    EXPECT_EQ(splitLines(decodeText(bytes, CodePage::Windows1252)).size(), 4);
}

TEST_F(NamesSortFile, FailuresAreReportedAndTheFileStays)
{
    // A table that could not be read is not written over the file.
    t.folder.write(QStringLiteral("NAMES.TXT"), "Doe, Jane, 1-2, 1e99\r\n");
    t.ui.boxAnswers = {BoxAnswer::Yes};
    SortNamesFile(program.names(), program.messages());
    EXPECT_EQ(t.ui.messages.back().text,
              QStringLiteral("There are no names to write, please enter a user name in the setup user window"));
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), "Doe, Jane, 1-2, 1e99\r\n");

    const QByteArray bytes = test::namesFileBytes({employee("B", "x", "1"), employee("A", "x", "2")});
    t.folder.write(QStringLiteral("NAMES.TXT"), bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    // The file is made read-only so the sorted write fails: a warning box appears, the file keeps
    // its bytes, and the busy state is ended.
    QFile::setPermissions(t.folder.filePath(QStringLiteral("NAMES.TXT")), QFileDevice::ReadOwner);
    t.ui.boxAnswers = {BoxAnswer::Yes};
    SortNamesFile(program.names(), program.messages());
    EXPECT_EQ(t.ui.boxes.back().text, QStringLiteral("Error writing sorted Names.txt"));
    EXPECT_EQ(t.ui.boxes.back().icon, BoxIcon::Warning);
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), bytes);
    EXPECT_EQ(t.ui.busyDepth, 0);
}

}  // namespace
}  // namespace korvale
