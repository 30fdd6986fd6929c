#pragma once

// The moments of a first start at which the files are being made. A test
// ends its own child process at one of them to prove that the next start
// recovers; the program itself never sets the hook.
namespace TStartSteps {
using THook = void (*)(const char* step);
inline THook hook = nullptr;
inline void Reached(const char* step)
{
    if (hook) hook(step);
}
}
