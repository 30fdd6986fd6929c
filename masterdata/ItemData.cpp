/*
 * Reads and writes single ITEM rows and the PARTLIST rows that link one item to another. Both
 * saves bring the code to one normal form, open a transaction on the main connection, write, and
 * commit as the last database step; the caller's record or rows are changed only after that
 * commit. An item has to be stored before its parts list, because the list save refuses a code
 * that ITEM does not hold. The equipment flag sets the type an item is written with and which side
 * of a PARTLIST row belongs to the item being edited.
 */
#include "masterdata/ItemData.h"

#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

namespace {

const QString kCode = QStringLiteral(":CODE");

} // namespace

// Both saves use this form for the codes they write, so " ab-1 " and "AB-1" mean the same item.
// Text of blanks only becomes empty, which the saves treat as no code.
QString NormalItemCode(const QString& code)
{
    return code.trimmed().toUpper();
}

// The return value tells only whether the database worked. A code without a row gives true with
// found false, so a caller must look at both.
bool LoadItem(const QString& code, TItemRecord& rec, bool& found, QString* error)
{
    found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // The values are read by position below, 0 for CODE up to 24 for STATUS, so a column added or
    // moved here shifts those indexes. QTY adds up the item's STOCK rows.
    if (!db->Exec(q,
                  QStringLiteral("SELECT I.CODE, I.CATEGORY, I.NAME, I.DESCRIPTION, I.BARCODE, I.PREFIELD, I.MAKER, "
                                 "I.VENDOR, I.SAFETYSTOCK, I.UNIT, I.LEADTIME, I.PURCHASEPRICE, I.PURCHASECURR, I.PRICE, "
                                 "I.PRICECURR, I.VOLUME, I.VOLUMEUNIT, I.WEIGHT, I.WEIGHTUNIT, I.HIPERLINK, I.KEYWORD, "
                                 "I.MEMO, (SELECT SUM(S.QTY) FROM STOCK S WHERE S.ITEMCODE = I.CODE) AS QTY, I.TYPE, "
                                 "I.STATUS FROM ITEM I WHERE I.CODE = :CODE"),
                  {{kCode, TMyTables::TextParam(code)}}, error))
        return false;
    // No row: rec keeps whatever the caller had in it.
    if (!q.next()) return true;
    auto t = [&q](int i) { return TDatabase::Text(q.value(i)); };
    rec.code = t(0);
    rec.category = t(1);
    rec.name = t(2);
    rec.description = t(3);
    rec.barcode = t(4);
    rec.preField = t(5);
    rec.maker = t(6);
    rec.vendor = t(7);
    rec.safetyStock = TDatabase::Float(q.value(8));
    rec.unit = t(9);
    rec.leadTime = TDatabase::Int(q.value(10));
    rec.purchasePrice = TMoney::FromVariant(q.value(11));
    rec.purchaseCurr = t(12);
    rec.price = TMoney::FromVariant(q.value(13));
    rec.priceCurr = t(14);
    rec.volume = TDatabase::Float(q.value(15));
    rec.volumeUnit = t(16);
    rec.weight = TDatabase::Float(q.value(17));
    rec.weightUnit = t(18);
    rec.hiperlink = t(19);
    rec.keyword = t(20);
    rec.memo = t(21);
    // A computed total, not a column of ITEM; SaveItem does not write it back.
    rec.stock = TDatabase::Float(q.value(22));
    rec.type = TDatabase::Int(q.value(23));
    rec.status = TDatabase::Int(q.value(24), 1);
    found = true;
    return true;
}

// The reason for a refusal goes to fail, and a database message to error. in.rec keeps the code as
// typed until the commit has succeeded.
bool SaveItem(TItemSave& in, TEditorFail* fail, QString* error)
{
    if (fail) *fail = TEditorFail::None;
    const QString code = NormalItemCode(in.rec.code);
    if (code.isEmpty()) return EditorRefuse(fail, TEditorFail::BlankCode);
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return EditorDbFail(fail, error, e);
    // Column 0 of the grid as it stands before the save. After any later failure it is put back,
    // so that a second try starts from the same keys.
    const QStringList keys = in.gridMore ? in.gridMore->Cols(0) : QStringList();
    auto fails = [&](TEditorFail kind, const QString& text) {
        if (in.gridMore) in.gridMore->SetCols(0, keys);
        if (kind == TEditorFail::Database) return EditorDbFail(fail, error, text);
        return EditorRefuse(fail, kind);
    };

    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return fails(TEditorFail::Database, tx.Error());
    // Only a new row must have an unused code; for an existing row the code is expected to be
    // found. A negative answer means the query failed, a positive one that the code is taken.
    if (in.newRow) {
        const int taken = EditorCodeTaken(*db, QStringLiteral("ITEM"), code, &e);
        if (taken < 0) return fails(TEditorFail::Database, e);
        if (taken > 0) return fails(TEditorFail::DuplicateCode, QString());
    }
    const TItemRecord& r = in.rec;
    // Each name here also becomes a placeholder, so it needs a parameter of the same name with a
    // colon. STATUS is not in the list, so an update leaves the stored status alone.
    QStringList columns = {QStringLiteral("CODE"),        QStringLiteral("TYPE"),        QStringLiteral("CATEGORY"),
                           QStringLiteral("NAME"),        QStringLiteral("DESCRIPTION"), QStringLiteral("BARCODE"),
                           QStringLiteral("PREFIELD"),    QStringLiteral("UNIT"),        QStringLiteral("MAKER"),
                           QStringLiteral("VENDOR"),      QStringLiteral("PURCHASECURR"), QStringLiteral("PRICECURR"),
                           QStringLiteral("VOLUME"),      QStringLiteral("VOLUMEUNIT"),  QStringLiteral("WEIGHT"),
                           QStringLiteral("WEIGHTUNIT"),  QStringLiteral("SAFETYSTOCK"), QStringLiteral("LEADTIME"),
                           QStringLiteral("HIPERLINK"),   QStringLiteral("KEYWORD"),     QStringLiteral("MEMO")};
    // TYPE comes from the equipment flag, not from the type held in the record.
    TParams params = {
        {kCode, code},
        {QStringLiteral(":TYPE"), in.equipmentMode ? TItemType::Equipment : TItemType::Item},
        {QStringLiteral(":CATEGORY"), EditorText(r.category, 30)},
        {QStringLiteral(":NAME"), EditorText(r.name, 100)},
        {QStringLiteral(":DESCRIPTION"), EditorText(r.description, 150)},
        {QStringLiteral(":BARCODE"), EditorText(r.barcode, 40)},
        {QStringLiteral(":PREFIELD"), EditorText(r.preField, 100)},
        {QStringLiteral(":UNIT"), EditorText(r.unit, 20)},
        {QStringLiteral(":MAKER"), EditorText(r.maker, 100)},
        {QStringLiteral(":VENDOR"), EditorText(r.vendor, 100)},
        {QStringLiteral(":PURCHASECURR"), EditorText(r.purchaseCurr, 20)},
        {QStringLiteral(":PRICECURR"), EditorText(r.priceCurr, 20)},
        {QStringLiteral(":VOLUME"), r.volume},
        {QStringLiteral(":VOLUMEUNIT"), EditorText(r.volumeUnit, 100)},
        {QStringLiteral(":WEIGHT"), r.weight},
        {QStringLiteral(":WEIGHTUNIT"), EditorText(r.weightUnit, 100)},
        {QStringLiteral(":SAFETYSTOCK"), r.safetyStock},
        {QStringLiteral(":LEADTIME"), r.leadTime},
        {QStringLiteral(":HIPERLINK"), EditorText(r.hiperlink, 255)},
        {QStringLiteral(":KEYWORD"), EditorText(r.keyword, 100)},
        {QStringLiteral(":MEMO"), TMyTables::TextParam(r.memo)},
    };
    // Prices this user sees only as "*" are not in the statement: the stored
    // ones stay (a new row takes the columns' default 0).
    if (!in.pricesHidden) {
        // Names and parameters must grow together, since the VALUES part is built from the names.
        columns << QStringLiteral("PURCHASEPRICE") << QStringLiteral("PRICE");
        params.emplace_back(QStringLiteral(":PURCHASEPRICE"), r.purchasePrice.ToVariant());
        params.emplace_back(QStringLiteral(":PRICE"), r.price.ToVariant());
    }
    QStringList values;
    // CODE gives :CODE, NAME gives :NAME, in the same order as the column list.
    for (const QString& c : columns) values << QLatin1Char(':') + c;
    const QString body = QStringLiteral(" INTO ITEM (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                         + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A new row is inserted, so that a code another workstation stored
    // meanwhile is refused instead of overwritten.
    const QString sql = in.newRow ? QStringLiteral("INSERT") + body
                                  : QStringLiteral("UPDATE OR INSERT") + body + QStringLiteral(" MATCHING (CODE)");
    if (!db->Exec(sql, params, &e)) {
        // Another workstation can store the code between the check above and this insert. The key
        // violation is then reported as the same duplicate the check would have found.
        if (db->LastErrorKind() == TDbErrorKind::DuplicateKey) return fails(TEditorFail::DuplicateCode, QString());
        return fails(TEditorFail::Database, e);
    }
    // Runs before the commit, so an error text from here leaves the item uncommitted too. A false
    // result without a text does not stop the save.
    if (in.gridMore && My && !My->SaveMoreItem(in.gridMore, code, &e) && !e.isEmpty())
        return fails(TEditorFail::Database, e);
    if (!tx.Commit(&e)) return fails(TEditorFail::Database, e);
    in.rec.code = code;
    return true;
}

// Removed rows are deleted first, then the remaining ones are written, all in one transaction. New
// keys reach rows only after the commit.
bool SavePartList(const QString& code, bool equipmentMode, std::vector<TPartRow>& rows,
                  const QStringList& removedIndexes, TEditorFail* fail, QString* error)
{
    if (fail) *fail = TEditorFail::None;
    const QString item = NormalItemCode(code);
    if (item.isEmpty()) return EditorRefuse(fail, TEditorFail::NotStored);
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return EditorDbFail(fail, error, e);
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return EditorDbFail(fail, error, tx.Error());
    // Parts lists belong to a stored item: no rows of a code that does not exist.
    const int stored = EditorCodeTaken(*db, QStringLiteral("ITEM"), item, &e);
    if (stored < 0) return EditorDbFail(fail, error, e);
    if (stored == 0) return EditorRefuse(fail, TEditorFail::NotStored);

    // The column that holds the edited item's code. Equipment EQ1 containing part P1 is PARENTCODE
    // EQ1, COMPONENTCODE P1, and the row comes out the same whether it is saved from EQ1's side or
    // from P1's.
    const QString own = equipmentMode ? QStringLiteral("PARENTCODE") : QStringLiteral("COMPONENTCODE");
    QStringList removed;
    for (const QString& k : removedIndexes) {
        // " 12 " becomes 12, while "", "x" and "-1" are skipped: a negative index marks a row that
        // has no stored key.
        bool ok = false;
        const int key = k.trimmed().toInt(&ok);
        if (ok && key >= 0) removed << QString::number(key);
    }
    for (const TInList& chunk : TMyTables::InListChunks(removed, QStringLiteral("K"))) {
        TParams p = chunk.params;
        // The keys were passed in as texts; they are bound as integers to match IINDEX.
        for (auto& v : p) v.second = v.second.toInt();
        p.emplace_back(kCode, item);
        // Only rows of this item's list: a stale index never removes another list's row.
        if (!db->Exec(QStringLiteral("DELETE FROM PARTLIST WHERE IINDEX IN (") + chunk.placeholders
                          + QStringLiteral(") AND ") + own + QStringLiteral(" = :CODE"),
                      p, &e))
            return EditorDbFail(fail, error, e);
    }
    // Gets exactly one entry per row, skipped rows included, because the keys are copied back by
    // position at the end.
    std::vector<int> keys;
    keys.reserve(rows.size());
    const QString unit = My ? My->DefaultUnit.left(20) : QString();
    for (const TPartRow& row : rows) {
        const QString other = NormalItemCode(row.itemCode);
        // A row without a code writes nothing and keeps the index it came with.
        if (other.isEmpty()) {
            keys.push_back(row.iIndex);
            continue;
        }
        TParams params = {
            {QStringLiteral(":PARENTCODE"), equipmentMode ? item : other},
            {QStringLiteral(":COMPONENTCODE"), equipmentMode ? other : item},
            {QStringLiteral(":QTY"), double(row.qty)},
            {QStringLiteral(":UNIT"), TMyTables::TextParam(unit)},
        };
        const QString columns = QStringLiteral("(IINDEX, PIINDEX, PARENTCODE, COMPONENTCODE, QTY, UNIT) VALUES (:KEY, 0, "
                                               ":PARENTCODE, :COMPONENTCODE, :QTY, :UNIT)");
        // A key of 0 or more updates its row, or inserts it under that key if it is gone. A
        // negative one means a new row, and :KEY is then left to InsertWithNewKey, which hands the
        // key back.
        int key = row.iIndex;
        if (key >= 0) {
            params.emplace_back(QStringLiteral(":KEY"), key);
            if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO PARTLIST ") + columns + QStringLiteral(" MATCHING (IINDEX)"),
                          params, &e))
                return EditorDbFail(fail, error, e);
        } else if (!TMyTables::InsertWithNewKey(*db, QStringLiteral("PARTLIST"), QStringLiteral("IINDEX"),
                                                QStringLiteral("INSERT INTO PARTLIST ") + columns, params, &key, &e)) {
            return EditorDbFail(fail, error, e);
        }
        keys.push_back(key);
    }
    if (!tx.Commit(&e)) return EditorDbFail(fail, error, e);
    // Done after the commit, so a failed save leaves new rows negative and a retry inserts them
    // again.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].iIndex = keys[i];
    return true;
}

// Leaves q before the first row for the caller to step through; an empty list is still a success.
// For equipment it lists the components, otherwise the parents the item is part of, under the same
// column names. The join drops rows whose other code is not in ITEM.
bool SelectPartList(QSqlQuery& q, const QString& code, bool equipmentMode, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    q = db->NewQuery();
    const QString sql =
        equipmentMode
            ? QStringLiteral("SELECT P.IINDEX, I.NAME AS ITEMNAME, I.CODE AS ITEMCODE, P.QTY AS PLQTY FROM PARTLIST P "
                             "JOIN ITEM I ON I.CODE = P.COMPONENTCODE WHERE P.PARENTCODE = :ITEMCODE ORDER BY P.IINDEX")
            : QStringLiteral("SELECT P.IINDEX, I.NAME AS ITEMNAME, I.CODE AS ITEMCODE, P.QTY AS PLQTY FROM PARTLIST P "
                             "JOIN ITEM I ON I.CODE = P.PARENTCODE WHERE P.COMPONENTCODE = :ITEMCODE ORDER BY P.IINDEX");
    return db->Exec(q, sql, {{QStringLiteral(":ITEMCODE"), TMyTables::TextParam(code)}}, error);
}
