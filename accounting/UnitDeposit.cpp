/*
 * Runs a modal dialog that records one payment against one charge. Deposit and DepositEdit first
 * load the rows through TDepositData and fill the boxes and amount fields; only then does Run show
 * the window. From there a typed or keyed total flows through SetDepositTotal, which splits it,
 * works out the balance left and switches between the closing box and the next payment date.
 * Saving takes the amounts from the fields, not the boxes, and leaves its outcome in m_saves and
 * m_failure, from which Run derives the caller's result.
 */
#include "accounting/UnitDeposit.h"

#include "core/Messages.h"
#include "core/MyCode.h"
#include "core/MyGrid.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/NamedControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
using TNamedControls::Make;
using TNamedControls::NewButton;
using TNamedControls::NewDate;
using TNamedControls::NewLabel;
using TNamedControls::NewTool;

QLineEdit* NewEdit(QWidget* parent, const char* name, bool editable, bool amount = false)
{
    auto* e = Make<QLineEdit>(parent, name);
    e->setReadOnly(!editable);
    if (amount) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

void SetBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}
}

TFormDeposit::TFormDeposit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDeposit"));
    setWindowTitle(QStringLiteral("Deposit"));
    CreateControls();
    if (My) {
        // The window's own title comes in the user's language too.
        QString caption = QStringLiteral("Caption");
        // The caption goes in as a marker text and counts as translated only if it comes back
        // different; otherwise the title set above stays.
        My->ApplyLocalLanguage(this, &caption, 0);
        if (caption != QLatin1String("Caption")) setWindowTitle(caption);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{EditDeposit, EditDepTax, EditDepTotal, EditAfterBalance, ChkClosing})
        SetBold(w);
    // LoadNew leaves EditDepDate alone, so a new payment gets this day unless the user changes it.
    // FillCharge likewise keeps EditNextPayDate when the charge has no valid date.
    const QDateTime now = TMyCode::Now();
    EditDepDate->setDate(now.date());
    EditNextPayDate->setDate(now.date());
    isDrawingState = false;
    // The layout exists only after CreateControls. SetFixedSize ties the window to its size hint,
    // so it adapts when EditAfterBalanceChange shows or hides controls.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TFormDeposit::~TFormDeposit() = default;

// Builds the controls and connects their signals, once, from the constructor; the other methods
// use the pointers without checking them. Of the amount boxes only EditDepTotal takes typing,
// because supply, tax and the new balance are worked out from it.
void TFormDeposit::CreateControls()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so a ++row below moves the pairs that follow. The grid has
    // four columns: pairs start at column 0 or 2, and a span of 3 from column 0 fills the line.
    const auto pair = [&](QLabel* l, QWidget* w, int col, int span = 1) {
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1, 1, span);
    };

    LblCustomer = NewLabel(this, "LblCustomer", QStringLiteral("Customer / Vendor"));
    EditCustomer = NewEdit(this, "EditCustomer", false);
    LblCustomerCode = NewLabel(this, "LblCustomerCode", QString());
    pair(LblCustomer, EditCustomer, 0, 2);
    grid->addWidget(LblCustomerCode, row, 3);
    ++row;
    LblDDay = NewLabel(this, "LblDDay", QStringLiteral("Date"));
    EditDDay = NewDate(this, "EditDDay");
    EditDDay->setEnabled(false);
    LblStaff = NewLabel(this, "LblStaff", QStringLiteral("Person in charge"));
    EditStaff = NewEdit(this, "EditStaff", false);
    pair(LblDDay, EditDDay, 0);
    pair(LblStaff, EditStaff, 2);
    ++row;
    LblCode = NewLabel(this, "LblCode", QStringLiteral("Purchase No."));
    EditCode = NewEdit(this, "EditCode", false);
    LblTaxRate = NewLabel(this, "LblTaxRate", QStringLiteral("Tax Rate(%)"));
    EditviewTaxRate = NewEdit(this, "EditviewTaxRate", false);
    pair(LblCode, EditCode, 0);
    pair(LblTaxRate, EditviewTaxRate, 2);
    ++row;
    LblRemark = NewLabel(this, "LblRemark", QStringLiteral("Remark"));
    EditRemark = NewEdit(this, "EditRemark", true);
    EditRemark->setMaxLength(100);
    pair(LblRemark, EditRemark, 0, 3);
    ++row;
    LblPrice = NewLabel(this, "LblPrice", QStringLiteral("Price"));
    EditPrice = NewEdit(this, "EditPrice", false, true);
    LblTax = NewLabel(this, "LblTax", QStringLiteral("Tax"));
    EditTax = NewEdit(this, "EditTax", false, true);
    pair(LblPrice, EditPrice, 0);
    pair(LblTax, EditTax, 2);
    ++row;
    LblTotal = NewLabel(this, "LblTotal", QStringLiteral("Total"));
    EditTotal = NewEdit(this, "EditTotal", false, true);
    LblCurrency = NewLabel(this, "LblCurrency", QStringLiteral("Currency"));
    EditCurrency = NewEdit(this, "EditCurrency", false);
    pair(LblTotal, EditTotal, 0);
    pair(LblCurrency, EditCurrency, 2);
    ++row;
    LblPayment = NewLabel(this, "LblPayment", QStringLiteral("Payment"));
    EditPayment = NewEdit(this, "EditPayment", false, true);
    LblPayTax = NewLabel(this, "LblPayTax", QStringLiteral("Tax"));
    EditPayTax = NewEdit(this, "EditPayTax", false, true);
    pair(LblPayment, EditPayment, 0);
    pair(LblPayTax, EditPayTax, 2);
    ++row;
    LblPayTotal = NewLabel(this, "LblPayTotal", QStringLiteral("Total"));
    EditPayTotal = NewEdit(this, "EditPayTotal", false, true);
    LblBalance = NewLabel(this, "LblBalance", QStringLiteral("Balance"));
    EditBalance = NewEdit(this, "EditBalance", false, true);
    pair(LblPayTotal, EditPayTotal, 0);
    pair(LblBalance, EditBalance, 2);
    ++row;

    // This payment.
    LblDate = NewLabel(this, "LblDate", QStringLiteral("Date"));
    EditDepDate = NewDate(this, "EditDepDate");
    pair(LblDate, EditDepDate, 0);
    ++row;
    LblPaymentKind = NewLabel(this, "LblPaymentKind", QStringLiteral("Account"));
    EditAccount = NewEdit(this, "EditAccount", true);
    EditAccount->setMaxLength(30);
    BtnSearchAccount = NewTool(this, "BtnSearchAccount", QStringLiteral("..."));
    LblPaymentType = NewLabel(this, "LblPaymentType", QStringLiteral("Contra A/C"));
    EditContraAC = NewEdit(this, "EditContraAC", true);
    EditContraAC->setMaxLength(30);
    BtnSearchContraAC = NewTool(this, "BtnSearchContraAC", QStringLiteral("..."));
    {
        auto* h1 = new QHBoxLayout;
        h1->addWidget(EditAccount);
        h1->addWidget(BtnSearchAccount);
        auto* h2 = new QHBoxLayout;
        h2->addWidget(EditContraAC);
        h2->addWidget(BtnSearchContraAC);
        grid->addWidget(LblPaymentKind, row, 0);
        grid->addLayout(h1, row, 1);
        grid->addWidget(LblPaymentType, row, 2);
        grid->addLayout(h2, row, 3);
    }
    ++row;
    LblDeposit = NewLabel(this, "LblDeposit", QStringLiteral("Payment"));
    EditDeposit = NewEdit(this, "EditDeposit", false, true);
    LblDepTax = NewLabel(this, "LblDepTax", QStringLiteral("Tax"));
    EditDepTax = NewEdit(this, "EditDepTax", false, true);
    pair(LblDeposit, EditDeposit, 0);
    pair(LblDepTax, EditDepTax, 2);
    ++row;
    LblDepTotal = NewLabel(this, "LblDepTotal", QStringLiteral("Total"));
    EditDepTotal = NewEdit(this, "EditDepTotal", true, true);
    BtnDeposit = NewTool(this, "BtnDeposit", QStringLiteral("..."));
    LblAfterBalance = NewLabel(this, "LblAfterBalance", QStringLiteral("Balance"));
    EditAfterBalance = NewEdit(this, "EditAfterBalance", false, true);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EditDepTotal);
        h->addWidget(BtnDeposit);
        grid->addWidget(LblDepTotal, row, 0);
        grid->addLayout(h, row, 1);
    }
    pair(LblAfterBalance, EditAfterBalance, 2);
    ++row;
    LblSumup = NewLabel(this, "LblSumup", QStringLiteral("Sumup"));
    EditSumup = NewEdit(this, "EditSumup", true);
    EditSumup->setMaxLength(200);
    pair(LblSumup, EditSumup, 0, 3);
    ++row;
    ChkClosing = Make<QCheckBox>(this, "ChkClosing");
    ChkClosing->setText(QStringLiteral("Closing"));
    LblNextPayDate = NewLabel(this, "LblNextPayDate", QStringLiteral("Next Payment"));
    EditNextPayDate = NewDate(this, "EditNextPayDate");
    grid->addWidget(ChkClosing, row, 1);
    pair(LblNextPayDate, EditNextPayDate, 2);

    BtnSave = NewButton(this, "BtnSave", QStringLiteral("Save"));
    BtnSaveClose = NewButton(this, "BtnSaveClose", QStringLiteral("Save / Close"));
    BtnClose = NewButton(this, "BtnClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnSaveClose);
    buttons->addWidget(BtnClose);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);

    // This chain is also the path of the Enter key, since eventFilter moves on with
    // focusNextPrevChild. Hidden controls are passed over, so after EditDepTotal the focus lands
    // on ChkClosing or EditNextPayDate, whichever the balance shows.
    setTabOrder(EditDepDate, EditAccount);
    setTabOrder(EditAccount, EditContraAC);
    setTabOrder(EditContraAC, EditSumup);
    setTabOrder(EditSumup, EditDepTotal);
    setTabOrder(EditDepTotal, ChkClosing);
    setTabOrder(ChkClosing, EditNextPayDate);
    setTabOrder(EditNextPayDate, EditRemark);
    setTabOrder(EditRemark, BtnSave);

    // textEdited fires for typing but not for setText, so the loaders can fill the box without
    // starting a new split.
    connect(EditDepTotal, &QLineEdit::textEdited, this, &TFormDeposit::EditDepTotalChange);
    connect(BtnDeposit, &QToolButton::clicked, this, &TFormDeposit::BtnDepositClick);
    connect(BtnSearchAccount, &QToolButton::clicked, this, [this] { BtnSearchAccountClick(false); });
    connect(BtnSearchContraAC, &QToolButton::clicked, this, [this] { BtnSearchAccountClick(true); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSave); });
    connect(BtnSaveClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnSaveClose); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnSaveCloseClick(BtnClose); });
    for (QWidget* w : std::initializer_list<QWidget*>{EditAccount, EditContraAC, EditDepDate, EditDepTax, EditDepTotal})
        w->installEventFilter(this);
}

// For display only: My may put a mask in place of the figure, so the result must not be parsed
// back into an amount.
QString TFormDeposit::Amount(TMoney m, bool isTax) const
{
    return My ? My->MyCurrToStr(m, 10, isTax) : m.ToText(4);
}

// Sets the captions just before the dialog runs. The order counts: common captions first, then the
// labels with a column of their own, and last the copies, which would otherwise repeat text that
// is replaced afterwards.
void TFormDeposit::FormShow()
{
    if (!My) return;
    My->SetCommonLabelCaption(this);
    // Column labels where the language file or the users give one.
    const struct {
        QWidget* control;
        const char* table;
        const char* column;
    } labels[] = {{LblPaymentKind, "DEPOSIT", "DEPTYPE"},
                  {LblPaymentType, "DEPOSIT", "SRCTYPE"},
                  {ChkClosing, "ACCOUNT", "CLOSING"},
                  {LblNextPayDate, "ACCOUNT", "NEXTPAYDATE"}};
    for (const auto& l : labels) {
        const QString column = QString::fromLatin1(l.column);
        const QString text = My->GetDispFieldLabel(QString::fromLatin1(l.table), column);
        // An empty answer or the bare column name counts as no label, and the caption stays. The
        // comparison ignores case, so "Closing" for CLOSING is passed over too.
        if (text.isEmpty() || text.compare(column, Qt::CaseInsensitive) == 0) continue;
        if (auto* label = qobject_cast<QLabel*>(l.control)) label->setText(text);
        else if (auto* box = qobject_cast<QCheckBox*>(l.control)) box->setText(text);
    }
    // The payment section repeats the captions of the charge section.
    LblDeposit->setText(LblPayment->text());
    LblDepTax->setText(LblTax->text());
    LblPayTax->setText(LblTax->text());
    LblDepTotal->setText(LblTotal->text());
    LblPayTotal->setText(LblTotal->text());
    LblAfterBalance->setText(LblBalance->text());
}

// Keeps the charge in m_charge, from which SetDepositTotal later takes the balance, and shows it.
// The payment's own amounts aren't touched: a loader sets them afterwards and calls
// ShowPaymentAmounts. TaxRate is derived from the tax name here and has to be in place before a
// total is split.
void TFormDeposit::FillCharge(const TDepositCharge& c)
{
    m_charge = c;
    acciIndex = c.accIndex;
    PSType = c.psType;
    LblCustomerCode->setText(c.customerCode);
    EditCustomer->setText(c.customerName);
    EditDDay->setDate(c.accDate.isValid() ? c.accDate : TMyCode::Now().date());
    EditCode->setText(c.sourceCode);
    EditviewTaxRate->setText(c.taxName);
    EditRemark->setText(c.remark);
    EditPrice->setText(Amount(c.price));
    EditTax->setText(Amount(c.tax, true));
    EditTotal->setText(Amount(c.Total()));
    EditCurrency->setText(c.currency);
    EditPayment->setText(Amount(c.paidDeposit));
    EditPayTax->setText(Amount(c.paidTax, true));
    EditPayTotal->setText(Amount(c.PaidTotal()));
    EditBalance->setText(Amount(c.Balance()));
    if (c.nextPayDate.isValid()) EditNextPayDate->setDate(c.nextPayDate);
    TaxRate = TDepositData::TaxRateOf(c.taxName);
}

void TFormDeposit::ShowPaymentAmounts()
{
    EditDeposit->setText(Amount(m_deposit));
    EditDepTax->setText(Amount(m_depTax, true));
    EditDepTotal->setText(Amount(m_depTotal));
    EditAfterBalance->setText(Amount(m_afterBalance));
    EditAfterBalanceChange();
}

// Loads the charge and proposes its open rest as the payment. m_saves and m_failure are cleared
// first, so that Run can't report the outcome of an earlier payment.
bool TFormDeposit::LoadNew(int pAcciIndex, const QString& pBCType, const QString& Pic, const QString& Sumup,
                           QString* error)
{
    if (My) setWindowTitle(My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("ACCOUNT")));
    depiIndex = -1;
    BCType = pBCType;
    EditStaff->setText(Pic);
    EditRemark->setText(Sumup);
    m_saves = 0;
    m_failure.clear();
    TDepositCharge c;
    bool found = false;
    if (!TDepositData::LoadCharge(pAcciIndex, &c, &found, error) || !found) return false;
    isDrawingState = true;
    FillCharge(c);
    // The journal key of a payment carries the prefix of the charge's own kind.
    BCType = TDepositData::PrefixOfKind(c.psType, pBCType);
    EditSumup->clear();
    // Supply and tax are each what is still open on them, not a split of the total, so rounding
    // can't leave a remainder on either. With price 1000, tax 100 and 400 + 40 paid, the proposal
    // is 600 + 60 = 660, and a balance of 660 drops to 0.
    m_deposit = c.price - c.paidDeposit;
    m_depTax = c.tax - c.paidTax;
    m_depTotal = m_deposit + m_depTax;
    OldPayment = TMoney();
    OldTax = TMoney();
    m_afterBalance = c.Balance() - m_depTotal;
    ShowPaymentAmounts();
    ChkClosing->setChecked(m_afterBalance.IsZero());
    EditAccount->clear();
    EditContraAC->clear();
    // Without FormGetCode both account boxes stay empty. Its answer holds the account before the
    // separator and the contra account after it; an answer with no separator is ignored.
    if (FormGetCode) {
        const QString pair = FormGetCode->GetDepSrcType(c.psType, QString(), true, c.customerCode, true);
        const int at = pair.indexOf(TFormGetCode::PairSeparator());
        if (at >= 0) {
            EditAccount->setText(pair.left(at));
            EditContraAC->setText(pair.mid(at + TFormGetCode::PairSeparator().size()));
        }
    }
    isDrawingState = false;
    return true;
}

// Loads a stored payment for changing. A negative index gives false without an error text, as a
// missing row does. Both rows are read before the boxes are filled, so a failure on the second
// doesn't leave the new charge beside an old payment.
bool TFormDeposit::LoadEdit(const QString& pBCType, int pAcciIndex, int pDepiIndex, QString* error)
{
    if (pAcciIndex < 0 || pDepiIndex < 0) return false;
    if (My) setWindowTitle(My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("ACCOUNT")));
    BCType = pBCType;
    m_saves = 0;
    m_failure.clear();
    TDepositCharge c;
    bool found = false;
    if (!TDepositData::LoadCharge(pAcciIndex, &c, &found, error) || !found) return false;
    TDepositPayment p;
    if (!TDepositData::LoadPayment(pDepiIndex, &p, &found, error) || !found) return false;
    isDrawingState = true;
    FillCharge(c);
    acciIndex = pAcciIndex;
    depiIndex = pDepiIndex;
    BCType = TDepositData::PrefixOfKind(c.psType, pBCType);
    EditStaff->clear();
    EditDepDate->setDate(p.depositDay.isValid() ? p.depositDay : TMyCode::Now().date());
    EditAccount->setText(p.depType);
    EditContraAC->setText(p.srcType);
    EditSumup->setText(p.sumup);
    OldPayment = p.deposit;
    OldTax = p.tax;
    m_deposit = p.deposit;
    m_depTax = p.tax;
    m_depTotal = p.deposit + p.tax;
    // The charge's paid sums already count this payment, so it isn't taken off again.
    m_afterBalance = c.Balance();
    ShowPaymentAmounts();
    isDrawingState = false;
    return true;
}

// The result rests on m_failure and m_saves, not on the code passed to done. Save followed by
// Close therefore still gives Saved, and a failure kept for the caller outranks earlier saves.
IDepositDialog::TResult TFormDeposit::Run()
{
    FormShow();
    exec();
    if (!m_failure.isEmpty()) return IDepositDialog::TResult::Failed;
    return m_saves > 0 ? IDepositDialog::TResult::Saved : IDepositDialog::TResult::Closed;
}

IDepositDialog::TResult TFormDeposit::Deposit(int pAcciIndex, const QString& pBCType, const QString& Pic,
                                              const QString& Sumup)
{
    QString error;
    if (!LoadNew(pAcciIndex, pBCType, Pic, Sumup, &error)) {
        if (error.isEmpty()) return IDepositDialog::TResult::NotShown;
        m_failure = error;
        return IDepositDialog::TResult::Failed;
    }
    return Run();
}

IDepositDialog::TResult TFormDeposit::DepositEdit(const QString& pBCType, int pAcciIndex, int pDepiIndex)
{
    QString error;
    if (!LoadEdit(pBCType, pAcciIndex, pDepiIndex, &error)) {
        // Unlike Deposit, which keeps a load error for its caller, this shows it to the user at
        // once; the result is NotShown either way.
        if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return IDepositDialog::TResult::NotShown;
    }
    return Run();
}

// Takes over a new total and derives the rest from it. Only the difference from the stored payment
// moves the balance: after loading a payment of 300 on a charge with 800 open, a total of 500
// leaves 800 - (500 - 300) = 600. EditDepTotal isn't rewritten, because formatting it during
// typing would disturb the entry.
void TFormDeposit::SetDepositTotal(TMoney total)
{
    m_depTotal = total;
    const TDepositSplit s = TDepositData::SplitTotal(total, TaxRate, My ? My->DecimalTaxPoint : 4);
    m_deposit = s.supply;
    m_depTax = s.tax;
    // An edited payment first gives its stored amount back to the balance.
    m_afterBalance = m_charge.Balance() - (total - (OldPayment + OldTax));
    EditDeposit->setText(Amount(m_deposit));
    EditDepTax->setText(Amount(m_depTax, true));
    EditAfterBalance->setText(Amount(m_afterBalance));
    EditAfterBalanceChange();
}

void TFormDeposit::EditDepTotalChange(const QString& text)
{
    if (isDrawingState) return;
    SetDepositTotal(TMyGrid::StrToCurrLocal(text, TMoney()));
}

// A balance of exactly zero offers the closing box, ticked; any other, even a negative one, offers
// the next payment date. The tick is set anew on each call, so a changed total overrides the
// user's choice. Clearing it while it is hidden matters, since SaveData reads it whether it shows
// or not.
void TFormDeposit::EditAfterBalanceChange()
{
    const bool settled = m_afterBalance.IsZero();
    ChkClosing->setVisible(settled);
    ChkClosing->setChecked(settled);
    LblNextPayDate->setVisible(!settled);
    EditNextPayDate->setVisible(!settled);
}

void TFormDeposit::BtnDepositClick()
{
    if (!My) return;
    const QString before = EditDepTotal->text();
    My->InPutNumber(EditDepTotal);
    // A text set by the program doesn't raise textEdited, so a change is passed on here. Unchanged
    // text is skipped, which keeps a masked total from being parsed as an amount.
    if (EditDepTotal->text() != before) SetDepositTotal(TMyGrid::StrToCurrLocal(EditDepTotal->text(), TMoney()));
    EditSumup->setFocus();
}

// Searches from the text now in the box. The account search expects a pair and fills both boxes;
// the contra search expects one value and fills its own. An answer it can't use leaves the boxes
// as they were. Focus goes to EditSumup once there is a contra account, otherwise back to the box
// searched from.
void TFormDeposit::BtnSearchAccountClick(bool contra)
{
    if (!FormGetCode) return;
    QLineEdit* from = contra ? EditContraAC : EditAccount;
    if (!contra) {
        const QString pair = FormGetCode->GetDepSrcType(PSType, EditAccount->text(), false, QString(), true);
        const int at = pair.indexOf(TFormGetCode::PairSeparator());
        if (at >= 0) {
            EditAccount->setText(pair.left(at));
            EditContraAC->setText(pair.mid(at + TFormGetCode::PairSeparator().size()));
        }
    } else {
        const QString v = FormGetCode->GetDepSrcType(PSType, EditContraAC->text(), false, QString(), false);
        if (!v.isEmpty()) EditContraAC->setText(v);
    }
    if (!EditContraAC->text().isEmpty()) EditSumup->setFocus();
    else from->setFocus();
}

// Gathers the payment and hands it to TDepositData; depiIndex is -1 while it has no stored row. A
// failed save returns before the dialog's own state changes, so another try sends the same key and
// amounts.
bool TFormDeposit::SaveData(QString* error)
{
    TDepositSave s;
    s.accIndex = acciIndex;
    s.depIndex = depiIndex;
    s.bcType = BCType;
    s.sourceCode = EditCode->text();
    s.closing = ChkClosing->isChecked();
    s.nextPayDate = EditNextPayDate->date();
    s.remark = EditRemark->text();
    s.depositDay = EditDepDate->date();
    // Taken from the fields, since the boxes may show a mask instead of the amount.
    s.deposit = m_deposit;
    s.tax = m_depTax;
    s.currency = EditCurrency->text();
    s.depType = EditAccount->text().trimmed();
    s.srcType = EditContraAC->text().trimmed();
    s.sumup = EditSumup->text();
    s.writer = My ? My->curUserID : QString();
    int key = -1;
    if (!TDepositData::SaveDeposit(s, &key, error)) return false;
    // A second save of this dialog updates the payment it wrote.
    depiIndex = key;
    OldPayment = m_deposit;
    OldTax = m_depTax;
    ++m_saves;
    return true;
}

// Serves all three buttons. After a successful save only Save / Close ends the dialog. A failure
// outside a transaction shows the error and leaves the entries in place for another try.
void TFormDeposit::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        done(2);
        return;
    }
    // Read before SaveData runs, so it tells of a transaction that was already open.
    m_nested = My && My->DBTov && My->DBTov->InTransaction();
    QString error;
    if (!SaveData(&error)) {
        if (m_nested) {
            // Inside another window's save: that whole save goes back, so the
            // dialog ends here and the caller reports the error.
            m_failure = error;
            done(2);
            return;
        }
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    if (sender == BtnSaveClose) done(1);
}

// Makes Enter start the search in the two account boxes and move to the next control in the
// others, or back with Shift: Enter in EditDepDate goes to EditAccount. Returning true uses the
// key up; passed on, it could press the dialog's default button.
bool TFormDeposit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == EditAccount) {
                BtnSearchAccountClick(false);
                return true;
            }
            if (watched == EditContraAC) {
                BtnSearchAccountClick(true);
                return true;
            }
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

IDepositDialog::TResult TDepositDialogWindow::Deposit(int accIndex, const QString& bcType, const QString& pic,
                                                       const QString& sumup, QString* error)
{
    // The form is freed when this call returns, although it has a parent, so dialogs don't pile up
    // under m_parent. The failure text has to be copied out before that.
    auto form = std::make_unique<TFormDeposit>(m_parent);
    const TResult r = form->Deposit(accIndex, bcType, pic, sumup);
    if (r == TResult::Failed && error) *error = form->FailureText();
    return r;
}
