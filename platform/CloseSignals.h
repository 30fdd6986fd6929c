#pragma once

#include <functional>

// The signals a desktop session, a shutdown or a terminal send to ask a
// program to end (SIGTERM, SIGINT, SIGHUP), delivered to the event loop as
// one call of onSignal: the program then closes as its Close command does.
// The database engine puts its own handlers in place on its first attach or
// create in the process, chaining ours: both would then run, the engine
// shutting itself down in a thread of its own while the program closes its
// database, and the program crashes. Installing again with nullptr right
// after that first attach makes them ours alone; it does nothing in a
// process that never installed them.
namespace TCloseSignals {
void Install(std::function<void()> onSignal);
// Whether a closing signal reached the event loop: a start that has not
// yet shown its next window ends instead.
bool Requested();
}
