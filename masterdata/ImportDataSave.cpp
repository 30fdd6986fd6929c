/*
 * Turns the rows of a spreadsheet grid into database records, either as plain table rows or as
 * receipts, installations and maintenance records with their charges and serial numbers. A save
 * runs in one transaction: the statements are prepared first, then run per row or per document,
 * and the first failure rolls everything back and reports the row it came from. The helpers at the
 * end serve the steps before a save: they list a table's columns with their value kinds, label
 * them, read dates, and look up or draw codes. The field list they build decides how the save
 * converts each cell.
 */
#include "masterdata/ImportDataSave.h"

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace {

// Builds a placeholder name from a column name, so ItemCode gives :ITEMCODE. The fixed statements
// write their placeholders in capitals, and the names bound here have to match them.
QString P(const QString& name)
{
    return QLatin1Char(':') + name.toUpper();
}

QVariant Text(const QString& s)
{
    return TMyTables::TextParam(s);
}

// Statements are prepared once per save and run per row with new values.
struct TStatement
{
    QSqlQuery q;
    // Kept so that a failing run can quote the statement it belongs to.
    QString sql;
    bool Prepare(TDatabase& db, const QString& text, QString* error)
    {
        q = db.NewQuery();
        sql = text;
        if (q.prepare(text)) return true;
        return TDatabase::Fail(error, QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), text));
    }
    bool Run(const TParams& params, QString* error)
    {
        // Values are bound by placeholder name, so callers may build their parameter list in any
        // order.
        for (const auto& p : params) q.bindValue(p.first, p.second);
        if (q.exec()) return true;
        // The kind is set only when a run fails and is not reset by a later success, so it has to
        // be read right after a failed run, as the key counter does.
        kind = TDatabase::Classify(q.lastError());
        return TDatabase::Fail(error, QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), sql));
    }
    TDbErrorKind kind = TDbErrorKind::None;
};

// New integer keys of one table within the save: the column's maximum plus
// one, then counted on, so that rows of one import get consecutive keys. A
// key another workstation took meanwhile fails as a duplicate; then the
// maximum is read again and the row tried with the next key.
struct TKeyCounter
{
    QString table, column;
    // Zero means that the table has not been asked for its maximum yet.
    int next = 0;
    // Runs the insert with a key of its own choosing and hands that key back when the caller wants
    // it. The statement must contain a :KEY placeholder. A failure other than a duplicate key ends
    // the attempts at once, since another number would not help.
    bool Insert(TDatabase& db, TStatement& s, TParams params, int* key, QString* error)
    {
        // The key is appended last, so each attempt can replace it through the back of the list
        // without searching for it. The list is a copy, and the caller's own parameters stay as
        // they were.
        params.emplace_back(QStringLiteral(":KEY"), 0);
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (next <= 0 || attempt > 0) {
                const int k = TMyTables::NextKey(db, table, column, error);
                if (k <= 0) return false;
                // Taking the larger number keeps the counter moving forward. If key 120 was
                // refused, next is 121: a maximum that still answers 120 leads to 121, while one
                // that answers 125 leads to 125.
                next = std::max(next, k);
            }
            params.back().second = next;
            QString e;
            if (s.Run(params, &e)) {
                if (key) *key = next;
                // The following row starts from here without asking the table again, so a long
                // import reads the maximum once unless a key collides.
                ++next;
                return true;
            }
            if (s.kind != TDbErrorKind::DuplicateKey) return TDatabase::Fail(error, e);
            ++next;
        }
        return TDatabase::Fail(error, QStringLiteral("No free key found in %1.%2").arg(table, column));
    }
};

// Finds the field of a given name that the user has tied to a grid column; a negative FieldCols
// means it is tied to none. The result is null for an unmapped name, otherwise a pointer into the
// job's own list, valid as long as that list is unchanged.
const TColFields* MappedField(const std::vector<TColFields>& fields, const QString& name)
{
    for (const TColFields& f : fields)
        if (f.FieldCols >= 0 && f.sFields.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Carries out one import job. The public entry is Run, which picks the table or the document path;
// the private methods return false on failure and leave the text in m_error. Counters, caches and
// prepared statements live as long as the object, so one object serves one save. The job is held
// by reference and must outlive it.
class TSaver
{
public:
    explicit TSaver(const TImportJob& job) : m_job(job) {}
    TImportResult Run();

private:
    // Selects how Bind reads a cell and what type of value it hands to the statement.
    enum class TKind { Text, Amount, Integer, Date, Time };

    // A column the row does not hold reads as empty text, so short rows need no special care by
    // the callers.
    QString Cell(size_t row, const TColFields& f) const
    {
        return f.FieldCols >= 0 ? m_job.Rows[row].value(f.FieldCols) : QString();
    }
    QString Title(int col) const { return m_job.Titles.value(col); }
    // A message that points at the cell of a field in a row.
    bool CellFail(size_t row, const TColFields& f, const QString& message)
    {
        // Title and message go in through one arg call, so a percent sign with a digit inside the
        // title is not taken for the place of the message. A column without a title is named by
        // the field's label.
        m_error = m_job.CellMessage.arg(m_job.RowNumbers.at(row)).arg(Title(f.FieldCols).isEmpty() ? f.sDisplay
                                                                                                   : Title(f.FieldCols), message);
        return false;
    }
    // Used where no single cell is to blame, such as an error from the database.
    bool RowFail(size_t row, const QString& message)
    {
        m_error = m_job.RowMessage.arg(m_job.RowNumbers.at(row)).arg(message);
        return false;
    }
    bool CheckLength(size_t row, const TColFields& f, const QString& value)
    {
        // A MaxLength of zero means no limit. LoadFields sets one for text columns only, so
        // numbers, dates and text blobs pass.
        if (f.MaxLength > 0 && value.size() > f.MaxLength)
            return CellFail(row, f, QStringLiteral("\"%1\" is longer than %2 characters.").arg(value).arg(f.MaxLength));
        return true;
    }

    bool SaveTable();
    bool SaveDocuments();
    bool Bind(size_t row, const QString& name, TKind kind, const QString& def, bool required, TParams& params,
              QString* value);
    bool LookupCode(const QString& table, const QString& cell, QString* code);
    bool SaveReceipt(const QString& code, const std::vector<size_t>& group);
    bool SaveInstall(const QString& code, size_t row);
    bool SaveMaintenance(const QString& code, size_t row);
    bool SaveCharge(int psType, const QString& code, const QDate& accDate, const QString& deptCode,
                    const QString& customerCode, TMoney price, TMoney tax, const QString& currency);
    void Step()
    {
        // Progress is reported at 256, 512, 768 rows and so on, which keeps the callback from
        // slowing down every row.
        ++m_done;
        if (m_job.Progress && (m_done % 256 == 0)) m_job.Progress(m_done);
    }

    const TImportJob& m_job;
    TDatabase* m_db = nullptr;
    // Text of the failure that ended the import; Run copies it into the result.
    QString m_error;
    TImportResult m_result;
    bool RegisterSerial(size_t row, const TColFields& serialField, const QString& serialNo, const QString& itemCode,
                        const QString& bcCode, const QString& location, const QString& remark);

    TStatement m_doc, m_chargeUpdate, m_chargeInsert, m_chargeRead;
    TStatement m_stockFind, m_stockInsert, m_serialWrite;
    // One counter per table with integer keys. They are shared by all documents of the save, so
    // keys run on from one document to the next.
    TKeyCounter m_accountKeys{QStringLiteral("ACCOUNT"), QStringLiteral("IINDEX")};
    TKeyCounter m_stockKeys{QStringLiteral("STOCK"), QStringLiteral("IINDEX")};
    TKeyCounter m_joinKeys{QStringLiteral("SERIALJOIN"), QStringLiteral("IINDEX")};
    QHash<QString, int> m_stockIndex;   // "location\nitem" -> STOCK.IINDEX
    QHash<QString, QString> m_codeCache;   // "table\ncell" -> code found ("" none)
    // Taken once at the start of Run. Installation and maintenance charges carry its date, so an
    // import that passes midnight still gives them one day.
    QDateTime m_started;
    int m_done = 0;
};

// Opens the database and a transaction, runs the path for the job's mode and commits. Either all
// rows are stored or none: an error in the last row also undoes the first.
TImportResult TSaver::Run()
{
    m_started = TMyCode::Now();
    QString e;
    m_db = TMyTables::MainDb(&e);
    if (!m_db) {
        m_result.error = e;
        return m_result;
    }
    // The table name becomes part of the statement text, where it cannot be bound as a value, so
    // it has to be a plain SQL name.
    if (!TMyTables::IsSqlName(m_job.WorkTable)) {
        m_result.error = QStringLiteral("No table to import into.");
        return m_result;
    }
    TDatabase::TTransaction tx(*m_db);
    if (!tx.Started()) {
        m_result.error = tx.Error();
        return m_result;
    }
    bool ok = false;
    switch (m_job.isSaveMode) {
    case Import_Table: ok = SaveTable(); break;
    case Import_Warehouse:
    case Import_InstallInf:
    case Import_Maintenance: ok = SaveDocuments(); break;
    default: m_error = QStringLiteral("This kind of import is not known."); break;
    }
    // A commit that fails is handled like a failed row, so success is reported only for rows that
    // are really stored.
    if (ok && !tx.Commit(&m_error)) ok = false;
    if (!ok) {
        tx.Rollback();
        // A fresh result is returned because m_result may already have counted rows that the
        // rollback has just removed.
        TImportResult failed;
        failed.error = m_error;
        return failed;
    }
    m_result.ok = true;
    return m_result;
}

// ---- table rows (customers, vendors, items, equipment) --------------------

bool TSaver::SaveTable()
{
    // Builds one statement from the mapped columns and runs it for each row that has a code. The
    // columns are known only at run time, so names are checked and put into the text while the
    // values are bound.
    std::vector<const TColFields*> mapped;
    const TColFields* key = nullptr;
    for (const TColFields& f : m_job.Fields) {
        // Kind 4 is a binary column, as ValueKind assigns it, and takes no part even if it is
        // mapped.
        if (f.FieldCols < 0 || f.sFieldType == 4) continue;
        if (!TMyTables::IsSqlName(f.sFields)) continue;
        mapped.push_back(&f);
        // Remembers which mapped field holds the record's code; the row loop needs it to skip rows
        // without one.
        if (f.sFields.compare(m_job.Code, Qt::CaseInsensitive) == 0) key = &f;
    }
    // Without the key column every row would be skipped (or refused by the
    // database); say so before anything is written.
    if (!key) return TDatabase::Fail(&m_error, QStringLiteral("No selected %1!!!").arg(m_job.Code));

    // The two lists grow together and fix the binding order: mapped fields, then WRITER, then the
    // default type, then UNIT. The row loop appends its values in the same order, so a new column
    // has to be added in both places.
    QStringList columns, values;
    for (const TColFields* f : mapped) {
        columns << f->sFields;
        values << P(f->sFields);
    }
    // The user's name is added only when the sheet does not supply that column itself, because a
    // column may appear just once in the list. The same test guards the default type and the unit
    // below.
    const bool writer = m_job.isWriterField && !columns.contains(QStringLiteral("WRITER"), Qt::CaseInsensitive);
    if (writer) {
        columns << QStringLiteral("WRITER");
        values << QStringLiteral(":WRITER");
    }
    const bool defaultType = !m_job.DefaultType.isEmpty() && TMyTables::IsSqlName(m_job.DefaultType)
                             && !columns.contains(m_job.DefaultType, Qt::CaseInsensitive);
    if (defaultType) {
        columns << m_job.DefaultType;
        values << P(m_job.DefaultType);
    }
    // Items imported without a unit column get the default unit, so the column is filled in for
    // them.
    const bool itemUnit = m_job.WorkTable.compare(QStringLiteral("ITEM"), Qt::CaseInsensitive) == 0
                          && !columns.contains(QStringLiteral("UNIT"), Qt::CaseInsensitive);
    if (itemUnit) {
        columns << QStringLiteral("UNIT");
        values << QStringLiteral(":UNIT");
    }
    if (!TMyTables::IsSqlName(m_job.MatchingField)) return TDatabase::Fail(&m_error, QStringLiteral("No key column."));
    // A row whose matching column is already in the table is updated and any other is inserted, so
    // importing the same sheet twice rewrites the records instead of doubling them.
    if (!m_doc.Prepare(*m_db,
                       QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                           .arg(m_job.WorkTable, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                m_job.MatchingField),
                       &m_error))
        return false;
    // The own company (code "0") is stored with its own type, whatever list
    // the import was started from.
    const bool customers = m_job.WorkTable.compare(QStringLiteral("CUSTOMER"), Qt::CaseInsensitive) == 0
                           && m_job.DefaultType.compare(QStringLiteral("COMPTYPE"), Qt::CaseInsensitive) == 0;

    // Bound by position, in the order of the column list, the statement once
    // prepared.
    QVariantList bound;
    for (size_t row = 0; row < m_job.Rows.size(); ++row) {
        // Counted before the test for a code, so progress follows the rows of the grid and not the
        // rows written.
        Step();
        const QString code = Cell(row, *key).trimmed();
        if (code.isEmpty()) continue;
        for (const TColFields* f : mapped) {
            // The code is stored without surrounding blanks, in the form the test above used; " A1
            // " and "A1" therefore match the same record.
            const QString cell = f == key ? code : Cell(row, *f);
            QVariant v;
            switch (f->sFieldType) {
            case 1: {
                const double d = TMyGrid::StrToFloatLocal(cell, 0);
                // Infinite and not-a-number values are stored as zero, since they would make no
                // usable number in the column.
                v = std::isfinite(d) ? d : 0.0;
                break;
            }
            case 2: v = TMyGrid::StrToCurrLocal(cell, TMoney()).ToVariant(); break;
            case 5: {
                // Whole numbers also accept the words for a logical value: "True" becomes 1,
                // "false" becomes 0, and other text is read as a number with 0 as the fallback.
                const QString t = cell.trimmed();
                if (t.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) v = 1;
                else if (t.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) v = 0;
                else v = TMyGrid::StrToIntLocal(t, 0);
                break;
            }
            case 6: {
                QDateTime dt;
                // A blank or unreadable date becomes the present moment here. The document path is
                // stricter: Bind refuses a date cell that has text it cannot read.
                v = TImportData::ReadDateTime(cell, &dt) ? dt : TMyCode::Now();
                break;
            }
            default:
                // Text columns and text blobs end here. Text that is too long stops the import
                // with a message naming the cell, instead of being cut.
                if (!CheckLength(row, *f, cell)) return false;
                v = Text(cell);
                break;
            }
            bound << v;
        }
        // These additions follow the order in which the extra columns were put into the list; a
        // swap would store one value in the other's column.
        if (writer) bound << Text(My->curUserID);
        if (defaultType) {
            // For example, a row with code "0" in a customer import gets "30", while a row with
            // code "17" gets the default value of the list the import was started from.
            const QString value = customers && code == QLatin1String("0") ? QStringLiteral("30") : m_job.DefaultValue;
            bound << Text(value);
        }
        if (itemUnit) bound << Text(My->DefaultUnit);
        for (int i = 0; i < bound.size(); ++i) m_doc.q.bindValue(i, bound.at(i));
        // Emptied before the next row, because the positions are counted from the start of the
        // list and leftovers would shift them.
        bound.clear();
        if (!m_doc.q.exec()) return RowFail(row, m_doc.q.lastError().text());
        ++m_result.written;
    }
    return true;
}

// ---- receipts, installations, maintenance records ------------------------

bool TSaver::LookupCode(const QString& table, const QString& cell, QString* code)
{
    // Turns a cell that holds either a code or a name into the record's code. Not finding one is
    // no error: the method returns true with an empty code and leaves the decision to the caller.
    // False means that the query itself failed. The line break in the cache key keeps table and
    // cell apart.
    const QString cacheKey = table + QLatin1Char('\n') + cell;
    auto it = m_codeCache.constFind(cacheKey);
    if (it != m_codeCache.constEnd()) {
        *code = *it;
        return true;
    }
    QString found;
    // The code is tried before the name, so a cell that is the code of one record and the name of
    // another leads to the record with that code.
    for (const char* column : {"CODE", "NAME"}) {
        QString e;
        // Table and column go into the text as they are; they come from fixed names in this class,
        // while the cell is bound as a value.
        const QVariant v = m_db->Scalar(QStringLiteral("SELECT FIRST 1 CODE FROM %1 WHERE %2 = :VALUE")
                                            .arg(table, QString::fromLatin1(column)),
                                        {{QStringLiteral(":VALUE"), Text(cell)}}, &e);
        if (!e.isEmpty()) return TDatabase::Fail(&m_error, e);
        if (!v.isNull()) {
            found = TDatabase::Text(v).trimmed();
            break;
        }
    }
    // A miss is remembered too, as an empty code, so an unknown location repeated in a thousand
    // rows is searched for once.
    m_codeCache.insert(cacheKey, found);
    *code = found;
    return true;
}

// Reads the cell of one named field, converts it by kind and appends exactly one parameter when it
// returns true. Unmapped fields, and blank date or time cells, take the default instead. The
// optional value receives the same content as text, for callers that need it again. On false,
// m_error names the cell or the missing column and the import ends.
bool TSaver::Bind(size_t row, const QString& name, TKind kind, const QString& def, bool required, TParams& params,
                  QString* value)
{
    const TColFields* f = MappedField(m_job.Fields, name);
    QString bound;
    bool missing = f == nullptr;
    const QString param = P(name);
    // A blank date or time cell takes the field's default, as an unmapped one.
    if (f && (kind == TKind::Date || kind == TKind::Time) && Cell(row, *f).trimmed().isEmpty()) missing = true;
    if (f && !missing) {
        const QString cell = Cell(row, *f);
        // These two columns accept a code or a name in the sheet. What is bound is the code found,
        // not the cell's own text.
        if (name == QLatin1String("CUSTOMERCODE") || name == QLatin1String("LOCATIONCODE")) {
            const QString table = name == QLatin1String("CUSTOMERCODE") ? QStringLiteral("CUSTOMER")
                                                                        : QStringLiteral("LOCATION");
            QString code;
            if (!LookupCode(table, cell.trimmed(), &code)) return false;
            // An unknown customer stops the import where the caller requires one, and otherwise
            // falls through to the default below. An unknown location is replaced by the caller's
            // default right away, so receipts fall back to location "0".
            if (code.isEmpty() && name == QLatin1String("CUSTOMERCODE")) {
                if (required)
                    return CellFail(row, *f, QStringLiteral("No selected %1!!!").arg(name));
                missing = true;
            } else {
                bound = code.isEmpty() ? def : code;
                params.emplace_back(param, Text(bound));
            }
        } else {
            switch (kind) {
            case TKind::Text: {
                // Codes are taken in one form, without the blanks a sheet may carry.
                const QString text = name.endsWith(QLatin1String("CODE")) ? cell.trimmed() : cell;
                if (!CheckLength(row, *f, text)) return false;
                bound = text;
                params.emplace_back(param, Text(text));
                break;
            }
            case TKind::Amount: {
                const TMoney m = TMyGrid::StrToCurrLocal(cell, TMoney());
                bound = m.ToSql();
                params.emplace_back(param, m.ToVariant());
                break;
            }
            case TKind::Integer:
                // The text form is made first and bound back as a number, so the caller's copy and
                // the stored value agree.
                bound = QString::number(TMyGrid::StrToIntLocal(cell, 0));
                params.emplace_back(param, bound.toInt());
                break;
            case TKind::Date: {
                QDate d;
                // Only a cell with text gets here, since blank ones were sent to the default. Text
                // that is no date is refused, so a typing error does not silently become today's
                // date.
                if (!TImportData::ReadDate(cell, &d))
                    return CellFail(row, *f, QStringLiteral("'%1' is not a valid date").arg(cell));
                // The ISO form can be read back by ReadDate whatever the system's language: a cell
                // "2024-3-5" is handed back as "2024-03-05". SaveReceipt depends on this for the
                // charge date.
                bound = d.toString(Qt::ISODate);
                params.emplace_back(param, d);
                break;
            }
            case TKind::Time: {
                QTime t;
                if (!TImportData::ReadTime(cell, &t))
                    return CellFail(row, *f, QStringLiteral("'%1' is not a valid time").arg(cell));
                bound = t.toString(QStringLiteral("HH:mm:ss"));
                params.emplace_back(param, t);
                break;
            }
            }
        }
    }
    if (missing) {
        // A required field fails here only when no column is mapped to it; a required customer
        // that is mapped but unknown was refused above.
        if (required && !f) return TDatabase::Fail(&m_error, QStringLiteral("No selected %1!!!").arg(name));
        bound = def;
        switch (kind) {
        case TKind::Text: params.emplace_back(param, Text(def)); break;
        case TKind::Amount: params.emplace_back(param, TMyGrid::StrToCurrLocal(def, TMoney()).ToVariant()); break;
        case TKind::Integer: params.emplace_back(param, def.toInt()); break;
        case TKind::Date: {
            QDate d;
            // An empty default means that no date is known. It is bound as a null that still
            // carries the date type, so the column is stored as null and not as some made-up day.
            // The time case below works the same way.
            if (def.isEmpty() || !TImportData::ReadDate(def, &d)) params.emplace_back(param, QVariant(QMetaType(QMetaType::QDate)));
            else params.emplace_back(param, d);
            break;
        }
        case TKind::Time: {
            QTime t;
            if (def.isEmpty() || !TImportData::ReadTime(def, &t)) params.emplace_back(param, QVariant(QMetaType(QMetaType::QTime)));
            else params.emplace_back(param, t);
            break;
        }
        }
    }
    if (value) *value = bound;
    return true;
}

// Saves receipts, installations or maintenance records. It checks the columns the mode cannot do
// without, prepares the statements, gathers the rows under their document code and passes each
// group to the method for its kind. The first group that fails ends the import.
bool TSaver::SaveDocuments()
{
    const TColFields* code = MappedField(m_job.Fields, QStringLiteral("CODE"));
    if (!code) return TDatabase::Fail(&m_error, QStringLiteral("Oops! No selected Code!!!"));
    // SaveReceipt uses the serial number field without testing it for null, so this check has to
    // stay ahead of it.
    if (m_job.isSaveMode == Import_Warehouse && !MappedField(m_job.Fields, QStringLiteral("SERIALNO")))
        return TDatabase::Fail(&m_error, QStringLiteral("No selected SERIALNO!!!"));

    QString sql;
    switch (m_job.isSaveMode) {
    // The placeholders of each statement must be the names its save method adds to the parameters.
    // A column added here needs a matching Bind or entry there.
    case Import_Warehouse:
        sql = QStringLiteral("UPDATE OR INSERT INTO WAREHOUSE (CODE, DDAY, WHDATE, WHTYPE, STAFFNAME, LOCATIONCODE, "
                             "CUSTOMERCODE, ITEMCODE, QTY, PRICE, TAX, KEYWORD, WRITER) VALUES (:CODE, :DDAY, :WHDATE, "
                             ":WHTYPE, :STAFFNAME, :LOCATIONCODE, :CUSTOMERCODE, :ITEMCODE, :QTY, :PRICE, :TAX, "
                             ":KEYWORD, :WRITER) MATCHING (CODE)");
        break;
    case Import_InstallInf:
        sql = QStringLiteral("UPDATE OR INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, ITYPE, SERIALNO, CLIENTSN, "
                             "INAME, SETUPLC, SETUPLC2, SALEDATE, INSTALLDATE, PRICE, TAX, WRITER) VALUES (:CODE, "
                             ":CUSTOMERCODE, :ITEMCODE, :ITYPE, :SERIALNO, :CLIENTSN, :INAME, :SETUPLC, :SETUPLC2, "
                             ":SALEDATE, :INSTALLDATE, :PRICE, :TAX, :WRITER) MATCHING (CODE)");
        break;
    default:
        // The A/S request a record answers is not part of the sheet: the
        // column keeps its default (no request).
        sql = QStringLiteral("UPDATE OR INSERT INTO MAINTENANCE (CODE, INSTALLCODE, JOBTYPE, JOBTITLE, IMPTDEGREE, "
                             "ERRORCODE, ITEMCODE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, PRICE, TAX, USERNAME, "
                             "WORKERNAME, CONFIRMNAME, STATUS, WRITER) VALUES (:CODE, :INSTALLCODE, :JOBTYPE, :JOBTITLE, "
                             ":IMPTDEGREE, :ERRORCODE, :ITEMCODE, :OCCURDATE, :OCCURTIME, :ENDDATE, :ENDTIME, :PRICE, "
                             ":TAX, :USERNAME, :WORKERNAME, :CONFIRMNAME, :STATUS, :WRITER) MATCHING (CODE)");
        break;
    }
    if (!m_doc.Prepare(*m_db, sql, &m_error)) return false;
    // All three kinds of document have a charge in ACCOUNT, found by its type together with the
    // document code. SaveCharge reads with the first statement and then runs either the update or
    // the insert. The insert's :KEY is filled by the key counter.
    if (!m_chargeRead.Prepare(*m_db,
                              QStringLiteral("SELECT IINDEX, PRICE, TAX, CLOSING FROM ACCOUNT WHERE PSTYPE = :PSTYPE "
                                             "AND SOURCECODE = :SOURCECODE"),
                              &m_error)
        || !m_chargeUpdate.Prepare(*m_db,
                                   QStringLiteral("UPDATE ACCOUNT SET ACCDATE = :ACCDATE, DEPTCODE = :DEPTCODE, "
                                                  "PROJECTCODE = '0', CUSTOMERCODE = :CUSTOMERCODE, EXCHANGERATE = 1, "
                                                  "PRICE = :PRICE, TAX = :TAX, CURRENCY = :CURRENCY, TAXNAME = '', "
                                                  "CLOSING = :CLOSING, REMARK = '', WRITER = :WRITER, WRDATE = :WRDATE "
                                                  "WHERE IINDEX = :IINDEX"),
                                   &m_error)
        || !m_chargeInsert.Prepare(*m_db,
                                   QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, DEPTCODE, "
                                                  "PROJECTCODE, CUSTOMERCODE, EXCHANGERATE, PRICE, TAX, CURRENCY, TAXNAME, "
                                                  "CLOSING, REMARK, WRITER, WRDATE) VALUES (:KEY, :ACCDATE, :PSTYPE, "
                                                  ":SOURCECODE, :DEPTCODE, '0', :CUSTOMERCODE, 1, :PRICE, :TAX, :CURRENCY, "
                                                  "'', 1, '', :WRITER, :WRDATE)"),
                                   &m_error))
        return false;
    // Stock and serial numbers are touched by receipts alone, so the other two modes leave these
    // statements unprepared.
    if (m_job.isSaveMode == Import_Warehouse) {
        // The serial numbers are written as the serial service writes them,
        // with its statements prepared once for the whole import.
        if (!m_stockFind.Prepare(*m_db,
                                    QStringLiteral("SELECT FIRST 1 IINDEX FROM STOCK WHERE ISINTERNAL = 0 AND PROJECTCODE "
                                                   "= '0' AND LOCATIONCODE = :LOCATIONCODE AND ITEMCODE = :ITEMCODE AND "
                                                   "SUBCLASS = '' AND UNIT = :UNIT"),
                                    &m_error)
            || !m_stockInsert.Prepare(*m_db,
                                      QStringLiteral("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, "
                                                     "ITEMCODE, QTY, UNIT) VALUES (:KEY, 0, '0', :LOCATIONCODE, :ITEMCODE, "
                                                     "1, :UNIT)"),
                                      &m_error)
            // One serial number in one statement: refused (RESULT 1) when it
            // is in stock through another document, else its stock link, its
            // document link (when missing) and its state are written. The
            // block's parameters are positional: the driver leaves the block's
            // text, with its own :variables, as it is.
            || !m_serialWrite.Prepare(*m_db,
                                      QStringLiteral(
                                          "EXECUTE BLOCK (SN VARCHAR(40) = ?, BC VARCHAR(33) = ?, ITEM VARCHAR(30) = ?, "
                                          "STK INTEGER = ?, JK INTEGER = ?, DUE DATE = ?, RM VARCHAR(100) = ?) "
                                          "RETURNS (RESULT INTEGER) AS "
                                          "DECLARE VARIABLE ST INTEGER; DECLARE VARIABLE J INTEGER; "
                                          "BEGIN "
                                          "ST = (SELECT CURSTATUS FROM SERIALINFO WHERE SERIALNO = :SN); "
                                          "J = NULL; "
                                          "IF (ST IS NOT NULL) THEN "
                                          "J = (SELECT FIRST 1 IINDEX FROM SERIALJOIN WHERE SERIALNO = :SN AND BCCODE = :BC); "
                                          "RESULT = 0; "
                                          "IF (ST = 0 AND J IS NULL) THEN RESULT = 1; "
                                          "ELSE BEGIN "
                                          "UPDATE OR INSERT INTO SERIALSTOCK (SERIALNO, STOCKINDEX) VALUES (:SN, :STK) "
                                          "MATCHING (SERIALNO); "
                                          "IF (J IS NULL) THEN BEGIN INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) "
                                          "VALUES (:JK, :BC, :SN); RESULT = 2; END "
                                          "IF (ST IS NULL) THEN INSERT INTO SERIALINFO (SERIALNO, CURSTATUS, ITEMCODE, "
                                          "DUEDATE, STATUS, REMARK) VALUES (:SN, 0, :ITEM, :DUE, '', :RM); "
                                          "ELSE UPDATE SERIALINFO SET CURSTATUS = 0, ITEMCODE = :ITEM, DUEDATE = :DUE, "
                                          "STATUS = '', REMARK = :RM WHERE SERIALNO = :SN; "
                                          "END "
                                          "SUSPEND; "
                                          "END"),
                                      &m_error))
            return false;
    }

    // Rows grouped by their code in grid order; rows without a code are no
    // document and are skipped.
    std::vector<QString> order;
    // The hash has no order of its own, which is why the codes are also kept in a list. Rows with
    // the codes A, B, A give the order A, B and the groups A with rows 0 and 2, B with row 1.
    QHash<QString, std::vector<size_t>> groups;
    for (size_t row = 0; row < m_job.Rows.size(); ++row) {
        const QString c = Cell(row, *code).trimmed();
        if (c.isEmpty()) continue;
        // Checked here because the save methods bind the code directly, without going through
        // Bind.
        if (!CheckLength(row, *code, c)) return false;
        auto it = groups.find(c);
        // The first row of a code opens the group and thus becomes its front, the row the
        // document's own fields are read from.
        if (it == groups.end()) {
            order.push_back(c);
            groups.insert(c, {row});
        } else {
            it->push_back(row);
        }
    }
    for (const QString& c : order) {
        const std::vector<size_t>& group = groups[c];
        bool ok = false;
        switch (m_job.isSaveMode) {
        case Import_Warehouse: ok = SaveReceipt(c, group); break;
        // An installation or a maintenance record is built from the first row of its code alone;
        // further rows with the same code count for progress but their cells are not read.
        case Import_InstallInf: ok = SaveInstall(c, group.front()); break;
        default: ok = SaveMaintenance(c, group.front()); break;
        }
        if (!ok) return false;
        // Progress is counted by rows and not by documents, so a receipt with five units moves it
        // on by five.
        for (size_t i = 0; i < group.size(); ++i) Step();
    }
    return true;
}

// Writes one receipt from all rows that share its code. The document's own fields come from the
// first row, each row stands for one unit, and price and tax are added up over the group. Serial
// numbers are registered before the receipt itself; that order does no harm because both belong to
// the same transaction. A receipt left out for want of customer or item still returns true, so the
// import goes on.
bool TSaver::SaveReceipt(const QString& code, const std::vector<size_t>& group)
{
    const size_t row = group.front();
    TParams params{{QStringLiteral(":CODE"), code}, {QStringLiteral(":WRITER"), Text(My->curUserID)}};
    const QString today = TMyCode::Now().date().toString(Qt::ISODate);
    QString itemCode, dday, staff, customer, location, whType;
    if (!Bind(row, QStringLiteral("ITEMCODE"), TKind::Text, QString(), false, params, &itemCode)) return false;
    if (!Bind(row, QStringLiteral("DDAY"), TKind::Date, today, false, params, &dday)) return false;
    if (!Bind(row, QStringLiteral("STAFFNAME"), TKind::Text, My->curUserID, false, params, &staff)) return false;
    if (!Bind(row, QStringLiteral("CUSTOMERCODE"), TKind::Text, QString(), true, params, &customer)) return false;
    if (!Bind(row, QStringLiteral("LOCATIONCODE"), TKind::Text, QStringLiteral("0"), false, params, &location))
        return false;

    // A receipt needs its customer and item: without them neither the receipt
    // nor serial numbers pointing at it are written.
    if (customer.trimmed().isEmpty() || itemCode.trimmed().isEmpty()) return true;
    // SaveDocuments has made sure that the serial number is mapped. The other fields may be null
    // and are tested before use.
    const TColFields* serial = MappedField(m_job.Fields, QStringLiteral("SERIALNO"));
    const TColFields* remark = MappedField(m_job.Fields, QStringLiteral("REMARK"));
    const TColFields* itemField = MappedField(m_job.Fields, QStringLiteral("ITEMCODE"));
    const TColFields* priceField = MappedField(m_job.Fields, QStringLiteral("PRICE"));
    const TColFields* taxField = MappedField(m_job.Fields, QStringLiteral("TAX"));
    // The link between serial numbers and their document uses the receipt code with a prefix, so
    // receipt A7 is linked as WH_A7.
    const QString bcCode = QStringLiteral("WH_") + code;
    TMoney price, tax;
    int qty = 0;
    for (size_t r : group) {
        const QString serialNo = Cell(r, *serial);
        // A unit without a serial number still counts in the quantity.
        if (!serialNo.trimmed().isEmpty()) {
            // The unit's item is the row's, or the receipt's where the row names none.
            QString rowItem = itemField ? Cell(r, *itemField).trimmed() : QString();
            if (rowItem.isEmpty()) rowItem = itemCode.trimmed();
            if (!RegisterSerial(r, *serial, serialNo, rowItem, bcCode, location, remark ? Cell(r, *remark) : QString()))
                return false;
            ++m_result.serials;
        }
        // Three rows of which two carry a serial number give a quantity of 3 and register 2 serial
        // numbers.
        ++qty;
        // Price and tax are totals of the group: rows with 100, 100 and 120 store a price of 320.
        // An unmapped column leaves the total at zero.
        if (priceField) price = price + TMyGrid::StrToCurrLocal(Cell(r, *priceField), TMoney());
        if (taxField) tax = tax + TMyGrid::StrToCurrLocal(Cell(r, *taxField), TMoney());
    }
    if (!Bind(row, QStringLiteral("WHDATE"), TKind::Date, today, false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("WHTYPE"), TKind::Integer, QStringLiteral("0"), false, params, &whType)) return false;
    if (!Bind(row, QStringLiteral("KEYWORD"), TKind::Text, QString(), false, params, nullptr)) return false;
    // Quantity, price and tax are added by hand instead of through Bind, because Bind would take
    // the first row's cell and not the total.
    params.emplace_back(QStringLiteral(":QTY"), double(qty));
    params.emplace_back(QStringLiteral(":PRICE"), price.ToVariant());
    params.emplace_back(QStringLiteral(":TAX"), tax.ToVariant());
    QString e;
    if (!m_doc.Run(params, &e)) return RowFail(row, e);
    ++m_result.written;
    // Only receipts of type 0, which is also the default for an unmapped column, get a charge.
    if (whType.toInt() != 0) return true;
    QString currency;
    // The currency belongs to the charge and has no placeholder in the receipt statement. Bind is
    // called for its text alone, and the parameter it appends goes into a list nobody uses.
    TParams ignored;
    if (!Bind(row, QStringLiteral("CURRENCY"), TKind::Text, My->DefaultCurr, false, ignored, &currency)) return false;
    QDate accDate;
    // The text came from Bind, so it is an ISO date or today's. Should it not be readable, the
    // date stays invalid and SaveCharge takes the day the import began.
    TImportData::ReadDate(dday, &accDate);
    // SaveCharge leaves a bare database message in m_error; RowFail then puts the row in front of
    // it and returns the false that ends the import.
    return SaveCharge(101, code, accDate, staff, customer, price, tax, currency) || RowFail(row, m_error);
}

// Writes one installation and its charge. The cells are bound before the test for a serial number,
// so a date that cannot be read stops the import even in a row that would have been left out.
bool TSaver::SaveInstall(const QString& code, size_t row)
{
    TParams params{{QStringLiteral(":CODE"), code}, {QStringLiteral(":WRITER"), Text(My->curUserID)}};
    const QString today = TMyCode::Now().date().toString(Qt::ISODate);
    QString customer, serialNo;
    if (!Bind(row, QStringLiteral("ITEMCODE"), TKind::Text, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("PRICE"), TKind::Amount, QStringLiteral("0"), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("TAX"), TKind::Amount, QStringLiteral("0"), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("CUSTOMERCODE"), TKind::Text, QString(), true, params, &customer)) return false;
    if (!Bind(row, QStringLiteral("SERIALNO"), TKind::Text, QString(), false, params, &serialNo)) return false;
    // These are plain texts without a default: an unmapped one is bound as empty text, and a
    // mapped one is checked for its length.
    for (const char* name : {"CLIENTSN", "ITYPE", "INAME", "SETUPLC", "SETUPLC2"})
        if (!Bind(row, QString::fromLatin1(name), TKind::Text, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("SALEDATE"), TKind::Date, today, false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("INSTALLDATE"), TKind::Date, today, false, params, nullptr)) return false;
    // Without a serial number there is no installed unit, and so no charge.
    if (serialNo.trimmed().isEmpty()) return true;
    QString e;
    if (!m_doc.Run(params, &e)) return RowFail(row, e);
    ++m_result.written;
    QString currency;
    TParams ignored;
    if (!Bind(row, QStringLiteral("CURRENCY"), TKind::Text, My->DefaultCurr, false, ignored, &currency)) return false;
    // The charge is written with zero amounts whatever the sheet says; the price and tax read
    // above go into the installation itself.
    return SaveCharge(102, code, m_started.date(), QString(""), customer, TMoney(), TMoney(), currency)
           || RowFail(row, m_error);
}

// Writes one maintenance record and its charge. The record hangs on an installation, so a row
// without an installation code writes nothing and still returns true. As for installations, the
// cells are checked before that test.
bool TSaver::SaveMaintenance(const QString& code, size_t row)
{
    TParams params{{QStringLiteral(":CODE"), code}, {QStringLiteral(":WRITER"), Text(My->curUserID)}};
    // Read once so that the default date and the default time belong to the same moment; two
    // readings around midnight could pair the old day with the new time.
    const QDateTime now = TMyCode::Now();
    QString installCode;
    if (!Bind(row, QStringLiteral("INSTALLCODE"), TKind::Text, QString(), false, params, &installCode)) return false;
    for (const char* name : {"JOBTYPE", "JOBTITLE"})
        if (!Bind(row, QString::fromLatin1(name), TKind::Text, QString(), false, params, nullptr)) return false;
    // The default of 1 applies when the column is not mapped. A mapped cell is read as a number,
    // with 0 as the fallback.
    if (!Bind(row, QStringLiteral("IMPTDEGREE"), TKind::Integer, QStringLiteral("1"), false, params, nullptr))
        return false;
    for (const char* name : {"ERRORCODE", "ITEMCODE"})
        if (!Bind(row, QString::fromLatin1(name), TKind::Text, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("OCCURDATE"), TKind::Date, now.date().toString(Qt::ISODate), false, params, nullptr))
        return false;
    if (!Bind(row, QStringLiteral("OCCURTIME"), TKind::Time, now.time().toString(QStringLiteral("HH:mm:ss")), false,
              params, nullptr))
        return false;
    // With no default, a record without an end date or end time is stored with nulls there.
    if (!Bind(row, QStringLiteral("ENDDATE"), TKind::Date, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("ENDTIME"), TKind::Time, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("PRICE"), TKind::Amount, QStringLiteral("0"), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("TAX"), TKind::Amount, QStringLiteral("0"), false, params, nullptr)) return false;
    for (const char* name : {"USERNAME", "WORKERNAME", "CONFIRMNAME"})
        if (!Bind(row, QString::fromLatin1(name), TKind::Text, QString(), false, params, nullptr)) return false;
    if (!Bind(row, QStringLiteral("STATUS"), TKind::Integer, QStringLiteral("0"), false, params, nullptr)) return false;
    if (installCode.trimmed().isEmpty()) return true;
    QString e;
    if (!m_doc.Run(params, &e)) return RowFail(row, e);
    ++m_result.written;
    QString currency;
    TParams ignored;
    if (!Bind(row, QStringLiteral("CURRENCY"), TKind::Text, My->DefaultCurr, false, ignored, &currency)) return false;
    return SaveCharge(103, code, m_started.date(), QString(""), QString(""), TMoney(), TMoney(), currency)
           || RowFail(row, m_error);
}

// Keeps one charge per document: an existing one with the same type and document code is updated,
// otherwise a new one is inserted. This is what lets a document be imported repeatedly without
// charging it twice.
bool TSaver::SaveCharge(int psType, const QString& code, const QDate& accDate, const QString& deptCode,
                        const QString& customerCode, TMoney price, TMoney tax, const QString& currency)
{
    const QDate day = accDate.isValid() ? accDate : m_started.date();
    const QVariant wrDate = TMyCode::Now().date();
    if (!m_chargeRead.Run({{QStringLiteral(":PSTYPE"), psType}, {QStringLiteral(":SOURCECODE"), code}}, &m_error))
        return false;
    if (m_chargeRead.q.next()) {
        // A charge imported again keeps its settlement unless its amount changed.
        const int key = TDatabase::Int(m_chargeRead.q.value(0));
        // The comparison is made on price plus tax. A charge of 100 plus 10 that comes in again as
        // 105 plus 5 still totals 110 and keeps its CLOSING value; 100 plus 12 totals 112 and sets
        // it back to 1.
        const TMoney oldTotal = TMoney::FromVariant(m_chargeRead.q.value(1)) + TMoney::FromVariant(m_chargeRead.q.value(2));
        int closing = TDatabase::Int(m_chargeRead.q.value(3), 1);
        // The row's values are copied before this call, which gives up the cursor so that the same
        // prepared statement can run for the next document.
        m_chargeRead.q.finish();
        if (!(oldTotal == price + tax)) closing = 1;
        if (!m_chargeUpdate.Run({{QStringLiteral(":ACCDATE"), day},
                                 {QStringLiteral(":DEPTCODE"), Text(deptCode)},
                                 {QStringLiteral(":CUSTOMERCODE"), Text(customerCode)},
                                 {QStringLiteral(":PRICE"), price.ToVariant()},
                                 {QStringLiteral(":TAX"), tax.ToVariant()},
                                 {QStringLiteral(":CURRENCY"), Text(currency)},
                                 {QStringLiteral(":CLOSING"), closing},
                                 {QStringLiteral(":WRITER"), Text(My->curUserID)},
                                 {QStringLiteral(":WRDATE"), wrDate},
                                 {QStringLiteral(":IINDEX"), key}},
                                &m_error))
            return false;
        ++m_result.charges;
        return true;
    }
    m_chargeRead.q.finish();
    // The key of the new charge is not needed by anyone, hence the null pointer. The statement
    // itself sets CLOSING to 1, the same value a changed amount gets above.
    if (!m_accountKeys.Insert(*m_db, m_chargeInsert,
                              {{QStringLiteral(":ACCDATE"), day},
                               {QStringLiteral(":PSTYPE"), psType},
                               {QStringLiteral(":SOURCECODE"), code},
                               {QStringLiteral(":DEPTCODE"), Text(deptCode)},
                               {QStringLiteral(":CUSTOMERCODE"), Text(customerCode)},
                               {QStringLiteral(":PRICE"), price.ToVariant()},
                               {QStringLiteral(":TAX"), tax.ToVariant()},
                               {QStringLiteral(":CURRENCY"), Text(currency)},
                               {QStringLiteral(":WRITER"), Text(My->curUserID)},
                               {QStringLiteral(":WRDATE"), wrDate}},
                              nullptr, &m_error))
        return false;
    ++m_result.charges;
    return true;
}

// Books one unit into stock: finds or creates the stock row for its location and item, then writes
// the serial number with its links. The location and item are expected as codes already resolved
// by the caller. A false return has set m_error with the row or the cell.
bool TSaver::RegisterSerial(size_t row, const TColFields& serialField, const QString& serialNo,
                            const QString& itemCode, const QString& bcCode, const QString& location,
                            const QString& remark)
{
    // The normalised form is the one measured, stored and shown in messages, so differently typed
    // forms that normalise alike count as one number.
    const QString serial = TDMSerial::NormalSerialNo(serialNo);
    // Forty characters is the size of the SN parameter in the prepared block and of the SERIALNO
    // field that LoadFields adds; the three have to change together.
    if (serial.size() > 40)
        return CellFail(row, serialField, QStringLiteral("\"%1\" is longer than 40 characters.").arg(serial));
    QString e;

    // A blank location means location "0", the same default the receipt uses.
    const QString where = location.trimmed().isEmpty() ? QStringLiteral("0") : location.trimmed();
    const QString stockKey = where + QLatin1Char('\n') + itemCode;
    // Minus one marks a pair of location and item that this import has not met yet.
    int stockIndex = m_stockIndex.value(stockKey, -1);
    if (stockIndex < 0) {
        // One list serves both statements, because the search and the insert use the same three
        // placeholders; the key counter adds the fourth to its own copy.
        const TParams key{{QStringLiteral(":LOCATIONCODE"), where},
                          {QStringLiteral(":ITEMCODE"), Text(itemCode)},
                          {QStringLiteral(":UNIT"), Text(My->DefaultUnit)}};
        if (!m_stockFind.Run(key, &e)) return RowFail(row, e);
        if (m_stockFind.q.next()) stockIndex = TDatabase::Int(m_stockFind.q.value(0), -1);
        m_stockFind.q.finish();
        if (stockIndex < 0 && !m_stockKeys.Insert(*m_db, m_stockInsert, key, &stockIndex, &e)) return RowFail(row, e);
        // Remembered for the rest of the import, so a hundred units of one item at one location
        // need a single search.
        m_stockIndex.insert(stockKey, stockIndex);
    }
    // The document-link key is offered every time and used only when the
    // link is missing; one another workstation took meanwhile is taken again
    // from the table (the block is undone as a whole when it fails).
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The same rule as in the key counter's own insert. That method cannot be used here, as
        // the block takes its parameters by position and may leave the offered key unused.
        if (m_joinKeys.next <= 0 || attempt > 0) {
            const int k = TMyTables::NextKey(*m_db, m_joinKeys.table, m_joinKeys.column, &e);
            if (k <= 0) return RowFail(row, e);
            m_joinKeys.next = std::max(m_joinKeys.next, k);
        }
        QSqlQuery& q = m_serialWrite.q;
        // The positions follow the parameter list in the head of the block: serial number,
        // document link, item, stock row, link key, date and remark.
        q.bindValue(0, serial);
        q.bindValue(1, Text(bcCode));
        q.bindValue(2, Text(itemCode));
        q.bindValue(3, stockIndex);
        q.bindValue(4, m_joinKeys.next);
        q.bindValue(5, QDate::currentDate());
        // A long remark is cut to the 100 characters the block accepts, while a serial number that
        // is too long is refused above, since cutting it would make it a different number.
        q.bindValue(6, Text(remark.left(100)));
        if (q.exec()) {
            // The block gives back one row: 0 when an existing link was kept, 1 when the unit was
            // refused, 2 when a new link was written. No row at all is treated as a failure.
            const int result = q.next() ? TDatabase::Int(q.value(0), -1) : -1;
            q.finish();
            // A unit in stock through another receipt cannot come in again.
            if (result == 1)
                return CellFail(row, serialField,
                                QStringLiteral("The serial number %1 is already in stock.").arg(serial));
            if (result < 0) return RowFail(row, QStringLiteral("The serial number %1 was not written.").arg(serial));
            // The offered key is used up only by a new link. With next at 500, a result of 0
            // offers 500 again to the next unit, while a result of 2 moves on to 501.
            if (result == 2) ++m_joinKeys.next;
            return true;
        }
        // Only a duplicate key is worth another attempt; any other error would come back with the
        // next number as well.
        if (TDatabase::Classify(q.lastError()) != TDbErrorKind::DuplicateKey) return RowFail(row, q.lastError().text());
        ++m_joinKeys.next;
    }
    return RowFail(row, QStringLiteral("No free key found in SERIALJOIN.IINDEX"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

int TImportData::ValueKind(int fieldType, int subType, int scale)
{
    // Maps a Firebird column type to the kinds the save knows: 0 text, 1 floating point, 2 exact
    // amount, 3 text blob, 4 binary, 5 whole number, 6 date or time. Types not listed are treated
    // as text. SaveTable switches on these numbers, so both have to change together.
    switch (fieldType) {
    case 10: return 1;                                   // FLOAT
    case 27: return 2;                                   // DOUBLE PRECISION
    case 7:
    case 8:
    // Firebird stores exact decimals as integers with a negative scale. A scale of -2 gives kind
    // 2, a plain INTEGER with scale and subtype 0 gives kind 5, and a NUMERIC without decimals is
    // still recognised by its subtype.
    case 16: return scale < 0 || subType == 1 || subType == 2 ? 2 : 5;   // integers, NUMERIC / DECIMAL
    case 12:
    case 13:
    case 35: return 6;                                   // DATE, TIME, TIMESTAMP
    case 261: return subType == 1 ? 3 : 4;               // text blob, binary blob
    default: return 0;
    }
}

// Reads the columns of the work table from Firebird's system tables, in table order, and fills the
// field list the user maps to the sheet. The display text set here is still a label key, which
// ApplyLabels turns into a readable label.
bool TImportData::LoadFields(const QString& passedTable, const QString& workTable, int mode,
                             const QStringList& excluding, std::vector<TColFields>* fields, bool* isWriterField,
                             QString* error)
{
    fields->clear();
    *isWriterField = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // System table names are padded with blanks, hence the TRIM, and unquoted names are stored in
    // capitals, hence the upper-case table name.
    if (!db->Exec(q,
                  QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                                 "F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "WHERE RF.RDB$RELATION_NAME = :TABLE ORDER BY RF.RDB$FIELD_POSITION"),
                  {{QStringLiteral(":TABLE"), workTable.toUpper()}}, error))
        return false;
    const QString passed = passedTable.toUpper();
    // Gives the key under which a column's label is filed. For the table ITEM, CODE becomes
    // ITEMCODE and NAME becomes ITEMNAME; for CUSTOMER they become CUSTOMERCODE and COMPNAME. A
    // column that is itself called ITEMCODE uses EQUIPMENTCODE, and the rest keep their names.
    auto keyFor = [&](const QString& column) {
        const bool named = passed == QLatin1String("EQUIPMENT") || passed == QLatin1String("ITEM")
                           || passed == QLatin1String("CUSTOMER");
        if (column == QLatin1String("CODE") && named)
            return passed == QLatin1String("CUSTOMER") ? QStringLiteral("CUSTOMERCODE") : passed + QStringLiteral("CODE");
        if (column == QLatin1String("NAME") && named)
            return passed == QLatin1String("CUSTOMER") ? QStringLiteral("COMPNAME") : passed + QStringLiteral("NAME");
        if (column == QLatin1String("ITEMCODE")) return QStringLiteral("EQUIPMENTCODE");
        return column;
    };
    while (q.next()) {
        const QString column = TDatabase::Text(q.value(0)).toUpper();
        // Noted before the exclusions are applied, so the flag is right even when the caller
        // leaves WRITER out of the list to have it filled in by the save.
        if (column == QLatin1String("WRITER")) *isWriterField = true;
        if (excluding.contains(column, Qt::CaseInsensitive)) continue;
        // A maintenance record's A/S request is never taken from a sheet.
        if (mode == Import_Maintenance && column == QLatin1String("RECEPTIONNO")) continue;
        TColFields f;
        f.sFields = column;
        f.sFieldType = ValueKind(TDatabase::Int(q.value(1)), TDatabase::Int(q.value(2)), TDatabase::Int(q.value(3)));
        // A cell never names a file to read into the database: binary
        // columns take no part in the import.
        if (f.sFieldType == 4) continue;
        // The limit is counted in characters, not bytes, and is kept for text alone; zero switches
        // the length check off.
        f.MaxLength = f.sFieldType == 0 ? TDatabase::Int(q.value(4)) : 0;
        f.sDisplay = keyFor(column);
        fields->push_back(f);
    }
    if (fields->empty())
        return TDatabase::Fail(error, QStringLiteral("The table %1 has no columns to import into.").arg(workTable));
    // A receipt sheet also carries a serial number and a remark per unit. They are not part of the
    // receipt statement, so they are added by hand for SaveReceipt to read. Their limits follow
    // the parameter sizes of the serial number block.
    if (mode == Import_Warehouse) {
        TColFields serial;
        serial.sFields = serial.sDisplay = QStringLiteral("SERIALNO");
        serial.MaxLength = 40;
        TColFields remark;
        remark.sFields = remark.sDisplay = QStringLiteral("REMARK");
        remark.MaxLength = 100;
        fields->push_back(serial);
        fields->push_back(remark);
    }
    return true;
}

// Replaces the label keys in the field list by the texts to show, first from the label sections
// and then from the labels set in the database. It expects the keys LoadFields left in the display
// text, so it is to be run once, after it.
bool TImportData::ApplyLabels(const QStringList& tables, std::vector<TColFields>* fields, QString* error)
{
    QStringList labels;
    for (const TColFields& f : *fields) labels << f.sDisplay;
    if (My) {
        // Each key takes the label of the first section that has it: the
        // tables in order, the shared labels, then the import's own labels of
        // columns no list shows. A label once found is not looked up again.
        std::vector<bool> done(size_t(labels.size()), false);
        for (const QString& t : tables + QStringList{QStringLiteral("EXTRAFIELD"), QStringLiteral("IMPORTFIELD")}) {
            QStringList pending;
            // Holds the place of each pending key in the full list. If labels 0 and 2 are done out
            // of four, pending holds two keys and this list holds 1 and 3.
            QList<int> at;
            for (int i = 0; i < labels.size(); ++i) {
                if (done[size_t(i)]) continue;
                pending << labels.at(i);
                at << i;
            }
            if (pending.isEmpty()) break;
            My->SetTableFieldLabel(t, pending);
            for (int k = 0; k < at.size(); ++k) {
                // The call above replaces texts in place, so an entry that is unchanged has no
                // label in this section and stays pending for the next one.
                if (pending.at(k) == labels.at(at.at(k))) continue;
                labels[at.at(k)] = pending.at(k);
                done[size_t(at.at(k))] = true;
            }
        }
    }
    TDatabase* db = TMyTables::MainDb(error);
    // The labels kept in the database come second because they are matched against the label text
    // found above, not against the column name.
    if (db && My) {
        for (const QString& t : tables) {
            QSqlQuery q = db->NewQuery();
            if (!db->Exec(q,
                          QStringLiteral("SELECT AFIELDNAME, AFIELDLABEL, ADISPLABEL FROM SETFIELD WHERE ATABLENAME = "
                                         ":TABLE ORDER BY IINDEX"),
                          {{QStringLiteral(":TABLE"), t.toUpper()}}, error))
                break;
            const QString tag = My->Lang_Type.left(4);
            while (q.next()) {
                // Rows count only when their field name starts with the first four characters of
                // the current language type and a display label is set.
                if (!TDatabase::Text(q.value(0)).startsWith(tag) || q.value(2).isNull()) continue;
                const QString fileLabel = TDatabase::Text(q.value(1));
                const int i = labels.indexOf(fileLabel);
                if (i >= 0) labels[i] = TDatabase::Text(q.value(2));
            }
        }
    }
    // What was found is written back even when the database could not be opened; the false result
    // then tells the caller that its labels are missing.
    for (size_t i = 0; i < fields->size(); ++i) (*fields)[i].sDisplay = labels.value(int(i));
    return db != nullptr;
}

// Reads a date with an optional time in three steps: year-first notation, eight bare digits, then
// the short formats of the system's language. The result is touched only on success.
bool TImportData::ReadDateTime(const QString& text, QDateTime* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Accepts forms such as "2024-3-5", "2024.03.05." and "2024/3/5 9:07". The expression is
    // static, so it is compiled once and not for each cell.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\.?(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        QTime time(0, 0);
        // Missing seconds are an empty capture, which converts to 0, so "9:07" becomes 09:07:00.
        // Without a time the value stands at midnight.
        if (m.capturedLength(4) > 0) time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // Text in this notation that names no real day, such as "2024-02-30", is refused at once
        // and not offered to the other readings.
        if (!d.isValid() || !time.isValid()) return false;
        *value = QDateTime(d, time);
        return true;
    }
    // "20240305" is read as 5 March 2024. Eight digits that form no date, such as "20241305", go
    // on to the system's formats.
    if (t.size() == 8 && t.toLongLong() > 0) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (d.isValid()) {
            *value = QDateTime(d, QTime(0, 0));
            return true;
        }
    }
    // This last reading depends on the workstation's settings, so the same text can mean different
    // days on two machines.
    const QLocale locale = QLocale::system();
    QDateTime dt = locale.toDateTime(t, QLocale::ShortFormat);
    if (!dt.isValid()) {
        const QDate d = locale.toDate(t, QLocale::ShortFormat);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return false;
    *value = dt;
    return true;
}

// Takes whatever ReadDateTime accepts and drops the time, so a cell with date and time is a valid
// date too.
bool TImportData::ReadDate(const QString& text, QDate* date)
{
    QDateTime dt;
    if (!ReadDateTime(text, &dt)) return false;
    *date = dt.date();
    return true;
}

// Reads a time alone, a time within a full date, or the short time format of the system's
// language, in that order. "25:00" matches the first pattern but is no time of day and is refused
// there.
bool TImportData::ReadTime(const QString& text, QTime* time)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (m.hasMatch()) {
        const QTime v(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!v.isValid()) return false;
        *time = v;
        return true;
    }
    QDateTime dt;
    // The colon shows that the text really had a time. Without this test, a bare "2024-03-05"
    // would be taken as midnight.
    if (ReadDateTime(t, &dt) && t.contains(QLatin1Char(':'))) {
        *time = dt.time();
        return true;
    }
    const QTime v = QLocale::system().toTime(t, QLocale::ShortFormat);
    if (!v.isValid()) return false;
    *time = v;
    return true;
}

// Returns one code for each name, in the same order, with an empty text where no record has that
// name. Upper and lower case are treated alike, as both sides are compared in capitals. After a
// false return the list may be incomplete.
bool TImportData::LookupCodesByName(const QString& table, const QStringList& names, QStringList* codes,
                                    QString* error)
{
    codes->clear();
    if (!TMyTables::IsSqlName(table)) return TDatabase::Fail(error, QStringLiteral("No table to look codes up in."));
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TStatement s;
    if (!s.Prepare(*db, QStringLiteral("SELECT FIRST 1 CODE FROM %1 WHERE UPPER(NAME) = :NAME").arg(table), error))
        return false;
    // Repeated names are answered from here, including those not found, so each spelling in
    // capitals is queried once.
    QHash<QString, QString> seen;
    for (const QString& name : names) {
        const QString key = name.toUpper();
        auto it = seen.constFind(key);
        if (it != seen.constEnd()) {
            codes->append(*it);
            continue;
        }
        if (!s.Run({{QStringLiteral(":NAME"), Text(key)}}, error)) return false;
        const QString code = s.q.next() ? TDatabase::Text(s.q.value(0)).trimmed() : QString();
        s.q.finish();
        seen.insert(key, code);
        codes->append(code);
    }
    return true;
}

// Picks the numbering rule for new codes. The receipt mode counts before the table name, and 0
// stands for a table without a rule, for which DrawCodes leaves the codes empty.
int TImportData::CodeRuleOfTable(const QString& table, int mode)
{
    const QString t = table.toUpper();
    if (mode == Import_Warehouse || t == QLatin1String("WAREHOUSE")) return TMyCode::Code_Warehouse;
    if (t == QLatin1String("ITEM")) return TMyCode::Code_Item;
    if (t == QLatin1String("CUSTOMER")) return TMyCode::Code_Customer;
    if (t == QLatin1String("INSTALLINF")) return TMyCode::Code_Installation;
    if (t == QLatin1String("MAINTENANCE")) return TMyCode::Code_Maintenance;
    return 0;
}

// Draws the given number of codes in a row. Without a rule the list still gets its full length,
// filled with empty texts, so the caller can match codes and rows by position.
bool TImportData::DrawCodes(int rule, int count, const QDate& day, QStringList* codes, QString* error)
{
    codes->clear();
    QString previous;
    for (int i = 0; i < count; ++i) {
        QString code;
        // The code drawn before is passed along, because the codes of one run are not stored yet
        // and the next has to follow on from it.
        if (rule > 0 && My && !My->GetCodeString(rule, previous, code, day, error)) return false;
        codes->append(code);
        if (!code.isEmpty()) previous = code;
    }
    return true;
}

// Gives rows with the same day, customer, location and item one receipt code. Rows need not stand
// together: groups X, Y, X lead to two draws, and the third row gets the first code again. The
// draw function receives the last non-empty code so that it can continue from it.
bool TImportData::GroupReceiptCodes(const std::vector<TReceiptKey>& keys,
                                    const std::function<bool(const QString&, const QDate&, QString*, QString*)>& draw,
                                    QStringList* codes, QString* error)
{
    codes->clear();
    // The list gets its full length first, so the codes can be set by row number below.
    for (size_t i = 0; i < keys.size(); ++i) codes->append(QString());
    // The line breaks keep the parts apart, so customer "1" with location "23" differs from
    // customer "12" with location "3". Texts are compared as written: "2024-3-5" and "2024-03-05"
    // make two groups.
    auto hash = [](const TReceiptKey& k) {
        return k.day + QLatin1Char('\n') + k.customer + QLatin1Char('\n') + k.location + QLatin1Char('\n') + k.item;
    };
    QHash<QString, QString> given;   // group -> its code
    QString previous;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString group = hash(keys[i]);
        auto it = given.constFind(group);
        if (it != given.constEnd()) {
            // A group met again (after rows of another group) keeps its code.
            (*codes)[int(i)] = *it;
            continue;
        }
        // The day is passed to the draw function; a blank or unreadable one counts as today.
        QDate day;
        if (!ReadDate(keys[i].day, &day)) day = TMyCode::Now().date();
        QString code;
        if (!draw(previous, day, &code, error)) return false;
        given.insert(group, code);
        // An empty code does not replace the previous one, so the sequence continues from the last
        // real code.
        if (!code.isEmpty()) previous = code;
        (*codes)[int(i)] = code;
    }
    return true;
}

TImportResult TImportData::Save(const TImportJob& job)
{
    // Each call gets a saver of its own, so key counters and cached codes are read afresh and do
    // not carry over from an earlier import.
    TSaver saver(job);
    return saver.Run();
}
