#pragma once

// Data management: backup, restore, optimisation, export, e-tax service.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyData
{
public:
};
