#pragma once

#include "common/TextViewer.h"

namespace korvale {

class MeterPort;

// Fills the test window's self-service hooks of `meter`, with this subsystem's leave editor
// behind "Modify &Sick time"; `viewer` shows the editor's help and yearly summary.
void InstallEmployeeSelfService(MeterPort& meter, ShowInViewer viewer);

}  // namespace korvale
