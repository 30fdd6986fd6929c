/*
 * Stores the extra fields of a work type in MOREITEMS and what each record holds for them in
 * ITEMVALUE, whose ITEMINDEX is the field's IINDEX. A loaded row carries the key of its field and
 * of its value, with -1 for one not stored yet, and saving chooses between insert, update and
 * delete by these keys. Saving and the deletes that may touch both tables run in a transaction
 * that is committed only after each step has succeeded. Failures come back as false or an empty
 * result, with the text in the optional error string.
 */
#include "core/MoreItemsData.h"

#include "core/db/Database.h"
#include "core/MyTables.h"

namespace {
const QString kKey = QStringLiteral(":KEY");
const QString kField = QStringLiteral(":FIELD");

// A row read before is written back under its key; a new one takes the next
// key inside the save (and gives it back to the row only when written).
bool SaveRow(TDatabase& db, const QString& table, const QString& columns, const QString& values,
             const TParams& params, int* key, QString* error)
{
    // Both statement forms share this tail, for example "INTO MOREITEMS (IINDEX, WORKTYPE, ...)
    // VALUES (:KEY, :WORKTYPE, ...)". Table and column names become SQL text, so callers must pass
    // fixed program strings here and bind the data through params.
    const QString into = QStringLiteral("INTO %1 (IINDEX, %2) VALUES (:KEY, %3)").arg(table, columns, values);
    // Key 0 counts as stored; only a negative key means new. UPDATE OR INSERT also writes a row
    // back under its old key when it was deleted after it was read.
    if (*key >= 0) {
        TParams p = params;
        p.emplace_back(kKey, *key);
        return db.Exec(QStringLiteral("UPDATE OR INSERT ") + into + QStringLiteral(" MATCHING (IINDEX)"), p, error);
    }
    return TMyTables::InsertWithNewKey(db, table, QStringLiteral("IINDEX"), QStringLiteral("INSERT ") + into, params,
                                       key, error);
}

bool SaveField(TDatabase& db, int workType, TMoreItemRow& row, QString* error)
{
    const TParams params = {{QStringLiteral(":WORKTYPE"), workType},
                            {QStringLiteral(":SUBJECT"), row.subject.left(100)},
                            {QStringLiteral(":PRINTNAME"), TMyTables::TextParam(row.printName.left(40))}};
    // A new field receives its key through row.field, which SaveValue then needs for ITEMINDEX.
    return SaveRow(db, QStringLiteral("MOREITEMS"), QStringLiteral("WORKTYPE, SUBJECT, PRINTNAME"),
                   QStringLiteral(":WORKTYPE, :SUBJECT, :PRINTNAME"), params, &row.field, error);
}

bool SaveValue(TDatabase& db, const QString& workCode, TMoreItemRow& row, QString* error)
{
    // Blank values are not kept: a value of nothing but spaces removes the stored row instead of
    // writing an empty one.
    if (row.value.trimmed().isEmpty()) {
        if (row.valueKey >= 0
            && !db.Exec(QStringLiteral("DELETE FROM ITEMVALUE WHERE IINDEX = :KEY"), {{kKey, row.valueKey}}, error))
            return false;
        // Forgetting the key makes a later save with text look for a row or insert one, not write
        // under the deleted key.
        row.valueKey = -1;
        return true;
    }
    const TParams params = {{QStringLiteral(":ITEMINDEX"), row.field},
                            {QStringLiteral(":WORKCODE"), TMyTables::TextParam(workCode)},
                            {QStringLiteral(":ITEMVALUE"), row.value.left(150)}};
    if (row.valueKey < 0) {
        // A value the record already has (saved since the rows were read) is updated, not doubled.
        QString e;
        // The parameters are taken by position, so ITEMINDEX and WORKCODE must stay first in the
        // list above. The lowest key wins, the same row that Load shows.
        const QVariant found = db.Scalar(QStringLiteral("SELECT FIRST 1 IINDEX FROM ITEMVALUE WHERE ITEMINDEX = "
                                                        ":ITEMINDEX AND WORKCODE = :WORKCODE ORDER BY IINDEX"),
                                         {params[0], params[1]}, &e);
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        if (!found.isNull()) row.valueKey = TDatabase::Int(found, -1);
    }
    return SaveRow(db, QStringLiteral("ITEMVALUE"), QStringLiteral("ITEMINDEX, WORKCODE, ITEMVALUE"),
                   QStringLiteral(":ITEMINDEX, :WORKCODE, :ITEMVALUE"), params, &row.valueKey, error);
}

// Values go before their field, so none is left pointing at a missing one, and a failed first
// delete stops the second. Callers hold the transaction that makes the two deletes one step.
bool DeleteFieldRows(TDatabase& db, int field, QString* error)
{
    return db.Exec(QStringLiteral("DELETE FROM ITEMVALUE WHERE ITEMINDEX = :FIELD"), {{kField, field}}, error)
           && db.Exec(QStringLiteral("DELETE FROM MOREITEMS WHERE IINDEX = :FIELD"), {{kField, field}}, error);
}
}

namespace TMoreItemsData {

bool Load(int workType, const QString& workCode, std::vector<TMoreItemRow>& rows, QString* error)
{
    rows.clear();
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // Fields without a value for this record are listed too. Both subselects take the lowest
    // IINDEX, so key and text come from the same row even when a record has duplicates.
    if (!db->Exec(q,
                  QStringLiteral("SELECT M.IINDEX, M.SUBJECT, M.PRINTNAME, "
                                 "(SELECT FIRST 1 V.IINDEX FROM ITEMVALUE V WHERE V.ITEMINDEX = M.IINDEX "
                                 "AND V.WORKCODE = :WORKCODE ORDER BY V.IINDEX), "
                                 "(SELECT FIRST 1 V.ITEMVALUE FROM ITEMVALUE V WHERE V.ITEMINDEX = M.IINDEX "
                                 "AND V.WORKCODE = :WORKCODE ORDER BY V.IINDEX) "
                                 "FROM MOREITEMS M WHERE M.WORKTYPE = :WORKTYPE ORDER BY M.IINDEX"),
                  {{QStringLiteral(":WORKCODE"), TMyTables::TextParam(workCode)},
                   {QStringLiteral(":WORKTYPE"), workType}},
                  error))
        return false;
    while (q.next()) {
        TMoreItemRow row;
        row.field = TDatabase::Int(q.value(0), -1);
        row.subject = TDatabase::Text(q.value(1));
        row.printName = TDatabase::Text(q.value(2));
        row.valueKey = q.value(3).isNull() ? -1 : TDatabase::Int(q.value(3), -1);
        row.value = TDatabase::Text(q.value(4));
        rows.push_back(row);
    }
    return true;
}

bool Save(int workType, const QString& workCode, std::vector<TMoreItemRow>& rows, bool saveFields, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // The work is done on a copy, because new keys are written into the rows before the commit.
    // After a failure the caller's rows still hold their old keys and can be saved again.
    std::vector<TMoreItemRow> saved = rows;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // Fields come first: a value of a new field can be written only once the field has its key.
    if (saveFields) {
        for (TMoreItemRow& row : saved)
            if (!row.subject.trimmed().isEmpty() && !SaveField(*db, workType, row, error)) return false;
    }
    for (TMoreItemRow& row : saved) {
        // A row whose field has no key has nothing to attach a value to. When fields are saved, a
        // row with a blank subject is passed over entirely, so its stored field and value stay as
        // they were.
        if (row.field < 0 || (saveFields && row.subject.trimmed().isEmpty())) continue;
        if (!SaveValue(*db, workCode, row, error)) return false;
    }
    if (!tx.Commit(error)) return false;
    rows = std::move(saved);
    return true;
}

QString ValuesText(int workType, const QString& workCode, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    // LIST joins the pairs with commas, such as "Colour:red,Size:XL", in no guaranteed order.
    return TDatabase::Text(db->Scalar(QStringLiteral("SELECT LIST(M.SUBJECT || ':' || V.ITEMVALUE) FROM MOREITEMS M "
                                                     "JOIN ITEMVALUE V ON V.ITEMINDEX = M.IINDEX "
                                                     "WHERE M.WORKTYPE = :WORKTYPE AND V.WORKCODE = :WORKCODE"),
                                      {{QStringLiteral(":WORKTYPE"), workType},
                                       {QStringLiteral(":WORKCODE"), TMyTables::TextParam(workCode)}},
                                      error));
}

bool DeleteRecordValues(int workType, const QString& workCode, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // The work code alone does not identify a record, as two work types may use the same code.
    // ITEMVALUE rows are tied to a work type only through their field, hence the subselect. The
    // fields themselves stay.
    return db->Exec(QStringLiteral("DELETE FROM ITEMVALUE WHERE WORKCODE = :WORKCODE AND ITEMINDEX IN "
                                   "(SELECT IINDEX FROM MOREITEMS WHERE WORKTYPE = :WORKTYPE)"),
                    {{QStringLiteral(":WORKCODE"), TMyTables::TextParam(workCode)},
                     {QStringLiteral(":WORKTYPE"), workType}},
                    error);
}

// False is also the result of a failed count, so a caller that acts on "no values" must check the
// error text first. With nonBlankOnly, NULL and values of only spaces are not counted.
bool FieldHasValues(int field, bool nonBlankOnly, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    const QString sql = nonBlankOnly ? QStringLiteral("SELECT COUNT(*) FROM ITEMVALUE WHERE ITEMINDEX = :FIELD "
                                                      "AND TRIM(COALESCE(ITEMVALUE, '')) <> ''")
                                     : QStringLiteral("SELECT COUNT(*) FROM ITEMVALUE WHERE ITEMINDEX = :FIELD");
    return TDatabase::Int(db->Scalar(sql, {{kField, field}}, error)) > 0;
}

bool DeleteField(int field, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // This removes the values of every record under the field, not just one record's.
    return DeleteFieldRows(*db, field, error) && tx.Commit(error);
}

bool DeleteValue(int field, int valueKey, bool* fieldRemoved, QString* error)
{
    if (fieldRemoved) *fieldRemoved = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    if (valueKey > 0
        && !db->Exec(QStringLiteral("DELETE FROM ITEMVALUE WHERE IINDEX = :KEY"), {{kKey, valueKey}}, error))
        return false;
    // The caller may pass no error string, yet a failed count must be noticed here: it would read
    // as "no values left" and delete the field. The count has to follow the delete above, or the
    // value being removed would keep its field alive.
    QString e;
    const bool used = FieldHasValues(field, true, &e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    // The field goes with its last value; blank values left behind would
    // point at a key a later field may take.
    if (!used && !DeleteFieldRows(*db, field, error)) return false;
    if (!tx.Commit(error)) return false;
    // Reported only after the commit, so a failure leaves it false.
    if (fieldRemoved) *fieldRemoved = !used;
    return true;
}

bool UsedValues(int workType, int field, const QString& subject, const QString& typed, int limit,
                QStringList& values, bool* overLimit, QString* error)
{
    values.clear();
    if (overLimit) *overLimit = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QString sql = QStringLiteral("SELECT DISTINCT V.ITEMVALUE FROM ITEMVALUE V JOIN MOREITEMS M ON M.IINDEX = "
                                 "V.ITEMINDEX WHERE M.WORKTYPE = :WORKTYPE");
    TParams params = {{QStringLiteral(":WORKTYPE"), workType}};
    // A field not stored yet has no key, so values are gathered from fields of the same work type
    // with the same subject.
    if (field >= 0) {
        sql += QStringLiteral(" AND V.ITEMINDEX = :ITEMINDEX");
        params.emplace_back(QStringLiteral(":ITEMINDEX"), field);
    } else {
        sql += QStringLiteral(" AND M.SUBJECT = :SUBJECT");
        params.emplace_back(QStringLiteral(":SUBJECT"), TMyTables::TextParam(subject));
    }
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" AND V.ITEMVALUE LIKE :TYPED");
        params.emplace_back(QStringLiteral(":TYPED"), QLatin1Char('%') + typed + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY 1");
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, error)) return false;
    int seen = 0;
    while (q.next()) {
        // With a limit of 50, exactly 50 rows are kept, while the 51st empties the list and sets
        // overLimit; the call still succeeds. Blank values count towards the limit although they
        // are not returned. A limit of 0 or less means none.
        if (limit > 0 && ++seen > limit) {
            values.clear();
            if (overLimit) *overLimit = true;
            break;
        }
        const QString v = TDatabase::Text(q.value(0));
        if (!v.trimmed().isEmpty()) values << v;
    }
    return true;
}

}
