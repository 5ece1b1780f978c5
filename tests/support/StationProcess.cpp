/*
 * Sets up a station test's program with one current employee named after the station and a passed
 * test of the wrist and both side straps.
 */
#include "StationProcess.h"

#include "EmployeeBuilder.h"
#include "common/Program.h"

namespace korvale::test {

void setUpStationTests(Program& program, const QString& number, const QString& firstName)
{
    program.employees.append(EmployeeBuilder().names(QStringLiteral("Station") + number, firstName).build());
    // Index 0 is the appended employee only when the list started empty.
    program.employees.CurrentEmployee = 0;
    CurrentTest& test = program.test;
    test.WristStatus = QStringLiteral("Wok");
    test.LeftStatus = QStringLiteral("Lok");
    test.RightStatus = QStringLiteral("Rok");
    test.WristReading = 1.25f;
    test.LeftReading = 0.95f;
    test.RightReading = 1.10f;
}

}  // namespace korvale::test
