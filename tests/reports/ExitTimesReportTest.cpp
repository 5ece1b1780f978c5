#include "reports/ExitTimesReport.h"

#include "CaseFolders.h"
#include "ListingTestLog.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/LogLine.h"
#include "reports/ListingLines.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::LogTxt;
using test::ListingLogLine;

const QString IndivTxt = QStringLiteral("INDIV.TXT");
const QString IndivCsv = QStringLiteral("INDIV.CSV");

// Each case folder holds the pair the listing must write from the shared test log, laid out
// by hand; every form the log may take gives the same pair.
TEST(ExitTimesReport, EachCaseFolderIsWrittenByteForByte)
{
    struct Case {
        const char* folder;
        ReportKind kind;
        int firstDay;
        int lastDay;
        const char* employee;
    };
    const Case cases[] = {
        // Both days: Kim goes out before midnight, Park (B-77) after it.
        {"individual-across-midnight", ReportKind::IndividualLog, 14, 15, ""},
        // The second day alone: Park's exit finds no entry and is listed by itself.
        {"daily-second-day", ReportKind::DailyLog, 15, 15, ""},
        {"one-employee", ReportKind::IndividualLog, 14, 15, "Park, Min"},
    };
    for (const test::LogForm& log : test::SharedFixtureLogForms()) {
        SCOPED_TRACE(log.name);
        test::ForEachCaseFolder("ExitTimesReport", cases, [&](const Case& c, const test::FolderCase& folder) {
            test::TestProgram t;
            t.folder.write(LogTxt, log.bytes);
            ReportParameters parameters;
            parameters.ReportStart = test::MarchDay(c.firstDay);
            parameters.ReportStop = test::MarchDay(c.lastDay);
            parameters.ReportEmployeeName = QString::fromUtf8(c.employee);

            const ReportStatus status = WriteLogReportWithExitTimes(PrepareLogListing(t.program, parameters, c.kind));

            EXPECT_TRUE(status.ok()) << status.failure.toStdString();
            EXPECT_EQ(status.skippedLogLines, 1);  // the line cut short
            EXPECT_TRUE(folder.matches(t.folder));
        });
    }
}

class ExitTimesRun : public ::testing::Test {
protected:
    ExitTimesRun()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        parameters.ReportStart = test::MarchDay(15);
        parameters.ReportStop = test::MarchDay(15);
    }

    ReportStatus run() { return WriteLogReportWithExitTimes(PrepareLogListing(t.program, parameters, ReportKind::IndividualLog)); }

    QList<QByteArray> lines(const QString& file)
    {
        QList<QByteArray> all = t.folder.read(file).split('\n');
        all.removeLast();  // after the last line end
        return all;
    }

    test::TestProgram t;
    ReportParameters parameters;
};

// The columns of the exit date and time, at the end of a text line (before its CR).
std::string exitColumns(const QByteArray& line)
{
    return line.chopped(1).right(20).toStdString();
}

TEST_F(ExitTimesRun, AnEmployeeIsTheWorkGroupAndTheNumberTogether)
{
    t.folder.write(LogTxt, ListingLogLine("Ames", "Al", "A-123", "03-15-2026", "08:00:00")
                               + ListingLogLine("Bell", "Bo", "B-123", "03-15-2026", "09:00:00")
                               + ListingLogLine("Ames", "Al", "A-123", "03-15-2026", "17:00:00", "Out"));
    ASSERT_TRUE(run().ok());
    const QList<QByteArray> text = lines(IndivTxt);
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(exitColumns(text[0]), " 3/15/2026, 17:00:00");
    EXPECT_EQ(exitColumns(text[1]), "         -,        -");
}

// Two employees whose keys differ in one byte alone, first or last, are two employees at any
// length of key: the exit goes to its own employee's entry.
TEST_F(ExitTimesRun, KeysDifferingInOneByteAreTwoEmployeesAtAnyLength)
{
    for (const int length : {1, 3, 6, 7, 12, 14, 15, 20}) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(testing::Message() << length << (first ? " first" : " last"));
            const QByteArray id = "W-" + QByteArray(length, '7');
            QByteArray other = id;
            other[first ? 2 : id.size() - 1] = '8';
            t.folder.write(LogTxt, ListingLogLine("Ames", "Al", id.constData(), "03-15-2026", "08:00:00")
                                       + ListingLogLine("Bell", "Bo", other.constData(), "03-15-2026", "09:00:00")
                                       + ListingLogLine("Ames", "Al", id.constData(), "03-15-2026", "17:00:00", "Out"));
            ASSERT_TRUE(run().ok());
            const QList<QByteArray> text = lines(IndivTxt);
            ASSERT_EQ(text.size(), 2);
            EXPECT_EQ(exitColumns(text[0]), " 3/15/2026, 17:00:00");
            EXPECT_EQ(exitColumns(text[1]), "         -,        -");
        }
    }
}

// An entry's line with its exit is laid out as a whole, however far its names push the exit
// columns to the right.
TEST_F(ExitTimesRun, AnEntryWithItsExitIsLaidOutAsAWhole)
{
    const QByteArray entries[] = {
        ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "08:00:00"),
        ListingLogLine("Abernathy-Wolfeschlegel-Steinhausen", "Maximilian Alexander", "A-12345678901234567890",
                       "03-15-2026", "08:00:00"),
    };
    for (const QByteArray& entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        const QByteArray exit = QByteArray(entry).replace("Wok, Lok, Rok, 001.25, 002.50, 003.75",
                                                          "Out,  *,  *,     *,     *,     *").replace("08:00", "17:30");
        t.folder.write(LogTxt, entry + exit);
        ASSERT_TRUE(run().ok());
        LogLine record;
        ASSERT_TRUE(record.ParseLine(QString::fromLatin1(entry.chopped(2)), 2026));
        record.ExitDate = QDate(2026, 3, 15);
        record.ExitTime = QTime(17, 30);
        EXPECT_EQ(t.folder.read(IndivTxt), record.FillLine(t.formats).toLatin1() + "\r\n");
    }
}

TEST_F(ExitTimesRun, AnExitRightBeforeATestOfTheSameEmployeeIsDropped)
{
    // The exit cannot close the later test; it is released while the test is held, near it.
    t.folder.write(LogTxt, ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "08:00:00", "Out")
                               + ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "08:00:20"));
    ASSERT_TRUE(run().ok());
    const QList<QByteArray> text = lines(IndivTxt);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].contains("08:00:20, Wok")) << text[0].toStdString();
    EXPECT_EQ(exitColumns(text[0]), "         -,        -");
}

// A long listing is laid out in batches side by side; every line keeps its place and its exit,
// past the employees that make the table of their numbers grow, short keys and long alike.
TEST_F(ExitTimesRun, ALongListingKeepsItsOrderAndItsExits)
{
    constexpr int Employees = 40000;
    const auto time = [](int seconds) {
        return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")).toLatin1();
    };
    QByteArray log;
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < Employees; ++n) {
            const QByteArray name = "Emp" + QByteArray::number(n);
            const QByteArray id = (n % 2 ? "A-" : "LONG-WORK-GROUP-") + QByteArray::number(n);
            log += ListingLogLine(name.constData(), "Al", id.constData(), "03-15-2026",
                                  time(pass * 43200 + n).constData(), pass == 0 ? "Wok" : "Out");
        }
    }
    t.folder.write(LogTxt, log);
    ASSERT_TRUE(run().ok());
    const QList<QByteArray> text = lines(IndivTxt);
    const QList<QByteArray> csv = lines(IndivCsv);
    ASSERT_EQ(text.size(), Employees);
    ASSERT_EQ(csv.size(), Employees);
    for (int n = 0; n < Employees; ++n) {
        const QByteArray name = "Emp" + QByteArray::number(n) + ",";
        ASSERT_TRUE(text[n].startsWith(name)) << n << ": " << text[n].toStdString();
        ASSERT_EQ(exitColumns(text[n]), " 3/15/2026, " + time(43200 + n).toStdString()) << n;
        ASSERT_EQ(csv[n], SqueezeListingBlanks(text[n].chopped(1)) + "\r") << n;
    }
}

TEST_F(ExitTimesRun, NothingSelectedWritesOneBlankLineIntoEachFile)
{
    t.folder.write(LogTxt, ListingLogLine("Ames", "Al", "A-1", "03-14-2026", "08:00:00"));
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(t.folder.read(IndivTxt), " \r\n");
    EXPECT_EQ(t.folder.read(IndivCsv), " \r\n");
}

TEST_F(ExitTimesRun, SelectsByWorkGroupAndExactNameAndDateWhateverItsForm)
{
    t.folder.write(LogTxt, ListingLogLine("Ames", "Al", "A-1", "3/15/26", "08:00:00")
                               + ListingLogLine("ames", "Al", "A-2", "03-15-2026", "08:01:00")
                               + ListingLogLine("Ames", "Al", "C-3", "03-15-2026", "08:02:00")
                               + ListingLogLine("Ames", "Al", "B-4", "03-16-2026", "08:03:00")
                               + ListingLogLine("Ames", "Al", "4", "03-15-2026", "08:04:00")
                               + ListingLogLine("Ames", "Al", "B-5", "03-15-2026", "08:05:00"));
    parameters.ReportWorkGroup = QStringLiteral("A;B");
    parameters.ReportEmployeeName = QStringLiteral("Ames, Al");
    ASSERT_TRUE(run().ok());
    const QList<QByteArray> text = lines(IndivTxt);
    ASSERT_EQ(text.size(), 2);
    EXPECT_TRUE(text[0].contains("A-1,")) << text[0].toStdString();
    EXPECT_TRUE(text[1].contains("B-5,")) << text[1].toStdString();
}

TEST_F(ExitTimesRun, TheCommaSeparatedLineLosesTheBlanksInsideItsFields)
{
    t.folder.write(LogTxt, ListingLogLine("Van Dyke", "Mary Ann", "B-77:4455", "03-15-2026", "08:00:00", "W- "));
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(t.folder.read(IndivCsv),
              "VanDyke, MaryAnn, B-77:4455, 3/15/2026, 08:00:00, W-, Lok, Rok, 001.25, 002.50, 003.75, A01, -5, -, -\r\n");
}

TEST_F(ExitTimesRun, AFailureNamesTheStepAndShowsTheDetailOnlyToTheAdministrator)
{
    t.folder.write(IndivTxt, "an older listing\r\n");
    ReportStatus status = run();
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.failure, QStringLiteral(" Error opening Log file to read for daily report"));
    EXPECT_FALSE(t.folder.exists(IndivTxt));
    EXPECT_FALSE(t.folder.exists(IndivCsv));

    t.program.login.AdminUnlocked = FlagTrue;
    status = run();
    EXPECT_TRUE(status.failure.startsWith(QStringLiteral(" Error opening Log file to read for daily report\r\nError # ")))
        << status.failure.toStdString();
}

}  // namespace
}  // namespace korvale
