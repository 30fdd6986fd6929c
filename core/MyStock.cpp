/*
 * Books item quantities into STOCK, reads them back as sums, keys or counts, edits a record's
 * extra-field values in a grid, and maps document-type codes to table and column names. A
 * document's quantity enters through SetStock, which brings the old and the new place into stored
 * form, opens a transaction and passes one or two signed changes to BookStock. BookStock changes
 * the row and writes the matching STCGLOG line inside that transaction. The objects hold no data
 * of their own: the database, the user and the defaults come from the global My. Readers return 0
 * or an empty text on failure, so the error text is what tells failure from "nothing there".
 */
#include "core/MyStock.h"
#include "core/MoreItemsData.h"

#include "core/MyTables.h"
#include "core/Services.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

#include <QComboBox>
#include <QFontMetrics>

#include <QSet>
#include <QSqlRecord>

namespace {

// InsertWithNewKey binds the new key under this same name, so the insert texts below have to spell
// the placeholder :KEY.
const QString kKey = QStringLiteral(":KEY");

// Gives a blank project or location the code "0", so that SetStock compares and stores a single
// spelling: "" and "  " become "0", " A1 " becomes "A1".
QString OrZero(const QString& code)
{
    const QString t = code.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Does for units what OrZero does for codes; the default is read from My at each call, so a
// changed default takes effect at once.
QString OrDefaultUnit(const QString& unit)
{
    const QString t = unit.trimmed();
    return t.isEmpty() ? My->DefaultUnit : t;
}

// Divides by a unit's rate; a missing or zero rate counts as 1.
double PerRate(double qty, const QVariant& rate)
{
    const double r = TDatabase::Float(rate, 1);
    // A quantity of 24 at rate 12 counts as 2, while at rate 0 it stays 24; dividing by that zero
    // would put an infinity into the callers' sums.
    return r == 0 ? qty : qty / r;
}

} // namespace

// Wraps the statement as a derived table, so the server counts and no rows travel. StrQry goes
// into the text as it is and has to be a complete SELECT whose columns all have distinct names, as
// Firebird demands of a derived table. A result of 0 can also mean failure, which only error
// shows.
int TMyStock::GetRecordCount(const QString& StrQry, const TParams& params, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return 0;
    return TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*) CNT FROM (") + StrQry + QLatin1Char(')'), params,
                                     error),
                          0);
}

bool TMyStock::isbeField(const QSqlQuery& sQry, const QString& sFieldName)
{
    // The record carries the column names even before a row has been fetched, so the query need
    // not stand on a row.
    const QSqlRecord rec = sQry.record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(sFieldName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Checks with a count whether the code exists and hands DefCode back unchanged if it does. Every
// other way out, failures included, goes through notFound, so the caller gets a usable code in any
// case and has to look at error to learn of a failure.
QString TMyStock::GetCollectCode(const QString& objTable, const QString& DefCode, QString* error) const
{
    const QString table = objTable.toUpper();
    // Works on the upper-case copy of the name, so "Location" and "LOCATION" get the same
    // fallback. For locations the answer hangs on the user's rights: "-1" with option 2, "0"
    // without.
    auto notFound = [&]() {
        if (table == QLatin1String("LOCATION"))
            return TMyRights::GetAuthorize(2, My->usesOption) ? QStringLiteral("-1") : QStringLiteral("0");
        if (table == QLatin1String("CUSTOMER")) return QStringLiteral("-1");
        return QStringLiteral("0");
    };
    // A table name cannot be bound as a parameter and is spliced into the statement, so it has to
    // pass this test before the query is built.
    if (!TMyTables::IsSqlName(objTable)) {
        TDatabase::Fail(error, QStringLiteral("Not a table name: %1").arg(objTable));
        return notFound();
    }
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return notFound();
    QString e;
    const QVariant n = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(objTable),
                                  {{QStringLiteral(":CODE"), TMyTables::TextParam(DefCode)}}, &e);
    if (!e.isEmpty()) TDatabase::Fail(error, e);
    return TDatabase::Int(n) > 0 ? DefCode : notFound();
}

// Works in two steps: the catalog tells whether the table has a CANCELQTY column, then the fitting
// expression is read for the row. A row that does not exist gives 0, the same as a failure.
double TMyStock::GetOldQtyOfTable(const QString& TableName, int iIndex, QString* error) const
{
    if (!TMyTables::IsSqlName(TableName)) {
        TDatabase::Fail(error, QStringLiteral("Not a table name: %1").arg(TableName));
        return 0;
    }
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return 0;
    QString e;
    // Firebird's catalog keeps unquoted names in upper case and this comparison is exact, so
    // callers pass TableName in upper case.
    const bool hasCancel = TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                                    "WHERE RDB$RELATION_NAME = :T "
                                                                    "AND RDB$FIELD_NAME = 'CANCELQTY'"),
                                                     {{QStringLiteral(":T"), TableName}}, &e))
                           > 0;
    // Without this stop a failed catalog read would pass for "no CANCELQTY column", and the
    // quantity would come back with the cancelled part still in it.
    if (!e.isEmpty()) {
        TDatabase::Fail(error, e);
        return 0;
    }
    // With QTY 10 and CANCELQTY 3 the row counts as 7; in a table without that column it counts as
    // 10.
    const QString expr = hasCancel ? QStringLiteral("QTY - CANCELQTY") : QStringLiteral("QTY");
    return TDatabase::Float(db->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE IINDEX = :I").arg(expr, TableName),
                                       {{QStringLiteral(":I"), iIndex}}, error),
                            0);
}

// Collects the keys of the stock rows that meet every condition given. The subclass follows
// WithSubClass and not its own content: when it is set, an empty subclass matches just the rows
// stored with an empty one.
QString TMyStock::GetStockIndex(const QString& pItemCode, const QString& pSubClass, const QString& pProjectCode,
                                const QString& pLocationCode, const QString& pUnit, bool WithSubClass,
                                QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    // Each condition is appended together with its parameter, so that the placeholders in the text
    // and the bound list stay in step.
    QString sql = QStringLiteral("SELECT IINDEX FROM STOCK WHERE ITEMCODE = :ITEMCODE");
    TParams params = {{QStringLiteral(":ITEMCODE"), TMyTables::TextParam(pItemCode)}};
    if (WithSubClass) {
        sql += QStringLiteral(" AND SUBCLASS = :SUBCLASS");
        params.emplace_back(QStringLiteral(":SUBCLASS"), TMyTables::TextParam(pSubClass));
    }
    // Empty means any project here. To get the rows of the default project a caller passes "0",
    // the form in which SetStock stores it; the same goes for the location below.
    if (!pProjectCode.isEmpty()) {
        sql += QStringLiteral(" AND PROJECTCODE = :PROJECTCODE");
        params.emplace_back(QStringLiteral(":PROJECTCODE"), pProjectCode);
    }
    if (!pLocationCode.isEmpty()) {
        sql += QStringLiteral(" AND LOCATIONCODE = :LOCATIONCODE");
        params.emplace_back(QStringLiteral(":LOCATIONCODE"), pLocationCode);
    }
    if (!pUnit.isEmpty()) {
        sql += QStringLiteral(" AND UNIT = :UNIT");
        params.emplace_back(QStringLiteral(":UNIT"), pUnit);
    }
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return QString();
    QStringList keys;
    while (q.next()) keys << TDatabase::Text(q.value(0));
    // Keys 12 and 15 come back as "12,15", a single row as "12"; no match gives an empty text, so
    // test for that before placing the result in an IN list.
    return keys.join(QLatin1Char(','));
}

// Writes the STOCKCHANGE record and, if the quantities differ, a STCGLOG line in one transaction;
// the quantity in STOCK is not touched here. An iIndex of 0 or more rewrites that record, a
// negative one makes a new record. Every early return leaves tx without a commit.
int TMyStock::SetStockChange(const QDate& WorkDate, int IsInternal, int StockIndex, double OldQty, double NewQty,
                             const QString& ChangeReason, const QString& QtyUnit, int iIndex) const
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return -1;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return -1;
    // Code 1 is the ordinary correction. The location is looked up only for IsInternal 0, and a
    // stock row without a known location yields no type, which counts as 0 and keeps code 1.
    int changeCode = 1;
    if (IsInternal == 0) {
        QString e;
        const QVariant type = db->Scalar(QStringLiteral("SELECT L.LOCATIONTYPE FROM STOCK S JOIN LOCATION L "
                                                        "ON L.CODE = S.LOCATIONCODE WHERE S.IINDEX = :I"),
                                         {{QStringLiteral(":I"), StockIndex}}, &e);
        // A failed lookup must not go on, or a correction in a disused location could be recorded
        // under the ordinary code.
        if (!e.isEmpty()) return -1;
        // A correction in a disused location is told apart.
        if (TDatabase::Int(type, 0) == 3) changeCode = 101;
    }
    // Shared by both ways of writing below; the key is left out because only one of them knows it
    // beforehand. The reason is cut to its first 100 characters, and TextParam keeps unset texts
    // from being bound as NULL.
    const TParams params = {{QStringLiteral(":STOCKINDEX"), StockIndex},
                            {QStringLiteral(":CHANGEDATE"), WorkDate},
                            {QStringLiteral(":OLDQTY"), OldQty},
                            {QStringLiteral(":NEWQTY"), NewQty},
                            {QStringLiteral(":UNIT"), TMyTables::TextParam(QtyUnit)},
                            {QStringLiteral(":CHANGECODE"), changeCode},
                            {QStringLiteral(":CHANGEREASON"), TMyTables::TextParam(ChangeReason.left(100))},
                            {QStringLiteral(":WRITER"), TMyTables::TextParam(My->curUserID)}};
    // One text for both statements, so their column lists cannot drift apart; :KEY is filled
    // either here or by InsertWithNewKey.
    const QString values = QStringLiteral("(IINDEX, STOCKINDEX, CHANGEDATE, OLDQTY, NEWQTY, UNIT, CHANGECODE, "
                                          "CHANGEREASON, WRITER) VALUES (:KEY, :STOCKINDEX, :CHANGEDATE, :OLDQTY, "
                                          ":NEWQTY, :UNIT, :CHANGECODE, :CHANGEREASON, :WRITER)");
    int key = iIndex;
    // MATCHING (IINDEX) makes the server update the record with this key or create it under that
    // key, so no search is needed first.
    if (iIndex >= 0) {
        TParams p = params;
        p.emplace_back(kKey, iIndex);
        if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO STOCKCHANGE ") + values + QStringLiteral(" MATCHING (IINDEX)"),
                      p))
            return -1;
    } else if (!TMyTables::InsertWithNewKey(*db, QStringLiteral("STOCKCHANGE"), QStringLiteral("IINDEX"),
                                            QStringLiteral("INSERT INTO STOCKCHANGE ") + values, params, &key,
                                            nullptr)) {
        return -1;
    }
    // NEWQTY takes the difference and not the new total, as in BookStock: a correction from 10 to
    // 7 is logged as OLDQTY 10 and NEWQTY -3. Equal quantities keep their STOCKCHANGE record but
    // add no log line.
    if (OldQty != NewQty
        && !db->Exec(QStringLiteral("INSERT INTO STCGLOG (STOCKINDEX, OLDQTY, NEWQTY, UNIT, WORKDATE, BASETYPE, WRITER) "
                                    "VALUES (:STOCKINDEX, :OLDQTY, :NEWQTY, :UNIT, :WORKDATE, 'IC_', :WRITER)"),
                     {{QStringLiteral(":STOCKINDEX"), StockIndex},
                      {QStringLiteral(":OLDQTY"), OldQty},
                      {QStringLiteral(":NEWQTY"), NewQty - OldQty},
                      {QStringLiteral(":UNIT"), TMyTables::TextParam(QtyUnit)},
                      {QStringLiteral(":WORKDATE"), WorkDate},
                      {QStringLiteral(":WRITER"), TMyTables::TextParam(My->curUserID)}}))
        return -1;
    // The key is handed out only after the commit has succeeded, so the caller never holds the key
    // of a record that was not kept.
    return tx.Commit() ? key : -1;
}

// Adds up the matching stock rows. With a unit only rows in that unit count, as stored; without
// one rows of all units count, each divided by its rate. Empty project, location and subclass do
// not filter, whereas ISINTERNAL always does.
double TMyStock::GetStock(const QString& ProjectCode, const QString& LocationCode, const QString& ItemCode,
                          const QString& SubClass, const QString& QtyUnit, bool WithDisuse, int IsInternal,
                          QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return 0;
    const bool withUnit = !QtyUnit.isEmpty();
    // The LEFT JOIN keeps stock whose unit has no UNITGROUP entry, which PerRate then counts at
    // rate 1. DISTINCT drops repeats from the join, and IINDEX has to stay in the list: without it
    // two different rows with equal quantity and rate would melt into one.
    QString sql = withUnit ? QStringLiteral("SELECT S.IINDEX, S.QTY FROM STOCK S")
                           : QStringLiteral("SELECT DISTINCT S.IINDEX, S.QTY, U.CHANGERATE FROM STOCK S "
                                            "LEFT JOIN UNITGROUP U ON U.ITEMCODE = S.ITEMCODE AND U.UNITNAME = S.UNIT");
    // Stock in disused locations (type 3) and in no known location is left out.
    if (!WithDisuse) sql += QStringLiteral(" JOIN LOCATION L ON L.CODE = S.LOCATIONCODE AND L.LOCATIONTYPE < 3");
    // Joins have to be in the text before this point; everything after it is appended as a further
    // AND condition.
    sql += QStringLiteral(" WHERE S.ISINTERNAL = :ISINTERNAL AND S.ITEMCODE = :ITEMCODE");
    TParams params = {{QStringLiteral(":ISINTERNAL"), IsInternal},
                      {QStringLiteral(":ITEMCODE"), TMyTables::TextParam(ItemCode)}};
    if (withUnit) {
        sql += QStringLiteral(" AND S.UNIT = :UNIT");
        params.emplace_back(QStringLiteral(":UNIT"), QtyUnit);
    }
    if (!SubClass.isEmpty()) {
        sql += QStringLiteral(" AND S.SUBCLASS = :SUBCLASS");
        params.emplace_back(QStringLiteral(":SUBCLASS"), SubClass);
    }
    if (!ProjectCode.isEmpty()) {
        sql += QStringLiteral(" AND S.PROJECTCODE = :PROJECTCODE");
        params.emplace_back(QStringLiteral(":PROJECTCODE"), ProjectCode);
    }
    if (!LocationCode.isEmpty()) {
        sql += QStringLiteral(" AND S.LOCATIONCODE = :LOCATIONCODE");
        params.emplace_back(QStringLiteral(":LOCATIONCODE"), LocationCode);
    }
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return 0;
    double sum = 0;
    while (q.next()) {
        const double qty = TDatabase::Float(q.value(1), 0);
        // Column 2 exists only in the statement without a unit, so it is read only there. Rows of
        // 10 at rate 1 and 24 at rate 12 add up to 12.
        sum += withUnit ? qty : PerRate(qty, q.value(2));
    }
    return sum;
}

// Turns the list into numbers, then runs one query for each chunk of types and adds up the
// results. Only rows with ISINTERNAL 0 count. A single entry that is no number rejects the whole
// list, so a mistyped type cannot quietly shrink the sum.
double TMyStock::GetStockOfType(const QString& sLocationType, const QString& ItemCode, const QString& SubClass,
                                bool MustApply, QString* error) const
{
    QStringList types;
    for (const QString& part : sLocationType.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int t = part.trimmed().toInt(&ok);
        if (!ok) {
            TDatabase::Fail(error, QStringLiteral("Not a list of location types: %1").arg(sLocationType));
            return 0;
        }
        // Written anew from the number, so " 1" and "01" both become "1"; empty pieces as in
        // "0,,2" were already dropped by the split.
        types << QString::number(t);
    }
    if (types.isEmpty()) return 0;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return 0;
    double sum = 0;
    // A stock row has one location and therefore one type, so the chunk sums can simply be added
    // as long as no type is repeated in the list.
    for (const TInList& in : TMyTables::InListChunks(types, QStringLiteral("LT"))) {
        QString sql = QStringLiteral("SELECT DISTINCT S.IINDEX, S.QTY, U.CHANGERATE FROM STOCK S "
                                     "JOIN LOCATION L ON L.CODE = S.LOCATIONCODE "
                                     "LEFT JOIN UNITGROUP U ON U.ITEMCODE = S.ITEMCODE AND U.UNITNAME = S.UNIT "
                                     "WHERE S.ISINTERNAL = 0 AND S.ITEMCODE = :ITEMCODE AND L.LOCATIONTYPE IN (%1)")
                          .arg(in.placeholders);
        TParams params = in.params;
        // InListChunks delivers its values as texts; they are turned back into numbers here
        // because LOCATIONTYPE is compared as a number.
        for (auto& p : params) p.second = p.second.toString().toInt();
        params.emplace_back(QStringLiteral(":ITEMCODE"), TMyTables::TextParam(ItemCode));
        // With MustApply an empty subclass is a real condition and matches rows stored with an
        // empty one; without it an empty subclass means any.
        if (!SubClass.isEmpty() || MustApply) {
            sql += QStringLiteral(" AND S.SUBCLASS = :SUBCLASS");
            params.emplace_back(QStringLiteral(":SUBCLASS"), TMyTables::TextParam(SubClass));
        }
        QSqlQuery q = db->NewQuery();
        // A failure in a later chunk also discards what earlier chunks have added, so no partial
        // sum is returned.
        if (!db->Exec(q, sql, params, error)) return 0;
        while (q.next()) sum += PerRate(TDatabase::Float(q.value(1), 0), q.value(2));
    }
    return sum;
}

// Adds a signed change to one stock row, or creates the row, and logs it. It neither opens nor
// commits a transaction: the caller holds one and has to give it up when this returns false.
// Project, location and unit must arrive in stored form, since the row is found by exact
// comparison.
bool TMyStock::BookStock(TDatabase& db, int IsInternal, const QString& ProjectCode, const QString& LocationCode,
                         const QString& ItemCode, const QString& SubClass, const QString& Unit, double change,
                         const QString& BaseType, QString* error) const
{
    // Serves both the search and the insert, so a row created here is found by the next booking.
    // Item and subclass pass through TextParam because a comparison with NULL matches no row, and
    // each booking would then add another one.
    const TParams rowKey = {{QStringLiteral(":ISINTERNAL"), IsInternal},
                            {QStringLiteral(":PROJECTCODE"), ProjectCode},
                            {QStringLiteral(":LOCATIONCODE"), LocationCode},
                            {QStringLiteral(":ITEMCODE"), TMyTables::TextParam(ItemCode)},
                            {QStringLiteral(":SUBCLASS"), TMyTables::TextParam(SubClass)},
                            {QStringLiteral(":UNIT"), Unit}};
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT IINDEX, QTY FROM STOCK WHERE ISINTERNAL = :ISINTERNAL "
                                "AND PROJECTCODE = :PROJECTCODE AND LOCATIONCODE = :LOCATIONCODE "
                                "AND ITEMCODE = :ITEMCODE AND SUBCLASS = :SUBCLASS AND UNIT = :UNIT"),
                 rowKey, error))
        return false;
    // A key of -1 stands for "no such row"; the quantity then stays 0, and the log line of a new
    // row starts from 0.
    int key = -1;
    double current = 0;
    if (q.next()) {
        key = TDatabase::Int(q.value(0), -1);
        current = TDatabase::Float(q.value(1), 0);
    }
    // Closes the read cursor before the row it came from is written.
    q.finish();
    if (key >= 0) {
        // Added to the stored quantity, so that a change booked meanwhile by
        // another workstation is not overwritten.
        if (!db.Exec(QStringLiteral("UPDATE STOCK SET QTY = QTY + :CHANGE WHERE IINDEX = :KEY"),
                     {{QStringLiteral(":CHANGE"), change}, {kKey, key}}, error))
            return false;
    } else {
        // A new row starts with the change itself as its quantity, which is negative when stock is
        // taken from a place that had no row yet.
        TParams p = rowKey;
        p.emplace_back(QStringLiteral(":QTY"), change);
        if (!TMyTables::InsertWithNewKey(db, QStringLiteral("STOCK"), QStringLiteral("IINDEX"),
                                         QStringLiteral("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, "
                                                        "LOCATIONCODE, ITEMCODE, SUBCLASS, QTY, UNIT) VALUES (:KEY, "
                                                        ":ISINTERNAL, :PROJECTCODE, :LOCATIONCODE, :ITEMCODE, "
                                                        ":SUBCLASS, :QTY, :UNIT)"),
                                         p, &key, error))
            return false;
    }
    if (change == 0) return true;
    // NEWQTY holds the signed change and OLDQTY the quantity read before the update: taking 3 from
    // a stock of 10 is logged as 10 and -3.
    return db.Exec(QStringLiteral("INSERT INTO STCGLOG (STOCKINDEX, OLDQTY, NEWQTY, UNIT, BASETYPE, WRITER) "
                                  "VALUES (:STOCKINDEX, :OLDQTY, :NEWQTY, :UNIT, :BASETYPE, :WRITER)"),
                   {{QStringLiteral(":STOCKINDEX"), key},
                    {QStringLiteral(":OLDQTY"), current},
                    {QStringLiteral(":NEWQTY"), change},
                    {QStringLiteral(":UNIT"), Unit},
                    {QStringLiteral(":BASETYPE"), TMyTables::TextParam(BaseType)},
                    {QStringLiteral(":WRITER"), TMyTables::TextParam(My->curUserID)}},
                   error);
}

// Books the difference between what a document said before and what it says now. With an unchanged
// place that is one change, with a changed place the old quantity is taken out there and the new
// one added here. True also covers the cases in which there was nothing to book.
bool TMyStock::SetStock(const QString& ProjectCode, const QString& LocationCode, const QString& ItemCode,
                        const QString& SubClass, const QString& QtyUnit, double Qty, const QString& BaseType,
                        int IsInternal, const QString& OldProjectCode, const QString& OldLocationCode,
                        const QString& OldUnit, double OldQty, QString* error) const
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;

    // Both places are compared in the form they are stored in, so that a
    // document moved to another place always takes its quantity along.
    const QString project = OrZero(ProjectCode), location = OrZero(LocationCode), unit = OrDefaultUnit(QtyUnit);
    // The old place counts as not given only when all three texts are empty. If just the old
    // location is given, the empty old project means project "0" and not the new project.
    const bool noOldPlace = OldProjectCode.isEmpty() && OldLocationCode.isEmpty() && OldUnit.isEmpty();
    const QString oldProject = noOldPlace ? project : OrZero(OldProjectCode);
    const QString oldLocation = noOldPlace ? location : OrZero(OldLocationCode);
    const QString oldUnit = noOldPlace ? unit : OrDefaultUnit(OldUnit);
    const bool samePlace = oldProject == project && oldLocation == location && oldUnit == unit;
    // Saving an unchanged document ends here, before the item is looked up or a transaction is
    // opened.
    if (samePlace && Qty == OldQty) return true;

    // Only items below type 99 keep stock.
    QString e;
    // COALESCE turns a missing type into 0, so a known item always yields a number and a null
    // result can only mean an unknown code.
    const QVariant type = db->Scalar(QStringLiteral("SELECT COALESCE(TYPE, 0) FROM ITEM WHERE CODE = :CODE"),
                                     {{QStringLiteral(":CODE"), TMyTables::TextParam(ItemCode)}}, &e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    // Reported as success, so that documents with items that keep no stock can still be saved.
    if (type.isNull() || TDatabase::Int(type, 0) >= 99) return true;

    // An unset subclass becomes an empty text, the form in which BookStock searches for it and
    // stores it.
    const QString subClass = SubClass.isNull() ? QString("") : SubClass;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // Raising a document from 5 to 8 books +3 as one change. Qty and OldQty differ at this point,
    // so the change is not zero.
    if (samePlace) {
        if (!BookStock(*db, IsInternal, project, location, ItemCode, subClass, unit, Qty - OldQty, BaseType, error))
            return false;
    } else {
        // Moving 5 from one location and entering 8 at another books -5 there and +8 here, each
        // with its own log line. A zero side is skipped so that it creates no row, and the shared
        // transaction keeps a move from being half done.
        if (OldQty != 0
            && !BookStock(*db, IsInternal, oldProject, oldLocation, ItemCode, subClass, oldUnit, -OldQty, BaseType,
                          error))
            return false;
        if (Qty != 0 && !BookStock(*db, IsInternal, project, location, ItemCode, subClass, unit, Qty, BaseType, error))
            return false;
    }
    return tx.Commit(error);
}

// ---- extra fields -----------------------------------------------------------------

QString TMyStock::MoreItems(int WorkType, const QString& Code) const
{
    // The window is optional and may be unset. It has to run before the values are read, so that
    // the returned text holds what was entered there.
    if (TServices::MoreItems) TServices::MoreItems(WorkType, Code);
    return GetMoreItems(WorkType, Code);
}

QString TMyStock::GetMoreItems(int WorkType, const QString& WorkCode, QString* error) const
{
    return TMoreItemsData::ValuesText(WorkType, WorkCode, error);
}

bool TMyStock::DeleteMoreItems(int WorkType, const QString& Code, QString* error) const
{
    return TMoreItemsData::DeleteRecordValues(WorkType, Code, error);
}

// Loads the values before touching the grid, so a failed load leaves the grid as it was. Columns 0
// and 1 carry the keys that SaveMoreItem and FillMoreItems read back, so their positions must not
// change.
bool TMyStock::DrawGridMoreItem(TStringGrid* GridMore, int WorkType, const QString& WorkCode, QString* error) const
{
    std::vector<TMoreItemRow> rows;
    if (!TMoreItemsData::Load(WorkType, WorkCode, rows, error)) return false;
    GridMore->BeginUpdate();
    // No column is fixed while the counts change; the first three are fixed at the end, once four
    // columns exist.
    GridMore->SetFixedCols(0);
    GridMore->SetFixedRows(0);
    GridMore->SetColCount(4);
    // At least one row is kept. Without any fields it is blank, and SaveMoreItem passes over it
    // because its field column holds no number.
    GridMore->SetRowCount(std::max<int>(1, int(rows.size())));
    GridMore->ClearRow(0);
    int widest = 50;
    const QFontMetrics fm(GridMore->font());
    for (int r = 0; r < int(rows.size()); ++r) {
        GridMore->SetRows(r, {QString::number(rows[r].valueKey), QString::number(rows[r].field), rows[r].subject,
                              rows[r].value});
        widest = std::max(widest, fm.horizontalAdvance(rows[r].subject));
    }
    GridMore->SetColWidths(0, -1);
    GridMore->SetColWidths(1, -1);
    GridMore->SetColWidths(2, widest + 20);
    // The value column takes the rest of the width: in a grid 400 wide with the longest subject at
    // 80, column 2 gets 100 and this one 275. It does not go below 50.
    GridMore->SetColWidths(3, std::max(50, GridMore->width() - GridMore->ColWidths(2) - 25));
    // Only the value column is edited.
    GridMore->SetFixedCols(3);
    GridMore->EndUpdate();
    return true;
}

// Gathers the rows that name a field, saves them in one call and then writes their value keys back
// into the grid.
bool TMyStock::SaveMoreItem(TStringGrid* GridMore, const QString& WorkCode, QString* error) const
{
    // Without a code there is no record to attach values to; this returns false without setting
    // error.
    if (WorkCode.trimmed().isEmpty()) return false;
    std::vector<TMoreItemRow> rows;
    // Holds the grid row of each collected entry. Rows can be skipped below, so an index into rows
    // is not the same as a grid row.
    std::vector<int> gridRows;
    for (int r = GridMore->FixedRows(); r < GridMore->RowCount(); ++r) {
        bool ok = false;
        TMoreItemRow row;
        row.field = GridMore->Cells(1, r).trimmed().toInt(&ok);
        if (!ok || row.field < 0) continue;
        row.valueKey = GridMore->Cells(0, r).trimmed().toInt(&ok);
        // -1 marks a field that has no stored value yet; the key it gets is written back after the
        // save.
        if (!ok) row.valueKey = -1;
        row.subject = GridMore->Cells(2, r);
        row.value = GridMore->Cells(3, r);
        rows.push_back(row);
        gridRows.push_back(r);
    }
    // The fields' work type does not matter when only values are saved.
    if (!TMoreItemsData::Save(0, WorkCode, rows, false, error)) return false;
    for (size_t i = 0; i < rows.size(); ++i) GridMore->SetCells(0, gridRows[i], QString::number(rows[i].valueKey));
    return true;
}

// Places the combo over the value cell and offers the values in use for that field. False means
// that the values could not be read; a row out of range, a row without a field or a field without
// values gives true and does not show the combo.
bool TMyStock::FillMoreItems(TStringGrid* GridMore, QComboBox* EditMore, int WorkType, int ARow, QString* error) const
{
    if (ARow < 0 || ARow >= GridMore->RowCount() || GridMore->ColCount() < 1) return true;
    const int valueCol = GridMore->ColCount() - 1;
    QRect cell = GridMore->CellRect(valueCol, ARow);
    // CellRect counts from the grid's viewport and the combo is placed within its parent, so the
    // corner has to be converted. Qt's mapTo requires that parent to be an ancestor of the
    // viewport.
    const QPoint topLeft = GridMore->viewport()->mapTo(EditMore->parentWidget() ? EditMore->parentWidget()
                                                                               : GridMore->window(),
                                                       cell.topLeft());
    EditMore->setGeometry(QRect(topLeft, cell.size()));
    EditMore->clear();
    bool ok = false;
    const int field = GridMore->Cells(1, ARow).trimmed().toInt(&ok);
    if (!ok || field < 0) return true;
    QStringList values;
    bool many = false;
    // A field with many different values is typed, not picked.
    if (!TMoreItemsData::UsedValues(WorkType, field, QString(), QString(), 30, values, &many, error)) return false;
    if (many) return true;
    EditMore->addItems(values);
    if (EditMore->count() == 0) return true;
    // An editable combo shows the cell's text even when it is not in the list; otherwise the
    // matching entry is chosen, and the first one if there is no match.
    if (EditMore->isEditable()) EditMore->setEditText(GridMore->Cells(valueCol, ARow));
    else EditMore->setCurrentIndex(std::max(0, EditMore->findText(GridMore->Cells(valueCol, ARow))));
    EditMore->show();
    EditMore->raise();
    EditMore->setFocus();
    return true;
}

// ---- document-type maps ---------------------------------------------------------------

QString TMyStock::GetDisplayBC_Type(const QString& BC_Type)
{
    // The comparison is exact, underscore and capitals included. PC_ and PM_ share one label, as
    // do SL_ and SM_; an unknown prefix gives an empty text.
    static const std::pair<const char*, const char*> map[] = {
        {"PR_", "PURCHASEREQUEST"}, {"PO_", "PURCHASEORDER"}, {"PC_", "PURCHASE"}, {"PM_", "PURCHASE"},
        {"QT_", "QUOTATION"},       {"SO_", "SALESORDER"},    {"SL_", "SALES"},    {"SM_", "SALES"},
        {"BO_", "PARTLIST"},        {"WO_", "WORKORDER"},     {"WK_", "WORK"},     {"PT_", "PRODUCTS"},
        {"MT_", "MATERIALS"},       {"HD_", "HANDLINGDEFECT"}, {"LT_", "LOCATETRAN"}};
    for (const auto& m : map)
        if (BC_Type == QLatin1String(m.first))
            return My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QString::fromLatin1(m.second));
    return QString();
}

// A head table and its line table give the same number: PURCHASE and PURCHASEDETAIL are both 4.
// The way back is therefore not exact, since GetTblNameAsBTType turns 4 into PURCHASEDETAIL. Names
// are compared in upper case, and unknown ones give -1.
int TMyStock::GetBTTypeAsTblName(const QString& sTblName)
{
    static const std::pair<const char*, int> map[] = {
        {"PURCHASEREQUEST", 2}, {"PRDETAIL", 2},  {"PURCHASEORDER", 3},    {"PODETAIL", 3},
        {"PURCHASE", 4},        {"PURCHASEDETAIL", 4}, {"QUOTATION", 5},   {"QUOTATIONDETAIL", 5},
        {"SALESORDER", 6},      {"SODETAIL", 6},  {"SALES", 7},            {"SALESDETAIL", 7},
        {"WORKORDER", 8},       {"WODETAIL", 8},  {"WORK", 9},             {"PRODUCTS", 9},
        {"MATERIALS", 9},       {"LOCATETRAN", 11}, {"LOCATETRANDETAIL", 11}, {"ACCSTATEMENT", 14}};
    for (const auto& m : map)
        if (sTblName == QLatin1String(m.first)) return m.second;
    return -1;
}

// Names the table that holds the lines of a document type; for 14 it is the same table that
// GetMTblNameAsBTType returns. An unknown number gives an empty text.
QString TMyStock::GetTblNameAsBTType(int BT_Code)
{
    switch (BT_Code) {
    case 2: return QStringLiteral("PRDETAIL");
    case 3: return QStringLiteral("PODETAIL");
    case 4: return QStringLiteral("PURCHASEDETAIL");
    case 5: return QStringLiteral("QUOTATIONDETAIL");
    case 6: return QStringLiteral("SODETAIL");
    case 7: return QStringLiteral("SALESDETAIL");
    case 8: return QStringLiteral("WODETAIL");
    case 9: return QStringLiteral("PRODUCTS");
    case 10: return QStringLiteral("MATERIALS");
    case 11: return QStringLiteral("LOCATETRANDETAIL");
    case 14: return QStringLiteral("ACCSTATEMENT");
    default: return QString();
    }
}

// Names the head table. Types 9 and 10 both lead to WORK, because PRODUCTS and MATERIALS are two
// sets of lines under the same head.
QString TMyStock::GetMTblNameAsBTType(int BT_Code)
{
    switch (BT_Code) {
    case 2: return QStringLiteral("PURCHASEREQUEST");
    case 3: return QStringLiteral("PURCHASEORDER");
    case 4: return QStringLiteral("PURCHASE");
    case 5: return QStringLiteral("QUOTATION");
    case 6: return QStringLiteral("SALESORDER");
    case 7: return QStringLiteral("SALES");
    case 8: return QStringLiteral("WORKORDER");
    case 9:
    case 10: return QStringLiteral("WORK");
    case 11: return QStringLiteral("LOCATETRAN");
    case 14: return QStringLiteral("ACCSTATEMENT");
    default: return QString();
    }
}

// Names the column that holds the document's code. Numbers without a case give an empty text, so
// test the result before building a statement with it.
QString TMyStock::GetCodeNameAsBTType(int BT_Code)
{
    switch (BT_Code) {
    case 2: return QStringLiteral("PRCODE");
    case 3: return QStringLiteral("POCODE");
    case 4: return QStringLiteral("PURCHASECODE");
    case 5: return QStringLiteral("QUOTATIONCODE");
    case 6: return QStringLiteral("SOCODE");
    case 7: return QStringLiteral("SALESCODE");
    case 8: return QStringLiteral("WOCODE");
    case 9:
    case 10: return QStringLiteral("WORKCODE");
    default: return QString();
    }
}

void TMyStock::WorkByEditer(QPlainTextEdit* srcMemo)
{
    // Without an editor installed the call does nothing and the memo keeps its text.
    if (TServices::EditMemo) TServices::EditMemo(srcMemo);
}
