#pragma once

#include "platform/SystemLog.h"

#include <QString>

namespace korvale {

struct TestLogWriter;

// At the program's end: the test lines that no file took, which the program held since, are
// tried once more in every place, in turn: the log, the pending file (ahead of the log when
// earlier lines wait there, so the log keeps their order), the file of unrecorded lines beside
// the log and the one in the program folder, the same file in the user's own folder of the
// program's state ($XDG_STATE_HOME/korvale, else ~/.local/state/korvale); and as the last place,
// the system log at `systemLogSocket`, one entry a line. A file takes them synced. Nothing is
// waited for. Each line's place (or that none took it) is said on the error output. Returns
// that place as the error output names it; empty when nothing was held or nothing took them.
QString KeepHeldLogLinesAtEnd(const TestLogWriter& log, const QString& systemLogSocket = SystemLogSocket);

// What File > Exit asks before it ends the program while lines are held (KeepHeldLogLinesAtEnd
// says where they would go); empty while none are.
QString HeldLogLinesEndQuestion(const TestLogWriter& log);

}  // namespace korvale
