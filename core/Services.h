#pragma once

#include <functional>

class QWidget;
class TStringGrid;

// Windows of the neighbouring areas (preferences, charts, reports, ...) that
// core routines open. The area that owns the window registers it here at start,
// so that core depends on no library above it. An unregistered service does nothing.
namespace TServices {
// Opens the chart window on a grid's selection.
inline std::function<void(TStringGrid* grid)> GridSelectionChart;
}
