#pragma once

#include <QColor>
#include <QFlags>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWheelEvent;
class TStringGridModel;
class TStringGridHeader;

// A rectangle of grid cells, all four edges inclusive (grid coordinates).
struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect& o) const
    {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

enum TGridOptionFlag {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goRowSizing = 0x40,
    goColSizing = 0x80,
    goRowMoving = 0x100,
    goColMoving = 0x200,
    goEditing = 0x400,
    goTabs = 0x800,
    goRowSelect = 0x1000,
    goAlwaysShowEditor = 0x2000,
    goThumbTracking = 0x4000,
    goFixedColClick = 0x8000,
    goFixedRowClick = 0x10000,
    goFixedHotTrack = 0x20000,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOptionFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag {
    gdSelected = 0x1,
    gdFocused = 0x2,
    gdFixed = 0x4,
    gdRowSelected = 0x8,
    gdHotTrack = 0x10,
    gdPressed = 0x20,
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The one string grid of the program: a table of texts addressed by column and
// row, with FixedRows header rows (row 0 is the header the user clicks to sort,
// and its texts carry the "▼"/"▲" marks) and FixedCols fixed columns. Every
// list of every window is one of these, so the shared menus, keys, copy and
// paste, sorting and export work the same everywhere.
//
// Grid coordinates count the fixed rows: the data rows are FixedRows ..
// RowCount-1. The header rows are shown in the column header of the view; the
// data rows below it scroll. A column whose width is below 0 (or 0) is hidden,
// so is a row whose height is 0 or less; ColWidths keeps the value given.
//
// Long lists: between BeginUpdate and EndUpdate cells, row and column counts
// change without a signal to the view; EndUpdate redraws once. Lists of tens
// of thousands of rows fill in well under a second that way.
class TStringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // ---- cells
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& text);
    // Whatever a window attaches to a cell (a key, an index); empty when nothing is.
    QVariant Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, const QVariant& value);
    // The texts of one row (ColCount items) or one column (RowCount items).
    QStringList Rows(int ARow) const;
    void SetRows(int ARow, const QStringList& texts);
    // The same, taking the texts over (a long table is filled without copying them).
    void TakeRow(int ARow, std::vector<QString>&& texts);
    QStringList Cols(int ACol) const;
    void SetCols(int ACol, const QStringList& texts);
    // Empties every cell (and object) of the row.
    void ClearRow(int ARow);

    // ---- size
    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return int(m_rows.size()); }
    void SetRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);

    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int width);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int height);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);

    // ---- current cell, selection, scrolling
    int Col() const;
    void SetCol(int ACol);
    int Row() const;
    void SetRow(int ARow);
    // Makes (ACol, ARow) current and the only selected cell (or row).
    void SetCurrent(int ACol, int ARow);
    // The selected rectangle; the current cell (or row) when nothing more is selected.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);
    int TopRow() const;
    void SetTopRow(int ARow);
    int LeftCol() const;
    void SetLeftCol(int ACol);
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // ---- moving rows and columns (cells, objects; heights and widths stay by position,
    // except that a moved column takes its width along)
    void MoveRow(int FromIndex, int ToIndex);
    void MoveColumn(int FromIndex, int ToIndex);
    // Rows first .. first+order.size()-1 take the rows first+order[i], in one step.
    void PermuteRows(int first, const std::vector<int>& order);

    // ---- bulk changes without a signal per cell
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateDepth > 0; }

    // ---- behaviour
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    // When false, cells are drawn only by the DrawCell handlers.
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on) { m_defaultDrawing = on; viewport()->update(); }
    bool EditorMode() const;
    void SetEditorMode(bool on);
    int Tag() const;
    void SetTag(int tag);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor& c) { m_fixedColor = c; viewport()->update(); }
    QColor GradientStartColor() const { return m_gradientStart; }
    void SetGradientStartColor(const QColor& c) { m_gradientStart = c; }
    QColor GradientEndColor() const { return m_gradientEnd; }
    void SetGradientEndColor(const QColor& c) { m_gradientEnd = c; }
    // The colour of the data cells (what an even row shows).
    QColor Color() const;
    void SetColor(const QColor& c);
    // Alignment of a column's data cells by the default drawing (left when never set).
    Qt::Alignment ColAlignment(int ACol) const;
    void SetColAlignment(int ACol, Qt::Alignment alignment);

    // ---- geometry (grid coordinates; points relative to the grid's viewport,
    // the header rows above it at negative y)
    QRect CellRect(int ACol, int ARow) const;
    // False (and -1, -1) when the point is on no cell.
    bool MouseToCell(const QPoint& pos, int& ACol, int& ARow) const;
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);
    void InvalidateGrid();

    // The painter of the cell being drawn, for DrawCell handlers; null outside drawing.
    QPainter* Canvas() const { return m_canvas; }
    // A cell's state as the default drawing sees it.
    TGridDrawState CellState(int ACol, int ARow) const;

    // ---- hooks: the settings store's shared menu and keys, a window's wheel handling.
    // Each runs before the grid's own handling; returning true consumes the event.
    // Hooks are kept by name, so hooking a grid again replaces the earlier hook.
    using TKeyHook = std::function<bool(TStringGrid* grid, QKeyEvent* event)>;
    using TMouseHook = std::function<bool(TStringGrid* grid, QMouseEvent* event)>;
    using TWheelHook = std::function<bool(TStringGrid* grid, bool up)>;
    void SetKeyHook(const QString& name, TKeyHook hook);
    void SetMouseDownHook(const QString& name, TMouseHook hook);
    void SetWheelHook(const QString& name, TWheelHook hook);

    // The hourglass while a long routine runs on the grid.
    class TWaitCursor
    {
    public:
        TWaitCursor();
        ~TWaitCursor();
        TWaitCursor(const TWaitCursor&) = delete;
        TWaitCursor& operator=(const TWaitCursor&) = delete;
    };

signals:
    void Click();
    void DblClick();
    // Before a cell becomes current; a handler clears CanSelect to refuse it.
    void SelectCell(int ACol, int ARow, bool& CanSelect);
    // After the default drawing of a cell (header cells too); draw through Canvas().
    void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State);
    // A click on a header cell or on a cell of a fixed column.
    void FixedCellClick(int ACol, int ARow);
    // The user finished editing a cell.
    void SetEditText(int ACol, int ARow, const QString& Value);
    void KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void KeyPress(const QString& Key);
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& pos);
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& pos);
    void MouseMove(Qt::KeyboardModifiers Shift, const QPoint& pos);
    void TopLeftChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A cell editor ended with Enter is committed by a queued call; when the
    // grid has closed that editor meanwhile (another cell was made current),
    // the late call is for an editor that is no longer the grid's.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TStringGridModel;
    friend class TStringGridDelegate;
    friend class TStringGridHeader;

    // The cell editors the delegate made that are still open.
    QSet<const QWidget*> m_openEditors;

    struct TRow
    {
        std::vector<QString> cells;     // may be shorter than ColCount
        std::vector<QVariant> objects;  // empty unless a window attached something
    };

    bool ValidCell(int ACol, int ARow) const
    {
        return ACol >= 0 && ACol < m_colCount && ARow >= 0 && ARow < int(m_rows.size());
    }
    QModelIndex ModelIndex(int ACol, int ARow) const;
    void CellChanged(int ACol, int ARow);
    void ApplyColWidth(int ACol);
    void ApplyRowHeight(int ARow);
    void ApplyAllSizes();
    void ApplyOptions();
    void StructureChanged();
    void HeaderChanged();
    bool RunMouseHooks(QMouseEvent* event);
    void PaintCell(QPainter* painter, int ACol, int ARow, const QRect& rect, TGridDrawState state, bool header);

    TStringGridModel* m_model = nullptr;
    TStringGridHeader* m_header = nullptr;
    std::vector<TRow> m_rows;
    int m_colCount = 0;
    int m_fixedCols = 0;
    int m_fixedRows = 0;
    std::vector<int> m_colWidths;
    QHash<int, int> m_rowHeights;          // rows whose height is not the default
    std::vector<Qt::Alignment> m_colAlign;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    TGridOptions m_options;
    bool m_defaultDrawing = true;
    QColor m_fixedColor;
    QColor m_gradientStart = QColor(255, 255, 255);
    QColor m_gradientEnd = QColor(221, 221, 221);
    int m_updateDepth = 0;
    bool m_applyingSizes = false;
    bool m_inSelectCell = false;
    QPainter* m_canvas = nullptr;
    QList<QPair<QString, TKeyHook>> m_keyHooks;
    QList<QPair<QString, TMouseHook>> m_mouseHooks;
    QList<QPair<QString, TWheelHook>> m_wheelHooks;
};
