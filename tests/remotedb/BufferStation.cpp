// A station that uses the shared Log.txt as the buffer of the remote test-result database, for
// the tests of stations transferring the same log at once:
//   BufferStation <log path> <station number> <count> <connect string> <table>
// writes <count> test lines, each followed by the transfer of the log and the drop of what it
// sent. A lower-case table name has lower-case columns too. Exit code 0 when every line went
// into the log and every drop was done.
#include "RemoteResultSettings.h"
#include "ScriptedUserInteraction.h"
#include "StationProcess.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "platform/LocaleFormats.h"
#include "remotedb/RemoteResultDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace korvale;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <log path> <station number> <count> <connect string> <table>\n", argv[0]);
        return 2;
    }
    const QString logPath = QString::fromLocal8Bit(argv[1]);
    const QString number = QString::fromLatin1(argv[2]);
    const int count = QByteArray(argv[3]).toInt();

    test::StationClock clock;
    test::ScriptedUserInteraction ui;
    const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program(clock, ui, formats);
    test::useResultTable(program.settings, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    program.settings.LogDbUsage = LogUsage::Buffer;
    program.files.LogFilePath = logPath;
    program.files.OperationFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/OPERATION") + number + QStringLiteral(".TXT");
    program.files.UnrecordedFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/UNRECORDED") + number + QStringLiteral(".TXT");
    // Each station has a program folder of its own.
    program.files.PendingLogFilePath =
        QFileInfo(logPath).absolutePath() + QStringLiteral("/PENDINGLOG") + number + QStringLiteral(".TXT");
    RemoteResultDatabase database(program);
    program.resultDatabase = &database;

    test::setUpStationTests(program, number, QStringLiteral("Buffer"));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        program.employees[0].EmpId = QStringLiteral("S%1-%2").arg(number).arg(number.toInt() * 1000 + i);
        QString station = QStringLiteral("S") + number;
        const Outcome outcome = WriteLogLine(program.testLog(), LogLineKind::Test, program.employees[0],
                                             loggedTest(program.test), station, clock.now());
        // The station's event loop then transfers the log.
        while (program.logTransfer.transferAsked)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A database busy with the other station only delays the transfer; a line the log did
        // not take, or sent lines left in it, are failures.
        for (const Notice& notice : outcome.notices) {
            if (notice.text.contains(QLatin1StringView("Log file")) || notice.text.contains(QLatin1StringView("file ")))
                ++failed;
        }
        clock.nextSecond();
    }
    // A station's event loop makes the attempts to move the lines that waited for the log while
    // the other station transferred it; the last ones go in as at the next start, and from the
    // log with the next transfer.
    while (program.logTransfer.nextMoveAttempt != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (QFileInfo::exists(program.files.PendingLogFilePath))
        MovePendingLogLines(program.testLog());
    // What the event loop's work had to say is shown, as on a station.
    for (const QString& text : ui.messageTexts()) {
        if (text.contains(QLatin1StringView("Log file")) || text.contains(QLatin1StringView("file ")))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
