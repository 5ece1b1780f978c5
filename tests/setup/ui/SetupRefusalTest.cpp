// The setup windows' refusals: a box whose text can not be taken at all is asked for again,
// so the window stays open on that box and stores none of its boxes until its OK succeeds.
#include "setup/ui/CertExForm.h"
#include "setup/ui/ConFigReaderForm.h"
#include "setup/ui/Configform.h"
#include "setup/ui/DirForm.h"

#include "TestProgram.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvale {
namespace {

// An open window, its refused box (typed into beside another box) and its OK button.
struct Refused {
    QLineEdit* box = nullptr;
    QPushButton* ok = nullptr;
    std::unique_ptr<QDialog> window;
};

// Each case sets one acceptable value and one refused value, then presses OK. Beyond the window
// staying open with focus on the refused box, the test checks that even the acceptable values were
// not stored and that no KORVALE.INI was written.
TEST(SetupRefusal, TheWindowStaysOpenOnTheRefusedBoxAndStoresNothing)
{
    struct Case {
        const char* what;
        std::function<Refused(Program&)> open;
        QString refusal;
    };
    // This is the shared tail of the three path refusals; each case puts the box's own label and
    // opening quote in front of it.
    const QString pathAgain = QStringLiteral(
        "\" holds a tab, a line break or another control character, which no file or folder name may hold, so the "
        "setting was not changed.  Please type the path again.");
    const Case cases[] = {
        {"a folder of the directories window",
         [](Program& p) {
             auto form = std::make_unique<DirForm>(p);
             form->NamesText->setText(QStringLiteral("/srv/names"));
             form->ReportTxtText->setText(QStringLiteral("rep\tdir"));
             form->LockLogCheck->setChecked(true);
             // A braced initializer is evaluated left to right, so both widget pointers are read
             // from form before std::move empties it.
             return Refused{form->ReportTxtText, form->OKBut, std::move(form)};
         },
         QStringLiteral("The path in the box \"Report .txt files") + pathAgain},
        {"the viewer of the general configuration",
         [](Program& p) {
             auto form = std::make_unique<Configform>(p, ConfigformMainWindow{});
             form->CompanyNameTextBox->setText(QStringLiteral("Other company"));
             form->TestTimeText->setText(QStringLiteral("30"));
             // A carriage return and line feed inside the path count as control characters, just
             // like the tab and the \x01 of the other cases.
             form->AltViewerText->setText(QStringLiteral("/usr/bin/view\r\n-x"));
             return Refused{form->AltViewerText, form->OKBut, std::move(form)};
         },
         QStringLiteral("The path in the box \"Alt. viewer program") + pathAgain},
        {"the certification path",
         [](Program& p) {
             auto form = std::make_unique<CertExForm>(p);
             form->CertExEdit1->setText(QStringLiteral("45"));
             form->DataBaseFilePathEdit->setText(QStringLiteral("/srv/training\x01.db"));
             return Refused{form->DataBaseFilePathEdit, form->CertExOKBut, std::move(form)};
         },
         QStringLiteral("The path in the box \"Certification training data base file path") + pathAgain},
        {"the reader's card length",
         [](Program& p) {
             auto form = std::make_unique<ConFigReaderForm>(p);
             form->ProxComPortTextBox->setText(QStringLiteral("5"));
             // A negative length is refused; the expected text quotes "8", the value set at the
             // top of the loop.
             form->CharsInCard->setText(QStringLiteral("-7"));
             return Refused{form->CharsInCard, form->OKBut, std::move(form)};
         },
         QStringLiteral("A card can not have \"-7\" characters, so the card length stays \"8\".  Please enter the "
                        "number of characters, or 0 to accept any length.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh TestProgram per case keeps message boxes, settings and folder files from one
        // case out of the next.
        test::TestProgram t;
        // This is set before the copy below, so the kept card length is part of what must stay
        // unchanged.
        t.program.settings.BadgeCharacterMask = QStringLiteral("8");
        const Settings before = t.program.settings;
        Refused r = c.open(t.program);
        // The window is shown first, because a window never shown would also fail isVisible and
        // the check below would prove nothing.
        r.window->show();
        r.ok->click();

        EXPECT_TRUE(r.window->isVisible());
        EXPECT_NE(r.window->result(), QDialog::Accepted);
        EXPECT_EQ(r.window->focusWidget(), r.box);
        EXPECT_TRUE(t.program.settings == before);
        EXPECT_FALSE(t.folder.exists(QStringLiteral("KORVALE.INI")));
        // The refusal alone: the window's other messages would speak of what was not stored.
        ASSERT_EQ(t.ui.boxes.size(), 1u);
        EXPECT_EQ(t.ui.boxes[0].text, c.refusal);
    }
}

}  // namespace
}  // namespace korvale
