#include "core/db/KeptTables.h"
#include "core/db/SchemaTables.h"

// The table kept for the A/S history search.
//
// One row for each repair record whose installation is there, holding every
// column the search lists or filters by, the installation's, its customer's
// name and its item's already written in: the search then reads the rows of
// a period as they lie, in the order of their dates, without finding an
// installation, a customer and an item for each of them.
//
// A row is written anew by each save of its repair record and of its
// installation; a customer or item that changes its name (or its code,
// category, description) writes its names into the rows of its own repairs.
// The columns are typed as the records' own, so that whatever a record holds
// fits.

namespace {

const QString kTable = QStringLiteral("KEPT$HISTORY");

// The kept columns and the records' columns they copy: M the repair record
// (NEW in its own trigger), I its installation, C the customer, E the item.
struct TCopied
{
    const char* kept;
    const char* table;     // the record's table
    const char* column;    // the record's column
    char alias;            // M, I, C or E
};

const std::vector<TCopied>& Copied()
{
    static const std::vector<TCopied> c = {
        {"CODE", "MAINTENANCE", "CODE", 'M'},
        {"INSTALLCODE", "MAINTENANCE", "INSTALLCODE", 'M'},
        {"OCCURDATE", "MAINTENANCE", "OCCURDATE", 'M'},
        {"OCCURTIME", "MAINTENANCE", "OCCURTIME", 'M'},
        {"ENDDATE", "MAINTENANCE", "ENDDATE", 'M'},
        {"ENDTIME", "MAINTENANCE", "ENDTIME", 'M'},
        {"JOBTYPE", "MAINTENANCE", "JOBTYPE", 'M'},
        {"ITEMCODE", "MAINTENANCE", "ITEMCODE", 'M'},
        {"ERRORCODE", "MAINTENANCE", "ERRORCODE", 'M'},
        {"JOBTITLE", "MAINTENANCE", "JOBTITLE", 'M'},
        {"PRICE", "MAINTENANCE", "PRICE", 'M'},
        {"USERNAME", "MAINTENANCE", "USERNAME", 'M'},
        {"RECEPTIONNO", "MAINTENANCE", "RECEPTIONNO", 'M'},
        {"STATUS", "MAINTENANCE", "STATUS", 'M'},
        {"CUSTOMERCODE", "INSTALLINF", "CUSTOMERCODE", 'I'},
        {"IITEMCODE", "INSTALLINF", "ITEMCODE", 'I'},
        {"CURSTATUS", "INSTALLINF", "CURSTATUS", 'I'},
        {"SERIALNO", "INSTALLINF", "SERIALNO", 'I'},
        {"INSTALLDATE", "INSTALLINF", "INSTALLDATE", 'I'},
        {"SETUPLC", "INSTALLINF", "SETUPLC", 'I'},
        {"CUSTOMERNAME", "CUSTOMER", "NAME", 'C'},
        {"EQUIPMENTCODE", "ITEM", "CODE", 'E'},
        {"CATEGORY", "ITEM", "CATEGORY", 'E'},
        {"ITEMNAME", "ITEM", "NAME", 'E'},
        {"DESCRIPTION", "ITEM", "DESCRIPTION", 'E'},
    };
    return c;
}

// The record column's type as the schema makes it.
QString TypeOf(const TCopied& c)
{
    const TSchemaTable* table = TSchemaTables::FindTable(QString::fromLatin1(c.table));
    if (table)
        for (const TSchemaColumn& col : table->columns)
            if (TSchemaTables::CatalogName(col.name) == QLatin1String(c.column)) return QString::fromLatin1(col.type);
    return QString();
}

QString KeptColumns()
{
    QStringList names;
    for (const TCopied& c : Copied()) names << QString::fromLatin1(c.kept);
    return names.join(QStringLiteral(", "));
}

// The values of a row, the repair record read as m ("M" or "NEW").
QString Values(const QString& m)
{
    QStringList values;
    for (const TCopied& c : Copied())
        values << (c.alias == 'M' ? m : QString(QLatin1Char(c.alias))) + QLatin1Char('.') + QString::fromLatin1(c.column);
    return values.join(QStringLiteral(", "));
}

const QString kLookups = QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE");

// "the column of these records did not change" for each column a trigger's
// table gives the kept rows.
QString Unchanged(char alias)
{
    QStringList same{QStringLiteral("NEW.CODE = OLD.CODE")};
    for (const TCopied& c : Copied())
        if (c.alias == alias && QLatin1String(c.column) != QLatin1String("CODE"))
            same << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(QString::fromLatin1(c.column));
    return same.join(QStringLiteral(" AND "));
}

// The trigger that writes the names of a customer or an item that changed
// into the rows of its repairs; key: the kept column holding its code.
QString NamesTrigger(const QString& table, char alias, const QString& key)
{
    std::vector<std::pair<QString, QString>> columns;
    for (const TCopied& c : Copied())
        if (c.alias == alias) columns.emplace_back(QString::fromLatin1(c.kept), QString::fromLatin1(c.column));
    return KeptLookupTrigger(kTable + QLatin1Char('_') + QLatin1Char(alias), table, kTable, key, columns);
}

} // namespace

std::vector<TKeptTable> HistoryKeptTables()
{
    QStringList defs;
    for (const TCopied& c : Copied()) defs << QString::fromLatin1(c.kept) + QLatin1Char(' ') + TypeOf(c);
    defs.first() += QStringLiteral(" NOT NULL PRIMARY KEY");
    TKeptTable t;
    t.name = kTable;
    t.create = QStringList{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, defs.join(QStringLiteral(", "))),
        // The newest first by walking it; a period's rows by its range.
        QStringLiteral("CREATE DESCENDING INDEX %1_D ON %1 (OCCURDATE, OCCURTIME, CODE)").arg(kTable),
        QStringLiteral("CREATE INDEX %1_I ON %1 (INSTALLCODE)").arg(kTable),
        QStringLiteral("CREATE INDEX %1_C ON %1 (CUSTOMERCODE)").arg(kTable),
        QStringLiteral("CREATE INDEX %1_E ON %1 (IITEMCODE)").arg(kTable),
        // The repair's own row, written anew with each save of the repair.
        QStringLiteral("CREATE TRIGGER %1_M FOR MAINTENANCE AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "IF (NOT INSERTING) THEN DELETE FROM %1 WHERE CODE = OLD.CODE; "
                       "IF (NOT DELETING) THEN INSERT INTO %1 (%2) SELECT %3 FROM INSTALLINF I%4 "
                       "WHERE I.CODE = NEW.INSTALLCODE; END")
            .arg(kTable, KeptColumns(), Values(QStringLiteral("NEW")), kLookups),
        // The rows of an installation's repairs, written anew when it changed
        // what they hold, came or went.
        QStringLiteral("CREATE TRIGGER %1_I FOR INSTALLINF AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "IF (UPDATING AND %2) THEN EXIT; "
                       "IF (NOT INSERTING) THEN DELETE FROM %1 WHERE INSTALLCODE = OLD.CODE; "
                       "IF (NOT DELETING) THEN INSERT INTO %1 (%3) SELECT %4 FROM MAINTENANCE M "
                       "JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE%5 WHERE M.INSTALLCODE = NEW.CODE; END")
            .arg(kTable, Unchanged('I'), KeptColumns(), Values(QStringLiteral("M")), kLookups),
        NamesTrigger(QStringLiteral("CUSTOMER"), 'C', QStringLiteral("CUSTOMERCODE")),
        NamesTrigger(QStringLiteral("ITEM"), 'E', QStringLiteral("IITEMCODE")),
    };
    // In the order of their dates, so that a period's rows lie together.
    t.fill = QStringList{QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM MAINTENANCE M JOIN INSTALLINF I ON "
                                        "I.CODE = M.INSTALLCODE%4 ORDER BY M.OCCURDATE")
                             .arg(kTable, KeptColumns(), Values(QStringLiteral("M")), kLookups)};
    return {t};
}
