// A test record as a row of the remote test-result table: the words and texts written, and the
// insert itself against SQLite through its ODBC driver and against the PostgreSQL server that
// scripts/test starts (those tests skip without it).
#include "remotedb/RemoteResultRow.h"
#include "remotedb/ResultInsert.h"

#include "OdbcDrivers.h"
#include "RemoteBackend.h"
#include "SilentListener.h"
#include "TestProgram.h"
#include "platform/Odbc.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Registers the ODBC drivers environment before any test of this file.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// The texts test quoting and splitting: an apostrophe in the last name, a comma in the first name,
// and an ID that the row splits into group "QA" and ID "456", dropping ":77".
RemoteTestResult sampleRecord()
{
    RemoteTestResult record;
    record.DateText = QStringLiteral("03-15-2026");
    record.TimeText = QStringLiteral("08:01:02");
    record.IdText = QStringLiteral("QA-456:77");
    record.LastName = QStringLiteral("O'Brien");
    record.FirstName = QStringLiteral("Jane, Jr.");
    record.WristStatus = QStringLiteral("Wok");
    record.LeftStatus = QStringLiteral("Lok");
    // A not-used right foot with a reading of 150 becomes "NotUsed" with the reading "-" in
    // sampleValues.
    record.RightStatus = QStringLiteral("R- ");
    record.WristReading = 1.2f;
    record.LeftReading = 0.9f;
    record.RightReading = 150.0f;
    record.Station = QStringLiteral("A01");
    record.GmtTimeDiff = QStringLiteral("-5");
    return record;
}

// The thirteen texts RemoteResultRowOf makes of sampleRecord under default settings, in the order
// of the table's columns. The date and time are joined by a space. Status codes become words.
// Readings get two digits before the point and two after, so 1.2 becomes "01.20" and 0.9 becomes
// "00.90".
const QStringList sampleValues = {
    QStringLiteral("03-15-2026 08:01:02"), QStringLiteral("456"), QStringLiteral("O'Brien"),
    QStringLiteral("Jane, Jr."), QStringLiteral("QA"), QStringLiteral("Pass"), QStringLiteral("Pass"),
    QStringLiteral("NotUsed"), QStringLiteral("01.20"), QStringLiteral("00.90"), QStringLiteral("-"),
    QStringLiteral("A01"), QStringLiteral("-5")};

TEST(RemoteResultRow, EveryColumnInTheTablesOrderWithItsText)
{
    test::TestProgram t;
    // The default settings name all thirteen columns in upper case, in the order that createTable
    // lists them.
    const RemoteResultRow row = RemoteResultRowOf(sampleRecord(), t.program.settings);
    EXPECT_EQ(row.columns,
              QStringList({QStringLiteral("DATE_TIME"), QStringLiteral("EMPID"), QStringLiteral("LAST_NAME"),
                           QStringLiteral("FIRST_NAME"), QStringLiteral("DEPT"), QStringLiteral("WRIST_STATUS"),
                           QStringLiteral("LFOOT_STATUS"), QStringLiteral("RFOOT_STATUS"),
                           QStringLiteral("WRIST_RESISTANCE"), QStringLiteral("LFOOT_RESISTANCE"),
                           QStringLiteral("RFOOT_RESISTANCE"), QStringLiteral("STATION"), QStringLiteral("GMT_DIFF")}));
    EXPECT_EQ(row.values, sampleValues);
}

TEST(RemoteResultRow, EmptyTextsAreOneBlankAndEmptyColumnSettingsLeaveColumnsOut)
{
    test::TestProgram t;
    RemoteTestResult record = sampleRecord();
    // Each empty text becomes a single blank; the group at index 4 is blank as well, because it
    // comes from the empty ID.
    record.IdText = QString();
    record.LastName = QString();
    record.Station = QString();
    record.GmtTimeDiff = QString();
    const RemoteResultRow row = RemoteResultRowOf(record, t.program.settings);
    EXPECT_EQ(row.values[1], QStringLiteral(" "));
    EXPECT_EQ(row.values[2], QStringLiteral(" "));
    EXPECT_EQ(row.values[4], QStringLiteral(" "));
    EXPECT_EQ(row.values[11], QStringLiteral(" "));
    EXPECT_EQ(row.values[12], QStringLiteral(" "));

    Settings& s = t.program.settings;
    // Every column setting except the date-time one is cleared, so only DATE_TIME is left in the
    // row.
    for (QString* column : {&s.RemoteDbLogIdField, &s.RemoteDbLogLastNameField, &s.RemoteDbLogFirstNameField,
                            &s.RemoteDbLogGroupField, &s.RemoteDbLogWristStatField, &s.RemoteDbLogLFootStatField,
                            &s.RemoteDbLogRFootStatField, &s.RemoteDbLogWristResField, &s.RemoteDbLogLFootResField,
                            &s.RemoteDbLogRFootResField, &s.RemoteDbLogStationIdField, &s.RemoteDbLogGmtDiffField})
        column->clear();
    const RemoteResultRow only = RemoteResultRowOf(sampleRecord(), s);
    EXPECT_EQ(only.columns, QStringList{QStringLiteral("DATE_TIME")});
    EXPECT_EQ(only.values, QStringList{QStringLiteral("03-15-2026 08:01:02")});
}

TEST(RemoteResultRow, StatusWordsAndReadingTexts)
{
    const struct {
        const char* what;
        const char* wrist;
        const char* left;
        const char* right;
        float reading;  // all three straps
        bool twoDecimals;
        const char* words;     // wrist, left, right
        const char* readings;  // wrist, left, right
    } cases[] = {
        {"a pass", "Wok", "Lok", "Rok", 1.25f, true, "Pass Pass Pass", "01.25 01.25 01.25"},
        {"high and low on a one-decimal meter, with two decimals as Log.txt keeps them", "Whi", "Llo", "Rhi", 1.0f,
         false, "High Low High", "01.00 01.00 01.00"},
        {"an exit", "Out", "Out", "Out", 0.0f, true, "Exit * *", "* * *"},
        {"a communication failure", "ComFail", "*", "*", 5.0f, true, "ComFail * *", "* * *"},
        {"a wrist pass with a foot that is no status", "Wok", "Lxx", "Rok", 5.0f, true, "Pass * Pass", "* * *"},
        {"not used over the two-decimal range", "W- ", "L- ", "R- ", 99.99f, true, "NotUsed NotUsed NotUsed",
         "- - -"},
        {"not used at the two-decimal limit", "W- ", "Lok", "Rok", 99.98f, true, "NotUsed Pass Pass",
         "99.98 99.98 99.98"},
        {"not used over the one-decimal range", "W- ", "Lok", "Rok", 999.9f, false, "NotUsed Pass Pass",
         "- 999.90 999.90"},
        {"not used at the one-decimal limit", "W- ", "Lok", "Rok", 999.8f, false, "NotUsed Pass Pass",
         "999.80 999.80 999.80"},
        {"not used written short, within the range", "W--", "L-", "R--", 50.0f, true, "NotUsed NotUsed NotUsed",
         "50.00 50.00 50.00"},
        {"not used written short, over the range", "W--", "L-", "R--", 500.0f, true, "NotUsed NotUsed NotUsed",
         "- - -"},
        {"a not-used wrist does not hide a failure", "W- ", "Lzz", "Rok", 999.9f, true, "NotUsed * Pass", "- * *"},
    };
    // One program serves every case; each case puts one reading on all three straps and checks the
    // three status words (values 5 to 7) and the three readings (values 8 to 10).
    test::TestProgram t;
    for (const auto& c : cases) {
        RemoteTestResult record = sampleRecord();
        record.WristStatus = QString::fromUtf8(c.wrist);
        record.LeftStatus = QString::fromUtf8(c.left);
        record.RightStatus = QString::fromUtf8(c.right);
        // From the cases: a not-used strap ("W- ", "L-", "R--" and the like) shows its number up
        // to the meter's limit, 99.98 with two decimals or 999.8 with one, and "-" above it.
        record.WristReading = record.LeftReading = record.RightReading = c.reading;
        record.TwoDecimalMeter = toFlag(c.twoDecimals);
        const RemoteResultRow row = RemoteResultRowOf(record, t.program.settings);
        // A status that is no known word, such as "Lxx", an exit or ComFail, makes the readings
        // "*", except that a not-used strap over the range still shows "-".
        EXPECT_EQ(row.values.mid(5, 3).join(u' '), QString::fromUtf8(c.words)) << c.what;
        EXPECT_EQ(row.values.mid(8, 3).join(u' '), QString::fromUtf8(c.readings)) << c.what;
    }
}

TEST(RemoteResultRow, AValueReadBackIsTheValueSentWhicheverRoadWroteIt)
{
    using Field = RemoteResultField;
    // Each case compares one stored value, or NULL, with the text this station would send for that
    // field.
    const struct {
        Field field;
        std::optional<QString> stored;
        const char* sent;
        bool same;
        bool numberColumn = false;  // the table holds the column as a number
    } cases[] = {
        {Field::WristReading, QStringLiteral("001.2"), "01.20", true},
        {Field::RightReading, QStringLiteral("1000.0"), "1000.00", true},
        {Field::LeftReading, QStringLiteral("01.21"), "01.20", false},
        {Field::LeftReading, QStringLiteral("-"), "-", true},
        {Field::LeftReading, QStringLiteral("*"), "-", false},
        {Field::Id, QStringLiteral("-"), " ", true},
        {Field::Id, QStringLiteral("2-"), "2", false},
        {Field::Id, std::nullopt, " ", true},
        {Field::LastName, QStringLiteral("Doe                 "), "Doe", true},  // a fixed-width column
        {Field::LastName, QStringLiteral("DOE"), "Doe", false},
        {Field::Station, QStringLiteral("a01"), "A01", false},
        {Field::Id, QStringLiteral("ab12"), "AB12", false},
        {Field::LastName, QStringLiteral("-"), " ", false},
        {Field::GmtDiff, QStringLiteral("-5.0"), "-5", false},
        // A column of numbers keeps the number: its key takes "0042" and "42" as one.
        {Field::Id, QStringLiteral("42"), "0042", true, true},
        {Field::Id, QStringLiteral("42"), "0042", false},
        {Field::Id, QStringLiteral("420"), "0042", false, true},
        {Field::Id, QStringLiteral("12345678901234567890"), "012345678901234567890", true, true},
        {Field::Id, QStringLiteral("12345678901234567890"), "12345678901234567891", false, true},
        {Field::GmtDiff, QStringLiteral("-5.0"), "-5", true, true},
        {Field::GmtDiff, QStringLiteral("-5.5"), "-5", false, true},
        {Field::Id, std::nullopt, " ", true, true},
    };
    // From the cases: readings compare as numbers, so "001.2" equals "01.20" but "01.21" does not.
    // A stored "-" or a NULL matches a blank ID, but not a blank last name. Names, stations and
    // IDs compare with case, and trailing spaces from a fixed-width column are ignored. In a
    // number column the ID compares by value, so "42" equals "0042", and the check stays exact
    // beyond the qint64 range, down to the last of twenty digits.
    for (const auto& c : cases) {
        EXPECT_EQ(SameRemoteValue(c.field, c.stored, QString::fromLatin1(c.sent), c.numberColumn), c.same)
            << c.stored.value_or(QStringLiteral("NULL")).toStdString() << " for " << c.sent
            << (c.numberColumn ? " in a column of numbers" : "");
    }
}

// One identity of a test whatever another writer stored: the row as the sample record makes
// it, changed where a case says, compared with the row read back, which differs from it where
// the case says. A row is the test only where the table's key would take both as one.
TEST(RemoteResultRow, ARowIsTheTestWhateverAnotherWriterStoredForFractionsBlanksAndNulls)
{
    using Kind = RemoteRowMatch::Kind;
    using Field = RemoteResultField;
    test::TestProgram t;
    // Column positions are looked up through fields, so the cases follow whatever order the
    // default settings give.
    const RemoteResultRow sample = RemoteResultRowOf(sampleRecord(), t.program.settings);
    const auto at = [&sample](Field field) { return sample.fields.indexOf(field); };
    const qsizetype station = at(Field::Station);
    const qsizetype gmt = at(Field::GmtDiff);
    const qsizetype id = at(Field::Id);
    const qsizetype wrist = at(Field::WristReading);
    const qsizetype last = at(Field::LastName);
    const qsizetype first = at(Field::FirstName);
    using Values = std::vector<std::pair<qsizetype, std::optional<QString>>>;
    // A disengaged optional is a NULL read back.
    const std::optional<QString> null;
    const QString blank = QStringLiteral(" ");
    // A communication failure and an exit of a visitor, who has no ID: readings all "*".
    const Values comFail = {{id, blank},
                            {last, QStringLiteral("Visitor")},
                            {first, QStringLiteral("Guest")},
                            {at(Field::Group), blank},
                            {at(Field::WristStatus), QStringLiteral("ComFail")},
                            {at(Field::LeftStatus), QStringLiteral("*")},
                            {at(Field::RightStatus), QStringLiteral("*")},
                            {wrist, QStringLiteral("*")},
                            {at(Field::LeftReading), QStringLiteral("*")},
                            {at(Field::RightReading), QStringLiteral("*")}};
    Values exit = comFail;
    // Index 4 of comFail is the wrist status, so exit differs from comFail only there.
    exit[4].second = QStringLiteral("Exit");
    // Appends more pairs after the given ones; since pairs are applied in order, a later pair for
    // the same column wins.
    const auto with = [](Values values, const Values& more) {
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };
    // From the cases: ThisTest where the key would take the row as the sent test, even with a
    // fraction of the second or a NULL GMT difference. AnotherTest where the second, the ID or the
    // station differs, including a blank or NULL station against a line that has one. Changed
    // where those agree but a reading or the GMT difference differs, unless that field is assumed.
    const struct {
        const char* what;
        Values stored;  // where the row read back differs from the sample's
        Kind kind;
        Values sent = {};  // where the test sent differs from the sample
        QList<Field> assumed = {};
        QList<qsizetype> numbers = {};  // the columns the table holds as numbers
    } cases[] = {
        {"as sent", {}, Kind::ThisTest},
        {"a fraction of the second", {{0, QStringLiteral("03-15-2026 08:01:02.75")}}, Kind::ThisTest},
        {"an ISO timestamp with a fraction", {{0, QStringLiteral("2026-03-15 08:01:02.999999")}}, Kind::ThisTest},
        {"the next second", {{0, QStringLiteral("2026-03-15 08:01:03")}}, Kind::AnotherTest},
        {"a station in other letters", {{station, QStringLiteral("a01")}}, Kind::AnotherTest},
        {"another station", {{station, QStringLiteral("B02")}}, Kind::AnotherTest},
        {"a NULL GMT difference", {{gmt, null}}, Kind::ThisTest},
        {"another GMT difference", {{gmt, QStringLiteral("-4")}}, Kind::Changed},
        {"another GMT difference where the road assumed one", {{gmt, QStringLiteral("-4")}}, Kind::ThisTest, {},
         {Field::GmtDiff}},
        {"another ID", {{id, QStringLiteral("457")}}, Kind::AnotherTest},
        {"the ID in other letters", {{id, QStringLiteral("ab12")}}, Kind::AnotherTest, {{id, QStringLiteral("AB12")}}},
        {"the ID \"-\" an earlier transfer wrote for the blank", {{id, QStringLiteral("-")}}, Kind::ThisTest,
         {{id, blank}}},
        {"the ID a column of numbers holds without its leading zeros", {{id, QStringLiteral("42")}}, Kind::ThisTest,
         {{id, QStringLiteral("0042")}}, {}, {id}},
        {"the ID with leading zeros in a column of text", {{id, QStringLiteral("42")}}, Kind::AnotherTest,
         {{id, QStringLiteral("0042")}}},
        {"another ID in a column of numbers", {{id, QStringLiteral("43")}}, Kind::AnotherTest,
         {{id, QStringLiteral("0042")}}, {}, {id}},
        {"another reading", {{wrist, QStringLiteral("07.50")}}, Kind::Changed},
        // A row without a station is another station's test to a line that has one.
        {"a pass with equal readings, the row's station blank", {{station, QStringLiteral("  ")}}, Kind::AnotherTest},
        {"a pass with equal readings, the row's station NULL", {{station, null}}, Kind::AnotherTest},
        {"a visitor's communication failure beside one of a station without station ID",
         with(comFail, {{station, blank}}), Kind::AnotherTest, comFail},
        {"a visitor's exit beside one of a row with a NULL station", with(exit, {{station, null}}), Kind::AnotherTest,
         exit},
        {"another visitor in the same second, the row's station blank",
         with(comFail, {{last, QStringLiteral("Noid")}, {first, QStringLiteral("Ann")}, {station, blank}}),
         Kind::AnotherTest, with(comFail, {{last, QStringLiteral("Guest")}, {first, QStringLiteral("Bob")}})},
        {"the ID in other letters, the row's station blank", {{id, QStringLiteral("ab12")}, {station, blank}},
         Kind::AnotherTest, {{id, QStringLiteral("AB12")}}},
        // A line without a station: the station's own put in, or a blank where it has none.
        {"a line without a station, the row's station NULL", {{station, null}}, Kind::ThisTest, {},
         {Field::Station}},
        {"a line without a station, the row's station blank", {{station, blank}}, Kind::ThisTest, {},
         {Field::Station}},
        {"a line without a station, the row holding the station put in", {}, Kind::ThisTest, {}, {Field::Station}},
        {"a line without a station beside another station's equal row", {{station, QStringLiteral("B02")}},
         Kind::AnotherTest, {{station, blank}}, {Field::Station}},
        {"a line without a station beside another station's other row",
         {{station, QStringLiteral("B02")}, {wrist, QStringLiteral("07.50")}}, Kind::AnotherTest, {{station, blank}},
         {Field::Station}},
        {"a station without station ID, the row's station NULL and a reading other", {{station, null}, {wrist,
         QStringLiteral("07.50")}}, Kind::Changed, {{station, blank}}},
    };
    for (const auto& c : cases) {
        // road is the row as this test sends it: the sample, with the case's sent changes and its
        // assumed fields.
        RemoteResultRow road = sample;
        for (const auto& [column, value] : c.sent)
            road.values[column] = *value;
        road.assumed = c.assumed;
        // stored starts as a copy of the sent values, so only the columns a case names differ from
        // what was sent.
        QList<std::optional<QString>> stored;
        for (const QString& value : road.values)
            stored.append(value);
        for (const auto& [column, value] : c.stored)
            stored[column] = value;
        // Columns not listed in the case are held as text.
        QList<bool> numbers(stored.size(), false);
        for (const qsizetype column : c.numbers)
            numbers[column] = true;
        const RemoteRowMatch match = MatchRemoteRow(road, stored, numbers);
        EXPECT_EQ(match.kind, c.kind) << c.what;
        // A Changed match names one column and what it holds, with NULL shown as an empty text;
        // the checks take the case's last stored pair, so a Changed case must list its differing
        // column last.
        if (match.kind == Kind::Changed) {
            const auto& [column, value] = c.stored.back();
            EXPECT_EQ(match.columns, QStringList{sample.columns[column]}) << c.what;
            EXPECT_EQ(match.stored, QStringList{value.value_or(QString())}) << c.what;
        }
    }
}

// The table as a site would make it, with a unique key so that a second copy is refused.
QString createTable(const QString& table, bool lowerCase)
{
    // The same columns and key as createResultTable with unique set, except that the case is
    // chosen by lowerCase rather than by the table's name.
    QString sql = QStringLiteral(
                      "CREATE TABLE %1 (DATE_TIME VARCHAR(20), EMPID VARCHAR(20), LAST_NAME VARCHAR(40), "
                      "FIRST_NAME VARCHAR(40), DEPT VARCHAR(20), WRIST_STATUS VARCHAR(10), LFOOT_STATUS VARCHAR(10), "
                      "RFOOT_STATUS VARCHAR(10), WRIST_RESISTANCE VARCHAR(10), LFOOT_RESISTANCE VARCHAR(10), "
                      "RFOOT_RESISTANCE VARCHAR(10), STATION VARCHAR(20), GMT_DIFF VARCHAR(5), "
                      "UNIQUE (DATE_TIME, EMPID))")
                      .arg(table);
    // Lowering the statement lowers the table name as well, so later statements must use the name
    // in lower case.
    return lowerCase ? sql.toLower() : sql;
}

class ResultInsert : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Spaces around the connect string let each write be checked for trimming it in place; the
        // table itself is created through the trimmed form.
        settings().RemoteDbLogConnectString =
            QStringLiteral("  Driver=SQLite3;Database=%1  ").arg(m_folder.filePath(QStringLiteral("results.db")));
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connectString(), 5s);
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        ASSERT_TRUE(db.value().execute(createTable(QStringLiteral("ESD_RESULTS"), false)).ok());
    }

    Settings& settings() { return t.program.settings; }

    // A PostgreSQL login to `server` that gives up after one second.
    void useServerThatNeverAnswers(const test::SilentListener& server)
    {
        // A loopback login to the listener's port; a DbLoginTimeout of 1 limits how long the
        // opening waits.
        settings().RemoteDbLogConnectString =
            QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=esd;Uid=u;Pwd=p")
                .arg(server.port());
        settings().DbLoginTimeout = 1;
    }
    // The trimmed form, which matches the setting once a write has trimmed it.
    QString connectString() { return settings().RemoteDbLogConnectString.trimmed(); }
    // Each call builds the target from the program's current settings, login and messages, so
    // changes a test makes to the settings take effect.
    RemoteResultTarget target() { return {t.program.settings, t.program.login, t.program.messages()}; }

    // Every row of the table, each column as text.
    QList<QStringList> storedRows(const QString& table = QStringLiteral("ESD_RESULTS"))
    {
        // The rows are read through the current connect string, so they come from whichever
        // database the settings now name.
        return test::selectedRows(connectString(), QStringLiteral("SELECT * FROM %1").arg(table));
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
};

TEST_F(ResultInsert, ARecordIsStoredAsOneRowAndASecondCopyIsADuplicate)
{
    // The third argument is the quiet flag: with FlagFalse, failures are shown.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::Inserted);
    EXPECT_EQ(settings().RemoteDbLogConnectString, connectString());  // trimmed in place
    EXPECT_EQ(storedRows(), QList<QStringList>{sampleValues});
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.busyDepth, 0);

    // The identical record breaks UNIQUE (DATE_TIME, EMPID) and is reported with its date-time and
    // the split ID 456.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::DuplicateOrRowCount);
    ASSERT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Duplicate record exists in data base for DateTime= 03-15-2026 "
                                                  "08:01:02 ID= 456")});
    // With FlagTrue the duplicate is still refused, but no message is added, so the count stays at
    // one.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagTrue), ResultDatabase::DuplicateOrRowCount);
    EXPECT_EQ(t.ui.messages.size(), 1u);
    // Both refused copies left the table with its one row.
    EXPECT_EQ(storedRows().size(), 1);
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_F(ResultInsert, NothingIsTriedOrShownUntilTheDatabaseIsSetUp)
{
    const struct {
        const char* what;
        const char* connect;
        const char* prefix;
        const char* dateTime;
    } cases[] = {
        {"a connect string of 9 characters", "  DSN=abcde  ", "INSERT INTO ESD_RESULTS", "DATE_TIME"},
        {"a prefix of 7 characters", nullptr, "INSERT ", "DATE_TIME"},
        {"no date-time column", nullptr, "INSERT INTO ESD_RESULTS", ""},
    };
    const QString working = settings().RemoteDbLogConnectString;
    for (const auto& c : cases) {
        // A nullptr keeps the working connect string, so only the prefix or the column is wrong in
        // that case.
        settings().RemoteDbLogConnectString = c.connect ? QString::fromUtf8(c.connect) : working;
        settings().RemoteDbLogSqlWritePrefix = QString::fromUtf8(c.prefix);
        settings().RemoteDbLogDateTimeField = QString::fromUtf8(c.dateTime);
        EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::NotSetUp) << c.what;
    }
    // No case showed a message or left the busy state open.
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.busyDepth, 0);
    settings().RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ESD_RESULTS");
    settings().RemoteDbLogDateTimeField = QStringLiteral("DATE_TIME");
    // Nothing reached the table in any case.
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(ResultInsert, NamesThatAreNoPlainNamesNeverReachTheDatabase)
{
    const struct {
        const char* what;
        const char* prefix;
        const char* column;
    } cases[] = {
        {"a second statement in the prefix", "INSERT INTO ESD_RESULTS; DELETE FROM ESD_RESULTS", "EMPID"},
        {"another statement", "DELETE FROM ESD_RESULTS WHERE 1=1 OR", "EMPID"},
        {"a column with a comment", "INSERT INTO ESD_RESULTS", "EMPID --"},
        {"a column with a quote", "INSERT INTO ESD_RESULTS", "EMP'ID"},
    };
    // Each case sets a prefix that is more than an insert into a plain table name, or a column
    // name with a comment or a quote; each is refused with RemoteInsertFailed and one message.
    for (const auto& c : cases) {
        settings().RemoteDbLogSqlWritePrefix = QString::fromUtf8(c.prefix);
        settings().RemoteDbLogIdField = QString::fromUtf8(c.column);
        // Messages are cleared for each case, so the count belongs to that case alone.
        t.ui.messages.clear();
        EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), RemoteInsertFailed) << c.what;
        EXPECT_EQ(t.ui.messages.size(), 1u) << c.what;
    }
    // None of the refused names reached the table.
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(ResultInsert, AFailedStatementShowsTheDatabasesErrorsAndTheSqlOnlyToTheAdministrator)
{
    settings().RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO NO_SUCH_TABLE");
    const qint32 result = WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse);
    // The failure code is none of the four reserved results, so a caller can tell a failed
    // statement from a failed opening, a duplicate, or missing set-up.
    for (const qint32 reserved : {ResultDatabase::Inserted, ResultDatabase::CannotOpen,
                                  ResultDatabase::DuplicateOrRowCount, ResultDatabase::NotSetUp})
        EXPECT_NE(result, reserved);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const QString shown = t.ui.messages[0].text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error inserting test data in the Remote Test Result data base. ")));
    EXPECT_TRUE(shown.contains(QStringLiteral("NO_SUCH_TABLE"))) << shown.toStdString();
    // Without the administrator unlocked, no SQL is shown.
    EXPECT_FALSE(shown.contains(QStringLiteral("SQL was")));

    t.program.login.AdminUnlocked = FlagTrue;
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), result);
    ASSERT_EQ(t.ui.messages.size(), 2u);
    // The administrator sees the insert with its column list and thirteen placeholders after a
    // "\n\r SQL was: " marker, so the values are bound and never written into the SQL.
    EXPECT_TRUE(t.ui.messages[1].text.contains(QStringLiteral(
        "\n\r SQL was: INSERT INTO NO_SUCH_TABLE (DATE_TIME, EMPID, LAST_NAME, FIRST_NAME, DEPT, WRIST_STATUS, "
        "LFOOT_STATUS, RFOOT_STATUS, WRIST_RESISTANCE, LFOOT_RESISTANCE, RFOOT_RESISTANCE, STATION, GMT_DIFF) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        << t.ui.messages[1].text.toStdString();

    // Quiet gives the same failure code with no new message.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagTrue), result);
    EXPECT_EQ(t.ui.messages.size(), 2u);
}

TEST_F(ResultInsert, AFailedConnectionIsShownEvenWhenQuietAndNeverShowsThePassword)
{
    settings().RemoteDbLogConnectString = QStringLiteral("Driver=NoSuchDriver;PWD={top;secret};Database=x");
    t.program.login.AdminUnlocked = FlagTrue;
    // Quiet is FlagTrue, yet the failed opening is still shown, and the braced password never
    // appears in the message.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagTrue), ResultDatabase::CannotOpen);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const QString shown = t.ui.messages[0].text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error opening Remote Test Result data base. Error # ")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_F(ResultInsert, AServerThatNeverAnswersCostsTheTestNoMoreThanItsTimeOuts)
{
    test::SilentListener server;
    ASSERT_NE(server.port(), 0);
    useServerThatNeverAnswers(server);
    QElapsedTimer elapsed;
    elapsed.start();
    // The listener never answers, so the write ends with CannotOpen once the limits pass.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::CannotOpen);
    // Login and statement time-out, with room for a loaded machine's scheduling.
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(2s + 10s).count());
    // The only message is the failed opening.
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST_F(ResultInsert, TheStationRunsWhileAServerThatNeverAnswersIsWaitedForAndASecondInsertIsRefusedNotNested)
{
    test::SilentListener server;
    ASSERT_NE(server.port(), 0);
    useServerThatNeverAnswers(server);
    // A test that ends while the insert waits: its timer event runs and asks for an insert of its own.
    std::optional<qint32> nested;
    // singleShot(0) queues the nested write for the next time events run; it runs before the outer
    // write returns only because the outer write lets events run while it waits.
    QTimer::singleShot(0, [&] { nested = WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse); });

    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::CannotOpen);
    // The nested write was refused with RemoteInsertBusy rather than run inside the first one.
    EXPECT_EQ(nested, std::optional<qint32>(RemoteInsertBusy));
    const std::vector<QString> shown = t.ui.messageTexts();
    ASSERT_EQ(shown.size(), 2u);
    // The busy message comes first, because it is shown while the outer write is still waiting.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("still busy with the test before"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Error opening Remote Test Result data base."))) << shown[1].toStdString();
    // The refused nested call did not leave the busy state open.
    EXPECT_EQ(t.ui.busyDepth, 0);
}

// Through each of the server's drivers.
class ResultInsertOnPostgres : public ResultInsert, public ::testing::WithParamInterface<test::Backend> {};

TEST_P(ResultInsertOnPostgres, TheRowGoesInThroughALoginThatMayOnlySelectAndInsert)
{
    const QString owner = test::postgresConnect(GetParam());
    // A second login, read from KORVALE_TEST_PG_INSERT_CONNECT, that is used for the writes; the
    // owner login only creates the table.
    const QString inserter = test::postgresConnect(GetParam(), "KORVALE_TEST_PG_INSERT_CONNECT");
    if (owner.isEmpty() || inserter.isEmpty())
        GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT and KORVALE_TEST_PG_INSERT_CONNECT are not set: scripts/test starts "
                        "the PostgreSQL server this test needs";
    // PostgreSQL folds unquoted names to lower case, so its sites give lower-case names.
    const QString table = QStringLiteral("esd_results_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(owner, 5s);
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        // lowerCase is true, so the statement and its key match the lower-case table name.
        const odbc::Result<qint64> created = db.value().execute(createTable(table, true));
        ASSERT_TRUE(created.ok()) << created.error().detail().toStdString();
    }
    Settings& s = settings();
    s.RemoteDbLogConnectString = inserter;
    s.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ") + table;
    // All thirteen column settings are lowered to match the lower-case table.
    for (QString* column : {&s.RemoteDbLogDateTimeField, &s.RemoteDbLogIdField, &s.RemoteDbLogLastNameField,
                            &s.RemoteDbLogFirstNameField, &s.RemoteDbLogGroupField, &s.RemoteDbLogWristStatField,
                            &s.RemoteDbLogLFootStatField, &s.RemoteDbLogRFootStatField, &s.RemoteDbLogWristResField,
                            &s.RemoteDbLogLFootResField, &s.RemoteDbLogRFootResField, &s.RemoteDbLogStationIdField,
                            &s.RemoteDbLogGmtDiffField})
        *column = column->toLower();

    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::Inserted);
    // The second copy breaks the table's key on PostgreSQL just as it does on SQLite.
    EXPECT_EQ(WriteTestResultToRemoteDb(target(), sampleRecord(), FlagFalse), ResultDatabase::DuplicateOrRowCount);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Duplicate record exists in data base for DateTime= 03-15-2026 "
                                                  "08:01:02 ID= 456")});
    // storedRows reads through the current connect string, which is now the inserter login.
    EXPECT_EQ(storedRows(table), QList<QStringList>{sampleValues});
}

// Instantiated only over the PostgreSQL backends; each instance skips when either connect string
// is missing.
INSTANTIATE_TEST_SUITE_P(Drivers, ResultInsertOnPostgres, test::PostgresBackends, test::backendName);

}  // namespace
}  // namespace korvale
