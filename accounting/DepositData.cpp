/*
 * Reads a charge or a stored payment, splits a total into supply and tax, and saves a payment
 * together with its charge. The two loaders tell a missing row from a database error: they return
 * true with found false for the first, and false with *error for the second. SaveDeposit updates
 * the ACCOUNT row, then inserts or updates the DEPOSIT row, all within one transaction scope.
 * PaymentKey ties a payment to its ACCSTATEMENT lines, so its format must keep matching the stored
 * BASETYPE values.
 */
#include "accounting/DepositData.h"

#include "core/db/Database.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"

#include <QSqlQuery>

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
}

namespace TDepositData {

bool LoadCharge(int accIndex, TDepositCharge* charge, bool* found, QString* error)
{
    *found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // Deposit and tax are summed in two scalar subqueries, so a charge with several payments still
    // comes back as one row; COALESCE turns no payments into 0. Because of the inner join a charge
    // without its customer row reads as not found.
    if (!db->Exec(q,
                  S("SELECT A.IINDEX, A.ACCDATE, A.PSTYPE, A.SOURCECODE, A.TAXNAME, A.CLOSING, A.PRICE, A.TAX, "
                    "A.CURRENCY, A.CUSTOMERCODE, A.NEXTPAYDATE, A.REMARK, C.NAME, "
                    "(SELECT COALESCE(SUM(D.DEPOSIT), 0) FROM DEPOSIT D WHERE D.ACCIINDEX = A.IINDEX), "
                    "(SELECT COALESCE(SUM(D.TAX), 0) FROM DEPOSIT D WHERE D.ACCIINDEX = A.IINDEX) "
                    "FROM ACCOUNT A INNER JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE WHERE A.IINDEX = :IINDEX"),
                  {{S(":IINDEX"), accIndex}}, error))
        return false;
    // *charge is filled only when a row came back, so the caller's struct stays untouched on a
    // miss or an error.
    if (!q.next()) return true;
    TDepositCharge c;
    c.accIndex = TDatabase::Int(q.value(0), -1);
    c.accDate = q.value(1).toDate();
    c.psType = TDatabase::Int(q.value(2));
    c.sourceCode = TDatabase::Text(q.value(3)).trimmed();
    c.taxName = TDatabase::Text(q.value(4)).trimmed();
    c.closing = TDatabase::Int(q.value(5), 1);
    c.price = TMoney::FromVariant(q.value(6));
    c.tax = TMoney::FromVariant(q.value(7));
    c.currency = TDatabase::Text(q.value(8)).trimmed();
    c.customerCode = TDatabase::Text(q.value(9)).trimmed();
    c.nextPayDate = q.value(10).toDate();
    c.remark = TDatabase::Text(q.value(11));
    c.customerName = TDatabase::Text(q.value(12));
    c.paidDeposit = TMoney::FromVariant(q.value(13));
    c.paidTax = TMoney::FromVariant(q.value(14));
    *charge = c;
    *found = true;
    return true;
}

bool LoadPayment(int depIndex, TDepositPayment* payment, bool* found, QString* error)
{
    *found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  S("SELECT IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, DEPTYPE, SRCTYPE, SUMUP "
                    "FROM DEPOSIT WHERE IINDEX = :IINDEX"),
                  {{S(":IINDEX"), depIndex}}, error))
        return false;
    if (!q.next()) return true;
    TDepositPayment p;
    p.depIndex = TDatabase::Int(q.value(0), -1);
    p.accIndex = TDatabase::Int(q.value(1), -1);
    p.depositDay = q.value(2).toDate();
    p.deposit = TMoney::FromVariant(q.value(3));
    p.tax = TMoney::FromVariant(q.value(4));
    p.currency = TDatabase::Text(q.value(5)).trimmed();
    p.depType = TDatabase::Text(q.value(6)).trimmed();
    p.srcType = TDatabase::Text(q.value(7)).trimmed();
    p.sumup = TDatabase::Text(q.value(8));
    *payment = p;
    *found = true;
    return true;
}

QString PrefixOfKind(int psType, const QString& def)
{
    switch (psType) {
    case 101: return S("WH_");
    case 102: return S("II_");
    case 103: return S("AS_");
    default: return def;
    }
}

// For prefix WH_, document code R15 and payment 7 the key is WH_R15.7. SaveDeposit deletes journal
// lines by exactly this text.
QString PaymentKey(const QString& bcType, const QString& sourceCode, int depIndex)
{
    return bcType + sourceCode + QLatin1Char('.') + QString::number(depIndex);
}

double TaxRateOf(const QString& taxName, QString* error)
{
    // Without My there is no source for a rate and 0 is returned. A rate of -1 or less becomes 0
    // as well, since 1 + rate would be zero or negative.
    if (!My) return 0;
    const double r = My->GetTaxRate(taxName, 0, error);
    return r <= -1 ? 0 : r;
}

TDepositSplit SplitTotal(TMoney total, double rate, int taxDecimals)
{
    TDepositSplit s;
    qint64 r = rate <= -1 ? 0 : TMyTables::RateMillionths(rate);
    // At -1000000 millionths the divisor below would be zero, so the limit is tested again on the
    // scaled rate.
    if (r <= -1000000) r = 0;
    if (r == 0) {
        s.supply = total;
        return s;
    }
    // Units are ten-thousandths, so step is the number of units in one step of the tax decimals: 2
    // decimals give 100, 0 decimals give 10000.
    qint64 step = 1;
    for (int i = qBound(0, taxDecimals, 4); i < 4; ++i) step *= 10;
    // total - total / (1 + r) is total * r / (1 + r), counted in steps of the tax decimals.
    const qint64 steps = TMyTables::MulDivHalfEven(total.Units(), r, (1000000 + r) * step);
    // A total of 100.00 at rate 0.1 with 2 decimals is 1000000 units; times 100000 over 1100000 *
    // 100 gives 909 steps, so the tax is 9.09 and the supply 90.91. Taking the supply as the
    // remainder keeps the sum exact.
    s.tax = TMoney::FromUnits(steps * step);
    s.supply = total - s.tax;
    return s;
}

bool SaveDeposit(const TDepositSave& save, int* depIndexOut, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // Inside a caller's save this is a savepoint of its transaction.
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());

    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, S("UPDATE ACCOUNT SET CLOSING = :CLOSING, NEXTPAYDATE = :NEXTPAYDATE, REMARK = :REMARK "
                       "WHERE IINDEX = :IINDEX"),
                  {{S(":CLOSING"), save.closing ? 0 : 1},
                   {S(":NEXTPAYDATE"), save.nextPayDate},
                   {S(":REMARK"), TMyTables::TextParam(save.remark)},
                   {S(":IINDEX"), save.accIndex}},
                  error))
        return false;
    // The charge may have been deleted while the dialog was open; without this test the payment
    // would be stored against an ACCOUNT row that is gone.
    if (q.numRowsAffected() < 1)
        return TDatabase::Fail(error, QStringLiteral("The charge %1 is no longer stored.").arg(save.accIndex));

    const TParams values = {{S(":ACCIINDEX"), save.accIndex},
                            {S(":DEPOSITDAY"), save.depositDay},
                            {S(":DEPOSIT"), save.deposit.ToVariant()},
                            {S(":TAX"), save.tax.ToVariant()},
                            {S(":CURRENCY"), TMyTables::TextParam(save.currency)},
                            {S(":DEPTYPE"), TMyTables::TextParam(save.depType)},
                            {S(":SRCTYPE"), TMyTables::TextParam(save.srcType)},
                            {S(":SUMUP"), TMyTables::TextParam(save.sumup)},
                            {S(":WRITER"), TMyTables::TextParam(save.writer)}};
    // A negative key asks for a new row, and InsertWithNewKey then puts the chosen key in key, so
    // both branches end with the key that depIndexOut returns.
    int key = save.depIndex;
    if (key < 0) {
        if (!TMyTables::InsertWithNewKey(*db, S("DEPOSIT"), S("IINDEX"),
                                         S("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, "
                                           "DEPTYPE, SRCTYPE, SUMUP, WRITER) VALUES (:KEY, :ACCIINDEX, :DEPOSITDAY, "
                                           ":DEPOSIT, :TAX, :CURRENCY, :DEPTYPE, :SRCTYPE, :SUMUP, :WRITER)"),
                                         values, &key, error))
            return false;
    } else {
        TParams p = values;
        p.emplace_back(S(":IINDEX"), key);
        QSqlQuery u = db->NewQuery();
        if (!db->Exec(u, S("UPDATE DEPOSIT SET ACCIINDEX = :ACCIINDEX, DEPOSITDAY = :DEPOSITDAY, DEPOSIT = :DEPOSIT, "
                           "TAX = :TAX, CURRENCY = :CURRENCY, DEPTYPE = :DEPTYPE, SRCTYPE = :SRCTYPE, SUMUP = :SUMUP, "
                           "WRITER = :WRITER WHERE IINDEX = :IINDEX"),
                      p, error))
            return false;
        if (u.numRowsAffected() < 1)
            return TDatabase::Fail(error, QStringLiteral("The payment %1 is no longer stored.").arg(key));
        // The journal lines of the payment as it was are no longer right.
        if (!db->Exec(S("DELETE FROM ACCSTATEMENT WHERE BASETYPE = :BASETYPE"),
                      {{S(":BASETYPE"), PaymentKey(save.bcType, save.sourceCode, key)}}, error))
            return false;
    }
    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    // Set only after the commit, so a failed save does not hand the dialog a key that was never
    // stored.
    if (depIndexOut) *depIndexOut = key;
    return true;
}

}
