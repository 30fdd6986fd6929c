/*
 * Builds and runs the statements behind the lists of customers or vendors, equipment and items,
 * and writes changes to their master records and stock. BasicQuery turns a filter into the parts
 * of a statement, and CountBasic, SelectBasicPage and SelectBasicRow put these same parts
 * together, so a count, a page and a single row follow one set of conditions. Status, code and
 * stock changes each run in one transaction, committed as their last database step. The only state
 * kept here is the column lists, built once on first use; the global objects My and DM can be null
 * and are tested for it.
 */
#include "masterdata/BasicData.h"

#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/ItemData.h"

#include <QDate>
#include <QSqlRecord>

#include <cmath>

namespace {

// One entry of a select list. Aliases are written in upper case, because SelectBasicPage looks up
// the sort field in upper case.
struct TColumn
{
    QString alias;
    // Any SQL expression: a plain column, a constant or a subquery in its own parentheses.
    QString expr;
};

// Appends to aliases in the very order of the select list. SelectBasicPage sorts by that position,
// so the two must never get out of step.
QString SelectText(const std::vector<TColumn>& cols, QStringList& aliases)
{
    QStringList parts;
    for (const TColumn& c : cols) {
        parts << c.expr + QLatin1Char(' ') + c.alias;
        aliases << c.alias;
    }
    return parts.join(QStringLiteral(", "));
}

// Columns shown under their own names: "T.NAME NAME" for each name.
std::vector<TColumn> Same(const char* alias, const char* names)
{
    // Same("C", "GROUP1 GROUP2") gives the pairs GROUP1 = C.GROUP1 and GROUP2 = C.GROUP2. Extra
    // blanks between names do no harm, as empty pieces are skipped.
    std::vector<TColumn> cols;
    for (const QString& n : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        cols.push_back({n, QLatin1String(alias) + QLatin1Char('.') + n});
    return cols;
}

// Chains the parts in the order given, which becomes the column order of the statement. It lets
// hand-written columns stand between runs made by Same.
std::vector<TColumn> Join(std::initializer_list<std::vector<TColumn>> parts)
{
    std::vector<TColumn> cols;
    for (const std::vector<TColumn>& p : parts) cols.insert(cols.end(), p.begin(), p.end());
    return cols;
}

const std::vector<TColumn>& CustomerColumns()
{
    // The statement must name its table C, as the FROM part in BasicQuery does. SEL is an empty
    // constant, so each row starts with a blank in that column.
    static const std::vector<TColumn> cols = Join({
        {{"SEL", "''"}, {"CUSTOMERCODE", "C.CODE"}},
        Same("C", "GROUP1 GROUP2"),
        {{"COMPNAME", "C.NAME"}},
        Same("C", "CEO BUSINESSNO SUBBUSINESSNO BUSINESSTYPE BUSINESSITEM PHONE MOBILE FAX E_MAIL ADDRESS KEYWORD"),
        {{"HOMEPAGE", "C.HIPERLINK"},
         // The customer's index finds its installations; the status is
         // compared on those rows (+ 0 keeps the status index out of it).
         {"INSTALLQTY",
          "(SELECT COUNT(*) FROM INSTALLINF N WHERE N.CUSTOMERCODE = C.CODE AND N.CURSTATUS + 0 IN (0, 1))"}},
        Same("C", "MEMO WRITER"),
    });
    return cols;
}

const std::vector<TColumn>& EquipmentColumns()
{
    // STOCKQTY counts the serial numbers with CURSTATUS 0 that are joined to one of the item's
    // warehouses, matched by the text 'WH_' plus the warehouse code. INSTALLQTY counts
    // installations in status 0 or 1, leaving out those under customer '0'. Both are subqueries
    // per row, so they add no join that could multiply the rows.
    static const std::vector<TColumn> cols = Join({
        {{"SEL", "''"}, {"EQUIPMENTCODE", "I.CODE"}, {"CATEGORY", "I.CATEGORY"}, {"EQUIPMENTNAME", "I.NAME"}},
        Same("I", "DESCRIPTION BARCODE"),
        {{"RNAME", "I.PREFIELD"}},
        Same("I", "MAKER VENDOR PURCHASEPRICE PURCHASECURR PRICE PRICECURR LEADTIME SAFETYSTOCK UNIT KEYWORD VOLUME "
                  "VOLUMEUNIT WEIGHT WEIGHTUNIT HIPERLINK MEMO"),
        {{"STOCKQTY",
          "(SELECT COUNT(*) FROM SERIALJOIN J JOIN SERIALINFO F ON F.SERIALNO = J.SERIALNO "
          "WHERE F.CURSTATUS = 0 AND J.BCCODE IN (SELECT 'WH_' || W.CODE FROM WAREHOUSE W WHERE W.ITEMCODE = I.CODE))"},
         {"INSTALLQTY",
          "(SELECT COUNT(*) FROM INSTALLINF N WHERE N.ITEMCODE = I.CODE AND N.CUSTOMERCODE <> '0' "
          "AND N.CURSTATUS + 0 IN (0, 1))"}},
    });
    return cols;
}

const std::vector<TColumn>& ItemColumns()
{
    // An item without a stock row gets IINDEX -1 from COALESCE, and SaveStockEdits takes a
    // negative index as "no row yet". QTY and STOCK both read S.QTY and are NULL for such an item;
    // only QTY is among the page's hidden and key fields.
    static const std::vector<TColumn> cols = Join({
        {{"SEL", "''"}, {"IINDEX", "COALESCE(S.IINDEX, -1)"}, {"ITEMCODE", "I.CODE"}, {"CATEGORY", "I.CATEGORY"},
         {"ITEMNAME", "I.NAME"}},
        Same("I", "DESCRIPTION BARCODE"),
        {{"RNAME", "I.PREFIELD"}, {"SAFETYSTOCK", "I.SAFETYSTOCK"}, {"QTY", "S.QTY"}, {"STOCK", "S.QTY"}},
        Same("I", "UNIT LEADTIME MAKER VENDOR PURCHASEPRICE PURCHASECURR PRICE PRICECURR KEYWORD VOLUME VOLUMEUNIT "
                  "WEIGHT WEIGHTUNIT HIPERLINK MEMO"),
    });
    return cols;
}

// Callers return false on a null result without a text of their own, so the reason has to come
// from MainDb through error.
TDatabase* Db(QString* error)
{
    return TMyTables::MainDb(error);
}

// Brings a code to the form used for comparing and storing. Qt control texts write a literal
// ampersand twice, so "A&&B" is turned into "A&B" before the customer or item rule is applied.
QString Norm(TBasicPage page, const QString& code)
{
    QString c = code;
    c.replace(QLatin1String("&&"), QLatin1String("&"));
    return page == TBasicPage::Customer ? NormalCustomerCode(c) : NormalItemCode(c);
}

// Gives an empty text while My is null, so a failure can still be reported before it exists.
QString SharedMsg(int key)
{
    return My ? My->msgs[key] : QString();
}

// An UPDATE that finds no row still succeeds as a statement, so success alone does not show that
// the record was there. A driver that can't tell the number gives -1, which counts as not touched.
bool Touched(QSqlQuery& q)
{
    return q.numRowsAffected() > 0;
}

} // namespace

// Collects conditions and their parameters side by side, then joins the conditions with AND.
// Nothing is executed here, so the result can be built once and used for the count, the pages and
// single rows. The order of the parameters does not matter as they are bound by name, but each
// name must be unique within one query.
TBasicQuery BasicQuery(const TBasicFilter& filter)
{
    TBasicQuery q;
    QStringList conditions;
    switch (filter.page) {
    case TBasicPage::Customer:
        q.select = SelectText(CustomerColumns(), q.aliases);
        q.from = QStringLiteral(" FROM CUSTOMER C");
        conditions << QStringLiteral("C.CODE <> '0'") << QStringLiteral("C.STATUS <> 0")
                   << QStringLiteral("C.COMPTYPE = :COMPTYPE");
        // Vendors and customers share the CUSTOMER table and are told apart by COMPTYPE alone.
        q.params.emplace_back(QStringLiteral(":COMPTYPE"), filter.vendors ? TCompType::Vendor : TCompType::Customer);
        if (!filter.group1.isEmpty()) {
            conditions << QStringLiteral("C.GROUP1 = :Group1");
            q.params.emplace_back(QStringLiteral(":Group1"), filter.group1);
        }
        if (!filter.group2.isEmpty()) {
            conditions << QStringLiteral("C.GROUP2 = :Group2");
            q.params.emplace_back(QStringLiteral(":Group2"), filter.group2);
        }
        // The key is needed twice: keyField is the alias by which a result row is read, keyColumn
        // the real column, since a WHERE clause can't use an alias of the select list.
        q.keyField = QStringLiteral("CUSTOMERCODE");
        q.keyColumn = QStringLiteral("C.CODE");
        q.defaultOrder = QStringLiteral("C.CODE");
        q.labelTables = {QStringLiteral("CUSTOMER")};
        q.hidden = {QStringLiteral("WRITER"), QStringLiteral("WRDATE")};
        q.keys = {QStringLiteral("CUSTOMERCODE")};
        break;
    case TBasicPage::Equipment:
        q.select = SelectText(EquipmentColumns(), q.aliases);
        q.from = QStringLiteral(" FROM ITEM I");
        // The equipment and item pages share the ITEM table and split it by TYPE: exactly 50 here,
        // below 50 on the item page. A type above 50 shows on neither.
        conditions << QStringLiteral("I.STATUS <> 0") << QStringLiteral("I.TYPE = 50");
        q.keyField = QStringLiteral("EQUIPMENTCODE");
        q.labelTables = {QStringLiteral("EQUIPMENT"), QStringLiteral("ITEM"), QStringLiteral("CUSTOMER")};
        q.hidden = {QStringLiteral("WRITER"), QStringLiteral("WRDATE")};
        q.keys = {QStringLiteral("EQUIPMENTCODE")};
        break;
    case TBasicPage::Item:
        q.select = SelectText(ItemColumns(), q.aliases);
        // A stock filter matches only items with a stock row: then the join is
        // an inner one, which lets the statement start from the stock rows.
        q.from = (filter.stock == TStockFilter::All ? QStringLiteral(" FROM ITEM I LEFT JOIN STOCK S")
                                                    : QStringLiteral(" FROM ITEM I JOIN STOCK S"))
                 + QStringLiteral(" ON S.ISINTERNAL = 0 AND S.PROJECTCODE = '0' AND S.LOCATIONCODE = '0' "
                                  "AND S.ITEMCODE = I.CODE");
        // The stock conditions belong in WHERE, while the fixed stock keys above belong in ON: in
        // WHERE they would drop the items without a stock row from the left join.
        conditions << QStringLiteral("I.STATUS <> 0") << QStringLiteral("I.TYPE < 50");
        // Zero belongs to LessZero, and a quantity equal to the safety stock to MoreBase: with QTY
        // 5 and SAFETYSTOCK 5 the item passes MoreBase, not LessBase. If either value is NULL the
        // comparison is not true, so the item passes neither of the two.
        switch (filter.stock) {
        case TStockFilter::All: break;
        case TStockFilter::LessZero: conditions << QStringLiteral("S.QTY <= 0"); break;
        case TStockFilter::MoreZero: conditions << QStringLiteral("S.QTY > 0"); break;
        case TStockFilter::LessBase: conditions << QStringLiteral("S.QTY < I.SAFETYSTOCK"); break;
        case TStockFilter::MoreBase: conditions << QStringLiteral("S.QTY >= I.SAFETYSTOCK"); break;
        }
        // The item's stock row is one at most: without a stock filter the count needs no join.
        if (filter.stock == TStockFilter::All) q.countFrom = QStringLiteral(" FROM ITEM I");
        q.keyField = QStringLiteral("ITEMCODE");
        q.labelTables = {QStringLiteral("ITEM"), QStringLiteral("STOCK")};
        q.hidden = {QStringLiteral("IINDEX"), QStringLiteral("QTY")};
        q.keys = {QStringLiteral("IINDEX"), QStringLiteral("QTY")};
        break;
    }
    // For both ITEM pages group1 filters the category and group2 the maker; only the customer page
    // has real GROUP1 and GROUP2 columns. An empty group means no filter.
    if (filter.page != TBasicPage::Customer) {
        q.keyColumn = QStringLiteral("I.CODE");
        q.defaultOrder = QStringLiteral("I.CODE");
        if (!filter.group1.isEmpty()) {
            conditions << QStringLiteral("I.CATEGORY = :Category");
            q.params.emplace_back(QStringLiteral(":Category"), filter.group1);
        }
        if (!filter.group2.isEmpty()) {
            conditions << QStringLiteral("I.MAKER = :Maker");
            q.params.emplace_back(QStringLiteral(":Maker"), filter.group2);
        }
    }
    if (!filter.wordCondition.trimmed().isEmpty()) {
        // The parentheses are needed because the word condition may contain OR. Without them
        // "STATUS <> 0 AND a OR b" would let every row matching b through, whatever its status or
        // type.
        conditions << QStringLiteral("(") + filter.wordCondition + QStringLiteral(")");
        // The names of the word parameters must differ from those added above and from :KEYVALUE,
        // which SelectBasicRow adds later.
        q.params.insert(q.params.end(), filter.wordParams.begin(), filter.wordParams.end());
    }
    // Each page adds at least two conditions, so WHERE is never left empty. SelectBasicRow relies
    // on this when it appends its own AND.
    q.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return q;
}

// Builds a quick prefix search on code and name that the indexes can serve, as opposed to the
// complete answer. An empty result means no quick search is possible: neither field is searched,
// there are no words, or a word has letters whose upper case could differ in the database. All
// these exits come before the first bind, so params is then unchanged. For customers, "ab" in both
// fields with empty params gives C.CODE STARTING WITH :FA0 (ab) OR C.CODE STARTING WITH :FA1 (AB)
// OR UPPER(C.NAME) STARTING WITH :FA2 (AB).
QString BasicFirstAnswerCondition(TBasicPage page, const QStringList& fields, const QString& text, const QString& sep,
                                  TParams& params)
{
    const bool customer = page == TBasicPage::Customer;
    const QString codeField = customer                        ? QStringLiteral("CUSTOMERCODE")
                              : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENTCODE")
                                                              : QStringLiteral("ITEMCODE");
    const QString nameField = customer                        ? QStringLiteral("COMPNAME")
                              : page == TBasicPage::Equipment ? QStringLiteral("EQUIPMENTNAME")
                                                              : QStringLiteral("ITEMNAME");
    const bool code = fields.contains(codeField, Qt::CaseInsensitive);
    const bool name = fields.contains(nameField, Qt::CaseInsensitive);
    if (!code && !name) return QString();
    QStringList words;
    // An empty separator falls back to a blank, since splitting by an empty text would cut the
    // words into single letters.
    for (const QString& piece : text.split(sep.isEmpty() ? QStringLiteral(" ") : sep)) {
        const QString w = piece.trimmed();
        if (w.isEmpty()) continue;
        // The complete answer compares the upper case of the program with the
        // database's; they agree on plain Latin letters and on letters without case.
        for (const QChar c : w)
            if (c.unicode() >= 128 && (c.isUpper() || c.isLower() || c.isTitleCase() || c.isSurrogate())) return QString();
        // Repeated words would only add the same conditions again. The comparison is
        // case-sensitive, so "ab" and "AB" both stay.
        if (!words.contains(w)) words << w;
    }
    if (words.isEmpty()) return QString();
    const QString alias = customer ? QStringLiteral("C") : QStringLiteral("I");
    QStringList parts;
    for (const QString& w : words) {
        const QString upper = w.toUpper();
        // Numbers each parameter by the current size of params, which grows with every call. Names
        // therefore stay unique among those made here, even if the caller's list already holds
        // some: with two entries present the first is :FA2.
        auto bind = [&params](const QString& value) {
            const QString p = QStringLiteral(":FA%1").arg(params.size());
            params.emplace_back(p, value);
            return p;
        };
        // Codes are found by the key's index as typed and in upper case, names
        // by the index on their upper case.
        if (code) {
            parts << alias + QStringLiteral(".CODE STARTING WITH ") + bind(w);
            if (upper != w) parts << alias + QStringLiteral(".CODE STARTING WITH ") + bind(upper);
        }
        if (name) parts << QStringLiteral("UPPER(%1.NAME) STARTING WITH ").arg(alias) + bind(upper);
    }
    // The parts are joined by OR without outer parentheses; BasicQuery adds them when the text
    // arrives as wordCondition.
    return parts.join(QStringLiteral(" OR "));
}

// Reads the page size typed by the user. " 20 " gives 20; "", "abc", "0" and "-5" give the default
// and set corrected, so the caller can tell that the typed text was not used.
int BasicPageSize(const QString& text, bool* corrected)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    const bool good = ok && size > 0;
    if (corrected) *corrected = !good;
    return good ? size : BasicDefaultPageSize;
}

// Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3 pages, 100 rows give 149 / 50 = 2. An
// empty list still has one page.
int BasicPageCount(qint64 rows, int pageSize)
{
    if (pageSize <= 0) pageSize = BasicDefaultPageSize;
    if (rows <= 0) return 1;
    return int((rows + pageSize - 1) / pageSize);
}

// Leaves count as it was on failure. It uses countFrom where BasicQuery has set one, which is only
// possible because the conditions then refer to no column of the joined table.
bool CountBasic(const TBasicQuery& q, qint64& count, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    QString e;
    const QVariant v = db->Scalar(QStringLiteral("SELECT COUNT(*)") + (q.countFrom.isEmpty() ? q.from : q.countFrom) + q.where,
                                  q.params, &e, QVariant());
    // Scalar hands back a value in any case, so the error text is what tells a failed count from a
    // count of 0.
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    count = TDatabase::Int64(v);
    return true;
}

// Reads one page; pageIndex starts at 0 and a negative one is taken as 0. An unknown or empty sort
// field is no error: the list then falls back to the default order, without regard to desc.
bool SelectBasicPage(QSqlQuery& rows, const TBasicQuery& q, int pageSize, int pageIndex, const QString& sortField,
                     bool desc, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    if (pageSize <= 0) pageSize = BasicDefaultPageSize;
    // Multiplied in 64 bits, as a large page size times a high page index could overflow an int.
    // Size 50 and index 2 give FIRST 50 SKIP 100, the rows 101 to 150.
    const qint64 skip = qint64(pageSize) * std::max(0, pageIndex);
    QString sql = QStringLiteral("SELECT FIRST %1").arg(pageSize);
    if (skip > 0) sql += QStringLiteral(" SKIP %1").arg(skip);
    sql += QLatin1Char(' ') + q.select + q.from + q.where;
    // The order names a column by its place in the select list, and only a
    // column of this list: the header's text never reaches the statement.
    const int pos = q.aliases.indexOf(sortField.trimmed().toUpper());
    // Positions in ORDER BY count from 1, indexOf from 0: COMPNAME is at index 4 of the customer
    // list and becomes ORDER BY 5, C.CODE. The code comes second to order rows with equal values;
    // without it such rows could change places between two statements and show up on two pages or
    // on none.
    if (pos >= 0)
        sql += QStringLiteral(" ORDER BY %1%2, %3").arg(pos + 1).arg(desc ? QStringLiteral(" DESC") : QString(),
                                                          q.defaultOrder);
    else
        sql += QStringLiteral(" ORDER BY ") + q.defaultOrder;
    rows = db->NewQuery();
    return db->Exec(rows, sql, q.params, error);
}

// Reads one row again by its key, under the same filter. A record that no longer meets the filter
// gives true with no row, so the caller must test rows.next() and not just the result. The key is
// bound as given, without Norm.
bool SelectBasicRow(QSqlQuery& rows, const TBasicQuery& q, const QString& key, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    // A copy, so that :KEYVALUE doesn't stay in the caller's query, which can be used again for
    // other keys and pages.
    TParams params = q.params;
    params.emplace_back(QStringLiteral(":KEYVALUE"), key);
    rows = db->NewQuery();
    return db->Exec(rows,
                    QStringLiteral("SELECT ") + q.select + q.from + q.where + QStringLiteral(" AND ") + q.keyColumn
                        + QStringLiteral(" = :KEYVALUE"),
                    params, error);
}

// Collects the distinct values for the two group filters: GROUP1 and GROUP2 for customers or
// vendors, category and maker for the ITEM pages. Both lists are emptied before anything can fail,
// so no old values remain; if the second statement fails, the first list is already filled.
bool BasicGroupValues(TBasicPage page, bool vendors, QStringList& group1, QStringList& group2, QString* error)
{
    group1.clear();
    group2.clear();
    TDatabase* db = Db(error);
    if (!db) return false;
    QString from;
    TParams params;
    QString c1, c2;
    if (page == TBasicPage::Customer) {
        from = QStringLiteral(" FROM CUSTOMER WHERE CODE <> '0' AND COMPTYPE = :T");
        params.emplace_back(QStringLiteral(":T"), vendors ? TCompType::Vendor : TCompType::Customer);
        c1 = QStringLiteral("GROUP1");
        c2 = QStringLiteral("GROUP2");
    } else {
        from = page == TBasicPage::Equipment ? QStringLiteral(" FROM ITEM WHERE TYPE = 50")
                                             : QStringLiteral(" FROM ITEM WHERE TYPE < 50");
        c1 = QStringLiteral("CATEGORY");
        c2 = QStringLiteral("MAKER");
    }
    // Column names can't be bound as parameters, so they are put into the text; they come from the
    // constants above. The extra condition starts with AND because each from text already has its
    // WHERE.
    for (int i = 0; i < 2; ++i) {
        const QString col = i == 0 ? c1 : c2;
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q,
                      QStringLiteral("SELECT DISTINCT %1").arg(col) + from
                          + QStringLiteral(" AND %1 IS NOT NULL AND %1 <> '' ORDER BY 1").arg(col),
                      params, error))
            return false;
        QStringList& out = i == 0 ? group1 : group2;
        while (q.next()) out << TDatabase::Text(q.value(0)).trimmed();
    }
    return true;
}

// Lists the staff of one customer in the order of their index. The code is bound as given, so it
// must already be in its stored form; an unknown code gives true and no rows.
bool SelectCustomerContacts(QSqlQuery& rows, const QString& customerCode, QString* error)
{
    TDatabase* db = Db(error);
    if (!db) return false;
    rows = db->NewQuery();
    return db->Exec(rows,
                    QStringLiteral("SELECT IINDEX, NAME STAFFNAME, JOBPOSITION, PARTNAME, PHONE, FAX, MOBILE, E_MAIL, "
                                   "KEYWORD, MEMO FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CustomerCode ORDER BY IINDEX"),
                    {{QStringLiteral(":CustomerCode"), customerCode}}, error);
}

// ---------------------------------------------------------------- deletion

static bool SetMasterStatus(TBasicPage page, const QStringList& codes, int status, bool checkOwner, QString* error)
{
    // Codes are normalized first and only then compared, so two spellings of the same code count
    // once. Blank ones are dropped, and if none is left the call fails before the database is
    // opened.
    QStringList normal;
    for (const QString& c : codes) {
        const QString n = Norm(page, c);
        if (!n.isEmpty() && !normal.contains(n)) normal << n;
    }
    if (normal.isEmpty()) return TDatabase::Fail(error, SharedMsg(TSharedMsg::NoSelect));
    // These checks come before the transaction and cover the whole selection: one customer that
    // may not be deleted refuses all, and none of the others is changed. The list of foreign codes
    // is completed first, so the message names them all at once.
    if (checkOwner) {
        if (page == TBasicPage::Customer && normal.contains(OwnCompanyCode()))
            return TDatabase::Fail(error, SharedMsg(TSharedMsg::notDeleteable));
        if (page == TBasicPage::Customer && My) {
            QStringList foreign;
            for (const QString& c : normal)
                if (!My->isMyData(QStringLiteral("CUSTOMER"), c, false, true, false)) foreign << c;
            if (!foreign.isEmpty())
                return TDatabase::Fail(error, My->curUserID + QStringLiteral(" : ") + SharedMsg(TSharedMsg::NoAuthDelete)
                                                  + QStringLiteral("\n") + foreign.join(QStringLiteral(", ")));
        }
    }
    TDatabase* db = Db(error);
    if (!db) return false;
    // Commit is reached only after every code has been updated; a failure on the way returns
    // before it, so a selection is meant to change as a whole or not at all.
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    const QString sql = page == TBasicPage::Customer ? QStringLiteral("UPDATE CUSTOMER SET STATUS = :S WHERE CODE = :Code")
                                                     : QStringLiteral("UPDATE ITEM SET STATUS = :S WHERE CODE = :Code");
    for (const QString& c : normal) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, sql, {{QStringLiteral(":S"), status}, {QStringLiteral(":Code"), c}}, error)) return false;
        // No row touched means the code doesn't exist. That ends the whole call, with the code in
        // the message.
        if (!Touched(q)) return TDatabase::Fail(error, SharedMsg(TSharedMsg::FailDataOpen) + QStringLiteral(": ") + c);
    }
    return tx.Commit(error);
}

// Sets STATUS to 0 and keeps the row, so everything that refers to the code remains valid.
// BasicQuery leaves out STATUS 0, which is what takes the record off the lists.
bool SoftDeleteMasters(TBasicPage page, const QStringList& codes, QString* error)
{
    return SetMasterStatus(page, codes, 0, true, error);
}

// Puts STATUS back to 1, which brings the record onto the lists again. The own-company and
// ownership checks are made for deleting only.
bool RestoreMasters(TBasicPage page, const QStringList& codes, QString* error)
{
    return SetMasterStatus(page, codes, 1, false, error);
}

// ---------------------------------------------------------------- code change

bool ChangeMasterCode(TBasicPage page, const QString& oldCode, const QString& newCode, bool* duplicate,
                      QString* error)
{
    // Cleared before any check, so a true value means just one thing afterwards: the new code is
    // already taken. Every other failure leaves it false.
    if (duplicate) *duplicate = false;
    const QString from = Norm(page, oldCode);
    const QString to = Norm(page, newCode);
    // Compared after normalizing, so a new code that differs only in a way Norm removes is refused
    // as no change.
    if (from.isEmpty() || to.isEmpty() || from == to) return TDatabase::Fail(error, SharedMsg(TSharedMsg::InCorrectCode));
    if (page == TBasicPage::Customer && from == OwnCompanyCode())
        return TDatabase::Fail(error, SharedMsg(TSharedMsg::notDeleteable));
    TDatabase* db = Db(error);
    if (!db || !DM) return false;
    const QString table = page == TBasicPage::Customer ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM");
    const QString refColumn = page == TBasicPage::Customer ? QStringLiteral("CUSTOMERCODE") : QStringLiteral("ITEMCODE");
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QString e;
    // The count ignores STATUS, so a soft-deleted record still holds its code. -2 stands for a
    // failed statement and must be tested apart from the counts.
    const int same = TDatabase::IntOrNone(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(table),
                                          {{QStringLiteral(":CODE"), to}}, &e);
    if (same == -2) return TDatabase::Fail(error, e);
    if (same > 0) {
        if (duplicate) *duplicate = true;
        return TDatabase::Fail(error, SharedMsg(TSharedMsg::DuplicateCode));
    }
    const int found = TDatabase::IntOrNone(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(table),
                                           {{QStringLiteral(":CODE"), from}}, &e);
    if (found == -2) return TDatabase::Fail(error, e);
    if (found <= 0) return TDatabase::Fail(error, SharedMsg(TSharedMsg::InCorrectCode) + QStringLiteral(": ") + from);
    // The rows under the code, its pictures and the master row (a savepoint of this transaction).
    QString code = from;
    // The call gets the variable code and not from, so from still holds the old code for the
    // updates below whatever happens to the argument.
    if (!DM->ChangeCodeEverywhere(table, QStringLiteral("CODE"), refColumn, code, to, error)) return false;
    // The record's extra-field values and parts lists carry the code under other names.
    const int workType = page == TBasicPage::Customer ? 0 : 1;
    // Two sets of parameters, because the PARTLIST statements have no :WT to bind. The work type
    // is needed for ITEMVALUE, whose WORKCODE column holds customer codes as well as item codes:
    // without it, changing item "100" would also move the extra values of a customer "100".
    const TParams p = {{QStringLiteral(":NEWCODE"), to}, {QStringLiteral(":OLDCODE"), from}};
    TParams pw = p;
    pw.emplace_back(QStringLiteral(":WT"), workType);
    if (!db->Exec(QStringLiteral("UPDATE ITEMVALUE SET WORKCODE = :NEWCODE WHERE WORKCODE = :OLDCODE AND ITEMINDEX IN "
                                 "(SELECT IINDEX FROM MOREITEMS WHERE WORKTYPE = :WT)"),
                  pw, error))
        return false;
    // An item can stand on either side of a parts list, as the parent or as a component, so both
    // columns have to follow the new code.
    if (page != TBasicPage::Customer) {
        if (!db->Exec(QStringLiteral("UPDATE PARTLIST SET PARENTCODE = :NEWCODE WHERE PARENTCODE = :OLDCODE"), p, error))
            return false;
        if (!db->Exec(QStringLiteral("UPDATE PARTLIST SET COMPONENTCODE = :NEWCODE WHERE COMPONENTCODE = :OLDCODE"), p,
                      error))
            return false;
    }
    return tx.Commit(error);
}

// ---------------------------------------------------------------- stock

bool SaveStockEdits(std::vector<TStockEdit>& edits, const std::function<void()>& progress, QString* error)
{
    TDatabase* db = Db(error);
    if (!db || !My) return false;
    // Keys of the rows inserted below, -1 for the rest. They are held back until the commit, so
    // that a failed save leaves edits as it was and the same edits can be saved again.
    std::vector<int> newIndex(edits.size(), -1);
    {
        TDatabase::TTransaction tx(*db);
        if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
        // Taken once, so all changes of one save bear the same date even if it runs past midnight.
        const QDate today = QDate::currentDate();
        for (size_t i = 0; i < edits.size(); ++i) {
            const TStockEdit& ed = edits[i];
            if (ed.newQty != ed.loadedQty && !ed.itemCode.trimmed().isEmpty()) {
                int key = ed.iIndex;
                double stored = 0;
                bool haveRow = false;
                // The stored quantity is read again, as it may have changed since the list was
                // loaded. Loaded 10, stored 8 by now and 12 typed: the row becomes 12 and the
                // change is recorded as 8 to 12, not 10 to 12.
                if (key >= 0) {
                    QSqlQuery q = db->NewQuery();
                    if (!db->Exec(q, QStringLiteral("SELECT QTY FROM STOCK WHERE IINDEX = :I"), {{QStringLiteral(":I"), key}},
                                  error))
                        return false;
                    if (q.next()) {
                        stored = TDatabase::Float(q.value(0));
                        haveRow = true;
                    }
                }
                // If the index was negative, or its row has gone since, haveRow is false and a new
                // row is inserted, with 0 as the old quantity.
                if (haveRow) {
                    QSqlQuery q = db->NewQuery();
                    if (!db->Exec(q, QStringLiteral("UPDATE STOCK SET QTY = :QTY WHERE IINDEX = :I"),
                                  {{QStringLiteral(":QTY"), ed.newQty}, {QStringLiteral(":I"), key}}, error))
                        return false;
                    if (!Touched(q)) return TDatabase::Fail(error, QStringLiteral("Fail save!!!"));
                } else {
                    // A row of its own for an item without stock, under the next free index.
                    if (!TMyTables::InsertWithNewKey(
                            *db, QStringLiteral("STOCK"), QStringLiteral("IINDEX"),
                            QStringLiteral("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, "
                                           "SUBCLASS, QTY, UNIT) VALUES (:KEY, 0, '0', '0', :ITEMCODE, '', :QTY, :UNIT)"),
                            {{QStringLiteral(":ITEMCODE"), ed.itemCode.trimmed()},
                             {QStringLiteral(":QTY"), ed.newQty},
                             {QStringLiteral(":UNIT"), TMyTables::TextParam(ed.unit.trimmed())}},
                            &key, error))
                        return false;
                    newIndex[i] = key;
                }
                // Old is what was stored, new what the user typed.
                if (My->SetStockChange(today, 0, key, stored, ed.newQty, QStringLiteral("Changed on Rix"),
                                       ed.unit.trimmed(), -1)
                    < 0)
                    return TDatabase::Fail(error, QStringLiteral("Fail save!!!"));
            }
            // Called for every edit, also for those skipped as unchanged, so a progress bar with
            // edits.size() steps runs to its end. It runs inside the open transaction and should
            // return quickly.
            if (progress) progress();
        }
        if (!tx.Commit(error)) return false;
    }
    // Only now, with the commit done, do the edits take over the new keys and quantities. A second
    // save then finds newQty equal to loadedQty and writes nothing, and a later change updates the
    // inserted row instead of adding another.
    for (size_t i = 0; i < edits.size(); ++i) {
        if (newIndex[i] >= 0) edits[i].iIndex = newIndex[i];
        if (edits[i].newQty != edits[i].loadedQty) edits[i].loadedQty = edits[i].newQty;
    }
    return true;
}
