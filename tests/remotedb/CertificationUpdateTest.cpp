// The certification expiry sent to the remote employee table, against SQLite through its
// ODBC driver and against the PostgreSQL server that scripts/test starts (those tests skip
// without it).
#include "remotedb/CertificationUpdate.h"

#include "OdbcDrivers.h"
#include "RemoteBackend.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Registering at static initialisation has gtest set up test::OdbcDrivers before any test in this
// file runs. The returned pointer is stored only so that the call happens, and gtest owns the
// environment from then on.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// Both fields are Latin-1 text bound as string parameters, so `expires` reaches the database as
// text and the column type made by createTable decides how it is stored.
struct Employee {
    const char* id;
    const char* expires;
};

// Makes `table` with the employees; false when the data base cannot be reached.
::testing::AssertionResult createTable(const QString& connect, const QString& table, const QString& certType,
                                       std::initializer_list<Employee> employees)
{
    // Each call opens its own connection with a five-second limit. A failure becomes an
    // AssertionFailure carrying the driver's detail, which ASSERT_TRUE in the tests prints.
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
    if (!db.ok())
        return ::testing::AssertionFailure() << db.error().detail().toStdString();
    // Identifiers cannot be bound, so the table name and column type are formatted into the text.
    // That lets one helper make a DATE column for the common tests and an XML column for the
    // comparison test.
    const odbc::Result<qint64> created =
        db.value().execute(QStringLiteral("CREATE TABLE %1 (empid VARCHAR(20), cert_exp %2)").arg(table, certType));
    if (!created.ok())
        return ::testing::AssertionFailure() << created.error().detail().toStdString();
    // The values go through the placeholders. The first row that fails ends the helper with its
    // error, and rows inserted before it stay in the table.
    for (const Employee& e : employees) {
        const odbc::Result<qint64> added =
            db.value().execute(QStringLiteral("INSERT INTO %1 (empid, cert_exp) VALUES (?, ?)").arg(table),
                               {QString::fromLatin1(e.id), QString::fromLatin1(e.expires)});
        if (!added.ok())
            return ::testing::AssertionFailure() << added.error().detail().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The stored expiry dates by ID, as "id date" with the date's first ten characters.
QStringList storedDates(const QString& connect, const QString& table)
{
    QStringList dates;
    // Rows come back sorted by empid as text, so "42" precedes "77". left(10) keeps only the date
    // part of whatever the driver returns; a value read as "2027-03-01 00:00:00" compares as
    // "2027-03-01".
    for (const QStringList& row :
         test::selectedRows(connect, QStringLiteral("SELECT empid, cert_exp FROM %1 ORDER BY empid").arg(table)))
        dates << row[0] + u' ' + row[1].left(10);
    return dates;
}

// Builds a target the updater accepts, so each test can spoil just one field of it. The
// refused-statement test shows that the updater takes the table for its UPDATE from the text after
// INSERT INTO in the write prefix. namesDbUsage is set to 3, the value under which these tests
// expect the update to run.
CertificationTarget targetFor(const QString& connect, const QString& table)
{
    CertificationTarget target;
    target.connectString = connect;
    target.writePrefix = QStringLiteral("  INSERT INTO ") + table + u' ';
    target.idField = QStringLiteral("empid");
    target.certExpField = QStringLiteral("cert_exp");
    target.namesDbUsage = 3;
    return target;
}

// Two employees' updates, one earlier and one later than what is stored, and an ID the
// table does not hold: only the earlier date is replaced.
void expectOnlyEarlierDatesReplaced(const QString& connect, const QString& table)
{
    // One updater serves all three calls. For 42 the stored 2026-03-01 is earlier than the new
    // 2027-03-01, so it is replaced. For 77 the stored 2028-01-31 is later, so it stays. 5555
    // matches no row, yet its update still reports ok and adds nothing.
    RemoteCertificationUpdater remote(targetFor(connect, table));
    EXPECT_TRUE(remote.update(QStringLiteral("42"), QDate(2027, 3, 1)).ok());
    EXPECT_TRUE(remote.update(QStringLiteral("77"), QDate(2027, 3, 1)).ok());
    EXPECT_TRUE(remote.update(QStringLiteral("5555"), QDate(2027, 3, 1)).ok());
    EXPECT_EQ(storedDates(connect, table),
              QStringList({QStringLiteral("42 2027-03-01"), QStringLiteral("77 2028-01-31")}));
}

// Each test gets a fresh QTemporaryDir, so names.db starts empty and goes away with the fixture.
class CertificationUpdate : public ::testing::Test {
protected:
    QString connect() const
    {
        // Points the SQLite3 ODBC driver at a file in that folder. The helpers and the updater all
        // call this, so they reach the same file.
        return QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("names.db")));
    }

    QTemporaryDir m_folder;
};

TEST_F(CertificationUpdate, AnEarlierStoredDateIsReplacedAndALaterOneStays)
{
    // ASSERT_TRUE ends the test when the table cannot be made, so the updater is never judged
    // against a missing table.
    ASSERT_TRUE(createTable(connect(), QStringLiteral("ESD_EMP_BADGE"), QStringLiteral("DATE"),
                            {{"42", "2026-03-01"}, {"77", "2028-01-31"}}));
    expectOnlyEarlierDatesReplaced(connect(), QStringLiteral("ESD_EMP_BADGE"));
}

TEST_F(CertificationUpdate, NothingIsTriedUntilTheRemoteEmployeeDatabaseIsSetUpForIt)
{
    ASSERT_TRUE(
        createTable(connect(), QStringLiteral("ESD_EMP_BADGE"), QStringLiteral("DATE"), {{"42", "2026-03-01"}}));
    // Each case spoils one field of a working target, or keeps the target and passes an empty ID.
    // change is applied to a fresh target for every case.
    const struct {
        const char* what;
        void (*change)(CertificationTarget&);
        QString id;
    } cases[] = {
        {"names file only", [](CertificationTarget& t) { t.namesDbUsage = 4; }, QStringLiteral("42")},
        {"no certification column", [](CertificationTarget& t) { t.certExpField.clear(); }, QStringLiteral("42")},
        {"no ID column", [](CertificationTarget& t) { t.idField.clear(); }, QStringLiteral("42")},
        {"a prefix of two characters", [](CertificationTarget& t) { t.writePrefix = QStringLiteral("IN"); },
         QStringLiteral("42")},
        {"no ID", [](CertificationTarget&) {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CertificationTarget target = targetFor(connect(), QStringLiteral("ESD_EMP_BADGE"));
        c.change(target);
        // The updater must refuse every case before writing: a false outcome with no notices. The
        // read of the stored dates after the loop confirms the row was not touched.
        const Outcome outcome = RemoteCertificationUpdater(target).update(c.id, QDate(2027, 3, 1));
        EXPECT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.notices.isEmpty());
    }
    EXPECT_EQ(storedDates(connect(), QStringLiteral("ESD_EMP_BADGE")), QStringList{QStringLiteral("42 2026-03-01")});
}

TEST_F(CertificationUpdate, NamesThatAreNoPlainNamesNeverReachTheStatement)
{
    ASSERT_TRUE(
        createTable(connect(), QStringLiteral("ESD_EMP_BADGE"), QStringLiteral("DATE"), {{"42", "2026-03-01"}}));
    CertificationTarget column = targetFor(connect(), QStringLiteral("ESD_EMP_BADGE"));
    // The column setting holds an assignment followed by a column name. Spliced into the SET
    // clause it would write its own date, so the updater must refuse it with exactly one notice
    // naming the column.
    column.certExpField = QStringLiteral("cert_exp = '2099-01-01', empid");
    const Outcome refused = RemoteCertificationUpdater(column).update(QStringLiteral("42"), QDate(2027, 3, 1));
    EXPECT_FALSE(refused.ok());
    ASSERT_EQ(refused.notices.size(), 1);
    EXPECT_TRUE(refused.notices[0].text.startsWith(QStringLiteral("The remote employee column name")));

    // A semicolon in the table part of the write prefix must also stop the update. Only the
    // failure is checked here, not its notices; the final read shows the row unchanged.
    CertificationTarget table = targetFor(connect(), QStringLiteral("ESD_EMP_BADGE;DROP"));
    EXPECT_FALSE(RemoteCertificationUpdater(table).update(QStringLiteral("42"), QDate(2027, 3, 1)).ok());
    EXPECT_EQ(storedDates(connect(), QStringLiteral("ESD_EMP_BADGE")), QStringList{QStringLiteral("42 2026-03-01")});
}

TEST_F(CertificationUpdate, AnUnreachableDataBaseIsToldOnceAndItsPasswordNever)
{
    // A driver name no ODBC manager knows makes the open fail. The braces let the password value
    // hold a semicolon, and its "secret" part must not appear in any notice.
    CertificationTarget target =
        targetFor(QStringLiteral("Driver=NoSuchDriver;PWD={top;secret};Database=x"), QStringLiteral("ESD_EMP_BADGE"));
    RemoteCertificationUpdater remote(target);
    const Outcome first = remote.update(QStringLiteral("42"), QDate(2027, 3, 1));
    EXPECT_FALSE(first.ok());
    // The first failure gives two notices. The first is shown for four seconds and its text is not
    // checked; the second is the fixed open-error message, shown for two.
    ASSERT_EQ(first.notices.size(), 2);
    EXPECT_EQ(first.notices[0].seconds, 4);
    EXPECT_EQ(first.notices[1], (Notice{QStringLiteral("Error opening Remote Names data base"), 2}));
    for (const Notice& notice : first.notices)
        EXPECT_FALSE(notice.text.contains(QStringLiteral("secret"))) << notice.text.toStdString();

    // The same updater object is used again, so what it kept from the failed open makes the second
    // call fail with no notices at all.
    const Outcome second = remote.update(QStringLiteral("77"), QDate(2027, 3, 1));
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(second.notices.isEmpty());
}

TEST_F(CertificationUpdate, AStatementTheTableRefusesIsShownWithItsSqlToTheAdministratorOnly)
{
    ASSERT_TRUE(
        createTable(connect(), QStringLiteral("ESD_EMP_BADGE"), QStringLiteral("DATE"), {{"42", "2026-03-01"}}));
    // Runs once as an ordinary user and once with the administrator unlocked. The two outcomes
    // differ only in the SQL appended to the second notice.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        // A table that does not exist lets the connection open but makes the statement itself
        // fail.
        CertificationTarget target = targetFor(connect(), QStringLiteral("NO_SUCH_TABLE"));
        target.adminUnlocked = admin;
        const Outcome outcome = RemoteCertificationUpdater(target).update(QStringLiteral("42"), QDate(2027, 3, 1));
        EXPECT_FALSE(outcome.ok());
        ASSERT_EQ(outcome.notices.size(), 2);
        EXPECT_EQ(outcome.notices[0].seconds, 4);
        // The statement the updater sends is built from the table in the write prefix and the two
        // column settings, with the date and the ID bound as parameters.
        const QString sql = QStringLiteral("UPDATE NO_SUCH_TABLE SET cert_exp = ? WHERE empid = ?");
        // For the administrator the SQL is appended between "\n\r" pairs. Either way the notice is
        // shown for ten seconds.
        EXPECT_EQ(outcome.notices[1],
                  (Notice{QStringLiteral("Error updating the certification data in the Remote Names data base.")
                              + (admin ? QStringLiteral("\n\r SQL was: ") + sql + QStringLiteral("\n\r") : QString()),
                          10}));
    }
}

// A name of its own for each run's table, as the server outlives the test.
QString serverTable(const char* what)
{
    // The pid and the millisecond clock keep repeated and concurrent runs from meeting each
    // other's tables on the shared server, for example "esd_emp_date_4321_1767225600000". Lower
    // case matches the form PostgreSQL folds unquoted names to.
    return QStringLiteral("esd_emp_%1_%2_%3")
        .arg(QLatin1StringView(what))
        .arg(::getpid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

// Through each of the server's drivers.
class CertificationUpdateOnPostgres : public ::testing::TestWithParam<test::Backend> {
protected:
    // Returns an empty string when KORVALE_TEST_PG_CONNECT is unset, which each test checks before
    // it touches the server.
    QString serverConnect() const { return test::postgresConnect(GetParam()); }
};

TEST_P(CertificationUpdateOnPostgres, AnEarlierStoredDateIsReplacedAndALaterOneStays)
{
    if (serverConnect().isEmpty())
        GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this test needs";
    const QString table = serverTable("date");
    ASSERT_TRUE(
        createTable(serverConnect(), table, QStringLiteral("DATE"), {{"42", "2026-03-01"}, {"77", "2028-01-31"}}));
    // The same expectations as the SQLite test, now on the server through this instance's driver.
    expectOnlyEarlierDatesReplaced(serverConnect(), table);
}

// An XML column has no order, so the comparison fails: the plain statement replaces what was
// stored whatever it was.
TEST_P(CertificationUpdateOnPostgres, AColumnThatCannotBeComparedWithADateIsReplacedOutright)
{
    if (serverConnect().isEmpty())
        GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this test needs";
    const QString table = serverTable("xml");
    ASSERT_TRUE(createTable(serverConnect(), table, QStringLiteral("XML"), {{"77", "2028-01-31"}}));
    RemoteCertificationUpdater remote(targetFor(serverConnect(), table));
    const Outcome outcome = remote.update(QStringLiteral("77"), QDate(2027, 3, 1));
    // The fallback to the plain statement is silent: ok with no notices. The later stored
    // 2028-01-31 is still replaced by 2027-03-01.
    EXPECT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.notices.isEmpty());
    EXPECT_EQ(storedDates(serverConnect(), table), QStringList{QStringLiteral("77 2027-03-01")});
}

// Makes one instance of the suite for each entry of test::PostgresBackends, named by
// test::backendName.
INSTANTIATE_TEST_SUITE_P(Drivers, CertificationUpdateOnPostgres, test::PostgresBackends, test::backendName);

}  // namespace
}  // namespace korvale
