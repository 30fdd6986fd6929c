#pragma once

// Serial numbers of documents.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMSerial
{
public:
};
