#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TDatabase;
class TScriptRunner;

// Tables the program keeps beside the records: sums and search texts derived
// from the records, which the lists, searches and views read instead of
// walking every record. Triggers on the records keep them up to date inside
// the transaction that saves the records, so they never differ from them;
// the data optimisation fills them anew from the records.
//
// Their names start with "KEPT$". Nobody writes them but their triggers and
// the fill below, so the listings of the user's tables (table browser,
// code changes, undelete, labels) leave them out.
struct TKeptTable
{
    QString name;          // "KEPT$..."
    QStringList create;    // CREATE TABLE, its indexes, then its triggers: one statement each
    QStringList fill;      // fill the emptied table from the records
};

class TKeptTables
{
public:
    static constexpr const char* Prefix = "KEPT$";

    // Every kept table of the program, in creation order.
    static const std::vector<TKeptTable>& Tables();
    static bool IsKept(const QString& table);
    // The triggers a kept table's creation makes (they sit on the records'
    // tables and name the kept table: they go before it).
    static QStringList TriggerNames(const TKeptTable& table);

    // Creates the kept tables of the list that the database lacks (table,
    // indexes and triggers, committed), then fills each. A table whose fill
    // fails is dropped again so that the next start makes it anew.
    // existing: the database's user tables, upper case.
    static bool CreateMissing(TScriptRunner& run, const QStringList& existing, const std::vector<TKeptTable>& tables,
                              QString* error);
    // Empties and fills the kept tables of the list, in the connection's open
    // transaction (the data optimisation's).
    static bool Refill(TDatabase& db, const std::vector<TKeptTable>& tables, QString* error);
};

// The trigger (named name) on a looked-up table (a customer, an item) that
// writes its columns anew into the kept rows naming it by code in keyColumn,
// when the record came, went, or changed its code or one of those columns.
// columns: each kept column with the looked-up table's column it copies.
QString KeptLookupTrigger(const QString& name, const QString& lookupTable, const QString& keptTable,
                          const QString& keyColumn, const std::vector<std::pair<QString, QString>>& columns);

// The kept tables of each part of the program, each in its own file, listed
// in KeptTables.cpp.
// The search texts of the main window's lists (KeptLists.cpp).
std::vector<TKeptTable> ListsKeptTables();
// The repair statistics (KeptStatistics.cpp).
std::vector<TKeptTable> StatisticsKeptTables();
// The A/S history search's rows (KeptHistory.cpp).
std::vector<TKeptTable> HistoryKeptTables();
// The collections view's sums (KeptCollections.cpp).
std::vector<TKeptTable> CollectionsKeptTables();
// The statements that sum the kept charges per year anew (in the open transaction).
QStringList CollectionSumsFill();
// A charge's amount in the default currency by its own rate (a FLOAT column:
// only its first six decimals count), exact to 1/10000: the kept sums and the
// statements over the records convert alike, so both give the same sums.
QString CollectionAmountSql(const QString& amount, const QString& rate = QStringLiteral("A.EXCHANGERATE"));

// The period numbers of a date the statistics count by: days from Monday
// 2000-01-03, the day number of the Monday of its week, year * 100 + month.
QString StatisticsDayNoSql(const QString& date);
QString StatisticsWeekNoSql(const QString& date);
QString StatisticsMonthNoSql(const QString& date);
