#pragma once

// Registers the core's dialogs (grid setup, window options, code-rule setup,
// keypad, memo and rich-text editors, picture viewer, login) in the services
// registry, so that the routines of core open them without depending on this
// library. The program and the tests call it once at start.
void RegisterCoreForms();
