#pragma once

#include "common/Job.h"
#include "platform/Odbc.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace korvale {

struct Settings;

// A remote database may take up to its time-outs to answer, or longer to take a whole
// transfer. Its calls run as jobs (common/Job.h), so the station's window, timers and meter go
// on while it is waited for. Events that run meanwhile may ask for the same kind of call again
// (a test finishing while the test before is being inserted): each kind runs one at a time,
// and a call that finds its kind out is refused, never nested nor stacked.

// The time-out of a login and of a statement, from DbLoginTimeout.
std::chrono::seconds RemoteDbTimeout(const Settings& settings);

// How long a caller waits for one remote call (a look-up, an insert, a delete): the login and
// the statement time-outs and a little for the driver to notice either. The drivers bound only
// what the server does: a network path that goes silent after the login would hold the call
// for as long as TCP takes, so the caller gives up here whatever the network does.
std::chrono::milliseconds RemoteCallDeadline(const Settings& settings);

// Where a call has got, for telling a connection that was never opened from a statement that
// got no answer when the caller gives up on it. Shared with the worker, which may outlive the call.
using RemoteCallStage = std::shared_ptr<std::atomic<bool>>;
inline RemoteCallStage NewRemoteCallStage()
{
    return std::make_shared<std::atomic<bool>>(false);
}

// The error a call counts as when its caller gave up on it (`end` TimedOut or Cancelled after
// `deadline`), as a driver's error of `operation` would read.
odbc::Error RemoteCallUnanswered(JobEnd end, const QString& operation, std::chrono::milliseconds deadline);

// Runs `call()` as a job of `kind` that its caller waits for until RemoteCallDeadline at
// most. `call` gets its inputs by value and touches nothing of the program.
template <typename Call>
auto RunRemoteCall(JobKind& kind, const Settings& settings, Call call)
{
    JobOptions options;
    options.kind = &kind;
    options.deadline = RemoteCallDeadline(settings);
    return RunJob([call = std::move(call)](JobControl&) mutable { return call(); }, options);
}

}  // namespace korvale
