/*
 * Runs the Setup command for the station configuration window: it returns at once if the
 * administrator password check fails, otherwise shows the window, then writes the settings file
 * and rearranges the main window.
 */
#include "server/ui/StationConfigurationCommand.h"

#include "common/AdminGate.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "server/ui/StationForm.h"
#include "station/ui/NameForm.h"

namespace korvale {

void mnuMultipleReaders_Click(NameForm& form, Program& program, const ShowInViewer& viewer)
{
    if (!CheckPassWord(program.adminSession()))
        return;
    {
        // The inner block destroys the window before the settings are written and the main screen
        // is arranged again.
        StationForm window(program, viewer, &form);
        window.exec();
    }
    WriteSettingsFile(program.settingsStore());
    form.ArrangeMainScreen();
}

void InstallStationConfiguration(NameForm& form, Program& program, ShowInViewer viewer)
{
    form.setMenuCommand(form.mnuMultipleReaders, [&form, &program, viewer = std::move(viewer)] {
        mnuMultipleReaders_Click(form, program, viewer);
    });
}

}  // namespace korvale
