/*
 * Runs a modal grid in which the user defines extra fields for items or customers and types the
 * values one record holds for them. LoadMoreItems keeps the record kind and code, InitMoreItems
 * fills the grid through TMoreItemsData, and SaveData reads the rows back and stores them. Values
 * are typed in an edit box laid over the cell, and its text counts only once CopyEditorToCell has
 * run. m_editRow says which row that box belongs to, and EscapeMode tells the event filter whether
 * losing the focus may still copy the text.
 */
#include "masterdata/UnitMoreItems.h"
#include "core/MoreItemsData.h"

#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These numbers are the column order that the SetRows lists and the header loop follow, so moving
// a column means changing those lists too. The first two are the grid's fixed columns and hold
// keys, not text to edit.
enum TCol { ColIndex = 0, ColVIndex = 1, ColSubject = 2, ColValue = 3, ColPrintName = 4 };


// Inside a QDialog a push button is auto-default unless told otherwise, so Enter could press one
// of them while the user works in the grid.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The row is moved to the end first, because lowering the row count cuts off the last row. With
// rows A, B and C under the header, deleting A gives B, C, A and then B, C.
void DeleteGridRow(TStringGrid* grid, int row)
{
    grid->MoveRow(row, grid->RowCount() - 1);
    grid->SetRowCount(grid->RowCount() - 1);
}

} // namespace

TFormMoreItems::TFormMoreItems(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMoreItems"));
    setWindowTitle(QStringLiteral("Extra fields"));
    resize(560, 420);
    msgs = {QStringLiteral("Help")};

    PanelHelp = new TPanel(this);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    PanelHelp->SetAlign(TPanel::TAlign::Top);
    PanelHelp->setMinimumHeight(28);
    PanelHelp->CaptionLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PanelHelp->CaptionLabel()->setWordWrap(true);

    GridMoreItems = new TStringGrid(this);
    GridMoreItems->setObjectName(QStringLiteral("GridMoreItems"));
    GridMoreItems->SetColCount(5);
    GridMoreItems->SetRowCount(2);
    GridMoreItems->SetFixedRows(1);
    GridMoreItems->SetFixedCols(2);
    GridMoreItems->SetOptions(GridMoreItems->Options() | goEditing | goColSizing | goTabs);

    // This list and the edit box below stay out of the layout. They float over the grid, and
    // ShowValueEditor and EditBtnItemValueRightButtonClick set their geometry each time they open.
    GridItemValue = new TStringGrid(this);
    GridItemValue->setObjectName(QStringLiteral("GridItemValue"));
    GridItemValue->SetColCount(1);
    GridItemValue->SetRowCount(1);
    GridItemValue->SetFixedRows(0);
    GridItemValue->SetFixedCols(0);
    GridItemValue->SetOptions(GridItemValue->Options() | goRowSelect);
    GridItemValue->hide();

    EditBtnItemValue = new TButtonedEdit(this);
    EditBtnItemValue->setObjectName(QStringLiteral("EditBtnItemValue"));
    EditBtnItemValue->hide();

    PanelBottom = new TPanel(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    BtnHelp = NewButton(PanelBottom, "BtnHelp", QStringLiteral("Help"));
    BtnItemRemove = NewButton(PanelBottom, "BtnItemRemove", QStringLiteral("&Item remove"));
    BtnDelete = NewButton(PanelBottom, "BtnDelete", QStringLiteral("&Delete"));
    BtnSave = NewButton(PanelBottom, "BtnSave", QStringLiteral("Save"));
    BtnSaveClose = NewButton(PanelBottom, "BtnSaveClose", QStringLiteral("Save / Close"));
    BtnClose = NewButton(PanelBottom, "BtnClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout(PanelBottom);
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addWidget(BtnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BtnItemRemove);
    buttons->addWidget(BtnDelete);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnSaveClose);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelHelp);
    layout->addWidget(GridMoreItems, 1);
    layout->addWidget(PanelBottom);

    connect(BtnSave, &QPushButton::clicked, this, &TFormMoreItems::BtnSaveCloseClick);
    connect(BtnSaveClose, &QPushButton::clicked, this, &TFormMoreItems::BtnSaveCloseClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFormMoreItems::BtnSaveCloseClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFormMoreItems::BtnDeleteClick);
    connect(BtnItemRemove, &QPushButton::clicked, this, &TFormMoreItems::BtnDeleteClick);
    connect(BtnHelp, &QPushButton::clicked, this, &TFormMoreItems::BtnHelpClick);
    connect(GridMoreItems, &TStringGrid::SelectCell, this, &TFormMoreItems::GridMoreItemsSelectCell);
    // The shared painter in its editing look: plain rows, numbers formatted.
    connect(GridMoreItems, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
                TMyGrid::GridDrawCellEx(GridMoreItems, ACol, ARow, rect, state, 0, true, false, false);
            });
    // The test for modifiers comes first, so Shift+Down, for instance, does not append a row.
    GridMoreItems->SetKeyHook(QStringLiteral("FormMoreItems"), [this](TStringGrid*, QKeyEvent* e) {
        return e->modifiers() == Qt::NoModifier && GridMoreItemsKeyDown(e->key());
    });
    connect(EditBtnItemValue, &TButtonedEdit::RightButtonClick, this,
            &TFormMoreItems::EditBtnItemValueRightButtonClick);
    connect(GridItemValue, &TStringGrid::DblClick, this, &TFormMoreItems::GridItemValueChoose);
    // The filter sees the keys and focus changes of both floating widgets before they do; Enter,
    // Escape and the arrows get their special meaning there.
    EditBtnItemValue->installEventFilter(this);
    GridItemValue->installEventFilter(this);

    // Both calls receive the whole form, so they stand after the last widget is made. Without My
    // or FDINI the built-in texts and the size set above remain.
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
}

TFormMoreItems::~TFormMoreItems() = default;

void TFormMoreItems::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this);
    QDialog::closeEvent(event);
}

void TFormMoreItems::SetMoreItems(int pWorkType, const QString& pWorkCode)
{
    LoadMoreItems(pWorkType, pWorkCode);
    exec();
}

// Any kind other than 1 is titled as a customer. The order matters: InitMoreItems writes the
// column titles, and only then can the help text take the title of the print name column from row
// 0 in place of %s. A failed load has already been reported by InitMoreItems and is passed on as
// false.
bool TFormMoreItems::LoadMoreItems(int pWorkType, const QString& pWorkCode)
{
    WorkType = pWorkType;
    WorkCode = pWorkCode;
    const QString table = WorkType == 1 ? QStringLiteral("ITEM") : QStringLiteral("CUSTOMER");
    setWindowTitle(My->GetDispFieldLabel(QStringLiteral("TABLENAME"), table) + QStringLiteral(" - ") + WorkCode);
    const bool ok = InitMoreItems();
    QString help = msgs[0];
    help.replace(QLatin1String("%s"), GridMoreItems->Cells(ColPrintName, 0));
    PanelHelp->SetCaption(QStringLiteral(" ") + help);
    return ok;
}

// Starts again from the header and one emptied row, so nothing of a record shown before is left,
// and lets the grid grow as rows arrive: three fields fill rows 1 to 3 and raise the row count
// from 2 to 4. When no row comes back, row 1 becomes an unsaved blank with both keys -1, ready for
// typing.
bool TFormMoreItems::InitMoreItems()
{
    static const char* const fields[] = {"IINDEX", "VINDEX", "SUBJECT", "ITEMVALUE", "PRINTNAME"};
    GridMoreItems->BeginUpdate();
    GridMoreItems->SetRowCount(2);
    GridMoreItems->ClearRow(1);
    for (int c = 0; c < 5; ++c)
        GridMoreItems->SetCells(c, 0, My->GetDispFieldLabel(QStringLiteral("MOREITEMS"), QString::fromLatin1(fields[c])));
    GridMoreItems->SetColWidths(ColIndex, -1);
    GridMoreItems->SetColWidths(ColVIndex, -1);
    GridMoreItems->SetColWidths(ColSubject, 150);
    GridMoreItems->SetColWidths(ColValue, 220);
    GridMoreItems->SetColWidths(ColPrintName, 120);

    QString error;
    std::vector<TMoreItemRow> rows;
    const bool ok = TMoreItemsData::Load(WorkType, WorkCode, rows, &error);
    int row = 1;
    for (const TMoreItemRow& r : rows) {
        if (row >= GridMoreItems->RowCount()) GridMoreItems->SetRowCount(row + 1);
        GridMoreItems->SetRows(row, {QString::number(r.field), QString::number(r.valueKey), r.subject, r.value,
                                     r.printName});
        ++row;
    }
    if (row == 1) GridMoreItems->SetRows(1, {QStringLiteral("-1"), QStringLiteral("-1"), QString(), QString(), QString()});
    GridMoreItems->EndUpdate();
    // The message waits for EndUpdate, so the grid is not held in its update state while the
    // message box is open.
    if (!ok) ShowSaveError(error);
    return ok;
}

// Whatever does not read as a whole number, such as an empty cell, comes back as -1, the same mark
// an unsaved row carries, so callers need just one test.
int TFormMoreItems::CellInt(int ACol, int ARow) const
{
    bool ok = false;
    const int v = GridMoreItems->Cells(ACol, ARow).trimmed().toInt(&ok);
    return ok ? v : -1;
}

// Goes over the data rows three times: check, collect, write the keys back. The check finishes
// before anything is collected, so one bad row stops the whole save. In that case *error stays
// untouched because the warning has been shown, and ShowSaveError says nothing for an empty text.
bool TFormMoreItems::SaveData(QString* error)
{
    // Text in an open editor is not in the grid yet and would be missing from the save.
    if (EditBtnItemValue->isVisible()) CopyEditorToCell();
    const int first = GridMoreItems->FixedRows();
    for (int r = first; r < GridMoreItems->RowCount(); ++r) {
        // A value needs a subject to belong to. A row with neither passes this check and is handed
        // to Save like the others.
        if (!GridMoreItems->Cells(ColValue, r).trimmed().isEmpty()
            && GridMoreItems->Cells(ColSubject, r).trimmed().isEmpty()) {
            TMessages::Show(My->msgs[TSharedMsg::InRequiredItem], TMsgKind::Warning, this);
            return false;
        }
    }
    std::vector<TMoreItemRow> rows;
    for (int r = first; r < GridMoreItems->RowCount(); ++r) {
        TMoreItemRow row;
        row.field = CellInt(ColIndex, r);
        row.valueKey = CellInt(ColVIndex, r);
        row.subject = GridMoreItems->Cells(ColSubject, r);
        row.value = GridMoreItems->Cells(ColValue, r);
        row.printName = GridMoreItems->Cells(ColPrintName, r);
        rows.push_back(row);
    }
    // Keys taken by a save that fails are forgotten: the grid gets them only after the commit.
    if (!TMoreItemsData::Save(WorkType, WorkCode, rows, true, error)) return false;
    for (int r = first; r < GridMoreItems->RowCount(); ++r) {
        // The vector was filled in grid order, so grid row r is element r - first: with one fixed
        // row, row 3 is rows[2]. With the keys in the grid, the next save meets these rows as
        // stored ones and not as new ones.
        const TMoreItemRow& row = rows[size_t(r - first)];
        GridMoreItems->SetCells(ColIndex, r, QString::number(row.field));
        GridMoreItems->SetCells(ColVIndex, r, QString::number(row.valueKey));
    }
    return true;
}

void TFormMoreItems::ShowSaveError(const QString& error)
{
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

// The button is recognised by sender(), so this has to run as a slot of the three buttons. Close
// leaves without saving, Save keeps the window open, and Save / Close closes it only after
// SaveData succeeded.
void TFormMoreItems::BtnSaveCloseClick()
{
    QObject* s = sender();
    if (s == BtnClose) {
        reject();
        return;
    }
    QString error;
    if (!SaveData(&error)) {
        ShowSaveError(error);
        return;
    }
    if (s == BtnSaveClose) accept();
}

bool TFormMoreItems::FieldHasValues(int fieldIndex, bool nonBlankOnly, QString* error) const
{
    return TMoreItemsData::FieldHasValues(fieldIndex, nonBlankOnly, error);
}

void TFormMoreItems::BtnDeleteClick()
{
    DeleteField(sender() == BtnItemRemove);
}

// With allRecords the field itself is deleted, which takes a stored field, a value in use and a
// passed password check; otherwise just this record's value goes. Every database error returns
// before the grid is touched, so the row then stays on screen as it was.
void TFormMoreItems::DeleteField(bool allRecords)
{
    const int row = GridMoreItems->Row();
    if (row < GridMoreItems->FixedRows() || row >= GridMoreItems->RowCount()) return;
    const QString question = allRecords ? My->msgs[TSharedMsg::AskDelete] + QStringLiteral(" (") + My->msgs[TSharedMsg::All] + QStringLiteral(")")
                                        : My->msgs[TSharedMsg::AskDelete];
    if (!TMessages::AskYesNo(question, this)) return;
    const int field = CellInt(ColIndex, row);
    const int vindex = CellInt(ColVIndex, row);
    QString e;
    if (allRecords) {
        if (field <= 0) return;
        const bool used = FieldHasValues(field, true, &e);
        if (!e.isEmpty()) return ShowSaveError(e);
        // A field nobody uses is removed by Delete.
        if (!used) return;
        if (!DM->CheckUserPW(My->curUserID)) return;
        if (!TMoreItemsData::DeleteField(field, &e)) return ShowSaveError(e);
        DeleteGridRow(GridMoreItems, row);
        return;
    }

    if (field > 0 && !TMoreItemsData::DeleteValue(field, vindex, nullptr, &e)) return ShowSaveError(e);
    // A row with key -1 never reaches the database: both conditions stop at field > 0, remains is
    // false and the row is simply dropped. A stored field that still has values keeps its row, and
    // only the value and its key are emptied.
    const bool remains = field > 0 && FieldHasValues(field, false, &e);
    if (!e.isEmpty()) return ShowSaveError(e);
    if (remains) {
        GridMoreItems->SetCells(ColValue, row, QString());
        GridMoreItems->SetCells(ColVIndex, row, QStringLiteral("-1"));
    } else if (GridMoreItems->RowCount() - GridMoreItems->FixedRows() > 1) {
        // A header and two data rows give 3 - 1 = 2, so one may go. The last data row is blanked
        // instead, which leaves the user a row to type in.
        DeleteGridRow(GridMoreItems, row);
    } else {
        GridMoreItems->SetRows(row, {QStringLiteral("-1"), QStringLiteral("-1"), QString(), QString(), QString()});
    }
}

void TFormMoreItems::BtnHelpClick()
{
    QString page = My->HomePage;
    if (page.isEmpty()) return;
    if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
    My->ShowMsgHelp(page + QStringLiteral("help/FormMoreItems.html"));
}

// The cursor lands on the subject, because SaveData demands one as soon as the row has a value.
void TFormMoreItems::AppendFieldRow()
{
    const int row = GridMoreItems->RowCount();
    GridMoreItems->SetRowCount(row + 1);
    GridMoreItems->SetRows(row, {QStringLiteral("-1"), QStringLiteral("-1"), QString(), QString(), QString()});
    GridMoreItems->SetCurrent(ColSubject, row);
}

bool TFormMoreItems::GridMoreItemsKeyDown(int key)
{
    if (key == Qt::Key_Down && GridMoreItems->Row() == GridMoreItems->RowCount() - 1) {
        AppendFieldRow();
        return true;
    }
    return false;
}

// Choosing a cell outside the value column moves the typed text into its own cell before the
// editor disappears.
void TFormMoreItems::GridMoreItemsSelectCell(int ACol, int ARow, bool&)
{
    if (ACol == ColValue && ARow >= GridMoreItems->FixedRows()) {
        // After the grid has made the cell current.
        QTimer::singleShot(0, this, [this, ARow] { ShowValueEditor(ARow); });
    } else if (EditBtnItemValue->isVisible()) {
        CopyEditorToCell();
        EditBtnItemValue->hide();
    }
}

// The row is checked here because the call may come from the timer, after the grid has changed.
// CellRect answers in viewport coordinates while the editor is a child of the dialog, hence the
// mapping. Taking the focus also clears EscapeMode through the event filter.
void TFormMoreItems::ShowValueEditor(int ARow)
{
    if (ARow < GridMoreItems->FixedRows() || ARow >= GridMoreItems->RowCount()) return;
    m_editRow = ARow;
    const QRect cell = GridMoreItems->CellRect(ColValue, ARow);
    EditBtnItemValue->setGeometry(QRect(GridMoreItems->viewport()->mapTo(this, cell.topLeft()), cell.size()));
    EditBtnItemValue->setText(GridMoreItems->Cells(ColValue, ARow));
    EditBtnItemValue->show();
    EditBtnItemValue->raise();
    EditBtnItemValue->setFocus();
    EditBtnItemValue->selectAll();
}

// m_editRow starts at -1 and can lie past the end once rows were deleted, so such a row is
// ignored.
void TFormMoreItems::CopyEditorToCell()
{
    if (m_editRow >= GridMoreItems->FixedRows() && m_editRow < GridMoreItems->RowCount())
        GridMoreItems->SetCells(ColValue, m_editRow, EditBtnItemValue->text());
}

// Stores the text, then steps to another row. With data rows 1 to 3, Enter on row 3 computes 4, is
// held at 3 and goes on to the print name; Down on row 3 stays in the value cell; Up on row 1
// computes 0 and is raised to 1.
void TFormMoreItems::MoveAfterEditor(int rowStep, bool lastRowToPrintName)
{
    CopyEditorToCell();
    // Has to be set before the grid takes the focus, as the editor's focus-out event reads it.
    EscapeMode = true;  // the text is in the cell already
    const int first = GridMoreItems->FixedRows();
    const int last = GridMoreItems->RowCount() - 1;
    int row = m_editRow + rowStep;
    int col = ColValue;
    if (row > last) {
        row = last;
        if (lastRowToPrintName) col = ColPrintName;
    }
    if (row < first) row = first;
    GridMoreItems->setFocus();
    EditBtnItemValue->hide();
    GridMoreItems->SetCurrent(col, row);
    if (col == ColValue) ShowValueEditor(row);
}

// Returning true swallows a key, so Escape in the editor or the list does not also reach the
// dialog and close it. Focus events are only watched and go on to the widget.
bool TFormMoreItems::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditBtnItemValue) {
        switch (event->type()) {
        case QEvent::FocusIn:
            EscapeMode = false;
            break;
        case QEvent::FocusOut:
            // A click elsewhere keeps the typed text, while Escape and MoveAfterEditor set the
            // flag first to prevent the copy. The editor stays open as long as the value list is
            // visible, since that list takes the focus from it.
            if (!EscapeMode) CopyEditorToCell();
            if (!GridItemValue->isVisible()) EditBtnItemValue->hide();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                MoveAfterEditor(1, true);
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                MoveAfterEditor(key == Qt::Key_Up ? -1 : 1, false);
                return true;
            }
            if (key == Qt::Key_Escape) {
                // The flag goes first, because hiding a focused editor sends it a focus-out event.
                // The cell keeps the value it had.
                EscapeMode = true;
                EditBtnItemValue->hide();
                GridMoreItems->setFocus();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == GridItemValue) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                GridItemValueChoose();
                return true;
            }
            if (key == Qt::Key_Escape) {
                GridItemValue->hide();
                GridMoreItems->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            GridItemValue->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for values under the row's subject, passing on what the editor holds, and lists them next
// to the editor. An empty answer opens nothing. m_pickRow remembers the row the list was opened
// for, and the choice goes there.
void TFormMoreItems::EditBtnItemValueRightButtonClick()
{
    const int row = m_editRow;
    if (row < GridMoreItems->FixedRows() || row >= GridMoreItems->RowCount()) return;
    QString e;
    QStringList values;
    if (!TMoreItemsData::UsedValues(WorkType, -1, GridMoreItems->Cells(ColSubject, row), EditBtnItemValue->text(), 0,
                                    values, nullptr, &e))
        return ShowSaveError(e);
    if (values.isEmpty()) return;
    m_pickRow = row;
    GridItemValue->SetRowCount(values.size());
    GridItemValue->SetCols(0, values);
    const int width = GridMoreItems->ColWidths(ColValue) + 20;
    GridItemValue->SetColWidths(0, width - 4);
    // High enough for all values up to a limit of 200 pixels: with rows of 24, three values need
    // 76, while twenty would need 484 and are cut to 200.
    const int height = std::min(200, int(values.size()) * GridItemValue->DefaultRowHeight() + 4);
    const QRect ed = EditBtnItemValue->geometry();
    int top = ed.bottom() + 1;
    // Above the editor when the list would reach into the buttons.
    if (top + height > PanelBottom->geometry().top()) top = ed.top() - height;
    GridItemValue->setGeometry(ed.left(), std::max(0, top), width, height);
    // Shown before it takes the focus, so that the editor's focus-out handler finds the list
    // visible and leaves the editor open.
    GridItemValue->show();
    GridItemValue->raise();
    GridItemValue->SetCurrent(0, 0);
    GridItemValue->setFocus();
}

// Reached by double click and by Enter. The target row is checked against the grid as it is now,
// not as it was when the list opened.
void TFormMoreItems::GridItemValueChoose()
{
    const int r = GridItemValue->Row();
    if (r < 0 || r >= GridItemValue->RowCount()) return;
    if (m_pickRow >= GridMoreItems->FixedRows() && m_pickRow < GridMoreItems->RowCount())
        GridMoreItems->SetCells(ColValue, m_pickRow, GridItemValue->Cells(0, r));
    GridItemValue->hide();
    GridMoreItems->setFocus();
}
