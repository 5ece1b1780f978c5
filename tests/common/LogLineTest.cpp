/*
 * Tests LogLine, which reads one comma-separated log line into named fields, and the report lines
 * it writes back. ParseLine takes the line and a year and returns FlagTrue or FlagFalse. The tests
 * cover how one field splits into work group and ID, which trailing fields may be absent, which
 * lines are rejected, and what unreadable dates and times leave behind. They also cover how the
 * wrist status sets the exit and communication failure. ParseField and ParseTimeOfDay are tested
 * on their own, and FillLine and FillOccupancyLine are checked for their fixed columns with US
 * English formats.
 */
#include "common/LogLine.h"

#include "platform/LocaleFormats.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The year ParseLine is given. With a two-digit year, as in 3/15/26, the date comes out in 2026.
constexpr int ThisYear = 2026;

// Name and ID are padded to fixed widths, as in a written log; parsing trims the padding away.
const QString TestLine = QStringLiteral(
    "Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5");

TEST(LogLine, OptionalFieldsAndTheIdSplit)
{
    // The ID field splits at its first hyphen: "12-34-56" gives work group "12" and ID "34-56".
    // With no hyphen, or one in front as in "-1234", the work group is empty. A right reading is
    // right-aligned in six characters, so "-" becomes "     -". The offset text is kept as written
    // while its number rounds half to even (5.5 gives 6, 4.5 gives 4), and 99999 gives 0. Fields
    // past the offset are ignored.
    const struct {
        const char* line;
        const char* workgroup;
        const char* id;
        const char* rRes;
        const char* station;
        const char* gmt;
        qint16 iGmt;
    } cases[] = {
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5", "PRD", "1234",
         " 01.10", "A01", "-5", -5},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10", "PRD", "1234", " 01.10", "",
         "", 0},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, R- , 01.25, 00.95,     - ", "PRD", "1234", "     -", "",
         "", 0},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01", "PRD", "1234", " 01.10",
         "A01", "", 0},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, 5.5, extra", "PRD",
         "1234", " 01.10", "A01", "5.5", 6},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, 4.5", "PRD", "1234",
         " 01.10", "A01", "4.5", 4},
        {"Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, 99999", "PRD", "1234",
         " 01.10", "A01", "99999", 0},
        {"Doe, Jane, 1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10", "", "1234", " 01.10", "", "", 0},
        {"Doe, Jane, 12-34-56, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10", "12", "34-56", " 01.10", "",
         "", 0},
        {"Doe, Jane, -1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10", "", "-1234", " 01.10", "", "",
         0},
        // Employees without an ID number, with and without a work group.
        {"Doe, Jane,                    , 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5", "", "",
         " 01.10", "A01", "-5", -5},
        {"Doe, Jane, QA-                , 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10", "QA", "",
         " 01.10", "", "", 0},
    };
    LogLine record;  // one record for every line: each parse starts afresh
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case must parse. Name, date, time and left reading are the same in all cases, so
        // the table holds only what varies.
        ASSERT_EQ(record.ParseLine(QString::fromLatin1(c.line), ThisYear), FlagTrue);
        EXPECT_EQ(record.LName, QStringLiteral("Doe"));
        EXPECT_EQ(record.FName, QStringLiteral("Jane"));
        EXPECT_EQ(record.Workgroup, QString::fromLatin1(c.workgroup));
        EXPECT_EQ(record.ID, QString::fromLatin1(c.id));
        EXPECT_EQ(record.WRes, QStringLiteral(" 01.25"));
        EXPECT_EQ(record.RRes, QString::fromLatin1(c.rRes));
        EXPECT_EQ(record.Station, QString::fromLatin1(c.station));
        EXPECT_EQ(record.GmtTimeDiff, QString::fromLatin1(c.gmt));
        EXPECT_EQ(record.iGmtTimeDiff, c.iGmt);
        // LogDateTime joins the log date and time as UTC.
        EXPECT_EQ(record.LogDateTime, QDateTime(QDate(2026, 3, 15), QTime(8, 30), Qt::UTC));
        // Wok is no exit status, so bExit stays 0 and the exit date and time stay invalid.
        EXPECT_EQ(record.bExit, 0);
        EXPECT_FALSE(record.ExitDateTime.isValid());
    }
}

TEST(LogLine, LinesThatAreNoRecords)
{
    // Rejected: an empty line, a last name of "*", a name alone, an empty name or reading, and
    // lines with too few fields.
    const char* lines[] = {
        "",
        "*, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10",
        "Doe",
        ", Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10",  // the comma stands first
        "Doe, , PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10",   // empty first name
        "Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, , 01.10",    // empty left reading
        "Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25",             // cut short
        "Doe, Jane, PRD-12",
    };
    LogLine record;
    for (const char* line : lines) {
        EXPECT_EQ(record.ParseLine(QString::fromLatin1(line), ThisYear), FlagFalse) << line;
    }
}

TEST(LogLine, DatesAndTimesThatCannotBeReadLeaveTheirFieldsUnset)
{
    LogLine record;
    // Unreadable parts do not fail the line. The date is read as month, day and year with dots as
    // well, and the trailing x is ignored, so month 15 of 2026 is March 2027. Hour 25 leaves the
    // time invalid, and LogDateTime then takes midnight.
    ASSERT_EQ(record.ParseLine(QStringLiteral("Doe, Jane, PRD-1, 15.3.2026x, 25:00, Wok, Lok, Rok, 1, 2, 3"), ThisYear),
              FlagTrue);
    EXPECT_EQ(record.LogDateS, QStringLiteral("15.3.2026x"));
    EXPECT_EQ(record.LogDate, QDate(2027, 3, 3)) << "month 15 carries into the next year";
    EXPECT_FALSE(record.LogTime.isValid());
    EXPECT_EQ(record.LogDateTime, QDateTime(QDate(2027, 3, 3), QTime(0, 0), Qt::UTC));

    // A date that cannot be read leaves LogDateTime invalid even though the time, here without
    // seconds, parses.
    ASSERT_EQ(record.ParseLine(QStringLiteral("Doe, Jane, PRD-1, today, 8:30, Wok, Lok, Rok, 1, 2, 3"), ThisYear),
              FlagTrue);
    EXPECT_FALSE(record.LogDate.isValid());
    EXPECT_EQ(record.LogTime, QTime(8, 30));
    EXPECT_FALSE(record.LogDateTime.isValid());

    ASSERT_EQ(record.ParseLine(QStringLiteral("Doe, Jane, PRD-1, 3/15/26, 08:30:05, Wok, Lok, Rok, 1, 2, 3"), ThisYear),
              FlagTrue);
    EXPECT_EQ(record.LogDateTime, QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5), Qt::UTC));
}

TEST(ParseTimeOfDay, ReadsHoursMinutesAndSeconds)
{
    // Surrounding spaces are trimmed, and the hour may have one or two digits. Refused: hour 24,
    // minute or second 60, more than three parts, three-digit hours, empty parts, suffixes, and
    // separators other than the colon.
    EXPECT_EQ(ParseTimeOfDay(u" 08:30:05 "), QTime(8, 30, 5));
    EXPECT_EQ(ParseTimeOfDay(u"8:30"), QTime(8, 30));
    EXPECT_EQ(ParseTimeOfDay(u"23:59:59"), QTime(23, 59, 59));
    for (const char16_t* text : {u"", u"8", u"24:00", u"12:60", u"12:00:60", u"1:2:3:4", u"123:00", u":30",
                                 u"8:", u"8:30 AM", u"8-30"})
        EXPECT_FALSE(ParseTimeOfDay(text).isValid()) << QString::fromUtf16(text).toStdString();
}

TEST(LogLine, ExitAndCommunicationFailureAreToldByTheWristStatus)
{
    // A status starting with Com marks a communication failure. One starting with Out, in any
    // case, marks an exit, whose date and time copy the log's. A "*" is padded to three characters
    // in LStat and right-aligned in six in RRes.
    const struct {
        const char* wrist;
        Flag comFail;
        Flag exit;
    } cases[] = {
        {"ComFail", -1, 0}, {"Com", -1, 0}, {"Out", 0, -1}, {"OUT", 0, -1}, {"Wok", 0, 0}, {"Outside", 0, -1},
    };
    LogLine record;
    for (const auto& c : cases) {
        const QString line = QStringLiteral("Doe, Jane, PRD-1, 03-15-2026, 17:05:00, %1, *, *, *, *, *")
                                 .arg(QString::fromLatin1(c.wrist));
        ASSERT_EQ(record.ParseLine(line, ThisYear), FlagTrue);
        EXPECT_EQ(record.bComFail, c.comFail) << c.wrist;
        EXPECT_EQ(record.bExit, c.exit) << c.wrist;
        EXPECT_EQ(record.ExitDate, c.exit ? QDate(2026, 3, 15) : QDate());
        EXPECT_EQ(record.ExitTime, c.exit ? QTime(17, 5) : QTime());
        EXPECT_EQ(record.LStat, QStringLiteral("*  "));
        EXPECT_EQ(record.RRes, QStringLiteral("     *"));
    }
}

TEST(LogLine, ParseFieldTakesTheNextFieldOffTheFront)
{
    QString output = QStringLiteral("old");
    // On success the field is trimmed, and rest moves past the delimiter and is trimmed too.
    QStringView rest = u" Doe , Jane, X ";
    EXPECT_EQ(LogLine::ParseField(rest, output, QLatin1Char(',')), FlagTrue);
    EXPECT_EQ(output, QStringLiteral("Doe"));
    EXPECT_EQ(rest, u"Jane, X");

    rest = u", Jane";
    // An empty field fails, clears the output and leaves rest untouched.
    EXPECT_EQ(LogLine::ParseField(rest, output, QLatin1Char(',')), FlagFalse);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_EQ(rest, u", Jane");

    rest = u"no delimiter";
    // With no delimiter the call fails and rest is left as it was.
    EXPECT_EQ(LogLine::ParseField(rest, output, QLatin1Char(',')), FlagFalse);
    EXPECT_EQ(rest, u"no delimiter");
}

class LogReportLines : public ::testing::Test {
protected:
    // US English, so dates print as 3/15/2026 with no leading zeros.
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    LogLine record;
};

TEST_F(LogReportLines, FillLineKeepsItsColumns)
{
    ASSERT_EQ(record.ParseLine(TestLine, ThisYear), FlagTrue);
    const QString line = record.FillLine(formats);
    EXPECT_EQ(line, QStringLiteral("Doe, Jane,                PRD-1234,             3/15/2026,  08:30:00, Wok, Lok, "
                                   "Rok,  01.25,  00.95,  01.10, A01, -5,          -,        -"));
    // Name, ID, date, time, statuses, readings and station each start in their column.
    const int columns[] = {0, 26, 48, 60, 70, 75, 80, 85, 93, 101, 109};
    const char* starts[] = {"Doe", "PRD", "3/", "08", "Wok", "Lok", "Rok", " 01.25", " 00.95", " 01.10", "A01"};
    for (size_t i = 0; i < std::size(columns); ++i)
        EXPECT_TRUE(line.sliced(columns[i]).startsWith(QLatin1StringView(starts[i]))) << starts[i];
    EXPECT_TRUE(record.ExitDateS.isEmpty());
}

TEST_F(LogReportLines, FillLineOfExitsFailuresAndLongNames)
{
    ASSERT_EQ(record.ParseLine(QStringLiteral("Doe, Jane, 1234, 03-15-2026, 17:05:00, Out,  *,  *,     *,     *,     *"),
                               ThisYear),
              FlagTrue);
    // An ID with no work group prints as "-1234". The missing station and offset leave blank
    // columns, and the exit's date and time fill the last two.
    EXPECT_EQ(record.FillLine(formats),
              QStringLiteral("Doe, Jane,                -1234,                3/15/2026,  17:05:00, Out,   *,   *,      "
                             "*,      *,      *,     ,     ,  3/15/2026, 17:05:00"));
    EXPECT_EQ(record.ExitDateS, QStringLiteral("3/15/2026"));

    record.bComFail = FlagTrue;  // both set: the failure wins
    // Com replaces Out in the first status column.
    EXPECT_TRUE(record.FillLine(formats).contains(QStringLiteral("17:05:00, Com,   *,   *,      *,      *,      *, ")));

    ASSERT_EQ(record.ParseLine(QStringLiteral("Washington-Smythe, Alexandra, PRD-1234, 03-15-2026, 08:30:00, Wok, "
                                              "Lok, R- , 01.25, 00.95,     - "),
                               ThisYear),
              FlagTrue);
    // The long name pushes the ID to column 30, and the padding after the ID shrinks so the date
    // still starts at 48.
    EXPECT_EQ(record.FillLine(formats),
              QStringLiteral("Washington-Smythe, Alexandra, PRD-1234,         3/15/2026,  08:30:00, Wok, Lok, R- ,  "
                             "01.25,  00.95,      -,     ,     ,          -,        -"));
}

TEST_F(LogReportLines, FillOccupancyLine)
{
    ASSERT_EQ(record.ParseLine(TestLine, ThisYear), FlagTrue);
    // The occupancy line holds name, ID, date and time, followed by the station and the offset.
    EXPECT_EQ(record.FillOccupancyLine(formats),
              QStringLiteral("Doe, Jane,                PRD-1234,             3/15/2026,  08:30:00,  A01,  -5"));
    // Cutting TestLine before ", A01" drops the station and offset, which leaves that line's last
    // field blank.
    ASSERT_EQ(record.ParseLine(TestLine.first(TestLine.indexOf(QStringLiteral(", A01"))), ThisYear), FlagTrue);
    EXPECT_EQ(record.FillOccupancyLine(formats),
              QStringLiteral("Doe, Jane,                PRD-1234,             3/15/2026,  08:30:00,     "));
}

}  // namespace
}  // namespace korvale
