// A station that pulls its employees from the remote employee database at start-up while the
// database cannot answer: the table held by another session's lock, or the network path gone
// silent halfway through the read. The station tests from its names file meanwhile, and the
// imported employees replace them once the import ends.
#include "../../station/ui/MainWindowStation.h"
#include "../RemoteBackend.h"
#include "EventWait.h"
#include "LoopbackProxy.h"
#include "OdbcDrivers.h"
#include "common/Job.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "platform/FolderLookup.h"
#include "platform/Odbc.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "station/ui/MeterPort.h"
#include "station/ui/RS232Form.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <utility>

namespace korvale {
namespace {

using namespace std::chrono_literals;
using test::Backend;

const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

constexpr int RemoteRows = 2000;

class StartUpImport : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        m_connect = test::postgresConnect(GetParam());
        if (m_connect.isEmpty())
            GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this test needs";
        m_table = QStringLiteral("startup_emp_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        execute(QStringLiteral("CREATE TABLE %1 (last_name VARCHAR(40), first_name VARCHAR(40), badge VARCHAR(20), "
                               "dept VARCHAR(20), empid VARCHAR(20))")
                    .arg(m_table));
        // Jane as the names file has her, and enough others that the read takes many packets.
        execute(QStringLiteral("INSERT INTO %1 VALUES ('Doe', 'Jane', '777', 'PRD', '1234')").arg(m_table));
        execute(QStringLiteral("INSERT INTO %1 SELECT 'Remote', 'R' || n, 'B' || n, 'QA', CAST(100000 + n AS VARCHAR) "
                               "FROM generate_series(1, %2) AS n")
                    .arg(m_table)
                    .arg(RemoteRows));

        m_station.t.folder.write(QStringLiteral("Names.txt"), "Doe, Jane, PRD-1234:777\r\n");
        Settings& s = m_station.t.program.settings;
        s.NamesDbUsage = NamesUsage::DatabaseFirst;
        s.RemoteDbNamesConnectString = m_connect;
        s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + m_table;
        for (QString* column : {&s.RemoteDbNamesLastNameField, &s.RemoteDbNamesFirstNameField,
                                &s.RemoteDbNamesBadgeField, &s.RemoteDbNamesGroupField, &s.RemoteDbNamesIdField})
            *column = column->toLower();
        s.RemoteDbNamesWristUsedField.clear();
        s.RemoteDbNamesFootUsedField.clear();
        s.RemoteDbNamesCertExpField.clear();
        s.DbLoginTimeout = 1;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.EmployeeSelectionType = 2;
        s.BarCodeFlag = 4;
        s.ProximityComport = 2;
        m_station.namesDatabase = &m_database;
    }

    void TearDown() override
    {
        if (m_connect.isEmpty())
            return;
        // The windows go before the database they were given.
        m_station.forms.clear();
        EXPECT_TRUE(WaitForJobWorkers(60s));
        execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }

    void execute(const QString& sql)
    {
        const QString error = test::executeSql(m_connect, sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Holds the table with LOCK TABLE in an open transaction of `holder`, as a DBA does; its
    // rollback lets the table go.
    void lockTheTable(std::optional<odbc::Connection>& holder)
    {
        odbc::Result<odbc::Connection> opened = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(opened.ok()) << opened.error().detail().toStdString();
        holder.emplace(std::move(opened.value()));
        ASSERT_TRUE(holder->begin().ok());
        ASSERT_TRUE(holder->execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table)).ok());
    }

    // Whether a session waits for the lock on the table.
    bool lockWaitedOn() const
    {
        const QString waiting =
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND relation = '%1'::regclass").arg(m_table);
        return test::selectedRows(m_connect, waiting).value(0).value(0).toInt() > 0;
    }

    // Starts the station and plays its site: once `importStuck` says the start-up import waits
    // on the database, `badge` (Jane's) is scanned; once the test window is open, or when only
    // a hang can have kept it from opening, `letGo` lets the import go on. The window waits for
    // the meter as long as the import takes. Returns once the import has ended.
    void scanWhileTheImportIsStuck(const std::function<bool()>& importStuck, const std::function<void()>& letGo,
                                   const QByteArray& badge = "777")
    {
        m_station.writeSettings();
        QElapsedTimer running;
        running.start();
        QElapsedTimer scanned;
        bool letGoDone = false;
        QTimer site;
        // Started before the station is, as the site goes on whatever the start-up does.
        QObject::connect(&site, &QTimer::timeout, [&] {
            if (letGoDone)
                return;
            NameForm* form = m_station.forms.empty() ? nullptr : m_station.forms.front().get();
            if (!scanned.isValid()) {
                if (importStuck()) {
                    scanned.start();
                    EXPECT_TRUE(m_station.reader.send(badge + "\r\n"));
                }
            } else if (form && form->meter().testWindow()) {
                form->meter().testWindow()->LeaveFormTimer->stop();
                m_testedAfter = std::chrono::milliseconds(scanned.elapsed());
                m_testedName = form->meter().testWindow()->NameLabel->text();
                m_employeesWhenTested = m_station.t.program.employees.EmployeeCount();
            }
            if (!m_testedAfter && running.elapsed() < 90000)
                return;  // only a hang gets past this
            letGoDone = true;
            letGo();
        });
        site.start(10);
        NameForm& form = m_station.load();
        form.meter().hooks.beep = [] {};
        form.meter().hooks.tagPrinter = [] { return std::unique_ptr<QPrinter>(); };
        ASSERT_TRUE(test::waitUntil([&] { return letGoDone; }, 180s));
        ASSERT_TRUE(WaitForJobWorkers(60s));
    }

    // Starts the station, whose import shows its progress; once `importStuck` says the import
    // waits on the database, Setup > Directories is chosen and then the progress's Cancel. The
    // command is held, and says so, until the import has been given up; then Jane's badge is
    // scanned, and `letGo` lets the abandoned read end.
    void cancelWhileTheImportIsStuck(const std::function<bool()>& importStuck, const std::function<void()>& letGo)
    {
        const QByteArray namesBefore = m_station.t.folder.read(QStringLiteral("Names.txt"));
        bool cancel = false;
        QStringList labels;
        m_database.setProgress([&](const QString& label, qint64, qint64) {
            labels.append(label);
            return !cancel;
        });
        m_station.writeSettings();
        QString sign;
        std::optional<qsizetype> toldWhenDirectoriesRan;
        QElapsedTimer cancelled;
        bool letGoDone = false;
        QTimer site;
        QObject::connect(&site, &QTimer::timeout, [&] {
            // Only a Cancel that did not end the wait gets past this.
            if (cancelled.isValid() && cancelled.elapsed() > 90000 && !std::exchange(letGoDone, true))
                letGo();
            if (cancel || m_station.forms.empty() || !importStuck())
                return;
            NameForm& form = m_station.form();
            form.setMenuCommand(form.mnuDirectories, [&] {
                toldWhenDirectoriesRan = qsizetype(m_station.t.ui.messages.size());
            });
            form.mnuDirectories->trigger();
            sign = form.heldCommandSign();
            cancel = true;
            cancelled.start();
        });
        site.start(10);
        NameForm& form = m_station.load();
        form.meter().hooks.beep = [] {};
        form.meter().hooks.tagPrinter = [] { return std::unique_ptr<QPrinter>(); };
        ASSERT_TRUE(test::waitUntil([&] { return toldWhenDirectoriesRan.has_value(); }, 120s));
        site.stop();
        ASSERT_FALSE(letGoDone) << "Cancel did not end the import's wait";

        EXPECT_TRUE(labels.contains(QStringLiteral("Importing the employees")));
        EXPECT_EQ(sign, QStringLiteral("Setup > Directories is held until the work under way has ended, and then "
                                       "runs."));
        const std::vector<QString> told = m_station.t.ui.messageTexts();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), QStringLiteral("The import from the remote data base was cancelled, so Names.txt stays "
                                              "as it was and the station tests with its employees."));
        EXPECT_EQ(toldWhenDirectoriesRan, qsizetype(told.size())) << "the command ran once the import had ended";
        EXPECT_EQ(m_station.t.folder.read(QStringLiteral("Names.txt")), namesBefore);
        EXPECT_EQ(m_station.t.program.employees.EmployeeCount(), 1);

        // The read given up on is still out: no other import starts beside it.
        EXPECT_FALSE(m_database.ImportNamesFromRemoteDb());
        EXPECT_TRUE(m_station.t.ui.messageTexts().back().startsWith(
            QStringLiteral("The import cancelled before still waits on the remote data base")));

        // The station tests from the names file.
        ASSERT_TRUE(m_station.reader.send("777\r\n"));
        ASSERT_TRUE(test::waitUntil([&] { return form.meter().testWindow() != nullptr; }, 60s));
        form.meter().testWindow()->LeaveFormTimer->stop();
        EXPECT_EQ(form.meter().testWindow()->NameLabel->text(), QStringLiteral("Doe, Jane"));

        // What the read finds at last changes nothing.
        letGo();
        ASSERT_TRUE(WaitForJobWorkers(60s));
        QCoreApplication::processEvents();
        EXPECT_EQ(m_station.t.folder.read(QStringLiteral("Names.txt")), namesBefore);
        EXPECT_EQ(m_station.t.program.employees.EmployeeCount(), 1);
    }

    // Jane was tested from the names file while the import was out, within the look-up's
    // deadline, and the import's employees came afterwards.
    void expectTestedFromTheNamesFileThenImported()
    {
        ASSERT_TRUE(m_testedAfter.has_value()) << "no test window opened while the import was out";
        EXPECT_EQ(m_testedName, QStringLiteral("Doe, Jane"));
        EXPECT_EQ(m_employeesWhenTested, 1);
        // Only a hang gets past the deadline by so much.
        EXPECT_LT(*m_testedAfter, RemoteCallDeadline(m_station.t.program.settings) + 60s);
        test::TestProgram other;
        other.program.files.NamesFilePath = m_station.t.program.files.NamesFilePath;
        ASSERT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
        EXPECT_EQ(other.program.employees.EmployeeCount(), RemoteRows + 1);
        EXPECT_EQ(m_station.t.program.employees.EmployeeCount(), RemoteRows + 1);
    }

    QString m_connect;
    QString m_table;
    test::MainWindowStation m_station;
    RemoteEmployeeDatabase m_database{m_station.t.program};
    std::optional<std::chrono::milliseconds> m_testedAfter;
    QString m_testedName;
    qint32 m_employeesWhenTested = -1;
};

// A DBA holds the table with LOCK TABLE: the import waits for as long as the lock is held.
TEST_P(StartUpImport, ATableHeldByALockLeavesTheStationTestingFromItsNamesFile)
{
    std::optional<odbc::Connection> holder;
    ASSERT_NO_FATAL_FAILURE(lockTheTable(holder));
    scanWhileTheImportIsStuck([&] { return lockWaitedOn(); }, [&] { holder->rollback(); });
    expectTestedFromTheNamesFileThenImported();
}

// The network path goes silent once the first rows of the read have come.
TEST_P(StartUpImport, ANetworkSilentHalfWayThroughTheReadLeavesTheStationTestingFromItsNamesFile)
{
    test::LoopbackProxy proxy(m_connect, {.stallOn = "FROM " + m_table.toLatin1(), .answerBeforeStall = 4096});
    ASSERT_NE(proxy.port(), 0);
    m_station.t.program.settings.RemoteDbNamesConnectString = proxy.connectString();

    scanWhileTheImportIsStuck([&] { return proxy.stalled() > 0; }, [&] { proxy.resume(); });
    expectTestedFromTheNamesFileThenImported();
    EXPECT_EQ(proxy.stalled(), 1) << "only the import's read is long enough to be cut";
}

// The import waits on a peer that does not answer: the table held by a lock, or the network
// path gone silent halfway through the read. Its progress has Cancel, which leaves the names
// file as it was.
TEST_P(StartUpImport, CancelGivesUpAnImportWaitingOnALockedTableAndLeavesTheNamesFile)
{
    std::optional<odbc::Connection> holder;
    ASSERT_NO_FATAL_FAILURE(lockTheTable(holder));
    cancelWhileTheImportIsStuck([&] { return lockWaitedOn(); }, [&] { holder->rollback(); });
}

TEST_P(StartUpImport, CancelGivesUpAnImportWhoseNetworkWentSilentAndLeavesTheNamesFile)
{
    test::LoopbackProxy proxy(m_connect, {.stallOn = "FROM " + m_table.toLatin1(), .answerBeforeStall = 4096});
    ASSERT_NE(proxy.port(), 0);
    m_station.t.program.settings.RemoteDbNamesConnectString = proxy.connectString();
    cancelWhileTheImportIsStuck([&] { return proxy.stalled() > 0; }, [&] { proxy.resume(); });
}

// The import tells of a remote row it skips before it writes the names file. The employee
// editor chosen while that notice shows opens once the import has written its table, so the
// edit stored there is made on the imported table and stays.
TEST_P(StartUpImport, AnEditChosenWhileTheImportsNoticeShowsIsMadeOnTheImportedTable)
{
    execute(QStringLiteral("INSERT INTO %1 VALUES ('Nameless', '', '999', 'QA', '99999')").arg(m_table));
    m_station.writeSettings();
    const NamesStore names = m_station.t.program.names();
    const MessageCentre messages = m_station.t.program.messages();
    std::optional<qint32> employeesWhenEdited;
    const auto storeFootMaximum = [&] {
        employeesWhenEdited = m_station.t.program.employees.EmployeeCount();
        EXPECT_TRUE(WriteNamesFile(names, messages, [](EmployeeTable& table) {
            const qint32 jane = table.findByIdentity(QStringLiteral("PRD-1234"), QStringLiteral("777"));
            if (jane < 0)
                return false;
            table[jane].EmpFootMax = 44;
            return true;
        }));
        ReadNamesFile(names, messages);
    };
    bool chosen = false;
    m_station.t.ui.whileMessageShown = [&] {
        if (chosen || m_station.t.ui.showing != QStringLiteral("No first name found "))
            return;
        chosen = true;
        NameForm& form = m_station.form();
        form.setMenuCommand(form.mnuName, storeFootMaximum);
        form.mnuName->trigger();
        // The notice's loop serves the events meanwhile.
        QCoreApplication::processEvents();
    };
    m_station.load();
    ASSERT_TRUE(test::waitUntil([&] { return employeesWhenEdited.has_value(); }, 120s));
    ASSERT_TRUE(WaitForJobWorkers(60s));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(employeesWhenEdited, RemoteRows + 1) << "the editor opened on the names file the import replaced";

    test::TestProgram other;
    other.program.files.NamesFilePath = m_station.t.program.files.NamesFilePath;
    ASSERT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    EXPECT_EQ(other.program.employees.EmployeeCount(), RemoteRows + 1);
    const qint32 jane = other.program.employees.findByIdentity(QStringLiteral("PRD-1234"), QStringLiteral("777"));
    ASSERT_GE(jane, 0);
    EXPECT_EQ(std::as_const(other.program.employees)[jane].EmpFootMax, 44.0f) << "the edit was overwritten";
}

// A new hire is added to the remote table after the import's read went out, and scans his badge
// while the rest of the read is held up on the network: the look-up finds him and his test
// window opens, and then the import replaces the table. His reply is still judged and logged,
// and the import keeps him in the table and the names file.
TEST_P(StartUpImport, ANewHireTestedWhileTheImportIsOutIsLoggedAndKept)
{
    test::LoopbackProxy proxy(m_connect, {.stallOn = "FROM " + m_table.toLatin1(), .answerBeforeStall = 4096});
    ASSERT_NE(proxy.port(), 0);
    m_station.t.program.settings.RemoteDbNamesConnectString = proxy.connectString();
    bool hired = false;
    scanWhileTheImportIsStuck(
        [&] {
            if (proxy.stalled() == 0)
                return false;
            if (!hired) {
                execute(QStringLiteral("INSERT INTO %1 VALUES ('Hire', 'Nora', '888', 'PRD', '5555')").arg(m_table));
                hired = true;
            }
            return true;
        },
        [&] { proxy.resume(); }, "888");
    ASSERT_TRUE(m_testedAfter.has_value()) << "no test window opened while the import was out";
    EXPECT_EQ(m_testedName, QStringLiteral("Hire, Nora"));
    const EmployeeTable& employees = m_station.t.program.employees;
    ASSERT_EQ(employees.EmployeeCount(), RemoteRows + 2) << "the import has replaced the table";

    NameForm& form = m_station.form();
    ASSERT_NE(form.meter().testWindow(), nullptr);
    ASSERT_TRUE(m_station.meter.send("W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M"));
    const auto logged = [&] {
        QFile log(resolveFilePath(m_station.t.program.files.LogFilePath));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    ASSERT_TRUE(test::waitUntil([&] { return !logged().isEmpty(); }, 60s));
    EXPECT_TRUE(logged().startsWith("Hire, Nora")) << logged().constData();
    EXPECT_GE(employees.findByIdentity(QStringLiteral("PRD-5555"), QStringLiteral("888")), 0);
    test::TestProgram other;
    other.program.files.NamesFilePath = m_station.t.program.files.NamesFilePath;
    ASSERT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    EXPECT_EQ(other.program.employees.EmployeeCount(), RemoteRows + 2);
    EXPECT_GE(other.program.employees.findByIdentity(QStringLiteral("PRD-5555"), QStringLiteral("888")), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, StartUpImport, test::PostgresBackends, test::backendName);

}  // namespace
}  // namespace korvale
