#include "reports/AnalysisData.h"

#include <QSqlRecord>

namespace {

const QString kFrom = QStringLiteral(" FROM INSTALLINF I JOIN MAINTENANCE M ON I.CODE = M.INSTALLCODE"
                                     " LEFT JOIN CUSTOMER C ON I.CUSTOMERCODE = C.CODE"
                                     " LEFT JOIN ITEM E ON I.ITEMCODE = E.CODE");
// Written as expressions: walking the date index in its order would read every
// record of the period to find the few a filter keeps; the rows found are sorted instead.
const QString kNewestFirst = QStringLiteral("M.OCCURDATE + 0 DESC, M.OCCURTIME + 0 DESC, M.CODE || '' DESC");
// A list of every record of the period reads them all anyway: it walks the
// descending index on the same columns and gives them in its order, without
// sorting rows as wide as the list's.
const QString kNewestFirstByIndex = QStringLiteral("M.OCCURDATE DESC, M.OCCURTIME DESC, M.CODE DESC");

int Position(const QString& alias)
{
    const auto& cols = TAnalysisData::Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].alias.compare(alias, Qt::CaseInsensitive) == 0) return int(i) + 1;
    return 0;
}

} // namespace

const std::vector<TAnalysisColumn>& TAnalysisData::Columns()
{
    static const std::vector<TAnalysisColumn> cols = {
        {QStringLiteral("INSTALLCODE"), QStringLiteral("I.CODE"), false, QChar()},
        {QStringLiteral("MAINTENANCECODE"), QStringLiteral("M.CODE"), false, QChar()},
        {QStringLiteral("EQUIPMENTCODE"), QStringLiteral("E.CODE"), true, QLatin1Char('E')},
        {QStringLiteral("CURSTATUS"), QStringLiteral("I.CURSTATUS"), true, QLatin1Char('S')},
        {QStringLiteral("OCCURDATE"), QStringLiteral("M.OCCURDATE"), false, QChar()},
        {QStringLiteral("OCCURTIME"), QStringLiteral("M.OCCURTIME"), false, QChar()},
        {QStringLiteral("ENDDATE"), QStringLiteral("M.ENDDATE"), false, QChar()},
        {QStringLiteral("ENDTIME"), QStringLiteral("M.ENDTIME"), false, QChar()},
        // Hours from the start of the work to its end; none while the end is empty.
        {QStringLiteral("WORKINGTIME"),
         QStringLiteral("CAST(((M.ENDDATE + M.ENDTIME) - (M.OCCURDATE + M.OCCURTIME)) * 24 AS DOUBLE PRECISION)"), false, QChar()},
        {QStringLiteral("CUSTOMERNAME"), QStringLiteral("C.NAME"), true, QLatin1Char('C')},
        {QStringLiteral("CATEGORY"), QStringLiteral("E.CATEGORY"), true, QLatin1Char('E')},
        {QStringLiteral("ITEMNAME"), QStringLiteral("E.NAME"), true, QLatin1Char('E')},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("E.DESCRIPTION"), true, QLatin1Char('E')},
        {QStringLiteral("SERIALNO"), QStringLiteral("I.SERIALNO"), true, QLatin1Char('I')},
        {QStringLiteral("INSTALLDATE"), QStringLiteral("I.INSTALLDATE"), false, QChar()},
        {QStringLiteral("SETUPLC"), QStringLiteral("I.SETUPLC"), true, QLatin1Char('I')},
        {QStringLiteral("JOBTYPE"), QStringLiteral("M.JOBTYPE"), true, QChar()},
        {QStringLiteral("ITEMCODE"), QStringLiteral("M.ITEMCODE"), true, QChar()},
        {QStringLiteral("ERRORCODE"), QStringLiteral("M.ERRORCODE"), true, QChar()},
        {QStringLiteral("JOBTITLE"), QStringLiteral("M.JOBTITLE"), true, QChar()},
        {QStringLiteral("CURSTATUS_1"), QStringLiteral("I.CURSTATUS"), false, QChar()},
        {QStringLiteral("PRICE"), QStringLiteral("M.PRICE"), false, QChar()},
        // Who did the work, so that a worker's cases can be found.
        {QStringLiteral("USERNAME"), QStringLiteral("M.USERNAME"), true, QChar()},
        // The A/S request the record answers (-1 none).
        {QStringLiteral("RECEPTIONNO"), QStringLiteral("M.RECEPTIONNO"), false, QChar()},
    };
    return cols;
}

bool TAnalysisData::OrderBy(const QString& sortText, QString* orderBy)
{
    *orderBy = kNewestFirst;
    QString field = sortText.trimmed();
    if (field.isEmpty()) return true;
    bool descending = false;
    if (field.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
        descending = true;
        field.chop(5);
        field = field.trimmed();
    }
    // Only a column of this list orders it, by its place in the select list:
    // a header text is never pasted into the statement.
    const int pos = Position(field);
    if (pos <= 0) return false;
    *orderBy = QString::number(pos) + (descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", ")
               + kNewestFirst;
    return true;
}

QString TAnalysisData::TextCondition(const TTextFilter& f, const QStringList& statusNames, const QString& prefix,
                                     TParams* params)
{
    const QStringList words = f.Words();
    if (words.isEmpty()) return QString();
    if (f.keyed) {
        if (f.keys.isEmpty()) return QStringLiteral("1 = 0");
        QStringList names;
        for (int i = 0; i < f.keys.size(); ++i) {
            names << QStringLiteral(":%1K%2").arg(prefix).arg(i);
            params->emplace_back(names.back(), f.keys.at(i));
        }
        return QStringLiteral("%1 IN (%2)").arg(f.keyExpr, names.join(QStringLiteral(", ")));
    }
    std::vector<const TAnalysisColumn*> chosen;
    for (const TAnalysisColumn& c : Columns())
        if (c.searchable && (f.fields.isEmpty() || f.fields.contains(c.alias, Qt::CaseInsensitive))) chosen.push_back(&c);
    if (chosen.empty()) return QStringLiteral("1 = 0");
    QStringList clauses;
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral(":%1%2").arg(prefix).arg(i);
        bool bound = false;
        for (const TAnalysisColumn* c : chosen) {
            if (c->alias == QLatin1String("CURSTATUS")) {
                // The status is stored as its number: the names that hold the word give the numbers.
                QStringList numbers;
                for (int n = 0; n < statusNames.size(); ++n)
                    if (statusNames.at(n).toUpper().contains(words.at(i))) numbers << QString::number(n);
                if (!numbers.isEmpty()) clauses << QStringLiteral("I.CURSTATUS IN (%1)").arg(numbers.join(QLatin1Char(',')));
                continue;
            }
            clauses << QStringLiteral("UPPER(%1) LIKE %2").arg(c->expr, name);
            bound = true;
        }
        if (bound) params->emplace_back(name, QLatin1Char('%') + words.at(i) + QLatin1Char('%'));
    }
    if (clauses.isEmpty()) return QStringLiteral("1 = 0");
    return QStringLiteral("(") + clauses.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QString TAnalysisData::Statement(const TAnalysisRequest& r, TParams* params)
{
    QStringList select;
    for (const TAnalysisColumn& c : Columns()) select << c.expr + QLatin1Char(' ') + c.alias;
    // Keys found beforehand reach the rows through their own index; the
    // period is then tested on those rows, not used to walk every record of it.
    const bool keyed = r.filter1.keyed || r.filter2.keyed;
    QStringList where{keyed ? QStringLiteral("M.OCCURDATE + 0 BETWEEN :StartDay AND :EndDay")
                            : QStringLiteral("M.OCCURDATE BETWEEN :StartDay AND :EndDay")};
    params->emplace_back(QStringLiteral(":StartDay"), r.startDate);
    params->emplace_back(QStringLiteral(":EndDay"), r.LastDay());
    r.AddConditions(true, &where, params);
    bool textFilter = false;
    for (const auto& [f, prefix] : {std::pair{&r.filter1, "F1_"}, std::pair{&r.filter2, "F2_"}}) {
        const QString c = TextCondition(*f, r.statusNames, QString::fromLatin1(prefix), params);
        if (c.isEmpty()) continue;
        where << c;
        textFilter = true;
    }
    QString order;
    OrderBy(r.sortText, &order);
    if (r.sortText.trimmed().isEmpty() && !keyed && !textFilter) order = kNewestFirstByIndex;
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + kFrom + QStringLiteral(" WHERE ")
           + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + order;
}

bool TAnalysisData::ResolveKeys(TDatabase& db, TAnalysisRequest* r, QString* error)
{
    for (TTextFilter* f : {&r->filter1, &r->filter2}) {
        f->keyed = false;
        f->keys.clear();
        const QStringList words = f->Words();
        if (words.isEmpty()) continue;
        QChar table;
        QStringList columns;
        bool oneTable = true;
        for (const TAnalysisColumn& c : Columns()) {
            if (!c.searchable || !(f->fields.isEmpty() || f->fields.contains(c.alias, Qt::CaseInsensitive))) continue;
            if (c.table.isNull() || c.table == QLatin1Char('S') || (!table.isNull() && table != c.table)) oneTable = false;
            table = c.table;
            columns << c.expr.mid(2);   // "I.SERIALNO" -> "SERIALNO"
        }
        if (!oneTable || columns.isEmpty()) continue;
        const QString source = table == QLatin1Char('I') ? QStringLiteral("INSTALLINF")
                               : table == QLatin1Char('C') ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM");
        QStringList clauses;
        TParams params;
        for (int i = 0; i < words.size(); ++i) {
            const QString name = QStringLiteral(":W%1").arg(i);
            params.emplace_back(name, QLatin1Char('%') + words.at(i) + QLatin1Char('%'));
            for (const QString& col : columns) clauses << QStringLiteral("UPPER(%1) LIKE %2").arg(col, name);
        }
        QSqlQuery q = db.NewQuery();
        // One more than the most keys an IN list takes tells that there are too many.
        if (!db.Exec(q, QStringLiteral("SELECT FIRST %1 CODE FROM %2 WHERE ").arg(MaxLookupKeys + 1).arg(source)
                            + clauses.join(QStringLiteral(" OR ")),
                     params, error))
            return false;
        QStringList keys;
        while (q.next()) keys << TDatabase::Text(q.value(0)).trimmed();
        if (keys.size() > MaxLookupKeys) continue;
        f->keyed = true;
        f->keys = keys;
        f->keyExpr = table == QLatin1Char('I') ? QStringLiteral("M.INSTALLCODE")
                     : table == QLatin1Char('C') ? QStringLiteral("I.CUSTOMERCODE") : QStringLiteral("I.ITEMCODE");
        if (table == QLatin1Char('I') || keys.isEmpty()) continue;
        // The installations of those customers or items lead to their repairs by the repairs' own index.
        TParams installParams;
        QStringList names;
        for (int i = 0; i < keys.size(); ++i) {
            names << QStringLiteral(":K%1").arg(i);
            installParams.emplace_back(names.back(), keys.at(i));
        }
        QSqlQuery iq = db.NewQuery();
        if (!db.Exec(iq, QStringLiteral("SELECT FIRST %1 CODE FROM INSTALLINF WHERE %2 IN (%3)")
                             .arg(MaxLookupKeys + 1)
                             .arg(table == QLatin1Char('C') ? QStringLiteral("CUSTOMERCODE") : QStringLiteral("ITEMCODE"),
                                  names.join(QStringLiteral(", "))),
                     installParams, error))
            return false;
        QStringList installs;
        while (iq.next()) installs << TDatabase::Text(iq.value(0)).trimmed();
        if (installs.size() > MaxLookupKeys) continue;
        f->keys = installs;
        f->keyExpr = QStringLiteral("M.INSTALLCODE");
    }
    return true;
}

bool TAnalysisData::Open(TDatabase& db, const TAnalysisRequest& r, QSqlQuery* q, QString* error)
{
    *q = QSqlQuery(db.Db());
    // Read again from its start for the totals after the grid took the rows.
    q->setForwardOnly(false);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    TAnalysisRequest resolved = r;
    if (!ResolveKeys(db, &resolved, error)) return false;
    TParams params;
    const QString sql = Statement(resolved, &params);
    return db.Exec(*q, sql, params, error);
}

TAnalysisTotals TAnalysisData::Totals(QSqlQuery& q)
{
    TAnalysisTotals t;
    const int price = q.record().indexOf(QStringLiteral("PRICE"));
    const int hours = q.record().indexOf(QStringLiteral("WORKINGTIME"));
    q.seek(QSql::BeforeFirstRow);
    while (q.next()) {
        ++t.count;
        if (price >= 0) t.amount += TMoney::FromVariant(q.value(price));
        if (hours >= 0 && !q.value(hours).isNull()) t.hours += TDatabase::Float(q.value(hours));
    }
    return t;
}
