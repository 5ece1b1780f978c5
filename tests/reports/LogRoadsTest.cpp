#include "common/LogLine.h"
#include "reports/AsciiLogLine.h"
#include "reports/ListingLines.h"
#include "reports/LogReader.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using Read = LogTestRecord::Read;
using Split = DailyLogLine::Split;

// Every reader of the log takes a field as the text before its comma without the blanks around
// it; they differ in what makes a field missing, as their reports read the log: LogLine wants
// every field up to the left-foot reading and takes the rest it trims, so a field of blanks
// alone is missing (but for the ID, which may be left blank); the matrix and exception reports
// take the log as a stream of items, empty ones too; the daily listings want a character
// before each comma of the head, and a blank will do.
TEST(LogRoads, TheReadersDifferOnlyInWhatMakesAFieldMissing)
{
    const struct {
        const char* line;
        bool record;  // LogLine's
        Read items;
        Split daily;
    } cases[] = {
        {"Smith, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true, Read::Record, Split::Line},
        {"Smith, , A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false, Read::Record, Split::Line},
        {"Smith,, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false, Read::Record, Split::Malformed},
        {"Smith, John, , 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true, Read::Record, Split::Line},
        {"Smith, John,, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true, Read::Record, Split::Malformed},
        {"Smith, John, A-1, 03-15-2026, 08:00:00, Wok, , Rok, 1.25, 2.5, 3.75", false, Read::Record, Split::Line},
        // The line as it stands before the last name: blanks alone make an empty one.
        {" , John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true, Read::NoRecord, Split::Line},
    };
    const LogReader reader(QString(), CodePage::Windows1252);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogLine record;
        EXPECT_EQ(reader.toLogLine(c.line, 2026, record), c.record);
        LogTestRecord items;
        EXPECT_EQ(LogTestRecord::from(c.line, items), c.items);
        DailyLogLine daily;
        EXPECT_EQ(daily.split(QString::fromLatin1(c.line), 2026), c.daily);
        AsciiLogLine plain;
        EXPECT_EQ(plain.read(c.line, 2026), c.record);
    }

    // After an empty optional field LogLine takes no more; the items go on.
    const QByteArray line = "Smith, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, , A13, -5";
    LogLine record;
    ASSERT_TRUE(reader.toLogLine(line, 2026, record));
    EXPECT_TRUE(record.RRes.trimmed().isEmpty() && record.Station.isEmpty() && record.GmtTimeDiff.isEmpty());
    const LogFields fields(line);
    EXPECT_EQ(fields[11], "A13");
    EXPECT_EQ(fields[12], "-5");
}

// A blank is what QChar::isSpace takes as space, to every reader; the readers of the bytes see
// only those of ASCII, as they read without the code page, so a no-break space of the code page
// is a blank to the readers of the text alone.
TEST(LogRoads, EveryReaderTrimsTheSameBlanksAndTheBytesOnlyThoseOfAscii)
{
    const struct {
        QByteArray blank;
        QByteArray bytesField;  // the first name, as the readers of the bytes take it
    } cases[] = {
        {" ", "John"}, {"\t", "John"}, {"\v", "John"}, {"\f", "John"}, {" \t\v\f", "John"},
        {"\xA0", "\xA0John\xA0"},
    };
    const LogReader reader(QString(), CodePage::Windows1252);
    for (const auto& c : cases) {
        const QByteArray line = "Smith, " + c.blank + "John" + c.blank
                                + ", A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75, A13, -5";
        SCOPED_TRACE(line.toPercentEncoding(" ,").toStdString());
        EXPECT_EQ(LogFields(line)[1], c.bytesField);
        LogTestRecord items;
        ASSERT_EQ(LogTestRecord::from(line, items), Read::Record);
        EXPECT_EQ(items.firstName, c.bytesField);
        AsciiLogLine plain;
        if (plain.read(line, 2026)) {
            EXPECT_EQ(plain.firstName, c.bytesField);
        }

        LogLine record;
        ASSERT_TRUE(reader.toLogLine(line, 2026, record));
        EXPECT_EQ(record.FName, QStringLiteral("John"));
        DailyLogLine daily;
        ASSERT_EQ(daily.split(reader.decode(line), 2026), Split::Line);
        EXPECT_EQ(daily.firstName, QStringLiteral("John"));
    }
}

}  // namespace
}  // namespace korvale
