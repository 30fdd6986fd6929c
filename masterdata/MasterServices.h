#pragma once

// Registers the windows of the master data and settings that core routines
// open (see core/Services.h). The program block calls it before the start-up.
void RegisterMasterServices();
