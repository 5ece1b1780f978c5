#pragma once

// A station for the Setup, File and Help menu commands: a main window over fake serial ports,
// three employees in its names file, and no administrator password unless a test sets one.
#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "FakeSerialPort.h"
#include "TestProgram.h"
#include "common/AdminGate.h"
#include "common/NamesFile.h"
#include "common/PasswordHash.h"
#include "station/ui/NameForm.h"

namespace korvale::test {

struct SetupStation {
    SetupStation()
    {
        t.folder.write(QStringLiteral("NAMES.TXT"),
                       namesFileBytes({EmployeeBuilder().names("Smith", "John").id("A-1234").build(),
                                       EmployeeBuilder().names("Doe", "Jane").id("B-7").build(),
                                       EmployeeBuilder().names("Poe", "Ed").id("A-99").build()}));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
        StartAdminGate(program.adminSession());
    }

    // The administrator password "Adm1n", not entered yet.
    void setAdminPassword()
    {
        program.settings.AdminPassword = HashPassword(QStringLiteral("Adm1n"), 1000);
        program.login.forget();
        program.login.AdminUnlocked = 0;
    }

    NameFormServices services()
    {
        NameFormServices s;
        s.makeSerialPort = [this] { return std::make_unique<FakeSerialPort>(t.clock); };
        return s;
    }

    FakeSerialPort& proxComm() { return static_cast<FakeSerialPort&>(form.ProxComm); }

    TestProgram t;
    Program& program = t.program;
    NameForm form{program, services()};
};

}  // namespace korvale::test
