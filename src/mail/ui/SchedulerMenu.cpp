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
    StartSchedulerWithProgram(program, autoFrm);
}

}  // namespace korvale
