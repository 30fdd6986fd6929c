/*
 * Builds the parameterised SELECT statements behind the installation and maintenance reports, and
 * reads their rows for the templates. Build and HistoryCard touch no database: each returns a
 * TStatement holding the template's file name, the SQL and its bound values. Run takes such a
 * statement, executes it on the main database and fills a data set with trimmed text. PersonNames
 * queries the same database by itself, and ReportFolder only works out a path. The column aliases
 * in the SQL are the field names of the result, so renaming one changes what a template can refer
 * to.
 */
#include "reports/ReportData.h"

#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "platform/ReportPrepare.h"

#include <QDir>

namespace TReportData {

// Picks columns, joins and sort order from kind and view, then appends one condition per filter
// that is set. Filter values are bound, apart from the status digits. The conditions use the
// aliases I, C, E and M, so these must stay the same in both FROM clauses.
TStatement Build(const TFilter& f)
{
    TStatement s;
    const bool as = f.kind == TKind::Maintenance;
    // Job type exists only on maintenance rows, so an installation report asked for that view
    // falls back to the client view.
    const TView view = (!as && f.view == TView::JobType) ? TView::Client : f.view;
    QString cols, order;
    if (!as) {
        if (view == TView::Client) {
            s.templateName = QStringLiteral("Client_Eq.fr3");
            cols = QStringLiteral("C.NAME AS CustomerName, E.NAME AS EName, E.DESCRIPTION, I.SERIALNO, I.CLIENTSN, "
                                  "I.INSTALLDATE, C.ADDRESS, C.PHONE, I.SETUPLC, E.VENDOR, I.ITYPE AS InstallType");
            // Sorting by customer first keeps the rows of one customer together; the equipment
            // view reverses the two names for the same reason.
            order = QStringLiteral("C.NAME, E.NAME");
        } else {
            s.templateName = QStringLiteral("Equipment_Cli.fr3");
            cols = QStringLiteral("E.CODE AS EquipmentCode, E.CATEGORY AS eType, E.NAME AS EName, E.DESCRIPTION, "
                                  "C.NAME AS CustomerName, C.PHONE, CAST('' AS VARCHAR(40)) AS JobPosition, C.ADDRESS");
            order = QStringLiteral("E.NAME, C.NAME");
        }
        // The inner join drops an installation whose customer code matches no customer, while one
        // with an unknown item stays, with null item columns.
        s.sql = QStringLiteral("SELECT %1 FROM INSTALLINF I JOIN CUSTOMER C ON I.CUSTOMERCODE = C.CODE "
                               "LEFT OUTER JOIN ITEM E ON I.ITEMCODE = E.CODE")
                    .arg(cols);
    } else {
        switch (view) {
        case TView::Client:
            s.templateName = QStringLiteral("ASforClient.fr3");
            // E is the installed item, reached through I.ITEMCODE; useModule is the item code
            // stored on the maintenance row itself, so the two can differ.
            cols = QStringLiteral("C.NAME AS CustomerName, C.PHONE, C.ADDRESS, M.OCCURDATE, M.ENDDATE, M.JOBTYPE, "
                                  "E.NAME AS EName, M.JOBTITLE, M.PRICE, M.ITEMCODE AS useModule");
            order = QStringLiteral("C.NAME, E.NAME, M.OCCURDATE");
            break;
        case TView::Equipment:
            s.templateName = QStringLiteral("ASforEquipment.fr3");
            cols = QStringLiteral("E.CODE AS EquipmentCode, C.NAME AS CustomerName, M.OCCURDATE, M.ENDDATE, M.JOBTYPE, "
                                  "E.NAME AS EName, E.CATEGORY AS EType, E.DESCRIPTION, M.JOBTITLE, M.PRICE, "
                                  "M.ITEMCODE AS useModule");
            order = QStringLiteral("E.NAME, C.NAME, M.OCCURDATE");
            break;
        case TView::JobType:
            s.templateName = QStringLiteral("ASforJobType.fr3");
            cols = QStringLiteral("M.JOBTYPE, C.NAME AS CustomerName, M.OCCURDATE, M.ENDDATE, E.NAME AS EName, "
                                  "M.JOBTITLE, M.PRICE, M.ITEMCODE AS useModule");
            order = QStringLiteral("M.JOBTYPE, E.NAME, C.NAME");
            break;
        }
        // The inner join on M gives one row per maintenance job and none for an installation
        // without jobs. Customer and item are outer joined, so a job stays listed when either is
        // missing, unless a filter on C or E is set: a null never equals the filter value.
        s.sql = QStringLiteral("SELECT %1 FROM INSTALLINF I JOIN MAINTENANCE M ON I.CODE = M.INSTALLCODE "
                               "LEFT OUTER JOIN CUSTOMER C ON I.CUSTOMERCODE = C.CODE "
                               "LEFT OUTER JOIN ITEM E ON I.ITEMCODE = E.CODE")
                    .arg(cols);
    }
    // Conditions are collected first and joined by AND at the end, so an unfiltered installation
    // report gets no WHERE at all.
    QStringList where;
    if (as) {
        // Bracketed, so that the filters after it still hold for both dates.
        where << QStringLiteral("((M.OCCURDATE BETWEEN :StartDay AND :EndDay) OR (M.ENDDATE BETWEEN :StartDay AND :EndDay))");
        // Each name appears twice in the condition but is added once. BETWEEN includes both ends:
        // for 1 to 31 March, a job that occurred on 20 February and ended on 3 March is kept.
        s.params.emplace_back(QStringLiteral(":StartDay"), f.startDay);
        s.params.emplace_back(QStringLiteral(":EndDay"), f.endDay);
    }
    if (!f.userName.isEmpty()) {
        where << (as ? QStringLiteral("(M.USERNAME = :userName)") : QStringLiteral("(I.INAME = :userName)"));
        s.params.emplace_back(QStringLiteral(":userName"), f.userName);
    }
    if (!f.coName.isEmpty()) {
        where << QStringLiteral("(C.Name=:CoName)");
        s.params.emplace_back(QStringLiteral(":CoName"), f.coName);
    }
    if (!f.eName.isEmpty()) {
        where << QStringLiteral("(E.Name=:eName)");
        s.params.emplace_back(QStringLiteral(":eName"), f.eName);
    }
    if (!f.eType.isEmpty()) {
        where << QStringLiteral("(E.CATEGORY = :eType)");
        s.params.emplace_back(QStringLiteral(":eType"), f.eType);
    }
    // The kind is tested too, because the installation statement does not join M and naming
    // M.JOBTYPE there would make the SQL invalid.
    if (as && !f.jobType.isEmpty()) {
        where << QStringLiteral("(M.JOBTYPE = :JObType)");
        s.params.emplace_back(QStringLiteral(":JObType"), f.jobType);
    }
    if (!f.statuses.isEmpty()) {
        QStringList digits;
        // The statuses go into the SQL text as numbers, not as parameters. Clamping makes each a
        // single digit: 2, 12 and -1 become IN (2,9,0).
        for (int st : f.statuses) digits << QString::number(qBound(0, st, 9));
        where << QStringLiteral("(I.CURSTATUS IN (%1))").arg(digits.join(QLatin1Char(',')));
    }
    if (!where.isEmpty()) s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY ") + order;
    return s;
}

// Returns one row per maintenance job of the installation, oldest first, with the installation,
// item and customer columns repeated on each. The outer join on M still yields one row, with null
// job columns, when there are no jobs.
TStatement HistoryCard(const QString& installCode)
{
    TStatement s;
    s.templateName = QStringLiteral("EHCard.fr3");
    // The picture comes from a subquery limited to the lowest IINDEX; joining PICTURE instead
    // would repeat every job once per picture.
    s.sql = QStringLiteral(
        "SELECT E.NAME AS EName, E.DESCRIPTION AS Description, E.MAKER AS Maker, E.VENDOR AS Vendor, "
        "E.BARCODE AS Barcode, I.CLIENTSN AS ClientSN, I.SERIALNO AS SerialNo, I.INAME AS IName, "
        "(SELECT FIRST 1 P.PICTURE FROM PICTURE P WHERE P.OBJTABLE = 'ITEM' AND P.CODE = E.CODE ORDER BY P.IINDEX) "
        "AS Picture, I.MEMO AS InstallMemo, E.MEMO AS EQInfoMemo, I.INSTALLDATE AS InstallDate, I.SETUPLC AS SetupLC, "
        "I.PRICE AS InstallPrice, M.OCCURDATE AS OccurDate, M.JOBTITLE AS JobTitle, M.PRICE AS Price, "
        "M.USERNAME AS UserName, C.NAME AS CustomerName "
        "FROM INSTALLINF I LEFT OUTER JOIN ITEM E ON I.ITEMCODE = E.CODE "
        "LEFT OUTER JOIN CUSTOMER C ON I.CUSTOMERCODE = C.CODE "
        "LEFT OUTER JOIN MAINTENANCE M ON M.INSTALLCODE = I.CODE "
        "WHERE I.CODE = :InstallCode ORDER BY M.OCCURDATE");
    s.params.emplace_back(QStringLiteral(":InstallCode"), installCode);
    return s;
}

// Returns false when there is no main database, the statement fails or its rows cannot be read.
bool Run(const TStatement& statement, TTableDataSet* rows, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, statement.sql, statement.params, error)) return false;
    QString why;
    const bool ok = rows->ReadQuery(q, &why);
    // The query is finished before the result is tested, so it is released on the failure path as
    // well.
    q.finish();
    if (!ok) return TDatabase::Fail(error, why);
    // Text blobs come as bytes; CHAR columns padded: give the templates plain text.
    for (QVariantList& row : rows->rows)
        for (QVariant& v : row)
            if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
    return true;
}

// Installation names come from INAME and maintenance names from USERNAME, the same columns that
// Build compares with userName.
bool PersonNames(TKind kind, QStringList* names, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    const QString sql = kind == TKind::InstallInf
                            ? QStringLiteral("SELECT DISTINCT INAME FROM INSTALLINF WHERE INAME IS NOT NULL ORDER BY INAME")
                            : QStringLiteral("SELECT DISTINCT USERNAME FROM MAINTENANCE WHERE USERNAME IS NOT NULL "
                                             "ORDER BY USERNAME");
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, {}, error)) return false;
    // Cleared only after the query has run, so the caller's list is unchanged when the database or
    // the statement fails.
    names->clear();
    while (q.next()) {
        const QString v = TDatabase::Text(q.value(0)).trimmed();
        // The SQL excludes only nulls; names that are blank after trimming are dropped here.
        if (!v.isEmpty()) *names << v;
    }
    return true;
}

QString ReportFolder()
{
    // Without a My object or with its currentDir empty, the process's working directory is the
    // base. A base of /app gives /app/Report; whether the folder exists is not checked.
    const QString base = My && !My->currentDir.isEmpty() ? My->currentDir : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Report"));
}

}
