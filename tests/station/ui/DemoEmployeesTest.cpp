#include "IdentStation.h"
#include "common/SettingsFile.h"
#include "station/ReadingCheck.h"
#include "station/ui/SimForm.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace korvale {
namespace {

QByteArray demoFile(const char* name)
{
    QFile file(QStringLiteral(KORVALE_DEMO_FOLDER) + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A new user's first tests: the demo settings and employees, and the simulator's reply as it
// opens, sent unchanged. Among the employees whose feet are tested some must pass and some
// fail, or the demo shows only one outcome and hides what the limits do.
TEST(Demo, TheSimulatorsFirstReplyPassesSomeDemoEmployeesAndFailsOthers)
{
    test::IdentStation s;
    s.folder.write(QStringLiteral("KORVALE.INI"), demoFile("KORVALE.INI"));
    s.folder.write(QStringLiteral("Names.txt"), demoFile("Names.txt"));
    ReadSettingsFile(s.program);
    ASSERT_TRUE(ReadNamesFile(s.program.names(), s.program.messages()));
    ASSERT_EQ(s.program.settings.Simulation, FlagTrue);

    s.simulator->show();
    const SimForm* shown = test::shownSimulator();
    ASSERT_NE(shown, nullptr);
    const SimForm& sim = *shown;
    QStringList passed;
    QStringList failed;
    for (qint32 i = 0; i < s.employees().EmployeeCount(); ++i) {
        const EmployeeRecord& employee = s.employees()[i];
        if (employee.EmpFootRequired == 0)
            continue;
        const SimulatedReply reply =
            SimulateMeterReply(sim.WristText->text(), sim.LeftText->text(), sim.RightText->text(),
                               sim.ComFailCheck1->isChecked(), sim.rockerPosition(), &employee);
        const ReadingCheck check = CheckReadings(reply.MeterInput, employee, s.program.settings);
        ASSERT_TRUE(check.judged()) << qPrintable(reply.MeterInput);
        (check.outcome.ResultCode == ResultPassed ? passed : failed).append(employee.EmpFullName);
    }
    EXPECT_FALSE(passed.isEmpty()) << "all fail: " << qPrintable(failed.join(QStringLiteral("; ")));
    EXPECT_FALSE(failed.isEmpty()) << "all pass: " << qPrintable(passed.join(QStringLiteral("; ")));
}

}  // namespace
}  // namespace korvale
