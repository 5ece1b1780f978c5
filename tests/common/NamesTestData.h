// Employees and names files for the tests of the names file.
#pragma once

#include "EmployeeBuilder.h"
#include "common/EmployeeTable.h"
#include "common/NamesFile.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvale::test {

// A complete employee whose every field depends on `n`, as a names file gives it back.
inline EmployeeRecord sampleEmployee(int n)
{
    // The attendance string holds AttendanceLength bytes of 'A' with a single 'V' at n % 366, so
    // records whose n differ by less than 366 mark different days; n = 400, for example, puts the
    // 'V' at index 34.
    QByteArray attendance(AttendanceLength, 'A');
    attendance[n % 366] = 'V';
    // Each field cycles with its own modulus, so a short run of consecutive n reaches every
    // branch. For n = 4: badge "B4" (4 % 3 is 1), both required flags FlagTrue, wrist limits -1
    // and 14, foot limits 0.5 and 100, status "A", certificate type "2" with warning 4, password
    // "pw4" and update flag FlagFalse.
    return EmployeeBuilder()
        .names(QStringLiteral("Last%1").arg(n), QStringLiteral("First%1").arg(n))
        .id(QStringLiteral("G%1-%2").arg(n % 7).arg(1000 + n))
        .badge(n % 3 == 0 ? QString::number(1000 + n) : QStringLiteral("B%1").arg(n))
        .required(n % 2 == 0 ? FlagTrue : FlagFalse, n % 5 == 0 ? FlagFalse : FlagTrue)
        .wristLimits(n % 4 == 0 ? -1.0f : 0.75f, 10.0f + float(n % 9))
        .footLimits(0.5f, n % 4 == 1 ? 0.0f : 100.0f)
        .status(n % 2 == 0 ? QStringLiteral("A") : QStringLiteral("V"), QDate(2025, 1, 6).addDays(n),
            QDate(2025, 1, 20).addDays(n))
        .attendance(attendance)
        .certified(QString::number(1 + n % 3), QDate(2026, 12, 31).addDays(-n), qint16(n % 11))
        .password(n % 3 == 1 ? QStringLiteral("pw%1").arg(n) : QString())
        .updateFlag(n % 4 == 2 ? FlagTrue : FlagFalse)
        .build();
}

// Gives the records for n = 0 up to count - 1 in that order, so record i equals sampleEmployee(i);
// a count of zero or less gives an empty vector.
inline std::vector<EmployeeRecord> sampleEmployees(int count)
{
    std::vector<EmployeeRecord> records;
    for (int n = 0; n < count; ++n)
        records.push_back(sampleEmployee(n));
    return records;
}

// The bytes of a names file holding `records`, written as the rewrite writes them (8-bit).
inline QByteArray namesFileBytes(const std::vector<EmployeeRecord>& records)
{
    // The two comment lines come first, each ended by LineEnd like every record line, so the
    // records start on the third line.
    QString text = QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd;
    for (const EmployeeRecord& r : records)
        text += FormatNamesLine(r) + LineEnd;
    // toLatin1 turns each character into a single byte, which matches the 8-bit file the rewrite
    // produces.
    return text.toLatin1();
}

// Each field gets its own EXPECT_EQ rather than one comparison of whole records, so a failure
// names every field that differs and the test goes on.
inline void expectSameEmployee(const EmployeeRecord& actual, const EmployeeRecord& expected)
{
    EXPECT_EQ(actual.EmpLastName, expected.EmpLastName);
    EXPECT_EQ(actual.EmpFirstName, expected.EmpFirstName);
    EXPECT_EQ(actual.EmpFullName, expected.EmpFullName);
    EXPECT_EQ(actual.EmpId, expected.EmpId);
    EXPECT_EQ(actual.EmpBadge, expected.EmpBadge);
    EXPECT_EQ(actual.EmpWristRequired, expected.EmpWristRequired);
    EXPECT_EQ(actual.EmpFootRequired, expected.EmpFootRequired);
    EXPECT_EQ(actual.EmpWristMin, expected.EmpWristMin);
    EXPECT_EQ(actual.EmpWristMax, expected.EmpWristMax);
    EXPECT_EQ(actual.EmpFootMin, expected.EmpFootMin);
    EXPECT_EQ(actual.EmpFootMax, expected.EmpFootMax);
    EXPECT_EQ(actual.EmpStatus, expected.EmpStatus);
    EXPECT_EQ(actual.EmpStatusStart, expected.EmpStatusStart);
    EXPECT_EQ(actual.EmpStatusStop, expected.EmpStatusStop);
    EXPECT_EQ(actual.EmpAttendance, expected.EmpAttendance);
    EXPECT_EQ(actual.EmpCertType, expected.EmpCertType);
    EXPECT_EQ(actual.EmpCertExpires, expected.EmpCertExpires);
    EXPECT_EQ(actual.EmpCertWarning, expected.EmpCertWarning);
    EXPECT_EQ(actual.EmpPassword, expected.EmpPassword);
    EXPECT_EQ(actual.EmpUpdateFlag, expected.EmpUpdateFlag);
}

inline void expectSameTable(const EmployeeTable& table, const std::vector<EmployeeRecord>& expected)
{
    // ASSERT_EQ ends the check on a count mismatch before the loop could index past the end of
    // either side.
    ASSERT_EQ(table.EmployeeCount(), qint32(expected.size()));
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        // SCOPED_TRACE adds the row index to each failure reported inside expectSameEmployee.
        SCOPED_TRACE(i);
        expectSameEmployee(table[i], expected[size_t(i)]);
    }
}

}  // namespace korvale::test
