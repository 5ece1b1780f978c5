// File > Minimize: without the password when the employees may minimise, else behind it.
#include "setup/ui/FileMenu.h"

#include "SetupStation.h"

#include <QAction>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Each case builds a fresh station with an admin password set, then queues the password answers
// before the menu item is triggered.
TEST(FileMenu, MinimizeAsksThePasswordOnlyWhenTheEmployeesMayNotMinimise)
{
    const struct {
        const char* name;
        bool allowMinimize;
        // nullopt answers the prompt as cancelled, and the window then stays as it was.
        std::vector<std::optional<QString>> answers;
        bool minimised;
    } cases[] = {
        {"allowed", true, {}, true},
        {"password", false, {QStringLiteral("Adm1n")}, true},
        {"cancelled", false, {std::nullopt}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SetupStation station;
        station.setAdminPassword();
        station.program.settings.AllowMinimize = c.allowMinimize ? FlagTrue : FlagFalse;
        InstallFileMenu(station.form, station.program);
        station.form.show();
        station.t.ui.passwordAnswers.assign(c.answers.begin(), c.answers.end());
        station.form.mnuMinimizw->trigger();

        // One prompt is made for each queued answer, so the allowed case is shown to ask for none.
        EXPECT_EQ(station.t.ui.passwordPrompts.size(), c.answers.size());
        EXPECT_EQ(station.form.isMinimized(), c.minimised);
    }
}

}  // namespace
}  // namespace korvale
