#pragma once

// Backup, restore, optimisation, search in grids, grid print and export.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMData
{
public:
};
