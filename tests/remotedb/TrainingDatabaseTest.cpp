// The training report read from a training data base: SQLite through its ODBC driver with the
// training program's three tables.
#include "remotedb/TrainingDatabase.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "OdbcDrivers.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "platform/Odbc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Keeping the returned pointer in a namespace-scope constant makes the environment register during
// static initialisation, before any test in this file runs.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// Smith passed two courses, one of them entered twice; Doe's user name has blanks around it;
// Poe's course was completed before 2001 and Kim's course is not in the course list.
const char* const TrainingTables[] = {
    "CREATE TABLE Users (ID INTEGER, UserName VARCHAR(20), FirstName VARCHAR(30), LastName VARCHAR(30))",
    "CREATE TABLE UserCourseInfo (UserID INTEGER, CourseID INTEGER, DateLastCompleted DATE)",
    "CREATE TABLE Courses (ID INTEGER)",
    "INSERT INTO Users VALUES (1, '1234', 'John', 'Smith'), (2, ' 7 ', 'Jane', 'Doe'), (3, '99', 'Ed', 'Poe'), "
    "(4, '77', 'Lee', 'Kim')",
    "INSERT INTO Courses VALUES (10), (11)",
    "INSERT INTO UserCourseInfo VALUES (1, 10, '2026-03-01'), (1, 10, '2026-03-01'), (1, 11, '2026-01-20'), "
    "(2, 10, '2026-02-10'), (3, 10, '2000-06-01'), (4, 12, '2026-03-02')",
};

// Each test gets its own temporary folder and a fresh training.db inside it, filled by SetUp
// before the test body runs.
class TrainingDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connect string is the one later stored in CertDataBasePath, so the tables land in
        // the same file the report reads.
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect(), 5s);
        // A fatal failure here returns from SetUp, and gtest then skips the test body.
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        for (const char* sql : TrainingTables) {
            const odbc::Result<qint64> done = db.value().execute(QString::fromLatin1(sql));
            ASSERT_TRUE(done.ok()) << sql << ": " << done.error().detail().toStdString();
        }
        // Each id is a letter prefix, a dash and digits. The digits match the Users.UserName
        // values. Smith starts at the 2026-03-01 expiry and the others at 2026-01-01, so the test
        // can tell which dates the report raised.
        t.folder.write(
            QStringLiteral("NAMES.TXT"),
            test::namesFileBytes(
                {test::EmployeeBuilder().names("Smith", "John").id("A-1234").certified("1", QDate(2026, 3, 1)).build(),
                 test::EmployeeBuilder().names("Doe", "Jane").id("B-7").certified("1", QDate(2026, 1, 1)).build(),
                 test::EmployeeBuilder().names("Poe", "Ed").id("A-99").certified("1", QDate(2026, 1, 1)).build(),
                 test::EmployeeBuilder().names("Kim", "Lee").id("A-77").certified("1", QDate(2026, 1, 1)).build()}));
        // The employees must be in memory before the report runs, because the report matches the
        // data base rows against them.
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        // A fixed clock makes the report header read 03-15-2026.
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        Settings& s = t.program.settings;
        s.CompanyName = QStringLiteral("Acme");
        s.CertDataBasePath = connect();
        // With 12 months, Doe's course of 2026-02-10 gives 2027-02-10, which replaces the stored
        // 2026-01-01.
        s.CertTrainingMonths = 12;
        // The second test switches this to 3 so that the remote employee table is updated as well.
        s.NamesDbUsage = 1;
    }

    // The report as a Reports command has it written, all on this thread.
    ReportStatus run()
    {
        // PrepareTrainingWriting returns a callable. Calling it at once and passing its result to
        // FinishTrainingReport runs both halves in order on the test thread.
        const TrainingRun done = PrepareTrainingWriting(t.program, {})();
        FinishTrainingReport(t.program, done);
        return done.status;
    }

    QString connect() const
    {
        // The file lives in this test's temporary folder, so no two tests share a data base.
        return QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("training.db")));
    }

    // Certification expiry dates of the names file as it now stands on disk.
    std::vector<QDate> storedExpiries()
    {
        // The names file is reread from disk so the dates reflect what the report wrote, not what
        // was in memory. EXPECT is used because ASSERT cannot return from a function with a value.
        EXPECT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        std::vector<QDate> dates;
        // std::as_const picks the const overload of records().
        for (const EmployeeRecord& e : std::as_const(t.program.employees).records())
            dates.push_back(e.EmpCertExpires);
        return dates;
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
};

TEST_F(TrainingDatabase, PassedCoursesRaiseTheExpiryDatesAndTheNamesFileIsRewritten)
{
    const ReportStatus status = run();

    EXPECT_TRUE(status.ok()) << status.failure.toStdString();
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.ui.boxes.empty());
    const QByteArray txt = t.folder.read(QStringLiteral("TRAINING.TXT"));
    EXPECT_TRUE(txt.startsWith("Acme Certification Training Report as of 03-15-2026\r\n")) << txt.toStdString();
    // Doe's UserName ' 7 ' still matches id B-7 once its blanks are trimmed. The id is printed
    // split into its prefix and number.
    EXPECT_TRUE(txt.contains("\r\nDoe, Jane                     B    7         02/10/2026\r\n")) << txt.toStdString();
    // The duplicated course 10 row and the second course still give Smith a single line.
    EXPECT_EQ(txt.count("Smith, John"), 1);
    // Poe's course from 2000 and Kim's course 12, which is absent from Courses, both keep these
    // employees out of the report.
    EXPECT_FALSE(txt.contains("Poe") || txt.contains("Kim"));
    // Smith keeps the later of his two courses' expiries, whichever the data base gave last.
    EXPECT_EQ(storedExpiries(),
              (std::vector<QDate>{QDate(2027, 3, 1), QDate(2027, 2, 10), QDate(2026, 1, 1), QDate(2026, 1, 1)}));
}

TEST_F(TrainingDatabase, TheRemoteEmployeeTableIsToldOfEveryPassedCourseWhenItIsReadFirst)
{
    const QString names =
        QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("names.db")));
    {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(names, 5s);
        ASSERT_TRUE(db.ok());
        // Badge 1234 starts at Smith's current expiry. Badge 7 starts at a date later than
        // anything the training could give.
        ASSERT_TRUE(
            db.value().execute(QStringLiteral("CREATE TABLE ESD_EMP_BADGE (EMPID VARCHAR(20), CERT_EXP DATE)")).ok());
        ASSERT_TRUE(
            db.value()
                .execute(QStringLiteral("INSERT INTO ESD_EMP_BADGE VALUES ('1234', '2026-03-01'), ('7', '2030-01-01')"))
                .ok());
    }
    Settings& s = t.program.settings;
    s.NamesDbUsage = 3;
    s.RemoteDbNamesConnectString = names;
    s.RemoteDbNamesCertExpField = QStringLiteral("CERT_EXP");

    EXPECT_TRUE(run().ok());

    QStringList stored;
    for (const QStringList& row :
         test::selectedRows(names, QStringLiteral("SELECT EMPID, CERT_EXP FROM ESD_EMP_BADGE ORDER BY EMPID")))
        stored << row[0] + u' ' + row[1].left(10);
    // 1234 rises to 2027-03-01, but 7 keeps 2030-01-01 rather than dropping to Doe's 2027-02-10.
    EXPECT_EQ(stored, QStringList({QStringLiteral("1234 2027-03-01"), QStringLiteral("7 2030-01-01")}));
    EXPECT_EQ(storedExpiries()[0], QDate(2027, 3, 1));
}

TEST_F(TrainingDatabase, ARowWithoutANameStopsTheImportWithThePlaceholderShown)
{
    {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect(), 5s);
        ASSERT_TRUE(db.ok());
        // A NULL last name on Doe's row is the case under test.
        ASSERT_TRUE(db.value().execute(QStringLiteral("UPDATE Users SET LastName = NULL WHERE ID = 2")).ok());
    }
    run();

    // Such a row surfaces as the same message a missing data base file gives.
    EXPECT_EQ(
        t.ui.messageTexts(),
        std::vector<QString>{QStringLiteral("Could not find the certification training data base file ") + connect()});
    // The report file holds only the failure line, with the connect string in place of a path.
    EXPECT_EQ(t.folder.read(QStringLiteral("TRAINING.TXT")),
              QStringLiteral("Could not find or read the data base file %1\r\n").arg(connect()).toLatin1());
}

}  // namespace
}  // namespace korvale
