/*
 * Helpers that point a station's result-database settings at a table on the PostgreSQL server
 * named by KORVALE_TEST_PG_CONNECT and create that table there. UseBenchResultTable only changes
 * settings. CreateBenchResultTable goes through ExecuteOnBenchServer, which opens a connection of
 * its own for each statement it runs.
 */
#include "RemoteResultBench.h"

#include "common/Settings.h"
#include "platform/Odbc.h"

#include <chrono>
#include <cstdio>

namespace korvale::bench {

void UseBenchResultTable(Settings& settings, const QString& table, const QString& connect)
{
    // An empty `connect` falls back to the environment variable; when that is unset too, the
    // connect string stays empty.
    settings.RemoteDbLogConnectString = connect.isEmpty() ? qEnvironmentVariable("KORVALE_TEST_PG_CONNECT") : connect;
    settings.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ") + table;
    // These are the thirteen column settings, lowered so that they match the lower-case columns
    // CreateBenchResultTable makes below.
    for (QString* column : {&settings.RemoteDbLogDateTimeField, &settings.RemoteDbLogIdField,
                            &settings.RemoteDbLogLastNameField, &settings.RemoteDbLogFirstNameField,
                            &settings.RemoteDbLogGroupField, &settings.RemoteDbLogWristStatField,
                            &settings.RemoteDbLogLFootStatField, &settings.RemoteDbLogRFootStatField,
                            &settings.RemoteDbLogWristResField, &settings.RemoteDbLogLFootResField,
                            &settings.RemoteDbLogRFootResField, &settings.RemoteDbLogStationIdField,
                            &settings.RemoteDbLogGmtDiffField})
        *column = column->toLower();
}

bool ExecuteOnBenchServer(const QString& sql)
{
    // Each call logs in anew, with a 5-second login time-out.
    odbc::Result<odbc::Connection> db =
        odbc::Connection::open(qEnvironmentVariable("KORVALE_TEST_PG_CONNECT"), std::chrono::seconds(5));
    // A failed open is carried into `done`, so a failed login and a failed statement are both
    // reported by the one check below.
    const odbc::Result<qint64> done = db.ok() ? db.value().execute(sql) : odbc::Result<qint64>(db.error());
    if (!done.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(done.error().detail()));
    return done.ok();
}

bool CreateBenchResultTable(const QString& table)
{
    // Plain CREATE TABLE with no IF NOT EXISTS, so it fails when the table is already there. The
    // unique key rejects a second row with the same date and time and the same ID.
    return ExecuteOnBenchServer(
        QStringLiteral("CREATE TABLE %1 (date_time VARCHAR(20), empid VARCHAR(20), last_name VARCHAR(40), "
                       "first_name VARCHAR(40), dept VARCHAR(20), wrist_status VARCHAR(10), lfoot_status VARCHAR(10), "
                       "rfoot_status VARCHAR(10), wrist_resistance VARCHAR(10), lfoot_resistance VARCHAR(10), "
                       "rfoot_resistance VARCHAR(10), station VARCHAR(20), gmt_diff VARCHAR(5), "
                       "UNIQUE (date_time, empid))")
            .arg(table));
}

}  // namespace korvale::bench
