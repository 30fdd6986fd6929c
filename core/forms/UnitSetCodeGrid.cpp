// The grid page and the input-options page of the setup dialog.

#include "core/forms/UnitSetCode.h"

#include "core/db/Database.h"
#include "core/Messages.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Columns of GridSequince.
enum TSetupCol {
    colNumber = 0,
    // Holds the text of TMyGridConf::NumericFlag. GridSequinceSelectCell offers the unit list for
    // rows where it is "0".
    colNumeric = 1,
    colTable = 2,
    colField = 3,
    colNative = 4,
    colDisplay = 5,
    colVisible = 6,
    colUnit = 7,
    // Sizes both the grid and the width list in BuildGridPage, so a new column has to be added
    // before it and given a width there.
    colSetupCount = 8,
};

// Field name whose display title LoadTitleRows leaves blank instead of copying the field label.
const QString kSel = QStringLiteral("SEL");

// One of the shared messages by its key ("NoSelect", "Select").
QString SharedText(const QString& key)
{
    // The key's position in SharedMessageKeys is also its position in My->msgs. Without My, or for
    // an unknown key, the key itself comes back as the text.
    const int i = TMyLanguage::SharedMessageKeys().indexOf(key);
    return My && i >= 0 ? My->msgs[size_t(i)] : key;
}

// Calls back when a choice box loses the focus to anything but its own list.
class TFocusOutFilter : public QObject
{
public:
    // The parent owns the filter. BuildGridPage passes the choice box itself, so the filter lives
    // exactly as long as the box it watches.
    TFocusOutFilter(QObject* parent, std::function<void(QObject*)> onExit) : QObject(parent), m_onExit(std::move(onExit)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Opening the drop-down list takes the focus with PopupFocusReason. Without this test the
        // box would be hidden the moment its own list opened.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_onExit(watched);
        // The event is passed on after the callback, so the box still does its normal focus
        // handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> m_onExit;
};

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Hiding a choice box that has the focus would hand the focus on like a Tab
// key, which moves the grid's current cell: the grid takes the focus first.
void HideChoice(QComboBox* box, QWidget* grid)
{
    if (box->hasFocus()) grid->setFocus();
    box->hide();
}

QToolButton* NewMoveButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setMinimumWidth(32);
    return b;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}


} // namespace

// ================================================================ building

QWidget* TFormSetCode::BuildGridPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetGridConf"));

    GridSequince = new TStringGrid(page);
    GridSequince->setObjectName(QStringLiteral("GridSequince"));
    GridSequince->SetColCount(colSetupCount);
    GridSequince->SetRowCount(2);
    GridSequince->SetFixedRows(1);
    // Columns 0 to 4 are fixed, which leaves the display title, visibility and unit columns for
    // editing.
    GridSequince->SetFixedCols(5);
    GridSequince->SetDefaultRowHeight(20);
    GridSequince->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    // The -1 widths keep the numeric flag, source table and field name out of view, while loading
    // and saving still use those cells.
    const int widths[colSetupCount] = {44, -1, -1, -1, 150, 150, 80, 100};
    for (int c = 0; c < colSetupCount; ++c) GridSequince->SetColWidths(c, widths[c]);

    // Both choice boxes are children of the viewport, so PlaceChoice can use the rectangle from
    // CellRect as their geometry without converting it.
    EditVisible = new QComboBox(GridSequince->viewport());
    EditVisible->setObjectName(QStringLiteral("EditVisible"));
    EditVisible->hide();
    EditSetUnit = new QComboBox(GridSequince->viewport());
    EditSetUnit->setObjectName(QStringLiteral("EditSetUnit"));
    EditSetUnit->hide();

    BtnTop = NewMoveButton(page, QStringLiteral("BtnTop"), QStringLiteral("⤒"));
    BtnUp = NewMoveButton(page, QStringLiteral("BtnUp"), QStringLiteral("↑"));
    BtnDown = NewMoveButton(page, QStringLiteral("BtnDown"), QStringLiteral("↓"));
    BtnButtom = NewMoveButton(page, QStringLiteral("BtnButtom"), QStringLiteral("⤓"));
    LblToTop = NewLabel(page, QStringLiteral("LblToTop"), QStringLiteral("Top"));
    LblToUp = NewLabel(page, QStringLiteral("LblToUp"), QStringLiteral("Up"));
    LblToDown = NewLabel(page, QStringLiteral("LblToDown"), QStringLiteral("Down"));
    LblToBottom = NewLabel(page, QStringLiteral("LblToBottom"), QStringLiteral("Bottom"));

    SelInitRange = new QGroupBox(QStringLiteral("Init Range"), page);
    SelInitRange->setObjectName(QStringLiteral("SelInitRange"));
    auto* rangeLay = new QVBoxLayout(SelInitRange);
    const QStringList ranges{QStringLiteral("This Window Only"), QStringLiteral("All (Except Name)"),
                             QStringLiteral("All Windows")};
    // The order of creation gives each button its range number: InitRangeIndex returns the
    // position, and ResetGridSetup interprets it. Reordering the texts would change what a reset
    // does.
    for (int i = 0; i < ranges.size(); ++i) {
        auto* r = new QRadioButton(ranges.at(i), SelInitRange);
        r->setObjectName(QStringLiteral("SelInitRange%1").arg(i));
        r->setChecked(i == 0);
        rangeLay->addWidget(r);
    }
    BtnToInit = new QPushButton(QStringLiteral("Execute"), page);
    BtnToInit->setObjectName(QStringLiteral("BtnToInit"));
    ChkFixedColWidth = new QCheckBox(QStringLiteral("Fix the grid column widths"), page);
    ChkFixedColWidth->setObjectName(QStringLiteral("ChkFixedColWidth"));
    LblHelp1 = NewLabel(page, QStringLiteral("LblHelp1"),
                        QStringLiteral("| Display unit sets the number of decimal places or units.  '+' : decimal, '-' : Unit"));
    LblHelp2 = NewLabel(page, QStringLiteral("LblHelp2"), QStringLiteral("Ex) 100.00 -> 2, 1 hundred -> -2"));

    auto* side = new QGridLayout;
    int row = 0;
    // Each button and its label share a grid row. The row counter advances with the label, after
    // the button has been placed.
    for (auto [button, label] : {std::pair{BtnTop, LblToTop}, std::pair{BtnUp, LblToUp}, std::pair{BtnDown, LblToDown},
                                 std::pair{BtnButtom, LblToBottom}}) {
        side->addWidget(button, row, 0);
        side->addWidget(label, row++, 1);
    }
    side->addWidget(SelInitRange, row++, 0, 1, 2);
    side->addWidget(BtnToInit, row++, 0, 1, 2);
    side->addWidget(ChkFixedColWidth, row++, 0, 1, 2);
    side->setRowStretch(row, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(GridSequince, 1);
    top->addLayout(side);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(top, 1);
    lay->addWidget(LblHelp1);
    lay->addWidget(LblHelp2);

    connect(GridSequince, &TStringGrid::SelectCell, this,
            [this](int c, int r, bool& can) { GridSequinceSelectCell(c, r, can); });
    // A click on the cell that is already current repeats the selection handling, so a choice box
    // that was hidden can come back without leaving the cell first.
    connect(GridSequince, &TStringGrid::Click, this, [this] {
        bool can = true;
        GridSequinceSelectCell(GridSequince->Col(), GridSequince->Row(), can);
    });
    connect(GridSequince, &TStringGrid::DrawCell, this,
            [this](int c, int r, const QRect& rect, TGridDrawState state) { GridSequinceDrawCell(c, r, rect, int(state)); });
    for (QComboBox* choice : {EditVisible, EditSetUnit}) {
        // A choice goes into its cell at once; leaving the box hides it.
        connect(choice, &QComboBox::activated, this, [this, choice] {
            // The row is checked because m_choiceRow is -1 when no cell is being edited, as after
            // a reset, and the text must then go nowhere.
            if (m_choiceRow >= GridSequince->FixedRows() && m_choiceRow < GridSequince->RowCount())
                GridSequince->SetCells(m_choiceCol, m_choiceRow, choice->currentText());
        });
        choice->installEventFilter(new TFocusOutFilter(choice, [this](QObject* o) {
            EditVisibleExit(static_cast<QComboBox*>(o));
        }));
    }
    for (QToolButton* b : {BtnTop, BtnUp, BtnDown, BtnButtom})
        connect(b, &QToolButton::clicked, this, [this, b] { BtnTopClick(b); });
    connect(BtnToInit, &QPushButton::clicked, this, [this] { BtnToInitClick(); });
    return page;
}

void TFormSetCode::InitGridPage()
{
    // The texts follow the column order, not the message order: column 5 takes msgs[6], column 6
    // msgs[8] and column 7 msgs[7]. The three empty texts belong to the columns of width -1.
    const QStringList headers{msgs[5], QString(), QString(), QString(), msgs[9], msgs[6], msgs[8], msgs[7]};
    GridSequince->SetRows(0, headers);
    if (My) My->HookGridKeyPress(GridSequince);
    EditVisible->clear();
    // Item 0 is shown and item 1 is hidden; GridSequinceSelectCell picks by these positions. The
    // same texts stand in the cells and are compared again on saving.
    EditVisible->addItems({msgs[1], msgs[2]});
    EditSetUnit->clear();
    // The default comes first, then 4 down to 1, then 0 down to -8, 14 items in all. A unit
    // therefore sits at index 5 - unit: 4 at 1, 0 at 5 and -8 at 13. GridSequinceSelectCell
    // depends on this order.
    EditSetUnit->addItem(msgs[10]);
    for (int unit = 4; unit >= 1; --unit) EditSetUnit->addItem(QString::number(unit));
    // These items carry a word in brackets after the number. Code that reads a unit cell back has
    // to cut the text at the bracket.
    for (int unit = 0; unit >= -8; --unit)
        EditSetUnit->addItem(QStringLiteral("%1 (%2)").arg(unit).arg(My ? My->UnitWord(unit) : QString()));
}

QString TFormSetCode::GridSetupText(const QString& key, const QString& def)
{
    // The key travels through ApplyLocalLanguage as its own placeholder, under a temporary widget
    // named after the section. If it comes back unchanged, there is no translation and def is
    // used; a translation equal to its key gives def too.
    QStringList texts{key};
    if (My) {
        QWidget holder;
        holder.setObjectName(QStringLiteral("GridSetup"));
        My->ApplyLocalLanguage(&holder, texts);
    }
    return texts.value(0) == key ? def : texts.value(0);
}

// ================================================================ loading the grid page

void TFormSetCode::SetGridFieldLabel(TStringGrid* Sender, const TMyGridTitles& sGridField, const QStringList& sTable,
                                     bool isEditForm, int FixRows)
{
    // Without a grid or My the dialog is not shown at all. FormName is not set here although the
    // titles are looked up under it, so it must be set before this call.
    if (!Sender || !My) return;
    ShowOnlyPage(TabSheetGridConf);
    isChange = false;
    isCfMaster = My->beAuthorizeRead(TAuthCell::SetConfig);
    isCfEditForm = isEditForm;
    isAuthConfig = My->beAuthorizeRead(TAuthCell::GridConfig);
    SelInitRange->setEnabled(isAuthConfig);
    BtnToInit->setEnabled(isAuthConfig);

    objGrid = Sender;
    m_sTable.clear();
    // Table names are kept in upper case, the form in which LoadTitleRows compares them with the
    // saved titles.
    for (const QString& t : sTable) m_sTable << t.toUpper();
    // An earlier opening may have left more fixed rows, so they go back to the header alone before
    // the row count changes.
    GridSequince->SetFixedRows(1);
    // One header row plus one row per column of the edited grid, so grid column c is edited in row
    // c + 1.
    GridSequince->SetRowCount(Sender->ColCount() + 1);
    My->GridClearRows(GridSequince, 1);
    // The check box is the inverse of the grid's goColSizing option; GridPageOk turns it back the
    // same way.
    ChkFixedColWidth->setChecked(!Sender->Options().testFlag(goColSizing));
    strTag = Sender->Tag() != 0 ? QString::number(Sender->Tag()) : QString();
    // The copy must be in place before LoadTitleRows, which builds the rows from it.
    // ResetGridSetup later uses its own order as the default order.
    objMyGridTitle = sGridField;

    QString error;
    LoadTitleRows(&error);
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    // The first FixRows - 1 columns (a check column) keep their place.
    m_fixRows = FixRows;
    // Rows remembered from a reset in an earlier opening must not make SaveConfig skip storing
    // this one.
    m_resetRows.clear();
    // At least the header stays fixed and, where there are rows, at least one stays movable. With
    // 5 columns there are 6 rows: FixRows 2 fixes the header and the first column, 0 becomes 1 and
    // 9 becomes 5. The inner max keeps the upper bound from falling below the lower one.
    GridSequince->SetFixedRows(std::clamp(FixRows, 1, std::max(1, GridSequince->RowCount() - 1)));
    exec();
}

bool TFormSetCode::ReadGridTitles(const QStringList& sTable, QString* error)
{
    if (!My) return TDatabase::Fail(error, QStringLiteral("the main database is not set"));
    // m_linkedFields and m_titleRows belong together: LoadTitleRows first finds a field's table
    // through the links, then looks for the title under that table and field.
    return TGridSetupData::ReadTitles(FormName, TMyGridConf::GridTagName(objGrid), My->Lang_Type, sTable,
                                      m_linkedFields, m_titleRows, error);
}

QString TFormSetCode::FindSourceTable(const QString& fieldName, const QStringList& sTable) const
{
    // The link's field name is compared exactly with this upper-case form, while the table names
    // are compared without regard to case.
    const QString field = fieldName.toUpper();
    for (const auto& linked : m_linkedFields) {
        if (linked.first != field) continue;
        for (const QString& t : sTable)
            if (SameName(t, linked.second)) return t;
    }
    // A field with no link to one of the given tables is taken to belong to the first table. An
    // empty list gives an empty name.
    return sTable.value(0);
}

// Finds the entry that claims this column by its iSequence; when none does, the entry at the same
// position in the list is used, and nullptr beyond its end. The pointer refers into objMyGridTitle
// and is valid until that list changes.
const TMyGridTitle* TFormSetCode::EntryOfColumn(int col) const
{
    for (const TMyGridTitle& t : objMyGridTitle)
        if (t.iSequence == col) return &t;
    return col >= 0 && col < int(objMyGridTitle.size()) ? &objMyGridTitle[size_t(col)] : nullptr;
}

void TFormSetCode::LoadTitleRows(QString* error, bool asDefault)
{
    // Titles read now may fail; the rows are still laid out from the grid.
    ReadGridTitles(m_sTable, error);
    // The rows are the grid's columns as it shows them now; saved titles are
    // matched to them by field name, so a title never lands on another column.
    for (int col = 0; col + 1 < GridSequince->RowCount(); ++col) {
        // A default layout ignores iSequence and takes the entries by their position in the list.
        const TMyGridTitle* e = asDefault ? (col < int(objMyGridTitle.size()) ? &objMyGridTitle[size_t(col)] : nullptr)
                                          : EntryOfColumn(col);
        // A column without an entry leaves its row as it was cleared; SaveGridConf later skips it
        // because its field name is empty.
        if (!e) continue;
        const int r = col + 1;
        const bool isNo = e->sFieldName == QLatin1String("IINDEX") || e->sFieldName == QLatin1String("NO");
        // A reset shows each column except IINDEX. Otherwise the grid's present width decides, and
        // a width of 0 or less counts as hidden.
        const bool shown = asDefault ? e->sFieldName != QLatin1String("IINDEX") : objGrid->ColWidths(col) > 0;
        // 10 lies above the limit of 4 tested below, so the cell gets the default text. A stored
        // -2 would show as "-2", without the bracketed word the choice list adds.
        const int unit = asDefault ? 10 : e->iSetUnit;
        QStringList cells;
        cells << QString::number(r) << TMyGridConf::NumericFlag(e->iDataType) << QString()
              << (isNo ? QStringLiteral("NO") : e->sFieldName) << (isNo ? QStringLiteral("NO") : e->sFieldLabel)
              << (e->sFieldName == kSel ? QString() : e->sFieldLabel) << (shown ? msgs[1] : msgs[2])
              << (unit <= 4 ? QString::number(unit) : msgs[10]);
        // The table is filled in last because the lookup needs the field cell, where IINDEX has
        // already become "NO".
        cells[colTable] = FindSourceTable(cells[colField], m_sTable);
        for (const TGridTitleRow& t : m_titleRows) {
            if (t.table != cells[colTable].toUpper() || t.field != cells[colField].toUpper()) continue;
            // A saved title replaces the grid's own label when it has a native text, and an empty
            // display text leaves the label standing. The search ends at the first row for this
            // table and field, whether or not it had a title.
            if (t.hasNative) {
                cells[colNative] = t.native;
                if (!t.display.isEmpty()) cells[colDisplay] = t.display;
            }
            break;
        }
        GridSequince->SetRows(r, cells);
    }
}

// ================================================================ editing

void TFormSetCode::GridSequinceSelectCell(int ACol, int ARow, bool& CanSelect)
{
    Q_UNUSED(CanSelect);
    // Hiding a focused box moves the focus to the grid, which runs EditVisibleExit through the
    // focus filter and writes the box's text. That has to happen while m_choiceCol and m_choiceRow
    // still name the old cell, so it comes before PlaceChoice.
    HideChoice(EditVisible, GridSequince);
    HideChoice(EditSetUnit, GridSequince);
    const TGridOptions noEditing = GridSequince->Options() & ~TGridOptions(goEditing);
    // Without the grid setup right, or on a fixed row, the cell can be looked at but neither typed
    // into nor given a choice box.
    if (!isAuthConfig || ARow < GridSequince->FixedRows()) {
        GridSequince->SetOptions(noEditing);
        return;
    }
    if (ACol == colDisplay) {
        // Renaming titles changes them for every workstation: the settings right.
        GridSequince->SetOptions(isCfMaster ? noEditing | goEditing : noEditing);
        return;
    }
    GridSequince->SetOptions(noEditing);
    if (ACol == colVisible) {
        // Any text other than the shown one selects hidden.
        EditVisible->setCurrentIndex(GridSequince->Cells(ACol, ARow) == msgs[1] ? 0 : 1);
        // A unit can be chosen for numeric rows, and not when the page was opened from a window.
        PlaceChoice(EditVisible, ACol, ARow);
    } else if (ACol == colUnit && !isCfEditForm && GridSequince->Cells(colNumeric, ARow) == QLatin1String("0")) {
        const QString cell = GridSequince->Cells(ACol, ARow).trimmed();
        const int paren = cell.indexOf(QLatin1Char('('));
        bool isNumber = false;
        const int unit = (paren > 0 ? cell.left(paren).trimmed() : cell).toInt(&isNumber);
        // Index 5 - unit matches the order built in InitGridPage: "-2 (word)" gives 7 and "4"
        // gives 1. The default text is no number, so 5 stands in and gives item 0. The clamp keeps
        // a stored unit outside the list on its nearest end.
        EditSetUnit->setCurrentIndex(std::clamp(5 - (isNumber ? unit : 5), 0, EditSetUnit->count() - 1));
        PlaceChoice(EditSetUnit, ACol, ARow);
    }
}

void TFormSetCode::PlaceChoice(QComboBox* combo, int ACol, int ARow)
{
    // The cell is recorded before the box gets the focus, since both a choice and leaving the box
    // write to the recorded cell.
    m_choiceCol = ACol;
    m_choiceRow = ARow;
    combo->setGeometry(GridSequince->CellRect(ACol, ARow));
    combo->show();
    combo->raise();
    combo->setFocus();
}

void TFormSetCode::EditVisibleExit(QComboBox* sender)
{
    // Callers run this for both boxes without knowing which is open, and the two share one
    // recorded cell. Without the visibility test the hidden box would write its old text over the
    // other's cell.
    if (!sender || !sender->isVisible()) return;
    if (m_choiceRow >= GridSequince->FixedRows() && m_choiceRow < GridSequince->RowCount())
        GridSequince->SetCells(m_choiceCol, m_choiceRow, sender->currentText());
    HideChoice(sender, GridSequince);
}

void TFormSetCode::BtnTopClick(QToolButton* sender)
{
    // An open choice is written first, because the recorded cell is a row number and would point
    // to another column's row after the move.
    EditVisibleExit(EditVisible);
    EditVisibleExit(EditSetUnit);
    const int first = GridSequince->FixedRows();
    const int last = GridSequince->RowCount() - 1;
    const int r = GridSequince->Row();
    // Rows in the fixed area keep their place and cannot be moved.
    if (r < first || r > last) return;
    int to = r;
    // At either end the target stays the current row. With two fixed rows, Up on row 2 leaves to
    // at 2 and the method returns below.
    if (sender == BtnTop) to = first;
    else if (sender == BtnUp) to = r > first ? r - 1 : r;
    else if (sender == BtnDown) to = r < last ? r + 1 : r;
    else if (sender == BtnButtom) to = last;
    if (to == r) return;
    // The row number as loaded moves along with the row, which lets SaveGridConf tell which
    // original column now stands here.
    My->GridMoveRow(GridSequince, r, to);
    // The selection follows the moved row, so pressing the button again moves the same column on.
    GridSequince->SetRow(to);
}

void TFormSetCode::GridSequinceDrawCell(int ACol, int ARow, const QRect& Rect, int State)
{
    if (GridSequince->RowHeights(ARow) <= 0 || !My) return;
    My->GridDrawCellEx(GridSequince, ACol, ARow, Rect, TGridDrawState(QFlag(State)), 3, false, false, false);
}

// ================================================================ saving

bool TFormSetCode::SaveGridConf(QString* error)
{
    std::vector<TGridSetupColumn> columns;
    // Starts at row 1 rather than FixedRows, so the columns that are locked in place are stored as
    // well.
    for (int r = 1; r < GridSequince->RowCount(); ++r) {
        const QString name = GridSequince->Cells(colField, r).trimmed();
        if (name.isEmpty()) continue;
        bool isNumber = false;
        const int loaded = GridSequince->Cells(colNumber, r).trimmed().toInt(&isNumber);
        const QString unitCell = GridSequince->Cells(colUnit, r).trimmed();
        TGridSetupColumn c;
        c.name = name;
        // The loaded row number is turned back into a column index from 0. A row loaded as 3 and
        // moved to the top gets index 2 and sequence 0. An unreadable number gives -2, which is no
        // column.
        c.index = (isNumber ? loaded : -1) - 1;
        // Anything but the hidden text counts as shown, an empty cell included.
        c.visible = GridSequince->Cells(colVisible, r) != msgs[2];
        // The default text leaves c.unit unset. Otherwise the number is kept without its word, so
        // "-2 (word)" is stored as "-2" and a plain "-2" stays as it is.
        if (!unitCell.isEmpty() && unitCell != msgs[10]) {
            const int paren = unitCell.indexOf(QLatin1Char('('));
            c.unit = paren > 0 ? unitCell.left(paren).trimmed() : unitCell;
        }
        c.sequence = r - 1;
        columns.push_back(c);
    }
    return TGridSetupData::SaveColumns(TMyGridConf::GridKey(FormName, objGrid), columns, error);
}

bool TFormSetCode::SaveGridTitles(QString* error)
{
    if (!My) return TDatabase::Fail(error, QStringLiteral("the main database is not set"));
    std::vector<TGridTitleEdit> titles;
    for (int r = 1; r < GridSequince->RowCount(); ++r) {
        TGridTitleEdit t;
        // Table and field go out trimmed and in upper case, the form LoadTitleRows compares, while
        // the titles keep their text exactly as typed.
        t.table = GridSequince->Cells(colTable, r).trimmed().toUpper();
        t.field = GridSequince->Cells(colField, r).trimmed().toUpper();
        t.native = GridSequince->Cells(colNative, r);
        t.display = GridSequince->Cells(colDisplay, r);
        t.sequence = r - 1;
        titles.push_back(t);
    }
    return TGridSetupData::SaveTitles(FormName, TMyGridConf::GridTagName(objGrid), My->Lang_Type, titles, error);
}

bool TFormSetCode::SaveConfig(QString* error)
{
    // Open choice boxes and the cell editor are closed before the rows are compared with the reset
    // rows and read for saving.
    EditVisibleExit(EditVisible);
    EditVisibleExit(EditSetUnit);
    if (GridSequince->EditorMode()) GridSequince->SetEditorMode(false);
    // With no rows there is nothing to store. This counts as success, and isChange stays as it
    // was.
    if (!My || My->GridHasRowData(GridSequince) <= 0) return true;
    // The list a reset showed, left as it was: the reset stays what is stored.
    if (!m_resetRows.empty() && SetupRows() == m_resetRows) return true;
    if (!SaveGridConf(error)) return false;
    // From here the stored setup is no longer the plain reset. If the user later restores the
    // reset's rows, they must be stored again and not skipped.
    m_resetRows.clear();
    // Set between the two steps, because the column setup is already stored even if the titles
    // then fail.
    isChange = true;
    return SaveGridTitles(error);
}

bool TFormSetCode::GridPageOk(QPushButton* sender)
{
    QString error;
    if (!SaveConfig(&error)) {
        // The setup stays in the dialog; what REG.CFG took stays stored.
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return false;
    }
    // Apply ends here with the dialog still open. Ok goes on to the column width setting and
    // closes.
    if (sender != BtnOk) return true;
    const bool fixed = ChkFixedColWidth->isChecked();
    // The choice is stored under the same grid key as the column setup. Without FDINI it is not
    // stored, but the open grid still takes it below.
    if (FDINI) FDINI->WriteIniBool(QStringLiteral("GridFixColWidth"), TMyGridConf::GridKey(FormName, objGrid), fixed);
    if (objGrid) {
        TGridOptions o = objGrid->Options();
        if (fixed) o &= ~TGridOptions(goColSizing);
        else o |= goColSizing;
        objGrid->SetOptions(o);
    }
    accept();
    return true;
}

// ================================================================ reset

int TFormSetCode::InitRangeIndex() const
{
    const auto buttons = SelInitRange->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked()) return i;
    // A result of -1 makes BtnToInitClick return without asking or resetting.
    return -1;
}

void TFormSetCode::SetInitRangeIndex(int index)
{
    const auto buttons = SelInitRange->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    // An index outside the buttons leaves the selection alone. Checking one radio button unchecks
    // its siblings.
    if (index >= 0 && index < buttons.size()) buttons.at(index)->setChecked(true);
}

void TFormSetCode::ClearSetupGrid()
{
    HideChoice(EditVisible, GridSequince);
    HideChoice(EditSetUnit, GridSequince);
    My->GridClearRows(GridSequince, 1);
    GridSequince->SetRowCount(2);
    GridSequince->SetFixedRows(1);
}

void TFormSetCode::BtnToInitClick()
{
    // The right is tested here as well as in the button's enabled state, so a direct call cannot
    // reset without it.
    if (!isAuthConfig || !My) return;
    const int range = InitRangeIndex();
    if (range < 0) return;
    if (!TMessages::AskYesNo(msgs[3], this)) return;
    QString error;
    if (!ResetGridSetup(range, &error)) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

bool TFormSetCode::ResetGridSetup(int range, QString* error)
{
    if (!My) return TDatabase::Fail(error, QStringLiteral("the main database is not set"));
    // Range 0 resets the edited grid alone. Ranges 1 and 2 both go to ResetAllGrids, and its flag
    // is true for 2, the range that includes the titles.
    const bool ok = range == 0 ? TGridSetupData::ResetGrid(FormName, TMyGridConf::GridKey(FormName, objGrid),
                                                           TMyGridConf::GridTagName(objGrid), error)
                               : TGridSetupData::ResetAllGrids(My->Lang_Type, range == 2, error);
    // What was reset before a failure stays reset: the opener must reread it.
    isChange = true;
    if (!ok) return false;
    // The list shows again as the reset left it: the columns in their own
    // order, shown, with their own titles and units.
    ClearSetupGrid();
    if (objGrid) {
        // The rows now come from the title list instead of the grid's column count, because the
        // default layout has one row per list entry.
        GridSequince->SetRowCount(int(objMyGridTitle.size()) + 1);
        // The reset is done by this point, so a failed title read does not change the result; the
        // rows are still laid out from the list.
        QString titleError;
        LoadTitleRows(&titleError, true);
        GridSequince->SetFixedRows(std::clamp(m_fixRows, 1, std::max(1, GridSequince->RowCount() - 1)));
        // A choice box the new rows' first cell called up belongs to no edit.
        m_choiceRow = -1;
        // With m_choiceRow at -1, the focus change caused by hiding a box writes no text into the
        // new rows.
        HideChoice(EditVisible, GridSequince);
        HideChoice(EditSetUnit, GridSequince);
        // Taken after the boxes are closed, so the copy holds the final cells. SaveConfig compares
        // against it to see whether anything was changed since.
        m_resetRows = SetupRows();
    }
    return true;
}

std::vector<QStringList> TFormSetCode::SetupRows() const
{
    std::vector<QStringList> rows;
    // Whole rows are copied, with the loaded row number in them, so a changed order differs from
    // the copy just as a changed title does.
    for (int r = 1; r < GridSequince->RowCount(); ++r) rows.push_back(GridSequince->Rows(r));
    return rows;
}

// ================================================================ input-options page

TPanel* TFormSetCode::OptionPanel(const QString& name) const
{
    return TabSheetSetOption->findChild<TPanel*>(name);
}

void TFormSetCode::ShowOptionRow(const QString& name)
{
    // The names X, X1 and X2 make up one row. A part that does not exist is passed over.
    for (const QString& n : {name, name + QLatin1Char('1'), name + QLatin1Char('2')})
        if (QWidget* w = TabSheetSetOption->findChild<QWidget*>(n)) w->show();
}

void TFormSetCode::HideOptionRows()
{
    // Only direct children are hidden, so widgets nested inside a panel keep their own state and
    // reappear with it. The two heading labels stay.
    for (QWidget* w : TabSheetSetOption->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != LblTitleSelAuto1 && w != LblTitleDescription1) w->hide();
}

void TFormSetCode::FillChoiceCombo(QComboBox* combo, bool checked)
{
    if (!combo) return;
    combo->clear();
    combo->addItems({msgs[11], SharedText(QStringLiteral("NoSelect")), SharedText(QStringLiteral("Select"))});
    // Opens on yes or no according to checked. Item 0, the final value, has to be chosen by the
    // user.
    combo->setCurrentIndex(checked ? 2 : 1);
}

void TFormSetCode::SetWindowOption(const QString& aFormName, const QList<QComboBox*>& ComboBoxs,
                                   const QStringList& ComboCaption, const QList<QCheckBox*>& CheckBoxs,
                                   QLabel* sLblLocation)
{
    // SaveCodeSet stores the options under this name, so it must be set before the dialog is
    // shown.
    FormName = aFormName;
    ShowOnlyPage(TabSheetSetOption);
    // Rows offered by an earlier window are hidden first; the code below shows again just those
    // this window has.
    HideOptionRows();
    // Rows of a list: the first three keep the caller's item, the conditions its text.
    const QStringList byIndex{QStringLiteral("EditImportSource"), QStringLiteral("EditTaxRate"),
                              QStringLiteral("EditCurrency")};
    const QStringList byText{QStringLiteral("EditSetConditions"), QStringLiteral("EditTransConditions")};
    for (int i = 0; i < ComboBoxs.size(); ++i) {
        QComboBox* source = ComboBoxs.at(i);
        if (!source) continue;
        const QString name = source->objectName();
        if (!byIndex.contains(name) && !byText.contains(name)) continue;
        auto* choice = TabSheetSetOption->findChild<QComboBox*>(name + QLatin1Char('1'));
        if (!choice) continue;
        // Captions are matched to the boxes by position, so the caller must keep a place for boxes
        // that are skipped here. A missing caption becomes empty.
        if (TPanel* item = OptionPanel(name)) item->SetCaption(ComboCaption.value(i));
        choice->clear();
        choice->addItem(msgs[11]);
        for (int j = 0; j < source->count(); ++j) choice->addItem(source->itemText(j));
        // The final value at item 0 shifts the source's items by one: its item 2 is item 3 here,
        // and no selection (-1) becomes the final value.
        if (byIndex.contains(name)) choice->setCurrentIndex(source->currentIndex() + 1);
        else choice->setEditText(source->currentText());
        ShowOptionRow(name);
    }
    const QStringList yesNo{QStringLiteral("ChkDetailImport"), QStringLiteral("ChkUseBarcode"),
                            QStringLiteral("ChkAddNow"),       QStringLiteral("ChkAsVendor"),
                            QStringLiteral("ChkDeposit"),      QStringLiteral("ChkContinue"),
                            QStringLiteral("ChkSavePrice"),    QStringLiteral("ChkIncludingTax"),
                            QStringLiteral("ChkBOM")};
    for (QCheckBox* box : CheckBoxs) {
        if (!box) continue;
        QString name = box->objectName();
        // ChkAutoCalCost has no row of its own and uses that of ChkBOM. If a window passes both
        // boxes, the later one decides the row.
        if (name == QLatin1String("ChkAutoCalCost")) name = QStringLiteral("ChkBOM");
        if (!yesNo.contains(name)) continue;
        if (TPanel* item = OptionPanel(name)) item->SetCaption(box->text());
        // Because two different boxes can use this row, its description takes the box's text too.
        if (name == QLatin1String("ChkBOM"))
            if (TPanel* description = OptionPanel(name + QLatin1Char('2'))) description->SetCaption(box->text());
        FillChoiceCombo(TabSheetSetOption->findChild<QComboBox*>(name + QLatin1Char('1')), box->isChecked());
        ShowOptionRow(name);
    }
    if (sLblLocation && My) {
        QString error;
        if (TPanel* item = OptionPanel(QStringLiteral("EditLocation")))
            item->SetCaption(My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("LOCATION"), &error));
        LocationArr.clear();
        if (!My->FillKeyComboBox(EditLocation1, QStringLiteral("LOCATION"), QStringLiteral("CODE"),
                                 {QStringLiteral("NAME")}, LocationArr, SharedText(QStringLiteral("NoSelect")), 30,
                                 &error))
            TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        // The label's text is looked up among the codes, whose positions match the box's items. A
        // code that is not found leaves the selection as it was filled.
        const int i = int(LocationArr.indexOf(sLblLocation->text()));
        if (i >= 0 && i < EditLocation1->count()) EditLocation1->setCurrentIndex(i);
        // The row is shown even when filling the list failed and its message was given.
        ShowOptionRow(QStringLiteral("EditLocation"));
    }
    exec();
}
