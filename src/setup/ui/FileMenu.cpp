/*
 * Binds the main window's Minimize item: it minimises at once when the settings allow it,
 * otherwise only after CheckPassWord succeeds.
 */
#include "setup/ui/FileMenu.h"

#include "common/AdminGate.h"
#include "common/Program.h"
#include "station/ui/NameForm.h"

#include <QAction>

namespace korvale {

void InstallFileMenu(NameForm& form, Program& program)
{
    form.setMenuCommand(form.mnuMinimizw, [&form, &program] {
        if (!program.settings.AllowMinimize && !CheckPassWord(program.adminSession()))
            return;
        form.setWindowState(form.windowState() | Qt::WindowMinimized);
    });
}

}  // namespace korvale
