/*
 * Installs the station self-service on the meter, with an action that shows the sick form for the
 * meter's program in the given viewer.
 */
#include "admin/EmployeeSelfService.h"

#include "admin/SickForm.h"
#include "station/MeterPort.h"
#include "station/SelfService.h"

namespace korvale {

void InstallEmployeeSelfService(MeterPort& meter, ShowInViewer viewer)
{
    Program& program = meter.program();
    InstallSelfService(meter, [&program, viewer = std::move(viewer)] { ShowSickForm(program, viewer, nullptr); });
}

}  // namespace korvale
