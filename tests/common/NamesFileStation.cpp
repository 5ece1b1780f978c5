// A station that shares Names.txt with others, for the tests of concurrent and interrupted
// writers. It runs in the program folder given and reads the names file first.
//   NamesFileStation <folder> flip
//       prints "ready", then rewrites the file for ever, every first name switching between
//       "Alpha" and "Beta" at each rewrite (the test kills it); prints "rewriting <µs>" as each
//       rewrite begins (the file's turn taken), with how long the one before took in all
//   NamesFileStation <folder> rename <ID> <first name>
//       prints "ready", waits for a line on its input, then gives the employee with that ID the
//       first name; prints "reread" when the file had changed on disk meanwhile
// The exit code is 0 when every rewrite succeeded.
#include "ScriptedUserInteraction.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "common/SettingsReading.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

using namespace korvale;

namespace {

bool renameEmployee(Program& program, const QString& id, const QString& firstName)
{
    return WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) {
        for (EmployeeRecord& record : table.records()) {
            if (record.EmpId == id) {
                record.EmpFirstName = firstName;
                record.rebuildFullName();
                return true;
            }
        }
        return false;
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || !QDir::setCurrent(args[1])) {
        std::fprintf(stderr, "usage: %s <folder> flip | rename <ID> <first name>\n", argv[0]);
        return 2;
    }
    SystemClock clock;  // a station waits for real while another holds the file
    test::ScriptedUserInteraction ui;
    const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program(clock, ui, formats);
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
    if (!ReadNamesFile(program.names(), program.messages()))
        return 1;
    std::cout << "ready" << std::endl;

    if (args[2] == QLatin1StringView("flip")) {
        qint64 lastRewriteUs = 0;
        for (bool alpha = program.employees[0].EmpFirstName != QLatin1StringView("Alpha");; alpha = !alpha) {
            const QString name = alpha ? QStringLiteral("Alpha") : QStringLiteral("Beta");
            const auto started = std::chrono::steady_clock::now();
            const bool written = WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) {
                std::cout << "rewriting " << lastRewriteUs << std::endl;
                for (EmployeeRecord& record : table.records()) {
                    record.EmpFirstName = name;
                    record.rebuildFullName();
                }
                return true;
            });
            lastRewriteUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now()
                                                                                  - started)
                                .count();
            if (!written || !ReadNamesFile(program.names(), program.messages()))
                return 1;
        }
    }

    if (args[2] == QLatin1StringView("rename") && args.size() == 5) {
        std::string go;
        std::getline(std::cin, go);
        const bool written = renameEmployee(program, args[3], args[4]);
        for (const QString& text : ui.messageTexts()) {
            if (text.startsWith(QLatin1StringView("The names.txt file has been modified, so will reread")))
                std::cout << "reread" << std::endl;
        }
        return written ? 0 : 1;
    }
    return 2;
}
