#pragma once

#include <QString>

namespace korvale {

class NameForm;
class Program;

// A hidden aid for looking at the windows without a person at the station (scripts/screenshots):
// after start-up it saves main-window.png, test-window.png (a test of the first employee),
// screen.png (the whole screen) and badge-entry.png (the main window set up for badges) into
// `folder`, unloads the main window and returns the program's exit status. Only the program
// the tests drive, korvale_with_test_seams, has it.
int TakeScreenshots(Program& program, NameForm& form, const QString& folder);

}  // namespace korvale
