/*
 * Runs the receivables window: it lists charges and payments by customer or by document and opens
 * the dialogs that record payments. A refresh starts at DrawGrid, which reads the controls through
 * Filter, fetches rows into members such as m_byCustomer, lays out the grid and then fills it from
 * those members. The customer grid's current row drives the detail grid below it. The two main
 * grids share GridMainFields, which fits only the one laid out last, so a page change must redraw.
 * isDrawingState keeps events raised by this work from starting another load.
 */
#include "accounting/UnitAccount.h"

#include "accounting/AccountKinds.h"
#include "accounting/AccountWidgets.h"
#include "accounting/UnitAccountDetail.h"
#include "core/MyTables.h"
#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The one kept window, or null while there is none; ShowAccount creates it and the destructor
// resets it.
TFormAccount* FormAccount = nullptr;

using namespace TAccountWidgets;

namespace {
constexpr int kRight = 24;   // the payments row of the rights editor

QToolButton* NewTool(QWidget* parent, const char* name, const QString& caption, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCheckable(checkable);
    return b;
}
// Caption of a table field; without My the field name itself stands in, so CUSTOMER and GROUP1
// give GROUP1.
QString Lbl(const char* table, const char* field)
{
    return My ? My->GetDispFieldLabel(QString::fromLatin1(table), QString::fromLatin1(field)) : QString::fromLatin1(field);
}
using TCols = std::vector<TAccountColumn>;
// Short builders for the column lists below. The string is the column's key in the grid titles, by
// which cells are later written and read back; the kind marks it as text, money or integer.
TAccountColumn T(const char* n) { return {QString::fromLatin1(n), TMyGridConf::dkText}; }
TAccountColumn M(const char* n) { return {QString::fromLatin1(n), TMyGridConf::dkMoney}; }
TAccountColumn I(const char* n) { return {QString::fromLatin1(n), TMyGridConf::dkInteger}; }
}

TFormAccount::TFormAccount(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The object name is also the section under which FormShow and closeEvent read and write the
    // window's setting, so renaming it loses what was stored.
    setObjectName(QStringLiteral("FormAccount"));
    setWindowTitle(QStringLiteral("입출금 관리"));
    resize(1100, 720);
    // Used by position: msgs[0] is the question asked before batch closing and msgs[1] the first
    // entry of the breakdown box. ApplyLocalLanguage is given the list below, so the order must
    // stay.
    msgs = {QStringLiteral("BatchClosing"), QStringLiteral("NotType")};

    // ---- filters
    auto* top = new QWidget(this);
    auto* g = new QGridLayout(top);
    g->setContentsMargins(6, 6, 6, 0);
    EditStartDate = DateBox(top, "EditStartDate");
    LblMBaseDay = Label(top, "LblMBaseDay", QStringLiteral("-"));
    EditEndDate = DateBox(top, "EditEndDate");
    BtnDay = NewTool(top, "BtnDay", QStringLiteral("Day"), true);
    BtnWeek = NewTool(top, "BtnWeek", QStringLiteral("Week"), true);
    BtnMonth = NewTool(top, "BtnMonth", QStringLiteral("Month"), true);
    BtnYear = NewTool(top, "BtnYear", QStringLiteral("Year"), true);
    m_periodButtons = new QButtonGroup(this);
    m_periodButtons->setExclusive(true);
    // The button ids are the period units handed to PeriodOf and MovePeriod: 0 day, 1 week, 2
    // month and 3 year. idClicked passes them straight to BtnDayClick, so an id and its unit must
    // stay the same number.
    m_periodButtons->addButton(BtnDay, 0);
    m_periodButtons->addButton(BtnWeek, 1);
    m_periodButtons->addButton(BtnMonth, 2);
    m_periodButtons->addButton(BtnYear, 3);
    BtnMonth->setChecked(true);
    BtnDatePrior = NewTool(top, "BtnDatePrior", QStringLiteral("<"), false);
    BtnDateNext = NewTool(top, "BtnDateNext", QStringLiteral(">"), false);
    ChkFilterPeriod = new QCheckBox(QStringLiteral("Active"), top);
    ChkFilterPeriod->setObjectName(QStringLiteral("ChkFilterPeriod"));
    ChkFilterPeriod->setChecked(true);
    EditStatus = new QComboBox(top);
    EditStatus->setObjectName(QStringLiteral("EditStatus"));
    EditStatus->addItems({QStringLiteral("Status Reception"), QStringLiteral("Status Closing")});
    EditCustomerGroup = new QComboBox(top);
    EditCustomerGroup->setObjectName(QStringLiteral("EditCustomerGroup"));
    EditGroup = new QComboBox(top);
    EditGroup->setObjectName(QStringLiteral("EditGroup"));
    LblCustomer = Label(top, "LblCustomer", QStringLiteral("Customer"));
    EditCustomer = new QLineEdit(top);
    EditCustomer->setObjectName(QStringLiteral("EditCustomer"));
    EditCustomer->setPlaceholderText(QStringLiteral("Code,Name"));
    BtnSearchCustomer = Button(top, "BtnSearchCustomer", QStringLiteral("..."));
    LblSummaryCase = Label(top, "LblSummaryCase", QString());
    EditSummaryType = new QComboBox(top);
    EditSummaryType->setObjectName(QStringLiteral("EditSummaryType"));
    EditSearch = new QLineEdit(top);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    BtnSearch = Button(top, "BtnSearch", QStringLiteral("Search"));
    ChkPurchase = new QCheckBox(QStringLiteral("Receipt"), top);
    ChkPurchase->setObjectName(QStringLiteral("ChkPurchase"));
    ChkSales = new QCheckBox(QStringLiteral("Installation"), top);
    ChkSales->setObjectName(QStringLiteral("ChkSales"));
    ChkSales->setChecked(true);
    ChkMaintenance = new QCheckBox(QStringLiteral("Maintenance"), top);
    ChkMaintenance->setObjectName(QStringLiteral("ChkMaintenance"));
    ChkMaintenance->setChecked(true);
    BtnRefresh = Button(top, "BtnRefresh", QStringLiteral("Refresh"));
    // Two rows: the period, status and kinds; then the customer, breakdown and search.
    auto* row1 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{EditStartDate, LblMBaseDay, EditEndDate, BtnDay, BtnWeek, BtnMonth,
                                                      BtnYear, BtnDatePrior, BtnDateNext, ChkFilterPeriod, EditStatus,
                                                      ChkPurchase, ChkSales, ChkMaintenance})
        row1->addWidget(w);
    row1->addStretch(1);
    row1->addWidget(BtnRefresh);
    auto* row2 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{EditCustomerGroup, EditGroup, LblCustomer, EditCustomer,
                                                      BtnSearchCustomer, LblSummaryCase, EditSummaryType})
        row2->addWidget(w);
    row2->addStretch(1);
    row2->addWidget(EditSearch);
    row2->addWidget(BtnSearch);
    g->addLayout(row1, 0, 0);
    g->addLayout(row2, 1, 0);

    // ---- commands
    auto* tools = new QWidget(this);
    BtnAccountDetail = Button(tools, "BtnAccountDetail", QStringLiteral("Payment / Detail"));
    BtnEdit = Button(tools, "BtnEdit", QStringLiteral("Edit"));
    BtnByAccurDay = new QRadioButton(QStringLiteral("By OccurDate"), tools);
    BtnByAccurDay->setObjectName(QStringLiteral("BtnByAccurDay"));
    BtnByAccurDay->setChecked(true);
    BtnByDepositDay = new QRadioButton(QStringLiteral("By DepositDay"), tools);
    BtnByDepositDay->setObjectName(QStringLiteral("BtnByDepositDay"));
    BtnApplyClosing = Button(tools, "BtnApplyClosing", QStringLiteral("Batch Closing"));
    BtnApplyClosing->setToolTip(QStringLiteral("If balance = 0 then Closing."));
    BtnReportPrint = Button(tools, "BtnReportPrint", QStringLiteral("Print"));
    BtnPrint = Button(tools, "BtnPrint", QStringLiteral("Grid print"));
    BtnToExcel = Button(tools, "BtnToExcel", QStringLiteral("Excel"));
    BtnGridAccountConf = Button(tools, "BtnGridAccountConf", QStringLiteral("Columns"));
    BtnHelp = Button(tools, "BtnHelp", QStringLiteral("Help"));
    BtnClose = Button(tools, "BtnClose", QStringLiteral("Close"));
    ToolRow(tools, {BtnAccountDetail, BtnEdit, BtnByAccurDay, BtnByDepositDay, BtnApplyClosing, BtnReportPrint},
            {BtnPrint, BtnToExcel, BtnGridAccountConf, BtnHelp, BtnClose}, QMargins(6, 0, 6, 0));

    // ---- pages
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetComp = new QWidget(PageControl);
    TabSheetComp->setObjectName(QStringLiteral("TabSheetComp"));
    TabSheetList = new QWidget(PageControl);
    TabSheetList->setObjectName(QStringLiteral("TabSheetList"));
    PageControl->addTab(TabSheetComp, QStringLiteral("업체별목록"));
    PageControl->addTab(TabSheetList, QStringLiteral("발생전표별 목록"));
    GridAccByComp = ListGrid(TabSheetComp, "GridAccByComp", 2);
    GridDetail = ListGrid(TabSheetComp, "GridDetail", 2);
    GridAccList = ListGrid(TabSheetList, "GridAccList", 2);
    // The tag holds the list's mode: 1 lists charges, 2 lists payments. PaymentMode reads it, and
    // BtnByAccurDayClick sets it from the radio buttons.
    GridAccList->SetTag(1);
    auto* detailTools = new QWidget(TabSheetComp);
    BtnPrintDetail = Button(detailTools, "BtnPrintDetail", QStringLiteral("Print"));
    BtnToExcelDetail = Button(detailTools, "BtnToExcelDetail", QStringLiteral("Excel"));
    BtnGridDetailConf = Button(detailTools, "BtnGridDetailConf", QStringLiteral("Columns"));
    ToolRow(detailTools, {}, {BtnPrintDetail, BtnToExcelDetail, BtnGridDetailConf});
    auto* comp = new QVBoxLayout(TabSheetComp);
    comp->addWidget(GridAccByComp, 3);
    comp->addWidget(detailTools);
    comp->addWidget(GridDetail, 2);
    auto* list = new QVBoxLayout(TabSheetList);
    list->addWidget(GridAccList);

    // ---- sums
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // SumRow creates the labels and boxes and stores them through these member pointers, so none
    // of them may be used before this call. The four lists must keep the same order, since
    // position alone decides which amount a box shows.
    m_sumBoxes = SumRow(Panel4,
                        {&LblPrice, &LblTax, &LblTotalPrice, &LblPayment, &LblPaymentTax, &LblTotalPaymnet, &LblBalance},
                        {&EditPrice, &EditTax, &EditTotalPrice, &EditPayment, &EditPaymentTax, &EditTotalPayment,
                         &EditBalance},
                        {"LblPrice", "LblTax", "LblTotalPrice", "LblPayment", "LblPaymentTax", "LblTotalPaymnet",
                         "LblBalance"},
                        {"EditPrice", "EditTax", "EditTotalPrice", "EditPayment", "EditPaymentTax", "EditTotalPayment",
                         "EditBalance"},
                        QMargins(6, 0, 6, 6));
    LblCurrency = Label(Panel4, "LblCurrency", QString());
    // SumRow gave Panel4 a QGridLayout, which makes the cast valid. Its seven boxes fill columns 0
    // to 6 of row 1, so the currency goes to column 7.
    static_cast<QGridLayout*>(Panel4->layout())->addWidget(LblCurrency, 1, 7);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(tools);
    layout->addWidget(PageControl, 1);
    layout->addWidget(Panel4);

    // ---- events
    connect(BtnRefresh, &QPushButton::clicked, this, &TFormAccount::BtnRefreshClick);
    // clicked and activated come only from the user, not from setChecked or setCurrentIndex, so
    // filling the controls in FormShow starts no reload through them.
    connect(ChkFilterPeriod, &QCheckBox::clicked, this, &TFormAccount::BtnRefreshClick);
    for (QComboBox* box : {EditStatus, EditSummaryType, EditGroup})
        connect(box, &QComboBox::activated, this, &TFormAccount::BtnRefreshClick);
    connect(EditCustomerGroup, &QComboBox::activated, this, &TFormAccount::EditCustomerGroupSelect);
    connect(m_periodButtons, &QButtonGroup::idClicked, this, &TFormAccount::BtnDayClick);
    connect(BtnDatePrior, &QToolButton::clicked, this, [this] { BtnDatePriorClick(-1); });
    connect(BtnDateNext, &QToolButton::clicked, this, [this] { BtnDatePriorClick(1); });
    connect(BtnSearch, &QPushButton::clicked, this, &TFormAccount::BtnSearchClick);
    connect(BtnSearchCustomer, &QPushButton::clicked, this, &TFormAccount::BtnSearchCustomerClick);
    connect(BtnAccountDetail, &QPushButton::clicked, this, [this] { BtnAccountDetailClick(false); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnAccountDetailClick(true); });
    connect(BtnApplyClosing, &QPushButton::clicked, this, &TFormAccount::BtnApplyClosingClick);
    connect(BtnReportPrint, &QPushButton::clicked, this, &TFormAccount::BtnReportPrintClick);
    // The grid is asked for at the click, not now, so these buttons follow the page and print
    // whichever main grid is open then.
    PrintButtons(this, BtnPrint, BtnToExcel, [this] { return ActiveGrid(); });
    PrintButtons(this, BtnPrintDetail, BtnToExcelDetail, [this] { return GridDetail; });
    connect(BtnGridAccountConf, &QPushButton::clicked, this, [this] { BtnGridAccountConfClick(false); });
    connect(BtnGridDetailConf, &QPushButton::clicked, this, [this] { BtnGridAccountConfClick(true); });
    connect(BtnByAccurDay, &QRadioButton::clicked, this, &TFormAccount::BtnByAccurDayClick);
    connect(BtnByDepositDay, &QRadioButton::clicked, this, &TFormAccount::BtnByAccurDayClick);
    connect(PageControl, &QTabWidget::currentChanged, this, &TFormAccount::PageControlChange);
    connect(BtnHelp, &QPushButton::clicked, this, [] {
        if (My) My->ShowMsgHelp(QStringLiteral("https://www.tovrix.com/help/collections"));
    });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(GridAccByComp, &TStringGrid::SelectCell, this, &TFormAccount::GridAccByCompSelectCell);
    connect(GridAccByComp, &TStringGrid::DblClick, this, &TFormAccount::GridAccByCompDblClick);
    connect(GridAccList, &TStringGrid::DblClick, this, &TFormAccount::GridAccByCompDblClick);
    connect(GridDetail, &TStringGrid::DblClick, this, &TFormAccount::GridDetailDblClick);
    for (TStringGrid* grid : {GridAccByComp, GridDetail, GridAccList}) {
        connect(grid, &TStringGrid::FixedCellClick, this, [this, grid](int c2, int r) { GridFixedCellClick(grid, c2, r); });
        // The titles are still empty here and Layout fills them later, which is why DrawCells gets
        // their address. They must stay members that live as long as the grids.
        TAccountGrid::DrawCells(grid, grid == GridDetail ? &GridDetailFields : &GridMainFields, true);
        // Only a wheel turn with Shift held is taken over, and the true or false answer tells
        // whether it was.
        grid->SetWheelHook(QStringLiteral("FormAccount"), [](TStringGrid* gr, bool up) {
            if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) return false;
            TMyGrid::GridWheelScroll(gr, up);
            return true;
        });
    }
    // eventFilter sees the keys of these two boxes first and makes Enter start their searches.
    EditSearch->installEventFilter(this);
    EditCustomer->installEventFilter(this);

    isDrawingState = true;
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
    // This runs after GetForm, so the window opens on the current month whatever was restored
    // before.
    BtnDayClick(2);
    EditCustomerGroup->clear();
    // Index 1 stands for GROUP2, which Filter and EditCustomerGroupSelect test for, so the order
    // of the two captions matters. The values of the chosen field go into EditGroup once the
    // window is shown.
    EditCustomerGroup->addItems({Lbl("CUSTOMER", "GROUP1"), Lbl("CUSTOMER", "GROUP2")});
    EditCustomerGroup->setCurrentIndex(0);
    isDrawingState = false;
}

TFormAccount::~TFormAccount()
{
    // Clears the shared pointer only when it names this window, so that ShowAccount builds a new
    // one instead of using a destroyed one.
    if (FormAccount == this) FormAccount = nullptr;
}

// Returns the kept window, creating it at the first call, or nullptr when My refuses the write
// right. parent counts only when the window is created; later calls show the existing one again.
TFormAccount* TFormAccount::ShowAccount(QWidget* parent)
{
    if (My && !My->beAuthorizeWrite(kRight, true)) return nullptr;
    if (!FormAccount) FormAccount = new TFormAccount(parent);
    ShowKeptWindow(FormAccount);
    return FormAccount;
}

void TFormAccount::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each show event, so captions, group values and the list are renewed when the kept
    // window comes back.
    FormShow();
}

void TFormAccount::FormShow()
{
    // While this is set, PageControlChange below adjusts the buttons without loading, and the
    // single DrawGrid at the end does the load.
    isDrawingState = true;
    if (My) My->SetCommonLabelCaption(this);
    ChkPurchase->setText(TAccountKinds::Label(TAccountKinds::Receipt));
    ChkSales->setText(TAccountKinds::Label(TAccountKinds::Installation));
    ChkMaintenance->setText(TAccountKinds::Label(TAccountKinds::Maintenance));
    if (FDINI)
        ChkFilterPeriod->setChecked(
            FDINI->ReadIniBool(objectName(), QStringLiteral("ChkFilterPeriod"), ChkFilterPeriod->isChecked()));
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    // The constructor adds two status items. The third, for all, is added at the first show only,
    // because from then on the count is above 2; when it is chosen, Filter passes on status 2.
    if (EditStatus->count() <= 2) {
        EditStatus->addItem(all);
        EditStatus->setCurrentIndex(0);
    }
    EditCustomerGroupSelect();
    // clear() drops the current index, so the choice is read first and put back after the captions
    // are rebuilt; an empty box has index -1, which becomes 0.
    const int summary = std::max(0, EditSummaryType->currentIndex());
    EditSummaryType->clear();
    EditSummaryType->addItems({msgs[1], Lbl("DEPOSIT", "DEPTYPE"), Lbl("DEPOSIT", "SRCTYPE")});
    EditSummaryType->setCurrentIndex(summary);
    LblSummaryCase->setText(EditSummaryType->itemText(0) + QStringLiteral(" / ") + EditSummaryType->itemText(1));
    LblCustomer->setText(Lbl("TABLENAME", "CUSTOMER"));
    LblPaymentTax->setText(LblTax->text());
    LblTotalPrice->setText(Lbl("EXTRAFIELD", "SUBTOTAL"));
    // Copied after LblTotalPrice got its caption, since both totals carry the same word.
    LblTotalPaymnet->setText(LblTotalPrice->text());
    PageControlChange();
    isDrawingState = false;
    DrawGrid();
}

void TFormAccount::closeEvent(QCloseEvent* event)
{
    if (FDINI) {
        FDINI->WriteIniBool(objectName(), QStringLiteral("ChkFilterPeriod"), ChkFilterPeriod->isChecked());
        FDINI->SetForm(this);
    }
    // The window is kept: closing hides it until the main window shows it again.
    event->accept();
}

void TFormAccount::keyPressEvent(QKeyEvent* event)
{
    // Ctrl must be the sole modifier; with Shift added the key goes on to the base class.
    if ((event->key() == Qt::Key_F) && event->modifiers() == Qt::ControlModifier) {
        EditSearch->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFormAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in the search box or the customer box runs the matching search, and returning true
        // ends the key press there. Other keys and objects go on to the base class.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == EditSearch) BtnSearchClick();
            else if (watched == EditCustomer) BtnSearchCustomerClick();
            else return QWidget::eventFilter(watched, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- filters

int TFormAccount::PeriodUnit() const
{
    // checkedId is -1 when no button is down; the month unit 2 then stands in.
    const int id = m_periodButtons->checkedId();
    return id < 0 ? 2 : id;
}

TAccountFilter TFormAccount::Filter() const
{
    TAccountFilter f;
    f.receipt = ChkPurchase->isChecked();
    f.installation = ChkSales->isChecked();
    f.maintenance = ChkMaintenance->isChecked();
    f.usePeriod = ChkFilterPeriod->isChecked();
    f.startDay = EditStartDate->date();
    // In day mode the end box is hidden and may hold another date, so the start day serves as both
    // ends.
    f.endDay = PeriodUnit() == 0 ? f.startDay : EditEndDate->date();
    f.status = std::max(0, EditStatus->currentIndex());
    f.group2 = EditCustomerGroup->currentIndex() == 1;
    const QString all = My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
    // Index 0 is the entry for all groups, and the text test also leaves out a stored group that
    // happens to have the same caption; in both cases groupValue stays unset.
    if (EditGroup->currentIndex() > 0 && EditGroup->currentText() != all) f.groupValue = EditGroup->currentText();
    f.customer = EditCustomer->text().trimmed();
    return f;
}

void TFormAccount::BtnDayClick(int unit)
{
    // The constructor calls this directly, not through a click, so the button is pressed here as
    // well. Only the dates change; the list is loaded at the next refresh.
    if (QAbstractButton* b = m_periodButtons->button(unit)) b->setChecked(true);
    QDate s, e;
    TAccountData::PeriodOf(unit, QDate::currentDate(), &s, &e);
    EditStartDate->setDate(s);
    EditEndDate->setDate(e);
    EditEndDate->setVisible(unit != 0);
    LblMBaseDay->setVisible(unit != 0);
}

void TFormAccount::BtnDatePriorClick(int step)
{
    QDate s, e;
    // The end date is not passed in: both ends of the new period come from the unit, the start
    // date and the step of -1 or 1.
    TAccountData::MovePeriod(PeriodUnit(), EditStartDate->date(), step, &s, &e);
    EditStartDate->setDate(s);
    EditEndDate->setDate(e);
}

void TFormAccount::EditCustomerGroupSelect()
{
    // The old choice is kept by text, not by index, because the values differ between GROUP1 and
    // GROUP2; when the new list lacks it, the entry for all is chosen. If the values cannot be
    // loaded, the box holds only that entry.
    const QString old = EditGroup->currentText();
    EditGroup->clear();
    EditGroup->addItem(My ? My->msgs[TSharedMsg::All] : QStringLiteral("All"));
    QString error;
    QStringList values;
    if (TDatabase* db = TMyTables::MainDb(&error))
        if (TAccountData::LoadGroups(*db, EditCustomerGroup->currentIndex() == 1, &values, &error)) EditGroup->addItems(values);
    const int i = EditGroup->findText(old);
    EditGroup->setCurrentIndex(i >= 0 ? i : 0);
}

// ---------------------------------------------------------------- drawing

bool TFormAccount::OnListPage() const
{
    return PageControl->currentWidget() == TabSheetList;
}

bool TFormAccount::PaymentMode() const
{
    return GridAccList->Tag() == 2;
}

TStringGrid* TFormAccount::ActiveGrid() const
{
    return OnListPage() ? GridAccList : GridAccByComp;
}

void TFormAccount::BtnRefreshClick()
{
    // A refresh that arrives while a fill is running is dropped, as it would start a second load
    // inside the first.
    if (!isDrawingState) DrawGrid();
}

void TFormAccount::DrawGrid()
{
    // Labels are refreshed before any row is written because GetPSType turns a row's label text
    // back into its kind; both must work with the same captions.
    TAccountKinds::RefreshLabels();
    if (OnListPage()) DrawGridAccList();
    else DrawGridAccByComp();
}

// The boxes are labelled with the default currency, so callers must pass sums that are already
// converted to it.
void TFormAccount::ShowSums(TMoney price, TMoney tax, TMoney paid, TMoney paidTax, bool chargesShown)
{
    TAccountSums sums;
    sums.price = price;
    sums.tax = tax;
    sums.paid = paid;
    sums.paidTax = paidTax;
    m_sumBoxes.Show(sums);
    // The payment list shows no charges: only the paid boxes say something.
    if (!chargesShown)
        for (QLineEdit* e : {EditPrice, EditTax, EditTotalPrice, EditBalance}) e->clear();
    LblCurrency->setText(Lbl("EXTRAFIELD", "CURRENCY") + QStringLiteral(" (") + (My ? My->DefaultCurr : QString())
                         + QLatin1Char(')'));
}

void TFormAccount::DrawGridAccByComp()
{
    isDrawingState = true;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !TAccountData::LoadByCustomer(*db, Filter(), std::max(0, EditSummaryType->currentIndex()), &m_byCustomer,
                                             &error)) {
        // A failed load empties the held result, so the grid shows just a totals row and not the
        // customers of an earlier filter.
        m_byCustomer = TByCustomer();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    TCols cols{T("CUSTOMERCODE"), T("GROUP1"), T("GROUP2"), T("CUSTOMER"), T("PHONE"), T("PSTYPE"),
               M("PRICE"),        M("TAX"),    M("SUBTOTAL")};
    // Without breakdown values there is one DEPOSIT column. With two of them the columns are DEP0
    // and DEP1 instead, standing between SUBTOTAL and PAYMENTTAX in the order of breakdownValues.
    if (m_byCustomer.breakdownValues.isEmpty()) cols.push_back(M("DEPOSIT"));
    for (int i = 0; i < m_byCustomer.breakdownValues.size(); ++i)
        cols.push_back({QStringLiteral("DEP%1").arg(i), TMyGridConf::dkMoney});
    for (const TAccountColumn& col : TCols{M("PAYMENTTAX"), M("PAYMENTTOTAL"), M("BALANCE"), T("CURRENCY")})
        cols.push_back(col);
    TAccountGrid::Layout(this, GridAccByComp, GridMainFields, cols,
                         {QStringLiteral("CUSTOMER"), QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")},
                         {QStringLiteral("IINDEX")},
                         {QStringLiteral("IINDEX"), QStringLiteral("SOURCECODE"), QStringLiteral("PSTYPE")});
    // The DEP columns are known to the layout only by number, so their headings are written in
    // afterwards, and must be again after another Layout. A column not found in the titles gives a
    // negative number and is passed over.
    for (int i = 0; i < m_byCustomer.breakdownValues.size(); ++i) {
        const int col = TMyGridConf::GetSeqColOfGrid(GridMainFields, QStringLiteral("DEP%1").arg(i));
        if (col >= 0) GridAccByComp->SetCells(col, 0, m_byCustomer.breakdownValues.at(i));
    }
    Col_CustomerCode = TMyGridConf::GetSeqColOfGrid(GridMainFields, QStringLiteral("CUSTOMERCODE"));
    FillAccByComp();
    const TCustomerRow& tot = m_byCustomer.totals;
    ShowSums(tot.price, tot.tax, tot.paid, tot.paidTax, true);
    isDrawingState = false;
    // Filling moved the selection with isDrawingState set, so the select handler did nothing; the
    // detail of the current row is loaded here, once.
    const int row = GridAccByComp->Row();
    const int kind = GetPSType(row);
    // Without a usable kind in the row the held detail is emptied too, and m_detailKind -1 makes
    // BtnReportPrintClick do nothing.
    if (kind < 0) {
        m_detail = TDetailResult();
        m_detailKind = -1;
        TAccountGrid::Layout(this, GridDetail, GridDetailFields, {}, {}, {}, {});
        TMyGrid::GridClearRows(GridDetail, GridDetail->FixedRows());
    } else {
        DrawGridDetail(row, kind, TAccountGrid::Cell(GridAccByComp, GridMainFields, row, QStringLiteral("CUSTOMERCODE")));
    }
}

void TFormAccount::FillAccByComp()
{
    const std::vector<TCustomerRow>& rows = m_byCustomer.rows;
    const TMyGridTitles& f = GridMainFields;
    GridAccByComp->BeginUpdate();
    // One row more than the customers, for the totals. Three customers under one fixed row make 5
    // rows, with data in 1 to 3 and the totals in 4; with no customers the totals stand in row 1.
    GridAccByComp->SetRowCount(GridAccByComp->FixedRows() + int(rows.size()) + 1);
    const auto put = [&](int r, const TCustomerRow& c, bool totals) {
        if (!totals) {
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("CUSTOMERCODE"), c.customerCode);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("GROUP1"), c.group1);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("GROUP2"), c.group2);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("CUSTOMER"), c.name);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("PHONE"), c.phone);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("PSTYPE"), TAccountKinds::Label(c.psType));
        } else {
            // The list may be shorter than at the last fill, so this row can still hold a
            // customer's cells; it is cleared first.
            GridAccByComp->ClearRow(r);
            TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("CUSTOMERCODE"), Lbl("EXTRAFIELD", "SUBTOTAL"));
        }
        TAccountGrid::PutAmounts(GridAccByComp, f, r, c.price, c.tax, c.paid, c.paidTax);
        // breakdown runs parallel to breakdownValues, so entry 0 belongs in column DEP0 and entry
        // 1 in DEP1.
        for (int i = 0; i < int(c.breakdown.size()); ++i)
            TAccountGrid::PutMoney(GridAccByComp, f, r, QStringLiteral("DEP%1").arg(i), c.breakdown[size_t(i)]);
        TAccountGrid::Put(GridAccByComp, f, r, QStringLiteral("CURRENCY"), My ? My->DefaultCurr : QString());
    };
    for (int i = 0; i < int(rows.size()); ++i) put(GridAccByComp->FixedRows() + i, rows[size_t(i)], false);
    put(GridAccByComp->RowCount() - 1, m_byCustomer.totals, true);
    GridAccByComp->EndUpdate();
    TAccountGrid::FitColumns(GridAccByComp);
    GridAccByComp->SetRow(GridAccByComp->FixedRows());
}

int TFormAccount::GetPSType(int ARow) const
{
    TStringGrid* grid = ActiveGrid();
    // A title row or a row outside the grid gives -1. Otherwise the kind comes from the label
    // shown in PSTYPE on the active grid, so the answer holds only while GridMainFields describes
    // that grid.
    if (ARow < grid->FixedRows() || ARow >= grid->RowCount()) return -1;
    return TAccountKinds::KindOfLabel(TAccountGrid::Cell(grid, GridMainFields, ARow, QStringLiteral("PSTYPE")));
}

void TFormAccount::DrawGridDetail(int ARow, int PSType, const QString& CustomerCode)
{
    isDrawingState = true;
    // Kept for later: the kind labels the detail rows and picks the print type, and the row lets
    // FillDetail find the customer when no charges come back.
    m_detailKind = PSType;
    m_detailRow = ARow;
    const TAccountFilter f = Filter();
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !TAccountData::LoadDetail(*db, f, PSType, CustomerCode, &m_detail, &error)) {
        m_detail = TDetailResult();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    TAccountGrid::Layout(this, GridDetail, GridDetailFields,
                         {I("IINDEX"), T("ACCDATE"), T("PSTYPE"), I("PSTYPECODE"), T("SOURCECODE"), M("PRICE"),
                          M("TAX"), M("SUBTOTAL"), M("DEPOSIT"), M("PAYMENTTAX"), M("PAYMENTTOTAL"), M("BALANCE"),
                          T("CURRENCY"), T("ITEMMORE")},
                         {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT"), QStringLiteral("CUSTOMER")},
                         {QStringLiteral("IINDEX"), QStringLiteral("PSTYPECODE")},
                         {QStringLiteral("IINDEX"), QStringLiteral("SOURCECODE"), QStringLiteral("PSTYPECODE")});
    FillDetail();
    isDrawingState = false;
}

void TFormAccount::FillDetail()
{
    const TMyGridTitles& f = GridDetailFields;
    const bool carried = m_detail.hasCarried;
    const int first = GridDetail->FixedRows();
    // With a carried amount and 3 charges n is 4, and under one fixed row the grid gets 6 rows:
    // the carried amount in row 1, the charges in 2 to 4 and the totals in 5.
    const int n = int(m_detail.rows.size()) + (carried ? 1 : 0);
    GridDetail->BeginUpdate();
    GridDetail->SetRowCount(first + n + 1);
    for (int r = first; r < GridDetail->RowCount(); ++r) GridDetail->ClearRow(r);
    const QString curr = My ? My->DefaultCurr : QString();
    const auto sums = [&](int r, const TAccountSums& s) {
        TAccountGrid::PutAmounts(GridDetail, f, r, s.price, s.tax, s.paid, s.paidTax);
        TAccountGrid::Put(GridDetail, f, r, QStringLiteral("CURRENCY"), curr);
    };
    TAccountSums running;
    if (carried) {
        // The running sums start from the carried amounts, so the totals at the bottom include
        // them and not just the charges listed.
        running = m_detail.carried;
        TAccountGrid::Put(GridDetail, f, first, QStringLiteral("ACCDATE"), Filter().startDay);
        TAccountGrid::Put(GridDetail, f, first, QStringLiteral("PSTYPE"), Lbl("DEPOSIT", "CARRIEDOVER"));
        sums(first, running);
    }
    const QString label = TAccountKinds::Label(m_detailKind);
    for (int i = 0; i < int(m_detail.rows.size()); ++i) {
        const TListCharge& c = m_detail.rows[size_t(i)];
        const int r = first + (carried ? 1 : 0) + i;
        TAccountGrid::PutCharge(GridDetail, f, r, c, label);
        TAccountGrid::Put(GridDetail, f, r, QStringLiteral("ITEMMORE"), c.itemMore);
        running.Add(c);
    }
    if (n == 0) {
        // Nothing found for the row: its own amounts stand as the totals.
        const int i = m_detailRow - GridAccByComp->FixedRows();
        // The grid row serves as an index into m_byCustomer.rows, which works only because
        // GridFixedCellClick reorders those rows along with the grid.
        if (i >= 0 && i < int(m_byCustomer.rows.size())) {
            const TCustomerRow& c = m_byCustomer.rows[size_t(i)];
            running.price = c.price;
            running.tax = c.tax;
            running.paid = c.paid;
            running.paidTax = c.paidTax;
        }
    }
    const int last = GridDetail->RowCount() - 1;
    // The totals are dated by the period's end as the buttons set it (its start day in day mode).
    TAccountGrid::Put(GridDetail, f, last, QStringLiteral("ACCDATE"), Filter().endDay);
    TAccountGrid::Put(GridDetail, f, last, QStringLiteral("PSTYPE"), Lbl("EXTRAFIELD", "SUBTOTAL"));
    sums(last, running);
    GridDetail->EndUpdate();
    TAccountGrid::FitColumns(GridDetail);
}

void TFormAccount::DrawGridAccList()
{
    isDrawingState = true;
    const TAccountFilter f = Filter();
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    bool ok = db != nullptr;
    // Both modes share this grid and GridMainFields; the tag decides here what is loaded and
    // further down which columns are laid out.
    if (ok && PaymentMode()) ok = TAccountData::LoadPaymentList(*db, f, &m_listPayments, &error);
    else if (ok) ok = TAccountData::LoadChargeList(*db, f, &m_listCharges, &error);
    if (!ok) {
        // Both lists are emptied, whichever load failed, so that FillAccList has no old rows to
        // show in either mode.
        m_listCharges.clear();
        m_listPayments.clear();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    // IINDEX is a different key in each mode: the payment's in the payment list, where ACCINDEX
    // holds the charge's, and the charge's own in the charge list. BtnAccountDetailClick depends
    // on this.
    const TCols columns =
        PaymentMode()
            ? TCols{I("IINDEX"), I("ACCINDEX"), T("ACCDATE"), T("DEPOSITDAY"), T("GROUP1"), T("GROUP2"), T("CUSTOMER"),
                    T("PSTYPE"), I("PSTYPECODE"), T("SOURCECODE"), M("PRICE"), M("TAX"), M("DEPOSIT"), M("PAYMENTTAX"),
                    M("PAYMENTTOTAL"), T("CURRENCY"), T("NEXTPAYDATE"), T("ITEMMORE")}
            : TCols{I("IINDEX"), T("ACCDATE"), T("GROUP1"), T("GROUP2"), T("CUSTOMER"), T("PSTYPE"), I("PSTYPECODE"),
                    T("SOURCECODE"), M("PRICE"), M("TAX"), M("SUBTOTAL"), M("DEPOSIT"), M("PAYMENTTAX"),
                    M("PAYMENTTOTAL"), T("NEXTPAYDATE"), M("BALANCE"), T("CURRENCY"), T("ITEMMORE")};
    TAccountGrid::Layout(this, GridAccList, GridMainFields, columns,
                         {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT"), QStringLiteral("CUSTOMER")},
                         {QStringLiteral("IINDEX"), QStringLiteral("ACCINDEX"), QStringLiteral("PSTYPECODE")},
                         {QStringLiteral("IINDEX"), QStringLiteral("ACCINDEX"), QStringLiteral("SOURCECODE"),
                          QStringLiteral("PSTYPECODE"), QStringLiteral("PSTYPE")});
    FillAccList();
    isDrawingState = false;
}

void TFormAccount::FillAccList()
{
    const TMyGridTitles& f = GridMainFields;
    TStringGrid* g = GridAccList;
    const int first = g->FixedRows();
    const int n = PaymentMode() ? int(m_listPayments.size()) : int(m_listCharges.size());
    g->BeginUpdate();
    g->SetRowCount(first + n + 1);
    // The row past the data is kept for the totals and cleared here, since a longer earlier list
    // may have left a data row in it.
    g->ClearRow(first + n);
    TAccountSums sums;
    if (PaymentMode()) {
        for (int i = 0; i < n; ++i) {
            const TListPayment& p = m_listPayments[size_t(i)];
            const int r = first + i;
            TAccountGrid::Put(g, f, r, QStringLiteral("IINDEX"), p.index);
            TAccountGrid::Put(g, f, r, QStringLiteral("ACCINDEX"), p.chargeIndex);
            TAccountGrid::Put(g, f, r, QStringLiteral("ACCDATE"), p.accDate);
            TAccountGrid::Put(g, f, r, QStringLiteral("DEPOSITDAY"), p.depositDay);
            TAccountGrid::Put(g, f, r, QStringLiteral("GROUP1"), p.group1);
            TAccountGrid::Put(g, f, r, QStringLiteral("GROUP2"), p.group2);
            TAccountGrid::Put(g, f, r, QStringLiteral("CUSTOMER"), p.customerName);
            TAccountGrid::Put(g, f, r, QStringLiteral("PSTYPE"), TAccountKinds::Label(p.psType));
            TAccountGrid::Put(g, f, r, QStringLiteral("PSTYPECODE"), p.psType);
            TAccountGrid::Put(g, f, r, QStringLiteral("SOURCECODE"), p.sourceCode);
            // The payment list has no subtotal or balance of the charge.
            TAccountGrid::PutAmounts(g, f, r, p.price, p.tax, p.deposit, p.paymentTax);
            TAccountGrid::Put(g, f, r, QStringLiteral("CURRENCY"), p.currency);
            TAccountGrid::Put(g, f, r, QStringLiteral("NEXTPAYDATE"), p.nextPayDate);
            TAccountGrid::Put(g, f, r, QStringLiteral("ITEMMORE"), p.itemMore);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const TListCharge& c = m_listCharges[size_t(i)];
            const int r = first + i;
            TAccountGrid::PutCharge(g, f, r, c, TAccountKinds::Label(c.psType));
            TAccountGrid::Put(g, f, r, QStringLiteral("GROUP1"), c.group1);
            TAccountGrid::Put(g, f, r, QStringLiteral("GROUP2"), c.group2);
            TAccountGrid::Put(g, f, r, QStringLiteral("CUSTOMER"), c.customerName);
            TAccountGrid::Put(g, f, r, QStringLiteral("ITEMMORE"), c.itemMore);
            // Charges are summed while their rows are written. Payments are summed apart in
            // ListPaymentTotals, because an edit needs those totals again without a reload.
            sums.Add(c);
        }
        const int last = first + n;
        TAccountGrid::Put(g, f, last, QStringLiteral("ACCDATE"), Filter().endDay);
        TAccountGrid::Put(g, f, last, QStringLiteral("CUSTOMER"), Lbl("EXTRAFIELD", "SUBTOTAL"));
        TAccountGrid::PutAmounts(g, f, last, sums.price, sums.tax, sums.paid, sums.paidTax);
        TAccountGrid::Put(g, f, last, QStringLiteral("CURRENCY"), My ? My->DefaultCurr : QString());
        ShowSums(sums.price, sums.tax, sums.paid, sums.paidTax, true);
    }
    g->EndUpdate();
    TAccountGrid::FitColumns(g);
    if (PaymentMode()) ListPaymentTotals();
}

// The payment totals of the list, summed from the payments held in memory.
void TFormAccount::ListPaymentTotals()
{
    TMoney paid, paidTax;
    // Each payment is converted before it is added, because the rows may be in different
    // currencies and the totals row is labelled with the default one.
    for (const TListPayment& p : m_listPayments) {
        paid += TAccountKinds::ToDefault(p.deposit, p.currency);
        paidTax += TAccountKinds::ToDefault(p.paymentTax, p.currency);
    }
    const TMyGridTitles& f = GridMainFields;
    const int last = GridAccList->RowCount() - 1;
    // The last row is taken as the totals row, so this may run only after FillAccList has sized
    // the grid.
    GridAccList->ClearRow(last);
    TAccountGrid::Put(GridAccList, f, last, QStringLiteral("DEPOSITDAY"), Filter().endDay);
    TAccountGrid::Put(GridAccList, f, last, QStringLiteral("CUSTOMER"), Lbl("EXTRAFIELD", "SUBTOTAL"));
    TAccountGrid::PutMoney(GridAccList, f, last, QStringLiteral("DEPOSIT"), paid);
    TAccountGrid::PutMoney(GridAccList, f, last, QStringLiteral("PAYMENTTAX"), paidTax);
    TAccountGrid::PutMoney(GridAccList, f, last, QStringLiteral("PAYMENTTOTAL"), paid + paidTax);
    TAccountGrid::Put(GridAccList, f, last, QStringLiteral("CURRENCY"), My ? My->DefaultCurr : QString());
    ShowSums(TMoney(), TMoney(), paid, paidTax, false);
}

// ---------------------------------------------------------------- commands

void TFormAccount::BtnByAccurDayClick()
{
    GridAccList->SetTag(BtnByDepositDay->isChecked() ? 2 : 1);
    // Edit works on a stored payment, so it is enabled only while the list shows payments.
    BtnEdit->setEnabled(PaymentMode());
    if (OnListPage()) DrawGridAccList();
}

void TFormAccount::PageControlChange()
{
    const bool list = OnListPage();
    BtnEdit->setVisible(list);
    BtnEdit->setEnabled(PaymentMode());
    BtnByAccurDay->setVisible(list);
    BtnByDepositDay->setVisible(list);
    BtnPrintDetail->setVisible(!list);
    BtnToExcelDetail->setVisible(!list);
    BtnGridDetailConf->setVisible(!list);
    // A page change needs a redraw because GridMainFields still describes the other page's grid.
    // During FormShow the redraw is left to the DrawGrid at its end.
    if (!isDrawingState && isVisible()) DrawGrid();
}

// Opens the payment window for the current row. On the customer page that is the detail window for
// the row's customer and kind; on the list page it is the payment dialog for one charge, either
// for a new payment or, with edit, for the stored one. A row without a valid kind does nothing.
void TFormAccount::BtnAccountDetailClick(bool edit)
{
    TStringGrid* grid = ActiveGrid();
    const int row = grid->Row();
    const int kind = GetPSType(row);
    if (kind < 0) return;
    if (!OnListPage()) {
        TFormAccountDetail detail(this);
        detail.setWindowTitle(BtnAccountDetail->text());
        detail.LblAccountType->SetCaption(BtnAccountDetail->text());
        detail.AccountDetail(kind, My ? My->curProjectCode : QString(),
                             TAccountGrid::Cell(grid, GridMainFields, row, QStringLiteral("CUSTOMERCODE")),
                             std::max(0, EditStatus->currentIndex()));
        // The detail window may have stored payments, and nothing it did is asked for here, so the
        // list is loaded again in either case.
        DrawGrid();
        return;
    }
    const bool payments = PaymentMode();
    if (edit && !payments) return;
    // In a payment row with IINDEX 57 and ACCINDEX 12, Edit passes charge 12 and payment 57, while
    // Payment / Detail passes charge 12 and -1 for a new payment. In a charge row with IINDEX 12
    // it is again 12 and -1.
    const int charge = TAccountGrid::CellInt(grid, GridMainFields, row,
                                             payments ? QStringLiteral("ACCINDEX") : QStringLiteral("IINDEX"));
    const int payment = payments && edit ? TAccountGrid::CellInt(grid, GridMainFields, row, QStringLiteral("IINDEX")) : -1;
    if (charge < 0 || (edit && payment < 0)) return;
    if (My && !My->beAuthorizeWrite(kRight, true)) return;
    if (!TAccountHooks::PaymentDialogHook) return;
    // Read before the dialog opens, since DrawGrid rebuilds the rows; it serves to find the same
    // row again below.
    const int key = TAccountGrid::CellInt(grid, GridMainFields, row, QStringLiteral("IINDEX"));
    TAccountHooks::PaymentDialogHook(charge, payment, TAccountKinds::Prefix(kind), this);
    // After an edit only this payment is read again, so the list keeps its order and position. The
    // held copy must be updated along with the cells, as ListPaymentTotals sums m_listPayments and
    // not the grid.
    if (edit) {
        QString error;
        TDatabase* db = TMyTables::MainDb(&error);
        TListPayment p;
        bool found = false;
        if (db && TAccountData::ReadPayment(*db, payment, &p, &found, &error) && found) {
            for (TListPayment& held : m_listPayments)
                if (held.index == payment) {
                    held.deposit = p.deposit;
                    held.paymentTax = p.paymentTax;
                    held.nextPayDate = p.nextPayDate;
                }
            const TMyGridTitles& f = GridMainFields;
            TAccountGrid::Put(grid, f, row, QStringLiteral("NEXTPAYDATE"), p.nextPayDate);
            TAccountGrid::PutMoney(grid, f, row, QStringLiteral("DEPOSIT"), p.deposit);
            TAccountGrid::PutMoney(grid, f, row, QStringLiteral("PAYMENTTAX"), p.paymentTax);
            TAccountGrid::PutMoney(grid, f, row, QStringLiteral("PAYMENTTOTAL"), p.deposit + p.paymentTax);
        }
        ListPaymentTotals();
        return;
    }
    DrawGrid();
    // The search stops before the totals row. When the row has left the list, for example because
    // its status no longer fits the filter, the selection stays where DrawGrid left it.
    for (int r = grid->FixedRows(); r < grid->RowCount() - 1; ++r)
        if (TAccountGrid::CellInt(grid, GridMainFields, r, QStringLiteral("IINDEX")) == key) {
            grid->SetRow(r);
            break;
        }
}

void TFormAccount::BtnApplyClosingClick()
{
    if (!TMessages::AskYesNo(msgs[0], this)) return;
    if (My && !My->beAuthorizeWrite(kRight, true)) return;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    // BatchClosing is given neither the filter nor the selected row, so its effect is not tied to
    // what the grid shows.
    if (!db || !TAccountData::BatchClosing(*db, nullptr, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    DrawGrid();
}

void TFormAccount::BtnReportPrintClick()
{
    // Works from the detail held in memory, not from the grid cells: the codes of all its charges
    // are passed on, whatever row is selected. The carried amount is held apart from the rows and
    // adds no code.
    if (m_detailKind < 0) return;
    if (My && !My->beAuthorizeOutput(kRight, true)) return;
    QStringList codes;
    for (const TListCharge& c : m_detail.rows)
        if (!c.sourceCode.isEmpty()) codes << c.sourceCode;
    if (codes.isEmpty() || !TAccountHooks::ReportPrintHook) return;
    // Receipts print as purchase slips and repairs as repair invoices; the other charges go to the sales
    // documents. Repair charges were once sent there too, where no document carries their codes.
    const int printType = m_detailKind == TAccountKinds::Receipt       ? 2
                               : m_detailKind == TAccountKinds::Maintenance ? 33
                                                                            : 15;
    TAccountHooks::ReportPrintHook(printType, codes, this);
}

void TFormAccount::BtnGridAccountConfClick(bool detail)
{
    if (!My) return;
    bool changed = false;
    if (detail)
        changed = My->OpenGridSet(objectName(), GridDetail, GridDetailFields,
                                  {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")}, true,
                                  OnListPage() && PaymentMode() ? 3 : 2);
    else
        changed = My->OpenGridSet(objectName(), ActiveGrid(), GridMainFields,
                                  {QStringLiteral("CUSTOMER"), QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")},
                                  true, 2);
    // A changed column set has to go through Layout again, which DrawGrid does.
    if (changed) DrawGrid();
}

void TFormAccount::BtnSearchClick()
{
    if (My) My->SearchToGrid(ActiveGrid(), EditSearch->text(), false);
}

void TFormAccount::BtnSearchCustomerClick()
{
    // EditCustomer is the box that Filter reads, so a completed choice is followed by a refresh.
    if (MultiSelectCode(EditCustomer, 26)) BtnRefreshClick();
}

void TFormAccount::GridFixedCellClick(TStringGrid* grid, int ACol, int ARow)
{
    // Only clicks in the title row sort; the fixed key column has fixed cells too, and those are
    // passed over.
    if (isDrawingState || ARow != 0) return;
    const TMyGridTitles& f = grid == GridDetail ? GridDetailFields : GridMainFields;
    const int kind = TMyGridConf::GetFieldTypeAsGrid(f, ACol);
    const QString key = grid == GridAccByComp ? QStringLiteral("CUSTOMERCODE") : QStringLiteral("IINDEX");
    TMyGrid::GridSortByColumn(grid, ACol, kind == 1 || kind == 2, TMyGridConf::GetSeqColOfGrid(f, key), 1);
    if (grid == GridAccByComp) {
        // The rows moved: the held rows follow the grid's order by customer and kind.
        std::vector<TCustomerRow> sorted;
        // The totals row at the end is left out. Rows are looked up by customer code and kind
        // together, as one customer may have a row for each kind.
        for (int r = grid->FixedRows(); r < grid->RowCount() - 1; ++r) {
            const QString code = TAccountGrid::Cell(grid, f, r, QStringLiteral("CUSTOMERCODE"));
            const int k = GetPSType(r);
            for (const TCustomerRow& c : m_byCustomer.rows)
                if (c.customerCode == code && c.psType == k) sorted.push_back(c);
        }
        // A differing count means rows were missed or matched twice; the old order is then kept so
        // that none is lost.
        if (sorted.size() == m_byCustomer.rows.size()) m_byCustomer.rows = sorted;
    }
}

void TFormAccount::GridAccByCompSelectCell(int ACol, int ARow, bool& CanSelect)
{
    Q_UNUSED(ACol);
    Q_UNUSED(CanSelect);
    // Filling the grid moves the selection too; without this test a fill would load the detail in
    // the middle of its work.
    if (isDrawingState) return;
    const int kind = GetPSType(ARow);
    // The held detail is emptied together with the grid, otherwise BtnReportPrintClick would still
    // print the charges of the row selected before.
    if (kind < 0) {
        m_detailKind = -1;
        m_detail = TDetailResult();
        TMyGrid::GridClearRows(GridDetail, GridDetail->FixedRows());
        return;
    }
    DrawGridDetail(ARow, kind, TAccountGrid::Cell(GridAccByComp, GridMainFields, ARow, QStringLiteral("CUSTOMERCODE")));
}

void TFormAccount::GridAccByCompDblClick()
{
    // In the payment list a double click edits the payment; on a charge or a customer it does what
    // Payment / Detail does.
    BtnAccountDetailClick(OnListPage() && PaymentMode());
}

void TFormAccount::GridDetailDblClick()
{
    const int row = GridDetail->Row();
    // The kind is read as a number from PSTYPECODE, so this does not depend on captions as
    // GetPSType does.
    const int kind = TAccountGrid::CellInt(GridDetail, GridDetailFields, row, QStringLiteral("PSTYPECODE"));
    TAccountHooks::OpenSource(kind, TAccountGrid::Cell(GridDetail, GridDetailFields, row, QStringLiteral("SOURCECODE")),
                              objectName(), this);
}
