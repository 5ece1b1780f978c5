// The scrub of the employees against the remote employee database, on SQLite through its
// ODBC driver and the PostgreSQL server that scripts/test starts.
#include "RemoteNamesFixture.h"

#include "remotedb/EmployeeScrub.h"

#include "OdbcDrivers.h"

#include <QFile>

namespace korvale {
namespace {

using test::Backend;
using test::isPostgres;
using test::EmployeeBuilder;

// Registering at static initialisation hands the environment to googletest, which owns it and sets
// it up before any test runs; the pointer is kept only so that the call is made.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// Expected as the only line of both report files whenever the scrub could not read the remote
// table, as checked at the end of the last test.
const QString NotRead = QStringLiteral(
    "Could not find or read the remote data base file.  Please check the Setup Remote data base window");
// Shown once and written as the whole of both reports when under half the employees are found, as
// with 4 of 10 in the second test.
const QString TooFew = QStringLiteral("Did not remove any names from the Korvale data base because less than 50% of "
                                      "them were found in the remote data base");

// Runs against each backend that the instantiation at the bottom supplies, through the
// remote-table helpers of the base fixture.
class EmployeeScrub : public test::RemoteNamesFixture {
protected:
    void scrub() { ScrubEmployees(t.program.names(), t.program.messages()); }

    // Reads the report as Latin-1 and splits on CRLF. A file ending in CRLF leaves an empty last
    // piece, which is dropped, so "a\r\nb\r\n" gives {"a", "b"}. A file that cannot be opened
    // gives "<missing>", so a comparison fails visibly instead of matching an empty list.
    QStringList reportLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        if (lines.endsWith(QString()))
            lines.removeLast();
        return lines;
    }
    QStringList txt() { return reportLines(t.program.files.RemovedTxtPath); }
    QStringList csv() { return reportLines(t.program.files.RemovedCsvPath); }

    // Builds local employee n, for example n = 3 gives Last3, First3, ID OLD-3, badge 103,
    // certified "1" until 2027-01-01; a given last name replaces Last3.
    static EmployeeRecord employee(int n, const char* last = nullptr)
    {
        return EmployeeBuilder()
            .names(last ? QString::fromUtf8(last) : QStringLiteral("Last%1").arg(n), QStringLiteral("First%1").arg(n))
            .id(QStringLiteral("OLD-%1").arg(n))
            .badge(QString::number(100 + n))
            .certified("1", QDate(2027, 1, 1))
            .build();
    }
    // Adds a remote row that by default matches employee(n) on ID number, last name and badge, but
    // carries first name Newn, a padded group " QA ", straps 0 and 1 and a later certificate date,
    // so that an update is visible.
    void insertRemote(int n, const char* last = nullptr, const char* badge = nullptr)
    {
        const QByteArray name = last ? QByteArray(last) : "Last" + QByteArray::number(n);
        const QByteArray number = QByteArray::number(n);
        const QByteArray card = badge ? QByteArray(badge) : QByteArray::number(100 + n);
        insert(name.constData(), ("New" + number).constData(), card.constData(), " QA ", number.constData(), 0, 1,
               "2028-03-01");
    }
};

// Ten employees and five remote rows: 5 of 10 is exactly half, which still allows removal, unlike
// 4 of 10 in the next test.
TEST_P(EmployeeScrub, EmployeesTheRemoteTableKnowsAreUpdatedAndTheOthersRemovedAndListed)
{
    std::vector<EmployeeRecord> employees;
    for (int n = 1; n <= 10; ++n)
        employees.push_back(employee(n));
    startWith(employees);
    for (int n : {1, 2, 5, 9, 10})
        insertRemote(n);

    scrub();
    EXPECT_TRUE(t.ui.messageTexts().empty());
    const std::vector<EmployeeRecord> kept = namesFile();
    EXPECT_EQ(t.program.employees.records(), kept);
    // The survivors keep table order 1, 2, 5, 9, 10, so index 2 is employee 5, which takes the
    // remote first name, the trimmed group in its ID, the straps and the date.
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[2].EmpLastName, QStringLiteral("Last5"));
    EXPECT_EQ(kept[2].EmpFirstName, QStringLiteral("New5"));
    EXPECT_EQ(kept[2].EmpId, QStringLiteral("QA-5"));
    EXPECT_EQ(kept[2].EmpWristRequired, FlagFalse);
    EXPECT_EQ(kept[2].EmpFootRequired, FlagTrue);
    EXPECT_EQ(kept[2].EmpCertExpires, QDate(2028, 3, 1));
    // Three in a row not found are all removed, listed in table order.
    EXPECT_EQ(txt(), (test::texts({
                         "Acme Employees that have been removed from the Korvale data base as of 03-15-2026",
                         "LastName, FirstName            Grp  ID",
                         "Last3, First3                 OLD  3 ",
                         "Last4, First4                 OLD  4 ",
                         "Last6, First6                 OLD  6 ",
                         "Last7, First7                 OLD  7 ",
                         "Last8, First8                 OLD  8 ",
                     })));
    EXPECT_EQ(csv(), (test::texts({"Last3, First3, OLD, 3", "Last4, First4, OLD, 4", "Last6, First6, OLD, 6",
                                  "Last7, First7, OLD, 7", "Last8, First8, OLD, 8"})));
}

// With 4 of 10 found nobody is removed, yet the found rows still update their employees.
TEST_P(EmployeeScrub, FewerThanHalfFoundRemovesNobodyButStoresTheUpdates)
{
    std::vector<EmployeeRecord> employees;
    for (int n = 1; n <= 10; ++n)
        employees.push_back(employee(n));
    startWith(employees);
    for (int n : {1, 2, 5, 9})
        insertRemote(n);

    scrub();
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{TooFew});
    const std::vector<EmployeeRecord> kept = namesFile();
    ASSERT_EQ(kept.size(), 10u);
    // Index 4 is employee 5, updated from its row; index 5 is employee 6, which had no row and
    // keeps its old ID.
    EXPECT_EQ(kept[4].EmpId, QStringLiteral("QA-5"));
    EXPECT_EQ(kept[5].EmpId, QStringLiteral("OLD-6"));
    EXPECT_EQ(txt(), QStringList{TooFew});
    EXPECT_EQ(csv(), QStringList{TooFew});
}

TEST_P(EmployeeScrub, AnEmployeeIsFoundByIdWithItsLastNameOrItsBadge)
{
    // With no certificate column configured, the scrub must leave expiry dates alone, as checked
    // below.
    t.program.settings.RemoteDbNamesCertExpField.clear();
    // The fourth employee has an empty badge, to match a remote row that also has none.
    startWith({employee(1), employee(2), employee(3), EmployeeBuilder().names("Nob", "Ody").id("OLD-4").badge("").build()});
    insertRemote(1, "Other", "999");   // ID only: removed
    insertRemote(2, "Renamed", "102");  // badge matches: takes the remote name
    insertRemote(3, "Last3", "777");    // last name matches: takes the remote badge
    insertRemote(4, "Nobody", "");      // no badge on either side: found by ID alone

    scrub();
    const std::vector<EmployeeRecord> kept = namesFile();
    // Employee 1 matched only its ID, so employees 2, 3 and 4 remain, in that order.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].EmpLastName, QStringLiteral("Renamed"));
    EXPECT_EQ(kept[1].EmpBadge, QStringLiteral("777"));
    EXPECT_EQ(kept[2].EmpLastName, QStringLiteral("Nobody"));
    // Without a certificate column the dates stay.
    EXPECT_EQ(kept[0].EmpCertExpires, QDate(2027, 1, 1));
    EXPECT_EQ(csv(), test::texts({"Last1, First1, OLD, 1"}));
}

// A row with the right ID but another last name and badge does not count as found, so its NULL
// straps and date must cause no error or message.
TEST_P(EmployeeScrub, TheRowOfAnotherEmployeeIsNotFoundWhateverItsStrapsAndDateHold)
{
    startWith({employee(1), employee(2)});
    insertRemote(1);
    // Another name and badge under the ID, and no straps or date: nothing of it is read.
    insert("Other", "Person", "999", "QA", "2", std::nullopt, std::nullopt, nullptr);

    scrub();
    EXPECT_TRUE(t.ui.messageTexts().empty());
    const std::vector<EmployeeRecord> kept = namesFile();
    ASSERT_EQ(kept.size(), 1u);
    // Employee 1 took the date from its own row; employee 2 is removed and listed.
    EXPECT_EQ(kept[0].EmpCertExpires, QDate(2028, 3, 1));
    EXPECT_EQ(csv(), test::texts({"Last2, First2, OLD, 2"}));
}

TEST_P(EmployeeScrub, AScrubThatCannotReadTheTableChangesNothing)
{
    startWith({employee(1), employee(2), employee(3)});
    const std::vector<EmployeeRecord> before = namesFile();
    insertRemote(1);
    insertRemote(2);
    insertRemote(3);
    // The second row lacks its work group.
    execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = '2'").arg(m_table, column("DEPT"), column("EMPID")));
    const Settings settings = t.program.settings;
    // Each case changes one setting from the saved copy. The last case changes nothing, so the
    // NULL group alone makes it fail.
    const struct {
        const char* what;
        std::function<void(Settings&)> set;
        std::vector<QString> messages;  // after the driver's detail, when there is one
    } cases[] = {
        {"no connect string", [](Settings& s) { s.RemoteDbNamesConnectString.clear(); }, {}},
        {"a read query of 9 characters", [](Settings& s) { s.RemoteDbNamesSqlReadPrefix = QStringLiteral(" SELECT *F "); }, {}},
        {"no group column", [](Settings& s) { s.RemoteDbNamesGroupField = QStringLiteral("NOPE"); },
         {QStringLiteral("The remote data base opened but did not find the Group field")}},
        {"a row without its group", [](Settings&) {},
         {QStringLiteral("Problem with remote data base sql query.")}},
    };
    // Settings and shown messages are reset before each case, so one case cannot leak into the
    // next.
    for (const auto& c : cases) {
        t.program.settings = settings;
        c.set(t.program.settings);
        t.ui.messages.clear();
        scrub();
        std::vector<QString> shown = t.ui.messageTexts();
        // A failure may show the driver's detail first; dropping one leading message leaves only
        // the scrub's own text to compare.
        if (shown.size() > c.messages.size())
            shown.erase(shown.begin());
        EXPECT_EQ(shown, c.messages) << c.what;
        EXPECT_EQ(namesFile(), before) << c.what;
        EXPECT_EQ(t.program.employees.records(), before) << c.what;
        EXPECT_EQ(txt(), QStringList{NotRead}) << c.what;
        EXPECT_EQ(csv(), QStringList{NotRead}) << c.what;
        // Zero means every busy indication the scrub began was ended, even on failure.
        EXPECT_EQ(t.ui.busyDepth, 0) << c.what;
    }
}

// Each test runs once per backend in AllBackends, named through backendName.
INSTANTIATE_TEST_SUITE_P(Databases, EmployeeScrub, test::AllBackends,
                         test::backendName);

}  // namespace
}  // namespace korvale
