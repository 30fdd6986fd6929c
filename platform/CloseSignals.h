#pragma once

#include <functional>

// The signals a desktop session, a shutdown or a terminal send to ask a
// program to end (SIGTERM, SIGINT, SIGHUP), delivered to the event loop as
// one call of onSignal: the program then closes as its Close command does.
// Installing again (after the database engine put its own handlers in place)
// makes them ours again.
namespace TCloseSignals {
void Install(std::function<void()> onSignal);
}
