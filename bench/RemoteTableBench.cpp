/*
 * Setup shared by the remote-table benchmarks. fillEmployees fills the station's local employee
 * table. runRemoteTableBenchmarks checks for the server, runs the given statements on one
 * connection in order, and only then runs the benchmarks.
 */
#include "RemoteTableBench.h"

#include "BenchSupport.h"
#include "platform/Odbc.h"

#include <chrono>
#include <cstdio>

namespace korvale::bench {

void fillEmployees(Program& program, int count)
{
    EmployeeTable& table = program.employees;
    table.GrowEmployeeArrays();
    for (int n = 1; n <= count; ++n) {
        EmployeeRecord record;
        record.EmpLastName = QStringLiteral("Last%1").arg(n);
        record.EmpFirstName = QStringLiteral("First%1").arg(n);
        record.EmpId = QStringLiteral("QA-%1").arg(n);
        // Badge 500000 + n matches the badge `(500000 + g)::text` that the setup SQL gives row g,
        // so badge n is record n - 1 here.
        record.EmpBadge = QString::number(500000 + n);
        // A fixed date keeps the records the same from run to run.
        SetNewEmployeeDefaults(record, program.settings, QDate(2026, 3, 15));
        table.append(record);
    }
}

int runRemoteTableBenchmarks(int argc, char* argv[], const QStringList& setUp, const char* script)
{
    const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    if (connect.isEmpty()) {
        std::fprintf(stderr, "KORVALE_TEST_PG_CONNECT is not set: run %s, which starts the server\n", script);
        return 1;
    }
    // One connection serves every setup statement, with a 5-second login time-out.
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, std::chrono::seconds(5));
    if (!db.ok()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(db.error().detail()));
        return 1;
    }
    for (const QString& sql : setUp) {
        const odbc::Result<qint64> done = db.value().execute(sql);
        // The first failing statement ends the program with 1, and later statements are not run.
        if (!done.ok()) {
            std::fprintf(stderr, "no table to work on: %s\n", qPrintable(done.error().detail()));
            return 1;
        }
    }
    return runBenchmarks(argc, argv);
}

}  // namespace korvale::bench
