/*
 * Tests EmployeeTable, a vector of EmployeeRecord with a look-up by ID and badge together and by
 * badge alone. The look-up must always give the same position as a case-insensitive scan, even
 * when records are changed through references handed out earlier. It must also hold after
 * removals, swaps of the whole vector, clearing and appends. Also covered are the splitting of ID
 * text into work group and number, the defaults given to a new employee, and the fixed capacity.
 */
#include "common/EmployeeTable.h"

#include "EmployeeBuilder.h"
#include "common/Settings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;

// The work group is the trimmed text before the first dash, and the number is the trimmed text
// after it, up to a colon. "PRD-12-34" splits only at its first dash, giving "12-34". Text without
// a dash has an empty work group, and empty text gives two empty parts.
TEST(EmployeeTable, IdTextSplitsIntoWorkGroupAndNumber)
{
    const struct {
        const char* id;
        const char* workGroup;
        const char* number;
    } cases[] = {
        {"123-456:78", "123", "456"},
        {"123-456", "123", "456"},
        {"456", "", "456"},
        {"456:78", "", "456"},
        {" PRD - 5 ", "PRD", "5"},
        {"PRD-12-34", "PRD", "12-34"},
        {"-123", "", "123"},
        {" 12 - 456 : 78", "12", "456"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetWorkGroup(QString::fromLatin1(c.id)), QString::fromLatin1(c.workGroup)) << c.id;
        EXPECT_EQ(GetIdNumber(QString::fromLatin1(c.id)), QString::fromLatin1(c.number)) << c.id;
    }
}

// Two settings are moved off their defaults to show that the new record reads them instead of
// fixed values. The certificate expiry is 30 days after the given date: 14 December 2026 plus 30
// days is 13 January 2027.
TEST(EmployeeTable, ANewEmployeeGetsTheDefaultsOfUnknownIds)
{
    Settings settings;
    SetSettingsDefaults(settings);
    settings.WristRMaxDefault = 35;
    settings.FootRequiredDefault = 0;

    EmployeeRecord r
        = EmployeeBuilder().names(QStringLiteral("Doe"), QStringLiteral("Jane")).id(QStringLiteral("7-1")).build();
    SetNewEmployeeDefaults(r, settings, QDate(2026, 12, 14));
    EXPECT_EQ(r.EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(r.EmpStatus, QStringLiteral("A"));
    EXPECT_EQ(r.EmpAttendance, QByteArray(AttendanceLength, 'A'));
    EXPECT_EQ(r.EmpStatusStart, QDate(2026, 12, 14));
    EXPECT_EQ(r.EmpStatusStop, QDate(2026, 12, 14));
    EXPECT_EQ(r.EmpCertType, QStringLiteral("1"));
    EXPECT_EQ(r.EmpCertExpires, QDate(2027, 1, 13));
    EXPECT_EQ(r.EmpWristMin, -1.0f);
    EXPECT_EQ(r.EmpWristMax, 35.0f);
    EXPECT_EQ(r.EmpWristRequired, FlagTrue);
    EXPECT_EQ(r.EmpFootRequired, 0);
    // A fresh record inherits nothing from anyone.
    EXPECT_TRUE(r.EmpPassword.isEmpty());
    EXPECT_EQ(r.EmpCertWarning, 0);
    EXPECT_EQ(r.EmpUpdateFlag, 0);
}

// Only record 2 is flagged and each has its own password, so the checks show whole records moving
// down one place, not just their names.
TEST(EmployeeTable, RemovingMovesEveryLaterRecordDown)
{
    EmployeeTable table;
    for (int i = 0; i < 4; ++i) {
        EmployeeRecord r = EmployeeBuilder()
                               .names(QStringLiteral("Last%1").arg(i), QStringLiteral("First"))
                               .id(QStringLiteral("1-%1").arg(i))
                               .badge(QStringLiteral("B%1").arg(i))
                               .build();
        r.EmpUpdateFlag = toFlag(i == 2);
        r.EmpPassword = QStringLiteral("pw%1").arg(i);
        ASSERT_TRUE(table.append(r));
    }
    table.removeAt(1);
    ASSERT_EQ(table.EmployeeCount(), 3);
    EXPECT_EQ(table[1].EmpLastName, QStringLiteral("Last2"));
    EXPECT_EQ(table[1].EmpUpdateFlag, FlagTrue);
    EXPECT_EQ(table[1].EmpPassword, QStringLiteral("pw2"));
    EXPECT_EQ(table[2].EmpId, QStringLiteral("1-3"));
    // An index past the end removes nothing.
    table.removeAt(7);
    EXPECT_EQ(table.EmployeeCount(), 3);
}

// MaxUsers stays 0 until GrowEmployeeArrays is called. From then on it is Capacity, 100000, and
// calling it again keeps the records already appended.
TEST(EmployeeTable, CapacityIsAHundredThousandAndGrowingKeepsRecords)
{
    EmployeeTable table;
    EXPECT_EQ(table.MaxUsers, 0);
    table.GrowEmployeeArrays();
    EXPECT_EQ(table.MaxUsers, EmployeeTable::Capacity);
    ASSERT_TRUE(table.append(
        EmployeeBuilder().names(QStringLiteral("A"), QStringLiteral("B")).id(QStringLiteral("1-1")).build()));
    table.GrowEmployeeArrays();
    EXPECT_EQ(table.MaxUsers, 100000);
    EXPECT_EQ(table.EmployeeCount(), 1);

    // Resizing through records() fills the table to capacity at once. From there, append refuses a
    // record and returns false.
    table.records().resize(EmployeeTable::Capacity);
    EXPECT_FALSE(table.append(EmployeeRecord{}));
    EXPECT_EQ(table.EmployeeCount(), EmployeeTable::Capacity);
}

// The look-up as a scan of the whole table, which the index must always agree with.
qint32 scanFor(const EmployeeTable& table, const QString& id, const QString& badge)
{
    // A plain scan gives the reference answer: the first position where both ID and badge match,
    // or -1.
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        if (table[i].EmpId.compare(id, Qt::CaseInsensitive) == 0
            && table[i].EmpBadge.compare(badge, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The first employee with the badge, as a badge reader finds one.
qint32 scanForBadge(const EmployeeTable& table, const QString& badge)
{
    // A plain scan for the first badge that matches ignoring case, or -1.
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        if (table[i].EmpBadge.compare(badge, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// ß and the capital ẞ must match, and so must two forms of a letter outside the basic plane. For
// the twins "PRD-3" and "prd-3" the first one, at 2, is returned. "PRD-3a" with "b" must find
// record 4, not "PRD-3" with "AB", even though both pairs join to the same text. A trailing space
// is not trimmed, and null strings find nothing.
TEST(EmployeeTable, LookUpIgnoresCaseBeyondAsciiAndFindsTheFirstOfTwins)
{
    EmployeeTable table;
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("A"), QStringLiteral("a"))
                     .id(QStringLiteral("Ärzte-1"))
                     .badge(QStringLiteral("ß"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("B"), QStringLiteral("b"))
                     .id(QStringLiteral("\U00010400-2"))
                     .badge(QStringLiteral("x"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("C"), QStringLiteral("c"))
                     .id(QStringLiteral("PRD-3"))
                     .badge(QStringLiteral("AB"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("D"), QStringLiteral("d"))
                     .id(QStringLiteral("prd-3"))
                     .badge(QStringLiteral("ab"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("E"), QStringLiteral("e"))
                     .id(QStringLiteral("PRD-3A"))
                     .badge(QStringLiteral("B"))
                     .build());
    const struct {
        QString id;
        QString badge;
        qint32 position;
    } cases[] = {
        {QStringLiteral("ärzte-1"), QStringLiteral("ß"), 0},
        {QStringLiteral("ÄRZTE-1"), QStringLiteral("ẞ"), 0},  // the capital sharp s folds to ß
        {QStringLiteral("\U00010428-2"), QStringLiteral("X"), 1},  // a letter outside the basic plane
        {QStringLiteral("Prd-3"), QStringLiteral("aB"), 2},
        {QStringLiteral("PRD-3a"), QStringLiteral("b"), 4},  // ID and badge do not run together
        {QStringLiteral("PRD-3"), QStringLiteral("AB "), -1},
        {QString(), QString(), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.findByIdentity(c.id, c.badge), c.position)
            << c.id.toStdString() << " " << c.badge.toStdString();
        // Each row is also checked against the scan, so the expected positions are known to agree
        // with it.
        EXPECT_EQ(scanFor(table, c.id, c.badge), c.position) << c.id.toStdString();
    }
    // By badge alone: the first of the twins, whatever their IDs.
    const struct {
        QString badge;
        qint32 position;
    } badges[] = {
        {QStringLiteral("ẞ"), 0}, {QStringLiteral("X"), 1}, {QStringLiteral("aB"), 2},
        {QStringLiteral("b"), 4}, {QStringLiteral("AB "), -1}, {QString(), -1},
    };
    for (const auto& c : badges)
        EXPECT_EQ(table.findByBadge(c.badge), c.position) << c.badge.toStdString();
}

TEST(EmployeeTable, LookUpFollowsEveryWayTheTableChanges)
{
    EmployeeTable table;
    const QString id = QStringLiteral("PRD-9");
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
                     .id(QStringLiteral("PRD-1"))
                     .badge(QStringLiteral("1"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("Roe"), QStringLiteral("Rick"))
                     .id(QStringLiteral("PRD-2"))
                     .badge(QStringLiteral("2"))
                     .build());
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-2"), QStringLiteral("2")), 1);

    // A change through a reference taken before a look-up and kept after it.
    EmployeeRecord& kept = table[0];
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-1"), QStringLiteral("1")), 0);
    // Changing the badge through the reference kept from before must make the look-up drop the old
    // key and find the new one.
    kept.EmpBadge = QStringLiteral("9");
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-1"), QStringLiteral("1")), -1);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("prd-1"), QStringLiteral("9")), 0);

    // current() is the record at CurrentEmployee, and an edit made through it must be seen by the
    // index.
    table.CurrentEmployee = 1;
    table.current()->EmpId = id;
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("2")), 1);

    // After removal the record moves from position 1 to 0, and the removed record's key finds
    // nothing.
    table.removeAt(0);
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("2")), 0);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-1"), QStringLiteral("9")), -1);

    // Writing through records() gives the same writable access, and the change must be found.
    table.records()[0].EmpBadge = QStringLiteral("3");
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("3")), 0);

    // A re-read puts a new vector in place.
    std::vector<EmployeeRecord> reread {
        EmployeeBuilder().names(QStringLiteral("New"), QStringLiteral("N")).id(id).badge(QStringLiteral("4")).build(),
        EmployeeBuilder().names(QStringLiteral("Old"), QStringLiteral("O")).id(id).badge(QStringLiteral("3")).build()
    };
    // Both new records share the ID, so only the badge tells them apart. The one with badge "3" is
    // now at position 1.
    table.records().swap(reread);
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("3")), 1);

    // After clear nothing is found, and an append afterwards must be indexed from scratch.
    table.clear();
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("3")), -1);
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
                     .id(id)
                     .badge(QStringLiteral("3"))
                     .build());
    EXPECT_EQ(table.findByIdentity(id, QStringLiteral("3")), 0);
}

// Handing out very many records has the index built anew and forget which were handed out; an
// ID or badge changed later through a reference kept from before is still found, and the old
// one no longer is.
TEST(EmployeeTable, AChangeThroughAReferenceKeptAcrossARebuildIsFound)
{
    EmployeeTable table;
    for (int n = 0; n < 3000; ++n) {
        table.append(EmployeeBuilder()
                         .names(QStringLiteral("L"), QStringLiteral("F"))
                         .id(QStringLiteral("PRD-%1").arg(n))
                         .badge(QString::number(n))
                         .build());
    }
    EmployeeRecord& kept = table[10];
    EmployeeRecord& twin = table[20];
    ASSERT_EQ(table.findByIdentity(QStringLiteral("PRD-10"), QStringLiteral("10")), 10);
    // Writing first names through the non-const operator[] hands out 2900 records, enough to force
    // the rebuild described above.
    for (qint32 n = 100; n < 3000; ++n)
        table[n].EmpFirstName = QStringLiteral("G");
    ASSERT_EQ(table.findByIdentity(QStringLiteral("PRD-100"), QStringLiteral("100")), 100);

    // kept still refers to record 10, because nothing was appended that could move the vector.
    kept.EmpId = QStringLiteral("QA-7");
    kept.EmpBadge = QStringLiteral("X");
    EXPECT_EQ(table.findByIdentity(QStringLiteral("qa-7"), QStringLiteral("x")), 10);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-10"), QStringLiteral("10")), -1);
    // Found once by the scan, it is filed at its place again.
    EXPECT_EQ(table.findByIdentity(QStringLiteral("QA-7"), QStringLiteral("X")), 10);

    // record 20 now duplicates record 5's ID and badge, so the first of the twins, 5, must be
    // found. Record 20's old key must be gone.
    twin.EmpId = QStringLiteral("PRD-5");
    twin.EmpBadge = QStringLiteral("5");
    kept.EmpBadge = QStringLiteral("Y");
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-5"), QStringLiteral("5")), 5);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("QA-7"), QStringLiteral("Y")), 10);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-20"), QStringLiteral("20")), -1);
}

// A table large enough for the index to be built on several threads.
TEST(EmployeeTable, EveryEmployeeOfALargeTableIsFoundAtItsPlace)
{
    EmployeeTable table;
    // The IDs are unique, spread over four work groups, while badges repeat every 1000 records, so
    // badge twins are common.
    for (int n = 0; n < 40000; ++n) {
        table.append(EmployeeBuilder()
                         .names(QStringLiteral("L"), QStringLiteral("F"))
                         .id(QStringLiteral("G%1-%2").arg(n % 4).arg(n))
                         .badge(QString::number(n % 1000))
                         .build());
    }
    table.records();  // the index is built anew at the next look-up
    for (qint32 n = 0; n < table.EmployeeCount(); ++n) {
        // Reading through the const operator[] hands out no writable record that the index would
        // have to track.
        const EmployeeRecord& r = std::as_const(table)[n];
        // Lowercasing every ID checks that the look-up ignores case on every row.
        ASSERT_EQ(table.findByIdentity(r.EmpId.toLower(), r.EmpBadge), n);
    }
    // "G0-4" exists with badge "4", so pairing it with badge "5" must find nothing.
    EXPECT_EQ(table.findByIdentity(QStringLiteral("G0-4"), QStringLiteral("5")), -1);
}

// Random appends, deletions, edits through kept references and re-reads, with few distinct
// IDs so that twins and collisions are common: both indexes answer as a scan does.
TEST(EmployeeTable, LookUpAgreesWithAScanOfTheTableThroughRandomChanges)
{
    // A fixed seed makes the run repeatable, so a failing step can be reproduced.
    QRandomGenerator random(20260315);
    auto key = [&] { return QStringLiteral("G-%1").arg(random.bounded(40)); };
    // Badges are "a" or "A" followed by 0 to 2: six texts, but only three once case is ignored.
    auto badge = [&] { return QString(QChar(random.bounded(2) ? u'a' : u'A')) + QString::number(random.bounded(3)); };
    EmployeeTable table;
    std::vector<EmployeeRecord*> kept;
    for (int step = 0; step < 6000; ++step) {
        // Out of 100 draws, 35 append (always when the table is empty), 5 remove, 20 keep a
        // reference, 15 edit through a kept one, and 2 reverse the whole vector. A clear happens
        // on draw 77 only, and only 1 time in 20 on it.
        const int op = int(random.bounded(100));
        const qint32 count = table.EmployeeCount();
        if (op < 35 || count == 0) {
            table.append(
                EmployeeBuilder().names(QStringLiteral("L"), QStringLiteral("F")).id(key()).badge(badge()).build());
            kept.clear();  // an append may move the records
        } else if (op < 40) {
            // A removal shifts later records, so kept pointers are dropped as after an append.
            table.removeAt(qint32(random.bounded(count)));
            kept.clear();
        } else if (op < 60) {
            kept.push_back(&table[qint32(random.bounded(count))]);
        } else if (op < 75 && !kept.empty()) {
            EmployeeRecord& r = *kept[random.bounded(qint32(kept.size()))];
            (random.bounded(2) ? r.EmpId : r.EmpBadge) = random.bounded(2) ? key() : badge();
        } else if (op < 77) {
            // A copy is reversed and swapped in, so every record changes position at once.
            std::vector<EmployeeRecord> reread = table.records();
            std::reverse(reread.begin(), reread.end());
            table.records().swap(reread);
            kept.clear();
        } else if (op == 77 && random.bounded(20) == 0) {
            table.clear();
            kept.clear();
        }
        // A new random query each step is checked against both scans, so any drift between index
        // and table stops the test at that step.
        const QString id = key();
        const QString b = badge();
        ASSERT_EQ(table.findByIdentity(id, b), scanFor(table, id, b)) << "step " << step;
        ASSERT_EQ(table.findByBadge(b), scanForBadge(table, b)) << "step " << step;
    }
}

TEST(EmployeeTable, EmployeesAreFoundAgainByIdAndBadge)
{
    EmployeeTable table;
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
                     .id(QStringLiteral("PRD-1"))
                     .badge(QStringLiteral("77"))
                     .build());
    table.append(EmployeeBuilder()
                     .names(QStringLiteral("Roe"), QStringLiteral("Rick"))
                     .id(QStringLiteral("prd-2"))
                     .badge(QStringLiteral("ab"))
                     .build());
    // The look-up ignores case in both ID and badge, and a right ID with the wrong badge finds
    // nothing.
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-2"), QStringLiteral("AB")), 1);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-1"), QStringLiteral("78")), -1);
    table.CurrentEmployee = 1;
    ASSERT_NE(table.current(), nullptr);
    EXPECT_EQ(table.current()->EmpLastName, QStringLiteral("Roe"));
    // A negative CurrentEmployee makes current() return null.
    table.CurrentEmployee = -2;
    EXPECT_EQ(table.current(), nullptr);
}

}  // namespace
}  // namespace korvale
