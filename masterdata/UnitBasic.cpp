/*
 * Shows the master data window with its customer, equipment and item pages, lists their records
 * from the database and starts the commands on them. List fillings run through DrawPage: it takes
 * the filters above the pages, has the database answer with one page of rows, puts them in the
 * grid and leaves slow work such as the count to a queue that runs later. FillComboBox has to run
 * before DrawPage when another page is shown, so that group values of the old page do not filter
 * the new one. isDrawingState is up while code fills controls, and the handlers stay quiet
 * meanwhile. The commands check the user's rights, take their codes from the grid, and redraw the
 * list or touch only the row concerned.
 */
#include "masterdata/UnitBasic.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/EditorCommon.h"
#include "masterdata/ItemData.h"
#include "platform/LaterWork.h"
#include "masterdata/UndeleteData.h"
#include "masterdata/UnitCustomer.h"
#include "masterdata/UnitImportData.h"
#include "masterdata/UnitItem.h"
#include "masterdata/UnitUndelete.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <array>
#include <optional>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The destructor sets this back to null when it points to the window being destroyed, so a
// non-null value can be used as the test for an existing window.
TFormBasic* FormBasic = nullptr;

namespace {

// The lists are filled with this text and GroupValue compares against it, so both have to come
// from here; a different wording would turn "All" into a filter value.
QString AllText()
{
    return My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

// A group list's value for the statement: empty while it shows "All".
QString GroupValue(const QComboBox* combo)
{
    // Index 0 is the "All" line because the fillings add it first, and -1 means that nothing is
    // current. The text is compared as well, so a stored value that reads like "All" does not
    // filter either.
    if (!combo || combo->currentIndex() <= 0) return QString();
    const QString t = combo->currentText();
    return t == AllText() ? QString() : t;
}

// A group list that reads its values when it is opened.
class TGroupCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Runs before the base class opens the list, so the values it reads are already in the list
    // that drops down. It may stay unset; the list then opens with what it holds.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

// Reads a number as the grid shows it: "1,250" loses its comma and gives 1250. Empty text, or text
// that is no number, gives 0 instead of an error.
double CellNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

// The pages are built before the handlers are connected, because BuildPage creates the buttons,
// the radio buttons and the stock group that the connections use. The rest of the order matters
// less, but the two editor hooks are set last, when the window is ready to be redrawn.
TFormBasic::TFormBasic(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormBasic"));
    setWindowTitle(QStringLiteral("기초자료"));
    setFont(QApplication::font("QMenu"));
    resize(1100, 700);

    // ---- the filters above the pages
    auto* top = new QHBoxLayout;
    LblGroup1 = Named(new QLabel(QStringLiteral("Group1"), this), QStringLiteral("LblGroup1"));
    auto* group1 = Named(new TGroupCombo(this), QStringLiteral("EditGroup1"));
    LblGroup2 = Named(new QLabel(QStringLiteral("Group2"), this), QStringLiteral("LblGroup2"));
    auto* group2 = Named(new TGroupCombo(this), QStringLiteral("EditGroup2"));
    // Both lists share one filler, since a single query brings the values of both; opening either
    // of them makes the other current too.
    group1->beforePopup = group2->beforePopup = [this] { FillGroupLists(); };
    EditGroup1 = group1;
    EditGroup2 = group2;
    m_later = new TLaterWork(this);
    EditFilter = Named(new QLineEdit(this), QStringLiteral("EditFilter"));
    EditSelFilter = Named(new QComboBox(this), QStringLiteral("EditSelFilter"));
    EditSearch = Named(new QLineEdit(this), QStringLiteral("EditSearch"));
    BtnSearch = NewButton(this, QStringLiteral("BtnSearch"), QStringLiteral("찾기"));
    BtnRefresh = NewButton(this, QStringLiteral("BtnRefresh"), QStringLiteral("새로고침"));
    BtnGridCustomerConf = NewButton(this, QStringLiteral("BtnGridCustomerConf"), QStringLiteral("Grid"));
    for (QComboBox* c : {EditGroup1, EditGroup2, EditSelFilter}) {
        c->setMinimumWidth(120);
        // Puts "All" at index 0 from the start. GroupValue and SearchedFields rely on that place
        // and read index 0 as no restriction.
        c->addItem(AllText());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{LblGroup1, EditGroup1, LblGroup2, EditGroup2, EditSelFilter, EditFilter,
                                                     BtnRefresh, EditSearch, BtnSearch, BtnGridCustomerConf})
        top->addWidget(w);

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    TabSheetCustomer = BuildPage(TBasicPage::Customer);
    TabSheetEquipment = BuildPage(TBasicPage::Equipment);
    TabSheetItem = BuildPage(TBasicPage::Item);
    PageControl->addTab(TabSheetCustomer, QStringLiteral("거래처 정보"));
    PageControl->addTab(TabSheetEquipment, QStringLiteral("장비 정보"));
    PageControl->addTab(TabSheetItem, QStringLiteral("소요모듈 정보"));

    // ---- the commands below the pages
    auto* bottom = new QHBoxLayout;
    BtnNew = NewButton(this, QStringLiteral("BtnNew"), QStringLiteral("신규(&I)"));
    BtnEdit = NewButton(this, QStringLiteral("BtnEdit"), QStringLiteral("수정(&E)"));
    BtnCopy = NewButton(this, QStringLiteral("BtnCopy"), QStringLiteral("복사"));
    BtnDelete = NewButton(this, QStringLiteral("BtnDelete"), QStringLiteral("삭제(&D)"));
    BtnUndelete = NewButton(this, QStringLiteral("BtnUndelete"), QStringLiteral("복원"));
    BtnCodeTrans = NewButton(this, QStringLiteral("BtnCodeTrans"), QStringLiteral("코드변경"));
    BtnFromExcel = NewButton(this, QStringLiteral("BtnFromExcel"), QStringLiteral("엑셀 가져오기"));
    BitBtn4 = NewButton(this, QStringLiteral("BitBtn4"), QStringLiteral("바코드인쇄"));
    // No barcode printing belongs to this window; the button stays hidden.
    BitBtn4->setVisible(false);
    BtnOurCompany = NewButton(this, QStringLiteral("BtnOurCompany"), QStringLiteral("Our Company Info"));
    BtnOurStaff = NewButton(this, QStringLiteral("BtnOurStaff"), QStringLiteral("Our Staff"));
    BtnViewResImage = NewButton(this, QStringLiteral("BtnViewResImage"), QStringLiteral("Picture"));
    BtnPrint = NewButton(this, QStringLiteral("BtnPrint"), QStringLiteral("Print"));
    BtnToExcel = NewButton(this, QStringLiteral("BtnToExcel"), QStringLiteral("Excel"));
    BtnClose = NewButton(this, QStringLiteral("BtnClose"), QStringLiteral("닫기(&X)"));
    for (QPushButton* b : {BtnNew, BtnEdit, BtnCopy, BtnDelete, BtnUndelete, BtnCodeTrans, BtnFromExcel, BitBtn4,
                           BtnOurCompany, BtnOurStaff, BtnViewResImage, BtnPrint, BtnToExcel})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(PageControl, 1);
    main->addLayout(bottom);

    // ---- handlers
    for (QPushButton* b : {BtnNew, BtnEdit, BtnCopy})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnNewClick(b); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFormBasic::BtnDeleteClick);
    connect(BtnUndelete, &QPushButton::clicked, this, &TFormBasic::BtnUndeleteClick);
    connect(BtnCodeTrans, &QPushButton::clicked, this, &TFormBasic::BtnCodeTransClick);
    connect(BtnFromExcel, &QPushButton::clicked, this, &TFormBasic::BtnFromExcelClick);
    connect(BtnItemSave, &QPushButton::clicked, this, &TFormBasic::BtnItemSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFormBasic::BtnPrintClick);
    connect(BtnToExcel, &QPushButton::clicked, this, &TFormBasic::BtnToExcelClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFormBasic::BtnSearchClick);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormBasic::BtnSearchClick);
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { DrawGrid(); });
    connect(EditFilter, &QLineEdit::returnPressed, this, [this] { DrawGrid(); });
    connect(BtnOurCompany, &QPushButton::clicked, this, [this] { BtnOurCompanyClick(false); });
    connect(BtnOurStaff, &QPushButton::clicked, this, [this] { BtnOurCompanyClick(true); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes only from a choice of the user, so refilling these lists in code
    // does not redraw the grid.
    for (QComboBox* c : {EditGroup1, EditGroup2})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] {
            DrawGrid();
            FillComboBox();
        });
    for (QRadioButton* r : {BtnCustomerList, BtnVendorList})
        connect(r, &QRadioButton::clicked, this, [this] {
            DrawGrid();
            FillComboBox();
        });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        // A page change made while the code is drawing is not a request of the user and must not
        // start a second filling inside the first.
        if (isDrawingState) return;
        // The filters now belong to the page shown: what another page still
        // had to do is dropped (that page is filled anew when it shows again).
        for (TBasicPage p : {TBasicPage::Customer, TBasicPage::Equipment, TBasicPage::Item}) m_later->Drop(int(p));
        // The lists come first: DrawGrid reads the group values through CurrentFilter, and a value
        // that only the page left behind knows would otherwise empty the new list.
        FillComboBox();
        DrawGrid();
    });
    // The clicked id itself is not needed, because CurrentFilter asks the group for its checked
    // button when the page is drawn.
    connect(StockGroup, &QButtonGroup::idClicked, this, [this] { DrawGrid(); });
    connect(BtnGridCustomerConf, &QPushButton::clicked, this, [this] {
        const TBasicPage page = ActivePage();
        const QString table = page == TBasicPage::Customer    ? QStringLiteral("CUSTOMER")
                              : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENT")
                                                              : QStringLiteral("ITEM");
        if (My && My->OpenGridSet(objectName(), GridOf(page), FieldsOf(page), {table}, false, 1)) {
            // Makes DrawPage read the stored column setup again. Without it the grid would keep
            // the old titles and widths until the window is built anew, since a layout is
            // otherwise read once.
            m_laidOut[int(page)] = false;
            DrawGrid();
        }
    });
    connect(BtnViewResImage, &QPushButton::clicked, this, [this] {
        bool marked = false;
        const QStringList codes = ChosenCodes(&marked);
        if (codes.isEmpty() || !DM) return;
        TImage image;
        // Equipment and items share the picture kind ITEM; only customers have their own. With
        // several rows marked, the picture of the first one is shown.
        DM->ViewImage(ActivePage() == TBasicPage::Customer ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM"),
                      codes.first(), &image);
    });
    // Works on the current row and ignores the marks, because the contact pane beside the list
    // also belongs to the current row. The editor opens directly on its staff page.
    connect(BtnCustomerSubEdit, &QPushButton::clicked, this, [this] {
        const int col = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("CUSTOMERCODE"));
        const QString code = col >= 0 ? GridCustomer->Cells(col, GridCustomer->Row()).trimmed() : QString();
        if (code.isEmpty()) return;
        if (!FormCustomer) FormCustomer = new TFormCustomer;
        FormCustomer->OpenCustomer(objectName(), code, !BtnVendorList->isChecked(), FormCustomer->TabSheetStaff);
        if (FormCustomer->isMinimized()) FormCustomer->showNormal();
        else FormCustomer->show();
    });
    // Exports whichever of the two detail grids is in front. The range starts at row 0, so the
    // titles go along with the data.
    connect(BtnToExcelCust, &QPushButton::clicked, this, [this] {
        TStringGrid* g = PageCustomer->currentWidget() == GridCustomerStaff ? GridCustomerStaff : GridInstallPosition;
        if (DM) DM->ReportSendToExcel(g, 0, g->RowCount() - 1, 0, g->ColCount() - 1, true, QString(), true);
    });

    // The text serves as a key that the language setup may replace. The window title is changed
    // only if a translation came back, so the key itself never appears as a title.
    std::array<QString, 1> texts = {QStringLiteral("BasicTitle")};
    if (My) My->ApplyLocalLanguage(this, texts);
    if (texts[0] != QLatin1String("BasicTitle")) setWindowTitle(texts[0]);
    if (My) {
        QStringList hints;
        for (const char* f : {"CUSTOMERNAME", "CEO", "PHONE", "ADDRESS"})
            hints << My->GetDispFieldLabel(QStringLiteral("CUSTOMER"), QLatin1String(f));
        EditFilter->setPlaceholderText(hints.join(QLatin1Char(',')));
    }
    QFont bold = BtnItemSave->font();
    bold.setBold(true);
    BtnItemSave->setFont(bold);
    if (FDINI) FDINI->GetForm(this);
    // The editors report a saved record through these static hooks, which lets them refresh this
    // list without holding a pointer to the window. The lambdas keep this window's address, so the
    // destructor has to clear them.
    TFormCustomer::ApplyChangedGrid = [this](const QString& code) { ApplyChangedGrid(code); };
    TFormItem::ApplyChangedGrid = [this](const QString& code) { ApplyChangedGrid(code); };
}

// Clears the editor hooks first, as they would otherwise call into a destroyed window at the next
// save. The global pointer is reset only if it names this window, so that another one stays
// registered.
TFormBasic::~TFormBasic()
{
    TFormCustomer::ApplyChangedGrid = nullptr;
    TFormItem::ApplyChangedGrid = nullptr;
    if (FormBasic == this) FormBasic = nullptr;
}

// Builds the parts common to the pages (grid, page size, page tabs, counter), adds what is special
// to one page in the switch and connects the grid's events. The name tables are indexed by the
// page's number, so the order of TBasicPage and of these tables must agree. The sheet is made
// without a parent; adding it to PageControl gives it one.
QWidget* TFormBasic::BuildPage(TBasicPage page)
{
    static const char* const sheets[] = {"TabSheetCustomer", "TabSheetEquipment", "TabSheetItem"};
    static const char* const grids[] = {"GridCustomer", "GridEquipment", "GridItem"};
    static const char* const edits[] = {"EditTabClient", "EditTabEquipment", "EditTabItem"};
    static const char* const tabsets[] = {"TabSetClient", "TabSetEquipment", "TabSetItem"};
    static const char* const counters[] = {"LblDataCNT", "Label5", "Label6"};
    const int i = int(page);
    auto* sheet = Named(new QWidget, QLatin1String(sheets[i]));
    auto* grid = Named(new TStringGrid(sheet), QLatin1String(grids[i]));
    grid->SetFixedCols(0);
    auto* edit = Named(new QLineEdit(QStringLiteral("1000"), sheet), QLatin1String(edits[i]));
    // The validator limits typing, yet an empty field or 0 can still stand here while the user
    // edits. PageSize therefore corrects the text again before it is used.
    edit->setValidator(new QIntValidator(0, 1000000, edit));
    edit->setMaximumWidth(70);
    auto* tabs = Named(new QTabBar(sheet), QLatin1String(tabsets[i]));
    tabs->setVisible(false);
    tabs->setExpanding(false);
    auto* counter = Named(new QLabel(QStringLiteral("1 / 1000"), sheet), QLatin1String(counters[i]));
    auto* pager = new QHBoxLayout;
    pager->addWidget(edit);
    pager->addWidget(tabs, 1);
    pager->addWidget(counter);
    auto* layout = new QVBoxLayout(sheet);

    switch (page) {
    case TBasicPage::Customer: {
        GridCustomer = grid;
        EditTabClient = edit;
        TabSetClient = tabs;
        TabSetClient->setCursor(Qt::PointingHandCursor);
        LblDataCNT = counter;
        auto* kinds = new QHBoxLayout;
        BtnCustomerList = Named(new QRadioButton(QStringLiteral("고객 리스트"), sheet), QStringLiteral("BtnCustomerList"));
        BtnVendorList = Named(new QRadioButton(QStringLiteral("유지관리 업체리스트"), sheet), QStringLiteral("BtnVendorList"));
        BtnCustomerList->setChecked(true);
        kinds->addWidget(BtnCustomerList);
        kinds->addWidget(BtnVendorList);
        kinds->addStretch(1);
        layout->addLayout(kinds);
        auto* body = new QHBoxLayout;
        body->addWidget(grid, 3);
        auto* right = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        LblCustomerName = Named(new QLabel(sheet), QStringLiteral("LblCustomerName"));
        BtnCustomerSubEdit = NewButton(sheet, QStringLiteral("BtnCustomerSubEdit"), QStringLiteral("Add"));
        BtnCustomerSubEdit->setToolTip(QStringLiteral("Add"));
        BtnCustomerSubDelete = NewButton(sheet, QStringLiteral("BtnCustomerSubDelete"), QStringLiteral("Delete"));
        BtnCustomerSubDelete->setEnabled(false);
        BtnToExcelCust = NewButton(sheet, QStringLiteral("BtnToExcelCust"), QStringLiteral("Excel"));
        head->addWidget(LblCustomerName, 1);
        head->addWidget(BtnCustomerSubEdit);
        head->addWidget(BtnCustomerSubDelete);
        head->addWidget(BtnToExcelCust);
        right->addLayout(head);
        PageCustomer = Named(new QTabWidget(sheet), QStringLiteral("PageCustomer"));
        // Both detail grids are made without a parent, because adding them to the tab widget makes
        // it their owner.
        GridCustomerStaff = Named(new TStringGrid, QStringLiteral("GridCustomerStaff"));
        GridInstallPosition = Named(new TStringGrid, QStringLiteral("GridInstallPosition"));
        PageCustomer->addTab(GridCustomerStaff, QStringLiteral("직원정보"));
        PageCustomer->addTab(GridInstallPosition, QStringLiteral("설치위치 정보"));
        right->addWidget(PageCustomer, 1);
        body->addLayout(right, 2);
        layout->addLayout(body, 1);
        break;
    }
    case TBasicPage::Equipment:
        GridEquipment = grid;
        EditTabEquipment = edit;
        TabSetEquipment = tabs;
        Label5 = counter;
        layout->addWidget(grid, 1);
        break;
    case TBasicPage::Item: {
        GridItem = grid;
        EditTabItem = edit;
        TabSetItem = tabs;
        Label6 = counter;
        auto* filters = new QHBoxLayout;
        StockGroup = new QButtonGroup(sheet);
        StockGroup->setExclusive(true);
        BtnStockAll = NewButton(sheet, QStringLiteral("BtnStockAll"), QStringLiteral("전체"));
        BtnStockLessZero = NewButton(sheet, QStringLiteral("BtnStockLessZero"), QStringLiteral("재고 <= 0"));
        BtnStockMoreZero = NewButton(sheet, QStringLiteral("BtnStockMoreZero"), QStringLiteral("재고 > 0"));
        BtnStockLessBase = NewButton(sheet, QStringLiteral("BtnStockLessBase"), QStringLiteral("재고< 안전재고"));
        BtnStockMoreBase = NewButton(sheet, QStringLiteral("BtnStockMoreBase"), QStringLiteral("재고 >= 안전재고"));
        int id = 0;
        for (QPushButton* b : {BtnStockAll, BtnStockLessZero, BtnStockMoreZero, BtnStockLessBase, BtnStockMoreBase}) {
            b->setCheckable(true);
            // The ids run from 0 to 4 in the order of this list: all, stock at most zero, stock
            // above zero, below the safety stock, at least the safety stock. CurrentFilter casts
            // the id straight to TStockFilter, so a button moved here needs its enumerator moved
            // too.
            StockGroup->addButton(b, id++);
            filters->addWidget(b);
        }
        BtnStockAll->setChecked(true);
        filters->addStretch(1);
        ProgressBar1 = Named(new QProgressBar(sheet), QStringLiteral("ProgressBar1"));
        ProgressBar1->setVisible(false);
        filters->addWidget(ProgressBar1);
        BtnItemSave = NewButton(sheet, QStringLiteral("BtnItemSave"), QStringLiteral("변경된 재고량 저장"));
        BtnItemSave->setEnabled(false);
        filters->addWidget(BtnItemSave);
        layout->addLayout(filters);
        layout->addWidget(grid, 1);
        // Only the stock column is edited, and an edit enables the save.
        grid->SetOptions(grid->Options() | goEditing);
        // Text changes during a filling are left out by the flag, so the save button lights up for
        // what the user typed and not for rows being loaded.
        connect(grid, &TStringGrid::SetEditText, this, [this](int, int, const QString&) {
            if (!isDrawingState) BtnItemSave->setEnabled(true);
        });
        break;
    }
    }
    // Added after the switch so that the pager lands below the grid, which each case has put into
    // the layout before.
    layout->addLayout(pager);

    // The bar reports -1 for a click beside its tabs, which is ignored. The tab is made current
    // before drawing, because DrawPage takes the page number from the bar. NewQry is false, so the
    // count and the tabs stay as they are.
    connect(tabs, &QTabBar::tabBarClicked, this, [this, page, tabs](int index) {
        if (isDrawingState || index < 0) return;
        tabs->setCurrentIndex(index);
        DrawPage(page, false, QString());
    });
    connect(grid, &TStringGrid::FixedCellClick, this, [this, page](int col, int row) {
        if (row == 0) HeaderClick(page, col);
    });
    // Runs when another cell is about to be selected. It notes the move for the mouse handler,
    // allows editing only while the cell lies in the stock column, and leaves the counter and the
    // contact pane for later.
    connect(grid, &TStringGrid::SelectCell, this, [this, page, grid](int ACol, int ARow, bool& CanSelect) {
        if (isDrawingState) return;
        m_afterSelect = true;
        if (page == TBasicPage::Item) {
            const bool stock = ACol == Col_Stock;
            TGridOptions o = grid->Options();
            if (stock) o |= goEditing;
            else o &= ~TGridOptions(goEditing);
            grid->SetOptions(o);
        }
        Q_UNUSED(CanSelect);
        // Waits until the event loop runs again: the move is not yet made while CanSelect is open,
        // and ShowCounter reads the grid's current row. The target row is carried along for the
        // contact pane. With the window as context, the call is dropped if the window is gone by
        // then.
        QTimer::singleShot(0, this, [this, page, ARow] {
            ShowCounter(page);
            if (page == TBasicPage::Customer) DrawGridCustomerSub(ARow);
        });
    });
    // Ctrl with a click marks rows in the SEL column. m_afterSelect tells whether this click also
    // moved the selection, and it is cleared on release so that the next click starts afresh.
    connect(grid, &TStringGrid::MouseUp, this, [this, grid](Qt::MouseButton, Qt::KeyboardModifiers mods, const QPoint&) {
        const int sel = TMyGridConf::GetSeqColOfGrid(FieldsOf(ActivePage()), QStringLiteral("SEL"));
        if ((mods & Qt::ControlModifier) && sel >= 0) {
            // A click that moved to another cell toggles the marks of the selection; a click on
            // the cell already current changes only the mark of that row.
            if (m_afterSelect) TMyGrid::GridToggleCheckSel(grid, sel);
            else TMyGrid::GridCheckCellClick(grid, sel, grid->Row(), sel);
        }
        m_afterSelect = false;
    });
    // A double click is the same as the edit button, including its check of the rights and its
    // warning when no row is current.
    connect(grid, &TStringGrid::DblClick, this, [this] { BtnNewClick(BtnEdit); });
    connect(grid, &TStringGrid::DrawCell, this, [this, page, grid](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        TMyGrid::GridDrawCellEx(grid, ACol, ARow, rect, state, TMyGridConf::GetFieldTypeAsGrid(FieldsOf(page), ACol),
                                page == TBasicPage::Item && ACol == Col_Stock, false, false);
    });
    return sheet;
}

// Any index other than 1 or 2 means the customer page, and so does a missing tab control, so
// callers get a valid page even while the window is being built.
TBasicPage TFormBasic::ActivePage() const
{
    const int i = PageControl ? PageControl->currentIndex() : 0;
    return i == 1 ? TBasicPage::Equipment : i == 2 ? TBasicPage::Item : TBasicPage::Customer;
}

TStringGrid* TFormBasic::GridOf(TBasicPage page) const
{
    return page == TBasicPage::Customer ? GridCustomer : page == TBasicPage::Equipment ? GridEquipment : GridItem;
}

QTabBar* TFormBasic::TabsOf(TBasicPage page) const
{
    return page == TBasicPage::Customer ? TabSetClient : page == TBasicPage::Equipment ? TabSetEquipment : TabSetItem;
}

QLineEdit* TFormBasic::PageSizeEditOf(TBasicPage page) const
{
    return page == TBasicPage::Customer ? EditTabClient : page == TBasicPage::Equipment ? EditTabEquipment : EditTabItem;
}

QLabel* TFormBasic::CounterOf(TBasicPage page) const
{
    return page == TBasicPage::Customer ? LblDataCNT : page == TBasicPage::Equipment ? Label5 : Label6;
}

TMyGridTitles& TFormBasic::FieldsOf(TBasicPage page)
{
    return page == TBasicPage::Customer ? GridFields : page == TBasicPage::Equipment ? GridEquipmentFields : GridItemFields;
}

int TFormBasic::RightsCell(TBasicPage page)
{
    return page == TBasicPage::Customer    ? TMasterRights::Customer
           : page == TBasicPage::Equipment ? TMasterRights::Equipment
                                           : TMasterRights::Item;
}

// Gives the rows per page and writes a corrected value back into the field. ShowCounter calls
// BasicPageSize itself instead, so that merely showing the position does not change what the user
// is typing.
int TFormBasic::PageSize(TBasicPage page)
{
    QLineEdit* edit = PageSizeEditOf(page);
    bool corrected = false;
    const int size = BasicPageSize(edit->text(), &corrected);
    // A page size that is not a positive number pages nothing; the default
    // takes its place, visibly.
    if (corrected) edit->setText(QString::number(size));
    return size;
}

// Collects the filters as the controls show them now. The words of the search are not among them,
// because DrawPage has to turn them into a condition with the help of the query's own columns.
TBasicFilter TFormBasic::CurrentFilter() const
{
    TBasicFilter f;
    f.page = ActivePage();
    f.vendors = BtnVendorList->isChecked();
    f.group1 = GroupValue(EditGroup1);
    f.group2 = GroupValue(EditGroup2);
    // checkedId is -1 when no button is checked; the lower bound turns that into 0, the filter for
    // all items.
    if (f.page == TBasicPage::Item) f.stock = TStockFilter(std::max(0, StockGroup->checkedId()));
    return f;
}

void TFormBasic::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. The list is still there then and is not read again.
    if (event->spontaneous()) return;
    FillComboBox();
    DrawGrid();
}

void TFormBasic::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this);
    QWidget::closeEvent(event);
}

// The argument has no effect: this is a new query of the page shown, starting on its first page.
void TFormBasic::DrawGrid(bool)
{
    DrawPage(ActivePage(), true, QString());
}

void TFormBasic::DrawGridCustomer(bool NewQry, const QString& KeyValue)
{
    DrawPage(TBasicPage::Customer, NewQry, KeyValue);
}

void TFormBasic::DrawGridEquipment(bool NewQry, const QString& KeyValue)
{
    DrawPage(TBasicPage::Equipment, NewQry, KeyValue);
}

// The key is not used, because DrawPage has no single-row refresh for items; the current page is
// read as a whole instead.
void TFormBasic::DrawGridItem(bool NewQry, const QString&)
{
    DrawPage(TBasicPage::Item, NewQry, QString());
}

// Fills a page in one of three ways. With NewQry it starts a new list on page one and settles the
// count and the tabs. Without it and without a key it reads the current page again, as after a
// click on a page tab. With a key, on the customer and equipment pages, it refreshes or adds that
// single row, provided that the grid already has its columns. The counter and the customer's
// contacts are brought up to date in all three cases.
void TFormBasic::DrawPage(TBasicPage page, bool NewQry, const QString& KeyValue)
{
    if (!My) return;
    TStringGrid* grid = GridOf(page);
    QTabBar* tabs = TabsOf(page);
    TMyGridTitles& fields = FieldsOf(page);
    if (!My->beAuthorizeRead(RightsCell(page))) {
        // Keeps one blank row under the titles and clears it, so that no data of an earlier
        // filling stays visible to a user without the right to read.
        grid->SetRowCount(grid->FixedRows() + 1);
        TMyGrid::GridClearRows(grid, grid->FixedRows());
        TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, this);
        return;
    }
    // One connection to the settings file serves the layouts of a first filling
    // (the page's grid and the contact grid beside it).
    std::optional<TConnectionHold> settings;
    // The hold lasts to the end of the method, so it also covers the contact grid that
    // DrawGridCustomerSub lays out further down. Later fillings read no layout and take no hold.
    if (FDINI && (!m_laidOut[int(page)] || (page == TBasicPage::Customer && GridSubFields.empty())))
        settings.emplace(&FDINI->DBReg);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    isDrawingState = true;
    QString error;
    bool ok = true;
    // The loop runs once and only serves as a target for break: whichever step ends the work, the
    // lines after it lower the flag and restore the cursor.
    do {
        TBasicFilter filter = CurrentFilter();
        filter.page = page;
        // A query without the words is built first, because GetFilterStr needs its select text to
        // form the condition. The query that is run, q, is built again below with the condition in
        // the filter.
        const TBasicQuery base = BasicQuery(filter);
        // The complete answer of a search answers the words of its first answer.
        const QString words = m_completeSearch ? m_completeText : EditFilter->text();
        bool firstAnswer = false;
        if (!words.trimmed().isEmpty()) {
            const QStringList searched = SearchedFields();
            // A new search shows at once the rows whose code or name starts
            // with a word (found through the indexes); the search in every
            // listed column completes the list once that page is painted.
            if (NewQry && KeyValue.isEmpty() && !m_completeSearch)
                filter.wordCondition = BasicFirstAnswerCondition(page, searched, words, My->Deliminater, filter.wordParams);
            // An empty condition means that no quick search was made or possible, and the full
            // search then runs at once. Only a real first answer is followed by a second, complete
            // one.
            firstAnswer = !filter.wordCondition.isEmpty();
            if (!firstAnswer) filter.wordCondition = TMyTables::GetFilterStr(base.select, searched, words);
        }
        const TBasicQuery q = BasicQuery(filter);
        const int size = PageSize(page);
        if (!KeyValue.isEmpty() && page != TBasicPage::Item && !fields.empty()) {
            QSqlQuery rows;
            // A failed query leaves ok false, and its error is shown after the loop. The
            // assignment inside the test is intended.
            if (!(ok = SelectBasicRow(rows, q, KeyValue, &error))) break;
            const int keyCol = TMyGridConf::GetSeqColOfGrid(fields, q.keyField);
            // If no row came back for the key, the grid stays as it is and no error is raised.
            if (keyCol < 0 || !rows.next()) break;
            int row = -1;
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
                if (grid->Cells(keyCol, r).trimmed() == KeyValue) {
                    row = r;
                    break;
                }
            if (row < 0) {
                // The record is not in the grid yet. An empty grid still has its one blank row,
                // which is used first; otherwise a row is inserted at the end of the list.
                row = TMyGrid::GridHasRowData(grid) == 0 ? grid->FixedRows()
                                                          : TMyGrid::GridInsertRow(grid, true, grid->RowCount() - 1);
                if (grid->RowCount() <= row) grid->SetRowCount(row + 1);
            }
            My->GridAddRowData(grid, fields, rows, row, true);
            break;
        }
        if (NewQry) {
            // A new list starts again on its first page.
            const bool blocked = tabs->blockSignals(true);
            tabs->setCurrentIndex(0);
            tabs->blockSignals(blocked);
            // The edits still in the grid are lost when new rows replace them, so there is nothing
            // left to save.
            if (page == TBasicPage::Item) BtnItemSave->setEnabled(false);
        }
        // The header's sort mark names a column of this grid's own list.
        QString sortField;
        bool desc = false;
        QChar mark;
        if (!fields.empty()) {
            const QString s = TMyGridConf::GetSetGridSortField(grid, fields, QString()).trimmed();
            desc = s.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
            // The sort setting is a field name, perhaps followed by " DESC". "COMPNAME DESC" loses
            // its last 5 characters and gives COMPNAME with desc set; "COMPNAME" stays whole and
            // sorts upwards.
            sortField = desc ? s.left(s.size() - 5).trimmed() : s;
            mark = desc ? QChar(0x25B2) : QChar(0x25BC);
        }
        QSqlQuery rows;
        // A tab bar without tabs reports -1 as its current index, which has to count as the first
        // page.
        if (!(ok = SelectBasicPage(rows, q, size, std::max(0, tabs->currentIndex()), sortField, desc, &error))) break;
        // The page's columns never change between fillings: the layout (stored
        // setup, labels, widths) is read once and again only after the column setup.
        const bool layOut = !m_laidOut[int(page)] || int(fields.size()) != rows.record().count();
        // The column count is compared too: if the query brings another number of columns than the
        // stored titles describe, the layout is made anew, as cells would otherwise land under the
        // wrong titles.
        if (layOut) {
            fields.assign(size_t(rows.record().count()), TMyGridTitle());
            My->GridFieldsInit(grid, fields);
            My->DrawGridNewTitle(this, grid, rows, fields, q.labelTables, q.hidden, q.keys, &error);
            // Trouble with the titles does not count as a failed filling. Its text is dropped so
            // that it cannot appear under a later error.
            error.clear();
            m_laidOut[int(page)] = true;
        } else {
            My->GridClearRows(grid, grid->FixedRows());
            grid->SetRowCount(grid->FixedRows() + 1);
        }
        // One page is at most a few thousand rows: filled without the please-wait window.
        My->ApplyGridData(grid, fields, rows, true, false);
        if (NewQry) {
            // The count decides the page tabs. A first page that is not full
            // holds the whole list, so its rows are the count; a full one
            // shows first and its count follows (no tabs until then).
            const int shown = TMyGrid::GridHasRowData(grid);
            // With 1000 rows per page, 340 rows are the whole list and the count is known without
            // a query. With 1000 rows shown there may be more, so this number stands only until
            // PostCount brings the real one.
            RecCNT = shown;
            SetPageTabs(tabs, BasicPageCount(RecCNT, size));
            if (firstAnswer) {
                const QString text = words;
                // The job repeats the search in all the chosen columns with the words kept here,
                // even if the user has typed something else since. While m_completeSearch is set,
                // DrawPage makes no quick answer, so the second filling does not post a third.
                // Both members are reset at once, or the next search would use the old words.
                m_later->Post(int(page), [this, page, text] {
                    m_completeSearch = true;
                    m_completeText = text;
                    DrawPage(page, true, QString());
                    m_completeSearch = false;
                    m_completeText.clear();
                });
            } else if (shown >= size) {
                PostCount(page, q, size);
            } else {
                // The list is complete, so work still waiting for this page belongs to an earlier
                // list and must not overwrite this one.
                m_later->Drop(int(page));
            }
        }
        // Offers the columns of the page for searching, without SEL, which holds marks and no
        // data. It needs the titles and so comes after the layout.
        TMyTables::SelFilter(EditSelFilter, fields, {QStringLiteral("SEL")}, AllText());
        const int markedCol = sortField.isEmpty() ? -1 : TMyGridConf::GetSeqColOfGrid(fields, sortField);
        // The mark is added only when the titles have just been written. The other fillings leave
        // row 0 alone, and adding it there would pile up one mark after another.
        if (layOut && markedCol >= 0) grid->SetCells(markedCol, 0, mark + grid->Cells(markedCol, 0));
        // The column may have moved with the layout. The cell selection and the drawing compare
        // against this number to find the editable stock cells.
        if (page == TBasicPage::Item) Col_Stock = TMyGridConf::GetSeqColOfGrid(fields, QStringLiteral("STOCK"));
    } while (false);
    isDrawingState = false;
    QApplication::restoreOverrideCursor();
    ShowCounter(page);
    if (page == TBasicPage::Customer) DrawGridCustomerSub(-1);
    // The message comes last, when the busy cursor is gone and the flag is down, so the window
    // behind the dialog is back in its normal state.
    if (!ok) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

void TFormBasic::ShowCounter(TBasicPage page)
{
    TStringGrid* grid = GridOf(page);
    const qint64 size = BasicPageSize(PageSizeEditOf(page)->text());
    // The position in the whole list is the rows of the earlier pages plus the current grid row.
    // With 1000 rows per page, the third tab (index 2) and row 5, this gives 2005. Row 0 holds the
    // titles, so the first data row counts as 1.
    const qint64 pos = size * std::max(0, TabsOf(page)->currentIndex()) + std::max(0, grid->Row());
    const qint64 total = page == TBasicPage::Customer ? TMyGrid::GridHasRowData(grid) : RecCNT;
    // "…" while the count or the complete answer is still to come.
    CounterOf(page)->setText(QStringLiteral("%1 / %2").arg(pos).arg(total)
                             + (LaterWorkPending(page) ? QString(QChar(0x2026)) : QString()));
}

// Adds or removes tabs at the end until the number fits, so the captions stay 1, 2, 3 without
// gaps. It goes back to the first tab and is therefore meant for new lists only. A single page
// needs no tabs, and the bar is hidden.
void TFormBasic::SetPageTabs(QTabBar* tabs, int pages)
{
    const bool blocked = tabs->blockSignals(true);
    while (tabs->count() > pages) tabs->removeTab(tabs->count() - 1);
    while (tabs->count() < pages) tabs->addTab(QString::number(tabs->count() + 1));
    tabs->setCurrentIndex(0);
    tabs->blockSignals(blocked);
    tabs->setVisible(pages > 1);
}

// Counts the rows after the first page has been shown. The query and the size are copied into the
// job, as the caller's variables no longer exist when it runs. If the count fails, the tabs stay
// as they were and the error is shown.
void TFormBasic::PostCount(TBasicPage page, const TBasicQuery& q, int size)
{
    m_later->Post(int(page), [this, page, q, size] {
        qint64 n = 0;
        QString error;
        if (!CountBasic(q, n, &error)) {
            TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
            return;
        }
        // RecCNT is shared by the pages, so a count may be stored only while its own page is in
        // front.
        if (ActivePage() == page) RecCNT = n;
        SetPageTabs(TabsOf(page), BasicPageCount(n, size));
        ShowCounter(page);
    });
}

bool TFormBasic::LaterWorkPending() const
{
    return m_later->Pending();
}

bool TFormBasic::LaterWorkPending(TBasicPage page) const
{
    return m_later->Pending(int(page));
}

void TFormBasic::FinishLaterWork()
{
    m_later->Finish();
}

// Gives the field names to search in. The visible text of an entry is a label; the name is in its
// item data. Index 0 stands for "All" and yields the names of the other entries, so a list holding
// nothing but "All" gives an empty result.
QStringList TFormBasic::SearchedFields() const
{
    QStringList names;
    if (EditSelFilter->currentIndex() <= 0) {
        for (int i = 1; i < EditSelFilter->count(); ++i) names << EditSelFilter->itemData(i).toString();
    } else {
        names << EditSelFilter->itemData(EditSelFilter->currentIndex()).toString();
    }
    return names;
}

// A click on the title of SEL marks or unmarks the rows; on another column it sorts the rows
// already in the grid, without a new query.
void TFormBasic::HeaderClick(TBasicPage page, int col)
{
    if (isDrawingState) return;
    TStringGrid* grid = GridOf(page);
    const TMyGridTitles& fields = FieldsOf(page);
    const int sel = TMyGridConf::GetSeqColOfGrid(fields, QStringLiteral("SEL"));
    if (col == sel) {
        // The title cell itself stores the state: a "V" in it means that the rows were marked last
        // time, so this click clears them, and the reverse.
        const bool on = !grid->Cells(sel, 0).contains(QLatin1Char('V'));
        grid->SetCells(sel, 0, on ? QStringLiteral("V") : QString());
        TMyGrid::GridCheckAll(grid, on, sel);
        return;
    }
    const int kind = TMyGridConf::GetFieldTypeAsGrid(fields, col);
    int keyCol = -1;
    // Looks for a key column that is shown, as a field with a negative iSequence has no column.
    // With several keys the last one wins, and -1 is passed on if there is none.
    for (const TMyGridTitle& t : fields)
        if (t.isKeyField && t.iSequence >= 0) keyCol = t.iSequence;
    TMyGrid::GridSortByColumn(grid, col, kind == 1 || kind == 2, keyCol);
}

// Prepares the filters for the page shown without reading the group values, which FillGroupLists
// does when a list is opened. The previous state of isDrawingState is put back at the end, because
// the call may come from inside a drawing step.
void TFormBasic::FillComboBox()
{
    const TBasicPage page = ActivePage();
    const bool vendors = BtnVendorList->isChecked();
    const bool was = isDrawingState;
    isDrawingState = true;
    // The distinct values of a large table take a while to read: they are
    // read when a list is opened. Until then a list holds "All" and the value
    // chosen, which keeps filtering the page.
    const bool otherLists = int(page) != m_groupsPage || vendors != m_groupsVendors;
    // Values read for another page, or for the other kind of customer, no longer fit. The flag
    // only ever goes up here; FillGroupLists lowers it after a successful read.
    if (otherLists) m_groupsStale = true;
    m_groupsPage = int(page);
    m_groupsVendors = vendors;
    // A value chosen on another page or kind stays only where that list has it too.
    if (otherLists && (!GroupValue(EditGroup1).isEmpty() || !GroupValue(EditGroup2).isEmpty())) FillGroupLists();
    for (QComboBox* combo : {EditGroup1, EditGroup2}) {
        if (!m_groupsStale) break;
        const QString old = GroupValue(combo);
        const bool blocked = combo->blockSignals(true);
        combo->clear();
        combo->addItem(AllText());
        if (!old.isEmpty()) combo->addItem(old);
        // The last entry is the right one in both cases: with a chosen value the list has two
        // entries and index 1 is that value, without one it has a single entry and index 0 is
        // "All".
        combo->setCurrentIndex(combo->count() - 1);
        combo->blockSignals(blocked);
    }
    if (My) {
        const QString table = page == TBasicPage::Customer    ? QStringLiteral("CUSTOMER")
                              : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENT")
                                                              : QStringLiteral("ITEM");
        // The same two lists filter by GROUP1 and GROUP2 for customers but by CATEGORY and MAKER
        // for equipment and items, so their labels change with the page.
        const bool c = page == TBasicPage::Customer;
        LblGroup1->setText(My->GetDispFieldLabel(table, c ? QStringLiteral("GROUP1") : QStringLiteral("CATEGORY")));
        LblGroup2->setText(My->GetDispFieldLabel(table, c ? QStringLiteral("GROUP2") : QStringLiteral("MAKER")));
    }
    const bool blocked = EditSelFilter->blockSignals(true);
    EditSelFilter->clear();
    EditSelFilter->addItem(AllText());
    EditSelFilter->blockSignals(blocked);
    isDrawingState = was;
}

// Reads the values of both lists and selects the earlier text again. It returns at once while the
// lists are current, so opening them repeatedly costs no query. Signals are blocked because
// clearing a list changes its current entry.
void TFormBasic::FillGroupLists()
{
    if (!m_groupsStale) return;
    const bool was = isDrawingState;
    isDrawingState = true;
    QStringList g1, g2;
    QString error;
    const bool ok = BasicGroupValues(ActivePage(), BtnVendorList->isChecked(), g1, g2, &error);
    for (auto [combo, values] : {std::make_pair(EditGroup1, g1), std::make_pair(EditGroup2, g2)}) {
        const QString old = combo->currentText();
        const bool blocked = combo->blockSignals(true);
        combo->clear();
        combo->addItem(AllText());
        combo->addItems(values);
        TMyTables::Reselect(combo, old, 0);
        combo->blockSignals(blocked);
    }
    // After a failed read the lists stay marked as stale, and the next opening tries again.
    m_groupsStale = !ok;
    isDrawingState = was;
    if (!ok) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

// Shows the contacts of one customer row; a row below 1, such as the -1 DrawPage passes, stands
// for the current row. If the row is outside the grid or has no code, the heading goes blank and
// the query runs with an empty code, so that the contacts of the previous customer do not stay on
// screen.
void TFormBasic::DrawGridCustomerSub(int ARow)
{
    if (!My) return;
    const int row = ARow < 1 ? GridCustomer->Row() : ARow;
    const int codeCol = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("CUSTOMERCODE"));
    const int nameCol = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("COMPNAME"));
    QString code, name;
    if (codeCol >= 0 && row >= GridCustomer->FixedRows() && row < GridCustomer->RowCount()) {
        code = GridCustomer->Cells(codeCol, row).trimmed();
        if (nameCol >= 0) name = GridCustomer->Cells(nameCol, row);
    }
    LblCustomerName->setText(code.isEmpty() ? QString() : code + QStringLiteral(", ") + name);
    QSqlQuery rows;
    QString error;
    if (!SelectCustomerContacts(rows, code, &error)) return;
    // Empty titles mean the first filling, which also lays the grid out. Later ones keep the
    // columns and only clear the rows down to one blank one.
    if (GridSubFields.empty()) {
        GridSubFields.assign(size_t(rows.record().count()), TMyGridTitle());
        My->GridFieldsInit(GridCustomerStaff, GridSubFields);
        // The contact grid's setup is kept under the main window's name.
        QWidget owner;
        owner.setObjectName(QStringLiteral("FormMain"));
        My->DrawGridNewTitle(&owner, GridCustomerStaff, rows, GridSubFields,
                             {QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF")}, {QStringLiteral("IINDEX")},
                             {QStringLiteral("IINDEX")}, &error);
    } else {
        My->GridClearRows(GridCustomerStaff, GridCustomerStaff->FixedRows());
        GridCustomerStaff->SetRowCount(GridCustomerStaff->FixedRows() + 1);
    }
    My->ApplyGridData(GridCustomerStaff, GridSubFields, rows, true, false);
}

// Called by the customer and item editors through the hooks set in the constructor. NewQry is
// false, so the user stays on the same page tab: items are read again as a page, the others only
// in the row with the given code.
void TFormBasic::ApplyChangedGrid(const QString& KeyValue)
{
    const TBasicPage page = ActivePage();
    if (page == TBasicPage::Item) DrawPage(page, false, QString());
    else DrawPage(page, false, KeyValue.trimmed());
}

// Gives the codes a command works on. Marked rows win over the current row, which counts only if
// nothing is marked; blank codes are skipped. Through marked the caller learns which case applied,
// and BtnDeleteClick uses it to decide how to refresh. An empty result means that there is nothing
// to work on.
QStringList TFormBasic::ChosenCodes(bool* marked) const
{
    const TBasicPage page = ActivePage();
    TStringGrid* grid = GridOf(page);
    const TMyGridTitles& fields = page == TBasicPage::Customer    ? GridFields
                                  : page == TBasicPage::Equipment ? GridEquipmentFields
                                                                  : GridItemFields;
    const QString keyField = page == TBasicPage::Customer    ? QStringLiteral("CUSTOMERCODE")
                             : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENTCODE")
                                                             : QStringLiteral("ITEMCODE");
    const int sel = TMyGridConf::GetSeqColOfGrid(fields, QStringLiteral("SEL"));
    const int col = TMyGridConf::GetSeqColOfGrid(fields, keyField);
    QStringList codes;
    if (marked) *marked = false;
    if (col < 0 || TMyGrid::GridHasRowData(grid) == 0) return codes;
    if (sel >= 0 && TMyGrid::GridCountChecked(grid, sel) > 0) {
        if (marked) *marked = true;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (grid->Cells(sel, r) == QLatin1String("V") && !grid->Cells(col, r).trimmed().isEmpty())
                codes << grid->Cells(col, r).trimmed();
    } else if (grid->Row() >= grid->FixedRows()) {
        const QString c = grid->Cells(col, grid->Row()).trimmed();
        if (!c.isEmpty()) codes << c;
    }
    return codes;
}

// ---------------------------------------------------------------- commands

void TFormBasic::BtnNewClick(QPushButton* sender)
{
    if (!My) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeWrite(RightsCell(page), true)) return;
    bool marked = false;
    const QStringList codes = ChosenCodes(&marked);
    // The editors take one record, so only the first of several marked codes is used. New needs no
    // code and therefore passes the test below even with an empty list.
    const QString current = codes.isEmpty() ? QString() : codes.first();
    if (sender != BtnNew && current.isEmpty()) {
        TMessages::Show(My->msgs[TSharedMsg::NoSelect], TMsgKind::Warning, this);
        return;
    }
    const QString caption = PageControl->tabText(PageControl->currentIndex());
    if (page == TBasicPage::Customer) {
        if (!FormCustomer) FormCustomer = new TFormCustomer;
        FormCustomer->setWindowTitle(caption);
        if (sender == BtnCopy) {
            // asCopy receives only the code, so the calling window and the kind of customer are
            // set beforehand; OpenCustomer takes both as arguments.
            FormCustomer->CallForm = objectName();
            FormCustomer->isCustomer = !BtnVendorList->isChecked();
            FormCustomer->asCopy(current);
        } else {
            FormCustomer->OpenCustomer(objectName(), sender == BtnNew ? QString() : current, !BtnVendorList->isChecked(),
                                       FormCustomer->TabSheetCustomer);
            if (FormCustomer->isMinimized()) FormCustomer->showNormal();
            else FormCustomer->show();
        }
    } else {
        // Equipment and items share one editor, and this flag tells it which of them it handles.
        const bool equipment = page == TBasicPage::Equipment;
        if (!FormItem) FormItem = new TFormItem;
        FormItem->setWindowTitle(caption);
        if (sender == BtnCopy) {
            FormItem->CallForm = objectName();
            FormItem->asCopy(current, equipment);
        } else {
            FormItem->OpenItem(objectName(), sender == BtnNew ? QString() : current, equipment);
            FormItem->RegItem(equipment);
        }
    }
    // An edit can bring a group value that the lists do not know yet. They are cut down to "All"
    // and the chosen value and read again when next opened.
    m_groupsStale = true;
    FillComboBox();
}

void TFormBasic::BtnDeleteClick()
{
    if (!My) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeDelete(RightsCell(page), true)) return;
    bool marked = false;
    const QStringList codes = ChosenCodes(&marked);
    if (codes.isEmpty()) {
        TMessages::Show(My->msgs[TSharedMsg::NoSelect], TMsgKind::Warning, this);
        return;
    }
    if (!TMessages::AskYesNo(My->msgs[TSharedMsg::AskDelete], this)) return;
    QString error;
    if (!SoftDeleteMasters(page, codes, &error)) {
        TMessages::Show(error, TMsgKind::Warning, this);
        return;
    }
    // Marked rows can lie anywhere in the list, so it is read again from its first page. A single
    // deleted row is just taken out of the grid, which keeps the user's place; the contacts and
    // the counter then follow the row that is current now.
    if (marked) {
        DrawGrid();
    } else {
        TStringGrid* grid = GridOf(page);
        TMyGrid::GridDeleteRow(grid, grid->Row());
        if (page == TBasicPage::Customer) DrawGridCustomerSub(-1);
        ShowCounter(page);
    }
}

// Bringing records back asks for the right to delete, the same as removing them. The list is read
// again only if the dialog reports a change.
void TFormBasic::BtnUndeleteClick()
{
    if (!My) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeDelete(RightsCell(page), true)) return;
    const int kind = page == TBasicPage::Customer    ? TUndeleteKind::Customers
                     : page == TBasicPage::Equipment ? TUndeleteKind::Equipment
                                                     : TUndeleteKind::Items;
    bool changed = false;
    // If the OpenUndelete hook is set, it takes the place of the dialog and reports the change
    // through its second argument.
    if (OpenUndelete) {
        OpenUndelete(kind, changed);
    } else {
        if (!FormUndelete) FormUndelete = new TFormUndelete;
        // The dialog is kept between calls, so the result of the last one has to be cleared before
        // it opens. exec returns when it is closed, and only then is the flag read.
        FormUndelete->Changed = false;
        FormUndelete->OpenKind(kind);
        if (FormUndelete->isMinimized()) FormUndelete->showNormal();
        FormUndelete->exec();
        changed = FormUndelete->Changed;
    }
    if (changed) DrawGrid();
}

// Changes the code of the current row only; marks are ignored, as a new code can belong to one
// record.
void TFormBasic::BtnCodeTransClick()
{
    if (!My) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeWrite(RightsCell(page), true)) return;
    TStringGrid* grid = GridOf(page);
    const TMyGridTitles& fields = FieldsOf(page);
    const QString keyField = page == TBasicPage::Customer    ? QStringLiteral("CUSTOMERCODE")
                             : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENTCODE")
                                                             : QStringLiteral("ITEMCODE");
    const int col = TMyGridConf::GetSeqColOfGrid(fields, keyField);
    const int row = grid->Row();
    if (col < 0 || TMyGrid::GridHasRowData(grid) == 0 || row < grid->FixedRows()) return;
    const QString oldCode = grid->Cells(col, row).trimmed();
    if (oldCode.isEmpty()) return;
    QString newCode;
    if (AskNewCode) {
        newCode = AskNewCode(oldCode);
    } else {
        newCode = QInputDialog::getText(this, QApplication::applicationName(), My->msgs[TSharedMsg::InputCode],
                                        QLineEdit::Normal, oldCode);
    }
    // A cancelled input dialog returns an empty text, so this also covers cancelling. A code that
    // differs only by surrounding blanks counts as unchanged.
    if (newCode.trimmed().isEmpty() || newCode.trimmed() == oldCode) return;
    bool duplicate = false;
    QString error;
    if (!ChangeMasterCode(page, oldCode, newCode, &duplicate, &error)) {
        // A code already in use is something the user can correct and gives a warning; other
        // failures are shown as errors. In both cases the grid keeps the old code.
        TMessages::Show(error, duplicate ? TMsgKind::Warning : TMsgKind::Error, this);
        return;
    }
    // The cell gets the code in its normal form and not as typed, because other commands read it
    // back from the grid as the key of the record.
    grid->SetCells(col, row, page == TBasicPage::Customer ? NormalCustomerCode(newCode) : NormalItemCode(newCode));
    if (page == TBasicPage::Customer) DrawGridCustomerSub(row);
}

void TFormBasic::BtnFromExcelClick()
{
    if (!My) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeWrite(RightsCell(page), true)) return;
    TFormImportData dlg(this);
    const QString help = PageControl->tabText(PageControl->currentIndex());
    switch (page) {
    case TBasicPage::Customer:
        // The type value given to the import decides where the rows will belong: 101 for
        // maintenance vendors and 102 for customers, following the radio button. The other pages
        // pass 50 for equipment and 1 for items.
        dlg.RixImportExcel({QStringLiteral("CUSTOMER")}, QStringLiteral("COMPTYPE"),
                           BtnVendorList->isChecked() ? QStringLiteral("101") : QStringLiteral("102"),
                           {QStringLiteral("CODE"), QStringLiteral("NAME")},
                           {QStringLiteral("COMPTYPE"), QStringLiteral("STATUS"), QStringLiteral("WRITER")}, help, false);
        break;
    case TBasicPage::Equipment:
        dlg.RixImportExcel({QStringLiteral("EQUIPMENT")}, QStringLiteral("TYPE"), QStringLiteral("50"),
                           {QStringLiteral("CODE"), QStringLiteral("NAME")},
                           {QStringLiteral("TYPE"), QStringLiteral("SAFETYSTOCK"), QStringLiteral("CSMINSOUNIT"),
                            QStringLiteral("UNIT"), QStringLiteral("VOLUME"), QStringLiteral("VOLUMEUNIT"),
                            QStringLiteral("WEIGHT"), QStringLiteral("WEIGHTUNIT"), QStringLiteral("LEADTIME"),
                            QStringLiteral("PURCHASECURR"), QStringLiteral("PRICECURR"), QStringLiteral("STATUS")},
                           help, false);
        break;
    case TBasicPage::Item:
        dlg.RixImportExcel({QStringLiteral("ITEM")}, QStringLiteral("TYPE"), QStringLiteral("1"),
                           {QStringLiteral("CODE"), QStringLiteral("NAME")},
                           {QStringLiteral("TYPE"), QStringLiteral("CSMINSOUNIT"), QStringLiteral("UNIT"),
                            QStringLiteral("VOLUME"), QStringLiteral("VOLUMEUNIT"), QStringLiteral("WEIGHT"),
                            QStringLiteral("WEIGHTUNIT"), QStringLiteral("PURCHASECURR"), QStringLiteral("PRICECURR"),
                            QStringLiteral("STATUS")},
                           help, false);
        break;
    }
    // Closing the import without adding anything leaves the list and the user's place in it alone.
    if (dlg.isInsertData) DrawGrid();
}

// Collects the rows of the item grid, hands them to SaveStockEdits together with the quantity
// loaded and the quantity now shown, and reads the list again after success. It goes through all
// filled rows of this page, since the grid does not record which ones were edited.
void TFormBasic::BtnItemSaveClick()
{
    if (!My) return;
    TStringGrid* grid = GridItem;
    const TMyGridTitles& f = GridItemFields;
    const int cIndex = TMyGridConf::GetSeqColOfGrid(f, QStringLiteral("IINDEX"));
    const int cCode = TMyGridConf::GetSeqColOfGrid(f, QStringLiteral("ITEMCODE"));
    const int cQty = TMyGridConf::GetSeqColOfGrid(f, QStringLiteral("QTY"));
    const int cStock = TMyGridConf::GetSeqColOfGrid(f, QStringLiteral("STOCK"));
    const int cUnit = TMyGridConf::GetSeqColOfGrid(f, QStringLiteral("UNIT"));
    // Without these columns the rows cannot be identified or compared. UNIT is optional and is
    // left empty below when the grid lacks it.
    if (cIndex < 0 || cCode < 0 || cQty < 0 || cStock < 0) return;
    // Closes an open cell editor before the cells are read.
    if (grid->EditorMode()) grid->SetEditorMode(false);
    std::vector<TStockEdit> edits;
    const int rows = TMyGrid::GridHasRowData(grid);
    for (int r = grid->FixedRows(); r < grid->FixedRows() + rows; ++r) {
        TStockEdit e;
        bool ok = false;
        e.iIndex = grid->Cells(cIndex, r).trimmed().toInt(&ok);
        // A failed conversion gives 0, which could pass for a real index, so -1 marks a row
        // without one.
        if (!ok) e.iIndex = -1;
        e.itemCode = grid->Cells(cCode, r).trimmed();
        e.unit = cUnit >= 0 ? grid->Cells(cUnit, r).trimmed() : QString();
        // QTY keeps the quantity as it was loaded, while the user edits STOCK. A row loaded with
        // 10 and changed to 12 therefore arrives with loadedQty 10 and newQty 12.
        e.loadedQty = CellNumber(grid->Cells(cQty, r));
        e.newQty = CellNumber(grid->Cells(cStock, r));
        edits.push_back(e);
    }
    grid->BeginUpdate();
    // Five rows give a range of 0 to 8. One row would give 0 to 0, which Qt shows as an endless
    // busy bar, and no rows would give a negative end; the lower bound of 1 avoids both.
    ProgressBar1->setRange(0, std::max(1, 2 * int(edits.size()) - 2));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QString error;
    const bool ok = SaveStockEdits(
        edits,
        [this] {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            // Lets the bar repaint during the save but holds back mouse and keyboard input, so
            // that no second command can start while the rows are being written.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    grid->EndUpdate();
    ProgressBar1->setVisible(false);
    if (!ok) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        // Returns without redrawing: the typed quantities stay in the grid and the button stays
        // enabled, so the user can try again.
        return;
    }
    // Reading the list again also renews QTY, so the next save compares with the stored quantities
    // and not with those from before this one.
    DrawPage(TBasicPage::Item, true, QString());
    BtnItemSave->setEnabled(false);
}

// Prints the customer grid under the customer right, whichever page is in front. The heading is
// the first group's text plus the filter, for example "All, Filter : Kim", and the total counts
// the rows in the grid, not those on other page tabs.
void TFormBasic::BtnPrintClick()
{
    if (!My || !DM) return;
    if (!My->beAuthorizeOutput(TMasterRights::Customer, true)) return;
    QString header = EditGroup1->currentText();
    if (!EditFilter->text().trimmed().isEmpty()) header += QStringLiteral(", Filter : ") + EditFilter->text().trimmed();
    DM->ReportPrint(GridCustomer, header,
                    QStringLiteral("Total: ") + QString::number(TMyGrid::GridHasRowData(GridCustomer)),
                    QStringLiteral("고객 리스트"), false);
}

void TFormBasic::BtnToExcelClick()
{
    if (!My || !DM) return;
    const TBasicPage page = ActivePage();
    if (!My->beAuthorizeOutput(RightsCell(page), true)) return;
    TStringGrid* g = GridOf(page);
    // The columns start at 1, so the first column of the grid is left out, while row 0 brings the
    // titles along. Only the rows loaded in the grid are exported.
    DM->ReportSendToExcel(g, 0, g->RowCount() - 1, 1, g->ColCount() - 1, true, QString(), true);
}

// Searches the rows already in the grid and runs no query of its own, unlike EditFilter, which
// selects the rows from the database.
void TFormBasic::BtnSearchClick()
{
    if (DM) DM->SearchToGrid(GridOf(ActivePage()), EditSearch->text(), false);
}

// Opens the own company's record in the ordinary customer editor, on its staff page or its main
// page. It asks for the right to write customers because the editor can change the record.
void TFormBasic::BtnOurCompanyClick(bool staffPage)
{
    if (!My || !My->beAuthorizeWrite(TMasterRights::Customer, true)) return;
    if (!FormCustomer) FormCustomer = new TFormCustomer;
    FormCustomer->OpenCustomer(objectName(), OwnCompanyCode(), true,
                               staffPage ? FormCustomer->TabSheetStaff : FormCustomer->TabSheetCustomer);
    if (FormCustomer->isMinimized()) FormCustomer->showNormal();
    else FormCustomer->show();
}
