#pragma once

// Registers the equipment-work windows that lower libraries open on a stored
// record (see core/Services.h). The program block calls it before the start-up.
void RegisterWorkServices();
