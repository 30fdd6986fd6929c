#pragma once

// Start-up helpers: the main connection and its parameters.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyStart
{
public:
};
