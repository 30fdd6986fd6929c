/*
 * Runs a dialog that divides one payment among a customer's open charges and stores the result.
 * Rows are loaded into m_rows, and the grid mirrors them in the same order, so grid rows and
 * vector indexes convert through RowOf. Amounts flow two ways through Recalculation: a typed total
 * is spread over the rows, while a tick or an amount typed in a row is summed back into the total.
 * Programmatic writes to the grid and boxes run with isDrawingState set, which makes the edit
 * handlers return at once. Saving reads m_rows and m_depTotal, not the text on screen.
 */
#include "accounting/UnitBatchDeposit.h"

#include "accounting/AccountKinds.h"
#include "accounting/AccountWidgets.h"
#include "core/MyTables.h"
#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace TAccountWidgets;

namespace {
// Aligned right for amounts; the two account boxes switch to left alignment after creation.
QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}
// Built on the first call and shared by the constructor, which takes the column count from it, and
// by both Layout calls. A new column also needs its own line in PutRow, and a key in SortBy,
// because those address fields by name.
const std::vector<TAccountColumn>& Columns()
{
    static const std::vector<TAccountColumn> cols{
        {QStringLiteral("IINDEX"), TMyGridConf::dkInteger}, {QStringLiteral("SEL"), TMyGridConf::dkText},
        {QStringLiteral("ACCDATE"), TMyGridConf::dkText},   {QStringLiteral("SOURCECODE"), TMyGridConf::dkText},
        {QStringLiteral("PRICE"), TMyGridConf::dkMoney},    {QStringLiteral("TAX"), TMyGridConf::dkMoney},
        {QStringLiteral("SUBTOTAL"), TMyGridConf::dkMoney}, {QStringLiteral("DEPOSIT"), TMyGridConf::dkMoney},
        {QStringLiteral("BALANCE"), TMyGridConf::dkMoney},  {QStringLiteral("PAYMENT"), TMyGridConf::dkMoney},
        {QStringLiteral("CURRENCY"), TMyGridConf::dkText}};
    return cols;
}
}

// The globals My and FDINI are tested before each use, so the dialog can be built without them and
// then keeps the captions given here.
TFormBatchDeposit::TFormBatchDeposit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBatchDeposit"));
    setWindowTitle(QStringLiteral("Batch Deposit"));
    resize(820, 520);
    msgs = {QStringLiteral("NoSelect"), QStringLiteral("FailOfSave")};

    PanelCustomer = new TPanel(this);
    PanelCustomer->setObjectName(QStringLiteral("PanelCustomer"));
    PanelCustomer->setMinimumHeight(28);
    BtnPrint = Button(PanelCustomer, "BtnPrint", QStringLiteral("Print"));
    BtnToExcel = Button(PanelCustomer, "BtnToExcel", QStringLiteral("Excel"));
    BtnGridDepositConf = Button(PanelCustomer, "BtnGridDepositConf", QStringLiteral("Columns"));
    auto* top = new QHBoxLayout(PanelCustomer);
    top->setContentsMargins(6, 2, 6, 2);
    top->addStretch(1);
    top->addWidget(BtnPrint);
    top->addWidget(BtnToExcel);
    top->addWidget(BtnGridDepositConf);

    GridDeposit = new TStringGrid(this);
    GridDeposit->setObjectName(QStringLiteral("GridDeposit"));
    GridDeposit->SetColCount(int(Columns().size()));
    GridDeposit->SetRowCount(2);
    GridDeposit->SetFixedRows(1);
    // In the order of Columns() the fixed pair is IINDEX and SEL. Ticks are toggled from
    // FixedCellClick, so SEL has to stay in a fixed column to remain clickable.
    GridDeposit->SetFixedCols(2);
    GridDeposit->SetOptions(GridDeposit->Options() | goColSizing | goRangeSelect);

    auto* boxes = new QWidget(this);
    auto* g = new QGridLayout(boxes);
    LblDate = Label(boxes, "LblDate", QStringLiteral("Date"));
    EditDDay = DateBox(boxes, "EditDDay");
    LblPaymentKind = Label(boxes, "LblPaymentKind", QStringLiteral("Account"));
    EditAccount = NewEdit(boxes, "EditAccount", false);
    EditAccount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BtnSearchAccount = Button(boxes, "BtnSearchAccount", QStringLiteral("..."));
    LblPaymentType = Label(boxes, "LblPaymentType", QStringLiteral("Contra A/C"));
    EditContraAC = NewEdit(boxes, "EditContraAC", false);
    EditContraAC->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BtnSearchContraAC = Button(boxes, "BtnSearchContraAC", QStringLiteral("..."));
    LblNextPayDate = Label(boxes, "LblNextPayDate", QStringLiteral("Next Payment"));
    EditNextPayDate = DateBox(boxes, "EditNextPayDate");
    LblPayment = Label(boxes, "LblPayment", QStringLiteral("Price"));
    // Read-only because Recalculation derives it, like the tax and the balance; of the four amount
    // boxes only EditDepTotal takes typing.
    EditPayment = NewEdit(boxes, "EditPayment", true);
    LblTax = Label(boxes, "LblTax", QStringLiteral("Tax"));
    EditDepTax = NewEdit(boxes, "EditDepTax", true);
    LblDepTotal = Label(boxes, "LblDepTotal", QStringLiteral("Payment"));
    EditDepTotal = NewEdit(boxes, "EditDepTotal", false);
    BtnDepTotal = Button(boxes, "BtnDepTotal", QStringLiteral("#"));
    LblBalance = Label(boxes, "LblBalance", QStringLiteral("Balance"));
    EditBalance = NewEdit(boxes, "EditBalance", true);
    QFont bold = EditDepTotal->font();
    bold.setBold(true);
    EditDepTotal->setFont(bold);
    EditBalance->setFont(bold);
    g->addWidget(LblDate, 0, 0);
    g->addWidget(EditDDay, 0, 1);
    g->addWidget(LblPaymentKind, 0, 2);
    g->addWidget(EditAccount, 0, 3);
    g->addWidget(BtnSearchAccount, 0, 4);
    g->addWidget(LblPaymentType, 0, 5);
    g->addWidget(EditContraAC, 0, 6);
    g->addWidget(BtnSearchContraAC, 0, 7);
    g->addWidget(LblNextPayDate, 1, 0);
    g->addWidget(EditNextPayDate, 1, 1);
    g->addWidget(LblPayment, 1, 2);
    g->addWidget(EditPayment, 1, 3);
    g->addWidget(LblTax, 1, 5);
    g->addWidget(EditDepTax, 1, 6);
    g->addWidget(LblDepTotal, 2, 2);
    g->addWidget(EditDepTotal, 2, 3);
    g->addWidget(BtnDepTotal, 2, 4);
    g->addWidget(LblBalance, 2, 5);
    g->addWidget(EditBalance, 2, 6);

    auto* bottom = new QHBoxLayout;
    BtnSave = Button(this, "BtnSave", QStringLiteral("Save"));
    BtnSaveClose = Button(this, "BtnSaveClose", QStringLiteral("Save / Close"));
    BtnClose = Button(this, "BtnClose", QStringLiteral("Close"));
    bottom->addStretch(1);
    bottom->addWidget(BtnSaveClose);
    bottom->addWidget(BtnClose);
    bottom->addWidget(BtnSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelCustomer);
    layout->addWidget(GridDeposit, 1);
    layout->addWidget(boxes);
    layout->addLayout(bottom);

    // The three buttons share one handler, which tells them apart by the pointer passed in.
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSave); });
    connect(BtnSaveClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSaveClose); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnClose); });
    connect(BtnSearchAccount, &QPushButton::clicked, this, [this] { BtnSearchAccountClick(true); });
    connect(BtnSearchContraAC, &QPushButton::clicked, this, [this] { BtnSearchAccountClick(false); });
    connect(BtnDepTotal, &QPushButton::clicked, this, &TFormBatchDeposit::BtnDepTotalClick);
    PrintButtons(this, BtnPrint, BtnToExcel, [this] { return GridDeposit; });
    connect(BtnGridDepositConf, &QPushButton::clicked, this, &TFormBatchDeposit::BtnGridDepositConfClick);
    // textEdited fires for typing but not for setText, so the code can rewrite the box without
    // starting another spread. editingFinished comes on Return and on leaving the box, when the
    // text is complete.
    connect(EditDepTotal, &QLineEdit::textEdited, this, &TFormBatchDeposit::EditPaymentChange);
    connect(EditDepTotal, &QLineEdit::editingFinished, this, &TFormBatchDeposit::EditDepTotalExit);
    connect(GridDeposit, &TStringGrid::FixedCellClick, this, &TFormBatchDeposit::GridDepositFixedCellClick);
    connect(GridDeposit, &TStringGrid::MouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers shift, const QPoint&) { GridDepositMouseUp(shift); });
    // SelectCell decides whether the cell may be edited, and SetEditText then carries the typed
    // text into m_rows.
    connect(GridDeposit, &TStringGrid::SelectCell, this, &TFormBatchDeposit::GridDepositSelectCell);
    connect(GridDeposit, &TStringGrid::SetEditText, this, &TFormBatchDeposit::GridDepositSetEditText);
    connect(GridDeposit, &TStringGrid::DrawCell, this,
            [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
                // The last row holds the totals. The second test keeps a header from being taken
                // for it if the grid ever has no rows below the fixed ones.
                const bool totals = ARow == GridDeposit->RowCount() - 1 && ARow >= GridDeposit->FixedRows();
                // The payment cells, the only ones a user types into, stand out in bold.
                const bool editable = !totals && ACol == Col_Payment && ARow >= GridDeposit->FixedRows();
                TMyGrid::GridDrawCellEx(GridDeposit, ACol, ARow, rect, state,
                                        TMyGridConf::GetFieldTypeAsGrid(GridDepositFields, ACol), false,
                                        totals || editable, false);
            });

    // Comes after the widgets are built, since the call receives the whole dialog and can only
    // reach children that exist by then.
    if (My) {
        My->ApplyLocalLanguage(this, msgs);
        My->HookGridKeyPress(GridDeposit);
    }
    if (FDINI) FDINI->GetForm(this);
}

TFormBatchDeposit::~TFormBatchDeposit() = default;

void TFormBatchDeposit::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this);
    if (result() != 1) setResult(2);
    QDialog::closeEvent(event);
}

// A dialog rejected with Escape leaves 0 as its result, so everything other than 1 is folded into
// 2 and callers need to test only two values.
int TFormBatchDeposit::Deposit(int pPSType, const QString& pProjectCode, const QString& pCustomerCode)
{
    if (!Load(pPSType, pProjectCode, pCustomerCode)) return 2;
    const int r = exec();
    return r == 1 ? 1 : 2;
}

// Gives true even when the charges cannot be read: DrawGridDeposit shows the error itself and the
// window opens with an empty list.
bool TFormBatchDeposit::Load(int pPSType, const QString& pProjectCode, const QString& pCustomerCode)
{
    PSType = pPSType;
    ProjectCode = pProjectCode;
    CustomerCode = pCustomerCode;
    // Reset for each load, so a dialog object used again does not report a save made for an
    // earlier customer.
    isChanged = false;
    ProposeAccounts();
    if (My) {
        My->SetCommonLabelCaption(this);
        TLabelCaption captions{{QStringLiteral("NEXTPAYDATE"), LblNextPayDate},
                               {QStringLiteral("DEPTYPE"), LblPaymentKind},
                               {QStringLiteral("SRCTYPE"), LblPaymentType}};
        My->SetDispFieldLabel(captions, {QStringLiteral("DEPOSIT"), QStringLiteral("ACCOUNT")});
        const QString name = My->GetFieldValue(CustomerCode, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"),
                                               QStringLiteral("NAME"), false);
        // For name "Shop" and code "C01" the caption reads "Shop [C01]".
        PanelCustomer->SetCaption(name + QStringLiteral(" [") + CustomerCode + QLatin1Char(']'));
    }
    DrawGridDeposit();
    return true;
}

// Fills the account boxes only while EditAccount is empty, so an account already entered survives
// another Load. The pair is asked for first; the contra account is asked for separately if its box
// is still empty afterwards.
void TFormBatchDeposit::ProposeAccounts()
{
    if (!FormGetCode || !EditAccount->text().isEmpty()) return;
    // The proposal asks for the pair used last on this dialog's own kind of charge.
    const QString pair = FormGetCode->GetDepSrcType(PSType, QString(), true, CustomerCode, true);
    const int at = pair.indexOf(TFormGetCode::PairSeparator());
    // An answer without the separator is not a pair and is ignored. The contra part starts after
    // the full length of the separator, which therefore need not be a single character.
    if (at >= 0) {
        EditAccount->setText(pair.left(at));
        EditContraAC->setText(pair.mid(at + TFormGetCode::PairSeparator().size()));
    }
    if (EditContraAC->text().isEmpty())
        EditContraAC->setText(FormGetCode->GetDepSrcType(PSType, QString(), true, CustomerCode, false));
}

// Runs on loading and after each plain Save, and drops the ticks and amounts entered so far. The
// order matters: FillGrid looks up its columns in the titles handed to Layout, and prints totals
// that ListTotals must have computed.
void TFormBatchDeposit::DrawGridDeposit()
{
    isDrawingState = true;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !TBatchDepositData::LoadOpenCharges(*db, PSType, ProjectCode, CustomerCode, &m_rows, &error)) {
        // Without this, a failed reload could leave the former charges in the list, where they
        // could be ticked and saved again.
        m_rows.clear();
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    }
    TAccountGrid::Layout(this, GridDeposit, GridDepositFields, Columns(),
                         {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")}, {QStringLiteral("IINDEX")},
                         {QStringLiteral("IINDEX")});
    TBatchDepositData::ListTotals(m_rows, &m_totals);
    FillGrid();
    // Cleared before the total is proposed, because SetPaymentTotal skips the recalculation while
    // the flag is set and the rows would get no payments.
    isDrawingState = false;
    SetPaymentTotal(m_totals.openOwn);
}

// Writes the whole grid from m_rows and renews the cached column positions. The click and edit
// handlers compare against those positions, so every change of layout has to be followed by this
// call.
void TFormBatchDeposit::FillGrid()
{
    const auto col = [this](const char* f) { return TMyGridConf::GetSeqColOfGrid(GridDepositFields, QString::fromLatin1(f)); };
    Col_iIndex = col("IINDEX");
    Col_Select = col("SEL");
    Col_AccDate = col("ACCDATE");
    Col_SourceCode = col("SOURCECODE");
    Col_Price = col("PRICE");
    Col_Tax = col("TAX");
    Col_SubTotal = col("SUBTOTAL");
    Col_Deposit = col("DEPOSIT");
    Col_Balance = col("BALANCE");
    Col_Payment = col("PAYMENT");
    Col_Currency = col("CURRENCY");
    GridDeposit->BeginUpdate();
    // Header rows, one row per charge and one for the totals: with one fixed row and three charges
    // that makes five rows, the totals in row 4.
    GridDeposit->SetRowCount(GridDeposit->FixedRows() + int(m_rows.size()) + 1);
    for (int i = 0; i < int(m_rows.size()); ++i) PutRow(i);
    // After a longer list this row may still hold a charge. PutTotals writes only some of the
    // columns, so the old date or source code would otherwise remain beside the totals.
    GridDeposit->ClearRow(GridDeposit->RowCount() - 1);
    PutTotals();
    GridDeposit->EndUpdate();
    TAccountGrid::FitColumns(GridDeposit);
}

// Gives the index in m_rows for a grid row, or -1 for the header and the totals row. With one
// fixed row and three charges, rows 1 to 3 give 0 to 2, while rows 0 and 4 give -1.
int TFormBatchDeposit::RowOf(int gridRow) const
{
    const int i = gridRow - GridDeposit->FixedRows();
    return i >= 0 && i < int(m_rows.size()) ? i : -1;
}

void TFormBatchDeposit::PutRow(int i)
{
    const TBatchCharge& c = m_rows[size_t(i)];
    const int r = GridDeposit->FixedRows() + i;
    const TMyGridTitles& f = GridDepositFields;
    TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("IINDEX"), c.index);
    TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("SEL"), c.selected ? QStringLiteral("V") : QString());
    TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("ACCDATE"), c.accDate);
    TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("SOURCECODE"), c.sourceCode);
    // What was paid so far counts supply and tax together here.
    TAccountGrid::PutAmounts(GridDeposit, f, r, c.price, c.tax, c.paid, TMoney());
    TAccountGrid::PutMoney(GridDeposit, f, r, QStringLiteral("PAYMENT"), c.payment);
    TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("CURRENCY"), c.currency);
}

// Relies on the row count being set already, since it writes to whatever row is last. The currency
// shown here is the default one, whereas each charge row shows its own.
void TFormBatchDeposit::PutTotals()
{
    const int r = GridDeposit->RowCount() - 1;
    const TMyGridTitles& f = GridDepositFields;
    TAccountGrid::PutAmounts(GridDeposit, f, r, m_totals.price, m_totals.tax, m_totals.paid, TMoney());
    TAccountGrid::PutMoney(GridDeposit, f, r, QStringLiteral("PAYMENT"), m_totals.PayTotal());
    if (My) TAccountGrid::Put(GridDeposit, f, r, QStringLiteral("CURRENCY"), My->DefaultCurr);
}

// Keeps the exact amount in m_depTotal and shows only its formatted text. The rows are
// recalculated just when the caller was not drawing already, which is why the former state of the
// flag is restored before the test.
void TFormBatchDeposit::SetPaymentTotal(TMoney total)
{
    m_depTotal = total;
    const bool was = isDrawingState;
    isDrawingState = true;
    EditDepTotal->setText(Money(total));
    isDrawingState = was;
    if (!isDrawingState) Recalculation(1);
}

// Brings the total, the rows and the boxes into agreement; any mode other than 1 acts as 0. The
// flag is saved and restored rather than cleared, so that a call made during drawing does not
// switch the handlers back on.
void TFormBatchDeposit::Recalculation(int DrawMode)
{
    const bool was = isDrawingState;
    isDrawingState = true;
    // In this mode the text of EditDepTotal is left alone, so the user can go on typing in it
    // without the cursor jumping. The other mode rewrites the box, because there the total follows
    // from the rows.
    if (DrawMode == 1) {
        TBatchDepositData::Allocate(m_rows, m_depTotal, &m_totals);
    } else {
        TBatchDepositData::SumSelected(m_rows, &m_totals);
        m_depTotal = m_totals.PayTotal();
        EditDepTotal->setText(Money(m_depTotal));
    }
    EditPayment->setText(Money(m_totals.paySupply));
    EditDepTax->setText(Money(m_totals.payTax, true));
    GridDeposit->BeginUpdate();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const int r = GridDeposit->FixedRows() + i;
        TAccountGrid::Put(GridDeposit, GridDepositFields, r, QStringLiteral("SEL"),
                          m_rows[size_t(i)].selected ? QStringLiteral("V") : QString());
        // The payment cell is skipped in the row being edited, since reformatting it at each
        // keystroke would replace the text under the user's cursor. Its tick is still updated
        // above.
        if (!(GridDeposit->EditorMode() && GridDeposit->Row() == r))
            TAccountGrid::PutMoney(GridDeposit, GridDepositFields, r, QStringLiteral("PAYMENT"), m_rows[size_t(i)].payment);
    }
    GridDeposit->EndUpdate();
    Finish();
    isDrawingState = was;
}

// PutTotals is repeated here because the payment sum has just changed. The balance is what stays
// open after this payment: 1000 open and 300 entered leave 700, and right after loading it is zero
// because the total proposed is the open amount itself.
void TFormBatchDeposit::Finish()
{
    PutTotals();
    EditBalance->setText(Money(m_totals.openOwn - m_depTotal));
}

// Takes over the total while it is being typed, so the rows follow each keystroke.
void TFormBatchDeposit::EditPaymentChange()
{
    if (isDrawingState) return;
    m_depTotal = TMyGrid::StrToCurrLocal(EditDepTotal->text(), TMoney());
    Recalculation(1);
}

// Passes the finished text through GetCal and spreads the resulting total. An empty answer leaves
// the total as the last keystroke set it.
void TFormBatchDeposit::EditDepTotalExit()
{
    if (isDrawingState || !My || EditDepTotal->isReadOnly()) return;
    // Leaving the box without typing must not spread the total again, as that would replace
    // payments entered row by row. Clearing the mark also ignores the second editingFinished that
    // comes when focus leaves after Return.
    if (!EditDepTotal->isModified()) return;
    EditDepTotal->setModified(false);
    QString error;
    const QString value = My->GetCal(EditDepTotal->text(), &error);
    if (value.isEmpty()) return;
    SetPaymentTotal(TMyGrid::StrToCurrLocal(value, TMoney()));
}

void TFormBatchDeposit::BtnDepTotalClick()
{
    if (!My) return;
    My->InPutNumber(EditDepTotal);
    SetPaymentTotal(TMyGrid::StrToCurrLocal(EditDepTotal->text(), TMoney()));
}

// Flips the tick only and ignores the -1 that RowOf gives for the header and the totals. The
// caller must run Recalculation(0) afterwards, which lets a range of rows be flipped with a single
// recalculation.
void TFormBatchDeposit::ToggleRow(int i)
{
    if (i < 0) return;
    m_rows[size_t(i)].selected = !m_rows[size_t(i)].selected;
}

// A click in the header row sorts by that column; a click in the SEL column of a charge toggles
// its tick and makes the total follow.
void TFormBatchDeposit::GridDepositFixedCellClick(int ACol, int ARow)
{
    if (isDrawingState) return;
    if (ARow == 0) {
        SortBy(ACol);
        return;
    }
    if (ACol == Col_Select && RowOf(ARow) >= 0) {
        ToggleRow(RowOf(ARow));
        Recalculation(0);
    }
}

// Releasing the mouse with Ctrl held toggles each selected row by itself, so a mixed selection
// comes out inverted rather than all ticked. Rows 2 to 4 under one fixed row are charges 1 to 3; a
// totals row caught in the range is passed over.
void TFormBatchDeposit::GridDepositMouseUp(Qt::KeyboardModifiers shift)
{
    if (isDrawingState || !(shift & Qt::ControlModifier)) return;
    const TGridRect sel = GridDeposit->Selection();
    for (int r = sel.Top; r <= sel.Bottom; ++r) ToggleRow(RowOf(r));
    Recalculation(0);
}

// Switches editing on or off for the whole grid as the current cell moves, which limits typing to
// the PAYMENT cells of charges. CanSelect stays untouched, so this handler never keeps a cell from
// being selected.
void TFormBatchDeposit::GridDepositSelectCell(int ACol, int ARow, bool& CanSelect)
{
    Q_UNUSED(CanSelect);
    const bool editable = ACol == Col_Payment && RowOf(ARow) >= 0;
    TGridOptions o = GridDeposit->Options();
    GridDeposit->SetOptions(editable ? o | goEditing : o & ~TGridOptions(goEditing));
}

// Stores the amount typed in a row and lets the tick follow it: 250 ticks the charge, 0 unticks
// it. The total is then summed from the rows, so a total typed earlier is replaced.
void TFormBatchDeposit::GridDepositSetEditText(int ACol, int ARow, const QString& Value)
{
    if (isDrawingState || ACol != Col_Payment) return;
    const int i = RowOf(ARow);
    if (i < 0) return;
    TBatchCharge& c = m_rows[size_t(i)];
    c.payment = TMyGrid::StrToCurrLocal(Value, TMoney());
    c.selected = !c.payment.IsZero();
    Recalculation(0);
}

// Sorts m_rows itself, because grid row and vector index must keep matching, and then refills the
// grid. Payments stay with their charges, but the next spread of a total goes through the rows in
// their new order.
void TFormBatchDeposit::SortBy(int col)
{
    const QString field = TMyGridConf::GetFieldName(GridDepositFields, col);
    if (field.isEmpty() || field == QLatin1String("SEL")) return;
    // The first click on a column sorts upwards, the next one on the same column downwards, and a
    // click on another column starts upwards again.
    m_sortAscending = m_sortCol == col ? !m_sortAscending : true;
    m_sortCol = col;
    // Numbers and dates go into the first half of the key and text into the second, so one
    // comparison serves all columns. Source codes compare as text: {0, "A10"} comes before {0,
    // "A2"}. Columns not named here fall back to the index.
    const auto key = [&field](const TBatchCharge& c) -> std::pair<qint64, QString> {
        if (field == QLatin1String("ACCDATE")) return {c.accDate.toJulianDay(), QString()};
        if (field == QLatin1String("SOURCECODE")) return {0, c.sourceCode};
        if (field == QLatin1String("CURRENCY")) return {0, c.currency};
        if (field == QLatin1String("PRICE")) return {c.price.Units(), QString()};
        if (field == QLatin1String("TAX")) return {c.tax.Units(), QString()};
        if (field == QLatin1String("SUBTOTAL")) return {c.SubTotal().Units(), QString()};
        if (field == QLatin1String("DEPOSIT")) return {c.paid.Units(), QString()};
        if (field == QLatin1String("BALANCE")) return {c.Balance().Units(), QString()};
        if (field == QLatin1String("PAYMENT")) return {c.payment.Units(), QString()};
        return {c.index, QString()};
    };
    const bool asc = m_sortAscending;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const TBatchCharge& a, const TBatchCharge& b) {
        // Descending order swaps the operands instead of negating the result. Equal keys then
        // still compare as equal, which std::stable_sort requires, and keep their previous order.
        return asc ? key(a) < key(b) : key(b) < key(a);
    });
    const bool was = isDrawingState;
    isDrawingState = true;
    FillGrid();
    isDrawingState = was;
}

// Checks that something is ticked before asking for the write permission, so a user with nothing
// to store is not bothered by it. On false the dialog stays open and the list is not reloaded.
bool TFormBatchDeposit::SaveData()
{
    bool any = false;
    // A ticked row counts only with a positive index.
    for (const TBatchCharge& c : m_rows) any = any || (c.selected && c.index > 0);
    if (!any) {
        // A typed amount with nothing to take it must not vanish silently.
        if (!m_depTotal.IsZero() && My) TMessages::Show(My->msgs[TSharedMsg::NoSelect], TMsgKind::Warning, this);
        return false;
    }
    if (My && !My->beAuthorizeWrite(24, true)) return false;
    TBatchSave save;
    save.depositDay = EditDDay->date();
    save.nextPayDate = EditNextPayDate->date();
    save.account = EditAccount->text();
    save.contra = EditContraAC->text();
    save.writer = My ? My->curUserID : QString();
    save.typedTotal = m_depTotal;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    isDrawingState = true;
    // Save is not reached without a database; error then holds the message from MainDb, so one
    // error box serves both failures.
    const bool ok = db && TBatchDepositData::Save(*db, save, m_rows, nullptr, &error);
    isDrawingState = false;
    if (!ok) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return false;
    }
    // Makes a later Close return 1, even if nothing more is saved.
    isChanged = true;
    return true;
}

// Close stores nothing and only reports whether an earlier Save succeeded. The other two buttons
// stop here when saving fails, which keeps the entries on screen.
void TFormBatchDeposit::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        done(isChanged ? 1 : 2);
        return;
    }
    if (!SaveData()) return;
    if (sender == BtnSaveClose) done(1);
    else DrawGridDeposit();
}

// A search for the payment account returns a pair and fills both boxes; a search for the contra
// account returns one value for its own box. An answer without a separator, or an empty contra
// answer, changes nothing.
void TFormBatchDeposit::BtnSearchAccountClick(bool payAccount)
{
    if (!FormGetCode) return;
    QLineEdit* searched = payAccount ? EditAccount : EditContraAC;
    const QString result = FormGetCode->GetDepSrcType(PSType, searched->text(), false, QString(), payAccount);
    if (payAccount) {
        const int at = result.indexOf(TFormGetCode::PairSeparator());
        if (at >= 0) {
            EditAccount->setText(result.left(at));
            EditContraAC->setText(result.mid(at + TFormGetCode::PairSeparator().size()));
        }
    } else if (!result.isEmpty()) {
        EditContraAC->setText(result);
    }
    // Focus returns to the searched box while it is still empty and otherwise moves on to the next
    // field.
    if (searched->text().isEmpty()) searched->setFocus();
    else focusNextChild();
}

// Lays the grid out again from the changed settings and refills it from m_rows, without a reload
// or a new spread. FillGrid is needed here to renew the column positions as well as the cells.
void TFormBatchDeposit::BtnGridDepositConfClick()
{
    if (!My) return;
    if (My->OpenGridSet(objectName(), GridDeposit, GridDepositFields,
                        {QStringLiteral("DEPOSIT"), QStringLiteral("CUSTOMER")}, true, 2)) {
        // The typed total and ticks stay: only the layout changes.
        const bool was = isDrawingState;
        isDrawingState = true;
        TAccountGrid::Layout(this, GridDeposit, GridDepositFields, Columns(),
                             {QStringLiteral("ACCOUNT"), QStringLiteral("DEPOSIT")}, {QStringLiteral("IINDEX")},
                             {QStringLiteral("IINDEX")});
        FillGrid();
        isDrawingState = was;
    }
}
