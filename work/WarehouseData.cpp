/*
 * Reads and writes receipts of equipment: the WAREHOUSE row, the serial numbers linked to it
 * through SERIALJOIN, the stock and the purchase charge. Load fills a TReceipt and ends with
 * LoadSerials, whose rows carry isNew = false; that flag later decides which serials
 * DuplicateSerials looks up and whether Save creates a serial or only updates its remark. Save
 * checks its input first, then handles removals, stock, serials, row and charge in that order, and
 * hands out its result only after the commit.
 */
#include "work/WarehouseData.h"

#include "core/DocumentCharge.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "work/WorkData.h"

#include <QSet>
#include <QSqlQuery>

namespace TWarehouseData {
namespace {
using TWorkData::P;
using TWorkData::T;
// The document key a receipt's serials and stock go by: code "1001" becomes "WH_1001". LoadSerials
// reads SERIALJOIN with it and Save passes the same key to the stock and serial calls, so changing
// its form would cut stored receipts off from their serials.
QString Key(const QString& code) { return QStringLiteral("WH_") + code; }
}

// A code without a row returns true with found still false; a false return means a query failed.
// found is set before the serials are read, so a caller must test the return value first.
bool Load(TDatabase& db, const QString& code, TLoaded* loaded, QString* error)
{
    *loaded = TLoaded();
    QSqlQuery q = db.NewQuery();
    // Customer and location names come from subqueries, so a receipt whose codes match neither
    // still loads, with empty names. ITEM is joined, so a receipt whose item row is gone counts as
    // not found.
    if (!db.Exec(q, QStringLiteral("SELECT W.CODE, W.DDAY, W.WHDATE, W.WHTYPE, W.STAFFNAME, W.CUSTOMERCODE, "
                                   "(SELECT FIRST 1 C.NAME FROM CUSTOMER C WHERE C.CODE = W.CUSTOMERCODE), W.LOCATIONCODE, "
                                   "(SELECT FIRST 1 L.NAME FROM LOCATION L WHERE L.CODE = W.LOCATIONCODE), W.ITEMCODE, "
                                   "I.NAME, I.DESCRIPTION, I.MAKER, W.QTY, W.PRICE, W.TAX, W.MEMO FROM WAREHOUSE W "
                                   "JOIN ITEM I ON I.CODE = W.ITEMCODE WHERE W.CODE = :CODE"),
                 {{QStringLiteral(":CODE"), P(code.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    TReceipt& r = loaded->receipt;
    loaded->found = true;
    r.code = T(q.value(0));
    r.dDay = q.value(1).toDate();
    r.whDate = q.value(2).toDate();
    r.whType = TDatabase::Int(q.value(3));
    r.staffName = T(q.value(4));
    r.customerCode = T(q.value(5));
    loaded->customerName = T(q.value(6));
    r.locationCode = T(q.value(7));
    loaded->locationName = T(q.value(8));
    r.itemCode = T(q.value(9));
    r.itemName = T(q.value(10));
    loaded->description = T(q.value(11));
    loaded->maker = T(q.value(12));
    r.qty = TDatabase::Float(q.value(13));
    r.price = TMoney::FromVariant(q.value(14));
    r.tax = TMoney::FromVariant(q.value(15));
    const QVariant memo = q.value(16);
    r.memoRtf = memo.typeId() == QMetaType::QByteArray ? memo.toByteArray() : memo.toString().toUtf8();
    // Releases this result before LoadSerials runs its own query on the same database.
    q.finish();
    return LoadSerials(db, r.code, &r.serials, error);
}

bool LoadSerials(TDatabase& db, const QString& code, QList<TSerialRow>* rows, QString* error)
{
    rows->clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT I.SERIALNO, I.CURSTATUS, I.REMARK FROM SERIALJOIN J JOIN SERIALINFO I ON "
                                   "I.SERIALNO = J.SERIALNO WHERE J.BCCODE = :BCCODE ORDER BY I.SERIALNO"),
                 {{QStringLiteral(":BCCODE"), Key(code.trimmed())}}, error))
        return false;
    while (q.next()) {
        TSerialRow row;
        row.serialNo = T(q.value(0));
        row.curStatus = TDatabase::Int(q.value(1));
        row.remark = T(q.value(2));
        // Marks the unit as stored. Left at the default of true, the next save would look it up as
        // a new serial, find its own record and refuse the receipt.
        row.isNew = false;
        rows->append(row);
    }
    return true;
}

// A true return means only that the check ran; the answer is whether *duplicates is empty. Repeats
// inside the grid end the check before any query, so the list holds either repeats or serials
// already on record, not both.
bool DuplicateSerials(TDatabase& db, const QList<TSerialRow>& rows, QStringList* duplicates, QString* error)
{
    duplicates->clear();
    QSet<QString> seen;
    for (const TSerialRow& r : rows) {
        const QString s = TDMSerial::NormalSerialNo(r.serialNo);
        if (s.isEmpty()) continue;
        if (seen.contains(s)) {
            // A serial entered three times gets here twice but is listed once.
            if (!duplicates->contains(s)) duplicates->append(s);
        }
        seen.insert(s);
    }
    if (!duplicates->isEmpty()) return true;
    // Only rows added in the window are looked up, since a stored unit would find itself.
    QStringList fresh;
    for (const TSerialRow& r : rows)
        if (r.isNew && !TDMSerial::NormalSerialNo(r.serialNo).isEmpty()) fresh << TDMSerial::NormalSerialNo(r.serialNo);
    // A serial number known to any document, or left as a record of its own,
    // belongs to a unit already in the books.
    for (const char* table : {"SERIALJOIN", "SERIALINFO"}) {
        for (const TInList& chunk : TMyTables::InListChunks(fresh)) {
            QSqlQuery q = db.NewQuery();
            if (!db.Exec(q, QStringLiteral("SELECT DISTINCT UPPER(TRIM(SERIALNO)) FROM %1 WHERE UPPER(TRIM(SERIALNO)) IN (%2)")
                                .arg(QString::fromLatin1(table), chunk.placeholders),
                         chunk.params, error))
                return false;
            while (q.next()) {
                const QString s = T(q.value(0));
                // The same serial can turn up in both tables.
                if (!duplicates->contains(s)) duplicates->append(s);
            }
        }
    }
    duplicates->sort();
    return true;
}

// Any refusal or failed step returns before the commit, so a new step belongs between the start of
// the transaction and tx.Commit and must pass its failure on.
bool Save(TDatabase& db, const TReceipt& receipt, const TSaveOptions& o, const TTexts& texts, TSaved* saved,
          QString* error)
{
    TReceipt r = receipt;
    r.code = r.code.trimmed();
    r.customerCode = r.customerCode.trimmed();
    r.itemCode = r.itemCode.trimmed();
    if (r.code.isEmpty() || r.itemCode.isEmpty() || (o.needsCustomer && r.customerCode.isEmpty()))
        return TDatabase::Fail(error, texts.requiredItem);
    int withSerial = 0;
    // One blank serial refuses the whole receipt, so withSerial ends as the number of rows; a
    // receipt without serials is refused too.
    for (const TSerialRow& s : r.serials) {
        if (TDMSerial::NormalSerialNo(s.serialNo).isEmpty()) return TDatabase::Fail(error, texts.requiredItem);
        ++withSerial;
    }
    if (withSerial == 0) return TDatabase::Fail(error, texts.requiredItem);
    const QString unit = o.defaultUnit.trimmed().isEmpty() ? QStringLiteral("EA") : o.defaultUnit.trimmed();
    const QString key = Key(r.code);

    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());

    // The quantity stored so far; it stays 0 for a new receipt.
    double oldQty = 0;
    {
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q, QStringLiteral("SELECT QTY, ITEMCODE FROM WAREHOUSE WHERE CODE = :CODE"),
                     {{QStringLiteral(":CODE"), r.code}}, error))
            return false;
        const bool stored = q.next();
        // Refuses a taken code before stock is touched. A code taken after this read is still
        // caught by the INSERT in WriteRow.
        if (o.isNew && stored) return TDatabase::Fail(error, texts.duplicateCode);
        if (!o.isNew && !stored) return TDatabase::Fail(error, texts.missing);
        if (stored) {
            oldQty = TDatabase::Float(q.value(0));
            // Stock and serials belong to the item they were received as.
            if (T(q.value(1)) != r.itemCode) return TDatabase::Fail(error, texts.itemLocked);
        }
    }

    QStringList duplicates;
    // Runs before the removals, so a stored serial listed in removedSerials still counts as known
    // if it is also entered as new.
    if (!DuplicateSerials(db, r.serials, &duplicates, error)) return false;
    if (!duplicates.isEmpty())
        return TDatabase::Fail(error, texts.duplicateCode + QLatin1Char('\r') + duplicates.join(QStringLiteral(", ")));

    // A removed serial leaves this receipt; its record and stock link go only
    // when no other document knows it (a returned unit keeps its history).
    for (const QString& s : r.removedSerials)
        if (!DM->DeleteSerialNo(key, s, error)) return false;

    // An entered quantity wins; without one each serial counts as one unit, so quantity 0 with
    // three serials is saved as 3.
    const double qty = r.qty > 0 ? r.qty : double(withSerial);
    // Passes the new and the old quantity: a receipt changed from 5 to 3 gives 3 and 5, a new one
    // of 3 gives 3 and 0. The same qty is bound to the row below, so the next edit starts from
    // what the stock was told.
    if (!My->SetStock(QStringLiteral("0"), QStringLiteral("0"), r.itemCode, QString(""), unit, qty, key, 0,
                      QStringLiteral("0"), QStringLiteral("0"), unit, oldQty, error))
        return false;

    for (const TSerialRow& s : r.serials) {
        if (s.isNew) {
            QString e;
            if (!DM->SaveSerialNo(s.serialNo, r.itemCode, key, true, true, QStringLiteral("0"), s.curStatus, s.remark,
                                  QString(""), &e))
                return TDatabase::Fail(error, texts.failSave + QLatin1Char('\n') + e);
        } else if (!db.Exec(QStringLiteral("UPDATE SERIALINFO SET REMARK = :REMARK WHERE SERIALNO = :SERIALNO"),
                            {{QStringLiteral(":REMARK"), P(s.remark)},
                             {QStringLiteral(":SERIALNO"), TDMSerial::NormalSerialNo(s.serialNo)}},
                            error)) {
            // A stored unit's state and place are its later documents'; only its remark is the receipt's.
            return false;
        }
    }

    // One set of values serves both the INSERT and the UPDATE. A receipt without a customer or
    // location stores "0" there, and an invalid date becomes o.today.
    const TParams row{{QStringLiteral(":CODE"), r.code},
                      {QStringLiteral(":DDAY"), r.dDay.isValid() ? r.dDay : o.today},
                      {QStringLiteral(":WHDATE"), r.whDate.isValid() ? r.whDate : o.today},
                      {QStringLiteral(":WHTYPE"), r.whType},
                      {QStringLiteral(":STAFFNAME"), P(r.staffName)},
                      {QStringLiteral(":CUSTOMERCODE"), o.needsCustomer ? r.customerCode : QStringLiteral("0")},
                      {QStringLiteral(":LOCATIONCODE"), r.locationCode.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                          : r.locationCode.trimmed()},
                      {QStringLiteral(":ITEMCODE"), r.itemCode},
                      {QStringLiteral(":QTY"), qty},
                      {QStringLiteral(":PRICE"), r.price.ToVariant()},
                      {QStringLiteral(":TAX"), r.tax.ToVariant()},
                      {QStringLiteral(":WRITER"), P(o.user)},
                      {QStringLiteral(":MEMO"), r.memoRtf}};
    if (!TWorkData::WriteRow(
            db, o.isNew,
            QStringLiteral("INSERT INTO WAREHOUSE (CODE, DDAY, WHDATE, WHTYPE, STAFFNAME, CUSTOMERCODE, LOCATIONCODE, "
                           "ITEMCODE, QTY, PRICE, TAX, WRITER, MEMO) VALUES (:CODE, :DDAY, :WHDATE, :WHTYPE, :STAFFNAME, "
                           ":CUSTOMERCODE, :LOCATIONCODE, :ITEMCODE, :QTY, :PRICE, :TAX, :WRITER, :MEMO)"),
            QStringLiteral("UPDATE WAREHOUSE SET DDAY = :DDAY, WHDATE = :WHDATE, WHTYPE = :WHTYPE, STAFFNAME = "
                           ":STAFFNAME, CUSTOMERCODE = :CUSTOMERCODE, LOCATIONCODE = :LOCATIONCODE, ITEMCODE = "
                           ":ITEMCODE, QTY = :QTY, PRICE = :PRICE, TAX = :TAX, WRITER = :WRITER, MEMO = :MEMO WHERE "
                           "CODE = :CODE"),
            row, texts.duplicateCode, texts.missing, error))
        return false;

    TSaved result;
    // Only a purchase with a price is charged. A WH_Return at 500, or a purchase at price 0 even
    // with a tax, takes the other branch, which also clears the charge left by an earlier save as
    // a purchase.
    if (r.whType == WH_Purchase && !r.price.IsZero()) {
        const TDocumentCharge::TCharge c =
            TWorkData::Charge(TDocumentCharge::PS_Warehouse, r.code, r.dDay.isValid() ? r.dDay : o.today, r.customerCode,
                              r.price, r.tax, r.itemName, o.user, o.today);
        // The payment step can run only on the first save; editing a stored receipt rewrites its
        // charge without asking for payment again.
        if (!TWorkData::SaveCharge(db, c, o.defaultCurrency, o.isNew && o.payNow, o.payment, &result.chargeIndex,
                                   &result.paid, error))
            return false;
    } else {
        // No charge for this receipt any more: one without payments goes,
        // one with payments keeps the receipt as it was.
        if (!TWorkData::RemoveCharge(db, TDocumentCharge::PS_Warehouse, r.code, texts.hasPayments, error)) return false;
    }
    if (!tx.Commit(error)) return false;
    // Copied after the commit, so a failed save never hands out a charge index; saved may be null.
    if (saved) *saved = result;
    return true;
}

// The lengths cut a serial into prefix, number and suffix. With 2, 4 and 1 and the example
// "AB0001X", only 7-character serials starting with "AB" are read: "AB0012X" gives 12, while
// "AB0015Y" is passed over for its suffix. A number length of 0 or less gives 0 without a query.
bool LastRunningNumber(TDatabase& db, int prefixLength, int numberLength, int suffixLength, const QString& example,
                       int* last, QString* error)
{
    *last = 0;
    if (numberLength <= 0) return true;
    const int total = prefixLength + numberLength + suffixLength;
    QString sql = QStringLiteral("SELECT SERIALNO FROM SERIALINFO WHERE CHAR_LENGTH(TRIM(SERIALNO)) = :LEN");
    TParams params{{QStringLiteral(":LEN"), total}};
    if (prefixLength > 0) {
        sql += QStringLiteral(" AND SERIALNO STARTING WITH :PREFIX");
        params.emplace_back(QStringLiteral(":PREFIX"), example.left(prefixLength));
    }
    // With equal length and prefix, descending text order is also descending order of the digits,
    // so the first match holds the highest number. With mixed lengths "AB9" would come before
    // "AB10".
    sql += QStringLiteral(" ORDER BY SERIALNO DESC");
    const QString suffix = example.mid(prefixLength + numberLength);
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    while (q.next()) {
        const QString serial = T(q.value(0));
        if (suffixLength > 0 && serial.mid(prefixLength + numberLength) != suffix) continue;
        bool ok = false;
        const int n = serial.mid(prefixLength, numberLength).toInt(&ok);
        // A middle part that is no number above 0 is passed over and the search goes on.
        if (ok && n > 0) {
            *last = n;
            break;
        }
    }
    return true;
}
}
