#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The period a statistics or history window looks at, as its period buttons
// set it: one day, a week from Monday to Sunday, a calendar month or a year.
namespace TReportPeriod {
enum TKind { Day, Week, Month, Year };
// The period of that kind around a day.
std::pair<QDate, QDate> Around(TKind kind, const QDate& day);
// The period before (step -1) or after (step 1) the one that starts at start.
std::pair<QDate, QDate> Step(TKind kind, const QDate& start, int step);
// The Monday of the week of a day.
QDate Monday(const QDate& day);
}

// A free-text filter: every word (split at the user's delimiter) is looked
// for in every chosen column; a row matches when any word is in any of them.
struct TTextFilter
{
    QStringList fields;   // the columns' names; empty: every searchable column
    QString text;
    // Found beforehand: the keys of the rows of one looked-up table that
    // match, tested against keyExpr (by its index) instead of every row.
    bool keyed = false;
    QString keyExpr;
    QStringList keys;

    // The words of the text, upper-cased, split at the delimiter.
    QStringList Words(const QString& delimiter = QStringLiteral(" ")) const;
};

// The columns the category, job type and status filters test.
struct TServiceColumns
{
    QString category = QStringLiteral("E.CATEGORY");
    QString jobType = QStringLiteral("M.JOBTYPE");
    QString mStatus = QStringLiteral("M.STATUS");
    QString curStatus = QStringLiteral("I.CURSTATUS");
};

// What the statistics and the history search both filter by: the period and
// the category, job type, status and free-text filters.
struct TServiceFilter
{
    QDate startDate;
    QDate endDate;
    // The start date's day alone, whatever the end date says (the Day period).
    bool dayOnly = false;
    // Empty: every category, job type; -1: every status.
    QString category;
    QString jobType;
    int mStatus = -1;
    int curStatus = -1;
    TTextFilter filter1;
    TTextFilter filter2;

    QDate LastDay() const { return dayOnly ? startDate : endDate; }
    // The conditions of the category, job type and status filters over the
    // given columns (by default of the aliases E item, M repair record and I
    // installation), with their values bound; the repair's own filters only
    // where the rows have one.
    void AddConditions(bool hasMaintenance, QStringList* where, TParams* params, const TServiceColumns& columns = TServiceColumns()) const;
};

// One pivot table of the service history: a row per group, a column per period step.
struct TStatisticsRequest : TServiceFilter
{
    enum TSubject { Install, Maintenance, Reception, Account };
    enum TValue { Count, Amount, Time };
    enum TGroup { ByCustomer, ByEquipment, ByCategory, ByWorker };
    enum TView { TimeYear, TimeMonth, SumMonth, TimeWeek, SumWeek, TimeDay };

    TSubject subject = Maintenance;
    TValue value = Count;
    bool withTax = false;
    TGroup group = ByCustomer;
    TView view = TimeMonth;
    // Repairs and requests are read from the tables kept of them, charges without the
    // records no grouping or filter reads; true: from the records themselves
    // with all their joins (to check the two agree).
    bool fromRecords = false;
};

// A number of the table: a count or an amount held exactly, or a repair time in days.
struct TStaNumber
{
    TMoney money;
    double days = 0;
    TStaNumber& operator+=(const TStaNumber& o)
    {
        money += o.money;
        days += o.days;
        return *this;
    }
};

struct TStatisticsColumn
{
    QString alias;    // "M202401", "W202501", "SUN", ...
    QString header;   // "2024.01", "2025W01", "SUN", ...
};

struct TStatisticsRow
{
    QStringList keys;                 // the group's key texts
    std::vector<TStaNumber> values;   // one a period column, then the sub-total
};

struct TStatisticsTable
{
    // The key columns' names (CUSTOMERCODE, CUSTOMERNAME, ...) and the tables their labels are in.
    QStringList keyFields;
    QStringList keyTables;
    std::vector<TStatisticsColumn> periods;
    std::vector<TStatisticsRow> rows;   // in the order of their keys
    TStatisticsRow total;               // every column summed over all rows, keys left empty
    TStatisticsRequest::TValue value = TStatisticsRequest::Count;
};

// Builds the pivot tables: one grouped statement over the subject's rows in the
// period, the rows and period columns laid out here. Every value the user gave
// is bound; column texts come from the program's own lists.
class TStatisticsData
{
public:
    // The period columns of a request: every calendar year, month, Monday-to-Sunday
    // week or day the period touches, twelve months or seven weekdays.
    static std::vector<TStatisticsColumn> Columns(const TStatisticsRequest& r);
    // First and last day the request covers.
    static QDate FirstDay(const TStatisticsRequest& r) { return r.startDate; }
    static QDate LastDay(const TStatisticsRequest& r) { return r.LastDay(); }
    // The grouped statement and its values: the code columns of the keys (K0;
    // their names are read afterwards), the period step (B) and the value (V)
    // of each group and step.
    static QString Statement(const TStatisticsRequest& r, TParams* params);
    // The searchable key columns of a grouping (name, SQL expression) for the text filters.
    static std::vector<std::pair<QString, QString>> KeyColumns(const TStatisticsRequest& r);
    // Runs the statement, reads the groups' names and lays the table out;
    // false with *error on a database error.
    static bool Build(TDatabase& db, const TStatisticsRequest& r, TStatisticsTable* table, QString* error);
    // The filter condition over the given columns with bound words (empty when no word).
    static QString TextCondition(const TTextFilter& f, const std::vector<std::pair<QString, QString>>& columns,
                                 const QString& delimiter, const QString& prefix, TParams* params);
};
