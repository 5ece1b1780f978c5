#include "mail/ui/SchedulerMenu.h"

#include "mail/ui/AutoFrm.h"
#include "station/ui/NameForm.h"

#include <QLineEdit>

namespace korvale {

void InstallScheduler(NameForm& form, Program& program, AutoFrm& autoFrm)
{
    form.setMenuCommand(form.mnuAutoGen, [&program, &autoFrm] { mnuAutoGen_Click(program, autoFrm); });
    autoFrm.badgeEntry = [&form]() -> QWidget* {
        return form.NameOrIDTextN->isVisible() ? form.NameOrIDTextN : nullptr;
    };
    // Start-up shows it once the settings are read, which alone say whether it was running.
    form.setShowScheduler([&autoFrm](bool minimised) { StartSchedulerWithProgram(autoFrm, minimised); });
}

}  // namespace korvale
