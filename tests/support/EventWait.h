#pragma once

#include <chrono>
#include <functional>

namespace korvale::test {

// Lets events run until `done` holds or `timeout` has passed; whether `done` holds then.
// For what happens outside the program's clock: serial lines, child processes.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace korvale::test
