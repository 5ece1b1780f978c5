// The ODBC layer against real drivers: SQLite through its ODBC driver in a temporary file, and
// a PostgreSQL server that scripts/test starts on loopback (those tests skip without it).
#include "platform/Odbc.h"

#include "OdbcDrivers.h"
#include "SilentListener.h"
#include "StoppableServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale::odbc {
namespace {

// Registers the drivers' environment with Google Test, which takes ownership of it. Keeping the
// returned pointer in a namespace constant makes the registration happen during static
// initialisation, before any test runs.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

TEST(OdbcMasking, PasswordValuesAreMaskedWhereverTheyStand)
{
    // Each case pairs a text with its masked form: every key ending in Pwd or Password, in any
    // case, has its value replaced by four stars.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"Driver=SQLite3;Database=/tmp/a.db", "Driver=SQLite3;Database=/tmp/a.db"},
        {"DSN=esd;UID=u;PWD=secret;Port=1", "DSN=esd;UID=u;PWD=****;Port=1"},
        {"DSN=esd;pwd=secret", "DSN=esd;pwd=****"},
        {"Server=h;Password=s3;UID=u", "Server=h;Password=****;UID=u"},
        {"Server=h;PASSWORD=s3", "Server=h;PASSWORD=****"},
        {"UID=u;PWD={a;b}}c=d};Port=5", "UID=u;PWD=****;Port=5"},
        {"UID=u;PWD={never closed;Port=5", "UID=u;PWD=****"},
        {"UID=u;PWD=;Port=5", "UID=u;PWD=****;Port=5"},
        {"SSLPassword=k;Pwd=a;Password=b", "SSLPassword=****;Pwd=****;Password=****"},
        {"Error opening. Connect string was DSN=x;PWD=p", "Error opening. Connect string was DSN=x;PWD=****"},
    };
    // A braced value is masked whole, including an escaped "}}" and a ';' inside it. An unclosed
    // brace masks to the end of the text, and an empty value is masked too, so its length is not
    // shown.
    for (const auto& c : cases)
        EXPECT_EQ(maskPasswords(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

TEST(OdbcIdentifiers, OnlyPlainOrQuotedNamesPass)
{
    // The column flag says whether the name passes as one column. The table flag says whether it
    // passes as a table name, which may also take one schema part before a dot.
    const struct {
        const char* name;
        bool column;
        bool table;
    } cases[] = {
        {"BADGE", true, true},
        {"emp_id2", true, true},
        {"_x", true, true},
        {"Größe", true, true},
        {"\"Test Results\"", true, true},
        {"[Test Results]", true, true},
        {"`log`", true, true},
        {"dbo.Results", false, true},
        {"\"dbo\".[Results]", false, true},
        {"", false, false},
        {"2nd", false, false},
        {"a b", false, false},
        {"a;DROP TABLE t", false, false},
        {"a--", false, false},
        {"\"a\"\"b\"", false, false},
        {"\"\"", false, false},
        {"[a", false, false},
        {"a.b.c", false, false},
        {"a.", false, false},
        {".a", false, false},
        {"\"a'b\"", false, false},
    };
    // Each part may be plain, starting with a letter or underscore (non-ASCII letters included),
    // or wrapped in double quotes, brackets or backquotes. A doubled or single quote inside
    // quotes, an empty quoted name, a stray bracket, a third part or an empty part refuses the
    // name.
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(isSqlIdentifier(name), c.column) << c.name;
        EXPECT_EQ(isSqlTableName(name), c.table) << c.name;
    }
}

TEST(OdbcDeadPeer, PostgresConnectionsAskForKeepAlivesUnlessTheStringSetsThem)
{
    // Options are appended only when the Driver key names a PostgreSQL driver, in any case and
    // with or without braces, and only the options the string does not set already.
    const struct {
        const char* given;
        const char* used;
    } cases[] = {
        {"Driver={PostgreSQL Unicode};Server=db;Uid=u;Pwd={a;b}",
         "Driver={PostgreSQL Unicode};Server=db;Uid=u;Pwd={a;b};KeepaliveTime=3;KeepaliveInterval=1;"
         "pqopt={tcp_user_timeout=6000};"},
        {"DRIVER=postgresql ansi;Server=db;", "DRIVER=postgresql ansi;Server=db;KeepaliveTime=3;KeepaliveInterval=1;"
                                              "pqopt={tcp_user_timeout=6000};"},
        {"Driver={PostgreSQL Unicode};keepalivetime=60;PQOPT={keepalives_count=2}",
         "Driver={PostgreSQL Unicode};keepalivetime=60;PQOPT={keepalives_count=2};KeepaliveInterval=1;"},
        {"Driver={PostgreSQL Unicode};KeepaliveTime=5;KeepaliveInterval=2;pqopt={}",
         "Driver={PostgreSQL Unicode};KeepaliveTime=5;KeepaliveInterval=2;pqopt={}"},
        // Only the driver's own name counts, not a server or password that mentions it.
        {"Driver=SQLite3;Database=/tmp/postgres.db", "Driver=SQLite3;Database=/tmp/postgres.db"},
        {"DSN=results;Pwd=postgres", "DSN=results;Pwd=postgres"},
    };
    // With 3s given, the additions are KeepaliveTime=3, KeepaliveInterval=1 and
    // pqopt={tcp_user_timeout=6000}. A string already ending in ';' gets no second one, and even
    // an empty pqopt={} counts as set.
    for (const auto& c : cases)
        EXPECT_EQ(withDeadPeerDetection(QString::fromUtf8(c.given), 3s), QString::fromUtf8(c.used)) << c.given;
}

// Values that break SQL built as text, and ones that cross the driver's chunk sizes.
QList<QString> awkwardTexts()
{
    // The long value is 3001 characters, and its last one is outside ASCII.
    return {QStringLiteral("O'Brien"),
            QStringLiteral("Smith, Jr."),
            QStringLiteral("'; DROP TABLE t; --"),
            QStringLiteral("\"quoted\", {braced}"),
            QStringLiteral("Müller – Ω ✓"),
            QString(),
            QString(3000, u'x') + QStringLiteral("é")};
}

// An ASSERT, so a failed open returns from the test at once and prints the driver's detail.
#define ASSERT_OPENED(db) ASSERT_TRUE((db).ok()) << (db).error().detail().toStdString()

// Stores rows of every parameter kind and reads them back, the same against every database.
// A number column as the program reads one: its text, converted here; nullopt for a null or
// for text that is no number.
std::optional<double> numberIn(Statement& rows, int column)
{
    // Reads the column as text whatever its type, so integer and double columns are compared the
    // same way.
    const Result<std::optional<QString>> text = rows.text(column);
    // A failed read and a null both give nullopt.
    if (!text.ok() || !text.value())
        return std::nullopt;
    bool isNumber = false;
    const double value = text.value()->toDouble(&isNumber);
    return isNumber ? std::optional<double>(value) : std::nullopt;
}

void expectValuesRoundTrip(Connection& db, const QString& table)
{
    // The table name is spliced in as text, while every value is bound through a ? parameter.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(4000), "
                                          "score DOUBLE PRECISION, taken TIMESTAMP, note VARCHAR(20))")
                               .arg(table))
                    .ok());
    Result<Statement> insert =
        db.prepare(QStringLiteral("INSERT INTO %1 (id, name, score, taken, note) VALUES (?, ?, ?, ?, ?)").arg(table));
    ASSERT_TRUE(insert.ok()) << insert.error().detail().toStdString();
    const QList<QString> texts = awkwardTexts();
    const QDateTime taken(QDate(2026, 3, 15), QTime(7, 5, 9));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Each row binds an integer, a text, a double, a QDateTime and a nullptr, the last storing
        // a null. Every insert must touch exactly one row.
        Result<qint64> rows = insert.value().execute({qint64(i), texts[i], 1.5e9 + double(i), taken, nullptr});
        ASSERT_TRUE(rows.ok()) << rows.error().detail().toStdString();
        EXPECT_EQ(rows.value(), 1);
    }

    Result<Statement> select =
        db.prepare(QStringLiteral("SELECT id, name, score, taken, note FROM %1 WHERE id >= ? ORDER BY id").arg(table));
    ASSERT_TRUE(select.ok()) << select.error().detail().toStdString();
    Statement& rows = select.value();
    // Binding 0 against id >= ? selects every inserted row, in id order.
    ASSERT_TRUE(rows.execute({qint64(0)}).ok());
    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.columnName(1), QStringLiteral("name"));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        Result<bool> more = rows.next();
        ASSERT_TRUE(more.ok() && more.value()) << i;
        EXPECT_EQ(numberIn(rows, 0), std::optional<double>(double(i)));
        // The null QString among the texts must come back as present text equal to it; a database
        // null would read as "<null>" and fail.
        EXPECT_EQ(rows.text(1).value().value_or(QStringLiteral("<null>")), texts[i]) << i;
        EXPECT_EQ(numberIn(rows, 2), std::optional<double>(1.5e9 + double(i)));
        // Only the date and time to the second are checked, so whatever a driver writes after the
        // seconds passes.
        EXPECT_TRUE(rows.text(3).value().value_or(QString()).startsWith(QStringLiteral("2026-03-15 07:05:09")));
        // The note column was bound null, so text() succeeds with no value.
        EXPECT_EQ(rows.text(4).value(), std::nullopt);
    }
    Result<bool> end = rows.next();
    ASSERT_TRUE(end.ok());
    // Past the last row, next() succeeds with false, which tells the end apart from a failure.
    EXPECT_FALSE(end.value());
}

// A unique key's refusal is a duplicate; the refusals of the other integrity rules are not,
// as the row they refuse was never stored.
void expectOnlyUniqueKeyRefusalsAreDuplicates(Connection& db, const QString& table)
{
    // The parent table holds one department, QA, so a child row naming any other department breaks
    // the foreign key.
    const QString parent = table + QStringLiteral("_dept");
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE %1 (dept VARCHAR(20) PRIMARY KEY)").arg(parent)).ok());
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO %1 (dept) VALUES ('QA')").arg(parent)).ok());
    // One table with five rules: primary key, unique, not null, check and foreign key.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE %1 (badge VARCHAR(20) PRIMARY KEY, id VARCHAR(20) UNIQUE, "
                                          "name VARCHAR(40) NOT NULL, status VARCHAR(10) CHECK (status <> 'ComFail'), "
                                          "dept VARCHAR(20) REFERENCES %2 (dept))")
                               .arg(table, parent))
                    .ok());
    const QString insert = QStringLiteral("INSERT INTO %1 (badge, id, name, status, dept) VALUES (?, ?, ?, ?, ?)").arg(table);
    // A null pointer becomes a null Value, so the not-null case can bind one.
    const auto text = [](const char* value) { return value ? Value(QString::fromLatin1(value)) : Value(nullptr); };
    // This is the row every case collides with or differs from: badge 4711, id 1.
    ASSERT_TRUE(db.execute(insert, {text("4711"), text("1"), text("Doe"), text("Pass"), text("QA")}).ok());
    const struct {
        const char* what;
        const char* badge;
        const char* id;
        const char* name;
        const char* status;
        const char* dept;
        // The duplicate flag is true only for the primary-key and unique cases, and each case
        // breaks exactly one rule.
        bool duplicate;
    } cases[] = {
        {"the same primary key", "4711", "2", "Roe", "Pass", "QA", true},
        {"the same unique column", "4712", "1", "Roe", "Pass", "QA", true},
        {"a null where none may be", "4713", "3", nullptr, "Pass", "QA", false},
        {"a check that fails", "4714", "4", "Roe", "ComFail", "QA", false},
        {"a foreign key with no row", "4715", "5", "Roe", "Pass", "XX", false},
    };
    for (const auto& c : cases) {
        Result<qint64> refused =
            db.execute(insert, {text(c.badge), text(c.id), text(c.name), text(c.status), text(c.dept)});
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error().isDuplicateKey(), c.duplicate) << c.what << ": " << refused.error().detail().toStdString();
        // The error names the operation that failed, here execute, whatever rule refused the row.
        EXPECT_EQ(refused.error().operation, QStringLiteral("execute")) << c.what;
    }

    // Another failure is not taken for a duplicate.
    Result<qint64> missing = db.execute(QStringLiteral("INSERT INTO no_such_table (badge) VALUES (?)"),
                                        {QStringLiteral("1")});
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().isDuplicateKey()) << missing.error().detail().toStdString();
    // Even a missing table yields at least one diagnostic record with a five-character SQLSTATE.
    ASSERT_FALSE(missing.error().records.isEmpty());
    EXPECT_EQ(missing.error().records.first().sqlState.size(), 5);
}

TEST(OdbcErrors, OnlyAUniqueKeyRefusalIsADuplicate)
{
    // Errors are built by hand from a state, a native number and a text, so no driver is needed.
    const struct {
        const char* state;
        qint32 native;
        const char* text;
        bool duplicate;
    } cases[] = {
        {"23505", 1, "ERROR: duplicate key value violates unique constraint", true},
        {"23502", 1, "ERROR: null value in column violates not-null constraint", false},
        {"23503", 1, "ERROR: insert or update violates foreign key constraint", false},
        {"23514", 1, "ERROR: new row violates check constraint", false},
        {"23000", 2601, "Cannot insert duplicate key row", true},
        {"23000", 2627, "Violation of PRIMARY KEY constraint", true},
        {"23000", 515, "Cannot insert the value NULL", false},
        {"23000", 547, "The INSERT statement conflicted with the FOREIGN KEY constraint", false},
        {"23000", 1062, "Duplicate entry '1' for key 'PRIMARY'", true},
        {"HY000", 19, "[SQLite]UNIQUE constraint failed: t.a (19)", true},
        {"HY000", 19, "[SQLite]NOT NULL constraint failed: t.b (19)", false},
        {"HY000", 19, "[SQLite]CHECK constraint failed: c <> 'x' (19)", false},
        {"HY000", 19, "[SQLite]FOREIGN KEY constraint failed (19)", false},
        {"HY000", 2067, "UNIQUE constraint failed", true},
        {"HY000", 1555, "UNIQUE constraint failed", true},
        {"HY000", 787, "FOREIGN KEY constraint failed", false},
    };
    // State 23505 is enough on its own. Under the generic 23000 and HY000 the native number or the
    // text decides; the four native 19 cases differ only in the rule their text names, so there
    // the text decides.
    for (const auto& c : cases) {
        const Error error{QStringLiteral("execute"),
                          {{QString::fromLatin1(c.state), c.native, QString::fromLatin1(c.text)}}};
        EXPECT_EQ(error.isDuplicateKey(), c.duplicate) << c.state << " " << c.native << " " << c.text;
    }
}

TEST(OdbcErrors, OnlyAMissingRightIsAPermissionRefusal)
{
    // The permission check also looks at the state and the native number together.
    const struct {
        const char* state;
        qint32 native;
        bool denied;
    } cases[] = {
        {"42501", 1, true},     // the standard's state
        {"42000", 229, true},   // a server's refused object
        {"42000", 1142, true},  // a server's refused table command
        {"42000", 102, false},  // a syntax error under the same generic state
        {"42P01", 1, false},    // no such table
        {"23505", 229, false},  // another class with the same native number
    };
    // Native 229 counts only under 42000; under 23505 it is no refusal, so the state's class must
    // match as well.
    for (const auto& c : cases) {
        const Error error{QStringLiteral("execute"), {{QString::fromLatin1(c.state), c.native, QStringLiteral("x")}}};
        EXPECT_EQ(error.isPermissionDenied(), c.denied) << c.state << " " << c.native;
    }
}

// Each test gets its database file in a new temporary folder, which is removed with the fixture,
// so no test sees another's tables.
class SqliteOdbc : public ::testing::Test {
protected:
    QString connectString() const
    {
        return QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("remote.db")));
    }

    QTemporaryDir m_folder;
};

TEST_F(SqliteOdbc, BoundValuesRoundTripUnchanged)
{
    Result<Connection> db = Connection::open(connectString(), 5s);
    ASSERT_OPENED(db);
    expectValuesRoundTrip(db.value(), QStringLiteral("results"));
}

TEST_F(SqliteOdbc, OnlyUniqueKeyRefusalsAreDuplicates)
{
    // The driver checks foreign keys when asked to.
    Result<Connection> db = Connection::open(connectString() + QStringLiteral(";FKSupport=1"), 5s);
    ASSERT_OPENED(db);
    expectOnlyUniqueKeyRefusalsAreDuplicates(db.value(), QStringLiteral("employees"));
}

TEST_F(SqliteOdbc, AnUnknownDriverFailsWithItsDiagnosticAndAMaskedPassword)
{
    // The password is braced and holds a ';', so masking that stopped at the ';' would leave
    // "cret" in the detail.
    Result<Connection> db = Connection::open(QStringLiteral("Driver=NoSuchDriver;PWD={se;cret};Database=x"), 2s);
    ASSERT_FALSE(db.ok());
    EXPECT_EQ(db.error().operation, QStringLiteral("connect"));
    ASSERT_FALSE(db.error().records.isEmpty());
    // The driver's diagnostic is kept in the detail, so it names the driver that was not found.
    EXPECT_TRUE(db.error().detail().contains(QStringLiteral("NoSuchDriver"))) << db.error().detail().toStdString();
    EXPECT_FALSE(db.error().detail().contains(QStringLiteral("cret")));
}

TEST(PostgresOdbc, AServerThatNeverAnswersEndsTheLoginAtItsTimeOut)
{
    // A port of 0 stops the test before any connection is tried.
    test::SilentListener server;
    ASSERT_NE(server.port(), 0);
    const auto loginTimeout = 1s;
    QElapsedTimer elapsed;
    elapsed.start();
    Result<Connection> db = Connection::open(
        QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=esd;Uid=u;Pwd=hush")
            .arg(server.port()),
        loginTimeout);
    ASSERT_FALSE(db.ok());
    // The bound the station promises, with room for a loaded machine's scheduling.
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(loginTimeout + 10s).count());
    // The password must not appear even in a time-out's detail.
    EXPECT_FALSE(db.error().detail().contains(QStringLiteral("hush")));
}

// An unset variable gives an empty string, which REQUIRE_POSTGRES takes as absent.
QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// The variable is pasted next to a string literal, so it must itself be a literal. When the
// variable is set, the test goes on.
#define REQUIRE_POSTGRES(variable)                                                                                    \
    if (environment(variable).isEmpty())                                                                              \
    GTEST_SKIP() << variable " is not set: scripts/test starts the PostgreSQL server these tests need"

// A table name of its own per test, so a rerun or a parallel test meets no leftovers.
QString freshTable(const char* stem)
{
    // Gives, for example, stem_1234 followed by the milliseconds: the process id separates
    // parallel runs, and the time separates reruns.
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(stem)).arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
}

// Both drivers a PostgreSQL site may name.
class PostgresOdbcDriver : public ::testing::TestWithParam<test::PostgresDriver> {
protected:
    QString connectString() const
    {
        // The same server's connect string, with its driver swapped for the parameter's.
        return test::withPostgresDriver(environment("KORVALE_TEST_PG_CONNECT"), GetParam());
    }
};

TEST_P(PostgresOdbcDriver, BoundValuesRoundTripUnchanged)
{
    REQUIRE_POSTGRES("KORVALE_TEST_PG_CONNECT");
    Result<Connection> db = Connection::open(connectString(), 5s);
    ASSERT_OPENED(db);
    expectValuesRoundTrip(db.value(), freshTable("results"));
}

TEST_P(PostgresOdbcDriver, OnlyUniqueKeyRefusalsAreDuplicates)
{
    REQUIRE_POSTGRES("KORVALE_TEST_PG_CONNECT");
    Result<Connection> db = Connection::open(connectString(), 5s);
    ASSERT_OPENED(db);
    expectOnlyUniqueKeyRefusalsAreDuplicates(db.value(), freshTable("employees"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresOdbcDriver,
                         ::testing::Values(test::PostgresDriver::Unicode, test::PostgresDriver::Ansi),
                         [](const ::testing::TestParamInfo<test::PostgresDriver>& driver) {
                             // Names each instance Unicode or Ansi instead of a number.
                             return driver.param == test::PostgresDriver::Unicode ? "Unicode" : "Ansi";
                         });

TEST(PostgresOdbc, AWrongPasswordFailsWithTheServersDiagnosticAndNeverShowsThePassword)
{
    REQUIRE_POSTGRES("KORVALE_TEST_PG_CONNECT");
    QString connectString = environment("KORVALE_TEST_PG_CONNECT");
    // Only a value written as Pwd= up to the next ';' is replaced. The wrong password is braced
    // and holds a ';', so the masking of braced values is tested.
    connectString.replace(QRegularExpression(QStringLiteral("Pwd=[^;]*")), QStringLiteral("Pwd={wr;ong}"));
    Result<Connection> db = Connection::open(connectString, 5s);
    ASSERT_FALSE(db.ok());
    const QString detail = db.error().detail();
    EXPECT_TRUE(detail.contains(QStringLiteral("password authentication failed"))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("wr;ong")));
    // Masking the connect string itself hides the braced value as well.
    EXPECT_FALSE(maskPasswords(connectString).contains(QStringLiteral("wr;ong")));
}

TEST(PostgresOdbc, AStatementRunningPastItsTimeOutIsCancelled)
{
    REQUIRE_POSTGRES("KORVALE_TEST_PG_CONNECT");
    Result<Connection> db = Connection::open(environment("KORVALE_TEST_PG_CONNECT"), 5s);
    ASSERT_OPENED(db);
    db.value().setStatementTimeout(1s);
    QElapsedTimer elapsed;
    elapsed.start();
    // Far longer than any test run: only the time-out ends it.
    Result<qint64> slow = db.value().execute(QStringLiteral("SELECT pg_sleep(?)"), {3600.0});
    ASSERT_FALSE(slow.ok());
    // The bound is 11000 ms: the 1s time-out with 10s of room.
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(1s + 10s).count());
    EXPECT_TRUE(slow.error().isTimeout()) << slow.error().detail().toStdString();
    EXPECT_FALSE(slow.error().isDuplicateKey());
    // The driver's texts span lines; the detail is one line for a message or a log line.
    EXPECT_FALSE(slow.error().detail().contains(u'\n'));
    // The connection stays usable for the next statement.
    EXPECT_TRUE(db.value().execute(QStringLiteral("SELECT 1")).ok());
}

TEST(PostgresOdbc, AServerStoppedMidRunGivesAnErrorValue)
{
    // Both variables are needed: one connects to the server this test stops, and the other is
    // handed to StoppableServer by name.
    REQUIRE_POSTGRES("KORVALE_TEST_PG_STOPPABLE_CONNECT");
    REQUIRE_POSTGRES("KORVALE_TEST_PG_STOP");
    Result<Connection> opened = Connection::open(environment("KORVALE_TEST_PG_STOPPABLE_CONNECT"), 5s);
    ASSERT_OPENED(opened);
    Connection& db = opened.value();
    // A 5s statement time-out bounds how long the statement after the stop can take.
    db.setStatementTimeout(5s);
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT 1")).ok());
    // Before the stop, the connection works and is not marked dead.
    EXPECT_FALSE(db.isDead());

    test::StoppableServer server("KORVALE_TEST_PG_STOP");
    QString why;
    ASSERT_TRUE(server.stop(&why)) << qPrintable(why);

    // The first statement after the stop fails with the driver's diagnostics, and from then on the
    // connection reports itself dead.
    Result<qint64> after = db.execute(QStringLiteral("SELECT 1"));
    ASSERT_FALSE(after.ok());
    EXPECT_FALSE(after.error().records.isEmpty());
    EXPECT_TRUE(db.isDead());
    // Later statements on it fail too.
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT 1")).ok());
    // A new connection to the stopped server also fails, and it still carries diagnostic records.
    Result<Connection> again = Connection::open(environment("KORVALE_TEST_PG_STOPPABLE_CONNECT"), 2s);
    ASSERT_FALSE(again.ok());
    EXPECT_FALSE(again.error().records.isEmpty());
}

}  // namespace
}  // namespace korvale::odbc
