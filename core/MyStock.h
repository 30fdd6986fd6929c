#pragma once

// Stock, serial-number and extra-field routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyStock
{
public:
};
