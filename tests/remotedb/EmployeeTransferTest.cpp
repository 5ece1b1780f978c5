// The import of the employees from the remote employee database and their export to it,
// against SQLite through its ODBC driver and the PostgreSQL server that scripts/test starts.
#include "RemoteNamesFixture.h"

#include "remotedb/EmployeeExport.h"
#include "remotedb/EmployeeImport.h"
#include "remotedb/EmployeeScrub.h"

#include "LoopbackProxy.h"
#include "OdbcDrivers.h"
#include "StoppableServer.h"
#include "common/Job.h"
#include "common/NamesFile.h"

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>

namespace korvale {
namespace {

using namespace std::chrono_literals;
using test::Backend;
using test::isPostgres;
using test::EmployeeBuilder;

const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

const QString WillImport = QStringLiteral("Will import names.txt file from Remote Database.");

// A message's time in quarter-second ticks, with the tick that closes it.
constexpr int TenSeconds = 41;
constexpr int AQuarterSecond = 2;

class EmployeeTransfer : public test::RemoteNamesFixture {
protected:
    bool import() { return ImportNamesFromRemoteDb(t.program.names(), t.program.messages()); }
    bool exportAll()
    {
        return ExportNamesToRemoteDb(
            {t.program.names(), t.program.settings, t.program.login, t.program.messages()});
    }
    bool exportOne(qint32 position)
    {
        return ExportOneNameToRemoteDb(
            {t.program.names(), t.program.settings, t.program.login, t.program.messages()}, position);
    }
    // Rows come back in ID order, so a test can compare them in that order.
    void readInIdOrder()
    {
        t.program.settings.RemoteDbNamesSqlReadPrefix += QStringLiteral(" ORDER BY ") + column("EMPID");
    }

    // Imports 2000 rows read 100 at a time while `fail` ends the session after the 500th
    // (true when it did): the names file and the table stay as they were.
    void importFailingHalfWay(const QString& connectTail, const std::function<bool()>& fail)
    {
        startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
        const std::vector<EmployeeRecord> before = namesFile();
        execute(QStringLiteral("INSERT INTO %1 SELECT 'Doe', 'Jane', CAST(n AS VARCHAR), 'QA', CAST(n AS VARCHAR), 1, "
                               "1, NULL FROM generate_series(1, 2000) AS n")
                    .arg(m_table));
        // A cursor, so the rows after the failure are still on the server.
        Settings settings = t.program.settings;
        settings.RemoteDbNamesConnectString += QStringLiteral(";UseDeclareFetch=1;Fetch=100") + connectTail;
        bool failed = false;
        const ImportedNames imported = ReadRemoteNames(settings, t.clock.today(), t.program.names().codePage(), [&](qint64 rows) {
            if (rows == 500)
                failed = fail();
        });
        ASSERT_TRUE(failed);
        EXPECT_EQ(imported.kind, ImportedNames::Kind::Failed);
        // No row was being read: what the server said takes the place of a name.
        const QString told = QStringLiteral("Problem getting query or finding employee from the remote data base. ");
        EXPECT_TRUE(imported.message.startsWith(told) && imported.message.size() > told.size())
            << imported.message.toStdString();
        EXPECT_FALSE(ApplyImportedNames(t.program.names(), t.program.messages(), imported));
        EXPECT_EQ(namesFile(), before);
        EXPECT_EQ(t.program.employees.records(), before);
    }
};

std::vector<EmployeeRecord> sortedById(std::vector<EmployeeRecord> records)
{
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return GetIdNumber(a.EmpId) < GetIdNumber(b.EmpId);
    });
    return records;
}

TEST_P(EmployeeTransfer, ExportedEmployeesComeBackByTheImportWithEveryFieldTheTableHolds)
{
    // More than a batch of rows, and a last batch that is not full.
    std::vector<EmployeeRecord> employees;
    for (int n = 1; n <= 250; ++n)
        employees.push_back(test::sampleEmployee(n));
    employees.push_back(EmployeeBuilder()
                            .names("O'Brien", "Pat")
                            .id("-2001")
                            .badge("")
                            .required(FlagFalse, FlagTrue)
                            .certified("1", QDate(2028, 2, 29))
                            .build());
    startWith(employees);

    ASSERT_TRUE(exportAll());
    EXPECT_TRUE(t.ui.messageTexts().empty());
    // The quote arrives as it is, a missing badge as one blank and a missing group as the default.
    const QList<QStringList> rows = remoteRows();
    ASSERT_EQ(rows.size(), 251);
    EXPECT_EQ(rows.back().mid(0, 7), (test::texts({"O'Brien", "Pat", " ", "PRD", "2001", "0", "1"})));

    // Whatever the station held before, the import puts the remote table in its place.
    startWith({EmployeeBuilder().names("Gone", "Gus").id("X-1").badge("1").password("secret").build()});
    readInIdOrder();
    t.ui.messages.clear();
    ASSERT_TRUE(import());
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{WillImport});
    const std::vector<EmployeeRecord> imported = namesFile();
    EXPECT_EQ(t.program.employees.records(), imported);
    ASSERT_EQ(imported.size(), employees.size());
    const std::vector<EmployeeRecord> expected = sortedById(employees);
    for (size_t i = 0; i < imported.size(); ++i) {
        const EmployeeRecord& e = expected[i];
        const EmployeeRecord& got = imported[i];
        const QString group = GetWorkGroup(e.EmpId).isEmpty() ? QStringLiteral("PRD") : GetWorkGroup(e.EmpId);
        EXPECT_EQ(got.EmpLastName, e.EmpLastName);
        EXPECT_EQ(got.EmpFirstName, e.EmpFirstName);
        EXPECT_EQ(got.EmpId, group + u'-' + GetIdNumber(e.EmpId));
        EXPECT_EQ(got.EmpBadge, e.EmpBadge);
        EXPECT_EQ(got.EmpWristRequired, e.EmpWristRequired) << e.EmpLastName.toStdString();
        EXPECT_EQ(got.EmpFootRequired, e.EmpFootRequired) << e.EmpLastName.toStdString();
        EXPECT_EQ(got.EmpCertExpires, e.EmpCertExpires) << e.EmpLastName.toStdString();
        // A fresh record: nothing of whoever stood at that position before.
        EXPECT_TRUE(got.EmpPassword.isEmpty());
        EXPECT_EQ(got.EmpCertWarning, 0);
        EXPECT_EQ(got.EmpUpdateFlag, 0);
    }
}

TEST_P(EmployeeTransfer, ATableTheImportCannotUseLeavesTheNamesFileAsItWas)
{
    startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    const std::vector<EmployeeRecord> before = namesFile();
    const struct {
        const char* what;
        std::function<void(Settings&)> set;
        std::vector<const char*> rows;  // last names of rows to insert; "" a row without a first name
        bool result;
        std::vector<QString> messages;
    } cases[] = {
        {"no connect string", [](Settings& s) { s.RemoteDbNamesConnectString.clear(); }, {"Doe"}, false, {WillImport}},
        {"no badge column", [](Settings& s) { s.RemoteDbNamesBadgeField = QStringLiteral("NOPE"); }, {"Doe"}, false,
         {WillImport, QStringLiteral("The remote data base opened but did not find the Badge field")}},
        {"an empty table", [](Settings&) {}, {}, true,
         {WillImport, QStringLiteral("Could not find any names in the remote data base.")}},
        {"a strap column the table lacks", [](Settings& s) { s.RemoteDbNamesWristUsedField = QStringLiteral("NOPE"); },
         {"Doe"}, false, {WillImport, QStringLiteral("Problem getting query or finding employee Doe from the remote data base.")}},
        {"no row with a first name", [](Settings&) {}, {"", ""}, true,
         {WillImport, QStringLiteral("No first name found "), QStringLiteral("No first name found "),
          QStringLiteral("No legal names found so did not rewrite the names.txt file")}},
    };
    const Settings settings = t.program.settings;
    for (const auto& c : cases) {
        t.program.settings = settings;
        c.set(t.program.settings);
        execute(QStringLiteral("DELETE FROM ") + m_table);
        int id = 0;
        for (const char* last : c.rows) {
            const QByteArray number = QByteArray::number(++id);
            insert(*last ? last : "Nemo", *last ? "First" : "", number, "QA", number);
        }
        t.ui.messages.clear();
        EXPECT_EQ(import(), c.result) << c.what;
        EXPECT_EQ(t.ui.messageTexts(), c.messages) << c.what;
        EXPECT_EQ(namesFile(), before) << c.what;
        EXPECT_EQ(t.program.employees.records(), before) << c.what;
        EXPECT_EQ(t.ui.busyDepth, 0) << c.what;
    }
}

TEST_P(EmployeeTransfer, ImportedRowsAreCleanedLikeTypedOnesAndMissingValuesGetTheirDefaults)
{
    t.program.settings.RemoteDbNamesCertExpField.clear();
    t.program.settings.CertTrainingMonths = 6;
    startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    insert("Doe", "Jane", "777", "QA", "1", 1, 0);
    insert("Roe", "", "778", "QA", "2");
    insert("Poe", "Ed", "555", nullptr, "3");
    insert("#Hash, Jr", "Bo\r\nBob", "5 5:6", "Q-A", "4,5");
    insert("Moe", "Al", "444", "QA", nullptr);
    ASSERT_TRUE(import());
    EXPECT_EQ(t.ui.messageTexts(), (std::vector<QString>{WillImport, QStringLiteral("No first name found ")}));
    const std::vector<EmployeeRecord> imported = namesFile();
    ASSERT_EQ(imported.size(), 4u);
    const auto named = [&](const char* last) {
        const auto found = std::find_if(imported.begin(), imported.end(),
                                        [&](const EmployeeRecord& e) { return e.EmpLastName == QString::fromUtf8(last); });
        return found == imported.end() ? EmployeeRecord() : *found;
    };
    EXPECT_EQ(named("Doe").EmpId, QStringLiteral("QA-1"));
    EXPECT_EQ(named("Doe").EmpWristRequired, FlagTrue);
    EXPECT_EQ(named("Doe").EmpFootRequired, FlagFalse);
    EXPECT_EQ(named("Poe").EmpId, QStringLiteral("PRD-3"));
    const EmployeeRecord cleaned = named("Hash  Jr");
    EXPECT_EQ(cleaned.EmpFirstName, QStringLiteral("Bo  Bob"));
    EXPECT_EQ(cleaned.EmpId, QStringLiteral("QA-45"));
    EXPECT_EQ(cleaned.EmpBadge, QStringLiteral("556"));
    EXPECT_EQ(named("Moe").EmpId, QStringLiteral("QA-ID444"));  // no ID: "ID" and the badge
    for (const EmployeeRecord& e : imported)
        EXPECT_EQ(e.EmpCertExpires, QDate(2026, 9, 15)) << e.EmpLastName.toStdString();
}

TEST_P(EmployeeTransfer, ARowThatFailsHalfWayLeavesTheNamesFileAndTheTableAsTheyWere)
{
    if (isPostgres(GetParam()))
        GTEST_SKIP() << "a strap column holds only numbers on PostgreSQL; the stopped server covers it there";
    startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    const std::vector<EmployeeRecord> before = namesFile();
    for (int n = 1; n <= 3; ++n) {
        const QByteArray number = QByteArray::number(n);
        insert("Doe", "Jane", number, "QA", number, 1, 1);
    }
    // SQLite keeps what it is given, a word in a number column too.
    execute(QStringLiteral("UPDATE %1 SET WRIST_USED = 'many' WHERE EMPID = '2'").arg(m_table));
    EXPECT_FALSE(import());
    EXPECT_EQ(t.ui.messageTexts().back(),
              QStringLiteral("Problem getting query or finding employee Doe from the remote data base."));
    EXPECT_EQ(namesFile(), before);
    EXPECT_EQ(t.program.employees.records(), before);
}

// The server that scripts/test starts for this test alone to stop.
class StoppedServer : public EmployeeTransfer {
protected:
    QString postgresConnect() const override
    {
        if (qEnvironmentVariable("KORVALE_TEST_PG_STOP2").isEmpty())
            return {};
        return qEnvironmentVariable("KORVALE_TEST_PG_STOPPABLE2_CONNECT");
    }
};

TEST_P(StoppedServer, AServerStoppedHalfWayThroughTheImportLeavesTheNamesFileAsItWas)
{
    test::StoppableServer server("KORVALE_TEST_PG_STOP2");
    importFailingHalfWay({}, [&] { return server.stop(); });
}

// The same failure on the shared server, come another way: the server ends the import's session.
TEST_P(EmployeeTransfer, ASessionTheServerEndsHalfWayThroughTheImportLeavesTheNamesFileAsItWas)
{
    if (!isPostgres(GetParam()))
        GTEST_SKIP() << "a file database has no session to end";
    const QString name = QStringLiteral("korvale_import_%1").arg(::getpid());
    importFailingHalfWay(QStringLiteral(";ConnSettings={SET application_name = '%1'}").arg(name), [&] {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, std::chrono::seconds(5));
        return db.ok()
               && db.value()
                      .execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                              "application_name = ?"),
                               {name})
                      .ok();
    });
}

// A site's link carries the table more slowly than the login takes: the read goes on as long as
// rows come, however short the login time-out.
TEST_P(EmployeeTransfer, ATableThatTakesLongerThanTheLoginTimeOutToArriveIsImportedWhole)
{
    if (!isPostgres(GetParam()))
        GTEST_SKIP() << "a file database has no link to be slow";
    startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    // About 10 MB: more than the server's socket buffers take at once, so the server is still
    // sending seconds after the login time-out, at the link's 2 MB/s.
    constexpr int Rows = 10000;
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN NOTES VARCHAR(2000)").arg(m_table));
    execute(QStringLiteral("INSERT INTO %1 SELECT 'Doe', 'Jane', CAST(n AS VARCHAR), 'QA', CAST(n AS VARCHAR), 1, "
                           "1, NULL, REPEAT('x', 1000) FROM generate_series(1, %2) AS n")
                .arg(m_table)
                .arg(Rows));
    test::LoopbackProxy link(m_connect, {.bytesPerSecond = 2 * 1000 * 1000});
    ASSERT_NE(link.port(), 0);
    t.program.settings.RemoteDbNamesConnectString = link.connectString();
    t.program.settings.DbLoginTimeout = 1;
    EXPECT_TRUE(import()) << t.ui.messageTexts().back().toStdString();
    EXPECT_EQ(t.program.employees.EmployeeCount(), Rows);
    EXPECT_EQ(namesFile().size(), size_t(Rows));
}

TEST_P(EmployeeTransfer, AnExportThatCannotBeginSaysWhyAndSendsNothing)
{
    startWith({EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    const Settings settings = t.program.settings;
    const struct {
        const char* what;
        std::function<void(Settings&)> set;
        std::vector<QString> messages;
    } cases[] = {
        {"a connect string of 9 characters", [](Settings& s) { s.RemoteDbNamesConnectString = QStringLiteral("  DSN=abcde  "); }, {}},
        {"no last name column", [](Settings& s) { s.RemoteDbNamesLastNameField.clear(); },
         {QStringLiteral("There is no last name field defined in the Remote Data Base Window")}},
        {"no first name column", [](Settings& s) { s.RemoteDbNamesFirstNameField.clear(); },
         {QStringLiteral("There is no first name field defined in the Remote Data Base Window")}},
        {"no write statement", [](Settings& s) { s.RemoteDbNamesSqlWritePrefix.clear(); },
         {QStringLiteral("There is no SQL write defined in the Remote Data Base Window")}},
        {"a column name that is no plain name", [](Settings& s) { s.RemoteDbNamesBadgeField = QStringLiteral("B; DROP"); },
         {QStringLiteral("The remote employee column name B; DROP is not a plain name, so the remote data base is not "
                         "asked.")}},
    };
    insert("Kept", "Kay", "9", "QA", "9");
    for (const auto& c : cases) {
        t.program.settings = settings;
        c.set(t.program.settings);
        t.ui.messages.clear();
        EXPECT_FALSE(exportAll()) << c.what;
        EXPECT_EQ(t.ui.messageTexts(), c.messages) << c.what;
        EXPECT_EQ(remoteRows().size(), 1) << c.what;
    }
    // The connect string is kept trimmed.
    EXPECT_EQ(t.program.settings.RemoteDbNamesConnectString, m_connect);

    t.program.settings = settings;
    t.program.employees.clear();
    t.ui.messages.clear();
    EXPECT_FALSE(exportAll());
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral(
                                       "There are no names to write, please enter a user name in the setup user window")});
    EXPECT_EQ(remoteRows().size(), 1);
}

TEST_P(EmployeeTransfer, EveryFailedInsertIsToldAndTheOthersStay)
{
    // Two employees with one ID: the remote table takes one of them.
    startWith({EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build(),
               EmployeeBuilder().names("Bob", "B").id("QA-2").badge("2").build(),
               EmployeeBuilder().names("Twin", "T").id("QC-2").badge("3").build(),
               EmployeeBuilder().names("Cy", "C").id("QA-3").badge("4").build()});
    insert("Old", "O", "0", "QA", "0");
    t.program.login.AdminUnlocked = FlagTrue;
    EXPECT_TRUE(exportAll());
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(
        QStringLiteral("Error inserting names data Twin, T in the Remote Names data base.\n\rThis may be a duplicate.  "
                       "Will quit after 1000 more tries.\n\r SQL was: INSERT INTO ")))
        << t.ui.messages[0].text.toStdString();
    EXPECT_EQ(t.ui.messages[0].ticks, TenSeconds);
    // The table was emptied first; the statements that went through stay.
    const QList<QStringList> rows = remoteRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0], QStringLiteral("Ann"));
    EXPECT_EQ(rows[1][0], QStringLiteral("Bob"));
    EXPECT_EQ(rows[2][0], QStringLiteral("Cy"));

    // Without the delete statement (9 characters) the rows are appended: all of them fail,
    // the first message stays 10 seconds, the others a quarter second, and no SQL is shown to
    // anyone but the administrator.
    t.program.login.AdminUnlocked = FlagFalse;
    t.program.settings.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FR");
    t.program.employees.removeAt(2);
    t.ui.messages.clear();
    EXPECT_TRUE(exportAll());
    ASSERT_EQ(t.ui.messages.size(), 3u);
    EXPECT_EQ(t.ui.messages[0].ticks, TenSeconds);
    EXPECT_EQ(t.ui.messages[2].ticks, AQuarterSecond);
    EXPECT_TRUE(t.ui.messages[2].text.endsWith(QStringLiteral("Will quit after 998 more tries.")));
    EXPECT_EQ(remoteRows(), rows);
}

// A statement the data base cannot run for any employee (its table or a column missing) is
// told once, as what it is, and changes nothing: the table keeps its rows.
TEST_P(EmployeeTransfer, AStatementTheDataBaseCannotRunIsToldOnceAndChangesNothing)
{
    startWith({EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build(),
               EmployeeBuilder().names("Bob", "B").id("QA-2").badge("2").build()});
    insert("Kept", "Kay", "9", "QA", "9");
    const Settings settings = t.program.settings;
    const QString missing = column("NO_SUCH_TABLE");
    const struct {
        const char* what;
        std::function<void(Settings&)> set;
        const char* told;
    } cases[] = {
        {"a table the data base lacks",
         [&](Settings& s) { s.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO ") + missing; },
         "The remote names table could not be written, so no employee was exported: the data base refused the "
         "statement itself ("},
        {"a column the table lacks", [&](Settings& s) { s.RemoteDbNamesBadgeField = column("NO_SUCH_COLUMN"); },
         "The remote names table could not be written, so no employee was exported: the data base refused the "
         "statement itself ("},
        {"a delete statement naming a table the data base lacks",
         [&](Settings& s) { s.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FROM ") + missing; },
         "The remote names table could not be emptied before the export, so no employee was exported: the data base "
         "refused the SQL delete statement ("},
    };
    for (const auto& c : cases) {
        t.program.settings = settings;
        c.set(t.program.settings);
        t.ui.messages.clear();
        EXPECT_FALSE(exportAll()) << c.what;
        ASSERT_EQ(t.ui.messages.size(), 1u) << c.what;
        const QString shown = t.ui.messages[0].text;
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.told))) << c.what << ": " << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("uplicate"))) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(remoteRows().size(), 1) << c.what;
    }
}

TEST_P(EmployeeTransfer, TheThousandthFailureEndsTheExport)
{
    std::vector<EmployeeRecord> employees;
    for (int n = 0; n < 1001; ++n)
        employees.push_back(EmployeeBuilder().names("Same", "Sam").id("QA-7").badge(QString::number(n)).build());
    employees.push_back(EmployeeBuilder().names("Late", "Lee").id("QA-8").badge("8").build());
    startWith(employees);
    t.program.settings.RemoteDbNamesSqlDeletePrefix.clear();
    EXPECT_FALSE(exportAll());
    EXPECT_EQ(t.ui.messages.size(), 1000u);
    EXPECT_TRUE(t.ui.messages.back().text.endsWith(QStringLiteral("Will quit after 1 more tries.")));
    // The first employee went in; the one after the thousandth failure was never sent.
    const QList<QStringList> rows = remoteRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QStringLiteral("Same"));
}

TEST_P(EmployeeTransfer, OneEmployeeIsAppendedByPosition)
{
    startWith({EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build(),
               EmployeeBuilder().names("Bob", "B").id("QA-2").badge("2").build()});
    insert("Old", "O", "0", "QA", "0");
    EXPECT_TRUE(exportOne(1));
    const QList<QStringList> rows = remoteRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].mid(0, 5), (test::texts({"Bob", "B", "2", "QA", "2"})));
    EXPECT_FALSE(exportOne(2));
}

TEST_P(EmployeeTransfer, ATransferAskedForWhileOneRunsIsRefused)
{
    startWith({EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build()});
    const EmployeeTurn running(t.program.employeeWork, EmployeeJob::Export);
    EXPECT_FALSE(exportAll());
    EXPECT_FALSE(import());
    EXPECT_EQ(t.ui.messageTexts(), (std::vector<QString>{TransferRunningText(), WillImport, TransferRunningText()}));
    EXPECT_TRUE(remoteRows().isEmpty());
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);
}

// A transfer whose table a DBA holds with LOCK TABLE waits for as long as the lock is held:
// Cancel in its progress gives it up at once, with a message that says what was left. Neither
// the names file nor the remote table changes, then or once the work given up on has ended.
TEST_P(EmployeeTransfer, CancelGivesUpATransferThatWaitsOnALockedTable)
{
    if (!isPostgres(GetParam()))
        GTEST_SKIP() << "a file database has no lock that holds a reader";
    startWith({EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build()});
    insert("Remote", "Ray", "2", "QA", "2");
    const std::vector<EmployeeRecord> names = namesFile();
    const QList<QStringList> rows = remoteRows();
    const QString waiting =
        QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND relation = '%1'::regclass").arg(m_table);
    const struct Case {
        const char* what;
        std::function<void(const TransferProgress&)> run;
        QString told;
    } cases[] = {
        {"import",
         [&](const TransferProgress& progress) {
             EXPECT_FALSE(ImportNamesFromRemoteDb(t.program.names(), t.program.messages(), progress));
         },
         QStringLiteral("The import from the remote data base was cancelled, so Names.txt stays as it was and the "
                        "station tests with its employees.")},
        {"export",
         [&](const TransferProgress& progress) {
             EXPECT_FALSE(ExportNamesToRemoteDb(
                 {t.program.names(), t.program.settings, t.program.login, t.program.messages(), progress}));
         },
         QStringLiteral("The export to the remote data base was cancelled, so the remote table may not hold every "
                        "employee. Export again once the data base answers.")},
        {"update",
         [&](const TransferProgress& progress) { ScrubEmployees(t.program.names(), t.program.messages(), progress); },
         QStringLiteral("The update from the remote data base was cancelled, so no employee was changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odbc::Result<odbc::Connection> holder = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(holder.ok()) << holder.error().detail().toStdString();
        ASSERT_TRUE(holder.value().begin().ok());
        ASSERT_TRUE(holder.value().execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table)).ok());
        bool cancelled = false;
        c.run([&](const QString&, qint64, qint64) {
            cancelled = cancelled || test::selectedRows(m_connect, waiting).value(0).value(0).toInt() > 0;
            return !cancelled;
        });
        EXPECT_TRUE(cancelled);
        ASSERT_FALSE(t.ui.messageTexts().empty());
        EXPECT_EQ(t.ui.messageTexts().back(), c.told);

        ASSERT_TRUE(holder.value().rollback().ok());
        ASSERT_TRUE(WaitForJobWorkers(60s));
        QCoreApplication::processEvents();
        EXPECT_EQ(namesFile(), names);
        EXPECT_EQ(remoteRows(), rows);
    }
}

// Look-ups answered from the remote table while the import's read was out are newer than the
// read: the new hire a look-up added stays, and so do the new badge and the new work group a
// look-up stored, each in place of the employee the look-up took him for (by ID number); the
// employees no look-up found are as the import read them.
TEST(EmployeeImport, WhomALookUpFoundWhileTheReadWasOutStaysInTheImportedTable)
{
    test::TestProgram t;
    const EmployeeRecord jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
    const EmployeeRecord max = EmployeeBuilder().names("Poe", "Max").id("QA-7").badge("70").build();
    const EmployeeRecord rick = EmployeeBuilder().names("Roe", "Rick").id("PRD-1").badge("11").build();
    EmployeeRecord maxNow = max;
    maxNow.EmpBadge = QStringLiteral("71");
    const EmployeeRecord nora = EmployeeBuilder().names("Hire", "Nora").id("PRD-5555").badge("888").build();
    const EmployeeRecord ray = EmployeeBuilder().names("Roe", "Ray").id("QA-1002").badge("5002").build();
    EmployeeRecord rayNow = ray;
    rayNow.EmpId = QStringLiteral("MFG-1002");
    ImportedNames imported;
    imported.kind = ImportedNames::Kind::Read;
    imported.employees = {max, jane, ray};

    const EmployeeTurn importing(t.program.employeeWork, EmployeeJob::Import);
    // What the look-ups stored meanwhile, as they store it: the names file rewritten and read.
    t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes({jane, rick, maxNow, nora, rayNow}));
    ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    t.program.employeeWork.foundByLookUp(QStringLiteral("PRD-5555"), QStringLiteral("888"));
    t.program.employeeWork.foundByLookUp(QStringLiteral("QA-7"), QStringLiteral("71"));
    t.program.employeeWork.foundByLookUp(QStringLiteral("MFG-1002"), QStringLiteral("5002"));
    EXPECT_TRUE(ApplyImportedNames(t.program.names(), t.program.messages(), imported));

    test::expectSameTable(t.program.employees, {maxNow, jane, rayNow, nora});
    test::TestProgram other;
    other.program.files.NamesFilePath = t.program.files.NamesFilePath;
    ASSERT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    test::expectSameTable(other.program.employees, {maxNow, jane, rayNow, nora});
}

INSTANTIATE_TEST_SUITE_P(Databases, EmployeeTransfer, test::AllBackends,
                         test::backendName);
INSTANTIATE_TEST_SUITE_P(Databases, StoppedServer, ::testing::Values(Backend::Postgres), test::backendName);

}  // namespace
}  // namespace korvale
