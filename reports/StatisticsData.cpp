#include "reports/StatisticsData.h"

#include "core/MyTables.h"
#include "core/db/KeptTables.h"
#include "core/db/PackedRows.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace {

// The Monday from which week and day steps are counted in the statement.
const QDate kBaseMonday(2000, 1, 3);
// From this many days on, a period holds enough repairs that one pass over
// all installations costs less than finding each repair's installation by key.
constexpr qint64 kHashJoinDays = 28;

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString Four(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// What a subject counts: its rows, their period date and their amounts.
// The customer and item tables are joined to the rows only when a filter
// reads them; the names of the groups are looked up once a group.
struct TSubjectSql
{
    TSubjectSql(QString from_, QString customer_, QString item_, QString date_, QString price_, QString tax_,
                QString customerCode_, bool hasMaintenance_)
        : from(std::move(from_)), customer(std::move(customer_)), item(std::move(item_)), date(std::move(date_)),
          price(std::move(price_)), tax(std::move(tax_)), customerCode(std::move(customerCode_)),
          hasMaintenance(hasMaintenance_)
    {
    }
    QString from;       // the rows and the joins they always need
    QString customer;   // the join of CUSTOMER C
    QString item;       // the join of ITEM E
    QString date;
    QString price;
    QString tax;
    QString customerCode;   // the column of the customer code
    bool hasMaintenance = true;
    // The rows alone, without the joins (none when they always need them).
    QString own;
    // The columns the groupings and filters read.
    QString itemCode = QStringLiteral("I.ITEMCODE");
    QString userName = QStringLiteral("M.USERNAME");
    TServiceColumns columns;
    // Read from a kept table of repairs or requests: the date is a day
    // number and the period steps are its columns.
    bool kept = false;
};

// The repair records and the requests are read from their kept tables (K),
// which hold each one's installation, item, category and period numbers
// already under the same column names. A text filter reads the names of the
// customer and item given: for a request, its own.
TSubjectSql Kept(const QString& table, const QString& customerOfName, const QString& itemOfName)
{
    TSubjectSql s{QStringLiteral(" FROM %1 K").arg(table), QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = K.") + customerOfName,
                  QStringLiteral(" LEFT JOIN ITEM E ON E.CODE = K.") + itemOfName, QStringLiteral("K.DAYNO"),
                  QStringLiteral("K.PRICE"), QStringLiteral("K.TAX"), QStringLiteral("K.CUSTOMERCODE"), true};
    s.itemCode = QStringLiteral("K.ITEMCODE");
    s.columns = {QStringLiteral("K.CATEGORY"), QStringLiteral("K.JOBTYPE"), QStringLiteral("K.STATUS"),
                 QStringLiteral("K.CURSTATUS")};
    s.userName = QStringLiteral("K.USERNAME");
    s.kept = true;
    return s;
}

TSubjectSql Subject(const TStatisticsRequest& r)
{
    if (r.subject == TStatisticsRequest::Maintenance && !r.fromRecords)
        return Kept(QStringLiteral("KEPT$REPAIRSTAT"), QStringLiteral("CUSTOMERCODE"), QStringLiteral("ITEMCODE"));
    if (r.subject == TStatisticsRequest::Reception && !r.fromRecords)
        return Kept(QStringLiteral("KEPT$REQUESTSTAT"), QStringLiteral("RCUSTOMERCODE"), QStringLiteral("RITEMCODE"));
    switch (r.subject) {
    case TStatisticsRequest::Install:
        return {QStringLiteral(" FROM INSTALLINF I"), QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE"),
                QStringLiteral(" LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE"), QStringLiteral("I.INSTALLDATE"),
                QStringLiteral("I.PRICE"), QStringLiteral("I.TAX"), QStringLiteral("I.CUSTOMERCODE"), false};
    case TStatisticsRequest::Maintenance:
        return {QStringLiteral(" FROM MAINTENANCE M JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE"),
                QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE"),
                QStringLiteral(" LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE"), QStringLiteral("M.OCCURDATE"),
                QStringLiteral("M.PRICE"), QStringLiteral("M.TAX"), QStringLiteral("I.CUSTOMERCODE"), true};
    case TStatisticsRequest::Reception:
        // A request is counted with the repair record that answers it.
        return {QStringLiteral(" FROM RECEPT R JOIN MAINTENANCE M ON M.CODE = R.MAINTENANCECODE"
                               " JOIN INSTALLINF I ON I.CODE = R.INSTALLCODE"),
                QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = R.CUSTOMERCODE"),
                QStringLiteral(" LEFT JOIN ITEM E ON E.CODE = R.ITEMCODE"), QStringLiteral("R.RDATE"),
                QStringLiteral("M.PRICE"), QStringLiteral("M.TAX"), QStringLiteral("I.CUSTOMERCODE"), true};
    case TStatisticsRequest::Account:
        break;
    }
    // Income: the charges of installations (102) and repairs (103), each with
    // the installation it was charged for, so that the groupings and filters
    // by equipment, category, job type and status mean the same as elsewhere.
    TSubjectSql income{QStringLiteral(" FROM ACCOUNT A LEFT JOIN MAINTENANCE M ON A.PSTYPE = 103 AND M.CODE = A.SOURCECODE"
                           " LEFT JOIN INSTALLINF I ON I.CODE = IIF(A.PSTYPE = 102, A.SOURCECODE, M.INSTALLCODE)"),
            QStringLiteral(" LEFT JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE"),
            QStringLiteral(" LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE"), QStringLiteral("A.ACCDATE"),
            QStringLiteral("A.PRICE"), QStringLiteral("A.TAX"), QStringLiteral("A.CUSTOMERCODE"), true};
    income.own = QStringLiteral(" FROM ACCOUNT A");
    return income;
}

TStatisticsRequest::TGroup EffectiveGroup(const TStatisticsRequest& r)
{
    // Installations have no worker: they are grouped by customer instead.
    if (r.group == TStatisticsRequest::ByWorker && r.subject == TStatisticsRequest::Install)
        return TStatisticsRequest::ByCustomer;
    return r.group;
}

// Grouped by customer and by month, week or day, the groups of a year are
// tens of thousands to about as many as the rows (a customer's records
// mostly fall on months, weeks and days of their own). The rows are then
// read in packs and added up here as they come, which spares the statement
// a sort of every row and the engine the hand-out of each group on its own.
// By year, a group a customer, the statement's own sums cost no more.
bool SumsHere(const TStatisticsRequest& r)
{
    return !r.fromRecords && EffectiveGroup(r) == TStatisticsRequest::ByCustomer && r.view != TStatisticsRequest::TimeYear;
}

// What the table shows: repair times, amounts, or else the number of rows.
bool Times(const TStatisticsRequest& r)
{
    return r.value == TStatisticsRequest::Time && r.subject == TStatisticsRequest::Maintenance;
}

bool Counts(const TStatisticsRequest& r)
{
    return !Times(r) && r.value != TStatisticsRequest::Amount;
}

QString BucketExpr(TStatisticsRequest::TView view, const TSubjectSql& s)
{
    if (s.kept) {
        switch (view) {
        case TStatisticsRequest::TimeYear: return QStringLiteral("K.MONTHNO / 100");
        case TStatisticsRequest::TimeMonth: return QStringLiteral("K.MONTHNO");
        case TStatisticsRequest::SumMonth: return QStringLiteral("MOD(K.MONTHNO, 100)");
        case TStatisticsRequest::TimeWeek: return QStringLiteral("K.WEEKNO");
        // Sunday 0 to Saturday 6, as the records' weekday gives it.
        case TStatisticsRequest::SumWeek: return QStringLiteral("MOD(K.DAYNO - K.WEEKNO + 1, 7)");
        case TStatisticsRequest::TimeDay: return QStringLiteral("K.DAYNO");
        }
    }
    // The same numbers the kept rows hold, worked out for each record.
    const QString& d = s.date;
    switch (view) {
    case TStatisticsRequest::TimeYear: return QStringLiteral("EXTRACT(YEAR FROM %1)").arg(d);
    case TStatisticsRequest::TimeMonth: return StatisticsMonthNoSql(d);
    case TStatisticsRequest::SumMonth: return QStringLiteral("EXTRACT(MONTH FROM %1)").arg(d);
    case TStatisticsRequest::TimeWeek: return StatisticsWeekNoSql(d);
    case TStatisticsRequest::SumWeek: return QStringLiteral("EXTRACT(WEEKDAY FROM %1)").arg(d);
    case TStatisticsRequest::TimeDay: return StatisticsDayNoSql(d);
    }
    return StatisticsDayNoSql(d);
}

// The key of a period column as the statement's step expression gives it.
std::vector<qint64> ColumnKeys(const TStatisticsRequest& r)
{
    std::vector<qint64> keys;
    const QDate first = TStatisticsData::FirstDay(r);
    const QDate last = TStatisticsData::LastDay(r);
    if (!first.isValid() || !last.isValid() || last < first) {
        if (r.view == TStatisticsRequest::SumMonth)
            for (int m = 1; m <= 12; ++m) keys.push_back(m);
        if (r.view == TStatisticsRequest::SumWeek)
            for (int d = 0; d < 7; ++d) keys.push_back(d);
        return keys;
    }
    switch (r.view) {
    case TStatisticsRequest::TimeYear:
        for (int y = first.year(); y <= last.year(); ++y) keys.push_back(y);
        break;
    case TStatisticsRequest::TimeMonth:
        for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1))
            keys.push_back(m.year() * 100 + m.month());
        break;
    case TStatisticsRequest::SumMonth:
        for (int m = 1; m <= 12; ++m) keys.push_back(m);
        break;
    case TStatisticsRequest::TimeWeek:
        for (QDate w = TReportPeriod::Monday(first); w <= last; w = w.addDays(7)) keys.push_back(kBaseMonday.daysTo(w));
        break;
    case TStatisticsRequest::SumWeek:
        for (int d = 0; d < 7; ++d) keys.push_back(d);
        break;
    case TStatisticsRequest::TimeDay:
        for (QDate d = first; d <= last; d = d.addDays(1)) keys.push_back(kBaseMonday.daysTo(d));
        break;
    }
    return keys;
}

TStatisticsColumn ColumnOf(TStatisticsRequest::TView view, qint64 key)
{
    static const char* const weekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    switch (view) {
    case TStatisticsRequest::TimeYear:
        return {QStringLiteral("Y") + QString::number(key), QString::number(key)};
    case TStatisticsRequest::TimeMonth: {
        const int y = int(key / 100), m = int(key % 100);
        return {QStringLiteral("M") + Four(y) + Two(m), Four(y) + QLatin1Char('.') + Two(m)};
    }
    case TStatisticsRequest::SumMonth:
        return {QStringLiteral("M") + Two(int(key)), Two(int(key))};
    case TStatisticsRequest::TimeWeek: {
        // Weeks are numbered as the calendar does: the week of 30 December 2024 is 2025W01.
        int year = 0;
        const int week = kBaseMonday.addDays(key).weekNumber(&year);
        return {QStringLiteral("W") + Four(year) + Two(week), Four(year) + QLatin1Char('W') + Two(week)};
    }
    case TStatisticsRequest::SumWeek: {
        const QString name = QString::fromLatin1(weekdays[std::clamp<qint64>(key, 0, 6)]);
        return {name, name};
    }
    case TStatisticsRequest::TimeDay: {
        const QDate d = kBaseMonday.addDays(key);
        return {QStringLiteral("D") + d.toString(QStringLiteral("yyyyMMdd")), d.toString(QStringLiteral("yyyy.MM.dd"))};
    }
    }
    return {};
}

// A key column of a grouping: its name, what it selects from the rows and the
// table its label is in. A name column is looked up by the code before it
// (lookup: the table and its name column) after the rows are grouped by code.
struct TKeySql
{
    QString name;
    QString expr;
    QString table;
    QString lookupTable;
    QString lookupColumn;
};

std::vector<TKeySql> Keys(const TStatisticsRequest& r)
{
    const TSubjectSql s = Subject(r);
    switch (EffectiveGroup(r)) {
    case TStatisticsRequest::ByCustomer:
        return {{QStringLiteral("CUSTOMERCODE"), s.customerCode, QStringLiteral("INSTALLINF"), {}, {}},
                {QStringLiteral("CUSTOMERNAME"), QStringLiteral("C.NAME"), QStringLiteral("CUSTOMER"),
                 QStringLiteral("CUSTOMER"), QStringLiteral("NAME")}};
    case TStatisticsRequest::ByEquipment:
        return {{QStringLiteral("EQUIPMENTCODE"), s.itemCode, QStringLiteral("INSTALLINF"), {}, {}},
                {QStringLiteral("EQUIPMENTNAME"), QStringLiteral("E.NAME"), QStringLiteral("EQUIPMENT"),
                 QStringLiteral("ITEM"), QStringLiteral("NAME")}};
    case TStatisticsRequest::ByCategory:
        return {{QStringLiteral("CATEGORY"), s.columns.category, QStringLiteral("EQUIPMENT"), {}, {}}};
    case TStatisticsRequest::ByWorker:
        return {{QStringLiteral("USERNAME"), s.userName, QStringLiteral("MAINTENANCE"), {}, {}}};
    }
    return {};
}

QString ValueExpr(const TStatisticsRequest& r, const TSubjectSql& s)
{
    if (r.value == TStatisticsRequest::Amount) {
        if (r.withTax) return QStringLiteral("COALESCE(%1, 0) + COALESCE(%2, 0)").arg(s.price, s.tax);
        return QStringLiteral("COALESCE(%1, 0)").arg(s.price);
    }
    if (Times(r) && s.kept)
        return QStringLiteral("COALESCE(K.ENDAT, CURRENT_TIMESTAMP) - K.STARTAT");
    if (Times(r))
        // Days from the start of the repair to its end, or to now while it has none.
        return QStringLiteral("COALESCE(M.ENDDATE + M.ENDTIME, CURRENT_TIMESTAMP) - (M.OCCURDATE + M.OCCURTIME)");
    return QStringLiteral("1");
}

} // namespace

// ================================================================ filters

QStringList TTextFilter::Words(const QString& delimiter) const
{
    QStringList words;
    for (const QString& w : text.toUpper().split(delimiter.isEmpty() ? QStringLiteral(" ") : delimiter))
        if (!w.trimmed().isEmpty()) words << w.trimmed();
    return words;
}

void TServiceFilter::AddConditions(bool hasMaintenance, QStringList* where, TParams* params, const TServiceColumns& c) const
{
    if (!category.isEmpty()) {
        *where << c.category + QStringLiteral(" = :Category");
        params->emplace_back(QStringLiteral(":Category"), category);
    }
    if (hasMaintenance && !jobType.isEmpty()) {
        *where << c.jobType + QStringLiteral(" = :JobType");
        params->emplace_back(QStringLiteral(":JobType"), jobType);
    }
    if (hasMaintenance && mStatus >= 0) {
        *where << c.mStatus + QStringLiteral(" = :MStatus");
        params->emplace_back(QStringLiteral(":MStatus"), mStatus);
    }
    if (curStatus >= 0) {
        *where << c.curStatus + QStringLiteral(" = :CurStatus");
        params->emplace_back(QStringLiteral(":CurStatus"), curStatus);
    }
}

// ================================================================ periods

QDate TReportPeriod::Monday(const QDate& day)
{
    return day.addDays(1 - day.dayOfWeek());
}

std::pair<QDate, QDate> TReportPeriod::Around(TKind kind, const QDate& day)
{
    switch (kind) {
    case Day: return {day, day};
    case Week: return {Monday(day), Monday(day).addDays(6)};
    case Month: {
        const QDate first(day.year(), day.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case Year: return {QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)};
    }
    return {day, day};
}

std::pair<QDate, QDate> TReportPeriod::Step(TKind kind, const QDate& start, int step)
{
    // The period that holds start is snapped first, so a free period steps to a whole one.
    const QDate from = Around(kind, start).first;
    switch (kind) {
    case Day: return Around(kind, from.addDays(step));
    case Week: return Around(kind, from.addDays(7 * step));
    case Month: return Around(kind, from.addMonths(step));
    case Year: return Around(kind, from.addYears(step));
    }
    return Around(kind, from);
}

// ================================================================ statement

std::vector<TStatisticsColumn> TStatisticsData::Columns(const TStatisticsRequest& r)
{
    std::vector<TStatisticsColumn> out;
    for (qint64 k : ColumnKeys(r)) out.push_back(ColumnOf(r.view, k));
    return out;
}

std::vector<std::pair<QString, QString>> TStatisticsData::KeyColumns(const TStatisticsRequest& r)
{
    std::vector<std::pair<QString, QString>> out;
    for (const TKeySql& k : Keys(r)) out.emplace_back(k.name, k.expr);
    return out;
}

QString TStatisticsData::TextCondition(const TTextFilter& f, const std::vector<std::pair<QString, QString>>& columns,
                                       const QString& delimiter, const QString& prefix, TParams* params)
{
    const QStringList words = f.Words(delimiter);
    if (words.isEmpty()) return QString();
    QStringList exprs;
    for (const auto& c : columns)
        if (f.fields.isEmpty() || f.fields.contains(c.first, Qt::CaseInsensitive)) exprs << c.second;
    // A chosen column that is not one of this list's own matches nothing.
    if (exprs.isEmpty()) return QStringLiteral("1 = 0");
    QStringList clauses;
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral(":%1%2").arg(prefix).arg(i);
        params->emplace_back(name, QLatin1Char('%') + words.at(i) + QLatin1Char('%'));
        for (const QString& e : exprs) clauses << QStringLiteral("UPPER(%1) LIKE %2").arg(e, name);
    }
    return QStringLiteral("(") + clauses.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QString TStatisticsData::Statement(const TStatisticsRequest& r, TParams* params)
{
    const TSubjectSql s = Subject(r);
    const std::vector<TKeySql> keys = Keys(r);
    QStringList where{s.date + QStringLiteral(" BETWEEN :StartDay AND :EndDay")};
    if (s.kept) {
        params->emplace_back(QStringLiteral(":StartDay"), kBaseMonday.daysTo(FirstDay(r)));
        params->emplace_back(QStringLiteral(":EndDay"), kBaseMonday.daysTo(LastDay(r)));
    } else {
        params->emplace_back(QStringLiteral(":StartDay"), FirstDay(r));
        params->emplace_back(QStringLiteral(":EndDay"), LastDay(r));
    }
    if (r.subject == TStatisticsRequest::Account) where << QStringLiteral("A.PSTYPE IN (102, 103)");
    r.AddConditions(s.hasMaintenance, &where, params, s.columns);
    const auto columns = KeyColumns(r);
    bool textFilter = false;
    for (const auto& [f, prefix] : {std::pair{&r.filter1, "F1_"}, std::pair{&r.filter2, "F2_"}}) {
        const QString c = TextCondition(*f, columns, QStringLiteral(" "), QString::fromLatin1(prefix), params);
        if (c.isEmpty()) continue;
        where << c;
        textFilter = true;
    }

    // Categories are grouped by the installations' item codes first, so that
    // the items are joined to a few hundred groups instead of every row; the
    // groups of one category are added up after that.
    // The kept repairs hold their category.
    const bool byItemFirst =
        !s.kept && EffectiveGroup(r) == TStatisticsRequest::ByCategory && !textFilter && r.category.isEmpty();
    const bool joinsItems = textFilter
                            || (!s.kept && (!r.category.isEmpty()
                                            || (EffectiveGroup(r) == TStatisticsRequest::ByCategory && !byItemFirst)));

    // The rows are grouped by their codes; names are looked up for the groups.
    QStringList inner, grouped, outer, order;
    QString lookups;
    if (byItemFirst) {
        inner << QStringLiteral("I.ITEMCODE K0");
        grouped << QStringLiteral("K0");
        outer << QStringLiteral("COALESCE(L0.CATEGORY, '') K0");
        lookups = QStringLiteral(" LEFT JOIN ITEM L0 ON L0.CODE = G.K0");
        order << QStringLiteral("1");
    }
    for (size_t i = 0; i < keys.size() && !byItemFirst; ++i) {
        const QString k = QStringLiteral("K%1").arg(i);
        // A name is read once for each code after the groups are read (LookUpNames).
        if (!keys[i].lookupTable.isEmpty() && i > 0) continue;
        inner << QStringLiteral("COALESCE(%1, '') %2").arg(keys[i].expr, k);
        grouped << k;
        outer << QStringLiteral("G.") + k;
        order << QStringLiteral("G.") + k;
    }
    inner << BucketExpr(r.view, s) + QStringLiteral(" B");
    // Rows counted here are one each.
    if (!SumsHere(r) || !Counts(r)) inner << ValueExpr(r, s) + QStringLiteral(" V");
    grouped << QStringLiteral("B");
    if (byItemFirst) {
        outer << QStringLiteral("G.B") << QStringLiteral("SUM(G.V) V");
        order << QStringLiteral("2");
    } else {
        outer << QStringLiteral("G.B") << QStringLiteral("G.V");
        order << QStringLiteral("G.B");
    }

    // A charge meets at most one repair and one installation, by their keys:
    // when no grouping or filter reads them, the charges alone give the same rows.
    const bool ownRows = !s.own.isEmpty() && !r.fromRecords && !textFilter && !joinsItems && EffectiveGroup(r) == TStatisticsRequest::ByCustomer
                         && r.jobType.isEmpty() && r.mStatus < 0 && r.curStatus < 0;
    QString from = ownRows ? s.own : s.from;
    if (textFilter) from += s.customer;
    if (joinsItems) from += s.item;
    if (SumsHere(r))
        return QStringLiteral("SELECT ") + inner.join(QStringLiteral(", ")) + from + QStringLiteral(" WHERE ")
               + where.join(QStringLiteral(" AND "));
    // Over a long period the repairs meet their installations in one hashed
    // pass over the installations instead of a look-up by key for each repair;
    // a short one keeps the look-ups.
    QString plan;
    if (r.subject == TStatisticsRequest::Maintenance && !s.kept && !textFilter && !joinsItems
        && FirstDay(r).daysTo(LastDay(r)) >= kHashJoinDays)
        plan = QStringLiteral(" PLAN HASH (M INDEX (MAINTENANCE_C), I NATURAL)");
    return QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
           + grouped.join(QStringLiteral(", ")) + QStringLiteral(", SUM(V) V FROM (SELECT ")
           + inner.join(QStringLiteral(", ")) + from + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))
           + plan + QStringLiteral(") GROUP BY ") + grouped.join(QStringLiteral(", ")) + QStringLiteral(") G") + lookups
           + (byItemFirst ? QStringLiteral(" GROUP BY 1, 2") : QString()) + QStringLiteral(" ORDER BY ")
           + order.join(QStringLiteral(", "));
}

namespace {

// The column of each period step. The steps of a request lie close together
// (the days of a year, its months, a few years), so a step finds its column
// in a table that runs from the first step to the last.
class TColumnIndex
{
public:
    explicit TColumnIndex(const std::vector<qint64>& keys)
    {
        if (keys.empty()) return;
        m_first = *std::min_element(keys.cbegin(), keys.cend());
        m_of.assign(size_t(*std::max_element(keys.cbegin(), keys.cend()) - m_first + 1), -1);
        for (size_t i = 0; i < keys.size(); ++i) m_of[size_t(keys[i] - m_first)] = int(i);
    }
    // -1 for a step outside the columns.
    int Of(qint64 key) const
    {
        const qint64 i = key - m_first;
        return i >= 0 && i < qint64(m_of.size()) ? m_of[size_t(i)] : -1;
    }

private:
    qint64 m_first = 0;
    std::vector<int> m_of;
};

// The names of the codes in the given key column of the rows, read once for
// each code from the key's table (a row whose code has no name there keeps an
// empty name).
bool LookUpNames(TDatabase& db, const TKeySql& key, int codeColumn, int nameColumn, std::vector<TStatisticsRow>* rows,
                 QString* error)
{
    QStringList codes;
    for (const TStatisticsRow& row : *rows)
        if (codes.isEmpty() || codes.constLast() != row.keys.at(codeColumn)) codes << row.keys.at(codeColumn);
    QHash<QString, QStringList> names;
    if (!TMyTables::ReadByCode(db, key.lookupTable, key.lookupColumn, codes, &names, error)) return false;
    for (TStatisticsRow& row : *rows) row.keys[nameColumn] = names.value(row.keys.at(codeColumn)).value(0);
    return true;
}

} // namespace

bool TStatisticsData::Build(TDatabase& db, const TStatisticsRequest& r, TStatisticsTable* table, QString* error)
{
    TStatisticsTable t;
    t.value = r.value;
    for (const TKeySql& k : Keys(r)) {
        t.keyFields << k.name;
        t.keyTables << k.table;
    }
    const std::vector<qint64> columnKeys = ColumnKeys(r);
    const TColumnIndex columnOf(columnKeys);
    for (qint64 key : columnKeys) t.periods.push_back(ColumnOf(r.view, key));
    const size_t width = t.periods.size() + 1;
    t.total.values.assign(width, {});
    for (int i = 0; i < t.keyFields.size(); ++i) t.total.keys << QString();
    *table = t;
    if (!FirstDay(r).isValid() || !LastDay(r).isValid() || LastDay(r) < FirstDay(r)) return true;

    TParams params;
    const QString sql = Statement(r, &params);
    const std::vector<TKeySql> keySql = Keys(r);
    const int nAll = t.keyFields.size();
    // The name columns are not in the statement.
    int nKeys = 0;
    while (nKeys < nAll && (nKeys == 0 || keySql[size_t(nKeys)].lookupTable.isEmpty())) ++nKeys;
    const bool time = Times(r);
    const bool count = Counts(r);
    // Rows summed here come in no order, one a record: each finds its group
    // by its one code, the customer's.
    const bool here = SumsHere(r);
    // A group's values are kept as they come (a few a group) and added into
    // its columns once all are read: the columns of a long table's rows do
    // not fit in the cache together, and rows summed here come in any order.
    struct TCell
    {
        int col;
        TStaNumber n;
    };
    std::vector<std::vector<TCell>> cells;
    // A new group with these codes; its names are looked up at the end.
    auto addRow = [&](const QStringList& codes) {
        QStringList all = codes;
        for (int i = nKeys; i < nAll; ++i) all << QString();
        t.rows.push_back({all, {}});
        cells.emplace_back();
        return t.rows.size() - 1;
    };
    // A value of the group at `at` in the column of its period step.
    auto add = [&](size_t at, qint64 step, const TStaNumber& n) {
        const int col = columnOf.Of(step);
        if (col >= 0) t.total.values[size_t(col)] += n;
        t.total.values.back() += n;
        cells[at].push_back({col, n});
    };
    if (here) {
        // A code's group found by its text as the row gives it, and a text
        // not met before by the code trimmed.
        QHash<QByteArray, size_t> byText;
        QHash<QString, size_t> byCode;
        const bool ok = TPackedRows::Read(db, sql, count ? 2 : 3, params, [&](const TPackedRow& row) {
            const QByteArrayView text = row.Bytes(0);
            const auto found = byText.constFind(QByteArray::fromRawData(text.data(), text.size()));
            size_t at = 0;
            if (found != byText.constEnd()) {
                at = *found;
            } else {
                const QString code = row.Text(0).trimmed();
                const auto same = byCode.constFind(code);
                if (same != byCode.constEnd()) {
                    at = *same;
                } else {
                    at = addRow({code});
                    byCode.insert(code, at);
                }
                byText.insert(text.toByteArray(), at);
            }
            TStaNumber n;
            if (time) n.days = row.Float(2);
            else if (count) n.money = TMoney::FromUnits(TMoney::Scale);
            else if (!row.IsNull(2) && !TMoney::FromDecimal(row.Bytes(2), &n.money)) n.money = TMoney::FromDouble(row.Float(2));
            add(at, row.Int64(1), n);
        }, error);
        if (!ok) return false;
    } else {
        QSqlQuery q = db.NewQuery();
        q.setForwardOnly(true);
        if (!db.Exec(q, sql, params, error)) return false;
        // The codes of a row and of the one before, read into the same places
        // row after row (a table of a year reads some 100,000 rows).
        std::vector<QString> keys(static_cast<size_t>(nKeys)), last;
        size_t at = 0;
        while (q.next()) {
            for (int i = 0; i < nKeys; ++i) keys[size_t(i)] = TDatabase::Text(q.value(i)).trimmed();
            if (t.rows.empty() || keys != last) {
                at = addRow(QStringList(keys.cbegin(), keys.cend()));
                last = keys;
            }
            TStaNumber n;
            const QVariant v = q.value(nKeys + 1);
            if (time) n.days = TDatabase::Float(v);
            else if (count) n.money = TMoney::FromUnits(TDatabase::Int64(v) * TMoney::Scale);   // whole numbers
            else n.money = TMoney::FromVariant(v);
            add(at, TDatabase::Int64(q.value(nKeys)), n);
        }
    }
    for (size_t i = 0; i < t.rows.size(); ++i) {
        std::vector<TStaNumber>& values = t.rows[i].values;
        values.assign(width, {});
        for (const TCell& c : cells[i]) {
            if (c.col >= 0) values[size_t(c.col)] += c.n;
            values.back() += c.n;
        }
        std::vector<TCell>().swap(cells[i]);
    }
    // In the order of their codes, as the statement orders its groups.
    if (here)
        std::sort(t.rows.begin(), t.rows.end(),
                  [](const TStatisticsRow& a, const TStatisticsRow& b) { return a.keys.at(0) < b.keys.at(0); });
    for (int i = nKeys; i < nAll; ++i)
        if (!LookUpNames(db, keySql[size_t(i)], i - 1, i, &t.rows, error)) return false;
    *table = std::move(t);
    return true;
}
