// The search texts of the main window's lists (see KeptLists.h), with the
// triggers that keep them: each save of a record rewrites its own kept row;
// a save of a customer, an item, a receipt or a request that changes a
// searched column rewrites the rows of its own records only.
#include "core/db/KeptLists.h"
#include "core/db/KeptTables.h"

namespace {
// How a list's kept text is made from the records.
// The longest text of a record (every searched column at its longest, in characters).
constexpr int kLongestText = 2000;

struct TTextSource
{
    QString table, key;
    QString keyExpr;                  // the listed record's key
    QString keyType;                  // its type
    // Further kept columns and their expressions (a status to filter by, a
    // number a trigger finds rows by).
    std::vector<std::pair<QString, QString>> extras;
    QString from;                     // the records with their lookups
    QString where;                    // the records the list shows rows of ("" for all)
    QStringList columns;              // searched columns, in the text's order
};

QString TextExpr(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("COALESCE(%1, '')").arg(c);
    // The engine's own upper case: the same as CONTAINING compares with.
    return QStringLiteral("UPPER(") + parts.join(QStringLiteral(" || ASCII_CHAR(1) || ")) + QLatin1Char(')');
}

// The variables the statements below read each record's row into.
QString Declarations(const TTextSource& s)
{
    QString text = QStringLiteral("DECLARE KV %1; DECLARE KT VARCHAR(%2) CHARACTER SET UTF8; ")
                       .arg(s.keyType)
                       .arg(kLongestText);
    for (size_t i = 0; i < s.extras.size(); ++i) text += QStringLiteral("DECLARE KX%1 INTEGER; ").arg(i);
    return text;
}

// For each record that meets the condition: its key, extras and text read
// once into the variables, then written by the statement (which reads the
// text as the plain column when it fits, else as the blob).
QString Loop(const TTextSource& s, const QString& condition, bool insertOnly)
{
    QStringList where;
    if (!s.where.isEmpty()) where << s.where;
    if (!condition.isEmpty()) where << condition;
    QString exprs, into, columns, values;
    for (size_t i = 0; i < s.extras.size(); ++i) {
        exprs += s.extras[i].second + QStringLiteral(", ");
        into += QStringLiteral(":KX%1, ").arg(i);
        columns += s.extras[i].first + QStringLiteral(", ");
        values += QStringLiteral(":KX%1, ").arg(i);
    }
    return QStringLiteral("FOR SELECT %1, %2%3 FROM %4%5 INTO :KV, %6:KT DO %7 %8 (%9, %10TXT, LONGTXT) "
                          "VALUES (:KV, %11IIF(OCTET_LENGTH(:KT) <= %12, :KT, NULL), "
                          "IIF(OCTET_LENGTH(:KT) > %12, :KT, NULL))%13;")
        .arg(s.keyExpr, exprs, TextExpr(s.columns), s.from,
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), into,
             insertOnly ? QStringLiteral("INSERT INTO") : QStringLiteral("UPDATE OR INSERT INTO"), s.table, s.key,
             columns, values)
        .arg(TKeptListText::ShortBytes)
        .arg(insertOnly ? QString() : QStringLiteral(" MATCHING (%1)").arg(s.key));
}

QString Fill(const TTextSource& s)
{
    return QStringLiteral("EXECUTE BLOCK AS ") + Declarations(s) + QStringLiteral("BEGIN ") + Loop(s, QString(), true) +
           QStringLiteral(" END");
}

// Writes the kept rows of the records that meet the condition anew.
QString Refresh(const TTextSource& s, const QString& condition)
{
    return Loop(s, condition, false);
}

// "OLD.a IS DISTINCT FROM NEW.a OR ..."
QString Changed(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(c);
    return parts.join(QStringLiteral(" OR "));
}

QString Trigger(const QString& name, const QString& table, const QString& declare, const QString& body)
{
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90 AS %3BEGIN %4 END")
        .arg(name, table, declare, body);
}

// A trigger on the table the list reads its rows from: the record's own row.
// leaves: the condition under which an updated record's row leaves the list.
QString OwnTrigger(const TTextSource& s, const QString& table, const QString& code, const QString& listCode,
                   const QStringList& columns, const QString& leaves = QString())
{
    QString body = QStringLiteral("IF (DELETING OR (UPDATING AND OLD.%1 IS DISTINCT FROM NEW.%1)) THEN "
                                  "DELETE FROM %2 WHERE %3 = OLD.%1; "
                                  "IF (INSERTING OR (UPDATING AND (%4))) THEN %5")
                       .arg(code, s.table, s.key, Changed(columns), Refresh(s, listCode + QStringLiteral(" = NEW.") + code));
    if (!leaves.isEmpty())
        body += QStringLiteral(" IF (UPDATING AND %1) THEN DELETE FROM %2 WHERE %3 = NEW.%4;").arg(leaves, s.table, s.key, code);
    return Trigger(s.table + QLatin1Char('_') + table, table, Declarations(s), body);
}

// A trigger on a looked-up table: the rows of its records, before and after
// the save (a code that changes leaves the records of the old code without
// it). condition names the looked-up row's code as :CODE.
QString LookupTrigger(const TTextSource& s, const QString& table, const QString& code, const QStringList& columns,
                      const QString& refresh)
{
    return Trigger(s.table + QLatin1Char('_') + table, table,
                   Declarations(s) + QStringLiteral("DECLARE CODE VARCHAR(40); DECLARE VIA VARCHAR(40); "),
                   QStringLiteral("IF (UPDATING AND NOT (%1)) THEN EXIT; "
                                  "IF (NOT INSERTING) THEN BEGIN CODE = OLD.%2; %3 END "
                                  "IF (NOT DELETING AND (INSERTING OR OLD.%2 IS DISTINCT FROM NEW.%2)) THEN "
                                  "BEGIN CODE = NEW.%2; %3 END")
                       .arg(Changed(columns), code, refresh));
}

// The looked-up row's records are found through the keys of a table in between.
QString Through(const QString& select, const QString& refresh)
{
    return QStringLiteral("FOR %1 INTO :VIA DO BEGIN %2 END").arg(select, refresh);
}

const TTextSource& InstallSource()
{
    static const TTextSource s = [] {
        const TKeptListText& t = TKeptListText::Installs();
        return TTextSource{t.table, t.key, QStringLiteral("I.CODE"), QStringLiteral("VARCHAR(30)"), {},
                           QStringLiteral("INSTALLINF I LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE "
                                          "LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE"),
                           QString(), t.columns};
    }();
    return s;
}

const TTextSource& StockSource()
{
    static const TTextSource s = [] {
        const TKeptListText& t = TKeptListText::Stock();
        return TTextSource{t.table, t.key, QStringLiteral("J.IINDEX"), QStringLiteral("INTEGER"), {},
                           QStringLiteral("SERIALJOIN J LEFT JOIN SERIALINFO D ON D.SERIALNO = J.SERIALNO "
                                          "LEFT JOIN WAREHOUSE W ON W.CODE = SUBSTRING(J.BCCODE FROM 4) "
                                          "LEFT JOIN ITEM I ON I.CODE = W.ITEMCODE "
                                          "LEFT JOIN CUSTOMER C ON C.CODE = W.CUSTOMERCODE"),
                           QStringLiteral("J.BCCODE STARTING WITH 'WH_'"), t.columns};
    }();
    return s;
}

const TTextSource& MaintenanceSource()
{
    static const TTextSource s = [] {
        const TKeptListText& t = TKeptListText::Maintenance();
        return TTextSource{t.table, t.key, QStringLiteral("M.CODE"), QStringLiteral("VARCHAR(30)"),
                           {{QStringLiteral("STATUS"), QStringLiteral("M.STATUS")},
                            {QStringLiteral("RECEPTIONNO"), QStringLiteral("M.RECEPTIONNO")}},
                           QStringLiteral("MAINTENANCE M LEFT JOIN RECEPT R ON R.IINDEX = M.RECEPTIONNO "
                                          "LEFT JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE "
                                          "LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE "
                                          "LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE"),
                           QString(), t.columns};
    }();
    return s;
}

QString TextColumns()
{
    return QStringLiteral("TXT VARCHAR(%1) CHARACTER SET NONE, LONGTXT BLOB SUB_TYPE TEXT CHARACTER SET NONE")
        .arg(TKeptListText::ShortBytes);
}

TKeptTable InstallTable()
{
    const TTextSource& s = InstallSource();
    return {s.table,
            {QStringLiteral("CREATE TABLE %1 (CODE VARCHAR(30) NOT NULL PRIMARY KEY, %2)").arg(s.table, TextColumns()),
             OwnTrigger(s, QStringLiteral("INSTALLINF"), QStringLiteral("CODE"), QStringLiteral("I.CODE"),
                        {"CODE", "CUSTOMERCODE", "ITEMCODE", "SERIALNO", "ITYPE", "SETUPLC", "INAME", "CLIENTSN"}),
             LookupTrigger(s, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"), {"CODE", "GROUP1", "NAME", "ADDRESS"},
                           Refresh(s, QStringLiteral("I.CUSTOMERCODE = :CODE"))),
             LookupTrigger(s, QStringLiteral("ITEM"), QStringLiteral("CODE"),
                           {"CODE", "NAME", "BARCODE", "DESCRIPTION", "VENDOR"},
                           Refresh(s, QStringLiteral("I.ITEMCODE = :CODE")))},
            {Fill(s)}};
}

TKeptTable StockTable()
{
    const TTextSource& s = StockSource();
    // A receipt's serial links carry its code behind "WH_".
    const QString byReceipt = Refresh(s, QStringLiteral("J.BCCODE = 'WH_' || :VIA"));
    return {s.table,
            {QStringLiteral("CREATE TABLE %1 (IINDEX INTEGER NOT NULL PRIMARY KEY, %2)").arg(s.table, TextColumns()),
             // A link that no longer names a receipt leaves the list.
             OwnTrigger(s, QStringLiteral("SERIALJOIN"), QStringLiteral("IINDEX"), QStringLiteral("J.IINDEX"),
                        {"IINDEX", "BCCODE", "SERIALNO"}, QStringLiteral("NEW.BCCODE NOT STARTING WITH 'WH_'")),
             LookupTrigger(s, QStringLiteral("SERIALINFO"), QStringLiteral("SERIALNO"), {"SERIALNO", "REMARK"},
                           Refresh(s, QStringLiteral("J.SERIALNO = :CODE"))),
             LookupTrigger(s, QStringLiteral("WAREHOUSE"), QStringLiteral("CODE"),
                           {"CODE", "ITEMCODE", "STAFFNAME", "CUSTOMERCODE", "LOCATIONCODE"},
                           Refresh(s, QStringLiteral("J.BCCODE = 'WH_' || :CODE"))),
             LookupTrigger(s, QStringLiteral("ITEM"), QStringLiteral("CODE"), {"CODE", "NAME", "CATEGORY"},
                           Through(QStringLiteral("SELECT CODE FROM WAREHOUSE WHERE ITEMCODE = :CODE"), byReceipt)),
             LookupTrigger(s, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"), {"CODE", "NAME"},
                           Through(QStringLiteral("SELECT CODE FROM WAREHOUSE WHERE CUSTOMERCODE = :CODE"), byReceipt))},
            {Fill(s)}};
}

TKeptTable MaintenanceTable()
{
    const TTextSource& s = MaintenanceSource();
    const QString byInstall = Refresh(s, QStringLiteral("M.INSTALLCODE = :VIA"));
    return {s.table,
            {QStringLiteral("CREATE TABLE %1 (CODE VARCHAR(30) NOT NULL PRIMARY KEY, STATUS INTEGER, "
                            "RECEPTIONNO INTEGER, %2)")
                 .arg(s.table, TextColumns()),
             QStringLiteral("CREATE INDEX %1_S ON %1 (STATUS)").arg(s.table),
             // The records of a request: the records' own request number has no index.
             QStringLiteral("CREATE INDEX %1_R ON %1 (RECEPTIONNO)").arg(s.table),
             OwnTrigger(s, QStringLiteral("MAINTENANCE"), QStringLiteral("CODE"), QStringLiteral("M.CODE"),
                        {"CODE", "STATUS", "RECEPTIONNO", "INSTALLCODE", "JOBTYPE", "USERNAME", "WORKERNAME",
                         "ERRORCODE", "JOBTITLE"}),
             LookupTrigger(s, QStringLiteral("RECEPT"), QStringLiteral("IINDEX"), {"IINDEX", "RNAME"},
                           Through(QStringLiteral("SELECT CODE FROM %1 WHERE RECEPTIONNO = :CODE").arg(s.table),
                                   Refresh(s, QStringLiteral("M.CODE = :VIA")))),
             LookupTrigger(s, QStringLiteral("INSTALLINF"), QStringLiteral("CODE"), {"CODE", "CUSTOMERCODE", "ITEMCODE"},
                           Refresh(s, QStringLiteral("M.INSTALLCODE = :CODE"))),
             LookupTrigger(s, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"), {"CODE", "NAME"},
                           Through(QStringLiteral("SELECT CODE FROM INSTALLINF WHERE CUSTOMERCODE = :CODE"), byInstall)),
             LookupTrigger(s, QStringLiteral("ITEM"), QStringLiteral("CODE"), {"CODE", "NAME", "CATEGORY"},
                           Through(QStringLiteral("SELECT CODE FROM INSTALLINF WHERE ITEMCODE = :CODE"), byInstall))},
            {Fill(s)}};
}
}

const TKeptListText& TKeptListText::Installs()
{
    static const TKeptListText t{QStringLiteral("KEPT$INSTALLTEXT"), QStringLiteral("CODE"), QStringLiteral("I.CODE"),
                                 QString(),
                                 {"I.CODE", "C.GROUP1", "I.CUSTOMERCODE", "C.NAME", "C.ADDRESS", "I.ITEMCODE", "E.NAME",
                                  "E.BARCODE", "E.DESCRIPTION", "I.SERIALNO", "I.ITYPE", "I.SETUPLC", "E.VENDOR",
                                  "I.INAME", "I.CLIENTSN"}};
    return t;
}

const TKeptListText& TKeptListText::Stock()
{
    static const TKeptListText t{QStringLiteral("KEPT$STOCKTEXT"), QStringLiteral("IINDEX"), QStringLiteral("J.IINDEX"),
                                 QString(),
                                 {"D.SERIALNO", "W.CODE", "I.CATEGORY", "W.ITEMCODE", "I.NAME", "W.STAFFNAME", "C.NAME",
                                  "W.LOCATIONCODE", "D.REMARK"}};
    return t;
}

const TKeptListText& TKeptListText::Maintenance()
{
    static const TKeptListText t{QStringLiteral("KEPT$ASTEXT"), QStringLiteral("CODE"), QStringLiteral("M.CODE"),
                                 QStringLiteral("STATUS"),
                                 {"M.JOBTYPE", "M.USERNAME", "M.WORKERNAME", "R.RNAME", "C.NAME", "E.CATEGORY",
                                  "I.ITEMCODE", "E.NAME", "M.ERRORCODE", "M.JOBTITLE"}};
    return t;
}

bool TKeptListText::Answers(const QStringList& words)
{
    for (const QString& w : words)
        if (w.contains(Separator()) || w.size() > LongestWord) return false;
    return !words.isEmpty();
}

QString TKeptListText::AnyWord(const QStringList& words, TParams& params, int& n, const QString& prefix)
{
    QStringList parts;
    for (const QString& w : words) {
        const QString p = prefix + QString::number(n++);
        // The word upper-cased by the engine, as its bytes: the kept text is
        // upper case already, so a plain byte comparison is the caseless one.
        const QString upper = QStringLiteral("CAST(UPPER(CAST(%1 AS VARCHAR(%2) CHARACTER SET UTF8)) AS VARCHAR(%3) "
                                             "CHARACTER SET NONE)")
                                  .arg(p)
                                  .arg(LongestWord)
                                  .arg(4 * LongestWord);
        parts << QStringLiteral("K.TXT CONTAINING %1 OR (K.TXT IS NULL AND K.LONGTXT CONTAINING %1)").arg(upper);
        params.push_back({p, w});
    }
    return parts.join(QStringLiteral(" OR "));
}

std::vector<TKeptTable> ListsKeptTables()
{
    return {InstallTable(), StockTable(), MaintenanceTable()};
}
