/*
 * Reads, saves and resets how grids are set up, over two databases. Column layouts (GRIDCONF) lie
 * in the settings store; titles (SETFIELD) and the links from a window's grid to its titles
 * (FIELDSUB) lie in the main database. A title's field name is stored behind a four-character
 * language tag, so one table column can have a row per language. The saving and resetting
 * functions first have the old layouts forgotten, then work inside a transaction, one per database
 * where both are touched, and report failure by false and the error text.
 */
#include "core/MyGridConf.h"

#include "core/db/Database.h"
#include "core/db/KeptTables.h"
#include "core/MyTables.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"

namespace {
constexpr int kNameWidth = 20;    // SETFIELD.ATABLENAME, AFIELDNAME; FIELDSUB.USESFORMNAME, USESGRIDNAME
constexpr int kTitleWidth = 30;   // SETFIELD.AFIELDLABEL, ADISPLABEL
constexpr int kMaxKeyRetries = 5;

// Qt binds a null QString as SQL NULL, and ReadTitles takes a NULL AFIELDLABEL to mean that there
// is no native title. Turning null into an empty string keeps a saved but blank title apart from a
// missing one.
QString NotNull(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

TDatabase* MainDb(QString* error)
{
    return TMyTables::MainDb(error, false);
}

// A changed setup is laid out anew at the next draw of its grid.
void ForgetLayouts()
{
    if (My) My->ForgetGridSetup();
}

// The returned pointer is the address of a member of FDINI, so it is valid only as long as FDINI
// is and must not be deleted by the caller.
TDatabase* Settings(QString* error)
{
    if (!FDINI) TDatabase::Fail(error, QStringLiteral("the settings store is not open"));
    return FDINI ? &FDINI->DBReg : nullptr;
}

// Gives -1 both when no row exists and when the query fails. Callers therefore pass a fresh string
// for error and look whether it was filled. The stored name is tag plus field: tag "{$E}" and
// field "QTY" look for "{$E}QTY".
int FindSetFieldIndex(TDatabase& db, const QString& tag, const QString& table, const QString& field, QString* error)
{
    const QVariant v = db.Scalar(QStringLiteral("SELECT IINDEX FROM SETFIELD WHERE ATABLENAME = :T AND AFIELDNAME = :N"),
                                 {{QStringLiteral(":T"), table}, {QStringLiteral(":N"), tag + field}}, error,
                                 QVariant());
    return v.isNull() ? -1 : TDatabase::Int(v, -1);
}

// Gives every column of the table that has no title row for this tag a new one. nextIndex is
// carried from table to table by the caller, so the key is read from the database only once.
bool AddSetFieldRows(TDatabase& db, const QString& tag, const QString& table, int& nextIndex, QString* error)
{
    // A name too long for ATABLENAME is passed over and counts as success, so that one such table
    // does not stop the whole reset.
    if (table.size() > kNameWidth) return true;
    QStringList columns;
    {
        // The column names are read to the end and this query is gone before the lookups and
        // inserts start. TRIM is needed because Firebird pads the names in its system tables with
        // blanks.
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q,
                     QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                     {{QStringLiteral(":T"), table}}, error))
            return false;
        while (q.next()) columns << TDatabase::Text(q.value(0));
    }
    QSqlQuery q = db.NewQuery();
    for (const QString& column : columns) {
        // The tag takes part of the width: with its four characters, a column name of up to 16
        // still fits into the 20.
        if (tag.size() + column.size() > kNameWidth) continue;
        QString e;
        if (FindSetFieldIndex(db, tag, table, column, &e) >= 0) continue;
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        if (!db.Exec(q,
                     QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME) VALUES (:IINDEX, :T, :N)"),
                     {{QStringLiteral(":IINDEX"), nextIndex}, {QStringLiteral(":T"), table}, {QStringLiteral(":N"), tag + column}},
                     error))
            return false;
        // Moves on only after a successful insert, so a skipped column uses up no key.
        ++nextIndex;
    }
    return true;
}

// Links go for all languages, but title rows only for the given tag; the rows of other tags keep
// their keys and texts. The steps depend on each other, so the caller runs them in one
// transaction.
bool ResetAllTitles(TDatabase& db, const QString& tag, QString* error)
{
    if (!db.Exec(QStringLiteral("DELETE FROM FIELDSUB"), {}, error)
        || !db.Exec(QStringLiteral("DELETE FROM SETFIELD WHERE SUBSTRING(AFIELDNAME FROM 1 FOR 4) = :TAG"),
                    {{QStringLiteral(":TAG"), tag}}, error))
        return false;
    QString e;
    const QStringList tables = db.Tables(&e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    // Read after the delete, so numbering goes on from the rows that are left: if the highest of
    // them is 120, the first new row gets 121, and an empty table starts at 1.
    int next = TDatabase::Int(db.Scalar(QStringLiteral("SELECT COALESCE(MAX(IINDEX), 0) + 1 FROM SETFIELD"), {}, &e, 1), 1);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    for (const QString& table : tables)
        if (!TKeptTables::IsKept(table) && !AddSetFieldRows(db, tag, table, next, error)) return false;
    return true;
}
}

namespace TGridSetupData {

// Fills links with the titles of one grid in one language, in the order of their sequence. The
// list is emptied first, so after a failed query it holds nothing old.
bool TitleLinks(TDatabase& db, const QString& formName, const QString& gridName, const QString& tag,
                std::vector<TGridTitleLink>& links, QString* error)
{
    links.clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT F.\"SEQUENCE\", S.ATABLENAME, S.AFIELDNAME, S.ADISPLABEL "
                                "FROM FIELDSUB F JOIN SETFIELD S ON S.IINDEX = F.SFINDEX "
                                "WHERE F.USESFORMNAME = :FORMNAME AND F.USESGRIDNAME = :GRIDNAME "
                                "AND SUBSTRING(S.AFIELDNAME FROM 1 FOR 4) = :TAG ORDER BY F.\"SEQUENCE\""),
                 {{QStringLiteral(":FORMNAME"), formName}, {QStringLiteral(":GRIDNAME"), gridName}, {QStringLiteral(":TAG"), tag}},
                 error))
        return false;
    // mid(4) takes the tag off again: "{$E}QTY" becomes "QTY".
    while (q.next())
        links.push_back({TDatabase::Text(q.value(1)), TDatabase::Text(q.value(2)).mid(4), TDatabase::Text(q.value(3))});
    return true;
}

// Gives two results: linked holds the titles tied to this grid, rows holds all titles known for
// the given tables. Names come out in upper case in both, so they can be compared directly.
bool ReadTitles(const QString& formName, const QString& gridName, const QString& tag, const QStringList& tables,
                std::vector<std::pair<QString, QString>>& linked, std::vector<TGridTitleRow>& rows, QString* error)
{
    linked.clear();
    rows.clear();
    TDatabase* db = MainDb(error);
    if (!db) return false;
    if (!db->Connected() && !db->Connect(error)) return false;
    std::vector<TGridTitleLink> links;
    if (!TitleLinks(*db, formName, gridName, tag, links, error)) return false;
    // The pair is field first and table second, the other way round from the order in which the
    // query reads them.
    for (const TGridTitleLink& l : links) linked.emplace_back(l.field.toUpper(), l.table.toUpper());
    // Without tables the IN list below would be empty, which is not valid SQL. The links already
    // read still count as a result.
    if (tables.isEmpty()) return true;
    TParams params{{QStringLiteral(":TAG"), tag}};
    QStringList marks;
    // One placeholder per table: two tables give ":T0, :T1". The names themselves are bound as
    // values and never become part of the SQL text.
    for (int i = 0; i < tables.size(); ++i) {
        marks << QStringLiteral(":T%1").arg(i);
        params.emplace_back(marks.last(), tables.at(i).toUpper());
    }
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  QStringLiteral("SELECT IINDEX, ATABLENAME, AFIELDNAME, AFIELDLABEL, ADISPLABEL FROM SETFIELD "
                                 "WHERE SUBSTRING(AFIELDNAME FROM 1 FOR 4) = :TAG AND UPPER(ATABLENAME) IN (")
                      + marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY IINDEX"),
                  params, error))
        return false;
    while (q.next()) {
        TGridTitleRow r;
        r.index = TDatabase::Int(q.value(0));
        r.table = TDatabase::Text(q.value(1)).toUpper();
        r.field = TDatabase::Text(q.value(2)).mid(4).toUpper();
        // Kept separately because the text alone does not tell a NULL title from an empty one.
        r.hasNative = !q.value(3).isNull();
        r.native = TDatabase::Text(q.value(3));
        r.display = TDatabase::Text(q.value(4));
        rows.push_back(r);
    }
    return true;
}

// Replaces the whole layout of one grid; an empty column list just removes it. The delete and the
// inserts must stay in one transaction, or a failed insert could leave the grid with only some of
// its columns.
bool SaveColumns(const QString& gridKey, const std::vector<TGridSetupColumn>& columns, QString* error)
{
    ForgetLayouts();
    TDatabase* reg = Settings(error);
    return reg && reg->RunInTransaction([&](QString* e) {
        if (!reg->Exec(QStringLiteral("DELETE FROM GRIDCONF WHERE GRIDNAME = :GRIDNAME"),
                       {{QStringLiteral(":GRIDNAME"), gridKey}}, e))
            return false;
        QSqlQuery q = reg->NewQuery();
        for (const TGridSetupColumn& c : columns) {
            if (!reg->Exec(q,
                           QStringLiteral("INSERT INTO GRIDCONF (GRIDNAME, IINDEX, \"SEQUENCE\", NAME, BVISIBLE, SETUNIT) "
                                          "VALUES (:GRIDNAME, :IINDEX, :SEQ, :NAME, :BVISIBLE, :SETUNIT)"),
                           {{QStringLiteral(":GRIDNAME"), gridKey},
                            {QStringLiteral(":IINDEX"), c.index},
                            {QStringLiteral(":SEQ"), c.sequence},
                            {QStringLiteral(":NAME"), c.name},
                            {QStringLiteral(":BVISIBLE"), c.visible ? 1 : 0},
                            {QStringLiteral(":SETUNIT"), c.unit}},
                           e))
                return false;
        }
        return true;
    }, error);
}

// A title row is found by tag, table and field, not by grid. Changing a title here therefore
// changes it for every grid linked to the same row; only the FIELDSUB links belong to this grid
// alone.
bool SaveTitles(const QString& formName, const QString& gridName, const QString& tag,
                const std::vector<TGridTitleEdit>& titles, QString* error)
{
    ForgetLayouts();
    TDatabase* db = MainDb(error);
    return db && db->RunInTransaction([&](QString* e) {
        // A window or grid name too long for FIELDSUB keeps its titles in SETFIELD alone.
        const bool linkFits = formName.size() <= kNameWidth && gridName.size() <= kNameWidth;
        const TParams gridParams{{QStringLiteral(":FORMNAME"), formName}, {QStringLiteral(":GRIDNAME"), gridName}};
        // All links of the grid go first and are written again one by one below, so a title that
        // is no longer in the list loses its link but keeps its SETFIELD row.
        if (!db->Exec(QStringLiteral("DELETE FROM FIELDSUB WHERE USESFORMNAME = :FORMNAME AND USESGRIDNAME = :GRIDNAME"),
                      gridParams, e))
            return false;
        for (const TGridTitleEdit& t : titles) {
            // A title row that could not hold its names could never be found again.
            if (t.table.isEmpty() || t.field.isEmpty() || t.table.size() > kNameWidth
                || tag.size() + t.field.size() > kNameWidth)
                continue;
            // Shared by the update and the insert, which each add their own :IINDEX to a copy.
            // Titles are cut to 30 characters to fit their columns.
            const TParams values{{QStringLiteral(":ATABLENAME"), t.table},
                                 {QStringLiteral(":AFIELDNAME"), tag + t.field},
                                 {QStringLiteral(":AFIELDLABEL"), NotNull(t.native.left(kTitleWidth))},
                                 {QStringLiteral(":ADISPLABEL"), NotNull(t.display.left(kTitleWidth))}};
            // Despite its name this receives the error text of the lookup; whether a row was found
            // is told by index.
            QString found;
            int index = FindSetFieldIndex(*db, tag, t.table, t.field, &found);
            if (!found.isEmpty()) return TDatabase::Fail(e, found);
            if (index >= 0) {
                TParams p = values;
                p.emplace_back(QStringLiteral(":IINDEX"), index);
                // Matching on the key alone updates the row, or writes it again under the same key
                // if it has gone since the lookup.
                if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME, "
                                             "AFIELDLABEL, ADISPLABEL) VALUES (:IINDEX, :ATABLENAME, :AFIELDNAME, "
                                             ":AFIELDLABEL, :ADISPLABEL) MATCHING (IINDEX)"),
                              p, e))
                    return false;
            } else {
                // A new title row takes the next key; one another workstation took
                // meanwhile fails as a duplicate and the next one is tried.
                bool inserted = false;
                for (int attempt = 0; attempt < kMaxKeyRetries && !inserted; ++attempt) {
                    index = TDatabase::Int(
                        db->Scalar(QStringLiteral("SELECT COALESCE(MAX(IINDEX), 0) + 1 FROM SETFIELD"), {}, e, 1), 1);
                    // A new copy for each attempt, since adding to values itself would pile up
                    // several :IINDEX entries.
                    TParams p = values;
                    p.emplace_back(QStringLiteral(":IINDEX"), index);
                    inserted = db->Exec(QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME, "
                                                       "AFIELDLABEL, ADISPLABEL) VALUES (:IINDEX, :ATABLENAME, "
                                                       ":AFIELDNAME, :AFIELDLABEL, :ADISPLABEL)"),
                                        p, e);
                    // Only a duplicate key is worth another try; any other error would come back
                    // the same way.
                    if (!inserted && db->LastErrorKind() != TDbErrorKind::DuplicateKey) return false;
                }
                if (!inserted) return false;
            }
            if (!linkFits) continue;
            // index is now the key of the row found or of the one just inserted, which is why the
            // title must be written before its link.
            TParams link = gridParams;
            link.emplace_back(QStringLiteral(":SEQ"), t.sequence);
            link.emplace_back(QStringLiteral(":SFINDEX"), index);
            if (!db->Exec(QStringLiteral("INSERT INTO FIELDSUB (\"SEQUENCE\", USESFORMNAME, USESGRIDNAME, SFINDEX) "
                                         "VALUES (:SEQ, :FORMNAME, :GRIDNAME, :SFINDEX)"),
                          link, e))
                return false;
        }
        return true;
    }, error);
}

// Clears the settings store first and goes on to the titles only if that succeeded. These are two
// databases with a transaction each, so a failure in the second does not bring back what the first
// removed.
bool ResetGrid(const QString& formName, const QString& gridKey, const QString& gridName, QString* error)
{
    ForgetLayouts();
    TDatabase* reg = Settings(error);
    const bool settings = reg && reg->RunInTransaction([&](QString* e) {
        // The INIFILE rows are looked up by window, not by grid, so this drops the entries stored
        // under the window's name for all its grids.
        return reg->Exec(QStringLiteral("DELETE FROM GRIDCONF WHERE GRIDNAME = :GRIDNAME"),
                         {{QStringLiteral(":GRIDNAME"), gridKey}}, e)
               && reg->Exec(QStringLiteral("DELETE FROM INIFILE WHERE UPPER(IFKEY) = :IFKEY"),
                            {{QStringLiteral(":IFKEY"), formName.toUpper()}}, e);
    }, error);
    if (!settings) return false;
    TDatabase* db = MainDb(error);
    const TParams grid{{QStringLiteral(":FORMNAME"), formName}, {QStringLiteral(":GRIDNAME"), gridName}};
    return db && db->RunInTransaction([&](QString* e) {
        // The update must come before the delete, because it finds the title rows through the
        // links that the delete removes. It puts the native title back as the displayed one.
        return db->Exec(QStringLiteral("UPDATE SETFIELD SET ADISPLABEL = AFIELDLABEL WHERE IINDEX IN "
                                       "(SELECT SFINDEX FROM FIELDSUB WHERE USESFORMNAME = :FORMNAME "
                                       "AND USESGRIDNAME = :GRIDNAME)"),
                        grid, e)
               && db->Exec(QStringLiteral("DELETE FROM FIELDSUB WHERE USESFORMNAME = :FORMNAME AND USESGRIDNAME = :GRIDNAME"),
                           grid, e);
    }, error);
}

// The layouts of all grids are dropped in any case; the titles of the given tag are rebuilt only
// when allTitles is set.
bool ResetAllGrids(const QString& tag, bool allTitles, QString* error)
{
    ForgetLayouts();
    TDatabase* reg = Settings(error);
    const bool settings = reg && reg->RunInTransaction([&](QString* e) {
        // Only keys that begin with FORM, in any case, are removed; other INIFILE entries stay.
        return reg->Exec(QStringLiteral("DELETE FROM GRIDCONF"), {}, e)
               && reg->Exec(QStringLiteral("DELETE FROM INIFILE WHERE UPPER(IFKEY) STARTING WITH 'FORM'"), {}, e);
    }, error);
    // Ends here with false if the settings could not be cleared, or with true if the titles are to
    // be left alone.
    if (!settings || !allTitles) return settings;
    TDatabase* db = MainDb(error);
    return db && db->RunInTransaction([&](QString* e) { return ResetAllTitles(*db, tag, e); }, error);
}

}
