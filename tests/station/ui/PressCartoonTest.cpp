/*
 * Tests for two windows driven through MeterStation: the press-button prompt (PressForm) and the
 * strap results (CartoonForm). PressForm shows only the prompts the employee's required straps
 * call for. It marks a test as in progress for as long as it is loaded, and it steps a frame
 * animation on each timer tick. CartoonForm alternates each failing strap between its OK picture
 * and its result picture. The tests call the timer slots directly instead of waiting for real
 * ticks. The last test checks where the results window and the pictures stand next to each other,
 * depending on screen width.
 */
#include "station/ui/CartoonForm.h"

#include "common/ui/WindowSizing.h"
#include "station/ui/PressForm.h"

#include "MeterStation.h"
#include "platform/StringTable.h"
#include "station/ui/FormLook.h"
#include "station/ui/RS232Form.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::MeterStation;

// Each case gives the wrist and foot "required" flags and which prompt labels are then visible.
TEST(PressForm, ThePromptsFollowTheRequiredStraps)
{
    const struct {
        Flag wrist, foot;
        bool plug, step, rocker;
    } cases[] = {
        {FlagTrue, FlagTrue, true, true, false},
        {FlagFalse, FlagFalse, false, false, true},
        {FlagFalse, FlagTrue, false, true, false},
        {FlagTrue, FlagFalse, true, false, false},
    };
    for (const auto& c : cases) {
        MeterStation s;
        s.jane().EmpWristRequired = c.wrist;
        s.jane().EmpFootRequired = c.foot;
        PressForm& press = s.meter->pressForm();
        EXPECT_EQ(press.windowTitle(), QStringLiteral("Press Button"));
        EXPECT_EQ(press.Label166->text(), QStringLiteral("Please plug in wrist strap"));
        // Label166 keeps the wrist prompt text even while hidden, so only its visibility follows
        // the wrist flag. The rocker prompt shows only when neither strap is required. Label169
        // shows in every case.
        EXPECT_EQ(!press.Label166->isHidden(), c.plug);
        EXPECT_EQ(!press.Label167->isHidden(), c.step);
        EXPECT_EQ(!press.Label168->isHidden(), c.rocker);
        EXPECT_FALSE(press.Label169->isHidden());
    }
}

TEST(PressForm, AChineseStationHasAnEnglishCaptionAndChinesePrompts)
{
    MeterStation s;
    s.t.program.language.LanguageOffset = 400;
    s.t.program.language.ChineseLanguage = FlagTrue;
    PressForm& press = s.meter->pressForm();
    EXPECT_EQ(press.windowTitle(), QStringLiteral("Press Button"));
    // The prompt is station string 569, which is 400 above the label's number 169, while the
    // caption stays in English.
    EXPECT_EQ(press.Label169->text(), LoadStationString(569));
}

// Loading the form through pressForm() sets TestInProgress to 1 and starts a 100 ms timer.
// UnloadPressForm sets it back to 0.
TEST(PressForm, ItsLifeIsTheTestInProgress)
{
    MeterStation s;
    EXPECT_EQ(s.t.program.test.TestInProgress, 0);
    PressForm& press = s.meter->pressForm();
    EXPECT_EQ(s.t.program.test.TestInProgress, 1);
    EXPECT_TRUE(press.Timer1->isActive());
    EXPECT_EQ(press.Timer1->interval(), 100);
    s.meter->UnloadPressForm();
    EXPECT_EQ(s.t.program.test.TestInProgress, 0);
    EXPECT_FALSE(s.meter->pressFormLoaded());
}

// Which of its pictures the window shows; -1 for none of them.
int shownPicture(const PressForm& press)
{
    // A pixmap's cacheKey is equal only for copies of the same pixmap, so a match shows which
    // frame MainImage was given. Null frames are skipped so they never match.
    const qint64 shown = press.MainImage->pixmap().cacheKey();
    for (int number = 0; number < PressFrameCount; ++number) {
        if (!press.Image1[size_t(number)].isNull() && press.Image1[size_t(number)].cacheKey() == shown)
            return number;
    }
    return -1;
}

TEST(PressForm, TheAnimationClimbsHoldsAndFallsInTwentyTicks)
{
    MeterStation s;
    PressForm& press = s.meter->pressForm();
    // Twenty ticks per round: the frames climb 1 to 3, hold 4 for eleven ticks, fall 3 to 1, then
    // show 0 for three ticks (3 + 11 + 3 + 3).
    const int pictures[] = {1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0};
    // The second round shows the same pictures: each round ends where the first began.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (int expected : pictures) {
            press.Timer1_Timer();
            EXPECT_EQ(shownPicture(press), expected);
        }
    }
}

TEST(CartoonForm, FailingStrapsBlinkBetweenTheirOkAndTheirResultPicture)
{
    MeterStation s;
    TestOutcome outcome;
    // "Wlo" and "Rhi" mark the wrist low and the right foot high. "L- " counts as passing, so the
    // left OK picture stays on in both phases.
    outcome.WristStatus = QStringLiteral("Wlo");
    outcome.LeftStatus = QStringLiteral("L- ");
    outcome.RightStatus = QStringLiteral("Rhi");
    CartoonForm& cartoon = s.meter->cartoonForm();
    cartoon.showStrapResults(outcome);
    EXPECT_EQ(cartoon.windowTitle(), QStringLiteral("Results"));
    EXPECT_TRUE(cartoon.Timer1->isActive());
    // The pictures blink every 500 ms.
    EXPECT_EQ(cartoon.Timer1->interval(), 500);

    const auto shown = [](QLabel* label) { return !label->isHidden(); };
    for (int blink = 0; blink < 3; ++blink) {
        cartoon.Timer1_Timer();  // odd: every OK picture
        EXPECT_TRUE(shown(cartoon.ImageWOK) && shown(cartoon.ImageLOK) && shown(cartoon.ImageROK));
        for (QLabel* failed : {cartoon.ImageWLO, cartoon.ImageWHI, cartoon.ImageLLO, cartoon.ImageLHI,
                               cartoon.ImageRLO, cartoon.ImageRHI})
            EXPECT_FALSE(shown(failed));

        // Only the failing strap's matching picture appears: WLO for "Wlo" and RHI for "Rhi".
        // Their OK pictures are hidden, and the other result pictures stay hidden.
        cartoon.Timer1_Timer();  // even: the failures
        EXPECT_FALSE(shown(cartoon.ImageWOK));
        EXPECT_TRUE(shown(cartoon.ImageWLO));
        EXPECT_FALSE(shown(cartoon.ImageWHI));
        EXPECT_TRUE(shown(cartoon.ImageLOK));
        EXPECT_FALSE(shown(cartoon.ImageLLO) || shown(cartoon.ImageLHI));
        EXPECT_FALSE(shown(cartoon.ImageROK));
        EXPECT_TRUE(shown(cartoon.ImageRHI));
    }
}

TEST(CartoonForm, BlinkingGoesOnForHours)
{
    MeterStation s;
    TestOutcome outcome;
    outcome.WristStatus = QStringLiteral("Whi");
    CartoonForm& cartoon = s.meter->cartoonForm();
    cartoon.showStrapResults(outcome);
    // 70000 half-second ticks are about 9.7 hours. After that many calls the pattern must still
    // alternate, with even ticks showing the failure.
    for (int tick = 1; tick <= 70000; ++tick)
        cartoon.Timer1_Timer();
    EXPECT_FALSE(cartoon.ImageWHI->isHidden());  // an even tick
    cartoon.Timer1_Timer();
    EXPECT_FALSE(cartoon.ImageWOK->isHidden());
    EXPECT_TRUE(cartoon.ImageWHI->isHidden());
    cartoon.Timer1_Timer();
    EXPECT_FALSE(cartoon.ImageWHI->isHidden());
}

// Reports whether any pixel is not white, meaning something was painted. An empty pixmap counts as
// not drawn.
bool drawn(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Qt::white)
                return true;
        }
    }
    return false;
}

TEST(CartoonForm, ThePicturesAreDrawnAndTellTheStatesApart)
{
    MeterStation s;
    CartoonForm& cartoon = s.meter->cartoonForm();
    for (QLabel* picture : {cartoon.ImageWOK, cartoon.ImageWLO, cartoon.ImageWHI, cartoon.ImageLOK, cartoon.ImageLLO,
                            cartoon.ImageLHI, cartoon.ImageROK, cartoon.ImageRLO, cartoon.ImageRHI})
        EXPECT_TRUE(drawn(picture->pixmap()));
    // Each state's picture must differ from the others for the same strap, so the states can be
    // told apart.
    EXPECT_NE(cartoon.ImageWOK->pixmap().toImage(), cartoon.ImageWLO->pixmap().toImage());
    EXPECT_NE(cartoon.ImageWLO->pixmap().toImage(), cartoon.ImageWHI->pixmap().toImage());
    EXPECT_NE(cartoon.ImageLOK->pixmap().toImage(), cartoon.ImageLHI->pixmap().toImage());
    EXPECT_NE(cartoon.ImageROK->pixmap().toImage(), cartoon.ImageRLO->pixmap().toImage());

    PressForm& press = s.meter->pressForm();
    for (const QPixmap& frame : press.Image1)
        EXPECT_TRUE(drawn(frame));
    // The first and last animation frames must differ.
    EXPECT_NE(press.Image1[0].toImage(), press.Image1[4].toImage());
}

TEST(CartoonForm, TheWindowsStandSideBySideOnAWideScreen)
{
    MeterStation s;
    RS232Form& window = s.startTest();
    CartoonForm& cartoon = s.meter->cartoonForm();
    // 12000 twips is the width that decides the layout. On a wide screen the results window stands
    // right of the pictures' design area or of the press window, whichever is further right. The
    // pictures sit just below the press window. On a narrower screen the window keeps its design
    // left, and the pictures' bottom edge lines up with the window's bottom edge.
    if (screenWidthTwips(&window) >= 12000) {
        // Right of the pictures and of the press-button window, whichever reaches further.
        const int pressRight = FrameWithTitleBar(&s.meter->pressForm()).right() + 1;
        EXPECT_EQ(window.x(), std::max(twips(CartoonForm::DesignLeft + CartoonForm::DesignWidth), pressRight));
        EXPECT_EQ(cartoon.y(), FrameWithTitleBar(&s.meter->pressForm()).bottom() + 1);
    } else {
        EXPECT_EQ(window.x(), twips(RS232Form::DesignLeft));
        EXPECT_EQ(cartoon.frameGeometry().bottom(), window.frameGeometry().bottom());
    }
}

}  // namespace
}  // namespace korvale
