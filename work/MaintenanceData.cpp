/*
 * Loads and saves maintenance records together with the rows that depend on them: parts, stock,
 * the installation's state, the request answered and the repair charge. The load functions
 * separate "not found" from failure: they return true with found false when there is no such row,
 * and false when the database fails. Saving runs in one transaction, in a fixed order, because the
 * record's code and then the charge's key are needed by the steps after them. Stock is booked
 * through My as the difference between a part row's old and new quantity, under a mark built from
 * the record's code.
 */
#include "work/MaintenanceData.h"

#include "core/db/Database.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// Meant for the SQL text and parameter names of this code, which are plain ASCII and so convert
// exactly. Text from users does not belong here.
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QVariant T(const QString& s)
{
    return TMyTables::TextParam(s);
}

// A null that still carries the date type, so the parameter is bound as a date without a value and
// not as an untyped one.
QVariant NullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

QVariant NullTime()
{
    return QVariant(QMetaType::fromType<QTime>());
}

QString FailSave(const QString& why)
{
    return QStringLiteral("Fail save!!!\n") + why;
}

// The columns every write of a record carries, beside its code.
TParams RecordParams(const TMaintenanceRecord& r, int receptionNo, const QString& writer)
{
    // End date and time are written only for a completed repair. Saving a record with another
    // status clears them in the table, whatever the caller left in endDate and endTime.
    const bool complete = r.status == Mgt_CompleteRepair;
    // A null memo is bound as an empty byte array, so MEMO gets empty content instead of NULL.
    // receptionNo is bound as it stands: a record without a request stores -1, which
    // LoadMaintenance reads back the same way as NULL.
    return {{S(":INSTALLCODE"), r.installCode},
            {S(":IMPTDEGREE"), r.imptDegree},
            {S(":STATUS"), r.status},
            {S(":JOBTYPE"), T(r.jobType)},
            {S(":USERNAME"), T(r.userName)},
            {S(":WORKERNAME"), T(r.workerName)},
            {S(":CONFIRMNAME"), T(r.confirmName)},
            {S(":JOBTITLE"), T(r.jobTitle)},
            {S(":OCCURDATE"), r.occurDate},
            {S(":OCCURTIME"), r.occurTime},
            {S(":ENDDATE"), complete ? QVariant(r.endDate) : NullDate()},
            {S(":ENDTIME"), complete ? QVariant(r.endTime) : NullTime()},
            {S(":PRICE"), r.price.ToVariant()},
            {S(":TAX"), r.tax.ToVariant()},
            {S(":ITEMCODE"), T(r.useModule)},
            {S(":ERRORCODE"), T(r.errorCode)},
            {S(":MEMO"), r.memo.isNull() ? QVariant(QByteArray("")) : QVariant(r.memo)},
            {S(":RECEPTIONNO"), receptionNo},
            {S(":WRITER"), T(writer)},
            {S(":WRDATE"), TMyCode::Now().date()}};
}

// The placeholders here and in kUpdateRecord must match the names in RecordParams plus :CODE,
// which the caller adds. A new column has to go into both statements and into RecordParams.
const char* const kInsertRecord =
    "INSERT INTO MAINTENANCE (CODE, INSTALLCODE, IMPTDEGREE, STATUS, JOBTYPE, USERNAME, WORKERNAME, CONFIRMNAME, "
    "JOBTITLE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, PRICE, TAX, ITEMCODE, ERRORCODE, MEMO, RECEPTIONNO, WRITER, "
    "WRDATE) VALUES (:CODE, :INSTALLCODE, :IMPTDEGREE, :STATUS, :JOBTYPE, :USERNAME, :WORKERNAME, :CONFIRMNAME, "
    ":JOBTITLE, :OCCURDATE, :OCCURTIME, :ENDDATE, :ENDTIME, :PRICE, :TAX, :ITEMCODE, :ERRORCODE, :MEMO, :RECEPTIONNO, "
    ":WRITER, :WRDATE)";
const char* const kUpdateRecord =
    "UPDATE MAINTENANCE SET INSTALLCODE = :INSTALLCODE, IMPTDEGREE = :IMPTDEGREE, STATUS = :STATUS, "
    "JOBTYPE = :JOBTYPE, USERNAME = :USERNAME, WORKERNAME = :WORKERNAME, CONFIRMNAME = :CONFIRMNAME, "
    "JOBTITLE = :JOBTITLE, OCCURDATE = :OCCURDATE, OCCURTIME = :OCCURTIME, ENDDATE = :ENDDATE, ENDTIME = :ENDTIME, "
    "PRICE = :PRICE, TAX = :TAX, ITEMCODE = :ITEMCODE, ERRORCODE = :ERRORCODE, MEMO = :MEMO, "
    "RECEPTIONNO = :RECEPTIONNO, WRITER = :WRITER, WRDATE = :WRDATE WHERE CODE = :CODE";
}

namespace TMaintenanceData {

// A blank code counts as "not found" and does not touch the database. out is written only together
// with found = true, so a caller's earlier values survive a miss or a failure; both pointers must
// be valid.
bool LoadInstall(const QString& installCode, TMaintenanceInstall* out, bool* found, QString* error)
{
    *found = false;
    if (installCode.trimmed().isEmpty()) return true;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // The left joins keep an installation whose customer or item is gone; those texts then come
    // back empty. Contact name and mail are each taken from the customer's staff row with the
    // lowest IINDEX, so they belong to the same person.
    if (!db->Exec(q,
                  S("SELECT I.CODE, I.CUSTOMERCODE, C.NAME, "
                    "(SELECT FIRST 1 S.NAME FROM CUSTOMERSTAFF S WHERE S.CUSTOMERCODE = I.CUSTOMERCODE ORDER BY S.IINDEX), "
                    "C.PHONE, "
                    "(SELECT FIRST 1 S.E_MAIL FROM CUSTOMERSTAFF S WHERE S.CUSTOMERCODE = I.CUSTOMERCODE ORDER BY S.IINDEX), "
                    "C.ADDRESS, C.MEMO, E.CODE, E.NAME, E.CATEGORY, E.DESCRIPTION, E.BARCODE, E.PREFIELD, E.MAKER, "
                    "E.MEMO, I.SERIALNO, I.CLIENTSN, I.ITYPE, I.SETUPLC, I.SETUPLC2, I.INSTALLDATE, I.CURSTATUS "
                    "FROM INSTALLINF I LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE "
                    "LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE WHERE I.CODE = :CODE"),
                  {{S(":CODE"), installCode.trimmed()}}, error))
        return false;
    if (!q.next()) return true;
    // Fields are read by position, so the numbers below must follow the order of the SELECT list:
    // a column inserted in the middle shifts all that come after it.
    const auto t = [&](int i) { return TDatabase::Text(q.value(i)).trimmed(); };
    TMaintenanceInstall r;
    r.installCode = t(0);
    r.customerCode = t(1);
    r.customerName = t(2);
    r.contactName = t(3);
    r.phone = t(4);
    r.eMail = t(5);
    r.address = t(6);
    r.customerMemo = t(7);
    // This is the code from the joined item row, not the installation's own ITEMCODE, so it is
    // empty when the item no longer exists.
    r.itemCode = t(8);
    r.itemName = t(9);
    r.category = t(10);
    r.description = t(11);
    r.barcode = t(12);
    r.preField = t(13);
    r.maker = t(14);
    r.itemMemo = t(15);
    r.serialNo = t(16);
    r.clientSN = t(17);
    r.iType = t(18);
    r.setupLC = t(19);
    r.setupLC2 = t(20);
    r.installDate = q.value(21).toDate();
    r.curStatus = TDatabase::Int(q.value(22));
    *out = r;
    *found = true;
    return true;
}

// Leaves the open result in the caller's query, which may show it directly or step through it.
// LoadMaintenance depends on the column order: key 0, item code 1, quantity 4, unit 5. SUBCLASS is
// a constant empty text that only holds its place.
bool PartsQuery(TDatabase& db, const QString& code, QSqlQuery& q, QString* error)
{
    return db.Exec(q,
                   S("SELECT M.IINDEX, M.ITEMCODE, I.NAME AS ITEMNAME, CAST('' AS VARCHAR(30)) AS SUBCLASS, M.QTY, "
                     "I.UNIT FROM MTUSESMODULE M LEFT JOIN ITEM I ON I.CODE = M.ITEMCODE WHERE M.MTCODE = :MTCODE "
                     "ORDER BY M.IINDEX"),
                   {{S(":MTCODE"), T(code)}}, error);
}

// Reads the record and then its parts with a second query. out is filled at the very end, so a
// failure while starting the parts query does not hand over a record without its parts.
bool LoadMaintenance(const QString& code, TMaintenanceRecord* out, bool* found, QString* error)
{
    *found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  S("SELECT CODE, INSTALLCODE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, IMPTDEGREE, JOBTYPE, ERRORCODE, "
                    "USERNAME, WORKERNAME, CONFIRMNAME, PRICE, TAX, ITEMCODE, JOBTITLE, STATUS, MEMO, RECEPTIONNO "
                    "FROM MAINTENANCE WHERE CODE = :CODE"),
                  {{S(":CODE"), T(code.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    const auto t = [&](int i) { return TDatabase::Text(q.value(i)).trimmed(); };
    TMaintenanceRecord r;
    // Zero marks a stored record: SaveMaintenance takes the UPDATE path for it and the INSERT path
    // for any other value.
    r.editMode = 0;
    r.code = t(0);
    r.installCode = t(1);
    r.occurDate = q.value(2).toDate();
    r.occurTime = q.value(3).toTime();
    r.endDate = q.value(4).toDate();
    r.endTime = q.value(5).toTime();
    r.imptDegree = TDatabase::Int(q.value(6), 1);
    r.jobType = t(7);
    r.errorCode = t(8);
    r.userName = t(9);
    r.workerName = t(10);
    r.confirmName = t(11);
    r.price = TMoney::FromVariant(q.value(12));
    r.tax = TMoney::FromVariant(q.value(13));
    r.useModule = t(14);
    r.jobTitle = t(15);
    r.status = TDatabase::Int(q.value(16));
    r.memo = q.value(17).toByteArray();
    // -1 stands for "no request", since every number from 0 up is treated as a real key by
    // LoadRequest and SaveMaintenance.
    r.receptionNo = q.value(18).isNull() ? -1 : TDatabase::Int(q.value(18), -1);
    QSqlQuery p = db->NewQuery();
    if (!PartsQuery(*db, r.code, p, error)) return false;
    while (p.next()) {
        TMaintenancePart part;
        part.iIndex = TDatabase::Int(p.value(0), -1);
        part.itemCode = TDatabase::Text(p.value(1)).trimmed();
        part.qty = TDatabase::Float(p.value(4));
        part.unit = TDatabase::Text(p.value(5)).trimmed();
        r.parts.push_back(part);
    }
    *out = r;
    *found = true;
    return true;
}

// A negative number means the record came from no request, so it is answered as "not found"
// without a query. jobTitle keeps its blanks here, unlike the codes, which are trimmed for
// comparing.
bool LoadRequest(int receptionNo, TMaintenanceRequest* out, bool* found, QString* error)
{
    *found = false;
    if (receptionNo < 0) return true;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  S("SELECT IINDEX, INSTALLCODE, MAINTENANCECODE, RDATE, JOBTITLE, MEMO, FREEFEE, STATUS FROM RECEPT "
                    "WHERE IINDEX = :IINDEX"),
                  {{S(":IINDEX"), receptionNo}}, error))
        return false;
    if (!q.next()) return true;
    TMaintenanceRequest r;
    r.receptionNo = TDatabase::Int(q.value(0), -1);
    r.installCode = TDatabase::Text(q.value(1)).trimmed();
    r.maintenanceCode = TDatabase::Text(q.value(2)).trimmed();
    r.requestDate = q.value(3).toDate();
    r.jobTitle = TDatabase::Text(q.value(4));
    r.memo = q.value(5).toByteArray();
    r.freeFee = TDatabase::Int(q.value(6));
    r.status = TDatabase::Int(q.value(7));
    *out = r;
    *found = true;
    return true;
}

// An unknown item is no error: the result is true and the requested texts are empty. Either
// pointer may be null when the caller needs only the other value. The code is searched as given,
// so the caller trims it.
bool ItemNameUnit(const QString& itemCode, QString* name, QString* unit, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, S("SELECT NAME, UNIT FROM ITEM WHERE CODE = :CODE"), {{S(":CODE"), T(itemCode)}}, error))
        return false;
    const bool has = q.next();
    if (name) *name = has ? TDatabase::Text(q.value(0)).trimmed() : QString();
    if (unit) *unit = has ? TDatabase::Text(q.value(1)).trimmed() : QString();
    return true;
}

bool CodeExists(const QString& code, bool* exists, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QString e;
    const QVariant v = db->Scalar(S("SELECT COUNT(*) FROM MAINTENANCE WHERE CODE = :CODE"), {{S(":CODE"), T(code.trimmed())}}, &e);
    // Scalar reports its failure through the text alone, so that is tested before the value is
    // used. Without this test a failed query could pass for a count of zero, and the code for a
    // free one.
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    *exists = TDatabase::Int(v) > 0;
    return true;
}

// Works on the caller's connection, so it takes part in a transaction the caller has open. It
// needs My for the stock booking. After a false result the caller must not commit, because stock
// may already be changed while the row still stands.
bool DeleteUsesModule(TDatabase& db, int iIndex, const QString& mtCode, QString* error)
{
    if (iIndex < 0) return true;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 S("SELECT M.ITEMCODE, M.QTY, I.UNIT FROM MTUSESMODULE M LEFT JOIN ITEM I ON I.CODE = M.ITEMCODE "
                   "WHERE M.IINDEX = :IINDEX AND M.MTCODE = :MTCODE"),
                 {{S(":IINDEX"), iIndex}, {S(":MTCODE"), mtCode}}, error))
        return false;
    // A row that is gone or belongs to another record is passed over as done. Asking twice for the
    // same key therefore returns the part to stock only once.
    if (!q.next()) return true;
    const QString item = TDatabase::Text(q.value(0)).trimmed();
    const double qty = TDatabase::Float(q.value(1));
    const QString unit = TDatabase::Text(q.value(2)).trimmed();
    q.finish();
    // Use is booked as a negative quantity, here with 0 as the new value and -qty as the old one.
    // For a row of 3 pieces the difference is 0 - (-3) = +3.
    QString e;
    // The part comes back: stock rises by the row's quantity.
    if (!My->SetStock(S("0"), S("0"), item, QString(""), unit, 0, S("AS_") + mtCode, 0, S("0"), S("0"), unit, -qty, &e))
        return TDatabase::Fail(error, FailSave(e));
    if (!db.Exec(S("DELETE FROM MTUSESMODULE WHERE IINDEX = :IINDEX"), {{S(":IINDEX"), iIndex}}, error)) return false;
    return true;
}

// A false result has two forms. A rule that forbids the save sets refusal and leaves error alone;
// a failed step keeps refusal at None and reports through error. The checks that need no database
// come first, before the transaction starts. The steps after that must keep their order: the
// record fixes the code, parts and charge are stored under it, and the payment needs the charge's
// key.
bool SaveMaintenance(const TMaintenanceRecord& in, const TMaintenanceHooks& hooks, TMaintenanceSaved* saved,
                     TMaintenanceRefusal* refusal, QString* error)
{
    // Lets the code below set a reason without testing for null when the caller did not ask for
    // one.
    TMaintenanceRefusal dummy;
    TMaintenanceRefusal& refused = refusal ? *refusal : dummy;
    refused = TMaintenanceRefusal::None;
    if (!My || !My->beAuthorizeWrite(RightsCell, false)) {
        refused = TMaintenanceRefusal::NoRight;
        return false;
    }
    // Codes normalised once; these values go into every row of the save.
    TMaintenanceRecord rec = in;
    rec.code = rec.code.trimmed();
    rec.installCode = rec.installCode.trimmed();
    if (rec.installCode.isEmpty()) {
        refused = TMaintenanceRefusal::NoInstallation;
        return false;
    }
    const bool isNew = rec.editMode != 0;
    // Codes are generated only for a new record and only when the rule for maintenance codes is 1.
    // In every other case, editing included, an empty code is refused just below.
    const bool ruleMakesCodes = isNew && DM && DM->isAutoInputCode(TMyCode::Code_Maintenance) == 1;
    if (rec.code.isEmpty() && !ruleMakesCodes) {
        refused = TMaintenanceRefusal::NoCode;
        return false;
    }

    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // Every return from here to Commit leaves without committing, so the steps below can simply
    // return false when one fails.
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());

    QSqlQuery iq = db->NewQuery();
    if (!db->Exec(iq, S("SELECT CURSTATUS, CUSTOMERCODE FROM INSTALLINF WHERE CODE = :CODE"),
                  {{S(":CODE"), rec.installCode}}, error))
        return false;
    // An installation code that is filled in but not stored is refused with the same reason as an
    // empty one.
    if (!iq.next()) {
        refused = TMaintenanceRefusal::NoInstallation;
        return false;
    }
    // The state and customer read here are used further down: the state decides whether the
    // installation is updated, and the customer goes into the charge.
    const int installStatus = TDatabase::Int(iq.value(0));
    const QString customerCode = TDatabase::Text(iq.value(1)).trimmed();
    iq.finish();

    // ---- the record
    int receptionNo = rec.receptionNo;
    // From here on code names the record, not rec.code: for a new record the code rule may set it
    // during the insert, and parts, request, charge and picture must all use the final one.
    QString code = rec.code;
    if (isNew) {
        // The code is a parameter because InsertWithNewCode calls this with the code it has made,
        // while the other branch passes the one typed in. The parameters are built anew on each
        // call, so a repeated call does not bind :CODE twice.
        const auto insert = [&](const QString& c, QString* e) {
            TParams p = RecordParams(rec, receptionNo, rec.writer);
            p.emplace_back(S(":CODE"), c);
            return db->Exec(S(kInsertRecord), p, e);
        };
        if (ruleMakesCodes) {
            if (!My->InsertWithNewCode(TMyCode::Code_Maintenance, rec.occurDate, insert, code, error)) return false;
        } else {
            QString e;
            if (!insert(code, &e)) {
                // A code already in use is the one failure the user can put right, so it gets its
                // own message with the code in place of the database's text.
                if (db->LastErrorKind() == TDbErrorKind::DuplicateKey && My)
                    e = My->msgs[TSharedMsg::DuplicateCode] + QStringLiteral(" : ") + code;
                return TDatabase::Fail(error, e);
            }
        }
    } else {
        QSqlQuery sq = db->NewQuery();
        if (!db->Exec(sq, S("SELECT RECEPTIONNO FROM MAINTENANCE WHERE CODE = :CODE"), {{S(":CODE"), code}}, error))
            return false;
        if (!sq.next())
            return TDatabase::Fail(error, QStringLiteral("The maintenance record %1 is no longer stored.").arg(code));
        // A caller that names no request leaves the record with the request it came from.
        if (receptionNo < 0 && !sq.value(0).isNull()) receptionNo = TDatabase::Int(sq.value(0), -1);
        sq.finish();
        TParams p = RecordParams(rec, receptionNo, rec.writer);
        p.emplace_back(S(":CODE"), code);
        QSqlQuery u = db->NewQuery();
        if (!db->Exec(u, S(kUpdateRecord), p, error)) return false;
        // No row changed means the record vanished after it was read above. Going on would store
        // parts and a charge for a record that does not exist.
        if (u.numRowsAffected() < 1)
            return TDatabase::Fail(error, QStringLiteral("The maintenance record %1 is no longer stored.").arg(code));
    }
    // Must be built the same way as the mark in DeleteUsesModule, so that taking a part out is
    // booked under the same text as its use: code M1 gives AS_M1 in both.
    const QString baseType = S("AS_") + code;

    // ---- parts taken out, then the parts of the record
    for (int key : rec.removedParts)
        if (!DeleteUsesModule(*db, key, code, error)) return false;
    // Gets exactly one entry for each entry of rec.parts, in the same order, so the caller can
    // write the keys back by position. A line without an item is not stored and gets -1 to keep
    // the positions aligned.
    std::vector<int> partKeys;
    for (const TMaintenancePart& part : rec.parts) {
        const QString item = part.itemCode.trimmed();
        if (item.isEmpty()) {
            partKeys.push_back(-1);
            continue;
        }
        QString unit = part.unit.trimmed();
        // The unit is needed for the stock booking, so a missing one is read from the item. When
        // the item has none either, the booking goes on with an empty unit.
        if (unit.isEmpty() && !ItemNameUnit(item, nullptr, &unit, error)) return false;
        int key = part.iIndex;
        double oldQty = 0;
        bool stored = false;
        // A key counts as stored only if its row still belongs to this record. Otherwise the part
        // is inserted under a new key with an old quantity of 0. That also covers a key listed in
        // removedParts, whose row was deleted and returned to stock just before.
        if (key > 0) {
            QSqlQuery oq = db->NewQuery();
            if (!db->Exec(oq, S("SELECT QTY FROM MTUSESMODULE WHERE IINDEX = :IINDEX AND MTCODE = :MTCODE"),
                          {{S(":IINDEX"), key}, {S(":MTCODE"), code}}, error))
                return false;
            if (oq.next()) {
                stored = true;
                oldQty = TDatabase::Float(oq.value(0));
            }
        }
        const TParams values = {{S(":MTCODE"), code}, {S(":ITEMCODE"), item}, {S(":QTY"), part.qty}};
        if (stored) {
            TParams p = values;
            p.emplace_back(S(":IINDEX"), key);
            if (!db->Exec(S("UPDATE MTUSESMODULE SET MTCODE = :MTCODE, ITEMCODE = :ITEMCODE, QTY = :QTY "
                            "WHERE IINDEX = :IINDEX"),
                          p, error))
                return false;
        } else if (!TMyTables::InsertWithNewKey(*db, S("MTUSESMODULE"), S("IINDEX"),
                                                S("INSERT INTO MTUSESMODULE (IINDEX, MTCODE, ITEMCODE, QTY) "
                                                  "VALUES (:KEY, :MTCODE, :ITEMCODE, :QTY)"),
                                                values, &key, error)) {
            return false;
        }
        // For an inserted part key now holds the new number, which InsertWithNewKey wrote through
        // the pointer.
        partKeys.push_back(key);
        // Stock changes by the difference between what the row held and holds now.
        QString e;
        // Both quantities are negative because parts leave the stock. A row raised from 2 to 5
        // pieces books -5 - (-2) = -3, a new row of 5 books -5, and an unchanged row books nothing
        // net.
        if (!My->SetStock(S("0"), S("0"), item, QString(""), unit, -part.qty, baseType, 0, S("0"), S("0"), unit, -oldQty,
                          &e))
            return TDatabase::Fail(error, FailSave(e));
    }

    // ---- the installation: an ended one (moved, paused, disposed, returned) stays as it is
    if (installStatus == 0 || installStatus == 1) {
        // The state follows the record in both directions: 1 when the repair is complete, 0
        // otherwise. Saving a finished record with an earlier status thus takes the installation
        // back to 0.
        if (!db->Exec(S("UPDATE INSTALLINF SET CURSTATUS = :CURSTATUS WHERE CODE = :CODE"),
                      {{S(":CURSTATUS"), rec.status == Mgt_CompleteRepair ? 1 : 0}, {S(":CODE"), rec.installCode}},
                      error))
            return false;
    }

    // ---- the request it answers; a request already paid is not changed
    if (receptionNo >= 0) {
        QSqlQuery rq = db->NewQuery();
        if (!db->Exec(rq, S("SELECT STATUS, ORDERDATE FROM RECEPT WHERE IINDEX = :IINDEX"), {{S(":IINDEX"), receptionNo}},
                      error))
            return false;
        // A request that is no longer stored does not stop the save; the record just keeps its
        // number.
        if (rq.next()) {
            const int status = TDatabase::Int(rq.value(0));
            // A date already set is kept, so saving the record again does not move it. Only a
            // request without one gets today's date.
            const QDate orderDate = rq.value(1).isNull() ? TMyCode::Now().date() : rq.value(1).toDate();
            rq.finish();
            // The record's status is reduced to two steps for the request: 0 and 1 give 1,
            // anything higher gives 2.
            if (status != 3
                && !db->Exec(S("UPDATE RECEPT SET MAINTENANCECODE = :MAINTENANCECODE, WORKER = :WORKER, "
                               "ORDERDATE = :ORDERDATE, STATUS = :STATUS WHERE IINDEX = :IINDEX"),
                             {{S(":MAINTENANCECODE"), code},
                              {S(":WORKER"), T(rec.userName)},
                              {S(":ORDERDATE"), orderDate},
                              {S(":STATUS"), rec.status > 1 ? 2 : 1},
                              {S(":IINDEX"), receptionNo}},
                             error))
                return false;
        }
    }

    // ---- the repair charge
    QString accError;
    // -1 without an error text means that this record has no charge yet, and one is inserted
    // below. With a text the lookup itself failed, and inserting then could create a second
    // charge. The 103 must stay equal to the PSTYPE written by both statements below.
    int accIndex = My->GetAccountiIndex(103, code, false, &accError);
    if (accIndex == -1 && !accError.isEmpty()) return TDatabase::Fail(error, accError);
    const TMoney total = rec.price + rec.tax;
    // These are the values both statements share. CLOSING and IINDEX are added only for the
    // UPDATE, as the INSERT has no placeholders by those names: it writes 1 for CLOSING itself and
    // takes its key through :KEY. A completed repair is charged on its end date, any other on the
    // date it occurred.
    TParams charge = {{S(":ACCDATE"), rec.status == Mgt_CompleteRepair ? rec.endDate : rec.occurDate},
                      {S(":SOURCECODE"), code},
                      {S(":CUSTOMERCODE"), T(customerCode)},
                      {S(":PRICE"), rec.price.ToVariant()},
                      {S(":TAX"), rec.tax.ToVariant()},
                      {S(":CURRENCY"), T(My->DefaultCurr)},
                      {S(":REMARK"), T(rec.jobTitle.left(100))},
                      {S(":WRITER"), T(rec.writer)},
                      {S(":WRDATE"), TMyCode::Now().date()}};
    if (accIndex >= 0) {
        QSqlQuery aq = db->NewQuery();
        if (!db->Exec(aq, S("SELECT PRICE, TAX, CLOSING FROM ACCOUNT WHERE IINDEX = :IINDEX"), {{S(":IINDEX"), accIndex}},
                      error))
            return false;
        int closing = 1;
        if (aq.next()) {
            // Only the sum counts, not how it is split: 100 + 10 saved again as 110 + 0 keeps the
            // stored CLOSING, while 100 + 20 sets it back to 1.
            const TMoney before = TMoney::FromVariant(aq.value(0)) + TMoney::FromVariant(aq.value(1));
            // A settled charge stays settled unless its amount changed.
            closing = before == total ? TDatabase::Int(aq.value(2), 1) : 1;
        }
        aq.finish();
        charge.emplace_back(S(":CLOSING"), closing);
        charge.emplace_back(S(":IINDEX"), accIndex);
        QSqlQuery u = db->NewQuery();
        if (!db->Exec(u, S("UPDATE ACCOUNT SET ACCDATE = :ACCDATE, PSTYPE = 103, SOURCECODE = :SOURCECODE, "
                           "OLDSRCCODE = '', DEPTCODE = '', PROJECTCODE = '0', CUSTOMERCODE = :CUSTOMERCODE, "
                           "EXCHANGERATE = 1, PRICE = :PRICE, TAX = :TAX, CURRENCY = :CURRENCY, TAXNAME = '', "
                           "CLOSING = :CLOSING, REMARK = :REMARK, WRITER = :WRITER, WRDATE = :WRDATE "
                           "WHERE IINDEX = :IINDEX"),
                      charge, error))
            return false;
        // Also catches a charge that was already missing in the SELECT above, where closing simply
        // kept its starting value of 1.
        if (u.numRowsAffected() < 1)
            return TDatabase::Fail(error, QStringLiteral("The charge %1 is no longer stored.").arg(accIndex));
    } else if (!TMyTables::InsertWithNewKey(*db, S("ACCOUNT"), S("IINDEX"),
                                            S("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, OLDSRCCODE, "
                                              "DEPTCODE, PROJECTCODE, CUSTOMERCODE, EXCHANGERATE, PRICE, TAX, CURRENCY, "
                                              "TAXNAME, CLOSING, REMARK, WRITER, WRDATE) VALUES (:KEY, :ACCDATE, 103, "
                                              ":SOURCECODE, '', '', '0', :CUSTOMERCODE, 1, :PRICE, :TAX, :CURRENCY, '', "
                                              "1, :REMARK, :WRITER, :WRDATE)"),
                                            charge, &accIndex, error)) {
        return false;
    }

    // ---- the payment taken on the spot, inside this save
    IDepositDialog::TResult payment = IDepositDialog::TResult::NotShown;
    // Payment is offered only for a new record with an amount to pay, and only when the caller
    // supplied the hook. It comes after the charge because it needs accIndex, which the insert
    // above has just filled. Of its results only Failed stops the save; any other is handed back
    // in saved->payment.
    if (isNew && rec.deposit && !total.IsZero() && hooks.deposit) {
        QString e;
        payment = hooks.deposit->Deposit(accIndex, S("SL_"), rec.userName, rec.jobTitle, &e);
        if (payment == IDepositDialog::TResult::Failed)
            return TDatabase::Fail(error, e.isEmpty() ? QStringLiteral("The payment could not be saved.") : e);
    }

    // Called this late because the picture needs the final code, and before Commit so that a
    // picture that cannot be saved keeps the record from being committed.
    if (hooks.savePicture && !hooks.savePicture(code, error)) return false;

    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    // Filled only after the commit, so the caller never receives a code or keys from a save that
    // did not take place. receptionNo may differ from the one passed in, when the stored record
    // supplied it.
    if (saved) {
        saved->code = code;
        saved->accIndex = accIndex;
        saved->partKeys = partKeys;
        saved->receptionNo = receptionNo;
        saved->payment = payment;
    }
    return true;
}

}
