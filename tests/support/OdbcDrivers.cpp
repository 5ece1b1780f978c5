/*
 * Sets up a private ODBC configuration and offers one-shot helpers that use it. SetUp writes an
 * odbcinst.ini naming the SQLite and both PostgreSQL drivers at the paths found on this machine,
 * plus an empty odbc.ini, in a temporary folder kept for the environment's lifetime. It then
 * points ODBCSYSINI and ODBCINI at them. Each helper opens its own connection through the
 * program's odbc wrapper, passing 5 s to open. Failure shows as no rows or as the driver's error
 * text.
 */
#include "OdbcDrivers.h"

#include "platform/Odbc.h"

#include <QDir>
#include <QFile>

#include <chrono>

using namespace std::chrono_literals;

namespace korvale::test {

namespace {

// The first of the drivers' usual places that holds `file`.
QString driverPath(const QString& file)
{
    // Multiarch folders such as x86_64-linux-gnu are searched in the order entryList gives. When
    // none holds the file, the /usr/lib/odbc path is returned whether it exists or not.
    const QStringList folders =
        QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs);
    for (const QString& folder : folders) {
        const QString path = QStringLiteral("/usr/lib/%1/odbc/%2").arg(folder, file);
        if (QFile::exists(path))
            return path;
    }
    return QStringLiteral("/usr/lib/odbc/") + file;
}

}  // namespace

void OdbcDrivers::SetUp()
{
    // An ASSERT here returns from SetUp, before any environment variable has changed.
    ASSERT_TRUE(m_folder.isValid());
    QFile drivers(m_folder.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(drivers.open(QIODevice::WriteOnly));
    drivers.write(QStringLiteral("[SQLite3]\nDriver=%1\n\n[PostgreSQL Unicode]\nDriver=%2\n\n"
                                 "[PostgreSQL ANSI]\nDriver=%3\n")
                      .arg(driverPath(QStringLiteral("libsqlite3odbc.so")), driverPath(QStringLiteral("psqlodbcw.so")),
                           driverPath(QStringLiteral("psqlodbca.so")))
                      .toUtf8());
    drivers.close();
    QFile sources(m_folder.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(sources.open(QIODevice::WriteOnly));
    sources.close();
    // Both variables are set only after both files exist; connections opened later by the tests
    // find the drivers through them.
    qputenv("ODBCSYSINI", QFile::encodeName(m_folder.path()));
    qputenv("ODBCINI", QFile::encodeName(sources.fileName()));
}

QString withPostgresDriver(const QString& connect, PostgresDriver driver)
{
    // Only the literal "{PostgreSQL Unicode}" is replaced, so a string naming the driver otherwise
    // comes back unchanged.
    if (driver == PostgresDriver::Unicode)
        return connect;
    QString named = connect;
    return named.replace(QStringLiteral("{PostgreSQL Unicode}"), QStringLiteral("{PostgreSQL ANSI}"));
}

QList<QStringList> selectedRows(const QString& connect, const QString& select)
{
    QList<QStringList> rows;
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
    if (!db.ok())
        return rows;
    odbc::Result<odbc::Statement> prepared = db.value().prepare(select);
    if (!prepared.ok() || !prepared.value().execute().ok())
        return rows;
    odbc::Statement& statement = prepared.value();
    // Fetching stops at the last row or at the first failed fetch, keeping the rows read before
    // it.
    for (odbc::Result<bool> more = statement.next(); more.ok() && more.value(); more = statement.next()) {
        QStringList row;
        for (int column = 0; column < statement.columnCount(); ++column)
            row.append(statement.text(column).value().value_or(QStringLiteral("<null>")));
        rows.append(row);
    }
    return rows;
}

QString executeSql(const QString& connect, const QString& sql)
{
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
    if (!db.ok())
        return db.error().detail();
    const odbc::Result<qint64> done = db.value().execute(sql);
    // A failure is reported as the driver's detail, a newline, then the statement, so the test
    // output shows which SQL failed.
    return done.ok() ? QString() : done.error().detail() + QLatin1Char('\n') + sql;
}

}  // namespace korvale::test
