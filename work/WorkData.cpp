/*
 * Writes a work document's row and its charge as steps of a save whose transaction the caller
 * owns. Nothing here commits or rolls back: a false return tells the caller to give up the whole
 * save.
 */
#include "work/WorkData.h"

#include <QSqlQuery>

namespace TWorkData {

bool WriteRow(TDatabase& db, bool isNew, const QString& insertSql, const QString& updateSql, const TParams& row,
              const QString& duplicate, const QString& missing, QString* error)
{
    if (isNew) {
        if (db.Exec(insertSql, row, error)) return true;
        // Only a key collision gets the caller's text; other failures keep the error Exec
        // reported.
        if (db.LastErrorKind() == TDbErrorKind::DuplicateKey) return TDatabase::Fail(error, duplicate);
        return false;
    }
    QSqlQuery u = db.NewQuery();
    if (!db.Exec(u, updateSql, row, error)) return false;
    // An UPDATE that matches no row is no SQL error, so the count is what reveals a deleted
    // document.
    if (u.numRowsAffected() < 1) return TDatabase::Fail(error, missing);
    return true;
}

TDocumentCharge::TCharge Charge(int psType, const QString& sourceCode, const QDate& accDate, const QString& customerCode,
                                TMoney price, TMoney tax, const QString& remark, const QString& user, const QDate& today)
{
    TDocumentCharge::TCharge c;
    c.psType = psType;
    c.sourceCode = sourceCode;
    c.accDate = accDate;
    c.customerCode = customerCode;
    c.price = price;
    c.tax = tax;
    c.remark = remark;
    c.writer = user;
    c.wrDate = today;
    return c;
}

bool SaveCharge(TDatabase& db, const TDocumentCharge::TCharge& charge, const QString& defaultCurrency, bool payNow,
                const TPayment& payment, int* chargeIndex, bool* paid, QString* error)
{
    // The charge goes first because the payment needs its key. *paid is set only on success, so
    // the caller must start it as false.
    if (!TDocumentCharge::Save(db, charge, defaultCurrency, chargeIndex, error)) return false;
    if (!payNow || (charge.price + charge.tax).IsZero() || !payment) return true;
    if (!payment(*chargeIndex, error)) return false;
    *paid = true;
    return true;
}

bool RemoveCharge(TDatabase& db, int psType, const QString& sourceCode, const QString& hasPayments, QString* error)
{
    bool withPayments = false;
    if (TDocumentCharge::Remove(db, psType, sourceCode, &withPayments, error)) return true;
    // Tells a refusal because of payments from a database failure, whose own error stays.
    if (withPayments) return TDatabase::Fail(error, hasPayments);
    return false;
}
}
