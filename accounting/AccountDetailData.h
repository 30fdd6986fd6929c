#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>

#include <vector>

class QSqlQuery;
class TDatabase;

// One charge of a customer with what has been paid on it (own currency).
struct TDetailCharge
{
    int index = -1;
    QDate accDate;
    int psType = 0;
    QString sourceCode;
    TMoney price, tax;
    TMoney paid, paidTax;   // sums of the payments' DEPOSIT and TAX
    QString currency;
    QDate nextPayDate;
    QString remark;
    int closing = 1;

    TMoney SubTotal() const { return price + tax; }
    TMoney PaidTotal() const { return paid + paidTax; }
    TMoney Balance() const { return SubTotal() - PaidTotal(); }
};

// One payment of a charge.
struct TDetailPayment
{
    int index = -1;
    QDate day;
    TMoney deposit, tax;
    QString currency, depType, srcType, sumup, writer;
};

// The sum boxes: charged, paid and open amounts.
struct TAccountSums
{
    TMoney price, tax, paid, paidTax;
    TMoney TotalPrice() const { return price + tax; }
    TMoney TotalPaid() const { return paid + paidTax; }
    TMoney Balance() const { return TotalPrice() - TotalPaid(); }
    // Adds a charge converted to the default currency.
    void Add(const TDetailCharge& c);
};

struct TCustomerHeader
{
    QString code, name, phone, address;
};

// Loads the receivables of one customer and deletes payments.
class TAccountDetailData
{
public:
    // false with *error on a database error; *found false when there is no such customer.
    static bool ReadCustomer(TDatabase& db, const QString& code, TCustomerHeader* header, bool* found, QString* error);
    // Charges of the customer and kind: statusClosing 0 open only, 1 closed
    // only, anything else all; the project when given. By date and key.
    static bool LoadCharges(TDatabase& db, int psType, const QString& projectCode, const QString& customerCode,
                            int statusClosing, std::vector<TDetailCharge>* rows, QString* error);
    // One charge with its payment sums; *found false when it does not exist.
    static bool LoadCharge(TDatabase& db, int chargeIndex, TDetailCharge* charge, bool* found, QString* error);
    static TAccountSums Sum(const std::vector<TDetailCharge>& rows);
    // The columns of a charge with its payment sums over ACCOUNT A left-joined
    // with DEPOSIT D, and the charge columns to group them by; ReadCharge
    // reads them from the first column of a row on.
    static QString ChargeColumns();
    static QString ChargeGroupColumns();
    static TDetailCharge ReadCharge(const QSqlQuery& q);
    // The payments of one charge by day and key.
    static bool LoadPayments(TDatabase& db, int chargeIndex, std::vector<TDetailPayment>* rows, QString* error);

    // Deletes one payment of a charge with its journal lines (filed under the
    // payment's key) and its source link, and leaves the charge open, in one
    // transaction. Refused when the payment does not belong to the charge.
    static bool DeletePayment(TDatabase& db, int chargeIndex, int paymentIndex, QString* error);
};
