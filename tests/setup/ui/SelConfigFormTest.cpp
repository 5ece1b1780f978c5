// The identification setup window and the reader parameters window it opens, driven by
// their options and boxes: what OK stores, what Cancel puts back, and the settings file
// written after them.
#include "setup/ui/SelConfigForm.h"

#include "SettingsFileLines.h"
#include "SetupStation.h"
#include "common/NumberText.h"
#include "setup/ui/ConFigReaderForm.h"
#include "setup/ui/SetupMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

struct SelConfigFormTest : ::testing::Test {
    SelConfigFormTest()
    {
        // These start values are what the expected file lines rely on. The meter port 1 and the
        // proximity port 2 differ, so no port warning appears unless a test types 1 as the reader
        // port. The Wedge reader and four last characters are what a case keeps when it changes
        // nothing.
        Settings& s = t.program.settings;
        s.ComboComport = 1;
        s.BarCodeFlag = BarCode::Wedge;
        s.BarcodeUseLastChars = 4;
        s.BarcodeSkipChars = 0;
        s.ProximityComport = 2;
        s.EmployeeSelectionType = Selection::SelectName;
        s.BadgeCharacterMask = QStringLiteral("0");
    }

    std::unique_ptr<SelConfigForm> open()
    {
        // The window is shown rather than exec'd, so each test clicks its buttons directly and
        // reads result() afterwards. The callback keeps a copy of each help text instead of
        // opening a viewer.
        auto form = std::make_unique<SelConfigForm>(t.program, [this](const ViewerText& v) { viewed.push_back(v); });
        form->show();
        return form;
    }

    test::TestProgram t;
    std::vector<ViewerText> viewed;
};

TEST_F(SelConfigFormTest, OnlyTheChoosableDevicesAndModesAreOffered)
{
    // The window shows this device but does not let the user pick it. The test checks that it
    // stays checked and that OK keeps it.
    t.program.settings.BarCodeFlag = BarCode::Hid5352;
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Employee selection and test configuration window"));
    // A reader of the installation is shown although it cannot be chosen here.
    EXPECT_TRUE(form->Option[2]->isChecked());
    // Of the seven device options, 2, 3 and 5 are disabled. Of the five identification modes, only
    // 0 and 4 start enabled.
    for (size_t device = 0; device < 7; ++device)
        EXPECT_EQ(form->Option[device]->isEnabled(), device != 2 && device != 3 && device != 5) << device;
    for (size_t mode = 0; mode < 5; ++mode)
        EXPECT_EQ(form->Identify[mode]->isEnabled(), mode == 0 || mode == 4) << mode;

    // A real double-click is delivered to the window itself. It has the effect the OK cases get by
    // calling Form_DblClick directly: every identification mode becomes choosable.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &doubleClick);
    for (size_t mode = 0; mode < 5; ++mode)
        EXPECT_TRUE(form->Identify[mode]->isEnabled()) << mode;

    // OK with nothing changed is accepted and leaves the unchoosable device stored.
    form->OKBut->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(t.program.settings.BarCodeFlag, BarCode::Hid5352);
}

// Each case chooses in the window and presses OK; the settings file then holds these lines.
TEST_F(SelConfigFormTest, OkStoresTheDeviceTheModeAndTheOptions)
{
    // One OK scenario. storedMode goes into EmployeeSelectionType before the window opens, choose
    // does the user's clicks, and lines holds the start of each file line expected afterwards.
    struct Case {
        const char* name;
        qint16 storedMode;
        std::function<void(SelConfigForm&)> choose;
        std::vector<QString> lines;
    };
    // This is copied once so that each case starts again from the fixture's settings, not from
    // what the previous case stored.
    const Settings start = t.program.settings;
    // Worked through the third case: a stored mode of 7 is outside the five options. OK with no
    // clicks writes mode 4, with DontShowNamesFlag and UseBadgeToIdentifyFlag both -1.
    const std::vector<Case> cases = {
        {"USB readers use every character", Selection::SelectName,
         [](SelConfigForm& f) { f.Option[6]->click(); },
         {QStringLiteral(" 6, BarCodeFlag"), QStringLiteral(" 0 , Use the last n characters"),
          QStringLiteral(" 0 , Skip n characters")}},
        {"general serial reader on the meter's port", Selection::SelectName,
         [](SelConfigForm& f) {
             // Option 4 is the general serial reader, the device the shared-port check asks for,
             // so this OK raises no warning. The last-characters count keeps the fixture's 4.
             f.Option[4]->click();
             f.SharedComPortCheck1->setChecked(true);
         },
         {QStringLiteral(" 4, BarCodeFlag"), QStringLiteral(" 4 , Use the last n characters"),
          QStringLiteral(" 1, Shared com port")}},
        {"a stored mode outside the five", 7, [](SelConfigForm&) {},
         {QStringLiteral("4, EmployeeSelectionType"), QStringLiteral("-1, DontShowNamesFlag"),
          QStringLiteral("-1, UseBadgeToIdentifyFlag")}},
        {"a mode offered after a double-click", Selection::SelectName,
         [](SelConfigForm& f) {
             // Calling the double-click handler directly unlocks mode 2, which starts disabled.
             // Choosing it writes DontShowNamesFlag as -1.
             f.Form_DblClick();
             f.Identify[2]->click();
         },
         {QStringLiteral("2, EmployeeSelectionType"), QStringLiteral("-1, DontShowNamesFlag")}},
        {"the station options", Selection::Any,
         [](SelConfigForm& f) {
             // All eight station boxes are checked before mode 0 is chosen. The expected lines
             // show that the monitor, keyboard and simulation flags are written as -1, while the
             // other five are written as 1.
             for (QCheckBox* box : {f.NoNumbersCheck1, f.NoMonitorCheckBox1, f.NoKeyboardCheckBox1,
                                    f.SimulateModeCheckBox1, f.EmployeeSelfChangeCheck1, f.ShowNonRequiredStrapCheck1,
                                    f.ShowLastPersonCheck1, f.TestPasswordCheck1})
                 box->setChecked(true);
             f.Identify[0]->click();
         },
         {QStringLiteral("0, EmployeeSelectionType"), QStringLiteral(" 0, DontShowNamesFlag"),
          QStringLiteral("-1, NoMonitorFlag"), QStringLiteral("-1, NoKeyboardFlag"), QStringLiteral("-1, Simulation"),
          QStringLiteral(" 1, Do not show card entry numbers"), QStringLiteral(" 1, Allow employee to change vacation"),
          QStringLiteral(" 1, ShowNonRequiredStrapResults"), QStringLiteral(" 1, ShowLastPerson"),
          QStringLiteral(" 1, Ask for password before each test")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are reset before each case, then the case's stored mode is set on top.
        t.program.settings = start;
        t.program.settings.EmployeeSelectionType = c.storedMode;
        auto form = open();
        c.choose(*form);
        form->OKBut->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        // None of these choices raises a message box; each OK is accepted at once.
        EXPECT_TRUE(t.ui.boxes.empty());
        const QStringList lines = test::WrittenSettingsLines(t);
        for (const QString& line : c.lines) {
            // The comment part of an expected line is the text after its first ", ". For example,
            // " 6, BarCodeFlag" looks up "BarCodeFlag". " 0 , Use the last n characters" looks up
            // a comment that SettingsLine finds inside the longer line " 0 , Use the last n
            // characters of a barcode(0 = all)". startsWith then compares the value and the start
            // of the comment.
            const QString comment = line.section(QStringLiteral(", "), 1);
            EXPECT_TRUE(test::SettingsLine(lines, comment).startsWith(line))
                << qPrintable(test::SettingsLine(lines, comment));
        }
    }
    // These are checked after the loop, so they are the values left by the last case, which chose
    // mode 0.
    EXPECT_EQ(t.program.settings.AcceptIdNumber, 0);
    EXPECT_EQ(t.program.settings.AcceptTypedName, 0);
}

TEST_F(SelConfigFormTest, TheSharedPortWithoutTheGeneralSerialReaderKeepsTheWindowOpen)
{
    auto form = open();
    // Keyboard with the shared port checked: the check on OK wants the general serial reader.
    form->Option[0]->click();
    form->SharedComPortCheck1->setChecked(true);
    form->OKBut->click();
    // The OK is turned back with one warning box. The window stays open, so a second OK can follow
    // in the same window.
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("Warning - The shared com port box is checked in the Employee selection "
                                                 "window, but the General RS232 box is not checked.  Please correct this."));
    EXPECT_TRUE(form->isVisible());

    // After the general serial reader is chosen, the same OK passes and stores both the device and
    // the shared port flag.
    form->Option[4]->click();
    form->OKBut->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(t.program.settings.BarCodeFlag, BarCode::GeneralSerial);
    EXPECT_EQ(t.program.settings.SharedComPort, FlagTrue);
}

TEST_F(SelConfigFormTest, CancelPutsBackEverythingTheWindowsChanged)
{
    // An unknown device, a device click, an OK turned back by the warning and the reader
    // window's OK: Cancel leaves the settings as they were before the window opened.
    t.program.settings.BarCodeFlag = 9;
    // This snapshot is taken after the unknown device 9 is set. The settings and the file they
    // produce are compared against it after Cancel.
    const Settings before = t.program.settings;
    const QStringList linesBefore = test::WrittenSettingsLines(t);

    auto form = open();
    // Opening the window already replaces the unknown flag 9: option 0 is checked and the setting
    // becomes Keyboard before any click.
    EXPECT_TRUE(form->Option[0]->isChecked());
    EXPECT_EQ(t.program.settings.BarCodeFlag, BarCode::Keyboard);
    // A device click stores the flag at once, not at OK.
    form->Option[4]->click();
    EXPECT_EQ(t.program.settings.BarCodeFlag, BarCode::GeneralSerial);
    // The reader window runs its own modal loop, so its clicks are queued on a zero timer that
    // fires inside that loop. ASSERT_NE here leaves only the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* reader = qobject_cast<ConFigReaderForm*>(QApplication::activeModalWidget());
        ASSERT_NE(reader, nullptr);
        // The reader window shows the device just clicked.
        EXPECT_FALSE(reader->BarCodeFrame->isHidden());
        EXPECT_FALSE(reader->ProxComPortTextBox->isHidden());
        reader->ProxComPortTextBox->setText(QStringLiteral("5"));
        reader->OKBut->click();
    });
    // This call blocks until the queued lambda presses the reader window's OK. So port 5 is
    // already stored when click returns.
    form->EditReaderBut1->click();
    EXPECT_EQ(t.program.settings.ProximityComport, 5);
    // Keyboard plus the shared port makes this OK turn back with the warning. Yet the mode chosen
    // by Identify[4] is already stored as Selection::Any.
    form->Option[0]->click();
    form->SharedComPortCheck1->setChecked(true);
    form->Identify[4]->click();
    form->OKBut->click();
    EXPECT_EQ(t.program.settings.EmployeeSelectionType, Selection::Any);

    // Cancel undoes the click-stored device, the reader window's port and the mode stored by the
    // refused OK. The file written from memory matches the one written before.
    form->CancelBut->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(t.program.settings == before);
    EXPECT_EQ(test::WrittenSettingsLines(t), linesBefore);

    // Closing the window by Escape is a Cancel too.
    auto again = open();
    // reject() is what QDialog runs for the Escape key.
    again->Option[6]->click();
    again->reject();
    EXPECT_TRUE(t.program.settings == before);
}

TEST_F(SelConfigFormTest, HelpShowsTheReaderHelp)
{
    // Help reads HelpReader.TXT from the program folder. Its text reaches the viewer unchanged,
    // line ending included.
    t.folder.write(QStringLiteral("HelpReader.TXT"), "Readers\r\n");
    auto form = open();
    form->HelpBut->click();
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].caption, QStringLiteral("Reader Help"));
    EXPECT_EQ(viewed[0].text, QStringLiteral("Readers\r\n"));
}

TEST(SelConfigFormUnderTheSetupMenu, ADeviceClickedAndCancelledNeitherReachesTheFileNorOpensTheReaderPort)
{
    test::SetupStation station;
    station.program.settings.BarCodeFlag = BarCode::Wedge;
    SetupWindows windows;
    // The real window runs under the real menu item, with the main window as parent and an empty
    // viewer callback.
    windows.SelConfigForm = [&] { ShowSelConfigForm(station.program, {}, &station.form); };
    InstallSetupMenu(station.form, station.program, windows);

    // The user's part is queued before the item is triggered, since trigger blocks while the modal
    // window is open. Each run clicks Option 4, then OK or Cancel.
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* window = qobject_cast<SelConfigForm*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            window->Option[4]->click();
            (ok ? window->OKBut : window->CancelBut)->click();
        });
    };
    answer(false);
    station.form.mnuSelConfig->trigger();
    // After Cancel the file still holds the Wedge flag, written as 1, and the reader port stays
    // closed.
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("KORVALE.INI")).contains("\r\n 1, BarCodeFlag"));
    EXPECT_EQ(station.proxComm().opens, 0);

    answer(true);
    station.form.mnuSelConfig->trigger();
    // After OK the file holds 4 and the reader port has been opened once.
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("KORVALE.INI")).contains("\r\n 4, BarCodeFlag"));
    EXPECT_EQ(station.proxComm().opens, 1);
}

// This fixture reuses the start settings (use last 4, skip 0, meter port 1, proximity port 2). It
// opens the reader parameters window directly, without the identification window.
struct ConFigReaderFormTest : SelConfigFormTest {
    std::unique_ptr<ConFigReaderForm> openReader()
    {
        auto form = std::make_unique<ConFigReaderForm>(t.program);
        form->show();
        return form;
    }
};

TEST_F(ConFigReaderFormTest, TheOptionsShowTheStoredCharactersAndOkStoresTheChoice)
{
    // The enum follows the order of the four radio buttons gathered below, so a Use value indexes
    // that array.
    enum Use { All, First, Middle, Last };
    enum Skip { None, SkipFirst, SkipLast };
    // storedUse and storedSkip are set before opening. shown, shownSkip and shownCount are what
    // the window must display, and use and skip are what OK must write.
    struct Case {
        qint16 storedUse;
        qint16 storedSkip;
        Use shown;
        Skip shownSkip;
        QString shownCount;
        std::function<void(ConFigReaderForm&)> choose;
        qint16 use;
        qint16 skip;
    };
    const auto keep = [](ConFigReaderForm&) {};
    // Worked through: 4 shows Last, -3 shows First with "3", and 5 with skip -2 shows Middle and
    // skip last. Typing "-7" under Last stores 7, "-7 chars" under First stores -7, "x" stores 0
    // and "2.5" stores 2.
    const std::vector<Case> cases = {
        {4, 0, Last, None, QStringLiteral("4"), keep, 4, 0},
        {-3, 0, First, None, QStringLiteral("3"), keep, -3, 0},
        {5, -2, Middle, SkipLast, QStringLiteral("5"), keep, 5, -2},
        {0, 0, All, None, QStringLiteral("0"),
         [](ConFigReaderForm& f) {
             f.OptionMiddle->click();
             f.UseLastCharsTextBox->setText(QStringLiteral("6"));
             f.SkipCharsTextBox->setText(QStringLiteral("2"));
         },
         6, 2},
        {5, -2, Middle, SkipLast, QStringLiteral("5"),
         [](ConFigReaderForm& f) {
             f.SkipCharsTextBox->setText(QStringLiteral("9"));
             // Choosing All after typing a skip count stores 0 for both, so the typed 9 is
             // dropped.
             f.OptionAll->click();
         },
         0, 0},
        {4, 0, Last, None, QStringLiteral("4"), [](ConFigReaderForm& f) { f.UseLastCharsTextBox->setText(QStringLiteral("-7")); },
         7, 0},
        {4, 0, Last, None, QStringLiteral("4"),
         [](ConFigReaderForm& f) {
             f.OptionFirst->click();
             f.UseLastCharsTextBox->setText(QStringLiteral("-7 chars"));
         },
         -7, 0},
        {4, 0, Last, None, QStringLiteral("4"), [](ConFigReaderForm& f) { f.UseLastCharsTextBox->setText(QStringLiteral("x")); },
         0, 0},
        {4, 0, Last, None, QStringLiteral("4"), [](ConFigReaderForm& f) { f.UseLastCharsTextBox->setText(QStringLiteral("2.5")); },
         2, 0},
        // Too large for the setting: both stay.
        {5, -2, Middle, SkipLast, QStringLiteral("5"),
         [](ConFigReaderForm& f) { f.UseLastCharsTextBox->setText(QStringLiteral("40000")); }, 5, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedUse << "/" << c.storedSkip << " -> " << c.use << "/" << c.skip);
        t.program.settings.BarcodeUseLastChars = c.storedUse;
        t.program.settings.BarcodeSkipChars = c.storedSkip;
        auto form = openReader();
        const std::array<QRadioButton*, 4> options{form->OptionAll, form->OptionFirst, form->OptionMiddle,
                                                   form->OptionLast};
        EXPECT_TRUE(options[size_t(c.shown)]->isChecked());
        EXPECT_EQ(form->SkipOptionFirst->isChecked(), c.shownSkip == SkipFirst);
        EXPECT_EQ(form->SkipOptionLast->isChecked(), c.shownSkip == SkipLast);
        // The skip frame is enabled only for Middle; the count box is enabled for every option but
        // All.
        EXPECT_EQ(form->SkipCharsFrame->isEnabled(), c.shown == Middle);
        EXPECT_EQ(form->UseLastCharsTextBox->isEnabled(), c.shown != All);
        EXPECT_EQ(form->UseLastCharsTextBox->text(), c.shownCount);

        c.choose(*form);
        form->OKBut->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        const QStringList lines = test::WrittenSettingsLines(t);
        // The whole use line is compared: the value from SignedNumberText, then the full comment
        // text.
        EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("Use the last n characters")),
                  SignedNumberText(c.use) + QStringLiteral(" , Use the last n characters of a barcode(0 = all)"));
        // Only the skip value is compared. section keeps the text before the first comma, so the
        // expected value adds the space that stands before that comma.
        EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("Skip n characters")).section(u',', 0, 0),
                  SignedNumberText(c.skip) + u' ');
    }
}

TEST_F(ConFigReaderFormTest, TheDeviceDecidesWhatIsShownAndOkStoresEveryBox)
{
    struct Case {
        qint16 device;
        bool characters;
        bool proximity;
        bool port;
    };
    // Device 9 is no known device; it is shown like the proximity readers.
    for (const Case& c : {Case{BarCode::Keyboard, false, false, false}, Case{BarCode::Usb, false, false, false},
                          Case{BarCode::Wedge, true, false, false}, Case{BarCode::GeneralSerial, true, false, true},
                          Case{BarCode::Hid5352, false, true, true}, Case{BarCode::RW400, false, true, true},
                          Case{9, false, true, true}}) {
        SCOPED_TRACE(c.device);
        t.program.settings.BarCodeFlag = c.device;
        auto form = openReader();
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Configure badge readers"));
        EXPECT_EQ(!form->BarCodeFrame->isHidden(), c.characters);
        EXPECT_EQ(!form->HidFrame->isHidden(), c.proximity);
        EXPECT_EQ(!form->ProxComPortTextBox->isHidden(), c.port);
        // The card length box is visible for every device.
        EXPECT_FALSE(form->CharsInCard->isHidden());
    }

    // Hidden boxes are stored as they stand.
    t.program.settings.BarCodeFlag = BarCode::Usb;
    t.program.settings.SkipProxBits = -3;
    t.program.settings.UseProxMiddleBits = 16;
    auto form = openReader();
    // A stored -3 is shown without its sign and written back as 3.
    EXPECT_EQ(form->ProxSkipCharsTextBox->text(), QStringLiteral("3"));
    form->CharsInCard->setText(QStringLiteral("1,0"));
    form->ProxComPortTextBox->setText(QStringLiteral("1"));
    form->OKBut->click();
    // A port equal to the meter port gives a warning box but does not stop OK. The window is
    // accepted and port 1 is stored. The comma note goes through the separate message list, not
    // the boxes.
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text,
              QStringLiteral("The proximity reader com port must be different than the combo meter com port."));
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Sorry, commas will be removed from: 1,0")});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QStringList lines = test::WrittenSettingsLines(t);
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("ProximityComport")), QStringLiteral(" 1, ProximityComport number(1-4)"));
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("#SkipProxBits")), QStringLiteral(" 3, #SkipProxBits"));
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("#UseProxMiddleBits")), QStringLiteral(" 16, #UseProxMiddleBits"));
    // The mask typed as "1,0" is written as "1 0".
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("Character mask")),
              QStringLiteral("1 0, Character mask for badge. Set to 0 to ignore."));
    EXPECT_EQ(test::SettingsLine(lines, QStringLiteral("Use the last n")).left(3), QStringLiteral(" 4 "));

    // Text that is no number keeps its setting with a box naming the box; an emptied skip box
    // skips nothing, an emptied middle box keeps its bits. Cancel stores nothing.
    t.ui.boxes.clear();
    // This window starts from what the previous OK stored, port 1 included.
    auto again = openReader();
    again->ProxComPortTextBox->setText(QStringLiteral("COM3"));
    again->ProxSkipCharsTextBox->setText(QString());
    again->ProxUseMiddleCharsTextBox->setText(QStringLiteral(" "));
    again->OKBut->click();
    // "COM3" is refused with a box quoting the box's label, and the port keeps 1. Since 1 still
    // equals the meter port, the port warning follows it.
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_EQ(t.ui.boxes[0].text,
              QStringLiteral("The box \"Comm Port for all HID, Cassi Rusco, and general RS232 readers:\" holds "
                             "\"COM3\", which is no number it can take, so the setting keeps its value."));
    EXPECT_EQ(t.ui.boxes[1].text,
              QStringLiteral("The proximity reader com port must be different than the combo meter com port."));
    EXPECT_EQ(t.program.settings.ProximityComport, 1);
    // The emptied skip box stores 0, while the blank middle box keeps 16.
    EXPECT_EQ(t.program.settings.SkipProxBits, 0);
    EXPECT_EQ(t.program.settings.UseProxMiddleBits, 16);
    const Settings before = t.program.settings;
    auto cancelled = openReader();
    cancelled->ProxComPortTextBox->setText(QStringLiteral("7"));
    cancelled->OptionAll->click();
    // Cancel stores neither the typed port 7 nor the All option.
    cancelled->CancelBut->click();
    EXPECT_TRUE(t.program.settings == before);
}

// A card length below 1 would turn every badge away; any length and a real one are taken.
TEST_F(ConFigReaderFormTest, ACardLengthBelowOneIsRefusedWithAMessage)
{
    // typed goes into the card length box and stored is the mask expected afterwards. refused
    // means OK leaves the window open and shows one box.
    struct Case {
        const char* typed;
        const char* stored;
        bool refused;
    };
    // Worked through: "-7" and "ab" keep "8"; "0" and "" are taken as typed; " 6 " is stored
    // trimmed as "6"; "XXXXXX" is taken unchanged.
    for (const Case& c : {Case{"-7", "8", true}, Case{"ab", "8", true}, Case{"0", "0", false}, Case{"", "", false},
                          Case{" 6 ", "6", false}, Case{"XXXXXX", "XXXXXX", false}}) {
        SCOPED_TRACE(c.typed);
        // The mask is reset each case so the refusal box can quote "8".
        t.program.settings.BadgeCharacterMask = QStringLiteral("8");
        t.ui.boxes.clear();
        auto form = openReader();
        form->CharsInCard->setText(QString::fromLatin1(c.typed));
        // Port 2 differs from the meter port 1, so the card length box is the only one that can
        // appear.
        form->ProxComPortTextBox->setText(QStringLiteral("2"));
        form->OKBut->click();
        EXPECT_EQ(t.program.settings.BadgeCharacterMask, QString::fromLatin1(c.stored));
        EXPECT_EQ(form->result() == QDialog::Accepted, !c.refused);
        if (c.refused) {
            ASSERT_EQ(t.ui.boxes.size(), 1u);
            // The box quotes the typed text exactly as it was entered.
            EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("A card can not have \"") + QString::fromLatin1(c.typed)
                                              + QStringLiteral("\" characters, so the card length stays \"8\".  Please "
                                                               "enter the number of characters, or 0 to accept any "
                                                               "length."));
        } else {
            EXPECT_TRUE(t.ui.boxes.empty());
        }
    }
}

}  // namespace
}  // namespace korvale
