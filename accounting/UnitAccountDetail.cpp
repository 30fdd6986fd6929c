/*
 * Shows the charges of one customer and kind in an upper grid and the payments of the selected
 * charge in a lower one, each with a row of sums. Load stores the selection and fills the customer
 * header, then DrawGridAccount reads the charges, picks a row and hands it to DrawGridPayment.
 * Grid rows and the vectors m_charges and m_payments run in the same order, and the handlers turn
 * a row into a record by its position. isDrawingState keeps row changes made by the code from
 * starting another payment load. Paying, deleting and sorting work on the selected records and
 * then redraw what they changed.
 */
#include "accounting/UnitAccountDetail.h"

#include "accounting/AccountKinds.h"
#include "accounting/AccountWidgets.h"
#include "accounting/UnitBatchDeposit.h"
#include "core/MyTables.h"
#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using namespace TAccountWidgets;

namespace {
// The size of this list also sets the column count when the constructor makes the grid, and
// LayoutAccount passes the same list on. A field added here needs a value in the row filling and,
// unless it should sort by index, a case in the sort key.
const std::vector<TAccountColumn>& AccountColumns()
{
    // Built once on first call and kept for the whole run, so handing out a reference is valid.
    static const std::vector<TAccountColumn> cols{
        {QStringLiteral("IINDEX"), TMyGridConf::dkInteger},      {QStringLiteral("ACCDATE"), TMyGridConf::dkText},
        {QStringLiteral("PSTYPE"), TMyGridConf::dkText},         {QStringLiteral("SOURCECODE"), TMyGridConf::dkText},
        {QStringLiteral("PRICE"), TMyGridConf::dkMoney},         {QStringLiteral("TAX"), TMyGridConf::dkMoney},
        {QStringLiteral("SUBTOTAL"), TMyGridConf::dkMoney},      {QStringLiteral("DEPOSIT"), TMyGridConf::dkMoney},
        {QStringLiteral("PAYMENTTAX"), TMyGridConf::dkMoney},    {QStringLiteral("PAYMENTTOTAL"), TMyGridConf::dkMoney},
        {QStringLiteral("BALANCE"), TMyGridConf::dkMoney},       {QStringLiteral("CURRENCY"), TMyGridConf::dkText},
        {QStringLiteral("NEXTPAYDATE"), TMyGridConf::dkText},    {QStringLiteral("REMARK"), TMyGridConf::dkText}};
    return cols;
}
// The payment counterpart, used for the lower grid's column count and by LayoutPayment.
// FillPayment writes its cells by these same field names.
const std::vector<TAccountColumn>& PaymentColumns()
{
    static const std::vector<TAccountColumn> cols{
        {QStringLiteral("IINDEX"), TMyGridConf::dkInteger}, {QStringLiteral("DEPOSITDAY"), TMyGridConf::dkText},
        {QStringLiteral("DEPOSIT"), TMyGridConf::dkMoney},  {QStringLiteral("TAX"), TMyGridConf::dkMoney},
        {QStringLiteral("CURRENCY"), TMyGridConf::dkText},  {QStringLiteral("DEPTYPE"), TMyGridConf::dkText},
        {QStringLiteral("SRCTYPE"), TMyGridConf::dkText},   {QStringLiteral("SUMUP"), TMyGridConf::dkText},
        {QStringLiteral("WRITER"), TMyGridConf::dkText}};
    return cols;
}
}

// Builds all widgets first, then connects them, and applies language and stored form state last,
// when the named children exist. No data is read here; that waits for Load.
TFormAccountDetail::TFormAccountDetail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAccountDetail"));
    setWindowTitle(QStringLiteral("Receivables"));
    resize(960, 640);
    msgs = {QStringLiteral("AskDelete")};

    LblAccountType = new TPanel(this);
    LblAccountType->setObjectName(QStringLiteral("LblAccountType"));
    LblAccountType->setMinimumHeight(26);
    auto* header = new QWidget(this);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(6, 2, 6, 2);
    LblvarCustomerCode = Label(header, "LblvarCustomerCode", QString());
    LblvarCustomerName = Label(header, "LblvarCustomerName", QString());
    LblvarPhone = Label(header, "LblvarPhone", QString());
    LblvarAddress = Label(header, "LblvarAddress", QString());
    QFont bold = LblvarCustomerName->font();
    bold.setBold(true);
    LblvarCustomerName->setFont(bold);
    for (QLabel* l : {LblvarCustomerCode, LblvarCustomerName, LblvarPhone, LblvarAddress}) h->addWidget(l);
    h->addStretch(1);

    auto* accountTools = new QWidget(this);
    BtnPayment = Button(accountTools, "BtnPayment", QStringLiteral("Payment"));
    BtnBatchPayment = Button(accountTools, "BtnBatchPayment", QStringLiteral("Batch Payment"));
    BtnOpenConnection = Button(accountTools, "BtnOpenConnection", QStringLiteral("Source"));
    BtnRefresh = Button(accountTools, "BtnRefresh", QStringLiteral("Refresh"));
    BtnPrint = Button(accountTools, "BtnPrint", QStringLiteral("Print"));
    BtnToExcel = Button(accountTools, "BtnToExcel", QStringLiteral("Excel"));
    BtnGridAccountConf = Button(accountTools, "BtnGridAccountConf", QStringLiteral("Columns"));
    ToolRow(accountTools, {BtnPayment, BtnBatchPayment, BtnOpenConnection, BtnRefresh},
            {BtnPrint, BtnToExcel, BtnGridAccountConf});

    GridAccount = ListGrid(this, "GridAccount", int(AccountColumns().size()));
    GridPayment = ListGrid(this, "GridPayment", int(PaymentColumns().size()));

    auto* sums = new QWidget(this);
    // SumRow receives the addresses of the label and edit members, so they are set only after this
    // call. The four lists run in parallel: the position of a label, its edit and both object
    // names must match.
    m_sums = SumRow(sums, {&LblPrice, &LblTax, &LblTotalPrice, &LblPayment, &LblPaymentTax, &LblTotalPayment, &LblBalance},
           {&EditPrice, &EditTax, &EditTotalPrice, &EditPayment, &EditPaymentTax, &EditTotalPayment, &EditBalance},
           {"LblPrice", "LblTax", "LblTotalPrice", "LblPayment", "LblPaymentTax", "LblTotalPayment", "LblBalance"},
           {"EditPrice", "EditTax", "EditTotalPrice", "EditPayment", "EditPaymentTax", "EditTotalPayment", "EditBalance"});
    auto* dSums = new QWidget(this);
    // The second row has the same seven positions but covers only the selected charge, where the
    // first adds up all loaded charges.
    m_dSums = SumRow(dSums,
           {&LbldPrice, &LbldTax, &LbldTotalPrice, &LbldPayment, &LbldPaymentTax, &LbldTotalPayment, &LbldBalance},
           {&EditdPrice, &EditdTax, &EditdTotalPrice, &EditdPayment, &EditdPaymentTax, &EditdTotalPayment, &EditdBalance},
           {"LbldPrice", "LbldTax", "LbldTotalPrice", "LbldPayment", "LbldPaymentTax", "LbldTotalPayment", "LbldBalance"},
           {"EditdPrice", "EditdTax", "EditdTotalPrice", "EditdPayment", "EditdPaymentTax", "EditdTotalPayment",
            "EditdBalance"});

    auto* paymentTools = new QWidget(this);
    BtnEdit = Button(paymentTools, "BtnEdit", QStringLiteral("Edit"));
    BtnDelete = Button(paymentTools, "BtnDelete", QStringLiteral("Delete"));
    BtnPrintPayment = Button(paymentTools, "BtnPrintPayment", QStringLiteral("Print"));
    BtnToExcelPayment = Button(paymentTools, "BtnToExcelPayment", QStringLiteral("Excel"));
    BtnGridPaymentConf = Button(paymentTools, "BtnGridPaymentConf", QStringLiteral("Columns"));
    BtnClose = Button(this, "BtnClose", QStringLiteral("Close"));
    ToolRow(paymentTools, {BtnEdit, BtnDelete}, {BtnPrintPayment, BtnToExcelPayment, BtnGridPaymentConf});

    auto* upper = new QWidget(this);
    GridColumn(upper, accountTools, GridAccount, sums);
    auto* lower = new QWidget(this);
    GridColumn(lower, paymentTools, GridPayment, dSums);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("SplitterDetail"));
    split->addWidget(upper);
    split->addWidget(lower);
    // Spare height is shared about 3 to 2 between charges and payments, so 100 extra pixels give
    // roughly 60 to the upper part and 40 to the lower.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblAccountType);
    layout->addWidget(header);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // New and edited payments share one handler; the flag decides whether the selected payment is
    // passed on.
    connect(BtnPayment, &QPushButton::clicked, this, [this] { BtnPaymentClick(false); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnPaymentClick(true); });
    connect(BtnBatchPayment, &QPushButton::clicked, this, &TFormAccountDetail::BtnBatchPaymentClick);
    connect(BtnOpenConnection, &QPushButton::clicked, this, &TFormAccountDetail::BtnOpenConnectionClick);
    connect(GridAccount, &TStringGrid::DblClick, this, &TFormAccountDetail::BtnOpenConnectionClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFormAccountDetail::BtnDeleteClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFormAccountDetail::DrawGridAccount);
    // Accepting ends the exec call in AccountDetail, which ignores the result.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    PrintButtons(this, BtnPrint, BtnToExcel, [this] { return GridAccount; });
    PrintButtons(this, BtnPrintPayment, BtnToExcelPayment, [this] { return GridPayment; });
    connect(BtnGridAccountConf, &QPushButton::clicked, this, [this] { BtnGridAccountConfClick(true); });
    connect(BtnGridPaymentConf, &QPushButton::clicked, this, [this] { BtnGridAccountConfClick(false); });
    // Both grids share one sort handler, so the lambda adds the grid that was clicked.
    connect(GridAccount, &TStringGrid::FixedCellClick, this,
            [this](int c, int r) { GridAccountFixedCellClick(GridAccount, c, r); });
    connect(GridPayment, &TStringGrid::FixedCellClick, this,
            [this](int c, int r) { GridAccountFixedCellClick(GridPayment, c, r); });
    // This is what makes the lower grid follow the selected charge.
    connect(GridAccount, &TStringGrid::SelectCell, this, &TFormAccountDetail::GridAccountSelectCell);
    // A double click on an empty payment grid must not open the dialog, since there is no record
    // to edit.
    connect(GridPayment, &TStringGrid::DblClick, this, [this] {
        if (!m_payments.empty()) BtnPaymentClick(true);
    });
    // The titles go in by address because the layout methods have not run yet at this point.
    TAccountGrid::DrawCells(GridAccount, &GridAccountFields, false);
    TAccountGrid::DrawCells(GridPayment, &GridPaymentFields, false);

    // My and FDINI may both be null; the dialog then keeps the captions and the size set above.
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
}

TFormAccountDetail::~TFormAccountDetail() = default;

// Stores the form state before the base class handles the event; the constructor asks for it again
// through GetForm.
void TFormAccountDetail::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this);
    QDialog::closeEvent(event);
}

// Runs the dialog modally, but only once Load has succeeded. After a failed load the caller gets
// control back without a window having appeared.
void TFormAccountDetail::AccountDetail(int pPSType, const QString& pProjectCode, const QString& pCustomerCode,
                                       int isClosing)
{
    if (Load(pPSType, pProjectCode, pCustomerCode, isClosing)) exec();
}

// Returns false when the customer cannot be read or does not exist. A failure while reading the
// charges is reported by DrawGridAccount and still gives true, so the dialog then opens with an
// empty charge grid.
bool TFormAccountDetail::Load(int pPSType, const QString& pProjectCode, const QString& pCustomerCode, int isClosing)
{
    // The selection is kept in members because each later refresh, the batch payment and the
    // source lookup use it again.
    PSType = pPSType;
    ProjectCode = pProjectCode;
    CustomerCode = pCustomerCode;
    StatusClosing = isClosing;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    TCustomerHeader c;
    bool found = false;
    // The tests stop at the first failure, so the database is not touched when there is no
    // connection, and one message covers both cases.
    if (!db || !TAccountDetailData::ReadCustomer(*db, pCustomerCode, &c, &found, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return false;
    }
    // An unknown customer ends the load without a message.
    if (!found) return false;
    LblvarCustomerCode->setText(c.code);
    LblvarCustomerName->setText(c.name);
    LblvarPhone->setText(c.phone);
    LblvarAddress->setText(c.address);
    if (My) {
        My->SetCommonLabelCaption(this);
        // Set after the common captions so that this text is the one that stays, and before the
        // copies below, which spread it to the other total labels.
        LblTotalPrice->setText(My->GetDispFieldLabel(QStringLiteral("EXTRAFIELD"), QStringLiteral("SUBTOTAL")));
    }
    // The paid side borrows the captions of the charge side. This has to come before the loop,
    // which copies the finished upper row to the lower one.
    LblPaymentTax->setText(LblTax->text());
    LblTotalPayment->setText(LblTotalPrice->text());
    const std::array<std::pair<QLabel*, QLabel*>, 7> copies{{{LbldPrice, LblPrice},
                                                              {LbldTax, LblTax},
                                                              {LbldTotalPrice, LblTotalPrice},
                                                              {LbldPayment, LblPayment},
                                                              {LbldPaymentTax, LblPaymentTax},
                                                              {LbldTotalPayment, LblTotalPayment},
                                                              {LbldBalance, LblBalance}}};
    for (const auto& p : copies) p.first->setText(p.second->text());
    DrawGridAccount();
    return true;
}

// Must run before FillAccount on a fresh load, because cells are placed by looking up field names
// in GridAccountFields. Sorting skips it and refills the columns as they stand.
void TFormAccountDetail::LayoutAccount()
{
    TAccountGrid::Layout(this, GridAccount, GridAccountFields, AccountColumns(),
                         {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")}, {QStringLiteral("IINDEX")},
                         {QStringLiteral("IINDEX"), QStringLiteral("SOURCECODE")});
}

void TFormAccountDetail::LayoutPayment()
{
    TAccountGrid::Layout(this, GridPayment, GridPaymentFields, PaymentColumns(), {QStringLiteral("DEPOSIT")},
                         {QStringLiteral("IINDEX")}, {QStringLiteral("IINDEX")});
}

// Reloads the charges and tries to stay on the same one. The index is remembered, not the row,
// because the reload may change order and number. With one fixed row, a kept charge now at
// position 2 is selected in row 3; if it is gone, the first data row is taken.
void TFormAccountDetail::DrawGridAccount()
{
    // Comes before FillAccount, which reads the label of the kind.
    TAccountKinds::RefreshLabels();
    // Has to be read before LoadCharges replaces m_charges, since the current row is looked up in
    // that vector.
    const int keep = CurrentCharge();
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !TAccountDetailData::LoadCharges(*db, PSType, ProjectCode, CustomerCode, StatusClosing, &m_charges, &error)) {
        // Drawing goes on after an error, so the list is emptied to keep the grid, the sums and
        // the payments in step with each other.
        m_charges.clear();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    LayoutAccount();
    FillAccount();
    m_sums.Show(TAccountDetailData::Sum(m_charges));
    int row = GridAccount->FixedRows();
    // A keep of -1 means that no charge was selected before, and the first data row stays chosen.
    for (int i = 0; i < int(m_charges.size()); ++i)
        if (m_charges[size_t(i)].index == keep && keep >= 0) row = GridAccount->FixedRows() + i;
    // SetRow can raise SelectCell, whose handler would load the payments too. The flag holds it
    // back, and the direct call below draws them once, even when the row number did not change.
    isDrawingState = true;
    GridAccount->SetRow(row);
    isDrawingState = false;
    DrawGridPayment(row);
}

// Writes m_charges to the grid in vector order, which CurrentCharge relies on. One label serves
// every row because the dialog shows a single kind.
void TFormAccountDetail::FillAccount()
{
    const QString label = TAccountKinds::Label(PSType);
    // Opens an update that EndUpdate below must close; the columns are fitted only after the cells
    // are filled.
    BeginRows(GridAccount, int(m_charges.size()));
    const TMyGridTitles& f = GridAccountFields;
    for (int i = 0; i < int(m_charges.size()); ++i)
        TAccountGrid::PutCharge(GridAccount, f, GridAccount->FixedRows() + i, m_charges[size_t(i)], label);
    GridAccount->EndUpdate();
    TAccountGrid::FitColumns(GridAccount);
}

// Gives the index of the selected charge, or -1 when the row lies outside the data, as in an empty
// grid. With one fixed row, grid row 3 is element 2 of m_charges.
int TFormAccountDetail::CurrentCharge() const
{
    const int i = GridAccount->Row() - GridAccount->FixedRows();
    return i >= 0 && i < int(m_charges.size()) ? m_charges[size_t(i)].index : -1;
}

// Same mapping for the payment grid; callers treat a negative result as nothing selected.
int TFormAccountDetail::CurrentPayment() const
{
    const int i = GridPayment->Row() - GridPayment->FixedRows();
    return i >= 0 && i < int(m_payments.size()) ? m_payments[size_t(i)].index : -1;
}

// Takes the row from the caller, so the select handler can pass the one being chosen. A row
// outside the data gives charge -1, which still goes through both loads and the redraw, so the
// lower half is refreshed in that case too.
void TFormAccountDetail::DrawGridPayment(int aRow)
{
    const int i = aRow - GridAccount->FixedRows();
    const int charge = i >= 0 && i < int(m_charges.size()) ? m_charges[size_t(i)].index : -1;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    TDetailCharge c;
    bool found = false;
    // The charge is read anew instead of taken from m_charges, so the lower sums reflect a payment
    // just stored or deleted while the upper list still holds its earlier amounts. If either read
    // fails, the payments are emptied.
    if (!db || !TAccountDetailData::LoadPayments(*db, charge, &m_payments, &error)
        || !TAccountDetailData::LoadCharge(*db, charge, &c, &found, &error)) {
        m_payments.clear();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    LayoutPayment();
    FillPayment();
    // When the charge was not found, nothing is added and the sums appear in their initial state.
    TAccountSums s;
    if (found) s.Add(c);
    m_dSums.Show(s);
    // Editing and deleting need a payment; after a failed load the list is empty and both buttons
    // are off.
    BtnEdit->setEnabled(!m_payments.empty());
    BtnDelete->setEnabled(!m_payments.empty());
}

// Writes m_payments in vector order, which CurrentPayment relies on. Both a fresh load and a sort
// end here, and only the load sets the layout first.
void TFormAccountDetail::FillPayment()
{
    BeginRows(GridPayment, int(m_payments.size()));
    const TMyGridTitles& f = GridPaymentFields;
    for (int i = 0; i < int(m_payments.size()); ++i) {
        const TDetailPayment& p = m_payments[size_t(i)];
        const int r = GridPayment->FixedRows() + i;
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("IINDEX"), p.index);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("DEPOSITDAY"), p.day);
        TAccountGrid::PutMoney(GridPayment, f, r, QStringLiteral("DEPOSIT"), p.deposit);
        TAccountGrid::PutMoney(GridPayment, f, r, QStringLiteral("TAX"), p.tax);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("CURRENCY"), p.currency);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("DEPTYPE"), p.depType);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("SRCTYPE"), p.srcType);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("SUMUP"), p.sumup);
        TAccountGrid::Put(GridPayment, f, r, QStringLiteral("WRITER"), p.writer);
    }
    GridPayment->EndUpdate();
    TAccountGrid::FitColumns(GridPayment);
}

// Opens the payment dialog for the selected charge. A payment of -1 stands for a new one, so an
// edit without a selected payment has to stop before the hook is called. The write right is
// checked only once there is something to work on, and without a registered hook nothing happens.
void TFormAccountDetail::BtnPaymentClick(bool edit)
{
    const int charge = CurrentCharge();
    const int payment = edit ? CurrentPayment() : -1;
    if (charge < 0 || (edit && payment < 0)) return;
    if (My && !My->beAuthorizeWrite(24, true)) return;
    if (!TAccountHooks::PaymentDialogHook) return;
    // Remembered before the dialog runs, so the update and the redraw below refer to the row it
    // was opened for.
    const int row = GridAccount->Row();
    const int result = TAccountHooks::PaymentDialogHook(charge, payment, TAccountKinds::Prefix(PSType), this);
    if (result == 1) {
        // The due date the dialog stored shows at once; paid and open amounts follow at the next refresh.
        QString error;
        TDatabase* db = TMyTables::MainDb(&error);
        TDetailCharge c;
        bool found = false;
        if (db && TAccountDetailData::LoadCharge(*db, charge, &c, &found, &error) && found) {
            const int i = row - GridAccount->FixedRows();
            // The vector is changed along with the cell; otherwise the next sort, which refills
            // the grid from m_charges, would bring back the old date.
            if (i >= 0 && i < int(m_charges.size())) m_charges[size_t(i)].nextPayDate = c.nextPayDate;
            TAccountGrid::Put(GridAccount, GridAccountFields, row, QStringLiteral("NEXTPAYDATE"), c.nextPayDate);
        }
    }
    // Runs whatever the dialog returned, so the lower grid is read again even after a cancel.
    DrawGridPayment(row);
}

// A result of 1 leads to a full reload, not just a redraw of the payments, because a batch can
// touch more charges than the selected one.
void TFormAccountDetail::BtnBatchPaymentClick()
{
    if (My && !My->beAuthorizeWrite(24, true)) return;
    TFormBatchDeposit dialog(this);
    if (dialog.Deposit(PSType, ProjectCode, CustomerCode) == 1) DrawGridAccount();
}

// Serves both the button and a double click on a charge. The row check makes it do nothing on an
// empty grid.
void TFormAccountDetail::BtnOpenConnectionClick()
{
    const int i = GridAccount->Row() - GridAccount->FixedRows();
    if (i < 0 || i >= int(m_charges.size())) return;
    TAccountHooks::OpenSource(PSType, m_charges[size_t(i)].sourceCode, objectName(), this);
}

// Needs a selected charge and payment, then the rights, then a confirmation, and only then
// deletes. Afterwards the payments and the lower sums are read again, while the charge grid keeps
// its amounts until it is refreshed.
void TFormAccountDetail::BtnDeleteClick()
{
    const int charge = CurrentCharge();
    const int payment = CurrentPayment();
    if (charge < 0 || payment < 0) return;
    if (My) {
        // Ownership is asked for the charge, not the payment, and only when the delete right is
        // there, because the second call is skipped after a refusal.
        const bool allowed = My->beAuthorizeDelete(24, true)
                             && My->isMyData(QStringLiteral("ACCOUNT"), QString::number(charge), true, true, true);
        if (!allowed) {
            TMessages::Show(My->curUserID + QStringLiteral(":") + My->msgs[TSharedMsg::NoAuthWrite],
                            TMsgKind::Warning, this);
            return;
        }
        if (!TMessages::AskYesNo(My->msgs[TSharedMsg::AskDelete], this)) return;
    }
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !TAccountDetailData::DeletePayment(*db, charge, payment, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    DrawGridPayment(GridAccount->Row());
}

// Redraws only when OpenGridSet returns true. The draw methods run the layout step again, which a
// plain refill would not. For the charge grid this also reloads the payments.
void TFormAccountDetail::BtnGridAccountConfClick(bool accountGrid)
{
    if (!My) return;
    if (accountGrid) {
        if (My->OpenGridSet(objectName(), GridAccount, GridAccountFields,
                            {QStringLiteral("ACCOUNT"), QStringLiteral("CUSTOMER")}, true, 2))
            DrawGridAccount();
    } else if (My->OpenGridSet(objectName(), GridPayment, GridPaymentFields, {QStringLiteral("DEPOSIT")}, true, 2)) {
        DrawGridPayment(GridAccount->Row());
    }
}

// Sorts the loaded records in memory and refills the grid without reading the database. Each grid
// keeps its own sort column and direction, in slot 0 for charges and 1 for payments.
void TFormAccountDetail::GridAccountFixedCellClick(TStringGrid* grid, int ACol, int ARow)
{
    // Only the title row sorts; clicks on other fixed cells are ignored.
    if (isDrawingState || ARow != 0) return;
    const bool acc = grid == GridAccount;
    const TMyGridTitles& f = acc ? GridAccountFields : GridPaymentFields;
    const QString field = TMyGridConf::GetFieldName(f, ACol);
    if (field.isEmpty()) return;
    const int k = acc ? 0 : 1;
    // A click on the current sort column turns the direction round, and another column starts
    // ascending. Clicking column 3, 3 and then 5 gives ascending, descending, ascending, if 3 was
    // not the sort column before. The direction must be worked out before the column is stored, or
    // the comparison would always match.
    m_sortAsc[k] = m_sortCol[k] == ACol ? !m_sortAsc[k] : true;
    m_sortCol[k] = ACol;
    const bool asc = m_sortAsc[k];
    // Descending swaps the operands instead of negating the result. Equal keys then compare false
    // both ways, as the sort requires, and keep their order in either direction.
    const auto cmp = [asc](const auto& a, const auto& b) { return asc ? a < b : b < a; };
    if (acc) {
        const int keep = CurrentCharge();
        // Numbers and dates go into the first half of the pair and texts into the second, with the
        // other half constant, so one comparison serves all columns. Currencies compare as {0,
        // "EUR"} before {0, "USD"}, amounts by their units. An unset date has the lowest day
        // number and comes first when ascending.
        const auto key = [&field](const TDetailCharge& c) -> std::pair<qint64, QString> {
            if (field == QLatin1String("ACCDATE")) return {c.accDate.toJulianDay(), QString()};
            if (field == QLatin1String("NEXTPAYDATE")) return {c.nextPayDate.toJulianDay(), QString()};
            if (field == QLatin1String("SOURCECODE")) return {0, c.sourceCode};
            if (field == QLatin1String("CURRENCY")) return {0, c.currency};
            if (field == QLatin1String("REMARK")) return {0, c.remark};
            if (field == QLatin1String("PRICE")) return {c.price.Units(), QString()};
            if (field == QLatin1String("TAX")) return {c.tax.Units(), QString()};
            if (field == QLatin1String("SUBTOTAL")) return {c.SubTotal().Units(), QString()};
            if (field == QLatin1String("DEPOSIT")) return {c.paid.Units(), QString()};
            if (field == QLatin1String("PAYMENTTAX")) return {c.paidTax.Units(), QString()};
            if (field == QLatin1String("PAYMENTTOTAL")) return {c.PaidTotal().Units(), QString()};
            if (field == QLatin1String("BALANCE")) return {c.Balance().Units(), QString()};
            // Fields without a case above sort by index. That includes the kind, which is the same
            // in all rows.
            return {c.index, QString()};
        };
        // The stable sort keeps the previous order among equal keys: sorting by date and then by
        // currency leaves each currency in date order.
        std::stable_sort(m_charges.begin(), m_charges.end(),
                         [&](const TDetailCharge& a, const TDetailCharge& b) { return cmp(key(a), key(b)); });
        // Refilling and moving the row must not reload the payments, since the same charge stays
        // selected and the lower grid still belongs to it.
        isDrawingState = true;
        FillAccount();
        for (int i = 0; i < int(m_charges.size()); ++i)
            if (m_charges[size_t(i)].index == keep) GridAccount->SetRow(GridAccount->FixedRows() + i);
        isDrawingState = false;
    } else {
        // Taken before the sort, because afterwards the same row may hold another payment. No
        // drawing flag is needed in this branch, as the constructor connects SelectCell only for
        // the charge grid.
        const int keep = CurrentPayment();
        const auto key = [&field](const TDetailPayment& p) -> std::pair<qint64, QString> {
            if (field == QLatin1String("DEPOSITDAY")) return {p.day.toJulianDay(), QString()};
            if (field == QLatin1String("DEPOSIT")) return {p.deposit.Units(), QString()};
            if (field == QLatin1String("TAX")) return {p.tax.Units(), QString()};
            if (field == QLatin1String("CURRENCY")) return {0, p.currency};
            if (field == QLatin1String("DEPTYPE")) return {0, p.depType};
            if (field == QLatin1String("SRCTYPE")) return {0, p.srcType};
            if (field == QLatin1String("SUMUP")) return {0, p.sumup};
            if (field == QLatin1String("WRITER")) return {0, p.writer};
            return {p.index, QString()};
        };
        std::stable_sort(m_payments.begin(), m_payments.end(),
                         [&](const TDetailPayment& a, const TDetailPayment& b) { return cmp(key(a), key(b)); });
        FillPayment();
        for (int i = 0; i < int(m_payments.size()); ++i)
            if (m_payments[size_t(i)].index == keep) GridPayment->SetRow(GridPayment->FixedRows() + i);
    }
}

// Loads the payments of the row being selected. The column plays no part, and CanSelect is left as
// it came, so a selection is not refused here. While the payments are drawn the flag blocks nested
// calls and also sort clicks.
void TFormAccountDetail::GridAccountSelectCell(int ACol, int ARow, bool& CanSelect)
{
    Q_UNUSED(ACol);
    Q_UNUSED(CanSelect);
    if (isDrawingState) return;
    isDrawingState = true;
    DrawGridPayment(ARow);
    isDrawingState = false;
}
