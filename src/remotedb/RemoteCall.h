#pragma once

#include "platform/Retry.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvale {

// A remote database may take up to its time-outs to answer, or longer to take a whole
// transfer. Its calls run on a worker thread while this thread's events keep running, so the
// station's window, timers and meter go on; the caller still gets the result where it asked.
//
// Events that run meanwhile may ask for the same kind of call again (a test finishing while
// the test before is being inserted). Such a call is refused, never nested: each kind of call
// holds a flag of its own while it runs (one program-wide flag per kind), and a request that
// finds it set gets no result and does nothing.

// Runs `work` on a worker thread and this thread's events until it has returned, calling
// `whileWaiting` (when given) on this thread a few times a second meanwhile, to show how far
// the work has got. Without an application object there is no event loop to keep, and `work`
// runs here.
void RunOffEventLoop(const std::function<void()>& work, const std::function<void()>& whileWaiting = {});

// The result of `call`, run as RunOffEventLoop runs it while `running` is set; nullopt, with
// nothing run, when a call of the same kind already runs. `call` must not touch windows or
// anything the events may change: it gets its inputs by value.
template <typename Call>
std::optional<std::invoke_result_t<Call>> RunRemoteCall(bool& running, Call&& call,
                                                        const std::function<void()>& whileWaiting = {})
{
    const ReentryGuard guard(running);
    std::optional<std::invoke_result_t<Call>> result;
    if (guard.granted())
        RunOffEventLoop([&] { result.emplace(std::forward<Call>(call)()); }, whileWaiting);
    return result;
}

}  // namespace korvale
