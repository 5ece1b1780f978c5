#include "common/EmployeeTable.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

EmployeeRecord employee(const QString& last, const QString& first, const QString& id, const QString& badge)
{
    EmployeeRecord r;
    r.EmpLastName = last;
    r.EmpFirstName = first;
    r.EmpId = id;
    r.EmpBadge = badge;
    r.rebuildFullName();
    return r;
}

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

TEST(EmployeeTable, ANewEmployeeGetsTheDefaultsOfUnknownIds)
{
    Settings settings;
    SetSettingsDefaults(settings);
    settings.WristRMaxDefault = 35;
    settings.FootRequiredDefault = 0;

    EmployeeRecord r = employee(QStringLiteral("Doe"), QStringLiteral("Jane"), QStringLiteral("7-1"), QString());
    SetNewEmployeeDefaults(r, settings, QDate(2026, 12, 14));
    EXPECT_EQ(r.EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(r.EmpStatus, QStringLiteral("A"));
    EXPECT_EQ(r.EmpAttendance, QString(AttendanceLength, QLatin1Char('A')));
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

TEST(EmployeeTable, RemovingMovesEveryLaterRecordDown)
{
    EmployeeTable table;
    for (int i = 0; i < 4; ++i) {
        EmployeeRecord r = employee(QStringLiteral("Last%1").arg(i), QStringLiteral("First"),
                                    QStringLiteral("1-%1").arg(i), QStringLiteral("B%1").arg(i));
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
    table.removeAt(7);
    EXPECT_EQ(table.EmployeeCount(), 3);
}

TEST(EmployeeTable, CapacityIsAHundredThousandAndGrowingKeepsRecords)
{
    EmployeeTable table;
    EXPECT_EQ(table.MaxUsers, 0);
    table.GrowEmployeeArrays();
    EXPECT_EQ(table.MaxUsers, EmployeeTable::Capacity);
    ASSERT_TRUE(table.append(employee(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1-1"), QString())));
    table.GrowEmployeeArrays();
    EXPECT_EQ(table.MaxUsers, 100000);
    EXPECT_EQ(table.EmployeeCount(), 1);

    table.records().resize(EmployeeTable::Capacity);
    EXPECT_FALSE(table.append(EmployeeRecord{}));
    EXPECT_EQ(table.EmployeeCount(), EmployeeTable::Capacity);
}

TEST(EmployeeTable, EmployeesAreFoundAgainByIdAndBadge)
{
    EmployeeTable table;
    table.append(employee(QStringLiteral("Doe"), QStringLiteral("Jane"), QStringLiteral("PRD-1"), QStringLiteral("77")));
    table.append(employee(QStringLiteral("Roe"), QStringLiteral("Rick"), QStringLiteral("prd-2"), QStringLiteral("ab")));
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-2"), QStringLiteral("AB")), 1);
    EXPECT_EQ(table.findByIdentity(QStringLiteral("PRD-1"), QStringLiteral("78")), -1);
    table.CurrentEmployee = 1;
    ASSERT_NE(table.current(), nullptr);
    EXPECT_EQ(table.current()->EmpLastName, QStringLiteral("Roe"));
    table.CurrentEmployee = -2;
    EXPECT_EQ(table.current(), nullptr);
}

}  // namespace
}  // namespace korvale
