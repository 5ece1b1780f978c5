// One statement run for a caller on the database its connect string names, on SQLite through
// its ODBC driver and on the PostgreSQL server that scripts/test starts (through both its
// drivers; those skip without the server).
#include "remotedb/RemoteSql.h"

#include "OdbcDrivers.h"
#include "RemoteBackend.h"
#include "TestProgram.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

using test::Backend;

// Registers the ODBC drivers environment for every test of this file.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// A message's time in quarter-second ticks, with the tick that closes it.
constexpr int Ticks(int seconds)
{
    // For example, Ticks(30) is 121: 30 seconds at four ticks a second is 120, plus the one
    // closing tick.
    return seconds * 4 + 1;
}

class RemoteSql : public ::testing::TestWithParam<Backend> {
protected:
    // Every test starts with two rows, EMPID '1' and '2', so a delete that works leaves exactly
    // one.
    void SetUp() override
    {
        if (test::isPostgres(GetParam())) {
            m_connect = test::postgresConnect(GetParam());
            if (m_connect.isEmpty())
                GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server";
            // The process ID plus the current milliseconds keeps runs on a shared server off one
            // another's tables.
            m_table = QStringLiteral("esd_results_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        } else {
            m_connect = QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("results.db")));
            m_table = QStringLiteral("ESD_RESULTS");
        }
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        for (const QString& sql : {QStringLiteral("CREATE TABLE %1 (EMPID VARCHAR(20))"),
                                   QStringLiteral("INSERT INTO %1 VALUES ('1')"),
                                   QStringLiteral("INSERT INTO %1 VALUES ('2')")})
            ASSERT_TRUE(db.value().execute(sql.arg(m_table)).ok());
    }

    // Takes the connect string by value because ExecuteRemoteSql trims its argument in place;
    // m_connect is left as it was.
    void run(QString connect, const QString& statement)
    {
        // Five seconds is the statement limit; messages and the administrator flag come from the
        // test program.
        ExecuteRemoteSql(connect, statement, 5s, t.program.login, t.program.messages());
    }

    qsizetype rows()
    {
        // The rows are counted through a separate connection.
        return test::selectedRows(m_connect, QStringLiteral("SELECT * FROM %1").arg(m_table)).size();
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
    QString m_connect;
    QString m_table;
};

TEST_P(RemoteSql, TheStatementRunsAsItStandsAndARefusedOneIsToldForThirtySeconds)
{
    // A statement that works deletes one row, shows nothing, and leaves busyDepth back at zero, so
    // every busy start had its end.
    run(m_connect, QStringLiteral("DELETE FROM %1 WHERE EMPID = '1'").arg(m_table));
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.busyDepth, 0);

    const QString refused = QStringLiteral("DELETE FROM no_such_table");
    // The same refused statement runs without and with the administrator unlocked; only the ending
    // that quotes the statement may differ.
    for (const bool administrator : {false, true}) {
        t.program.login.AdminUnlocked = toFlag(administrator);
        t.ui.messages.clear();
        run(m_connect, refused);
        ASSERT_EQ(t.ui.messages.size(), 1u) << administrator;
        const test::ScriptedUserInteraction::MessageShown& shown = t.ui.messages.front();
        // What the driver said is told to everyone, the statement to the administrator only.
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error querying Remote data base. Error # ")))
            << shown.text.toStdString();
        // The comparison ignores case, because the driver's text may spell the table name in
        // another case.
        EXPECT_TRUE(shown.text.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive)) << shown.text.toStdString();
        EXPECT_EQ(shown.text.endsWith(QStringLiteral(".  Query string was ") + refused), administrator)
            << shown.text.toStdString();
        // The message stays for 30 seconds, which is Ticks(30), or 121.
        EXPECT_EQ(shown.ticks, Ticks(30));
    }
    // The refused statement changed nothing, so one row is still there.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(t.ui.busyDepth, 0);

    if (test::isPostgres(GetParam())) {
        // A login detail missing fails the opening; nothing asks for it.
        t.ui.messages.clear();
        // The regular expression is case-sensitive and removes only a key written ";Pwd=", leaving
        // a login without a password; this part runs only on PostgreSQL.
        run(QString(m_connect).remove(QRegularExpression(QStringLiteral(";Pwd=[^;]*"))), refused);
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral("Error opening Remote data base. Error # ")))
            << t.ui.messages[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, RemoteSql, test::AllBackends, test::backendName);

TEST(RemoteSqlSetUp, AShortConnectStringDoesNothingAndAShortStatementIsNoQuery)
{
    // Each case is one call on a fresh program; the limit is ten characters for the trimmed
    // connect string and for the statement.
    const struct {
        const char* what;
        const char* connect;
        const char* statement;
        const char* message;  // nullptr: none
    } cases[] = {
        {"9 characters once trimmed", "  DSN=abcde  ", "DELETE FROM ESD_RESULTS", nullptr},
        {"10 characters connect", "  DSN=abcdef ", "DELETE FROM ESD_RESULTS", "Error opening Remote data base. "},
        {"a statement of 9 characters", "DSN=abcdef", "DELETE FR", "There is no SQL query defined."},
        {"a statement of 10 characters", "DSN=abcdef", "DELETE FRO", "Error opening Remote data base. "},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        QString connect = QString::fromLatin1(c.connect);
        // Only the "DSN=abcdef" cases with a 10-character statement go as far as opening.
        ExecuteRemoteSql(connect, QString::fromLatin1(c.statement), 1s, t.program.login, t.program.messages());
        // The variable comes back trimmed; for example, "  DSN=abcde  " becomes "DSN=abcde".
        EXPECT_EQ(connect, connect.trimmed()) << c.what;  // trimmed in place
        if (!c.message) {
            EXPECT_TRUE(t.ui.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(t.ui.messages.size(), 1u) << c.what;
        EXPECT_TRUE(t.ui.messages[0].text.startsWith(QString::fromLatin1(c.message))) << c.what;
        // The no-query message, the only one starting with 'T', stays 5 seconds, which is Ticks(5)
        // or 21; the opening error stays 2 seconds, which is Ticks(2) or 9.
        EXPECT_EQ(t.ui.messages[0].ticks, Ticks(c.message[0] == 'T' ? 5 : 2)) << c.what;
    }
}

TEST(RemoteSqlSetUp, AFailedOpeningTellsTheDriverAndTheMaskedConnectStringToTheAdministratorOnly)
{
    // The password is braced and holds a semicolon, so the mask has to cover the whole braced
    // value: PWD={top;secret} is shown as PWD=****.
    const QString connect = QStringLiteral("Driver=NoSuchDriver;UID=esd;PWD={top;secret};Database=x");
    for (const bool administrator : {false, true}) {
        test::TestProgram t;
        t.program.login.AdminUnlocked = toFlag(administrator);
        QString given = connect;
        ExecuteRemoteSql(given, QStringLiteral("DELETE FROM ESD_RESULTS"), 1s, t.program.login, t.program.messages());
        ASSERT_EQ(t.ui.messages.size(), 1u);
        const QString shown = t.ui.messages[0].text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Error opening Remote data base. Error # "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("NoSuchDriver"))) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QStringLiteral(".  Connect string was Driver=NoSuchDriver;UID=esd;PWD=****;Database=x")),
                  administrator)
            << shown.toStdString();
        // Neither the operator's message nor the administrator's may hold any part of the
        // password.
        EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
        // A failed opening stays 2 seconds, whether or not the administrator is unlocked.
        EXPECT_EQ(t.ui.messages[0].ticks, Ticks(2));
        EXPECT_EQ(t.ui.busyDepth, 0);
    }
}

}  // namespace
}  // namespace korvale
