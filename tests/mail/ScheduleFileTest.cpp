#include "mail/ScheduleFile.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using Type = ScheduledReportType;

ScheduleRead readFile(const QByteArray& bytes, CodePage codePage = CodePage::Windows1252)
{
    return ReadScheduleText(bytes, codePage);
}

QByteArray fileBytes(const QString& text, bool* cleaned = nullptr, CodePage codePage = CodePage::Windows1252)
{
    return ScheduleFileBytes(text, codePage, cleaned);
}

// The same lines, the work group and address list an entry was given by default ("ALL ",
// "no ") taken as the tokens its display writes.
void expectSameTable(const ScheduleTable& actual, const ScheduleTable& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        const ScheduleLine& a = actual[i];
        const ScheduleLine& e = expected[i];
        EXPECT_EQ(a.CommentText, e.CommentText) << i;
        EXPECT_EQ(a.DayBits, e.DayBits) << i;
        EXPECT_EQ(a.DueTime, e.DueTime) << i;
        EXPECT_EQ(a.ZoneHours, e.ZoneHours) << i;
        EXPECT_EQ(a.ReportType, e.ReportType) << i;
        EXPECT_EQ(a.ReportParameter, e.ReportParameter) << i;
        EXPECT_EQ(a.WorkGroup.trimmed(), e.WorkGroup.trimmed()) << i;
        EXPECT_EQ(a.EmailList.trimmed(), e.EmailList.trimmed()) << i;
        EXPECT_EQ(a.LastRunDate, e.LastRunDate) << i;
        EXPECT_EQ(a.LastRunTime, e.LastRunTime) << i;
    }
}

ScheduleLine readOne(const char* line)
{
    const ScheduleRead read = readFile(QByteArray(line) + "\r\n");
    EXPECT_FALSE(read.error) << line << ": " << read.error->text.toStdString();
    EXPECT_EQ(read.table.size(), 1u);
    return read.table.empty() ? ScheduleLine() : read.table.front();
}

QString errorOf(const QByteArray& text)
{
    const ScheduleRead read = readFile(text);
    return read.error ? read.error->text : QString();
}

TEST(ScheduleFile, DaysAreFoundAnywhereInTheirToken)
{
    const struct {
        const char* days;
        quint16 bits;
    } cases[] = {
        {"saturday", ScheduleDay::Saturday | ScheduleDay::Tuesday},
        {"first", ScheduleDay::FirstOfMonth},
        {"last", ScheduleDay::LastOfMonth},
        {"mo,we,fr", ScheduleDay::Monday | ScheduleDay::Wednesday | ScheduleDay::Friday},
        {"MonWedFri", ScheduleDay::Monday | ScheduleDay::Wednesday | ScheduleDay::Friday},
        {"weekdays", ScheduleDay::Wednesday},
        {"mo-fr", ScheduleDay::Monday | ScheduleDay::Friday},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readOne((QByteArray(c.days) + " 7:00 ex").constData()).DayBits, c.bits) << c.days;
    EXPECT_EQ(errorOf("daily 7:00 ex\r\n"), QStringLiteral("Did not find a legitimate day in line  1"));
}

TEST(ScheduleFile, TimesZonesAndReportTokens)
{
    const struct {
        const char* line;
        qint16 due;
        qint16 zone;
        Type type;
        double parameter;
    } cases[] = {
        {"mo 8:75 ex", 915, NoZone, Type::Exception, 0},  // minutes past 59 carry
        {"mo 7:00G-5 ex", 700, -5, Type::Exception, 0},
        {"mo 7:00G+2.5 ex", 700, 2, Type::Exception, 0},
        {"mo 7:00G ex", 700, NoZone, Type::Exception, 0},
        {"mo 7:00g-5 ex", 700, NoZone, Type::Exception, 0},
        {"mo 0:00 ex24", 0, NoZone, Type::Exception, 24},
        {"mo 7:00 m3", 700, NoZone, Type::M3Task, 3},
        {"mo 7:00 2exception48", 700, NoZone, Type::TwoException, 48},
        {"mo 7:00 ex-6", 700, NoZone, Type::Exception, -6},
        {"mo 7:00 ex1.5", 700, NoZone, Type::Exception, 1.5},
        {"mo 7:00 ex876600", 700, NoZone, Type::Exception, MaxReportHours},
        {"mo 7:00 OPERATIONS", 700, NoZone, Type::OperationMsg, 0},
        {"mo 7:00 ndownload", 700, NoZone, Type::NDownloadNam, 0},
    };
    for (const auto& c : cases) {
        const ScheduleLine line = readOne(c.line);
        EXPECT_EQ(line.DueTime, c.due) << c.line;
        EXPECT_EQ(line.ZoneHours, c.zone) << c.line;
        EXPECT_EQ(line.ReportType, c.type) << c.line;
        EXPECT_EQ(line.ReportParameter, c.parameter) << c.line;
    }
    EXPECT_EQ(errorOf("mo 24:00 ex"), QStringLiteral("Did not find a legitimate time in line  1"));
    EXPECT_EQ(errorOf("mo 8:5 ex"), QStringLiteral("Did not find a time in line  1"));
    EXPECT_EQ(errorOf("mo 12345: ex"), QStringLiteral("Did not find a legitimate time in line  1"));
    EXPECT_EQ(errorOf("mo 7:00 xyz"), QStringLiteral("Did not find a report type in line  1"));
    // More hours than a report can cover is no period: refused with the line, never overflowed.
    for (const char* report : {"ex1e20", "ex1e17", "2e-876601", "ex9999999999999999999999"}) {
        EXPECT_EQ(errorOf(QByteArray("mo 7:00 ex\r\nTu 07:00 ") + report + " ALL qa@example.com\r\n"),
                  QStringLiteral("Did not find a legitimate number of hours in line  2"))
            << report;
    }
}

TEST(ScheduleFile, WorkGroupMailAndStampTokens)
{
    ScheduleLine line = readOne("mo 7:00 ex SALES a@example.com;b@example.com   12/5/2026  07:00");
    EXPECT_EQ(line.WorkGroup, QStringLiteral("SALES"));
    EXPECT_EQ(line.EmailList, QStringLiteral("a@example.com;b@example.com"));
    EXPECT_EQ(line.LastRunDate, QDate(2026, 12, 5));
    EXPECT_EQ(line.LastRunTime, QTime(7, 0));

    // A lone fourth token is no work group without an address list.
    line = readOne("mo 7:00 ex SALES");
    EXPECT_EQ(line.WorkGroup, QStringLiteral("ALL "));
    EXPECT_EQ(line.EmailList, QStringLiteral("no "));
    // The whole rest is the address list when no stamp follows.
    EXPECT_EQ(readOne("mo 7:00 ex ALL a@x.org").EmailList, QStringLiteral("a@x.org"));

    // An address that would not reach the server as written is refused with its line.
    for (const char* addresses : {"Boss<boss@example.com>", "boss@example.com>", "qa@example.com,boss@example.com",
                                  "qa@example.com;<boss@example.com"}) {
        for (const char* stamp : {"", " 12/5/2026 07:00"}) {
            EXPECT_EQ(errorOf(QByteArray("mo 7:00 ex\r\nTu 07:00 Daily ALL ") + addresses + stamp + "\r\n"),
                      QStringLiteral("Did not find a legitimate e-mail address (one without <, > or a comma) in line  2"))
                << addresses << stamp;
        }
    }
}

TEST(ScheduleFile, DisplaysFixedColumnsThatReadBackTheSame)
{
    const ScheduleRead read = readFile("MoTuWeThFr 07:00 ex24 ALL no 12/5/2026 07:00\r\n"
                                       "fi 6:30G-5 monthly\r\n"
                                       "; a comment\r\n"
                                       "mo 8:75 ex\r\n");
    ASSERT_FALSE(read.error);
    const QString text = ScheduleDisplayText(read.table);
    EXPECT_EQ(text, QStringLiteral("MoTuWeThFr     07:00     Exception24      ALL no        12/5/2026 07:00\r\n"
                                   "Fi             06:30G-05 Monthly          ALL  no  \r\n"
                                   "; a comment\r\n"
                                   "Mo             09:15     Exception        ALL  no  \r\n"));
    const ScheduleRead again = readFile(fileBytes(text));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.table[3].DueTime, 915);
    // After one more display the text no longer changes.
    const QString second = ScheduleDisplayText(again.table);
    EXPECT_EQ(ScheduleDisplayText(readFile(fileBytes(second)).table), second);
}

TEST(ScheduleFile, ARunAtMidnightKeepsItsStamp)
{
    ScheduleLine line = readOne("mo 0:00 ex");
    line.LastRunDate = QDate(2026, 3, 16);
    line.LastRunTime = QTime(0, 0, 0);
    const ScheduleRead read = readFile(fileBytes(ScheduleDisplayText({line})));
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.table[0].LastRunDate, QDate(2026, 3, 16));
    EXPECT_EQ(read.table[0].LastRunTime, QTime(0, 0));
}

TEST(ScheduleFile, LinesThatArePassedOver)
{
    // One word: an empty slot that never runs, displayed without days at 00:00.
    ScheduleLine word = readOne("hello");
    EXPECT_EQ(word.DayBits, 0);
    EXPECT_EQ(word.ReportType, Type::None);
    EXPECT_EQ(ScheduleDisplayText({word}), QStringLiteral("00:00") + QString(24, u' ') + QStringLiteral("\r\n"));
    // Days and time only: the days stay, the time does not.
    const ScheduleLine daysTime = readOne("mo 07:00");
    EXPECT_EQ(daysTime.DayBits, ScheduleDay::Monday);
    EXPECT_EQ(daysTime.DueTime, 0);
    EXPECT_EQ(daysTime.ReportType, Type::None);
}

TEST(ScheduleFile, BlankLinesAndLength)
{
    QByteArray thirty;
    for (int i = 0; i < 25; ++i)
        thirty += "; line\r\n";
    thirty += "\r\n\r\n\r\n\r\n\r\n";
    EXPECT_EQ(readFile(thirty).table.size(), 25u);
    EXPECT_EQ(readFile("\r\n").table.size(), 1u);
    EXPECT_TRUE(readFile("").table.empty());
    EXPECT_EQ(readFile("; a\n; b\n").table.size(), 2u);  // LF alone ends a line too

    // Every line counts, however long the schedule: none is lost at the next save.
    QByteArray many;
    for (int i = 0; i < 1500; ++i)
        many += "mo 7:00 ex\r\n";
    EXPECT_EQ(readFile(many).table.size(), 1500u);
}

TEST(ScheduleFile, AnErrorNamesItsLineAndEndsTheRead)
{
    QByteArray text = "; one\r\nmo 7:00 ex\r\nxx 7:00 ex\r\n";
    for (int i = 0; i < 17; ++i)
        text += "mo 7:00 ex\r\n";
    ScheduleRead read = readFile(text);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->text, QStringLiteral("Did not find a legitimate day in line  3"));
    EXPECT_EQ(read.table.size(), 3u);

    // A stamp that is no date and time is an error like any other, not a shorter table.
    read = readFile("mo 7:00 ex\r\nmo 7:00 ex ALL no 2026-12-05 07:00\r\nmo 8:00 ex\r\n");
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->lineNumber, 2);
}

TEST(ScheduleFile, SavedTextEndsWithOneLineBreak)
{
    EXPECT_EQ(fileBytes(QStringLiteral("mo 7:00 ex   \r\n\r\n")), QByteArray("mo 7:00 ex\r\n"));
    EXPECT_EQ(fileBytes(QStringLiteral("a\nb")), QByteArray("a\r\nb\r\n"));
    // An empty schedule stays empty when read again.
    EXPECT_EQ(fileBytes(QStringLiteral(" \r\n\r\n")), QByteArray());
    EXPECT_TRUE(readFile(fileBytes(ScheduleDisplayText({}))).table.empty());
}

// The demo folder's schedule reads as a new user finds it: its notes as comments and one
// entry, the daily log on working days, mailed to no one.
TEST(ScheduleFile, TheDemoScheduleReadsWithoutError)
{
    QFile file(QStringLiteral(KORVALE_DEMO_FOLDER "GENREPORTS.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ScheduleRead read = readFile(file.readAll());
    ASSERT_FALSE(read.error) << qPrintable(read.error->text);
    std::vector<const ScheduleLine*> entries;
    for (const ScheduleLine& line : read.table) {
        if (!line.isComment())
            entries.push_back(&line);
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->ReportType, ScheduledReportType::DailyLog);
    EXPECT_EQ(entries[0]->DayBits, 0x1F);
    EXPECT_EQ(entries[0]->DueTime, 730);
    EXPECT_LE(entries[0]->EmailList.trimmed().size(), 3) << "the demo mails nothing";
}

TEST(ScheduleFile, WhatIsSavedReadsBackAsTheTableThatWasRead)
{
    const struct {
        const char* bytes;
        CodePage codePage;
        const char16_t* first;  // the display of the first line read
    } cases[] = {
        // Columns separated by tabs, as other editors save them.
        {"MoTuWeThFr\t07:30\tDailyLog\tSALES\tqa@example.com\t12/5/2026\t07:30\r\n", CodePage::Windows1252,
         u"MoTuWeThFr     07:30     DailyLog         SALES qa@example.com 12/5/2026 07:30"},
        // Control characters inside and between tokens: a stray one inside a token or the stamp
        // is dropped, white space and a field separator part two tokens.
        {"fr 8:00 ex\x07 SALES\x01 a@x.org\x7f\x1b 12/5/2026\v8:00\r\n", CodePage::Windows1252,
         u"Fr             08:00     Exception        SALES a@x.org 12/5/2026 08:00"},
        {"mo\x1f" "7:00 ex 24\r\n; \x01 note\r\n", CodePage::Windows1252,
         u"Mo             07:00     Exception        ALL  no  "},
        {"MoTuWeThFr 07:30 Daily\x07Log ALL qa@\x1b" "example.com\r\n", CodePage::Windows1252,
         u"MoTuWeThFr     07:30     DailyLog         ALL qa@example.com "},
        {"fr 8:00 ex SALES a@x.org 12/5/20\x07" "26 08:\x1b" "30\r\n", CodePage::Windows1252,
         u"Fr             08:00     Exception        SALES a@x.org 12/5/2026 08:30"},
        // The letters of the code page above 0x7F, among them those at 0x80 to 0x9F.
        {"; Kosten \x80 und \x84" "Bericht\x93 \x85\r\nmo 7:00 ex\r\n", CodePage::Windows1252,
         u"; Kosten \u20ac und \u201eBericht\u201c \u2026"},
        {"; \xa3\xf3" "d\x9f \x8a\x8c\x8f\r\n", CodePage::Windows1250, u"; \u0141\u00f3d\u017a \u0160\u015a\u0179"},
        // Bytes that are no letter of the code page are read as blanks.
        {"; a\x81\x8d\x8f\x90\x9d" "b\r\n", CodePage::Windows1252, u"; a     b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ScheduleRead read = readFile(c.bytes, c.codePage);
        ASSERT_FALSE(read.error) << qPrintable(read.error->text);
        const QString text = ScheduleDisplayText(read.table);
        EXPECT_EQ(text.split(QStringLiteral("\r\n")).constFirst().toStdString(), QString::fromUtf16(c.first).toStdString());
        bool cleaned = false;
        const ScheduleRead again = readFile(fileBytes(text, &cleaned, c.codePage), c.codePage);
        EXPECT_FALSE(cleaned);
        ASSERT_FALSE(again.error) << qPrintable(again.error->text);
        expectSameTable(again.table, read.table);
    }
}

TEST(ScheduleFile, ControlCharactersAreSavedAsTheReaderReadsThemBetweenTheLineBreaks)
{
    bool cleaned = false;
    EXPECT_EQ(fileBytes(QStringLiteral("mo 7:00 ex\r\nla 8:00 ex\r\n"), &cleaned),
              QByteArray("mo 7:00 ex\r\nla 8:00 ex\r\n"));
    EXPECT_FALSE(cleaned);
    EXPECT_EQ(fileBytes(QStringLiteral("mo\t7:00 e\x1bx\ra\nla\v8:00\u2028" "Daily\aLog\x7f\n"), &cleaned),
              QByteArray("mo 7:00 ex a\r\nla 8:00 DailyLog\r\n"));
    EXPECT_TRUE(cleaned);
}

}  // namespace
}  // namespace korvale
