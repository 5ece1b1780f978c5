#pragma once

#include "FakeClock.h"
#include "ProgramFolder.h"
#include "ScriptedUserInteraction.h"
#include "common/Program.h"
#include "platform/LocaleFormats.h"

namespace korvale::test {

// A program in its own folder, with a fake clock, scripted user interaction and the
// United States locale forms.
struct TestProgram {
    ProgramFolder folder;
    FakeClock clock;
    ScriptedUserInteraction ui;
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program{clock, ui, formats};

    // Defaults, corrections and paths as after a start without a settings file.
    TestProgram();
};

}  // namespace korvale::test
