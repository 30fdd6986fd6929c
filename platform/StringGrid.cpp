/*
 * Keeps a grid of text cells with fixed leading rows and columns, and shows it through a Qt table
 * view. The grid owns the rows, sizes and alignments; the model passes the rows below the fixed
 * ones to the view and the fixed ones to the header, so grid row and model row differ by the
 * number of fixed rows. A change goes into the grid's own data first and is then announced through
 * the model, or held back until the outermost EndUpdate while an update is open. Painting, input
 * and selection come back from the view as grid signals, with named hooks asked first for keys,
 * mouse presses and the wheel.
 */
#include "platform/StringGrid.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

// ---------------------------------------------------------------- model

// The view's window on the grid's rows: the data rows (below the fixed rows)
// as model rows, the fixed rows as the column header. The counts the view
// knows are kept apart from the grid's own, so that cells and counts may
// change silently between BeginUpdate and EndUpdate.
class TStringGridModel : public QAbstractTableModel
{
public:
    explicit TStringGridModel(TStringGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_cols;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const int col = index.column();
        // With one fixed row, model row 0 is grid row 1. The cell is checked against the grid as
        // well, because the view may still ask for rows that the grid has dropped during an open
        // update.
        const int row = index.row() + m_grid->m_fixedRows;
        if (!m_grid->ValidCell(col, row)) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_grid->Cells(col, row);
        case Qt::TextAlignmentRole:
            return int(m_grid->ColAlignment(col) | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const int col = index.column();
        const int row = index.row() + m_grid->m_fixedRows;
        if (!m_grid->ValidCell(col, row)) return false;
        const QString text = value.toString();
        // SetCells stores the text and, outside an update, announces it through CellChanged, so no
        // dataChanged is sent from here. SetEditText follows last, when a handler that reads the
        // cell already finds the new text.
        m_grid->SetCells(col, row, text);
        emit m_grid->SetEditText(col, row, text);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        // A fixed column is an ordinary model column that lacks the selectable and editable flags,
        // so the view neither selects nor edits its cells.
        if (index.column() < m_grid->m_fixedCols) return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_grid->m_options.testFlag(goEditing)) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) {
            QStringList lines;
            // Each fixed row gives one line of the header text, so two fixed rows make a title of
            // two lines, the upper row first.
            for (int r = 0; r < m_grid->m_fixedRows; ++r) lines << m_grid->Cells(section, r);
            return lines.join(QLatin1Char('\n'));
        }
        if (role == Qt::TextAlignmentRole) {
            // A title wider than its column starts at its left edge and is cut
            // at the right only, never at both ends.
            const QHeaderView* header = m_grid->horizontalHeader();
            const QFontMetrics fm(header ? header->font() : m_grid->font());
            const QString text = headerData(section, orientation, Qt::DisplayRole).toString();
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
            // The widest line counts, with 8 pixels to spare: in a column 100 wide a line of 92 is
            // still centred (92 + 8 = 100), one of 93 starts at the left.
            if (widest + 8 > m_grid->ColWidths(section)) return int(Qt::AlignLeft | Qt::AlignVCenter);
            return int(Qt::AlignCenter);
        }
        return {};
    }

    // True when the view already knows the grid's present size. EndUpdate uses it to choose
    // between a plain repaint of the cells and a reset.
    bool Published() const
    {
        return m_rows == PendingRows() && m_cols == m_grid->m_colCount;
    }
    // The row count the view should have. It stops at 0 because the fixed rows may be as many as
    // the rows, or more, when the grid is empty.
    int PendingRows() const { return std::max(0, m_grid->RowCount() - m_grid->m_fixedRows); }

    // Tells the view of a change of counts: rows or columns added or taken
    // away at the end are announced as such, anything else as a reset.
    void Publish(bool resetAlways)
    {
        const int rows = PendingRows();
        const int cols = m_grid->m_colCount;
        if (resetAlways) {
            beginResetModel();
            // Qt requires the counts to change between the begin and end calls, here and in the
            // branches below; changed outside them, the view's sections would no longer match the
            // model.
            m_rows = rows;
            m_cols = cols;
            endResetModel();
            return;
        }
        if (cols > m_cols) {
            beginInsertColumns(QModelIndex(), m_cols, cols - 1);
            m_cols = cols;
            endInsertColumns();
        } else if (cols < m_cols) {
            beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
            m_cols = cols;
            endRemoveColumns();
        }
        if (rows > m_rows) {
            // Both ends of the announced range are inclusive: growing from 4 to 6 rows announces
            // rows 4 and 5, and shrinking from 6 to 4 takes away the same two.
            beginInsertRows(QModelIndex(), m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows(QModelIndex(), rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
    }

    void CellsChanged(int firstRow, int lastRow)
    {
        // With no rows or columns there is no index to announce, and the clamps below would get an
        // upper bound of -1 under a lower bound of 0.
        if (m_rows == 0 || m_cols == 0) return;
        // Callers may pass rows that reach into the fixed rows or past the end. A move from grid
        // row 0 to 3 with one fixed row arrives as -1 to 2 and is announced as 0 to 2.
        firstRow = std::clamp(firstRow, 0, m_rows - 1);
        lastRow = std::clamp(lastRow, 0, m_rows - 1);
        if (firstRow > lastRow) return;
        emit dataChanged(index(firstRow, 0), index(lastRow, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
    }
    void CellChanged(int col, int modelRow)
    {
        // Cells beyond the published counts are skipped, since the view holds no index for them;
        // they are shown once the new counts are published.
        if (modelRow < 0 || modelRow >= m_rows || col < 0 || col >= m_cols) return;
        const QModelIndex i = index(modelRow, col);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
    void HeaderChanged()
    {
        if (m_cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }

private:
    TStringGrid* m_grid;
    int m_rows = 0;
    int m_cols = 0;
};

// ---------------------------------------------------------------- drawing

class TStringGridDelegate : public QStyledItemDelegate
{
public:
    explicit TStringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column();
        const int row = index.row() + m_grid->m_fixedRows;
        // The standard delegate drawing is not used: all data cells are drawn by the grid's
        // PaintCell, which also lets the DrawCell handlers in.
        m_grid->PaintCell(painter, col, row, option.rect, m_grid->CellState(col, row), false);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembers the editor as open. commitData and closeEditor act only on editors found in
        // this set, so an editor must be entered here for its text to reach the cell.
        if (editor) m_grid->m_openEditors.insert(editor);
        return editor;
    }

private:
    TStringGrid* m_grid;
};

// The fixed rows, shown as the column header; its cells go through the same
// DrawCell handlers as the data cells, so sort marks and check headers look alike.
class TStringGridHeader : public QHeaderView
{
public:
    explicit TStringGridHeader(TStringGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (m_grid->m_defaultDrawing) {
            // The base class may leave pen, font or brush changed, so the painter is saved and
            // restored around it, and again around each handler below.
            painter->save();
            QHeaderView::paintSection(painter, rect, logicalIndex);
            painter->restore();
        }
        static const QMetaMethod drawSignal = QMetaMethod::fromSignal(&TStringGrid::DrawCell);
        // Asks for listeners first, so that a grid without DrawCell handlers does no further work
        // for its header sections.
        if (!m_grid->isSignalConnected(drawSignal)) return;
        const int rows = std::max(1, m_grid->m_fixedRows);
        const int h = rect.height() / rows;
        for (int r = 0; r < m_grid->m_fixedRows; ++r) {
            // The section is shared out evenly and the last row takes the remainder: 41 pixels for
            // two rows give 20 and 21, leaving no unpainted strip at the bottom.
            const QRect cell(rect.left(), rect.top() + r * h, rect.width(), r == rows - 1 ? rect.height() - r * h : h);
            painter->save();
            // The canvas is set only while the handlers run and is null again afterwards, so a
            // handler must not keep the painter for later use.
            m_grid->m_canvas = painter;
            emit m_grid->DrawCell(logicalIndex, r, cell, gdFixed);
            m_grid->m_canvas = nullptr;
            painter->restore();
        }
    }

private:
    TStringGrid* m_grid;
};

// Draws one data cell in two layers: background and text by the grid itself, unless default
// drawing is off, and then whatever the DrawCell handlers add on top. With default drawing off,
// the handlers alone fill the cell.
void TStringGrid::PaintCell(QPainter* painter, int ACol, int ARow, const QRect& rect, TGridDrawState state,
                            bool header)
{
    Q_UNUSED(header);
    if (m_defaultDrawing) {
        painter->save();
        QColor back = Color();
        QColor fore = palette().color(QPalette::Text);
        // The fixed look is tested before the selected one, so a fixed cell keeps its own colour
        // whatever the selection holds.
        if (state.testFlag(gdFixed)) {
            back = m_fixedColor;
            fore = palette().color(QPalette::ButtonText);
        } else if (state.testFlag(gdSelected)) {
            back = palette().color(QPalette::Highlight);
            fore = palette().color(QPalette::HighlightedText);
        }
        painter->fillRect(rect, back);
        painter->setPen(fore);
        painter->setFont(font());
        const QRect textRect = rect.adjusted(2, 0, -2, 0);
        // The text is cut to the width inside the 2 pixel margins and ends in an ellipsis, so it
        // does not run into the next cell.
        const QString text = painter->fontMetrics().elidedText(Cells(ACol, ARow), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(ColAlignment(ACol) | Qt::AlignVCenter) | Qt::TextSingleLine, text);
        painter->restore();
    }
    static const QMetaMethod drawSignal = QMetaMethod::fromSignal(&TStringGrid::DrawCell);
    if (isSignalConnected(drawSignal)) {
        painter->save();
        m_canvas = painter;
        emit DrawCell(ACol, ARow, rect, state);
        m_canvas = nullptr;
        painter->restore();
    }
}

TGridDrawState TStringGrid::CellState(int ACol, int ARow) const
{
    TGridDrawState s;
    // Fixed cells get no other state. Returning here also means that no model index is asked for a
    // row that belongs to the header.
    if (ARow < m_fixedRows || ACol < m_fixedCols) {
        s |= gdFixed;
        return s;
    }
    const QModelIndex i = ModelIndex(ACol, ARow);
    if (!i.isValid()) return s;
    // The one blank row an empty list keeps is no row to show as chosen.
    if (RowCount() == m_fixedRows + 1 && Rows(ARow).join(QString()).trimmed().isEmpty()) return s;
    if (selectionModel() && selectionModel()->isSelected(i)) s |= gdSelected;
    if (i == currentIndex()) {
        s |= gdFocused;
        // The current cell also counts as selected while the grid has the keyboard, even if the
        // selection model does not hold it.
        if (hasFocus()) s |= gdSelected;
    }
    // Marks the cells of the current row in row selection mode, apart from gdSelected, so that a
    // handler can tell the two.
    if (m_options.testFlag(goRowSelect) && currentIndex().isValid() && currentIndex().row() == i.row())
        s |= gdRowSelected;
    return s;
}

// ---------------------------------------------------------------- grid

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent)
{
    // The model and the header must exist before the view is given them, and both before the size
    // setters below, which reach through m_model and m_header.
    m_model = new TStringGridModel(this);
    m_header = new TStringGridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new TStringGridDelegate(this));
    m_fixedColor = palette().color(QPalette::Button);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The smallest section is set to 1 so that narrow columns and low rows are not widened to the
    // style's own minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    m_header->setMinimumSectionSize(1);
    m_header->setDefaultSectionSize(m_defaultColWidth);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    // Presses on the header go to its viewport and not to the grid, so they are picked up in
    // eventFilter.
    m_header->viewport()->installEventFilter(this);
    setWordWrap(false);
    setMouseTracking(true);
    // Scrolling by pixels is needed by SetLeftCol, which uses the scroll bar's value as a pixel
    // offset.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // A click on the header reports row 0, whichever of several fixed rows lies under the mouse.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) { emit FixedCellClick(logical, 0); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // Takes over widths dragged by the user. Resizes that come from ApplyColWidth are left out
        // by the flag, and a size of 0, as hiding a column reports, must not overwrite the stored
        // width.
        if (m_applyingSizes || newSize <= 0 || logical < 0 || logical >= m_colCount) return;
        if (m_colWidths.size() < size_t(m_colCount)) m_colWidths.resize(m_colCount, m_defaultColWidth);
        m_colWidths[logical] = newSize;
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        // Columns move in the data, not only on the screen, so that every
        // routine addressing a column by number finds it where the user put it.
        m_applyingSizes = true;
        m_header->moveSection(newVisual, oldVisual);
        m_applyingSizes = false;
        MoveColumn(oldVisual, newVisual);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });

    // The counts come before the fixed counts, because SetFixedCols and SetFixedRows clamp to one
    // less than the count and would give 0 on an empty grid.
    SetColCount(5);
    SetRowCount(5);
    SetFixedCols(1);
    SetFixedRows(1);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
}

TStringGrid::~TStringGrid() = default;

// The index of a grid cell in the view. It is invalid for fixed rows, whose model row would be
// negative, and for cells beyond the published counts; callers rely on that check.
QModelIndex TStringGrid::ModelIndex(int ACol, int ARow) const
{
    return m_model->index(ARow - m_fixedRows, ACol);
}

// ---- cells

QString TStringGrid::Cells(int ACol, int ARow) const
{
    if (!ValidCell(ACol, ARow)) return QString();
    const TRow& r = m_rows[size_t(ARow)];
    // Rows store no more than has been written, so a row may be shorter than the column count;
    // what lies beyond its end reads as empty.
    return size_t(ACol) < r.cells.size() ? r.cells[size_t(ACol)] : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& text)
{
    if (!ValidCell(ACol, ARow)) return;
    TRow& r = m_rows[size_t(ARow)];
    if (r.cells.size() <= size_t(ACol)) {
        // An empty text beyond the row's end already reads as empty, so the row is not grown and
        // nothing is announced. The first real text grows it to the full column count at once.
        if (text.isEmpty()) return;
        r.cells.resize(size_t(m_colCount));
    }
    r.cells[size_t(ACol)] = text;
    CellChanged(ACol, ARow);
}

QVariant TStringGrid::Objects(int ACol, int ARow) const
{
    if (!ValidCell(ACol, ARow)) return {};
    const TRow& r = m_rows[size_t(ARow)];
    return size_t(ACol) < r.objects.size() ? r.objects[size_t(ACol)] : QVariant();
}

void TStringGrid::SetObjects(int ACol, int ARow, const QVariant& value)
{
    if (!ValidCell(ACol, ARow)) return;
    TRow& r = m_rows[size_t(ARow)];
    if (r.objects.size() <= size_t(ACol)) {
        // As with the texts, clearing a value that was never stored takes no memory. Values are
        // not passed on by the model, so setting one causes no repaint.
        if (!value.isValid()) return;
        r.objects.resize(size_t(m_colCount));
    }
    r.objects[size_t(ACol)] = value;
}

QStringList TStringGrid::Rows(int ARow) const
{
    QStringList out;
    if (ARow < 0 || ARow >= RowCount()) return out;
    out.reserve(m_colCount);
    for (int c = 0; c < m_colCount; ++c) out << Cells(c, ARow);
    return out;
}

void TStringGrid::SetRows(int ARow, const QStringList& texts)
{
    if (ARow < 0 || ARow >= RowCount()) return;
    const int n = std::min(int(texts.size()), m_colCount);
    TakeRow(ARow, std::vector<QString>(texts.cbegin(), texts.cbegin() + n));
}

// Replaces the texts of a whole row by moving them in, with one announcement for the row instead
// of one for each cell. The values set with SetObjects stay.
void TStringGrid::TakeRow(int ARow, std::vector<QString>&& texts)
{
    if (ARow < 0 || ARow >= RowCount()) return;
    TRow& r = m_rows[size_t(ARow)];
    // Fits the texts to the grid: with 5 columns, 3 texts are followed by 2 empty ones, and 7 lose
    // their last 2.
    texts.resize(size_t(m_colCount));
    r.cells = std::move(texts);
    if (Updating()) return;
    if (ARow < m_fixedRows) HeaderChanged();
    else m_model->CellsChanged(ARow - m_fixedRows, ARow - m_fixedRows);
}

QStringList TStringGrid::Cols(int ACol) const
{
    QStringList out;
    if (ACol < 0 || ACol >= m_colCount) return out;
    out.reserve(RowCount());
    for (int r = 0; r < RowCount(); ++r) out << Cells(ACol, r);
    return out;
}

void TStringGrid::SetCols(int ACol, const QStringList& texts)
{
    if (ACol < 0 || ACol >= m_colCount) return;
    BeginUpdate();
    // Rows without a text of their own are emptied, so no old text remains below a short list. The
    // update around the loop gathers the changes into one announcement.
    for (int r = 0; r < RowCount(); ++r) SetCells(ACol, r, r < texts.size() ? texts.at(r) : QString());
    EndUpdate();
}

void TStringGrid::ClearRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount()) return;
    // Drops the values along with the texts. The row itself stays, with its height, and reads as
    // empty.
    m_rows[size_t(ARow)] = TRow();
    if (Updating()) return;
    if (ARow < m_fixedRows) HeaderChanged();
    else m_model->CellsChanged(ARow - m_fixedRows, ARow - m_fixedRows);
}

// Sends a change to where the cell is shown: a fixed row belongs to the header, any other to the
// model's cells. During an update nothing is sent, as EndUpdate refreshes everything.
void TStringGrid::CellChanged(int ACol, int ARow)
{
    if (Updating()) return;
    if (ARow < m_fixedRows) HeaderChanged();
    else m_model->CellChanged(ACol, ARow - m_fixedRows);
}

void TStringGrid::HeaderChanged()
{
    if (Updating()) return;
    m_model->HeaderChanged();
    // The header is repainted as well as announced, since DrawCell handlers may draw something
    // that is not part of its text.
    m_header->viewport()->update();
}

// ---- size

void TStringGrid::SetColCount(int count)
{
    count = std::max(0, count);
    if (count == m_colCount) return;
    // Texts and values beyond the new end are dropped for good, so columns added later come back
    // empty.
    if (count < m_colCount) {
        for (TRow& r : m_rows) {
            if (r.cells.size() > size_t(count)) r.cells.resize(size_t(count));
            if (r.objects.size() > size_t(count)) r.objects.resize(size_t(count));
        }
    }
    m_colCount = count;
    m_colWidths.resize(size_t(count), m_defaultColWidth);
    m_colAlign.resize(size_t(count), Qt::AlignLeft);
    // Leaves at least one column that is not fixed: with 3 fixed columns, a count of 3 lowers them
    // to 2.
    if (m_fixedCols >= count && count > 0) m_fixedCols = count - 1;
    StructureChanged();
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(0, count);
    if (count == RowCount()) return;
    m_rows.resize(size_t(count));
    // Heights are stored by row number. Those past the end are removed, or a row added later would
    // take over the height of a deleted one.
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();) {
        if (it.key() >= count) it = m_rowHeights.erase(it);
        else ++it;
    }
    // Leaves at least one data row while there are rows: with one fixed row, a count of 1 turns
    // that row into a data row and ApplyAllSizes hides the header.
    if (m_fixedRows >= count && count > 0) m_fixedRows = count - 1;
    StructureChanged();
}

void TStringGrid::SetFixedCols(int count)
{
    count = std::clamp(count, 0, std::max(0, m_colCount - 1));
    if (count == m_fixedCols) return;
    m_fixedCols = count;
    if (!Updating()) {
        // Fixed columns remain in the model, so the counts stand and the cells only need to be
        // drawn anew.
        m_model->CellsChanged(0, m_model->rowCount() - 1);
        viewport()->update();
    }
}

void TStringGrid::SetFixedRows(int count)
{
    count = std::clamp(count, 0, std::max(0, RowCount() - 1));
    if (count == m_fixedRows) return;
    m_fixedRows = count;
    if (!Updating()) {
        const int col = Col();
        const bool hadCurrent = currentIndex().isValid();
        // Every model row now stands for another grid row, even where the counts happen to agree,
        // so a reset is needed. It loses the current cell, which is then set to the first data row
        // in the column it had.
        m_model->Publish(true);
        ApplyAllSizes();
        if (hadCurrent) SetCurrent(col, m_fixedRows);
    }
}

// Follows each change of the counts: the view must know the new rows and columns before sizes can
// be set on them. During an update both steps wait for EndUpdate.
void TStringGrid::StructureChanged()
{
    if (Updating()) return;
    m_model->Publish(false);
    ApplyAllSizes();
}

int TStringGrid::ColWidths(int ACol) const
{
    if (ACol < 0 || ACol >= m_colCount) return m_defaultColWidth;
    return m_colWidths[size_t(ACol)];
}

void TStringGrid::SetColWidths(int ACol, int width)
{
    if (ACol < 0 || ACol >= m_colCount) return;
    m_colWidths[size_t(ACol)] = width;
    ApplyColWidth(ACol);
}

void TStringGrid::ApplyColWidth(int ACol)
{
    // A column the view does not know yet keeps its width in m_colWidths and gets it when
    // ApplyAllSizes runs after publishing.
    if (ACol >= m_model->columnCount()) return;
    const int w = m_colWidths[size_t(ACol)];
    // Tells the sectionResized handler that these changes come from the grid and need not be
    // stored back.
    m_applyingSizes = true;
    // A width of 0 or less hides the column. It must be shown again before a new width is set, as
    // the other branch does.
    if (w <= 0) {
        setColumnHidden(ACol, true);
    } else {
        setColumnHidden(ACol, false);
        setColumnWidth(ACol, w);
    }
    m_applyingSizes = false;
}

int TStringGrid::RowHeights(int ARow) const
{
    return m_rowHeights.value(ARow, m_defaultRowHeight);
}

void TStringGrid::SetRowHeights(int ARow, int height)
{
    if (ARow < 0 || ARow >= RowCount()) return;
    // Only heights that differ from the default are stored, so the other rows follow a later
    // change of the default height.
    if (height == m_defaultRowHeight) m_rowHeights.remove(ARow);
    else m_rowHeights.insert(ARow, height);
    ApplyRowHeight(ARow);
}

void TStringGrid::ApplyRowHeight(int ARow)
{
    if (ARow < m_fixedRows) {
        // Fixed rows share the height of the header, which ApplyAllSizes adds up. That in turn
        // calls back only for rows below the fixed ones, so the two do not call each other without
        // end.
        ApplyAllSizes();
        return;
    }
    const int modelRow = ARow - m_fixedRows;
    if (modelRow >= m_model->rowCount()) return;
    const int h = RowHeights(ARow);
    if (h <= 0) {
        setRowHidden(modelRow, true);
    } else {
        setRowHidden(modelRow, false);
        setRowHeight(modelRow, h);
    }
}

void TStringGrid::ApplyAllSizes()
{
    for (int c = 0; c < m_colCount; ++c) ApplyColWidth(c);
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        if (it.key() >= m_fixedRows) ApplyRowHeight(it.key());
    if (m_fixedRows == 0) {
        m_header->hide();
    } else {
        int h = 0;
        // A fixed row counts for at least 1 pixel, also when its height is 0. CellRect and
        // MouseToCell use the same rule, so the three must be changed together.
        for (int r = 0; r < m_fixedRows; ++r) h += std::max(1, RowHeights(r));
        m_header->setFixedHeight(h);
        m_header->show();
    }
}

void TStringGrid::SetDefaultColWidth(int width)
{
    // Columns still at the old default move to the new one and other widths stay: with widths 64,
    // 100, 64 and a default of 64, a new default of 80 gives 80, 100, 80.
    for (int c = 0; c < m_colCount; ++c)
        if (m_colWidths[size_t(c)] == m_defaultColWidth) m_colWidths[size_t(c)] = width;
    m_defaultColWidth = width;
    m_header->setDefaultSectionSize(std::max(1, width));
    ApplyAllSizes();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(1, height);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    ApplyAllSizes();
}

// ---- current cell and selection

int TStringGrid::Col() const
{
    const QModelIndex i = currentIndex();
    // Without a current cell, Col and Row give the first cell that is not fixed, so callers get no
    // -1.
    return i.isValid() ? i.column() : m_fixedCols;
}

int TStringGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + m_fixedRows : m_fixedRows;
}

void TStringGrid::SetCol(int ACol)
{
    SetCurrent(ACol, Row());
}

void TStringGrid::SetRow(int ARow)
{
    SetCurrent(Col(), ARow);
}

void TStringGrid::SetCurrent(int ACol, int ARow)
{
    // A column among the fixed ones is moved to the first free column, but a fixed or missing row
    // gives an invalid index and leaves the current cell as it was.
    const QModelIndex i = ModelIndex(std::max(ACol, m_fixedCols), ARow);
    if (!i.isValid()) return;
    QItemSelectionModel::SelectionFlags cmd = QItemSelectionModel::ClearAndSelect;
    if (m_options.testFlag(goRowSelect)) cmd |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(i, cmd);
}

TGridRect TStringGrid::Selection() const
{
    // Starts from the current cell, which is the answer when nothing is selected. Otherwise the
    // result is the smallest rectangle around all selected ranges, in grid rows.
    TGridRect out{Col(), Row(), Col(), Row()};
    const QItemSelection sel = selectionModel()->selection();
    if (!sel.isEmpty()) {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (const QItemSelectionRange& r : sel) {
            left = std::min(left, r.left());
            top = std::min(top, r.top());
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
        out = {left, top + m_fixedRows, right, bottom + m_fixedRows};
    }
    if (m_options.testFlag(goRowSelect)) {
        out.Left = m_fixedCols;
        out.Right = m_colCount - 1;
    }
    return out;
}

void TStringGrid::SetSelection(const TGridRect& rect)
{
    // The corners may come in any order and may reach outside the grid; they are sorted and cut to
    // the cells that are not fixed.
    const int left = std::clamp(std::min(rect.Left, rect.Right), m_fixedCols, m_colCount - 1);
    const int right = std::clamp(std::max(rect.Left, rect.Right), m_fixedCols, m_colCount - 1);
    const int top = std::clamp(std::min(rect.Top, rect.Bottom), m_fixedRows, RowCount() - 1);
    const int bottom = std::clamp(std::max(rect.Top, rect.Bottom), m_fixedRows, RowCount() - 1);
    const QModelIndex tl = ModelIndex(left, top);
    const QModelIndex br = ModelIndex(right, bottom);
    if (!tl.isValid() || !br.isValid()) return;
    // Makes the top left cell current without touching the selection, so that the select call
    // below sets the whole rectangle in one step.
    selectionModel()->setCurrentIndex(tl, QItemSelectionModel::NoUpdate);
    QItemSelectionModel::SelectionFlags cmd = QItemSelectionModel::ClearAndSelect;
    if (m_options.testFlag(goRowSelect)) cmd |= QItemSelectionModel::Rows;
    selectionModel()->select(QItemSelection(tl, br), cmd);
}

int TStringGrid::TopRow() const
{
    const int r = rowAt(0);
    // Without any row at the top edge, as in an empty list, the first data row is given.
    return (r < 0 ? 0 : r) + m_fixedRows;
}

void TStringGrid::SetTopRow(int ARow)
{
    if (m_model->rowCount() == 0) return;
    const int modelRow = std::clamp(ARow - m_fixedRows, 0, m_model->rowCount() - 1);
    // Aims at the leftmost visible column rather than at column 0, which would pull a grid
    // scrolled sideways back to its left edge.
    scrollTo(m_model->index(modelRow, std::max(0, columnAt(0))), QAbstractItemView::PositionAtTop);
}

int TStringGrid::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? m_fixedCols : std::max(c, m_fixedCols);
}

void TStringGrid::SetLeftCol(int ACol)
{
    if (ACol < 0 || ACol >= m_model->columnCount()) return;
    // The position is relative to the visible part, so the present scroll value is added: a column
    // at -50 with the bar at 200 starts at 150 in the whole grid.
    horizontalScrollBar()->setValue(columnViewportPosition(ACol) + horizontalScrollBar()->value());
}

// Counts the rows whose bottom edge is in view: 100 pixels hold four rows of 24, as the fifth
// would end at 120. Only the bottom edge is checked, so a top row that is partly scrolled out
// counts too.
int TStringGrid::VisibleRowCount() const
{
    const int h = viewport()->height();
    int n = 0;
    for (int r = rowAt(0); r >= 0 && r < m_model->rowCount(); ++r) {
        if (isRowHidden(r)) continue;
        if (rowViewportPosition(r) + rowHeight(r) > h) break;
        ++n;
    }
    return n;
}

int TStringGrid::VisibleColCount() const
{
    const int w = viewport()->width();
    int n = 0;
    for (int c = std::max(0, columnAt(0)); c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        if (columnViewportPosition(c) + columnWidth(c) > w) break;
        ++n;
    }
    return n;
}

// ---- moving

void TStringGrid::MoveRow(int FromIndex, int ToIndex)
{
    const int n = RowCount();
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= n || ToIndex >= n || FromIndex == ToIndex) return;
    auto first = m_rows.begin();
    // Rotating shifts the rows between by one and keeps their order: in A B C D, moving row 0 to 2
    // gives B C A D, and moving 2 to 0 gives C A B D.
    if (FromIndex < ToIndex) std::rotate(first + FromIndex, first + FromIndex + 1, first + ToIndex + 1);
    else std::rotate(first + ToIndex, first + FromIndex, first + FromIndex + 1);

    // A row keeps its height (a hidden row stays hidden) when it moves.
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    // The new heights are collected apart and inserted after the loop. Put straight into the table
    // being walked, they could overwrite the height of a row that has yet to be moved.
    QHash<int, int> moved;
    QList<int> touched;
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();) {
        const int r = it.key();
        if (r < lo || r > hi) { ++it; continue; }
        int nr = r;
        if (r == FromIndex) nr = ToIndex;
        else if (FromIndex < ToIndex) nr = r - 1;
        else nr = r + 1;
        moved.insert(nr, it.value());
        // Both places are noted, since the old one may have no stored height any more and must
        // then return to the default, or be shown again if it was hidden.
        touched << r << nr;
        it = m_rowHeights.erase(it);
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) m_rowHeights.insert(it.key(), it.value());
    for (int r : touched) ApplyRowHeight(r);

    if (Updating()) return;
    if (lo < m_fixedRows) HeaderChanged();
    m_model->CellsChanged(lo - m_fixedRows, hi - m_fixedRows);
}

void TStringGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= m_colCount || ToIndex >= m_colCount || FromIndex == ToIndex)
        return;
    // Works on texts, values, widths and alignments alike. A list that ends before the farther
    // column is filled up first, or the rotation would run past its end.
    auto rotate = [FromIndex, ToIndex](auto& v, auto fill) {
        using T = typename std::decay_t<decltype(v)>::value_type;
        if (v.size() <= size_t(std::max(FromIndex, ToIndex))) v.resize(size_t(std::max(FromIndex, ToIndex) + 1), T(fill));
        auto first = v.begin();
        if (FromIndex < ToIndex) std::rotate(first + FromIndex, first + FromIndex + 1, first + ToIndex + 1);
        else std::rotate(first + ToIndex, first + FromIndex, first + FromIndex + 1);
    };
    for (TRow& r : m_rows) {
        // A row that ends before both columns is empty in the whole range and is left alone. For a
        // move from 1 to 3, a row of one cell stays as it is and a row of two grows to four.
        if (r.cells.size() > size_t(std::min(FromIndex, ToIndex))) rotate(r.cells, QString());
        if (r.objects.size() > size_t(std::min(FromIndex, ToIndex))) rotate(r.objects, QVariant());
    }
    rotate(m_colWidths, m_defaultColWidth);
    rotate(m_colAlign, Qt::Alignment(Qt::AlignLeft));
    for (int c = std::min(FromIndex, ToIndex); c <= std::max(FromIndex, ToIndex); ++c) ApplyColWidth(c);
    if (Updating()) return;
    HeaderChanged();
    m_model->CellsChanged(0, m_model->rowCount() - 1);
}

// Puts a run of rows into a new order. order[i] is the place, counted from first, of the row that
// goes to first + i, so it must name each place of the run once: rows A B C with the order 2, 0, 1
// become C A B.
void TStringGrid::PermuteRows(int first, const std::vector<int>& order)
{
    if (first < 0 || first + int(order.size()) > RowCount()) return;
    std::vector<TRow> taken;
    taken.reserve(order.size());
    for (int i : order) {
        if (i < 0 || size_t(i) >= order.size()) return;
        taken.push_back(std::move(m_rows[size_t(first + i)]));
    }
    for (size_t i = 0; i < taken.size(); ++i) m_rows[size_t(first) + i] = std::move(taken[i]);
    if (Updating() || order.empty()) return;
    if (first < m_fixedRows) HeaderChanged();
    m_model->CellsChanged(first - m_fixedRows, first + int(order.size()) - 1 - m_fixedRows);
}

// ---- bulk changes

void TStringGrid::BeginUpdate()
{
    // Calls may be nested, and each must be matched by an EndUpdate. Until the outermost one, the
    // view keeps its old counts, so new rows cannot be made current yet.
    ++m_updateDepth;
}

void TStringGrid::EndUpdate()
{
    // Only the call that brings the depth to 0 goes on; an EndUpdate without a BeginUpdate does
    // nothing.
    if (m_updateDepth == 0 || --m_updateDepth > 0) return;
    if (!m_model->Published()) {
        // A reset forgets the current cell and the scroll position; a list that
        // was refilled keeps both where they still exist.
        const int col = Col(), row = Row(), top = TopRow();
        const bool hadCurrent = currentIndex().isValid();
        m_model->Publish(true);
        ApplyAllSizes();
        if (hadCurrent && row < RowCount()) {
            // Restoring the current cell runs currentChanged like a user's choice. With the grid's
            // signals blocked, SelectCell and Click do not reach the handlers for a cell that was
            // chosen before.
            const QSignalBlocker block(this);
            SetCurrent(col, row);
            SetTopRow(top);
        }
    } else {
        // The counts are the same but any cell may have changed, so all are announced. Without a
        // reset the current cell and the scroll position stay by themselves.
        m_model->CellsChanged(0, m_model->rowCount() - 1);
        ApplyAllSizes();
    }
    HeaderChanged();
    viewport()->update();
}

// ---- behaviour

void TStringGrid::SetOptions(TGridOptions options)
{
    m_options = options;
    ApplyOptions();
}

void TStringGrid::ApplyOptions()
{
    setSelectionBehavior(m_options.testFlag(goRowSelect) ? SelectRows : SelectItems);
    setSelectionMode(m_options.testFlag(goRangeSelect) ? ContiguousSelection : SingleSelection);
    // The table view has one switch for both directions, so either option shows all the lines.
    setShowGrid(m_options.testFlag(goVertLine) || m_options.testFlag(goHorzLine));
    m_header->setSectionResizeMode(m_options.testFlag(goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_header->setSectionsMovable(m_options.testFlag(goColMoving));
    if (m_options.testFlag(goEditing))
        setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    else
        setEditTriggers(NoEditTriggers);
    viewport()->update();
}

bool TStringGrid::EditorMode() const
{
    return state() == EditingState;
}

void TStringGrid::SetEditorMode(bool on)
{
    // Taking the focus back ends editing: the item delegate commits and closes its editor when
    // that loses the focus.
    if (on && m_options.testFlag(goEditing) && currentIndex().isValid()) edit(currentIndex());
    else if (!on && state() == EditingState) setFocus();
}

int TStringGrid::Tag() const
{
    // Kept as a dynamic property, which gives 0 until a tag has been set.
    return property("Tag").toInt();
}

void TStringGrid::SetTag(int tag)
{
    setProperty("Tag", tag);
}

QColor TStringGrid::Color() const
{
    return palette().color(QPalette::Base);
}

void TStringGrid::SetColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

Qt::Alignment TStringGrid::ColAlignment(int ACol) const
{
    if (ACol < 0 || size_t(ACol) >= m_colAlign.size()) return Qt::AlignLeft;
    return m_colAlign[size_t(ACol)];
}

void TStringGrid::SetColAlignment(int ACol, Qt::Alignment alignment)
{
    if (ACol < 0 || ACol >= m_colCount) return;
    // Only the horizontal part is kept; the places that draw add the vertical centring themselves.
    m_colAlign[size_t(ACol)] = alignment & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

// ---- geometry

QRect TStringGrid::CellRect(int ACol, int ARow) const
{
    if (!ValidCell(ACol, ARow)) return QRect();
    if (ARow < m_fixedRows) {
        // Coordinates start at the top of the data area, so the header lies above 0: with two
        // fixed rows of 20 the first starts at -40 and the second at -20.
        int y = -m_header->height();
        for (int r = 0; r < ARow; ++r) y += std::max(1, RowHeights(r));
        return QRect(columnViewportPosition(ACol), y, columnWidth(ACol), std::max(1, RowHeights(ARow)));
    }
    return visualRect(ModelIndex(ACol, ARow));
}

// Turns a position into a cell, with negative heights standing for the header as in CellRect. When
// either part misses, both results are set to -1, so callers do not see half an answer.
bool TStringGrid::MouseToCell(const QPoint& pos, int& ACol, int& ARow) const
{
    ACol = columnAt(pos.x());
    if (pos.y() < 0) {
        ARow = -1;
        int y = -m_header->height();
        for (int r = 0; r < m_fixedRows; ++r) {
            y += std::max(1, RowHeights(r));
            // The first row whose lower edge lies below the point is the one hit: with two fixed
            // rows of 20, a height of -30 is row 0 and -20 is row 1.
            if (pos.y() < y) { ARow = r; break; }
        }
    } else {
        const int r = rowAt(pos.y());
        ARow = r < 0 ? -1 : r + m_fixedRows;
    }
    if (ACol < 0 || ARow < 0) {
        ACol = ARow = -1;
        return false;
    }
    return true;
}

void TStringGrid::InvalidateCell(int ACol, int ARow)
{
    if (ARow < m_fixedRows) m_header->viewport()->update();
    else viewport()->update(visualRect(ModelIndex(ACol, ARow)));
}

void TStringGrid::InvalidateRow(int ARow)
{
    if (ARow < m_fixedRows) {
        m_header->viewport()->update();
        return;
    }
    const int r = ARow - m_fixedRows;
    viewport()->update(QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r)));
}

void TStringGrid::InvalidateCol(int ACol)
{
    m_header->viewport()->update();
    viewport()->update(QRect(columnViewportPosition(ACol), 0, columnWidth(ACol), viewport()->height()));
}

void TStringGrid::InvalidateGrid()
{
    m_header->viewport()->update();
    viewport()->update();
}

// ---- hooks

namespace {
// Each name holds one hook. A new hook under a known name takes the old one's place in the order,
// an empty hook removes it, and an empty hook under an unknown name changes nothing.
template <typename H>
void PutHook(QList<QPair<QString, H>>& list, const QString& name, H hook)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first == name) {
            if (hook) list[i].second = std::move(hook);
            else list.removeAt(i);
            return;
        }
    }
    if (hook) list.append({name, std::move(hook)});
}
}

void TStringGrid::SetKeyHook(const QString& name, TKeyHook hook)
{
    PutHook(m_keyHooks, name, std::move(hook));
}

void TStringGrid::SetMouseDownHook(const QString& name, TMouseHook hook)
{
    PutHook(m_mouseHooks, name, std::move(hook));
}

void TStringGrid::SetWheelHook(const QString& name, TWheelHook hook)
{
    PutHook(m_wheelHooks, name, std::move(hook));
}

bool TStringGrid::RunMouseHooks(QMouseEvent* event)
{
    const auto hooks = m_mouseHooks;   // a hook may hook the grid again
    for (const auto& h : hooks)
        if (h.second(this, event)) return true;
    return false;
}

TStringGrid::TWaitCursor::TWaitCursor()
{
    // Qt stacks override cursors, so nested scopes are fine as long as each one is undone, which
    // the destructor sees to on early returns too.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TStringGrid::TWaitCursor::~TWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

// ---- events

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    // Copied for the same reason as in RunMouseHooks: a hook that sets or removes hooks would
    // otherwise change the list being walked.
    const auto hooks = m_keyHooks;
    for (const auto& h : hooks) {
        if (h.second(this, event)) {
            event->accept();
            return;
        }
    }
    emit KeyDown(event->key(), event->modifiers());
    // Keys without a text, such as the arrows, give KeyDown only. Both signals come before the
    // view acts on the key, so handlers still find the old current cell.
    if (!event->text().isEmpty()) emit KeyPress(event->text());
    QTableView::keyPressEvent(event);
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (RunMouseHooks(event)) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::RightButton) {
        // A right click opens a menu on what is selected; it does not move the selection.
        event->accept();
        return;
    }
    int col = -1, row = -1;
    // A click in a fixed column is reported and goes no further, so the view does not touch the
    // selection.
    if (MouseToCell(pos, col, row) && col < m_fixedCols) {
        emit FixedCellClick(col, row);
        event->accept();
        return;
    }
    // Remembered to tell the two cases apart: when the press moves the current cell,
    // currentChanged emits Click, and only when it stays is Click emitted below.
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the current cell does not change it, yet the window reacts to a click.
    if (event->button() == Qt::LeftButton && currentIndex() == before && indexAt(pos).isValid()) emit Click();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event->modifiers(), event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    int col = -1, row = -1;
    if (MouseToCell(event->position().toPoint(), col, row) && col < m_fixedCols) {
        emit DblClick();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TStringGrid::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    // A purely sideways turn has no vertical part and goes straight to the view. Hooks are told
    // the direction only, true for a positive delta, not how far the wheel turned.
    if (dy != 0) {
        const auto hooks = m_wheelHooks;
        for (const auto& h : hooks) {
            if (h.second(this, dy > 0)) {
                event->accept();
                return;
            }
        }
    }
    QTableView::wheelEvent(event);
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!m_inSelectCell && current.isValid() && current != previous && !Updating()) {
        bool canSelect = true;
        emit SelectCell(current.column(), current.row() + m_fixedRows, canSelect);
        // A refusal needs a cell to go back to, so it has no effect when there was no current cell
        // before.
        if (!canSelect && previous.isValid()) {
            // Going back changes the current cell again and enters this method a second time. The
            // flag keeps that inner call from asking SelectCell and from emitting Click.
            m_inSelectCell = true;
            QItemSelectionModel::SelectionFlags cmd = QItemSelectionModel::ClearAndSelect;
            if (m_options.testFlag(goRowSelect)) cmd |= QItemSelectionModel::Rows;
            selectionModel()->setCurrentIndex(previous, cmd);
            m_inSelectCell = false;
            return;
        }
    }
    QTableView::currentChanged(current, previous);
    // Click comes after the base class has handled the change. Changes made during an open update
    // raise neither SelectCell nor Click.
    if (!m_inSelectCell && current.isValid() && current != previous && !Updating()) emit Click();
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A hook that takes the press also keeps it from the header, so no section click or drag
        // starts.
        if (RunMouseHooks(me)) return true;
        // Header positions are shifted into the grid's coordinates, where the header lies above 0:
        // a press at height 10 in a header of 40 is reported as -30, which MouseToCell resolves to
        // a fixed row.
        emit MouseDown(me->button(), me->modifiers(), me->position().toPoint() - QPoint(0, m_header->height()));
    }
    return QTableView::eventFilter(watched, event);
}

void TStringGrid::commitData(QWidget* editor)
{
    // Text from an editor that is not registered as open, for example one that closeEditor has
    // already handled, is not written to the cell.
    if (m_openEditors.contains(editor)) QTableView::commitData(editor);
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor leaves the set before the base class closes it, so a second request for the same
    // editor, such as one caused by the loss of focus while closing, ends here.
    if (!m_openEditors.remove(editor)) return;
    QTableView::closeEditor(editor, hint);
}

void TStringGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Emitted after the base class has scrolled, and for sideways scrolling as well as up and
    // down.
    emit TopLeftChanged();
}
