// The general setup window driven by its boxes and buttons: what OK stores, the messages on
// the way, the changes it makes at once and the settings file written after it.
#include "setup/ui/Configform.h"

#include "../../station/ui/MainWindowStation.h"
#include "BackColour.h"
#include "FakeSerialPort.h"
#include "SettingsFileLines.h"
#include "station/ui/FormLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// Each test starts from the settings the constructor sets and opens the window through open(); the
// table test puts `start` back before every case, so each one begins from these same values.
struct ConfigformTest : ::testing::Test {
    ConfigformTest()
    {
        // These values are what the window shows and writes back unchanged, e.g. PrinterFontSize
        // 7.5 shows as "7.5" and is written as " 7.5, PrinterFontSize (7.5)".
        Settings& s = t.program.settings;
        s.ComboComport = 1;
        s.CompanyName = QStringLiteral("Acme");
        s.PrinterFontSize = 7.5f;
        s.PrinterFontName = QStringLiteral("Courier");
        s.TagType = 1;
        s.MinutesToUsePassword = 15;
        s.RetestSeconds = 10;
        s.TestTimeoutSeconds = 12;
        s.GoodReadingSeconds = 5;
        s.TestStationId = QStringLiteral("ST1");
        s.DisableStrapMask = 0;
        // The copy is taken after every assignment, so CancelStoresNothing can compare the whole
        // Settings with it.
        start = s;
    }

    // Builds the window over a main-window link that holds the fake meter port and counts
    // background repaints; every text Help hands to the viewer is appended to `viewed`.
    std::unique_ptr<Configform> open()
    {
        ConfigformMainWindow link;
        link.meterPort = &meter;
        // Each repaint the window asks for adds one, so OK with no edits expects 1 and Cancel
        // expects 0.
        link.showBackGroundColor = [this] { ++colourShown; };
        auto form = std::make_unique<Configform>(t.program, link, [this](const ViewerText& v) { viewed.push_back(v); });
        form->show();
        return form;
    }

    // Gives the texts of the boxes shown so far, in order, so a test can compare the whole list at
    // once.
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    test::TestProgram t;
    Settings start;
    // Runs on the test clock and stays closed until a test opens it, as the offline test needs.
    test::FakeSerialPort meter{t.clock};
    int colourShown = 0;
    std::vector<ViewerText> viewed;
};

TEST_F(ConfigformTest, OkWithoutChangesRewritesTheSameSettingsFile)
{
    // These are the lines written from the fixture's settings before the window opens; the file
    // written after OK must match them line for line.
    const QStringList before = test::WrittenSettingsLines(t);
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuration Window"));
    EXPECT_EQ(form->ComPortTextBox->text(), QStringLiteral("1"));
    EXPECT_EQ(form->PrinterFontSizeTextBox->text(), QStringLiteral("7.5"));
    // The fixture sets no colour, so this is the same value the empty, "0" and illegal colour
    // cases below fall back to.
    EXPECT_EQ(form->BackgroundColorText->text(), QStringLiteral("FFFF80"));
    form->OKBut->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.ui.messages.empty());
    // OK asks for one repaint even when the colour was not changed.
    EXPECT_EQ(colourShown, 1);
    EXPECT_EQ(test::WrittenSettingsLines(t), before);
}

// A site's file with values that cannot be read on a few lines: the rest of the file is read,
// one message names those lines, and OK writes every other line back as it was.
TEST_F(ConfigformTest, OkAfterValuesThatCouldNotBeReadKeepsEveryOtherLine)
{
    // These differ from the defaults, so a line written back as it was can be told apart from a
    // default written in its place.
    Settings& s = t.program.settings;
    s.ComboComport = 3;
    s.PrinterFontSize = 9.0f;
    s.BarCodeFlag = 4;
    s.WelcomeMessage = QStringLiteral("Welcome to line 3");
    s.NamesDir = t.folder.path() + QStringLiteral("names/");
    s.SmtpServer = QStringLiteral("mail.example.com");
    s.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT a,b FROM LOG");
    const QStringList site = test::WrittenSettingsLines(t);
    QStringList file = site;
    file[1] = QStringLiteral(" 99999999999, #ComboComport number(1-4)");
    file[2] = QStringLiteral(" 1e308, PrinterFontSize (7.5)");
    file[7] = QStringLiteral("70000, BarCodeFlag (too large)");
    t.folder.write(QStringLiteral("KORVALE.INI"), file.join(QStringLiteral("\r\n")).toLatin1());
    // The settings are reset to defaults before reading, so only the file sets them, and the three
    // unreadable lines keep 1, 7.5 and 0.
    s = Settings{};
    ReadSettingsFile(t.program);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Warning - Lines 2, 3, 8 of ") + t.program.files.IniFilePath
                                   + QStringLiteral(" hold values that could not be read, so their settings keep "
                                                    "their defaults; every other setting was read.  The next change "
                                                    "of the settings writes the defaults there.")});
    // NamesDir comes after the bad lines in the file, so this shows that reading went on past
    // them.
    EXPECT_EQ(s.NamesDir, t.folder.path() + QStringLiteral("names/"));

    auto form = open();
    form->OKBut->click();
    const QStringList written = test::WrittenSettingsLines(t);
    // Same count: OK neither dropped nor added a line.
    ASSERT_EQ(written.size(), site.size());
    for (qsizetype i = 0; i < site.size(); ++i) {
        if (i != 1 && i != 2 && i != 7) {
            EXPECT_EQ(written[i], site[i]) << "line " << i + 1;
        }
    }
    // The three unreadable lines now hold the defaults they were read as.
    EXPECT_EQ(written[1], QStringLiteral(" 1, #ComboComport number(1-4)"));
    EXPECT_EQ(written[2], QStringLiteral(" 7.5, PrinterFontSize (7.5)"));
    EXPECT_TRUE(written[7].startsWith(QStringLiteral(" 0, BarCodeFlag"))) << qPrintable(written[7]);
}

// Each case types into the window; OK then shows these boxes (the message window's notices
// are listed after them) and the settings file holds these lines.
TEST_F(ConfigformTest, EachBoxIsStoredByItsOwnRule)
{
    // `boxes` and `notices` are whole expected lists in order; each entry of `lines` is a prefix
    // of a written line, found by the comment text after its first ", ".
    struct Case {
        const char* name;
        std::function<void(Configform&)> type;
        std::vector<QString> boxes;
        std::vector<QString> notices;
        std::vector<QString> lines;
    };
    const QString reboot = QStringLiteral(
        "The comport has changed so be sure to reboot this Korvale program before using the new com port.");
    const QString illegal = QStringLiteral("Error - illegal color.  Press the help button for proper BBGGRR colors.");
    // Builds the message given for a box label and the text it held when that text was taken as no
    // number.
    const auto noNumber = [](const char* box, const char* text) {
        return QStringLiteral("The box \"%1\" holds \"%2\", which is no number it can take, so the setting keeps its "
                              "value.")
            .arg(QLatin1StringView(box), QLatin1StringView(text));
    };
    const std::vector<Case> cases = {
        {"times clamped",
         [](Configform& f) {
             // 45 is written as 30 and -3 as 0, while 2.5 is kept as it is, as the expected lines
             // show.
             f.RetestTimeText->setText(QStringLiteral("45"));
             f.TestTimeText->setText(QStringLiteral("-3"));
             f.GoodReadingStayOnTimeText->setText(QStringLiteral("2.5"));
         },
         {},
         {},
         {QStringLiteral("30, Seconds to retest(1-30 0=infinite)"),
          QStringLiteral("0, Test time out in seconds (1-30  0=30max)"),
          QStringLiteral(" 2.5, RS232 window stay open for good reading interval in secs(normally 5)")}},
        {"no numbers keep their settings",
         [](Configform& f) {
             // All seven boxes get "ten", then the tag gets 70000 and the port is emptied. Six
             // boxes are named, 70000 among them, but not the emptied port, and every line keeps
             // its `start` value.
             for (QLineEdit* box : {f.ComPortTextBox, f.PrinterFontSizeTextBox, f.TagText,
                                    f.PasswordExpirationTimeText, f.RetestTimeText, f.TestTimeText,
                                    f.GoodReadingStayOnTimeText})
                 box->setText(QStringLiteral("ten"));
             f.TagText->setText(QStringLiteral("70000"));
             f.ComPortTextBox->setText(QString());
         },
         {noNumber("Printer Font Size:", "ten"), noNumber("Print a tag of type:", "70000"),
          noNumber("Password expire time:", "ten"), noNumber("Max retest time (secs):", "ten"),
          noNumber("Max test time:", "ten"), noNumber("Good reading time:", "ten")},
         {},
         {QStringLiteral(" 1, #ComboComport number(1-4)"), QStringLiteral(" 7.5, PrinterFontSize (7.5)"),
          QStringLiteral(" 1, TagType(0=none 1=ZebraS600 2=generic)"),
          QStringLiteral("15, Minutes to use password(0=infinite)"),
          QStringLiteral("10, Seconds to retest(1-30 0=infinite)"),
          QStringLiteral("12, Test time out in seconds (1-30  0=30max)"),
          QStringLiteral(" 5, RS232 window stay open for good reading interval in secs(normally 5)")}},
        {"emptied boxes: 0 where it means none or never, the port and font size kept",
         [](Configform& f) {
             // A single blank in each box gives no box at all; tag, password, retest, test time
             // and good reading are written as 0, while the port and font size keep 1 and 7.5.
             for (QLineEdit* box : {f.ComPortTextBox, f.PrinterFontSizeTextBox, f.TagText,
                                    f.PasswordExpirationTimeText, f.RetestTimeText, f.TestTimeText,
                                    f.GoodReadingStayOnTimeText})
                 box->setText(QStringLiteral(" "));
         },
         {},
         {},
         {QStringLiteral(" 1, #ComboComport number(1-4)"), QStringLiteral(" 7.5, PrinterFontSize (7.5)"),
          QStringLiteral(" 0, TagType(0=none 1=ZebraS600 2=generic)"),
          QStringLiteral("0, Minutes to use password(0=infinite)"),
          QStringLiteral("0, Seconds to retest(1-30 0=infinite)"),
          QStringLiteral("0, Test time out in seconds (1-30  0=30max)"),
          QStringLiteral(" 0, RS232 window stay open for good reading interval in secs(normally 5)")}},
        {"numbers rounded half to even",
         [](Configform& f) {
             // Half to even: 2.5 becomes 2 and 3.5 becomes 4. The port moving from 1 to 2 brings
             // the reboot box.
             f.ComPortTextBox->setText(QStringLiteral(" 2.5 "));
             f.TagText->setText(QStringLiteral("3.5"));
             f.PasswordExpirationTimeText->setText(QStringLiteral("0"));
             f.PrinterFontSizeTextBox->setText(QStringLiteral("9"));
         },
         {reboot},
         {},
         {QStringLiteral(" 2, #ComboComport number(1-4)"), QStringLiteral(" 9, PrinterFontSize (7.5)"),
          QStringLiteral(" 4, TagType(0=none 1=ZebraS600 2=generic)"),
          QStringLiteral("0, Minutes to use password(0=infinite)")}},
        {"commas in texts",
         [](Configform& f) {
             // Each text box with a comma gives its own box, in this order, and every comma or tab
             // becomes a blank, e.g. "Acme, Inc." is written as "Acme  Inc.".
             f.CompanyNameTextBox->setText(QStringLiteral("Acme, Inc."));
             f.IgnoreWorkGroupTextBox->setText(QStringLiteral("!M!,X"));
             f.AltViewerText->setText(QStringLiteral("/usr/bin/less,"));
             f.WelcomeText->setText(QStringLiteral("Hello, world"));
             f.ScanBadgeText->setText(QStringLiteral("Scan,\tnow"));
         },
         {QStringLiteral("Sorry, commas are not allowed in the company name."),
          QStringLiteral("Sorry, commas are not allowed in the ignore workgroup name."),
          QStringLiteral("Sorry, commas are not allowed in the alt viewer path."),
          QStringLiteral("Sorry, commas are not allowed in the welcome message."),
          QStringLiteral("Sorry, commas are not allowed in the scan badge message.")},
         {},
         {QStringLiteral("Acme  Inc., Company Name (Acme Inc.)"),
          QStringLiteral("!M! X, Workgroup to ignore in exception report (!M!)"),
          QStringLiteral("/usr/bin/less, Alternative text file viewer path(normally set to Wordpad)"),
          QStringLiteral("Hello  world, Welcome message"), QStringLiteral("Scan  now, 2nd message")}},
        {"station ID",
         [](Configform& f) { f.StationIdText->setText(QStringLiteral("AB,CDEFG")); },
         {QStringLiteral("The Station ID will be truncated to 5 characters.")},
         {QStringLiteral("Sorry, commas will be removed from: AB,CDEFG")},
         {QStringLiteral("AB CD, Test Station ID")}},
        {"wrist and a foot",
         [](Configform& f) {
             // Wrist and left foot together are refused, and the line is written as 3, the same
             // value as both feet below.
             f.DisableWristInReportsCheck->setChecked(true);
             f.DisableLFootInReportsCheck->setChecked(true);
         },
         {QStringLiteral(" Can not have both wrist and feet disabled.")},
         {},
         {QStringLiteral("3, DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports")}},
        {"wrist only", [](Configform& f) { f.DisableWristInReportsCheck->setChecked(true); }, {}, {},
         {QStringLiteral("4, DisableWrist=4")}},
        {"both feet",
         [](Configform& f) {
             // Both feet are written as 3, which is left foot 2 plus right foot 1 in the line's
             // own comment.
             f.DisableLFootInReportsCheck->setChecked(true);
             f.DisableRFootInReportsCheck->setChecked(true);
         },
         {},
         {},
         {QStringLiteral("3, DisableWrist=4")}},
        {"blue", [](Configform& f) { f.BackgroundColorText->setText(QStringLiteral(" ff0000 ")); }, {}, {},
         {QStringLiteral("FF0000, BackGroundColor")}},
        {"empty colour", [](Configform& f) { f.BackgroundColorText->setText(QString()); }, {}, {},
         {QStringLiteral("FFFF80, BackGroundColor")}},
        {"colour 0", [](Configform& f) { f.BackgroundColorText->setText(QStringLiteral("0")); }, {}, {},
         {QStringLiteral("FFFF80, BackGroundColor")}},
        {"desktop colour", [](Configform& f) { f.BackgroundColorText->setText(QStringLiteral("8000000F")); }, {}, {},
         {QStringLiteral("8000000F, BackGroundColor")}},
        {"no colour", [](Configform& f) { f.BackgroundColorText->setText(QStringLiteral("blue")); }, {illegal}, {},
         {QStringLiteral("FFFF80, BackGroundColor")}},
        {"no colour of the screen", [](Configform& f) { f.BackgroundColorText->setText(QStringLiteral("1FF0000")); },
         {illegal}, {}, {QStringLiteral("FFFF80, BackGroundColor")}},
        {"check boxes",
         [](Configform& f) {
             // Every one of these seven checks is written as 1; the leading blank differs from
             // line to line in the file.
             for (QCheckBox* box : {f.ExitCheck, f.AllowOfflineTestingCheck, f.ShowFailedExceptionsCheck,
                                    f.DisableScreenSaverCheck, f.MinimizingCheck, f.ReducingCheck, f.Format12HrCheck})
                 box->setChecked(true);
         },
         {},
         {},
         {QStringLiteral(" 1, Log Exit time"), QStringLiteral(" 1, Allow offline testing"),
          QStringLiteral(" 1, Show failed tests only"), QStringLiteral(" 1, Disable screen saver"),
          QStringLiteral(" 1, Allow the employees to minimize"), QStringLiteral(" 1, Allow the employees to reduce"),
          QStringLiteral("1, Show 24hrFormat=0  12hrFormat=1")}},
    };
    // Settings, boxes and messages are reset and a new window is opened, so each case sees only
    // what its own typing caused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.program.settings = start;
        t.ui.boxes.clear();
        t.ui.messages.clear();

        auto form = open();
        c.type(*form);
        form->OKBut->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(t.ui.messageTexts(), c.notices);
        const QStringList lines = test::WrittenSettingsLines(t);
        for (const QString& line : c.lines) {
            // The comment part after the first ", " finds the line; startsWith lets the rest of
            // the line vary.
            const QString comment = line.section(QStringLiteral(", "), 1);
            EXPECT_TRUE(test::SettingsLine(lines, comment).startsWith(line)) << qPrintable(test::SettingsLine(lines, comment));
        }
    }
}

TEST_F(ConfigformTest, TheLanguageListOffersTheEditionsLanguages)
{
    // This build's edition offers five; a click on the second row is asked to be made again
    // on the language, and what is selected is stored all the same.
    auto form = open();
    ASSERT_EQ(form->LanguageList->count(), 5);
    EXPECT_EQ(form->LanguageList->item(4)->text(), QStringLiteral("Polish"));
    EXPECT_EQ(form->LanguageList->currentRow(), 0);
    // A row set from code counts as a row never clicked, so OK gives the language box; row 1 is
    // still stored, as 1033.
    form->LanguageList->setCurrentRow(1);
    form->OKBut->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral(
                              "If you want to change the Language, make sure you click on the language to highlight it.")});
    EXPECT_EQ(t.program.settings.LanguageLcid, 1033);

    // A stored Polish is shown selected; a Spanish variant outside the table shows "Auto" and
    // OK makes it automatic.
    for (const auto& [stored, row, okStores] : {std::tuple{1045, 4, 1045}, std::tuple{3082, 0, 0}}) {
        SCOPED_TRACE(stored);
        // The stored value is cast because LanguageLcid is qint16; both values fit in it.
        t.program.settings.LanguageLcid = qint16(stored);
        auto again = open();
        EXPECT_EQ(again->LanguageList->currentRow(), row);
        again->OKBut->click();
        EXPECT_EQ(t.program.settings.LanguageLcid, okStores);
    }
}

TEST_F(ConfigformTest, TheTitleBoxCanBeChangedInEditionOneOnly)
{
    // A stored 0 shows the "hide" box checked, and OK keeps the 0 whether or not the box could be
    // changed.
    t.program.settings.ShowTitleFormOnBoot = 0;
    for (const qint16 edition : {qint16(5), qint16(1)}) {
        SCOPED_TRACE(edition);
        t.program.edition.Edition = edition;
        auto form = open();
        EXPECT_TRUE(form->HideTitleOnBootCheck->isChecked());
        EXPECT_EQ(form->HideTitleOnBootCheck->isEnabled(), edition == 1);
        form->OKBut->click();
        EXPECT_EQ(t.program.settings.ShowTitleFormOnBoot, 0);
    }
    // After the loop the edition is 1, so the box can be unchecked, and the title line is then
    // written as 1.
    auto form = open();
    form->HideTitleOnBootCheck->setChecked(false);
    form->OKBut->click();
    EXPECT_TRUE(test::SettingsLine(test::WrittenSettingsLines(t), QStringLiteral("Show title form on boot"))
                    .startsWith(QStringLiteral("1, ")));
}

TEST_F(ConfigformTest, OfflineTestingSwitchesTheControlLineOfAnOpenMeterPort)
{
    // Closed: only the setting changes.
    auto closed = open();
    // With the port closed the window changes the setting and no control line.
    closed->AllowOfflineTestingCheck->setChecked(true);
    closed->OKBut->click();
    EXPECT_TRUE(meter.lineChanges.empty());
    EXPECT_EQ(t.program.settings.AllowOfflineTesting, 1);

    // Open: the line changes once each way and ends low for offline testing, high without.
    ASSERT_TRUE(meter.open());
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline);
        // Only the changes caused by this pass's OK are counted.
        meter.lineChanges.clear();
        auto form = open();
        form->AllowOfflineTestingCheck->setChecked(offline);
        form->OKBut->click();
        ASSERT_EQ(meter.lineChanges.size(), 2u);
        EXPECT_EQ(meter.lineChanges[0].line, 'D');
        EXPECT_EQ(meter.lineChanges[0].on, offline);
        EXPECT_EQ(meter.lineChanges[1].on, !offline);
        EXPECT_EQ(meter.dtr(), !offline);
    }
}

TEST_F(ConfigformTest, CancelStoresNothing)
{
    auto form = open();
    form->CompanyNameTextBox->setText(QStringLiteral("Other"));
    form->RetestTimeText->setText(QStringLiteral("20"));
    form->BackgroundColorText->setText(QStringLiteral("FF0000"));
    form->CancelBut->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Nothing typed reaches the settings, and no repaint is asked for.
    EXPECT_TRUE(t.program.settings == start);
    EXPECT_EQ(colourShown, 0);
}

TEST_F(ConfigformTest, TheFontDialogChangesOnlyTheShownNameUntilOk)
{
    auto form = open();
    // The timer fires inside the font dialog's modal loop, after the click below has opened it, so
    // the test can answer from outside: it rejects, or picks Monospace 14 and accepts.
    auto answerFontDialog = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->setCurrentFont(QFont(QStringLiteral("Monospace"), 14));
            dialog->accept();
        });
    };

    answerFontDialog(false);
    form->ChangeFontNameBut->click();
    EXPECT_EQ(form->PrinterFontNameLabel->text(), QStringLiteral("Courier"));
    // A cancel gives two boxes, the note at the end; an accepted font gives only the prompt box.
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[1], QStringLiteral(" Cancel pressed or error"));

    t.ui.boxes.clear();
    answerFontDialog(true);
    form->ChangeFontNameBut->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral(
                              "Please enter the printer Font Name (Courier or fixed width font) for the report. "
                              "Setup printer for landscape mode.")});
    const QString chosen = form->PrinterFontNameLabel->text();
    EXPECT_NE(chosen, QStringLiteral("Courier"));
    // The label changes at once, but the setting changes only on OK; the size stays 7.5 even
    // though 14 was picked in the dialog.
    EXPECT_EQ(t.program.settings.PrinterFontName, QStringLiteral("Courier"));
    form->OKBut->click();
    EXPECT_EQ(t.program.settings.PrinterFontName, chosen);
    EXPECT_EQ(t.program.settings.PrinterFontSize, 7.5f);
}

TEST_F(ConfigformTest, HelpShowsTheConfigurationHelp)
{
    // The help text is read from the program folder, and its first line reaches the viewer as
    // written.
    t.folder.write(QStringLiteral("HelpConfig.TXT"), "Colours are BBGGRR\r\n");
    auto form = open();
    form->HelpBut->click();
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].caption, QStringLiteral("Help"));
    EXPECT_TRUE(viewed[0].text.startsWith(QStringLiteral("Colours are BBGGRR")));
    // Help leaves the window open, so the user can go on editing after reading.
    EXPECT_TRUE(form->isVisible());
}

TEST(ConfigformOverTheMainWindow, OkPaintsTheMainWindowAtOnce)
{
    test::MainWindowStation station;
    station.writeSettings();
    NameForm& mainWindow = station.load();
    ASSERT_EQ(station.outcome, StartUpOutcome::Running);

    bool modal = false;
    // ShowConfigform does not return until the window closes, so the edits are made from a timer
    // inside its modal loop.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<Configform*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        modal = window->isModal();
        window->BackgroundColorText->setText(QStringLiteral("FF0000"));
        window->OKBut->click();
    });
    EXPECT_TRUE(ShowConfigform(mainWindow, station.t.program, {}));
    EXPECT_TRUE(modal);
    // OK repaints the main window before ShowConfigform returns; colours are BBGGRR, so 0xFF0000
    // is blue.
    EXPECT_EQ(test::backColourOf(mainWindow.centralWidget()), 0xFF0000);
    EXPECT_EQ(colourFromBgr(0xFF0000), QColor(Qt::blue));
}

}  // namespace
}  // namespace korvale
