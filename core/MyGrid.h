#pragma once

#include "core/db/Money.h"
#include "platform/GridExport.h"
#include "platform/StringGrid.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class TGridExportWriter;

// String-grid and general routines.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// The string-grid routines give every list the same behaviour (rows, the "V"
// check column, sorting by a header click, copy, paste, add up, export, the
// common cell painter, printing); the general routines read typed numbers
// whatever the user's separators are, write amounts in Korean words, and
// reach files, programs and the host. Rows and columns are grid positions,
// counting the fixed ones; -1 for a position means the current row or column.
class TMyGrid
{
public:
    // ---- rows and columns
    static void GridMoveColumn(TStringGrid* grid, int from, int to);
    static void GridMoveRow(TStringGrid* grid, int from, int to);
    // The number of data rows; a single data row counts only when one of its
    // non-fixed cells holds more than blanks.
    static int GridHasRowData(TStringGrid* grid);
    static void GridClearCols(TStringGrid* grid, int firstCol);
    static void GridClearRows(TStringGrid* grid, int firstRow);
    static bool IntInArray(const QList<int>& values, int value);
    // Widens every shown column (not the 20-pixel check columns nor those in
    // skip) to its longest text; returns the width the grid's window needs.
    static int GridAutoColWidths(TStringGrid* grid, const QList<int>& skip, int minimum);
    // The width that shows column col's header and every value it holds whole,
    // at most maximum (no limit when 0); with rows > 0 only the values of the
    // first that many data rows are measured.
    static int GridFitWidth(TStringGrid* grid, int col, int maximum, int rows = 0);
    // A new row after (or at) position; the one blank row of an empty list is
    // reused. Returns the new row, which becomes current.
    static int GridInsertRow(TStringGrid* grid, bool after, int position = -1);
    static int GridInsertCol(TStringGrid* grid, bool after, int position = -1);
    // One data row always remains (blank).
    static void GridDeleteRow(TStringGrid* grid, int row = -1);
    static void GridDeleteCol(TStringGrid* grid, int col = -1);

    // ---- the "V" check column
    static int GridCountChecked(TStringGrid* grid, int checkCol);
    static void GridToggleCheckSel(TStringGrid* grid, int checkCol);
    static void GridCheckAll(TStringGrid* grid, bool checked, int checkCol);
    static void GridCheckCellClick(TStringGrid* grid, int col, int row, int checkCol);

    static void GridWheelScroll(TStringGrid* grid, bool up);

    // ---- sorting and locating
    // The text without "," as an amount; 0 when it is not a number.
    static TMoney CommaStrToInt(const QString& text);
    // kind 0: text, case-insensitive and in the user's language's order;
    // kind 1: the CommaStrToInt amounts; other kinds: equal.
    static int GridCompareCells(const QString& a, const QString& b, int kind);
    // Sorts row indexes by the texts of their cells (keys[i] is row index i's
    // text), stable in both directions.
    static void GridSortIndex(std::vector<int>& index, const QStringList& keys, bool ascending, int kind);
    // The merge sort behind it over any order of two indexes (negative, 0, positive).
    using TIndexCompare = std::function<int(int a, int b)>;
    static void GridMergeSort(std::vector<int>& index, std::vector<int>& temp, int low, int high,
                              const TIndexCompare& compare, bool ascending);
    static void GridMergeRuns(std::vector<int>& index, std::vector<int>& temp, int low, int middle, int high,
                              const TIndexCompare& compare, bool ascending);
    // direction -1 cycles the header's mark (none, "▼" ascending, "▲" descending),
    // 0 ascending, other descending. The trailing rows (totals) stay at the end;
    // the row that was current (found by its key column) is current again.
    static void GridSortByColumn(TStringGrid* grid, int col, bool numeric, int keyCol, int trailing = 0,
                                 int direction = -1);
    // Makes the first data row whose cell equals value current (the last row when none does).
    static void GridLocateValue(TStringGrid* grid, int col, const QString& value);

    // ---- clipboard and adding up
    static QString GridSelectionText(TStringGrid* grid);
    static void GridCopySelection(TStringGrid* grid);
    // Pastes text into the grid from cell (col, row) on: lines (ended by CR LF,
    // CR or LF) fill rows, tabs separate columns; cells outside the grid are left out.
    static void GridPasteText(TStringGrid* grid, const QString& text, int col, int row);
    static void GridPasteClipboard(TStringGrid* grid);
    static double GridSelectionSum(TStringGrid* grid);
    static void GridSumSelection(TStringGrid* grid);

    // ---- export
    // The rows s_Row..e_Row and columns s_Col..e_Col-1 that are shown.
    static TGridExportRows GridExportRows(TStringGrid* grid, int s_Row, int e_Row, int s_Col, int e_Col);
    // Writes the block to a file with the writer; false (with the reason) on failure.
    static bool GridExportToFile(TStringGrid* grid, int s_Row, int e_Row, int s_Col, int e_Col,
                                 TGridExportWriter& writer, const QString& FileName, QString* error);
    // Export as the switch DM->ExcelOrCSV says (0 Excel workbook, else CSV).
    // Without FileName the user chooses the file; a workbook then opens for the
    // user as it used to. isSaveAs is kept for the callers.
    static bool GridToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                            const QString& FileName, bool isSaveAs);
    // The proposed file name: the grid's name without "Grid", today as yymmdd.
    static QString GridExportFileName(TStringGrid* grid, const QString& extension);

    // ---- drawing and printing
    // The common cell painter, for DrawCell handlers. dataKind as the grid
    // column's data kind (1 quantity and 2 money right-aligned, 5 centred);
    // plainBackground: no row colours, numbers re-formatted; bold and red for totals.
    static void GridDrawCellEx(TStringGrid* grid, int col, int row, const QRect& rect, TGridDrawState state,
                               int dataKind, bool plainBackground, bool bold, bool red);
    // The same cell drawn on another canvas: window background, same alignment, no colours.
    static void GridDrawCellEx(TStringGrid* grid, QPainter* canvas, int col, int row, const QRect& rect,
                               TGridDrawState state, int dataKind, bool plainBackground, bool bold, bool red);
    static Qt::Alignment GridCellAlignment(TStringGrid* grid, int col, int row, int dataKind);
    // orientation 0 portrait, 1 landscape.
    static void GridPrintPreview(TStringGrid* grid, int orientation, bool preview, const QString& header,
                                 const QString& footer, const QString& title);

    // ---- general routines
    static QString GetFileVersionStr(const QString& FileName);
    // The folder (ending in "/") under folder in which a file named FileName is
    // found, depth first; empty when none is.
    static QString FindFileInTree(const QString& folder, const QString& FileName);
    static QString IIfStr(bool condition, const QString& whenTrue, const QString& whenFalse);
    static QString DigitsOnly(const QString& text);
    // Typed numbers: the grouping character that is not the user's decimal
    // separator is removed first; anything that does not read gives def.
    static TMoney StrToCurrLocal(const QString& text, TMoney def);
    static int StrToIntLocal(const QString& text, int def);
    static double StrToFloatLocal(const QString& text, double def);
    // The fraction of value times 10^n, rounded half to even.
    static qint64 FracDigits(int n, double value);
    // style 1 hanja, 2 hangul; the fraction is dropped, the sign ignored.
    static QString AmountToHangul(int style, TMoney amount);
    static QString AmountToHangul(int style, double amount);
    static QString GetLocalIP();
    static QString GetPCName();
    // Starts a program with its arguments (no shell) and waits for it: -1 when
    // it cannot be started, else 0; exitCode gets its exit code.
    static int RunAndWait(const QString& program, const QStringList& arguments, int show, int* exitCode = nullptr);
    // Opens a web page (http or https only) in the user's browser.
    static bool OpenURLInIE(const QString& address);
};
