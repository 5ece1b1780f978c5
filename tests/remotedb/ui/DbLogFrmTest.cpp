// The remote test-result database setup window, driven through its boxes and buttons, with
// the remote table on SQLite through its ODBC driver.
#include "remotedb/ui/DbLogFrm.h"

#include "../RemoteBackend.h"
#include "../RemoteResultSettings.h"
#include "OdbcDrivers.h"
#include "ProgressShown.h"
#include "TestProgram.h"
#include "TransientLoops.h"
#include "common/Job.h"
#include "common/ui/ModalDialog.h"
#include "platform/Odbc.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <optional>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Tests the remote result database setup window by loading it from the settings of a
// test::TestProgram, typing into its fields or queuing box answers, clicking its buttons, and then
// checking the stored settings, the boxes and messages shown, the remote table's row count and the
// LOG.TXT contents. Message boxes take their answers from t.ui.boxAnswers in order and are
// recorded in t.ui.boxes, so each test queues exactly the answers its clicks will consume.
// Form_Load must run before any click, because the form only reads the settings then. The first
// fixture keeps an ESD_RESULTS table in a SQLite file in a temporary folder. The parameterised
// fixture runs the window modally over a main window, on each backend, while another session holds
// the table. test::OdbcDrivers is added as a global gtest environment, so it is set up before any
// test runs.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// One complete log record with comma-separated, space-padded fields and a CRLF ending; exporting
// it alone adds exactly one row, which the delete and import tests rely on.
const QByteArray LogLine =
    "Doe, Jane           , QA-1               , 03-15-2026, 08:01:02, Wok, Lok, Rok,  01.25,  00.95,  01.10\r\n";

// Each test gets a fresh folder, database file, program and form, because gtest builds a new
// fixture object per test.
class DbLogFrmWindow : public ::testing::Test {
protected:
    // The constructor body runs after every member, the form included, has been built, so the form
    // exists before these settings change. Tests therefore call Form_Load to make it read them.
    // The table's columns carry no types, which SQLite accepts. A failure to open the database and
    // a failure to create the table fold into one EXPECT, and any later rows() call then reports
    // -1.
    DbLogFrmWindow()
    {
        Settings& s = t.program.settings;
        s.RemoteDbLogConnectString =
            QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("results.db")));
        s.LogDbUsage = LogUsage::Both;
        odbc::Result<odbc::Connection> db = odbc::Connection::open(s.RemoteDbLogConnectString, 5s);
        EXPECT_TRUE(db.ok() && db.value()
                                   .execute(QStringLiteral(
                                       "CREATE TABLE ESD_RESULTS (DATE_TIME, EMPID, LAST_NAME, FIRST_NAME, DEPT, "
                                       "WRIST_STATUS, LFOOT_STATUS, RFOOT_STATUS, WRIST_RESISTANCE, "
                                       "LFOOT_RESISTANCE, RFOOT_RESISTANCE, STATION, GMT_DIFF)"))
                                   .ok());
    }

    // Returns the texts of every box shown since t.ui.boxes was last cleared, in order, so a test
    // compares the whole sequence of questions at once.
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    // Counts through a separate query on the connect string currently in the settings, so a test
    // that changes that string must restore it before calling this. A result with no rows gives
    // -1, which keeps a failed query apart from an empty table.
    qint64 rows()
    {
        const QList<QStringList> counted = test::selectedRows(t.program.settings.RemoteDbLogConnectString,
                                                              QStringLiteral("SELECT COUNT(*) FROM ESD_RESULTS"));
        return counted.isEmpty() ? -1 : counted.first().first().toLongLong();
    }

    // Declared before t and form, so the folder exists before anything built on it and is removed
    // last.
    QTemporaryDir m_folder;
    test::TestProgram t;
    std::vector<QString> events;
    // Declared after t and events because it takes the program and a callback that appends to
    // events; members are built in declaration order.
    DbLogFrm form{t.program, {}, [this] { events.push_back(QStringLiteral("menus")); }};
};

// Cases cover usages 1 to 3, plus 0 and 7, which both select the fourth radio. Delete is enabled
// only for "DELET" (5 characters) and the full statement, not for "DELE" (4) or an empty one.
// Export is disabled only for usage 3.
TEST_F(DbLogFrmWindow, LoadShowsTheSettingsAndEnablesTheButtonsTheyAllow)
{
    const struct {
        qint32 usage;
        const char* deleteStatement;
        // A pointer to member selects which of the form's radio buttons the case expects checked.
        QRadioButton* DbLogFrm::*checked;
        bool deleteEnabled;
        bool exportEnabled;
    } cases[] = {
        {1, "", &DbLogFrm::UsageRadio1, false, true},
        {2, "DELET", &DbLogFrm::UsageRadio2, true, true},
        {3, "DELETE FROM ESD_RESULTS", &DbLogFrm::UsageRadio3, true, false},
        {0, "DELE", &DbLogFrm::UsageRadio4, false, true},
        {7, "", &DbLogFrm::UsageRadio4, false, true},
    };
    // The same form is reloaded for every case, so each Form_Load must overwrite the checks and
    // enabled states left by the previous one.
    for (const auto& c : cases) {
        t.program.settings.LogDbUsage = c.usage;
        t.program.settings.RemoteDbLogSqlDeletePrefix = QString::fromLatin1(c.deleteStatement);
        form.Form_Load();
        EXPECT_TRUE((form.*c.checked)->isChecked()) << c.usage;
        EXPECT_EQ(form.DeleteRemoteDataBut->isEnabled(), c.deleteEnabled) << c.usage;
        EXPECT_EQ(form.ExportDataBut->isEnabled(), c.exportEnabled) << c.usage;
        EXPECT_EQ(form.SqlDeleteText->text(), QString::fromLatin1(c.deleteStatement));
    }
}

// Cases check how OK rewrites text that the settings file could not hold back as typed. A grave
// accent is dropped, commas in column names turn into semicolons with one box per field, a CRLF
// inside a column name is removed, and a line break in a statement becomes a space. A database
// usage without a usable connect string is stored as FileOnly.
TEST_F(DbLogFrmWindow, OkStoresWhatWasTypedAsTheSettingsFileCanHoldIt)
{
    const struct {
        const char* what;
        std::function<void(DbLogFrm&)> type;
        std::function<void(const Settings&)> check;
        std::vector<QString> boxes;
    } cases[] = {
        {"commas in the connect string and the statements are kept, blanks around the connect string are not",
         [](DbLogFrm& f) {
             f.RemoteDbConnectStringText->setText(QStringLiteral("  Driver={x,y};Database=r.db  "));
             f.SqlReadText->setText(QStringLiteral("SELECT * FROM ESD_RESULTS ORDER BY DATE_TIME, EMPID"));
         },
         [](const Settings& s) {
             EXPECT_EQ(s.RemoteDbLogConnectString, QStringLiteral("Driver={x,y};Database=r.db"));
             EXPECT_EQ(s.RemoteDbLogSqlReadPrefix, QStringLiteral("SELECT * FROM ESD_RESULTS ORDER BY DATE_TIME, EMPID"));
         },
         {}},
        {"a grave accent would come back as a comma",
         [](DbLogFrm& f) { f.SqlWriteText->setText(QStringLiteral("INSERT INTO `results`")); },
         [](const Settings& s) { EXPECT_EQ(s.RemoteDbLogSqlWritePrefix, QStringLiteral("INSERT INTO results")); },
         {QStringLiteral("Sorry, the character ` is not allowed in the sql write string.")}},
        {"commas in column names become semicolons, each told",
         [](DbLogFrm& f) {
             f.DateTimeText->setText(QStringLiteral("DATE,TIME"));
             f.WristStatText->setText(QStringLiteral("W,S"));
         },
         [](const Settings& s) {
             EXPECT_EQ(s.RemoteDbLogDateTimeField, QStringLiteral("DATE;TIME"));
             EXPECT_EQ(s.RemoteDbLogWristStatField, QStringLiteral("W;S"));
         },
         {QStringLiteral("Sorry, commas are not allowed in the group-badge:id string."),
          QStringLiteral("Sorry, commas are not allowed in the id string.")}},
        {"a pasted line break in a column name or statement",
         [](DbLogFrm& f) {
             f.GmtDiffText->setText(QStringLiteral("GMT\r\n_DIFF"));
             f.SqlDeleteText->setText(QStringLiteral("DELETE FROM\nESD_RESULTS"));
         },
         [](const Settings& s) {
             EXPECT_EQ(s.RemoteDbLogGmtDiffField, QStringLiteral("GMT_DIFF"));
             EXPECT_EQ(s.RemoteDbLogSqlDeletePrefix, QStringLiteral("DELETE FROM ESD_RESULTS"));
         },
         {}},
        {"the buffer usage", [](DbLogFrm& f) { f.UsageRadio3->setChecked(true); },
         [](const Settings& s) { EXPECT_EQ(s.LogDbUsage, LogUsage::Buffer); }, {}},
        {"the database without a connect string",
         [](DbLogFrm& f) {
             // " ab " trims to two characters, which is still treated as no connect string, so the
             // database usage falls back to FileOnly with a box.
             f.RemoteDbConnectStringText->setText(QStringLiteral(" ab "));
             f.UsageRadio2->setChecked(true);
         },
         [](const Settings& s) { EXPECT_EQ(s.LogDbUsage, LogUsage::FileOnly); },
         {QStringLiteral("There is no connect string so the database will not be used")}},
        {"no connect string and the log only",
         [](DbLogFrm& f) {
             f.RemoteDbConnectStringText->clear();
             f.UsageRadio4->setChecked(true);
         },
         [](const Settings& s) { EXPECT_EQ(s.LogDbUsage, LogUsage::FileOnly); }, {}},
    };
    // A snapshot of the settings is restored before each case, so nothing typed in one case leaks
    // into the next.
    const Settings configured = t.program.settings;
    for (const auto& c : cases) {
        t.program.settings = configured;
        // Reloading refills every field from the restored settings before the case types into it.
        form.Form_Load();
        c.type(form);
        // Cleared after typing, so only what OK itself produces is counted.
        t.ui.boxes.clear();
        events.clear();
        form.OKBut->click();
        c.check(t.program.settings);
        EXPECT_EQ(boxTexts(), c.boxes) << c.what;
        // The callback given to the form at construction must run exactly once per OK.
        EXPECT_EQ(events, std::vector<QString>{QStringLiteral("menus")}) << c.what;
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.what;
    }
}

// Export sets up one row first: Yes appends the log and No keeps the sent line in LOG.TXT.
// Deleting then needs three Yes answers, and it runs the statement read by Form_Load, not the one
// typed afterwards.
TEST_F(DbLogFrmWindow, DeleteAsksThreeTimesAndRunsTheStatementStoredWhenTheWindowOpened)
{
    t.program.settings.RemoteDbLogSqlDeletePrefix = QStringLiteral("DELETE FROM ESD_RESULTS");
    t.folder.write(QStringLiteral("LOG.TXT"), LogLine);
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::No};
    form.Form_Load();
    form.ExportDataBut->click();
    ASSERT_EQ(rows(), 1);

    // Typed but not stored with OK: the statement as it stood runs.
    form.SqlDeleteText->setText(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    // For example, with yeses at 2 the answers are Yes, Yes, No: three boxes show, the No stops
    // the delete, and the row stays.
    for (int yeses = 0; yeses < 3; ++yeses) {
        t.ui.boxes.clear();
        t.ui.boxAnswers.assign(size_t(yeses), BoxAnswer::Yes);
        t.ui.boxAnswers.push_back(BoxAnswer::No);
        form.DeleteRemoteDataBut->click();
        EXPECT_EQ(t.ui.boxes.size(), size_t(yeses + 1));
        EXPECT_EQ(rows(), 1) << yeses;
    }
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Yes};
    form.DeleteRemoteDataBut->click();
    EXPECT_EQ(rows(), 0);
    // No message after the third Yes shows that the typed NO_SUCH_TABLE statement never ran.
    EXPECT_TRUE(t.ui.messages.empty());
    // The sent line stays in the log: the question to remove it was answered No.
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), LogLine);
}

// A log holding no record yields a "No lines were transferred" box, answered Ok. A log with one
// good line and one that cannot be sent inserts a single row. The Yes to the removal question then
// drops only the sent line.
TEST_F(DbLogFrmWindow, ExportTellsWhenNothingWentAndRemovesOnlyWhatWasSentWhenAsked)
{
    form.Form_Load();
    t.folder.write(QStringLiteral("LOG.TXT"), "# no record\r\n");
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Ok};
    form.ExportDataBut->click();
    EXPECT_EQ(boxTexts(), (std::vector<QString>{QStringLiteral("Append the Log.txt file data to the remote data base?"),
                                                QStringLiteral("No lines were transferred")}));

    t.folder.write(QStringLiteral("LOG.TXT"), LogLine + "Unsent, Line\r\n");
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
    form.ExportDataBut->click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), QByteArray("Unsent, Line\r\n"));
    // The form must be enabled again once the export has ended.
    EXPECT_TRUE(form.isEnabled());
}

// Exports one row, then replaces the log with a different line. This checks that importing
// overwrites LOG.TXT only after both questions are answered Yes.
TEST_F(DbLogFrmWindow, ImportAsksTwiceAndReplacesTheLogOnlyAfterTwoYeses)
{
    form.Form_Load();
    t.folder.write(QStringLiteral("LOG.TXT"), LogLine);
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
    form.ExportDataBut->click();
    const QByteArray kept = "Kept, Line           , QA-2               , 03-16-2026, 08:00:00, Wok, Lok, Rok\r\n";
    t.folder.write(QStringLiteral("LOG.TXT"), kept);
    Settings& s = t.program.settings;
    // The default settings must name all thirteen columns before the import is tried.
    for (QString* column : {&s.RemoteDbLogDateTimeField, &s.RemoteDbLogIdField, &s.RemoteDbLogLastNameField,
                            &s.RemoteDbLogFirstNameField, &s.RemoteDbLogGroupField, &s.RemoteDbLogWristStatField,
                            &s.RemoteDbLogLFootStatField, &s.RemoteDbLogRFootStatField, &s.RemoteDbLogWristResField,
                            &s.RemoteDbLogLFootResField, &s.RemoteDbLogRFootResField, &s.RemoteDbLogStationIdField,
                            &s.RemoteDbLogGmtDiffField})
        ASSERT_FALSE(column->isEmpty());

    // A first No, and then Yes followed by No, must both leave the log untouched.
    for (const std::deque<BoxAnswer>& answers :
         {std::deque<BoxAnswer>{BoxAnswer::No}, std::deque<BoxAnswer>{BoxAnswer::Yes, BoxAnswer::No}}) {
        t.ui.boxes.clear();
        t.ui.boxAnswers = answers;
        form.ImportDataBut->click();
        EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), kept);
    }
    // The second question, reached only in the Yes-then-No run, carries this title.
    EXPECT_EQ(t.ui.boxes.back().title, QStringLiteral("Delete local log data?"));

    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
    form.ImportDataBut->click();
    const QByteArray imported = t.folder.read(QStringLiteral("LOG.TXT"));
    // The imported log begins with the row exported from LogLine, not with the kept line.
    EXPECT_TRUE(imported.startsWith("Doe, Jane           , QA-1               , 03-15-2026, 08:01:02, Wok, Lok, Rok"))
        << imported.constData();
    EXPECT_TRUE(form.ImportDataBut->isEnabled());
}

// The connect string names a driver that cannot open and holds a PWD value. The admin flag is set
// on the login. After three Yes answers, the error must appear both on screen and in the
// operations file, without the PWD value in either.
TEST_F(DbLogFrmWindow, AFailedDeleteNeverWritesThePasswordToTheOperationsFile)
{
    t.program.settings.RemoteDbLogConnectString = QStringLiteral("Driver=NoSuchDriver;UID=esd;PWD={top;secret};Database=x");
    t.program.settings.RemoteDbLogSqlDeletePrefix = QStringLiteral("DELETE FROM ESD_RESULTS");
    t.program.login.AdminUnlocked = FlagTrue;
    form.Form_Load();
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Yes};
    form.DeleteRemoteDataBut->click();
    ASSERT_FALSE(t.ui.messages.empty());
    const QString shown = t.ui.messages.back().text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error opening Remote data base. "))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
    QFile operations(t.program.files.OperationFilePath);
    ASSERT_TRUE(operations.open(QIODevice::ReadOnly));
    const QByteArray logged = operations.readAll();
    EXPECT_TRUE(logged.contains("Error opening Remote data base.")) << logged.constData();
    EXPECT_FALSE(logged.contains("secret"));
}

// Export first leaves one row. Neither case may remove it: a 9-character connect string runs
// nothing and shows no message, and an 8-character statement shows a message instead.
TEST_F(DbLogFrmWindow, DeleteRunsNothingWithAShortConnectStringOrStatement)
{
    const QString database = t.program.settings.RemoteDbLogConnectString;
    t.folder.write(QStringLiteral("LOG.TXT"), LogLine);
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::No};
    form.Form_Load();
    form.ExportDataBut->click();
    ASSERT_EQ(rows(), 1);
    const struct {
        const char* what;
        QString connect;
        const char* statement;
        std::vector<QString> messages;
    } cases[] = {
        {"a connect string of 9 characters", QStringLiteral(" DSN=abcde "), "DELETE FROM ESD_RESULTS", {}},
        {"a statement of 8 characters", database, "DELETE X", {QStringLiteral("There is no SQL query defined.")}},
    };
    for (const auto& c : cases) {
        t.program.settings.RemoteDbLogConnectString = c.connect;
        t.program.settings.RemoteDbLogSqlDeletePrefix = QString::fromLatin1(c.statement);
        t.ui.messages.clear();
        t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Yes};
        form.Form_Load();
        form.DeleteRemoteDataBut->click();
        EXPECT_EQ(t.ui.messageTexts(), c.messages) << c.what;
        // The connect string stored in the settings comes back trimmed after the load and click.
        EXPECT_EQ(t.program.settings.RemoteDbLogConnectString, c.connect.trimmed()) << c.what;
    }
    // Restored because rows() queries through the settings' connect string.
    t.program.settings.RemoteDbLogConnectString = database;
    EXPECT_EQ(rows(), 1);
}

// "DELET" enables the delete button at load, yet clicking it shows a single box and none of the
// three questions, so only an Ok answer is queued.
TEST_F(DbLogFrmWindow, ADeleteStatementOfFiveCharactersIsRefusedWithoutAQuestion)
{
    t.program.settings.RemoteDbLogSqlDeletePrefix = QStringLiteral("DELET");
    form.Form_Load();
    t.ui.boxAnswers = {BoxAnswer::Ok};
    form.DeleteRemoteDataBut->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("The Sql deletion prefix is not set")});
}

// The window run as the setup menu runs it, over the main window, with the remote table on
// each database. Another session holds the table until the export's progress window shows, so
// the export lasts that long however fast the machine is.
class DbLogFrmExport : public ::testing::TestWithParam<test::Backend> {
protected:
    // PostgreSQL runs are skipped when no server connect string is given. Their table name joins
    // the process id and the current milliseconds, so concurrent runs on one server use different
    // tables.
    void SetUp() override
    {
        if (test::isPostgres(GetParam())) {
            m_connect = test::postgresConnect(GetParam());
            if (m_connect.isEmpty())
                GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server";
            m_table = QStringLiteral("esd_export_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        } else {
            // The export waits for the session that holds the file, as a second station would.
            m_connect = QStringLiteral("Driver=SQLite3;Database=%1;Timeout=60000")
                            .arg(m_folder.filePath(QStringLiteral("results.db")));
            m_table = QStringLiteral("ESD_RESULTS");
        }
        test::useResultTable(t.program.settings, m_connect, m_table);
        t.program.settings.LogDbUsage = LogUsage::Both;
        execute(test::createResultTable(m_table, false));
    }

    // Waits up to 60 seconds for job workers before dropping the table, so background export work
    // never meets a missing table. Only PostgreSQL tables are dropped; the SQLite file goes with
    // the temporary folder. A skipped test has an empty m_connect, so it drops nothing.
    void TearDown() override
    {
        EXPECT_TRUE(WaitForJobWorkers(60s));
        if (test::isPostgres(GetParam()) && !m_connect.isEmpty())
            execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }

    // An ASSERT failure here returns only from this helper; callers that must stop wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void execute(const QString& sql)
    {
        const QString error = test::executeSql(m_connect, sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Another session holds the table in an open transaction until it rolls back: a server's
    // lock, or the file's write lock.
    void hold(std::optional<odbc::Connection>& holder)
    {
        odbc::Result<odbc::Connection> opened = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(opened.ok()) << opened.error().detail().toStdString();
        // Moved into the caller's optional so the open transaction outlives this helper until the
        // caller rolls it back.
        holder.emplace(std::move(opened.value()));
        ASSERT_TRUE(holder->begin().ok());
        // SQLite's insert takes the file's write lock. Its 'held' row disappears on rollback, so
        // the final count sees only the exported rows.
        const QString holding = test::isPostgres(GetParam())
                                    ? QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table)
                                    : QStringLiteral("INSERT INTO %1 (EMPID) VALUES ('held')").arg(m_table);
        ASSERT_TRUE(holder->execute(holding).ok());
    }

    // Counts in the parameter's table through the fixture's own connect string, not through the
    // settings.
    qint64 rows()
    {
        const QList<QStringList> counted =
            test::selectedRows(m_connect, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_table));
        return counted.isEmpty() ? -1 : counted.first().first().toLongLong();
    }

    QTemporaryDir m_folder;
    QString m_connect;
    QString m_table;
    test::TestProgram t;
};

// An export that lasts long enough for its progress window to show, then its question: the
// setup window is never placed over the progress window that stands over it, so no chain of
// owners loops, and the question opens and is answered.
TEST_P(DbLogFrmExport, AnExportThatShowsItsProgressAsksItsQuestionOnceItHasEnded)
{
    // Builds three records, QA-1 to QA-3 with seconds 01 to 03, since %1 fills both places.
    QByteArray lines;
    for (int i = 1; i <= 3; ++i)
        lines += QStringLiteral("Doe, Jane           , QA-%1               , 03-15-2026, 08:01:0%1, Wok, Lok, Rok,  "
                                "01.25,  00.95,  01.10\r\n")
                     .arg(i)
                     .toLatin1();
    t.folder.write(QStringLiteral("LOG.TXT"), lines);
    std::optional<odbc::Connection> holder;
    ASSERT_NO_FATAL_FAILURE(hold(holder));

    // Shown so RunModal has an owner window, as the setup menu would.
    QWidget main;
    main.setWindowTitle(QStringLiteral("main window"));
    main.show();
    DbLogFrm form{t.program, {}, {}};
    form.Form_Load();
    // Starting values that fail the empty-list checks if the progress callback or the timed click
    // never runs.
    QStringList loopsWhileShown{QStringLiteral("never shown")};
    // Runs when the export's progress window shows. It records the transient loops at that point,
    // then rolls back the holder so the blocked export can finish.
    const test::ProgressShown progress([&](QProgressDialog&) {
        loopsWhileShown = test::TransientLoops();
        EXPECT_TRUE(holder->rollback().ok());
    });
    t.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
    QStringList loopsAfter{QStringLiteral("never exported")};
    // A zero-delay timer queues the click until RunModal's event loop is running; accept then ends
    // that modal run.
    QTimer::singleShot(0, &form, [&] {
        form.ExportDataBut->click();
        loopsAfter = test::TransientLoops();
        form.accept();
    });
    RunModal(form, &main);

    EXPECT_TRUE(progress.seen());
    EXPECT_EQ(loopsWhileShown.join(u',').toStdString(), "");
    EXPECT_EQ(loopsAfter.join(u',').toStdString(), "");
    std::vector<QString> asked;
    for (const auto& box : t.ui.boxes)
        asked.push_back(box.text);
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("Append the Log.txt file data to the remote data base?"),
                                           QStringLiteral("Remove the transferred lines from the Log.txt file?")}));
    // Three rows, because the held transaction was rolled back.
    EXPECT_EQ(rows(), 3);
    // Empty, because every line was sent and the removal question was answered Yes.
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), QByteArray());
}

// One instantiation per backend in test::AllBackends, each named by test::backendName.
INSTANTIATE_TEST_SUITE_P(Databases, DbLogFrmExport, test::AllBackends, test::backendName);

}  // namespace
}  // namespace korvale
