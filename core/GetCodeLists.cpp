// The lookup dialog's lists: one definition a mode and kind, and the routine
// that makes a definition into a bound statement.
#include "core/GetCodeLists.h"

#include "core/MyTables.h"
#include "core/db/SearchCondition.h"

#include <QMap>
#include <QRegularExpression>

namespace {

using TCombos = TLookupDef::TCombos;
using TNames = TLookupDef::TNames;
using TSearch = TLookupDef::TSearch;
using TExtra = TLookupDef::TExtra;

QString Word(const char* s)
{
    return QString::fromLatin1(s);
}

QStringList Words(std::initializer_list<const char*> list)
{
    QStringList words;
    for (const char* w : list) words << Word(w);
    return words;
}

// Bound placeholders of a list statement, in the form the query names them.
bool Uses(const QString& sql, const char* name)
{
    // The character behind a match decides whether the whole placeholder was found: :VENDOR is not
    // reported for :VENDORNAME. It is turned to upper case before the test because the pattern
    // lists capitals only.
    static const QRegularExpression after(QStringLiteral("[A-Z0-9_]"));
    const QString n = QString::fromLatin1(name);
    int from = 0;
    while (true) {
        const int at = sql.indexOf(n, from, Qt::CaseInsensitive);
        if (at < 0) return false;
        const int end = at + int(n.size());
        if (end >= sql.size() || !after.match(sql.mid(end, 1).toUpper()).hasMatch()) return true;
        // A longer name was hit, so the search goes on behind it; the exact placeholder may still
        // follow.
        from = end;
    }
}

// ---------------------------------------------------------------- master records

const char* const kCustomerSelect =
    "SELECT C.CODE AS IINDEX, C.CODE AS CUSTOMERCODE, C.NAME AS COMPNAME, C.PHONE, C.KEYWORD FROM CUSTOMER C";
// COALESCE is needed because joining text with NULL gives NULL, and an item without a description
// would lose its name as well.
const char* const kItemSelect8 = "SELECT I.CODE AS IINDEX, I.CODE AS ITEMCODE, "
                                 "I.NAME || '/' || COALESCE(I.DESCRIPTION, '') AS NAME, I.VENDOR, I.KEYWORD "
                                 "FROM ITEM I";
// Shared by kind 22 of modes 1 and 10. The row key IINDEX is the serial number here, while both
// definitions return EQUIPMENTCODE, so several rows can give the same result.
const char* const kSerialSelect = "SELECT S.SERIALNO AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                                  "I.DESCRIPTION, S.SERIALNO, S.REMARK FROM SERIALINFO S "
                                  "JOIN ITEM I ON S.ITEMCODE = I.CODE";

// Builds a mode 1 definition. The order field is left unset and pageOrder is "1", so Statement
// sorts by the first selected column. Callers add extras, combos or a barcode condition to the
// returned copy before they store it.
TLookupDef Master(int kind, const char* select, const char* where, QStringList search, const char* table,
                  const char* result)
{
    TLookupDef d;
    d.mode = 1;
    d.kind = kind;
    d.select = Word(select);
    d.where = Word(where);
    d.search = std::move(search);
    d.srcTables = QStringList{Word(table)};
    d.resultField = Word(result);
    d.pageOrder = QStringLiteral("1");
    return d;
}

void AddMasters(std::vector<TLookupDef>& defs)
{
    const QStringList customerSearch = Words({"C.CODE", "C.NAME", "C.PHONE", "C.KEYWORD"});
    const QStringList itemSearch = Words({"I.CODE", "I.NAME", "I.DESCRIPTION"});
    const QStringList itemSearchWide =
        Words({"I.CODE", "I.NAME", "I.DESCRIPTION", "I.PREFIELD", "I.VENDOR", "I.CATEGORY", "I.KEYWORD"});
    // The customer kinds share select, search and result and differ in this condition alone. Code
    // '0' is the own company; kind 7 is the one list here that lets it through.
    const std::pair<int, const char*> customers[] = {
        {0, "C.STATUS <> 0 AND C.CODE <> '0' AND C.COMPTYPE IN (0, 2, 30, 32)"},
        {1, "C.STATUS <> 0 AND C.CODE <> '0' AND C.COMPTYPE IN (0, 1, 30, 31)"},
        {3, "C.STATUS <> 0 AND C.CODE <> '0' AND C.COMPTYPE IN (3, 30, 31, 32)"},
        {7, "C.STATUS <> 0"},
        {24, "C.STATUS <> 0 AND C.CODE <> '0' AND C.COMPTYPE IN (102, 30)"},
        {25, "C.STATUS <> 0 AND C.CODE <> '0' AND C.COMPTYPE IN (0, 101, 30)"},
        {26, "C.STATUS <> 0 AND C.CODE <> '0'"},
    };
    for (const auto& [kind, where] : customers) {
        TLookupDef d = Master(kind, kCustomerSelect, where, customerSearch, "CUSTOMER", "CUSTOMERCODE");
        d.combos = TCombos::Customer;
        defs.push_back(d);
    }
    TLookupDef d = Master(2,
                          "SELECT L.CODE AS IINDEX, L.CODE AS LOCATIONCODE, L.NAME AS LOCATIONNAME, "
                          "L.LOCATIONTYPE, L.REMARK FROM LOCATION L",
                          "", Words({"L.CODE", "L.NAME"}), "LOCATION", "LOCATIONCODE");
    // The where text above is empty because Parts writes the condition for LocationTypes itself
    // and would replace one given here.
    d.extra = TExtra::LocationTypes;
    d.names = TNames::LocationType;
    d.namesColumn = QStringLiteral("LOCATIONTYPE");
    defs.push_back(d);
    // Assigning a fresh Master result also resets extra, names and namesColumn, so nothing of the
    // location list carries over.
    d = Master(4, "SELECT I.CODE AS IINDEX, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION FROM ITEM I",
               "I.STATUS <> 0 AND I.TYPE IN (0, 1)", itemSearch, "ITEM", "ITEMCODE");
    // A barcode condition takes the place of the normal one instead of adding to it, so the status
    // and type limits are repeated here.
    d.barcodeWhere = QStringLiteral("I.STATUS <> 0 AND I.TYPE IN (0, 1) AND I.BARCODE = :FINDSTR");
    defs.push_back(d);
    d = Master(5,
               "SELECT P.CODE AS IINDEX, P.CODE AS PROJECTCODE, P.NAME AS PROJECTNAME, "
               "P.STARTDAY, P.STATUS, P.KEYWORD, P.MEMO FROM PROJECT P",
               "P.STATUS IN (0, 1)", Words({"P.CODE", "P.NAME", "P.KEYWORD"}), "PROJECT", "PROJECTCODE");
    // Parts appends the project filter with a leading AND, so this definition needs a non-empty
    // where text.
    d.extra = TExtra::ProjectFilter;
    d.names = TNames::ProjectStatus;
    d.namesColumn = QStringLiteral("STATUS");
    defs.push_back(d);
    defs.push_back(Master(6,
                          "SELECT S.CODE AS IINDEX, S.CODE AS STAFFCODE, S.NAME AS STAFFNAME, S.REMARK, S.STATUS "
                          "FROM STAFF S",
                          "", Words({"S.CODE", "S.NAME", "S.REMARK"}), "STAFF", "STAFFCODE"));
    // Both kinds show the same columns and search the same fields, but kind 8 takes TYPE 100 and
    // kind 9 active items below 100. The barcode condition has no TYPE test and is the same for
    // both.
    for (int kind : {8, 9}) {
        d = Master(kind, kItemSelect8, kind == 8 ? "I.TYPE = 100" : "I.STATUS <> 0 AND I.TYPE < 100", itemSearchWide,
                   "ITEM", "ITEMCODE");
        d.barcodeWhere = QStringLiteral("I.STATUS <> 0 AND I.BARCODE = :FINDSTR");
        d.combos = TCombos::Item;
        // Parts adds the vendor with a leading AND, which relies on the non-empty condition of
        // kind 9.
        if (kind == 9) d.extra = TExtra::Vendor;
        defs.push_back(d);
    }
    // Lists the contacts stored under customer code '0', the own company's. The result is the
    // contact's key, not a code.
    defs.push_back(Master(12, "SELECT S.IINDEX, S.PARTNAME, S.NAME AS STAFFNAME FROM CUSTOMERSTAFF S",
                          "S.CUSTOMERCODE = '0'", Words({"S.PARTNAME", "S.NAME"}), "CUSTOMERSTAFF", "IINDEX"));
    defs.push_back(Master(21,
                          "SELECT I.CODE AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                          "I.DESCRIPTION FROM ITEM I",
                          "I.STATUS <> 0 AND I.TYPE = 50", itemSearch, "ITEM", "EQUIPMENTCODE"));
    // The source table is given separately and not taken from the select: this list reads
    // SERIALINFO and ITEM but names WAREHOUSE.
    defs.push_back(Master(22, kSerialSelect, "S.CURSTATUS = 0", itemSearch, "WAREHOUSE", "EQUIPMENTCODE"));
    defs.push_back(Master(23,
                          "SELECT N.CODE AS IINDEX, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, "
                          "I.DESCRIPTION, N.SERIALNO, N.SETUPLC FROM INSTALLINF N "
                          "JOIN ITEM I ON N.ITEMCODE = I.CODE",
                          "", itemSearch, "INSTALLINF", "EQUIPMENTCODE"));
}

// ---------------------------------------------------------------- several codes, equipment side

void AddMulti(std::vector<TLookupDef>& defs)
{
    // The lists of mode 9 start with an empty SEL column. It shifts the code to position 2, which
    // matters for the page order set below.
    const char* customer =
        "SELECT '' AS SEL, C.CODE AS CUSTOMERCODE, C.NAME AS COMPNAME, C.ADDRESS FROM CUSTOMER C";
    // The alias must be the one the select gives its main table, as the search columns are built
    // from it: "L" gives L.CODE and L.NAME. These definitions fill gatherField where the
    // single-choice lists fill resultField.
    auto multi = [&](int kind, const char* select, const char* where, const char* alias, const char* gather,
                     QStringList tables, const char* hint) {
        TLookupDef d;
        d.mode = 9;
        d.kind = kind;
        d.select = Word(select);
        d.where = Word(where);
        d.search = QStringList{Word(alias) + QStringLiteral(".CODE"), Word(alias) + QStringLiteral(".NAME")};
        // The search condition is left out while the text is empty, so the dialog opens with the
        // full list.
        d.searchWhen = TSearch::WhenTyped;
        d.gatherField = Word(gather);
        d.srcTables = std::move(tables);
        d.hintTable = Word(hint);
        // Position 2 is the code in these selects; sorting by position 1 would sort by the
        // constant SEL.
        d.pageOrder = QStringLiteral("2");
        return d;
    };
    // The kind numbers match those of mode 1 but the conditions do not. Kind 7 leaves out code '0'
    // here, kinds 24 and 25 test COMPTYPE alone, and kind 26 has no condition. A change in one
    // table does not reach the other.
    const std::pair<int, const char*> customers[] = {
        {0, "C.COMPTYPE IN (0, 2, 30, 32) AND C.STATUS <> 0 AND C.CODE <> '0'"},
        {1, "C.COMPTYPE IN (0, 1, 30, 31) AND C.STATUS <> 0 AND C.CODE <> '0'"},
        {7, "C.STATUS <> 0 AND C.CODE <> '0'"},
        {24, "C.COMPTYPE IN (102, 103)"},
        {25, "C.COMPTYPE IN (101, 103)"},
        {26, ""},
    };
    for (const auto& [kind, where] : customers)
        defs.push_back(multi(kind, customer, where, "C", "CUSTOMERCODE", {QStringLiteral("CUSTOMER")}, "CUSTOMER"));
    TLookupDef d = multi(2,
                         "SELECT '' AS SEL, L.CODE AS LOCATIONCODE, L.LOCATIONTYPE, L.NAME AS LOCATIONNAME, "
                         "L.REMARK FROM LOCATION L",
                         "", "L", "LOCATIONCODE", {QStringLiteral("LOCATION"), QStringLiteral("ITEM")}, "LOCATION");
    d.names = TNames::LocationType;
    d.namesColumn = QStringLiteral("LOCATIONTYPE");
    defs.push_back(d);
    defs.push_back(multi(4, "SELECT '' AS SEL, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION FROM ITEM I",
                         "I.STATUS <> 0", "I", "ITEMCODE", {QStringLiteral("ITEM")}, "ITEM"));
    // DISTINCT is needed because the join gives one row per part-list line, and a parent with five
    // components would appear five times.
    defs.push_back(multi(10,
                         "SELECT DISTINCT '' AS SEL, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION "
                         "FROM ITEM I JOIN PARTLIST P ON I.CODE = P.PARENTCODE",
                         "P.PIINDEX = :PIINDEX", "I", "ITEMCODE", {QStringLiteral("PARTLIST"), QStringLiteral("ITEM")},
                         "ITEM"));
    // The extra makes Parts bind :PIINDEX, which the condition above refers to. It is set on the
    // definition just stored, so this line has to stay directly behind its push_back.
    defs.back().extra = TExtra::PartList;
    defs.push_back(multi(11,
                         "SELECT DISTINCT '' AS SEL, I.CODE AS ITEMCODE, I.NAME AS ITEMNAME, I.DESCRIPTION "
                         "FROM ITEM I JOIN PARTLIST P ON I.CODE = P.COMPONENTCODE",
                         "P.PIINDEX = :PIINDEX", "I", "ITEMCODE", {QStringLiteral("PARTLIST"), QStringLiteral("ITEM")},
                         "ITEM"));
    // Binds :PIINDEX for the component list in the same way as for the parent list above.
    defs.back().extra = TExtra::PartList;
    defs.push_back(multi(21,
                         "SELECT '' AS SEL, I.CODE AS EQUIPMENTCODE, I.NAME AS EQUIPMENTNAME, I.DESCRIPTION "
                         "FROM ITEM I",
                         "I.TYPE = 50", "I", "EQUIPMENTCODE", {QStringLiteral("ITEM")}, ""));

    TLookupDef r;
    r.mode = 10;
    r.kind = 22;
    r.select = Word(kSerialSelect);
    r.where = QStringLiteral("S.CURSTATUS = 0");
    r.search = Words({"I.CODE", "I.NAME", "I.DESCRIPTION"});
    r.srcTables = QStringList{QStringLiteral("WAREHOUSE")};
    r.resultField = QStringLiteral("EQUIPMENTCODE");
    r.pageOrder = QStringLiteral("1");
    defs.push_back(r);
    // The same object is reused for kind 23. Mode and page order carry over, while select,
    // condition, search fields, source table and result field are replaced.
    r.kind = 23;
    r.select = QStringLiteral(
        "SELECT N.CODE AS IINDEX, N.SERIALNO, N.CODE AS INSTALLCODE, C.NAME AS CUSTOMERNAME, C.PHONE, "
        "I.NAME AS EQUIPMENTNAME, I.DESCRIPTION, N.SETUPLC FROM INSTALLINF N "
        "JOIN ITEM I ON N.ITEMCODE = I.CODE JOIN CUSTOMER C ON N.CUSTOMERCODE = C.CODE");
    // Both joins in the select above are inner joins, so an installation whose item or customer
    // row is missing does not appear.
    r.where = QStringLiteral("N.CURSTATUS IN (0, 1)");
    r.search = Words({"C.NAME", "C.PHONE", "N.SERIALNO", "N.SETUPLC", "I.NAME"});
    r.srcTables = QStringList{QStringLiteral("INSTALLINF")};
    r.resultField = QStringLiteral("INSTALLCODE");
    defs.push_back(r);
}

// ---------------------------------------------------------------- entries, texts, accounts, contacts

void AddSmallLists(std::vector<TLookupDef>& defs)
{
    // No kind is set for this list. Find looks for mode 0 under kind -1, so it depends on that
    // being the default of TLookupDef.
    TLookupDef d;
    d.mode = 0;
    d.select = QStringLiteral("SELECT O.CODE AS IINDEX, O.NAME, O.DDAY, O.CODE, '' AS DEL FROM OFTENWORK O");
    // The two values are bound in different places: :WRITER by Parts through the OftenWork extra,
    // :WORKTYPE by Statement when it sees the placeholder.
    d.where = QStringLiteral("O.WORKTYPE = :WORKTYPE AND O.WRITER = :WRITER");
    d.searchWhen = TSearch::Never;
    d.extra = TExtra::OftenWork;
    d.pageOrder = QStringLiteral("O.NAME, O.CODE");
    d.srcTables = QStringList{QStringLiteral("OFTENWORK")};
    d.resultField = QStringLiteral("CODE");
    defs.push_back(d);

    d = TLookupDef();
    d.mode = 4;
    d.kind = -1;
    // CONTENTS1 holds the text from its 50th character on, so it is empty for shorter texts.
    d.select = QStringLiteral("SELECT R.IINDEX, R.FORMNO AS CODE, R.CONTENTS, SUBSTRING(R.CONTENTS FROM 50) AS CONTENTS1, "
                              "'' AS DEL FROM REPORTFORM R");
    d.where = QStringLiteral("R.FORMNAME = :FORMNAME AND R.EDITNAME = :EDITNAME AND R.CONTENTS IS NOT NULL AND "
                             "R.CONTENTS <> ''");
    d.searchWhen = TSearch::Never;
    d.extra = TExtra::ReportText;
    d.order = QStringLiteral("R.IINDEX DESC");
    d.rowLimit = 1000;
    d.srcTables = QStringList{QStringLiteral("REPORTFORM")};
    d.resultField = QStringLiteral("IINDEX");
    defs.push_back(d);

    // Deposit and source accounts used before, by charge group; kind -2 is
    // every charge type without a group of its own. One row per pair, the
    // pair of the newest charge first.
    const std::pair<int, const char*> groups[] = {{0, "4, 0"}, {4, "4, 0"}, {1, "5, 1"}, {5, "5, 1"}, {-2, "102, 103"}};
    // Kinds 0 and 4 read the same charge types, as do 1 and 5; they are separate entries because
    // they treat the typed text differently. The type list is a constant of this table and goes
    // into the SQL as text.
    for (const auto& [kind, types] : groups) {
        d = TLookupDef();
        d.mode = 4;
        d.kind = kind;
        // A grouped row stands for many deposits and has no key of its own, hence the constant -1.
        d.select = QStringLiteral("SELECT -1 AS IINDEX, D.DEPTYPE, D.SRCTYPE FROM DEPOSIT D "
                                  "JOIN ACCOUNT A ON D.ACCIINDEX = A.IINDEX");
        // The comparison with '' also drops NULL, since comparing with NULL is not true, so both
        // accounts of a pair are filled.
        d.where = QStringLiteral("D.DEPTYPE <> '' AND D.SRCTYPE <> '' AND A.PSTYPE IN (%1)").arg(Word(types));
        d.search = Words({"D.DEPTYPE", "D.SRCTYPE"});
        d.searchUpper = false;
        // Orders and purchase or sales charges of those kinds ignore the text and the customer.
        d.searchWhen = kind == 4 || kind == 5 ? TSearch::Never : TSearch::WhenTyped;
        d.extra = TExtra::DepositCustomer;
        d.group = QStringLiteral(" GROUP BY D.DEPTYPE, D.SRCTYPE");
        // The sort needs the aggregate because A.IINDEX is not among the grouped columns.
        d.order = QStringLiteral("MAX(A.IINDEX) DESC");
        d.srcTables = QStringList{QStringLiteral("DEPOSIT")};
        defs.push_back(d);
    }

    d = TLookupDef();
    d.mode = 6;
    d.kind = -1;
    d.select = QStringLiteral("SELECT S.IINDEX, S.PARTNAME, S.NAME AS STAFFNAME, S.JOBPOSITION, S.PHONE FROM CUSTOMERSTAFF S");
    d.where = QStringLiteral("S.CUSTOMERCODE = :CODE");
    d.search = Words({"S.NAME", "S.PHONE", "S.PARTNAME"});
    d.order = QStringLiteral("S.NAME, S.IINDEX");
    d.srcTables = QStringList{QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("CUSTOMER")};
    d.resultField = QStringLiteral("IINDEX");
    defs.push_back(d);

    d = TLookupDef();
    d.mode = 7;
    d.kind = 0;
    d.select = QStringLiteral("SELECT -1 AS IINDEX, C.TYPENAME, C.CODE, C.MIDDLETYPE, C.SMALLTYPE FROM ACCCATEGORY C");
    // Kind 0 has no condition of its own, so the complete category table is listed until a search
    // narrows it.
    d.search = Words({"C.CODE", "C.TYPENAME", "C.MIDDLETYPE", "C.SMALLTYPE"});
    d.order = QStringLiteral("C.CODE");
    d.srcTables = QStringList{QStringLiteral("ACCCATEGORY")};
    d.resultField = QStringLiteral("MIDDLETYPE");
    defs.push_back(d);
    d = TLookupDef();
    d.mode = 7;
    d.kind = 1;
    d.select = QStringLiteral("SELECT -1 AS IINDEX, S.CATEGORYCODE || ' - ' || COALESCE(C.MIDDLETYPE, '') AS CATEGORY, "
                              "S.CODE, S.NAME, S.SUMUP FROM ACCSTANDARD S JOIN ACCCATEGORY C "
                              "ON S.CATEGORYCODE = C.CODE");
    d.where = QStringLiteral("S.ATTRIBUTE > 0");
    d.search = Words({"S.CODE", "S.NAME"});
    // SORTFIELD comes first so that the ranks written by RankAccountTypes bring the wanted account
    // types to the top; ATTRIBUTE and code order the rows within one rank.
    d.order = QStringLiteral("S.SORTFIELD, S.ATTRIBUTE DESC, S.CODE");
    d.srcTables = QStringList{QStringLiteral("ACCSTANDARD"), QStringLiteral("ITEM")};
    d.resultField = QStringLiteral("NAME");
    defs.push_back(d);
}

// ---------------------------------------------------------------- documents

// How a document list names its party: 0 customer -> location, 1 customer,
// 2 location -> customer, 3 the same as CUSTOMERNAME, 4 location.
struct TDocKind
{
    int kind;
    const char* table;
    // Used three ways: as the column alias of the document code, as the result field, and as the
    // column of the line table that points back to the document.
    const char* codeField;
    const char* lines;
    int party;
    const char* srcTable;
};

// AddDocuments and AddOpenDocuments both build their lists from this table, so a changed row
// affects both. For kinds 6 and 7 the source table differs from the table that is read.
const TDocKind kDocKinds[] = {
    {0, "PURCHASEREQUEST", "PRCODE", "PRDETAIL", 0, "PURCHASEREQUEST"},
    {1, "PURCHASEORDER", "POCODE", "PODETAIL", 0, "PURCHASEORDER"},
    {2, "QUOTATION", "QUOTATIONCODE", "QUOTATIONDETAIL", 1, "QUOTATION"},
    {3, "SALESORDER", "SOCODE", "SODETAIL", 0, "SALESORDER"},
    {4, "PURCHASE", "PURCHASECODE", "PURCHASEDETAIL", 0, "PURCHASE"},
    {5, "SALES", "SALESCODE", "SALESDETAIL", 2, "SALES"},
    {6, "WORKORDER", "WOCODE", "WODETAIL", 3, "SALES"},
    {7, "WORK", "WORKCODE", "PRODUCTS", 4, "SALES"},
};

// Gives a pointer into the constant table, or null for a kind that is not listed.
const TDocKind* DocKind(int kind)
{
    for (const TDocKind& d : kDocKinds)
        if (d.kind == kind) return &d;
    return nullptr;
}

// The result refers to the aliases C and L, which PartyJoins supplies for the same party number,
// so the two must be called with equal values. COALESCE keeps the text when one side is missing:
// customer Smith without a location gives "Smith -> ".
QString PartyColumn(int party)
{
    switch (party) {
    case 0: return QStringLiteral("COALESCE(C.NAME, '') || ' -> ' || COALESCE(L.NAME, '') AS VENDORNAME");
    case 1: return QStringLiteral("C.NAME AS VENDORNAME");
    case 2: return QStringLiteral("COALESCE(L.NAME, '') || ' -> ' || COALESCE(C.NAME, '') AS VENDORNAME");
    case 3: return QStringLiteral("COALESCE(L.NAME, '') || ' -> ' || COALESCE(C.NAME, '') AS CUSTOMERNAME");
    default: return QStringLiteral("L.NAME AS LOCATOINNAME");
    }
}

// Leaves out the join a party does not show: number 4 has no C and number 1 has no L. Conditions
// and search columns on those aliases must follow the same rule. The left joins keep documents
// whose customer or location row is missing.
QString PartyJoins(int party, const QString& alias)
{
    QString joins;
    if (party != 4) joins += QStringLiteral(" LEFT JOIN CUSTOMER C ON %1.CUSTOMERCODE = C.CODE").arg(alias);
    if (party != 1) joins += QStringLiteral(" LEFT JOIN LOCATION L ON %1.LOCATIONCODE = L.CODE").arg(alias);
    return joins;
}

// The alphabetically first item name of a document's lines and how many more there are.
QString ItemNameColumn(const QString& lines, const QString& codeField, const QString& docCode)
{
    // Lines for Bolt, Nut and Screw give "Bolt+2", and a single line gives "Bolt+0". Lines are
    // counted, not different items, so two lines of Bolt give "Bolt+1". A document without lines
    // gets NULL.
    return QStringLiteral("(SELECT MIN(I.NAME) || '+' || (COUNT(*) - 1) FROM %1 X LEFT JOIN ITEM I "
                          "ON I.CODE = X.ITEMCODE WHERE X.%2 = %3) AS ITEMNAME")
        .arg(lines, codeField, docCode);
}

void AddDocuments(std::vector<TLookupDef>& defs)
{
    // The newest documents and journal lines (at most 100).
    TLookupDef d;
    // One object serves all the lists below, so mode, search setting and row limit are set once
    // and whatever differs must be overwritten before each push_back.
    d.mode = 3;
    d.searchWhen = TSearch::Never;
    d.rowLimit = 100;
    for (int kind : {10, 11, 12}) {
        d.kind = kind;
        d.select = QStringLiteral("SELECT A.IINDEX, A.CODE, A.STANDARDCODE || '-' || COALESCE(S.NAME, '') AS ACCOUNTNAME, "
                                  "A.DDAY, A.SUMUP FROM ACCSTATEMENT A JOIN ACCSTANDARD S ON A.STANDARDCODE = S.CODE");
        // The three journal kinds differ only in this range: kind 10 takes input types 0 and 1,
        // kind 11 takes 2 and 3, kind 12 takes 4.
        d.where = kind == 10   ? QStringLiteral("A.INPUTTYPE IN (0, 1)")
                  : kind == 11 ? QStringLiteral("A.INPUTTYPE IN (2, 3)")
                               : QStringLiteral("A.INPUTTYPE = 4");
        d.order = QStringLiteral("A.DDAY DESC, A.IINDEX");
        d.srcTables = QStringList{QStringLiteral("ACCSTATEMENT")};
        d.resultField = QStringLiteral("CODE");
        defs.push_back(d);
    }
    d.kind = 21;
    // A packing list has the code of its sale, so the join on CODE finds the sale that supplies
    // party and item names.
    d.select = QStringLiteral("SELECT K.CODE AS IINDEX, S.CODE AS SALESCODE, ") + PartyColumn(2)
               + QStringLiteral(", K.DDAY, K.REMARK AS MEMO, ")
               + ItemNameColumn(QStringLiteral("SALESDETAIL"), QStringLiteral("SALESCODE"), QStringLiteral("S.CODE"))
               + QStringLiteral(" FROM PACKINGLIST K JOIN SALES S ON S.CODE = K.CODE") + PartyJoins(2, QStringLiteral("S"));
    // Without this the journal condition on A.INPUTTYPE would stay in the lists below, whose
    // selects have no alias A.
    d.where.clear();
    d.order = QStringLiteral("S.DDAY DESC, K.CODE DESC");
    d.srcTables = QStringList{QStringLiteral("PACKINGLIST")};
    d.resultField = QStringLiteral("SALESCODE");
    defs.push_back(d);
    for (const TDocKind& k : kDocKinds) {
        const QString code = Word(k.codeField);
        d.kind = k.kind;
        // For kind 2 this gives D.CODE AS QUOTATIONCODE and C.NAME AS VENDORNAME, read from
        // QUOTATION D with the customer join alone. The document alias is D throughout, and
        // ItemNameColumn uses it to tie its subquery to the current row.
        d.select = QStringLiteral("SELECT D.CODE AS IINDEX, D.CODE AS %1, ").arg(code) + PartyColumn(k.party)
                   + QStringLiteral(", D.DDAY, D.MEMO, ") + ItemNameColumn(Word(k.lines), code, QStringLiteral("D.CODE"))
                   + QStringLiteral(" FROM %1 D").arg(Word(k.table)) + PartyJoins(k.party, QStringLiteral("D"));
        d.order = QStringLiteral("D.DDAY DESC, D.CODE DESC");
        d.srcTables = QStringList{Word(k.srcTable)};
        d.resultField = code;
        defs.push_back(d);
    }
}

// Documents with an open balance: charges not yet settled (8, 9); orders by
// status (0, 1); the others by the quantity not yet taken over by the
// follow-up lines (the variant names the follow-up table where a kind has several).
void AddOpenDocuments(std::vector<TLookupDef>& defs)
{
    for (int kind : {8, 9}) {
        const bool purchase = kind == 8;
        TLookupDef d;
        d.mode = 2;
        d.kind = kind;
        d.select = QStringLiteral("SELECT A.IINDEX, A.SOURCECODE, A.CUSTOMERCODE || '-' || COALESCE(C.NAME, '') "
                                  "AS CUSTOMERNAME, A.PRICE, A.TAX FROM ACCOUNT A "
                                  "LEFT JOIN CUSTOMER C ON A.CUSTOMERCODE = C.CODE");
        // A charge drops out when CLOSING is 0 and a matching journal line exists. For purchases
        // that is a line of input type 2 whose BASETYPE begins with PC_ and the source code; for
        // sales it is type 3 with SL_.
        d.where = QStringLiteral("A.PSTYPE = %1 AND (A.CLOSING <> 0 OR NOT EXISTS (SELECT 1 FROM ACCSTATEMENT S "
                                 "WHERE S.INPUTTYPE = %2 AND S.BASETYPE STARTING WITH '%3' || A.SOURCECODE))")
                      .arg(purchase ? 0 : 1)
                      .arg(purchase ? 2 : 3)
                      .arg(purchase ? Word("PC_") : Word("SL_"));
        d.searchWhen = TSearch::Never;
        d.pageOrder = QStringLiteral("A.IINDEX");
        d.srcTables = QStringList{QStringLiteral("ACCOUNT"), purchase ? QStringLiteral("PURCHASEORDER") : QStringLiteral("SALESORDER")};
        d.resultField = QStringLiteral("IINDEX");
        defs.push_back(d);
    }
    struct TFollow
    {
        int kind;
        const char* variant;
        // An empty text means nothing is subtracted, and the balance is then the document's own
        // quantity.
        const char* follow;
        // The SRCTABLE and OBJTABLE numbers a BASECODE link must carry to count for this pair.
        // They are not read when follow is empty.
        int fromTable, toTable;
    };
    // One row becomes one definition. A kind with several variants also has a row with an empty
    // variant, which Find falls back to when the requested one is unknown.
    const TFollow follows[] = {
        {0, "", "", 0, 0},
        {1, "", "", 0, 0},
        {2, "", "SODETAIL", 5, 6},
        {3, "", "SALESDETAIL", 6, 7},
        {3, "WODETAIL", "WODETAIL", 6, 8},
        {3, "PRDETAIL", "PRDETAIL", 6, 2},
        {3, "PODETAIL", "PODETAIL", 6, 3},
        {4, "", "SALESDETAIL", 4, 7},
        {6, "", "PRODUCTS", 8, 9},
        {7, "", "SALESDETAIL", 9, 7},
        {17, "", "", 0, 0},
        {17, "PODETAIL", "SODETAIL", 5, 3},
        {17, "PURCHASEDETAIL", "PURCHASEDETAIL", 5, 4},
        {20, "", "PURCHASEDETAIL", 7, 4},
    };
    for (const TFollow& f : follows) {
        // Kinds 17 and 20 have no row in kDocKinds and borrow those of 2 and 5, that is quotations
        // and sales. The result is used without a null check, so a kind added above must lead to
        // an existing row.
        const TDocKind* k = DocKind(f.kind == 17 ? 2 : f.kind == 20 ? 5 : f.kind);
        const QString code = Word(k->codeField);
        const bool byStatus = f.kind == 0 || f.kind == 1;
        QString balance;
        if (!byStatus) {
            // The balance is the quantity less what was cancelled and what was taken over. With 10
            // ordered, 2 cancelled and 5 taken over it is 8 - 5 = 3, and the document is listed;
            // once 8 are taken over it is 0 and the document disappears. COALESCE turns the NULL
            // sum of no lines into 0.
            balance = QStringLiteral("COALESCE((SELECT SUM(X.QTY - X.CANCELQTY) FROM %1 X WHERE X.%2 = D.CODE), 0)")
                          .arg(Word(k->lines), code);
            // BASECODE links a follow-up line (OBJINDEX) to the document it came from (SRCCODE).
            // The two table numbers keep equal keys or codes of other tables out of the sum.
            if (*f.follow)
                balance += QStringLiteral(" - COALESCE((SELECT SUM(F.QTY - F.CANCELQTY) FROM %1 F JOIN BASECODE B "
                                          "ON B.OBJINDEX = F.IINDEX WHERE B.SRCCODE = D.CODE AND B.SRCTABLE = %2 "
                                          "AND B.OBJTABLE = %3), 0)")
                               .arg(Word(f.follow))
                               .arg(f.fromTable)
                               .arg(f.toTable);
        }
        TLookupDef d;
        d.mode = 2;
        d.kind = f.kind;
        d.variant = Word(f.variant);
        // Lists by status show the STATUS column and the others a computed BALANCE. Both have the
        // same number of columns in the same order.
        d.select = QStringLiteral("SELECT D.CODE AS IINDEX, D.CODE AS %1, ").arg(code) + PartyColumn(k->party)
                   + QStringLiteral(", D.KEYWORD, ")
                   + (byStatus ? QStringLiteral("D.STATUS") : QStringLiteral("(%1) AS BALANCE").arg(balance))
                   + QStringLiteral(", P.NAME AS PROJECTNAME, ")
                   + ItemNameColumn(Word(k->lines), code, QStringLiteral("D.CODE"))
                   + QStringLiteral(" FROM %1 D").arg(Word(k->table)) + PartyJoins(k->party, QStringLiteral("D"))
                   + QStringLiteral(" LEFT JOIN PROJECT P ON D.PROJECTCODE = P.CODE");
        QStringList conds;
        if (f.kind == 0) conds << QStringLiteral("D.STATUS IN (0, 2)");
        if (f.kind == 1 || f.kind == 3 || f.kind == 6) conds << QStringLiteral("D.STATUS IN (1, 2)");
        // Kinds 2 and 17 read the same quotation table; TYPE 0 and TYPE 1 keep their documents
        // apart.
        if (f.kind == 2) conds << QStringLiteral("D.TYPE = 0");
        if (f.kind == 17) conds << QStringLiteral("D.TYPE = 1");
        if (f.kind == 20)
            conds << QStringLiteral("D.TRADETYPE = 1 AND EXISTS (SELECT 1 FROM STOCKBYBOM B WHERE B.TRANSCODE = D.CODE "
                                    "AND B.TRANSTYPE = 1)");
        // The whole expression is repeated because a WHERE clause cannot use the BALANCE alias of
        // its own select.
        if (!byStatus) conds << QStringLiteral("(%1) > 0").arg(balance);
        d.where = conds.join(QStringLiteral(" AND "));
        d.search = QStringList{QStringLiteral("D.CODE"), QStringLiteral("D.KEYWORD")};
        // The search may name C or L only where PartyJoins has joined them, so these two tests
        // mirror the ones there.
        if (k->party != 4) d.search << QStringLiteral("C.NAME");
        if (k->party != 1) d.search << QStringLiteral("L.NAME");
        d.searchUpper = false;
        if (byStatus) {
            d.names = TNames::DocumentStatus;
            d.namesColumn = QStringLiteral("STATUS");
        }
        d.pageOrder = QStringLiteral("D.CODE");
        const bool purchaseSide = f.kind == 1 || f.kind == 4;
        d.srcTables = QStringList{Word(k->table), purchaseSide ? QStringLiteral("PURCHASEORDER") : QStringLiteral("SALESORDER")};
        d.resultField = code;
        defs.push_back(d);
    }
}

// ---------------------------------------------------------------- items with stock

void AddItems(std::vector<TLookupDef>& defs)
{
    // The plain list converts stock to the item's own unit by dividing each quantity by the
    // CHANGERATE of its unit. 24 in a unit with rate 12 counts as 2; together with 3 in a unit
    // without a rate the sum is 5. NULLIF and COALESCE make a zero or missing rate count as 1,
    // which also avoids a division by zero.
    TLookupDef d;
    d.mode = 5;
    d.kind = 4;
    // %1: the stock rows of one location only.
    d.select = QStringLiteral(
        "SELECT '' AS SEL, I.CODE AS IINDEX, I.CODE AS ITEMCODE, I.CATEGORY, "
        "I.NAME || ' / ' || COALESCE(I.DESCRIPTION, '') AS ITEMNAME, I.BARCODE, I.VENDOR, I.PURCHASEPRICE, "
        "I.PRICE, COALESCE((SELECT SUM(S.QTY / COALESCE((SELECT FIRST 1 NULLIF(U.CHANGERATE, 0) FROM UNITGROUP U "
        "WHERE U.ITEMCODE = S.ITEMCODE AND U.UNITNAME = S.UNIT), 1)) FROM STOCK S WHERE S.ITEMCODE = I.CODE%1), 0) "
        "AS STOCK FROM ITEM I");
    d.where = QStringLiteral("I.STATUS <> 0 AND I.TYPE < 100");
    d.barcodeWhere = QStringLiteral("I.STATUS <> 0 AND I.BARCODE = :FINDSTR");
    d.search = Words({"I.CODE", "I.NAME", "I.DESCRIPTION", "I.PREFIELD", "I.CATEGORY", "I.KEYWORD"});
    d.searchWhen = TSearch::WhenTyped;
    d.extra = TExtra::StockLocation;
    d.combos = TCombos::Item;
    d.pageOrder = QStringLiteral("2");
    d.srcTables = QStringList{QStringLiteral("ITEM")};
    d.resultField = QStringLiteral("ITEMCODE");
    // Stored as a copy, so the changes made to d below for the second variant leave this entry as
    // it is.
    defs.push_back(d);
    // With sub-classes: one row per item and sub-class; an item's own row
    // counts only its stock without a sub-class, so no quantity is counted
    // twice (variant "CLASS"; %1 and %2 the stock of one location).
    d.variant = QStringLiteral("CLASS");
    d.select = QStringLiteral(
        "SELECT '' AS SEL, I.ITEMCODE AS IINDEX, I.ITEMCODE, I.ITEMNAME, I.DESCRIPTION, I.SUBCLASS, I.VENDOR, "
        "SUM(I.QTY) AS QTY, I.UNIT, I.PURCHASEPRICE, I.PRICE FROM ("
        "SELECT T.CODE AS ITEMCODE, T.NAME AS ITEMNAME, T.DESCRIPTION, CAST('' AS VARCHAR(30)) AS SUBCLASS, "
        "T.VENDOR, COALESCE(S.QTY, 0) AS QTY, COALESCE(S.UNIT, T.UNIT) AS UNIT, T.PURCHASEPRICE, T.PRICE, "
        "T.STATUS, T.TYPE, T.BARCODE, T.PREFIELD, T.CATEGORY, T.KEYWORD, T.CODE, T.NAME "
        "FROM ITEM T LEFT JOIN STOCK S ON S.ITEMCODE = T.CODE AND S.SUBCLASS = ''%1 "
        "UNION ALL "
        "SELECT T.CODE, T.NAME, T.DESCRIPTION, K.SUBCLASS, T.VENDOR, COALESCE(S.QTY, 0), "
        "COALESCE(S.UNIT, T.UNIT), T.PURCHASEPRICE, T.PRICE, T.STATUS, T.TYPE, T.BARCODE, T.PREFIELD, "
        "T.CATEGORY, T.KEYWORD, T.CODE, T.NAME FROM ITEMCLASS K JOIN ITEM T ON T.CODE = K.ITEMCODE "
        "LEFT JOIN STOCK S ON S.ITEMCODE = K.ITEMCODE AND S.SUBCLASS = K.SUBCLASS%2) I");
    // UNIT is part of the group and quantities are not converted here, so an item stocked in two
    // units gives two rows. A column added to the outer select has to be added here too.
    d.group = QStringLiteral(" GROUP BY I.ITEMCODE, I.ITEMNAME, I.DESCRIPTION, I.SUBCLASS, I.VENDOR, I.UNIT, "
                             "I.PURCHASEPRICE, I.PRICE");
    d.pageOrder = QStringLiteral("I.ITEMCODE, I.SUBCLASS");
    defs.push_back(d);
}

std::vector<TLookupDef> MakeDefs()
{
    std::vector<TLookupDef> defs;
    // Mode, kind and variant together must be unique across these calls, because Find returns the
    // first exact match and a second one would not be reached.
    AddSmallLists(defs);
    AddMasters(defs);
    AddMulti(defs);
    AddDocuments(defs);
    AddOpenDocuments(defs);
    AddItems(defs);
    return defs;
}

} // namespace

const std::vector<TLookupDef>& TGetCodeLists::All()
{
    // Built at the first call and not changed afterwards, so the pointers Find returns into this
    // vector stay valid.
    static const std::vector<TLookupDef> defs = MakeDefs();
    return defs;
}

const TLookupDef* TGetCodeLists::Find(int mode, int kind, const QString& variant, bool itemClasses)
{
    // Modes whose kinds fall back to one list: accounts (every kind but the
    // categories lists the accounts), deposit pairs (charge types without a
    // group of their own), the often-used entries (any work type).
    if (mode == 0) kind = -1;
    if (mode == 7 && kind != 0) kind = 1;
    // This repeats the kinds that have a group of their own in AddSmallLists. A new group there
    // must be added here as well, or its kind would turn into -2; charge type 102, for example,
    // does so on purpose.
    if (mode == 4 && kind != -1 && kind != 0 && kind != 1 && kind != 4 && kind != 5) kind = -2;
    // Mode 5 ignores the variant argument and chooses by itemClasses; in other modes the case of
    // the variant does not matter.
    const QString wanted = mode == 5 ? (itemClasses ? QStringLiteral("CLASS") : QString()) : variant.toUpper();
    const TLookupDef* fallback = nullptr;
    for (const TLookupDef& d : All()) {
        if (d.mode != mode || d.kind != kind) continue;
        if (d.variant == wanted) return &d;
        if (d.variant.isEmpty()) fallback = &d;
    }
    // An unknown variant ends up with the list that has none. The result is null when mode and
    // kind match nothing, so callers must test it.
    return fallback;
}

QString TGetCodeLists::LikePattern(const QString& typed)
{
    return TSearchCondition::LikePattern(typed, true);
}

TLookupParts TGetCodeLists::Parts(const TLookupDef& def, const TLookupArgs& args)
{
    TLookupParts p;
    p.select = def.select;
    p.where1 = def.where;
    p.group = def.group;
    p.order = def.order;
    p.pageOrder = def.pageOrder;
    // The barcode form needs the flag, some text and a definition with a barcode condition; if one
    // is missing, the ordinary list is built.
    p.barcodeForm = args.barcode && !args.searchText.isEmpty() && !def.barcodeWhere.isEmpty();
    const bool typed = !args.searchText.isEmpty();
    bool searched = def.searchWhen == TSearch::Always || (def.searchWhen == TSearch::WhenTyped && typed);
    // Writes the condition with its placeholder only. Statement adds the value later, when it
    // finds :FINDSTR in the finished text.
    const auto search = [&] { return TSearchCondition::AnyColumnLike(def.search, QStringLiteral(":FINDSTR"), def.searchUpper); };
    const auto append = [&p](const QString& cond) {
        p.where1 += p.where1.isEmpty() ? cond : QStringLiteral(" AND ") + cond;
    };
    switch (def.extra) {
    case TExtra::None: break;
    case TExtra::LocationTypes: {
        // This case sets where1 anew instead of extending it. Without types the condition is
        // L.LOCATIONTYPE >= 0.
        if (args.locationTypes.isEmpty()) {
            p.where1 = QStringLiteral("L.LOCATIONTYPE >= 0");
        } else {
            QStringList holders;
            // One numbered placeholder is made per type: the types 1 and 3 give IN (:LT0, :LT1),
            // with the values placed in fixed under the same names.
            for (int i = 0; i < args.locationTypes.size(); ++i) {
                const QString name = QStringLiteral(":LT%1").arg(i);
                holders << name;
                p.fixed.emplace_back(name, args.locationTypes[i]);
            }
            p.where1 = QStringLiteral("L.LOCATIONTYPE IN (%1)").arg(holders.join(QStringLiteral(", ")));
        }
        // A caller's type list opens the whole list; a search inside the dialog narrows it.
        searched = args.locationTypes.isEmpty() || args.searchFromDialog;
        break;
    }
    case TExtra::ProjectFilter:
        // The caller's own condition is program text, never typed by the user.
        if (!args.projectFilter.isEmpty() && !args.searchFromDialog)
            p.where1 += QStringLiteral(" AND (%1)").arg(args.projectFilter);
        break;
    case TExtra::Vendor:
        // The value is not added here; Statement binds :VENDOR when the finished text contains it.
        if (!args.vendor.isEmpty()) p.where1 += QStringLiteral(" AND I.VENDOR = :VENDOR");
        break;
    case TExtra::PartList: p.fixed.emplace_back(QStringLiteral(":PIINDEX"), args.partList); break;
    case TExtra::DepositCustomer: {
        QStringList more;
        // The brackets keep the search together as one condition when the customer test is joined
        // to it with AND.
        if (searched) more << QStringLiteral("(%1)").arg(search());
        if (def.searchWhen != TSearch::Never && !args.code.isEmpty()) more << QStringLiteral("A.CUSTOMERCODE = :CODE");
        p.where2 = more.join(QStringLiteral(" AND "));
        // where2 is complete at this point; leaving the flag set would let the general step at the
        // end overwrite it, and the customer test would be lost.
        searched = false;
        break;
    }
    case TExtra::OftenWork: p.fixed.emplace_back(QStringLiteral(":WRITER"), TMyTables::TextParam(args.writer)); break;
    case TExtra::ReportText:
        p.fixed.emplace_back(QStringLiteral(":FORMNAME"), TMyTables::TextParam(args.printType));
        p.fixed.emplace_back(QStringLiteral(":EDITNAME"), TMyTables::TextParam(args.editName));
        break;
    case TExtra::StockLocation: {
        const bool byLocation = !args.stockLocation.isEmpty();
        // The plain variant has one stock subquery and needs one placeholder. The arg call runs
        // without a location too, since it must remove the %1 from the text.
        if (def.variant.isEmpty()) {
            if (byLocation) p.fixed.emplace_back(QStringLiteral(":STOCKLOCATION"), args.stockLocation);
            p.select = def.select.arg(byLocation ? QStringLiteral(" AND S.LOCATIONCODE = :STOCKLOCATION") : QString());
        } else {
            // The CLASS select joins STOCK in both halves of its UNION, so the same location is
            // bound under two names, one for each half.
            if (byLocation) {
                p.fixed.emplace_back(QStringLiteral(":STOCKLOC1"), args.stockLocation);
                p.fixed.emplace_back(QStringLiteral(":STOCKLOC2"), args.stockLocation);
            }
            p.select = def.select.arg(byLocation ? QStringLiteral(" AND S.LOCATIONCODE = :STOCKLOC1") : QString(),
                                      byLocation ? QStringLiteral(" AND S.LOCATIONCODE = :STOCKLOC2") : QString());
        }
        // An item belongs to the vendor if its own VENDOR field says so or if a customer of that
        // name is linked to it through CUSTOMERITEM. The outer brackets hold the OR together
        // behind the AND that append puts in front.
        if (!args.vendor.isEmpty())
            append(QStringLiteral("(I.VENDOR = :VENDOR OR EXISTS (SELECT 1 FROM CUSTOMERITEM CI JOIN CUSTOMER "
                                  "CV ON CV.CODE = CI.CUSTOMERCODE WHERE CI.ITEMCODE = I.CODE AND CV.NAME = :VENDOR))"));
        break;
    }
    }
    // Comes last so that it overrides what the cases above wrote into both conditions. The select
    // and the fixed values stay, so a stock location still limits the quantities shown for a
    // scanned item.
    if (p.barcodeForm) {
        p.where1 = def.barcodeWhere;
        p.where2.clear();
    } else if (searched && !def.search.isEmpty()) {
        p.where2 = search();
    }
    return p;
}

void TGetCodeLists::Statement(const TLookupDef& def, const TLookupParts& parts, const TLookupArgs& args, QString& sql,
                              TParams& params)
{
    sql = parts.select;
    params = parts.fixed;
    QStringList conds;
    if (!parts.where1.isEmpty()) conds << parts.where1;
    // A scan names one item, so the search text condition and the combo choices are left out; a
    // category still selected could otherwise hide the item.
    if (!parts.barcodeForm) {
        if (!parts.where2.isEmpty()) conds << parts.where2;
        // The combos filter through placeholders whose names differ from the columns: GROUP2 is
        // bound as :CATEGORY and GROUP1 as :LOCATIONCODE.
        if (def.combos == TCombos::Customer) {
            if (!args.category.isEmpty()) {
                conds << QStringLiteral("C.GROUP2 = :CATEGORY");
                params.emplace_back(QStringLiteral(":CATEGORY"), args.category);
            }
            if (!args.group1.isEmpty()) {
                conds << QStringLiteral("C.GROUP1 = :LOCATIONCODE");
                params.emplace_back(QStringLiteral(":LOCATIONCODE"), args.group1);
            }
        } else if (def.combos == TCombos::Item && !args.category.isEmpty()) {
            conds << QStringLiteral("I.CATEGORY = :CATEGORY");
            params.emplace_back(QStringLiteral(":CATEGORY"), args.category);
        }
    }
    // Brackets around each part stop an OR inside it from reaching into the next one. Two parts
    // give WHERE (C.STATUS <> 0) AND (C.GROUP1 = :LOCATIONCODE).
    for (int i = 0; i < conds.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + conds[i] + QLatin1Char(')');
    sql += parts.group;
    // A definition's own order wins; pageOrder steps in when there is none.
    const QString order = parts.order.isEmpty() ? parts.pageOrder : parts.order;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;

    // Which placeholders occur depends on the choices made in Parts, so the remaining values are
    // added by looking at the finished text. This must come after the last piece has been
    // appended.
    const QString upper = sql.toUpper();
    // The barcode is compared with = and needs the text as typed, while the column search uses
    // LIKE and needs the pattern.
    if (Uses(upper, ":FINDSTR"))
        params.emplace_back(QStringLiteral(":FINDSTR"), parts.barcodeForm ? args.searchText : LikePattern(args.searchText));
    if (Uses(upper, ":CODE") && !args.code.isEmpty()) params.emplace_back(QStringLiteral(":CODE"), args.code);
    if (Uses(upper, ":WORKTYPE")) params.emplace_back(QStringLiteral(":WORKTYPE"), args.workType);
    if (Uses(upper, ":VENDOR") && !args.vendor.isEmpty()) params.emplace_back(QStringLiteral(":VENDOR"), args.vendor);
}

QString TGetCodeLists::Paged(const QString& sql, int skip, int first)
{
    const QString head = QStringLiteral("SELECT ");
    // A text that does not begin with SELECT and a blank is returned unchanged, that is without
    // paging.
    if (!sql.startsWith(head, Qt::CaseInsensitive)) return sql;
    // Firebird expects FIRST and SKIP directly behind SELECT. With skip 100 and first 50 the
    // statement begins SELECT FIRST 50 SKIP 100. The rest is added after the arg calls, so a
    // percent sign in it is left alone.
    return QStringLiteral("SELECT FIRST %1 SKIP %2 ").arg(first).arg(skip) + sql.mid(head.size());
}

void TGetCodeLists::RankAccountTypes(const QList<int>& types)
{
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return;
    // The reset must come first, otherwise ranks from an earlier call would mix with the new ones.
    if (!db->Exec(QStringLiteral("UPDATE ACCSTANDARD SET SORTFIELD = 10"), {}, &e)) return;
    int rank = 1;
    for (int type : types) {
        // For the types 3 and 1, accounts of type 3 get rank 1, those of type 1 get rank 2, and
        // the rest keep 10. Accounts with ATTRIBUTE 0 or less are not ranked. A type given twice
        // ends with its later rank.
        if (!db->Exec(QStringLiteral("UPDATE ACCSTANDARD S SET S.SORTFIELD = :SORTFIELD WHERE S.ATTRIBUTE > 0 AND "
                                     "EXISTS (SELECT 1 FROM ACCCATEGORY C WHERE C.CODE = S.CATEGORYCODE "
                                     "AND C.ACCOUNTTYPE = :ACCOUNTTYPE)"),
                      {{QStringLiteral(":SORTFIELD"), rank}, {QStringLiteral(":ACCOUNTTYPE"), type}}, &e))
            return;
        ++rank;
    }
}

bool TGetCodeLists::CodeNames(const QString& table, const QStringList& codes, QList<QPair<QString, QString>>& names,
                              QString* error)
{
    // Emptied at the start and filled after the last chunk has been read, so a failure leaves the
    // list empty and not half filled.
    names.clear();
    // The table name goes into the statement as text and cannot be bound, so it is checked before
    // use.
    if (!TMyTables::IsSqlName(table)) return TDatabase::Fail(error, QStringLiteral("not a table: ") + table);
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // Collects the chunks under their code: a code asked for twice gives one entry, and the
    // entries come out sorted by code.
    QMap<QString, QString> byCode;
    // The codes are split over several IN lists, each with its own placeholders and values, and
    // one query is run per chunk.
    for (const TInList& chunk : TMyTables::InListChunks(codes, QStringLiteral("HC"))) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("SELECT CODE, NAME FROM %1 WHERE CODE IN (%2)").arg(table, chunk.placeholders),
                      chunk.params, error))
            return false;
        while (q.next()) byCode.insert(TDatabase::Text(q.value(0)), TDatabase::Text(q.value(1)));
    }
    // The result follows the order of the codes in the map, not that of the request. Codes without
    // a row are missing, so the list can be shorter than the one passed in and must not be matched
    // to it by position.
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) names.append({it.key(), it.value()});
    return true;
}
