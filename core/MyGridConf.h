#pragma once

// Configurable grids: column sets laid out from their stored setup.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyGridConf
{
public:
};
