/*
 * Keeps a document's charge row in ACCOUNT in step with the document. FindCharge looks the row up
 * by kind and source code, and both Save and Remove begin with it: Save updates the row found or
 * inserts a new one, while Remove deletes it after PaymentCount has reported no payments. Negative
 * results keep "no row" apart from "query failed", and callers must test for the failure before
 * they act on the absence.
 */
#include "core/DocumentCharge.h"

#include "core/MyTables.h"

#include <QSqlQuery>

namespace TDocumentCharge {

int FindCharge(TDatabase& db, int psType, const QString& sourceCode, QString* error)
{
    // Should several rows match, the one with the lowest key is taken, so repeated saves reach the
    // same row.
    return TDatabase::IntOrNone(db, QStringLiteral("SELECT FIRST 1 IINDEX FROM ACCOUNT WHERE PSTYPE = :PSTYPE AND "
                                                   "SOURCECODE = :SOURCECODE ORDER BY IINDEX"),
                                {{QStringLiteral(":PSTYPE"), psType},
                                 {QStringLiteral(":SOURCECODE"), TMyTables::TextParam(sourceCode)}},
                                error);
}

int PaymentCount(TDatabase& db, int chargeIndex, QString* error)
{
    // Failure is recognised by this local text. The caller's error pointer may be null and could
    // not show it.
    QString e;
    const QVariant n = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOSIT WHERE ACCIINDEX = :IINDEX"),
                                 {{QStringLiteral(":IINDEX"), chargeIndex}}, &e);
    if (!e.isEmpty()) {
        TDatabase::Fail(error, e);
        return -1;
    }
    return TDatabase::Int(n);
}

bool Save(TDatabase& db, const TCharge& c, const QString& defaultCurrency, int* chargeIndex, QString* error)
{
    const int found = FindCharge(db, c.psType, c.sourceCode, error);
    // Only -2 stops here; -1 means no charge yet and leads to the insert below.
    if (found == -2) return false;
    // Shared by the update and the insert. An invalid date becomes today, and the remark is cut to
    // 100 characters.
    const TParams values{{QStringLiteral(":ACCDATE"), c.accDate.isValid() ? c.accDate : QDate::currentDate()},
                         {QStringLiteral(":CUSTOMERCODE"), TMyTables::TextParam(c.customerCode)},
                         {QStringLiteral(":PROJECTCODE"), TMyTables::TextParam(c.projectCode)},
                         {QStringLiteral(":PRICE"), c.price.ToVariant()},
                         {QStringLiteral(":TAX"), c.tax.ToVariant()},
                         {QStringLiteral(":REMARK"), TMyTables::TextParam(c.remark.left(100))},
                         {QStringLiteral(":WRITER"), TMyTables::TextParam(c.writer)},
                         {QStringLiteral(":WRDATE"), c.wrDate.isValid() ? c.wrDate : QDate::currentDate()}};
    if (found >= 0) {
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q, QStringLiteral("SELECT PRICE, TAX FROM ACCOUNT WHERE IINDEX = :IINDEX"),
                     {{QStringLiteral(":IINDEX"), found}}, error))
            return false;
        const bool read = q.next();
        // The sum is compared, not its parts: going from 100 + 10 to 99 + 11 stays at 110 and
        // leaves CLOSING alone, while 100 + 11 opens the charge again.
        const TMoney before = read ? TMoney::FromVariant(q.value(0)) + TMoney::FromVariant(q.value(1)) : TMoney();
        q.finish();
        // A changed amount is owed anew; an unchanged one keeps what the
        // payments made of it.
        const bool reopen = !read || before != c.price + c.tax;
        TParams params = values;
        params.emplace_back(QStringLiteral(":IINDEX"), found);
        QSqlQuery u = db.NewQuery();
        if (!db.Exec(u, QStringLiteral("UPDATE ACCOUNT SET ACCDATE = :ACCDATE, CUSTOMERCODE = :CUSTOMERCODE, "
                                       "PROJECTCODE = :PROJECTCODE, PRICE = :PRICE, TAX = :TAX, REMARK = :REMARK, "
                                       "WRITER = :WRITER, WRDATE = :WRDATE%1 WHERE IINDEX = :IINDEX")
                                    .arg(reopen ? QStringLiteral(", CLOSING = 1") : QString()),
                     params, error))
            return false;
        // The row can vanish between the lookup and the update. The statement then succeeds with
        // no row changed, which has to be reported as a failure.
        if (u.numRowsAffected() < 1) return TDatabase::Fail(error, QStringLiteral("The charge of %1 no longer exists.").arg(c.sourceCode));
        if (chargeIndex) *chargeIndex = found;
        return true;
    }
    TParams params = values;
    params.emplace_back(QStringLiteral(":PSTYPE"), c.psType);
    params.emplace_back(QStringLiteral(":SOURCECODE"), c.sourceCode);
    params.emplace_back(QStringLiteral(":CURRENCY"), TMyTables::TextParam(defaultCurrency));
    // The params hold no :KEY value; the key column and the place for the new key are handed to
    // InsertWithNewKey instead.
    return TMyTables::InsertWithNewKey(
        db, QStringLiteral("ACCOUNT"), QStringLiteral("IINDEX"),
        QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, OLDSRCCODE, DEPTCODE, PROJECTCODE, "
                       "CUSTOMERCODE, EXCHANGERATE, PRICE, TAX, CURRENCY, TAXNAME, CLOSING, REMARK, WRITER, WRDATE) "
                       "VALUES (:KEY, :ACCDATE, :PSTYPE, :SOURCECODE, '', '', :PROJECTCODE, :CUSTOMERCODE, 1, :PRICE, "
                       ":TAX, :CURRENCY, '', 1, :REMARK, :WRITER, :WRDATE)"),
        params, chargeIndex, error);
}

bool Remove(TDatabase& db, int psType, const QString& sourceCode, bool* hasPayments, QString* error)
{
    // Cleared first, because false is returned for a database error as well as for existing
    // payments, and this flag tells the two apart.
    if (hasPayments) *hasPayments = false;
    const int index = FindCharge(db, psType, sourceCode, error);
    if (index == -2) return false;
    if (index < 0) return true;
    const int payments = PaymentCount(db, index, error);
    // An unknown number of payments must not count as none, or a paid charge could be deleted.
    if (payments < 0) return false;
    if (payments > 0) {
        if (hasPayments) *hasPayments = true;
        return false;
    }
    return db.Exec(QStringLiteral("DELETE FROM ACCOUNT WHERE IINDEX = :IINDEX"), {{QStringLiteral(":IINDEX"), index}},
                   error);
}
}
