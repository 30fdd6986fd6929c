#include "core/db/KeptTables.h"

// The tables kept for the statistics of repairs and requests.
//
// One row for each repair record with what the repair statistics group, filter
// and sum by, already resolved through its installation and item: the day,
// week and month numbers of its date, the installation's customer, item and
// status, the item's category, and the repair's own worker, job type, status,
// amounts and start and end. The statistics then read one narrow table
// instead of joining every repair of a year to its installation.
//
// DAYNO counts days from Monday 2000-01-03 and is empty while the repair's
// installation is missing (the statistics count a repair only with its
// installation); WEEKNO is the DAYNO of the Monday of its week, MONTHNO
// year * 100 + month.
//
// A row is written only by the saves of its repair record (its trigger) and of
// its installation or item (theirs), which lock those records already.
//
// Both tables are filled in the order of their dates, so that the rows of a
// period lie together on pages of their own however the records were entered
// (an import of old work, say); the triggers add the rows of new work at the
// end, in the order it comes in.
QString StatisticsDayNoSql(const QString& date)
{
    return QStringLiteral("DATEDIFF(DAY, DATE '2000-01-03', %1)").arg(date);
}

QString StatisticsWeekNoSql(const QString& date)
{
    return StatisticsDayNoSql(date) + QStringLiteral(" - MOD(EXTRACT(WEEKDAY FROM %1) + 6, 7)").arg(date);
}

QString StatisticsMonthNoSql(const QString& date)
{
    return QStringLiteral("EXTRACT(YEAR FROM %1) * 100 + EXTRACT(MONTH FROM %1)").arg(date);
}

namespace {

const QString kTable = QStringLiteral("KEPT$REPAIRSTAT");

// The kept columns, in the order the fill and the repair trigger give them.
const QString kColumns = QStringLiteral("CODE, INSTALLCODE, OCCURDATE, DAYNO, WEEKNO, MONTHNO, CUSTOMERCODE, ITEMCODE, "
                                        "CATEGORY, CURSTATUS, USERNAME, JOBTYPE, STATUS, PRICE, TAX, STARTAT, ENDAT");


// The values of a repair's row: m is the repair (M or NEW), I its
// installation and E its item, both left joined.
QString Values(const QString& m)
{
    const QString date = m + QStringLiteral(".OCCURDATE");
    return QStringLiteral("%1.CODE, %1.INSTALLCODE, %2, IIF(I.CODE IS NULL, NULL, %3), "
                          "%4, %5, "
                          "I.CUSTOMERCODE, I.ITEMCODE, E.CATEGORY, I.CURSTATUS, %1.USERNAME, %1.JOBTYPE, %1.STATUS, "
                          "%1.PRICE, %1.TAX, %1.OCCURDATE + %1.OCCURTIME, %1.ENDDATE + %1.ENDTIME")
        .arg(m, date, StatisticsDayNoSql(date), StatisticsWeekNoSql(date), StatisticsMonthNoSql(date));
}

QString Joins(const QString& m)
{
    return QStringLiteral(" LEFT JOIN INSTALLINF I ON I.CODE = %1.INSTALLCODE LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE").arg(m);
}

// One row for each A/S request with what the request statistics group,
// filter and sum by: the period numbers of its date, its installation's
// customer, item, the item's category and the installation's status, its own
// customer and item (for the names a filter reads) and the amounts, worker, job type
// and status of the repair record that answers it. DAYNO is empty while the
// repair record or the installation is missing: a request is counted only
// with both. Written by the saves of the request, of its repair record (which
// updates the request it answers), its installation and its item.
QString RequestValues(const QString& r)
{
    const QString date = r + QStringLiteral(".RDATE");
    return QStringLiteral("%1.IINDEX, %1.INSTALLCODE, %1.MAINTENANCECODE, %2, "
                          "IIF(I.CODE IS NULL OR M.CODE IS NULL, NULL, %3), "
                          "%4, %5, "
                          "I.CUSTOMERCODE, I.ITEMCODE, I.CURSTATUS, %1.CUSTOMERCODE, %1.ITEMCODE, E.CATEGORY, "
                          "M.USERNAME, M.JOBTYPE, M.STATUS, M.PRICE, M.TAX")
        .arg(r, date, StatisticsDayNoSql(date), StatisticsWeekNoSql(date), StatisticsMonthNoSql(date));
}

QString RequestJoins(const QString& r)
{
    return QStringLiteral(" LEFT JOIN MAINTENANCE M ON M.CODE = %1.MAINTENANCECODE LEFT JOIN INSTALLINF I ON I.CODE = "
                          "%1.INSTALLCODE LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE")
        .arg(r);
}

const QString kRequestColumns = QStringLiteral(
    "IINDEX, INSTALLCODE, MAINTENANCECODE, RDATE, DAYNO, WEEKNO, MONTHNO, CUSTOMERCODE, ITEMCODE, CURSTATUS, "
    "RCUSTOMERCODE, RITEMCODE, CATEGORY, USERNAME, JOBTYPE, STATUS, PRICE, TAX");

// The trigger on INSTALLINF that writes an installation's customer, item,
// category and status anew into the kept rows (K) of its repairs or requests
// when it changed its code, customer, item or status, came or went; dayNo
// sets K.DAYNO ("K.DAYNO = ...") for the rows it reaches.
QString InstallationTrigger(const QString& table, const QString& dayNo)
{
    return QStringLiteral(
               "CREATE TRIGGER %1_I FOR INSTALLINF AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
               "IF (UPDATING AND NEW.CODE = OLD.CODE AND NEW.CUSTOMERCODE IS NOT DISTINCT FROM OLD.CUSTOMERCODE "
               "AND NEW.ITEMCODE IS NOT DISTINCT FROM OLD.ITEMCODE AND NEW.CURSTATUS IS NOT DISTINCT FROM OLD.CURSTATUS) "
               "THEN EXIT; "
               "UPDATE %1 K SET "
               "K.CUSTOMERCODE = (SELECT I.CUSTOMERCODE FROM INSTALLINF I WHERE I.CODE = K.INSTALLCODE), "
               "K.ITEMCODE = (SELECT I.ITEMCODE FROM INSTALLINF I WHERE I.CODE = K.INSTALLCODE), "
               "K.CATEGORY = (SELECT E.CATEGORY FROM INSTALLINF I JOIN ITEM E ON E.CODE = I.ITEMCODE WHERE I.CODE = K.INSTALLCODE), "
               "K.CURSTATUS = (SELECT I.CURSTATUS FROM INSTALLINF I WHERE I.CODE = K.INSTALLCODE), %2 "
               "WHERE K.INSTALLCODE = OLD.CODE OR K.INSTALLCODE = NEW.CODE; END")
        .arg(table, dayNo);
}

// The trigger on ITEM that writes the category anew into the kept rows of an
// item that changed its code or category, came or went.
QString ItemTrigger(const QString& table)
{
    return KeptLookupTrigger(table + QStringLiteral("_E"), QStringLiteral("ITEM"), table, QStringLiteral("ITEMCODE"),
                             {{QStringLiteral("CATEGORY"), QStringLiteral("CATEGORY")}});
}

// The day number of a kept request while both its repair and its installation are there.
QString RequestDayNo()
{
    return QStringLiteral("K.DAYNO = IIF(EXISTS (SELECT 1 FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE) AND EXISTS "
                          "(SELECT 1 FROM INSTALLINF I WHERE I.CODE = K.INSTALLCODE), %1, NULL)")
        .arg(StatisticsDayNoSql(QStringLiteral("K.RDATE")));
}

TKeptTable KeptRequests()
{
    TKeptTable t;
    t.name = QStringLiteral("KEPT$REQUESTSTAT");
    t.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$REQUESTSTAT (IINDEX INTEGER NOT NULL PRIMARY KEY, INSTALLCODE VARCHAR(30), "
                       "MAINTENANCECODE VARCHAR(30), RDATE DATE, DAYNO INTEGER, WEEKNO INTEGER, MONTHNO INTEGER, "
                       "CUSTOMERCODE VARCHAR(30), ITEMCODE VARCHAR(30), CURSTATUS INTEGER, RCUSTOMERCODE VARCHAR(30), "
                       "RITEMCODE VARCHAR(30), CATEGORY VARCHAR(30), USERNAME VARCHAR(40), JOBTYPE VARCHAR(30), "
                       "STATUS INTEGER, PRICE DECIMAL(18, 4), TAX DECIMAL(18, 4))"),
        QStringLiteral("CREATE INDEX KEPT$REQUESTSTAT_D ON KEPT$REQUESTSTAT (DAYNO)"),
        QStringLiteral("CREATE INDEX KEPT$REQUESTSTAT_I ON KEPT$REQUESTSTAT (INSTALLCODE)"),
        QStringLiteral("CREATE INDEX KEPT$REQUESTSTAT_M ON KEPT$REQUESTSTAT (MAINTENANCECODE)"),
        QStringLiteral("CREATE INDEX KEPT$REQUESTSTAT_E ON KEPT$REQUESTSTAT (ITEMCODE)"),
        // The request's own row, written anew with each save of the request.
        QStringLiteral("CREATE TRIGGER KEPT$REQUESTSTAT_R FOR RECEPT AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "IF (NOT INSERTING) THEN DELETE FROM KEPT$REQUESTSTAT WHERE IINDEX = OLD.IINDEX; "
                       "IF (NOT DELETING) THEN INSERT INTO KEPT$REQUESTSTAT (")
            + kRequestColumns + QStringLiteral(") SELECT ") + RequestValues(QStringLiteral("NEW"))
            + QStringLiteral(" FROM RDB$DATABASE") + RequestJoins(QStringLiteral("NEW")) + QStringLiteral("; END"),
        // The requests a repair record answers, when it changes its code or what they sum, came or went.
        QStringLiteral(
            "CREATE TRIGGER KEPT$REQUESTSTAT_M FOR MAINTENANCE AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
            "IF (UPDATING AND NEW.CODE = OLD.CODE AND NEW.USERNAME IS NOT DISTINCT FROM OLD.USERNAME "
            "AND NEW.JOBTYPE IS NOT DISTINCT FROM OLD.JOBTYPE AND NEW.STATUS IS NOT DISTINCT FROM OLD.STATUS "
            "AND NEW.PRICE IS NOT DISTINCT FROM OLD.PRICE AND NEW.TAX IS NOT DISTINCT FROM OLD.TAX) THEN EXIT; "
            "UPDATE KEPT$REQUESTSTAT K SET "
            "K.USERNAME = (SELECT M.USERNAME FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE), "
            "K.JOBTYPE = (SELECT M.JOBTYPE FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE), "
            "K.STATUS = (SELECT M.STATUS FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE), "
            "K.PRICE = (SELECT M.PRICE FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE), "
            "K.TAX = (SELECT M.TAX FROM MAINTENANCE M WHERE M.CODE = K.MAINTENANCECODE), ")
            + RequestDayNo()
            + QStringLiteral(" WHERE K.MAINTENANCECODE = OLD.CODE OR K.MAINTENANCECODE = NEW.CODE; END"),
        // The requests of an installation or an item that changed.
        InstallationTrigger(t.name, RequestDayNo()),
        ItemTrigger(t.name),
    };
    t.fill = QStringList{QStringLiteral("INSERT INTO KEPT$REQUESTSTAT (") + kRequestColumns + QStringLiteral(") SELECT ")
                         + RequestValues(QStringLiteral("R")) + QStringLiteral(" FROM RECEPT R")
                         + RequestJoins(QStringLiteral("R")) + QStringLiteral(" ORDER BY R.RDATE")};
    return t;
}

} // namespace

std::vector<TKeptTable> StatisticsKeptTables()
{
    TKeptTable t;
    t.name = kTable;
    t.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$REPAIRSTAT (CODE VARCHAR(30) NOT NULL PRIMARY KEY, INSTALLCODE VARCHAR(30) NOT NULL, "
                       "OCCURDATE DATE, DAYNO INTEGER, WEEKNO INTEGER, MONTHNO INTEGER, CUSTOMERCODE VARCHAR(30), "
                       "ITEMCODE VARCHAR(30), CATEGORY VARCHAR(30), CURSTATUS INTEGER, USERNAME VARCHAR(40), "
                       "JOBTYPE VARCHAR(30), STATUS INTEGER, PRICE DECIMAL(18, 4), TAX DECIMAL(18, 4), "
                       "STARTAT TIMESTAMP, ENDAT TIMESTAMP)"),
        QStringLiteral("CREATE INDEX KEPT$REPAIRSTAT_D ON KEPT$REPAIRSTAT (DAYNO)"),
        QStringLiteral("CREATE INDEX KEPT$REPAIRSTAT_I ON KEPT$REPAIRSTAT (INSTALLCODE)"),
        QStringLiteral("CREATE INDEX KEPT$REPAIRSTAT_E ON KEPT$REPAIRSTAT (ITEMCODE)"),
        // The repair's own row, written anew with each save of the repair.
        QStringLiteral("CREATE TRIGGER KEPT$REPAIRSTAT_M FOR MAINTENANCE AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "IF (NOT INSERTING) THEN DELETE FROM KEPT$REPAIRSTAT WHERE CODE = OLD.CODE; "
                       "IF (NOT DELETING) THEN INSERT INTO KEPT$REPAIRSTAT (")
            + kColumns + QStringLiteral(") SELECT ") + Values(QStringLiteral("NEW"))
            + QStringLiteral(" FROM RDB$DATABASE") + Joins(QStringLiteral("NEW")) + QStringLiteral("; END"),
        // The rows of the repairs of an installation that changed (a move,
        // the code change) or of an item that changed.
        InstallationTrigger(t.name, QStringLiteral("K.DAYNO = IIF(EXISTS (SELECT 1 FROM INSTALLINF I WHERE I.CODE = "
                                                   "K.INSTALLCODE), %1, NULL)")
                                        .arg(StatisticsDayNoSql(QStringLiteral("K.OCCURDATE")))),
        ItemTrigger(t.name),
    };
    t.fill = QStringList{QStringLiteral("INSERT INTO KEPT$REPAIRSTAT (") + kColumns + QStringLiteral(") SELECT ")
                         + Values(QStringLiteral("M")) + QStringLiteral(" FROM MAINTENANCE M")
                         + Joins(QStringLiteral("M")) + QStringLiteral(" ORDER BY M.OCCURDATE")};
    return {t, KeptRequests()};
}
