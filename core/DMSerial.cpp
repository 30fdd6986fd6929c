/*
 * Keeps the rows that track single units by serial number, and changes a code throughout the
 * database. SaveSerialNo ties a serial number to a stock row, to a BCCode and to its current
 * state; DeleteSerialNo undoes the tie to the BCCode and drops the rest when no other BCCode uses
 * the number. Serial numbers given by callers pass through NormalSerialNo before they are stored
 * or compared, so lookups depend on that one form. ChangeCodeEverywhere finds the tables to change
 * in the database's own catalogue. Each operation of several statements runs in one transaction,
 * so it takes effect as a whole or not at all.
 */
#include "core/DMSerial.h"
#include "core/Prompts.h"

#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QDateTime>

namespace {

const QString kKey = QStringLiteral(":KEY");

TDatabase* Db(QString* error)
{
    return TMyTables::MainDb(error);
}


} // namespace

QString TDMSerial::NormalSerialNo(const QString& SerialNo)
{
    // For example " ab-12 " becomes "AB-12". A change to this rule would cut off the rows already
    // stored in the present form.
    return SerialNo.trimmed().toUpper();
}

bool TDMSerial::SaveSerialNo(const QString& SerialNo, const QString& ItemCode, const QString& BCCode, bool,
                             bool isInternal, const QString& CustomerCode, int CurStatus, const QString& Remark,
                             const QString& Status, QString* error) const
{
    // One form of the serial number for every row, so that the stock link, the
    // document links and the state always meet.
    const QString serial = NormalSerialNo(SerialNo);
    if (serial.isEmpty()) return TDatabase::Fail(error, QStringLiteral("A serial number is empty."));
    // A blank customer means location '0', so units held by no customer share one location code.
    const QString location = CustomerCode.trimmed().isEmpty() ? QStringLiteral("0") : CustomerCode.trimmed();
    // The column's sense is reversed from its name: an internal location is stored as 0, an
    // external one as 1.
    const int internalFlag = isInternal ? 0 : 1;
    TDatabase* db = Db(error);
    if (!db) return false;

    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());

    // The same values serve the search and the insert, so a row created here is keyed by what was
    // looked for.
    const TParams stockKey = {{QStringLiteral(":ISINTERNAL"), internalFlag},
                              {QStringLiteral(":LOCATIONCODE"), location},
                              {QStringLiteral(":ITEMCODE"), TMyTables::TextParam(ItemCode)},
                              {QStringLiteral(":UNIT"), TMyTables::TextParam(My->DefaultUnit)}};
    int stockIndex = TDatabase::IntOrNone(*db,
                               QStringLiteral("SELECT FIRST 1 IINDEX FROM STOCK WHERE ISINTERNAL = :ISINTERNAL "
                                              "AND PROJECTCODE = '0' AND LOCATIONCODE = :LOCATIONCODE "
                                              "AND ITEMCODE = :ITEMCODE AND SUBCLASS = '' AND UNIT = :UNIT"),
                               stockKey, error);
    // IntOrNone gives -2 when the query failed and another negative number when there is no row.
    // The two must be kept apart, or a database error would lead to the insert of a second stock
    // row.
    if (stockIndex == -2) return false;
    // A stock row is made when this item has none at the location. It starts with quantity 1, and
    // its new key goes into stockIndex for the link below.
    if (stockIndex < 0
        && !TMyTables::InsertWithNewKey(*db, QStringLiteral("STOCK"), QStringLiteral("IINDEX"),
                                        QStringLiteral("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, "
                                                       "LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES (:KEY, :ISINTERNAL, "
                                                       "'0', :LOCATIONCODE, :ITEMCODE, 1, :UNIT)"),
                                        stockKey, &stockIndex, error))
        return false;

    // SERIALNO is the matching key, so a unit has one stock link: saving it for another customer
    // moves the link to that location instead of adding one.
    if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO SERIALSTOCK (SERIALNO, STOCKINDEX) VALUES (:SERIALNO, "
                                 ":STOCKINDEX) MATCHING (SERIALNO)"),
                  {{QStringLiteral(":SERIALNO"), serial}, {QStringLiteral(":STOCKINDEX"), stockIndex}}, error))
        return false;

    const TParams join = {{QStringLiteral(":BCCODE"), TMyTables::TextParam(BCCode)},
                          {QStringLiteral(":SERIALNO"), serial}};
    // A serial number may be tied to several BCCodes but only once to each. The search comes first
    // so that saving the same one again adds no second row.
    const int joinKey = TDatabase::IntOrNone(*db,
                                  QStringLiteral("SELECT FIRST 1 IINDEX FROM SERIALJOIN WHERE BCCODE = :BCCODE "
                                                 "AND SERIALNO = :SERIALNO"),
                                  join, error);
    if (joinKey == -2) return false;
    // The new key is not needed afterwards, hence the null pointer for it.
    if (joinKey < 0
        && !TMyTables::InsertWithNewKey(*db, QStringLiteral("SERIALJOIN"), QStringLiteral("IINDEX"),
                                        QStringLiteral("INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) "
                                                       "VALUES (:KEY, :BCCODE, :SERIALNO)"),
                                        join, nullptr, error))
        return false;

    // One state row for each serial number, overwritten by every save: DUEDATE becomes today's
    // date, and the remark is cut to its first 100 characters.
    if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE, DUEDATE, STATUS, "
                                 "REMARK) VALUES (:SERIALNO, :CURSTATUS, :ITEMCODE, :DUEDATE, :STATUS, :REMARK) "
                                 "MATCHING (SERIALNO)"),
                  {{QStringLiteral(":SERIALNO"), serial},
                   {QStringLiteral(":CURSTATUS"), CurStatus},
                   {QStringLiteral(":ITEMCODE"), TMyTables::TextParam(ItemCode)},
                   {QStringLiteral(":DUEDATE"), QDate::currentDate()},
                   {QStringLiteral(":STATUS"), TMyTables::TextParam(Status)},
                   {QStringLiteral(":REMARK"), TMyTables::TextParam(Remark.left(100))}},
                  error))
        return false;
    return tx.Commit(error);
}

// The installation being edited is left out by its own code; without that, saving it again would
// report its own serial number as a duplicate. False is also returned when there is no database,
// so a caller who must be sure looks at error too.
bool TDMSerial::isDuplicateSerialNo(const QString& InstallCode, const QString& SerialNo, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    // Compared in one form on both sides: a serial number typed in another case
    // is the same unit.
    return TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM INSTALLINF WHERE CODE <> :CODE "
                                                    "AND UPPER(TRIM(SERIALNO)) = :SERIALNO"),
                                     {{QStringLiteral(":CODE"), TMyTables::TextParam(InstallCode)},
                                      {QStringLiteral(":SERIALNO"), NormalSerialNo(SerialNo)}},
                                     error))
        > 0;
}

// A unit counts as in stock when its state is 0 and it is not yet tied to this BCCode. A unit with
// state 0 that BCCode X already holds gives false for X but true for Y, which keeps one unit from
// being picked twice for the same BCCode.
bool TDMSerial::isSerialNoInStock(const QString& SerialNo, const QString& BCCode, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    return TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM SERIALINFO I WHERE I.SERIALNO = :SERIALNO "
                                                    "AND I.CURSTATUS = 0 AND NOT EXISTS (SELECT 1 FROM SERIALJOIN J "
                                                    "WHERE J.SERIALNO = I.SERIALNO AND J.BCCODE = :BCCODE)"),
                                     {{QStringLiteral(":SERIALNO"), NormalSerialNo(SerialNo)},
                                      {QStringLiteral(":BCCODE"), TMyTables::TextParam(BCCode)}},
                                     error))
        > 0;
}

int TDMSerial::GetSerialStatus(const QString& SerialNo, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return -1;
    const int s = TDatabase::IntOrNone(*db, QStringLiteral("SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = :SERIALNO"),
                            {{QStringLiteral(":SERIALNO"), NormalSerialNo(SerialNo)}}, error);
    // An unknown serial number and a failed query both become -1; only the error text tells them
    // apart.
    return s < 0 ? -1 : s;
}

bool TDMSerial::SetSerialStatus(const QString& SerialNo, int CurStatus, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    // Only an existing state row is changed. For an unknown serial number the UPDATE touches
    // nothing and the call still succeeds.
    return db->Exec(QStringLiteral("UPDATE SERIALINFO SET CURSTATUS = :CURSTATUS WHERE SERIALNO = :SERIALNO"),
                    {{QStringLiteral(":CURSTATUS"), CurStatus},
                     {QStringLiteral(":SERIALNO"), NormalSerialNo(SerialNo)}},
                    error);
}

bool TDMSerial::DeleteSerialNo(const QString& BCCode, const QString& SerialNo, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QStringList serials;
    // A blank serial number means all those tied to BCCode. They are read into a list first, so
    // the deletes below do not work on the table while the query is still reading it.
    if (SerialNo.trimmed().isEmpty()) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("SELECT DISTINCT SERIALNO FROM SERIALJOIN WHERE BCCODE = :BCCODE"),
                      {{QStringLiteral(":BCCODE"), TMyTables::TextParam(BCCode)}}, error))
            return false;
        while (q.next()) serials << TDatabase::Text(q.value(0));
    } else {
        // A given number is normalised to match the stored form; the numbers read above are used
        // just as they are stored.
        serials << NormalSerialNo(SerialNo);
    }
    for (const QString& serial : serials) {
        const TParams p = {{QStringLiteral(":BCCODE"), TMyTables::TextParam(BCCode)},
                           {QStringLiteral(":SERIALNO"), serial}};
        // The tie goes first, because the count that follows must no longer include it.
        if (!db->Exec(QStringLiteral("DELETE FROM SERIALJOIN WHERE BCCODE = :BCCODE AND SERIALNO = :SERIALNO"), p, error))
            return false;
        const TParams s = {{QStringLiteral(":SERIALNO"), serial}};
        // Counts the ties to other BCCodes. Example: a unit is tied to A and B. Deleting it from A
        // leaves 1, so its state and stock link stay; deleting it from B as well leaves 0, and
        // both rows go.
        const int left = TDatabase::IntOrNone(*db, QStringLiteral("SELECT COUNT(*) FROM SERIALJOIN WHERE SERIALNO = :SERIALNO"), s,
                                   error);
        // A failed count must stop here: -2 is not above 0, so it would otherwise pass for "no
        // ties left" and delete the state of a unit still in use.
        if (left == -2) return false;
        if (left > 0) continue;
        if (!db->Exec(QStringLiteral("DELETE FROM SERIALINFO WHERE SERIALNO = :SERIALNO"), s, error)
            || !db->Exec(QStringLiteral("DELETE FROM SERIALSTOCK WHERE SERIALNO = :SERIALNO"), s, error))
            return false;
    }
    return tx.Commit(error);
}

int TDMSerial::isAutoInputCode(int CodeType, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return -1;
    const int v = TDatabase::IntOrNone(*db, QStringLiteral("SELECT FIRST 1 AUTOINPUT FROM CODESET WHERE CODENAME = :CODENAME"),
                            {{QStringLiteral(":CODENAME"), CodeType}}, error);
    // A missing row and a failed query both give -1; otherwise the stored AUTOINPUT value is
    // passed on unchanged.
    return v < 0 ? -1 : v;
}

bool TDMSerial::TransfomationCode(const QString& objTable, const QString& objField, const QString& subField,
                                  QString& CodeValue, QString* error) const
{
    QString newCode;
    // Cancelling or entering nothing returns false without touching error, so an empty error text
    // tells the caller that nothing went wrong.
    if (!TPrompts::AskText(QString(), My->msgs[TSharedMsg::InputCode], newCode) || newCode.isEmpty()) return false;
    return ChangeCodeEverywhere(objTable, objField, subField, CodeValue, newCode, error);
}

bool TDMSerial::ChangeCodeEverywhere(const QString& objTable, const QString& objField, const QString& subField,
                                     QString& CodeValue, const QString& NewCode, QString* error) const
{
    // Table and column names cannot be bound as parameters and are put into the statement text, so
    // each one is checked before any SQL is built from it.
    if (!TMyTables::IsSqlName(objTable) || !TMyTables::IsSqlName(objField) || !TMyTables::IsSqlName(subField))
        return TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(objTable, objField));
    if (NewCode.isEmpty()) return false;
    TDatabase* db = Db(error);
    if (!db) return false;
    QString e;
    // The new code must not exist yet in objTable, or two records would be merged under one code.
    // Entering the present code again is refused for the same reason: the record itself is
    // counted.
    const int same = TDatabase::IntOrNone(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODE").arg(objTable, objField),
                               {{QStringLiteral(":CODE"), NewCode}}, &e);
    if (same == -2) return TDatabase::Fail(error, e);
    if (same > 0) {
        // The user is told here already; the error text is set as well for the caller.
        TMessages::Show(My->msgs[TSharedMsg::DuplicateCode], TMsgKind::Warning);
        return TDatabase::Fail(error, My->msgs[TSharedMsg::DuplicateCode]);
    }

    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());

    // Rows of other tables keep only the part after "$;" of a composed code.
    const int mark = CodeValue.indexOf(QLatin1String("$;"));
    const QString oldValue = mark < 0 ? CodeValue : CodeValue.mid(mark + 2);
    QStringList tables;
    {
        // The block ends the query's life before the updates start.
        QSqlQuery q = db->NewQuery();
        // Asks the catalogue for every table with a column named subField, leaving out system
        // tables, views and tables whose names start with KEPT$. Firebird keeps unquoted names in
        // upper case, hence toUpper, and pads them with blanks, hence TRIM.
        if (!db->Exec(q,
                      QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
                                     "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                     "WHERE RF.RDB$FIELD_NAME = :FIELD AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                                     "AND R.RDB$VIEW_BLR IS NULL "
                                     "AND R.RDB$RELATION_NAME NOT STARTING WITH 'KEPT$'"),
                      {{QStringLiteral(":FIELD"), subField.toUpper()}}, &e))
            return TDatabase::Fail(error, QStringLiteral("Fail save!!!\n") + e);
        while (q.next()) tables << TDatabase::Text(q.value(0));
    }
    for (const QString& table : tables) {
        // The names come from the catalogue but also go into statement text, so one that does not
        // pass the check is skipped, not treated as a failure.
        if (!TMyTables::IsSqlName(table)) continue;
        // objTable is in this list too when it has a subField column. If objField is that same
        // column and the code is not composed, its row is changed here and the last UPDATE finds
        // nothing left to do.
        if (!db->Exec(QStringLiteral("UPDATE %1 SET %2 = :NEWCODE WHERE %2 = :OLDCODE").arg(table, subField),
                      {{QStringLiteral(":NEWCODE"), NewCode}, {QStringLiteral(":OLDCODE"), oldValue}}, &e))
            return TDatabase::Fail(error, QStringLiteral("Fail save!!!\n") + e);
    }
    // Pictures are found by the whole old code, not by the part after the mark, and only those of
    // objTable are moved; the same code may belong to a record of another table.
    if (!db->Exec(QStringLiteral("UPDATE PICTURE SET CODE = :NEWCODE WHERE OBJTABLE = :OBJTABLE AND CODE = :OLDCODE"),
                  {{QStringLiteral(":NEWCODE"), NewCode},
                   {QStringLiteral(":OBJTABLE"), objTable},
                   {QStringLiteral(":OLDCODE"), CodeValue}},
                  error))
        return false;
    // The record itself also holds the whole code, so it is matched by CodeValue and not by
    // oldValue.
    if (!db->Exec(QStringLiteral("UPDATE %1 SET %2 = :NEWCODE WHERE %2 = :OLDCODE").arg(objTable, objField),
                  {{QStringLiteral(":NEWCODE"), NewCode}, {QStringLiteral(":OLDCODE"), CodeValue}}, error))
        return false;
    if (!tx.Commit(error)) return false;
    // The caller's variable changes only after the commit, so after a failure it still names the
    // record as it is stored.
    CodeValue = NewCode;
    return true;
}
