/*
 * Lets the user pick a code from a database list in a modal window and hands the chosen code, row
 * number or comma list back to the caller. An entry method resets the state, names the list by
 * CallFunc and CodeType, and has MakeSQL collect the pieces of the statement. BuildListSql joins
 * these with the search text and the combo choices, and the grid fills page by page as the user
 * scrolls. The caller's value is read from the grid after the window closes and before the state
 * is reset again. Two functions at the end put several chosen codes into an edit and name them in
 * its hint.
 */
#include "core/UnitGetCode.h"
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

TFormGetCode* FormGetCode = nullptr;

namespace {

// Column names that carry behaviour: LayoutGrid, FinishRows and the mouse handlers find these
// columns by name, so a statement that renames SEL or DEL loses its ticks or its delete cells.
const QString kSel = QStringLiteral("SEL");
const QString kDel = QStringLiteral("DEL");
const QString kIndex = QStringLiteral("IINDEX");
const QString kConfig = QStringLiteral("Config");
const QString kLess1 = QStringLiteral("Less1thenNotView");
// Serves twice: as the window's minimum width and as the lower bound when FitWidth sizes the
// window to its columns.
constexpr int kMinWidth = 440;

QString Word(const char* s)
{
    return QString::fromLatin1(s);
}

// The pages of a list follow each other only when the list has an order;
// the first column is the row's key in every list that has none of its own.
QString KeyOrder(bool withSel)
{
    // ORDER BY takes a column position here: with SEL in front, which is empty in every row, the
    // key is column 2, otherwise column 1.
    return withSel ? QStringLiteral("2") : QStringLiteral("1");
}

// The column that tells a customer list from the others (its group combos).
bool IsCustomerList(const QString& select)
{
    // This also matches FROM CUSTOMERSTAFF. Those lists hide both combos, so BuildListSql adds no
    // group condition to them.
    return select.toUpper().contains(QLatin1String("FROM CUSTOMER"));
}

// Bound placeholders of a list statement, in the form the query names them.
bool Uses(const QString& sql, const char* name)
{
    // Looks for the whole placeholder name, not a prefix. The character after a hit decides:
    // searching :CODE in "X = :CODE2" finds "2" behind it, goes on after the hit and ends with
    // false, while "X = :CODE)" gives true.
    static const QRegularExpression after(QStringLiteral("[A-Z0-9_]"));
    const QString n = QString::fromLatin1(name);
    int from = 0;
    while (true) {
        const int at = sql.indexOf(n, from, Qt::CaseInsensitive);
        if (at < 0) return false;
        const int end = at + int(n.size());
        // A hit at the very end of the statement counts as whole. The next character is put in
        // upper case because the pattern lists capitals only.
        if (end >= sql.size() || !after.match(sql.mid(end, 1).toUpper()).hasMatch()) return true;
        from = end;
    }
}

} // namespace

// ================================================================ window

TFormGetCode::TFormGetCode(QWidget* parent) : QDialog(parent)
{
    // The name comes first because FDINI keeps the window's settings in a section of that name.
    // CreateControls must run before GetForm, which restores the state of controls that already
    // exist.
    setObjectName(QStringLiteral("FormGetCode"));
    CreateControls();
    // FormCreate: the menu font, the language texts, the stored geometry.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    msgs = {QStringLiteral("Caption"), QStringLiteral("DelEntry")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    // The two texts start as their own keys. Where the language step leaves a key unchanged, or My
    // is null, the English text replaces it, so the raw key reaches neither the title nor the DEL
    // cells.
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

// The settings are stored while the controls still exist. The global pointer is cleared only when
// it names this window, so destroying another instance leaves it alone.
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
    connect(EditLocation, qOverload<int>(&QComboBox::activated), this, &TFormGetCode::EditFilterTypeSelect);
    connect(EditFilterType, qOverload<int>(&QComboBox::activated), this, &TFormGetCode::EditFilterTypeSelect);
    connect(ChkSearchWithinResult, &QCheckBox::clicked, this, &TFormGetCode::ChkSearchWithinResultClick);
    connect(BtnGridConf, &QToolButton::clicked, this, &TFormGetCode::BtnGridConfClick);
    connect(ChkLess1thenNotView, &QCheckBox::clicked, this, &TFormGetCode::ChkLess1thenNotViewClick);
    connect(BtnMore, &QPushButton::clicked, this, &TFormGetCode::FetchMoreRows);
    // One handler serves the three buttons; the captured pointer tells it which one was pressed.
    for (QPushButton* b : {BtnOk, BtnCancel, BtnApply})
        connect(b, &QPushButton::clicked, this, [this, b]() { BtnOkClick(b); });

    // A double click counts as Ok for the current row, but not while rows are being read, when the
    // current row may still change.
    connect(GridGetCode, &TStringGrid::DblClick, this, [this]() {
        if (!isDrawingState) done(mrOk);
    });
    connect(GridGetCode, &TStringGrid::FixedCellClick, this, &TFormGetCode::GridFixedCellClick);
    connect(GridGetCode, &TStringGrid::MouseUp, this, &TFormGetCode::GridMouseUp);
    connect(GridGetCode, &TStringGrid::MouseMove, this, &TFormGetCode::GridMouseMove);
    // Only notes that a cell was selected. GridMouseUp reads the note and clears it, so a Ctrl
    // click that selected nothing toggles no ticks.
    connect(GridGetCode, &TStringGrid::SelectCell, this, [this](int, int, bool&) { m_cellSelected = true; });
    connect(GridGetCode, &TStringGrid::TopLeftChanged, this, &TFormGetCode::GridScrolled);
    // Both this signal and TopLeftChanged lead to GridScrolled. It tests its condition afresh on
    // each call, so two signals for one movement are no problem.
    connect(GridGetCode->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { GridScrolled(); });
    connect(GridGetCode, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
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

// The focus goes to the list and not to the search box, so Enter confirms the current row at once
// through the key hook.
void TFormGetCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    isDrawingState = false;
    DelaCol = FieldCol(kDel);
    DelaRow = -1;
    GridGetCode->setFocus();
}

// Runs before exec returns to the entry method. That is harmless to the result, which is read from
// the grid and not from the search box. Index -1 adds no condition, since BuildListSql asks for an
// index above 0.
void TFormGetCode::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    EditFilter->clear();
    EditFilterType->setCurrentIndex(-1);
}

// Esc, Cancel and the window's close button all end here. Result 1 is what the entry methods read
// as a choice and 2 as none, so a caller whose grid already received rows still gets its answer.
void TFormGetCode::reject()
{
    // Closing after an Apply keeps what was applied: the caller hears of it.
    done(isApplyData ? 1 : 2);
}

// ================================================================ reset

void TFormGetCode::InitScreen()
{
    // Entry methods call this first and again before they return. Values given by the caller, such
    // as useBarcode, filterVendor, objGrid or m_rowLimit, must therefore be set after the first
    // call, and results read before the last. A CallFunc of -1 matches no list in MakeSQL, and a
    // column of -1 means absent. The rows of the grid are left as they are.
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
    m_printType.clear();
    m_editName.clear();
    m_placeEdit = nullptr;
    m_cellSelected = false;
}

// Hiding is more than looks: BuildListSql and MakeSqlItems ignore a hidden combo, so an index left
// over from an earlier list cannot narrow this one.
void TFormGetCode::HideCombos()
{
    EditFilterType->hide();
    EditLocation->hide();
}

// The set number is the grid's tag. LayoutGrid loads the stored widths under that tag, so the
// switch has to come before the listing that is to use it.
void TFormGetCode::SwitchWidthSet(int set)
{
    if (FDINI) FDINI->AppayGridColSize(this, GridGetCode, set);
    else GridGetCode->SetTag(set);
}

// For customers the type combo holds GROUP2 and the location combo GROUP1; BuildListSql relies on
// the same pairing. Both start at entry 0, the "all" entry, which adds no condition.
void TFormGetCode::ShowCustomerCombos()
{
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    QString e;
    My->FillComboBox(EditFilterType, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP2"), all, QString(), &e);
    My->FillComboBox(EditLocation, QStringLiteral("CUSTOMER"), QStringLiteral("GROUP1"), all, QString(), &e);
    EditFilterType->setCurrentIndex(0);
    EditLocation->setCurrentIndex(0);
    ShowCombo(EditFilterType);
    ShowCombo(EditLocation);
}

void TFormGetCode::ShowCombo(QComboBox* box)
{
    // Its longest entry shows whole (a very long one within reason).
    box->setMinimumWidth(std::min(box->sizeHint().width(), 320));
    box->show();
}

// Offers the item categories and the locations, each with "all" as entry 0. A LocationCode that
// matches no entry leaves the location on "all".
void TFormGetCode::ShowItemCombos(const QString& LocationCode)
{
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    QString e;
    My->FillComboBox(EditFilterType, QStringLiteral("ITEM"), QStringLiteral("CATEGORY"), all, QString(), &e);
    EditFilterType->setCurrentIndex(0);
    EditLocation->clear();
    My->FillKeyComboBox(EditLocation, QStringLiteral("LOCATION"), QStringLiteral("CODE"), {QStringLiteral("NAME")},
                        LocationArr, all, 30, &e);
    EditLocation->setCurrentIndex(0);
    if (!LocationCode.isEmpty()) {
        // The search starts at 1 because entry 0 is "all" and no location. Either the key array or
        // the entry's own data may hold the code.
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
    // Below the edit when there is room, otherwise above it. With an edit at (100, 700) of 200 x
    // 24, a window of 440 x 381 and a desktop of 1280 x 800, the lower edge 724 exceeds 800 - 381
    // - 10 = 409, so top is 700 - 381 = 319; 300 does not exceed 1280 - 440 = 840, so left stays
    // 100.
    const int x = editRect.left();
    const int y = editRect.top();
    const int h = editRect.height();
    const int w = editRect.width();
    int top = y + h;
    if (y + h > desktop.height() - window.height() - 10) top = y - window.height();
    int left = x;
    if (x + w > desktop.width() - window.width()) left = x - window.width();
    // A window too large for the space above or left of the edit is pinned to 1 rather than
    // starting off the screen.
    if (top < 0) top = 1;
    if (left < 0) left = 1;
    return QPoint(left, top);
}

// Does nothing when either widget is null. Without a screen the calculation uses 1024 x 768.
void TFormGetCode::SetSearchWindowPos(QWidget* objForm, QWidget* objEdit)
{
    if (!objForm || !objEdit) return;
    const QPoint origin = objEdit->mapToGlobal(QPoint(0, 0));
    QScreen* screen = objEdit->screen() ? objEdit->screen() : QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const QSize frame = objForm->frameGeometry().size();
    objForm->move(SearchWindowPos(QRect(origin, objEdit->size()), frame, desktop));
}

// ================================================================ SQL pieces

QString TFormGetCode::LikePattern(const QString& typed)
{
    return TSearchCondition::LikePattern(typed, true);
}

// Every column is compared with the same placeholder :FINDSTR, whose value BuildListSql binds
// later. A new search text thus needs no change to the condition itself.
QString TFormGetCode::SearchCondition(const QStringList& columns, bool upper) const
{
    return TSearchCondition::AnyColumnLike(columns, QStringLiteral(":FINDSTR"), upper);
}

// Turns CallFunc and CodeType into the pieces of a statement without running it. All pieces and
// their parameters are cleared first, so nothing of the last list survives. Some branches look at
// SearchStr, Param, filterVendor or the location combo, so an entry method sets those before the
// call. An unknown CallFunc leaves QrySelect empty.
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
    switch (CallFunc) {
    case 0: {
        // Only :WRITER is bound here; :WORKTYPE gets its value in BuildListSql, which finds the
        // name in the finished text. The DEL column makes the entries deletable.
        QrySelect = QStringLiteral("SELECT O.CODE AS IINDEX, O.NAME, O.DDAY, O.CODE, '' AS DEL FROM OFTENWORK O");
        QryWhere1 = QStringLiteral("O.WORKTYPE = :WORKTYPE AND O.WRITER = :WRITER");
        m_fixedParams.emplace_back(QStringLiteral(":WRITER"), TMyTables::TextParam(My->curUserID));
        m_pageOrder = QStringLiteral("O.NAME, O.CODE");
        break;
    }
    case 1: MakeSqlMaster(sFilter); break;
    case 2: MakeSqlOpenDocuments(); break;
    case 3: MakeSqlDocuments(); break;
    case 4:
        if (CodeType == -1) {
            // CONTENTS1 repeats the text from its 50th character on: a text of 60 characters shows
            // its last 11 there, a shorter one than 50 nothing.
            QrySelect = QStringLiteral(
                "SELECT R.IINDEX, R.FORMNO AS CODE, R.CONTENTS, SUBSTRING(R.CONTENTS FROM 50) AS CONTENTS1, "
                "'' AS DEL FROM REPORTFORM R");
            QryWhere1 = QStringLiteral(
                "R.FORMNAME = :FORMNAME AND R.EDITNAME = :EDITNAME AND R.CONTENTS IS NOT NULL AND R.CONTENTS <> ''");
            m_fixedParams.emplace_back(QStringLiteral(":FORMNAME"), TMyTables::TextParam(m_printType));
            m_fixedParams.emplace_back(QStringLiteral(":EDITNAME"), TMyTables::TextParam(m_editName));
            QryOrderby = QStringLiteral("R.IINDEX DESC");
        } else {
            MakeSqlDepSrc();
        }
        break;
    case 5: MakeSqlItems(); break;
    case 6:
        QrySelect = QStringLiteral(
            "SELECT S.IINDEX, S.PARTNAME, S.NAME AS STAFFNAME, S.JOBPOSITION, S.PHONE FROM CUSTOMERSTAFF S");
        // :CODE is the customer given to GetCustomerStaff; BuildListSql binds it from Param.
        QryWhere1 = QStringLiteral("S.CUSTOMERCODE = :CODE");
        QryWhere2 = SearchCondition({QStringLiteral("S.NAME"), QStringLiteral("S.PHONE"), QStringLiteral("S.PARTNAME")});
        QryOrderby = QStringLiteral("S.NAME, S.IINDEX");
        break;
    case 7: MakeSqlAccount(); break;
    case 9: MakeSqlMulti(); break;
    case 10: MakeSqlRix(); break;
    default: break;
    }
}

// Builds the single-choice lists of master data. Each names its key IINDEX and repeats it under a
// field name such as ITEMCODE, which GetCode1 reads back. sFilter means something else per list:
// location types for 2, an SQL condition for 5, a vendor for 9; the others ignore it.
void TFormGetCode::MakeSqlMaster(const QString& sFilter)
{
    const QString customer = QStringLiteral(
        "SELECT C.CODE AS IINDEX, C.CODE AS CUSTOMERCODE, C.NAME AS COMPNAME, C.PHONE, C.KEYWORD FROM CUSTOMER C");
    const QStringList customerSearch{QStringLiteral("C.CODE"), QStringLiteral("C.NAME"), QStringLiteral("C.PHONE"),
                                     QStringLiteral("C.KEYWORD")};
    // Shared by the customer lists, which differ in the company types they allow. An empty type
    // list drops the type condition but still leaves out the customer with code '0', unlike list
    // 7, which keeps it.
    auto customers = [&](const QString& types) {
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.STATUS <> 0 AND C.CODE <> '0'");
        if (!types.isEmpty()) QryWhere1 += QStringLiteral(" AND C.COMPTYPE IN (%1)").arg(types);
        QryWhere2 = SearchCondition(customerSearch);
    };
    const QStringList itemSearch{QStringLiteral("I.CODE"), QStringLiteral("I.NAME"), QStringLiteral("I.DESCRIPTION")};
    const QStringList itemSearchWide{QStringLiteral("I.CODE"),     QStringLiteral("I.NAME"),
                                     QStringLiteral("I.DESCRIPTION"), QStringLiteral("I.PREFIELD"),
                                     QStringLiteral("I.VENDOR"),   QStringLiteral("I.CATEGORY"),
                                     QStringLiteral("I.KEYWORD")};
    // The barcode form needs a text to look for; with an empty search the same call shows the
    // ordinary list. The flag also tells BuildListSql to leave out the search columns and combos
    // and to bind the text unchanged.
    const bool barcode = useBarcode && !SearchStr.isEmpty() && (CodeType == 4 || CodeType == 8 || CodeType == 9);
    m_barcodeForm = barcode;
    switch (CodeType) {
    case 0: customers(QStringLiteral("0, 2, 30, 32")); break;
    case 1: customers(QStringLiteral("0, 1, 30, 31")); break;
    case 3: customers(QStringLiteral("3, 30, 31, 32")); break;
    case 24: customers(QStringLiteral("102, 30")); break;
    case 25: customers(QStringLiteral("0, 101, 30")); break;
    case 26: customers(QString()); break;
    case 7:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.STATUS <> 0");
        QryWhere2 = SearchCondition(customerSearch);
        break;
    case 2: {
        QrySelect = QStringLiteral("SELECT L.CODE AS IINDEX, L.CODE AS LOCATIONCODE, L.NAME AS LOCATIONNAME, "
                                   "L.LOCATIONTYPE, L.REMARK FROM LOCATION L");
        // The types are remembered because a search inside the window calls MakeSQL without a
        // filter and must keep to them. Pieces that are no number are dropped: "1, x,3" gives the
        // types 1 and 3.
        if (!m_searchFromDialog) {
            m_locationTypes.clear();
            for (const QString& piece : sFilter.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int type = piece.trimmed().toInt(&ok);
                if (ok) m_locationTypes << type;
            }
        }
        if (m_locationTypes.isEmpty()) {
            QryWhere1 = QStringLiteral("L.LOCATIONTYPE >= 0");
        } else {
            QStringList holders;
            for (int i = 0; i < m_locationTypes.size(); ++i) {
                // One placeholder per type: for the types 1 and 3 the condition reads
                // L.LOCATIONTYPE IN (:LT0, :LT1), with 1 and 3 bound.
                const QString name = QStringLiteral(":LT%1").arg(i);
                holders << name;
                m_fixedParams.emplace_back(name, m_locationTypes[i]);
            }
            QryWhere1 = QStringLiteral("L.LOCATIONTYPE IN (%1)").arg(holders.join(QStringLiteral(", ")));
        }
        // A caller's type list opens the whole list; a search inside the dialog narrows it.
        if (m_locationTypes.isEmpty() || m_searchFromDialog)
            QryWhere2 = SearchCondition({QStringLiteral("L.CODE"), QStringLiteral("L.NAME")});
        // The list holds the type as a number; FinishRows replaces it by the text at that
        // position.
        m_displayNames.emplace_back(QStringLiteral("LOCATIONTYPE"), My->LocationType);
        break;
    }
    case 4:
        QrySelect = QStringLiteral(
            "SELECT I.CODE AS IINDEX, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION FROM ITEM I");
        if (barcode) {
            QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.TYPE IN (0, 1) AND I.BARCODE = :FINDSTR");
        } else {
            QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.TYPE IN (0, 1)");
            QryWhere2 = SearchCondition(itemSearch);
        }
        break;
    case 5:
        QrySelect = QStringLiteral("SELECT P.CODE AS IINDEX, P.CODE AS PROJECTCODE, P.NAME AS PROJECTNAME, "
                                   "P.STARTDAY, P.STATUS, P.KEYWORD, P.MEMO FROM PROJECT P");
        QryWhere1 = QStringLiteral("P.STATUS IN (0, 1)");
        // The caller's own condition is program text, never typed by the user.
        if (!sFilter.isEmpty() && !m_searchFromDialog) QryWhere1 += QStringLiteral(" AND (%1)").arg(sFilter);
        QryWhere2 = SearchCondition({QStringLiteral("P.CODE"), QStringLiteral("P.NAME"), QStringLiteral("P.KEYWORD")});
        m_displayNames.emplace_back(QStringLiteral("STATUS"), My->PJStatus);
        break;
    case 6:
        QrySelect = QStringLiteral(
            "SELECT S.CODE AS IINDEX, S.CODE AS STAFFCODE, S.NAME AS STAFFNAME, S.REMARK, S.STATUS FROM STAFF S");
        QryWhere2 = SearchCondition({QStringLiteral("S.CODE"), QStringLiteral("S.NAME"), QStringLiteral("S.REMARK")});
        break;
    case 8:
    case 9:
        // A missing description is turned into an empty text, since joining NULL with || would
        // make the whole name NULL.
        QrySelect = QStringLiteral("SELECT I.CODE AS IINDEX, I.CODE AS ITEMCODE, "
                                   "I.NAME || '/' || COALESCE(I.DESCRIPTION, '') AS NAME, I.VENDOR, I.KEYWORD "
                                   "FROM ITEM I");
        if (barcode) {
            QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.BARCODE = :FINDSTR");
        } else {
            QryWhere1 = CodeType == 8 ? QStringLiteral("I.TYPE = 100") : QStringLiteral("I.STATUS <> 0 AND I.TYPE < 100");
            // The vendor is kept in filterVendor so that it can be bound later as :VENDOR. A
            // search inside the window clears it first and so covers all vendors.
            if (CodeType == 9 && !m_searchFromDialog && !sFilter.isEmpty()) filterVendor = sFilter;
            if (CodeType == 9 && !filterVendor.isEmpty()) QryWhere1 += QStringLiteral(" AND I.VENDOR = :VENDOR");
            QryWhere2 = SearchCondition(itemSearchWide);
        }
        break;
    case 12:
        QrySelect = QStringLiteral("SELECT S.IINDEX, S.PARTNAME, S.NAME AS STAFFNAME FROM CUSTOMERSTAFF S");
        QryWhere1 = QStringLiteral("S.CUSTOMERCODE = '0'");
        QryWhere2 = SearchCondition({QStringLiteral("S.PARTNAME"), QStringLiteral("S.NAME")});
        break;
    case 21:
        QrySelect = QStringLiteral("SELECT I.CODE AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                                   "I.DESCRIPTION FROM ITEM I");
        QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.TYPE = 50");
        QryWhere2 = SearchCondition(itemSearch);
        break;
    case 22:
        QrySelect = QStringLiteral("SELECT S.SERIALNO AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                                   "I.DESCRIPTION, S.SERIALNO, S.REMARK FROM SERIALINFO S "
                                   "JOIN ITEM I ON S.ITEMCODE = I.CODE");
        QryWhere1 = QStringLiteral("S.CURSTATUS = 0");
        QryWhere2 = SearchCondition(itemSearch);
        break;
    case 23:
        QrySelect = QStringLiteral("SELECT N.CODE AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                                   "I.DESCRIPTION, N.SERIALNO, N.SETUPLC FROM INSTALLINF N "
                                   "JOIN ITEM I ON N.ITEMCODE = I.CODE");
        QryWhere2 = SearchCondition(itemSearch);
        break;
    default: break;
    }
    // The lists built here set no order of their own, so they go by their first column, the key.
    m_pageOrder = KeyOrder(false);
}

// Builds the lists with a tick column. SEL stays the first column and the code follows directly
// behind it: ApplyRow reads the code through m_multiField, and GetMultiCodeFor takes the column
// after SEL when nothing was gathered.
void TFormGetCode::MakeSqlMulti()
{
    const QString customer =
        QStringLiteral("SELECT '' AS SEL, C.CODE AS CUSTOMERCODE, C.NAME AS COMPNAME, C.ADDRESS FROM CUSTOMER C");
    QString alias = QStringLiteral("C");
    m_multiField = QStringLiteral("CUSTOMERCODE");
    switch (CodeType) {
    case 0:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.COMPTYPE IN (0, 2, 30, 32) AND C.STATUS <> 0 AND C.CODE <> '0'");
        break;
    case 1:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.COMPTYPE IN (0, 1, 30, 31) AND C.STATUS <> 0 AND C.CODE <> '0'");
        break;
    case 7:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.STATUS <> 0 AND C.CODE <> '0'");
        break;
    case 24:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.COMPTYPE IN (102, 103)");
        break;
    case 25:
        QrySelect = customer;
        QryWhere1 = QStringLiteral("C.COMPTYPE IN (101, 103)");
        break;
    case 26: QrySelect = customer; break;
    case 2:
        QrySelect = QStringLiteral("SELECT '' AS SEL, L.CODE AS LOCATIONCODE, L.LOCATIONTYPE, L.NAME AS LOCATIONNAME, "
                                   "L.REMARK FROM LOCATION L");
        alias = QStringLiteral("L");
        m_multiField = QStringLiteral("LOCATIONCODE");
        m_displayNames.emplace_back(QStringLiteral("LOCATIONTYPE"), My->LocationType);
        break;
    case 4:
        QrySelect = QStringLiteral(
            "SELECT '' AS SEL, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION FROM ITEM I");
        QryWhere1 = QStringLiteral("I.STATUS <> 0");
        alias = QStringLiteral("I");
        m_multiField = QStringLiteral("ITEMCODE");
        break;
    case 10:
    case 11:
        // DISTINCT is needed because an item can stand on several lines of one part list and would
        // be listed once per line. Kind 10 joins over the parent, kind 11 over the component.
        QrySelect = QStringLiteral("SELECT DISTINCT '' AS SEL, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION "
                                   "FROM ITEM I JOIN PARTLIST P ON I.CODE = P.%1")
                        .arg(CodeType == 10 ? Word("PARENTCODE") : Word("COMPONENTCODE"));
        QryWhere1 = QStringLiteral("P.PIINDEX = :PIINDEX");
        m_fixedParams.emplace_back(QStringLiteral(":PIINDEX"), m_partList);
        alias = QStringLiteral("I");
        m_multiField = QStringLiteral("ITEMCODE");
        break;
    case 21:
        QrySelect = QStringLiteral("SELECT '' AS SEL, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, I.DESCRIPTION "
                                   "FROM ITEM I");
        QryWhere1 = QStringLiteral("I.TYPE = 50");
        alias = QStringLiteral("I");
        m_multiField = QStringLiteral("EQUIPMENTCODE");
        break;
    default: break;
    }
    // Every table used here has a CODE and a NAME, so the alias is enough to build the search.
    // Without a text the condition is left out altogether.
    if (!SearchStr.isEmpty())
        QryWhere2 = SearchCondition({alias + QStringLiteral(".CODE"), alias + QStringLiteral(".NAME")});
    m_pageOrder = KeyOrder(true);
}

// Knows the kinds 22 and 23 only, the two that GetRixCode2 lets through. The two lists name their
// code column differently, and both carry SERIALNO for the second result.
void TFormGetCode::MakeSqlRix()
{
    if (CodeType == 22) {
        QrySelect = QStringLiteral("SELECT S.SERIALNO AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                                   "I.DESCRIPTION, S.SERIALNO, S.REMARK FROM SERIALINFO S "
                                   "JOIN ITEM I ON S.ITEMCODE = I.CODE");
        QryWhere1 = QStringLiteral("S.CURSTATUS = 0");
        QryWhere2 = SearchCondition({QStringLiteral("I.CODE"), QStringLiteral("I.NAME"), QStringLiteral("I.DESCRIPTION")});
    } else if (CodeType == 23) {
        QrySelect = QStringLiteral(
            "SELECT N.CODE AS IINDEX, N.SERIALNO, N.CODE AS INSTALLCODE, C.NAME AS CUSTOMERNAME, C.PHONE, "
            "I.NAME AS EQUIPMENTNAME, I.DESCRIPTION, N.SETUPLC FROM INSTALLINF N "
            "JOIN ITEM I ON N.ITEMCODE = I.CODE JOIN CUSTOMER C ON N.CUSTOMERCODE = C.CODE");
        QryWhere1 = QStringLiteral("N.CURSTATUS IN (0, 1)");
        QryWhere2 = SearchCondition({QStringLiteral("C.NAME"), QStringLiteral("C.PHONE"), QStringLiteral("N.SERIALNO"),
                                     QStringLiteral("N.SETUPLC"), QStringLiteral("I.NAME")});
    }
    m_pageOrder = KeyOrder(false);
}

void TFormGetCode::MakeSqlAccount()
{
    // These lists have no row number, so a constant -1 fills the IINDEX column that the layout and
    // the sorting look for. The caller reads CODE instead.
    if (CodeType == 0) {
        QrySelect = QStringLiteral(
            "SELECT -1 AS IINDEX, C.TYPENAME, C.CODE, C.MIDDLETYPE, C.SMALLTYPE FROM ACCCATEGORY C");
        QryWhere2 = SearchCondition({QStringLiteral("C.CODE"), QStringLiteral("C.TYPENAME"),
                                     QStringLiteral("C.MIDDLETYPE"), QStringLiteral("C.SMALLTYPE")});
        QryOrderby = QStringLiteral("C.CODE");
        return;
    }
    QrySelect = QStringLiteral("SELECT -1 AS IINDEX, S.CATEGORYCODE || ' - ' || COALESCE(C.MIDDLETYPE, '') AS CATEGORY, "
                               "S.CODE, S.NAME, S.SUMUP FROM ACCSTANDARD S JOIN ACCCATEGORY C "
                               "ON S.CATEGORYCODE = C.CODE");
    QryWhere1 = QStringLiteral("S.ATTRIBUTE > 0");
    QryWhere2 = SearchCondition({QStringLiteral("S.CODE"), QStringLiteral("S.NAME")});
    // SORTFIELD holds the rank that RankAccountTypes wrote, so the account types that suit the
    // entry come first.
    QryOrderby = QStringLiteral("S.SORTFIELD, S.ATTRIBUTE DESC, S.CODE");
}

// Lists the pairs of DEPTYPE and SRCTYPE used so far, leaving out rows where either is empty. The
// type list is chosen from three fixed texts; kinds 4 and 5 use the same ones as 0 and 1.
void TFormGetCode::MakeSqlDepSrc()
{
    QrySelect = QStringLiteral("SELECT -1 AS IINDEX, D.DEPTYPE, D.SRCTYPE FROM DEPOSIT D "
                               "JOIN ACCOUNT A ON D.ACCIINDEX = A.IINDEX");
    QString types;
    switch (CodeType) {
    case 0:
    case 4: types = QStringLiteral("4, 0"); break;
    case 1:
    case 5: types = QStringLiteral("5, 1"); break;
    default: types = QStringLiteral("102, 103"); break;
    }
    QryWhere1 = QStringLiteral("D.DEPTYPE <> '' AND D.SRCTYPE <> '' AND A.PSTYPE IN (%1)").arg(types);
    // Kinds 4 and 5 ignore both the search text and the customer. For the rest each part is added
    // only when it has a value, so no placeholder is left without one.
    if (CodeType != 4 && CodeType != 5) {
        QStringList more;
        if (!SearchStr.isEmpty())
            more << QStringLiteral("(%1)").arg(SearchCondition({QStringLiteral("D.DEPTYPE"), QStringLiteral("D.SRCTYPE")},
                                                                false));
        if (!Param.isEmpty()) more << QStringLiteral("A.CUSTOMERCODE = :CODE");
        QryWhere2 = more.join(QStringLiteral(" AND "));
    }
    // One row per pair, the pair of the newest charge first.
    QryGroup = QStringLiteral(" GROUP BY D.DEPTYPE, D.SRCTYPE");
    QryOrderby = QStringLiteral("MAX(A.IINDEX) DESC");
}

// Joins the pieces of MakeSQL into one statement and collects the values it names. It changes no
// state, so FetchMoreRows can call it again and get the same statement for the next page as long
// as search text and combos are unchanged.
void TFormGetCode::BuildListSql(QString& sql, TParams& params) const
{
    sql = QrySelect;
    params = m_fixedParams;
    QStringList conds;
    const bool barcodeForm = m_barcodeForm;
    if (!QryWhere1.isEmpty()) conds << QryWhere1;
    // A barcode names its item exactly, so search columns and combo choices are left out; a
    // category left selected could otherwise hide the item.
    if (!barcodeForm) {
        if (!QryWhere2.isEmpty()) conds << QryWhere2;
        if (IsCustomerList(QrySelect)) {
            // isHidden and not isVisible: the first listing runs before the window is shown, when
            // isVisible would be false for every control.
            if (!EditFilterType->isHidden() && EditFilterType->currentIndex() > 0) {
                conds << QStringLiteral("C.GROUP2 = :CATEGORY");
                params.emplace_back(QStringLiteral(":CATEGORY"), EditFilterType->currentText());
            }
            if (!EditLocation->isHidden() && EditLocation->currentIndex() > 0) {
                conds << QStringLiteral("C.GROUP1 = :LOCATIONCODE");
                params.emplace_back(QStringLiteral(":LOCATIONCODE"), EditLocation->currentText());
            }
        } else if (!EditFilterType->isHidden() && EditFilterType->currentIndex() > 0) {
            conds << QStringLiteral("I.CATEGORY = :CATEGORY");
            params.emplace_back(QStringLiteral(":CATEGORY"), EditFilterType->currentText());
        }
    }
    // Each condition gets its own brackets, so an OR inside one cannot swallow the next: two
    // conditions give WHERE (a OR b) AND (c).
    for (int i = 0; i < conds.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + conds[i] + QLatin1Char(')');
    sql += QryGroup;
    // An order set by the list itself wins; m_pageOrder is the fallback that keeps the pages from
    // overlapping.
    const QString order = QryOrderby.isEmpty() ? m_pageOrder : QryOrderby;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;

    const QString upper = sql.toUpper();
    // A value is added only for a name found in the finished text, as one set of members serves
    // lists with different placeholders. The barcode form gets the text as typed, the others a
    // LIKE pattern.
    if (Uses(upper, ":FINDSTR"))
        params.emplace_back(QStringLiteral(":FINDSTR"), barcodeForm ? SearchStr : LikePattern(SearchStr));
    if (Uses(upper, ":CODE") && !Param.isEmpty()) params.emplace_back(QStringLiteral(":CODE"), Param);
    if (Uses(upper, ":WORKTYPE")) params.emplace_back(QStringLiteral(":WORKTYPE"), WorkType);
    if (Uses(upper, ":VENDOR") && !filterVendor.isEmpty()) params.emplace_back(QStringLiteral(":VENDOR"), filterVendor);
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

// The page step of a list statement: FIRST/SKIP right after its SELECT.
QString PagedSql(const QString& sql, int skip, int first)
{
    // For page 3 with 50 rows this gives SELECT FIRST 50 SKIP 100 followed by the rest. A DISTINCT
    // in the list stays valid, because Firebird expects it after FIRST and SKIP. A text that does
    // not begin with SELECT is returned unchanged.
    const QString head = QStringLiteral("SELECT ");
    if (!sql.startsWith(head, Qt::CaseInsensitive)) return sql;
    return QStringLiteral("SELECT FIRST %1 SKIP %2 ").arg(first).arg(skip) + sql.mid(head.size());
}

// Looks at all columns, also those of width 0, so a row that shows nothing but has an IINDEX
// counts as filled. Cells with only blanks do not count.
bool RowHasData(const TStringGrid* grid, int row)
{
    for (int c = 0; c < grid->ColCount(); ++c)
        if (!grid->Cells(c, row).trimmed().isEmpty()) return true;
    return false;
}

} // namespace

// Gives the grid column of a field in the current list, or a negative number when the list has
// none. Callers test this to learn whether a list has ticks or delete cells.
int TFormGetCode::FieldCol(const QString& fieldName) const
{
    return TMyGridConf::GetSeqColOfGrid(GridGetCodeFields, fieldName);
}

// A negative row means the current one. A field the list does not have gives an empty text, which
// lets callers ask for optional columns without testing first.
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

// Prepares the grid for the columns of a query that has run but has not been read yet. The field
// list must get its new size before the titles are drawn into it, and the old rows go before the
// new columns take effect.
void TFormGetCode::LayoutGrid(QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    const bool hasSel = rec.indexOf(kSel) >= 0;
    GridGetCodeFields.assign(size_t(rec.count()), TMyGridTitle());
    My->GridFieldsInit(GridGetCode, GridGetCodeFields);
    My->GridClearRows(GridGetCode, 1);
    // A new list starts from one blank row, whatever the last list held.
    GridGetCode->SetRowCount(GridGetCode->FixedRows() + 1);
    // The columns up to SEL become fixed so that a click on them arrives as FixedCellClick, which
    // sets the ticks. With SEL as the first column that is one fixed column. Apply makes sense
    // only for such lists.
    if (hasSel) {
        GridGetCode->SetFixedCols(rec.indexOf(kSel) + 1);
        GridGetCode->SetOptions(GridGetCode->Options() | goFixedColClick);
        BtnApply->show();
    } else {
        GridGetCode->SetFixedCols(0);
        // The option must be taken away again, since the same grid may have shown a list with
        // ticks before.
        GridGetCode->SetOptions(GridGetCode->Options() & ~TGridOptions(goFixedColClick));
        BtnApply->hide();
    }
    QString e;
    My->DrawGridNewTitle(this, GridGetCode, q, GridGetCodeFields, srcTable, {kIndex}, {kIndex, QStringLiteral("CODE")},
                         &e);
    if (!hasSel) {
        // Without ticks, a column left at the width of a tick column would be too narrow to read.
        // The first such column gets the default width.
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
            // Loaded widths may neither show a column the layout hides nor hide one it shows. Laid
            // out as 0, 80, 64 and loaded as 50, 0, 120, the columns end up as 0, 80, 120.
            if (laid[size_t(c)] <= 0 || stored <= 0) GridGetCode->SetColWidths(c, laid[size_t(c)]);
        }
    }
}

// Reads at most first rows behind those already listed and returns how many came. An empty list
// still has one blank row, which is filled first instead of being left above the data.
int TFormGetCode::AppendRows(QSqlQuery& q, int first)
{
    int read = 0;
    int row = RowHasData(GridGetCode, GridGetCode->RowCount() - 1) || My->GridHasRowData(GridGetCode) > 0
                  ? GridGetCode->RowCount()
                  : GridGetCode->FixedRows();
    GridGetCode->BeginUpdate();
    // The count is tested before next(), so the loop does not step on to a record it will not
    // show.
    while (read < first && q.next()) {
        if (row >= GridGetCode->RowCount()) GridGetCode->SetRowCount(row + 1);
        My->GridAddRowData(GridGetCode, GridGetCodeFields, q, row, true);
        ++row;
        ++read;
    }
    GridGetCode->EndUpdate();
    return read;
}

// Every text must occur somewhere in the row, ignoring case, but each may sit in another column.
// With no filters every row matches.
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

// Completes rows after they were read, from fromRow down. Numbers become texts and delete cells
// are filled before the filters run, so "search within results" compares what the user sees.
void TFormGetCode::FinishRows(int fromRow)
{
    GridGetCode->BeginUpdate();
    for (const auto& d : m_displayNames) {
        const int col = FieldCol(d.first);
        if (col < 0) continue;
        for (int r = fromRow; r < GridGetCode->RowCount(); ++r) {
            bool ok = false;
            const int n = GridGetCode->Cells(col, r).toInt(&ok);
            // Only a number inside the list is replaced. An unknown number stays visible, and a
            // cell already turned into words is no number any more, so a second pass over the same
            // rows leaves it.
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
            // After a deletion r stays, because the next row has moved into its place. A blank row
            // is passed over and not deleted.
            if (RowHasData(GridGetCode, r) && !RowMatchesFilters(r)) My->GridDeleteRow(GridGetCode, r);
            else ++r;
        }
    }
    GridGetCode->EndUpdate();
}

// Fits the columns to their contents and then the window to the columns. IINDEX and SEL are left
// out of the fitting.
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
    // The widest need wins, then the screen limits it: columns of 600 in total ask for 650, more
    // than the minimum of 440, unless the controls need still more or the screen has less.
    int width = std::max({kMinWidth, total + 50, minimumSizeHint().width()});
    if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width());
    resize(width, height());
}

// Runs the list from its first page and returns false on a database error, leaving the message in
// m_lastError for the caller to show. In that case the grid keeps its former rows, since the
// layout is touched only after the statement has succeeded. isDrawingState holds off scrolling,
// sorting and double clicks meanwhile.
bool TFormGetCode::DrawGridGetCode()
{
    isDrawingState = true;
    m_lastError.clear();
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    // A row limit of 0 means none. Otherwise even the first page may not exceed it.
    const int first = m_rowLimit > 0 ? std::min(PageRows, m_rowLimit) : PageRows;
    QString error;
    bool ok = false;
    if (TDatabase* db = TMyTables::MainDb(&error)) {
        QSqlQuery q = db->NewQuery();
        if (db->Exec(q, PagedSql(sql, 0, first), params, &error)) {
            LayoutGrid(q);
            // Must happen before FinishRows, which would apply the filters of the last list to the
            // new rows.
            m_withinFilters.clear();
            m_fetched = AppendRows(q, first);
            // A full page suggests that more follow, a short one is the end. When the rows end
            // exactly with a page, one further fetch returns nothing and settles it.
            m_hasMore = m_fetched == first && (m_rowLimit == 0 || m_fetched < m_rowLimit);
            FinishRows(GridGetCode->FixedRows());
            ok = true;
        }
    }
    if (ok) {
        Col_Select = FieldCol(kSel);
        DelaCol = FieldCol(kDel);
        FitWidth();
        // The cursor goes to the first column that is not fixed and has a width, since a hidden
        // column could not show it.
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

// Adds the next page to the list, on scrolling or through the More button. The statement is built
// anew from the same pieces and skips what was read before.
void TFormGetCode::FetchMoreRows()
{
    if (!m_hasMore || isDrawingState) return;
    isDrawingState = true;
    QString sql;
    TParams params;
    BuildListSql(sql, params);
    // The last page shrinks to what the limit leaves. With a limit of 1000 and pages of, say, 300
    // rows, the fourth fetch asks for 1000 - 900 = 100 and then ends the list.
    const int first = m_rowLimit > 0 ? std::min(PageRows, m_rowLimit - m_fetched) : PageRows;
    QString error;
    bool ok = false;
    const int keepCol = GridGetCode->Col();
    const int keepRow = GridGetCode->Row();
    if (TDatabase* db = TMyTables::MainDb(&error)) {
        QSqlQuery q = db->NewQuery();
        if (db->Exec(q, PagedSql(sql, m_fetched, first), params, &error)) {
            const int fromRow = My->GridHasRowData(GridGetCode) > 0 ? GridGetCode->RowCount() : GridGetCode->FixedRows();
            const int read = AppendRows(q, first);
            // Counts rows read, not rows shown. Filters may have removed some from the grid, yet
            // the next SKIP has to pass over them too, or they would be read twice.
            m_fetched += read;
            m_hasMore = read == first && (m_rowLimit == 0 || m_fetched < m_rowLimit);
            FinishRows(fromRow);
            ok = true;
        }
    }
    if (!ok) {
        m_lastError = error;
        // Ends the paging after an error; otherwise each further scroll would run the failing
        // statement and show its message again.
        m_hasMore = false;
    }
    // A list sorted by a header stays sorted with the rows that came later.
    for (int c = 0; ok && c < GridGetCode->ColCount(); ++c) {
        // The sort state lives in the title text: an arrow in a header marks the sorted column and
        // its direction. New rows arrive in database order, so the sort is repeated for the first
        // marked column.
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

// Fetches as soon as the last row comes into view: with 201 rows, a top row of 181 and 19 visible
// ones, 200 reaches 201 - 1. Scroll signals before the window is shown are ignored, so the first
// page does not draw in the second.
void TFormGetCode::GridScrolled()
{
    if (!m_hasMore || isDrawingState || !isVisible()) return;
    if (GridGetCode->TopRow() + GridGetCode->VisibleRowCount() >= GridGetCode->RowCount() - 1) FetchMoreRows();
}

// Lists and shows the window, and returns 1 for a choice and 2 for none, also after an error. The
// search text is read from the edit again, so it must have been put there by StartSearch.
int TFormGetCode::GetCode(const QStringList& psrcTable)
{
    srcTable = psrcTable;
    SearchStr = EditFilter->text();
    if (!DrawGridGetCode()) {
        ShowListError();
        return 2;
    }
    // With this box ticked, the window opens only when there is something to choose. No row
    // returns 2 at once; a single row is made current and returns 1, so the caller reads it just
    // as if the user had picked it.
    if (ChkLess1thenNotView->isChecked()) {
        const int rows = My->GridHasRowData(GridGetCode);
        if (rows == 0) return 2;
        if (rows == 1) {
            GridGetCode->SetRow(GridGetCode->FixedRows());
            return 1;
        }
    }
    // Placed only now because the listing has changed the window's width, on which the position
    // depends.
    if (m_placeEdit) SetSearchWindowPos(this, m_placeEdit);
    return exec();
}

// ================================================================ actions

void TFormGetCode::BtnFilterClick()
{
    // Within the results the text only narrows the rows already listed; an empty text there falls
    // through to a new search, which brings the whole list back.
    if (ChkSearchWithinResult->isChecked() && !EditFilter->text().isEmpty()) {
        FilterGridGetCode();
    } else {
        SearchStr = EditFilter->text();
        filterVendor.clear();
        // Tells MakeSQL that the caller's filter is not being passed this time, so that it keeps
        // the remembered location types. The vendor limit, in contrast, has just been dropped.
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
    // Texts add up: searching "steel" and then "10" leaves rows that have both. They are kept so
    // that FinishRows applies them to pages fetched later.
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
    // A tick set while the window is hidden must not empty the search box.
    if (!isVisible()) return;
    EditFilter->clear();
    EditFilter->setFocus();
}

void TFormGetCode::BtnGridConfClick()
{
    // When the dialog reports a change, the list is read again from its first page, as the layout
    // is made together with the rows. Filters within the results end with that.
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

// Ok with ticked rows enters them and closes; Ok without ticks only closes, and the entry method
// reads the current row. Apply enters the ticked rows, or the current one when none is ticked, and
// leaves the window open.
void TFormGetCode::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        reject();
        return;
    }
    if (isSelectCells() || sender == BtnApply) ApplyToGrid();
    if (sender == BtnOk) done(mrOk);
}

// Hands the ticked rows to ApplyRow from top to bottom, or the current row if it has data. Lists
// without a tick column have nothing to apply. For the multiple choice each call starts the
// gathered text anew.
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
    // The ticks go once their rows are entered. Ok after an Apply then finds none and does not
    // enter the same rows a second time.
    My->GridCheckAll(GridGetCode, false, Col_Select);
    isApplyData = true;
}

// For the multiple choice it collects codes, each with a comma behind it, such as "A1,A2,";
// GetMultiCodeFor cuts off the last one. Otherwise it adds a row to the caller's grid and fills
// the columns the caller named, where a negative number means the grid has no such column.
void TFormGetCode::ApplyRow(int row)
{
    if (CallFunc == 9) {
        m_gathered += CellOf(m_multiField, row) + QLatin1Char(',');
        return;
    }
    if (!objGrid) return;
    const int target = My->GridInsertRow(objGrid, true, objGrid->RowCount() - 1);
    if (oCol_ItemCode >= 0) objGrid->SetCells(oCol_ItemCode, target, CellOf(QStringLiteral("ITEMCODE"), row));
    // Without item classes the list has no SUBCLASS and no UNIT, and the target cells are emptied.
    const bool classes = My->usesItemClass;
    if (oCol_SubClass >= 0)
        objGrid->SetCells(oCol_SubClass, target, classes ? CellOf(QStringLiteral("SUBCLASS"), row) : QString());
    if (oCol_Unit >= 0) objGrid->SetCells(oCol_Unit, target, classes ? CellOf(QStringLiteral("UNIT"), row) : QString());
}

// A click in the tick column sets ticks, also in the header row; a click on another header sorts.
// Field types 1 and 2 are passed on to the sort as a special case.
void TFormGetCode::GridFixedCellClick(int ACol, int ARow)
{
    if (isDrawingState) return;
    if (Col_Select >= 0 && ACol == Col_Select) {
        My->GridCheckCellClick(GridGetCode, ACol, ARow, Col_Select);
        return;
    }
    if (ARow != 0) return;
    const int type = TMyGridConf::GetFieldTypeAsGrid(GridGetCodeFields, ACol);
    // Second sort key. A list without IINDEX uses the column behind SEL, which holds the code;
    // without either it is column 0.
    const int key = FieldCol(kIndex) >= 0 ? FieldCol(kIndex) : std::max(0, Col_Select + 1);
    My->GridSortByColumn(GridGetCode, ACol, type == 1 || type == 2, key);
}

// The note of SelectCell is taken and cleared first, so it cannot count for a later click. With
// Ctrl the selected rows change their ticks; a plain left click on a filled DEL cell deletes the
// entry.
void TFormGetCode::GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos)
{
    const bool selected = m_cellSelected;
    m_cellSelected = false;
    if ((shift & Qt::ControlModifier) && selected) {
        if (Col_Select >= 0) My->GridToggleCheckSel(GridGetCode, Col_Select);
        return;
    }
    if (DelaCol < 0 || button != Qt::LeftButton) return;
    int c = -1, r = -1;
    if (!GridGetCode->MouseToCell(pos, c, r)) return;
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

// Work types 13 and 14 are the report texts: their list has no NAME, so the entry is named by its
// row number, and an unreadable number ends the call. Other types pass -1 and are found by the
// name.
void TFormGetCode::DeleteEntryRow(int row)
{
    bool isNumber = true;
    const int index = (WorkType == 13 || WorkType == 14) ? CellOf(kIndex, row).toInt(&isNumber) : -1;
    if (!isNumber) return;
    // A failed deletion leaves the entry listed, without a word.
    if (TMyTables::DeleteLookupEntry(WorkType, CellOf(QStringLiteral("NAME"), row), index))
        My->GridDeleteRow(GridGetCode, row);
}

// ================================================================ documents

namespace {

// How a document list names its party: 0 customer -> location, 1 customer,
// 2 location -> customer, 3 the same as CUSTOMERNAME, 4 location.
struct TDocKind
{
    int kind;
    const char* table;
    // Has two uses: it names the code column of the list, and it is the column by which the lines
    // table refers to its document, as SALESDETAIL.SALESCODE does to SALES.CODE.
    const char* codeField;
    const char* lines;
    int party;
    // The table GetCode3 hands to the layout; GetCode2 passes the document's own table instead.
    // For kinds 6 and 7 the two differ.
    const char* srcTable;
};

const TDocKind kDocKinds[] = {
    {0, "PURCHASEREQUEST", "PRCODE", "PRDETAIL", 0, "PURCHASEREQUEST"},
    {1, "PURCHASEORDER", "POCODE", "PODETAIL", 0, "PURCHASEORDER"},
    {2, "QUOTATION", "QUOTATIONCODE", "QUOTATIONDETAIL", 1, "QUOTATION"},
    {3, "SALESORDER", "SOCODE", "SODETAIL", 0, "SALESORDER"},
    {4, "PURCHASE", "PURCHASECODE", "PURCHASEDETAIL", 0, "PURCHASE"},
    {5, "SALES", "SALESCODE", "SALESDETAIL", 2, "SALES"},
    {6, "WORKORDER", "WOCODE", "WODETAIL", 3, "SALES"},
    {7, "WORK", "WORKCODE", "PRODUCTS", 4, "SALES"},
};

// Returns null for a kind without an entry; callers turn that into an empty result or an empty
// statement.
const TDocKind* DocKind(int kind)
{
    for (const TDocKind& d : kDocKinds)
        if (d.kind == kind) return &d;
    return nullptr;
}

QString PartyColumn(int party)
{
    // COALESCE keeps the half that is known: a document with customer "A" and no location shows "A
    // -> " and not NULL. The aliases C and L must be joined by PartyJoins with the same party
    // number.
    switch (party) {
    case 0: return QStringLiteral("COALESCE(C.NAME, '') || ' -> ' || COALESCE(L.NAME, '') AS VENDORNAME");
    case 1: return QStringLiteral("C.NAME AS VENDORNAME");
    case 2: return QStringLiteral("COALESCE(L.NAME, '') || ' -> ' || COALESCE(C.NAME, '') AS VENDORNAME");
    case 3: return QStringLiteral("COALESCE(L.NAME, '') || ' -> ' || COALESCE(C.NAME, '') AS CUSTOMERNAME");
    default: return QStringLiteral("L.NAME AS LOCATOINNAME");
    }
}

QString PartyJoins(int party, const QString& alias)
{
    // Leaves out the table that PartyColumn does not name for this party. Left joins keep
    // documents whose customer or location is missing.
    QString joins;
    if (party != 4) joins += QStringLiteral(" LEFT JOIN CUSTOMER C ON %1.CUSTOMERCODE = C.CODE").arg(alias);
    if (party != 1) joins += QStringLiteral(" LEFT JOIN LOCATION L ON %1.LOCATIONCODE = L.CODE").arg(alias);
    return joins;
}

// The alphabetically first item name of a document's lines and how many more there are.
QString ItemNameColumn(const QString& lines, const QString& codeField, const QString& docCode)
{
    // A document with the items Bolt, Nut and Screw shows "Bolt+2", one with a single line
    // "Bolt+0". Lines are counted, not different items. Without lines MIN is NULL and so is the
    // whole text.
    return QStringLiteral("(SELECT MIN(I.NAME) || '+' || (COUNT(*) - 1) FROM %1 X LEFT JOIN ITEM I "
                          "ON I.CODE = X.ITEMCODE WHERE X.%2 = %3) AS ITEMNAME")
        .arg(lines, codeField, docCode);
}

} // namespace

// Builds the lists of the latest documents for GetCode3, newest day first, with the code or row
// number deciding within a day. Together with the row limit set there, this shows the newest ones.
// Kinds 10 to 12 and 21 have their own statements, the rest come from kDocKinds.
void TFormGetCode::MakeSqlDocuments()
{
    if (CodeType == 10 || CodeType == 11 || CodeType == 12) {
        QrySelect = QStringLiteral("SELECT A.IINDEX, A.CODE, A.STANDARDCODE || '-' || COALESCE(S.NAME, '') AS ACCOUNTNAME, "
                                   "A.DDAY, A.SUMUP FROM ACCSTATEMENT A JOIN ACCSTANDARD S ON A.STANDARDCODE = S.CODE");
        QryWhere1 = CodeType == 10   ? QStringLiteral("A.INPUTTYPE IN (0, 1)")
                    : CodeType == 11 ? QStringLiteral("A.INPUTTYPE IN (2, 3)")
                                     : QStringLiteral("A.INPUTTYPE = 4");
        QryOrderby = QStringLiteral("A.DDAY DESC, A.IINDEX");
        return;
    }
    if (CodeType == 21) {
        QrySelect = QStringLiteral("SELECT K.CODE AS IINDEX, S.CODE AS SALESCODE, ") + PartyColumn(2)
                    + QStringLiteral(", K.DDAY, K.REMARK AS MEMO, ")
                    + ItemNameColumn(QStringLiteral("SALESDETAIL"), QStringLiteral("SALESCODE"), QStringLiteral("S.CODE"))
                    + QStringLiteral(" FROM PACKINGLIST K JOIN SALES S ON S.CODE = K.CODE") + PartyJoins(2, QStringLiteral("S"));
        QryOrderby = QStringLiteral("S.DDAY DESC, K.CODE DESC");
        return;
    }
    const TDocKind* d = DocKind(CodeType);
    if (!d) return;
    const QString code = Word(d->codeField);
    QrySelect = QStringLiteral("SELECT D.CODE AS IINDEX, D.CODE AS %1, ").arg(code) + PartyColumn(d->party)
                + QStringLiteral(", D.DDAY, D.MEMO, ") + ItemNameColumn(Word(d->lines), code, QStringLiteral("D.CODE"))
                + QStringLiteral(" FROM %1 D").arg(Word(d->table)) + PartyJoins(d->party, QStringLiteral("D"));
    QryOrderby = QStringLiteral("D.DDAY DESC, D.CODE DESC");
}

// Builds the lists for GetCode2: documents that still wait for a next step. Kinds 8 and 9 list
// account rows, kinds 0 and 1 go by the document's status, and the others compare quantities.
void TFormGetCode::MakeSqlOpenDocuments()
{
    if (CodeType == 8 || CodeType == 9) {
        const bool purchase = CodeType == 8;
        QrySelect = QStringLiteral("SELECT A.IINDEX, A.SOURCECODE, A.CUSTOMERCODE || '-' || COALESCE(C.NAME, '') "
                                   "AS CUSTOMERNAME, A.PRICE, A.TAX FROM ACCOUNT A "
                                   "LEFT JOIN CUSTOMER C ON A.CUSTOMERCODE = C.CODE");
        // A row is listed while its CLOSING is not 0 or no statement refers to it yet. The
        // reference is the prefix and the source code together, for example PC_P12 for the code
        // P12. STARTING WITH compares the underscore as a plain character, which LIKE would not.
        QryWhere1 = QStringLiteral("A.PSTYPE = %1 AND (A.CLOSING <> 0 OR NOT EXISTS (SELECT 1 FROM ACCSTATEMENT S "
                                   "WHERE S.INPUTTYPE = %2 AND S.BASETYPE STARTING WITH '%3' || A.SOURCECODE))")
                        .arg(purchase ? 0 : 1)
                        .arg(purchase ? 2 : 3)
                        .arg(purchase ? Word("PC_") : Word("SL_"));
        m_pageOrder = QStringLiteral("A.IINDEX");
        return;
    }
    // Kinds 0 and 1 list by status; the others by the quantity still open.
    const int kind = CodeType == 17 ? 2 : CodeType == 20 ? 5 : CodeType;
    const TDocKind* d = DocKind(kind);
    if (!d) return;
    const QString code = Word(d->codeField);
    // follow is the lines table of the next document, and the two numbers select the BASECODE
    // links from this kind of document to that one. If follow stays empty, nothing is subtracted
    // and the balance is the document's own quantity.
    QString follow;
    int fromTable = 0, toTable = 0;
    switch (CodeType) {
    case 2: follow = QStringLiteral("SODETAIL"); fromTable = 5; toTable = 6; break;
    case 3: {
        const QString t = BalanceTbl.toUpper();
        fromTable = 6;
        if (t == QLatin1String("WODETAIL")) { follow = t; toTable = 8; }
        else if (t == QLatin1String("PRDETAIL")) { follow = t; toTable = 2; }
        else if (t == QLatin1String("PODETAIL")) { follow = t; toTable = 3; }
        else { follow = QStringLiteral("SALESDETAIL"); toTable = 7; }
        break;
    }
    case 4: follow = QStringLiteral("SALESDETAIL"); fromTable = 4; toTable = 7; break;
    case 6: follow = QStringLiteral("PRODUCTS"); fromTable = 8; toTable = 9; break;
    case 7: follow = QStringLiteral("SALESDETAIL"); fromTable = 9; toTable = 7; break;
    case 17: {
        const QString t = BalanceTbl.toUpper();
        if (t == QLatin1String("PODETAIL")) { follow = QStringLiteral("SODETAIL"); fromTable = 5; toTable = 3; }
        else if (t == QLatin1String("PURCHASEDETAIL")) { follow = t; fromTable = 5; toTable = 4; }
        break;
    }
    case 20: follow = QStringLiteral("PURCHASEDETAIL"); fromTable = 7; toTable = 4; break;
    default: break;
    }
    const bool byStatus = CodeType == 0 || CodeType == 1;
    QString balance;
    if (!byStatus) {
        // Open quantity = ordered less cancelled, minus the same of the following documents. With
        // 10 ordered, 2 cancelled and 5 passed on, 3 remain and the document is listed; at 0 it
        // drops out. COALESCE turns a sum over no rows into 0.
        balance = QStringLiteral("COALESCE((SELECT SUM(X.QTY - X.CANCELQTY) FROM %1 X WHERE X.%2 = D.CODE), 0)")
                      .arg(Word(d->lines), code);
        if (!follow.isEmpty())
            balance += QStringLiteral(" - COALESCE((SELECT SUM(F.QTY - F.CANCELQTY) FROM %1 F JOIN BASECODE B "
                                      "ON B.OBJINDEX = F.IINDEX WHERE B.SRCCODE = D.CODE AND B.SRCTABLE = %2 "
                                      "AND B.OBJTABLE = %3), 0)")
                           .arg(follow)
                           .arg(fromTable)
                           .arg(toTable);
    }
    QrySelect = QStringLiteral("SELECT D.CODE AS IINDEX, D.CODE AS %1, ").arg(code) + PartyColumn(d->party)
                + QStringLiteral(", D.KEYWORD, ")
                + (byStatus ? QStringLiteral("D.STATUS") : QStringLiteral("(%1) AS BALANCE").arg(balance))
                + QStringLiteral(", P.NAME AS PROJECTNAME, ")
                + ItemNameColumn(Word(d->lines), code, QStringLiteral("D.CODE"))
                + QStringLiteral(" FROM %1 D").arg(Word(d->table)) + PartyJoins(d->party, QStringLiteral("D"))
                + QStringLiteral(" LEFT JOIN PROJECT P ON D.PROJECTCODE = P.CODE");
    QStringList conds;
    if (CodeType == 0) conds << QStringLiteral("D.STATUS IN (0, 2)");
    if (CodeType == 1 || CodeType == 3 || CodeType == 6) conds << QStringLiteral("D.STATUS IN (1, 2)");
    if (CodeType == 2) conds << QStringLiteral("D.TYPE = 0");
    if (CodeType == 17) conds << QStringLiteral("D.TYPE = 1");
    if (CodeType == 20)
        conds << QStringLiteral("D.TRADETYPE = 1 AND EXISTS (SELECT 1 FROM STOCKBYBOM B WHERE B.TRANSCODE = D.CODE "
                                "AND B.TRANSTYPE = 1)");
    // The expression is repeated in full because a WHERE condition cannot use the column name
    // BALANCE of the same select.
    if (!byStatus) conds << QStringLiteral("(%1) > 0").arg(balance);
    QryWhere1 = conds.join(QStringLiteral(" AND "));
    QStringList search{QStringLiteral("D.CODE"), QStringLiteral("D.KEYWORD")};
    // Only names that PartyJoins has joined for this party may be searched; an unjoined alias
    // would make the statement fail.
    if (d->party != 4) search << QStringLiteral("C.NAME");
    if (d->party != 1) search << QStringLiteral("L.NAME");
    QryWhere2 = SearchCondition(search, false);
    if (byStatus) m_displayNames.emplace_back(QStringLiteral("STATUS"), My->POStatus);
    m_pageOrder = QStringLiteral("D.CODE");
}

// Builds the item list with stock for GetItemCode, in one of two shapes depending on
// usesItemClass. It reads the location combo, so ShowItemCombos has to run first, and a change of
// the combo needs a new MakeSQL.
void TFormGetCode::MakeSqlItems()
{
    const QString location = EditLocation->isHidden() ? QString() : TMyTables::ComboKey(EditLocation);
    const bool byLocation = EditLocation->currentIndex() > 0 && !location.isEmpty();
    if (byLocation) m_fixedParams.emplace_back(QStringLiteral(":STOCKLOCATION"), location);
    // The location limits the stock that is summed and not the items listed. An item without stock
    // there stays in the list with 0.
    const QString atLocation = byLocation ? QStringLiteral(" AND S.LOCATIONCODE = :STOCKLOCATION") : QString();
    if (!My->usesItemClass) {
        // Each stock row is divided by the rate of its unit before the sum: 24 in a unit with rate
        // 12 count as 2. A missing unit or a rate of 0 counts as 1, so there is no division by
        // zero.
        QrySelect = QStringLiteral(
            "SELECT '' AS SEL, I.CODE AS IINDEX, I.CODE AS ITEMCODE, I.CATEGORY, "
            "I.NAME || ' / ' || COALESCE(I.DESCRIPTION, '') AS ITEMNAME, I.BARCODE, I.VENDOR, I.PURCHASEPRICE, "
            "I.PRICE, COALESCE((SELECT SUM(S.QTY / COALESCE((SELECT FIRST 1 NULLIF(U.CHANGERATE, 0) FROM UNITGROUP U "
            "WHERE U.ITEMCODE = S.ITEMCODE AND U.UNITNAME = S.UNIT), 1)) FROM STOCK S WHERE S.ITEMCODE = I.CODE%1), 0) "
            "AS STOCK FROM ITEM I")
                        .arg(atLocation);
    } else {
        // One row per item and sub-class; an item's own row counts only its
        // stock without a sub-class, so no quantity is counted twice.
        QrySelect = QStringLiteral(
            "SELECT '' AS SEL, I.ITEMCODE AS IINDEX, I.ITEMCODE, I.ITEMNAME, I.DESCRIPTION, I.SUBCLASS, I.VENDOR, "
            "SUM(I.QTY) AS QTY, I.UNIT, I.PURCHASEPRICE, I.PRICE FROM ("
            "SELECT T.CODE AS ITEMCODE, T.NAME AS ITEMNAME, T.DESCRIPTION, CAST('' AS VARCHAR(30)) AS SUBCLASS, "
            "T.VENDOR, COALESCE(S.QTY, 0) AS QTY, COALESCE(S.UNIT, T.UNIT) AS UNIT, T.PURCHASEPRICE, T.PRICE, "
            "T.STATUS, T.TYPE, T.BARCODE, T.PREFIELD, T.CATEGORY, T.KEYWORD, T.CODE, T.NAME "
            "FROM ITEM T LEFT JOIN STOCK S ON S.ITEMCODE = T.CODE AND S.SUBCLASS = ''%1 "
            "UNION ALL "
            "SELECT T.CODE, T.NAME, T.DESCRIPTION, K.SUBCLASS, T.VENDOR, COALESCE(S.QTY, 0), "
            "COALESCE(S.UNIT, T.UNIT), T.PURCHASEPRICE, T.PRICE, T.STATUS, T.TYPE, T.BARCODE, T.PREFIELD, "
            "T.CATEGORY, T.KEYWORD, T.CODE, T.NAME FROM ITEMCLASS K JOIN ITEM T ON T.CODE = K.ITEMCODE "
            "LEFT JOIN STOCK S ON S.ITEMCODE = K.ITEMCODE AND S.SUBCLASS = K.SUBCLASS%2) I")
                        .arg(QString(atLocation).replace(QLatin1String(":STOCKLOCATION"), QLatin1String(":STOCKLOC1")),
                             QString(atLocation).replace(QLatin1String(":STOCKLOCATION"), QLatin1String(":STOCKLOC2")));
        if (byLocation) {
            // The location occurs in both halves of the union and gets a name in each. The single
            // :STOCKLOCATION bound above is not in this statement and has to go.
            m_fixedParams.clear();
            m_fixedParams.emplace_back(QStringLiteral(":STOCKLOC1"), location);
            m_fixedParams.emplace_back(QStringLiteral(":STOCKLOC2"), location);
        }
        QryGroup = QStringLiteral(" GROUP BY I.ITEMCODE, I.ITEMNAME, I.DESCRIPTION, I.SUBCLASS, I.VENDOR, I.UNIT, "
                                  "I.PURCHASEPRICE, I.PRICE");
        // The item code alone repeats for each sub-class and would not fix the order between
        // pages.
        m_pageOrder = QStringLiteral("I.ITEMCODE, I.SUBCLASS");
    }
    if (useBarcode && !SearchStr.isEmpty()) {
        // Here the barcode is compared exactly and neither the vendor nor the item type limits the
        // list.
        m_barcodeForm = true;
        QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.BARCODE = :FINDSTR");
    } else {
        QryWhere1 = QStringLiteral("I.STATUS <> 0 AND I.TYPE < 100");
        // An item belongs to the vendor either by its own VENDOR field or through a CUSTOMERITEM
        // link to a customer of that name.
        if (!filterVendor.isEmpty())
            QryWhere1 += QStringLiteral(" AND (I.VENDOR = :VENDOR OR EXISTS (SELECT 1 FROM CUSTOMERITEM CI JOIN CUSTOMER "
                                        "CV ON CV.CODE = CI.CUSTOMERCODE WHERE CI.ITEMCODE = I.CODE AND CV.NAME = :VENDOR))");
        if (!SearchStr.isEmpty())
            QryWhere2 = SearchCondition({QStringLiteral("I.CODE"), QStringLiteral("I.NAME"),
                                         QStringLiteral("I.DESCRIPTION"), QStringLiteral("I.PREFIELD"),
                                         QStringLiteral("I.CATEGORY"), QStringLiteral("I.KEYWORD")});
    }
    if (m_pageOrder.isEmpty()) m_pageOrder = KeyOrder(true);
}

// ================================================================ entry methods

namespace {

QString EditText(const QLineEdit* edit)
{
    return edit ? edit->text() : QString();
}

} // namespace

// Entry methods ask this after a choice, since Enter or Ok can also close an empty list, whose one
// row is blank.
bool TFormGetCode::CurrentRowHasData() const
{
    const int row = GridGetCode->Row();
    return row >= GridGetCode->FixedRows() && RowHasData(GridGetCode, row);
}

// Sets both places: MakeSQL reads SearchStr, while GetCode takes the text from the edit again just
// before listing.
void TFormGetCode::StartSearch(const QString& text)
{
    EditFilter->setText(text);
    SearchStr = text;
}

// Picks one master record and returns its code, or an empty text without a choice. The order
// matters: the combos are filled and the search text set before MakeSQL, and the code is read
// before the final InitScreen. An unknown pCodeType returns without opening the window.
QString TFormGetCode::GetCode1(int pCodeType, QLineEdit* ObjEdit, bool UseBarcode, const QString& sFilter,
                               const QString& LocationCode)
{
    InitScreen();
    CallFunc = 1;
    CodeType = pCodeType;
    HideCombos();
    QString table, field;
    switch (pCodeType) {
    case 0:
    case 1:
    case 3:
    case 7:
    case 24:
    case 25:
    case 26:
        table = QStringLiteral("CUSTOMER");
        field = QStringLiteral("CUSTOMERCODE");
        ShowCustomerCombos();
        break;
    case 2: table = QStringLiteral("LOCATION"); field = QStringLiteral("LOCATIONCODE"); break;
    case 4: table = QStringLiteral("ITEM"); field = QStringLiteral("ITEMCODE"); break;
    case 5: table = QStringLiteral("PROJECT"); field = QStringLiteral("PROJECTCODE"); break;
    case 6: table = QStringLiteral("STAFF"); field = QStringLiteral("STAFFCODE"); break;
    case 8:
    case 9:
        table = QStringLiteral("ITEM");
        field = QStringLiteral("ITEMCODE");
        ShowItemCombos(LocationCode);
        break;
    case 12: table = QStringLiteral("CUSTOMERSTAFF"); field = kIndex; break;
    case 21: table = QStringLiteral("ITEM"); field = QStringLiteral("EQUIPMENTCODE"); break;
    case 22: table = QStringLiteral("WAREHOUSE"); field = QStringLiteral("EQUIPMENTCODE"); break;
    case 23: table = QStringLiteral("INSTALLINF"); field = QStringLiteral("EQUIPMENTCODE"); break;
    default: InitScreen(); return QString();
    }
    useBarcode = UseBarcode;
    SwitchWidthSet(CallFunc * 10 + CodeType);
    StartSearch(EditText(ObjEdit));
    MakeSQL(sFilter);
    m_placeEdit = ObjEdit;
    QString result;
    if (GetCode({table}) == 1) result = CellOf(field);
    InitScreen();
    return result;
}

QString TFormGetCode::GetMultiCode(int pCodeType, QLineEdit* objEdit)
{
    return GetMultiCodeFor(pCodeType, objEdit, EditText(objEdit));
}

// Lets the user tick several rows and returns their codes joined by commas, or the code of the
// current row when none were gathered. An empty text means no choice.
QString TFormGetCode::GetMultiCodeFor(int pCodeType, QLineEdit* objEdit, const QString& searchText)
{
    InitScreen();
    CallFunc = 9;
    // pCodeType carries two values: 1510 means list 10 for part list 15. Values below 100 have
    // part list 0, which matters only to lists 10 and 11.
    CodeType = pCodeType % 100;
    m_partList = pCodeType / 100;
    BtnApply->hide();
    HideCombos();
    QStringList tables;
    switch (CodeType) {
    case 0:
    case 1:
    case 7:
    case 24:
    case 25:
    case 26: tables = {QStringLiteral("CUSTOMER")}; break;
    case 2: tables = {QStringLiteral("LOCATION"), QStringLiteral("ITEM")}; break;
    case 4:
    case 21: tables = {QStringLiteral("ITEM")}; break;
    case 10:
    case 11: tables = {QStringLiteral("PARTLIST"), QStringLiteral("ITEM")}; break;
    default: InitScreen(); return QString();
    }
    SwitchWidthSet(90 + CodeType);
    m_placeEdit = objEdit;
    StartSearch(searchText);
    MakeSQL(QString());
    QString result;
    if (GetCode(tables) == 1) {
        if (m_gathered.endsWith(QLatin1Char(','))) result = m_gathered.chopped(1);
        else if (CurrentRowHasData()) result = GridGetCode->Cells(Col_Select + 1, GridGetCode->Row());
    }
    InitScreen();
    return result;
}

// Returns the equipment or installation code and puts the serial number into SerialNo. Without a
// choice SerialNo keeps its former value.
QString TFormGetCode::GetRixCode2(int pCodeType, QLineEdit* ObjEdit, QString& SerialNo)
{
    InitScreen();
    CallFunc = 10;
    CodeType = pCodeType;
    HideCombos();
    QString table, field;
    if (pCodeType == 22) {
        table = QStringLiteral("WAREHOUSE");
        field = QStringLiteral("EQUIPMENTCODE");
    } else if (pCodeType == 23) {
        table = QStringLiteral("INSTALLINF");
        field = QStringLiteral("INSTALLCODE");
    } else {
        InitScreen();
        return QString();
    }
    SwitchWidthSet(100 + CodeType);
    StartSearch(EditText(ObjEdit));
    MakeSQL(QString());
    QString result;
    if (GetCode({table}) == 1 && CurrentRowHasData()) {
        result = CellOf(field);
        SerialNo = CellOf(QStringLiteral("SERIALNO"));
    }
    InitScreen();
    return result;
}

// Returns the row number of the chosen person and writes the name into the edit. Without a choice,
// or if the number cannot be read, the result is -1.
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
    if (GetCode({QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("CUSTOMER")}) == 1 && CurrentRowHasData()) {
        if (ObjEdit) ObjEdit->setText(CellOf(QStringLiteral("STAFFNAME")));
        bool ok = false;
        const int index = CellOf(kIndex).toInt(&ok);
        result = ok ? index : -1;
    }
    InitScreen();
    return result;
}

// Writes the order of the account types into ACCSTANDARD, where the account list sorts by it. The
// types 3, 4, 2 get the ranks 1, 2, 3 and all other rows keep 10, so they come last. The ranks
// stay in the table after the window closes.
void TFormGetCode::RankAccountTypes(const QList<int>& types)
{
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return;
    // Each rank by itself: an error midway only changes the order of later lists.
    if (!db->Exec(QStringLiteral("UPDATE ACCSTANDARD SET SORTFIELD = 10"), {}, &e)) return;
    int rank = 1;
    for (int type : types) {
        if (!db->Exec(QStringLiteral("UPDATE ACCSTANDARD S SET S.SORTFIELD = :SORTFIELD WHERE S.ATTRIBUTE > 0 AND "
                                     "EXISTS (SELECT 1 FROM ACCCATEGORY C WHERE C.CODE = S.CATEGORYCODE "
                                     "AND C.ACCOUNTTYPE = :ACCOUNTTYPE)"),
                      {{QStringLiteral(":SORTFIELD"), rank}, {QStringLiteral(":ACCOUNTTYPE"), type}}, &e))
            return;
        ++rank;
    }
}

// SrcCode goes in as the search text and comes back as the chosen code; without a choice it is
// unchanged. For accounts, InputType 0 to 6 first sets the order of the types, while another value
// leaves the ranks as they were.
QString TFormGetCode::GetAccountName(int pCodeType, QString& SrcCode, int InputType)
{
    InitScreen();
    CallFunc = 7;
    CodeType = pCodeType;
    if (pCodeType == 1) {
        static const QList<int> ranks[] = {{3, 4, 2}, {4, 3, 2}, {4, 1, 0, 3, 2}, {3, 1, 0, 4, 2},
                                           {1, 0, 2, 3, 4}, {1, 0, 2, 3, 4}, {0, 1, 2, 3, 4}};
        if (InputType >= 0 && InputType <= 6) RankAccountTypes(ranks[InputType]);
    }
    SwitchWidthSet(70 + CodeType);
    HideCombos();
    StartSearch(SrcCode);
    MakeSQL(QString());
    const QStringList tables = pCodeType == 0 ? QStringList{QStringLiteral("ACCCATEGORY")}
                                              : QStringList{QStringLiteral("ACCSTANDARD"), QStringLiteral("ITEM")};
    QString result;
    if (GetCode(tables) == 1 && CurrentRowHasData()) {
        SrcCode = CellOf(QStringLiteral("CODE"));
        result = CellOf(pCodeType == 0 ? QStringLiteral("MIDDLETYPE") : QStringLiteral("NAME"));
    }
    InitScreen();
    return result;
}

// Finds an earlier pair of deposit type and source. The first listing is limited to the customer;
// with OnlyLastValue its newest row answers at once and no window opens. Otherwise the list is
// built again without the customer, and either its first row or the user's choice is returned.
QString TFormGetCode::GetDepSrcType(int PSType, const QString& SerchText, bool OnlyLastValue,
                                    const QString& CustomerCode, bool isDepType)
{
    InitScreen();
    CallFunc = 4;
    CodeType = PSType;
    Param = CustomerCode;
    HideCombos();
    StartSearch(SerchText);
    srcTable = {QStringLiteral("DEPOSIT")};
    // Returns the pair from the current row, or the source alone when isDepType is false.
    // firstFilled affects only the latter: it takes the first source in the list that is not
    // empty.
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

// The same number selects the entries by their WORKTYPE and tells DeleteEntryRow which kind of
// entry a click on DEL removes.
QString TFormGetCode::GetOftenCode(int pCodeType)
{
    InitScreen();
    CallFunc = 0;
    CodeType = WorkType = pCodeType;
    HideCombos();
    StartSearch(QString());
    MakeSQL(QString());
    QString result;
    if (GetCode({QStringLiteral("OFTENWORK")}) == 1) result = CellOf(QStringLiteral("CODE"));
    InitScreen();
    return result;
}

QString TFormGetCode::GetCode3(int pCodeType)
{
    InitScreen();
    CallFunc = 3;
    CodeType = WorkType = pCodeType;
    SwitchWidthSet(30 + CodeType);
    QString codeField, table;
    if (pCodeType == 10 || pCodeType == 11 || pCodeType == 12) {
        codeField = QStringLiteral("CODE");
        table = QStringLiteral("ACCSTATEMENT");
    } else if (pCodeType == 21) {
        codeField = QStringLiteral("SALESCODE");
        table = QStringLiteral("PACKINGLIST");
    } else if (const TDocKind* d = DocKind(pCodeType)) {
        codeField = Word(d->codeField);
        table = Word(d->srcTable);
    } else {
        InitScreen();
        return QString();
    }
    // MakeSqlDocuments sorts the newest first, so a limit of 100 offers the last hundred documents
    // and the paging stops there.
    m_rowLimit = 100;
    MakeSQL(QString());
    HideCombos();
    StartSearch(QString());
    QString result;
    if (GetCode({table}) == 1) result = CellOf(codeField);
    InitScreen();
    return result;
}

// Offers stored texts for one edit field of one report and returns the row number of the chosen
// one, or -1. The list reads at most 1000 of them, beginning with the highest row number.
int TFormGetCode::GetCode4(const QString& PrintType, const QString& EditName)
{
    InitScreen();
    SwitchWidthSet(CallFunc * 10 + CodeType);
    CallFunc = 4;
    CodeType = -1;
    m_printType = PrintType;
    m_editName = EditName;
    // The work type is not used for listing here; it tells DeleteEntryRow to delete by row number.
    WorkType = EditName.toUpper() == QLatin1String("EDITREMARK") ? 14 : 13;
    m_rowLimit = 1000;
    HideCombos();
    StartSearch(QString());
    MakeSQL(QString());
    int result = -1;
    if (GetCode({QStringLiteral("REPORTFORM")}) == 1 && CurrentRowHasData()) {
        bool ok = false;
        const int index = CellOf(kIndex).toInt(&ok);
        result = ok ? index : -1;
    }
    InitScreen();
    return result;
}

// Picks items for poGrid. Rows entered by Apply or by ticks go straight into that grid, and the
// result is then the word APPLYDATA; callers must test for it before taking the result as a code.
// A single choice returns the item code, with separator and sub-class behind it when item classes
// are in use.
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
    if (GetCode({QStringLiteral("ITEM")}) == 1) {
        if (isApplyData) result = QStringLiteral("APPLYDATA");
        else if (CurrentRowHasData())
            result = My->usesItemClass ? CellOf(QStringLiteral("ITEMCODE")) + PairSeparator() + CellOf(QStringLiteral("SUBCLASS"))
                                       : CellOf(QStringLiteral("ITEMCODE"));
    }
    InitScreen();
    return result;
}

// Picks an open document and returns its code, or for kinds 8 and 9 the row number of the account
// entry as text. pBalanceTbl names the lines table whose quantities are to be subtracted, for the
// kinds that leave a choice.
QString TFormGetCode::GetCode2(int pCodeType, const QString& pBalanceTbl)
{
    InitScreen();
    CallFunc = 2;
    CodeType = pCodeType;
    BalanceTbl = pBalanceTbl;
    QString codeField = kIndex, table = QStringLiteral("ACCOUNT");
    if (pCodeType != 8 && pCodeType != 9) {
        const TDocKind* d = DocKind(pCodeType == 17 ? 2 : pCodeType == 20 ? 5 : pCodeType);
        // Sales are reachable only as kind 20, which shares their entry in the table; kind 5
        // itself has no open list.
        if (!d || pCodeType == 5) {
            InitScreen();
            return QString();
        }
        codeField = Word(d->codeField);
        table = Word(d->table);
    }
    SwitchWidthSet(20 + CodeType);
    StartSearch(QString());
    MakeSQL(QString());
    // Has to come before GetCode: a combo still shown from an earlier list would add a category
    // condition with the alias I, which these statements do not join.
    HideCombos();
    const QString second =
        (pCodeType == 1 || pCodeType == 4 || pCodeType == 8) ? QStringLiteral("PURCHASEORDER") : QStringLiteral("SALESORDER");
    QString result;
    if (GetCode({table, second}) == 1) result = CellOf(codeField);
    InitScreen();
    return result;
}

// ================================================================ several codes into an edit

QString MakeHelpCommaStr(const QString& TblName, const QString& SrcStr, QString* error)
{
    // The table name becomes part of the statement text and cannot be bound like a value, so
    // anything but a plain name ends the call.
    if (!TMyTables::IsSqlName(TblName)) return QString();
    // The quoted list back into its codes: 'A','B''C' -> A, B'C.
    QStringList codes;
    QString code;
    bool inQuote = false;
    for (int i = 0; i < SrcStr.size(); ++i) {
        const QChar c = SrcStr[i];
        if (c == QLatin1Char('\'')) {
            // A doubled quote inside a quoted code stands for one quote and does not end it. In
            // 'B''C' the pair in the middle yields B'C; the second character is skipped so that it
            // is not read as a closing quote.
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
    // The last code has no comma behind it and is added here. The test for a closing quote also
    // keeps a last code that is empty.
    if (!code.isEmpty() || SrcStr.endsWith(QLatin1Char('\''))) codes << code;
    codes.removeDuplicates();
    if (codes.isEmpty()) return QString();
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    // The map sorts the hint by code, whatever order the codes were chosen in. Codes without a
    // record are simply missing from it.
    QMap<QString, QString> names;
    // The codes are asked for in chunks, since an IN list can hold only a limited number of
    // values. An error in one chunk gives an empty hint rather than half of one.
    for (const TInList& chunk : TMyTables::InListChunks(codes, QStringLiteral("HC"))) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("SELECT CODE, NAME FROM %1 WHERE CODE IN (%2)").arg(TblName, chunk.placeholders),
                      chunk.params, error))
            return QString();
        while (q.next()) names.insert(TDatabase::Text(q.value(0)), TDatabase::Text(q.value(1)));
    }
    QString hint;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        hint += it.key() + QStringLiteral(" - ") + it.value() + QLatin1Char('\n');
    return hint;
}

// Lets the user choose several codes for an edit, stores them there as a quoted list and names
// them in the hint. Returns false, with the edit unchanged, when nothing was chosen.
bool MultiSelectCode(QLineEdit* objEdit, int GC_Code)
{
    if (!objEdit || !FormGetCode) return false;
    // A list chosen before is no search text; it stays in the edit until new codes replace it.
    const QString search = TMyTables::isCommaStr(objEdit->text()) ? QString() : objEdit->text();
    const QString codes = FormGetCode->GetMultiCodeFor(GC_Code, objEdit, search);
    if (codes.isEmpty()) return false;
    const QString quoted = TMyTables::InputCommaInStr(codes, true);
    objEdit->setText(quoted);
    // The list number is in the last two digits, as in GetMultiCodeFor, so 1510 gets its names
    // from ITEM.
    const int kind = GC_Code % 100;
    QString table;
    switch (kind) {
    case 0:
    case 1:
    case 7:
    case 24:
    case 25:
    case 26: table = QStringLiteral("CUSTOMER"); break;
    case 2: table = QStringLiteral("LOCATION"); break;
    case 4:
    case 10:
    case 11: table = QStringLiteral("ITEM"); break;
    default: break;
    }
    // A list without a table here, such as 21, keeps the hint the edit had. An error while reading
    // the names leaves the hint empty, but the codes stay in the edit and the result is still
    // true.
    if (!table.isEmpty()) {
        QString e;
        const QString hint = MakeHelpCommaStr(table, quoted, &e);
        objEdit->setToolTip(hint.trimmed());
    }
    return true;
}
