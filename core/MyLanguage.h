#pragma once

// Language texts, window translation and column labels.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyLanguage
{
public:
};
