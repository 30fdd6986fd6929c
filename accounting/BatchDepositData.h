#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>

#include <vector>

class TDatabase;

// One open charge of the batch payment list, with the part of this payment
// that goes to it. Amounts in the charge's own currency.
struct TBatchCharge
{
    int index = -1;       // ACCOUNT.IINDEX
    QDate accDate;
    QString sourceCode;
    TMoney price, tax;
    TMoney paid;          // DEPOSIT + TAX of its payments so far
    QString currency;
    bool selected = false;
    TMoney payment;       // this batch payment's part (supply plus tax)

    TMoney SubTotal() const { return price + tax; }
    TMoney Balance() const { return price + tax - paid; }
};

// The totals row and the boxes below the list.
struct TBatchTotals
{
    // Over the listed charges, in the default currency.
    TMoney price, tax, subTotal, paid, balance;
    // The open balances as the allocation spends them, each in its charge's
    // own currency: what is proposed, and what the balance box counts down.
    TMoney openOwn;
    // Over the ticked rows' payments.
    TMoney paySupply, payTax;
    TMoney PayTotal() const { return paySupply + payTax; }
};

// What one save of the batch payment writes besides the rows.
struct TBatchSave
{
    QDate depositDay;
    QDate nextPayDate;
    QString account;      // DEPTYPE
    QString contra;       // SRCTYPE
    QString writer;
    // The amount the user typed as the payment total; what exceeds the ticked
    // rows' payments goes to the last ticked row.
    TMoney typedTotal;
};

// Loads and saves the batch payment of one customer over its open charges.
class TBatchDepositData
{
public:
    // The open charges (CLOSING <> 0) of the customer and kind (and project,
    // when given), with what has been paid on each, by date and key.
    static bool LoadOpenCharges(TDatabase& db, int psType, const QString& projectCode, const QString& customerCode,
                                std::vector<TBatchCharge>* rows, QString* error);
    // Sums of the listed charges in the default currency.
    static void ListTotals(const std::vector<TBatchCharge>& rows, TBatchTotals* totals);
    // Spreads the total from the top row down: each row takes its balance
    // while the rest allows, the row where it runs out takes the rest; a row
    // left with nothing is unticked.
    static void Allocate(std::vector<TBatchCharge>& rows, TMoney total, TBatchTotals* totals);
    // The supply and tax of the ticked rows' payments.
    static void SumSelected(const std::vector<TBatchCharge>& rows, TBatchTotals* totals);
    // The part of the typed total that no ticked row takes (0 when none is left).
    static TMoney Excess(const std::vector<TBatchCharge>& rows, TMoney typedTotal);

    // One payment row per ticked charge, in list order, in one transaction;
    // the excess over the ticked rows' payments is added to the last one.
    // Each charge is closed when its price plus tax equals its stored
    // payments, else left open. *written gets the new payment keys; false with
    // *error when nothing was stored (also when nothing is ticked).
    static bool Save(TDatabase& db, const TBatchSave& save, const std::vector<TBatchCharge>& rows,
                     std::vector<int>* written, QString* error);
};
