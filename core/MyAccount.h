#pragma once

// Charges, journal lines and bill routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyAccount
{
public:
};
