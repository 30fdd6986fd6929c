/*
 * Lists, restores and finally removes customers, equipment and items that are marked deleted by
 * STATUS 0. Restoring and purging both bring the given codes to their stored form first, then
 * handle the whole list in one transaction, so one failing code stops the commit for all of them.
 * Purging also needs the administrator's right and clears the dependent rows before the master
 * row.
 */
#include "masterdata/UndeleteData.h"

#include "core/db/Database.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/ItemData.h"

namespace {

bool IsCustomerKind(int workType)
{
    return workType == TUndeleteKind::Customers;
}

// Doubled ampersands are reduced first, so "A&&B" and "A&B" give one code. Duplicates are dropped
// after normalising; in a purge the second pass over a code would find its row gone and fail the
// whole run.
QStringList NormalCodes(int workType, const QStringList& codes)
{
    QStringList out;
    for (QString c : codes) {
        c.replace(QLatin1String("&&"), QLatin1String("&"));
        c = IsCustomerKind(workType) ? NormalCustomerCode(c) : NormalItemCode(c);
        if (!c.isEmpty() && !out.contains(c)) out << c;
    }
    return out;
}

// Without My the text is empty, so the functions below can still report failure by their result.
QString Msg(int key)
{
    return My ? My->msgs[key] : QString();
}

bool IsAdmin()
{
    return TMyRights::IsAdmin();
}

} // namespace

QString UndeleteLabelTable(int workType)
{
    switch (workType) {
    case TUndeleteKind::Equipment: return QStringLiteral("EQUIPMENT");
    case TUndeleteKind::Items: return QStringLiteral("ITEM");
    default: return QStringLiteral("CUSTOMER");
    }
}

// These names are also the aliases of the code column in SelectDeletedRows; change both together.
QString UndeleteCodeField(int workType)
{
    switch (workType) {
    case TUndeleteKind::Equipment: return QStringLiteral("EQUIPMENTCODE");
    case TUndeleteKind::Items: return QStringLiteral("ITEMCODE");
    default: return QStringLiteral("CUSTOMERCODE");
    }
}

bool SelectDeletedRows(QSqlQuery& rows, int workType, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QString sql;
    switch (workType) {
    case TUndeleteKind::Equipment:
        sql = QStringLiteral("SELECT CAST('' AS VARCHAR(1)) SEL, CODE EQUIPMENTCODE, NAME EQUIPMENTNAME, DESCRIPTION "
                             "FROM ITEM WHERE STATUS = 0 AND TYPE = 50 ORDER BY CODE");
        break;
    case TUndeleteKind::Items:
        sql = QStringLiteral("SELECT CAST('' AS VARCHAR(1)) SEL, CODE ITEMCODE, NAME ITEMNAME, DESCRIPTION "
                             "FROM ITEM WHERE STATUS = 0 AND TYPE <> 50 ORDER BY CODE");
        break;
    default:
        sql = QStringLiteral("SELECT CAST('' AS VARCHAR(1)) SEL, CODE CUSTOMERCODE, NAME CUSTOMER, PHONE "
                             "FROM CUSTOMER WHERE STATUS = 0 ORDER BY CODE");
        break;
    }
    rows = db->NewQuery();
    return db->Exec(rows, sql, {}, error);
}

bool RestoreDeleted(int workType, const QStringList& codes, QString* error)
{
    const QStringList normal = NormalCodes(workType, codes);
    if (normal.isEmpty()) return TDatabase::Fail(error, Msg(TSharedMsg::NoSelect));
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    const QString sql = IsCustomerKind(workType) ? QStringLiteral("UPDATE CUSTOMER SET STATUS = 1 WHERE CODE = :Code")
                                                 : QStringLiteral("UPDATE ITEM SET STATUS = 1 WHERE CODE = :Code");
    for (const QString& c : normal) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, sql, {{QStringLiteral(":Code"), c}}, error)) return false;
        // No row updated means the code does not exist. Returning before Commit also leaves the
        // codes already handled in this loop unrestored.
        if (q.numRowsAffected() <= 0) return TDatabase::Fail(error, Msg(TSharedMsg::FailDataOpen) + QStringLiteral(": ") + c);
    }
    return tx.Commit(error);
}

bool PurgeDeleted(int workType, const QStringList& codes, QString* error)
{
    if (!IsAdmin()) return TDatabase::Fail(error, (My ? My->curUserID : QString()) + QStringLiteral(" : ") + Msg(TSharedMsg::NoAuthDelete));
    const QStringList normal = NormalCodes(workType, codes);
    if (normal.isEmpty()) return TDatabase::Fail(error, Msg(TSharedMsg::NoSelect));
    const bool customers = IsCustomerKind(workType);
    // Compared after normalising, so another spelling of the own company's code is caught too. The
    // whole request is refused, not just that code.
    if (customers && normal.contains(OwnCompanyCode())) return TDatabase::Fail(error, Msg(TSharedMsg::notDeleteable));
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    const QString fail = QStringLiteral("Fail delete!!!");
    auto failed = [&](const QString& e) { return TDatabase::Fail(error, fail + QStringLiteral("\n") + e); };
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    const QString column = customers ? QStringLiteral("CUSTOMERCODE") : QStringLiteral("ITEMCODE");
    const QString master = customers ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM");
    QString e;
    // The user tables that carry the column, from the catalogue only.
    QStringList tables;
    {
        QSqlQuery q = db->NewQuery();
        // The catalogue decides which tables are cleared, so a new table with a CUSTOMERCODE or
        // ITEMCODE column is included without a change here. System tables, views, relations that
        // are not plain persistent tables and names starting with KEPT$ are left out. Catalogue
        // names are padded with blanks, hence the trimming.
        if (!db->Exec(q,
                      QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
                                     "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                     "WHERE RF.RDB$FIELD_NAME = :FIELD AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                                     "AND R.RDB$VIEW_BLR IS NULL AND R.RDB$RELATION_TYPE = 0 "
                                     "AND R.RDB$RELATION_NAME NOT STARTING WITH 'KEPT$'"),
                      {{QStringLiteral(":FIELD"), column}}, &e))
            return failed(e);
        while (q.next()) tables << TDatabase::Text(q.value(0)).trimmed();
    }
    // Table and column names cannot be bound as parameters, so they go into the statement as
    // quoted identifiers. Quoting makes them case-sensitive, which fits because the tables' names
    // come from the catalogue as stored.
    auto quoted = [](const QString& name) {
        QString n = name;
        n.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    };
    for (const QString& code : normal) {
        const TParams p = {{QStringLiteral(":Code"), code}};
        // Payments of the customer's charges point at the charges only.
        if (customers && tables.contains(QStringLiteral("ACCOUNT"))
            && !db->Exec(QStringLiteral("DELETE FROM DEPOSIT WHERE ACCIINDEX IN "
                                        "(SELECT IINDEX FROM ACCOUNT WHERE CUSTOMERCODE = :Code)"),
                         p, &e))
            return failed(e);
        // Pictures of the contacts are keyed by the contact's index.
        if (customers
            && !db->Exec(QStringLiteral("DELETE FROM PICTURE WHERE OBJTABLE = 'CUSTOMERSTAFF' AND CODE IN "
                                        "(SELECT CAST(IINDEX AS VARCHAR(30)) FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :Code)"),
                         p, &e))
            return failed(e);
        // Must come after the DEPOSIT and contact-picture deletes: those find their rows through
        // ACCOUNT and CUSTOMERSTAFF, which this loop empties for the code. With the order
        // reversed, their subqueries would return nothing and the rows would stay behind.
        for (const QString& table : tables)
            if (!db->Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :Code").arg(quoted(table), quoted(column)), p, &e))
                return failed(e);
        // PICTURE is shared by several kinds of owner, so OBJTABLE has to match as well; a
        // customer and an item may have the same code.
        TParams pm = p;
        pm.emplace_back(QStringLiteral(":OBJ"), master);
        if (!db->Exec(QStringLiteral("DELETE FROM PICTURE WHERE OBJTABLE = :OBJ AND CODE = :Code"), pm, &e)) return failed(e);
        // ITEMVALUE has the same overlap: WORKCODE alone does not tell customers from items, so
        // the values are limited to fields of work type 0 for customers and 1 for items or
        // equipment.
        TParams pw = p;
        pw.emplace_back(QStringLiteral(":WT"), customers ? 0 : 1);
        if (!db->Exec(QStringLiteral("DELETE FROM ITEMVALUE WHERE WORKCODE = :Code AND ITEMINDEX IN "
                                     "(SELECT IINDEX FROM MOREITEMS WHERE WORKTYPE = :WT)"),
                      pw, &e))
            return failed(e);
        // The master row goes last and only while its STATUS is 0. For an active or unknown code
        // the count is 0, and failing here means that the dependent rows deleted above are not
        // committed either.
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("DELETE FROM %1 WHERE CODE = :Code AND STATUS = 0").arg(master), p, &e)) return failed(e);
        if (q.numRowsAffected() <= 0) return failed(code);
    }
    if (!tx.Commit(&e)) return failed(e);
    return true;
}
