#pragma once

// Pictures and rich text of records.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyPicture
{
public:
};
