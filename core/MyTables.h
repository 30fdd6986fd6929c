#pragma once

// Table maps, combo fillers and search conditions.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyTables
{
public:
};
