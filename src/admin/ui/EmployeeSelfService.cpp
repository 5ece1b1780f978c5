/*
 * Hooks the meter's self-service entry to the sick-time editor, which opens on the meter's program
 * with the given viewer and no parent window.
 */
#include "admin/ui/EmployeeSelfService.h"

#include "admin/ui/SickForm.h"
#include "station/ui/MeterPort.h"
#include "station/ui/SelfService.h"

namespace korvale {

void InstallEmployeeSelfService(MeterPort& meter, ShowInViewer viewer)
{
    Program& program = meter.program();
    InstallSelfService(meter, [&program, viewer = std::move(viewer)] { ShowSickForm(program, viewer, nullptr); });
}

}  // namespace korvale
