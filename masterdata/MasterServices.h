#pragma once

#include <QString>

class QWidget;

// Registers the windows of the master data and settings that core routines
// open (see core/Services.h). The program block calls it before the start-up.
void RegisterMasterServices();

// The main window's basic-setup action: every page the user may see, the
// users page in front, the menu item's caption as the window's. Returns the
// modal result.
int ShowBasicSetupFromMain(const QString& caption, QWidget* parent);
