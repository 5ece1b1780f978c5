#pragma once

#include <functional>

namespace korvale {

class NameForm;
class Program;

// The windows behind the Setup menu, which app makes. A modal window's function returns
// once the window has closed, by any of its buttons; a modeless one's returns at once. An
// item whose window is not given stays disabled.
struct SetupWindows {
    std::function<void()> ModForm;        // the employee editor
    std::function<void()> CertExForm;
    std::function<void()> LimitsForm;     // modeless
    std::function<void()> DirForm;        // writes and reads the settings file itself
    std::function<void()> Configform;
    std::function<void()> SelConfigForm;
    std::function<void()> DbForm;
    std::function<void()> DbLogFrm;
    std::function<void()> UnKnowFo;
    std::function<void()> StationForm;    // the station configuration
    std::function<void()> SmtpForm;
};

// Puts the Setup menu commands on the main window's items. Each
// passes the administrator gate and opens its window; once a setup window has closed, by OK
// or by Cancel, the command brings KORVALE.INI, the settings read from it, the employees and
// the main window in line with what the window left in memory.
void InstallSetupMenu(NameForm& form, Program& program, SetupWindows windows);

}  // namespace korvale
