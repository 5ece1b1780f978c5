/*
 * Tests the certification report, which lists employees whose certification has run out by
 * ReportDate into CERTIF.TXT and CERTIF.CSV. Employees can be filtered by work groups or by one
 * employee index. Each run goes through test::RunToEnd with the job from CertificationReportToRun.
 * Golden folders check exact bytes, and the CertificationRun fixture adds employees named Al and
 * reads back the listed last names. Other tests cover number widths, locale date forms, failures
 * shown in a box or logged when unattended, and a prepared job written on a worker thread.
 */
#include "reports/CertificationReport.h"

#include "CaseFolders.h"
#include "EmployeeBuilder.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvale {
namespace {

const QString CertifTxt = QStringLiteral("CERTIF.TXT");
const QString CertifCsv = QStringLiteral("CERTIF.CSV");

struct GoldenCase {
    const char* folder;
    // A semicolon-separated list of work groups. An empty list means every group.
    const char* workGroups;
    qint32 employee;
};

// Each case folder holds the pair the report must write from the shared names file on
// 15 March 2026, laid out by hand: certifications that ran out before, on and after that day.
TEST(CertificationReport, EachCaseFolderIsWrittenByteForByteFromTheSharedNames)
{
    const GoldenCase cases[] = {
        {"every-group", "", ReportParameters::AllEmployees},
        {"groups-a-and-c", "A;C", ReportParameters::AllEmployees},
        {"one-employee", "", 3},
    };
    test::ForEachCaseFolder("CertificationReport", cases, [&](const GoldenCase& c, const test::FolderCase& folder) {
        test::TestProgram t;
        ASSERT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt}));
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(7, 30, 15)));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        ReportParameters parameters;
        // The report day is 15 March while the clock reads 16 March, so certifications ending
        // between the two tell them apart.
        parameters.ReportDate = QDate(2026, 3, 15);
        parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);
        parameters.ReportEmployeeIndex = c.employee;

        const ReportStatus status = test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters));

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_TRUE(folder.matches(t.folder));
        EXPECT_TRUE(t.ui.boxes.empty());
        EXPECT_EQ(t.ui.busyDepth, 0);
    });
}

class CertificationRun : public ::testing::Test {
protected:
    CertificationRun()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        // The clock, not ReportDate, gives the "as of" time in the heading, 20 March 14:05:09.
        parameters.ReportDate = QDate(2026, 3, 15);
    }

    void add(const char* last, const char* id, QDate expires)
    {
        // Every employee gets certification "1", and only the expiry date varies.
        t.program.employees.append(test::EmployeeBuilder().names(last, "Al").id(id).certified("1", expires).build());
    }

    // The last names listed in CERTIF.TXT, in their order.
    QStringList listed()
    {
        QStringList names;
        const QList<QByteArray> lines = t.folder.read(CertifTxt).split('\n');
        for (qsizetype i = 4; i < lines.size() - 1; ++i)
            names << QString::fromLatin1(lines[i].mid(5, lines[i].indexOf(',') - 5));
        return names;
    }

    test::TestProgram t;
    ReportParameters parameters;
};

TEST_F(CertificationRun, ListsWhoseCertificationRanOutByTheDayInTheChosenGroupsOrEmployee)
{
    const QDate day(2026, 3, 15);
    add("OnTheDay", "A-1", day);
    add("DayAfter", "A-2", day.addDays(1));
    add("LongAgo", "B-3", QDate(2019, 6, 30));
    add("LowerCase", "a-4", day);
    add("NoGroup", "5", day);
    add("NeverSet", "C-6", QDate());
    // The work group is the part before the dash. "a-4" does not match "A" and "AB-7" matches
    // neither "A" nor "B", so the match is whole and case-sensitive. "5" has no group.
    add("Grouped", "AB-7", day);
    struct Case {
        const char* workGroups;
        qint32 employee;
        const char* expected;  // last names listed, joined by ";"
    } cases[] = {
        {"", ReportParameters::AllEmployees, "OnTheDay;LongAgo;LowerCase;NoGroup;NeverSet;Grouped"},
        {"A;B", ReportParameters::AllEmployees, "OnTheDay;LongAgo"},
        {" A , C ", ReportParameters::AllEmployees, "OnTheDay;NeverSet"},
        {"", 2, "LongAgo"},
        {"A", 2, ""},  // the employee chosen is not in the group
        {"", 1, ""},   // the employee chosen is not expired yet
        {"", ReportParameters::NoSuchEmployee, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workGroups);
        SCOPED_TRACE(c.employee);
        parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);
        parameters.ReportEmployeeIndex = c.employee;

        ASSERT_TRUE(test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters)).ok());

        const QStringList names = listed();
        EXPECT_EQ(names.join(u';'), QLatin1StringView(c.expected));
        // The CSV has its date line plus one line per listed employee.
        EXPECT_EQ(t.folder.read(CertifCsv).count('\n'), names.size() + 1);
    }
}

// No date at all is the day the files write for it, long expired.
TEST_F(CertificationRun, NumbersGrowPastTheirPositionsAndNoDateIsTheZeroDate)
{
    // The 1001 rows test numbers growing past three positions. The last row has no date at all.
    for (int n = 0; n < 1000; ++n)
        add("Last", "A-1", QDate(2026, 1, 2));
    add("Last", "A-1", QDate());
    ASSERT_TRUE(test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters)).ok());

    const QList<QByteArray> text = t.folder.read(CertifTxt).split('\n');
    ASSERT_EQ(text.size(), 4 + 1001 + 1);
    // Numbers are right-aligned in three positions, so "  1" and "999" fill them and "1000" pushes
    // the row right.
    EXPECT_TRUE(text[4].startsWith("  1  Last, Al, ")) << text[4].toStdString();
    EXPECT_TRUE(text[4].endsWith(" A-1 1, 1/2/2026\r")) << text[4].toStdString();
    EXPECT_TRUE(text[1002].startsWith("999  Last, ")) << text[1002].toStdString();
    EXPECT_TRUE(text[1003].startsWith("1000  Last, ")) << text[1003].toStdString();
    EXPECT_TRUE(text[1004].startsWith("1001  Last, ")) << text[1004].toStdString();
    // A date never set is written as 12/30/1899, and as 12/30/99 in the CSV. TXT dates drop
    // leading zeros, while the CSV date line keeps them.
    EXPECT_TRUE(text[1004].endsWith(" A-1 1, 12/30/1899\r")) << text[1004].toStdString();
    const QList<QByteArray> csv = t.folder.read(CertifCsv).split('\n');
    EXPECT_EQ(csv[0], "03/15/2026\r");
    EXPECT_EQ(csv[1], " 1, Last, Al, A-1, 1, 1/2/26\r");
    EXPECT_EQ(csv[1001], " 1001, Last, Al, A-1, 1, 12/30/99\r");
}

TEST_F(CertificationRun, DatesTakeTheSeparatorAndLongFormOfTheLocale)
{
    // German formats change the separator to '.' and the long heading date to German, while the
    // numeric order stays month, day, year: 1 March shows as 3.1.2026.
    t.formats = LocaleFormats(QLocale(QLocale::German, QLocale::Germany));
    t.program.employees.append(
        test::EmployeeBuilder().names("Weber", "Jo").id("A-1").certified("2", QDate(2026, 3, 1)).build());

    ASSERT_TRUE(test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters)).ok());

    const QList<QByteArray> text = t.folder.read(CertifTxt).split('\n');
    const QString heading = QString::fromLatin1(text[0]);
    EXPECT_TRUE(heading.startsWith(QStringLiteral("  ESD Protection Test Certification Report for Sonntag, 15. M")))
        << heading.toStdString();
    EXPECT_TRUE(heading.endsWith(QStringLiteral("    as of 20.03.2026 14:05:09\r"))) << heading.toStdString();
    EXPECT_TRUE(text[4].endsWith(" A-1 2, 3.1.2026\r")) << text[4].toStdString();
    const QList<QByteArray> csv = t.folder.read(CertifCsv).split('\n');
    EXPECT_EQ(csv[0], "03.15.2026\r");
    EXPECT_EQ(csv[1], " 1, Weber, Jo, A-1, 2, 3.1.26\r");
}

TEST_F(CertificationRun, AnEmptyTableWritesTheHeadingAndTheDateLineOnly)
{
    ASSERT_TRUE(test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters)).ok());

    // With nobody listed, TXT holds only its four heading lines and CSV only its date line.
    EXPECT_EQ(t.folder.read(CertifTxt).count("\r\n"), 4);
    EXPECT_EQ(t.folder.read(CertifCsv), "03/15/2026\r\n");
}

TEST_F(CertificationRun, AMissingReportFolderIsToldAndLeavesNoPairBehind)
{
    add("Smith", "A-1", QDate(2026, 1, 1));
    // A CSV left from an earlier run is planted to show that a failed run removes it.
    t.folder.write(CertifCsv, "last run's twin\r\n");
    // The TXT path points into a folder that does not exist, so opening it fails.
    t.program.files.CertifTxtPath = t.folder.path() + QStringLiteral("missing/CERTIF.TXT");
    t.ui.boxAnswers.push_back(BoxAnswer::Ok);

    const ReportStatus status = test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters));

    EXPECT_FALSE(status.ok());
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_TRUE(t.ui.boxes[0].text.startsWith(
        QStringLiteral(" Error opening certification report file to write: Error # ")))
        << t.ui.boxes[0].text.toStdString();
    EXPECT_FALSE(t.folder.exists(CertifCsv));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_F(CertificationRun, AnUnattendedFailureGoesToTheOperationsLog)
{
    t.program.files.CertifCsvPath = t.folder.path() + QStringLiteral("missing/CERTIF.CSV");

    // An unattended run shows no box. The error goes to OPERATION.TXT, and the TXT written before
    // the failing CSV is removed.
    EXPECT_FALSE(test::RunToEnd(t.program, CertificationReportToRun(t.program, parameters), ReportAudience::Unattended).ok());

    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT"))
                    .contains(" Error opening certification report .CSV file to write: "));
    EXPECT_FALSE(t.folder.exists(CertifTxt));
}

// The writer works on what was taken when the run was prepared.
TEST_F(CertificationRun, TheReportIsWrittenFromTheSnapshotTakenBeforeIt)
{
    add("Smith", "A-1", QDate(2026, 1, 1));
    const CertificationReportJob job = PrepareCertificationReport(t.program, parameters);
    // The name and the expiry, now after the report day, are changed once the job is prepared. The
    // listing still shows Smith, so the job holds what was read at preparation.
    t.program.employees[0].EmpLastName = QStringLiteral("Changed");
    t.program.employees[0].EmpCertExpires = QDate(2030, 1, 1);

    ReportStatus status;
    std::thread worker([&] { status = WriteCertificationReport(job); });
    worker.join();

    ASSERT_TRUE(status.ok());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Smith")});
}

}  // namespace
}  // namespace korvale
