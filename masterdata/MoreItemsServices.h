#pragma once

// Registers the extra-field window with the core (My->MoreItems opens it).
// main() calls this once at start.
void RegisterMoreItemsServices();
