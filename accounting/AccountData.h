#pragma once

#include "accounting/AccountDetailData.h"
#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QDate>
#include <QSqlQuery>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The filters of the collections view, shared by both pages.
struct TAccountFilter
{
    bool receipt = false;        // kind 101
    bool installation = true;    // kind 102
    bool maintenance = true;     // kind 103
    bool usePeriod = true;
    QDate startDay, endDay;      // both days belong to the period in full
    int status = 0;              // 0 open, 1 closed, 2 all
    bool group2 = false;         // the group value is of GROUP2, else GROUP1
    QString groupValue;          // empty: every group
    QString customer;            // a name or code part, or a list of quoted codes
};

// One row of the per-customer page: a customer and kind, in the default currency.
struct TCustomerRow
{
    QString customerCode, group1, group2, name, phone;
    int psType = -1;
    TMoney price, tax, paid, paidTax;
    std::vector<TMoney> breakdown;   // paid amounts per payment type
    TMoney SubTotal() const { return price + tax; }
    TMoney PaidTotal() const { return paid + paidTax; }
    TMoney Balance() const { return SubTotal() - PaidTotal(); }
};

struct TByCustomer
{
    QStringList breakdownValues;     // titles of the breakdown columns
    std::vector<TCustomerRow> rows;  // by customer name
    TCustomerRow totals;
};

// One charge of the detail grid and of the list page (own currency).
struct TListCharge : TDetailCharge
{
    QString group1, group2, customerName;
    QString itemMore;                // what the source document is about
};

// One payment of the list page in payment mode.
struct TListPayment
{
    int index = -1, chargeIndex = -1;
    QDate accDate, depositDay, nextPayDate;
    QString group1, group2, customerName, sourceCode, currency, itemMore;
    int psType = 0;
    TMoney price, tax, deposit, paymentTax;
};

struct TDetailResult
{
    bool hasCarried = false;
    TAccountSums carried;             // charges before the period, default currency
    std::vector<TListCharge> rows;
};

// Loads the collections view and closes settled charges.
class TAccountData
{
public:
    // The customer box as a list of codes: split on commas, each trimmed and
    // freed of one pair of single quotes. Empty when the box holds no quote
    // (then it is a name or code part).
    static QStringList ParseCustomerCodes(const QString& text);
    // The WHERE conditions of the filter over ACCOUNT A and CUSTOMER C, every
    // value bound; periodColumn is the column the period applies to.
    // *needsCustomer tells whether they name CUSTOMER C.
    static QString Conditions(const TAccountFilter& f, TParams* params,
                              const QString& periodColumn = QStringLiteral("A.ACCDATE"), bool* needsCustomer = nullptr);

    // summaryType 0 none, 1 by payment account (DEPTYPE), 2 by contra account (SRCTYPE).
    // Read from the kept sums of each charge; fromRecords reads the charges
    // and payments themselves (the same rows and sums, slower).
    static bool LoadByCustomer(TDatabase& db, const TAccountFilter& f, int summaryType, TByCustomer* out,
                               QString* error, bool fromRecords = false);
    // The charges of one customer and kind under the period and status, with
    // the carried-over sums of the older charges when the period applies.
    static bool LoadDetail(TDatabase& db, const TAccountFilter& f, int psType, const QString& customerCode,
                           TDetailResult* out, QString* error);
    // The list page: every charge, or every payment, that passes the filter.
    static bool LoadChargeList(TDatabase& db, const TAccountFilter& f, std::vector<TListCharge>* rows,
                               QString* error);
    static bool LoadPaymentList(TDatabase& db, const TAccountFilter& f, std::vector<TListPayment>* rows,
                                QString* error);
    // One payment as stored, after it was edited; *found false when it is gone.
    static bool ReadPayment(TDatabase& db, int paymentIndex, TListPayment* payment, bool* found, QString* error);
    // Closes every open charge whose price plus tax equals its payments, in
    // one transaction; *closed the number of charges closed.
    static bool BatchClosing(TDatabase& db, int* closed, QString* error);

private:
    // The conditions over the records (ACCOUNT A) or over the kept rows of each charge.
    static QString FilterConditions(const TAccountFilter& f, TParams* params, const QString& periodColumn,
                                    bool* needsCustomer, bool kept);
    // The kept tables one kind of sum is read from: its sums per year, the
    // changes since, and the rows per charge; what counts the charges in each.
    struct TKeptSource
    {
        QString sums, changes, rows;
        QString sumCount, rowCount;
    };
    static bool ReadKeptByPeriod(TDatabase& db, const TAccountFilter& f, const QString& customerJoin,
                                 const TKeptSource& source, const QString& select, const QString& extraWhere,
                                 const TParams& extraParams, const std::function<void(const QSqlQuery&)>& row,
                                 QString* error);
    static void SumChangesAnew(TDatabase& db);
    static bool LoadKeptSums(TDatabase& db, const TAccountFilter& f, const QString& customerJoin,
                             const QHash<QString, TCustomerRow>& customers, int nb, std::vector<TCustomerRow>* rows,
                             QString* error);
    static bool AddPendingPayments(TDatabase& db, int summaryType, const QStringList& breakdownValues,
                                   const QString& customerJoin, const QString& where, const TParams& params,
                                   const QHash<QString, int>& rowOf, std::vector<TCustomerRow>* rows, QString* error);
    static bool LoadPaidFromRecords(TDatabase& db, const QString& typeColumn, const QStringList& breakdownValues,
                                    const QString& customerJoin, const QString& where, const TParams& params,
                                    const QHash<QString, int>& rowOf, std::vector<TCustomerRow>* rows, QString* error);

public:
    // Changes of charges since their sums per year were made beyond which the
    // per-customer view sums them anew before it reads (it reads every change).
    static int changesBeforeSumming;

    // The distinct GROUP2 (group2) or GROUP1 values of the active customers and vendors.
    static bool LoadGroups(TDatabase& db, bool group2, QStringList* values, QString* error);

    // The period around a day: unit 0 day, 1 week (Monday to Sunday), 2 month, 3 year.
    static void PeriodOf(int unit, const QDate& day, QDate* start, QDate* end);
    // The period one unit before (step -1) or after (1) the one that starts on start.
    static void MovePeriod(int unit, const QDate& start, int step, QDate* newStart, QDate* newEnd);
};
