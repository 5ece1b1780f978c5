#include "reports/AsciiLogLine.h"

#include "common/LogLine.h"
#include "platform/LocaleFormats.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// A plain line is read and laid out byte for byte as LogLine reads and lays it out; any line
// it does not take is one LogLine passes over, or one outside printable ASCII.
TEST(AsciiLogLine, ReadsAndLaysOutAsLogLineDoes)
{
    const struct {
        const char* line;
        bool plain;  // taken here rather than left to LogLine
    } cases[] = {
        {"Smith, John, ENG-1001          , 03-15-2026, 08:00:05, Wok, Lok, Rok, 001.25, 002.50, 003.75, A13, -5", true},
        {"Smith, John, ENG-1001, 03-15-2026, 17:30:00, Out, *, *, *, *, *, A13, -5", true},
        {"Smith, John, ENG-1001, 03-15-2026, 17:30:00, out, *, *, *, *, *", true},
        {"Smith, John, ENG-1001, 03-15-2026, 09:00:00, ComFail, *, *, *, *, *, A13, -5", true},
        {"Smith, John, ENG-1001, 03-15-2026, 09:00:00, comFAIL, *, *, *, *, *", true},
        // Without a work group, with a dash first, with the ID left blank.
        {"Smith, John, 1001, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true},
        {"Smith, John, -1001, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true},
        {"Smith, John, , 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true},
        // Names long enough to push every column right.
        {"Abernathy-Wolfeschlegel-Steinhausen, Maximilian Alexander, A-12345678901234567890, 03-15-2026, "
         "08:00:00, Whi, Llo, Rok, 014.38, 011.00, 011.01, STATION-NAME-LONG, +10",
         true},
        // Short fields filled, blanks around fields, a station without a difference, a time
        // without seconds, a date of another form.
        {"  Smith ,  John  ,  A-1  ,  03-15-2026  ,  8:00  ,  W , L, R, 1, 2, 3  ,  A13  ", true},
        {"Smith, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75, A13", true},
        {"Smith, John, A-1, 3/15/2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true},
        {"Smith, John, A-1, 02-30-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", true},
        {"Smith, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, , A13, -5", true},
        // Blanks around the work group's dash, a dash in the ID, a field after the difference.
        {"Smith, John,  ENG - 1001  , 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75, A13, -5", true},
        {"Smith, John, ENG-10-01, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75, A13, -5, more, more", true},
        // Passed over by LogLine: no record, a field missing, no valid date or time.
        {"*, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
        {"", false},
        {"Smith, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25", false},
        {"Smith, John, A-1, 03-15-2026, 25:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
        {"Smith, John, A-1, someday, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
        {"Smith,    , A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
        // Left to LogLine: a tab, a letter outside ASCII.
        {"Smith,\tJohn, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
        {"Sm\xE9th, John, A-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1.25, 2.5, 3.75", false},
    };
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        const LocaleFormats formats(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            AsciiLogLine plain;
            ASSERT_EQ(plain.read(c.line, 2026), c.plain);
            if (!c.plain)
                continue;
            LogLine record;
            ASSERT_EQ(record.ParseLine(QString::fromLatin1(c.line), 2026), FlagTrue);
            EXPECT_EQ(plain.date, record.LogDate);
            EXPECT_EQ(plain.time, record.LogTime);
            EXPECT_EQ(plain.exit, record.bExit != 0);
            EXPECT_EQ(QString::fromLatin1(plain.lastName), record.LName);
            EXPECT_EQ(QString::fromLatin1(plain.firstName), record.FName);
            EXPECT_EQ(QString::fromLatin1(plain.workgroup), record.Workgroup);
            EXPECT_EQ(QString::fromLatin1(plain.id), record.ID);
            QByteArray text = "left from the line before";
            plain.fillLine(text, formats.shortDate(plain.date).toLatin1());
            EXPECT_EQ(text.toStdString(), record.FillLine(formats).toStdString());
        }
    }
}

}  // namespace
}  // namespace korvale
