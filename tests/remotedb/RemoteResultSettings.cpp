/*
 * Points a program's result-database settings at a named table and builds the matching CREATE
 * TABLE statement. Both functions follow the letter case of the table's name. A name with no
 * capital letter, as a PostgreSQL table gets, turns every column name and the statement to lower
 * case. A name with any capital letter keeps the upper-case names.
 */
#include "RemoteResultSettings.h"

#include "common/Settings.h"

namespace korvale::test {

namespace {

// A name counts as lower case when lowering leaves it unchanged: "esd_results_7" does,
// "ESD_RESULTS" does not, and a name without letters does too.
bool isLowerCase(const QString& table)
{
    return table == table.toLower();
}

}  // namespace

void useResultTable(Settings& settings, const QString& connect, const QString& table)
{
    settings.RemoteDbLogConnectString = connect;
    settings.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ") + table;
    // Member pointers let one loop set all thirteen column fields.
    const struct {
        QString Settings::*field;
        const char* name;
    } columns[] = {
        {&Settings::RemoteDbLogDateTimeField, "DATE_TIME"},
        {&Settings::RemoteDbLogIdField, "EMPID"},
        {&Settings::RemoteDbLogLastNameField, "LAST_NAME"},
        {&Settings::RemoteDbLogFirstNameField, "FIRST_NAME"},
        {&Settings::RemoteDbLogGroupField, "DEPT"},
        {&Settings::RemoteDbLogWristStatField, "WRIST_STATUS"},
        {&Settings::RemoteDbLogLFootStatField, "LFOOT_STATUS"},
        {&Settings::RemoteDbLogRFootStatField, "RFOOT_STATUS"},
        {&Settings::RemoteDbLogWristResField, "WRIST_RESISTANCE"},
        {&Settings::RemoteDbLogLFootResField, "LFOOT_RESISTANCE"},
        {&Settings::RemoteDbLogRFootResField, "RFOOT_RESISTANCE"},
        {&Settings::RemoteDbLogStationIdField, "STATION"},
        {&Settings::RemoteDbLogGmtDiffField, "GMT_DIFF"},
    };
    for (const auto& column : columns) {
        const QString name = QString::fromLatin1(column.name);
        // For example, with the table "esd_results_7", DATE_TIME is stored as "date_time".
        settings.*column.field = isLowerCase(table) ? name.toLower() : name;
    }
    // Built after the loop, so ORDER BY uses the column names already in the table's case.
    settings.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                                            .arg(table, settings.RemoteDbLogDateTimeField, settings.RemoteDbLogIdField);
}

QString createResultTable(const QString& table, bool unique)
{
    const QString sql =
        QStringLiteral("CREATE TABLE %1 (DATE_TIME VARCHAR(20), EMPID VARCHAR(20), LAST_NAME VARCHAR(40), "
                       "FIRST_NAME VARCHAR(40), DEPT VARCHAR(20), WRIST_STATUS VARCHAR(10), LFOOT_STATUS VARCHAR(10), "
                       "RFOOT_STATUS VARCHAR(10), WRIST_RESISTANCE VARCHAR(10), LFOOT_RESISTANCE VARCHAR(10), "
                       "RFOOT_RESISTANCE VARCHAR(10), STATION VARCHAR(20), GMT_DIFF VARCHAR(5)%2)")
            .arg(table, unique ? QStringLiteral(", UNIQUE (DATE_TIME, EMPID)") : QString());
    // The whole statement is lowered, keywords included, which SQL accepts in either case.
    return isLowerCase(table) ? sql.toLower() : sql;
}

}  // namespace korvale::test
