#pragma once

namespace korvale {

class AutoFrm;
class NameForm;
class Program;

// Puts the scheduler window on the main window: "Auto Generate Email" of the Reports menu
// shows it behind the administrator password, a scheduled run hands the focus back to the
// main window's typed-entry box, and the main window's start-up starts the scheduler again
// when it was running when the program last ended. `autoFrm` lives as long as the main window.
void InstallScheduler(NameForm& form, Program& program, AutoFrm& autoFrm);

}  // namespace korvale
