/*
 * Reads the charges and payments of a customer from the database and removes single payments. The
 * charge queries share one column list and one GROUP BY list, and ReadCharge takes their rows
 * apart by position, so these three have to change together. Charges are loaded in their own
 * currency; conversion to the default currency happens only when they are added into TAccountSums.
 * DeletePayment is the one method that writes, and its statements stand or fall with a single
 * transaction.
 */
#include "accounting/AccountDetailData.h"

#include "accounting/AccountKinds.h"
#include "core/db/Database.h"
#include "core/MyTables.h"

#include <QSqlQuery>

namespace {
// Table numbers of the source links.
constexpr int TblAccount = 12;
constexpr int TblDeposit = 13;

// The left join keeps charges without payments, while the plain join to CUSTOMER drops a charge
// whose customer code has no row there. Callers append their WHERE part and then kChargeGroup, in
// that order.
const QString kChargeSelect = QStringLiteral("SELECT ") + TAccountDetailData::ChargeColumns()
                              + QStringLiteral(" FROM ACCOUNT A JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE "
                                               "LEFT JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX ");
const QString kChargeGroup = QStringLiteral("GROUP BY ") + TAccountDetailData::ChargeGroupColumns() + QLatin1Char(' ');
}

QString TAccountDetailData::ChargeColumns()
{
    // A charge with payments of 30 and 20 comes back as one row with 50 paid; without payments SUM
    // gives NULL, which COALESCE turns into 0. ReadCharge relies on this order, so a new column
    // belongs at the end.
    return QStringLiteral("A.IINDEX, A.ACCDATE, A.PSTYPE, A.SOURCECODE, A.PRICE, A.TAX, COALESCE(SUM(D.DEPOSIT), 0), "
                          "COALESCE(SUM(D.TAX), 0), A.CURRENCY, A.NEXTPAYDATE, A.REMARK, A.CLOSING");
}

QString TAccountDetailData::ChargeGroupColumns()
{
    // Names each column of ChargeColumns that is not a sum. A plain column added there has to be
    // added here too, since SQL wants it grouped.
    return QStringLiteral("A.IINDEX, A.ACCDATE, A.PSTYPE, A.SOURCECODE, A.PRICE, A.TAX, A.CURRENCY, A.NEXTPAYDATE, "
                          "A.REMARK, A.CLOSING");
}

TDetailCharge TAccountDetailData::ReadCharge(const QSqlQuery& q)
{
    TDetailCharge c;
    c.index = TDatabase::Int(q.value(0), -1);
    c.accDate = q.value(1).toDate();
    c.psType = TDatabase::Int(q.value(2));
    c.sourceCode = TDatabase::Text(q.value(3)).trimmed();
    c.price = TMoney::FromVariant(q.value(4));
    c.tax = TMoney::FromVariant(q.value(5));
    c.paid = TMoney::FromVariant(q.value(6));
    c.paidTax = TMoney::FromVariant(q.value(7));
    c.currency = TDatabase::Text(q.value(8)).trimmed();
    c.nextPayDate = q.value(9).toDate();
    c.remark = TDatabase::Text(q.value(10));
    // A NULL CLOSING reads as 1, open, which agrees with the open filter in LoadCharges.
    c.closing = q.value(11).isNull() ? 1 : TDatabase::Int(q.value(11), 1);
    return c;
}

void TAccountSums::Add(const TDetailCharge& c)
{
    // Each charge is converted before it is added, because the charges of one list may be in
    // different currencies.
    price += TAccountKinds::ToDefault(c.price, c.currency);
    tax += TAccountKinds::ToDefault(c.tax, c.currency);
    paid += TAccountKinds::ToDefault(c.paid, c.currency);
    paidTax += TAccountKinds::ToDefault(c.paidTax, c.currency);
}

bool TAccountDetailData::ReadCustomer(TDatabase& db, const QString& code, TCustomerHeader* header, bool* found,
                                      QString* error)
{
    *found = false;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT CODE, NAME, PHONE, ADDRESS FROM CUSTOMER WHERE CODE = :CODE"),
                 {{QStringLiteral(":CODE"), TMyTables::TextParam(code)}}, error))
        return false;
    // An unknown code is no error: the result is true, *found stays false and the header is left
    // untouched.
    if (!q.next()) return true;
    header->code = TDatabase::Text(q.value(0)).trimmed();
    header->name = TDatabase::Text(q.value(1));
    header->phone = TDatabase::Text(q.value(2));
    header->address = TDatabase::Text(q.value(3));
    *found = true;
    return true;
}

bool TAccountDetailData::LoadCharges(TDatabase& db, int psType, const QString& projectCode,
                                     const QString& customerCode, int statusClosing,
                                     std::vector<TDetailCharge>* rows, QString* error)
{
    // Cleared before the query, so a failed load leaves an empty list and not the rows of an
    // earlier call.
    rows->clear();
    QString sql = kChargeSelect + QStringLiteral("WHERE A.PSTYPE = :PSTYPE AND A.CUSTOMERCODE = :CUSTOMER ");
    TParams params{{QStringLiteral(":PSTYPE"), psType},
                   {QStringLiteral(":CUSTOMER"), TMyTables::TextParam(customerCode)}};
    // Everything but a stored 0 counts as open, NULL included: values 1 and NULL pass for status
    // 0, value 0 passes for status 1. Any other status adds no condition.
    if (statusClosing == 0) sql += QStringLiteral("AND COALESCE(A.CLOSING, 1) <> 0 ");
    else if (statusClosing == 1) sql += QStringLiteral("AND A.CLOSING = 0 ");
    if (!projectCode.isEmpty()) {
        sql += QStringLiteral("AND A.PROJECTCODE = :PROJECT ");
        params.emplace_back(QStringLiteral(":PROJECT"), projectCode);
    }
    // The key settles the order of charges with the same date, so a reload shows them in the same
    // sequence.
    sql += kChargeGroup + QStringLiteral("ORDER BY A.ACCDATE, A.IINDEX");
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    while (q.next()) rows->push_back(ReadCharge(q));
    return true;
}

bool TAccountDetailData::LoadCharge(TDatabase& db, int chargeIndex, TDetailCharge* charge, bool* found,
                                    QString* error)
{
    *found = false;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, kChargeSelect + QStringLiteral("WHERE A.IINDEX = :ACC ") + kChargeGroup,
                 {{QStringLiteral(":ACC"), chargeIndex}}, error))
        return false;
    // Thanks to the GROUP BY, a missing charge gives no row at all; the sums without it would
    // still return one row, and *found could not be told from it.
    if (q.next()) {
        *charge = ReadCharge(q);
        *found = true;
    }
    return true;
}

TAccountSums TAccountDetailData::Sum(const std::vector<TDetailCharge>& rows)
{
    TAccountSums s;
    for (const TDetailCharge& c : rows) s.Add(c);
    return s;
}

bool TAccountDetailData::LoadPayments(TDatabase& db, int chargeIndex, std::vector<TDetailPayment>* rows,
                                      QString* error)
{
    rows->clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT IINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, DEPTYPE, SRCTYPE, SUMUP, WRITER "
                                "FROM DEPOSIT WHERE ACCIINDEX = :ACC ORDER BY DEPOSITDAY, IINDEX"),
                 {{QStringLiteral(":ACC"), chargeIndex}}, error))
        return false;
    while (q.next()) {
        TDetailPayment p;
        p.index = TDatabase::Int(q.value(0), -1);
        p.day = q.value(1).toDate();
        p.deposit = TMoney::FromVariant(q.value(2));
        p.tax = TMoney::FromVariant(q.value(3));
        p.currency = TDatabase::Text(q.value(4)).trimmed();
        p.depType = TDatabase::Text(q.value(5));
        p.srcType = TDatabase::Text(q.value(6));
        p.sumup = TDatabase::Text(q.value(7));
        p.writer = TDatabase::Text(q.value(8));
        rows->push_back(p);
    }
    return true;
}

bool TAccountDetailData::DeletePayment(TDatabase& db, int chargeIndex, int paymentIndex, QString* error)
{
    // Keys start out as -1 in the records, so a negative one means nothing is selected; this is
    // refused before a transaction is opened.
    if (chargeIndex < 0 || paymentIndex < 0) return TDatabase::Fail(error, QStringLiteral("No payment is selected."));
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    // The join on both keys proves that the payment belongs to this charge. It also fetches the
    // kind and source code, from which the journal key is built below.
    if (!db.Exec(q,
                 QStringLiteral("SELECT A.PSTYPE, A.SOURCECODE FROM DEPOSIT D JOIN ACCOUNT A ON A.IINDEX = D.ACCIINDEX "
                                "WHERE D.IINDEX = :DEP AND D.ACCIINDEX = :ACC"),
                 {{QStringLiteral(":DEP"), paymentIndex}, {QStringLiteral(":ACC"), chargeIndex}}, error))
        return false;
    if (!q.next())
        return TDatabase::Fail(error, QStringLiteral("The payment %1 of this charge no longer exists.").arg(paymentIndex));
    const int psType = TDatabase::Int(q.value(0));
    const QString sourceCode = TDatabase::Text(q.value(1)).trimmed();
    q.finish();

    // Closing is undone whatever balance remains, since the charge loses a payment it may have
    // been closed on. Like the deletions below, this counts only once Commit is reached.
    if (!db.Exec(QStringLiteral("UPDATE ACCOUNT SET CLOSING = 1 WHERE IINDEX = :ACC"),
                 {{QStringLiteral(":ACC"), chargeIndex}}, error))
        return false;
    // The journal lines are filed under the payment's key; a source link
    // between charge and payment, where one was written, names it too.
    QStringList keys{TAccountKinds::PaymentKey(psType, sourceCode, paymentIndex)};
    QSqlQuery link = db.NewQuery();
    if (!db.Exec(link,
                 QStringLiteral("SELECT IINDEX, OBJCODE FROM BASECODE WHERE SRCTABLE = :ST AND SRCINDEX = :ACC "
                                "AND OBJTABLE = :OT AND OBJINDEX = :DEP"),
                 {{QStringLiteral(":ST"), TblAccount}, {QStringLiteral(":ACC"), chargeIndex},
                  {QStringLiteral(":OT"), TblDeposit}, {QStringLiteral(":DEP"), paymentIndex}}, error))
        return false;
    // The link keys are collected first and the query is finished before the rows it read are
    // deleted.
    std::vector<int> links;
    while (link.next()) {
        links.push_back(TDatabase::Int(link.value(0), -1));
        const QString obj = TDatabase::Text(link.value(1)).trimmed();
        // The link's object code gives a second possible key: code X7 and payment 42 make X7.42.
        if (!obj.isEmpty()) keys << obj + QLatin1Char('.') + QString::number(paymentIndex);
    }
    link.finish();
    for (int l : links)
        if (!db.Exec(QStringLiteral("DELETE FROM BASECODE WHERE IINDEX = :I"), {{QStringLiteral(":I"), l}}, error))
            return false;
    // The link often can name the same key as PaymentKey does; one deletion per key is enough.
    keys.removeDuplicates();
    // A key without journal lines is no failure, as the number of deleted lines is not checked.
    for (const QString& key : keys)
        if (!db.Exec(QStringLiteral("DELETE FROM ACCSTATEMENT WHERE BASETYPE = :KEY"), {{QStringLiteral(":KEY"), key}},
                     error))
            return false;
    QSqlQuery d = db.NewQuery();
    if (!db.Exec(d, QStringLiteral("DELETE FROM DEPOSIT WHERE IINDEX = :DEP"), {{QStringLiteral(":DEP"), paymentIndex}},
                 error))
        return false;
    // Unless exactly one payment row went, the method leaves before Commit, so the reopened charge
    // and the removed journal lines are not committed either.
    if (d.numRowsAffected() != 1)
        return TDatabase::Fail(error, QStringLiteral("The payment %1 no longer exists.").arg(paymentIndex));
    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    return true;
}
