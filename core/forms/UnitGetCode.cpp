/*
 * Runs one modal lookup dialog for many kinds of code list: a caller uses an entry method, the
 * user picks a row, and the chosen code is returned. An entry method resets the shared state with
 * InitScreen, sets CallFunc and CodeType, and calls MakeSQL, which finds the list definition and
 * keeps its SQL pieces. GetCode then queries the first page into the grid and opens the window
 * unless the automatic return applies. The answer is read from the grid, or from what was applied,
 * before InitScreen wipes the state again. Two free functions at the end handle quoted code lists
 * in an edit.
 */
#include "core/forms/UnitGetCode.h"
#include "core/GetCodeLists.h"
#include "core/Prompts.h"
#include "core/db/SearchCondition.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSqlField>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// MultiSelectCode works through this pointer and returns false while it is null. The destructor
// clears it only when it points at the dialog being destroyed, so a second instance does not
// disturb it.
TFormGetCode* FormGetCode = nullptr;

namespace {

// Result columns with these names switch behaviour on: SEL gives the list tick marks and an Apply
// button, DEL gives a clickable delete cell, and IINDEX carries the number that some lists return
// or delete by. A query turns a feature on simply by selecting the column.
const QString kSel = QStringLiteral("SEL");
const QString kDel = QStringLiteral("DEL");
const QString kIndex = QStringLiteral("IINDEX");
const QString kConfig = QStringLiteral("Config");
const QString kLess1 = QStringLiteral("Less1thenNotView");
constexpr int kMinWidth = 440;

} // namespace

// ================================================================ window

TFormGetCode::TFormGetCode(QWidget* parent) : QDialog(parent)
{
    // The controls must exist before the language texts, the stored geometry and InitScreen reach
    // for them.
    setObjectName(QStringLiteral("FormGetCode"));
    CreateControls();
    // FormCreate: the menu font, the language texts, the stored geometry.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The keys go in and translations come back in the same list. An entry that still equals its
    // key was not translated, so it gets the English default; msgs[1] is later written into the
    // DEL cell of each filled row.
    msgs = {QStringLiteral("Caption"), QStringLiteral("DelEntry")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (msgs[0] == QLatin1String("Caption")) msgs[0] = QStringLiteral("Get Code");
    if (msgs[1] == QLatin1String("DelEntry")) msgs[1] = QStringLiteral("Del(X)");
    setWindowTitle(msgs[0]);
    if (FDINI) {
        FDINI->GetForm(this, true);
        // The user's choice of the automatic return lasts beyond the run.
        ChkLess1thenNotView->setChecked(FDINI->ReadIniBool(kConfig, kLess1, false));
    }
    InitScreen();
}

// The geometry is stored here, while the window and its controls are still alive.
TFormGetCode::~TFormGetCode()
{
    if (FDINI) FDINI->SetForm(this, true);
    if (FormGetCode == this) FormGetCode = nullptr;
}

void TFormGetCode::CreateControls()
{
    resize(423, 381);
    setMinimumWidth(kMinWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTop = new TPanel(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->SetAlign(TPanel::TAlign::Top);
    PanelTop->setFixedHeight(49);
    auto* top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(4, 4, 4, 4);
    EditFilter = new QLineEdit(PanelTop);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    BtnFilter = new QToolButton(PanelTop);
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    BtnFilter->setText(QStringLiteral("Search"));
    BtnFilter->setToolTip(QStringLiteral("Search Vendor"));
    EditLocation = new QComboBox(PanelTop);
    EditLocation->setObjectName(QStringLiteral("EditLocation"));
    EditFilterType = new QComboBox(PanelTop);
    EditFilterType->setObjectName(QStringLiteral("EditFilterType"));
    ChkSearchWithinResult = new QCheckBox(QStringLiteral("Search within results"), PanelTop);
    ChkSearchWithinResult->setObjectName(QStringLiteral("ChkSearchWithinResult"));
    LblSearch = new QLabel(QStringLiteral("&Search"), PanelTop);
    LblSearch->setObjectName(QStringLiteral("LblSearch"));
    EditSearch = new QLineEdit(PanelTop);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    LblSearch->setBuddy(EditSearch);
    BtnSearch = new QToolButton(PanelTop);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearch->setText(QStringLiteral("Find"));
    BtnGridConf = new QToolButton(PanelTop);
    BtnGridConf->setObjectName(QStringLiteral("BtnGridConf"));
    BtnGridConf->setText(QStringLiteral("..."));
    // Wide enough for a whole code or name, a phone number, the longest group name.
    const QFontMetrics digits(EditFilter->font());
    EditFilter->setMinimumWidth(digits.horizontalAdvance(QString(24, QLatin1Char('0'))));
    EditSearch->setMinimumWidth(digits.horizontalAdvance(QString(16, QLatin1Char('0'))));
    // The entries differ in length between lists, so the boxes size themselves to their contents;
    // eight characters is the floor for a nearly empty one.
    for (QComboBox* box : {EditLocation, EditFilterType}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumContentsLength(8);
    }
    top->addWidget(EditFilter, 2);
    top->addWidget(BtnFilter);
    top->addWidget(EditLocation, 1);
    top->addWidget(EditFilterType, 1);
    top->addWidget(ChkSearchWithinResult);
    top->addWidget(LblSearch);
    top->addWidget(EditSearch, 1);
    top->addWidget(BtnSearch);
    top->addWidget(BtnGridConf);
    layout->addWidget(PanelTop);

    GridGetCode = new TStringGrid(this);
    GridGetCode->setObjectName(QStringLiteral("GridGetCode"));
    GridGetCode->SetDefaultRowHeight(20);
    GridGetCode->SetColCount(2);
    GridGetCode->SetRowCount(2);
    GridGetCode->SetFixedRows(1);
    GridGetCode->SetFixedCols(0);
    GridGetCode->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
                            | goColSizing | goFixedRowClick);
    GridGetCode->SetDefaultDrawing(true);
    layout->addWidget(GridGetCode, 1);

    PanelBottom = new TPanel(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    PanelBottom->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(4, 4, 4, 4);
    ChkLess1thenNotView = new QCheckBox(QStringLiteral("If the ID number is 1 or less invisible again."), PanelBottom);
    ChkLess1thenNotView->setObjectName(QStringLiteral("ChkLess1thenNotView"));
    BtnMore = new QPushButton(QStringLiteral("&More"), PanelBottom);
    BtnMore->setObjectName(QStringLiteral("BtnMore"));
    BtnOk = new QPushButton(QStringLiteral("&Ok"), PanelBottom);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), PanelBottom);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnApply = new QPushButton(QStringLiteral("&Apply"), PanelBottom);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    // Enter belongs to the search box and the grid, never to a button.
    for (QPushButton* b : {BtnMore, BtnOk, BtnCancel, BtnApply}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    bottom->addWidget(ChkLess1thenNotView, 1);
    bottom->addWidget(BtnMore);
    bottom->addWidget(BtnOk);
    bottom->addWidget(BtnCancel);
    bottom->addWidget(BtnApply);
    layout->addWidget(PanelBottom);

    connect(EditFilter, &QLineEdit::returnPressed, this, &TFormGetCode::BtnFilterClick);
    connect(BtnFilter, &QToolButton::clicked, this, &TFormGetCode::BtnFilterClick);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormGetCode::BtnSearchClick);
    connect(BtnSearch, &QToolButton::clicked, this, &TFormGetCode::BtnSearchClick);
    // The activated signal comes from a user's choice only. The setCurrentIndex calls made while a
    // list is being prepared, or when the window hides, therefore start no search.
    connect(EditLocation, qOverload<int>(&QComboBox::activated), this, &TFormGetCode::EditFilterTypeSelect);
    connect(EditFilterType, qOverload<int>(&QComboBox::activated), this, &TFormGetCode::EditFilterTypeSelect);
    connect(ChkSearchWithinResult, &QCheckBox::clicked, this, &TFormGetCode::ChkSearchWithinResultClick);
    connect(BtnGridConf, &QToolButton::clicked, this, &TFormGetCode::BtnGridConfClick);
    // The clicked signal is not sent by setChecked, so loading the stored choice in the
    // constructor does not write it straight back to the settings.
    connect(ChkLess1thenNotView, &QCheckBox::clicked, this, &TFormGetCode::ChkLess1thenNotViewClick);
    connect(BtnMore, &QPushButton::clicked, this, &TFormGetCode::FetchMoreRows);
    for (QPushButton* b : {BtnOk, BtnCancel, BtnApply})
        connect(b, &QPushButton::clicked, this, [this, b]() { BtnOkClick(b); });

    connect(GridGetCode, &TStringGrid::DblClick, this, [this]() {
        if (!isDrawingState) done(mrOk);
    });
    connect(GridGetCode, &TStringGrid::FixedCellClick, this, &TFormGetCode::GridFixedCellClick);
    connect(GridGetCode, &TStringGrid::MouseUp, this, &TFormGetCode::GridMouseUp);
    connect(GridGetCode, &TStringGrid::MouseMove, this, &TFormGetCode::GridMouseMove);
    // Notes that a cell was selected since the last mouse release. GridMouseUp reads and clears
    // the mark to tell a Ctrl+click on a cell from a release that selected nothing.
    connect(GridGetCode, &TStringGrid::SelectCell, this, [this](int, int, bool&) { m_cellSelected = true; });
    connect(GridGetCode, &TStringGrid::TopLeftChanged, this, &TFormGetCode::GridScrolled);
    connect(GridGetCode->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { GridScrolled(); });
    connect(GridGetCode, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
                // Title rows keep the grid's default drawing; the rows below are drawn according
                // to the field type of their column.
                if (ARow < GridGetCode->FixedRows()) return;
                TMyGrid::GridDrawCellEx(GridGetCode, ACol, ARow, Rect, State,
                                        TMyGridConf::GetFieldTypeAsGrid(GridGetCodeFields, ACol), false, false, false);
            });
    // Enter in the list confirms, Esc cancels; other keys pass.
    GridGetCode->SetKeyHook(QStringLiteral("GetCode"), [this](TStringGrid*, QKeyEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            done(mrOk);
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    });
}

void TFormGetCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clears the busy flag so that double clicks, header clicks and scrolling work from the first
    // moment.
    isDrawingState = false;
    DelaCol = FieldCol(kDel);
    DelaRow = -1;
    // With the focus in the grid, Enter confirms the current row at once through the key hook,
    // with no need to click into the list first.
    GridGetCode->setFocus();
}

// The search text and the group choice do not carry over to the next opening. Index -1 also counts
// as no choice in LookupArgs, which takes a combo into account from index 1 on. The grid rows
// stay, because the entry methods read the answer after the window has closed.
void TFormGetCode::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    EditFilter->clear();
    EditFilterType->setCurrentIndex(-1);
}

// Cancel, Esc in the grid and the window's close button all end here. Callers take 1 as accepted
// and 2 as nothing chosen.
void TFormGetCode::reject()
{
    // Closing after an Apply keeps what was applied: the caller hears of it.
    done(isApplyData ? 1 : 2);
}

// ================================================================ reset

void TFormGetCode::InitScreen()
{
    // Runs at the start of an entry method, so nothing leaks in from the previous lookup, and
    // again at its end. It resets m_def and Col_Select but not the grid cells, so an answer that
    // depends on either must be taken before the closing call.
    isDrawingState = false;
    isApplyData = false;
    Col_Select = DelaCol = DelaRow = -1;
    oCol_ItemCode = oCol_SubClass = oCol_Unit = -1;
    WorkType = CallFunc = CodeType = -1;
    useBarcode = false;
    SearchStr.clear();
    filterVendor.clear();
    BalanceTbl.clear();
    QrySelect.clear();
    QryWhere1.clear();
    QryWhere2.clear();
    QryGroup.clear();
    QryOrderby.clear();
    Param.clear();
    objGrid = nullptr;
    LocationArr.clear();
    srcTable.clear();
    m_fixedParams.clear();
    m_pageOrder.clear();
    m_rowLimit = 0;
    m_withinFilters.clear();
    m_displayNames.clear();
    m_searchFromDialog = false;
    m_locationTypes.clear();
    m_multiField.clear();
    m_def = nullptr;
    m_projectFilter.clear();
    m_printType.clear();
    m_editName.clear();
    m_placeEdit = nullptr;
    m_cellSelected = false;
}

void TFormGetCode::HideCombos()
{
    EditFilterType->hide();
    EditLocation->hide();
}

// Selects under which number the column widths of the coming list are kept, so that different
// lists do not share widths. The usual number is CallFunc * 10 + CodeType: 5 and 4 give 54. It has
// to be set before the grid is laid out, since LayoutGrid loads the stored widths.
void TFormGetCode::SwitchWidthSet(int set)
{
    if (FDINI) FDINI->AppayGridColSize(this, GridGetCode, set);
    else GridGetCode->SetTag(set);
}

void TFormGetCode::ShowCustomerCombos()
{
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    QString e;
    My->FillComboBox(EditFilterType, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP2"), all, QString(), &e);
    My->FillComboBox(EditLocation, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP1"), all, QString(), &e);
    EditFilterType->setCurrentIndex(0);
    EditLocation->setCurrentIndex(0);
    // The boxes are shown while the dialog itself may still be closed. That clears their hidden
    // state, which is what LookupArgs tests.
    ShowCombo(EditFilterType);
    ShowCombo(EditLocation);
}

void TFormGetCode::ShowCombo(QComboBox* box)
{
    // Its longest entry shows whole (a very long one within reason).
    box->setMinimumWidth(std::min(box->sizeHint().width(), 320));
    box->show();
}

void TFormGetCode::ShowItemCombos(const QString& LocationCode)
{
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    QString e;
    My->FillComboBox(EditFilterType, QStringLiteral("ITEM"), QStringLiteral("CATEGORY"), all, QString(), &e);
    EditFilterType->setCurrentIndex(0);
    // The location box also serves the customer lists with group names, so the old entries are
    // removed before the location keys are filled in.
    EditLocation->clear();
    My->FillKeyComboBox(EditLocation, QStringLiteral("LOCATION"), QStringLiteral("CODE"), {QStringLiteral("NAME")},
                        LocationArr, all, 30, &e);
    EditLocation->setCurrentIndex(0);
    if (!LocationCode.isEmpty()) {
        // Entry 0 is the "All" line and is skipped. The wanted code may match the key in
        // LocationArr or the one stored with the entry; if neither fits, the box stays on "All".
        for (int i = 1; i < EditLocation->count(); ++i)
            if (LocationArr.value(i) == LocationCode || EditLocation->itemData(i).toString() == LocationCode) {
                EditLocation->setCurrentIndex(i);
                break;
            }
    }
    ShowCombo(EditFilterType);
    ShowCombo(EditLocation);
}

// ================================================================ placement

QPoint TFormGetCode::SearchWindowPos(const QRect& editRect, const QSize& window, const QSize& desktop)
{
    // Puts the window under the edit, or above it when the space below is too small. Example: an
    // edit at 100,700 of 120x24, a window of 440x381 and a desktop of 1920x1040. The lower edge
    // 724 exceeds 1040 - 381 - 10 = 649, so top becomes 700 - 381 = 319; 100 + 120 stays below
    // 1480, so left remains 100. A negative result becomes 1.
    const int x = editRect.left();
    const int y = editRect.top();
    const int h = editRect.height();
    const int w = editRect.width();
    int top = y + h;
    if (y + h > desktop.height() - window.height() - 10) top = y - window.height();
    int left = x;
    if (x + w > desktop.width() - window.width()) left = x - window.width();
    if (top < 0) top = 1;
    if (left < 0) left = 1;
    return QPoint(left, top);
}

void TFormGetCode::SetSearchWindowPos(QWidget* objForm, QWidget* objEdit)
{
    if (!objForm || !objEdit) return;
    const QPoint origin = objEdit->mapToGlobal(QPoint(0, 0));
    QScreen* screen = objEdit->screen() ? objEdit->screen() : QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // The frame size is used, so the title bar and borders count when deciding whether the window
    // fits.
    const QSize frame = objForm->frameGeometry().size();
    objForm->move(SearchWindowPos(QRect(origin, objEdit->size()), frame, desktop));
}

// ================================================================ SQL pieces

QString TFormGetCode::LikePattern(const QString& typed)
{
    return TSearchCondition::LikePattern(typed, true);
}

// Gathers what the search currently depends on into one value for the list definitions. The text
// comes from SearchStr, not from the edit, so typing without pressing Search does not change the
// query that later pages are fetched with.
TLookupArgs TFormGetCode::LookupArgs() const
{
    TLookupArgs a;
    a.searchText = SearchStr;
    a.barcode = useBarcode;
    a.searchFromDialog = m_searchFromDialog;
    a.locationTypes = m_locationTypes;
    a.projectFilter = m_projectFilter;
    a.vendor = filterVendor;
    a.partList = m_partList;
    a.code = Param;
    a.workType = WorkType;
    a.writer = My ? My->curUserID : QString();
    a.printType = m_printType;
    a.editName = m_editName;
    // Tests isHidden and not isVisible, because the query is built before the window opens: a
    // child of a closed window is never visible, although it may be meant to show. Index 0 is
    // "All" and sets no condition.
    const bool location = !EditLocation->isHidden() && EditLocation->currentIndex() > 0;
    if (location) {
        // The same box holds stock locations in item lists and customer groups in customer lists.
        // Both readings are passed on, and the list definition takes the one it needs.
        a.stockLocation = TMyTables::ComboKey(EditLocation);
        a.group1 = EditLocation->currentText();
    }
    if (!EditFilterType->isHidden() && EditFilterType->currentIndex() > 0) a.category = EditFilterType->currentText();
    return a;
}

// Prepares the SQL pieces for the current CallFunc and CodeType. Those two, and the combos,
// BalanceTbl and Param where a list uses them, must be set first because they are read here.
// Without a matching definition m_def stays null and the pieces stay empty, so callers check m_def
// before they list.
void TFormGetCode::MakeSQL(const QString& sFilter)
{
    QrySelect.clear();
    QryWhere1.clear();
    QryWhere2.clear();
    QryGroup.clear();
    QryOrderby.clear();
    m_fixedParams.clear();
    m_pageOrder.clear();
    m_displayNames.clear();
    m_barcodeForm = false;
    // The caller's own filter holds until a search inside the dialog drops it;
    // the location types of kind 2 stay in force.
    if (!m_searchFromDialog && CallFunc == 1) {
        if (CodeType == 2) {
            m_locationTypes.clear();
            // The filter is a comma list of type numbers; pieces that are not numbers are skipped.
            // Example: "1, x,3" gives the types 1 and 3.
            for (const QString& piece : sFilter.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int type = piece.trimmed().toInt(&ok);
                if (ok) m_locationTypes << type;
            }
        }
        if (CodeType == 9 && !sFilter.isEmpty()) filterVendor = sFilter;
    }
    // Set on each call, not just the first: a search inside the dialog passes an empty filter and
    // so drops the project filter.
    m_projectFilter = CallFunc == 1 && CodeType == 5 ? sFilter : QString();
    m_def = TGetCodeLists::Find(CallFunc, CodeType, BalanceTbl, My && My->usesItemClass);
    if (!m_def) return;
    const TLookupParts parts = TGetCodeLists::Parts(*m_def, LookupArgs());
    QrySelect = parts.select;
    QryWhere1 = parts.where1;
    QryWhere2 = parts.where2;
    QryGroup = parts.group;
    QryOrderby = parts.order;
    m_pageOrder = parts.pageOrder;
    m_fixedParams = parts.fixed;
    m_barcodeForm = parts.barcodeForm;
    m_multiField = m_def->gatherField;
    // A limit of 0 means unlimited. InitScreen has already put m_rowLimit to 0, so a definition
    // without a limit needs no assignment here.
    if (m_def->rowLimit > 0) m_rowLimit = m_def->rowLimit;
    // Some lists deliver a status or type as a number. The column and its table of names are noted
    // here, and FinishRows swaps the number for the text once the rows are in the grid.
    switch (m_def->names) {
    case TLookupDef::TNames::None: break;
    case TLookupDef::TNames::LocationType: m_displayNames.emplace_back(m_def->namesColumn, My->LocationType); break;
    case TLookupDef::TNames::ProjectStatus: m_displayNames.emplace_back(m_def->namesColumn, My->PJStatus); break;
    case TLookupDef::TNames::DocumentStatus: m_displayNames.emplace_back(m_def->namesColumn, My->POStatus); break;
    }
}

// Puts the stored pieces together again for each page, with parameters that match the statement.
// DrawGridGetCode and FetchMoreRows both go through here, so later pages continue the same query.
// Without a definition both outputs come back empty.
void TFormGetCode::BuildListSql(QString& sql, TParams& params) const
{
    sql.clear();
    params.clear();
    if (!m_def) return;
    TLookupParts parts;
    parts.select = QrySelect;
    parts.where1 = QryWhere1;
    parts.where2 = QryWhere2;
    parts.group = QryGroup;
    parts.order = QryOrderby;
    parts.pageOrder = m_pageOrder;
    parts.fixed = m_fixedParams;
    parts.barcodeForm = m_barcodeForm;
    TGetCodeLists::Statement(*m_def, parts, LookupArgs(), sql, params);
}

QString TFormGetCode::ListSql() const
{
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    return sql;
}

TParams TFormGetCode::ListParams() const
{
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    return params;
}

// ================================================================ listing

namespace {

// A row counts as filled once one cell holds something other than blanks. The grid keeps a blank
// body row when a list is empty, so the row count alone does not tell whether there are entries.
bool RowHasData(const TStringGrid* grid, int row)
{
    for (int c = 0; c < grid->ColCount(); ++c)
        if (!grid->Cells(c, row).trimmed().isEmpty()) return true;
    return false;
}

} // namespace

int TFormGetCode::FieldCol(const QString& fieldName) const
{
    return TMyGridConf::GetSeqColOfGrid(GridGetCodeFields, fieldName);
}

// A negative row stands for the current row. A field that the list does not have gives an empty
// string, so a caller may ask for a column that only some lists deliver.
QString TFormGetCode::CellOf(const QString& fieldName, int row) const
{
    const int col = FieldCol(fieldName);
    if (col < 0) return QString();
    return GridGetCode->Cells(col, row < 0 ? GridGetCode->Row() : row);
}

void TFormGetCode::ShowListError()
{
    if (!m_lastError.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), m_lastError, this);
}

// Rebuilds the columns from the result's fields. It has to run before AppendRows and FieldCol,
// since both rely on GridGetCodeFields, which is sized here to one entry per result field.
void TFormGetCode::LayoutGrid(QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    const bool hasSel = rec.indexOf(kSel) >= 0;
    GridGetCodeFields.assign(size_t(rec.count()), TMyGridTitle());
    My->GridFieldsInit(GridGetCode, GridGetCodeFields);
    My->GridClearRows(GridGetCode, 1);
    // A new list starts from one blank row, whatever the last list held.
    GridGetCode->SetRowCount(GridGetCode->FixedRows() + 1);
    // The columns up to and including SEL become fixed, so ticks arrive as fixed-cell clicks: SEL
    // at position 0 gives one fixed column. The grid is reused between lists, so the other branch
    // must take the option and the Apply button away again.
    if (hasSel) {
        GridGetCode->SetFixedCols(rec.indexOf(kSel) + 1);
        GridGetCode->SetOptions(GridGetCode->Options() | goFixedColClick);
        BtnApply->show();
    } else {
        GridGetCode->SetFixedCols(0);
        GridGetCode->SetOptions(GridGetCode->Options() & ~TGridOptions(goFixedColClick));
        BtnApply->hide();
    }
    QString e;
    My->DrawGridNewTitle(this, GridGetCode, q, GridGetCodeFields, srcTable, {kIndex}, {kIndex, QStringLiteral("CODE")},
                         &e);
    // In a list without SEL, the first column that came out with the tick column's width is
    // widened to the default, as it holds ordinary data.
    if (!hasSel) {
        for (int c = 0; c < GridGetCode->ColCount(); ++c)
            if (GridGetCode->ColWidths(c) == TMyGridConf::SelColWidth) {
                GridGetCode->SetColWidths(c, TMyGridConf::DefaultColWidth);
                break;
            }
    }
    // The widths this set of the list had last time, on the columns the layout shows.
    if (FDINI) {
        std::vector<int> laid;
        for (int c = 0; c < GridGetCode->ColCount(); ++c) laid.push_back(GridGetCode->ColWidths(c));
        FDINI->SetGetGridColSize(this, GridGetCode, false);
        for (int c = 0; c < GridGetCode->ColCount(); ++c) {
            const int stored = GridGetCode->ColWidths(c);
            // A stored width is taken over only where both widths are positive. A column the
            // layout hides stays hidden, and a stored 0 cannot hide a column that the layout
            // shows.
            if (laid[size_t(c)] <= 0 || stored <= 0) GridGetCode->SetColWidths(c, laid[size_t(c)]);
        }
    }
}

// Writes up to first records below the existing ones and returns how many were read. FetchMoreRows
// and DrawGridGetCode compare that number with the page size to see whether more may follow.
int TFormGetCode::AppendRows(QSqlQuery& q, int first)
{
    int read = 0;
    // An empty list has one blank body row, which is filled before new rows are added. With one
    // title row and nothing listed, the first record goes to row 1 and the second makes the grid
    // grow to three rows. If rows are already there, writing starts after the last.
    int row = RowHasData(GridGetCode, GridGetCode->RowCount() - 1) || My->GridHasRowData(GridGetCode) > 0
                  ? GridGetCode->RowCount()
                  : GridGetCode->FixedRows();
    GridGetCode->BeginUpdate();
    // The count is tested first, so a full page does not move the query on to a record that would
    // then go unused.
    while (read < first && q.next()) {
        if (row >= GridGetCode->RowCount()) GridGetCode->SetRowCount(row + 1);
        My->GridAddRowData(GridGetCode, GridGetCodeFields, q, row, true);
        ++row;
        ++read;
    }
    GridGetCode->EndUpdate();
    return read;
}

// A row must contain each of the search texts, ignoring case, but they may sit in different
// columns. With "bolt" and "steel", a row with "Bolt M8" in one cell and "steel" in another stays.
bool TFormGetCode::RowMatchesFilters(int row) const
{
    for (const QString& f : m_withinFilters) {
        bool found = false;
        for (int c = 0; c < GridGetCode->ColCount() && !found; ++c)
            found = GridGetCode->Cells(c, row).contains(f, Qt::CaseInsensitive);
        if (!found) return false;
    }
    return true;
}

// Completes rows after loading: names for numbers, the delete text, then the searches within the
// results. The names come first because the user searches for the text he sees. DrawGridGetCode
// and FilterGridGetCode pass the first body row, FetchMoreRows the first new one.
void TFormGetCode::FinishRows(int fromRow)
{
    GridGetCode->BeginUpdate();
    for (const auto& d : m_displayNames) {
        const int col = FieldCol(d.first);
        if (col < 0) continue;
        for (int r = fromRow; r < GridGetCode->RowCount(); ++r) {
            bool ok = false;
            const int n = GridGetCode->Cells(col, r).toInt(&ok);
            // A number outside the name table stays as it is. The range test also keeps a stored
            // value from reading past the table.
            if (ok && n >= 0 && n < d.second.size()) GridGetCode->SetCells(col, r, d.second[n]);
        }
    }
    const int del = FieldCol(kDel);
    if (del >= 0)
        for (int r = fromRow; r < GridGetCode->RowCount(); ++r)
            if (RowHasData(GridGetCode, r)) GridGetCode->SetCells(del, r, msgs[1]);
    if (!m_withinFilters.isEmpty()) {
        int r = std::max(fromRow, GridGetCode->FixedRows());
        while (r < GridGetCode->RowCount()) {
            // After a deletion the next row moves up into r, so r advances only when the row is
            // kept. Blank rows are passed over; otherwise a remaining blank row would be tried
            // again without end.
            if (RowHasData(GridGetCode, r) && !RowMatchesFilters(r)) My->GridDeleteRow(GridGetCode, r);
            else ++r;
        }
    }
    GridGetCode->EndUpdate();
}

// Fits the columns to their contents and then the window to the columns. Columns summing to 500
// ask for 550; if the search row needs 620, the width becomes 620, unless the screen is narrower.
// IINDEX and SEL are left out of the automatic sizing.
void TFormGetCode::FitWidth()
{
    QList<int> skip;
    for (const QString& f : {kIndex, kSel}) {
        const int c = FieldCol(f);
        if (c >= 0) skip << c;
    }
    My->GridAutoColWidths(GridGetCode, skip, 0);
    int total = 0;
    for (int c = 0; c < GridGetCode->ColCount(); ++c) total += std::max(0, GridGetCode->ColWidths(c));
    // The search row keeps its boxes whole too; the desktop is the limit.
    layout()->activate();
    int width = std::max({kMinWidth, total + 50, minimumSizeHint().width()});
    if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width());
    resize(width, height());
}

// Runs the current query from the start and replaces the list. On failure it returns false, leaves
// the message in m_lastError for ShowListError, and switches off further fetching.
bool TFormGetCode::DrawGridGetCode()
{
    // While the flag is set, GridScrolled and FetchMoreRows return at once. Filling the grid can
    // move the scroll bar, which would otherwise start loading the next page in the middle of this
    // one.
    isDrawingState = true;
    m_lastError.clear();
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    const int first = m_rowLimit > 0 ? std::min(PageRows, m_rowLimit) : PageRows;
    QString error;
    bool ok = false;
    if (TDatabase* db = TMyTables::MainDb(&error)) {
        QSqlQuery q = db->NewQuery();
        if (db->Exec(q, TGetCodeLists::Paged(sql, 0, first), params, &error)) {
            LayoutGrid(q);
            // Searches within the old results end with those results. They must be dropped before
            // FinishRows, which would otherwise delete rows of the new list that do not match
            // them.
            m_withinFilters.clear();
            m_fetched = AppendRows(q, first);
            // A full page means that more may follow; a short one is the end. When the total is an
            // exact multiple of the page size, one further fetch reads nothing and then clears the
            // flag.
            m_hasMore = m_fetched == first && (m_rowLimit == 0 || m_fetched < m_rowLimit);
            FinishRows(GridGetCode->FixedRows());
            ok = true;
        }
    }
    if (ok) {
        Col_Select = FieldCol(kSel);
        DelaCol = FieldCol(kDel);
        FitWidth();
        // Places the cursor on the first visible cell that is not fixed, so an immediate Enter
        // returns the first entry.
        for (int c = GridGetCode->FixedCols(); c < GridGetCode->ColCount(); ++c)
            if (GridGetCode->ColWidths(c) > 0) {
                GridGetCode->SetCurrent(c, GridGetCode->FixedRows());
                break;
            }
    } else {
        m_lastError = error;
        m_hasMore = false;
    }
    BtnMore->setEnabled(m_hasMore);
    isDrawingState = false;
    return ok;
}

void TFormGetCode::FetchMoreRows()
{
    if (!m_hasMore || isDrawingState) return;
    isDrawingState = true;
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    // The last page is cut to what the limit leaves. If PageRows were 200 and the limit 500, the
    // pages would ask for 200, 200 and 100 rows, after which m_fetched equals the limit and
    // fetching stops.
    const int first = m_rowLimit > 0 ? std::min(PageRows, m_rowLimit - m_fetched) : PageRows;
    QString error;
    bool ok = false;
    const int keepCol = GridGetCode->Col();
    const int keepRow = GridGetCode->Row();
    if (TDatabase* db = TMyTables::MainDb(&error)) {
        QSqlQuery q = db->NewQuery();
        // The offset is the number of records read, not the number of rows in the grid. Rows
        // removed by a search within the results still count; otherwise the next page would bring
        // records that were already read.
        if (db->Exec(q, TGetCodeLists::Paged(sql, m_fetched, first), params, &error)) {
            const int fromRow = My->GridHasRowData(GridGetCode) > 0 ? GridGetCode->RowCount() : GridGetCode->FixedRows();
            const int read = AppendRows(q, first);
            m_fetched += read;
            m_hasMore = read == first && (m_rowLimit == 0 || m_fetched < m_rowLimit);
            FinishRows(fromRow);
            ok = true;
        }
    }
    if (!ok) {
        m_lastError = error;
        m_hasMore = false;
    }
    // A list sorted by a header stays sorted with the rows that came later.
    for (int c = 0; ok && c < GridGetCode->ColCount(); ++c) {
        // The sort state is read from the arrow in the column title, and the first title with an
        // arrow decides. New rows arrive in the query's order at the bottom, so the whole grid is
        // sorted again the same way.
        const QString h = GridGetCode->Cells(c, 0);
        const bool up = h.contains(QStringLiteral("▼"));
        if (!up && !h.contains(QStringLiteral("▲"))) continue;
        const int type = TMyGridConf::GetFieldTypeAsGrid(GridGetCodeFields, c);
        My->GridSortByColumn(GridGetCode, c, type == 1 || type == 2, std::max(0, FieldCol(kIndex)), 0, up ? 0 : 1);
        break;
    }
    if (keepRow < GridGetCode->RowCount()) GridGetCode->SetCurrent(keepCol, keepRow);
    BtnMore->setEnabled(m_hasMore);
    isDrawingState = false;
    if (!ok) ShowListError();
}

void TFormGetCode::GridScrolled()
{
    if (!m_hasMore || isDrawingState || !isVisible()) return;
    // Loads when the last row comes into view. With 101 rows and 20 visible, a top row of 80 gives
    // 100, which reaches 101 - 1. The visibility test above keeps this from happening while the
    // list is prepared with the window closed.
    if (GridGetCode->TopRow() + GridGetCode->VisibleRowCount() >= GridGetCode->RowCount() - 1) FetchMoreRows();
}

// Lists and, if needed, opens the window; MakeSQL must have run before. Returns 1 when the grid's
// current row or the applied rows are the answer, and 2 on cancel, a failed query or an empty list
// under the automatic return.
int TFormGetCode::GetCode(const QStringList& psrcTable)
{
    srcTable = psrcTable;
    SearchStr = EditFilter->text();
    if (!DrawGridGetCode()) {
        ShowListError();
        return 2;
    }
    // With the automatic return on, the window does not open for fewer than two entries: none
    // counts as cancelled, and a single one is made the current row, where the caller reads it.
    if (ChkLess1thenNotView->isChecked()) {
        const int rows = My->GridHasRowData(GridGetCode);
        if (rows == 0) return 2;
        if (rows == 1) {
            GridGetCode->SetRow(GridGetCode->FixedRows());
            return 1;
        }
    }
    if (m_placeEdit) SetSearchWindowPos(this, m_placeEdit);
    return exec();
}

// ================================================================ actions

void TFormGetCode::BtnFilterClick()
{
    // Searching within results narrows the loaded rows and sends no query. An empty text would
    // narrow nothing, so it takes the other branch and reads the list anew.
    if (ChkSearchWithinResult->isChecked() && !EditFilter->text().isEmpty()) {
        FilterGridGetCode();
    } else {
        SearchStr = EditFilter->text();
        filterVendor.clear();
        // From here on the caller's own filter is out of play: MakeSQL sees this flag and no
        // longer takes over a filter, and the vendor was cleared just before. The flag holds until
        // the next InitScreen.
        m_searchFromDialog = true;
        MakeSQL(QString());
        if (!DrawGridGetCode()) ShowListError();
    }
    GridGetCode->setFocus();
}

void TFormGetCode::EditFilterTypeSelect()
{
    BtnFilterClick();
}

void TFormGetCode::FilterGridGetCode()
{
    const QString text = EditFilter->text();
    if (text.isEmpty()) return;
    // The texts add up, so each search narrows the one before. They are kept because FinishRows
    // must also apply them to pages fetched later.
    m_withinFilters << text;
    GridGetCode->setUpdatesEnabled(false);
    FinishRows(GridGetCode->FixedRows());
    GridGetCode->setUpdatesEnabled(true);
    GridGetCode->InvalidateGrid();
}

void TFormGetCode::BtnSearchClick()
{
    My->SearchToGrid(GridGetCode, EditSearch->text(), false);
}

void TFormGetCode::ChkSearchWithinResultClick()
{
    // A click counts only while the window is open. The old text is cleared so that the next
    // search starts from an empty box.
    if (!isVisible()) return;
    EditFilter->clear();
    EditFilter->setFocus();
}

void TFormGetCode::BtnGridConfClick()
{
    // A true result means the column settings changed. The columns are built from them in
    // LayoutGrid, so the list is queried and laid out again.
    if (My->OpenGridSet(objectName(), GridGetCode, GridGetCodeFields, srcTable, false, GridGetCode->FixedCols() + 2))
        if (!DrawGridGetCode()) ShowListError();
}

void TFormGetCode::ChkLess1thenNotViewClick()
{
    if (FDINI) FDINI->WriteIniBool(kConfig, kLess1, ChkLess1thenNotView->isChecked());
}

bool TFormGetCode::isSelectCells() const
{
    return Col_Select >= 0 && My->GridCountChecked(GridGetCode, Col_Select) > 0;
}

// Ok first applies the ticked rows, if there are any. Without ticks it just closes, and the entry
// method reads the current row. Apply keeps the window open for more choices.
void TFormGetCode::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        reject();
        return;
    }
    if (isSelectCells() || sender == BtnApply) ApplyToGrid();
    if (sender == BtnOk) done(mrOk);
}

// Takes over the ticked rows, or the current one if none is ticked. The ticks are cleared
// afterwards, so pressing Ok right after Apply does not insert the same rows twice. isApplyData
// then makes even a later Cancel report success.
void TFormGetCode::ApplyToGrid()
{
    if (Col_Select < 0) return;
    if (CallFunc == 9) m_gathered.clear();
    if (isSelectCells()) {
        for (int r = GridGetCode->FixedRows(); r < GridGetCode->RowCount(); ++r)
            if (GridGetCode->Cells(Col_Select, r) == QLatin1String("V")) ApplyRow(r);
    } else if (RowHasData(GridGetCode, GridGetCode->Row())) {
        ApplyRow(GridGetCode->Row());
    }
    My->GridCheckAll(GridGetCode, false, Col_Select);
    isApplyData = true;
}

// In a multiple choice the code is appended with a comma, so A1 and B2 give "A1,B2,";
// GetMultiCodeFor cuts the last comma off. Otherwise a row is inserted in the caller's grid, and
// target columns given as negative are left out.
void TFormGetCode::ApplyRow(int row)
{
    if (CallFunc == 9) {
        m_gathered += CellOf(m_multiField, row) + QLatin1Char(',');
        return;
    }
    if (!objGrid) return;
    const int target = My->GridInsertRow(objGrid, true, objGrid->RowCount() - 1);
    if (oCol_ItemCode >= 0) objGrid->SetCells(oCol_ItemCode, target, CellOf(QStringLiteral("ITEMCODE"), row));
    const bool classes = My->usesItemClass;
    if (oCol_SubClass >= 0)
        objGrid->SetCells(oCol_SubClass, target, classes ? CellOf(QStringLiteral("SUBCLASS"), row) : QString());
    if (oCol_Unit >= 0) objGrid->SetCells(oCol_Unit, target, classes ? CellOf(QStringLiteral("UNIT"), row) : QString());
}

// A click in the tick column goes to the tick handling, title cell included. Elsewhere a click in
// row 0 sorts by that column, with IINDEX as the key column or, if the list has none, the column
// after SEL.
void TFormGetCode::GridFixedCellClick(int ACol, int ARow)
{
    if (isDrawingState) return;
    if (Col_Select >= 0 && ACol == Col_Select) {
        My->GridCheckCellClick(GridGetCode, ACol, ARow, Col_Select);
        return;
    }
    if (ARow != 0) return;
    const int type = TMyGridConf::GetFieldTypeAsGrid(GridGetCodeFields, ACol);
    const int key = FieldCol(kIndex) >= 0 ? FieldCol(kIndex) : std::max(0, Col_Select + 1);
    My->GridSortByColumn(GridGetCode, ACol, type == 1 || type == 2, key);
}

void TFormGetCode::GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos)
{
    // The mark is cleared on each release, whichever way the method returns, so it cannot carry
    // over to a later click.
    const bool selected = m_cellSelected;
    m_cellSelected = false;
    if ((shift & Qt::ControlModifier) && selected) {
        if (Col_Select >= 0) My->GridToggleCheckSel(GridGetCode, Col_Select);
        return;
    }
    if (DelaCol < 0 || button != Qt::LeftButton) return;
    int c = -1, r = -1;
    if (!GridGetCode->MouseToCell(pos, c, r)) return;
    // Deletes only for the left button, in the DEL column, on a filled row below the title. The
    // blank row of an empty list is therefore never passed on.
    if (c == DelaCol && r >= GridGetCode->FixedRows() && RowHasData(GridGetCode, r)) DeleteEntryRow(r);
}

void TFormGetCode::GridMouseMove(Qt::KeyboardModifiers, const QPoint& pos)
{
    int c = -1, r = -1;
    const bool onDelete = DelaCol >= 0 && GridGetCode->MouseToCell(pos, c, r) && c == DelaCol
                          && r >= GridGetCode->FixedRows();
    if (onDelete) GridGetCode->viewport()->setCursor(Qt::PointingHandCursor);
    else GridGetCode->viewport()->unsetCursor();
}

// The entry goes from the database first and from the grid only if that succeeded. Work types 13
// and 14 also identify the entry by its IINDEX; if that is not a number, nothing is deleted. Other
// types pass -1.
void TFormGetCode::DeleteEntryRow(int row)
{
    bool isNumber = true;
    const int index = (WorkType == 13 || WorkType == 14) ? CellOf(kIndex, row).toInt(&isNumber) : -1;
    if (!isNumber) return;
    // A failed deletion leaves the entry listed, without a word.
    if (TMyTables::DeleteLookupEntry(WorkType, CellOf(QStringLiteral("NAME"), row), index))
        My->GridDeleteRow(GridGetCode, row);
}

// ================================================================ entry methods

namespace {

QString EditText(const QLineEdit* edit)
{
    return edit ? edit->text() : QString();
}

} // namespace

bool TFormGetCode::CurrentRowHasData() const
{
    const int row = GridGetCode->Row();
    return row >= GridGetCode->FixedRows() && RowHasData(GridGetCode, row);
}

// Keeps the visible text and SearchStr equal. The query pieces are built from SearchStr, while
// GetCode reads the edit again just before listing.
void TFormGetCode::StartSearch(const QString& text)
{
    EditFilter->setText(text);
    SearchStr = text;
}

// Returns the result field of the chosen row, or an empty string on cancel, failure or an unknown
// pCodeType. The combos are filled and set before MakeSQL because their choice, including the
// preset LocationCode, is part of the query.
QString TFormGetCode::GetCode1(int pCodeType, QLineEdit* ObjEdit, bool UseBarcode, const QString& sFilter,
                               const QString& LocationCode)
{
    InitScreen();
    CallFunc = 1;
    CodeType = pCodeType;
    HideCombos();
    const TLookupDef* def = TGetCodeLists::Find(CallFunc, CodeType);
    if (!def) {
        InitScreen();
        return QString();
    }
    if (def->combos == TLookupDef::TCombos::Customer) ShowCustomerCombos();
    else if (def->combos == TLookupDef::TCombos::Item) ShowItemCombos(LocationCode);
    useBarcode = UseBarcode;
    SwitchWidthSet(CallFunc * 10 + CodeType);
    StartSearch(EditText(ObjEdit));
    MakeSQL(sFilter);
    m_placeEdit = ObjEdit;
    QString result;
    if (GetCode(def->srcTables) == 1) result = CellOf(def->resultField);
    InitScreen();
    return result;
}

QString TFormGetCode::GetMultiCode(int pCodeType, QLineEdit* objEdit)
{
    return GetMultiCodeFor(pCodeType, objEdit, EditText(objEdit));
}

QString TFormGetCode::GetMultiCodeFor(int pCodeType, QLineEdit* objEdit, const QString& searchText)
{
    InitScreen();
    CallFunc = 9;
    // The argument carries two numbers: 203 means code type 3 with part list 2. Values below 100
    // give part list 0.
    CodeType = pCodeType % 100;
    m_partList = pCodeType / 100;
    BtnApply->hide();
    HideCombos();
    const TLookupDef* def = TGetCodeLists::Find(CallFunc, CodeType);
    if (!def) {
        InitScreen();
        return QString();
    }
    SwitchWidthSet(90 + CodeType);
    m_placeEdit = objEdit;
    StartSearch(searchText);
    MakeSQL(QString());
    QString result;
    if (GetCode(def->srcTables) == 1) {
        // Nothing was gathered when the user confirmed without ticks; then the column right after
        // SEL in the current row is the answer.
        if (m_gathered.endsWith(QLatin1Char(','))) result = m_gathered.chopped(1);
        else if (CurrentRowHasData()) result = GridGetCode->Cells(Col_Select + 1, GridGetCode->Row());
    }
    InitScreen();
    return result;
}

// SerialNo is written only when a filled row was chosen, so the caller's value survives a cancel.
QString TFormGetCode::GetRixCode2(int pCodeType, QLineEdit* ObjEdit, QString& SerialNo)
{
    InitScreen();
    CallFunc = 10;
    CodeType = pCodeType;
    HideCombos();
    const TLookupDef* def = TGetCodeLists::Find(CallFunc, CodeType);
    if (!def) {
        InitScreen();
        return QString();
    }
    SwitchWidthSet(100 + CodeType);
    StartSearch(EditText(ObjEdit));
    MakeSQL(QString());
    QString result;
    if (GetCode(def->srcTables) == 1 && CurrentRowHasData()) {
        result = CellOf(def->resultField);
        SerialNo = CellOf(QStringLiteral("SERIALNO"));
    }
    InitScreen();
    return result;
}

// Returns the IINDEX of the chosen staff entry and puts the name into ObjEdit. On cancel, or if
// the index is not a number, the result is -1; after a cancel the edit keeps its text.
int TFormGetCode::GetCustomerStaff(QLineEdit* ObjEdit, const QString& CustomerCode)
{
    InitScreen();
    CallFunc = 6;
    CodeType = -1;
    Param = CustomerCode;
    HideCombos();
    SwitchWidthSet(59);
    m_placeEdit = ObjEdit;
    StartSearch(EditText(ObjEdit));
    MakeSQL(QString());
    int result = -1;
    if (m_def && GetCode(m_def->srcTables) == 1 && CurrentRowHasData()) {
        if (ObjEdit) ObjEdit->setText(CellOf(QStringLiteral("STAFFNAME")));
        bool ok = false;
        const int index = CellOf(kIndex).toInt(&ok);
        result = ok ? index : -1;
    }
    InitScreen();
    return result;
}

// SrcCode works both ways: it goes in as the search text and comes back as the chosen code. It
// stays unchanged when nothing is chosen.
QString TFormGetCode::GetAccountName(int pCodeType, QString& SrcCode, int InputType)
{
    InitScreen();
    CallFunc = 7;
    CodeType = pCodeType;
    if (pCodeType == 1) {
        static const QList<int> ranks[] = {{3, 4, 2}, {4, 3, 2}, {4, 1, 0, 3, 2}, {3, 1, 0, 4, 2},
                                           {1, 0, 2, 3, 4}, {1, 0, 2, 3, 4}, {0, 1, 2, 3, 4}};
        // The test guards the table of seven rankings. Example: InputType 2 hands over 4, 1, 0, 3,
        // 2. A value outside 0 to 6 leaves the ranking as it stands.
        if (InputType >= 0 && InputType <= 6) TGetCodeLists::RankAccountTypes(ranks[InputType]);
    }
    SwitchWidthSet(70 + CodeType);
    HideCombos();
    StartSearch(SrcCode);
    MakeSQL(QString());
    QString result;
    if (m_def && GetCode(m_def->srcTables) == 1 && CurrentRowHasData()) {
        SrcCode = CellOf(QStringLiteral("CODE"));
        result = CellOf(m_def->resultField);
    }
    InitScreen();
    return result;
}

// Looks first at the given customer and then, with Param cleared, runs the wider list. With
// OnlyLastValue the selection window does not open: the answer comes straight from the rows found.
// It calls DrawGridGetCode itself instead of GetCode, so the automatic return for short lists
// plays no part.
QString TFormGetCode::GetDepSrcType(int PSType, const QString& SerchText, bool OnlyLastValue,
                                    const QString& CustomerCode, bool isDepType)
{
    InitScreen();
    CallFunc = 4;
    CodeType = PSType;
    Param = CustomerCode;
    HideCombos();
    StartSearch(SerchText);
    // GetCode normally sets srcTable. It is not used here, so the table has to be named before the
    // grid is laid out.
    srcTable = {QStringLiteral("DEPOSIT")};
    auto pairOf = [&](bool firstFilled) {
        QString src = CellOf(QStringLiteral("SRCTYPE"));
        if (firstFilled) {
            const int col = FieldCol(QStringLiteral("SRCTYPE"));
            for (int r = GridGetCode->FixedRows(); col >= 0 && r < GridGetCode->RowCount(); ++r)
                if (!GridGetCode->Cells(col, r).isEmpty()) {
                    src = GridGetCode->Cells(col, r);
                    break;
                }
        }
        return isDepType ? CellOf(QStringLiteral("DEPTYPE")) + PairSeparator() + CellOf(QStringLiteral("SRCTYPE"))
                         : src;
    };
    QString result;
    MakeSQL(QString());
    if (!DrawGridGetCode()) {
        ShowListError();
        InitScreen();
        return result;
    }
    if (OnlyLastValue && My->GridHasRowData(GridGetCode) > 0) {
        result = pairOf(true);
        InitScreen();
        return result;
    }
    // No earlier payment of this customer: the pairs of every customer of the same charge group.
    Param.clear();
    MakeSQL(QString());
    SwitchWidthSet(40 + PSType);
    if (!DrawGridGetCode()) {
        ShowListError();
    } else if (OnlyLastValue) {
        result = pairOf(false);
    } else {
        StartSearch(SerchText);
        if (exec() == mrOk && CurrentRowHasData()) result = pairOf(false);
    }
    InitScreen();
    return result;
}

QString TFormGetCode::GetOftenCode(int pCodeType)
{
    InitScreen();
    CallFunc = 0;
    // WorkType also tells DeleteEntryRow which kind of stored entry to remove when the list has a
    // DEL column.
    CodeType = WorkType = pCodeType;
    HideCombos();
    StartSearch(QString());
    MakeSQL(QString());
    QString result;
    if (m_def && GetCode(m_def->srcTables) == 1) result = CellOf(m_def->resultField);
    InitScreen();
    return result;
}

QString TFormGetCode::GetCode3(int pCodeType)
{
    InitScreen();
    CallFunc = 3;
    CodeType = WorkType = pCodeType;
    SwitchWidthSet(30 + CodeType);
    if (!TGetCodeLists::Find(CallFunc, CodeType)) {
        InitScreen();
        return QString();
    }
    MakeSQL(QString());
    HideCombos();
    StartSearch(QString());
    QString result;
    if (GetCode(m_def->srcTables) == 1) result = CellOf(m_def->resultField);
    InitScreen();
    return result;
}

// Returns the IINDEX of the chosen entry, or -1 when nothing was chosen or the value is not a
// number.
int TFormGetCode::GetCode4(const QString& PrintType, const QString& EditName)
{
    InitScreen();
    SwitchWidthSet(CallFunc * 10 + CodeType);
    CallFunc = 4;
    CodeType = -1;
    m_printType = PrintType;
    m_editName = EditName;
    // The name is compared without regard to case: "EditRemark" gives 14, other names 13. Both are
    // the types for which DeleteEntryRow requires a numeric IINDEX.
    WorkType = EditName.toUpper() == QLatin1String("EDITREMARK") ? 14 : 13;
    HideCombos();
    StartSearch(QString());
    MakeSQL(QString());
    int result = -1;
    if (m_def && GetCode(m_def->srcTables) == 1 && CurrentRowHasData()) {
        bool ok = false;
        const int index = CellOf(kIndex).toInt(&ok);
        result = ok ? index : -1;
    }
    InitScreen();
    return result;
}

// Chooses items for a grid. Apply, or Ok with ticks, inserts rows into poGrid while the dialog is
// still open; otherwise one code is returned for the caller to place.
QString TFormGetCode::GetItemCode(TStringGrid* poGrid, int Col_ItemCode, int Col_SubClass, int Col_Unit,
                                  QLineEdit* ObjEdit, bool pUseBarcode, const QString& sFilter,
                                  const QString& LocationCode)
{
    InitScreen();
    objGrid = poGrid;
    useBarcode = pUseBarcode;
    oCol_ItemCode = Col_ItemCode;
    oCol_SubClass = Col_SubClass;
    oCol_Unit = Col_Unit;
    filterVendor = sFilter;
    CallFunc = 5;
    CodeType = 4;
    ShowItemCombos(LocationCode);
    SwitchWidthSet(CallFunc * 10 + CodeType);
    StartSearch(EditText(ObjEdit));
    MakeSQL(QString());
    m_placeEdit = ObjEdit;
    QString result;
    if (m_def && GetCode(m_def->srcTables) == 1) {
        // This word tells the caller that the rows are already in its grid and that there is no
        // code to insert. It is tested first because a current row usually exists as well.
        if (isApplyData) result = QStringLiteral("APPLYDATA");
        else if (CurrentRowHasData())
            result = My->usesItemClass ? CellOf(QStringLiteral("ITEMCODE")) + PairSeparator() + CellOf(QStringLiteral("SUBCLASS"))
                                       : CellOf(QStringLiteral("ITEMCODE"));
    }
    InitScreen();
    return result;
}

QString TFormGetCode::GetCode2(int pCodeType, const QString& pBalanceTbl)
{
    InitScreen();
    CallFunc = 2;
    CodeType = pCodeType;
    // Must be set before the definition is looked up, since the balance table is part of what Find
    // decides on.
    BalanceTbl = pBalanceTbl;
    if (!TGetCodeLists::Find(CallFunc, CodeType, BalanceTbl)) {
        InitScreen();
        return QString();
    }
    SwitchWidthSet(20 + CodeType);
    StartSearch(QString());
    MakeSQL(QString());
    HideCombos();
    QString result;
    if (GetCode(m_def->srcTables) == 1) result = CellOf(m_def->resultField);
    InitScreen();
    return result;
}

// ================================================================ several codes into an edit

QString MakeHelpCommaStr(const QString& TblName, const QString& SrcStr, QString* error)
{
    // Rejects anything that is not a plain SQL name, as the name is passed on to choose the table
    // the names are read from.
    if (!TMyTables::IsSqlName(TblName)) return QString();
    // The quoted list back into its codes: 'A','B''C' -> A, B'C.
    QStringList codes;
    QString code;
    bool inQuote = false;
    for (int i = 0; i < SrcStr.size(); ++i) {
        const QChar c = SrcStr[i];
        if (c == QLatin1Char('\'')) {
            // Inside quotes a doubled quote stands for one quote character, so the second is
            // skipped and the quoted part goes on. A single quote opens or closes a code.
            // Characters outside quotes, such as blanks after a comma, are dropped.
            if (inQuote && i + 1 < SrcStr.size() && SrcStr[i + 1] == QLatin1Char('\'')) {
                code += c;
                ++i;
            } else {
                inQuote = !inQuote;
            }
        } else if (c == QLatin1Char(',') && !inQuote) {
            codes << code;
            code.clear();
        } else if (inQuote) {
            code += c;
        }
    }
    // The last code has no comma after it and is added here. The test for a closing quote keeps an
    // empty quoted code, while an empty input adds nothing.
    if (!code.isEmpty() || SrcStr.endsWith(QLatin1Char('\''))) codes << code;
    codes.removeDuplicates();
    if (codes.isEmpty()) return QString();
    QList<QPair<QString, QString>> names;
    if (!TGetCodeLists::CodeNames(TblName, codes, names, error)) return QString();
    QString hint;
    for (const auto& n : names) hint += n.first + QStringLiteral(" - ") + n.second + QLatin1Char('\n');
    return hint;
}

// Lets the user choose several codes, writes them quoted into the edit and shows their names as
// its tooltip. Returns false, with the edit untouched, when nothing was chosen or the dialog does
// not exist.
bool MultiSelectCode(QLineEdit* objEdit, int GC_Code)
{
    if (!objEdit || !FormGetCode) return false;
    // A list chosen before is no search text; it stays in the edit until new codes replace it.
    const QString search = TMyTables::isCommaStr(objEdit->text()) ? QString() : objEdit->text();
    const QString codes = FormGetCode->GetMultiCodeFor(GC_Code, objEdit, search);
    if (codes.isEmpty()) return false;
    const QString quoted = TMyTables::InputCommaInStr(codes, true);
    objEdit->setText(quoted);
    // The same split as in GetMultiCodeFor: the last two digits are the code type. A list without
    // a hint table leaves the tooltip as it was.
    const TLookupDef* def = TGetCodeLists::Find(9, GC_Code % 100);
    const QString table = def ? def->hintTable : QString();
    if (!table.isEmpty()) {
        QString e;
        const QString hint = MakeHelpCommaStr(table, quoted, &e);
        // The hint ends each line with a line break; trimming removes the last one, which would
        // show as an empty line.
        objEdit->setToolTip(hint.trimmed());
    }
    return true;
}
