/*
 * Carries out status changes and deletions for installations, repair records and single units in
 * stock. Each writing command opens its own transaction, returns at the first failure and commits
 * as its last step; the helpers in the unnamed namespace run inside the caller's transaction. A
 * unit's whereabouts are kept in SERIALINFO and in SERIALJOIN links, whose keys are "WH_" plus a
 * receipt code or "II_" plus an installation code. Deleting stock units or installations also
 * works through the global DM, and the former through My, so these must exist before the call.
 */
#include "work/MainCommandsData.h"

#include "core/DocumentCharge.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "work/MaintenanceData.h"
#include "work/WorkData.h"

#include <QSqlQuery>
#include <QStringList>

namespace TMainCommands {
namespace {
// Values are trimmed because they are compared with literals such as "0" and joined into link
// keys, where a padding blank would prevent a match.
QString T(const QVariant& v) { return TDatabase::Text(v).trimmed(); }

// The status of an installation, -1 when there is none (-2 on a failure).
int StatusOf(TDatabase& db, const QString& code, QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = :CODE"), {{QStringLiteral(":CODE"), code}},
                 error))
        return -2;
    if (!q.next()) return -1;
    // A row whose status is NULL counts as 1, normal operation, so that it is not confused with 0,
    // under repair.
    return q.value(0).isNull() ? 1 : TDatabase::Int(q.value(0));
}

// Pictures are found by table name and code together, which keeps records of different tables
// apart when they carry the same code. Having none to delete is no error.
bool DeletePictures(TDatabase& db, const QString& table, const QString& code, QString* error)
{
    return db.Exec(QStringLiteral("DELETE FROM PICTURE WHERE OBJTABLE = :T AND CODE = :C"),
                   {{QStringLiteral(":T"), table}, {QStringLiteral(":C"), code}}, error);
}

// The installation's status after its repair records changed: under repair
// while its newest record has no end date, else in normal operation; only an
// installation in use changes.
bool RecomputeStatus(TDatabase& db, const QString& installCode, QString* error)
{
    const int status = StatusOf(db, installCode, error);
    if (status == -2) return false;
    // A missing installation (-1) and one that is paused, disposed, moved or returned are left
    // alone, and this counts as success.
    if (status != 0 && status != 1) return true;
    QSqlQuery q = db.NewQuery();
    // Newest means the highest CODE, not the latest date, so the result relies on repair codes
    // sorting in the order they were given.
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 ENDDATE, STATUS FROM MAINTENANCE WHERE INSTALLCODE = :I ORDER BY CODE DESC"),
                 {{QStringLiteral(":I"), installCode}}, error))
        return false;
    int next = 1;
    // An end date alone is not enough: the record must also have the status Mgt_CompleteRepair,
    // otherwise the installation goes to 0. With no repair record left, next stays 1.
    if (q.next() && (q.value(0).isNull() || TDatabase::Int(q.value(1)) != Mgt_CompleteRepair)) next = 0;
    q.finish();
    if (next == status) return true;
    return db.Exec(QStringLiteral("UPDATE INSTALLINF SET CURSTATUS = :S WHERE CODE = :C"),
                   {{QStringLiteral(":S"), next}, {QStringLiteral(":C"), installCode}}, error);
}

// Everything of one repair record, inside the caller's transaction.
bool RemoveMaintenance(TDatabase& db, const QString& code, const TTexts& texts, QString* installCode, QString* error)
{
    // The installation's code is read before the row is deleted, because the caller needs it
    // afterwards to work out the status again.
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT INSTALLCODE FROM MAINTENANCE WHERE CODE = :C"), {{QStringLiteral(":C"), code}},
                 error))
        return false;
    if (!q.next()) return TDatabase::Fail(error, texts.missing);
    *installCode = T(q.value(0));
    q.finish();
    // The charge comes first: if it cannot be removed, the function ends before parts, pictures or
    // the record are touched.
    if (!TWorkData::RemoveCharge(db, TDocumentCharge::PS_Maintenance, code, texts.hasPayments, error)) return false;
    // Every part used goes back to stock.
    QList<int> parts;
    // The part numbers are collected and the query is finished before anything is deleted, so no
    // open cursor runs over rows that DeleteUsesModule changes.
    QSqlQuery p = db.NewQuery();
    if (!db.Exec(p, QStringLiteral("SELECT IINDEX FROM MTUSESMODULE WHERE MTCODE = :C"), {{QStringLiteral(":C"), code}}, error))
        return false;
    while (p.next()) parts << TDatabase::Int(p.value(0));
    p.finish();
    for (int part : parts)
        if (!TMaintenanceData::DeleteUsesModule(db, part, code, error)) return false;
    if (!DeletePictures(db, QStringLiteral("MAINTENANCE"), code, error)) return false;
    // A request must not own a later record that takes this code.
    if (!db.Exec(QStringLiteral("UPDATE RECEPT SET MAINTENANCECODE = '' WHERE MAINTENANCECODE = :C"),
                 {{QStringLiteral(":C"), code}}, error))
        return false;
    // The record goes last, after the charge, parts, pictures and request that refer to it by its
    // code.
    return db.Exec(QStringLiteral("DELETE FROM MAINTENANCE WHERE CODE = :C"), {{QStringLiteral(":C"), code}}, error);
}
}

// Says whether a button may be used on an installation. The row is the present CURSTATUS and the
// column the button in the order of the heading, which differs from the status numbers. From
// normal operation (1), dispose is column 3 and allowed; from disposed (4), normal is column 0 and
// refused.
bool StatusChangeAllowed(int fromStatus, int button)
{
    static const bool allowed[6][6] = {
        // normal, move, pause, dispose, return, new repair
        {true, true, true, true, true, true},       // under repair
        {false, true, true, true, true, true},      // normal operation
        {false, false, false, false, false, false}, // moved to another site
        {true, true, false, true, true, false},     // out of use
        {false, true, false, false, true, false},   // disposed
        {false, false, false, false, false, false}, // returned
    };
    // The range test must precede the table access; it also refuses the negative results StatusOf
    // gives for a missing row or a failed query.
    if (fromStatus < 0 || fromStatus > 5 || button < 0 || button > 5) return false;
    return allowed[fromStatus][button];
}

bool SetInstallStatus(TDatabase& db, const QString& installCode, int status, const TTexts& texts, QString* error)
{
    const QString code = installCode.trimmed();
    // Translates the target status into a column of the rule table: 1 becomes 0, 3 becomes 2 and 4
    // becomes 3. Any other status is refused here, since moves, returns and repairs need more than
    // this one update.
    const int button = status == 1 ? 0 : status == 3 ? 2 : status == 4 ? 3 : -1;
    if (button < 0) return TDatabase::Fail(error, texts.notAllowed);
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // The status is read inside the transaction rather than taken from the grid, which may be out
    // of date. For -2 the query has already been given the error text; for -1 it is set here.
    const int before = StatusOf(db, code, error);
    if (before == -2) return false;
    if (before == -1) return TDatabase::Fail(error, texts.missing);
    // For example, 3 to 1 looks at row 3, column 0 and passes, while 1 to 1 looks at row 1, column
    // 0 and is refused.
    if (!StatusChangeAllowed(before, button)) return TDatabase::Fail(error, texts.notAllowed);
    if (!db.Exec(QStringLiteral("UPDATE INSTALLINF SET CURSTATUS = :S WHERE CODE = :C"),
                 {{QStringLiteral(":S"), status}, {QStringLiteral(":C"), code}}, error))
        return false;
    // Only disposal touches the serial's own state. Nothing here has to undo it, because row 4 of
    // the table refuses both normal and pause.
    if (status == 4) {
        // A disposed unit is neither in stock nor in use any more.
        if (!db.Exec(QStringLiteral("UPDATE SERIALINFO SET CURSTATUS = 2 WHERE SERIALNO = (SELECT UPPER(TRIM(SERIALNO)) FROM "
                                    "INSTALLINF WHERE CODE = :C)"),
                     {{QStringLiteral(":C"), code}}, error))
            return false;
    }
    return tx.Commit(error);
}

bool DeleteMaintenance(TDatabase& db, const QString& code, const TTexts& texts, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QString installCode;
    // The record must be gone before the status is worked out, so that the newest remaining one
    // decides. If an open repair is deleted and the one before it is complete, the installation
    // goes from 0 to 1.
    if (!RemoveMaintenance(db, code.trimmed(), texts, &installCode, error)) return false;
    if (!RecomputeStatus(db, installCode, error)) return false;
    return tx.Commit(error);
}

// Takes one unit out of a receipt: its link, one piece of stock and one of the receipt's quantity.
// With the last linked serial the receipt itself goes too.
bool DeleteStockSerial(TDatabase& db, const QString& receiptCode, const QString& serialNo, const TTexts& texts,
                       QString* error)
{
    const QString code = receiptCode.trimmed();
    const QString serial = TDMSerial::NormalSerialNo(serialNo);
    // This is the receipt's link key: code R7 gives "WH_R7".
    const QString key = QStringLiteral("WH_") + code;
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    // One row brings the serial's state, the number of its links to other documents and the number
    // of its links to this receipt.
    if (!db.Exec(q, QStringLiteral("SELECT I.CURSTATUS, (SELECT COUNT(*) FROM SERIALJOIN J WHERE J.SERIALNO = I.SERIALNO AND "
                                   "J.BCCODE <> :B), (SELECT COUNT(*) FROM SERIALJOIN J WHERE J.SERIALNO = I.SERIALNO AND "
                                   "J.BCCODE = :B2) FROM SERIALINFO I WHERE I.SERIALNO = :S"),
                 {{QStringLiteral(":B"), key}, {QStringLiteral(":B2"), key}, {QStringLiteral(":S"), serial}}, error))
        return false;
    // A serial that is unknown, or known but not linked to this receipt, is reported as missing.
    if (!q.next() || TDatabase::Int(q.value(2)) == 0) return TDatabase::Fail(error, texts.missing);
    // The unit must have state 0 and no link besides this receipt. One that also has an "II_" link
    // is refused even if its state is 0.
    if (TDatabase::Int(q.value(0)) != 0 || TDatabase::Int(q.value(1)) > 0) return TDatabase::Fail(error, texts.notInStock);
    q.finish();
    QSqlQuery w = db.NewQuery();
    // The left join keeps the receipt's row even when its item no longer exists in ITEM.
    if (!db.Exec(w, QStringLiteral("SELECT W.ITEMCODE, W.QTY, I.UNIT FROM WAREHOUSE W LEFT JOIN ITEM I ON I.CODE = W.ITEMCODE "
                                   "WHERE W.CODE = :C"),
                 {{QStringLiteral(":C"), code}}, error))
        return false;
    if (!w.next()) return TDatabase::Fail(error, texts.missing);
    const QString item = T(w.value(0));
    const double qty = TDatabase::Float(w.value(1));
    QString unit = T(w.value(2));
    w.finish();
    if (unit.isEmpty()) unit = My->DefaultUnit;
    if (!DM->DeleteSerialNo(key, serial, error)) return false;
    // Counted after the unit was taken out, so 0 means it was the receipt's last serial.
    const int left = TDatabase::Int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = :B"),
                                              {{QStringLiteral(":B"), key}}, error));
    // The stock and the receipt's quantity change by the same unit.
    const double newQty = std::max(0.0, qty - 1);
    // The new and the former quantity are both passed: a receipt of 5 sends 4 and 5. The new one
    // does not fall below 0.
    if (!My->SetStock(QStringLiteral("0"), QStringLiteral("0"), item, QString(""), My->DefaultUnit, newQty, key, 0,
                      QStringLiteral("0"), QStringLiteral("0"), My->DefaultUnit, qty, error))
        return false;
    // The remaining links decide here, not the quantity. The charge and pictures are removed only
    // together with the receipt; while other serials remain, just QTY is lowered.
    if (left < 1) {
        if (!TWorkData::RemoveCharge(db, TDocumentCharge::PS_Warehouse, code, texts.hasPayments, error)) return false;
        if (!DeletePictures(db, QStringLiteral("WAREHOUSE"), code, error)) return false;
        if (!db.Exec(QStringLiteral("DELETE FROM WAREHOUSE WHERE CODE = :C"), {{QStringLiteral(":C"), code}}, error))
            return false;
    } else if (!db.Exec(QStringLiteral("UPDATE WAREHOUSE SET QTY = :Q WHERE CODE = :C"),
                        {{QStringLiteral(":Q"), newQty}, {QStringLiteral(":C"), code}}, error)) {
        return false;
    }
    return tx.Commit(error);
}

// Deletes an installation with its charge, repair records and pictures, then settles where its
// unit belongs now. A failure in one repair record, such as a charge that cannot be removed, stops
// the whole deletion.
bool DeleteInstallation(TDatabase& db, const QString& installCode, const TTexts& texts, QString* error)
{
    const QString code = installCode.trimmed();
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    // Serial and item are needed after the row is gone, so they are read first.
    if (!db.Exec(q, QStringLiteral("SELECT SERIALNO, ITEMCODE FROM INSTALLINF WHERE CODE = :C"), {{QStringLiteral(":C"), code}},
                 error))
        return false;
    if (!q.next()) return TDatabase::Fail(error, texts.missing);
    const QString serial = TDMSerial::NormalSerialNo(T(q.value(0)));
    const QString item = T(q.value(1));
    q.finish();
    if (!TWorkData::RemoveCharge(db, TDocumentCharge::PS_InstallInf, code, texts.hasPayments, error)) return false;
    QStringList records;
    QSqlQuery m = db.NewQuery();
    if (!db.Exec(m, QStringLiteral("SELECT CODE FROM MAINTENANCE WHERE INSTALLCODE = :C"), {{QStringLiteral(":C"), code}},
                 error))
        return false;
    while (m.next()) records << T(m.value(0));
    m.finish();
    // The installation's status is not worked out again after each record, because its row is
    // deleted just below; the code handed back is therefore dropped.
    for (const QString& r : records) {
        QString ignored;
        if (!RemoveMaintenance(db, r, texts, &ignored, error)) return false;
    }
    if (!DeletePictures(db, QStringLiteral("INSTALLINF"), code, error)) return false;
    // This must happen before the search for another active installation, which would otherwise
    // find this one again.
    if (!db.Exec(QStringLiteral("DELETE FROM INSTALLINF WHERE CODE = :C"), {{QStringLiteral(":C"), code}}, error)) return false;
    // An installation without a serial number has no unit to settle, and the deletion is complete.
    if (!serial.isEmpty()) {
        if (!db.Exec(QStringLiteral("DELETE FROM SERIALJOIN WHERE BCCODE = :B AND SERIALNO = :S"),
                     {{QStringLiteral(":B"), QStringLiteral("II_") + code}, {QStringLiteral(":S"), serial}}, error))
            return false;
        // Where is the unit now: at another active installation, back in
        // stock by the receipt that brought it, or nowhere.
        QString remark, status;
        // Remark and status are read so that they can be handed back unchanged to SaveSerialNo;
        // for an unknown serial they stay empty.
        QSqlQuery s = db.NewQuery();
        if (!db.Exec(s, QStringLiteral("SELECT REMARK, STATUS FROM SERIALINFO WHERE SERIALNO = :S"),
                     {{QStringLiteral(":S"), serial}}, error))
            return false;
        const bool known = s.next();
        if (known) {
            remark = T(s.value(0));
            status = T(s.value(1));
        }
        s.finish();
        QSqlQuery o = db.NewQuery();
        // The states 0, 1 and 3 are those of an installation that is still in place. The latest
        // installation date wins, then the highest code. The column is trimmed and put in capitals
        // to match the normalised serial.
        if (!db.Exec(o, QStringLiteral("SELECT FIRST 1 CODE, CUSTOMERCODE FROM INSTALLINF WHERE UPPER(TRIM(SERIALNO)) = :S AND "
                                       "CURSTATUS IN (0, 1, 3) ORDER BY INSTALLDATE DESC, CODE DESC"),
                     {{QStringLiteral(":S"), serial}}, error))
            return false;
        const bool elsewhere = o.next();
        const QString otherCode = elsewhere ? T(o.value(0)) : QString();
        const QString otherCustomer = elsewhere ? T(o.value(1)) : QString();
        o.finish();
        QSqlQuery w = db.NewQuery();
        // If several receipts brought the unit in over time, the link with the highest IINDEX is
        // taken.
        if (!db.Exec(w, QStringLiteral("SELECT FIRST 1 BCCODE FROM SERIALJOIN WHERE SERIALNO = :S AND BCCODE STARTING WITH 'WH_' "
                                       "ORDER BY IINDEX DESC"),
                     {{QStringLiteral(":S"), serial}}, error))
            return false;
        const QString receipt = w.next() ? T(w.value(0)) : QString();
        w.finish();
        if (elsewhere) {
            // The unit is tied to the other installation with state 1: code I9 at customer C5
            // gives "II_I9" and C5. The flag before the customer is true only for customer "0",
            // the own company.
            if (!DM->SaveSerialNo(serial, item, QStringLiteral("II_") + otherCode, false, otherCustomer == QLatin1String("0"),
                                  otherCustomer, 1, remark, status, error))
                return false;
        } else if (!receipt.isEmpty()) {
            // Back in stock means customer "0" and state 0, tied to the receipt. State 0 is also
            // what DeleteStockSerial asks for before it lets the unit go.
            if (!DM->SaveSerialNo(serial, item, receipt, false, true, QStringLiteral("0"), 0, remark, status, error)) return false;
        } else if (!DM->DeleteSerialNo(QStringLiteral("II_") + code, serial, error)) {
            // Reached only when neither an installation nor a receipt holds the unit. If the call
            // succeeds, control passes to the next condition, so the removal of the serial's own
            // record follows it.
            return false;
        } else if (known) {
            // Known to no document any more: its record and stock link go.
            if (!db.Exec(QStringLiteral("DELETE FROM SERIALSTOCK WHERE SERIALNO = :S"), {{QStringLiteral(":S"), serial}}, error)
                || !db.Exec(QStringLiteral("DELETE FROM SERIALINFO WHERE SERIALNO = :S AND NOT EXISTS (SELECT 1 FROM SERIALJOIN J "
                                           "WHERE J.SERIALNO = :S2)"),
                            {{QStringLiteral(":S"), serial}, {QStringLiteral(":S2"), serial}}, error))
                return false;
        }
    }
    return tx.Commit(error);
}
}
