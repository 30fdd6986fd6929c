#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>

// Payments against one charge: reading the charge with what has been paid on
// it, reading a stored payment, splitting a payment total into supply and tax,
// and saving a payment with the charge's closing state.
//
// A charge is one ACCOUNT row; a payment one DEPOSIT row pointing to it
// (ACCIINDEX). CLOSING 0 means settled, 1 open. The balance of a charge is
// PRICE + TAX less every payment's DEPOSIT + TAX.
//
// SaveDeposit runs in one transaction scope on the main connection: standing
// alone it is the whole transaction; opened inside another window's save it is
// a savepoint of that save, never commits it and never closes the connection.

// The charge as the payment dialog shows it.
struct TDepositCharge
{
    int accIndex = -1;
    int psType = 0;
    QDate accDate;
    QString sourceCode;
    QString taxName;
    QString remark;
    QString currency;
    QString customerCode;
    QString customerName;
    QDate nextPayDate;
    int closing = 1;
    TMoney price, tax;
    // Sums of the stored payments of the charge.
    TMoney paidDeposit, paidTax;

    TMoney Total() const { return price + tax; }
    TMoney PaidTotal() const { return paidDeposit + paidTax; }
    TMoney Balance() const { return Total() - PaidTotal(); }
};

// One stored payment.
struct TDepositPayment
{
    int depIndex = -1;
    int accIndex = -1;
    QDate depositDay;
    TMoney deposit, tax;
    QString currency;
    QString depType;   // payment account
    QString srcType;   // contra account
    QString sumup;
};

// What one save of the dialog writes.
struct TDepositSave
{
    int accIndex = -1;
    // -1 for a new payment; the key written by an earlier save of the same dialog otherwise.
    int depIndex = -1;
    // Document prefix of the charge's kind and the charge's document code: the
    // payment key of its journal lines is prefix + code + "." + payment key.
    QString bcType;
    QString sourceCode;
    bool closing = true;
    QDate nextPayDate;
    QString remark;
    QDate depositDay;
    TMoney deposit, tax;
    QString currency;
    QString depType, srcType, sumup;
    QString writer;
};

struct TDepositSplit
{
    TMoney supply, tax;
};

namespace TDepositData {
// The charge with the sums paid on it. found is false (and true returned) when
// there is no such charge or its customer row is missing.
bool LoadCharge(int accIndex, TDepositCharge* charge, bool* found, QString* error);
// A stored payment; found false when it is missing.
bool LoadPayment(int depIndex, TDepositPayment* payment, bool* found, QString* error);

// The document prefix of a charge kind (101 "WH_", 102 "II_", 103 "AS_");
// another kind keeps def.
QString PrefixOfKind(int psType, const QString& def);
// The payment key under which the journal lines of a payment are filed.
QString PaymentKey(const QString& bcType, const QString& sourceCode, int depIndex);

// The rate of a tax name as a fraction; no row, or a rate of -1 or less, is 0.
double TaxRateOf(const QString& taxName, QString* error = nullptr);
// A total that includes tax at rate (a fraction): the tax rounded to
// taxDecimals (halves to the even neighbour), the supply the rest, so that
// supply + tax is always the total. A rate of -1 or less counts as 0.
TDepositSplit SplitTotal(TMoney total, double rate, int taxDecimals);

// Writes the charge's CLOSING (0 when closing), NEXTPAYDATE and REMARK and the
// payment row: a new payment (depIndex -1) is inserted under the next free
// key (the next one again when another workstation took it meanwhile) and
// *depIndexOut gets it; a stored one is updated and its journal lines are
// removed. False with *error when nothing of it was written.
bool SaveDeposit(const TDepositSave& save, int* depIndexOut, QString* error);
}
