// The Help menu driven from the main window's items: the help text window, the manual and the
// web pages handed to a stand-in for the desktop's opener, the messages around them, and the
// About box.
#include "setup/ui/HelpMenu.h"

#include "../../reports/ui/ModalWindows.h"
#include "EventWait.h"
#include "SetupStation.h"
#include "setup/ui/HelpForm.h"
#include "setup/ui/TitleVanteo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvale {
namespace {

const QString Update = QStringLiteral("https://www.vanteo.example/korvale/update/");
const QString Products = QStringLiteral("https://www.vanteo.example/products/");

// What an opener that could not be started says.
const QString NotStarted = QStringLiteral("The desktop's opener is not installed.");

// A station whose Help menu hands what it opens to the test. Each opening notes how many
// boxes had been shown by then.
struct HelpStation : test::SetupStation {
    HelpStation()
        : menu(InstallHelpMenu(form, program, [this](const QUrl& url, QString& why) {
            opened.push_back(url.toString());
            boxesBeforeOpening.push_back(t.ui.boxes.size());
            if (!opens)
                why = NotStarted;
            return opens;
        }))
    {
    }

    // The help window open beside the main window; none while it is closed.
    HelpForm* helpWindow() { return form.findChild<HelpForm*>(); }

    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    bool opens = true;
    std::vector<QString> opened;
    std::vector<size_t> boxesBeforeOpening;
    HelpMenu& menu;
};

TEST(HelpMenu, SimpleHelpShowsTheHelpTextBesideTheMainWindowWithoutThePassword)
{
    HelpStation station;
    station.setAdminPassword();
    station.t.folder.write(QStringLiteral("help.txt"), "Choose your name.\r\nThen test.\r\n");
    station.form.mnuSimpleHelp->trigger();

    HelpForm* help = station.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Help.txt"));
    EXPECT_EQ(help->TextBox->toPlainText(), QStringLiteral("Choose your name.\nThen test.\n"));
    EXPECT_TRUE(station.t.ui.passwordPrompts.empty());

    // A second click brings the same window forward, with the text it read.
    station.t.folder.write(QStringLiteral("help.txt"), "changed\r\n");
    station.form.mnuSimpleHelp->trigger();
    EXPECT_EQ(station.helpWindow(), help);
    EXPECT_EQ(help->TextBox->toPlainText(), QStringLiteral("Choose your name.\nThen test.\n"));
    EXPECT_EQ(help->parentWidget()->findChildren<HelpForm*>().size(), 1);
}

TEST(HelpMenu, TheHelpWindowClosesOnEscOrItsButtonAndReadsTheTextAgainWhenOpenedAgain)
{
    HelpStation station;
    station.t.folder.write(QStringLiteral("HELP.TXT"), "first\r\n");
    station.form.mnuSimpleHelp->trigger();
    QPointer<HelpForm> help = station.helpWindow();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(help, &esc);
    EXPECT_TRUE(test::waitUntil([&] { return help.isNull(); }));
    EXPECT_EQ(station.helpWindow(), nullptr);

    station.t.folder.write(QStringLiteral("HELP.TXT"), "second\r\n");
    station.form.mnuSimpleHelp->trigger();
    help = station.helpWindow();
    EXPECT_EQ(help->TextBox->toPlainText(), QStringLiteral("second\n"));
    help->CloseBut->click();
    EXPECT_TRUE(test::waitUntil([&] { return help.isNull(); }));
}

// The texts are read from the program folder itself: one left in a help/ folder below it, as
// copied with the folder, is not found, and the message names the file looked for.
TEST(HelpMenu, AMissingHelpTextIsSaidWithThePathTriedAndTheWindowOpensEmpty)
{
    for (const bool inHelpFolder : {false, true}) {
        SCOPED_TRACE(inHelpFolder ? "HELP.TXT in help/ below the program folder" : "no HELP.TXT");
        HelpStation station;
        if (inHelpFolder) {
            ASSERT_TRUE(QDir(station.t.folder.path()).mkdir(QStringLiteral("help")));
            station.t.folder.write(QStringLiteral("help/HELP.TXT"), "Choose your name.\r\n");
        }
        station.form.mnuSimpleHelp->trigger();
        EXPECT_EQ(station.boxTexts(),
                  std::vector<QString>{QStringLiteral(" Error opening help file ") + station.t.folder.path()
                                       + QStringLiteral("HELP.TXT")});
        ASSERT_NE(station.helpWindow(), nullptr);
        EXPECT_TRUE(station.helpWindow()->isVisible());
        EXPECT_TRUE(station.helpWindow()->TextBox->toPlainText().isEmpty());
    }
}

TEST(HelpMenu, TheHelpTextFillsTheWindowBelowTheButtonDownToNothing)
{
    HelpStation station;
    station.t.folder.write(QStringLiteral("HELP.TXT"), "text\r\n");
    station.form.mnuSimpleHelp->trigger();
    HelpForm& help = *station.helpWindow();
    const int top = help.CloseBut->height();

    help.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(help.TextBox->geometry(), QRect(0, top, 400, 300 - top));

    help.resize(50, top / 2);
    QApplication::processEvents();
    EXPECT_EQ(help.TextBox->y(), top);
    EXPECT_EQ(help.TextBox->height(), 0);
}

TEST(HelpMenu, CheckForUpdatesTellsTheVersionAndTheAddressBeforeItOpensThePage)
{
    for (const bool browserStarts : {true, false}) {
        SCOPED_TRACE(browserStarts);
        HelpStation station;
        station.opens = browserStarts;
        station.form.mnuCheckUpdates->trigger();

        std::vector<QString> expected{QStringLiteral("This is Korvale version 10.63.\nPlease close this Korvale "
                                                     "program before installing any updates.\nIf your web browser "
                                                     "does not automatically open, then go to \n ")
                                      + Update};
        if (!browserStarts) {
            expected.push_back(
                QStringLiteral("Could not open browser. Please open your web browser manually and go to ") + Update
                + QStringLiteral(".  ") + NotStarted);
        }
        EXPECT_EQ(station.boxTexts(), expected);
        EXPECT_EQ(station.opened, std::vector<QString>{Update});
        EXPECT_EQ(station.boxesBeforeOpening, std::vector<size_t>{1});
    }
}

TEST(HelpMenu, NewProductsOpensTheProductPageWithoutAMessage)
{
    HelpStation station;
    station.form.mnuNewProducts->trigger();
    EXPECT_EQ(station.opened, std::vector<QString>{Products});
    EXPECT_TRUE(station.t.ui.boxes.empty());
}

TEST(HelpMenu, TheManualOpensWhenItIsThereAndIsNamedWhenItIsNot)
{
    {
        HelpStation station;
        station.form.mnuUserManual->trigger();
        // The one place the manual is looked for is named once.
        const QString path = station.t.folder.filePath(QStringLiteral("Vanteo310Manual.pdf"));
        EXPECT_EQ(station.boxTexts(), std::vector<QString>{QStringLiteral("Could not locate the file ") + path});
        EXPECT_TRUE(station.opened.empty());
    }
    {
        HelpStation station;
        station.program.edition.DistributorManualPath = QStringLiteral("/nowhere/Manual.pdf");
        station.form.mnuUserManual->trigger();
        const QString path = station.t.folder.filePath(QStringLiteral("Vanteo310Manual.pdf"));
        EXPECT_EQ(station.boxTexts(), std::vector<QString>{QStringLiteral("Could not locate the file ") + path
                                                           + QStringLiteral(" nor /nowhere/Manual.pdf")});
    }
    {
        // Another edition names the tester's own manual.
        HelpStation station;
        station.program.edition.Edition = 2;
        station.form.mnuUserManual->trigger();
        const QString path = station.t.folder.filePath(QStringLiteral("MX2200Manual.pdf"));
        EXPECT_EQ(station.boxTexts(), std::vector<QString>{QStringLiteral("Could not locate the file ") + path});
    }
    {
        // The PDF reader is given a private copy: the desktop's opener would follow a link put
        // under the shared name meanwhile.
        HelpStation station;
        station.t.folder.write(QStringLiteral("vanteo310manual.PDF"), "%PDF-1.4\n");
        station.form.mnuUserManual->trigger();
        ASSERT_EQ(station.opened.size(), 1u);
        const QString copy = QUrl(station.opened.front()).toLocalFile();
        EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("vanteo310manual.PDF"));
        EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(station.t.folder.path()).absoluteFilePath());
        QFile copied(copy);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), "%PDF-1.4\n");
        EXPECT_TRUE(station.t.ui.boxes.empty());
    }
    {
        // A link or a pipe under the manual's name is not handed on, and is told.
        for (const bool pipe : {false, true}) {
            HelpStation station;
            station.t.folder.write(QStringLiteral("outside.pdf"), "%PDF-1.4\n");
            const QByteArray manual = QFile::encodeName(station.t.folder.filePath(QStringLiteral("Vanteo310Manual.pdf")));
            ASSERT_EQ(pipe ? ::mkfifo(manual.constData(), 0666) : ::symlink("outside.pdf", manual.constData()), 0);
            station.form.mnuUserManual->trigger();
            EXPECT_TRUE(station.opened.empty());
            EXPECT_EQ(station.boxTexts(), std::vector<QString>{QStringLiteral(" Error opening ") + QFile::decodeName(manual)
                                                               + QStringLiteral(": not a regular file")});
        }
    }
    {
        HelpStation station;
        station.opens = false;
        station.t.folder.write(QStringLiteral("Vanteo310Manual.pdf"), "%PDF-1.4\n");
        station.form.mnuUserManual->trigger();
        const QString path = station.t.folder.filePath(QStringLiteral("Vanteo310Manual.pdf"));
        // The text as it has always stood, and why.
        EXPECT_EQ(station.boxTexts(), std::vector<QString>{QStringLiteral("Could not automaticaly open Adobe Acrobat.  "
                                                                          "Please open it manually to read ")
                                                           + path + QStringLiteral(".  ") + NotStarted});
    }
}

TEST(HelpMenu, TheManualAndTheWebPagesAreBehindThePasswordAndTheHelpTextIsNot)
{
    HelpStation station;
    station.setAdminPassword();
    for (QAction* item : {station.form.mnuUserManual, station.form.mnuCheckUpdates, station.form.mnuNewProducts}) {
        station.t.ui.passwordAnswers = {std::nullopt};
        item->trigger();
    }
    EXPECT_EQ(station.t.ui.passwordPrompts.size(), 3u);
    EXPECT_TRUE(station.opened.empty());
    EXPECT_TRUE(station.t.ui.boxes.empty());
}

TEST(HelpMenu, AboutShowsTheTitleWindowOfTheEdition)
{
    HelpStation station;
    test::ModalWindows windows;
    windows.then<TitleVanteo>([](TitleVanteo& title) { title.Command1->click(); });
    station.form.mnuAbout->trigger();
    EXPECT_EQ(windows.shown, 1);
    EXPECT_EQ(windows.pending(), 0u);
}

// The help texts are delivered in help/ under the names the program opens them by, in the
// letter case it spells them: a folder that tells case apart finds nothing else.
TEST(HelpMenu, TheHelpTextsAreDeliveredUnderTheNamesTheProgramOpens)
{
    const QDir delivered(QStringLiteral(KORVALE_HELP_DIR));
    ASSERT_TRUE(delivered.exists());
    const ProgramFiles files;
    for (const QString& path : {files.HelpFilePath, files.HelpConfigPath, files.HelpReaderPath, files.HelpAutoGenPath,
                                files.HelpVacationPath, files.StationsHelpPath}) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(delivered.entryList(QDir::Files).contains(name)) << qPrintable(name);
    }
}

}  // namespace
}  // namespace korvale
