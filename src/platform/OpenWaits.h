#pragma once

#include <functional>

class QEventLoop;
class QObject;

namespace korvale {

// Waits never hold each other. A wait that lets events run (a job's wait for its worker, the
// pause between two attempts at a locked file) is a loop of events nested in its caller's,
// and an outer loop returns only once every loop opened inside it has: a long job started from
// the events served during a short wait would hold the short wait's caller until the long one
// ended, whatever its deadline, and a report started in a lock's retry pause would keep the
// test's log line from the log long after the lock was free. So every such loop is counted
// here while it runs, and work that starts on its own (a scheduler tick) starts through
// WhenNoWaitOpen, which puts it off while a wait is open and runs it from the event loop once
// the last open wait has returned. What answers the station's meters and badge readers is
// served at once, as it must be: its waits are bounded.
//
// The count is the platform's, one per thread: a nested loop of any layer is a wait of the
// thread it runs on. A message window or question is not such a wait: it waits on a person,
// not on a peer, and has no deadline to keep. Putting scheduled work off while one shows would
// stop the day's reports and mail for as long as a question nobody answers stays on the screen.
//
// A command the user chooses is put off further, through WhenNothingOpen: work that shows a
// message or asks a question has not ended (an import tells what it skipped before it writes
// the names file), and a command run from that question's loop would work on what the work is
// about to replace. So questions are counted too, apart from the waits, and a command runs only
// from the program's own loop, once every wait and every question opened before it has returned.

// Counts a wait open on this thread for its lifetime; when the last one closes, the work put
// off meanwhile is handed to the event loop.
class OpenWait {
public:
    OpenWait();
    ~OpenWait();
    OpenWait(const OpenWait&) = delete;
    OpenWait& operator=(const OpenWait&) = delete;
};

// Counts a question open on this thread for its lifetime: a modal window that waits on a
// person (a message, a question, a prompt, a window of settings). When the last one closes and
// no wait is open, the commands put off meanwhile are handed to the event loop.
class OpenQuestion {
public:
    OpenQuestion();
    ~OpenQuestion();
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
};

// Runs `loop` as an open wait; what its exec() returned (negative: the program is ending, and
// the loop was not entered).
int RunWaitLoop(QEventLoop& loop);

// Whether the program is ending on this thread: the last wait loop was refused (see RunWaitLoop).
// Retries stop then, as nothing waited for any more can come in time.
bool ProgramEnding();

// Whether a wait is open on this thread.
bool WaitOpen();

// Whether a wait or a question is open on this thread.
bool WaitOrQuestionOpen();

// Runs `work` now when no wait is open on this thread; else once every open wait has
// returned, from the event loop, unless `context` is gone by then. Each call puts off a run of
// its own: a caller that may ask again meanwhile keeps a flag.
void WhenNoWaitOpen(QObject* context, std::function<void()> work);

// As WhenNoWaitOpen, for a command the user chose: it runs once no wait and no question is
// open on this thread.
void WhenNothingOpen(QObject* context, std::function<void()> command);

}  // namespace korvale
