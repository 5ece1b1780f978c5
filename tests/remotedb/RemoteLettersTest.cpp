// Names with letters the station's code page cannot hold, from a Unicode remote database,
// through the look-up, the names import, the log export and the log import: every file keeps
// a "?" in their place, never a control character, and the name the file gives back is the
// name the next look-up compares with; the log import leaves out a row it cannot hold. On SQLite through its ODBC driver and on the
// PostgreSQL server that scripts/test starts through both its drivers.
#include "RemoteNamesFixture.h"
#include "RemoteResultSettings.h"

#include "remotedb/EmployeeImport.h"
#include "remotedb/EmployeeLookup.h"
#include "remotedb/LogExport.h"
#include "remotedb/LogImport.h"

#include "OdbcDrivers.h"
#include "common/TestLog.h"

namespace korvale {
namespace {

const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// "Łukasiewicz" and "Ősz € 中" as a station writing in Windows-1252 holds them.
const QString Last = QString::fromUtf8("\xc5\x81ukasiewicz");
const QString First = QString::fromUtf8("\xc5\x90sz \xe2\x82\xac \xe4\xb8\xad");
const QString LastInFile = QStringLiteral("?ukasiewicz");
const QString FirstInFile = QString::fromUtf8("?sz \xe2\x82\xac ?");

class RemoteLetters : public test::RemoteNamesFixture {
protected:
    // No byte of the file is a control character but the line ends.
    ::testing::AssertionResult noControlCharacter(const QString& file)
    {
        const QByteArray bytes = t.folder.read(file);
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n')
                return ::testing::AssertionFailure() << file.toStdString() << " holds 0x" << std::hex << int(c) << ": "
                                                     << bytes.toStdString();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(RemoteLetters, ALetterTheCodePageCannotHoldIsAQuestionMarkInEveryFileAndTheNameStaysAsTheFileHasIt)
{
    startWith({test::EmployeeBuilder().names("Local", "Lou").id("PRD-42").badge("42").build()});
    insert(Last.toUtf8().constData(), First.toUtf8().constData(), "777", "QA", "1", 1, 0, "2027-05-01");

    RemoteLookups running;
    const qint32 at = FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), running, QStringLiteral("777"), 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(t.program.employees[at].EmpLastName, LastInFile);
    EXPECT_EQ(t.program.employees[at].EmpFirstName, FirstInFile);
    EXPECT_TRUE(noControlCharacter(QStringLiteral("NAMES.TXT")));

    // The next look-up finds the name unchanged: only the new date goes to the table, the
    // file stays as it is.
    const QByteArray stored = t.folder.read(QStringLiteral("NAMES.TXT"));
    execute(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(m_table, column("CERT_EXP")));
    EXPECT_EQ(FindEmployeeInRemoteDb(t.program.names(), t.program.messages(), running, QStringLiteral("777"), 0), at);
    EXPECT_EQ(t.program.employees[at].EmpCertExpires, t.clock.today().addDays(30));
    EXPECT_EQ(t.folder.read(QStringLiteral("NAMES.TXT")), stored);

    ASSERT_TRUE(ImportNamesFromRemoteDb(t.program.names(), t.program.messages()));
    ASSERT_EQ(namesFile().size(), 1u);
    EXPECT_EQ(namesFile()[0].EmpFullName, LastInFile + QStringLiteral(", ") + FirstInFile);
    EXPECT_TRUE(noControlCharacter(QStringLiteral("NAMES.TXT")));

    // The test goes to the log, from the log to the result table, and back as the table has it.
    Settings& s = t.program.settings;
    const QString results = m_table + QStringLiteral("_results");
    execute(test::createResultTable(results, false));
    test::useResultTable(s, m_connect, results);
    s.LogDbUsage = LogUsage::FileOnly;
    s.TestStationId = QString();
    LoggedTest passed;
    passed.WristStatus = QStringLiteral("Wok");
    passed.LeftStatus = QStringLiteral("Lok");
    passed.RightStatus = QStringLiteral("Rok");
    ASSERT_TRUE(
        WriteLogLine(t.program.testLog(), LogLineKind::Test, t.program.employees[0], passed, QString(), t.clock.now()).ok());
    EXPECT_TRUE(noControlCharacter(QStringLiteral("LOG.TXT")));
    EXPECT_EQ(ExportLogToRemoteDb({s, t.program.login, t.program.messages()}, t.program.testLog()), 1);
    // Another program's row, with the letters as the database holds them.
    execute(QStringLiteral("INSERT INTO %1 VALUES ('03-15-2026 09:00:00', '1', ?, ?, 'QA', 'Pass', 'Pass', 'Pass', "
                           "'01.25', '00.95', '01.10', 'A01', '-5')")
                .arg(results),
            {Last, First});
    t.ui.messages.clear();
    ASSERT_TRUE(ImportLogFromRemoteDb({s, t.program.login, t.program.messages()}, t.program.testLog()));
    EXPECT_TRUE(noControlCharacter(QStringLiteral("LOG.TXT")));
    // The station's own row comes back as it went; the other program's would go back as another
    // row, with the "?" of the log in place of its letters, so it is named and left out.
    const QString log = decodeText(t.folder.read(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
    EXPECT_EQ(log.count(LastInFile + QStringLiteral(", ") + FirstInFile), 1) << log.toStdString();
    ASSERT_FALSE(t.ui.messageTexts().empty());
    const QString leftOut = t.ui.messageTexts().back();
    EXPECT_TRUE(leftOut.contains(QStringLiteral("holds \"%1\", which would go back as \"%2\"").arg(Last, LastInFile)))
        << leftOut.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, RemoteLetters, test::AllBackends, test::backendName);

}  // namespace
}  // namespace korvale
