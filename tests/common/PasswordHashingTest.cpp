// Hashing at once every employee test password that older names files keep in clear.
#include "common/PasswordHashing.h"

#include "EmployeeBuilder.h"
#include "NamesTestData.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

constexpr int FewIterations = 1000;  // the stored form is the same; the cost is not the point here

// Four employees cover the cases: A-1 and A-4 keep a clear password, A-2 holds a hash made
// beforehand and A-3 has none, so exactly two passwords must be hashed.
TEST(PasswordHashing, EveryClearTestPasswordIsHashedAndTheRestKept)
{
    test::TestProgram t;
    const QString alreadyHashed = HashPassword(QStringLiteral("kept"), FewIterations);
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   test::namesFileBytes({test::EmployeeBuilder().names("Doe", "Jane").id("A-1").password("tulo").build(),
                                         test::EmployeeBuilder().names("Roe", "Ann").id("A-2").password(alreadyHashed).build(),
                                         test::EmployeeBuilder().names("Poe", "Al").id("A-3").build(),
                                         test::EmployeeBuilder().names("Lee", "Bo").id("A-4").password("x1").build()}));

    // The call rewrites the names file of t.program and reports the count of hashed passwords in a
    // single notice.
    const Outcome outcome = HashClearTestPasswords(t.program.names(), FewIterations);
    ASSERT_TRUE(outcome.ok());
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_EQ(outcome.notices[0].text, QStringLiteral("2 employee test password(s) hashed."));

    // A second program reads the rewritten file from scratch, so the checks see what was stored on
    // disk rather than the table t holds in memory.
    test::TestProgram other;
    other.folder.write(QStringLiteral("NAMES.TXT"), t.folder.read(QStringLiteral("NAMES.TXT")));
    ASSERT_TRUE(LoadNamesFile(other.program.names()).ok());
    const EmployeeTable& read = other.program.employees;
    ASSERT_EQ(read.EmployeeCount(), 4);
    const auto stored = [&read](const char* id) { return read[read.findByIdentity(QLatin1String(id), {})].EmpPassword; };
    EXPECT_TRUE(IsPasswordHash(stored("A-1")));
    EXPECT_TRUE(PasswordMatches(stored("A-1"), QStringLiteral("tulo")));
    // A value that is already a hash is kept byte for byte and not hashed a second time.
    EXPECT_EQ(stored("A-2"), alreadyHashed);
    EXPECT_TRUE(stored("A-3").isEmpty());
    EXPECT_TRUE(PasswordMatches(stored("A-4"), QStringLiteral("x1")));

    // A second run finds nothing left in clear and leaves the file alone.
    const QByteArray once = t.folder.read(QStringLiteral("NAMES.TXT"));
    const Outcome again = HashClearTestPasswords(t.program.names(), FewIterations);
    ASSERT_TRUE(again.ok());
    // notices.value(0) gives an empty notice when there is none, so a missing notice fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(again.notices.value(0).text, QStringLiteral("No employee test password is kept in clear."));
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), once);
}

}  // namespace
}  // namespace korvale
