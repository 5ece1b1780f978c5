// The remote employee database setup window, driven through its boxes and buttons.
#include "remotedb/ui/DbForm.h"

#include "../RemoteNamesFixture.h"
#include "EmployeeBuilder.h"
#include "ProgressShown.h"
#include "TestProgram.h"
#include "TransientLoops.h"
#include "common/Job.h"
#include "common/NamesFile.h"
#include "common/ui/ModalDialog.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "remotedb/ui/TransferProgressDialog.h"
#include "station/BadgeEnrolment.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Members are built in declaration order: t, then remote, which needs t.program, then events, then
// form, whose callback pushes to events. Reordering them would hand form unbuilt objects. The
// constructor body then changes settings that Form_Load reads later.
class DbFormWindow : public ::testing::Test {
protected:
    DbFormWindow()
    {
        Settings& s = t.program.settings;
        s.RemoteDbNamesConnectString = QStringLiteral("Driver=SQLite3;Database=emp.db");
        s.NamesDbUsage = NamesUsage::DatabaseOnly;
        // Form_Load shows this as " 5", with a leading blank.
        s.DbLoginTimeout = 5;
    }

    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    test::TestProgram t;
    RemoteEmployeeDatabase remote{t.program};
    std::vector<QString> events;  // the menus brought in line, among the boxes shown
    // The third argument is the help viewer, left empty here. The fourth is called whenever the
    // form brings the menus in line.
    DbForm form{t.program, remote, {}, [this] { events.push_back(QStringLiteral("menus")); }};
};

TEST_F(DbFormWindow, LoadShowsTheSettingsAndAnyOtherUsageAsTheNamesFileOnly)
{
    t.program.settings.RemoteDbNamesGroupField = QStringLiteral("DEPT");
    // 0 and 7 are both shown as the names-file-only choice, as is any usage other than 1 or 3.
    for (const qint32 usage : {0, 1, 3, 7}) {
        t.program.settings.NamesDbUsage = usage;
        form.Form_Load();
        EXPECT_EQ(form.UsageRadio1->isChecked(), usage == 1) << usage;
        EXPECT_EQ(form.UsageRadio3->isChecked(), usage == 3) << usage;
        EXPECT_EQ(form.UsageRadio4->isChecked(), usage == 0 || usage == 7) << usage;
    }
    EXPECT_EQ(form.RemoteDbConnectStringText->text(), QStringLiteral("Driver=SQLite3;Database=emp.db"));
    EXPECT_EQ(form.GroupText->text(), QStringLiteral("DEPT"));
    // The timeout text has a leading blank.
    EXPECT_EQ(form.TimeoutText->text(), QStringLiteral(" 5"));
}

TEST_F(DbFormWindow, OkStoresWhatWasTypedAsTheSettingsFileCanHoldIt)
{
    // Each case types into the form, then checks the stored settings and the boxes shown.
    const struct {
        const char* what;
        // Called on the form after Form_Load.
        std::function<void(DbForm&)> type;
        // Called on the settings once OK has been clicked.
        std::function<void(const Settings&)> check;
        // These are the boxes OK shows, in order.
        std::vector<QString> boxes;
    } cases[] = {
        {"commas between the connect string's attributes, blanks around it",
         [](DbForm& f) { f.RemoteDbConnectStringText->setText(QStringLiteral("  Driver=SQLite3,Database=x.db  ")); },
         [](const Settings& s) { EXPECT_EQ(s.RemoteDbNamesConnectString, QStringLiteral("Driver=SQLite3;Database=x.db")); },
         {QStringLiteral("Sorry, commas are not allowed in the connect string.")}},
        {"a comma in the group column and another in the read statement",
         [](DbForm& f) {
             f.GroupText->setText(QStringLiteral("DE,PT"));
             f.SqlReadText->setText(QStringLiteral("SELECT A,B FROM T"));
         },
         [](const Settings& s) {
             EXPECT_EQ(s.RemoteDbNamesGroupField, QStringLiteral("DE;PT"));
             EXPECT_EQ(s.RemoteDbNamesSqlReadPrefix, QStringLiteral("SELECT A;B FROM T"));
         },
         {QStringLiteral("Sorry, commas are not allowed in the sql read string."),
          QStringLiteral("Sorry, commas are not allowed in the group-badge:id string.")}},
        {"a pasted line break in a column name",
         [](DbForm& f) { f.CertificationExpirationText->setText(QStringLiteral("CERT\r\n_EXP")); },
         [](const Settings& s) { EXPECT_EQ(s.RemoteDbNamesCertExpField, QStringLiteral("CERT_EXP")); }, {}},
        {"the remote database only, without a connect string",
         [](DbForm& f) {
             // Together with the second radio button, this is judged as having no connect string,
             // so the usage falls back to FileOnly and a box says so.
             f.RemoteDbConnectStringText->setText(QStringLiteral(" ab "));
             f.UsageRadio2->setChecked(true);
         },
         [](const Settings& s) { EXPECT_EQ(s.NamesDbUsage, NamesUsage::FileOnly); },
         {QStringLiteral("There is no connect string so the database will not be used")}},
        {"no connect string and the names file only",
         [](DbForm& f) {
             f.RemoteDbConnectStringText->clear();
             f.UsageRadio4->setChecked(true);
         },
         [](const Settings& s) { EXPECT_EQ(s.NamesDbUsage, NamesUsage::FileOnly); }, {}},
        {"a time-out of 12", [](DbForm& f) { f.TimeoutText->setText(QStringLiteral("12")); },
         [](const Settings& s) { EXPECT_EQ(s.DbLoginTimeout, 12); }, {}},
        {"a time-out with a fraction waits the whole second",
         [](DbForm& f) { f.TimeoutText->setText(QStringLiteral("7.5")); },
         [](const Settings& s) { EXPECT_EQ(s.DbLoginTimeout, 8); }, {}},
    };
    // The timeout is reset and the form reloaded before every case so that nothing typed earlier
    // carries over. The boxes are cleared after typing, so only the ones OK shows are compared.
    for (const auto& c : cases) {
        t.program.settings.DbLoginTimeout = 5;
        form.Form_Load();
        c.type(form);
        t.ui.boxes.clear();
        form.OKBut->click();
        c.check(t.program.settings);
        EXPECT_EQ(boxTexts(), c.boxes) << c.what;
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.what;
    }
    // Zero, negative, non-numeric and empty timeouts all leave the stored 5 untouched.
    for (const char* timeout : {"0", "-3", "abc", ""}) {
        t.program.settings.DbLoginTimeout = 5;
        form.Form_Load();
        form.TimeoutText->setText(QString::fromLatin1(timeout));
        form.OKBut->click();
        EXPECT_EQ(t.program.settings.DbLoginTimeout, 5) << timeout;
    }
}

// Choosing the third usage stores DatabaseFirst, calls the menus callback once and shows the
// reboot box, which the queued Ok answers.
TEST_F(DbFormWindow, TheRebootNoticeComesOnceTheMenusFollowTheStartUpImport)
{
    form.Form_Load();
    form.UsageRadio3->setChecked(true);
    t.ui.boxAnswers.push_back(BoxAnswer::Ok);
    form.OKBut->click();
    EXPECT_EQ(t.program.settings.NamesDbUsage, NamesUsage::DatabaseFirst);
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("menus")});
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Please reboot this Korvale program when finished.")});
}

// The three No answers decline each confirmation in turn, so nothing is transferred. With the
// delete text "DELETE FR" the export asks to append. With "DELETE FRO" it asks to delete and
// replace.
TEST_F(DbFormWindow, ExportAndImportStoreTheTextsFirstAndAskBeforeTheyRun)
{
    form.Form_Load();
    form.LastNameText->setText(QStringLiteral("SURNAME"));
    form.SqlDeleteText->setText(QStringLiteral("DELETE FR"));
    form.UsageRadio4->setChecked(true);
    t.ui.boxAnswers = {BoxAnswer::No, BoxAnswer::No, BoxAnswer::No};
    form.ExportNamesBut->click();
    form.SqlDeleteText->setText(QStringLiteral("DELETE FRO"));
    form.ExportNamesBut->click();
    form.ImportNamesBut->click();
    form.CancelBut->click();
    EXPECT_EQ(boxTexts(),
              (std::vector<QString>{
                  QStringLiteral("This action will append all names in the Names.txt file to the Remote data base "
                                 "with the possibility of duplicating names that already exist.  Procede?"),
                  QStringLiteral("Warning - this action will delete all names from the Remote data base and replace "
                                 "them with those that are in the names.txt file.  Procede?"),
                  QStringLiteral("Warning - this action will replace all the names in the names.txt file with the new "
                                 "names in the remote data base.  Procede?")}));
    // The texts stay stored after Cancel; the usage changes only through OK.
    EXPECT_EQ(t.program.settings.RemoteDbNamesLastNameField, QStringLiteral("SURNAME"));
    // Although the fourth radio button was checked, Cancel leaves the usage DatabaseOnly.
    EXPECT_EQ(t.program.settings.NamesDbUsage, NamesUsage::DatabaseOnly);
    EXPECT_TRUE(t.ui.messages.empty());
    // Cancel closes the form as rejected.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(DbFormWindow, AnImportAskedForWhileABadgeIsBeingEnrolledIsRefusedAndTheNewEmployeeStays)
{
    Settings& s = t.program.settings;
    s.NamesDbUsage = NamesUsage::DatabaseWhenMissing;
    s.AddUnknownId = 1;
    s.WorkGroupDefaultId = QStringLiteral("PRD");
    form.Form_Load();

    // The station asks whether to add the badge; the import is asked for meanwhile.
    std::optional<BadgeEnrolment> enrolment(std::in_place, t.program.names(), t.program.messages(),
                                            BadgeEnrolment::Store::Local, nullptr, QStringLiteral("12345"));
    ASSERT_EQ(enrolment->next().kind, EnrolmentStep::Kind::Ask);
    // This Yes answers the import's confirmation. The import is then refused while the enrolment
    // is open.
    t.ui.boxAnswers.push_back(BoxAnswer::Yes);
    form.ImportNamesBut->click();
    EXPECT_EQ(t.ui.messageTexts(),
              (std::vector<QString>{QStringLiteral("Will import names.txt file from Remote Database."),
                                    QStringLiteral("An unknown badge is being added to the user list.  Please try "
                                                   "again when that has finished.")}));

    // There is no names file yet: the enrolment's rewrite asks to create one.
    t.ui.boxAnswers.push_back(BoxAnswer::Yes);
    // The queued Yes answers the box asking to create the names file.
    EnrolmentStep step = enrolment->answer(BoxAnswer::Yes);
    // Notify steps need no answer, so they are stepped past until the enrolment is done.
    while (step.kind == EnrolmentStep::Kind::Notify)
        step = enrolment->next();
    ASSERT_EQ(step.kind, EnrolmentStep::Kind::Done);
    EXPECT_GE(step.position, 0);
    // Destroying the enrolment closes it, which is what lets the import run again below.
    enrolment.reset();
    ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    ASSERT_EQ(t.program.employees.EmployeeCount(), 1);
    EXPECT_EQ(t.program.employees[0].EmpBadge, QStringLiteral("12345"));
    // Once the enrolment has closed, an import may run again.
    EXPECT_FALSE(t.program.employeeWork.refusal(EmployeeJob::Import));
}

TEST_F(DbFormWindow, AnExportThatCannotConnectNeverWritesThePasswordToTheOperationsFile)
{
    form.Form_Load();
    // The password is braced and holds a semicolon. The driver does not exist, so opening always
    // fails.
    form.RemoteDbConnectStringText->setText(QStringLiteral("Driver=NoSuchDriver;UID=esd;PWD={top;secret};Database=x"));
    t.ui.boxAnswers.push_back(BoxAnswer::Yes);
    // Unlocking admin and adding one employee let the export get as far as connecting.
    t.program.login.AdminUnlocked = FlagTrue;
    t.program.employees.append(test::EmployeeBuilder().names("Doe", "Jane").id("QA-1").badge("1").build());
    form.ExportNamesBut->click();
    ASSERT_FALSE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.messages.back().text, QStringLiteral("Error opening Remote Names data base"));
    QFile operations(t.program.files.OperationFilePath);
    ASSERT_TRUE(operations.open(QIODevice::ReadOnly));
    const QByteArray logged = operations.readAll();
    EXPECT_TRUE(logged.contains("Error opening Remote Names data base"));
    // The failure is logged, but no part of the connect string's password is.
    EXPECT_FALSE(logged.contains("secret"));
}

TEST_F(DbFormWindow, HelpShowsTheHelpFileUnderItsCaptionOrSaysItCannotBeOpened)
{
    std::vector<ViewerText> shown;
    DbForm withViewer(t.program, remote, [&](const ViewerText& text) { shown.push_back(text); }, {});
    // The help file does not exist yet, so the viewer is not called and a box names the missing
    // path.
    withViewer.HelpBut->click();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral(" Error opening ") + t.program.files.HelpNamesDbPath});

    // Written into the program's folder under the name the help path points at.
    t.folder.write(QStringLiteral("HelpRemoteNamesDataBase.txt"), "Lower case on PostgreSQL.\r\n");
    withViewer.HelpBut->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Remote Data Base Help"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Lower case on PostgreSQL.")));
    // Showing help also sets the viewer batch name.
    EXPECT_EQ(t.program.report.ViewerBatchName, QStringLiteral("Help.bat"));
}

// The window run as the setup menu runs it, over the main window whose transfers show their
// progress, with the remote table on the server.
using DbFormTransfer = test::RemoteNamesFixture;

// A transfer started from the window waits on a table another session holds: Cancel in its
// progress window gives it up, and the message that says so opens and is answered. The setup
// window is never placed over the progress window that stands over it, so no chain of owners
// loops, while the progress shows, while the message does, or after.
TEST_P(DbFormTransfer, CancelOfATransferStartedFromTheWindowShowsItsMessage)
{
    using namespace std::chrono_literals;
    // The names file starts with Ann, and the remote table also holds Ray, so both directions have
    // something to move.
    startWith({test::EmployeeBuilder().names("Ann", "A").id("QA-1").badge("1").build()});
    insert("Remote", "Ray", "2", "QA", "2");
    QWidget main;
    main.setWindowTitle(QStringLiteral("main window"));
    main.show();
    RemoteEmployeeDatabase remote{t.program};
    // The progress window is owned by the main window and offers Cancel.
    remote.setProgress(MakeTransferProgressDialog(&main, TransferCancel::Offered));
    DbForm form{t.program, remote, {}, {}};

    const struct {
        const char* what;
        // A pointer to a member lets one loop click either button on the same form.
        QPushButton* DbForm::*button;
        QString told;
    } cases[] = {
        {"import", &DbForm::ImportNamesBut,
         QStringLiteral("The import from the remote data base was cancelled, so Names.txt stays as it was and the "
                        "station tests with its employees.")},
        {"export", &DbForm::ExportNamesBut,
         QStringLiteral("The export to the remote data base was cancelled, so the remote table may not hold every "
                        "employee. Export again once the data base answers.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A second session opens a transaction and takes an exclusive lock on the remote table.
        // The transfer then blocks until Cancel or the rollback below.
        odbc::Result<odbc::Connection> holder = odbc::Connection::open(m_connect, 5s);
        ASSERT_TRUE(holder.ok()) << holder.error().detail().toStdString();
        ASSERT_TRUE(holder.value().begin().ok());
        ASSERT_TRUE(holder.value().execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table)).ok());

        QStringList loopsWhileShown{QStringLiteral("never shown")};
        // When the progress window appears, the owner chains are recorded first and then its own
        // Cancel button is clicked.
        const test::ProgressShown progress([&](QProgressDialog& dialog) {
            loopsWhileShown = test::TransientLoops();
            auto* cancel = dialog.findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        });
        QStringList loopsWhileTold{QStringLiteral("never told")};
        // The chains are recorded only while the cancellation message itself is showing.
        t.ui.whileMessageShown = [&] {
            if (t.ui.showing == c.told)
                loopsWhileTold = test::TransientLoops();
        };
        t.ui.messages.clear();
        // Yes answers the transfer's confirmation.
        t.ui.boxAnswers = {BoxAnswer::Yes};
        form.Form_Load();
        QStringList loopsAfter{QStringLiteral("never clicked")};
        // The zero-delay timer runs once RunModal's event loop has started. It clicks the button,
        // records the chains after the click returns, and then accepts so the modal ends.
        QTimer::singleShot(0, &form, [&] {
            (form.*c.button)->click();
            loopsAfter = test::TransientLoops();
            form.accept();
        });
        RunModal(form, &main);
        // Rolling back frees the table so the abandoned worker can finish. The wait keeps it from
        // overlapping the next case.
        ASSERT_TRUE(holder.value().rollback().ok());
        ASSERT_TRUE(WaitForJobWorkers(60s));

        EXPECT_TRUE(progress.seen());
        // An empty join means no loop in the chain of owners was found at that moment.
        EXPECT_EQ(loopsWhileShown.join(u',').toStdString(), "");
        EXPECT_EQ(loopsWhileTold.join(u',').toStdString(), "");
        EXPECT_EQ(loopsAfter.join(u',').toStdString(), "");
        ASSERT_FALSE(t.ui.messageTexts().empty());
        EXPECT_EQ(t.ui.messageTexts().back(), c.told);
    }
}

// The suite runs once for each PostgreSQL backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Databases, DbFormTransfer, test::PostgresBackends, test::backendName);

}  // namespace
}  // namespace korvale
