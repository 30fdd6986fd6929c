#pragma once

// String-grid and general routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyGrid
{
public:
};
