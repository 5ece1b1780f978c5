/*
 * Tests the meter simulator in two layers. SimulateMeterReply turns three text boxes, a
 * communication-failure flag, the rocker position and optional employee limits into the meter's
 * fixed 71-character reply. SimForm, which identification opens when Simulation is on, feeds that
 * reply into the evaluation when Simulate is clicked; the evaluation judges the readings, logs the
 * result and closes the simulator, reopening it for a retest. SimStation tests an employee who
 * needs neither strap, so the rocker position alone decides which readings count.
 */
#include "station/ui/SimForm.h"

#include "IdentStation.h"
#include "station/ui/RS232Form.h"
#include "station/ReadingCheck.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using test::IdentStation;

// The builder sets no limits of its own, so the reply shows the automatic limits 00.50–10.00 for
// the wrist and 00.75–50.00 for the feet.
EmployeeRecord automaticLimits()
{
    return EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
}

TEST(SimulatedReply, TheReplyHasTheMetersFixedFormAndVerdicts)
{
    const EmployeeRecord automatic = automaticLimits();
    EmployeeRecord own = automatic;
    // Wrist limits 0 and 9999 (exempt) and foot limits 1 and 150.
    own.EmpWristMin = 0;      // 0 is a limit of its own, not the meter's
    own.EmpWristMax = 9999;   // exempt
    own.EmpFootMin = 1;
    own.EmpFootMax = 150;
    EmployeeRecord zeroHigh = automatic;
    // Foot limits 0.75 to 50 at the Foot position: L=30.12 is OK and R=50.45 is HI, while W is
    // "--" because that position does not measure the wrist. At Mid and None all three show "--".
    zeroHigh.EmpWristMax = 0;
    zeroHigh.EmpFootMax = 0;

    const struct {
        const char* wrist;
        const char* left;
        const char* right;
        bool comFail;
        RockerPosition position;
        const EmployeeRecord* employee;
        const char* reply;
    } cases[] = {
        {"5.67", "30.12", "50.45", false, RockerPosition::Foot, &automatic,
         "W=05.67M=--, L=30.12M=OK, R=50.45M=HI, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"5.67", "30.12", "50.45", false, RockerPosition::Wrist, &automatic,
         "W=05.67M=OK, L=30.12M=--, R=50.45M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"5.67", "30.12", "50.45", false, RockerPosition::Mid, &automatic,
         "W=05.67M=--, L=30.12M=--, R=50.45M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"5.67", "30.12", "50.45", false, RockerPosition::None, &automatic,
         "W=05.67M=--, L=30.12M=--, R=50.45M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"0.2", "0.5", "1", false, RockerPosition::Wrist, &automatic,
         "W=00.20M=LO, L=00.50M=--, R=01.00M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"12", "0.5", "1", false, RockerPosition::Foot, &automatic,
         "W=12.00M=--, L=00.50M=LO, R=01.00M=OK, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"12", "1", "1", false, RockerPosition::Wrist, &automatic,
         "W=12.00M=HI, L=01.00M=--, R=01.00M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        // Above the meter's range: 99.99, high for a foot and for a wrist limit below it.
        {"120", "120", "5", false, RockerPosition::Wrist, &automatic,
         "W=99.99M=HI, L=99.99M=--, R=05.00M=--, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"120", "120", "5", false, RockerPosition::Foot, &own,
         "W=99.99M=--, L=99.99M=HI, R=05.00M=OK, 00.00M<W<99.98M, 01.00M<F<99.98M"},
        // The employee's own limits; a wrist low limit of 0 is 0, a foot high limit above the
        // range is written as the range's top; the exempt wrist limit too.
        {"0", "2", "3", false, RockerPosition::Wrist, &own,
         "W=00.00M=OK, L=02.00M=--, R=03.00M=--, 00.00M<W<99.98M, 01.00M<F<99.98M"},
        {"99.99", "2", "3", false, RockerPosition::Wrist, &own,
         "W=99.99M=OK, L=02.00M=--, R=03.00M=--, 00.00M<W<99.98M, 01.00M<F<99.98M"},
        // A high limit of 0 is automatic.
        {"5.67", "30.12", "50.45", false, RockerPosition::Foot, &zeroHigh,
         "W=05.67M=--, L=30.12M=OK, R=50.45M=HI, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        {"5.67", "30.12", "50.45", true, RockerPosition::Foot, &automatic,
         "X=05.67M=--, L=30.12M=OK, R=50.45M=HI, 00.50M<W<10.00M, 00.75M<F<50.00M"},
        // A box that holds no number reads as 0.
        {"abc", "", "7x", false, RockerPosition::Foot, nullptr,
         "W=00.00M=--, L=00.00M=LO, R=07.00M=OK, 00.50M<W<10.00M, 00.75M<F<50.00M"},
    };
    for (const auto& c : cases) {
        const SimulatedReply reply =
            SimulateMeterReply(QString::fromLatin1(c.wrist), QString::fromLatin1(c.left), QString::fromLatin1(c.right),
                               c.comFail, c.position, c.employee);
        EXPECT_EQ(reply.MeterInput, QString::fromLatin1(c.reply)) << c.wrist << " " << c.left << " " << c.right;
        // Each reading part, such as "W=05.67M=--, ", is 13 characters, so three make 39. The
        // limit parts add 17 and 15, for 71 in all.
        EXPECT_EQ(reply.MeterInput.size(), 71);
    }

    // The returned limits keep the exempt wrist high of 9999, but a foot high of 150 comes back as
    // the range's top, 99.98.
    const SimulatedReply limits = SimulateMeterReply({}, {}, {}, false, RockerPosition::Foot, &own);
    EXPECT_FLOAT_EQ(limits.WristLimitLo, 0.0f);
    EXPECT_FLOAT_EQ(limits.WristLimitHi, 9999.0f);
    EXPECT_FLOAT_EQ(limits.FootLimitLo, 1.0f);
    EXPECT_FLOAT_EQ(limits.FootLimitHi, 99.98f);
}

// A simulated station testing Jane Doe, who needs neither strap, so that the rocker position
// decides what counts.
struct SimStation : IdentStation {
    // Starting Jane with Simulation on opens the test window and the simulator together.
    SimStation()
    {
        program.settings.Simulation = FlagTrue;
        EmployeeRecord jane = automaticLimits();
        jane.EmpWristRequired = 0;
        jane.EmpFootRequired = 0;
        writeNames({jane});
        program.employees.CurrentEmployee = 0;
        identification->StartEmployee(ExpiredIdRefusal::MessageBox);
    }

    SimForm& sim()
    {
        SimForm* shown = test::shownSimulator();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
};

TEST(SimForm, OpensWithTheDesignValuesAndNoRockerPosition)
{
    SimStation s;
    SimForm& sim = s.sim();
    EXPECT_EQ(sim.windowTitle(), QStringLiteral("Simulate Test Button Press"));
    EXPECT_EQ(sim.WristText->text(), QStringLiteral("5.67"));
    EXPECT_EQ(sim.LeftText->text(), QStringLiteral("30.12"));
    EXPECT_EQ(sim.RightText->text(), QStringLiteral("50.45"));
    EXPECT_FALSE(sim.ComFailCheck1->isChecked());
    EXPECT_EQ(sim.rockerPosition(), RockerPosition::None);
    EXPECT_TRUE(sim.SimulateBut->isDefault());
}

TEST(SimForm, EachRockerPositionGivesItsReplyAndJudgement)
{
    const struct {
        QRadioButton* SimForm::*option;
        const char* reply;
        const char* statuses;  // wrist, left, right
        bool passed;
    } cases[] = {
        {&SimForm::WristOption1, "W=05.67M=OK, L=30.12M=--, R=50.45M=--, 00.50M<W<10.00M, 00.75M<F<50.00M",
         "WokL- R- ", true},
        {&SimForm::FootOption1, "W=05.67M=--, L=30.12M=OK, R=50.45M=HI, 00.50M<W<10.00M, 00.75M<F<50.00M",
         "W- LokRhi", false},
        {&SimForm::MidOption1, "W=05.67M=--, L=30.12M=--, R=50.45M=--, 00.50M<W<10.00M, 00.75M<F<50.00M",
         "WokLokRhi", false},
    };
    for (const auto& c : cases) {
        SimStation s;
        (s.sim().*c.option)->setChecked(true);
        s.sim().SimulateBut->click();

        const CurrentTest& test = s.program.test;
        EXPECT_EQ(test.ComFailFlag, FlagFalse);
        EXPECT_EQ(test.WristStatus + test.LeftStatus + test.RightStatus, QString::fromLatin1(c.statuses));
        EXPECT_EQ(test.ResultCode == ResultPassed, c.passed);
        ASSERT_NE(s.meter->testWindow(), nullptr);
        EXPECT_EQ(s.meter->testWindow()->RSinLabel->text(), QString::fromLatin1(c.reply));
        ASSERT_EQ(s.logLines().size(), 1);
        EXPECT_TRUE(s.logLines()[0].startsWith(QStringLiteral("Doe, Jane")));
        // The evaluation closed the simulator; a retest opens it afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.passed) {
            EXPECT_EQ(test::shownSimulator(), nullptr);
        } else {
            ASSERT_NE(test::shownSimulator(), nullptr);
            EXPECT_EQ(test::shownSimulator()->rockerPosition(), RockerPosition::None);
        }
    }
}

TEST(SimForm, ComFailMakesTheEvaluationReportACommunicationFailure)
{
    SimStation s;
    s.sim().FootOption1->setChecked(true);
    s.sim().ComFailCheck1->setChecked(true);
    s.sim().SimulateBut->click();

    // The failure replaces the reply's leading W with X. The result is ComFail, the log shows
    // asterisks for the readings, and the wrist result shows NoResultCaption.
    EXPECT_TRUE(s.meter->testWindow()->RSinLabel->text().startsWith(QStringLiteral("X=05.67")));
    EXPECT_EQ(s.program.test.ComFailFlag, FlagTrue);
    EXPECT_EQ(s.program.test.ResultCode, ResultComFail);
    ASSERT_EQ(s.logLines().size(), 1);
    EXPECT_TRUE(s.logLines()[0].endsWith(QStringLiteral("ComFail, *, *,     *,     *,     *")));
    EXPECT_EQ(s.meter->testWindow()->WristResultLabel->text(), QString(NoResultCaption));
}

TEST(SimForm, AReadingAboveTheRangeShowsTheMetersTopReading)
{
    SimStation s;
    SimForm& sim = s.sim();  // closed by the evaluation, deleted once its click has returned
    sim.FootOption1->setChecked(true);
    sim.LeftText->setText(QStringLiteral("120"));
    sim.SimulateBut->click();
    // The 120 typed is written back into the box as 99.99, the meter's top reading, which is high
    // against the foot limit.
    EXPECT_EQ(sim.LeftText->text(), QStringLiteral("99.99"));
    EXPECT_TRUE(s.meter->testWindow()->RSinLabel->text().startsWith(QStringLiteral("W=05.67M=--, L=99.99M=HI")));
    EXPECT_EQ(s.program.test.LeftStatus, QStringLiteral("Lhi"));
}

TEST(SimForm, EscOnTheSimulateButtonEndsTheTest)
{
    SimStation s;
    ASSERT_NE(s.meter->testWindow(), nullptr);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(s.sim().SimulateBut, &esc);
    // Escape closes both windows without writing a log line.
    EXPECT_EQ(s.meter->testWindow(), nullptr);
    EXPECT_EQ(test::shownSimulator(), nullptr);
    EXPECT_TRUE(s.logLines().isEmpty());

    // Enter presses Simulate, the window's default button.
    SimStation t;
    t.sim().WristOption1->setChecked(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in a text box triggers the default button, so one test is logged.
    QCoreApplication::sendEvent(t.sim().WristText, &enter);
    EXPECT_EQ(t.logLines().size(), 1);
}

TEST(SimForm, AnExemptEmployeePassesInSimulation)
{
    IdentStation s;
    s.program.settings.Simulation = FlagTrue;
    EmployeeRecord exempt = automaticLimits();
    // A wrist high limit of 9999 marks the employee exempt, and a wrist reading passes.
    exempt.EmpWristMax = 9999;
    s.writeNames({exempt});
    s.program.employees.CurrentEmployee = 0;
    s.identification->StartEmployee(ExpiredIdRefusal::MessageBox);
    SimForm* sim = test::shownSimulator();
    ASSERT_NE(sim, nullptr);
    sim->WristOption1->setChecked(true);
    sim->SimulateBut->click();
    EXPECT_EQ(s.program.test.ComFailFlag, FlagFalse);
    EXPECT_EQ(s.program.test.ResultCode, ResultPassed);
}

}  // namespace
}  // namespace korvale
