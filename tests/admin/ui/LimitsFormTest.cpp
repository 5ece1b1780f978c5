// The change-all-limits window: what its ticked rows give every employee in the names file,
// SetDefaults, Cancel, and a names file that another station rewrites meanwhile.
#include "admin/ui/LimitsForm.h"

#include "../../common/NamesTestData.h"
#include "EditorStation.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using test::AdminStation;
using test::NamesOnDisk;
using test::NamesSummary;

// Two employees chosen so each case shows up in the summary. Rick's wrist low is already 0 and his
// foot limits are set. Jane has a 0.75 wrist low, no foot limits (-1 in the summary), and a wrist
// strap required but not a foot strap.
const std::vector<EmployeeRecord> Employees = {
    test::EmployeeBuilder().names("Roe", "Rick").id("PRD-1").badge("11").wristLimits(0, 10).footLimits(1, 50).build(),
    test::EmployeeBuilder().names("Doe", "Jane").id("PRD-2").badge("22").wristLimits(0.75f, 20).required(FlagTrue, FlagFalse).build(),
};

// Each station gets its own folder and names file, so one case's rewrite never reaches the next
// case.
struct LimitsStation : AdminStation {
    LimitsStation()
        : AdminStation(Employees)
    {
        // Form_Load runs before show, so the window is already filled from the names file when it
        // appears.
        form.Form_Load();
        form.show();
    }

    // Reads the file again on every call, so it reflects whatever was last written.
    QStringList file() const { return NamesSummary(NamesOnDisk(program)); }

    // As a member of the derived struct, form is built after the whole AdminStation base, so
    // program already exists. It is built before the constructor body calls Form_Load.
    LimitsForm form{program};
};

// Summary columns after the badge are: wrist low and high, foot low and high, wrist and foot strap
// flags, the update flag, and the password mark.
TEST(LimitsForm, OkGivesEveryEmployeeTheTickedValues)
{
    struct Case {
        const char* what;
        std::function<void(LimitsForm&)> set;
        QStringList file;
    };
    const Case cases[] = {
        {"the meter's wrist low limit",
         [](LimitsForm& f) {
             // The expected lines store DipSw as 0 here. Rick already had 0, so only Jane's update
             // flag turns -1.
             f.WristLoText->setText(QStringLiteral("DipSw"));
             f.ChangeWristLoCheck1->click();
         },
         {QStringLiteral("Roe, Rick | PRD-1 | 11 | 0 | 10 | 1 | 50 | -1 | -1 | 0 | -"),
          QStringLiteral("Doe, Jane | PRD-2 | 22 | 0 | 20 | -1 | -1 | -1 | 0 | -1 | -")}},
        {"exempt at the wrist",
         [](LimitsForm& f) {
             // Exempt is stored as 9999. Both employees had another high limit, so both update
             // flags turn -1.
             f.WristHiText->setText(QStringLiteral("Exempt"));
             f.ChangeWristHiCheck1->click();
         },
         {QStringLiteral("Roe, Rick | PRD-1 | 11 | 0 | 9999 | 1 | 50 | -1 | -1 | -1 | -"),
          QStringLiteral("Doe, Jane | PRD-2 | 22 | 0.75 | 9999 | -1 | -1 | -1 | 0 | -1 | -")}},
        {"a foot high limit with a word after it, and foot straps not required",
         [](LimitsForm& f) {
             // Only the leading number in the box is kept, so "12.5 megs" stores 12.5 for both.
             f.FootHiText->setText(QStringLiteral("12.5 megs"));
             f.ChangeFootHiCheck1->click();
             // The strap box is cleared before its change box is ticked. Rick's foot strap flag
             // goes from -1 to 0, while Jane's was 0 already.
             f.FootCheck1->setChecked(false);
             f.ChangeFootStrapCheck1->click();
         },
         {QStringLiteral("Roe, Rick | PRD-1 | 11 | 0 | 10 | 1 | 12.5 | -1 | 0 | -1 | -"),
          QStringLiteral("Doe, Jane | PRD-2 | 22 | 0.75 | 20 | -1 | 12.5 | -1 | 0 | -1 | -")}},
        {"a box ticked and unticked changes nobody but still rewrites the file",
         [](LimitsForm& f) {
             f.WristHiText->setText(QStringLiteral("99"));
             f.ChangeWristHiCheck1->click();
             // Unticking does not disable OK again, and the rewrite still happens, leaving both
             // update flags at 0.
             f.ChangeWristHiCheck1->click();
         },
         {QStringLiteral("Roe, Rick | PRD-1 | 11 | 0 | 10 | 1 | 50 | -1 | -1 | 0 | -"),
          QStringLiteral("Doe, Jane | PRD-2 | 22 | 0.75 | 20 | -1 | -1 | -1 | 0 | 0 | -")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitsStation s;
        // OK is disabled until some change box is ticked.
        EXPECT_FALSE(s.form.OKBut->isEnabled());
        c.set(s.form);
        EXPECT_TRUE(s.form.OKBut->isEnabled());
        // One answer for the one confirmation question.
        s.ui.boxAnswers = {BoxAnswer::Ok};
        s.form.OKBut->click();
        // Matched exactly, leading space included.
        EXPECT_EQ(s.ui.boxes.back().text, QStringLiteral(" Are you sure you want to change the limits?"));
        EXPECT_EQ(s.file(), c.file);
        // The OK path leaves NameModRot1.txt in the folder. The SetDefaults test checks that it is
        // absent when nothing was stored.
        EXPECT_TRUE(s.folder.exists(QStringLiteral("NameModRot1.txt")));
        // A stored change closes the window.
        EXPECT_FALSE(s.form.isVisible());
    }
}

TEST(LimitsForm, ShowsTheFirstEmployeeAndSetDefaultsChangesOnlyTheBoxes)
{
    LimitsStation s;
    EXPECT_EQ(s.form.windowTitle(), QStringLiteral("Change all limits"));
    EXPECT_EQ(s.form.WristHiText->text(), QStringLiteral("10"));
    // Rick's values fill the boxes; his wrist low of 0 is shown as DipSw.
    EXPECT_EQ(s.form.WristLoText->text(), QStringLiteral("DipSw"));
    EXPECT_EQ(s.form.FootLoText->text(), QStringLiteral("1"));
    EXPECT_TRUE(s.form.SetDefaultsBut->isDefault());

    // SetDefaults fills the boxes, ticks both strap boxes and explains DipSw in a message. OK
    // stays disabled and no file is written.
    s.form.SetDefaultsBut->click();
    for (const QLineEdit* box : {s.form.WristHiText, s.form.WristLoText, s.form.FootHiText, s.form.FootLoText})
        EXPECT_EQ(box->text(), QStringLiteral("DipSw"));
    EXPECT_TRUE(s.form.WristCheck1->isChecked());
    EXPECT_TRUE(s.form.FootCheck1->isChecked());
    EXPECT_EQ(s.ui.boxes.back().text, QStringLiteral("Setting the limits to DipSw will automatically use the limits "
                                                     "that are set into the combo meter DIP switches."));
    EXPECT_FALSE(s.form.OKBut->isEnabled());
    EXPECT_FALSE(s.folder.exists(QStringLiteral("NameModRot1.txt")));
}

TEST(LimitsForm, CancelAtTheQuestionKeepsTheWindowOpen)
{
    LimitsStation s;
    s.form.WristHiText->setText(QStringLiteral("50"));
    s.form.ChangeWristHiCheck1->click();
    // Cancel at the question leaves the typed value in its box and the names file as built from
    // Employees.
    s.ui.boxAnswers = {BoxAnswer::Cancel};
    s.form.OKBut->click();
    EXPECT_TRUE(s.form.isVisible());
    EXPECT_EQ(s.form.WristHiText->text(), QStringLiteral("50"));
    EXPECT_EQ(s.file(), NamesSummary(Employees));
}

TEST(LimitsForm, LimitsChangedWhileAnotherStationRewritesTheFileKeepBothChanges)
{
    LimitsStation s;
    // Built after the station loaded, so the other process reads the same file the form read.
    test::RenamingStation other(s.folder, QStringLiteral("PRD-2"), QStringLiteral("Janet"));
    // The rename runs while the question is open: after this station read the file and before it
    // writes.
    s.user.beforeAnswer = [&](const QString&) { EXPECT_TRUE(other.renameNow()); };
    s.form.FootLoText->setText(QStringLiteral("0.5"));
    s.form.ChangeFootLoCheck1->click();
    s.ui.boxAnswers = {BoxAnswer::Ok};
    s.form.OKBut->click();
    // Both changes survive: a 0.5 foot low for everyone, and Jane renamed Janet. Rick's update
    // flag turns -1 because his foot low was 1.
    EXPECT_EQ(s.file(), (QStringList{QStringLiteral("Roe, Rick | PRD-1 | 11 | 0 | 10 | 0.5 | 50 | -1 | -1 | -1 | -"),
                                     QStringLiteral("Doe, Janet | PRD-2 | 22 | 0.75 | 20 | 0.5 | -1 | -1 | 0 | -1 | -")}));
    // The in-memory table holds the other station's rename after the write too.
    EXPECT_EQ(s.program.employees[1].EmpFirstName, QStringLiteral("Janet"));
}

}  // namespace
}  // namespace korvale
