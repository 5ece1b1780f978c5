// The look-up of an employee in the remote employee database, against SQLite through its ODBC
// driver and against the PostgreSQL server that scripts/test starts (skipped without it).
#include "../common/NamesTestData.h"

#include "remotedb/EmployeeLookup.h"

#include "LoopbackProxy.h"
#include "OdbcDrivers.h"
#include "RemoteBackend.h"
#include "SilentListener.h"
#include "TestProgram.h"
#include "common/Job.h"
#include "common/NamesFile.h"
#include "platform/Odbc.h"
#include "remotedb/RemoteCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// As in the other remote tests, registering the environment at static initialisation has gtest
// prepare test::OdbcDrivers before the first test. gtest owns it.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

using test::Backend;
using test::isPostgres;

// The fields follow the column order of the CREATE TABLE in SetUp, because insert writes
// positional VALUES. A nullptr field becomes SQL NULL. The last three default to it, so five
// values make a row with no strap flags and no certification date.
struct RemoteRow {
    const char* last;
    const char* first;
    const char* badge;
    const char* dept;
    const char* id;
    const char* wrist = nullptr;  // nullptr: NULL
    const char* foot = nullptr;
    const char* certExp = nullptr;
};

// Parameterised by backend. Each test gets its own SQLite file or server table and its own
// TestProgram. It also gets one RemoteLookups that every find in the test shares, so state left by
// one look-up reaches the next.
class RemoteEmployeeLookup : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        Settings& s = t.program.settings;
        if (isPostgres(GetParam())) {
            m_connect = test::postgresConnect(GetParam());
            // On PostgreSQL a missing connect string skips the test. GTEST_SKIP in SetUp keeps the
            // body from running, and m_connect stays empty so TearDown drops nothing.
            if (m_connect.isEmpty())
                GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server "
                                "this test needs";
            // PostgreSQL folds unquoted names to lower case, so its sites give lower-case names.
            m_table = QStringLiteral("esd_emp_badge_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        } else {
            m_connect = QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("emp.db")));
            m_table = QStringLiteral("ESD_EMP_BADGE");
        }
        s.RemoteDbNamesConnectString = m_connect;
        // The look-up reads through this prefix, so it must name the test table. The name, badge,
        // group and ID column settings keep the values the program starts with.
        s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + m_table;
        s.RemoteDbNamesWristUsedField = QStringLiteral("WRIST_USED");
        s.RemoteDbNamesFootUsedField = QStringLiteral("FOOT_USED");
        s.RemoteDbNamesCertExpField = QStringLiteral("CERT_EXP");
        if (isPostgres(GetParam())) {
            // Lowers every column setting to match the names PostgreSQL stored, since execute
            // lowers the whole CREATE TABLE text as well.
            for (QString* column : {&s.RemoteDbNamesLastNameField, &s.RemoteDbNamesFirstNameField,
                                    &s.RemoteDbNamesBadgeField, &s.RemoteDbNamesGroupField, &s.RemoteDbNamesIdField,
                                    &s.RemoteDbNamesWristUsedField, &s.RemoteDbNamesFootUsedField,
                                    &s.RemoteDbNamesCertExpField})
                *column = column->toLower();
        }
        // The database becomes the only source of employees and logins time out after five
        // seconds. Employees with an empty group get PRD, which the "PRD-31" of Pat Poe shows
        // later.
        s.NamesDbUsage = NamesUsage::DatabaseOnly;
        s.DbLoginTimeout = 5;
        s.BarCodeFlag = 4;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.WorkGroupDefaultId = QStringLiteral("PRD");
        // The fixed clock makes derived dates predictable. A remote row with a NULL certification
        // date gets 2026-04-14, thirty days after this 2026-03-15.
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));

        execute(QStringLiteral("CREATE TABLE %1 (LAST_NAME VARCHAR(40), FIRST_NAME VARCHAR(40), BADGE VARCHAR(20), "
                               "DEPT VARCHAR(20), EMPID VARCHAR(20), WRIST_USED INTEGER, FOOT_USED INTEGER, "
                               "CERT_EXP DATE)")
                    .arg(m_table));
        // Jane Doe has every column filled: wrist 1, foot 0, certified until 2027-05-01. Rick Roe
        // leaves his strap flags and date NULL.
        insert({"Doe", "Jane", "777", "QA", "1234", "1", "0", "2027-05-01"});
        insert({"Roe", "Rick", "888", "QA", "5678"});
        // The names file starts with one local employee at position 0, so the first remote
        // employee added lands at position 1.
        startWith({test::EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    }

    void TearDown() override
    {
        // Only the server table needs dropping, and only when SetUp got as far as a connect
        // string. The SQLite file goes away with m_folder.
        if (isPostgres(GetParam()) && !m_connect.isEmpty())
            execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }

    // Opens a connection per statement. On PostgreSQL the whole SQL text is lowered, table names
    // and quoted literals alike, while bound values keep their case. An ASSERT_TRUE here returns
    // only from this helper: gtest records the failure, but the calling test carries on.
    void execute(const QString& sql, const QList<odbc::Value>& values = {})
    {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        const odbc::Result<qint64> done = db.value().execute(isPostgres(GetParam()) ? sql.toLower() : sql,
                                                             values);
        ASSERT_TRUE(done.ok()) << done.error().detail().toStdString();
    }

    void insert(const RemoteRow& row)
    {
        // A nullptr becomes a NULL value; any other text is read as UTF-8.
        const auto text = [](const char* value) -> odbc::Value {
            return value ? odbc::Value(QString::fromUtf8(value)) : odbc::Value(nullptr);
        };
        // Strap flags are bound as 64-bit numbers. toLongLong yields 0 for text that is not a
        // number.
        const auto number = [](const char* value) -> odbc::Value {
            return value ? odbc::Value(QByteArray(value).toLongLong()) : odbc::Value(nullptr);
        };
        // The eighth placeholder comes from date(), so the certification text is cast to a date on
        // PostgreSQL.
        execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, %2)").arg(m_table, date()),
                {text(row.last), text(row.first), text(row.badge), text(row.dept), text(row.id), number(row.wrist),
                 number(row.foot), text(row.certExp)});
    }

    // A date parameter: PostgreSQL takes a text for a date column only when told.
    QString date() const
    {
        return isPostgres(GetParam()) ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    }

    // Rewrites NAMES.TXT and reads it back into the program, replacing the whole in-memory table.
    // The read must succeed, or the helper stops.
    void startWith(const std::vector<EmployeeRecord>& records)
    {
        t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(records));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    }

    // Returns the employee's position in the program's table when found. In the cases below, -1
    // means not found or refused, and -2 means the database was not asked or could not be used.
    // alsoBadge stays 0 unless a caller passes another value.
    qint32 find(const char* key, qint16 alsoBadge = 0)
    {
        return FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), m_lookups, QString::fromUtf8(key),
                                      alsoBadge);
    }

    // The OPERATION.TXT entries saying that the database does not answer a look-up given up on.
    qsizetype notAnsweringNotes() { return t.folder.read(QStringLiteral("OPERATION.TXT")).count("not answering"); }

    // The employees as the names file holds them now.
    std::vector<EmployeeRecord> namesFile()
    {
        // A separate TestProgram reads the same file path, so the result shows what is on disk
        // rather than the table that find changed in memory.
        test::TestProgram other;
        other.program.files.NamesFilePath = t.program.files.NamesFilePath;
        EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
        return other.program.employees.records();
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
    // Shared by every find in one test. The offline tests show it carries whether a look-up is
    // under way, through kind.busy().
    RemoteLookups m_lookups;
    QString m_connect;
    QString m_table;
};

TEST_P(RemoteEmployeeLookup, TheKeyIsLookedUpInTheColumnsTheSettingsAndItsFormAllow)
{
    const struct {
        const char* what;
        qint16 barCode;
        bool badge;
        bool id;
        bool name;
        const char* key;
        const char* found;  // last name, nullptr: not found
        std::vector<const char*> messages;
    } cases[] = {
        {"a badge", 4, true, false, false, "888", "Roe", {}},
        {"a typed badge with IDs accepted, by badge", 0, false, true, false, "777", "Doe", {}},
        {"a typed badge with IDs accepted, by ID", 0, false, true, false, "1234", "Doe", {}},
        {"an ID without the badge column", 4, false, true, false, "888", "Roe", {}},  // second try
        {"a typed name", 4, false, false, true, "Doe, Jane", "Doe", {}},
        {"a typed name with blanks around its parts", 4, false, false, true, "Roe ,  Rick ", "Roe", {}},
        {"a name is no badge", 4, true, false, false, "Doe, Jane", nullptr,
         {"Sorry, could not find your badge number in the remote data base.  "}},
        {"a name whose comma stands too early", 4, false, false, true, "Li, Bo", nullptr,
         {"Sorry, could not find your badge number in the remote data base."}},
        {"an unknown name", 4, false, false, true, "Doe, John", nullptr,
         {"Sorry, could not find your name in the remote data base."}},
        {"an unknown ID, tried again with the badge", 4, false, true, false, "999", nullptr,
         {"Sorry, could not find your badge number in the remote data base.  ",
          "And could not find your id number in the remote data base."}},
        {"letter case counts", 4, false, false, true, "doe, jane", nullptr,
         {"Sorry, could not find your name in the remote data base."}},
        {"a quote is a value", 4, true, false, false, "7' OR '1'='1", nullptr,
         {"Sorry, could not find your badge number in the remote data base.  "}},
    };
    Settings& s = t.program.settings;
    // Settings carry over from case to case, so each case sets all four flags it depends on, and
    // the shown messages are cleared first.
    for (const auto& c : cases) {
        s.BarCodeFlag = c.barCode;
        s.UseBadgeToIdentifyFlag = toFlag(c.badge);
        s.AcceptIdNumber = toFlag(c.id);
        s.AcceptTypedName = toFlag(c.name);
        t.ui.messages.clear();
        const qint32 position = find(c.key);
        if (c.found) {
            ASSERT_TRUE(t.program.employees.isValidPosition(position)) << c.what;
            EXPECT_EQ(t.program.employees[position].EmpLastName, QString::fromUtf8(c.found)) << c.what;
        } else {
            // -1 is the not-found answer. It also covers a name typed in the wrong case and a key
            // holding quotes, which is matched as a value and finds no row.
            EXPECT_EQ(position, -1) << c.what;
        }
        std::vector<QString> expected;
        for (const char* text : c.messages)
            expected.push_back(QString::fromUtf8(text));
        // Messages are compared exactly, trailing blanks included. An unknown ID first misses as a
        // badge and then as an ID, giving two texts, and the first ends in two blanks.
        EXPECT_EQ(t.ui.messageTexts(), expected) << c.what;
        // Every busy indication a look-up raised must be closed again, whether or not the employee
        // was found.
        EXPECT_EQ(t.ui.busyDepth, 0) << c.what;
    }
}

TEST_P(RemoteEmployeeLookup, ANewEmployeeIsAddedOnAFreshRecordAndWrittenToTheNamesFile)
{
    // The slot a deleted employee left behind must give the new one nothing.
    startWith({test::EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build(),
               test::EmployeeBuilder().names("Gone", "Gus").id("QA-9").badge("9").password("secret").build()});
    // removeAt(1) frees the slot of Gone Gus, password "secret" and all. The new employee must
    // reuse that slot with none of the old record's fields.
    t.program.employees.removeAt(1);

    const qint32 position = find("777");
    // Position 1 is the freed slot, not a new one at the end.
    ASSERT_EQ(position, 1);
    const EmployeeRecord& added = t.program.employees[position];
    EXPECT_EQ(added.EmpFullName, QStringLiteral("Doe, Jane"));
    // The ID is the remote group, a hyphen and the remote ID: "QA" and "1234" give "QA-1234".
    EXPECT_EQ(added.EmpId, QStringLiteral("QA-1234"));
    EXPECT_EQ(added.EmpBadge, QStringLiteral("777"));
    // The strap values 1 and 0 become FlagTrue and FlagFalse.
    EXPECT_EQ(added.EmpWristRequired, FlagTrue);
    EXPECT_EQ(added.EmpFootRequired, FlagFalse);
    EXPECT_EQ(added.EmpCertExpires, QDate(2027, 5, 1));
    EXPECT_TRUE(added.EmpPassword.isEmpty());
    EXPECT_EQ(added.EmpCertWarning, 0);
    EXPECT_TRUE(t.ui.messages.empty());  // the welcome is for the station that looks up unknown badges only
    // The new employee is written to NAMES.TXT at once, after Lou.
    ASSERT_EQ(namesFile().size(), 2u);
    EXPECT_EQ(namesFile()[1].EmpBadge, QStringLiteral("777"));

    // Without values the defaults hold, and an empty group is the default one.
    insert({"Poe", "Pat", "555", "", "31"});
    // With NULL strap flags the station defaults apply. They are set here to the opposite of
    // Jane's values so the test can tell the two apart.
    t.program.settings.WristRequiredDefault = FlagFalse;
    t.program.settings.FootRequiredDefault = FlagTrue;
    const qint32 second = find("555");
    ASSERT_EQ(second, 2);
    // An empty group takes WorkGroupDefaultId: "PRD" and "31" make "PRD-31".
    EXPECT_EQ(t.program.employees[second].EmpId, QStringLiteral("PRD-31"));
    EXPECT_EQ(t.program.employees[second].EmpWristRequired, FlagFalse);
    EXPECT_EQ(t.program.employees[second].EmpFootRequired, FlagTrue);
    // A NULL date gives the clock's 2026-03-15 plus 30 days.
    EXPECT_EQ(t.program.employees[second].EmpCertExpires, QDate(2026, 4, 14));

    // Asking again finds the same employee without adding one.
    EXPECT_EQ(find("777"), 1);
    // A second find of 777 matches the Jane already stored, so there are three employees, not
    // four.
    EXPECT_EQ(t.program.employees.EmployeeCount(), 3);
}

TEST_P(RemoteEmployeeLookup, AFullEmployeeTableRefusesTheNewEmployeeAndKeepsEveryOther)
{
    EmployeeTable& table = t.program.employees;
    // Grows the table, then fills it with copies of Lou until MaxUsers. Each copy's ID is the
    // current count plus 200000, starting at "PRD-200001".
    table.GrowEmployeeArrays();
    EmployeeRecord filler = table[0];
    while (table.EmployeeCount() < table.MaxUsers) {
        filler.EmpId = QStringLiteral("PRD-%1").arg(table.EmployeeCount() + 200000);
        ASSERT_TRUE(table.append(filler));
    }
    // Keeps the bytes of NAMES.TXT from before the refused addition, to show the file is not
    // rewritten.
    const QByteArray before = t.folder.read(QStringLiteral("NAMES.TXT"));
    EXPECT_EQ(find("777"), -1);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("The employee list is full, so Jane Doe could not be added.")});
    // Filling up to MaxUsers after growth reaches EmployeeTable::Capacity.
    EXPECT_EQ(table.EmployeeCount(), EmployeeTable::Capacity);
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), before);

    // An employee already there is still found, at a position past 32,767.
    insert({"Local", "Lou", "299000", "PRD", "299000"});
    EXPECT_EQ(find("299000"), 99000);
}

TEST_P(RemoteEmployeeLookup, RemoteTextsAreCleanedLikeTypedOnesBeforeTheyReachTheNamesFile)
{
    // Each value carries characters the cleaning acts on: a quote, a comma, a colon, a hyphen and
    // a line end.
    insert({"'t Hart", "Jan, Jr.", "12:34", "Q-A", "77\r\n"});
    // The key as typed, "12:34", finds the row even though the badge is stored as "1234".
    const qint32 position = find("12:34");
    ASSERT_GE(position, 0);
    const std::vector<EmployeeRecord> stored = namesFile();
    ASSERT_EQ(stored.size(), 2u);
    const EmployeeRecord& e = stored[1];
    // The leading quote is dropped and the comma becomes a blank, so "Jan  Jr." has two. The colon
    // and hyphen are removed, and "\r\n" is cut from the ID, which gives "QA-77".
    EXPECT_EQ(e.EmpLastName, QStringLiteral("t Hart"));
    EXPECT_EQ(e.EmpFirstName, QStringLiteral("Jan  Jr."));
    EXPECT_EQ(e.EmpBadge, QStringLiteral("1234"));
    EXPECT_EQ(e.EmpId, QStringLiteral("QA-77"));
    // The in-memory record holds the cleaned badge, the same one as the file.
    EXPECT_EQ(t.program.employees[position].EmpBadge, e.EmpBadge);
}

TEST_P(RemoteEmployeeLookup, AKnownIdIsUpdatedAndOnlyAChangeRewritesTheNamesFile)
{
    Settings& s = t.program.settings;
    // DatabaseFirst asks the database even for an employee the names file already knows.
    s.NamesDbUsage = NamesUsage::DatabaseFirst;
    startWith({test::EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build(),
               test::EmployeeBuilder()
                   .names("Doe", "Janet")
                   .id("OLD-1234")
                   .badge("111")
                   .required(FlagFalse, FlagTrue)
                   .certified("1", QDate(2026, 1, 1))
                   .password("pw")
                   .build()});
    // The remote row replaces the name, ID, badge, strap flags and certification of record 1. The
    // local password "pw" is kept.
    EXPECT_EQ(find("777"), 1);
    const std::vector<EmployeeRecord> stored = namesFile();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(stored[1].EmpId, QStringLiteral("QA-1234"));
    EXPECT_EQ(stored[1].EmpBadge, QStringLiteral("777"));
    EXPECT_EQ(stored[1].EmpWristRequired, FlagTrue);
    EXPECT_EQ(stored[1].EmpFootRequired, FlagFalse);
    EXPECT_EQ(stored[1].EmpCertExpires, QDate(2027, 5, 1));
    EXPECT_EQ(stored[1].EmpPassword, QStringLiteral("pw"));

    // Only the certification differs: the table takes it, the file stays as it is.
    const QByteArray before = t.folder.read(QStringLiteral("NAMES.TXT"));
    // Only CERT_EXP changes remotely. The date goes through date() so PostgreSQL accepts the text.
    execute(QStringLiteral("UPDATE %1 SET CERT_EXP = %2 WHERE BADGE = ?").arg(m_table, date()),
            {QStringLiteral("2028-02-03"), QStringLiteral("777")});
    EXPECT_EQ(find("777"), 1);
    EXPECT_EQ(t.program.employees[1].EmpCertExpires, QDate(2028, 2, 3));
    // The in-memory record takes the new date, but NAMES.TXT stays the same byte for byte.
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), before);
}

TEST_P(RemoteEmployeeLookup, AStationThatLooksUpOnlyUnknownBadgesGivesAKnownEmployeeTheNewBadge)
{
    Settings& s = t.program.settings;
    // DatabaseWhenMissing asks the database only for badges the names file lacks.
    s.NamesDbUsage = NamesUsage::DatabaseWhenMissing;
    startWith({test::EmployeeBuilder().names("Doe", "Janet").id("OLD-1234").badge("111").build(),
               test::EmployeeBuilder().names("Roe", "Rick").id("QA-1").badge("1").build()});

    // Badge 777 is unknown locally. find returns position 0, Janet's, even though her local ID is
    // OLD-1234, and she is greeted about her new badge.
    EXPECT_EQ(find("777"), 0);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Hello Jane Doe, Your new badge number has been updated.  If this "
                                                  "is not your name, then please see your supervisor.")});
    // Written through, so the next read of the names file keeps it.
    EXPECT_EQ(namesFile()[0].EmpBadge, QStringLiteral("777"));
    EXPECT_EQ(namesFile()[0].EmpId, QStringLiteral("QA-1234"));

    t.ui.messages.clear();
    // Remote 888 is Rick Roe with ID 5678, while the local Rick Roe has QA-1. The names clash,
    // nothing is added and -1 comes back.
    EXPECT_EQ(find("888"), -1);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("The name Roe, Rick is already in use with a different ID#.  "
                                                  "Please see your supervisor.")});

    t.ui.messages.clear();
    insert({"Poe", "Pat", "555", "QA", "31"});
    // An employee unknown both by badge and by name is appended at position 2 with the welcome
    // text.
    EXPECT_EQ(find("555"), 2);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Welcome Pat Poe.  You have been added to the Korvale data base.")});
    EXPECT_EQ(namesFile().size(), 3u);

    // The names file read again, with an employee sorted before her, while the message is
    // open: the look-up answers where she is now.
    t.ui.messages.clear();
    // Jane's remote badge becomes 778, so the next find must update her again.
    execute(QStringLiteral("UPDATE %1 SET BADGE = ? WHERE EMPID = ?").arg(m_table),
            {QStringLiteral("778"), QStringLiteral("1234")});
    // Runs while the look-up's message is open. It re-reads the names file with Abe first, which
    // moves Jane from 0 to 1 while the look-up is still running.
    t.ui.whileMessageShown = [this] {
        std::vector<EmployeeRecord> reRead = namesFile();
        reRead.insert(reRead.begin(), test::EmployeeBuilder().names("Abe", "Al").id("QA-2").badge("2").build());
        startWith(reRead);
    };
    // find answers 1, Jane's position after the re-read, and the record there carries the new
    // badge.
    EXPECT_EQ(find("778"), 1);
    EXPECT_EQ(t.program.employees[1].EmpBadge, QStringLiteral("778"));
}

TEST_P(RemoteEmployeeLookup, ARowTheStationCannotUseIsRefusedAndTheTableStays)
{
    const struct {
        const char* what;
        RemoteRow row;
        qint32 result;
        const char* message;  // the start of it
    } cases[] = {
        {"a null badge", {"Poe", "Pat", nullptr, "QA", "31"}, -2, "The remote data base Badge# field is blank"},
        {"a null group", {"Poe", "Pat", "31", nullptr, "31"}, -2, "The remote data base Group field is blank"},
        {"a blank first name", {"Poe", "  ", "31", "QA", "31"}, -1, "No first name found "},
        {"a blank last name", {" ", "Pat", "31", "QA", "31"}, -1, "No last name found"},
        {"a last name of comment characters", {"#;", "Pat", "31", "QA", "31"}, -1, "No last name found"},
    };
    t.program.settings.AcceptIdNumber = FlagTrue;  // a row without a badge is found by its ID
    const std::vector<EmployeeRecord> before = t.program.employees.records();
    for (const auto& c : cases) {
        // Each case replaces the row with EMPID 31, so only that case's row answers key 31.
        execute(QStringLiteral("DELETE FROM %1 WHERE EMPID = '31'").arg(m_table));
        insert(c.row);
        t.ui.messages.clear();
        // "#;" counts as a blank last name: the cleaning leaves nothing of it.
        EXPECT_EQ(find("31"), c.result) << c.what;
        ASSERT_EQ(t.ui.messages.size(), 1u) << c.what;
        // The whole first message must equal the given text, not just begin with it.
        EXPECT_EQ(t.ui.messages[0].text, QString::fromUtf8(c.message)) << c.what;
        // Whatever the row, the employee table must equal its state before the loop.
        EXPECT_EQ(t.program.employees.records(), before) << c.what;
    }
}

TEST_P(RemoteEmployeeLookup, AStrapFlagThatIsNoNumberEndsTheLookUp)
{
    // A second table whose WRIST_USED column is text. On PostgreSQL, execute lowers its name to
    // end in "_t", so the read prefix below is written in lower case, which SQLite's case-blind
    // names also accept.
    execute(QStringLiteral("CREATE TABLE %1_T (LAST_NAME VARCHAR(40), FIRST_NAME VARCHAR(40), BADGE VARCHAR(20), "
                           "DEPT VARCHAR(20), EMPID VARCHAR(20), WRIST_USED VARCHAR(5))")
                .arg(m_table));
    execute(QStringLiteral("INSERT INTO %1_T VALUES ('Poe', 'Pat', '31', 'QA', '31', 'yes')").arg(m_table));
    t.program.settings.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM %1_t").arg(m_table);
    // The value 'yes' cannot be read as a strap flag, so the look-up ends with -1, one message and
    // no employee added.
    EXPECT_EQ(find("31"), -1);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral("Problem getting field from the remote data base.")));
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);
    // SQLite's extra table goes away with its file. On PostgreSQL it is dropped here, because
    // TearDown drops only the main table.
    if (isPostgres(GetParam()))
        execute(QStringLiteral("DROP TABLE %1_T").arg(m_table));
}

TEST_P(RemoteEmployeeLookup, AMissingColumnMakesTheDatabaseUnusableEvenWhenARowMatches)
{
    Settings& s = t.program.settings;
    const struct {
        QString* setting;
        const char* message;
    } cases[] = {
        {&s.RemoteDbNamesLastNameField, "The remote data base opened but did not find the Last Name field"},
        {&s.RemoteDbNamesIdField, "The remote data base opened but did not find the Id field"},
        {&s.RemoteDbNamesGroupField, "The remote data base opened but did not find the Group field"},
    };
    // Each case points one column setting at a name the table lacks and restores it afterwards, so
    // the next case starts from a working setup.
    for (const auto& c : cases) {
        const QString kept = *c.setting;
        *c.setting = QStringLiteral("NO_SUCH");
        t.ui.messages.clear();
        // The badge column stays, so a row matches.
        EXPECT_EQ(find("777"), -2) << c.message;
        // -2 with exactly one message per case: the missing column makes the database unusable
        // even though a row matched.
        EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
        *c.setting = kept;
    }
    // No case added an employee.
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);
}

TEST_P(RemoteEmployeeLookup, NothingIsAskedUntilTheDatabaseIsSetUpAndNamesArePlain)
{
    Settings& s = t.program.settings;
    const struct {
        const char* what;
        const char* connect;
        qint32 usage;
        const char* prefix;
    } cases[] = {
        {"a connect string of 2 characters", " ab ", NamesUsage::DatabaseOnly, nullptr},
        {"the names file only", nullptr, NamesUsage::FileOnly, nullptr},
        {"a read prefix of 9 characters", nullptr, NamesUsage::DatabaseOnly, "  SELECT *F  "},
    };
    const QString prefix = s.RemoteDbNamesSqlReadPrefix;
    for (const auto& c : cases) {
        // nullptr keeps the working value, so each case spoils a single setting. " ab " trims to
        // two characters and "  SELECT *F  " to nine, and both are refused. FileOnly never asks
        // the database.
        s.RemoteDbNamesConnectString = c.connect ? QString::fromUtf8(c.connect) : m_connect;
        s.NamesDbUsage = c.usage;
        s.RemoteDbNamesSqlReadPrefix = c.prefix ? QString::fromUtf8(c.prefix) : prefix;
        EXPECT_EQ(find("777"), -2) << c.what;
    }
    // None of the three cases shows a message.
    EXPECT_TRUE(t.ui.messages.empty());

    s.RemoteDbNamesConnectString = m_connect;
    s.NamesDbUsage = NamesUsage::DatabaseOnly;
    s.RemoteDbNamesSqlReadPrefix = prefix;
    // A badge column setting that is an expression is refused with -2 and one message instead of
    // being placed in the query.
    s.RemoteDbNamesBadgeField = QStringLiteral("BADGE = BADGE OR 1");
    EXPECT_EQ(find("777"), -2);
    EXPECT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);
}

TEST_P(RemoteEmployeeLookup, NumberColumnsAreComparedWithTheTypedText)
{
    // BADGE and EMPID are integer columns here. The table is named the same lower-case way as in
    // the strap-flag test.
    execute(QStringLiteral("CREATE TABLE %1_N (LAST_NAME VARCHAR(40), FIRST_NAME VARCHAR(40), BADGE INTEGER, "
                           "DEPT VARCHAR(20), EMPID INTEGER)")
                .arg(m_table));
    execute(QStringLiteral("INSERT INTO %1_N VALUES (?, ?, ?, ?, ?)").arg(m_table),
            {QStringLiteral("Poe"), QStringLiteral("Pat"), qint64(555), QStringLiteral("QA"), qint64(31)});
    Settings& s = t.program.settings;
    s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM %1_n").arg(m_table);
    s.BarCodeFlag = 0;
    s.AcceptIdNumber = FlagTrue;
    // The badge key "555" and the ID key "31" are both typed text compared with integer columns.
    // BarCodeFlag 0 with AcceptIdNumber lets the look-up try both columns.
    for (const char* key : {"555", "31"}) {
        const qint32 position = find(key);
        ASSERT_TRUE(t.program.employees.isValidPosition(position)) << key << t.ui.messageTexts().back().toStdString();
        // The numbers come back as text: group "QA" and 31 make "QA-31", and the badge is "555".
        EXPECT_EQ(t.program.employees[position].EmpId, QStringLiteral("QA-31"));
        EXPECT_EQ(t.program.employees[position].EmpBadge, QStringLiteral("555"));
    }
    if (isPostgres(GetParam()))
        execute(QStringLiteral("DROP TABLE %1_N").arg(m_table));
}

// A network path that goes silent after the login (a server host that vanishes, a cable
// pulled) holds a look-up no longer than its deadline; while it is out the next look-up is not
// sent, and its late answer changes nothing.
TEST_P(RemoteEmployeeLookup, ANetworkSilentAfterTheLoginEndsTheLookUpAtItsDeadline)
{
    // Runs only for the Backend::Postgres parameter.
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "a network path stands between a station and a database server only";
    // The proxy sits between the station and the server. Its stallOn text matches the look-up's
    // query on the test table, so the login passes and the query is held.
    test::LoopbackProxy proxy(m_connect, {.stallOn = "FROM " + m_table.toLatin1()});
    ASSERT_NE(proxy.port(), 0);
    Settings& s = t.program.settings;
    s.RemoteDbNamesConnectString = proxy.connectString();
    // A one-second login timeout shortens RemoteCallDeadline, which bounds how long the look-up
    // waits.
    s.DbLoginTimeout = 1;

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(find("777"), -2);
    // The look-up must have waited at least the deadline, less 5 ms.
    EXPECT_GE(waited.elapsed(), RemoteCallDeadline(s).count() - 5);
    // Only a hang gets here.
    EXPECT_LT(waited.elapsed(), (RemoteCallDeadline(s) + 60s).count());
    // Exactly one query reached the point where the proxy holds it.
    EXPECT_EQ(proxy.stalled(), 1);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(
        QStringLiteral("Problem getting query or finding employee from the remote data base. ")))
        << t.ui.messages[0].text.toStdString();

    // The badges meanwhile are not looked up; OPERATION.TXT says why once, not per badge.
    EXPECT_EQ(find("888"), -2);
    EXPECT_EQ(find("777"), -2);
    EXPECT_EQ(proxy.stalled(), 1) << "a look-up was sent while the one given up on was out";
    EXPECT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(notAnsweringNotes(), 1);

    // Jane's remote name changes before the first look-up reaches the server.
    execute(QStringLiteral("UPDATE %1 SET FIRST_NAME = ? WHERE BADGE = ?").arg(m_table),
            {QStringLiteral("Janet"), QStringLiteral("777")});
    // resume lets the held query through. WaitForJobWorkers waits up to 60 s for the worker
    // running it, and processEvents delivers whatever it posted.
    proxy.resume();
    ASSERT_TRUE(WaitForJobWorkers(60s));
    QCoreApplication::processEvents();
    // The late answer, which now carries Janet, adds no message, no employee and no names-file
    // line.
    EXPECT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);
    EXPECT_EQ(namesFile().size(), 1u);

    // The next look-up asks again.
    const qint32 found = find("777");
    ASSERT_TRUE(t.program.employees.isValidPosition(found));
    EXPECT_EQ(t.program.employees[found].EmpFirstName, QStringLiteral("Janet"));
    EXPECT_EQ(notAnsweringNotes(), 1);
}

// Makes one instance per entry of test::AllBackends, named by test::backendName.
INSTANTIATE_TEST_SUITE_P(Databases, RemoteEmployeeLookup, test::AllBackends, test::backendName);

TEST(RemoteEmployeeLookupOffline, ADatabaseThatCannotBeReachedIsOfflineAndNeverShowsThePassword)
{
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.NamesDbUsage = NamesUsage::DatabaseFirst;
    // A driver name no ODBC manager knows makes the open fail. The braced password value holds a
    // semicolon.
    s.RemoteDbNamesConnectString = QStringLiteral("Driver=NoSuchDriver;PWD={top;secret};Database=x");
    // Even with the administrator unlocked, the message must not contain the password.
    t.program.login.AdminUnlocked = FlagTrue;
    RemoteLookups lookups;
    // -2 marks the database as unusable. One message explains why, and the busy depth is back at
    // 0.
    EXPECT_EQ(FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), lookups, QStringLiteral("777"), 0), -2);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral("Could not open the remote base.  If there is no "
                                                                "remote data base then remove the connect string")));
    EXPECT_FALSE(t.ui.messages[0].text.contains(QStringLiteral("secret")));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST(RemoteEmployeeLookupOffline, AServerThatNeverAnswersIsOfflineAfterTheLoginTimeOutAndTheStationGoesOnMeanwhile)
{
    test::SilentListener server;
    // A port() of 0 would leave nothing to connect to, hence the ASSERT.
    ASSERT_NE(server.port(), 0);
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.NamesDbUsage = NamesUsage::DatabaseOnly;
    s.RemoteDbNamesConnectString =
        QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=esd;Uid=u;Pwd=p")
            .arg(server.port());
    // A one-second login timeout bounds how long the outer look-up waits.
    s.DbLoginTimeout = 1;
    RemoteLookups lookups;
    // A badge that arrives while the database is being asked is turned away at once.
    std::optional<qint32> nested;
    // Fires only once the event loop runs, which happens during the outer FindEmployeeInRemoteDb
    // below. By then lookups is marked busy, and the nested look-up for 888 must return -2 at
    // once.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(lookups.kind.busy());
        nested = FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), lookups, QStringLiteral("888"), 0);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), lookups, QStringLiteral("777"), 0), -2);
    // Login and statement time-out, with room for a loaded machine's scheduling.
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(2s + 10s).count());
    // nested holds a value only if the event loop ran during the outer look-up.
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(*nested, -2);
    // The busy mark is cleared when the outer look-up ends.
    EXPECT_FALSE(lookups.kind.busy());
    // Only the look-up that asked tells why the database could not be used.
    EXPECT_EQ(t.ui.messages.size(), 1u);
    // A server silent from the start leaves no "not answering" note, unlike the one that stalls
    // after the login in the proxy test.
    EXPECT_FALSE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("not answering"));
}

}  // namespace
}  // namespace korvale
