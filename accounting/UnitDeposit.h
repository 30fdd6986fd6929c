#pragma once

#include "accounting/DepositData.h"
#include "accounting/DepositDialog.h"
#include "core/db/Money.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The payment dialog: one payment against one charge. It shows the charge,
// what has been paid on it and what is still open, proposes the open rest,
// splits a payment total into supply and tax by the charge's tax rate, and
// saves the payment with the charge's closing state.
//
// The amounts are held in the dialog's own fields; the boxes only show them
// (a user without the right to see amounts sees "*"), so a masked box is
// never read back as a zero payment.
class TFormDeposit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDeposit(QWidget* parent = nullptr);
    ~TFormDeposit() override;

    // A new payment of the charge pAcciIndex: shows the dialog modally and
    // returns when it closes. NotShown when there is no such charge.
    IDepositDialog::TResult Deposit(int pAcciIndex, const QString& pBCType, const QString& Pic, const QString& Sumup);
    // The stored payment pDepiIndex of the charge pAcciIndex. Nothing unless
    // both are 0 or greater and both rows exist.
    IDepositDialog::TResult DepositEdit(const QString& pBCType, int pAcciIndex, int pDepiIndex);
    // Everything Deposit and DepositEdit do before showing; false when there
    // is nothing to show (*error set on a database failure).
    bool LoadNew(int pAcciIndex, const QString& pBCType, const QString& Pic, const QString& Sumup,
                 QString* error = nullptr);
    bool LoadEdit(const QString& pBCType, int pAcciIndex, int pDepiIndex, QString* error = nullptr);
    // Stores the payment; false with *error when nothing was stored.
    bool SaveData(QString* error = nullptr);

    // The error of a save that failed inside a caller's transaction.
    QString FailureText() const { return m_failure; }
    int SaveCount() const { return m_saves; }

    // ---- state
    bool isDrawingState = false;
    int PSType = 0;
    QString BCType;
    double TaxRate = 0;
    int acciIndex = -1;
    int depiIndex = -1;
    TMoney OldPayment, OldTax;

    // ---- controls
    QLabel *LblCustomerCode = nullptr, *LblCustomer = nullptr, *LblDDay = nullptr, *LblStaff = nullptr,
           *LblCode = nullptr, *LblTaxRate = nullptr, *LblRemark = nullptr, *LblPrice = nullptr, *LblTax = nullptr,
           *LblTotal = nullptr, *LblCurrency = nullptr, *LblPayment = nullptr, *LblPayTax = nullptr,
           *LblPayTotal = nullptr, *LblBalance = nullptr, *LblDate = nullptr, *LblPaymentKind = nullptr,
           *LblPaymentType = nullptr, *LblDeposit = nullptr, *LblDepTax = nullptr, *LblDepTotal = nullptr,
           *LblSumup = nullptr, *LblAfterBalance = nullptr, *LblNextPayDate = nullptr;
    QLineEdit *EditCustomer = nullptr, *EditStaff = nullptr, *EditCode = nullptr, *EditviewTaxRate = nullptr,
              *EditRemark = nullptr, *EditPrice = nullptr, *EditTax = nullptr, *EditTotal = nullptr,
              *EditCurrency = nullptr, *EditPayment = nullptr, *EditPayTax = nullptr, *EditPayTotal = nullptr,
              *EditBalance = nullptr, *EditAccount = nullptr, *EditContraAC = nullptr, *EditDeposit = nullptr,
              *EditDepTax = nullptr, *EditDepTotal = nullptr, *EditSumup = nullptr, *EditAfterBalance = nullptr;
    QDateEdit *EditDDay = nullptr, *EditDepDate = nullptr, *EditNextPayDate = nullptr;
    QToolButton *BtnSearchAccount = nullptr, *BtnSearchContraAC = nullptr, *BtnDeposit = nullptr;
    QCheckBox* ChkClosing = nullptr;
    QPushButton *BtnSave = nullptr, *BtnSaveClose = nullptr, *BtnClose = nullptr;

    // The amounts behind the boxes.
    TMoney Balance() const { return m_charge.Balance(); }
    TMoney DepositAmount() const { return m_deposit; }
    TMoney DepositTax() const { return m_depTax; }
    TMoney DepositTotal() const { return m_depTotal; }
    TMoney AfterBalance() const { return m_afterBalance; }
    // A new total of this payment, as typed or from the keypad: split, and the balance after it.
    void SetDepositTotal(TMoney total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void FillCharge(const TDepositCharge& c);
    void ShowPaymentAmounts();
    void EditDepTotalChange(const QString& text);
    void EditAfterBalanceChange();
    void BtnDepositClick();
    void BtnSearchAccountClick(bool contra);
    void BtnSaveCloseClick(QPushButton* sender);
    IDepositDialog::TResult Run();
    QString Amount(TMoney m, bool isTax = false) const;

    TDepositCharge m_charge;
    TMoney m_deposit, m_depTax, m_depTotal, m_afterBalance;
    bool m_nested = false;   // opened inside another window's save
    int m_saves = 0;
    QString m_failure;
};

// The payment dialog as the saves of the work windows reach it: a dialog
// made for each payment, owned by parent.
class TDepositDialogWindow : public IDepositDialog
{
public:
    explicit TDepositDialogWindow(QWidget* parent) : m_parent(parent) {}
    TResult Deposit(int accIndex, const QString& bcType, const QString& pic, const QString& sumup,
                    QString* error) override;

private:
    QWidget* m_parent;
};
