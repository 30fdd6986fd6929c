/*
 * Reads and writes installation records, each tying one serial-numbered unit to a customer, and
 * keeps the unit's serial entry and the money charge in step with them. The load functions fill a
 * struct and treat a missing row as success, so a false return there means a failed query. Save,
 * Move and Return each open a transaction, read the stored installation inside it, check the
 * request against its status, write their rows and commit last. The unit is tied to its current
 * document through DM->SaveSerialNo, under the document code prefixed with II_ for an installation
 * or WH_ for a warehouse receipt.
 */
#include "work/InstallInfData.h"

#include "core/DocumentCharge.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "work/WorkData.h"

#include <QSqlQuery>

namespace TInstallInfData {
namespace {
using TWorkData::Bytes;
using TWorkData::P;
using TWorkData::T;

// What was typed at the receipt about a unit: kept by every later document.
bool SerialNotes(TDatabase& db, const QString& serial, QString* remark, QString* status, QString* error)
{
    // Both outputs are reset first, so a serial without a SERIALINFO row gives blank notes and
    // still counts as success. Status starts as an empty string that is not null, whereas clear()
    // leaves the remark null.
    remark->clear();
    *status = QString("");
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT REMARK, STATUS FROM SERIALINFO WHERE SERIALNO = :S"),
                 {{QStringLiteral(":S"), serial}}, error))
        return false;
    if (q.next()) {
        *remark = T(q.value(0));
        *status = T(q.value(1));
    }
    // A null status read from the row becomes an empty string too, so callers get a non-null
    // status on every successful path.
    if (status->isNull()) *status = QString("");
    return true;
}

// The stored installation inside the transaction: its status, serial, item,
// customer and place; false in *found when there is none.
struct TStored
{
    bool found = false;
    // The default agrees with ReadStored, which reads a NULL CURSTATUS as Equ_Normal.
    int status = Equ_Normal;
    QString serial, clientSN, item, customer, setupLC, itemName, iType, iName;
};

// Returns true with found still false when the code has no row, so callers test found before using
// the other fields. The code is matched as given; callers trim it first. The LEFT JOIN keeps an
// installation whose ITEM row is gone, with no item name.
bool ReadStored(TDatabase& db, const QString& code, TStored* s, QString* error)
{
    *s = TStored();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT I.CURSTATUS, I.SERIALNO, I.CLIENTSN, I.ITEMCODE, I.CUSTOMERCODE, I.SETUPLC, "
                                   "E.NAME, I.ITYPE, I.INAME FROM INSTALLINF I LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE "
                                   "WHERE I.CODE = :CODE"),
                 {{QStringLiteral(":CODE"), code}}, error))
        return false;
    if (!q.next()) return true;
    s->found = true;
    s->status = q.value(0).isNull() ? Equ_Normal : TDatabase::Int(q.value(0));
    s->serial = T(q.value(1));
    s->clientSN = T(q.value(2));
    s->item = T(q.value(3));
    s->customer = T(q.value(4));
    s->setupLC = T(q.value(5));
    s->itemName = T(q.value(6));
    s->iType = T(q.value(7));
    s->iName = T(q.value(8));
    return true;
}

// Touches CURSTATUS alone, so the old installation keeps its customer, dates and price as history.
// Move and Return call it after ReadStored has found the row in the same transaction.
bool SetStatus(TDatabase& db, const QString& code, int status, QString* error)
{
    return db.Exec(QStringLiteral("UPDATE INSTALLINF SET CURSTATUS = :S WHERE CODE = :CODE"),
                   {{QStringLiteral(":S"), status}, {QStringLiteral(":CODE"), code}}, error);
}
}

// The return value and *found answer different questions: false means the query failed, while true
// with *found false means there is no such installation and *in holds defaults.
bool Load(TDatabase& db, const QString& code, TInstall* in, bool* found, QString* error)
{
    *found = false;
    *in = TInstall();
    QSqlQuery q = db.NewQuery();
    // Values are read below by position, so a new column belongs at the end of this list, or the
    // indexes after it must be renumbered.
    if (!db.Exec(q, QStringLiteral("SELECT I.CODE, I.ITYPE, I.ITEMCODE, I.CUSTOMERCODE, I.SERIALNO, I.CLIENTSN, I.INAME, "
                                   "I.SETUPLC, I.SETUPLC2, I.SALEDATE, I.INSTALLDATE, I.CURSTATUS, I.PRICE, I.TAX, I.MEMO, "
                                   "E.NAME FROM INSTALLINF I LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE WHERE I.CODE = :CODE"),
                 {{QStringLiteral(":CODE"), P(code.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    *found = true;
    in->code = T(q.value(0));
    in->iType = T(q.value(1));
    in->itemCode = T(q.value(2));
    in->customerCode = T(q.value(3));
    in->serialNo = T(q.value(4));
    in->clientSN = T(q.value(5));
    in->iName = T(q.value(6));
    in->setupLC = T(q.value(7));
    in->setupLC2 = T(q.value(8));
    in->saleDate = q.value(9).toDate();
    in->installDate = q.value(10).toDate();
    // A NULL status counts as Equ_Normal, the same rule as in ReadStored.
    in->curStatus = q.value(11).isNull() ? Equ_Normal : TDatabase::Int(q.value(11));
    in->price = TMoney::FromVariant(q.value(12));
    in->tax = TMoney::FromVariant(q.value(13));
    in->memoRtf = Bytes(q.value(14));
    in->itemName = T(q.value(15));
    return true;
}

// Shows the customer with the first staff member by IINDEX as contact; the LEFT JOIN still gives a
// row when there is no staff. Phone, mobile and mail each fall back on the company's own value
// when the contact's is NULL or empty. With a staff PHONE of '' and MOBILE '55' under a customer
// with PHONE '77', the view gets phone 77 and mobile 55.
bool LoadCustomer(TDatabase& db, const QString& code, TCustomerView* v, QString* error)
{
    *v = TCustomerView();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 C.CODE, C.NAME, S.NAME, S.JOBPOSITION, COALESCE(NULLIF(S.PHONE, ''), "
                                   "C.PHONE), COALESCE(NULLIF(S.MOBILE, ''), C.MOBILE), COALESCE(NULLIF(S.E_MAIL, ''), "
                                   "C.E_MAIL), C.ADDRESS, C.MEMO FROM CUSTOMER C LEFT JOIN CUSTOMERSTAFF S ON "
                                   "S.CUSTOMERCODE = C.CODE WHERE C.CODE = :CODE ORDER BY S.IINDEX"),
                 {{QStringLiteral(":CODE"), P(code.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    v->found = true;
    v->code = T(q.value(0));
    v->name = T(q.value(1));
    v->contact = T(q.value(2));
    v->jobPosition = T(q.value(3));
    v->phone = T(q.value(4));
    v->mobile = T(q.value(5));
    v->email = T(q.value(6));
    v->address = T(q.value(7));
    v->memo = Bytes(q.value(8));
    // The first query is done with before the second one runs; its values are already copied into
    // the view.
    q.finish();
    QSqlQuery s = db.NewQuery();
    // Searches by the code as read from the customer row, not by the caller's text.
    if (!db.Exec(s, QStringLiteral("SELECT NAME FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE ORDER BY IINDEX"),
                 {{QStringLiteral(":CODE"), v->code}}, error))
        return false;
    // Staff without a name are left out, so contacts can be shorter than the staff list. The order
    // is that of IINDEX, as for the contact picked above.
    while (s.next())
        if (!T(s.value(0)).isEmpty()) v->contacts << T(s.value(0));
    return true;
}

// If a customer has several staff of the same name, the one with the lowest IINDEX is taken. Empty
// phone or mail fields stay empty here, without the fallback on the company that LoadCustomer
// applies. The customer code is trimmed but the name is matched as passed.
bool LoadContact(TDatabase& db, const QString& customerCode, const QString& name, TContactView* v, QString* error)
{
    *v = TContactView();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 JOBPOSITION, MOBILE, PHONE, E_MAIL FROM CUSTOMERSTAFF WHERE "
                                   "CUSTOMERCODE = :C AND NAME = :N ORDER BY IINDEX"),
                 {{QStringLiteral(":C"), P(customerCode.trimmed())}, {QStringLiteral(":N"), P(name)}}, error))
        return false;
    if (!q.next()) return true;
    v->found = true;
    v->jobPosition = T(q.value(0));
    v->mobile = T(q.value(1));
    v->phone = T(q.value(2));
    v->email = T(q.value(3));
    return true;
}

// An unknown code leaves the view at its defaults with found false and returns true.
bool LoadEquipment(TDatabase& db, const QString& code, TEquipmentView* v, QString* error)
{
    *v = TEquipmentView();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT CODE, CATEGORY, NAME, DESCRIPTION, BARCODE, PREFIELD, MAKER, MEMO FROM ITEM "
                                   "WHERE CODE = :CODE"),
                 {{QStringLiteral(":CODE"), P(code.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    v->found = true;
    v->code = T(q.value(0));
    v->category = T(q.value(1));
    v->name = T(q.value(2));
    v->description = T(q.value(3));
    v->barcode = T(q.value(4));
    v->preField = T(q.value(5));
    v->maker = T(q.value(6));
    v->memo = Bytes(q.value(7));
    return true;
}

// Callers must go by out->found and not by out->install: the installation is already filled in
// when the second query finds its equipment or customer missing.
bool LoadSummary(TDatabase& db, const QString& code, TInstallSummary* out, QString* error)
{
    *out = TInstallSummary();
    bool found = false;
    if (!Load(db, code, &out->install, &found, error)) return false;
    if (!found) return true;
    QSqlQuery q = db.NewQuery();
    // These are inner joins, unlike the LEFT JOIN in Load, so a row comes back only if both the
    // item and the customer still exist.
    if (!db.Exec(q, QStringLiteral("SELECT C.NAME, E.MAKER, E.DESCRIPTION FROM INSTALLINF I JOIN ITEM E ON E.CODE = "
                                   "I.ITEMCODE JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE WHERE I.CODE = :CODE"),
                 {{QStringLiteral(":CODE"), out->install.code}}, error))
        return false;
    // An installation whose equipment or customer is gone shows as none.
    if (!q.next()) return true;
    out->found = true;
    out->customerName = T(q.value(0));
    out->maker = T(q.value(1));
    out->description = T(q.value(2));
    return true;
}

// Finds which item a unit in stock belongs to. Among the unit's warehouse links the one with the
// highest IINDEX counts, and its receipt gives the item: a link 'WH_A7' leads to the WAREHOUSE row
// with code A7. An empty *itemCode with a true return means the unit is not in stock or that
// receipt no longer exists.
bool ItemOfSerialInStock(TDatabase& db, const QString& serialNo, QString* itemCode, QString* error)
{
    itemCode->clear();
    QSqlQuery q = db.NewQuery();
    // STARTING WITH takes the underscore literally, whereas LIKE would treat it as a wildcard for
    // one character.
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 (SELECT FIRST 1 W.ITEMCODE FROM WAREHOUSE W WHERE 'WH_' || W.CODE = "
                                   "J.BCCODE) FROM SERIALINFO I JOIN SERIALJOIN J ON J.SERIALNO = I.SERIALNO WHERE "
                                   "I.CURSTATUS = 0 AND I.SERIALNO = :S AND J.BCCODE STARTING WITH 'WH_' ORDER BY J.IINDEX DESC"),
                 {{QStringLiteral(":S"), TDMSerial::NormalSerialNo(serialNo)}}, error))
        return false;
    if (q.next()) *itemCode = T(q.value(0));
    return true;
}

// Creates or edits one installation, then its serial link, then its charge, all in one
// transaction. An ended installation still gets its row and charge written, but its serial entry
// is left alone. saved may be null.
bool Save(TDatabase& db, const TInstall& install, const TSaveOptions& o, const TTexts& texts, TSaved* saved,
          QString* error)
{
    TInstall in = install;
    // One form of the code for the installation, its serial link and its charge.
    in.code = in.code.trimmed().toUpper();
    in.customerCode = in.customerCode.trimmed();
    in.itemCode = in.itemCode.trimmed();
    // The same normal form is used by ItemOfSerialInStock, so the stock check and the stored
    // serial agree.
    in.serialNo = TDMSerial::NormalSerialNo(in.serialNo);
    in.clientSN = in.clientSN.trimmed().toUpper();
    // Tested after trimming, so a field of blanks counts as missing. Customer '0', the code
    // OwnCompany reads, passes.
    if (in.code.isEmpty() || in.customerCode.isEmpty() || in.itemCode.isEmpty() || in.serialNo.isEmpty())
        return TDatabase::Fail(error, texts.requiredItem);

    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    TStored stored;
    if (!ReadStored(db, in.code, &stored, error)) return false;
    // The caller's idea of new or existing must match the table: a new installation may not
    // overwrite a code in use, and an edit may not bring back a row deleted meanwhile.
    if (o.isNew && stored.found) return TDatabase::Fail(error, texts.duplicateCode);
    if (!o.isNew && !stored.found) return TDatabase::Fail(error, texts.missing);
    const bool ended = stored.found && Ended(stored.status);
    if (ended) {
        // An ended installation keeps its state and its unit: the unit is elsewhere now.
        in.curStatus = stored.status;
        in.serialNo = stored.serial;
    }
    if (o.isNew && o.fromStock) {
        // Another workstation may have installed the unit meanwhile.
        QString item;
        // An empty item means the unit can no longer be taken from stock, so nothing is written.
        if (!ItemOfSerialInStock(db, in.serialNo, &item, error)) return false;
        if (item.isEmpty()) return TDatabase::Fail(error, texts.duplicateCode);
    }
    // One parameter list serves both the INSERT and the UPDATE, so a column added to one statement
    // must be added to the other and here. Invalid dates become o.today.
    const TParams row{{QStringLiteral(":CODE"), in.code},
                      {QStringLiteral(":CUSTOMERCODE"), in.customerCode},
                      {QStringLiteral(":ITEMCODE"), in.itemCode},
                      {QStringLiteral(":SERIALNO"), in.serialNo},
                      {QStringLiteral(":CLIENTSN"), P(in.clientSN)},
                      {QStringLiteral(":ITYPE"), P(in.iType.trimmed())},
                      {QStringLiteral(":INAME"), P(in.iName.trimmed())},
                      {QStringLiteral(":SETUPLC"), P(in.setupLC.trimmed())},
                      {QStringLiteral(":SETUPLC2"), P(in.setupLC2.trimmed())},
                      {QStringLiteral(":SALEDATE"), in.saleDate.isValid() ? in.saleDate : o.today},
                      {QStringLiteral(":INSTALLDATE"), in.installDate.isValid() ? in.installDate : o.today},
                      {QStringLiteral(":CURSTATUS"), in.curStatus},
                      {QStringLiteral(":PRICE"), in.price.ToVariant()},
                      {QStringLiteral(":TAX"), in.tax.ToVariant()},
                      {QStringLiteral(":MEMO"), in.memoRtf},
                      {QStringLiteral(":WRITER"), P(o.user)},
                      {QStringLiteral(":WRDATE"), o.today}};
    // After the two checks above, !stored.found is the same as o.isNew, and it selects the INSERT.
    if (!TWorkData::WriteRow(
            db, !stored.found,
            QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, CLIENTSN, ITYPE, INAME, "
                           "SETUPLC, SETUPLC2, SALEDATE, INSTALLDATE, CURSTATUS, INSSTATUS, PRICE, TAX, MEMO, WRITER, "
                           "WRDATE) VALUES (:CODE, :CUSTOMERCODE, :ITEMCODE, :SERIALNO, :CLIENTSN, :ITYPE, :INAME, "
                           ":SETUPLC, :SETUPLC2, :SALEDATE, :INSTALLDATE, :CURSTATUS, 1, :PRICE, :TAX, :MEMO, :WRITER, "
                           ":WRDATE)"),
            QStringLiteral("UPDATE INSTALLINF SET CUSTOMERCODE = :CUSTOMERCODE, ITEMCODE = :ITEMCODE, SERIALNO = "
                           ":SERIALNO, CLIENTSN = :CLIENTSN, ITYPE = :ITYPE, INAME = :INAME, SETUPLC = :SETUPLC, "
                           "SETUPLC2 = :SETUPLC2, SALEDATE = :SALEDATE, INSTALLDATE = :INSTALLDATE, CURSTATUS = "
                           ":CURSTATUS, INSSTATUS = 1, PRICE = :PRICE, TAX = :TAX, MEMO = :MEMO, WRITER = :WRITER, "
                           "WRDATE = :WRDATE WHERE CODE = :CODE"),
            row, texts.duplicateCode, texts.missing, error))
        return false;
    // Linking the unit again from an ended installation would claim it back from the document that
    // holds it now.
    if (!ended) {
        QString remark, status;
        // Read just before the serial is saved, so that SaveSerialNo is handed the receipt's notes
        // and not blanks.
        if (!SerialNotes(db, in.serialNo, &remark, &status, error)) return false;
        // The link uses the upper-cased code: 'ab12' is linked as II_AB12. The fourth argument is
        // true only for a new installation whose unit does not come from stock, the fifth only
        // when the customer is '0'.
        if (!DM->SaveSerialNo(in.serialNo, in.itemCode, QStringLiteral("II_") + in.code, o.isNew && !o.fromStock,
                              in.customerCode == QLatin1String("0"), in.customerCode, 1, remark, status, error))
            return false;
    }
    // The charge takes the installation date with the same fallback as the row, so both carry the
    // same day.
    const TDocumentCharge::TCharge c =
        TWorkData::Charge(TDocumentCharge::PS_InstallInf, in.code, in.installDate.isValid() ? in.installDate : o.today,
                          in.customerCode, in.price, in.tax, in.itemName, o.user, o.today);
    TSaved result;
    result.code = in.code;
    // Payment is requested only while creating: an edit passes false even if payNow is set, so
    // saving again does not ask for a second payment.
    if (!TWorkData::SaveCharge(db, c, o.defaultCurrency, o.isNew && o.payNow, o.payment, &result.chargeIndex,
                               &result.paid, error))
        return false;
    if (!tx.Commit(error)) return false;
    // Handed over only after the commit, so on failure the caller's struct is unchanged.
    if (saved) *saved = result;
    return true;
}

// Moves a unit to another customer: the old installation is marked Equ_Trans and a new one under
// newCode takes over its item, serial, client serial and SETUPLC. The type, name, dates, price and
// memo come from the move.
bool Move(TDatabase& db, const TMove& move, const QString& user, const QString& defaultCurrency, const QDate& today,
          const TTexts& texts, QString* error)
{
    const QString newCode = move.newCode.trimmed().toUpper();
    const QString customer = move.customerCode.trimmed();
    const QString oldCode = move.oldCode.trimmed();
    if (newCode.isEmpty() || customer.isEmpty() || oldCode.isEmpty()) return TDatabase::Fail(error, texts.requiredItem);
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    TStored old;
    if (!ReadStored(db, oldCode, &old, error)) return false;
    // The new row and the serial link are built from the old serial and item, so a move without
    // either is refused.
    if (!old.found || old.serial.isEmpty() || old.item.isEmpty()) return TDatabase::Fail(error, texts.requiredItem);
    TStored target;
    if (!ReadStored(db, newCode, &target, error)) return false;
    // Saving the same move again rewrites its new installation; anything else
    // may move only an installation still in use.
    const bool again = target.found && old.status == Equ_Trans && target.serial == old.serial;
    // Moving A1 to B2 the first time finds no B2, so again is false and A1 becomes Equ_Trans.
    // Saving that move again finds B2 with A1's serial and rewrites it. Had B2 held another
    // serial, the move would stop here.
    if (target.found && !again) return TDatabase::Fail(error, texts.duplicateCode);
    if (!again && Ended(old.status)) return TDatabase::Fail(error, texts.ended);
    // Skipped on a repeat, where the old installation already has this status.
    if (!again && !SetStatus(db, oldCode, Equ_Trans, error)) return false;
    const TParams row{{QStringLiteral(":CODE"), newCode},
                      {QStringLiteral(":CUSTOMERCODE"), customer},
                      {QStringLiteral(":ITEMCODE"), old.item},
                      {QStringLiteral(":SERIALNO"), old.serial.toUpper()},
                      {QStringLiteral(":CLIENTSN"), P(old.clientSN.toUpper())},
                      {QStringLiteral(":ITYPE"), P(move.iType.trimmed())},
                      {QStringLiteral(":INAME"), P(move.iName.trimmed())},
                      {QStringLiteral(":SETUPLC"), P(old.setupLC)},
                      {QStringLiteral(":SALEDATE"), move.saleDate.isValid() ? move.saleDate : today},
                      {QStringLiteral(":INSTALLDATE"), move.installDate.isValid() ? move.installDate : today},
                      {QStringLiteral(":PRICE"), move.price.ToVariant()},
                      {QStringLiteral(":TAX"), move.tax.ToVariant()},
                      {QStringLiteral(":MEMO"), move.memoRtf},
                      {QStringLiteral(":WRITER"), P(user)},
                      {QStringLiteral(":WRDATE"), today}};
    // On a repeat, MATCHING (CODE) updates the existing row, and columns not listed, such as
    // SETUPLC2, keep their stored values.
    if (!db.Exec(QStringLiteral("UPDATE OR INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, CLIENTSN, ITYPE, "
                                "INAME, SETUPLC, SALEDATE, INSTALLDATE, CURSTATUS, INSSTATUS, PRICE, TAX, MEMO, WRITER, "
                                "WRDATE) VALUES (:CODE, :CUSTOMERCODE, :ITEMCODE, :SERIALNO, :CLIENTSN, :ITYPE, :INAME, "
                                ":SETUPLC, :SALEDATE, :INSTALLDATE, 1, 1, :PRICE, :TAX, :MEMO, :WRITER, :WRDATE) "
                                "MATCHING (CODE)"),
                 row, error))
        return false;
    QString remark, status;
    if (!SerialNotes(db, old.serial, &remark, &status, error)) return false;
    if (!DM->SaveSerialNo(old.serial, old.item, QStringLiteral("II_") + newCode, false, customer == QLatin1String("0"),
                          customer, 1, remark, status, error))
        return false;
    // The charge follows the price: a move first saved with 500 and saved again with zero goes to
    // RemoveCharge, so the earlier charge does not linger.
    if (!move.price.IsZero()) {
        const TDocumentCharge::TCharge c = TWorkData::Charge(
            TDocumentCharge::PS_InstallInf, newCode, move.saleDate.isValid() ? move.saleDate : today, customer,
            move.price, move.tax,
            QStringLiteral("%1, , %2, %3").arg(old.itemName, move.iType.trimmed(), move.iName.trimmed()), user, today);
        // The description always has a blank second slot: item Pump, type T1 and name Hall give
        // "Pump, , T1, Hall". The three values go into one arg() call, so a percent sign in a name
        // is not taken for a placeholder.
        if (!TDocumentCharge::Save(db, c, defaultCurrency, nullptr, error)) return false;
    } else if (!TWorkData::RemoveCharge(db, TDocumentCharge::PS_InstallInf, newCode, texts.hasPayments, error)) {
        // A failed removal ends the move before the commit, together with its status change and
        // new row.
        return false;
    }
    return tx.Commit(error);
}

// Takes a unit back into stock: the old installation is marked Equ_Return, a receipt for one piece
// is written and the serial is linked to that receipt. The charge of the old installation is not
// touched.
bool Return(TDatabase& db, const TReturn& ret, const QString& user, const TTexts& texts, QString* error)
{
    const QString code = ret.receiptCode.trimmed();
    const QString oldCode = ret.oldCode.trimmed();
    if (code.isEmpty() || oldCode.isEmpty()) return TDatabase::Fail(error, texts.requiredItem);
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    TStored old;
    if (!ReadStored(db, oldCode, &old, error)) return false;
    if (!old.found || old.serial.isEmpty() || old.item.isEmpty()) return TDatabase::Fail(error, texts.requiredItem);
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT COUNT(*) FROM SERIALJOIN WHERE BCCODE = :B AND SERIALNO = :S"),
                 {{QStringLiteral(":B"), QStringLiteral("WH_") + code}, {QStringLiteral(":S"), old.serial}}, error))
        return false;
    // A repeat needs both signs: this receipt is already linked to the unit's serial, and the
    // installation is marked returned. Only then are the checks and the status change below
    // skipped.
    const bool again = q.next() && TDatabase::Int(q.value(0)) > 0 && old.status == Equ_Return;
    q.finish();
    if (!again) {
        if (Ended(old.status)) return TDatabase::Fail(error, texts.ended);
        const int exists = TDatabase::Int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM WAREHOUSE WHERE CODE = :C"),
                                                    {{QStringLiteral(":C"), code}}, error));
        // The UPDATE OR INSERT below would overwrite another receipt with the same code, so only a
        // repeat of the same return may meet an existing one.
        if (exists > 0) return TDatabase::Fail(error, texts.duplicateCode);
        if (!SetStatus(db, oldCode, Equ_Return, error)) return false;
    }
    // The return receipt names the customer the unit came back from.
    if (!db.Exec(QStringLiteral("UPDATE OR INSERT INTO WAREHOUSE (CODE, DDAY, WHDATE, WHTYPE, STAFFNAME, CUSTOMERCODE, "
                                "LOCATIONCODE, ITEMCODE, QTY, PRICE, TAX, WRITER, MEMO) VALUES (:CODE, :DDAY, :DDAY2, 2, "
                                ":STAFFNAME, :CUSTOMERCODE, '0', :ITEMCODE, 1, :PRICE, :TAX, :WRITER, :MEMO) MATCHING (CODE)"),
                 {{QStringLiteral(":CODE"), code},
                  {QStringLiteral(":DDAY"), ret.day.isValid() ? ret.day : QDate::currentDate()},
                  {QStringLiteral(":DDAY2"), ret.day.isValid() ? ret.day : QDate::currentDate()},
                  {QStringLiteral(":STAFFNAME"), P(ret.staffName)},
                  {QStringLiteral(":CUSTOMERCODE"), P(old.customer)},
                  {QStringLiteral(":ITEMCODE"), old.item},
                  {QStringLiteral(":PRICE"), ret.price.ToVariant()},
                  {QStringLiteral(":TAX"), ret.tax.ToVariant()},
                  {QStringLiteral(":WRITER"), P(user)},
                  {QStringLiteral(":MEMO"), ret.memoRtf}},
                 error))
        return false;
    QString remark, status;
    if (!SerialNotes(db, old.serial, &remark, &status, error)) return false;
    // The unit itself goes to customer '0' with a 0 where Save and Move pass 1; the former
    // customer remains on the receipt row.
    if (!DM->SaveSerialNo(old.serial, old.item, QStringLiteral("WH_") + code, false, true, QStringLiteral("0"), 0, remark,
                          status, error))
        return false;
    return tx.Commit(error);
}

// The price comes from the caller and is not read from the installation. Each payment counts with
// its tax: a price of 1000 with payments of 300 + 30 and 200 + 20 gives 550 paid and a balance of
// 450.
bool SaleComplete(TDatabase& db, const QString& code, TMoney price, TSaleComplete* out, QString* error)
{
    *out = TSaleComplete();
    out->price = price;
    QSqlQuery q = db.NewQuery();
    // Payments are reached through the charge's ACCOUNT row. The code is upper-cased because Save
    // and Move file the charge under the upper-cased code. IINDEX fixes the order of payments made
    // on the same day.
    if (!db.Exec(q, QStringLiteral("SELECT D.SRCTYPE, D.DEPTYPE, D.DEPOSITDAY, D.DEPOSIT, D.TAX FROM DEPOSIT D JOIN ACCOUNT A "
                                   "ON A.IINDEX = D.ACCIINDEX WHERE A.PSTYPE = 102 AND A.SOURCECODE = :CODE "
                                   "ORDER BY D.DEPOSITDAY, D.IINDEX"),
                 {{QStringLiteral(":CODE"), P(code.trimmed().toUpper())}}, error))
        return false;
    while (q.next()) {
        TPaymentLine l;
        // Text that is empty or not a number gives 0 here and for depType.
        l.srcType = T(q.value(0)).toInt();
        l.depType = T(q.value(1)).toInt();
        l.day = q.value(2).toDate();
        l.deposit = TMoney::FromVariant(q.value(3));
        l.tax = TMoney::FromVariant(q.value(4));
        out->paid += l.deposit + l.tax;
        out->payments << l;
    }
    out->balance = price - out->paid;
    return true;
}

// Reads the user's own company, the customer with code '0'. Without that row the map stays empty
// and the call still succeeds.
bool OwnCompany(TDatabase& db, QMap<QString, QString>* values, QString* error)
{
    values->clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT NAME, ADDRESS, PHONE, CEO FROM CUSTOMER WHERE CODE = '0'"), {}, error)) return false;
    if (!q.next()) return true;
    // Names are paired with the selected columns by position, so the third column, PHONE, goes
    // under MemoMyTel. Reordering either list means reordering the other.
    const QStringList memos{QStringLiteral("MemoMyCoName"), QStringLiteral("MemoMyAddress"), QStringLiteral("MemoMyTel"),
                            QStringLiteral("MemoMyOrner")};
    for (int i = 0; i < memos.size(); ++i) {
        const QString v = T(q.value(i));
        // Empty fields get no entry, so callers must expect absent keys.
        if (!v.isEmpty()) values->insert(memos.at(i), v);
    }
    return true;
}
}
