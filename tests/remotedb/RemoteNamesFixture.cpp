/*
 * Gives each remote-names test a fresh employee table and a program whose settings read, write and
 * delete through that table. The table is in SQLite inside a temporary folder or, for the
 * PostgreSQL backends, has a name made from the process ID and the current milliseconds. SetUp
 * must run first, because it fills m_connect and m_table, which execute, insert, remoteRows and
 * TearDown all rely on. On PostgreSQL the statements and the configured column names are lowered
 * to match how the server folds unquoted names. namesFile reads the names file through a second
 * program, so what it returns is what is on disk and not what t holds in memory.
 */
#include "RemoteNamesFixture.h"

#include "OdbcDrivers.h"
#include "common/NamesFile.h"

#include <QDateTime>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale::test {

// Each UTF-8 literal is converted in order; an empty list gives an empty QStringList.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

void RemoteNamesFixture::SetUp()
{
    Settings& s = t.program.settings;
    // A PostgreSQL backend without a connect string skips the test with m_connect left empty, so
    // TearDown then drops nothing.
    if (isPostgres(GetParam())) {
        m_connect = postgresConnect();
        if (m_connect.isEmpty())
            GTEST_SKIP() << "the PostgreSQL server of this test is not there: scripts/test starts it";
        // The process ID plus the current milliseconds gives each run its own table on a shared
        // server, and TearDown drops it; the SQLite table can keep a fixed name because its file
        // lives in m_folder.
        m_table = QStringLiteral("emp_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    } else {
        m_connect = QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("emp.db")));
        m_table = QStringLiteral("ESD_EMP_BADGE");
    }
    s.RemoteDbNamesConnectString = m_connect;
    // All three prefixes name m_table, so the import, the look-up and the scrub reach only this
    // test's table.
    s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + m_table;
    s.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO ") + m_table;
    s.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FROM ") + m_table;
    s.RemoteDbNamesWristUsedField = QStringLiteral("WRIST_USED");
    s.RemoteDbNamesFootUsedField = QStringLiteral("FOOT_USED");
    s.RemoteDbNamesCertExpField = QStringLiteral("CERT_EXP");
    // The loop lowers the fields set just above and also whatever last-name, first-name, badge,
    // group and ID field names the settings already hold.
    if (isPostgres(GetParam())) {
        // PostgreSQL folds unquoted names to lower case, so its sites give lower-case names.
        for (QString* name : {&s.RemoteDbNamesLastNameField, &s.RemoteDbNamesFirstNameField,
                              &s.RemoteDbNamesBadgeField, &s.RemoteDbNamesGroupField, &s.RemoteDbNamesIdField,
                              &s.RemoteDbNamesWristUsedField, &s.RemoteDbNamesFootUsedField,
                              &s.RemoteDbNamesCertExpField})
            *name = name->toLower();
    }
    s.NamesDbUsage = NamesUsage::DatabaseOnly;
    s.DbLoginTimeout = 5;
    s.WorkGroupDefaultId = QStringLiteral("PRD");
    s.CompanyName = QStringLiteral("Acme");
    // The program's clock is fixed, so date comparisons do not depend on when the test runs.
    t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    // EMPID is UNIQUE here, so a second row with the same ID is refused; a test that needs another
    // CERT_EXP type drops and recreates the table through execute.
    execute(QStringLiteral("CREATE TABLE %1 (LAST_NAME VARCHAR(40), FIRST_NAME VARCHAR(40), BADGE VARCHAR(20), "
                           "DEPT VARCHAR(20), EMPID VARCHAR(20) UNIQUE, WRIST_USED INTEGER, FOOT_USED INTEGER, "
                           "CERT_EXP DATE)")
                .arg(m_table));
}

void RemoteNamesFixture::TearDown()
{
    // Only the PostgreSQL table is dropped, and only when SetUp found a connect string; a failed
    // opening is ignored.
    if (isPostgres(GetParam()) && !m_connect.isEmpty()) {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
        if (db.ok())
            db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }
}

// Being virtual, a derived fixture can override it, and an empty result makes SetUp skip the test.
QString RemoteNamesFixture::postgresConnect() const
{
    return test::postgresConnect(GetParam());
}

void RemoteNamesFixture::execute(const QString& sql, const QList<odbc::Value>& values)
{
    // Each call opens a fresh connection with a five-second limit; a failed ASSERT here returns
    // from this helper only, and the test goes on.
    odbc::Result<odbc::Connection> db = odbc::Connection::open(m_connect, 5s);
    ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
    const odbc::Result<qint64> done =
        db.value().execute(isPostgres(GetParam()) ? sql.toLower() : sql, values);
    ASSERT_TRUE(done.ok()) << done.error().detail().toStdString();
}

void RemoteNamesFixture::insert(const char* last, const char* first, const char* badge, const char* dept,
                                const char* id, std::optional<qint64> wrist, std::optional<qint64> foot,
                                const char* certExp)
{
    // A nullptr becomes a NULL value rather than an empty text.
    const auto text = [](const char* value) {
        return value ? odbc::Value(QString::fromUtf8(value)) : odbc::Value(nullptr);
    };
    const auto number = [](std::optional<qint64> value) { return value ? odbc::Value(*value) : odbc::Value(nullptr); };
    // PostgreSQL takes a text for a date column only when told.
    const QString date = isPostgres(GetParam()) ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    // Only the eighth placeholder, CERT_EXP, gets the cast; all the others bind as they are.
    execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, %2)").arg(m_table, date),
            {text(last), text(first), text(badge), text(dept), text(id), number(wrist), number(foot), text(certExp)});
}

QList<QStringList> RemoteNamesFixture::remoteRows()
{
    // Rows are sorted on EMPID as text, so "10" comes before "2"; column() gives the lower-case
    // name on PostgreSQL.
    return selectedRows(m_connect, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(m_table, column("EMPID")));
}

QString RemoteNamesFixture::column(const char* name) const
{
    const QString text = QString::fromLatin1(name);
    return isPostgres(GetParam()) ? text.toLower() : text;
}

void RemoteNamesFixture::startWith(const std::vector<EmployeeRecord>& records)
{
    // Writes the records as NAMES.TXT in the program's folder and then loads them; a failed read
    // stops only this helper.
    t.folder.write(QStringLiteral("NAMES.TXT"), namesFileBytes(records));
    ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
}

std::vector<EmployeeRecord> RemoteNamesFixture::namesFile()
{
    // A separate program pointed at the same path reads the file, so the records come from disk; a
    // failed read is recorded and other's records are returned anyway.
    TestProgram other;
    other.program.files.NamesFilePath = t.program.files.NamesFilePath;
    EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    return other.program.employees.records();
}

}  // namespace korvale::test
