// The certification dates of the remote employee table in every form a site's table may hold
// them, read by the look-up, the import and the scrub alike, on SQLite through its ODBC driver
// and on the PostgreSQL server that scripts/test starts through both its drivers.
#include "RemoteNamesFixture.h"

#include "remotedb/EmployeeImport.h"
#include "remotedb/EmployeeLookup.h"
#include "remotedb/EmployeeScrub.h"

#include "OdbcDrivers.h"

namespace korvale {
namespace {

const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

using RemoteNamesDates = test::RemoteNamesFixture;

TEST_P(RemoteNamesDates, EveryFormOfTheCertificationDateIsReadByTheLookUpTheImportAndTheScrub)
{
    const QDate expires(2027, 3, 15);
    const struct {
        const char* column;
        QList<odbc::Value> values;  // one row each
    } tables[] = {
        {"VARCHAR(30)",
         {QStringLiteral("3/15/2027"), QStringLiteral("03/15/27"), QStringLiteral("03-15-2027"),
          QStringLiteral("2027-03-15"), QStringLiteral("2027-03-15 00:00:00.000"),
          QStringLiteral("3/15/2027 12:00:00 AM")}},
        {"DATE", {QDateTime(expires, QTime(0, 0))}},
        {"TIMESTAMP", {QDateTime(expires, QTime(13, 45, 10, 500))}},
    };
    for (const auto& table : tables) {
        const std::string what = table.column;
        execute(QStringLiteral("DROP TABLE %1").arg(m_table));
        execute(QStringLiteral("CREATE TABLE %1 (LAST_NAME VARCHAR(40), FIRST_NAME VARCHAR(40), BADGE VARCHAR(20), "
                               "DEPT VARCHAR(20), EMPID VARCHAR(20), CERT_EXP %2)")
                    .arg(m_table, QLatin1StringView(table.column)));
        t.program.settings.RemoteDbNamesWristUsedField.clear();
        t.program.settings.RemoteDbNamesFootUsedField.clear();
        startWith({test::EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
        for (qsizetype n = 0; n < table.values.size(); ++n) {
            execute(QStringLiteral("INSERT INTO %1 VALUES (?, 'Jane', ?, 'QA', ?, ?)").arg(m_table),
                    {QStringLiteral("Doe%1").arg(n), QString::number(100 + n), QString::number(n), table.values[n]});
        }

        ASSERT_TRUE(ImportNamesFromRemoteDb(t.program.names(), t.program.messages())) << what;
        EXPECT_EQ(t.program.employees.EmployeeCount(), table.values.size()) << what;
        for (const EmployeeRecord& e : namesFile())
            EXPECT_EQ(e.EmpCertExpires, expires) << what << " " << e.EmpLastName.toStdString();
        t.ui.messages.clear();

        // The look-up of a badge finds the employee and takes the date, in usage 2 alone.
        RemoteLookups running;
        for (qsizetype n = 0; n < table.values.size(); ++n) {
            t.program.employees[qint32(n)].EmpCertExpires = QDate(2026, 1, 1);
            const qint32 at = FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), running,
                                                     QString::number(100 + n), 0);
            ASSERT_GE(at, 0) << what << " " << n;
            EXPECT_EQ(t.program.employees[at].EmpCertExpires, expires) << what << " " << n;
        }

        ScrubEmployees(t.program.names(), t.program.messages());
        EXPECT_EQ(namesFile().size(), size_t(table.values.size())) << what;
        EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>()) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, RemoteNamesDates, test::AllBackends, test::backendName);

}  // namespace
}  // namespace korvale
