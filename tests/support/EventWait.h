#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace korvale::test {

// Lets events run until `done` holds or `timeout` has passed; whether `done` holds then.
// For what happens outside the program's clock: serial lines, child processes.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Lets events run until no zero-interval timer of `owner` is pending: the work it put off until
// the event loop has handed over what arrived is done, however many passes that takes. False
// when it is not done after `timeout`, which only a hang exceeds.
bool waitUntilIdle(const QObject& owner, std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace korvale::test
