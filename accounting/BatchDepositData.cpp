/*
 * Pays several open charges of one customer with a single amount. LoadOpenCharges reads the
 * charges with what is already paid on each, Allocate spreads the amount over them from the top,
 * SumSelected and ListTotals recompute the figures, and Save stores one payment per ticked charge.
 * The row vector is the shared state: its order decides which charge is paid first and which
 * ticked row takes the excess, so sorting it differently changes the result.
 */
#include "accounting/BatchDepositData.h"

#include "accounting/AccountKinds.h"
#include "core/db/Database.h"
#include "core/MyTables.h"

#include <QSqlQuery>

bool TBatchDepositData::LoadOpenCharges(TDatabase& db, int psType, const QString& projectCode,
                                        const QString& customerCode, std::vector<TBatchCharge>* rows, QString* error)
{
    rows->clear();
    // The LEFT JOIN keeps charges without any payment, which then read as PAID 0 through COALESCE,
    // and a CLOSING of NULL counts as open. The inner join drops a charge whose customer row is
    // missing.
    QString sql = QStringLiteral(
        "SELECT A.IINDEX, A.ACCDATE, A.SOURCECODE, A.PRICE, A.TAX, A.CURRENCY, "
        "COALESCE(SUM(D.DEPOSIT + D.TAX), 0) AS PAID "
        "FROM ACCOUNT A JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE "
        "LEFT JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX "
        "WHERE A.CUSTOMERCODE = :CUSTOMER AND A.PSTYPE = :PSTYPE AND COALESCE(A.CLOSING, 1) <> 0 ");
    TParams params{{QStringLiteral(":CUSTOMER"), TMyTables::TextParam(customerCode)},
                   {QStringLiteral(":PSTYPE"), psType}};
    if (!projectCode.isEmpty()) {
        sql += QStringLiteral("AND A.PROJECTCODE = :PROJECT ");
        params.emplace_back(QStringLiteral(":PROJECT"), projectCode);
    }
    // Date and then key give a fixed order, which Allocate relies on to pay the oldest charge
    // first.
    sql += QStringLiteral("GROUP BY A.IINDEX, A.ACCDATE, A.SOURCECODE, A.PRICE, A.TAX, A.CURRENCY "
                          "ORDER BY A.ACCDATE, A.IINDEX");
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    while (q.next()) {
        TBatchCharge c;
        c.index = TDatabase::Int(q.value(0), -1);
        c.accDate = q.value(1).toDate();
        c.sourceCode = TDatabase::Text(q.value(2)).trimmed();
        c.price = TMoney::FromVariant(q.value(3));
        c.tax = TMoney::FromVariant(q.value(4));
        c.currency = TDatabase::Text(q.value(5)).trimmed();
        c.paid = TMoney::FromVariant(q.value(6));
        rows->push_back(c);
    }
    return true;
}

void TBatchDepositData::ListTotals(const std::vector<TBatchCharge>& rows, TBatchTotals* totals)
{
    TBatchTotals t;
    for (const TBatchCharge& c : rows) {
        t.price += TAccountKinds::ToDefault(c.price, c.currency);
        t.tax += TAccountKinds::ToDefault(c.tax, c.currency);
        t.paid += TAccountKinds::ToDefault(c.paid, c.currency);
        t.openOwn += c.Balance();
    }
    t.subTotal = t.price + t.tax;
    t.balance = t.subTotal - t.paid;
    // Only the list sums are rebuilt here; the ticked payment sums already in totals are carried
    // over, since t starts out empty.
    t.paySupply = totals->paySupply;
    t.payTax = totals->payTax;
    *totals = t;
}

void TBatchDepositData::Allocate(std::vector<TBatchCharge>& rows, TMoney total, TBatchTotals* totals)
{
    TMoney remaining = total;
    totals->paySupply = TMoney();
    totals->payTax = TMoney();
    for (TBatchCharge& c : rows) {
        const TMoney balance = c.Balance();
        // With balances of 100, 50 and 80 and a total of 120, the rows get 100, 20 and 0, and the
        // third is unticked. What is left after the last row is not kept here; Excess works it out
        // at saving.
        if (remaining >= balance) {
            c.payment = balance;
            remaining -= balance;
        } else {
            c.payment = remaining;
            remaining = TMoney();
        }
        c.selected = !c.payment.IsZero();
        if (c.selected) {
            TMoney s, t;
            TAccountKinds::Split(c.payment, c.price, c.tax, &s, &t);
            totals->paySupply += s;
            totals->payTax += t;
        }
    }
}

void TBatchDepositData::SumSelected(const std::vector<TBatchCharge>& rows, TBatchTotals* totals)
{
    totals->paySupply = TMoney();
    totals->payTax = TMoney();
    for (const TBatchCharge& c : rows) {
        if (!c.selected) continue;
        TMoney s, t;
        TAccountKinds::Split(c.payment, c.price, c.tax, &s, &t);
        totals->paySupply += s;
        totals->payTax += t;
    }
}

// Rows without a stored key (index 0 or less) are left out, as Save skips them too, so what they
// hold counts as excess. Ticked payments of 120 against a typed 150 give 30; a typed 100 gives 0,
// never a negative amount.
TMoney TBatchDepositData::Excess(const std::vector<TBatchCharge>& rows, TMoney typedTotal)
{
    TMoney ticked;
    for (const TBatchCharge& c : rows)
        if (c.selected && c.index > 0) ticked += c.payment;
    const TMoney excess = typedTotal - ticked;
    return excess > TMoney() ? excess : TMoney();
}

bool TBatchDepositData::Save(TDatabase& db, const TBatchSave& save, const std::vector<TBatchCharge>& rows,
                             std::vector<int>* written, QString* error)
{
    if (written) written->clear();
    // The last ticked row must be known before the loop, because it alone takes the excess.
    int last = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].selected && rows[size_t(i)].index > 0) last = i;
    if (last < 0) return TDatabase::Fail(error, QString());

    const TMoney excess = Excess(rows, save.typedTotal);
    std::vector<int> keys;
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    for (int i = 0; i <= last; ++i) {
        const TBatchCharge& c = rows[size_t(i)];
        if (!c.selected || c.index <= 0) continue;
        TMoney payment = c.payment;
        if (i == last) payment += excess;
        // The split is made from the enlarged payment, so that the excess is divided into supply
        // and tax as well.
        TMoney supply, tax;
        TAccountKinds::Split(payment, c.price, c.tax, &supply, &tax);
        int key = -1;
        if (!TMyTables::InsertWithNewKey(
                db, QStringLiteral("DEPOSIT"), QStringLiteral("IINDEX"),
                QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, DEPTYPE, "
                               "SRCTYPE, SUMUP, WRITER) VALUES (:KEY, :ACC, :DAY, :DEPOSIT, :TAX, :CURRENCY, "
                               ":DEPTYPE, :SRCTYPE, '', :WRITER)"),
                {{QStringLiteral(":ACC"), c.index},
                 {QStringLiteral(":DAY"), save.depositDay},
                 {QStringLiteral(":DEPOSIT"), supply.ToVariant()},
                 {QStringLiteral(":TAX"), tax.ToVariant()},
                 {QStringLiteral(":CURRENCY"), TMyTables::TextParam(c.currency)},
                 {QStringLiteral(":DEPTYPE"), TMyTables::TextParam(save.account)},
                 {QStringLiteral(":SRCTYPE"), TMyTables::TextParam(save.contra)},
                 {QStringLiteral(":WRITER"), TMyTables::TextParam(save.writer)}},
                &key, error))
            return false;
        // Settled only when the stored payments, this one and any another
        // workstation saved meanwhile, add up to the charge exactly.
        QSqlQuery u = db.NewQuery();
        if (!db.Exec(u,
                     QStringLiteral("UPDATE ACCOUNT A SET A.NEXTPAYDATE = :NEXT, A.CLOSING = CASE WHEN A.PRICE + A.TAX = "
                                    "(SELECT COALESCE(SUM(D.DEPOSIT + D.TAX), 0) FROM DEPOSIT D WHERE D.ACCIINDEX = A.IINDEX) "
                                    "THEN 0 ELSE 1 END WHERE A.IINDEX = :ACC"),
                     {{QStringLiteral(":NEXT"), save.nextPayDate}, {QStringLiteral(":ACC"), c.index}}, error))
            return false;
        // No matching row means the charge was deleted after the list was loaded; failing here,
        // before Commit, keeps the payment just inserted from standing without its charge.
        if (u.numRowsAffected() != 1)
            return TDatabase::Fail(error, QStringLiteral("The charge %1 no longer exists.").arg(c.sourceCode));
        keys.push_back(key);
    }
    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    // The keys are handed out only after the commit, so a failed save leaves *written empty.
    if (written) *written = keys;
    return true;
}
