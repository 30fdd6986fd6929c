/*
 * Provides the groundwork for the program's table access: quoting and IN lists, new keys, exact
 * tax arithmetic, document-type maps, small lookups, combo filling and search conditions. Methods
 * that need the main database get it from MainDb, which by default also connects it. The keyed
 * combo fillers store each key both in the item and in objArr at the same index, and Reselect then
 * restores the earlier choice. For a search, GetFilterStr reduces the SELECT list with
 * RemoveParenItems and RemoveCaseItems and lets FindColumnExpr pick the expression to compare.
 */
#include "core/MyTables.h"
#include "core/Prompts.h"

#include "core/UnitMy.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// InsertWithNewKey binds the key under this name, so every insert text handed to it has to contain
// :KEY.
const QString kKey = QStringLiteral(":KEY");

// One document type: its prefix, its number, its head table and its line table. An empty text, not
// a null pointer, stands for "no such table", because the lookups read the first character without
// a test.
struct TDocType
{
    const char* prefix;
    int bt;
    const char* table;
    const char* lines;
};

// Document prefixes, their type numbers and tables.
const TDocType kDocTypes[] = {
    {"PR_", 2, "PURCHASEREQUEST", "PRDETAIL"}, {"PO_", 3, "PURCHASEORDER", "PODETAIL"},
    {"PC_", 4, "PURCHASE", "PURCHASEDETAIL"},  {"QT_", 5, "QUOTATION", "QUOTATIONDETAIL"},
    {"SO_", 6, "SALESORDER", "SODETAIL"},      {"SL_", 7, "SALES", "SALESDETAIL"},
    {"WO_", 8, "WORKORDER", "WODETAIL"},       {"PT_", 9, "WORK", "PRODUCTS"},
    {"MT_", 10, "WORK", "MATERIALS"},          {"LT_", 11, "LOCATETRAN", "LOCATETRANDETAIL"},
    {"AC_", 12, "ACCOUNT", ""},                {"DP_", 13, "DEPOSIT", ""},
    {"AS_", 14, "", ""},                       {"HD_", 16, "HANDLINGDEFECT", ""},
};

QString Trimmed(const QVariant& v)
{
    return TDatabase::Text(v).trimmed();
}

// Only the shared "All" text gets "-1"; any other leading entry gets "0". The texts are compared
// as displayed, so the caller has to pass that very message.
QString AllKey(const QString& boolAll)
{
    return boolAll == My->msgs[TSharedMsg::All] ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// ---- SQL text helpers ---------------------------------------------------------

QString TMyTables::QuotedStr(const QString& value)
{
    // Quotes inside the value are doubled, so it's becomes 'it''s' and the text cannot end its own
    // literal early.
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Cuts a list into pieces small enough for one IN list, each with its placeholders and matching
// parameters. Five values with prefix C and size 2 give ":C0, :C1", ":C2, :C3" and ":C4". An empty
// list gives no chunks, so a caller's loop runs no query; a size below 1 stands for MaxInList.
std::vector<TInList> TMyTables::InListChunks(const QStringList& values, const QString& prefix, int chunkSize)
{
    std::vector<TInList> chunks;
    if (chunkSize < 1) chunkSize = MaxInList;
    for (int start = 0; start < values.size(); start += chunkSize) {
        TInList chunk;
        QStringList names;
        const int end = std::min<int>(values.size(), start + chunkSize);
        for (int i = start; i < end; ++i) {
            // Names run on across chunks, so that chunks joined into one statement never collide.
            const QString name = QStringLiteral(":%1%2").arg(prefix).arg(i);
            names << name;
            chunk.params.emplace_back(name, values.at(i));
        }
        chunk.placeholders = names.join(QStringLiteral(", "));
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

// Reads the given columns for many codes and files the texts under their code; codes without a row
// are simply absent. Table and columns enter the statement unchecked, so they have to be names
// fixed in the program. After a failure rows may hold the part read so far.
bool TMyTables::ReadByCode(TDatabase& db, const QString& table, const QString& columns, const QStringList& codes,
                           QHash<QString, QStringList>* rows, QString* error)
{
    rows->clear();
    QStringList wanted = codes;
    // A repeated code could fall into two chunks and be read twice, and it would also count
    // towards the limit for reading the whole table.
    wanted.removeDuplicates();
    if (wanted.isEmpty()) return true;
    rows->reserve(wanted.size());
    const QString select = QStringLiteral("SELECT CODE, %1 FROM %2").arg(columns, table);
    // The engine tests every row it finds against the whole list, so a long
    // list costs more a code than a few short ones; past some thousands of
    // codes one pass over the table costs less than finding each.
    constexpr int kChunk = 300;
    // 2000 codes are read with seven statements of up to 300 codes each; from 2001 on a single
    // statement without a condition reads everything.
    const bool wholeTable = wanted.size() > 2000;
    // Filled only for the pass over the whole table, where the statement filters nothing and the
    // rows are sorted out here.
    QSet<QString> asked;
    if (wholeTable) asked = QSet<QString>(wanted.cbegin(), wanted.cend());
    auto read = [&](const QString& where, const TParams& params) {
        QSqlQuery q = db.NewQuery();
        // The rows are read once from front to back, so Qt need not keep them; this has to be set
        // before the query is executed.
        q.setForwardOnly(true);
        if (!db.Exec(q, select + where, params, error)) return false;
        // columns may name several columns, so their number is taken from the result; column 0 is
        // the code itself.
        const int n = q.record().count();
        while (q.next()) {
            // The code is trimmed before it is compared and stored, so callers have to ask and
            // look up with trimmed codes.
            const QString code = TDatabase::Text(q.value(0)).trimmed();
            if (wholeTable && !asked.contains(code)) continue;
            QStringList values;
            values.reserve(n - 1);
            for (int i = 1; i < n; ++i) values << TDatabase::Text(q.value(i)).trimmed();
            rows->insert(code, values);
        }
        return true;
    };
    if (wholeTable) return read(QString(), {});
    for (const TInList& chunk : InListChunks(wanted, QStringLiteral("C"), kChunk))
        if (!read(QStringLiteral(" WHERE CODE IN (") + chunk.placeholders + QLatin1Char(')'), chunk.params)) return false;
    return true;
}

// Accepts a letter followed by up to 62 letters, digits, underscores or dollar signs. "ITEM"
// passes, while "ITEM I", "A.B" and an empty name do not. Names cannot be bound as parameters, so
// callers test them here before splicing them into a statement.
bool TMyTables::IsSqlName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

// Returns the program's shared database, which the caller only borrows, or null with the reason in
// error. With connect false it may come back unconnected, as DeleteLookupEntry wants it.
TDatabase* TMyTables::MainDb(QString* error, bool connect)
{
    if (!My || !My->DBTov) {
        TDatabase::Fail(error, QStringLiteral("The main database is not set."));
        return nullptr;
    }
    if (connect && !My->DBTov->Connected() && !My->DBTov->Connect(error)) return nullptr;
    return My->DBTov;
}

// Proposes the highest key plus one; an empty table has no maximum and gives 1. Nothing is
// reserved, so another workstation may get the same number, which InsertWithNewKey has to deal
// with. Failure gives -1.
int TMyTables::NextKey(TDatabase& db, const QString& table, const QString& keyColumn, QString* error)
{
    if (!IsSqlName(table) || !IsSqlName(keyColumn)) {
        TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(table, keyColumn));
        return -1;
    }
    QString e;
    const QVariant v = db.Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table), {}, &e);
    // A failed read must not pass for an empty table, which would propose key 1.
    if (!e.isEmpty()) {
        TDatabase::Fail(error, e);
        return -1;
    }
    return TDatabase::Int(v, 0) + 1;
}

// Runs the insert with a fresh key until one is free, up to 50 times. The statement has to contain
// :KEY and params must not. key may be null and is written only when the insert succeeded.
bool TMyTables::InsertWithNewKey(TDatabase& db, const QString& table, const QString& keyColumn, const QString& sql,
                                 const TParams& params, int* key, QString* error)
{
    // A key another workstation took since our maximum was read fails as a
    // duplicate instead of overwriting that row; then the next key is tried.
    int tried = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        int k = NextKey(db, table, keyColumn, error);
        if (k < 0) return false;
        // The row that took the key may not be visible in this transaction, so the maximum can
        // stay the same. With a maximum of 7 and key 8 taken, NextKey says 8 again and this moves
        // on to 9.
        if (k <= tried) k = tried + 1;
        TParams all = params;
        all.emplace_back(kKey, k);
        QString e;
        if (db.Exec(sql, all, &e)) {
            if (key) *key = k;
            return true;
        }
        // Only a duplicate key is worth another try; any other error would come back with the next
        // key too, so it is reported at once.
        if (db.LastErrorKind() != TDbErrorKind::DuplicateKey) return TDatabase::Fail(error, e);
        tried = k;
    }
    return TDatabase::Fail(error, QStringLiteral("No free key found in %1.%2").arg(table, keyColumn));
}

// Returns a * b / den rounded to the nearest whole number, with exact halves going to the even
// neighbour. The product is formed in 128 bits, so it cannot overflow. den has to be positive and
// the result has to fit into 64 bits.
qint64 TMyTables::MulDivHalfEven(qint64 a, qint64 b, qint64 den)
{
    const __int128 num = static_cast<__int128>(a) * b;
    __int128 q = num / den;
    __int128 r = num % den;
    // C++ division cuts towards zero and gives the remainder the sign of the numerator; the
    // comparison below needs its size only.
    if (r < 0) {
        r = -r;
    }
    const __int128 twice = 2 * r;
    // 5/2 leaves an exact half on the even 2 and stays 2, while 7/2 goes from 3 to 4 and -7/2 to
    // -4. The direction is taken from num, because a quotient of 0 has lost the sign: -3/4 has to
    // become -1.
    if (twice > den || (twice == den && (q % 2 != 0))) q += num < 0 ? -1 : 1;
    return static_cast<qint64>(q);
}

// Rounds the rate to whole millionths, so that the tax is computed with integers: 0.075 becomes
// 75000, without the small error of the floating-point value.
qint64 TMyTables::RateMillionths(double rate)
{
    return std::llround(rate * 1000000.0);
}

// An unset QString would be bound as NULL, and a comparison with NULL matches no row; it is passed
// as an empty text instead.
QVariant TMyTables::TextParam(const QString& text)
{
    return text.isNull() ? QVariant(QString("")) : QVariant(text);
}

// ---- maps ---------------------------------------------------------------------------

QString TMyTables::GetMainCodeAsTbl_Name(const QString& SrcTable)
{
    // Head and line tables share the column with the document's code, so WORK, PRODUCTS and
    // MATERIALS all give WORKCODE. Names have to be in upper case; others give an empty text.
    static const std::pair<const char*, const char*> map[] = {
        {"WORK", "WORKCODE"},          {"PRODUCTS", "WORKCODE"},        {"MATERIALS", "WORKCODE"},
        {"PURCHASEREQUEST", "PRCODE"}, {"PRDETAIL", "PRCODE"},          {"PURCHASEORDER", "POCODE"},
        {"PODETAIL", "POCODE"},        {"PURCHASE", "PURCHASECODE"},    {"PURCHASEDETAIL", "PURCHASECODE"},
        {"QUOTATION", "QUOTATIONCODE"}, {"QUOTATIONDETAIL", "QUOTATIONCODE"}, {"SALESORDER", "SOCODE"},
        {"SODETAIL", "SOCODE"},        {"SALES", "SALESCODE"},          {"SALESDETAIL", "SALESCODE"},
        {"WORKORDER", "WOCODE"},       {"WODETAIL", "WOCODE"},          {"LOCATETRAN", "LOCATETRANCODE"},
        {"LOCATETRANDETAIL", "LOCATETRANCODE"},
    };
    for (const auto& m : map)
        if (SrcTable == QLatin1String(m.first)) return QString::fromLatin1(m.second);
    return QString();
}

// Returns the head table and puts the line table into SubTable, which is left alone for types
// without lines. "PO_" gives PURCHASEORDER and PODETAIL, whereas "AC_" gives ACCOUNT and keeps
// what the caller had in SubTable, so set it beforehand.
QString TMyTables::BC_TypeToTbl_Name(const QString& BC_Type, QString& SubTable)
{
    for (const auto& d : kDocTypes) {
        if (BC_Type != QLatin1String(d.prefix)) continue;
        if (*d.lines) SubTable = QString::fromLatin1(d.lines);
        return QString::fromLatin1(d.table);
    }
    return QString();
}

int TMyTables::BC_TypeToBT_Type(const QString& BC_Type)
{
    for (const auto& d : kDocTypes)
        if (BC_Type == QLatin1String(d.prefix)) return d.bt;
    return -1;
}

// The numbers in kDocTypes are unique, so this undoes BC_TypeToBT_Type: "PO_" gives 3 and 3 gives
// "PO_".
QString TMyTables::BT_TypeToBC_Type(int BT_Type)
{
    for (const auto& d : kDocTypes)
        if (BT_Type == d.bt) return QString::fromLatin1(d.prefix);
    return QString();
}

// The number is the position in the list, so new names may only be added at the end. These are not
// the numbers of kDocTypes: WORKORDER is 10 here and 8 there. An unlisted name gives 0, the same
// as CUSTOMER.
int TMyTables::Tbl_NameToWorkCode(const QString& sTbl_Name)
{
    static const char* const names[] = {"CUSTOMER", "ITEM",  "PURCHASEREQUEST", "PURCHASEORDER", "PURCHASE",
                                        "QUOTATION", "SALESORDER", "SALES", "LOCATETRAN", "STOCK",
                                        "WORKORDER", "WORK", "PROJECT"};
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i)
        if (sTbl_Name == QLatin1String(names[i])) return i;
    return 0;
}

// ---- taxes and small lookups --------------------------------------------------

double TMyTables::GetTaxRate(const QString& TaxName, double DefRate, QString* error) const
{
    TDatabase* db = MainDb(error);
    if (!db) return DefRate;
    QSqlQuery q = db->NewQuery();
    // Upper case on both sides makes the tax name match in any spelling of its letters.
    if (!db->Exec(q, QStringLiteral("SELECT TAXRATE FROM TAXRATE WHERE UPPER(TAXNAME) = :TAXNAME"),
                  {{QStringLiteral(":TAXNAME"), TaxName.toUpper()}}, error))
        return DefRate;
    // An unknown tax gives DefRate just as a failed query does; only error tells them apart.
    if (!q.next()) return DefRate;
    return TDatabase::Float(q.value(0), DefRate);
}

// Computes the tax in whole money units. With IncludeTax the price contains the tax and is reduced
// to the net amount in place; otherwise Price stays as it is. A failed lookup counts as rate 0 and
// gives no tax.
TMoney TMyTables::GetTax(const QString& TaxName, TMoney& Price, bool IncludeTax, QString* error) const
{
    const qint64 rate = RateMillionths(GetTaxRate(TaxName, 0, error));
    if (rate == 0) return TMoney();
    TMoney tax;
    if (IncludeTax) {
        // Price - Price / (1 + rate) is Price * rate / (1 + rate).
        tax = TMoney::FromUnits(MulDivHalfEven(Price.Units(), rate, 1000000 + rate));
        Price -= tax;
    } else {
        // The same rate on a net price of 1000 units gives 1000 * 100000 / 1000000 = 100.
        tax = TMoney::FromUnits(MulDivHalfEven(Price.Units(), rate, 1000000));
    }
    return tax;
}

// Confirms that the current user is listed among the staff of customer '0' and returns the name; a
// user who is not listed gets an empty text.
QString TMyTables::GetPIC(QString* error) const
{
    TDatabase* db = MainDb(error);
    if (!db) return QString();
    const QVariant v = db->Scalar(QStringLiteral("SELECT FIRST 1 NAME FROM CUSTOMERSTAFF "
                                                 "WHERE CUSTOMERCODE = '0' AND NAME = :NAME"),
                                  {{QStringLiteral(":NAME"), My->curUserID}}, error);
    return Trimmed(v);
}

// Asks for a name and leaves the writing to SaveOftenWork. A cancelled prompt or an empty name
// gives false, the same as a failed save.
bool TMyTables::SetOftenWork(int CodeType, const QString& Code, const QString& msg) const
{
    QString name;
    if (!TPrompts::AskText(QString(), msg, name) || name.isEmpty()) return false;
    return SaveOftenWork(CodeType, Code, name);
}

// Saves a code under a name for quick reuse. An entry with the same type and name is replaced, its
// code, date and writer included, so a name occurs once for each type.
bool TMyTables::SaveOftenWork(int CodeType, const QString& Code, const QString& Name) const
{
    if (Name.isEmpty()) return false;
    TDatabase* db = MainDb();
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return false;
    if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO OFTENWORK (WORKTYPE, WRITER, DDAY, NAME, CODE) "
                                 "VALUES (:WORKTYPE, :WRITER, :DDAY, :NAME, :CODE) MATCHING (WORKTYPE, NAME)"),
                  {{QStringLiteral(":WORKTYPE"), CodeType},
                   {QStringLiteral(":WRITER"), TextParam(My->curUserID)},
                   {QStringLiteral(":DDAY"), QDate::currentDate()},
                   {QStringLiteral(":NAME"), Name},
                   {QStringLiteral(":CODE"), TextParam(Code)}}))
        return false;
    return tx.Commit();
}

// Looks up the item's own unit in any spelling of the code. If the item or its unit is missing,
// DefUnit is used, and My's default if that is empty too.
QString TMyTables::GetFundamentalUnit(const QString& ItemCode, const QString& DefUnit, QString* error) const
{
    const QString fallback = DefUnit.isEmpty() ? My->DefaultUnit : DefUnit;
    TDatabase* db = MainDb(error);
    if (!db) return fallback;
    const QVariant v = db->Scalar(QStringLiteral("SELECT FIRST 1 UNIT FROM ITEM WHERE UPPER(CODE) = :CODE"),
                                  {{QStringLiteral(":CODE"), ItemCode.toUpper()}}, error);
    return v.isNull() ? fallback : TDatabase::Text(v);
}

// Makes sure that the pair of item and subclass is listed in ITEMCLASS. A blank item or subclass
// means there is nothing to list and counts as success.
bool TMyTables::SetItemClass(const QString& ItemCode, const QString& SubClass) const
{
    if (ItemCode.trimmed().isEmpty() || SubClass.trimmed().isEmpty()) return true;
    TDatabase* db = MainDb();
    if (!db) return false;
    QString e;
    const QVariant n = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMCLASS WHERE ITEMCODE = :ITEMCODE "
                                                 "AND SUBCLASS = :SUBCLASS"),
                                  {{QStringLiteral(":ITEMCODE"), ItemCode}, {QStringLiteral(":SUBCLASS"), SubClass}},
                                  &e);
    // A failed count must not be taken for "not listed yet", which would lead on to the insert.
    if (!e.isEmpty()) return false;
    if (TDatabase::Int(n) > 0) return true;
    return InsertWithNewKey(*db, QStringLiteral("ITEMCLASS"), QStringLiteral("IINDEX"),
                            QStringLiteral("INSERT INTO ITEMCLASS (IINDEX, ITEMCODE, SUBCLASS) "
                                           "VALUES (:KEY, :ITEMCODE, :SUBCLASS)"),
                            {{QStringLiteral(":ITEMCODE"), ItemCode}, {QStringLiteral(":SUBCLASS"), SubClass}},
                            nullptr, &e);
}

// Fetches one field of the first row whose SrcField equals the key. The three names are spliced in
// and therefore checked, while the key is bound. An empty result can mean no row, an empty field
// or a failure.
QString TMyTables::GetFieldValue(const QString& KeyValue, const QString& SrcTable, const QString& SrcField,
                                 const QString& GetField, bool isIntKey, QString* error) const
{
    if (!IsSqlName(SrcTable) || !IsSqlName(SrcField) || !IsSqlName(GetField)) {
        TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(SrcTable, GetField));
        return QString();
    }
    TDatabase* db = MainDb(error);
    if (!db) return QString();
    QVariant key;
    if (isIntKey) {
        bool ok = false;
        const int i = KeyValue.trimmed().toInt(&ok);
        // Text that is no number becomes -1, so that an integer column is still compared with an
        // integer.
        key = ok ? i : -1;
    } else {
        key = TextParam(KeyValue);
    }
    const QVariant v = db->Scalar(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = :SrcField")
                                      .arg(GetField, SrcTable, SrcField),
                                  {{QStringLiteral(":SrcField"), key}}, error);
    return TDatabase::Text(v);
}

// ---- combos ------------------------------------------------------------------------

void TMyTables::Reselect(QComboBox* combo, const QString& oldText, int fallback)
{
    // MatchFixedString ignores case, so the old choice is found even if its spelling has changed;
    // an empty text is not searched for.
    int i = oldText.isEmpty() ? -1 : combo->findText(oldText, Qt::MatchFixedString);
    if (i < 0) i = fallback;
    // A fallback past the end becomes the first entry, or no selection in an empty combo: with two
    // entries a fallback of 3 selects index 0.
    if (i >= combo->count()) i = combo->count() > 0 ? 0 : -1;
    combo->setCurrentIndex(i);
}

// Stores the key in the item, where ComboKey reads it, and in objArr at the same index. The array
// is only ever extended here, so callers clear it together with the combo.
void TMyTables::AddKeyItem(QComboBox* combo, TComboBoxArr& objArr, const QString& text, const QString& key)
{
    combo->addItem(text, key);
    if (objArr.size() < combo->count()) objArr.resize(combo->count());
    objArr[combo->count() - 1] = key;
}

// Returns an empty text for a null combo and when nothing is selected, so callers need not test
// either beforehand.
QString TMyTables::ComboKey(const QComboBox* objComboBox)
{
    if (!objComboBox || objComboBox->currentIndex() < 0) return QString();
    return objComboBox->itemData(objComboBox->currentIndex()).toString();
}

// Gathers the currency names used in items and exchange rates into one list. The current choice,
// or the default currency, is entered first and so stays available even if no table mentions it.
bool TMyTables::FillCurrencyCombo(QComboBox* objComboBox, const QString& boolAll, QString* error) const
{
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString remembered = objComboBox->currentText();
    // The "all" text is not a currency and must not be entered as one below.
    if (!boolAll.isEmpty() && remembered == boolAll) remembered.clear();
    objComboBox->clear();
    QSet<QString> listed;
    // Names that differ only in case count as one and the first spelling stays: after "USD" a
    // later "usd" is dropped, as are blank names.
    auto add = [&](const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty() || listed.contains(t.toUpper())) return;
        listed.insert(t.toUpper());
        objComboBox->addItem(t);
    };
    if (!boolAll.isEmpty()) objComboBox->addItem(boolAll);
    add(remembered.isEmpty() ? My->DefaultCurr : remembered);
    static const char* const sql[] = {
        "SELECT DISTINCT PURCHASECURR FROM ITEM", "SELECT DISTINCT PRICECURR FROM ITEM",
        "SELECT DISTINCT CURRENCYNAME1 FROM EXCHANGERATE", "SELECT DISTINCT CURRENCYNAME2 FROM EXCHANGERATE"};
    for (const char* s : sql) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QString::fromLatin1(s), {}, error)) return false;
        while (q.next()) add(TDatabase::Text(q.value(0)));
    }
    Reselect(objComboBox, remembered);
    return true;
}

// DefaultIndex applies only if the old text is no longer listed. It counts the boolAll entry too:
// with one present, the first type is index 1.
void TMyTables::FillTypeCombo(QComboBox* objComboBox, const QStringList& TypeArray, const QString& boolAll,
                              int DefaultIndex)
{
    const QString old = objComboBox->currentText();
    objComboBox->clear();
    if (!boolAll.isEmpty()) objComboBox->addItem(boolAll);
    objComboBox->addItems(TypeArray);
    Reselect(objComboBox, old, DefaultIndex);
}

// Lists the distinct values of one column. pFilter is spliced in as a piece of SQL, so it has to
// come from the program and not from what a user typed.
bool TMyTables::FillComboBox(QComboBox* objComboBox, const QString& objDB, const QString& objFieldName,
                             const QString& boolAll, const QString& pFilter, QString* error) const
{
    if (!IsSqlName(objDB) || !IsSqlName(objFieldName))
        return TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(objDB, objFieldName));
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(objFieldName, objDB);
    // An empty filter adds nothing. SetQryWhere finds out by itself whether WHERE is already
    // there, so the status condition below fits in either way.
    SetQryWhere(sql, pFilter, QStringLiteral(" AND "));
    const QString table = objDB.toUpper();
    // Of customers and items only rows with status 1 are offered; other tables are listed in full.
    if (table == QLatin1String("CUSTOMER") || table == QLatin1String("ITEM"))
        SetQryWhere(sql, QStringLiteral("Status = 1"), QStringLiteral(" AND "));
    sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(objFieldName);
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, {}, error)) return false;
    TMyTables::FillItems(objComboBox, q, boolAll);
    return true;
}

// Offers only customers that occur in objTable, which needs a CUSTOMERCODE column and, for a
// period, a DDAY column. DISTINCT folds the many documents of one customer into one entry, and
// both end days belong to the period.
bool TMyTables::FillCustomerBox(QComboBox* objComboBox, const QString& objTable, TComboBoxArr& objArr,
                                bool isApplyPeriod, const QDate& StartDay, const QDate& EndDay, const QString& BoolAll,
                                QString* error) const
{
    if (!IsSqlName(objTable)) return TDatabase::Fail(error, QStringLiteral("Not a table name: %1").arg(objTable));
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString sql = QStringLiteral("SELECT DISTINCT C.CODE, C.NAME FROM CUSTOMER C JOIN %1 T ON T.CUSTOMERCODE = C.CODE")
                      .arg(objTable);
    TParams params;
    if (isApplyPeriod) {
        sql += QStringLiteral(" WHERE T.DDAY BETWEEN :STARTDAY AND :ENDDAY");
        params = {{QStringLiteral(":STARTDAY"), StartDay}, {QStringLiteral(":ENDDAY"), EndDay}};
    }
    sql += QStringLiteral(" ORDER BY C.NAME");
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return false;
    TMyTables::FillKeyItems(objComboBox, objArr, q, BoolAll);
    return true;
}

// Fills the combo with rows of any table, showing the DispField columns joined by " / " and
// keeping KeyField as the key. What CustomerFilter means depends on the table: a group of company
// types, a location type, or nothing.
bool TMyTables::FillKeyComboBox(QComboBox* objComboBox, const QString& objDB, const QString& KeyField,
                                const QStringList& DispField, TComboBoxArr& objArr, const QString& boolAll,
                                int CustomerFilter, QString* error, bool ListOwnCompany) const
{
    if (!IsSqlName(objDB) || !IsSqlName(KeyField))
        return TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1.%2").arg(objDB, KeyField));
    for (const QString& f : DispField)
        if (!IsSqlName(f)) return TDatabase::Fail(error, QStringLiteral("Not a column name: %1").arg(f));
    TDatabase* db = MainDb(error);
    if (!db) return false;

    const QString table = objDB.toUpper();
    QStringList conds;
    TParams params;
    if (table == QLatin1String("CUSTOMER")) {
        // Code '0' is the company's own entry and is listed only on request.
        if (!ListOwnCompany) conds << QStringLiteral("CODE <> '0'");
        switch (CustomerFilter) {
        case 1: conds << QStringLiteral("COMPTYPE IN (0, 1, 30, 31)"); break;
        case 2: conds << QStringLiteral("COMPTYPE IN (0, 2, 30, 32)"); break;
        case 3: conds << QStringLiteral("COMPTYPE IN (3, 30, 31, 32)"); break;
        default: break;
        }
    } else if (table == QLatin1String("LOCATION")) {
        // Here the filter is the location type itself, except for 30, which admits every type from
        // 0 up.
        if (CustomerFilter == 30) {
            conds << QStringLiteral("LOCATIONTYPE >= 0");
        } else {
            conds << QStringLiteral("LOCATIONTYPE = :LOCATIONTYPE");
            params.emplace_back(QStringLiteral(":LOCATIONTYPE"), CustomerFilter);
        }
    } else if (table == QLatin1String("PROJECT")) {
        conds << QStringLiteral("STATUS >= 0");
    }
    const QString cond = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));

    QString e;
    // Counts the keys of the whole table without the conditions; the number is used only for the
    // size of objArr.
    const QVariant total = db->Scalar(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(KeyField, objDB), {}, &e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);

    // The key goes first, so the display columns start at index 1 when the rows are read.
    QStringList cols{KeyField};
    cols << DispField;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT DISTINCT %1 FROM %2%3").arg(cols.join(QStringLiteral(", ")), objDB, cond),
                  params, error))
        return false;

    // Both queries have succeeded by now, so a failure leaves the combo and its keys unchanged.
    const QString old = objComboBox->currentText();
    objComboBox->clear();
    objArr.clear();
    if (!boolAll.isEmpty()) AddKeyItem(objComboBox, objArr, boolAll, AllKey(boolAll));
    while (q.next()) {
        QStringList parts;
        for (int i = 1; i <= DispField.size(); ++i) parts << TDatabase::Text(q.value(i));
        const QString text = parts.join(QStringLiteral(" / "));
        if (text.trimmed().isEmpty()) continue;
        AddKeyItem(objComboBox, objArr, text, TDatabase::Text(q.value(0)));
    }
    // objArr may be longer than the combo: with 5 keys in the table and 3 entries shown it has 6
    // places. The extra ones lie behind the last entry, so a combo index still finds its own key.
    const int size = std::max(TDatabase::Int(total) + 1, int(objComboBox->count()));
    objArr.resize(size);
    Reselect(objComboBox, old);
    return true;
}

// Lists locations by name. With OnlyAuth a user who is no administrator sees just those with a
// matching LOCATIONSTAFF entry. pLocationType is a text: a number from 0 up selects that type,
// anything else admits all types from 0 up.
bool TMyTables::FillAuthLocation(QComboBox* objComboBox, TComboBoxArr& objArr, bool OnlyAuth, const QString& boolAll,
                                 const QString& pLocationType, QString* error) const
{
    TDatabase* db = MainDb(error);
    if (!db) return false;
    QString sql = QStringLiteral("SELECT DISTINCT L.CODE, L.NAME FROM LOCATION L");
    QStringList conds;
    TParams params;
    if (OnlyAuth && !TMyRights::IsAdmin()) {
        conds << QStringLiteral("EXISTS (SELECT 1 FROM LOCATIONSTAFF S WHERE S.LOCATIONCODE = L.CODE "
                                "AND S.STAFFCODE = :STAFFCODE)");
        params.emplace_back(QStringLiteral(":STAFFCODE"), TextParam(My->curUserID));
    }
    bool ok = false;
    const int type = pLocationType.trimmed().toInt(&ok);
    if (ok && type >= 0) {
        conds << QStringLiteral("L.LOCATIONTYPE = :LOCATIONTYPE");
        params.emplace_back(QStringLiteral(":LOCATIONTYPE"), type);
    } else {
        // Deleted locations (type -1) are never offered.
        conds << QStringLiteral("L.LOCATIONTYPE >= 0");
    }
    // There is always at least one condition, since both branches above add one on the type; the
    // WHERE never stands alone.
    sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return false;
    TMyTables::FillKeyItems(objComboBox, objArr, q, boolAll);
    return true;
}

// ---- WHERE texts and search conditions ---------------------------------------------

void TMyTables::SetQryWhere(QString& QryStr, const QString& AddStr, const QString& LogOp)
{
    if (AddStr.isEmpty()) return;
    // Looks for the word WHERE in capitals anywhere in the text, a subquery included. The first
    // condition gives " WHERE (X=1)", the next with " AND " gives " AND (Y=2)"; the brackets hold
    // an OR inside a condition together. It has to be called before any GROUP BY or ORDER BY is
    // appended.
    if (QryStr.contains(QLatin1String("WHERE")))
        QryStr += LogOp + QLatin1Char('(') + AddStr + QLatin1Char(')');
    else
        QryStr += QStringLiteral(" WHERE (") + AddStr + QLatin1Char(')');
}

// In strmode "A,B" becomes 'A','B', each piece quoted and not trimmed. Otherwise every single
// character becomes an entry, so "012" gives 0,1,2, which suits one-digit codes only.
QString TMyTables::InputCommaInStr(const QString& SrcStr, bool strmode)
{
    QStringList pieces;
    if (strmode) {
        for (const QString& p : SrcStr.split(QLatin1Char(','))) pieces << QuotedStr(p);
    } else {
        for (const QChar c : SrcStr) pieces << QString(c);
    }
    return pieces.join(QLatin1Char(','));
}

// Two quotes are enough to take the text for a list that is already quoted; a single apostrophe is
// not.
bool TMyTables::isCommaStr(const QString& SrcStr)
{
    return SrcStr.count(QLatin1Char('\'')) >= 2;
}

// Only the entries of HiddenField are raised to upper case, so fieldName has to arrive in upper
// case.
bool TMyTables::IsHiddenField(const QString& fieldName, const QStringList& HiddenField)
{
    for (const QString& h : HiddenField)
        if (fieldName == h.toUpper()) return true;
    return false;
}

// Entry 0 is the "all" text and carries no field name; GetFilterStr relies on that position and
// collects the names from index 1 on.
void TMyTables::FillSearchColumns(QComboBox* objEdit, const std::vector<std::pair<QString, QString>>& entries,
                                  const QString& msgsAll)
{
    const QString old = objEdit->currentText();
    objEdit->clear();
    objEdit->addItem(msgsAll);
    for (const auto& e : entries) objEdit->addItem(e.first, e.second);
    Reselect(objEdit, old);
}

// Cuts from each opening bracket past its matching close up to and including the next comma. "A,
// SUM(X) AS T, B" becomes "A, SUM B"; the function name that stays behind is removed later by
// GetFilterStr. Without a further comma the rest of the text goes.
QString TMyTables::RemoveParenItems(const QString& text)
{
    QString s = text;
    for (;;) {
        const int open = s.indexOf(QLatin1Char('('));
        if (open < 0) break;
        int depth = 0;
        int close = -1;
        for (int i = open; i < s.size(); ++i) {
            if (s.at(i) == QLatin1Char('(')) ++depth;
            else if (s.at(i) == QLatin1Char(')') && --depth == 0) {
                close = i;
                break;
            }
        }
        // A bracket that never closes ends the loop; the search would otherwise find the same one
        // again without end.
        if (close < 0) break;
        const int comma = s.indexOf(QLatin1Char(','), close + 1);
        s.remove(open, comma < 0 ? s.size() - open : comma - open + 1);
    }
    return s;
}

// Cuts each CASE up to the comma after its END: "A, CASE WHEN X THEN 1 ELSE 2 END K, B" becomes
// "A,  B". If END or that comma is missing, the text stays as it is and the loop stops.
QString TMyTables::RemoveCaseItems(const QString& text)
{
    QString s = text;
    for (;;) {
        const int start = s.indexOf(QLatin1String("CASE"));
        if (start < 0) break;
        const int end = s.indexOf(QLatin1String("END"), start + 4);
        const int comma = end < 0 ? -1 : s.indexOf(QLatin1Char(','), end + 3);
        if (comma < 0) break;
        s.remove(start, comma - start + 1);
    }
    return s;
}

// Finds the list item that contains the field name and returns its first word: for CUSTOMERNAME
// the item "C.NAME CUSTOMERNAME" gives C.NAME. A list without a comma gives nothing.
QString TMyTables::FindColumnExpr(const QString& reduced, const QString& fieldName)
{
    if (!reduced.contains(QLatin1Char(','))) return QString();
    const QStringList items = reduced.split(QLatin1Char(','));
    // The last item is taken when no earlier one fits. GetFilterStr has already made sure that the
    // name occurs in the text, so it must then be in this one.
    QString item = items.last();
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items.at(i).contains(fieldName)) {
            item = items.at(i);
            break;
        }
    }
    item = item.trimmed();
    // Cutting at the first blank drops the alias, and in the last item also the table names that
    // follow once the word FROM has been removed.
    const int blank = item.indexOf(QLatin1Char(' '));
    QString expr = (blank < 0 ? item : item.left(blank)).trimmed();
    // Literals, LEADTIME and leftover brackets are no columns to compare with; an empty result
    // makes GetFilterStr pass over the field.
    if (expr.contains(QLatin1Char('\'')) || expr.contains(QLatin1String("LEADTIME")) || expr == QLatin1String(")")
        || expr == QLatin1String("(") || expr == QLatin1String("))") || expr == QLatin1String("(("))
        return QString();
    return expr;
}

QString TMyTables::GetFilterStr(const QString& QrySelect, const QComboBox* objComboBox, const QString& FilterStr)
{
    QStringList names;
    if (!objComboBox) return QString();
    // Index 0 is the "all" entry and -1 means no selection; both search every listed column.
    if (objComboBox->currentIndex() <= 0) {
        for (int i = 1; i < objComboBox->count(); ++i) names << objComboBox->itemData(i).toString();
    } else {
        names << objComboBox->itemData(objComboBox->currentIndex()).toString();
    }
    return GetFilterStr(QrySelect, names, FilterStr);
}

// Builds the condition for a text search, or an empty text if nothing can be searched. Each word
// is looked for in each column and all parts are joined with OR, so two words and two columns give
// four parts and one hit is enough. FieldNames have to be in upper case, since the SELECT text is
// raised to it.
QString TMyTables::GetFilterStr(const QString& QrySelect, const QStringList& FieldNames, const QString& FilterStr)
{
    QString reduced = RemoveParenItems(QrySelect.toUpper());
    // These words are removed only after the brackets, because cutting the brackets leaves
    // function names such as SUM in front of the next column.
    static const char* const words[] = {"DISTINCT", "COALESCE", "SELECT", "FROM", "WHERE", "ORDER BY",
                                        "GROUP BY", "LOCATIONINNAME", "LOCATIONOUTNAME", "PROJECTIN",
                                        "PROJECTOUT", "LIST", "PICTURE", "SUM", "MAX", "MIN", "AVG", "COUNT"};
    for (const char* w : words) reduced.remove(QString::fromLatin1(w), Qt::CaseInsensitive);
    int lead = 0;
    while (lead < reduced.size() && reduced.at(lead).isSpace()) ++lead;
    reduced.remove(0, lead);
    reduced = RemoveCaseItems(reduced);

    QString sep = My ? My->Deliminater : QStringLiteral(" ");
    // An empty separator would make Qt split the text into single characters, and each letter
    // would become a search word.
    if (sep.isEmpty()) sep = QStringLiteral(" ");
    QStringList terms;
    for (const QString& piece : FilterStr.toUpper().split(sep)) {
        const QString t = piece.trimmed();
        // An empty word would turn into LIKE '%%' and match every row that has a value.
        if (!t.isEmpty()) terms << t;
    }

    QStringList clauses;
    for (const QString& name : FieldNames) {
        if (name.isEmpty() || !reduced.contains(name)) continue;
        const QString expr = FindColumnExpr(reduced, name).trimmed();
        if (expr.isEmpty()) continue;
        // A search word enters the statement as a quoted value only.
        for (const QString& t : terms)
            clauses << QStringLiteral("(UPPER(%1) LIKE %2)").arg(expr, QuotedStr(QLatin1Char('%') + t + QLatin1Char('%')));
    }
    return clauses.join(QStringLiteral(" OR "));
}

// Expects the key in column 0 and the name in column 1 of an executed query. Rows with a blank
// name are left out, and allText always gets the key "0", unlike in FillKeyComboBox.
void TMyTables::FillKeyItems(QComboBox* combo, TComboBoxArr& objArr, QSqlQuery& q, const QString& allText)
{
    const QString old = combo->currentText();
    combo->clear();
    objArr.clear();
    if (!allText.isEmpty()) AddKeyItem(combo, objArr, allText, QStringLiteral("0"));
    while (q.next()) {
        const QString name = TDatabase::Text(q.value(1));
        if (name.trimmed().isEmpty()) continue;
        AddKeyItem(combo, objArr, name, TDatabase::Text(q.value(0)));
    }
    // The array keeps one spare place behind the last entry: three entries give a size of 4.
    objArr.resize(combo->count() + 1);
    Reselect(combo, old);
}

// The plain counterpart of FillKeyItems: it reads column 0 as the text and stores no keys.
void TMyTables::FillItems(QComboBox* combo, QSqlQuery& q, const QString& allText)
{
    const QString old = combo->currentText();
    combo->clear();
    if (!allText.isEmpty()) combo->addItem(allText);
    while (q.next()) {
        const QString v = TDatabase::Text(q.value(0));
        if (!v.trimmed().isEmpty()) combo->addItem(v);
    }
    Reselect(combo, old);
}

// Deletes a saved entry. Types 13 and 14 go by reportIndex in REPORTFORM and ignore the name; all
// others go by type, name and the current user in OFTENWORK and ignore the index. An entry that is
// already gone counts as deleted.
bool TMyTables::DeleteLookupEntry(int WorkType, const QString& name, int reportIndex, QString* error)
{
    // The connection is not opened here but left to the hold below. The hold is declared before
    // the transaction, so it is released after it.
    TDatabase* db = MainDb(error, false);
    if (!db) return false;
    TConnectionHold hold(*db, true, error);
    if (!hold.Ok()) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    const bool ok = WorkType == 13 || WorkType == 14
                        ? db->Exec(QStringLiteral("DELETE FROM REPORTFORM WHERE IINDEX = :IINDEX"),
                                   {{QStringLiteral(":IINDEX"), reportIndex}}, error)
                        : db->Exec(QStringLiteral("DELETE FROM OFTENWORK WHERE WORKTYPE = :WORKTYPE AND WRITER = :WRITER "
                                                  "AND NAME = :NAME"),
                                   {{QStringLiteral(":WORKTYPE"), WorkType},
                                    {QStringLiteral(":WRITER"), TextParam(My->curUserID)},
                                    {QStringLiteral(":NAME"), TextParam(name)}},
                                   error);
    // The commit is tried only if the delete went through; otherwise error already holds the
    // reason.
    return ok && tx.Commit(error);
}
