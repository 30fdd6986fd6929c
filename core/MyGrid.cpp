/*
 * Works on a string grid handed in by the caller: it inserts, deletes, checks, sorts, copies,
 * sums, exports, paints and prints rows, and ends with helpers for texts, files and programs. The
 * grid itself holds the state, even the sort direction, which is read back from the arrow in the
 * header. Inserting and deleting share one convention: a grid with a single blank body row counts
 * as empty. Sorting orders a list of row numbers first and moves the rows once at the end. Export
 * collects the visible cells into plain rows, then lets a CSV or workbook writer put them into a
 * file. Painting, summing and selection totals read numbers through the same locale-aware
 * converters that stand near the end.
 */
#include "core/MyGrid.h"
#include "core/Prompts.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/GridExport.h"
#include "platform/Printpreview.h"

#include <QClipboard>
#include <QCollator>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHostAddress>
#include <QHostInfo>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStyle>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

bool Blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// The texts of the grid routines' own messages, from the language file's
// section [GridExport].
enum TGridMsg { msgExportFailed, msgSaveTitle, msgTotal, msgGridCount };

// The key names themselves are sent through the translation, under a temporary widget whose object
// name selects the section. A text that comes back equal to its key had no translation, so the
// English wording below is used: "Total" unchanged becomes "Total :".
QString GridMsg(TGridMsg m)
{
    // The order must match TGridMsg, because the enum value is the index into this array and into
    // texts.
    static const char* keys[msgGridCount] = {"ExportFailed", "SaveTitle", "Total"};
    QStringList texts;
    for (const char* k : keys) texts << QString::fromLatin1(k);
    if (My) {
        QWidget holder;
        holder.setObjectName(QStringLiteral("GridExport"));
        My->ApplyLocalLanguage(&holder, texts);
    }
    const QString t = texts.value(int(m));
    if (t != QLatin1String(keys[m])) return t;
    switch (m) {
    case msgExportFailed: return QStringLiteral("The list could not be exported:");
    case msgSaveTitle: return QStringLiteral("Export the list");
    case msgTotal: return QStringLiteral("Total :");
    default: return t;
    }
}

// Setting the current row or column outside the grid does nothing; the
// routines clamp first.
int ClampRow(TStringGrid* g, int r)
{
    // The inner max keeps the upper bound from falling below the lower one when the grid has
    // header rows only; std::clamp is undefined for such a range. With 1 fixed row and 5 rows, 9
    // becomes 4 and 0 becomes 1.
    return std::clamp(r, g->FixedRows(), std::max(g->FixedRows(), g->RowCount() - 1));
}

// A block of redrawing: windows stay still while rows are rearranged, and
// redraw also after an error.
class TNoRedraw
{
public:
    // The earlier setting is remembered rather than assumed to be on, so a block inside another
    // one does not switch redrawing back on too early. The widget must outlive this object.
    explicit TNoRedraw(QWidget* w) : m_w(w), m_was(w->updatesEnabled()) { m_w->setUpdatesEnabled(false); }
    ~TNoRedraw()
    {
        m_w->setUpdatesEnabled(m_was);
        m_w->update();
    }

private:
    QWidget* m_w;
    bool m_was;
};

// With "." as the decimal point, 1234.5 is first written as "1,234.500000" and trimmed to
// "1,234.5"; 1200 ends as "1,200".
QString FormatNumberPattern(double v)
{
    // "#,##0.######": grouping, at most six decimals, no trailing zeros.
    QString s = QLocale().toString(v, 'f', 6);
    const QString dp = QLocale().decimalPoint();
    // Zeros are cut only from a text with a decimal point, and the cutting stops at that point, so
    // the zeros of a whole part such as 1,200 stay.
    if (s.contains(dp)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(dp)) s.chop(dp.size());
    }
    // A small negative value such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0"; the
    // sign would be misleading on a zero.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Reads a number whose grouping is already removed, with the user's decimal
// separator given.
bool ReadLocalDouble(QString text, const QString& decimal, double* out)
{
    text = text.trimmed();
    if (text.isEmpty()) return false;
    if (decimal != QLatin1String(".")) text.replace(decimal, QStringLiteral("."));
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    // The parser also accepts words such as "inf" and "nan", hence the test for a finite value. On
    // failure out keeps what the caller had in it.
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The text with the grouping character taken out, or a null text when the
// user's decimal separator is neither "." nor ",".
QString WithoutGrouping(const QString& text, QString* decimal)
{
    *decimal = QLocale().decimalPoint();
    QString s = text;
    // With "." as decimal separator "1,234.5" becomes "1234.5"; with "," the text "1.234,5"
    // becomes "1234,5". The decimal separator itself stays and is handed back for the caller to
    // convert.
    if (*decimal == QLatin1String(".")) s.remove(QLatin1Char(','));
    else if (*decimal == QLatin1String(",")) s.remove(QLatin1Char('.'));
    else return QString();
    // Null is the sign for an unsupported separator, so a null input is turned into an empty text
    // to keep the two cases apart.
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

// ================================================================ rows and columns

void TMyGrid::GridMoveColumn(TStringGrid* grid, int from, int to)
{
    if (grid) grid->MoveColumn(from, to);
}

void TMyGrid::GridMoveRow(TStringGrid* grid, int from, int to)
{
    if (grid) grid->MoveRow(from, to);
}

// Gives the number of body rows, with one exception: a single body row whose cells are blank
// counts as 0. Two blank rows still give 2, because contents are looked at only when one row is
// left.
int TMyGrid::GridHasRowData(TStringGrid* grid)
{
    if (!grid) return 0;
    const int rows = grid->RowCount() - grid->FixedRows();
    if (rows != 1) return std::max(0, rows);
    const int r = grid->FixedRows();
    // Fixed columns are left out, so a row that holds nothing but a row label still counts as
    // empty.
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
        if (!Blank(grid->Cells(c, r))) return 1;
    return 0;
}

void TMyGrid::GridClearCols(TStringGrid* grid, int firstCol)
{
    if (!grid) return;
    grid->BeginUpdate();
    // Starts at row 0, so the header texts of the cleared columns go as well.
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = std::max(0, firstCol); c < grid->ColCount(); ++c) grid->SetCells(c, r, QString());
    grid->EndUpdate();
}

void TMyGrid::GridClearRows(TStringGrid* grid, int firstRow)
{
    if (!grid) return;
    grid->BeginUpdate();
    // A firstRow of 0 clears the header rows too; callers who want to keep them pass FixedRows or
    // more. The row count does not change.
    for (int r = std::max(0, firstRow); r < grid->RowCount(); ++r) grid->ClearRow(r);
    grid->EndUpdate();
}

bool TMyGrid::IntInArray(const QList<int>& values, int value)
{
    return values.contains(value);
}

// Measures the texts of one column and returns a pixel width without setting it. The result is at
// least 40 unless maximum is smaller: the cap is applied last, so a maximum of 30 gives 30. A
// maximum of 0 means no cap.
int TMyGrid::GridFitWidth(TStringGrid* grid, int col, int maximum, int rows)
{
    if (!grid || col < 0 || col >= grid->ColCount()) return 0;
    // The header draws in the header's font with the style's margins and room
    // for a sort mark; the cells in the grid's font with two pixels each side.
    const QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics headerFm(header ? header->font() : grid->font());
    const QFontMetrics cellFm(grid->font());
    const int headerPad = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    int widest = 40;
    // The rows argument counts body rows only, and the headers are measured in addition: with 1
    // fixed row and rows = 20, rows 0 to 20 are read. Zero or less reads the whole column.
    const int last = rows > 0 ? std::min(grid->RowCount(), grid->FixedRows() + rows) : grid->RowCount();
    for (int r = 0; r < last; ++r) {
        const QString text = grid->Cells(col, r);
        if (text.isEmpty()) continue;
        const bool fixed = r < grid->FixedRows();
        widest = std::max(widest, fixed ? headerFm.horizontalAdvance(text) + headerPad : cellFm.horizontalAdvance(text) + 10);
    }
    return maximum > 0 ? std::min(widest, maximum) : widest;
}

// Fits the columns to their texts and returns the width the whole grid would like, for the caller
// to use.
int TMyGrid::GridAutoColWidths(TStringGrid* grid, const QList<int>& skip, int minimum)
{
    if (!grid) return minimum;
    for (int c = 0; c < grid->ColCount(); ++c) {
        const int w = grid->ColWidths(c);
        // Hidden columns (negative width), columns exactly 20 pixels wide and those listed in skip
        // keep their width. Fitting a hidden column would make it visible again.
        if (w < 0 || w == 20 || IntInArray(skip, c)) continue;
        grid->SetColWidths(c, GridFitWidth(grid, c, 0));
    }
    int total = 0;
    for (int c = 0; c < grid->ColCount(); ++c) total += grid->ColWidths(c) < 0 ? -1 : grid->ColWidths(c);
    // The extra 50 pixels are added only when the columns are wider than the minimum: a total of
    // 500 against 400 gives 550, while a total of 400 gives 400.
    return total > minimum ? total + 50 : minimum;
}

// Returns the row to be filled in, which also becomes the current one. An empty grid gets no new
// row, since its blank row serves; otherwise a row is added at the end and moved into place. With
// 5 rows, position 2 and after set, the new row 5 moves to row 3.
int TMyGrid::GridInsertRow(TStringGrid* grid, bool after, int position)
{
    if (!grid) return -1;
    if (position == -1) position = grid->Row();
    if (GridHasRowData(grid) > 0) {
        grid->SetRowCount(grid->RowCount() + 1);
        if (after) ++position;
        // Clamping has to follow the growth of the grid, so that inserting after the last row can
        // reach the newly added one.
        position = ClampRow(grid, position);
        grid->MoveRow(grid->RowCount() - 1, position);
    }
    position = ClampRow(grid, position);
    grid->SetRow(position);
    return position;
}

int TMyGrid::GridInsertCol(TStringGrid* grid, bool after, int position)
{
    if (!grid) return -1;
    if (position == -1) position = grid->Col();
    // The test is on row data here too: a grid without data keeps its column count, and the
    // current column is merely moved to the position asked for.
    if (GridHasRowData(grid) > 0) {
        grid->SetColCount(grid->ColCount() + 1);
        if (after) ++position;
        position = std::clamp(position, grid->FixedCols(), grid->ColCount() - 1);
        grid->MoveColumn(grid->ColCount() - 1, position);
    }
    position = std::clamp(position, grid->FixedCols(), std::max(grid->FixedCols(), grid->ColCount() - 1));
    grid->SetCol(position);
    return position;
}

// Removes one body row, with -1 standing for the current one. Header rows and rows outside the
// grid are refused.
void TMyGrid::GridDeleteRow(TStringGrid* grid, int row)
{
    if (!grid) return;
    if (row == -1) row = grid->Row();
    if (row < grid->FixedRows() || row >= grid->RowCount()) return;
    {
        // The inner block ends the redraw stop before the current row is set below, so that the
        // selection change is made with painting back in its former state.
        TNoRedraw still(grid);
        grid->ClearRow(row);
        // The last body row is blanked but not removed. With 1 fixed row, 3 rows shrink to 2, and
        // 2 rows stay 2; GridHasRowData then reports 0.
        if (grid->RowCount() > grid->FixedRows() + 1) {
            // Moving the row to the end first means that cutting the count drops exactly this row,
            // while the others close up in their old order.
            grid->MoveRow(row, grid->RowCount() - 1);
            grid->SetRowCount(grid->RowCount() - 1);
        }
    }
    // After the bottom row is deleted its index no longer exists, so the new last row becomes
    // current.
    grid->SetRow(std::min(row, grid->RowCount() - 1));
}

void TMyGrid::GridDeleteCol(TStringGrid* grid, int col)
{
    if (!grid) return;
    if (col == -1) col = grid->Col();
    if (col < grid->FixedCols() || col >= grid->ColCount()) return;
    {
        TNoRedraw still(grid);
        grid->BeginUpdate();
        for (int r = 0; r < grid->RowCount(); ++r) {
            grid->SetCells(col, r, QString());
            // The attached objects are cleared along with the texts, because the last remaining
            // column is kept and would otherwise carry them on.
            grid->SetObjects(col, r, QVariant());
        }
        grid->EndUpdate();
        if (grid->ColCount() > grid->FixedCols() + 1) {
            grid->MoveColumn(col, grid->ColCount() - 1);
            grid->SetColCount(grid->ColCount() - 1);
        }
    }
    grid->SetCol(std::min(col, grid->ColCount() - 1));
}

// ================================================================ check column

int TMyGrid::GridCountChecked(TStringGrid* grid, int checkCol)
{
    if (!grid) return 0;
    int n = 0;
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        if (grid->Cells(checkCol, r) == QLatin1String("V")) ++n;
    return n;
}

void TMyGrid::GridToggleCheckSel(TStringGrid* grid, int checkCol)
{
    if (!grid) return;
    const TGridRect sel = grid->Selection();
    grid->BeginUpdate();
    // Each row is turned over by itself: a selection with marked and unmarked rows comes out
    // inverted, not uniformly marked.
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        grid->SetCells(checkCol, r, grid->Cells(checkCol, r) == QLatin1String("V") ? QString() : QStringLiteral("V"));
    grid->EndUpdate();
}

void TMyGrid::GridCheckAll(TStringGrid* grid, bool checked, int checkCol)
{
    if (!grid) return;
    const QString mark = checked ? QStringLiteral("V") : QString();
    grid->BeginUpdate();
    // Row 0 is written as well. The header cell thus carries the state of the whole column, which
    // GridCheckCellClick reads at the next header click.
    for (int r = 0; r < grid->RowCount(); ++r) grid->SetCells(checkCol, r, mark);
    grid->EndUpdate();
}

void TMyGrid::GridCheckCellClick(TStringGrid* grid, int col, int row, int checkCol)
{
    Q_UNUSED(col);
    if (!grid || row < 0 || row >= grid->RowCount()) return;
    if (row < grid->FixedRows()) {
        // A click on any fixed row flips the column as a whole, judged by the mark in row 0 and
        // not by the body rows.
        GridCheckAll(grid, grid->Cells(checkCol, 0) != QLatin1String("V"), checkCol);
        return;
    }
    // Any text counts as a mark here and is cleared by the click, whereas GridCountChecked and
    // GridToggleCheckSel accept only "V".
    grid->SetCells(checkCol, row, grid->Cells(checkCol, row).isEmpty() ? QStringLiteral("V") : QString());
}

// Scrolls by five rows when the grid has more rows than fit; when they all fit, the current row
// moves by one instead.
void TMyGrid::GridWheelScroll(TStringGrid* grid, bool up)
{
    if (!grid) return;
    const int fixed = grid->FixedRows();
    // The number of rows that fit is estimated from the default height: 200 pixels at 20 per row
    // with 1 fixed row gives 9, so 30 rows overflow. The max avoids a division by zero.
    const bool overflows = grid->height() / std::max(1, grid->DefaultRowHeight()) - fixed < grid->RowCount();
    if (overflows) {
        const int top = grid->TopRow();
        // Going up stops at the first body row. Going down with 30 rows and 1 fixed row, a top row
        // of 18 becomes 23, but from 21 the step would pass 25, so the top row is set to 27.
        if (up) grid->SetTopRow(top > fixed + 5 ? std::max(fixed, top - 5) : fixed);
        else grid->SetTopRow(top + 5 <= grid->RowCount() - 5 ? top + 5 : grid->RowCount() - 4 + fixed);
        return;
    }
    if (up) {
        if (grid->Row() > fixed) grid->SetRow(grid->Row() - 1);
    } else if (grid->Row() < grid->RowCount() - 1) {
        grid->SetRow(grid->Row() + 1);
    }
}

// ================================================================ sorting

TMoney TMyGrid::CommaStrToInt(const QString& text)
{
    // Only the comma is taken as grouping and "." as the decimal point, whatever the user's
    // locale; StrToCurrLocal is the one that follows the locale.
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    TMoney m;
    if (TMoney::FromText(s, &m)) return m;
    // A second attempt for number forms the amount parser does not read. The limit of 9e14 keeps
    // the value within what an amount can hold, and anything else ends as a default amount, so a
    // bad cell does not stop a sort.
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (ok && std::isfinite(v) && std::fabs(v) < 9e14) return TMoney::FromDouble(v);
    return TMoney();
}

// Kind 0 compares as text in the user's language without regard to case, kind 1 as amounts; with
// any other kind all cells are equal. As text "10" comes before "9", as an amount after it.
int TMyGrid::GridCompareCells(const QString& a, const QString& b, int kind)
{
    if (kind == 0) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int c = collator.compare(a, b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (kind == 1) {
        const TMoney x = CommaStrToInt(a), y = CommaStrToInt(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return 0;
}

// Merges two neighbouring sorted runs of index, low to middle and middle + 1 to high, back into
// the same place. Only the left run needs a copy, so temp must hold at least that many entries.
void TMyGrid::GridMergeRuns(std::vector<int>& index, std::vector<int>& temp, int low, int middle, int high,
                            const TIndexCompare& compare, bool ascending)
{
    // The left run is copied aside; on equal keys the left element goes first,
    // so equal rows keep their order in both directions.
    const int leftCount = middle - low + 1;
    std::copy(index.begin() + low, index.begin() + middle + 1, temp.begin());
    int i = 0, j = middle + 1, k = low;
    // If the right run is used up first, the rest of the left run is copied back below. If the
    // left run ends first, the remaining right entries are already where they belong.
    while (i < leftCount && j <= high) {
        const int c = compare(index[size_t(j)], temp[size_t(i)]);   // right against left
        // Equality is included in both directions, which gives a tie to the left run. Using the
        // plain reverse of the ascending test for descending order would swap rows with equal
        // keys.
        const bool takeLeft = ascending ? c >= 0 : c <= 0;
        index[size_t(k++)] = takeLeft ? temp[size_t(i++)] : index[size_t(j++)];
    }
    while (i < leftCount) index[size_t(k++)] = temp[size_t(i++)];
}

// The comparison receives the values stored in index, which are row numbers, not the positions
// between low and high. Both halves must be in order before the merge.
void TMyGrid::GridMergeSort(std::vector<int>& index, std::vector<int>& temp, int low, int high,
                            const TIndexCompare& compare, bool ascending)
{
    if (low >= high) return;
    const int middle = (low + high) / 2;
    GridMergeSort(index, temp, low, middle, compare, ascending);
    GridMergeSort(index, temp, middle + 1, high, compare, ascending);
    GridMergeRuns(index, temp, low, middle, high, compare, ascending);
}

// Reorders index only; keys stays as it is and is looked up by the values in index, so each of
// them must be a valid position in keys. A kind other than 0 or 1 leaves the order unchanged.
void TMyGrid::GridSortIndex(std::vector<int>& index, const QStringList& keys, bool ascending, int kind)
{
    if (index.size() < 2) return;
    std::vector<int> temp(index.size());
    if (kind == 0) {
        // Sort keys once per row instead of a locale comparison per pair.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> sk;
        sk.reserve(size_t(keys.size()));
        // Folded first: the sort keys of some locales keep the case the comparison ignores.
        for (const QString& k : keys) sk.push_back(collator.sortKey(k.toCaseFolded()));
        GridMergeSort(index, temp, 0, int(index.size()) - 1,
                      [&sk](int a, int b) { return sk[size_t(a)].compare(sk[size_t(b)]); }, ascending);
    } else if (kind == 1) {
        std::vector<qint64> v;
        v.reserve(size_t(keys.size()));
        // Amounts are compared as whole units, so each text is parsed once and no rounding can
        // affect the order.
        for (const QString& k : keys) v.push_back(CommaStrToInt(k).Units());
        GridMergeSort(index, temp, 0, int(index.size()) - 1,
                      [&v](int a, int b) { return v[size_t(a)] < v[size_t(b)] ? -1 : (v[size_t(a)] > v[size_t(b)] ? 1 : 0); },
                      ascending);
    }
}

// A direction of -1 turns the order over at each call, 0 sorts ascending and any other value
// descending. The last rows named by trailing, such as totals, stay where they are.
void TMyGrid::GridSortByColumn(TStringGrid* grid, int col, bool numeric, int keyCol, int trailing, int direction)
{
    if (!grid || col < 0 || col >= grid->ColCount()) return;
    TStringGrid::TWaitCursor wait;
    // The key of the current row is taken before the rows move, so that the same record can be
    // found again afterwards.
    const QString current = grid->Cells(keyCol, grid->Row());
    static const QChar down(0x25BC), up(0x25B2);   // "▼" ascending, "▲" descending

    bool ascending = true;
    if (grid->FixedRows() > 0) {
        // Only one column may carry an arrow, so the marks of all the others are removed first.
        for (int c = 0; c < grid->ColCount(); ++c) {
            if (c == col) continue;
            QString h = grid->Cells(c, 0);
            if (h.contains(down) || h.contains(up)) {
                h.remove(down);
                h.remove(up);
                grid->SetCells(c, 0, h);
            }
        }
        // The header is the memory of the last direction: no arrow becomes "▼" (ascending), "▼"
        // becomes "▲" (descending), and "▲" goes back to "▼". A given direction of 0 or more
        // leaves this header as it is.
        if (direction == -1) {
            QString h = grid->Cells(col, 0);
            if (h.contains(down)) h.replace(down, up);
            else if (h.contains(up)) h.replace(up, down);
            else h.prepend(down);
            grid->SetCells(col, 0, h);
            ascending = h.contains(down);
        } else {
            ascending = direction == 0;
        }
    }

    const int first = grid->FixedRows();
    // With 20 rows, 1 fixed and 1 trailing, 18 rows are sorted.
    const int count = grid->RowCount() - first - std::max(0, trailing);
    if (count > 1) {
        QStringList keys;
        keys.reserve(count);
        for (int i = 0; i < count; ++i) keys << grid->Cells(col, first + i);
        std::vector<int> order(static_cast<size_t>(count));
        // The numbers are offsets from the first body row, not grid rows. After sorting, order[i]
        // is the old offset of the row that belongs at place i.
        for (int i = 0; i < count; ++i) order[size_t(i)] = i;
        GridSortIndex(order, keys, ascending, numeric ? 1 : 0);
        grid->PermuteRows(first, order);
    }
    grid->SetRow(first);
    // Selects the first row with the remembered key; if keyCol holds duplicates, this can be
    // another row than before.
    GridLocateValue(grid, keyCol, current);
}

void TMyGrid::GridLocateValue(TStringGrid* grid, int col, const QString& value)
{
    if (!grid || grid->RowCount() <= grid->FixedRows()) return;
    TStringGrid::TWaitCursor wait;
    // The last row is the starting answer, so a value that is not found selects the bottom row.
    int found = grid->RowCount() - 1;
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        if (grid->Cells(col, r) == value) {
            found = r;
            break;
        }
    }
    grid->SetRow(found);
    // Focus is given only to a visible grid, since this routine also serves grids that are still
    // being filled or hidden.
    if (grid->isVisible()) grid->setFocus();
}

// ================================================================ clipboard

QString TMyGrid::GridSelectionText(TStringGrid* grid)
{
    if (!grid) return QString();
    const TGridRect sel = grid->Selection();
    QStringList lines;
    // Both ends of the selection are included, and hidden columns inside it are copied too.
    for (int r = sel.Top; r <= sel.Bottom; ++r) {
        QStringList cells;
        for (int c = sel.Left; c <= sel.Right; ++c) cells << grid->Cells(c, r);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TMyGrid::GridCopySelection(TStringGrid* grid)
{
    if (!grid) return;
    QGuiApplication::clipboard()->setText(GridSelectionText(grid));
}

// Writes the text from the given cell to the right and down. The grid does not grow: pieces that
// fall outside it are dropped.
void TMyGrid::GridPasteText(TStringGrid* grid, const QString& text, int col, int row)
{
    if (!grid) return;
    // Lines end in CR LF (Windows programs), CR or LF alone (this desktop's
    // programs). The last line needs no line end: the program's own copy
    // leaves it off, and a copy and paste must give back every row.
    QStringList lines;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            // CR LF is one line end, so the LF is skipped here; otherwise each line from such a
            // program would be followed by an empty one.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            line += ch;
        }
    }
    // A text that closes with a line end gives no extra row, while blank lines in the middle are
    // kept: "A", an empty line and "B" fill three rows.
    if (!line.isEmpty()) lines << line;

    grid->BeginUpdate();
    for (int l = 0; l < lines.size(); ++l) {
        const QStringList pieces = lines.at(l).split(QLatin1Char('\t'));
        for (int p = 0; p < pieces.size(); ++p) {
            const int c = col + p, r = row + l;
            if (c >= 0 && c < grid->ColCount() && r >= 0 && r < grid->RowCount()) grid->SetCells(c, r, pieces.at(p));
        }
    }
    grid->EndUpdate();
}

void TMyGrid::GridPasteClipboard(TStringGrid* grid)
{
    if (!grid) return;
    const TGridRect sel = grid->Selection();
    // Only the top left corner of the selection matters; a larger clipboard text also overwrites
    // cells beyond the selection.
    GridPasteText(grid, QGuiApplication::clipboard()->text(), sel.Left, sel.Top);
}

double TMyGrid::GridSelectionSum(TStringGrid* grid)
{
    if (!grid) return 0;
    const TGridRect sel = grid->Selection();
    double sum = 0;
    // Headings, blanks and other cells that are not numbers add 0 instead of ending the sum.
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        for (int c = sel.Left; c <= sel.Right; ++c) sum += StrToFloatLocal(grid->Cells(c, r), 0);
    return sum;
}

namespace {
// The decimals the selected cells show (at most the four an amount keeps):
// the sum reads as the column does.
int SelectionDecimals(const TStringGrid* grid)
{
    const TGridRect sel = grid->Selection();
    const QString point = QLocale().decimalPoint();
    int decimals = 0;
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        for (int c = sel.Left; c <= sel.Right; ++c) {
            const QString text = grid->Cells(c, r).trimmed();
            const int at = text.lastIndexOf(point);
            if (at < 0) continue;
            // Only the digits directly behind the last decimal separator count. "1,234.50" gives 2
            // and "7" gives none, so a selection of both is shown with 2 decimals.
            int digits = 0;
            while (at + 1 + digits < text.size() && text.at(at + 1 + digits).isDigit()) ++digits;
            decimals = std::max(decimals, std::min(digits, 4));
        }
    return decimals;
}
}

void TMyGrid::GridSumSelection(TStringGrid* grid)
{
    if (!grid) return;
    const double sum = GridSelectionSum(grid);
    // Ten significant digits, shown with the column's decimals and thousands separators.
    double shown = sum;
    // Zero is kept out because its logarithm is minus infinity. For 1234.5 mag is 4 and scale
    // 10^6, so rounding happens at the sixth decimal and removes the noise of binary addition.
    if (sum != 0) {
        const int mag = int(std::floor(std::log10(std::fabs(sum)))) + 1;
        const double scale = std::pow(10.0, 10 - mag);
        shown = std::round(sum * scale) / scale;
    }
    TMessages::Show(GridMsg(msgTotal) + QLatin1Char(' ') + QLocale().toString(shown, 'f', SelectionDecimals(grid)),
                    TMsgKind::Information, grid);
    // The clipboard gets the sum before that rounding, with up to 15 digits and no grouping, so
    // that it can be pasted as a number.
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QGuiApplication::clipboard()->setText(plain.toString(sum, 'g', 15));
}

// ================================================================ export

TGridExportRows TMyGrid::GridExportRows(TStringGrid* grid, int s_Row, int e_Row, int s_Col, int e_Col)
{
    // Returns the texts of the visible cells in the range. Rows run up to and including e_Row, but
    // columns stop before e_Col, so the full width is 0 to ColCount.
    TGridExportRows rows;
    if (!grid) return rows;
    s_Row = std::max(0, s_Row);
    e_Row = std::min(e_Row, grid->RowCount() - 1);
    s_Col = std::max(0, s_Col);
    e_Col = std::min(e_Col, grid->ColCount());
    // The visible columns are settled once, so that every exported row has the same number of
    // cells.
    std::vector<int> cols;
    for (int c = s_Col; c < e_Col; ++c)
        if (grid->ColWidths(c) > 0) cols.push_back(c);
    for (int r = s_Row; r <= e_Row; ++r) {
        if (grid->RowHeights(r) <= 0) continue;
        QStringList cells;
        cells.reserve(int(cols.size()));
        for (int c : cols) cells << grid->Cells(c, r);
        rows << cells;
        // The window stays alive through a long export.
        if ((r & 0xFF) == 0) QCoreApplication::processEvents();
    }
    return rows;
}

bool TMyGrid::GridExportToFile(TStringGrid* grid, int s_Row, int e_Row, int s_Col, int e_Col,
                               TGridExportWriter& writer, const QString& FileName, QString* error)
{
    TStringGrid::TWaitCursor wait;
    const TGridExportRows rows = GridExportRows(grid, s_Row, e_Row, s_Col, e_Col);
    // The data goes to a temporary file that replaces the target only on commit. A failed export
    // therefore leaves an earlier file of that name as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // The writer receives the error pointer and reports its own reason, so none is set here.
    if (!writer.Write(rows, file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString TMyGrid::GridExportFileName(TStringGrid* grid, const QString& extension)
{
    QString name = grid ? grid->objectName() : QString();
    // "GridOrder" gives "Order", followed by today's date as six digits and the extension.
    name.remove(QStringLiteral("Grid"));
    return name + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QLatin1Char('.') + extension;
}

// Returns true only when the file was written. Cancelling the file choice gives false without a
// message; a failed write shows a warning.
bool TMyGrid::GridToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                          const QString& FileName, bool isSaveAs)
{
    Q_UNUSED(isSaveAs);
    if (!sGrid) return false;
    const bool csv = DM && DM->ExcelOrCSV != 0;
    TCsvGridWriter csvWriter;
    TXlsxGridWriter xlsxWriter(OnlyString);
    // Both writers live until the end of the call, so the reference stays valid. The cast brings
    // the two branches to their common base type.
    TGridExportWriter& writer = csv ? static_cast<TGridExportWriter&>(csvWriter) : xlsxWriter;

    QString path = FileName;
    // A name given by the caller skips the question to the user, and the finished file is then not
    // opened either.
    if (path.isEmpty()) {
        const QString filter = csv ? QStringLiteral("ExecFiles(CSV) (*.csv *.CSV)")
                                   : QStringLiteral("Excel (*.xlsx)");
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::SaveFile, GridMsg(msgSaveTitle),
                                  QDir::current().filePath(GridExportFileName(sGrid, writer.Extension())), filter,
                                  path, sGrid->window(), true)
            || path.isEmpty())
            return false;
        // The extension is added only when the chosen name has none, so one typed by the user is
        // kept.
        if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + writer.Extension();
    }
    QString error;
    if (!GridExportToFile(sGrid, s_Row, e_Row, s_Col, e_Col, writer, path, &error)) {
        TMessages::Show(GridMsg(msgExportFailed) + QLatin1Char(' ') + error, TMsgKind::Warning, sGrid);
        return false;
    }
    // A workbook the user did not name opens for them, as the spreadsheet used to.
    if (!csv && FileName.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

// ================================================================ drawing

Qt::Alignment TMyGrid::GridCellAlignment(TStringGrid* grid, int col, int row, int dataKind)
{
    // Fixed cells are centred before the data kind is looked at, so headers of number columns are
    // centred too. Kinds 1 and 2 go right, 5 to the centre and the rest left.
    if (row < grid->FixedRows() || col < grid->FixedCols()) return Qt::AlignCenter;
    if (dataKind == 1 || dataKind == 2) return Qt::AlignRight | Qt::AlignVCenter;
    if (dataKind == 5) return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Paints one cell in three steps: background, text with its alignment, then colour and font. The
// painter is saved and restored, so the next cell starts with the former pen and font.
void TMyGrid::GridDrawCellEx(TStringGrid* grid, int col, int row, const QRect& rect, TGridDrawState state,
                             int dataKind, bool plainBackground, bool bold, bool red)
{
    if (!grid || !grid->Canvas()) return;
    if (grid->ColWidths(col) <= 0 || grid->RowHeights(row) < 0) return;
    QPainter* p = grid->Canvas();
    const bool fixed = state.testFlag(gdFixed) || row < grid->FixedRows() || col < grid->FixedCols();
    const QPalette pal = grid->palette();
    p->save();
    if (fixed || state.testFlag(gdSelected)) {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        // The tests go from the strongest state to the weakest: pressed, under the mouse,
        // selected, plain header. Pressed swaps the two gradient colours, which makes the cell
        // look sunken.
        if (state.testFlag(gdPressed)) {
            g.setColorAt(0, grid->GradientEndColor());
            g.setColorAt(1, grid->GradientStartColor());
            p->fillRect(rect, g);
        } else if (state.testFlag(gdHotTrack)) {
            g.setColorAt(0, grid->GradientStartColor().lighter(119));
            g.setColorAt(1, grid->GradientEndColor().lighter(119));
            p->fillRect(rect, g);
        } else if (!fixed) {
            p->fillRect(rect, QColor(208, 208, 255));
        } else {
            g.setColorAt(0, grid->GradientStartColor());
            g.setColorAt(1, grid->GradientEndColor());
            p->fillRect(rect, g);
        }
    } else {
        QColor back;
        // The current row wins over both the plain background and the stripes; without these, odd
        // rows get the light grey.
        if (row == grid->Row()) back = QColor(223, 223, 255);
        else if (plainBackground) back = pal.color(QPalette::Base);
        else if (row % 2 == 1) back = QColor(248, 248, 248);
        else back = grid->Color();
        p->fillRect(rect, back);
    }

    const Qt::Alignment align = GridCellAlignment(grid, col, row, dataKind);
    const bool right = align.testFlag(Qt::AlignRight);
    QString text = grid->Cells(col, row);
    // plainBackground also changes the text: right-aligned body cells are rewritten as numbers, so
    // "1234.50" shows as "1,234.5" and a blank or unreadable cell as "0".
    if (plainBackground && right && !fixed) text = FormatNumberPattern(StrToFloatLocal(text, 0));
    QColor fore = pal.color(QPalette::WindowText);
    // Checked after the rewriting, so the sign looked at is the one shown. Text in other
    // alignments may start with a minus without turning red, unless red is set.
    if ((right && text.startsWith(QLatin1Char('-'))) || red) fore = QColor(255, 0, 0);
    QFont f = grid->font();
    if (bold) f.setBold(true);
    p->setFont(f);
    p->setPen(fore);
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    p->drawText(textRect, int(align) | Qt::TextSingleLine,
                p->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    p->restore();
}

// The form for a canvas other than the grid's own: base colour, normal text colour and alignment
// only. Selection, stripes, bold and red are left out, and long texts are not shortened with dots.
void TMyGrid::GridDrawCellEx(TStringGrid* grid, QPainter* canvas, int col, int row, const QRect& rect,
                             TGridDrawState state, int dataKind, bool plainBackground, bool bold, bool red)
{
    Q_UNUSED(state);
    Q_UNUSED(plainBackground);
    Q_UNUSED(bold);
    Q_UNUSED(red);
    if (!grid || !canvas) return;
    if (grid->ColWidths(col) <= 0 || grid->RowHeights(row) < 0) return;
    canvas->save();
    canvas->fillRect(rect, grid->palette().color(QPalette::Base));
    canvas->setPen(grid->palette().color(QPalette::WindowText));
    canvas->drawText(rect.adjusted(3, 0, -3, 0), int(GridCellAlignment(grid, col, row, dataKind)) | Qt::TextSingleLine,
                     grid->Cells(col, row));
    canvas->restore();
}

void TMyGrid::GridPrintPreview(TStringGrid* grid, int orientation, bool preview, const QString& header,
                               const QString& footer, const QString& title)
{
    Q_UNUSED(preview);   // the program always previews
    if (!grid) return;
    // The program's preview window is used when there is one. Otherwise a window is made for this
    // call, and own deletes it after exec returns.
    std::unique_ptr<TPrintpreview> own;
    TPrintpreview* pp = Printpreview;
    if (!pp) {
        own = std::make_unique<TPrintpreview>(grid->window());
        pp = own.get();
    }
    pp->SetOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    pp->NewJob();   // also ends a job still running
    pp->SetInchMargins(0.5f, 0.5f, 0.5f, 0.5f);

    // Read only after orientation and margins are set, since the printable width depends on them.
    const int width = pp->marginrect.width();
    int used = 0;
    // A title stands above the header with one blank line between them.
    QString top = title.isEmpty() ? header : title + QStringLiteral("\n\n") + header;
    if (!top.isEmpty()) {
        QStringList lines = top.split(QLatin1Char('\n'));
        int shown = 0;
        used = pp->MemoOut(QRect(0, 0, width, pp->marginrect.height()), lines, grid->font(), shown, false);
    }
    int gridHeight = 0;
    pp->StringGridOut(grid, width, QPoint(0, used + 15), true, true, gridHeight);
    if (!footer.isEmpty()) {
        QStringList lines = footer.split(QLatin1Char('\n'));
        int shown = 0;
        const int y = gridHeight + pp->YInch(0.5f);
        // The max keeps the footer's area at least one unit high when the grid ends near the
        // bottom of the page.
        pp->MemoOut(QRect(0, y, pp->XInch(10.0f), std::max(1, pp->marginrect.height() - y)), lines, grid->font(),
                    shown, false);
    }
    pp->Preview();
    pp->exec();
}

// ================================================================ general routines

QString TMyGrid::GetFileVersionStr(const QString& FileName)
{
    // Only the program itself carries a version: the one it was built with.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // A file that does not exist has an empty canonical path. Turning away an empty self first
    // keeps two empty paths from passing as the same file.
    if (self.isEmpty() || QFileInfo(FileName).canonicalFilePath() != self) return QString();
    QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QString();
    while (parts.size() < 4) parts << QStringLiteral("0");
    QStringList out;
    for (int i = 0; i < 4; ++i) out << QString::number(parts.at(i).toInt());
    return out.join(QLatin1Char('.'));
}

// Returns the folder that holds the file, ending in "/", not the path of the file; an empty text
// means not found. The folder itself is tried before its subfolders, each of which is searched to
// the bottom before the next.
QString TMyGrid::FindFileInTree(const QString& folder, const QString& FileName)
{
    QDir dir(folder);
    if (!dir.exists() || FileName.isEmpty()) return QString();
    const QFileInfo here(dir.filePath(FileName));
    if (here.exists() && here.isFile()) {
        QString path = dir.path();
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        return path;
    }
    // The folders come unsorted, so with several files of that name in different branches the one
    // found depends on the file system. Hidden folders are searched too.
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& sub : subs) {
        if (sub.isSymLink()) continue;   // a link back up would never end
        const QString found = FindFileInTree(sub.filePath() + QLatin1Char('/'), FileName);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString TMyGrid::IIfStr(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

QString TMyGrid::DigitsOnly(const QString& text)
{
    QString out;
    // Compared with "0" to "9" directly, because QChar's own digit test also accepts the digits of
    // other scripts.
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) out += ch;
    return out;
}

// Reads an amount in the user's number style and returns def when that is impossible. The exact
// parser is tried first; the way through a double is only for forms it does not read.
TMoney TMyGrid::StrToCurrLocal(const QString& text, TMoney def)
{
    QString decimal;
    const QString s = WithoutGrouping(text, &decimal);
    if (s.isNull()) return def;
    QString plain = s.trimmed();
    if (decimal != QLatin1String(".")) plain.replace(decimal, QStringLiteral("."));
    TMoney m;
    if (!plain.contains(QLatin1Char(',')) && TMoney::FromText(plain, &m)) return m;
    double v = 0;
    // The limit stays just inside the range of a 64-bit count with four decimals, which ends near
    // 9.22e14.
    if (!ReadLocalDouble(s, decimal, &v) || std::fabs(v) > 9.2e14) return def;
    return TMoney::FromDouble(v);
}

int TMyGrid::StrToIntLocal(const QString& text, int def)
{
    QString decimal;
    const QString s = WithoutGrouping(text, &decimal);
    if (s.isNull()) return def;
    bool ok = false;
    // Only whole numbers pass: with "." as decimal separator "1,234" gives 1234, while "12.5"
    // gives def and is not rounded.
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : def;
}

double TMyGrid::StrToFloatLocal(const QString& text, double def)
{
    QString decimal;
    const QString s = WithoutGrouping(text, &decimal);
    if (s.isNull()) return def;
    double v = 0;
    return ReadLocalDouble(s, decimal, &v) ? v : def;
}

// Returns the first n decimals as a whole number with the sign of value: 3.456 with n = 2 gives
// 46. Rounding can reach the next power of ten, so 2.996 gives 100, and callers must allow for
// that.
qint64 TMyGrid::FracDigits(int n, double value)
{
    const double frac = value - std::trunc(value);
    return qint64(std::nearbyint(frac * std::pow(10.0, n)));
}

// Writes the whole part of an amount in Korean number words, style 1 with the formal Chinese
// characters and any other style in Hangul. Decimals and sign are dropped, and zero gives an empty
// text.
QString TMyGrid::AmountToHangul(int style, TMoney amount)
{
    static const QStringList digits1 = {"", "壹", "貳", "參", "四", "五", "六", "七", "八", "九"};
    static const QStringList digits2 = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    static const QStringList places1 = {"", "拾", "百", "千"};
    static const QStringList places2 = {"", "십", "백", "천"};
    static const QStringList groups1 = {"", "萬", "億", "兆"};
    static const QStringList groups2 = {"", "만", "억", "조"};
    const QStringList& digitWords = style == 1 ? digits1 : digits2;
    const QStringList& placeWords = style == 1 ? places1 : places2;
    const QStringList& groupWords = style == 1 ? groups1 : groups2;

    qint64 units = amount.Units();
    if (units < 0) units = -units;
    const QString whole = QString::number(units / TMoney::Scale);
    // The words reach 9999 兆; beyond that there is no group word to write.
    if (whole.size() > 16) return QString();
    QString out;
    bool groupUsed = false;
    for (int i = 0; i < whole.size(); ++i) {
        const int d = whole.at(i).digitValue();
        const int r = whole.size() - 1 - i;
        // The digits are taken in groups of four. For 1050000 in Hangul, the 1 has place 2 in
        // group 1 and gives "일백", the 5 has place 0 and gives "오", then the group word follows:
        // "일백오만".
        const int place = r % 4, group = r / 4;
        if (d > 0) {
            out += digitWords.at(d);
            out += placeWords.at(place);
            groupUsed = true;
        }
        // The group word is written once, at the group's last digit, and only if the group had a
        // digit above 0. So 100000000 is "일억" without "만".
        if (place == 0 && groupUsed) {
            out += groupWords.at(group);
            groupUsed = false;
        }
    }
    return out;
}

QString TMyGrid::AmountToHangul(int style, double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e16) return QString();
    return AmountToHangul(style, TMoney::FromUnits(qint64(std::trunc(std::fabs(amount))) * TMoney::Scale));
}

QString TMyGrid::GetLocalIP()
{
    // Waits for the name lookup to answer, so a slow name service holds up the caller.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError) return QString();
    QString last;
    // With several IPv4 addresses the last one listed is returned; IPv6 addresses are passed over,
    // and without any IPv4 address the text is empty.
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) last = a.toString();
    return last;
}

QString TMyGrid::GetPCName()
{
    return QSysInfo::machineHostName().left(260);
}

// Returns 0 once the program has run and ended, whatever its outcome, and -1 when it could not
// start. Its own result goes to exitCode, which is left untouched if the start failed.
int TMyGrid::RunAndWait(const QString& program, const QStringList& arguments, int show, int* exitCode)
{
    Q_UNUSED(show);   // programs started here open their own windows, if any
    QProcess process;
    // The output goes straight to this program's own output, so none of it is collected here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) return -1;
    // Waits without a time limit, and the calling thread handles no events meanwhile. A program
    // that crashed is reported as exit code -1.
    process.waitForFinished(-1);
    if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return 0;
}

bool TMyGrid::OpenURLInIE(const QString& address)
{
    // Completes what a user types, so a bare host name becomes an http address. Only http and
    // https go on to the desktop's default browser; a local path is turned into a file address and
    // refused.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}
