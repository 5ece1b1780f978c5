// The unknown-ID settings window: what it shows and what OK stores and tells.
#include "admin/ui/UnKnowFo.h"

#include "EditorStation.h"
#include "station/StationStrings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The name-change and enable boxes are untouched; only the empty message and the two wrist and
// foot limits are checked.
TEST(UnKnowFo, AnEmptyMessageShowsTheStationLanguagesTextAndIsKeptEmpty)
{
    test::AdminStation s({});
    s.program.language.LanguageOffset = 200;
    s.program.settings.UnknownIdMessage.clear();
    s.program.settings.WristRMaxDefault = 9999;
    s.program.settings.FootRMaxDefault = -1;
    UnKnowFo form(s.program);
    form.Form_Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("UnRecognized Employee Configuration Window"));
    EXPECT_EQ(form.UnknownIDmessageText->text(), StationText(s.program.language, 158));
    EXPECT_NE(form.UnknownIDmessageText->text(), s.program.run.DefaultUnknownIdMessage);
    // 9999 and -1 both show as "Exempt".
    EXPECT_EQ(form.WristHiText->text(), QStringLiteral("Exempt"));
    EXPECT_EQ(form.FootHiText->text(), QStringLiteral("Exempt"));
    form.OKBut->click();
    EXPECT_EQ(s.program.settings.UnknownIdMessage, QString());
    // The foot limit read as -1 is stored back as 9999, the value "Exempt" saves as.
    EXPECT_EQ(s.program.settings.FootRMaxDefault, 9999);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// OK warns in a fixed order: the dependent tick first, then the comma in the message, then the
// work group. It still stores every value.
TEST(UnKnowFo, OkTellsWhatItChangedInOrder)
{
    test::AdminStation s({});
    UnKnowFo form(s.program);
    form.Form_Load();
    form.AllowNameChangeCheck1->setChecked(true);
    form.WorkGroupText->setText(QStringLiteral("P,D"));
    form.UnknownIDmessageText->setText(QStringLiteral("Not found, see HR"));
    form.OKBut->click();
    // Only two boxes are counted; the work-group warning goes to the message list.
    ASSERT_EQ(s.ui.boxes.size(), 2u);
    EXPECT_EQ(s.ui.boxes[0].text, QStringLiteral(" You must have AllowUnrecognizedIDs checked if any others are checked."));
    EXPECT_EQ(s.ui.boxes[1].text, QStringLiteral("Sorry, commas are not allowed in the unknown id message."));
    EXPECT_EQ(s.ui.messageTexts(), std::vector<QString>{QStringLiteral("Sorry, commas will be removed from: P,D")});
    EXPECT_EQ(s.program.settings.AddUnknownId, 5);
    // A work group is a key: it is part of every ID.
    EXPECT_EQ(s.program.settings.WorkGroupDefaultId, QStringLiteral("PD"));
    // Commas in the message become blanks, while those in the work group are dropped: "Not found,
    // see HR" keeps a double blank.
    EXPECT_EQ(s.program.settings.UnknownIdMessage, QStringLiteral("Not found  see HR"));
}

TEST(UnKnowFo, CancelStoresNothing)
{
    test::AdminStation s({});
    // A copy taken before the form loads, to compare once Cancel is pressed.
    const Settings before = s.program.settings;
    UnKnowFo form(s.program);
    form.Form_Load();
    form.EnableUnkownCheck1->setChecked(true);
    form.WristLoText->setText(QStringLiteral("0.5"));
    form.CancelBut->click();
    EXPECT_EQ(s.program.settings.AddUnknownId, before.AddUnknownId);
    EXPECT_EQ(s.program.settings.WristRMinDefault, before.WristRMinDefault);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace korvale
