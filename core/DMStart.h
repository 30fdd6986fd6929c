#pragma once

// The database start, the login and the re-confirmation of a password.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMStart
{
public:
};
