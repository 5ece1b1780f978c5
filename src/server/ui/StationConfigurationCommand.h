#pragma once

#include "common/TextViewer.h"

namespace korvale {

class NameForm;
class Program;

// Setup > "Multiple reader configuration": behind the administrator password, the station
// configuration window, modal; once it has closed, by OK or Cancel, KORVALE.INI is written and
// the main window arranged again, which restarts the station server on the new stations.
void mnuMultipleReaders_Click(NameForm& form, Program& program, const ShowInViewer& viewer);

// Gives the main window's menu item its command; `viewer` shows the window's help.
void InstallStationConfiguration(NameForm& form, Program& program, ShowInViewer viewer);

}  // namespace korvale
