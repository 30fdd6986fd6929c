#pragma once

// Connects the collections windows to the payment dialog. The program block
// calls it before the start-up.
void RegisterAccountingServices();
