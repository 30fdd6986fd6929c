#pragma once

// Pictures and rich-text memos of records.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMPicture
{
public:
};
