#pragma once

// Creating the tables of the settings database REG.CFG.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMRegCfg
{
public:
};
