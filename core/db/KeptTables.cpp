/*
 * Builds, fills and takes down the tables derived from the records, working from the SQL
 * statements each TKeptTable carries. The parts' lists are joined into one, and CreateMissing
 * walks the list it is given, makes each table the database lacks and calls Refill for it. Refill
 * opens no transaction itself, so its caller must hold one and commit it. Trigger names are read
 * back out of the creation statements, so a drop needs no second list.
 */
#include "core/db/KeptTables.h"

#include "core/db/Database.h"
#include "core/db/ScriptRunner.h"

#include <QRegularExpression>

namespace {
using TKeptPart = std::vector<TKeptTable> (*)();
const std::vector<TKeptPart> kParts = {ListsKeptTables, StatisticsKeptTables, HistoryKeptTables, CollectionsKeptTables};
}

const std::vector<TKeptTable>& TKeptTables::Tables()
{
    // Built on the first call and shared afterwards; the order of kParts, then each part's own
    // order, gives the creation order.
    static const std::vector<TKeptTable> all = [] {
        std::vector<TKeptTable> t;
        for (TKeptPart part : kParts) {
            std::vector<TKeptTable> more = part();
            t.insert(t.end(), more.begin(), more.end());
        }
        return t;
    }();
    return all;
}

bool TKeptTables::IsKept(const QString& table)
{
    return table.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}

// Stops at the first failing statement, leaving the caller's transaction to undo the rows already
// deleted or filled.
bool TKeptTables::Refill(TDatabase& db, const std::vector<TKeptTable>& tables, QString* error)
{
    for (const TKeptTable& t : tables) {
        // The names are the program's own, never outside text.
        if (!db.Exec(QStringLiteral("DELETE FROM ") + t.name, {}, error)) return false;
        for (const QString& sql : t.fill)
            if (!db.Exec(sql, {}, error)) return false;
    }
    return true;
}

// For ITEM, KEPT$REPAIRSTAT, ITEMCODE and CATEGORY, the SET part reads K.CATEGORY = (SELECT
// X.CATEGORY FROM ITEM X WHERE X.CODE = K.ITEMCODE). Once the item is deleted the subquery finds
// no row and the kept column becomes NULL.
QString KeptLookupTrigger(const QString& name, const QString& lookupTable, const QString& keptTable,
                          const QString& keyColumn, const std::vector<std::pair<QString, QString>>& columns)
{
    QStringList same{QStringLiteral("NEW.CODE = OLD.CODE")}, sets;
    for (const auto& [kept, source] : columns) {
        // IS NOT DISTINCT FROM counts two NULLs as equal, so a column that stays NULL doesn't
        // force an update. CODE is already compared above.
        if (source != QLatin1String("CODE")) same << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(source);
        sets << QStringLiteral("K.%1 = (SELECT X.%2 FROM %3 X WHERE X.CODE = K.%4)").arg(kept, source, lookupTable, keyColumn);
    }
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                          "IF (UPDATING AND %3) THEN EXIT; "
                          "UPDATE %4 K SET %5 WHERE K.%6 = OLD.CODE OR K.%6 = NEW.CODE; END")
        .arg(name, lookupTable, same.join(QStringLiteral(" AND ")), keptTable, sets.join(QStringLiteral(", ")), keyColumn);
}

QStringList TKeptTables::TriggerNames(const TKeptTable& table)
{
    // The name ends at the first blank: "CREATE TRIGGER KEPT$REPAIRSTAT_M FOR ..." gives
    // KEPT$REPAIRSTAT_M.
    static const QRegularExpression trigger(QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+ALTER\\s+)?TRIGGER\\s+(\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& sql : table.create) {
        const QRegularExpressionMatch m = trigger.match(sql);
        if (m.hasMatch()) names << m.captured(1);
    }
    return names;
}

namespace {
// Takes away what the creation made: its triggers, then the table with its indexes.
void Drop(TScriptRunner& run, const TKeptTable& t)
{
    for (const QString& name : TKeptTables::TriggerNames(t)) run.ExecuteStatement(QStringLiteral("DROP TRIGGER ") + name);
    run.ExecuteStatement(QStringLiteral("DROP TABLE ") + t.name);
}
}

bool TKeptTables::CreateMissing(TScriptRunner& run, const QStringList& existing, const std::vector<TKeptTable>& tables,
                                QString* error)
{
    TDatabase& db = run.Database();
    for (const TKeptTable& t : tables) {
        // A table that exists is skipped whole, without a refill; the comparison is
        // case-sensitive, hence the upper-casing.
        if (existing.contains(t.name.toUpper())) continue;
        if (db.InTransaction() && !db.Commit(error)) return false;
        // The table is committed first, so that its indexes and triggers
        // can name it; they follow in one transaction, and all of them are
        // there for the fill.
        bool made = !t.create.isEmpty() && run.ExecuteStatement(t.create.first(), error);
        if (made && t.create.size() > 1) {
            TDatabase::TTransaction tx(db);
            made = tx.Started();
            for (int i = 1; made && i < t.create.size(); ++i) made = run.ExecuteStatement(t.create.at(i), error);
            made = made && tx.Commit(error);
            // Only an empty message is filled in, so a statement's own error is kept.
            if (!made && error && error->isEmpty()) *error = tx.Error().isEmpty() ? db.LastError() : tx.Error();
        }
        bool filled = false;
        {
            // A fill reads every record once and waits for no lock: the
            // start's limit on a statement's wait would cut a large one off.
            const int timeout = db.StatementTimeout();
            db.SetStatementTimeout(0);
            // Puts the caller's timeout back however the block is left; declared before tx, it is
            // destroyed after it.
            struct TRestore
            {
                TDatabase& db;
                int ms;
                ~TRestore() { db.SetStatementTimeout(ms); }
            } restore{db, timeout};
            TDatabase::TTransaction tx(db);
            // When creation failed, made skips the fill and control still reaches the drop below.
            filled = made && tx.Started() && Refill(db, {t}, error) && tx.Commit(error);
            if (!filled && error && error->isEmpty()) *error = tx.Error().isEmpty() ? db.LastError() : tx.Error();
        }
        if (!filled) {
            // Drop passes no error pointer, so the caller keeps the message of the original
            // failure. Tables finished earlier in the loop stay.
            Drop(run, t);
            return false;
        }
    }
    return true;
}
