#pragma once

// Code numbering from the stored code rules.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyCode
{
public:
};
