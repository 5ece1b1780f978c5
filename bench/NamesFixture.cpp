/*
 * Writes a repeatable synthetic names file: a fixed seed drives every random draw, so each run
 * yields the same file as long as the draws stay in the same order. employee builds one record
 * from the name lists and those draws, and WriteNamesFixture appends each record as a line after
 * the two comment lines, flushing in chunks.
 */
#include "NamesFixture.h"

#include "common/EmployeeTable.h"
#include "common/NamesLine.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QRandomGenerator>

#include <iterator>

namespace korvale::bench {

namespace {

const char* const LastNames[] = {"Doe", "Ng", "Okafor", "Kowalski", "Lindqvist", "Garcia", "Washington-Smythe",
                                 "Van der Berg", "O'Neil", "Nakamura", "Schmidt", "Rossi", "Dubois", "Andersen",
                                 "Papadopoulos", "MacDonald"};
const char* const FirstNames[] = {"Jane", "Jim", "Alexandra", "Li", "Piotr", "Ada", "Sven", "Maria",
                                  "Mohammed", "Chen", "Anne Marie", "Jean-Luc", "Olu", "Kim"};
const char* const WorkGroups[] = {"PRD", "QA", "ENG", "MNT"};
const char LeaveLetters[] = {'h', 'P', 'V', '4', 'S', 'T', 'M', 'U'};

EmployeeRecord employee(int n, QRandomGenerator& random)
{
    // Picks one entry of a fixed array uniformly; std::size keeps the bound tied to the array's
    // length.
    auto pick = [&random](const auto& list) { return list[random.bounded(int(std::size(list)))]; };
    EmployeeRecord r;
    // The n % 97 suffix spreads 16 last names over many more spellings, though names still repeat.
    r.EmpLastName = QString::fromLatin1(pick(LastNames)) + QString::number(n % 97);
    r.EmpFirstName = QString::fromLatin1(pick(FirstNames));
    const QString number = QString::number(100000 + n);
    r.EmpId = QString::fromLatin1(pick(WorkGroups)) + QLatin1Char('-') + number;
    // Draws 0 to 5 of 10 keep the number as the badge; otherwise it is eight digits, 10000000 to
    // 99999998.
    r.EmpBadge = random.bounded(10) < 6 ? number : QString::number(10000000 + random.bounded(89999999));
    const bool meterLimits = random.bounded(10) == 0;
    r.EmpWristMin = meterLimits ? -1.0f : 0.75f;
    r.EmpWristMax = meterLimits ? -1.0f : 10.0f;
    r.EmpFootMin = meterLimits ? -1.0f : 0.75f;
    r.EmpFootMax = meterLimits ? -1.0f : 100.0f;
    r.EmpWristRequired = FlagTrue;
    r.EmpFootRequired = random.bounded(4) == 0 ? FlagFalse : FlagTrue;
    r.EmpStatus = random.bounded(20) == 0 ? QStringLiteral("V") : QStringLiteral("A");
    r.EmpStatusStart = QDate(2025, 1, 1).addDays(random.bounded(430));
    r.EmpStatusStop = r.EmpStatusStart.addDays(random.bounded(14));
    r.EmpCertType = QString::number(1 + random.bounded(3));
    r.EmpCertExpires = QDate(2026, 1, 1).addDays(random.bounded(730));
    r.EmpAttendance = QByteArray(AttendanceLength, 'A');
    // Sets 2 to 19 days to leave letters at positions 0 to 365; a position drawn twice is
    // overwritten, so fewer may differ from 'A'.
    for (int leave = random.bounded(2, 20); leave > 0; --leave)
        r.EmpAttendance[random.bounded(366)] = pick(LeaveLetters);
    r.EmpCertWarning = qint16(random.bounded(30));
    if (random.bounded(10) < 3) {
        QByteArray salt(16, '\0');
        QByteArray hash(32, '\0');
        // Four and eight 32-bit words fill exactly the 16 and 32 bytes.
        random.fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
        random.fillRange(reinterpret_cast<quint32*>(hash.data()), 8);
        r.EmpPassword = QStringLiteral("$pbkdf2-sha256$100000$") + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
                        + QString::fromLatin1(hash.toBase64());
    }
    r.EmpUpdateFlag = random.bounded(50) == 0 ? FlagTrue : FlagFalse;
    r.rebuildFullName();
    return r;
}

}  // namespace

void WriteNamesFixture(const QString& path, int employees)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the names fixture");
    QRandomGenerator random(20260315);
    QString text = QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd;
    for (int n = 0; n < employees; ++n) {
        AppendNamesLine(text, employee(n, random));
        text += LineEnd;
        // Flushes once the text passes 1,048,576 characters, and after the last employee, so the
        // whole file is never held as one string.
        if (text.size() > (1 << 20) || n == employees - 1) {
            file.write(text.toLatin1());
            text.clear();
        }
    }
}

}  // namespace korvale::bench
