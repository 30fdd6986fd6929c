/*
 * Supplies the payment dialog hook of the collections windows: a negative deposit index records a
 * new payment, any other edits that stored one, and the answer is 1 when saved, otherwise 2.
 */
#include "accounting/AccountingServices.h"

#include "accounting/AccountKinds.h"
#include "accounting/UnitDeposit.h"
#include "core/UnitMy.h"

void RegisterAccountingServices()
{
    TAccountHooks::PaymentDialogHook = [](int accIndex, int depositIndex, const QString& bcType, QWidget* parent) {
        TFormDeposit dialog(parent);
        const IDepositDialog::TResult result =
            depositIndex < 0 ? dialog.Deposit(accIndex, bcType, My ? My->curUserID : QString(), QString())
                             : dialog.DepositEdit(bcType, accIndex, depositIndex);
        return result == IDepositDialog::TResult::Saved ? 1 : 2;
    };
}
