#pragma once

namespace korvale {

class NameForm;
class Program;

// File > "Minimize": at once when the employees may minimise the main window, else behind the
// administrator password. File > "Exit" is the main window's own.
void InstallFileMenu(NameForm& form, Program& program);

}  // namespace korvale
