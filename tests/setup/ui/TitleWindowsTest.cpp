/*
 * Checks which title window each edition opens at start-up and from About, what the title windows
 * show, and how they close. StartUpTitleWindow and AboutTitleWindow are plain functions compared
 * against a table. Each window class is built on a TestProgram, then Form_Load fills its labels
 * from the program's edition and language before any visibility or timer check. TitleOther differs
 * from the rest: its Form_Load returns false until distributorlogo.bmp exists in the program's
 * folder.
 */
#include "setup/ui/TitleWindows.h"

#include "TestProgram.h"
#include "setup/ui/TitleForm.h"
#include "setup/ui/TitleMorvena.h"
#include "setup/ui/TitleOther.h"
#include "setup/ui/TitleVanteo.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Per the table, editions 5 and 6 get their own window at start-up and from About, whatever the
// offset or boot flag. Editions 3 and 4 get TitleOther at start-up but TitleForm from About.
// Edition 2 with a boot flag of 0 gets no start-up window. Editions 1 and 9 get TitleForm both
// times.
TEST(TitleWindowChoice, EditionsFiveAndSixAlwaysGreetWithTheirOwnWindow)
{
    struct Case {
        qint16 edition;
        qint16 languageOffset;
        qint16 showTitleFormOnBoot;
        TitleWindow startUp;
        TitleWindow about;
    };
    using W = TitleWindow;
    const Case cases[] = {
        {5, 0, 0, W::TitleVanteo, W::TitleVanteo},   {5, 500, 1, W::TitleVanteo, W::TitleVanteo},
        {6, 100, 0, W::TitleMorvena, W::TitleMorvena}, {1, 0, 1, W::TitleForm, W::TitleForm},
        {2, 0, 0, W::None, W::TitleForm},             {3, 100, 0, W::TitleOther, W::TitleForm},
        {4, 600, 1, W::TitleOther, W::TitleForm},     {9, 0, 1, W::TitleForm, W::TitleForm},
    };
    for (const Case& c : cases) {
        // Printing all three inputs identifies the failing row, since several rows share an
        // edition or an offset.
        SCOPED_TRACE(testing::Message() << c.edition << "/" << c.languageOffset << "/" << c.showTitleFormOnBoot);
        EXPECT_EQ(StartUpTitleWindow(c.edition, c.languageOffset, c.showTitleFormOnBoot), c.startUp);
        EXPECT_EQ(AboutTitleWindow(c.edition), c.about);
    }
}

TEST(TitleWindows, EachShowsTheVersionWithTheLetterOfItsEdition)
{
    test::TestProgram t;
    // Each window appends its edition's letter to this text, so "10.63" is expected to become, for
    // example, "10.63a".
    t.program.edition.VersionText = QStringLiteral("10.63");

    TitleVanteo vanteo(t.program);
    vanteo.Form_Load();
    EXPECT_EQ(vanteo.Label13->text(), QStringLiteral("ISO-9000 ESD Protection Test Log Ver 10.63a"));
    TitleMorvena morvena(t.program);
    morvena.Form_Load();
    EXPECT_EQ(morvena.Label13->text(), QStringLiteral("ISO-9000 ESD Protection Test Log Ver 10.63e"));

    // Indexed by edition, so edition 2 expects "10.63b". Edition 5's "a" and edition 6's "e" match
    // the letters of TitleVanteo and TitleMorvena above. Editions 0 and 7 get no letter.
    const char* letters[] = {"", "s", "b", "c", "d", "a", "e", ""};
    for (qint16 edition = 0; edition <= 7; ++edition) {
        t.program.edition.Edition = edition;
        // A new form is built for each edition, so each label comes from one Form_Load with that
        // edition set.
        TitleForm form(t.program);
        form.Form_Load();
        EXPECT_EQ(form.Label1->text(), QStringLiteral("ISO-9000 ESD Protection Test Log Ver 10.63")
                                           + QLatin1StringView(letters[edition]));
    }
}

TEST(TitleWindows, TitleFormShowsTheFirmOfItsEdition)
{
    test::TestProgram t;
    // Edition 3 expects a different firm name and no motto, while edition 1 below keeps its motto
    // shown.
    t.program.edition.Edition = 3;
    TitleForm form(t.program);
    form.Form_Load();
    EXPECT_EQ(form.FirmNameLabel->text(), QStringLiteral("Orrindale"));
    EXPECT_TRUE(form.MottoLabel->isHidden());
    EXPECT_TRUE(form.RightsLabel->text().contains(QStringLiteral("2026")));

    t.program.edition.Edition = 1;
    TitleForm maker(t.program);
    maker.Form_Load();
    EXPECT_EQ(maker.FirmNameLabel->text(), QStringLiteral("Korvale"));
    EXPECT_FALSE(maker.MottoLabel->isHidden());
}

TEST(TitleWindows, EveryWindowClosesAfterFiveSecondsOrWhenDismissed)
{
    test::TestProgram t;
    TitleVanteo vanteo(t.program);
    vanteo.Form_Load();
    vanteo.show();
    EXPECT_TRUE(vanteo.Timer1->isActive());
    EXPECT_EQ(vanteo.Timer1->interval(), 5000);
    // The timeout handler is called directly instead of waiting the 5000 ms, and it alone hides
    // the window.
    vanteo.Timer1_Timer();
    EXPECT_FALSE(vanteo.isVisible());

    TitleMorvena morvena(t.program);
    morvena.Form_Load();
    morvena.show();
    // Dismissing by button also stops the timer, so it can not fire later on the closed window.
    morvena.Command1->click();
    EXPECT_FALSE(morvena.isVisible());
    EXPECT_FALSE(morvena.Timer1->isActive());

    // TitleForm also closes on a character typed to it, but not on a shift key alone.
    TitleForm form(t.program);
    form.Form_Load();
    form.show();
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&form, &shift);
    EXPECT_TRUE(form.isVisible());
    // Unlike the Shift event, this event carries the text "q", which is what closes the form.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(&form, &letter);
    EXPECT_FALSE(form.isVisible());
}

TEST(TitleOther, NeedsTheDistributorPictureAndSpeaksTheStationLanguage)
{
    test::TestProgram t;
    TitleOther missing(t.program);
    // The folder holds no distributorlogo.bmp yet, so loading fails.
    EXPECT_FALSE(missing.Form_Load());

    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // A 64 by 48 BMP is written under the name TitleOther looks for, so the loads below succeed
    // and Image1 gets a picture.
    ASSERT_TRUE(logo.save(t.folder.filePath(QStringLiteral("distributorlogo.bmp")), "BMP"));
    struct Case {
        qint16 offset;
        const char* button;
    };
    // The access-key "&" at the start of the word goes.
    for (const Case& c : {Case{0, "Cancel"}, Case{100, "Cancelar"}, Case{600, "M\u00e9gse"}}) {
        // Each offset is expected to change the button's word, with its "&" access key removed.
        t.program.language.LanguageOffset = c.offset;
        TitleOther window(t.program);
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(window.CommandButton1->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(window.Label2->text(), QStringLiteral("Korvale Ver 10.63b"));
        EXPECT_FALSE(window.Image1->pixmap().isNull());
        EXPECT_TRUE(window.Timer1->isActive());
    }
}

}  // namespace
}  // namespace korvale
