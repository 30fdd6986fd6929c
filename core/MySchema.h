#pragma once

// Creating and upgrading the main database's schema.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMySchema
{
public:
};
