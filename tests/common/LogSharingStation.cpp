// A station that shares Log.txt with others, for the tests of concurrent writers:
//   LogSharingStation <log path> <station number> <count> append <lock>   writes <count> test lines
//   LogSharingStation <log path> <station number> <count> repair <lock>   repairs the log <count> times
//   LogSharingStation <log path> <station number> <count> rewrite <lock>  rewrites the log <count> times,
//                                                                          as the transfer does, dropping no line
// <lock> is the lock setting, 1 or 0. The exit code is 0 when every write succeeded.
#include "ScriptedUserInteraction.h"
#include "StationProcess.h"
#include "common/LogRepair.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "platform/LocaleFormats.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using namespace korvale;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <log path> <station number> <count> append|repair|rewrite 1|0\n", argv[0]);
        return 2;
    }
    const QString logPath = QString::fromLocal8Bit(argv[1]);
    const QString number = QString::fromLatin1(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    const QByteArray task(argv[4]);

    test::StationClock clock;
    test::ScriptedUserInteraction ui;
    const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program(clock, ui, formats);
    program.settings.LockLogFile = QByteArray(argv[5]) == "1" ? FlagTrue : FlagFalse;
    program.settings.LogDbUsage = 4;
    program.files.LogFilePath = logPath;
    program.files.OperationFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/OPERATION") + number + QStringLiteral(".TXT");
    program.files.UnrecordedFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/UNRECORDED") + number + QStringLiteral(".TXT");
    // Each station has a program folder of its own.
    program.files.PendingLogFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/PENDINGLOG") + number + QStringLiteral(".TXT");

    if (task == "rewrite") {
        // A drop needs a log to rewrite: start once the appending stations have made it.
        while (!QFileInfo::exists(logPath))
            QThread::msleep(1);
        for (int i = 0; i < count; ++i) {
            if (DropLeadingLogLines(program.testLog(), program.messages(), 0))
                continue;
            // The appending stations can hold the log's lock through all of the drop's tries on
            // a busy machine; the transfer then drops at its next round, as this one does again.
            const QString said = ui.messageTexts().empty() ? QString() : ui.messageTexts().back();
            if (said.startsWith(QLatin1StringView("Could not open file ")) && QFileInfo::exists(logPath)) {
                ui.messages.clear();
                --i;
                continue;
            }
            std::fprintf(stderr, "drop %d: %s\n", i, qPrintable(said));
            return 1;
        }
        return 0;
    }
    if (task == "repair") {
        for (int i = 0; i < count; ++i)
            RepairLogFile(program.testLog(), program.messages());
        for (const QString& text : ui.messageTexts()) {
            if (text.startsWith(QLatin1StringView("Error writing")) || text.startsWith(QLatin1StringView(" Error reading")))
                return 1;
        }
        return 0;
    }

    test::setUpStationTests(program, number, QStringLiteral("Writer"));
    for (int i = 0; i < count; ++i) {
        program.employees[0].EmpId = QStringLiteral("GRP-%1").arg(i);
        QString station = QStringLiteral("S") + number;
        WriteTestLogLine(program.testLog(), program.messages(), program.employees, program.test, station);
        // Stations that rewrite the log back to back can hold its lock through all of an
        // append's tries on a busy machine; the line then waits in the station's program folder
        // and goes into the log with the next one.
        const bool logBusy = ui.messages.size() == 1
                             && ui.messages.front().text.contains(QLatin1StringView(" (locked by another program).  "))
                             && ui.messages.front().text.contains(QLatin1StringView("Its line waits in "));
        if (logBusy)
            ui.messages.clear();
        clock.nextSecond();
    }
    // The last lines may still wait: they go in as at the next start.
    while (QFileInfo::exists(program.files.PendingLogFilePath))
        MovePendingLogLines(program.testLog());
    return ui.messages.empty() ? 0 : 1;
}
