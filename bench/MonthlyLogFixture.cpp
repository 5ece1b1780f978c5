/*
 * Writes a names file, reads it back through the program's own names reader, and uses the records
 * it gets to build the padded name and ID field of each log line. Those fields are then joined to
 * randomly drawn dates, times and verdicts. A fixed seed makes the same folder and line count
 * always give the same log. The names file must be written before the read that builds the
 * prefixes.
 */
#include "MonthlyLogFixture.h"

#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <iterator>

namespace korvale::bench {

namespace {

// Each row holds one field's three statuses, and the column picks the status: 0 for ok, 1 for low,
// 2 for high.
const char* const Statuses[3][3] = {{"Wok", "Wlo", "Whi"}, {"Lok", "Llo", "Lhi"}, {"Rok", "Rlo", "Rhi"}};

// The name and ID fields of a log line, as a station writes them.
QByteArray namePrefix(const QString& last, const QString& first, const QString& id)
{
    // Pads the name to 20 characters and the ID to 19 without cutting longer ones. For example,
    // "Ng" and "Al" give "Ng, Al" followed by 14 spaces.
    return (last + QStringLiteral(", ") + first).leftJustified(20).toLatin1() + ", " + id.leftJustified(19).toLatin1();
}

}  // namespace

void WriteMonthlyLogFixture(const QString& folder, qint64 lines, bool unknownEmployees)
{
    QDir().mkpath(folder);
    WriteNamesFixture(QDir(folder).filePath(QStringLiteral("Names.txt")), FixtureEmployees);
    std::vector<QByteArray> prefixes;
    {
        BenchProgram b(folder);
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            qFatal("cannot read the names fixture");
        for (const EmployeeRecord& r : std::as_const(b.program.employees).records())
            prefixes.push_back(
                namePrefix(unknownEmployees ? QLatin1Char('X') + r.EmpLastName : r.EmpLastName, r.EmpFirstName, r.EmpId));
    }
    QFile file(QDir(folder).filePath(QStringLiteral("LOG.TXT")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the log fixture");
    QRandomGenerator random(20260316);
    QByteArray buffer;
    buffer.reserve(2 << 20);
    char line[256];
    for (qint64 n = 0; n < lines; ++n) {
        // The draw picks the line type per thousand. Kinds 0–9 get a visitor name but still a test
        // line. Kinds 10–14 get a ComFail line and 15–24 an exit line. All others get a test, and
        // kind 999 is also cut short.
        const int kind = random.bounded(1000);
        const int month = 1 + random.bounded(3);
        // February is capped at 28 days, and January and March both have 31, so every date drawn
        // is valid.
        const int day = 1 + random.bounded(month == 2 ? 28 : 31);
        const int hour = 6 + random.bounded(14);
        const int minute = random.bounded(60);
        const int second = random.bounded(60);
        if (kind < 10) {
            buffer += namePrefix(QStringLiteral("Visitor%1").arg(random.bounded(5000)), QStringLiteral("Guest"),
                                 QStringLiteral("VIS-%1").arg(random.bounded(5000)));
        } else {
            buffer += prefixes[size_t(random.bounded(int(prefixes.size())))];
        }
        int length;
        if (kind >= 10 && kind < 15) {
            length = std::snprintf(line, sizeof line, ", %02d-%02d-2026, %02d:%02d:%02d, ComFail, *, *,     *,     *,     *",
                                   month, day, hour, minute, second);
        } else if (kind >= 15 && kind < 25) {
            length = std::snprintf(line, sizeof line, ", %02d-%02d-2026, %02d:%02d:%02d, Out,  *,  *,     *,     *,     *, A%02d, -5",
                                   month, day, hour, minute, second, random.bounded(16));
        } else {
            const int verdict = random.bounded(20);
            // Of the 20 verdicts, 0 and 1 make the first status low and high, 2 makes the second
            // low and 3 makes the third high, so 16 in 20 lines are all ok.
            const int w = verdict == 0 ? 1 : verdict == 1 ? 2 : 0;
            length = std::snprintf(line, sizeof line,
                                   ", %02d-%02d-2026, %02d:%02d:%02d, %s, %s, %s, %03d.%02d, %03d.%02d, %03d.%02d, A%02d, -5",
                                   month, day, hour, minute, second, Statuses[0][w], Statuses[1][verdict == 2],
                                   Statuses[2][verdict == 3 ? 2 : 0], random.bounded(20), random.bounded(100),
                                   random.bounded(20), random.bounded(100), random.bounded(20), random.bounded(100),
                                   random.bounded(16));
        }
        // Now and then a line cut short, as when a station lost its connection mid-write.
        if (kind == 999)
            length = 12;
        // For kind 999 the length of 12 keeps exactly ", MM-DD-2026", so the cut line ends after
        // its date.
        buffer.append(line, length);
        buffer += "\r\n";
        // Also flushing on the last line writes the final partial buffer. Zero lines leave an
        // empty log.
        if (buffer.size() > (1 << 20) || n == lines - 1) {
            file.write(buffer);
            buffer.clear();
        }
    }
}

}  // namespace korvale::bench
