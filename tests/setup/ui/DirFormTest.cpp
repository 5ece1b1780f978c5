// The directories window: the folders it shows and stores, the settings file it writes and
// reads back itself, and the names file read from the new folder.
#include "setup/ui/DirForm.h"

#include "SettingsFileLines.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QString Ini = QStringLiteral("KORVALE.INI");

// One employee; the program folder holds none.
const QByteArray OneEmployee =
    "Smith, John, A-1234, .750, 10.00, .500, 100.00, -1, -1, A, 01/01/2024, 01/01/2024, 1, 12/31/2027\r\n";

struct DirFormTest : ::testing::Test {
    DirFormTest() { QDir(t.folder.path()).mkpath(QStringLiteral("shared/data")); }

    std::unique_ptr<DirForm> open()
    {
        auto form = std::make_unique<DirForm>(t.program);
        form->show();
        return form;
    }

    test::TestProgram t;
};

TEST_F(DirFormTest, FoldersOfTheProgramFolderShowBlank)
{
    Settings& s = t.program.settings;
    s.LogDir = t.folder.path() + QStringLiteral("shared/");
    s.LockLogFile = FlagTrue;
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Directories"));
    EXPECT_EQ(form->NamesText->text(), QString());
    EXPECT_EQ(form->LogText->text(), s.LogDir);
    EXPECT_EQ(form->ReportTxtText->text(), QString());
    EXPECT_EQ(form->ReportCSVText->text(), QString());
    EXPECT_TRUE(form->LockLogCheck->isChecked());
    EXPECT_TRUE(form->LockNamesCheck->isHidden());
}

TEST_F(DirFormTest, OkStoresTheFoldersWritesAndReadsTheSettingsAndTheNames)
{
    const QString shared = t.folder.path() + QStringLiteral("shared/data");
    t.folder.write(QStringLiteral("shared/data/Names.txt"), OneEmployee);

    auto form = open();
    form->NamesText->setText(QStringLiteral("  ") + shared + QStringLiteral("  "));
    form->LogText->setText(QStringLiteral("/var/log/korvale/"));
    form->ReportTxtText->setText(QStringLiteral("\\"));
    form->ReportCSVText->setText(QStringLiteral("/srv/reports,csv"));
    form->LockLogCheck->setChecked(true);
    form->OKBut->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Sorry, commas will be removed from: /srv/reports,csv")});

    // As written: blanks trimmed, a folder separator ended with, a separator alone empty.
    const QStringList lines = QString::fromLatin1(t.folder.read(Ini)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("Directory to read the Names.txt")).section(QStringLiteral(", "), 0, 0),
              shared + u'/');
    EXPECT_TRUE(test::SettingsLine(lines, QStringLiteral("Directory to read the Log.txt"))
                    .startsWith(QStringLiteral("/var/log/korvale/, ")));
    EXPECT_TRUE(test::SettingsLine(lines, QStringLiteral("Directory to write the reports.txt")).startsWith(QStringLiteral(", ")));
    EXPECT_TRUE(test::SettingsLine(lines, QStringLiteral("Directory to write the reports.csv"))
                    .startsWith(QStringLiteral("/srv/reports csv/, ")));
    EXPECT_TRUE(test::SettingsLine(lines, QStringLiteral("Lock the Log file")).startsWith(QStringLiteral(" 1, ")));

    // As read back: the empty folder is the program folder, and the paths follow the folders.
    const Settings& s = t.program.settings;
    EXPECT_EQ(s.ReportTxtDir, t.folder.path());
    EXPECT_EQ(t.program.files.NamesFilePath.compare(shared + QStringLiteral("/Names.txt"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(t.program.files.LogFilePath.compare(QStringLiteral("/var/log/korvale/Log.txt"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(t.program.employees.EmployeeCount(), 1);

    // The program folder shows blank again the next time.
    auto again = open();
    EXPECT_EQ(again->ReportTxtText->text(), QString());
    EXPECT_EQ(again->NamesText->text(), shared + u'/');
}

// A folder of a Windows station (a drive letter, a network name) is stored as typed, with a word
// that this system does not reach it, before the names file is looked for there.
TEST_F(DirFormTest, AWindowsFolderIsStoredWithAWordThatItIsNotReachedHere)
{
    for (const QString& folder : {QStringLiteral("Z:\\ESD\\"), QStringLiteral("\\\\server\\esd\\")}) {
        SCOPED_TRACE(qPrintable(folder));
        test::TestProgram station;
        DirForm form(station.program);
        form.show();
        form.NamesText->setText(folder);
        form.OKBut->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(station.program.settings.NamesDir, folder);
        ASSERT_FALSE(station.ui.boxes.empty());
        EXPECT_EQ(station.ui.boxes[0].text,
                  QStringLiteral("The folder ") + folder
                      + QStringLiteral(" for \"Names data file Names.txt\" is a Windows path: drive letters and "
                                       "network names are not reached on this system, so the files are not found "
                                       "there.  Type the folder where the share is mounted, such as /mnt/esd/."));
    }
}

// After a refused folder is typed again, OK stores every box at once.
TEST_F(DirFormTest, AFolderTypedWithControlCharactersIsAskedForAgainAndThenStoredWithTheOthers)
{
    t.program.settings.ReportTxtDir = t.folder.path() + QStringLiteral("reports/");
    const QString logDir = t.program.settings.LogDir;
    auto form = open();
    form->ReportTxtText->setText(QStringLiteral("rep\tdir\x01"));
    form->LogText->setText(QStringLiteral(" /var/log/korvale\r\n"));  // a pasted line break at the end goes
    form->OKBut->click();
    EXPECT_NE(form->result(), QDialog::Accepted);
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text,
              QStringLiteral("The path in the box \"Report .txt files\" holds a tab, a line break or another control "
                             "character, which no file or folder name may hold, so the setting was not changed.  "
                             "Please type the path again."));
    EXPECT_EQ(t.program.settings.ReportTxtDir, t.folder.path() + QStringLiteral("reports/"));
    EXPECT_EQ(t.program.settings.LogDir, logDir);

    form->ReportTxtText->setText(QStringLiteral("/srv/reports"));
    form->OKBut->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.program.settings.ReportTxtDir, QStringLiteral("/srv/reports/"));
    EXPECT_EQ(t.program.settings.LogDir, QStringLiteral("/var/log/korvale/"));
}

// A site's file edited by hand: its station count says 2 where three station blocks follow, and
// an empty line was added. OK writes back every setting as it was, none shifted.
TEST_F(DirFormTest, OkAfterAFileEditedByHandWritesBackWhatWasRead)
{
    Settings& s = t.program.settings;
    for (QString* folder : {&s.NamesDir, &s.LogDir, &s.ReportTxtDir, &s.ReportCsvDir})
        *folder = t.folder.path() + QStringLiteral("shared/data/");
    s.NumberOfRemoteMeters = 3;
    for (size_t station = 0; station < 3; ++station) {
        s.StationName[station] = QStringLiteral("Door %1").arg(station + 1);
        s.StationStatus[station] = QStringLiteral("Active");
    }
    s.LockLogFile = FlagTrue;
    s.TestStationId = QStringLiteral("B07");
    s.SmtpSenderAddress = QStringLiteral("esd@example.org");
    const QStringList site = test::WrittenSettingsLines(t);
    QStringList file = site;
    file[67] = QStringLiteral("2, Number of remote meters connected to this computer");
    file.insert(44, QString());
    t.folder.write(Ini, file.join(QStringLiteral("\r\n")).toLatin1());
    ReadSettingsFile(t.program);
    ASSERT_EQ(t.ui.messageTexts().size(), 1u);

    auto form = open();
    form->OKBut->click();
    EXPECT_EQ(QString::fromLatin1(t.folder.read(Ini)).split(QStringLiteral("\r\n")), site);
    EXPECT_EQ(s.NumberOfRemoteMeters, 3);
    EXPECT_EQ(s.TestStationId, QStringLiteral("B07"));
}

TEST_F(DirFormTest, CancelWritesNothing)
{
    auto form = open();
    form->NamesText->setText(QStringLiteral("/elsewhere"));
    form->CancelBut->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(t.folder.exists(Ini));
    EXPECT_EQ(t.program.settings.NamesDir, t.folder.path());
}

}  // namespace
}  // namespace korvale
