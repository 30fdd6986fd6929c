/*
 * Brings the main database to the current layout when the program starts. DataOpenClose hands one
 * TSchemaWork a script runner; Run reads the table list, then creates the whole layout or lets
 * RunPass add missing groups and upgrade old tables, and afterwards fills in default rows and kept
 * tables. Its methods share one connection, the table list and the last error text. Layout changes
 * go through Ddl, which commits open row work first, so the order of Dml, Ddl and Reconnect
 * decides what survives an interruption. EnsureMainDatabase only makes the database file and has
 * to come before this work on a new local installation.
 */
#include "core/MySchema.h"

#include "core/db/Database.h"
#include "core/db/KeptTables.h"
#include "core/db/SchemaTables.h"
#include "core/db/ScriptRunner.h"
#include "core/StartSteps.h"
#include "core/UnitMy.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace {

// Holds a column's values while ChangeFieldType replaces the column. Finding it in the catalogue
// at a later start means that a retype was cut off, so the name must not be used for a real
// column.
const QString kTempColumn = QStringLiteral("TEMPFLD");

// One check of the upgrade chain: when the table lacks the column (or, with
// no column, the table is missing) the action brings that part of the layout
// up to date.
struct TUpgradeStep
{
    QString table;
    QString column;
    // Returns false to stop the chain; the helpers it calls leave the reason in m_error.
    std::function<bool()> action;
};

// The work of one DataOpenClose call. Table and column names reach statement
// text only from the schema description and the catalogue.
class TSchemaWork
{
public:
    explicit TSchemaWork(TScriptRunner& runner) : m_db(runner.Database()), m_run(runner) {}

    bool Run(QString* error);

private:
    // Failed means that the administrator's grant may help, so Run grants the right and makes a
    // second pass. Fatal ends the work without that retry.
    enum class TPass { Ok, Failed, Fatal };

    TPass RunPass();
    TPass CreateGroup(int group);
    bool GrantCreateTable();

    bool ReadTableList();
    bool InList(const QString& table) const;
    bool TableOrFieldExists(const QString& table, const QString& column);
    bool ColumnExists(const QString& table, const QString& column);
    QStringList ListUserIndexes();

    bool CreateSchemaTables(int group);
    bool CreateSchemaIndexes(int group);
    bool InsertDefaultRows(int group);
    bool DefaultRowExists(const QString& table);

    bool UpgradeChain();
    std::vector<TUpgradeStep> UpgradeSteps();
    bool FillAllSetFields();
    bool FillSetField(const QString& table);
    bool FindSetFieldIndex(const QString& table, const QString& column, bool* found);
    bool ChangeFieldType(const QString& table, const QString& column, int length);
    bool AddVolumeWeightColumns(const QString& table, bool adding);
    bool CopyDueDates(const QString& header, const QString& lines);
    bool MoveDuplicateChargePayments();
    bool DeleteDuplicateCharges();
    bool ConstraintExists(const QString& table, const QString& name);
    // One charge per source document: the oldest stays, and the payments of
    // the others move to it before they go.
    bool OneChargePerDocument();
    bool RenewStockKey();
    bool CreateTable(const QString& name);
    bool CreateKeptTables();

    bool Connect();
    // Schema changes run alone and are committed at once, after what came before.
    bool Ddl(const QString& sql);
    bool AddColumns(const QString& table, const QStringList& definitions);
    // Row work joins the open transaction, starting one when needed.
    bool Dml(const QString& sql, const TParams& params = {});
    bool CommitWork();
    bool Reconnect();
    bool Fail(const QString& message);

    TDatabase& m_db;
    TScriptRunner& m_run;
    // The table names as last read by ReadTableList. CreateTable appends to the list, but Ddl
    // alone does not, so code that creates tables another way must read it again before relying on
    // InList.
    QStringList m_tables;
    // Shared by the methods as the last error text. Several helpers return a plain value and
    // report a failure only here, so their callers clear it before the call and test it
    // afterwards.
    QString m_error;
};

bool TSchemaWork::Fail(const QString& message)
{
    m_error = message;
    return false;
}

bool TSchemaWork::Connect()
{
    return m_db.Connected() || m_db.Connect(&m_error);
}

bool TSchemaWork::CommitWork()
{
    // Without an open transaction there is nothing to commit and that counts as success, so
    // callers need not know whether row work is pending.
    return !m_db.InTransaction() || m_db.Commit(&m_error);
}

bool TSchemaWork::Reconnect()
{
    // Pending work is committed before the connection is dropped, as it would otherwise be lost.
    // The steps use this between adding columns and filling them, so that the fill runs on a
    // connection opened after the layout change was committed.
    if (!CommitWork()) return false;
    m_db.Disconnect();
    return Connect();
}

bool TSchemaWork::Ddl(const QString& sql)
{
    // Committing here makes earlier row work permanent even if the statement below fails. A step
    // that must not lose values relies on this: its copied rows are stored before the old column
    // is dropped.
    if (!Connect() || !CommitWork()) return false;
    return m_run.ExecuteStatement(sql, &m_error);
}

bool TSchemaWork::AddColumns(const QString& table, const QStringList& definitions)
{
    // The definitions go into a single statement, so they are added together or not at all. Two
    // definitions A and B for table T give "ALTER TABLE T ADD A, ADD B".
    QStringList adds;
    for (const QString& d : definitions) adds << QStringLiteral("ADD ") + d;
    return Ddl(QStringLiteral("ALTER TABLE %1 %2").arg(table, adds.join(QStringLiteral(", "))));
}

bool TSchemaWork::Dml(const QString& sql, const TParams& params)
{
    if (!Connect()) return false;
    // The transaction stays open after the statement. It ends with the next Ddl, Reconnect or
    // CommitWork, or with the rollback in Run or RunPass when the work fails.
    if (!m_db.InTransaction() && !m_db.StartTransaction(&m_error)) return false;
    return m_db.Exec(sql, params, &m_error);
}

// ---------------------------------------------------------------- lists

bool TSchemaWork::ReadTableList()
{
    if (!Connect()) return false;
    // Success is judged by m_error being empty, so a message left from an earlier call has to go
    // first.
    m_error.clear();
    m_tables = m_db.Tables(&m_error);
    return m_error.isEmpty();
}

bool TSchemaWork::InList(const QString& table) const
{
    const QString t = table.toUpper();
    // A table may be listed with quotes around its name, so both spellings are tried.
    return m_tables.contains(t) || m_tables.contains(QLatin1Char('"') + t + QLatin1Char('"'));
}

bool TSchemaWork::ColumnExists(const QString& table, const QString& column)
{
    // A failed query also answers false, because its default is 0. Only m_error, cleared here,
    // tells "missing" from "could not look", so a caller has to test it before it adds a column.
    m_error.clear();
    const QVariant n = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                  "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
                                   {{QStringLiteral(":T"), table.toUpper()}, {QStringLiteral(":C"), column.toUpper()}},
                                   &m_error, 0);
    return TDatabase::Int(n) > 0;
}

bool TSchemaWork::TableOrFieldExists(const QString& table, const QString& column)
{
    // The table is looked up in the list held in memory; the catalogue is asked only for a column.
    // With an empty column the answer is about the table alone.
    if (!InList(table)) return false;
    if (column.isEmpty()) return true;
    return ColumnExists(table, column);
}

QStringList TSchemaWork::ListUserIndexes()
{
    QStringList names;
    QSqlQuery q = m_db.NewQuery();
    // On an error the list comes back empty, which looks like a database without indexes.
    // CreateSchemaIndexes therefore tests m_error before it creates anything.
    if (!m_db.Exec(q, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"), {}, &m_error)) return names;
    while (q.next()) {
        const QString name = TDatabase::Text(q.value(0)).toUpper();
        // Names with these two beginnings are given by the database itself and cannot match an
        // index of the layout.
        if (!name.startsWith(QLatin1String("RDB$INDEX")) && !name.startsWith(QLatin1String("RDB$PRIMARY")))
            names << name;
    }
    return names;
}

// ---------------------------------------------------------------- creation

bool TSchemaWork::CreateSchemaTables(int group)
{
    if (!Connect()) return false;
    for (const TSchemaTable& t : TSchemaTables::Tables()) {
        // Group 0 stands for the whole layout. The other numbers limit the work to one group, as
        // the passes do when only that group's key table is missing.
        if (group != 0 && t.group != group) continue;
        // Tables already there are skipped, so a creation that was cut off continues with the
        // missing ones on the next run. The name is compared in the catalogue's form, which
        // CatalogName supplies.
        if (InList(TSchemaTables::CatalogName(t.name))) continue;
        if (!Ddl(TSchemaTables::CreateTableSql(t))) return false;
        TStartSteps::Reached("table");
    }
    return true;
}

bool TSchemaWork::CreateSchemaIndexes(int group)
{
    if (!Connect()) return false;
    m_error.clear();
    // Read once, before the loop, and not extended while indexes are made. A main index created in
    // this run is therefore not in the list and its companion still follows, whereas a main index
    // that was there beforehand keeps its companion from being added.
    const QStringList existing = ListUserIndexes();
    if (!m_error.isEmpty()) return false;
    for (const TSchemaIndex& ix : TSchemaTables::Indexes()) {
        if (group != 0 && ix.group != group) continue;
        const QString name = QString::fromLatin1(ix.name).toUpper();
        if (existing.contains(name)) continue;
        // A companion index comes only with the index it belongs to.
        if (*ix.withIndex && existing.contains(QString::fromLatin1(ix.withIndex).toUpper())) continue;
        if (!Ddl(TSchemaTables::CreateIndexSql(ix))) return false;
    }
    return true;
}

bool TSchemaWork::DefaultRowExists(const QString& table)
{
    // table is one of the fixed names below, never outside text.
    const QVariant n = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(table),
                                   {{QStringLiteral(":CODE"), QStringLiteral("0")}}, &m_error, -1);
    // A failed count gives -1 and so reads as "exists", which keeps a row from being inserted on a
    // guess. InsertDefaultRows finds the failure through m_error.
    return TDatabase::Int(n, -1) != 0;
}

// One row for CODESET: the fields go unchanged into CODENAME, DIGITCODE and PRESTRING. CODENAME is
// the key the insert matches on, so a number listed twice would leave only its later rule.
struct TDefaultRule
{
    int codeName;
    int digits;
    const char* prefix;
};

// Code rules of a new database, written in this order.
const TDefaultRule kDefaultRules[] = {
    {1, 5, "PT"},        {2, 5, "C"},         {3, 5, "YYMMDD"},    {4, 5, "YYMMDD"},    {5, 5, "YYMMDD"},
    {6, 5, "YYMMDD"},    {7, 5, "YYMMDD"},    {8, 5, "YYMMDD"},    {9, 5, "YYMMDD"},    {10, 5, "YYMMDD"},
    {11, 5, "YYMMDD"},   {30, 5, "YYYYMMDD"}, {31, 5, "EQ"},       {32, 5, "YYYYMMDD"}, {33, 5, "YYYYMMDD"},
    {34, 5, "V"},        {35, 5, "YYYYMMDD"}, {36, 5, "YYYYMMDD"}, {21, 4, "YYYYMMDD"},
};

// Qt binds a null QString as SQL NULL but an empty one as text. User and default name may be unset
// at this point, and a NOT NULL column such as PROJECT.WRITER in the upgrade chain would refuse
// NULL.
QString TextOrEmpty(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

bool TSchemaWork::InsertDefaultRows(int group)
{
    // The default rows belong to group 1. For another group there is nothing to insert and that is
    // a success; group 0 includes them.
    if (group != 0 && group != 1) return true;
    if (!Connect() || !CommitWork()) return false;
    // All default rows share this transaction and are committed together at the end, so an error
    // leaves none of them behind. Earlier work was committed above and is not drawn into it.
    TDatabase::TTransaction tx(m_db);
    if (!tx.Started()) return Fail(tx.Error());
    const QString user = TextOrEmpty(My->curUserID);
    const QString defaultName = TextOrEmpty(My->DefaultStr);
    const QDate today = QDate::currentDate();

    m_error.clear();
    // Each default row is recognised by CODE "0" alone, so a user's changes to its other columns
    // are kept. The permission text is 81 times F, and F is 15 = 1 + 2 + 4 + 8: read, write,
    // delete and output in every cell.
    if (!DefaultRowExists(QStringLiteral("STAFF"))) {
        if (!m_error.isEmpty()) return false;
        // The built-in administrator starts with every right and the
        // installation's default password.
        if (!m_db.Exec(QStringLiteral("INSERT INTO STAFF (CODE, NAME, PASSWORD, PERMISSION) "
                                      "VALUES (:CODE, :NAME, :PASSWORD, :PERMISSION)"),
                       {{QStringLiteral(":CODE"), QStringLiteral("0")},
                        {QStringLiteral(":NAME"), user},
                        {QStringLiteral(":PASSWORD"), TMy::MD5String(My->secrets.defaultAdminPassword)},
                        {QStringLiteral(":PERMISSION"), QString(TMyRights::AuthCellCount, QLatin1Char('F'))}},
                       &m_error))
            return false;
    }
    if (!DefaultRowExists(QStringLiteral("LOCATION"))) {
        if (!m_error.isEmpty()) return false;
        if (!m_db.Exec(QStringLiteral("INSERT INTO LOCATION (CODE, NAME, LOCATIONTYPE) VALUES (:CODE, :NAME, 0)"),
                       {{QStringLiteral(":CODE"), QStringLiteral("0")}, {QStringLiteral(":NAME"), defaultName}},
                       &m_error))
            return false;
    }
    if (!DefaultRowExists(QStringLiteral("PROJECT"))) {
        if (!m_error.isEmpty()) return false;
        // The default project runs for 600 months, which is 50 years: created on 1 March 2024, it
        // ends on 1 March 2074.
        if (!m_db.Exec(QStringLiteral("INSERT INTO PROJECT (CODE, NAME, STARTDAY, ENDDAY, STATUS, WRITER) "
                                      "VALUES (:CODE, :NAME, :STARTDAY, :ENDDAY, 1, :WRITER)"),
                       {{QStringLiteral(":CODE"), QStringLiteral("0")},
                        {QStringLiteral(":NAME"), defaultName},
                        {QStringLiteral(":STARTDAY"), today},
                        {QStringLiteral(":ENDDAY"), today.addMonths(600)},
                        {QStringLiteral(":WRITER"), user}},
                       &m_error))
            return false;
    }
    if (!DefaultRowExists(QStringLiteral("CUSTOMER"))) {
        if (!m_error.isEmpty()) return false;
        if (!m_db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, WRITER) "
                                      "VALUES (:CODE, 30, :NAME, :WRITER)"),
                       {{QStringLiteral(":CODE"), QStringLiteral("0")},
                        {QStringLiteral(":NAME"), QStringLiteral("Our Info")},
                        {QStringLiteral(":WRITER"), QStringLiteral("System")}},
                       &m_error))
            return false;
    }
    // A failed count skips its insert, so the error is still pending here when no later block has
    // caught it. Without this test the remaining rows would be committed as if the checks had
    // worked.
    if (!m_error.isEmpty()) return false;

    // Rules the users changed, or removed in part, are theirs: the defaults
    // go only into an empty rule table.
    const QVariant rules = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CODESET"), {}, &m_error, -1);
    // -1 marks a failed count. It must not be taken for an empty table, or the defaults could
    // replace rules the users have set.
    if (TDatabase::Int(rules, -1) < 0) return false;
    if (TDatabase::Int(rules) == 0) {
        for (const TDefaultRule& r : kDefaultRules) {
            if (!m_db.Exec(QStringLiteral("UPDATE OR INSERT INTO CODESET (CODENAME, DIGITCODE, PRESTRING, POSTSTRING, AUTOINPUT) "
                                          "VALUES (:CODENAME, :DIGITCODE, :PRESTRING, :POSTSTRING, 1) MATCHING (CODENAME)"),
                           {{QStringLiteral(":CODENAME"), r.codeName},
                            {QStringLiteral(":DIGITCODE"), r.digits},
                            {QStringLiteral(":PRESTRING"), QString::fromLatin1(r.prefix)},
                            {QStringLiteral(":POSTSTRING"), QString()}},
                           &m_error))
                return false;
        }
    }
    TStartSteps::Reached("default rows");
    return tx.Commit(&m_error);
}

TSchemaWork::TPass TSchemaWork::CreateGroup(int group)
{
    // Only a failure to create tables is answered with Failed, since that is what a missing right
    // causes and the grant can cure. Failing indexes or default rows are Fatal because CREATE
    // TABLE rights would not help them.
    if (!CreateSchemaTables(group)) return TPass::Failed;
    if (!CreateSchemaIndexes(group) || !InsertDefaultRows(group)) return TPass::Fatal;
    // The next checks see what this group added.
    return ReadTableList() ? TPass::Ok : TPass::Fatal;
}

// ---------------------------------------------------------------- passes

bool TSchemaWork::GrantCreateTable()
{
    // The one right the program's user lacks on a database someone else
    // created; only the database administrator can give it.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const QString programUser = My->secrets.mainUser;
    // A user name cannot be bound as a parameter in GRANT and has to be written into the
    // statement. The pattern admits only a letter followed by letters, digits, _ or $, so the name
    // cannot carry further statement text.
    if (!plainName.match(programUser).hasMatch())
        return Fail(QStringLiteral("The program's database user name is not a plain name; no right was granted to it."));
    // Host and database are read before the parameters change, as they are needed twice: for the
    // administrator's login and for the way back to the program's user.
    const QString host = m_db.Host();
    const QString database = m_db.DatabaseName();
    m_db.Disconnect();
    m_db.SetParams(host, database, My->secrets.adminUser, My->secrets.adminPassword);
    const bool ok = m_db.Connect(&m_error)
                    && m_run.ExecuteStatement(QStringLiteral("GRANT CREATE TABLE TO USER %1").arg(programUser), &m_error);
    // This part runs whether or not the grant worked, so the administrator's login never stays set
    // for the later work. The connection is left closed; the next pass opens it again through
    // ReadTableList.
    m_db.Disconnect();
    m_db.SetParams(host, database, My->secrets.mainUser, My->secrets.mainPassword);
    return ok;
}

TSchemaWork::TPass TSchemaWork::RunPass()
{
    if (!ReadTableList()) return TPass::Failed;
    for (int g = 1; g <= TSchemaTables::GroupCount; ++g) {
        // One key table stands for its whole group. While it exists the group is taken as created,
        // and its later changes are left to the upgrade chain and the index check below.
        if (InList(TSchemaTables::KeyTable(g))) continue;
        const TPass p = CreateGroup(g);
        if (p != TPass::Ok) return p;
    }
    // The last step of the chain creates PKGSITEMS, so its presence means that the chain has
    // nothing left to do. A step added after it would not be reached on databases that already
    // have this table.
    if (!InList(QStringLiteral("PKGSITEMS")) && !UpgradeChain()) {
        // The message of the failed step is set aside and put back after the rollback, as it is
        // the one Run reports.
        const QString error = m_error;
        m_db.Rollback();
        m_error = error;
        return TPass::Failed;
    }
    // Indexes added to the layout later come to databases made before them.
    if (!CreateSchemaIndexes(0)) return TPass::Failed;
    return TPass::Ok;
}

bool TSchemaWork::Run(QString* error)
{
    // Without a table list nothing can be decided, not even whether the database is new, so the
    // work ends here without a grant or a retry.
    if (!ReadTableList()) {
        m_db.Disconnect();
        return TDatabase::Fail(error, m_error);
    }
    // This value stays when the tables of an empty database cannot be created, which leads to the
    // grant and the second try below.
    TPass pass = TPass::Failed;
    if (m_tables.isEmpty()) {
        // A new, empty database gets the whole layout at once.
        if (CreateSchemaTables(0))
            pass = (CreateSchemaIndexes(0) && InsertDefaultRows(0)) ? TPass::Ok : TPass::Fatal;
    } else {
        pass = RunPass();
    }
    if (pass == TPass::Failed) {
        // The program's user may lack the right to create tables on a database
        // it does not own: the administrator grants it, and everything is tried once more.
        const QString firstError = m_error;
        // The second try uses RunPass even for a database that was empty: each group whose key
        // table is missing is created there, and tables made by the first try are skipped.
        if (GrantCreateTable()) pass = RunPass();
        // When the second try fails as well, both messages are reported, the first one on top,
        // because the later one may only tell that the grant was impossible. A Fatal second pass
        // keeps its own message.
        if (pass == TPass::Failed) m_error = m_error.isEmpty() ? firstError : firstError + QLatin1Char('\n') + m_error;
    }
    // The default rows come back on every start where they are missing: a
    // database without its administrator, location, project, own company or
    // code rules is never used as it is.
    if (pass == TPass::Ok && !InsertDefaultRows(0)) pass = TPass::Fatal;
    // The kept tables come last: their triggers and fills read the records.
    if (pass == TPass::Ok && !CreateKeptTables()) pass = TPass::Fatal;
    // After a failure the open work is undone before the connection closes. The connection is
    // closed on success too, so the caller has to connect again for its own work.
    const bool ok = pass == TPass::Ok;
    if (!ok) m_db.Rollback();
    m_db.Disconnect();
    return ok || TDatabase::Fail(error, m_error);
}

bool TSchemaWork::CreateKeptTables()
{
    // The table list the pass read (and each created group renewed) tells
    // which kept tables are there: nothing else makes them.
    if (!CommitWork()) return false;
    // m_tables must be current here. A kept table missing from the list would be created a second
    // time, and one listed wrongly would not be created.
    if (!TKeptTables::CreateMissing(m_run, m_tables, TKeptTables::Tables(), &m_error)) return false;
    TStartSteps::Reached("kept tables");
    return true;
}

// ---------------------------------------------------------------- upgrades

bool TSchemaWork::CreateTable(const QString& name)
{
    // An unknown name gives no layout and stops the step with a message, instead of sending an
    // empty statement.
    const TSchemaTable* t = TSchemaTables::FindTable(name);
    if (!t) return Fail(QStringLiteral("No layout is known for the table %1.").arg(name));
    if (!Ddl(TSchemaTables::CreateTableSql(*t))) return false;
    // The list held in memory does not notice the new table by itself. Adding it lets the
    // following checks find it without another read.
    m_tables << name.toUpper();
    return true;
}

// Charges of one source document: the same charge type and document code.
// The unique key counts a missing value as equal to another missing one,
// unless both are missing, so duplicates are found the same way.
const char* const kSameDocument =
    "K.PSTYPE IS NOT DISTINCT FROM A.PSTYPE AND K.SOURCECODE IS NOT DISTINCT FROM A.SOURCECODE "
    "AND NOT (A.PSTYPE IS NULL AND A.SOURCECODE IS NULL)";

// With charges 4, 9 and 15 for one document, payments pointing at 9 or 15 are set to 4. Payments
// of 4 are left alone, since no charge of the group has a smaller IINDEX.
bool TSchemaWork::MoveDuplicateChargePayments()
{
    // Payments of a charge that is about to go follow the charge that stays,
    // the oldest one of the same source document.
    return Dml(QStringLiteral("UPDATE DEPOSIT D SET D.ACCIINDEX = "
                              "(SELECT MIN(K.IINDEX) FROM ACCOUNT A JOIN ACCOUNT K ON %1 WHERE A.IINDEX = D.ACCIINDEX) "
                              "WHERE EXISTS (SELECT 1 FROM ACCOUNT A JOIN ACCOUNT K ON %1 AND K.IINDEX < A.IINDEX "
                              "WHERE A.IINDEX = D.ACCIINDEX)")
                   .arg(QLatin1String(kSameDocument)));
}

// Deletes the charges 9 and 15 of such a group and keeps 4. It has to run after the payments were
// moved; in the other order they would point at charges that are gone, and the join could no
// longer find their group.
bool TSchemaWork::DeleteDuplicateCharges()
{
    return Dml(QStringLiteral("DELETE FROM ACCOUNT A WHERE EXISTS "
                              "(SELECT 1 FROM ACCOUNT K WHERE %1 AND K.IINDEX < A.IINDEX)")
                   .arg(QLatin1String(kSameDocument)));
}

bool TSchemaWork::ConstraintExists(const QString& table, const QString& name)
{
    // Like ColumnExists this answers false on an error, so m_error is cleared here and
    // OneChargePerDocument tests it before adding the key.
    m_error.clear();
    const QVariant n = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                                  "WHERE RDB$RELATION_NAME = :T AND RDB$CONSTRAINT_NAME = :C"),
                                   {{QStringLiteral(":T"), table.toUpper()}, {QStringLiteral(":C"), name.toUpper()}},
                                   &m_error, 0);
    return TDatabase::Int(n) > 0;
}

bool TSchemaWork::OneChargePerDocument()
{
    // The column the step is recognised by comes last: a step cut off by an
    // error is done again on the next start.
    if (!MoveDuplicateChargePayments() || !DeleteDuplicateCharges() || !Reconnect()) return false;
    // A former run may have laid the key and failed afterwards. Adding it again would be an error,
    // so the catalogue is asked first. The duplicates must be gone by now, because the database
    // refuses a unique key over rows that break it.
    const bool hasKey = ConstraintExists(QStringLiteral("ACCOUNT"), QStringLiteral("UK_ACCOUNT"));
    if (!m_error.isEmpty()) return false;
    if (!hasKey && !Ddl(QStringLiteral("ALTER TABLE ACCOUNT ADD CONSTRAINT UK_ACCOUNT UNIQUE (PSTYPE, SOURCECODE)")))
        return false;
    return AddColumns(QStringLiteral("SERIALINFO"), {QStringLiteral("LOTNO VARCHAR(40)")});
}

bool TSchemaWork::RenewStockKey()
{
    // The stock key gains the internal flag: the old constraint goes in a
    // transaction of its own before the new one is laid.
    if (!Reconnect()) return false;
    // ISINTERNAL has to exist before the new key can name it. The chain adds that column to STOCK
    // in the PODETAIL step, which comes before the step that calls this method.
    if (!Ddl(QStringLiteral("ALTER TABLE STOCK DROP CONSTRAINT UK_STOCK"))) return false;
    if (!Reconnect()) return false;
    return Ddl(QStringLiteral("ALTER TABLE STOCK ADD CONSTRAINT UK_STOCK UNIQUE "
                              "(ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, SUBCLASS, UNIT)"));
}

// Replaces a column by a VARCHAR of the given length: add a temporary column, copy, drop the old
// column, rename. Each stage is committed before the next, and the catalogue shows how far a
// former run came. Both columns present means the old one still counts; only the temporary one
// present means just the rename is left.
bool TSchemaWork::ChangeFieldType(const QString& table, const QString& column, int length)
{
    const bool hasColumn = ColumnExists(table, column);
    const bool hasTemp = ColumnExists(table, kTempColumn);
    // One test covers both lookups only when the second did not clear a message of the first, so
    // the results are used no further once an error is seen.
    if (!m_error.isEmpty()) return false;
    // A retype cut off after the old column was dropped: its values wait in
    // the temporary column and only need their name back.
    if (!hasColumn && hasTemp)
        return Ddl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(table, kTempColumn, column));
    // Neither column is there, so there are no values to carry over and nothing to change.
    if (!hasColumn) return true;
    // A column that already has the wanted length is left alone, which makes a repeated call
    // harmless. STAFF.PERMISSION at 81 returns here.
    if (m_db.ColumnLength(table, column) == length) return true;
    // Cut off before the drop: the old column still holds every value.
    if (hasTemp && !Ddl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, kTempColumn))) return false;
    if (!AddColumns(table, {QStringLiteral("%1 VARCHAR(%2)").arg(kTempColumn).arg(length)})) return false;
    // The new column is used from a fresh connection, after the change that added it was
    // committed.
    if (!Reconnect()) return false;
    if (!Dml(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, kTempColumn, column))) return false;
    // Ddl commits the copied values before it runs the drop. That order protects the data: if the
    // old column went first, an interruption could leave the temporary column without its values.
    if (!Ddl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column))) return false;
    return Ddl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(table, kTempColumn, column));
}

bool TSchemaWork::AddVolumeWeightColumns(const QString& table, bool adding)
{
    // The same method serves two rounds. With adding it lays the columns, without it fills them
    // from the items; the caller reconnects in between, so both rounds must be run for the same
    // tables.
    if (adding) {
        QStringList defs;
        if (table == QLatin1String("MATERIALS"))
            defs << QStringLiteral("CANCELVOLUME DOUBLE PRECISION DEFAULT 0.0 NOT NULL")
                 << QStringLiteral("CANCELWEIGHT DOUBLE PRECISION DEFAULT 0.0 NOT NULL");
        // An earlier step of the chain normally adds CANCELQTY. It is added here only if missing,
        // because one column that already exists would make the whole ALTER TABLE fail.
        if (table == QLatin1String("STOCKBYBOM") && !TableOrFieldExists(table, QStringLiteral("CANCELQTY")))
            defs << QStringLiteral("CANCELQTY DOUBLE PRECISION DEFAULT 0 NOT NULL");
        defs << QStringLiteral("VOLUME FLOAT DEFAULT 0 NOT NULL") << QStringLiteral("VOLUMEUNIT VARCHAR(100)")
             << QStringLiteral("WEIGHT FLOAT DEFAULT 0 NOT NULL") << QStringLiteral("WEIGHTUNIT VARCHAR(100)");
        return AddColumns(table, defs);
    }
    // PARTLIST names its item in COMPONENTCODE, the other tables in ITEMCODE. A further table with
    // another column name needs its own case here.
    const QString itemColumn =
        table == QLatin1String("PARTLIST") ? QStringLiteral("COMPONENTCODE") : QStringLiteral("ITEMCODE");
    const QString item = QStringLiteral("FROM ITEM I WHERE I.CODE = L.%1").arg(itemColumn);
    // VOLUME and WEIGHT are NOT NULL, so COALESCE turns a missing item or an empty value into 0.
    // The unit columns allow NULL and take what the item has. A line whose item has volume 2.5
    // gets 2.5, one without an item gets 0.
    return Dml(QStringLiteral("UPDATE %1 L SET L.VOLUME = COALESCE((SELECT I.VOLUME %2), 0), "
                              "L.VOLUMEUNIT = (SELECT I.VOLUMEUNIT %2), "
                              "L.WEIGHT = COALESCE((SELECT I.WEIGHT %2), 0), "
                              "L.WEIGHTUNIT = (SELECT I.WEIGHTUNIT %2)")
                   .arg(table, item));
}

// Gives the lines the due date their header had, replacing the current date that the new columns
// received as default. The columns therefore have to exist before this is called.
bool TSchemaWork::CopyDueDates(const QString& header, const QString& lines)
{
    QString codeColumn;
    if (header == QLatin1String("PURCHASEORDER")) codeColumn = QStringLiteral("POCODE");
    else if (header == QLatin1String("SALESORDER")) codeColumn = QStringLiteral("SOCODE");
    else codeColumn = QStringLiteral("WOCODE");
    // The header is found through the line's code column. A line without a header gets NULL, which
    // the date columns accept.
    const QString due = QStringLiteral("(SELECT H.DUEDATE FROM %1 H WHERE H.CODE = L.%2)").arg(header, codeColumn);
    // Work order lines have two dates and both start with the header's due date: a header due on 5
    // May gives lines from 5 May to 5 May.
    if (header == QLatin1String("WORKORDER"))
        return Dml(QStringLiteral("UPDATE %1 L SET L.STARTDATE = %2, L.ENDDATE = %2").arg(lines, due));
    return Dml(QStringLiteral("UPDATE %1 L SET L.DUEDATE = %2").arg(lines, due));
}

// The steps are run in the order of this list, and some build on earlier ones, so a new step
// belongs at a place where the columns it uses already exist. Table and column only serve to
// recognise a finished step; the action may change several other tables as well.
std::vector<TUpgradeStep> TSchemaWork::UpgradeSteps()
{
    const QStringList volumeTables = {
        QStringLiteral("PRDETAIL"),    QStringLiteral("PODETAIL"),   QStringLiteral("PURCHASEDETAIL"),
        QStringLiteral("QUOTATIONDETAIL"), QStringLiteral("SODETAIL"), QStringLiteral("SALESDETAIL"),
        QStringLiteral("PARTLIST"),    QStringLiteral("PRODUCTS"),   QStringLiteral("MATERIALS"),
        QStringLiteral("WODETAIL"),    QStringLiteral("STOCKBYBOM")};
    // The returned action runs later, when this call is over. It therefore holds its own copy of
    // the definitions; the table pointer may be kept because the names given are string literals.
    auto add = [this](const char* table, QStringList defs) {
        return [this, table, defs]() { return AddColumns(QString::fromLatin1(table), defs); };
    };
    return {
        {QStringLiteral("PROJECT"), QStringLiteral("STARTDAY"),
         add("PROJECT", {QStringLiteral("STARTDAY DATE DEFAULT CURRENT_DATE NOT NULL"),
                         QStringLiteral("ENDDAY DATE DEFAULT CURRENT_DATE NOT NULL"),
                         QStringLiteral("STATUS SMALLINT DEFAULT 1 NOT NULL"),
                         QStringLiteral("WRITER VARCHAR(40) DEFAULT '' NOT NULL")})},
        {QStringLiteral("STOCKBYBOM"), QStringLiteral("CANCELQTY"),
         add("STOCKBYBOM", {QStringLiteral("CANCELQTY DOUBLE PRECISION DEFAULT 0 NOT NULL")})},
        {QStringLiteral("CUSTOMER"), QStringLiteral("HIPERLINK"),
         add("CUSTOMER", {QStringLiteral("HIPERLINK VARCHAR(255)")})},
        {QStringLiteral("SALES"), QStringLiteral("SHIPSTATUS"),
         add("SALES", {QStringLiteral("SHIPSTATUS SMALLINT DEFAULT 0")})},
        {QStringLiteral("DEPOSIT"), QStringLiteral("SUMUP"),
         [this]() {
             return AddColumns(QStringLiteral("DEPOSIT"), {QStringLiteral("SUMUP VARCHAR(200)")})
                    && ChangeFieldType(QStringLiteral("ACCSTATEMENT"), QStringLiteral("BASETYPE"), 50);
         }},
        {QStringLiteral("PRDETAIL"), QStringLiteral("VOLUME"),
         [this, volumeTables]() {
             // All columns are laid first and the values filled in a second loop, with one
             // reconnect between them, instead of a reconnect for each of the eleven tables.
             for (const QString& t : volumeTables) {
                 // SODETAIL may have these columns already; adding them again would be an error.
                 // The second loop still fills it.
                 if (t == QLatin1String("SODETAIL") && TableOrFieldExists(t, QStringLiteral("VOLUME"))) continue;
                 if (!AddVolumeWeightColumns(t, true)) return false;
             }
             if (!Reconnect()) return false;
             for (const QString& t : volumeTables)
                 if (!AddVolumeWeightColumns(t, false)) return false;
             return true;
         }},
        {QStringLiteral("PODETAIL"), QStringLiteral("DUEDATE"),
         [this]() {
             // LINENO stands for this whole group of columns, including ISINTERNAL of STOCK, which
             // the later renewal of the stock key needs.
             if (!TableOrFieldExists(QStringLiteral("LOCATETRANDETAIL"), QStringLiteral("LINENO"))) {
                 if (!AddColumns(QStringLiteral("STOCK"), {QStringLiteral("ISINTERNAL INTEGER DEFAULT 0 NOT NULL")}))
                     return false;
                 // The mixed case is harmless: Firebird folds names without quotes to upper case,
                 // so this is LOCATETRANDETAIL.
                 if (!AddColumns(QStringLiteral("LocateTranDetail"),
                                 {QStringLiteral("LINENO INTEGER DEFAULT 0 NOT NULL"),
                                  QStringLiteral("CANCELQTY DOUBLE PRECISION DEFAULT 0.0 NOT NULL"),
                                  QStringLiteral("VOLUME FLOAT DEFAULT 0 NOT NULL"), QStringLiteral("VOLUMEUNIT VARCHAR(100)"),
                                  QStringLiteral("WEIGHT FLOAT DEFAULT 0 NOT NULL"), QStringLiteral("WEIGHTUNIT VARCHAR(100)")}))
                     return false;
             }
             // The && chain fixes the order: the date columns for all three tables, then the
             // reconnect, then the dates copied from the headers. The first failure stops the
             // rest.
             return AddColumns(QStringLiteral("PODetail"), {QStringLiteral("DUEDATE DATE DEFAULT CURRENT_DATE")})
                    && AddColumns(QStringLiteral("SODetail"), {QStringLiteral("DUEDATE DATE DEFAULT CURRENT_DATE")})
                    && AddColumns(QStringLiteral("WODetail"), {QStringLiteral("STARTDATE DATE DEFAULT CURRENT_DATE"),
                                                               QStringLiteral("ENDDATE DATE DEFAULT CURRENT_DATE")})
                    && Reconnect()
                    && CopyDueDates(QStringLiteral("PURCHASEORDER"), QStringLiteral("PODETAIL"))
                    && CopyDueDates(QStringLiteral("SALESORDER"), QStringLiteral("SODETAIL"))
                    && CopyDueDates(QStringLiteral("WORKORDER"), QStringLiteral("WODETAIL"));
         }},
        {QStringLiteral("CUSTOMERITEM"), QStringLiteral("LEADTIME"),
         add("CUSTOMERITEM", {QStringLiteral("CSMINSOUNIT FLOAT DEFAULT 1 NOT NULL"),
                              QStringLiteral("LEADTIME INTEGER DEFAULT 0 NOT NULL")})},
        {QStringLiteral("STOCKCHANGE"), QStringLiteral("CHANGECODE"),
         add("STOCKCHANGE", {QStringLiteral("CHANGECODE INTEGER DEFAULT 0 NOT NULL")})},
        {QStringLiteral("SERIALINFO"), QStringLiteral("LOTNO"),
         [this]() { return OneChargePerDocument(); }},
        {QStringLiteral("ITEM"), QStringLiteral("MAKER"), add("ITEM", {QStringLiteral("MAKER VARCHAR(100)")})},
        {QStringLiteral("SERIALINFO"), QStringLiteral("CURSTATUS"),
         [this]() {
             // 81 characters give one digit for each rights cell, the same number as
             // TMyRights::AuthCellCount.
             return AddColumns(QStringLiteral("SERIALINFO"), {QStringLiteral("CURSTATUS SMALLINT DEFAULT 0 NOT NULL"),
                                                             QStringLiteral("ITEMCODE VARCHAR(30)")})
                    && ChangeFieldType(QStringLiteral("STAFF"), QStringLiteral("PERMISSION"), 81);
         }},
        {QStringLiteral("LOCATETRANDETAIL"), QStringLiteral("PRICE"),
         add("LOCATETRANDETAIL", {QStringLiteral("PRICE DECIMAL(18,4) DEFAULT 0 NOT NULL"),
                                  QStringLiteral("CURRENCY VARCHAR(20)")})},
        {QStringLiteral("SALES"), QStringLiteral("CUSTOMERSTAFF"),
         [this]() {
             for (const char* t : {"PURCHASEORDER", "PURCHASE", "QUOTATION", "SALESORDER", "SALES"})
                 if (!AddColumns(QString::fromLatin1(t), {QStringLiteral("CUSTOMERSTAFF VARCHAR(100)")})) return false;
             return true;
         }},
        {QStringLiteral("SALES"), QStringLiteral("TRADETYPE"),
         [this]() {
             for (const char* t : {"PURCHASE", "SALES", "STCGLOG"})
                 if (!AddColumns(QString::fromLatin1(t), {QStringLiteral("TRADETYPE INTEGER DEFAULT 0 NOT NULL")}))
                     return false;
             if (!AddColumns(QStringLiteral("PARTLIST"), {QStringLiteral("LOSSRATE FLOAT DEFAULT 0 NOT NULL")})) return false;
             for (const char* t : {"PURCHASEDETAIL", "SALESDETAIL"})
                 if (!AddColumns(QString::fromLatin1(t), {QStringLiteral("WAITINGQTY DOUBLE PRECISION DEFAULT 0.0 NOT NULL")}))
                     return false;
             // The key is renewed last, after the new columns of this step, because it reconnects
             // twice and commits what came before.
             return AddColumns(QStringLiteral("SERIALINFO"), {QStringLiteral("PRICE DECIMAL(18,4) DEFAULT 0 NOT NULL"),
                                                             QStringLiteral("CURRENCY VARCHAR(20)")})
                    && RenewStockKey();
         }},
        {QStringLiteral("STCGLOG"), QStringLiteral("WORKDATE"),
         add("STCGLOG", {QStringLiteral("WorkDate DATE DEFAULT CURRENT_DATE NOT NULL")})},
        {QStringLiteral("MTUSESMODULE"), QString(), [this]() { return CreateTable(QStringLiteral("MTUSESMODULE")); }},
        {QStringLiteral("PACKINGLIST"), QString(), [this]() { return CreateTable(QStringLiteral("PACKINGLIST")); }},
        {QStringLiteral("PKGSDETAIL"), QString(), [this]() { return CreateTable(QStringLiteral("PKGSDETAIL")); }},
        {QStringLiteral("PKGSITEMS"), QString(), [this]() { return CreateTable(QStringLiteral("PKGSITEMS")); }},
    };
}

bool TSchemaWork::UpgradeChain()
{
    // The transaction opened here covers the checks until the first Ddl commits it. The chain as a
    // whole is not undone on an error: finished layout changes stay, and the next start goes on
    // from what it finds.
    if (!Connect() || !m_db.StartTransaction(&m_error)) return false;
    for (const TUpgradeStep& step : UpgradeSteps()) {
        m_error.clear();
        const bool present = TableOrFieldExists(step.table, step.column);
        // An unanswered check looks like a missing column. Leaving here keeps the step from
        // running against a layout that may already have it.
        if (!m_error.isEmpty()) return false;
        // Finished steps are recognised and skipped, so a database of any age runs only the
        // actions it lacks, in list order.
        if (!present && !step.action()) return false;
    }
    // The indexes wait until all steps are through, so that an index may name a column one of them
    // added. The labels come last because they are read from the finished columns.
    if (!CommitWork() || !CreateSchemaIndexes(0)) return false;
    return FillAllSetFields();
}

// ---------------------------------------------------------------- labels

bool TSchemaWork::FindSetFieldIndex(const QString& table, const QString& column, bool* found)
{
    // A label row is stored under the language tag followed by the column name, so each language
    // has its own rows. Failure is told by the return value; *found is then false and must not be
    // used.
    m_error.clear();
    const QVariant n = m_db.Scalar(QStringLiteral("SELECT COUNT(*) FROM SETFIELD WHERE ATABLENAME = :T AND AFIELDNAME = :F"),
                                   {{QStringLiteral(":T"), table}, {QStringLiteral(":F"), My->Lang_Type + column}},
                                   &m_error, -1);
    *found = TDatabase::Int(n) > 0;
    return m_error.isEmpty();
}

bool TSchemaWork::FillSetField(const QString& table)
{
    // Both names have to fit into 20 characters, the second together with the language tag: a tag
    // of 2 characters leaves 18 for the column name. Longer names get no label row, which is not
    // an error.
    constexpr int NameWidth = 20;   // SETFIELD.ATABLENAME and AFIELDNAME
    if (table.size() > NameWidth) return true;
    QStringList columns;
    {
        // The names are collected first and the query ends with this block, so no cursor is open
        // while the rows are inserted below.
        QSqlQuery q = m_db.NewQuery();
        if (!m_db.Exec(q,
                       QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                      "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                       {{QStringLiteral(":T"), table}}, &m_error))
            return false;
        while (q.next()) columns << TDatabase::Text(q.value(0));
    }
    for (const QString& column : columns) {
        // A label row that could not hold the name could never be found again.
        if (My->Lang_Type.size() + column.size() > NameWidth) continue;
        bool found = false;
        if (!FindSetFieldIndex(table, column, &found)) return false;
        // An existing row may carry a label the user wrote, so it is left untouched.
        if (found) continue;
        // The number is read anew for each row and sees the rows this transaction has inserted:
        // with 40 as the highest, the next two rows get 41 and 42. An empty table starts at 1.
        const QVariant next = m_db.Scalar(QStringLiteral("SELECT COALESCE(MAX(IINDEX), 0) + 1 FROM SETFIELD"), {}, &m_error);
        if (!m_error.isEmpty()) return false;
        if (!Dml(QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME) VALUES (:IINDEX, :T, :F)"),
                 {{QStringLiteral(":IINDEX"), TDatabase::Int(next, 1)},
                  {QStringLiteral(":T"), table},
                  {QStringLiteral(":F"), My->Lang_Type + column}}))
            return false;
    }
    return true;
}

bool TSchemaWork::FillAllSetFields()
{
    // Tables the chain itself created get their labels too.
    if (!ReadTableList()) return false;
    // One transaction holds the label rows of all tables, so an error on one table leaves no
    // partial set after the rollback.
    if (!m_db.StartTransaction(&m_error)) return false;
    for (const QString& t : m_tables) {
        // Kept tables are the program's own derived data and get no column labels.
        if (TKeptTables::IsKept(t)) continue;
        QString name = t;
        // The catalogue query needs the bare name, so the quotes the list may carry are cut off:
        // "ORDER" with quotes has 7 characters, and mid(1, 5) leaves ORDER.
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
        if (!FillSetField(name)) return false;
    }
    return CommitWork();
}

} // namespace

QString TMySchema::MainDatabaseName()
{
    return QStringLiteral("TOVERP.FDB");
}

QString TMySchema::MainDatabaseFile(const QString& folder)
{
    // Without a folder the bare file name is returned, which the system resolves against the
    // working folder.
    if (folder.isEmpty()) return MainDatabaseName();
    return QDir(folder).filePath(MainDatabaseName());
}

bool TMySchema::EnsureMainDatabase(QString* error)
{
    if (!My) return TDatabase::Fail(error, QStringLiteral("The program's state is not set up."));
    // With a host name the database is on a server, so no local file is looked for or created.
    if (!My->HostName.isEmpty()) return true;
    const QString file = MainDatabaseFile(My->DBPath);
    // An existing file is taken as it is; its contents are checked later by DataOpenClose.
    if (QFileInfo::exists(file)) return true;
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    // The write check that follows gives a clearer message than a failed database creation would.
    if (!QDir().mkpath(folder))
        return TDatabase::Fail(error, QStringLiteral("Cannot create the data folder %1.").arg(folder));
    if (!QFileInfo(folder).isWritable())
        return TDatabase::Fail(error, QStringLiteral("Cannot write in the data folder %1.").arg(folder));
    // The owner is the program's own user: only the owner may create the tables.
    return TDatabase::CreateDatabaseFile(file, My->secrets.mainUser, My->secrets.mainPassword, error);
}

// The work object lives for this one call, so the table list and error text of a former run are
// never reused. The runner's connection is closed when the call returns, on success and on
// failure.
bool TMySchema::DataOpenClose(TScriptRunner& FDScript, QString* error)
{
    TSchemaWork work(FDScript);
    return work.Run(error);
}

bool TMySchema::DataOpenClose(QString* error)
{
    // My->DBTov has to be set up beforehand, but need not be connected: the work connects by
    // itself.
    if (!My || !My->DBTov) return TDatabase::Fail(error, QStringLiteral("No main connection."));
    TScriptRunner runner(*My->DBTov);
    return DataOpenClose(runner, error);
}
