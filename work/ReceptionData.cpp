/*
 * Loads, saves and deletes the service requests in RECEPT and builds the SQL of their paged list.
 * SaveRequest is the main write path: with the emergency part on, it finds or creates the customer
 * and the equipment model, then the installation that needs both their codes, and then writes the
 * request, all in one transaction. Database failures come back as false, and each step stops at
 * the first one. ListQuery, ListOrder and PageSql make pieces of one statement, tied together by
 * the table aliases and column order set in kSelect and kFrom. PrepareHandOver decides whether a
 * request leads to a stored maintenance record or a new one.
 */
#include "work/ReceptionData.h"

#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "work/WorkData.h"
#include "platform/RtfCodec.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace TReceptionData {
namespace {
using TWorkData::Bytes;
using TWorkData::P;
using TWorkData::T;

// Sets only the columns whose new text is not empty: a stored row keeps what
// the dialog leaves blank. Column names come from the callers' own lists.
bool UpdateTyped(TDatabase& db, const QString& table, const QString& code,
                 const std::vector<std::pair<QString, QString>>& columns, const QString& always, QString* error)
{
    // The SET list and the parameters grow side by side, so no placeholder is left without a
    // value. For a customer with phone 555 and a blank address the list becomes "PHONE = :PHONE,
    // STATUS = 1".
    QStringList sets;
    TParams params{{QStringLiteral(":CODE"), code}};
    for (const auto& c : columns) {
        if (c.second.isEmpty()) continue;
        // arg replaces both %1 marks with the column name, so the parameter added next has to
        // carry that same name after its colon.
        sets << QStringLiteral("%1 = :%1").arg(c.first);
        params.emplace_back(QLatin1Char(':') + c.first, c.second);
    }
    // This text goes into the statement as it stands, without a parameter, so callers may pass
    // only fixed SQL here.
    if (!always.isEmpty()) sets << always;
    // An UPDATE with an empty SET list is not valid SQL; having nothing to change counts as
    // success.
    if (sets.isEmpty()) return true;
    return db.Exec(QStringLiteral("UPDATE %1 SET %2 WHERE CODE = :CODE").arg(table, sets.join(QStringLiteral(", "))),
                   params, error);
}

// The code of the first row whose NAME is the text, empty when there is none.
bool CodeByName(TDatabase& db, const QString& table, const QString& name, QString* code, QString* error)
{
    // Cleared first, so an empty code together with a true result reliably means that no row has
    // this name.
    code->clear();
    // Several rows may share a name. Sorting by CODE and taking the first makes the same name lead
    // to the lowest code each time.
    QSqlQuery q = db.NewQuery();
    // table is one of the program's own names, never typed.
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 CODE FROM %1 WHERE NAME = :NAME ORDER BY CODE").arg(table),
                 {{QStringLiteral(":NAME"), name}}, error))
        return false;
    if (q.next()) *code = T(q.value(0));
    return true;
}

// The emergency customer: found by its name (only the typed fields change),
// else a new customer under the next code of its rule.
bool SaveNewCustomer(TDatabase& db, const TEmergency& em, const QString& user, const QDate& today,
                     const TTexts& texts, QString* customerCode, QString* error)
{
    QString code;
    // The name is not empty here: SaveRequest turns away an emergency without a customer or item
    // name before it starts the transaction.
    if (!CodeByName(db, QStringLiteral("CUSTOMER"), em.customerName, &code, error)) return false;
    // STATUS = 1 is written even when phone and address are both blank, so a customer that was out
    // of use comes back into use.
    if (!code.isEmpty()) {
        // A stored customer keeps what the dialog leaves empty.
        if (!UpdateTyped(db, QStringLiteral("CUSTOMER"), code,
                         {{QStringLiteral("PHONE"), em.phone}, {QStringLiteral("ADDRESS"), em.address}},
                         QStringLiteral("STATUS = 1"), error))
            return false;
    } else {
        // Success of the call does not prove there is a code, so the trimmed text is tested too;
        // otherwise a customer could be inserted under a blank code.
        if (!My->GetCodeString(TMyCode::Code_Customer, QString(), code, today, error)) return false;
        code = code.trimmed();
        if (code.isEmpty()) return TDatabase::Fail(error, texts.saveFail);
        // A new customer is a customer (102) in use, so the lookups find it.
        if (!db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, PHONE, ADDRESS, STATUS, WRITER) "
                                    "VALUES (:CODE, 102, :NAME, :PHONE, :ADDRESS, 1, :WRITER)"),
                     {{QStringLiteral(":CODE"), code},
                      {QStringLiteral(":NAME"), em.customerName},
                      {QStringLiteral(":PHONE"), P(em.phone)},
                      {QStringLiteral(":ADDRESS"), P(em.address)},
                      {QStringLiteral(":WRITER"), P(user)}},
                     error))
            return false;
    }
    *customerCode = code;
    // The contact is the customer section's person; without a name there is none.
    if (em.contactName.isEmpty()) return true;
    // The contact is looked up within this customer only. The same name at another customer is a
    // different person, and of two equal names here the lower IINDEX is taken.
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 IINDEX FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE AND NAME = :NAME "
                                   "ORDER BY IINDEX"),
                 {{QStringLiteral(":CODE"), code}, {QStringLiteral(":NAME"), em.contactName}}, error))
        return false;
    if (q.next()) {
        const int staff = TDatabase::Int(q.value(0));
        // The mail address is the only field a stored contact can gain, so a blank one leaves
        // nothing to write.
        if (em.email.isEmpty()) return true;
        return db.Exec(QStringLiteral("UPDATE CUSTOMERSTAFF SET E_MAIL = :E_MAIL WHERE IINDEX = :IINDEX"),
                       {{QStringLiteral(":E_MAIL"), em.email}, {QStringLiteral(":IINDEX"), staff}}, error);
    }
    // :KEY is missing from the parameters because InsertWithNewKey supplies it. The null pointer
    // says that the new key is not wanted: nothing later in the save refers to the contact row.
    return TMyTables::InsertWithNewKey(db, QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("IINDEX"),
                                       QStringLiteral("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME, E_MAIL) "
                                                      "VALUES (:KEY, :CODE, :NAME, :E_MAIL)"),
                                       {{QStringLiteral(":CODE"), code},
                                        {QStringLiteral(":NAME"), em.contactName},
                                        {QStringLiteral(":E_MAIL"), P(em.email)}},
                                       nullptr, error);
}

// The emergency equipment model: found by name (only typed fields change), else new.
bool SaveNewItem(TDatabase& db, const TEmergency& em, const QDate& today, const TTexts& texts, QString* itemCode,
                 QString* error)
{
    QString code;
    if (!CodeByName(db, QStringLiteral("ITEM"), em.itemName, &code, error)) return false;
    // Used by the insert only. The update below hands over the plain texts instead, since
    // UpdateTyped must see which of them are empty.
    const TParams fields{{QStringLiteral(":CATEGORY"), P(em.category)},
                         {QStringLiteral(":DESCRIPTION"), P(em.description)},
                         {QStringLiteral(":PREFIELD"), P(em.preField)},
                         {QStringLiteral(":MAKER"), P(em.maker)}};
    if (!code.isEmpty()) {
        if (!UpdateTyped(db, QStringLiteral("ITEM"), code,
                         {{QStringLiteral("CATEGORY"), em.category},
                          {QStringLiteral("DESCRIPTION"), em.description},
                          {QStringLiteral("PREFIELD"), em.preField},
                          {QStringLiteral("MAKER"), em.maker}},
                         QStringLiteral("STATUS = 1"), error))
            return false;
    } else {
        if (!My->GetCodeString(TMyCode::Code_Equipment, QString(), code, today, error)) return false;
        code = code.trimmed();
        // The equipment rule comes first and the general item rule is asked only when that one
        // gave a blank code. The && order matters: a code already drawn is not replaced by a
        // second one.
        if (code.isEmpty() && !My->GetCodeString(TMyCode::Code_Item, QString(), code, today, error)) return false;
        code = code.trimmed();
        if (code.isEmpty()) return TDatabase::Fail(error, texts.saveFail);
        TParams params = fields;
        params.emplace_back(QStringLiteral(":CODE"), code);
        params.emplace_back(QStringLiteral(":NAME"), em.itemName);
        // A blank default unit falls back to EA, so a new item is not stored without a unit.
        const QString unit = My->DefaultUnit.trimmed().isEmpty() ? QStringLiteral("EA") : My->DefaultUnit.trimmed();
        params.emplace_back(QStringLiteral(":UNIT"), unit);
        // A new model is equipment (50) in use with the default unit, so the lookups find it.
        if (!db.Exec(QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, CATEGORY, DESCRIPTION, PREFIELD, MAKER, UNIT, "
                                    "STATUS) VALUES (:CODE, 50, :NAME, :CATEGORY, :DESCRIPTION, :PREFIELD, :MAKER, "
                                    ":UNIT, 1)"),
                     params, error))
            return false;
    }
    *itemCode = code;
    return true;
}

// The emergency installation of that customer and model: a stored one (the
// active one first) only gains what it lacks; a new one is made by the rule.
bool SaveNewInstallInf(TDatabase& db, const TEmergency& em, const QString& customerCode, const QString& itemCode,
                       const QString& user, const QDate& today, const TTexts& texts, QString* installCode,
                       QString* error)
{
    // Status 0 or 1 sorts ahead of the rest, a NULL status included, and the code breaks ties.
    // With A1 in status 3 and B7 in status 1, B7 is taken although A1 has the lower code.
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 CODE, SERIALNO, CLIENTSN, SETUPLC, MEMO, WRITER FROM INSTALLINF "
                                   "WHERE CUSTOMERCODE = :CUSTOMERCODE AND ITEMCODE = :ITEMCODE "
                                   "ORDER BY CASE WHEN CURSTATUS IN (0, 1) THEN 0 ELSE 1 END, CODE"),
                 {{QStringLiteral(":CUSTOMERCODE"), customerCode}, {QStringLiteral(":ITEMCODE"), itemCode}}, error))
        return false;
    const bool stored = q.next();
    QString code = stored ? T(q.value(0)) : QString();
    const QString storedSerial = stored ? T(q.value(1)) : QString();
    const QString storedClientSN = stored ? T(q.value(2)) : QString();
    const QString storedSetupLC = stored ? T(q.value(3)) : QString();
    // A memo that is NULL and one that holds no bytes both count as lacking, so either may be
    // filled from the dialog.
    const bool storedMemo = stored && !q.value(4).isNull() && !Bytes(q.value(4)).isEmpty();
    const QString storedWriter = stored ? T(q.value(5)) : QString();
    // Everything needed from the row has been copied into locals above, because the query's values
    // cannot be read after finish.
    q.finish();
    if (!stored) {
        if (!My->GetCodeString(TMyCode::Code_Installation, QString(), code, today, error)) return false;
        // Installation codes are also put in upper case, unlike the customer and item codes drawn
        // above.
        code = code.trimmed().toUpper();
        if (code.isEmpty()) return TDatabase::Fail(error, texts.saveFail);
    }
    // A serial number another installation uses is not given to this one.
    QString serial = em.serialNo;
    // A stored serial number stays anyway, so the check runs only when the typed one could be
    // written. The code must be settled before this point, since the check takes it along with the
    // serial number.
    if (!serial.isEmpty() && storedSerial.isEmpty()) {
        QString e;
        const bool duplicate = DM->isDuplicateSerialNo(code, serial, &e);
        // The returned flag means something only when the error text is empty, so that text has to
        // be looked at first.
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        // A duplicate does not stop the save: the request goes through and the installation gets
        // no serial number from the dialog.
        if (duplicate) serial.clear();
    }
    // A column that already has a value is passed as empty text, which UpdateTyped skips. With A1
    // stored and B2 typed, SERIALNO is left out and A1 stays; if nothing is lacking, no UPDATE
    // runs at all.
    if (stored) {
        // Its serial number, status and memo stay: only what it lacks is filled.
        if (!UpdateTyped(db, QStringLiteral("INSTALLINF"), code,
                         {{QStringLiteral("SERIALNO"), storedSerial.isEmpty() ? serial : QString()},
                          {QStringLiteral("CLIENTSN"), storedClientSN.isEmpty() ? em.clientSN : QString()},
                          {QStringLiteral("SETUPLC"), storedSetupLC.isEmpty() ? em.setupLC : QString()},
                          {QStringLiteral("WRITER"), storedWriter.isEmpty() ? user : QString()}},
                         QString(), error))
            return false;
        // The memo is a byte array, which the text pairs of UpdateTyped cannot carry, so it has a
        // statement of its own.
        if (!storedMemo && !em.installMemoRtf.isEmpty()
            && !db.Exec(QStringLiteral("UPDATE INSTALLINF SET MEMO = :MEMO WHERE CODE = :CODE"),
                        {{QStringLiteral(":MEMO"), em.installMemoRtf}, {QStringLiteral(":CODE"), code}}, error))
            return false;
    } else {
        // The insert sets CURSTATUS to 1, which places the new installation in the group the
        // search above prefers when the same customer and model come again.
        const TParams params{{QStringLiteral(":CODE"), code},
                             {QStringLiteral(":CUSTOMERCODE"), customerCode},
                             {QStringLiteral(":ITEMCODE"), itemCode},
                             {QStringLiteral(":SERIALNO"), serial.isEmpty() ? QVariant() : QVariant(serial)},
                             {QStringLiteral(":CLIENTSN"), P(em.clientSN)},
                             {QStringLiteral(":SETUPLC"), P(em.setupLC)},
                             {QStringLiteral(":MEMO"), em.installMemoRtf},
                             {QStringLiteral(":WRITER"), P(user)},
                             {QStringLiteral(":WRDATE"), today}};
        if (!db.Exec(QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, CLIENTSN, SETUPLC, "
                                    "CURSTATUS, MEMO, WRITER, WRDATE) VALUES (:CODE, :CUSTOMERCODE, :ITEMCODE, "
                                    ":SERIALNO, :CLIENTSN, :SETUPLC, 1, :MEMO, :WRITER, :WRDATE)"),
                     params, error))
            return false;
    }
    *installCode = code;
    return true;
}

// The order and aliases here must match ListColumns entry for entry, because ListOrder sorts by
// position. A column added or moved in one place has to be added or moved in the other. The word
// SELECT is left out so that ListQuery and OneRowSql can each put it in front.
const QString kSelect = QStringLiteral(
    "R.IINDEX, R.CUSTOMERCODE, R.INSTALLCODE, R.ITEMCODE, R.MAINTENANCECODE, R.RDATE, R.STATUS AS CURSTATUS, "
    "C.GROUP1, C.NAME AS CUSTOMERNAME, E.NAME AS EQUIPMENTNAME, I.SERIALNO, I.CLIENTSN, R.JOBTITLE, "
    "R.WORKER AS WORKERNAME, R.ORDERDATE, R.RNAME");
// Outer joins keep a request in the list even when its customer, model or installation row is
// gone; the joined columns are then NULL.
const QString kFrom = QStringLiteral(
    " FROM RECEPT R LEFT OUTER JOIN CUSTOMER C ON R.CUSTOMERCODE = C.CODE LEFT OUTER JOIN ITEM E ON "
    "R.ITEMCODE = E.CODE LEFT OUTER JOIN INSTALLINF I ON R.INSTALLCODE = I.CODE");

// "%word%" for a LIKE with its own wildcards taken literally.
QString Contains(const QString& text)
{
    // Upper case, because ListQuery compares the pattern with UPPER of the column.
    QString escaped = text.toUpper();
    // The backslash has to be doubled before the other two. Done later, it would also double the
    // backslashes just added for % and _. The text a_5% ends up as %A\_5\%%, where only the outer
    // percent signs are wildcards.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
}

// A missing row is not a failure: the result is true with found false, and the request then holds
// only the index asked for. Callers must test both.
bool LoadRequest(TDatabase& db, int index, TRequest* request, bool* found, QString* error)
{
    *found = false;
    *request = TRequest();
    request->index = index;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT INSTALLCODE, CUSTOMERCODE, ITEMCODE, MAINTENANCECODE, RDATE, RNAME, STATUS, "
                                   "JOBTITLE, FREEFEE, MEMO FROM RECEPT WHERE IINDEX = :IINDEX"),
                 {{QStringLiteral(":IINDEX"), index}}, error))
        return false;
    if (!q.next()) return true;
    *found = true;
    request->installCode = T(q.value(0));
    request->customerCode = T(q.value(1));
    request->itemCode = T(q.value(2));
    request->maintenanceCode = T(q.value(3));
    request->rDate = q.value(4).toDate();
    request->rName = T(q.value(5));
    request->status = TDatabase::Int(q.value(6));
    request->jobTitle = T(q.value(7));
    request->freeFee = TDatabase::Int(q.value(8));
    request->memoRtf = Bytes(q.value(9));
    return true;
}

// What the customer still owes: price and tax of all the customer's charges, less the payments and
// their tax booked against them.
bool CustomerBalance(TDatabase& db, const QString& customerCode, TMoney* balance, QString* error)
{
    *balance = TMoney();
    // Payments are summed per charge before the join, otherwise a charge paid in two parts would
    // be counted twice. A charge of 100 plus 10 tax with payments of 30 plus 3 and 20 plus 2 gives
    // 110 - 50 - 5 = 55. COALESCE turns the NULL of a customer without payments into 0, which
    // would otherwise make the whole sum NULL.
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT SUM(A.PRICE) + SUM(A.TAX) - COALESCE(SUM(D.PAID), 0) - COALESCE(SUM(D.PAIDTAX), 0) "
                                   "FROM ACCOUNT A LEFT JOIN (SELECT ACCIINDEX, SUM(DEPOSIT) PAID, SUM(TAX) PAIDTAX FROM "
                                   "DEPOSIT GROUP BY ACCIINDEX) D ON A.IINDEX = D.ACCIINDEX WHERE A.CUSTOMERCODE = :CODE"),
                 {{QStringLiteral(":CODE"), P(customerCode)}}, error))
        return false;
    if (q.next()) *balance = TMoney::FromVariant(q.value(0));
    return true;
}

// Fills the view with the installation, its customer and model, and then the customer's balance
// from a second query. An unknown code returns true with view->found false, which SaveRequest
// relies on.
bool LoadInstall(TDatabase& db, const QString& installCode, TInstallView* view, QString* error)
{
    *view = TInstallView();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT I.CODE, I.SERIALNO, I.CLIENTSN, I.SETUPLC, I.MEMO, C.CODE, C.NAME, C.CEO, "
                                   "C.PHONE, C.E_MAIL, C.ADDRESS, E.CODE, E.CATEGORY, E.NAME, E.DESCRIPTION, E.PREFIELD, "
                                   "E.MAKER FROM INSTALLINF I LEFT JOIN ITEM E ON I.ITEMCODE = E.CODE LEFT JOIN "
                                   "CUSTOMER C ON I.CUSTOMERCODE = C.CODE WHERE I.CODE = :CODE"),
                 {{QStringLiteral(":CODE"), P(installCode.trimmed())}}, error))
        return false;
    if (!q.next()) return true;
    view->found = true;
    view->installCode = T(q.value(0));
    view->serialNo = T(q.value(1));
    view->clientSN = T(q.value(2));
    view->setupLC = T(q.value(3));
    view->installMemoRtf = Bytes(q.value(4));
    view->customerCode = T(q.value(5));
    view->customerName = T(q.value(6));
    view->ceo = T(q.value(7));
    view->phone = T(q.value(8));
    view->email = T(q.value(9));
    view->address = T(q.value(10));
    view->itemCode = T(q.value(11));
    view->category = T(q.value(12));
    view->itemName = T(q.value(13));
    view->description = T(q.value(14));
    view->preField = T(q.value(15));
    view->maker = T(q.value(16));
    q.finish();
    // An installation without a customer row has no balance to ask for; the view keeps the default
    // amount and the load still succeeds.
    return view->customerCode.isEmpty() || CustomerBalance(db, view->customerCode, &view->balance, error);
}

bool SaveRequest(TDatabase& db, const TRequest& request, const TEmergency& emergency, const QString& user,
                 const QDate& today, const TTexts& texts, TSaved* saved, bool* nothingToSave, QString* error)
{
    *nothingToSave = false;
    // Works on copies, so the caller's request and dialog texts stay unchanged whatever happens.
    // Codes found or drawn on the way reach the caller only through saved.
    TRequest r = request;
    r.installCode = r.installCode.trimmed();
    r.customerCode = r.customerCode.trimmed();
    r.itemCode = r.itemCode.trimmed();
    TEmergency em = emergency;
    // Trimming first makes a field of blanks count as empty, both in the checks below and in the
    // helpers that skip empty texts.
    for (QString* s : {&em.customerName, &em.contactName, &em.phone, &em.email, &em.address, &em.itemName,
                       &em.category, &em.description, &em.preField, &em.maker, &em.serialNo, &em.clientSN,
                       &em.setupLC})
        *s = s->trimmed();
    // This false comes with nothingToSave set and no error text, so the caller has to look at the
    // flag before showing an error.
    if (r.installCode.isEmpty() && !em.on) {
        *nothingToSave = true;
        return false;
    }
    if (em.on && (em.customerName.isEmpty() || em.itemName.isEmpty())) return TDatabase::Fail(error, texts.requiredItem);

    // The helpers below write through the same connection, so their rows belong to this
    // transaction. A return before Commit must leave none of them behind, and for that reason no
    // step commits on its own.
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    if (em.on) {
        // Each helper overwrites the code in r with the one it found or created. The installation
        // comes last because it is searched and inserted by the other two codes.
        if (!SaveNewCustomer(db, em, user, today, texts, &r.customerCode, error)) return false;
        if (!SaveNewItem(db, em, today, texts, &r.itemCode, error)) return false;
        if (!SaveNewInstallInf(db, em, r.customerCode, r.itemCode, user, today, texts, &r.installCode, error))
            return false;
    } else {
        // The request names what the installation really is now.
        TInstallView view;
        if (!LoadInstall(db, r.installCode, &view, error)) return false;
        // When the installation is not stored, the codes the caller gave are kept and tested
        // below.
        if (view.found) {
            r.customerCode = view.customerCode;
            r.itemCode = view.itemCode;
        }
    }
    // Tested after the lookups, because even a stored installation can lack its customer or model
    // row, which leaves that code empty.
    if (r.customerCode.isEmpty() || r.itemCode.isEmpty()) return TDatabase::Fail(error, texts.requiredItem);

    const QDate rDate = r.rDate.isValid() ? r.rDate : today;
    // These values serve both the insert and the update; each branch adds the one parameter only
    // it needs. Name and title are cut to 40 and 150 characters, and the status is forced into 0
    // to 3, the range ListQuery filters by, so a 7 is stored as 3.
    TParams params{{QStringLiteral(":INSTALLCODE"), r.installCode},
                   {QStringLiteral(":CUSTOMERCODE"), r.customerCode},
                   {QStringLiteral(":ITEMCODE"), r.itemCode},
                   {QStringLiteral(":RDATE"), rDate},
                   {QStringLiteral(":RNAME"), P(r.rName.trimmed().left(40))},
                   {QStringLiteral(":STATUS"), std::clamp(r.status, 0, 3)},
                   {QStringLiteral(":JOBTITLE"), P(r.jobTitle.trimmed().left(150))},
                   {QStringLiteral(":FREEFEE"), r.freeFee},
                   {QStringLiteral(":MEMO"), r.memoRtf},
                   {QStringLiteral(":WRITER"), P(user)},
                   {QStringLiteral(":WRDATE"), today}};
    int index = r.index;
    // A negative index marks a new request. The insert puts the new key into index, which is what
    // saved reports at the end.
    if (index < 0) {
        params.emplace_back(QStringLiteral(":MAINTENANCECODE"), P(r.maintenanceCode.trimmed()));
        if (!TMyTables::InsertWithNewKey(db, QStringLiteral("RECEPT"), QStringLiteral("IINDEX"),
                                         QStringLiteral("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, ITEMCODE, "
                                                        "MAINTENANCECODE, RDATE, RNAME, STATUS, JOBTITLE, FREEFEE, MEMO, "
                                                        "WRITER, WRDATE) VALUES (:KEY, :INSTALLCODE, :CUSTOMERCODE, "
                                                        ":ITEMCODE, :MAINTENANCECODE, :RDATE, :RNAME, :STATUS, :JOBTITLE, "
                                                        ":FREEFEE, :MEMO, :WRITER, :WRDATE)"),
                                         params, &index, error))
            return false;
    } else {
        // The maintenance code, worker and order date belong to the
        // maintenance record's saves: they stay as stored.
        params.emplace_back(QStringLiteral(":IINDEX"), index);
        // The query object is kept because the number of changed rows is read from it afterwards.
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q, QStringLiteral("UPDATE RECEPT SET INSTALLCODE = :INSTALLCODE, CUSTOMERCODE = :CUSTOMERCODE, "
                                       "ITEMCODE = :ITEMCODE, RDATE = :RDATE, RNAME = :RNAME, STATUS = :STATUS, "
                                       "JOBTITLE = :JOBTITLE, FREEFEE = :FREEFEE, MEMO = :MEMO, WRITER = :WRITER, "
                                       "WRDATE = :WRDATE WHERE IINDEX = :IINDEX"),
                     params, error))
            return false;
        // An UPDATE that finds no row is no database error, so a request deleted in the meantime
        // shows only in this count. Failing here also keeps the emergency rows from being
        // committed without their request.
        if (q.numRowsAffected() < 1) return TDatabase::Fail(error, texts.missing);
    }
    if (!tx.Commit(error)) return false;
    // Filled only after the commit, so the caller never receives keys of rows that were not
    // stored.
    if (saved) *saved = {index, r.installCode, r.customerCode, r.itemCode};
    return true;
}

// Maintenance records that answer the request are kept and only lose their link, with -1 standing
// for no request. Both statements share one transaction, so a record is not cut loose from a
// request that still exists. An index that is not stored is no error.
bool DeleteRequest(TDatabase& db, int index, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    if (!db.Exec(QStringLiteral("UPDATE MAINTENANCE SET RECEPTIONNO = -1 WHERE RECEPTIONNO = :IINDEX"),
                 {{QStringLiteral(":IINDEX"), index}}, error))
        return false;
    if (!db.Exec(QStringLiteral("DELETE FROM RECEPT WHERE IINDEX = :IINDEX"), {{QStringLiteral(":IINDEX"), index}}, error))
        return false;
    return tx.Commit(error);
}

// The aliases of kSelect in the same order. ListOrder turns an entry's place here into a column
// number, so CURSTATUS at index 6 means column 7.
QStringList ListColumns()
{
    return {QStringLiteral("IINDEX"),      QStringLiteral("CUSTOMERCODE"),  QStringLiteral("INSTALLCODE"),
            QStringLiteral("ITEMCODE"),    QStringLiteral("MAINTENANCECODE"), QStringLiteral("RDATE"),
            QStringLiteral("CURSTATUS"),   QStringLiteral("GROUP1"),        QStringLiteral("CUSTOMERNAME"),
            QStringLiteral("EQUIPMENTNAME"), QStringLiteral("SERIALNO"),    QStringLiteral("CLIENTSN"),
            QStringLiteral("JOBTITLE"),    QStringLiteral("WORKERNAME"),    QStringLiteral("ORDERDATE"),
            QStringLiteral("RNAME")};
}

// Keeps select, from and where apart so that CountRequests can count with the same conditions and
// parameters as the page shows. A blank filter field adds no condition, and with none at all where
// stays empty.
TListQuery ListQuery(const TListFilter& filter)
{
    TListQuery q;
    q.select = QStringLiteral("SELECT ") + kSelect;
    q.from = kFrom;
    QStringList where;
    // Adds the condition and its parameter together, or neither. The ESCAPE character must be the
    // backslash that Contains puts before literal wildcards.
    auto like = [&](const QString& column, const QString& name, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        where << QStringLiteral("UPPER(%1) LIKE %2 ESCAPE '\\'").arg(column, name);
        q.params.emplace_back(name, Contains(text.trimmed()));
    };
    like(QStringLiteral("C.NAME"), QStringLiteral(":CONAME"), filter.customerName);
    like(QStringLiteral("E.NAME"), QStringLiteral(":ENAME"), filter.equipmentName);
    like(QStringLiteral("R.WORKER"), QStringLiteral(":WORKER"), filter.worker);
    // Unknown and repeated values are dropped. A repeated status would use the same placeholder
    // name twice and spoil the count of four below.
    QList<int> statuses;
    for (int s : filter.statuses)
        if (s >= 0 && s <= 3 && !statuses.contains(s)) statuses << s;
    // Every status ticked lists the same rows as none: no condition then.
    if (!statuses.isEmpty() && statuses.size() < 4) {
        // Statuses 1 and 3 give R.STATUS IN (:ST1, :ST3), each name bound to its own number.
        QStringList names;
        for (int s : statuses) {
            names << QStringLiteral(":ST%1").arg(s);
            q.params.emplace_back(names.last(), s);
        }
        where << QStringLiteral("R.STATUS IN (%1)").arg(names.join(QStringLiteral(", ")));
    }
    // The brackets keep the three alternatives together; without them the AND joining the
    // conditions would bind tighter than OR and let rows past the other filters. The same text is
    // bound three times because each placeholder has its own name.
    if (!filter.text.trimmed().isEmpty()) {
        where << QStringLiteral("(UPPER(R.JOBTITLE) LIKE :FILTER1 ESCAPE '\\' OR UPPER(I.SERIALNO) LIKE :FILTER2 "
                                "ESCAPE '\\' OR UPPER(I.CLIENTSN) LIKE :FILTER3 ESCAPE '\\')");
        for (const char* name : {":FILTER1", ":FILTER2", ":FILTER3"})
            q.params.emplace_back(QString::fromLatin1(name), Contains(filter.text.trimmed()));
    }
    if (!where.isEmpty()) q.where = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return q;
}

QString ListOrder(const QString& alias, bool descending)
{
    // The alias is matched without regard to case or outer blanks. CURSTATUS descending gives "
    // ORDER BY 7 DESC, R.IINDEX". The key at the end puts rows with equal values in a fixed order,
    // so that they do not move between pages.
    const int pos = ListColumns().indexOf(alias.trimmed().toUpper());
    if (pos < 0) return QStringLiteral(" ORDER BY R.IINDEX");
    // By position: only the list's own columns can be named.
    return QStringLiteral(" ORDER BY %1%2, R.IINDEX").arg(pos + 1).arg(descending ? QStringLiteral(" DESC") : QString());
}

bool CountRequests(TDatabase& db, const TListQuery& q, int* count, QString* error)
{
    // Scalar returns the value and not a success flag, so a failure can be told from a count of 0
    // only by the error text.
    QString e;
    const QVariant v = db.Scalar(QStringLiteral("SELECT COUNT(*)") + q.from + q.where, q.params, &e, QVariant());
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    *count = TDatabase::Int(v);
    return true;
}

// There is at least one page, even for an empty list or a page size that is not positive.
int PageCount(int count, int pageSize)
{
    if (pageSize <= 0 || count <= 0) return 1;
    // Rounds up in whole numbers: with 20 rows a page, 40 rows give 59 / 20 = 2 pages and 41 rows
    // give 60 / 20 = 3.
    return (count + pageSize - 1) / pageSize;
}

// FIRST and SKIP must stand right after SELECT, so the six letters of that word are cut from
// q.select and written anew. This needs q.select to begin exactly as ListQuery builds it. A page
// size of 20 with 40 rows skipped starts "SELECT FIRST 20 SKIP 40 R.IINDEX". The caller still has
// to bind q.params.
QString PageSql(const TListQuery& q, int pageSize, qint64 skip, const QString& order)
{
    QString sql = QStringLiteral("SELECT FIRST %1").arg(pageSize);
    if (skip > 0) sql += QStringLiteral(" SKIP %1").arg(skip);
    return sql + q.select.mid(6) + q.from + q.where + order;
}

// Selects the same columns in the same order as the list, for a single request; the caller binds
// its key to :KEYVALUE.
QString OneRowSql()
{
    return QStringLiteral("SELECT ") + kSelect + kFrom + QStringLiteral(" WHERE R.IINDEX = :KEYVALUE");
}

// Puts the text for the fee setting in front of the memo as a line of its own. A setting without a
// text returns the memo bytes unchanged; otherwise the result is RTF, even if the memo came in as
// plain UTF-8 text.
QByteArray MemoWithFeeLine(const QByteArray& memoRtf, int freeFee, const TFeeTexts& feeTexts)
{
    if (freeFee < 0 || freeFee >= feeTexts.size()) return memoRtf;
    QTextDocument doc;
    if (TRtfCodec::IsRtf(memoRtf)) TRtfCodec::Read(memoRtf, doc);
    else doc.setPlainText(QString::fromUtf8(memoRtf));
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    // Must be read before the insert, after which the document is no longer empty. It decides
    // whether a paragraph break is needed between the fee line and the old text; an empty memo
    // gets no blank line after it.
    const bool empty = doc.isEmpty();
    c.insertText(feeTexts.at(freeFee));
    if (!empty) c.insertBlock();
    return TRtfCodec::Write(doc);
}

// Sets editMode to 0 when the maintenance record named by the request is stored, and to 1 when a
// new one is to be started. A request that does not exist returns true with out->found false. The
// RECEPT row itself is not changed here.
bool PrepareHandOver(TDatabase& db, int index, const QDateTime& now, THandOver* out, QString* error)
{
    *out = THandOver();
    TRequest r;
    bool found = false;
    if (!LoadRequest(db, index, &r, &found, error)) return false;
    if (!found) return true;
    out->found = true;
    out->receptionNo = index;
    out->installCode = r.installCode;
    if (!r.maintenanceCode.isEmpty()) {
        QString e;
        const int n = TDatabase::Int(db.Scalar(QStringLiteral("SELECT COUNT(CODE) FROM MAINTENANCE WHERE CODE = :CODE"),
                                               {{QStringLiteral(":CODE"), r.maintenanceCode}}, &e));
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        out->maintenanceCode = r.maintenanceCode;
        // A code in the request proves nothing by itself. If no record is stored under it, the new
        // record takes over that code and no other is drawn.
        if (n > 0) {
            out->editMode = 0;
            return true;
        }
    } else {
        QString code;
        if (!My->GetCodeString(TMyCode::Code_Maintenance, QString(), code, now.date(), error)) return false;
        out->maintenanceCode = code.trimmed();
    }
    out->editMode = 1;
    return true;
}
}
