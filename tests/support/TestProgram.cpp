/*
 * Fills the program's settings through ReadSettingsFile with a callback that does nothing.
 */
#include "TestProgram.h"

#include "common/SettingsReading.h"

namespace korvale::test {

TestProgram::TestProgram()
{
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
}

}  // namespace korvale::test
