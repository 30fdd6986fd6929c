/*
 * Collects what a printed document shows, as named text values and as lines. A print type number
 * goes through TablesOf, which gives the tables, the key and the charge type, and the header,
 * line, total and count queries are built from that answer. DocWhere narrows them either to one
 * document or to a customer's listed documents, and rows become text by column type and name. No
 * state is kept between calls, which share the main database connection and the globals My and DM;
 * plain formats stand in when those two are null. The rest fits the results to a template's
 * objects and keeps remarks and issue marks in the database, the last two inside transactions.
 */
#include "reports/NewPrintData.h"

#include "core/MyAccount.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/ReportTemplate.h"
#include "platform/RtfCodec.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextDocument>

#include <cmath>

namespace TNewPrintData {

// The list is emptied before the query runs, so a failed read leaves it empty rather than with old
// names. Each pair holds SUBJECT and PRINTNAME, both trimmed; PRINTNAME is the part that
// DocumentValues puts after "More" to name the value.
bool ExtraFieldNames(TDatabase& db, int workType, QList<QPair<QString, QString>>* fields, QString* error)
{
    fields->clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT SUBJECT, PRINTNAME FROM MOREITEMS WHERE WORKTYPE = :WT ORDER BY IINDEX"),
                 {{QStringLiteral(":WT"), workType}}, error))
        return false;
    while (q.next())
        fields->append({TDatabase::Text(q.value(0)).trimmed(), TDatabase::Text(q.value(1)).trimmed()});
    return true;
}


namespace {

// The most codes InList puts in one IN group. 3200 codes become three groups of 1500, 1500 and 200
// joined with OR.
constexpr int kInChunk = 1500;

TDatabase* Db(QString* error) { return TMyTables::MainDb(error); }

// Names come back in upper case because the callers test them with a case-sensitive contains(). A
// table the driver does not know gives an empty list, and its optional columns then count as
// absent.
QStringList Columns(TDatabase& db, const QString& table)
{
    QStringList cols;
    const QSqlRecord r = db.Db().record(table);
    for (int i = 0; i < r.count(); ++i) cols << r.fieldName(i).toUpper();
    return cols;
}

// Dates get a fixed year-month-day form whatever the locale, and a null becomes empty text. Money
// has its own path through CellText, which comes here for text and dates.
QString ValueText(const QVariant& v)
{
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A timestamp at exactly midnight prints as a date alone; one at 14:30 prints with "
        // 14:30" after the date. Seconds are dropped.
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return TDatabase::Text(v).trimmed();
    }
}

// Without My the amount falls back to two decimals, so values can still be read before that object
// exists.
QString Money(TMoney m, bool tax = false) { return My ? My->MyCurrToStr(m, 99, tax) : m.ToText(2); }
QString Number(double d) { return My ? My->MyFloatToStr(d, 99) : QString::number(d); }

// Tests for a part of the name, so SUMPRICE, PRICETAX and SUMTAX count as money too, and so does
// TAXNAME, which ReadLines has to exclude itself. The name must already be in upper case.
bool IsMoneyName(const QString& f)
{
    for (const char* n : {"PRICE", "SUBTOTAL", "PROFIT", "COST", "TAX"})
        if (f.contains(QLatin1String(n))) return true;
    return false;
}

// "(q)": the effective quantity of a line.
QString Qty(const QString& alias, const QStringList& cols)
{
    // A line of 10 with 3 cancelled counts as 7. COALESCE is needed because a null CANCELQTY would
    // make the whole difference null and drop the line from the sums.
    return cols.contains(QStringLiteral("CANCELQTY"))
               ? QStringLiteral("(%1.QTY - COALESCE(%1.CANCELQTY, 0))").arg(alias)
               : QStringLiteral("%1.QTY").arg(alias);
}

// The selection of document rows S: by document or by the customer's listed documents.
QString DocWhere(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList,
                 const QString& codeColumn, TParams* params)
{
    // The meaning of code depends on byDoc: a document code when it is set, otherwise a customer
    // code that printList narrows further. The parameter names are fixed, so a statement can hold
    // this condition once.
    if (byDoc) {
        params->emplace_back(QStringLiteral(":SelCode"), code);
        return codeColumn + QStringLiteral(" = :SelCode");
    }
    Q_UNUSED(t);
    params->emplace_back(QStringLiteral(":SelCustomer"), code);
    // The customer test names S, so a statement using this condition must have the document rows
    // under that alias even when codeColumn belongs to the detail table. An empty printList
    // selects nothing, since InList turns it into a false condition.
    return QStringLiteral("(%1) AND S.CUSTOMERCODE = :SelCustomer")
        .arg(InList(codeColumn, printList, QStringLiteral("PL"), params));
}

// Reads the whole result into memory and settles each column's kind once, from the type the driver
// reports and the column's name. When the query fails, lines keeps what it held; DetailLines and
// SubDetailLines clear it beforehand.
bool ReadLines(TDatabase& db, const QString& sql, const TParams& params, TLines* lines, QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    *lines = TLines();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString f = rec.fieldName(i).toUpper();
        lines->fields << f;
        const int mt = rec.field(i).metaType().id();
        // The kinds are 0 text, 1 whole number, 2 other number, 3 money and 4 date. CellText
        // formats by them and MergeSameItems adds up by them. A number that arrives as text is
        // taken as money when its name says so and stays 0 otherwise; TAXNAME matches the name
        // test but is kept as text.
        int kind = 0;
        if (mt == QMetaType::QDate || mt == QMetaType::QDateTime) kind = 4;
        else if (mt == QMetaType::Int || mt == QMetaType::LongLong || mt == QMetaType::Short) kind = 1;
        else if (mt == QMetaType::Double || mt == QMetaType::Float) kind = IsMoneyName(f) ? 3 : 2;
        else if (mt == QMetaType::QString && IsMoneyName(f) && f != QLatin1String("TAXNAME")) kind = 3; // exact DECIMAL
        lines->kinds << kind;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i) row << q.value(i);
        lines->raw << row;
    }
    return true;
}

// The columns of the document rows a print type reads (its table, or the select over it).
QStringList DocColumns(TDatabase& db, const TPrintTables& t)
{
    // A plain table is looked up in the catalogue. A select has no entry there, so it is run with
    // a condition that is never true, which gives its column names without reading rows. If that
    // fails the list is empty.
    if (t.docFrom.isEmpty()) return Columns(db, t.doc);
    QStringList cols;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT S.* FROM %1 S WHERE 1 = 0").arg(t.docFrom), {}, nullptr)) return cols;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) cols << r.fieldName(i).toUpper();
    return cols;
}

// A repair record as a document: its customer, date and contact come from
// its installation and its own columns, the repaired equipment beside them.
// The date is the one its charge carries: the end of a finished repair, else its start.
const char* const kMaintenanceRows =
    "(SELECT M.*, I.CUSTOMERCODE, COALESCE(M.ENDDATE, M.OCCURDATE) AS DDAY, M.WORKERNAME AS STAFFNAME, "
    "CAST(NULL AS VARCHAR(30)) AS PROJECTCODE, I.ITEMCODE AS EQUIPMENTCODE, E.NAME AS EQUIPMENTNAME, "
    "E.DESCRIPTION AS EQUIPMENTDESCRIPTION, I.SERIALNO, I.CLIENTSN, I.INAME, I.SETUPLC, I.SETUPLC2, I.INSTALLDATE "
    "FROM MAINTENANCE M LEFT OUTER JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE "
    "LEFT OUTER JOIN ITEM E ON E.CODE = I.ITEMCODE)";

// The text of a rich-text memo; other values as they are.
QString MemoText(const QVariant& v)
{
    // RTF that cannot be read falls back to its raw text, so the memo is not lost from the print.
    const QByteArray bytes = v.toByteArray();
    if (!TRtfCodec::IsRtf(bytes)) return ValueText(v);
    QTextDocument doc;
    return TRtfCodec::Read(bytes, doc) ? doc.toPlainText() : ValueText(v);
}

// Adds up charges (those that joins and where pick, alias A) and their
// payments (alias D), each converted to the default currency from its own.
bool SumCharges(TDatabase& db, const QString& joins, const QString& where, const TParams& params, TReceivable* sums,
                QString* error)
{
    *sums = TReceivable();
    // The outer join keeps charges without payments. A charge of 100 paid with 30 in one currency
    // and 20 in another comes as two rows, both carrying the 100. The text of joins is pasted
    // right before LEFT OUTER JOIN, so it must end with a space or be empty.
    const QString sql = QStringLiteral(
        "SELECT A.IINDEX, A.PRICE, A.TAX, A.CURRENCY, D.CURRENCY, SUM(D.DEPOSIT), SUM(D.TAX) FROM ACCOUNT A %1"
        "LEFT OUTER JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX WHERE %2 "
        "GROUP BY A.IINDEX, A.PRICE, A.TAX, A.CURRENCY, D.CURRENCY").arg(joins, where);
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    // A charge paid in two currencies comes in two groups: its own amount counts once.
    QSet<int> seen;
    // Each amount is converted before it is added, because charges and payments in one sum may
    // have different currencies. Without DM the amounts are added as they are.
    const auto toDefault = [](TMoney m, const QString& curr) { return DM ? DM->GetToDefaultCurr(m, curr) : m; };
    while (q.next()) {
        const int key = TDatabase::Int(q.value(0));
        const QString chargeCurr = TDatabase::Text(q.value(3)).trimmed();
        if (!seen.contains(key)) {
            seen.insert(key);
            sums->price += toDefault(TMoney::FromVariant(q.value(1)), chargeCurr);
            sums->tax += toDefault(TMoney::FromVariant(q.value(2)), chargeCurr);
        }
        // An unpaid charge comes from the outer join with null payment columns: its price and tax
        // were counted above and there is nothing more to add.
        if (q.value(5).isNull() && q.value(6).isNull()) continue;
        const QString payCurr = TDatabase::Text(q.value(4)).trimmed();
        sums->deposit += toDefault(TMoney::FromVariant(q.value(5)), payCurr);
        sums->depositTax += toDefault(TMoney::FromVariant(q.value(6)), payCurr);
    }
    return true;
}

} // namespace

// For the repair table this gives the columns of the wider select that the header is read from,
// not those of the bare table, so the installation and equipment columns are included. The name is
// matched without regard to case.
QStringList PrintedColumns(TDatabase& db, const QString& table)
{
    const TPrintTables repairs = TablesOf(33);
    if (table.compare(repairs.doc, Qt::CaseInsensitive) == 0) return DocColumns(db, repairs);
    return Columns(db, table.toUpper());
}

// The key is the detail column that holds the document's CODE. The workType picks the document's
// extra fields by MOREITEMS.WORKTYPE, and chargeType picks its charges by ACCOUNT.PSTYPE; a
// negative value of either skips that read. A print type without a case returns the struct's
// defaults, which is why callers test HasTables before they build SQL.
TPrintTables TablesOf(int printType)
{
    TPrintTables t;
    const auto set = [&t](const char* doc, const char* detail, const char* key, int workType) {
        t.doc = QString::fromLatin1(doc);
        t.detail = QString::fromLatin1(detail);
        t.key = QString::fromLatin1(key);
        t.workType = workType;
    };
    switch (printType) {
    case 0: set("QUOTATION", "QUOTATIONDETAIL", "QUOTATIONCODE", 5); break;
    case 1: set("PURCHASEORDER", "PODETAIL", "POCODE", 3); break;
    case 2:
        set("PURCHASE", "PURCHASEDETAIL", "PURCHASECODE", 4);
        t.chargeType = 0;
        t.srcTable = 4;
        t.issueTypes = {QStringLiteral("H"), QStringLiteral("T")};
        t.defaultTemplate = QStringLiteral("PurchaseSlip.fr3");
        t.labelKey = QStringLiteral("PURCHASE");
        t.staffFromDocument = true;
        break;
    // These types read the same tables as 15 but keep the struct's defaults for charge type, issue
    // types, template and label.
    case 3: case 9: case 10: case 11: case 16: set("SALES", "SALESDETAIL", "SALESCODE", 7); break;
    case 15:
        set("SALES", "SALESDETAIL", "SALESCODE", 7);
        t.chargeType = 1;
        t.srcTable = 7;
        t.issueTypes = {QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("I")};
        t.defaultTemplate = QStringLiteral("PaymentBill.fr3");
        t.labelKey = QStringLiteral("ACCOUNT");
        break;
    case 4: set("LOCATETRAN", "LOCATETRANDETAIL", "LOCATETRANCODE", 8); break;
    case 5: set("SALESORDER", "SODETAIL", "SOCODE", 6); break;
    case 6: set("WORKORDER", "WODETAIL", "WOCODE", 10); break;
    case 7: set("PURCHASEREQUEST", "PRDETAIL", "PRCODE", 2); break;
    case 8: set("WORK", "PRODUCTS", "WORKCODE", 11); break;
    case 33:
        // Repair records (the main window's installation list): the parts used are the
        // lines, the repair charge and its payments the amounts.
        set("MAINTENANCE", "MTUSESMODULE", "MTCODE", -1);
        // The documents are a select over three tables, which supplies the CUSTOMERCODE, DDAY and
        // PROJECTCODE columns that the shared queries name on S. PROJECTCODE is null in it, so the
        // project join finds no row and the project fields stay empty.
        t.docFrom = QString::fromLatin1(kMaintenanceRows);
        t.chargeType = 103;
        // Equal to chargeType, so the second receivables pass in DocumentValues can also work out
        // the part that belongs to the listed repairs.
        t.receivableType = 103;
        t.amountsFromCharge = true;
        t.memoAsText = true;
        t.defaultTemplate = QStringLiteral("RptMaintenance.fr3");
        t.labelKey = QStringLiteral("MAINTENANCE");
        break;
    default: break;
    }
    return t;
}

// Codes are bound as parameters, not written into the text. Their names are the prefix and the
// position in the whole list, so they stay unique across groups; two lists in one statement need
// different prefixes.
QString InList(const QString& column, const QStringList& codes, const QString& prefix, TParams* params)
{
    // An empty IN list is not valid SQL. The false condition makes an empty list mean no rows,
    // rather than no filter.
    if (codes.isEmpty()) return QStringLiteral("1 = 0");
    QStringList parts;
    for (int start = 0; start < codes.size(); start += kInChunk) {
        QStringList marks;
        for (int i = start; i < qMin(int(codes.size()), start + kInChunk); ++i) {
            const QString p = QStringLiteral(":%1%2").arg(prefix).arg(i);
            marks << p;
            params->emplace_back(p, codes.at(i));
        }
        parts << QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1Char(',')));
    }
    // The parentheses keep the OR between groups from mixing with the AND that callers put beside
    // this condition.
    return parts.size() == 1 ? parts.first() : QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Takes the code out of a customer row's text as DocumentListQuery builds it: "A0012 (3)" gives
// "A0012". Text without " (" comes back whole.
QString FirstCode(const QString& rowCode)
{
    const int at = rowCode.indexOf(QStringLiteral(" ("));
    return at < 0 ? rowCode : rowCode.left(at);
}

// Hands over an executed query whose rows are still to be read. By customer, three documents A1,
// A4 and A7 become one row "A1 (3)": the lowest code and the count, which FirstCode can take apart
// again. ORDER BY 2 sorts by that built text. The columns stand in the same places in both forms,
// so a reader need not know which one it got.
bool DocumentListQuery(const TPrintTables& t, const QStringList& codes, bool byCustomer, QSqlQuery* q,
                       QString* error)
{
    if (!t.HasTables()) return false;
    TDatabase* db = Db(error);
    if (!db) return false;
    TParams params;
    const QString in = InList(QStringLiteral("CODE"), codes, QStringLiteral("C"), &params);
    const QString sql =
        byCustomer
            ? QStringLiteral("SELECT CAST('' AS VARCHAR(1)) AS SEL, MIN(CODE) || ' (' || COUNT(CODE) || ')' AS CODE, "
                             "CUSTOMERCODE FROM %1 S WHERE %2 GROUP BY CUSTOMERCODE ORDER BY 2")
                  .arg(t.DocSource(), in)
            : QStringLiteral("SELECT CAST('' AS VARCHAR(1)) AS SEL, CODE, CUSTOMERCODE FROM %1 S WHERE %2 ORDER BY CODE")
                  .arg(t.DocSource(), in);
    *q = db->NewQuery();
    return db->Exec(*q, sql, params, error);
}

bool DocumentList(const TPrintTables& t, const QStringList& codes, bool byCustomer, QList<TDocRow>* rows,
                  QString* error)
{
    rows->clear();
    // A print type without tables is an empty list here, not a failure, although DocumentListQuery
    // returns false for it. The test must therefore come before that call.
    if (!t.HasTables()) return true;
    QSqlQuery q;
    if (!DocumentListQuery(t, codes, byCustomer, &q, error)) return false;
    while (q.next()) rows->append({TDatabase::Text(q.value(1)).trimmed(), TDatabase::Text(q.value(2)).trimmed()});
    return true;
}

// Appends the customer's columns, its extra fields and the contact's columns to values. Names are
// the prefix and the column name. A customer or contact that is not found still yields its names
// with empty text, so the set of names does not depend on the data; an empty code, however,
// appends nothing and succeeds.
bool CompanyValues(const QString& code, const QString& contact, const QString& prefix, TValues* values,
                   QString* error)
{
    if (code.isEmpty()) return true;
    TDatabase* db = Db(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT * FROM CUSTOMER WHERE CODE = :CODE"), {{QStringLiteral(":CODE"), code}},
                  error))
        return false;
    // The record describes the columns even when no row follows, which is what lets the loop below
    // list the names for a missing customer.
    const QSqlRecord rec = q.record();
    const bool found = q.next();
    for (int i = 0; i < rec.count(); ++i) {
        const QString f = rec.fieldName(i).toUpper();
        const QString v = found ? ValueText(q.value(i)) : QString();
        values->append({prefix + f, v});
        if (f == QLatin1String("NAME")) values->append({prefix + QStringLiteral("CUSTOMERNAME"), v});
    }
    // The same query object is used again, which discards its previous result, so the customer's
    // row must be read completely before this point. These names start with "More" and carry no
    // prefix.
    if (!db->Exec(q, QStringLiteral("SELECT M.PRINTNAME, V.ITEMVALUE FROM MOREITEMS M JOIN ITEMVALUE V ON "
                                    "V.ITEMINDEX = M.IINDEX WHERE M.WORKTYPE = 0 AND V.WORKCODE = :CODE"),
                  {{QStringLiteral(":CODE"), code}}, error))
        return false;
    while (q.next())
        values->append({QStringLiteral("More") + TDatabase::Text(q.value(0)).trimmed(), ValueText(q.value(1))});
    // The contact is found by customer and exact name. Its columns go under the prefix, "PIC" and
    // the column name, and its name also under the prefix and "PIC" alone.
    if (!db->Exec(q, QStringLiteral("SELECT * FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE AND NAME = :NAME"),
                  {{QStringLiteral(":CODE"), code}, {QStringLiteral(":NAME"), contact}}, error))
        return false;
    const QSqlRecord srec = q.record();
    const bool staff = q.next();
    for (int i = 0; i < srec.count(); ++i) {
        const QString f = srec.fieldName(i).toUpper();
        const QString v = staff ? ValueText(q.value(i)) : QString();
        values->append({prefix + QStringLiteral("PIC") + f, v});
        if (f == QLatin1String("NAME")) values->append({prefix + QStringLiteral("PIC"), v});
    }
    return true;
}

// Names are trimmed after the database has made them distinct, and those left blank are skipped. A
// failed read returns an empty list, as a customer without contacts does.
QStringList ContactNames(const QString& customerCode, QString* error)
{
    QStringList names;
    TDatabase* db = Db(error);
    if (!db) return names;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT DISTINCT NAME FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE AND NAME <> '' "
                                    "ORDER BY NAME"),
                  {{QStringLiteral(":CODE"), customerCode}}, error))
        return names;
    while (q.next()) {
        const QString n = TDatabase::Text(q.value(0)).trimmed();
        if (!n.isEmpty()) names << n;
    }
    return names;
}

QString CustomerName(const QString& code, QString* error)
{
    TDatabase* db = Db(error);
    if (!db || code.isEmpty()) return QString();
    return TDatabase::Text(db->Scalar(QStringLiteral("SELECT NAME FROM CUSTOMER WHERE CODE = :CODE"),
                                      {{QStringLiteral(":CODE"), code}}, error))
        .trimmed();
}

// A column name cannot be bound as a parameter, so field goes into the SQL text, and only after it
// is found among the document's own columns. That test is case-sensitive against upper-case names:
// "STAFFNAME" can match, "staffname" gives empty text.
QString DocumentField(const TPrintTables& t, const QString& code, const QString& field, QString* error)
{
    TDatabase* db = Db(error);
    if (!db || !t.HasTables() || !DocColumns(*db, t).contains(field)) return QString();
    return TDatabase::Text(db->Scalar(QStringLiteral("SELECT S.%1 FROM %2 S WHERE S.CODE = :CODE").arg(field, t.DocSource()),
                                      {{QStringLiteral(":CODE"), code}}, error))
        .trimmed();
}

// Adds up the customer's charges of one type whose CLOSING is not 0, with their payments. A null
// codes pointer means no limit by document, while a list, even an empty one, limits the sum to the
// documents it names; passing an empty list for "no limit" would give zeros.
bool ReceivableSums(const QString& customerCode, int chargeType, const QStringList* codes, TReceivable* sums,
                    QString* error)
{
    *sums = TReceivable();
    TDatabase* db = Db(error);
    if (!db) return false;
    TParams params{{QStringLiteral(":CUSTOMER"), customerCode}, {QStringLiteral(":PSTYPE"), chargeType}};
    QString where = QStringLiteral("A.CLOSING <> 0 AND A.PSTYPE = :PSTYPE AND C.CODE = :CUSTOMER");
    if (codes) where += QStringLiteral(" AND ") + InList(QStringLiteral("A.SOURCECODE"), *codes, QStringLiteral("S"), &params);
    return SumCharges(*db, QStringLiteral("JOIN CUSTOMER C ON A.CUSTOMERCODE = C.CODE "), where, params, sums, error);
}

// Adds up the charges of the selected documents whatever their CLOSING holds, unlike
// ReceivableSums. The documents are picked in a subselect, which provides the alias S that
// DocWhere needs.
bool ChargeSums(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList,
                TReceivable* sums, QString* error)
{
    *sums = TReceivable();
    // A type that carries no charge succeeds with zero sums, so callers need not test for it.
    if (!t.HasTables() || t.chargeType < 0) return true;
    TDatabase* db = Db(error);
    if (!db) return false;
    TParams params{{QStringLiteral(":PSTYPE"), t.chargeType}};
    const QString where = QStringLiteral("A.PSTYPE = :PSTYPE AND A.SOURCECODE IN (SELECT S.CODE FROM %1 S WHERE %2)")
                              .arg(t.DocSource(), DocWhere(t, byDoc, code, printList, QStringLiteral("S.CODE"), &params));
    return SumCharges(*db, QString(), where, params, sums, error);
}

// Appends the values in stages: number and today's date, header, currency, extra fields, totals,
// receivables, and the free fields last. The currency is settled before the totals because the
// amounts in words include it. On an error the values appended so far remain in the list, so a
// caller must go by the return value.
bool DocumentValues(const TDocRequest& r, TValues* values, QString* error)
{
    const TPrintTables t = TablesOf(r.printType);
    const auto put = [values](const QString& n, const QString& v) { values->append({n, v}); };
    put(QStringLiteral("DocNo"), r.byDoc ? r.code : r.rowCode);
    put(QStringLiteral("ToDay"), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The four names are put even when fewer texts were given, the missing ones as empty text.
    const auto instant = [&] {
        const char* names[] = {"InstantField1", "InstantField2", "InstantRemark", "InstantMemo"};
        for (int i = 0; i < 4; ++i) put(QString::fromLatin1(names[i]), i < r.instant.size() ? r.instant.at(i) : QString());
    };
    // A print without tables still gets its number, today's date and the free fields.
    if (!t.HasTables()) {
        instant();
        return true;
    }
    TDatabase* db = Db(error);
    if (!db) return false;
    // The tables differ in their optional columns, and SQL that names a missing column fails as a
    // whole. These two lists decide which joins and sums are written below.
    const QStringList docCols = DocColumns(*db, t);
    const QStringList detCols = Columns(*db, t.detail);
    QString currency;
    // Header.
    {
        TParams params;
        QString sql = QStringLiteral("SELECT S.*");
        QString from = QStringLiteral(" FROM %1 S").arg(t.DocSource());
        if (docCols.contains(QStringLiteral("LOCATIONCODE"))) {
            sql += QStringLiteral(", L.NAME AS LOCATION, L.NAME AS LOCATIONNAME");
            from += QStringLiteral(" LEFT OUTER JOIN LOCATION L ON S.LOCATIONCODE = L.CODE");
        }
        // The project join is written without a test, so each document source must have a
        // PROJECTCODE column; the select for repairs supplies a null one for this.
        sql += QStringLiteral(", P.NAME AS PROJECT, P.NAME AS PROJECTNAME");
        from += QStringLiteral(" LEFT OUTER JOIN PROJECT P ON S.PROJECTCODE = P.CODE");
        sql += from + QStringLiteral(" WHERE ") + DocWhere(t, r.byDoc, r.code, r.printList, QStringLiteral("S.CODE"), &params);
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, sql, params, error)) return false;
        const QSqlRecord rec = q.record();
        // The header comes from a single row, also when a customer's list selects several
        // documents; the totals further down cover the whole selection.
        if (q.next()) {
            for (int i = 0; i < rec.count(); ++i) {
                const QString f = rec.fieldName(i).toUpper();
                const QString v = t.memoAsText && f == QLatin1String("MEMO") ? MemoText(q.value(i)) : ValueText(q.value(i));
                // The currency is held back here because the document's charge may replace it
                // below.
                if (f == QLatin1String("CURRENCY")) {
                    currency = v;
                } else if (f == QLatin1String("DDAY")) {
                    // One date gives three values: the fixed form, a long English form, and one in
                    // the style of the chosen language. The fifth of March is "05 March" in the
                    // long form and "3월 5일" in the form for language 1, each with its year.
                    const QDate d = q.value(i).toDate();
                    put(QStringLiteral("DDay"), v);
                    put(QStringLiteral("LongDDay"), QLocale(QLocale::English).toString(d, QStringLiteral("dd MMMM yyyy")));
                    const int lang = My ? My->useLanguage : 0;
                    QString dodate;
                    if (lang == 1) dodate = d.toString(QStringLiteral("yyyy년 M월 d일"));
                    else if (lang == 2 || lang == 3) dodate = d.toString(QStringLiteral("yyyy年 M月 d日"));
                    else dodate = QLocale(QLocale::English).toString(d, QStringLiteral("dd MMM yyyy"));
                    put(QStringLiteral("Dodate"), dodate);
                } else if (f == QLatin1String("STATUS")) {
                    put(QStringLiteral("StatusCode"), v);
                    // A negative status is printed as its number, while others go through
                    // StatusName, which itself falls back to the number when it has no name.
                    // StatusCode keeps the number in both cases.
                    const int st = TDatabase::Int(q.value(i));
                    put(QStringLiteral("STATUS"), st < 0 ? v : StatusName(r.printType, st));
                } else {
                    put(f, v);
                }
            }
        }
    }
    // Currency of the document's charge.
    if (t.chargeType >= 0) {
        // For types with a charge, the first ACCOUNT row by IINDEX decides the currency and
        // replaces the header's. With a customer's list it is the charge of the first listed
        // document.
        const QString docCode = r.byDoc ? r.code : (r.printList.isEmpty() ? QString() : r.printList.first());
        currency = TDatabase::Text(db->Scalar(QStringLiteral("SELECT FIRST 1 CURRENCY FROM ACCOUNT WHERE SOURCECODE = "
                                                             ":CODE AND PSTYPE = :PSTYPE ORDER BY IINDEX"),
                                              {{QStringLiteral(":CODE"), docCode},
                                               {QStringLiteral(":PSTYPE"), t.chargeType}},
                                              error))
                       .trimmed();
    }
    // Extra fields of the document.
    if (t.workType >= 0) {
        // A customer row's text such as "A0012 (3)" is not a code, so FirstCode reduces it to
        // A0012: the extra fields printed are those of that one document.
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("SELECT M.PRINTNAME, V.ITEMVALUE FROM MOREITEMS M JOIN ITEMVALUE V ON "
                                        "V.ITEMINDEX = M.IINDEX WHERE M.WORKTYPE = :WT AND V.WORKCODE = :CODE"),
                      {{QStringLiteral(":WT"), t.workType},
                       {QStringLiteral(":CODE"), r.byDoc ? r.code : FirstCode(r.rowCode)}},
                      error))
            return false;
        while (q.next())
            put(QStringLiteral("More") + TDatabase::Text(q.value(0)).trimmed(), ValueText(q.value(1)));
    }
    if (!currency.isEmpty()) {
        put(QStringLiteral("CurrUnit"), QStringLiteral("( ") + r.currUnitWord + QStringLiteral(" : ") + currency +
                                            QStringLiteral(" )"));
        put(QStringLiteral("Currency"), currency);
    }
    // Totals, amounts in words and receivables.
    if (detCols.contains(QStringLiteral("QTY"))) {
        // PRICE and TAX are multiplied by the effective quantity: 10 ordered with 2 cancelled at 5
        // gives 40. VOLUME and WEIGHT are summed as the lines hold them, and COST is multiplied by
        // the full QTY. Lines without a QTY column skip this whole block, receivables included.
        const QString q = Qty(QStringLiteral("D"), detCols);
        bool price = detCols.contains(QStringLiteral("PRICE")), tax = detCols.contains(QStringLiteral("TAX"));
        // A missing column is selected as a literal 0, so the six results keep their positions and
        // can be read by number below.
        const auto sumOr0 = [&detCols](const QString& col, const QString& expr) {
            return detCols.contains(col) ? QStringLiteral("SUM(%1)").arg(expr) : QStringLiteral("0");
        };
        TParams params;
        const QString sql =
            QStringLiteral("SELECT SUM(%1), %2, %3, %4, %5, %6 FROM %7 D JOIN %8 S ON S.CODE = D.%9 WHERE ")
                .arg(q, sumOr0(QStringLiteral("VOLUME"), QStringLiteral("D.VOLUME")),
                     sumOr0(QStringLiteral("WEIGHT"), QStringLiteral("D.WEIGHT")),
                     sumOr0(QStringLiteral("PRICE"), q + QStringLiteral(" * D.PRICE")),
                     sumOr0(QStringLiteral("TAX"), q + QStringLiteral(" * D.TAX")),
                     sumOr0(QStringLiteral("COST"), QStringLiteral("D.QTY * D.COST")), t.detail, t.DocSource(), t.key) +
            DocWhere(t, r.byDoc, r.code, r.printList, QStringLiteral("S.CODE"), &params);
        QSqlQuery qq = db->NewQuery();
        if (!db->Exec(qq, sql, params, error)) return false;
        // An aggregate without GROUP BY gives one row even when no line matches, so there is a row
        // to read; its sums are then null.
        qq.next();
        TMoney p = TMoney::FromDouble(TDatabase::Float(qq.value(3)));
        TMoney tx = TMoney::FromDouble(TDatabase::Float(qq.value(4)));
        // A repair is charged as a whole: its amount is its charge, whatever its parts.
        TReceivable charge;
        if (t.amountsFromCharge) {
            if (!ChargeSums(t, r.byDoc, r.code, r.printList, &charge, error)) return false;
            p = charge.price;
            tx = charge.tax;
            // The parts table may have no PRICE or TAX column, and the charge supplies both
            // amounts, so the values below are put regardless of those columns.
            price = tax = true;
        }
        put(QStringLiteral("Qty"), Number(TDatabase::Float(qq.value(0))));
        put(QStringLiteral("VolumeTotal"), Number(TDatabase::Float(qq.value(1))));
        put(QStringLiteral("WeightTotal"), Number(TDatabase::Float(qq.value(2))));
        put(QStringLiteral("Cost"), Number(TDatabase::Float(qq.value(5))));
        if (price) put(QStringLiteral("SalesPrice"), Money(p));
        if (tax) {
            put(QStringLiteral("Tax"), Money(tx, true));
            put(QStringLiteral("TaxPrice"), Money(p + tx));
            put(QStringLiteral("Total"), Money(p + tx));
        }
        if (price) {
            const int lang = My ? My->useLanguage : 0;
            // Without a TAX column tx is 0 from the literal in the SQL, and the total equals the
            // price.
            const TMoney total = p + tx;
            const int dec = My ? My->DecimalCurrencyPoint : 2;
            const auto sys = [dec](TMoney m) { return QLocale::system().toCurrencyString(m.ToDouble(), QString(), dec); };
            if (lang == 1) {
                put(QStringLiteral("SumToText"), QStringLiteral("일금 ") + TMyGrid::AmountToHangul(2, total) +
                                                     QLatin1Char(' ') + currency + QStringLiteral(" 정"));
                put(QStringLiteral("PriceToText"), QStringLiteral("일금 ") + TMyGrid::AmountToHangul(2, p) +
                                                       QLatin1Char(' ') + currency + QStringLiteral(" 정"));
                put(QStringLiteral("SumToNum"), QStringLiteral("( ") + Money(total) + QStringLiteral(" )"));
            } else if (lang == 2 || lang == 3) {
                put(QStringLiteral("SumToText"), TMyGrid::AmountToHangul(1, total) + QLatin1Char(' ') + currency);
                put(QStringLiteral("PriceToText"), TMyGrid::AmountToHangul(1, p) + QLatin1Char(' ') + currency);
                put(QStringLiteral("SumToNum"), QStringLiteral("( ") + Money(total) + QStringLiteral(" )"));
            } else {
                put(QStringLiteral("SumToText"), currency + sys(total));
                put(QStringLiteral("PriceToText"), currency + sys(p));
                put(QStringLiteral("SumToNum"), QStringLiteral("(") + sys(total) + QStringLiteral(")"));
            }
        }
        // Receivables of the customer: all open charges (Tot), those of the listed documents (This).
        for (int kind : {0, t.receivableType}) {
            // The loop runs once for charge type 0, under the "Un" names, and once for the
            // receivable type, under the "Re" names. ths stays zero when the kind is not the one
            // this print's documents are charged under.
            TReceivable tot, ths;
            if (!ReceivableSums(r.customerCode, kind, nullptr, &tot, error)) return false;
            if (t.chargeType == kind && !ReceivableSums(r.customerCode, kind, &r.printList, &ths, error)) return false;
            // What was there before the listed documents: a customer with 500 in total, of which
            // these documents make 120, has 380 under Pre.
            const TReceivable pre{tot.price - ths.price, tot.tax - ths.tax, tot.deposit - ths.deposit,
                                  tot.depositTax - ths.depositTax};
            // The nine names pair by position with the nine amounts in vals, so a change to one
            // list needs the same change in the others.
            const QStringList names = kind == 0 ? QStringList{"Unpaid", "UnTax", "UnPaidTax", "UnDeposit", "UnDeTax",
                                                              "UnDepositTax", "UnBalance", "UnBaTax", "UnBalanceTax"}
                                                : QStringList{"Receivable", "ReTax", "ReceivableTax", "ReDeposit",
                                                              "ReDeTax", "ReDepositTax", "ReBalance", "ReBaTax",
                                                              "ReBalanceTax"};
            const QList<QPair<QString, TReceivable>> sets{{QStringLiteral("Tot"), tot}, {QStringLiteral("This"), ths},
                                                          {QStringLiteral("Pre"), pre}};
            for (const auto& s : sets) {
                const TReceivable& v = s.second;
                // With price 100, tax 10, deposit 60 and deposit tax 6 the nine amounts are 100,
                // 10, 110, 60, 6, 66, 40, 4 and 44: charged, paid and balance, each as price, tax
                // and both together.
                const TMoney vals[] = {v.price, v.tax, v.price + v.tax, v.deposit, v.depositTax,
                                       v.deposit + v.depositTax, v.price - v.deposit, v.tax - v.depositTax,
                                       v.price + v.tax - (v.deposit + v.depositTax)};
                for (int i = 0; i < 9; ++i) put(s.first + names.at(i), Money(vals[i]));
            }
        }
        // What was paid on the selection's charges, settled or not, and what stays open.
        if (t.amountsFromCharge) {
            const TMoney paid = charge.deposit + charge.depositTax;
            put(QStringLiteral("ChargePaid"), Money(paid));
            put(QStringLiteral("ChargeBalance"), Money(charge.price + charge.tax - paid));
        }
    }
    instant();
    return true;
}

// The first match wins. DetailLines selects D.* before the item's and project's columns, so a
// column of the line itself hides a later one with the same name. A field that is not there gives
// -1.
int TLines::Col(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Lines count from 1. An unknown field or a line outside the rows gives empty text, so a form with
// more rows than the document has lines prints blanks.
QString TLines::Value(const QString& field, int line) const
{
    const int c = Col(field);
    if (c < 0 || line < 1 || line > raw.size()) return QString();
    return CellText(raw.at(line - 1).at(c), kinds.at(c), fields.at(c));
}

// Kinds 0 and 4 go to ValueText. For money, the tax format applies to a name with TAX but without
// PRICE: SUMTAX gets it, PRICETAX does not, since that is a price with tax included.
QString CellText(const QVariant& v, int kind, const QString& field)
{
    if (v.isNull()) return QString();
    switch (kind) {
    case 1: return QString::number(v.toLongLong());
    case 2: return Number(v.toDouble());
    case 3: return Money(TMoney::FromVariant(v), field.contains(QLatin1String("TAX")) && !field.contains(QLatin1String("PRICE")));
    default: return ValueText(v);
    }
}

// Builds the select from the columns the detail table has, so one method serves the different
// documents. The added columns (RQTY, SUMPRICE, SUMTAX, PRICETAX, SUBTOTAL and the shares) have
// fixed names whatever the table, which MergeSameItems and the forms can rely on.
bool DetailLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList, int first,
                 int skip, TLines* lines, QString* error)
{
    *lines = TLines();
    if (!t.HasTables()) return true;
    TDatabase* db = Db(error);
    if (!db) return false;
    const QStringList cols = Columns(*db, t.detail);
    const bool hasLine = cols.contains(QStringLiteral("LINENO"));
    QString sql = QStringLiteral("SELECT ");
    if (first > 0) {
        sql += QStringLiteral("FIRST %1 ").arg(first);
        if (skip > 0) sql += QStringLiteral("SKIP %1 ").arg(skip);
    }
    // Rows are numbered before FIRST and SKIP cut them, so the second page of 20 lines of one
    // document starts at INO 21 rather than at 1. Tables without LINENO are numbered by IINDEX
    // alone.
    sql += QStringLiteral("ROW_NUMBER() OVER (ORDER BY %1) AS INO, D.*, S.DDAY, S.STATUS, I.CATEGORY, I.NAME, "
                          "I.DESCRIPTION, I.PREFIELD, I.KEYWORD AS ITEMKEYWORD, I.MEMO AS ITEMMEMO, I.HIPERLINK, "
                          "I.BARCODE, I.VENDOR, I.MAKER, P.CODE AS PROJECTCODE4, P.NAME AS PROJECTNAME, "
                          "P.STARTDAY AS STARTDAY, P.ENDDAY AS ENDDAY, P.KEYWORD AS PROJECTKEYWORD, "
                          "P.MEMO AS PROJECTMEMO")
               .arg(hasLine ? QStringLiteral("D.LINENO, D.IINDEX") : QStringLiteral("D.IINDEX"));
    if (cols.contains(QStringLiteral("QTY"))) {
        const QString q = Qty(QStringLiteral("D"), cols);
        // Lines without a price of their own take the item's purchase price, which is also
        // selected as PRICE so that the column exists either way.
        const QString p = cols.contains(QStringLiteral("PRICE")) ? QStringLiteral("D.PRICE") : QStringLiteral("I.PURCHASEPRICE");
        const bool tax = cols.contains(QStringLiteral("TAX"));
        if (!cols.contains(QStringLiteral("PRICE"))) sql += QStringLiteral(", I.PURCHASEPRICE AS PRICE");
        // Lines that keep no unit of their own (the parts of a repair) show the item's.
        if (!cols.contains(QStringLiteral("UNIT"))) sql += QStringLiteral(", I.UNIT");
        // For QTY 10, CANCELQTY 2, PRICE 5 and TAX 0.5 this gives RQTY 8, SUMPRICE 40, SUMTAX 4,
        // PRICETAX 5.5 and SUBTOTAL 44. Without a TAX column SUMTAX is 0 and PRICETAX is the
        // price.
        sql += QStringLiteral(", %1 AS RQTY, %1 * %2 AS SUMPRICE, %3 AS SUMTAX, %4 AS PRICETAX, %5 AS SUBTOTAL")
                   .arg(q, p, tax ? q + QStringLiteral(" * D.TAX") : QStringLiteral("0"),
                        tax ? p + QStringLiteral(" + D.TAX") : p,
                        tax ? q + QStringLiteral(" * (") + p + QStringLiteral(" + D.TAX)") : q + QStringLiteral(" * ") + p);
        // The share of the line's volume and weight that the effective quantity carries.
        const auto share = [&q](const char* col) {
            // A line volume of 30 for QTY 10 with 8 effective gives 30 * 8 / 10 = 24. The test for
            // QTY 0 avoids a division by zero and keeps the stored figure.
            return QStringLiteral("CASE WHEN D.QTY = 0 THEN D.%1 ELSE D.%1 * %2 / D.QTY END").arg(QLatin1String(col), q);
        };
        sql += QStringLiteral(", %1 AS VOLUMEAMOUNT, %2 AS WEIGHTAMOUNT")
                   .arg(cols.contains(QStringLiteral("VOLUME")) ? share("VOLUME") : QStringLiteral("0"),
                        cols.contains(QStringLiteral("WEIGHT")) ? share("WEIGHT") : QStringLiteral("0"));
    }
    // The project is joined outer: a line whose project row is missing still prints.
    sql += QStringLiteral(" FROM %1 D JOIN %2 S ON S.CODE = D.%3 JOIN ITEM I ON D.ITEMCODE = I.CODE "
                          "LEFT OUTER JOIN PROJECT P ON S.PROJECTCODE = P.CODE WHERE ")
               .arg(t.detail, t.DocSource(), t.key);
    TParams params;
    sql += DocWhere(t, byDoc, code, printList, QStringLiteral("D.") + t.key, &params);
    // One document keeps its own line order; a customer's documents follow each other by date.
    sql += byDoc ? (hasLine ? QStringLiteral(" ORDER BY D.LINENO, D.IINDEX") : QStringLiteral(" ORDER BY D.IINDEX"))
                 : QStringLiteral(" ORDER BY S.DDAY, D.IINDEX");
    return ReadLines(*db, sql, params, lines, error);
}

// Like DetailLines, but over the table in t.sub, whose rows point to their document by TRANSCODE
// and TRANSTYPE instead of a key column per document. There is no paging and no price taken from
// the item: amounts appear where the table has the columns for them, and RQTY comes together with
// PRICE.
bool SubDetailLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList,
                    TLines* lines, QString* error)
{
    *lines = TLines();
    if (!t.HasTables()) return true;
    TDatabase* db = Db(error);
    if (!db) return false;
    const QStringList cols = Columns(*db, t.sub);
    QString sql = QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY B.LINENO, B.IINDEX) AS INO, B.*, S.DDAY, S.STATUS, I.CATEGORY, I.NAME, "
        "I.DESCRIPTION, I.PREFIELD, I.KEYWORD AS ITEMKEYWORD, I.MEMO AS ITEMMEMO, I.HIPERLINK, I.BARCODE, "
        "P.CODE AS PROJECTCODE4, P.NAME AS PROJECTNAME, P.STARTDAY AS STARTDAY, P.ENDDAY AS ENDDAY, "
        "P.KEYWORD AS PROJECTKEYWORD, P.MEMO AS PROJECTMEMO");
    if (cols.contains(QStringLiteral("QTY"))) {
        const QString q = Qty(QStringLiteral("B"), cols);
        const bool price = cols.contains(QStringLiteral("PRICE")), tax = cols.contains(QStringLiteral("TAX"));
        if (price) sql += QStringLiteral(", %1 AS RQTY, %1 * B.PRICE AS SUMPRICE").arg(q);
        if (tax) sql += QStringLiteral(", %1 * B.TAX AS SUMTAX").arg(q);
        if (tax && price) sql += QStringLiteral(", B.PRICE + B.TAX AS PRICETAX");
        if (price)
            sql += tax ? QStringLiteral(", %1 * (B.PRICE + B.TAX) AS SUBTOTAL").arg(q)
                       : QStringLiteral(", %1 * B.PRICE AS SUBTOTAL").arg(q);
        const auto share = [&q](const char* col) {
            return QStringLiteral("CASE WHEN B.QTY = 0 THEN B.%1 ELSE B.%1 * %2 / B.QTY END").arg(QLatin1String(col), q);
        };
        sql += QStringLiteral(", %1 AS VOLUMEAMOUNT, %2 AS WEIGHTAMOUNT")
                   .arg(cols.contains(QStringLiteral("VOLUME")) ? share("VOLUME") : QStringLiteral("0"),
                        cols.contains(QStringLiteral("WEIGHT")) ? share("WEIGHT") : QStringLiteral("0"));
    }
    sql += QStringLiteral(" FROM %1 B JOIN %2 S ON S.CODE = B.TRANSCODE JOIN ITEM I ON B.ITEMCODE = I.CODE "
                          "LEFT OUTER JOIN PROJECT P ON S.PROJECTCODE = P.CODE WHERE B.TRANSTYPE = :TT AND ")
               .arg(t.sub, t.DocSource());
    // TRANSTYPE tells whether TRANSCODE belongs to a purchase (0) or to another document (1). The
    // test keeps out rows of the other kind that have the same code.
    TParams params{{QStringLiteral(":TT"), t.doc == QLatin1String("PURCHASE") ? 0 : 1}};
    sql += DocWhere(t, byDoc, code, printList, QStringLiteral("B.TRANSCODE"), &params);
    sql += QStringLiteral(" ORDER BY B.LINENO, B.IINDEX");
    return ReadLines(*db, sql, params, lines, error);
}

// Joins ITEM the same way as DetailLines, so a line whose item row is missing is left out of both
// and the count agrees with the lines read. When merged, it counts distinct item codes, as
// MergeSameItems leaves one line per item.
int CountLines(const TPrintTables& t, bool byDoc, const QString& code, const QStringList& printList, bool merged,
               QString* error)
{
    if (!t.HasTables()) return 0;
    TDatabase* db = Db(error);
    if (!db) return 0;
    TParams params;
    const QString sel = merged ? QStringLiteral("COUNT(DISTINCT D.ITEMCODE)") : QStringLiteral("COUNT(*)");
    const QString sql = QStringLiteral("SELECT %1 FROM %2 D JOIN %3 S ON S.CODE = D.%4 JOIN ITEM I ON D.ITEMCODE = "
                                       "I.CODE WHERE ")
                            .arg(sel, t.detail, t.DocSource(), t.key) +
                        DocWhere(t, byDoc, code, printList, QStringLiteral("D.") + t.key, &params);
    return TDatabase::Int(db->Scalar(sql, params, error));
}

// Folds later lines of an item into its first one, which keeps its place and its other columns,
// INO and the texts among them. For 2 at 10 and 3 at 20, the line left has RQTY 5 and SUMPRICE 80,
// and its PRICE becomes 16. Rows without an ITEMCODE column are left as they are.
void MergeSameItems(TLines* lines)
{
    const int item = lines->Col(QStringLiteral("ITEMCODE"));
    if (item < 0) return;
    const QStringList summed{"QTY", "CANCELQTY", "RQTY", "SUMPRICE", "SUMTAX", "SUBTOTAL", "VOLUME", "WEIGHT",
                             "VOLUMEAMOUNT", "WEIGHTAMOUNT"};
    const int price = lines->Col(QStringLiteral("PRICE")), priceTax = lines->Col(QStringLiteral("PRICETAX"));
    // The effective quantity is preferred, because SUMPRICE and SUBTOTAL were made with it;
    // dividing them by QTY would give a wrong unit price for lines with cancellations.
    const int qtyCol = lines->Col(QStringLiteral("RQTY")) >= 0 ? lines->Col(QStringLiteral("RQTY"))
                                                               : lines->Col(QStringLiteral("QTY"));
    const int sumPrice = lines->Col(QStringLiteral("SUMPRICE")), subTotal = lines->Col(QStringLiteral("SUBTOTAL"));
    const auto num = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); };
    QList<QVariantList>& rows = lines->raw;
    for (int r = 0; r < rows.size(); ++r) {
        const QString code = TDatabase::Text(rows[r].at(item)).trimmed();
        bool priceDiffers = false, priceTaxDiffers = false;
        for (int o = r + 1; o < rows.size();) {
            if (TDatabase::Text(rows[o].at(item)).trimmed() != code) {
                ++o;
                continue;
            }
            for (const QString& f : summed) {
                const int c = lines->Col(f);
                if (c < 0) continue;
                // Money is added as TMoney to avoid binary rounding, the rest as doubles. Null
                // counts as 0 there, so two blank quantities merge into 0.
                if (lines->kinds.at(c) == 3)
                    rows[r][c] = (TMoney::FromVariant(rows[r].at(c)) + TMoney::FromVariant(rows[o].at(c))).ToSql();
                else
                    rows[r][c] = num(rows[r].at(c)) + num(rows[o].at(c));
            }
            // The kept line's price is not changed until the inner loop is over, so each later
            // line is compared with the original price.
            if (price >= 0 && TMoney::FromVariant(rows[r].at(price)) != TMoney::FromVariant(rows[o].at(price)))
                priceDiffers = true;
            if (priceTax >= 0 && TMoney::FromVariant(rows[r].at(priceTax)) != TMoney::FromVariant(rows[o].at(priceTax)))
                priceTaxDiffers = true;
            // The next line moves into position o, so o is not advanced here.
            rows.removeAt(o);
        }
        // Different prices: the unit price that the summed amount and quantity give.
        const double q = qtyCol >= 0 ? num(rows[r].at(qtyCol)) : 0;
        if (q != 0 && priceDiffers && price >= 0 && sumPrice >= 0)
            rows[r][price] = TMoney::FromVariant(rows[r].at(sumPrice)).Times(1.0 / q).ToSql();
        if (q != 0 && priceTaxDiffers && priceTax >= 0 && subTotal >= 0)
            rows[r][priceTax] = TMoney::FromVariant(rows[r].at(subTotal)).Times(1.0 / q).ToSql();
        // A PRICE column of whole numbers would be cut to an integer by CellText, while an
        // averaged price can have a fraction. It is therefore shown as money from here on.
        if (price >= 0 && lines->kinds.at(price) != 3) lines->kinds[price] = 3;
    }
}

QString GetBaseType(const QString& reference, bool shortForm, QString* error)
{
    QString compact = reference;
    compact.remove(QLatin1Char(' '));
    const QString prefix = reference.left(3).remove(QLatin1Char(' '));
    const QString rest = reference.mid(3).remove(QLatin1Char(' '));
    static const QHash<QString, QPair<QString, QString>> sources{
        {QStringLiteral("PR_"), {QStringLiteral("PRDETAIL"), QStringLiteral("PRCODE")}},
        {QStringLiteral("PO_"), {QStringLiteral("PODETAIL"), QStringLiteral("POCODE")}},
        {QStringLiteral("PC_"), {QStringLiteral("PURCHASEDETAIL"), QStringLiteral("PURCHASECODE")}},
        {QStringLiteral("QT_"), {QStringLiteral("QUOTATIONDETAIL"), QStringLiteral("QUOTATIONCODE")}},
        {QStringLiteral("SO_"), {QStringLiteral("SODETAIL"), QStringLiteral("SOCODE")}},
        {QStringLiteral("SL_"), {QStringLiteral("SALESDETAIL"), QStringLiteral("SALESCODE")}},
        {QStringLiteral("WO_"), {QStringLiteral("WODETAIL"), QStringLiteral("WOCODE")}},
        {QStringLiteral("WK_"), {QStringLiteral("PRODUCTS"), QStringLiteral("WORKCODE")}},
        {QStringLiteral("PT_"), {QStringLiteral("PRODUCTS"), QStringLiteral("WORKCODE")}},
        {QStringLiteral("MT_"), {QStringLiteral("MATERIALS"), QStringLiteral("WORKCODE")}},
        {QStringLiteral("LT_"), {QStringLiteral("LOCATETRANDETAIL"), QStringLiteral("LOCATETRANCODE")}}};
    const auto it = sources.constFind(prefix);
    // A prefix that is not in the table is no line reference: the text comes back unchanged, or
    // without its first three characters in the short form.
    if (it == sources.constEnd()) return shortForm ? rest : reference;
    if (rest.isEmpty()) return QString();
    bool isNumber = false;
    const int index = rest.toInt(&isNumber);
    QString key;
    if (isNumber) {
        TDatabase* db = Db(error);
        if (db)
            key = TDatabase::Text(db->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE IINDEX = :IINDEX")
                                                 .arg(it->second, it->first),
                                             {{QStringLiteral(":IINDEX"), index}}, error))
                      .trimmed();
    }
    // Reached when the rest is not a number, the line is not found or the database is not
    // available. The long form then shows the reference as it was given, the short form nothing.
    if (key.isEmpty()) return shortForm ? QString() : reference;
    return shortForm ? key : prefix + key + QLatin1Char('.') + rest;
}

// Types 2, 15 and 33 have name lists. Other types, a status outside its list, or a list whose
// owner is null give the number as text, so the result is not empty.
QString StatusName(int printType, int status)
{
    const QStringList* texts = nullptr;
    if (My && printType == 2) texts = &My->POAStatus;
    if (My && printType == 15) texts = &My->SOAStatus;
    if (texts && status >= 0 && status < texts->size()) return texts->at(status);
    // A repair's status: under repair, completion requested, finished.
    if (DM && printType == 33 && status >= 0 && status < int(DM->MaintenanceType.size()))
        return DM->MaintenanceType[size_t(status)];
    return QString::number(status);
}

// Fills each place a template may show the value in. For "Qty" these are MemoQty, MemoQty1 to
// MemoQty3 and the same under MemoCp, then the Barcode and BarcodeCp names. The object's kind is
// checked as well, since a name alone does not prove that it can take a text or a barcode.
void SetReportValue(TReportTemplate* report, const QString& name, const QString& value)
{
    static const QStringList suffixes{QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (const char* head : {"Memo", "MemoCp"})
        for (const QString& s : suffixes) {
            const QString n = QLatin1String(head) + name + s;
            TRptObject* o = report->FindObject(n);
            if (o && o->kind == TRptObjectKind::Memo) report->SetMemo(n, value);
        }
    for (const char* head : {"Barcode", "BarcodeCp"})
        for (const QString& s : suffixes) {
            const QString n = QLatin1String(head) + name + s;
            TRptObject* o = report->FindObject(n);
            if (o && o->kind == TRptObjectKind::Barcode) report->SetBarcode(n, value);
        }
}

// Of several pictures for one object, the one with the lowest IINDEX is taken. An empty code gives
// an empty result without a query.
QByteArray StoredPicture(const QString& table, const QString& code, QString* error)
{
    TDatabase* db = Db(error);
    if (!db || code.isEmpty()) return QByteArray();
    return db->Scalar(QStringLiteral("SELECT FIRST 1 PICTURE FROM PICTURE WHERE OBJTABLE = :T AND CODE = :C ORDER BY IINDEX"),
                      {{QStringLiteral(":T"), table}, {QStringLiteral(":C"), code}}, error)
        .toByteArray();
}

// Counts the rows drawn into a form with fixed lines. The first of the four names that exists with
// a 1 after it decides which series is counted.
int CountFormLines(const TReportTemplate& report)
{
    QString prefix;
    for (const char* p : {"MemoNo", "MemoItemCode", "MemoName", "MemoQty"})
        if (report.HasObject(QLatin1String(p) + QLatin1Char('1'))) {
            prefix = QLatin1String(p);
            break;
        }
    if (prefix.isEmpty()) return 0;
    // Counting stops at the first gap: MemoNo1 to MemoNo12 without MemoNo13 gives 12. Up to 50
    // rows can be counted; a form with 1 to 51 present gives 0, like one without numbered rows.
    for (int i = 1; i <= 51; ++i)
        if (!report.HasObject(prefix + QString::number(i))) return i - 1;
    return 0;
}

// True for a form that has numbered row objects and neither of the two master data bands. The line
// count is the result of CountFormLines.
bool IsTwoInOne(const TReportTemplate& report, int lineCount)
{
    return lineCount >= 1 && !report.FindBand(QStringLiteral("MasterData1")) &&
           !report.FindBand(QStringLiteral("frxMasterData1"));
}

// Rounds up: 20 records on 10 lines give 19 / 10 + 1 = 2 pages, 21 give 3. No records still make
// one page, and forms that are not two-in-one count as one here. A line count below 1 is raised to
// 1 so that the division holds.
int PageCountOf(int records, int lines, bool twoInOne)
{
    if (!twoInOne) return 1;
    if (lines < 1) lines = 1;
    if (records <= 0) return 1;
    return (records - 1) / lines + 1;
}

// Replaces control characters and those that Windows does not allow in file names: "a/b:c" becomes
// "a_b_c". Leading dots are removed too, as they would hide the file on Unix systems, and a name
// with nothing left becomes "report".
QString CleanFileName(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c)) out += QLatin1Char('_');
        else out += c;
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("report") : out;
}

// A picked record is read by its IINDEX. Otherwise the newest text for this print type and field
// is taken, and an empty formNo means the newest from whichever form, not the one saved with an
// empty number. FORMNAME holds the print type's number as text.
QString LoadRemark(int printType, const QString& editName, const QString& formNo, int pickedIndex, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return QString();
    QVariant v;
    if (pickedIndex > 0) {
        v = db->Scalar(QStringLiteral("SELECT CONTENTS FROM REPORTFORM WHERE IINDEX = :IINDEX"),
                       {{QStringLiteral(":IINDEX"), pickedIndex}}, error);
    } else {
        TParams p{{QStringLiteral(":FORMNAME"), QString::number(printType)}, {QStringLiteral(":EDITNAME"), editName}};
        QString sql = QStringLiteral("SELECT FIRST 1 CONTENTS FROM REPORTFORM WHERE FORMNAME = :FORMNAME AND EDITNAME = :EDITNAME");
        if (!formNo.isEmpty()) {
            sql += QStringLiteral(" AND FORMNO = :FORMNO");
            p.emplace_back(QStringLiteral(":FORMNO"), formNo);
        }
        v = db->Scalar(sql + QStringLiteral(" ORDER BY IINDEX DESC"), p, error);
    }
    // The driver may hand the column over as bytes, which are decoded as UTF-8, or as text.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// Keeps one text per print type, form and field: an existing record is overwritten, otherwise one
// is added. FORMNO is compared as given even when empty, unlike in LoadRemark. Search and write
// share one transaction, and the change stands only after the Commit at the end.
bool SaveRemark(int printType, const QString& editName, const QString& formNo, const QString& text, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    TDatabase::TTransaction tr(*db);
    if (!tr.Started()) return TDatabase::Fail(error, tr.Error());
    const TParams key{{QStringLiteral(":FORMNAME"), QString::number(printType)},
                      {QStringLiteral(":FORMNO"), formNo},
                      {QStringLiteral(":EDITNAME"), editName}};
    const int found = TDatabase::IntOrNone(*db,
                                           QStringLiteral("SELECT FIRST 1 IINDEX FROM REPORTFORM WHERE FORMNAME = :FORMNAME "
                                                          "AND FORMNO = :FORMNO AND EDITNAME = :EDITNAME ORDER BY IINDEX DESC"),
                                           key, error);
    // -2 is the failed search; another negative number means there is no record yet and leads to
    // the insert. Treating both alike would add a second record after a read error.
    if (found == -2) return false;
    TParams p = key;
    p.emplace_back(QStringLiteral(":CONTENTS"), text);
    // The key columns are tested again beside IINDEX, so a record that no longer belongs to this
    // field is not overwritten.
    if (found >= 0) {
        p.emplace_back(QStringLiteral(":IINDEX"), found);
        if (!db->Exec(QStringLiteral("UPDATE REPORTFORM SET CONTENTS = :CONTENTS WHERE IINDEX = :IINDEX AND FORMNAME = "
                                     ":FORMNAME AND FORMNO = :FORMNO AND EDITNAME = :EDITNAME"),
                      p, error))
            return false;
    } else {
        // The new key is taken inside the insert; a workstation that took it first makes us take the next.
        bool done = false;
        // With 41 as the highest IINDEX the new record gets 42, and in an empty table COALESCE
        // makes it 1. Up to five tries are made, but an error other than a duplicate key ends the
        // loop at once, since repeating would not help.
        for (int attempt = 0; attempt < 5 && !done; ++attempt) {
            done = db->Exec(QStringLiteral("INSERT INTO REPORTFORM (IINDEX, FORMNAME, FORMNO, EDITNAME, CONTENTS) SELECT "
                                           "COALESCE(MAX(IINDEX), 0) + 1, :FORMNAME, :FORMNO, :EDITNAME, :CONTENTS FROM REPORTFORM"),
                            p, error);
            if (!done && db->LastErrorKind() != TDbErrorKind::DuplicateKey) return false;
        }
        if (!done) return false;
    }
    return tr.Commit(error);
}

// Sets or removes the mark that a document was issued in the given form, in a transaction of its
// own. The day is used for setting; removal finds the mark by type, table and code.
bool SetIssueMark(const QString& issueType, int srcTable, const QString& code, const QDate& day, bool ticked,
                  QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    TDatabase::TTransaction tr(*db);
    if (!tr.Started()) return TDatabase::Fail(error, tr.Error());
    if (ticked) {
        if (!TBillMarks::SetIssueOfBill(*db, day, issueType, srcTable, code, true, error)) return false;
    } else {
        // The returned index cannot by itself tell a failed search from a missing mark, so the
        // error text is collected separately and tested first.
        QString why;
        const int index = TBillMarks::GetIssueIndex(*db, issueType, srcTable, code, &why);
        if (!why.isEmpty()) return TDatabase::Fail(error, why);
        // A negative index means there is no mark: nothing is deleted and the call still succeeds,
        // so clearing twice does no harm.
        if (index >= 0 && !db->Exec(QStringLiteral("DELETE FROM ISSUEOFBILL WHERE IINDEX = :IINDEX"),
                                    {{QStringLiteral(":IINDEX"), index}}, error))
            return false;
    }
    return tr.Commit(error);
}

}
