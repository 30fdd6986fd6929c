#pragma once

// Number formats and the calculator.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyFormat
{
public:
};
