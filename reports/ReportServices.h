#pragma once

// Registers the windows of the reports area that core routines open (see
// core/Services.h): the chart window of the shared grid menu, the grid print,
// the report chooser and the equipment history card. It also sends the
// print preview's messages through the program's message routine and has every
// print preview translated when it is created. The program block calls it once,
// after creating the application and before the start-up.
void RegisterReportServices();
