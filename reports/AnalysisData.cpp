#include "reports/AnalysisData.h"

#include <QSqlRecord>

namespace {

const QString kFrom = QStringLiteral(" FROM INSTALLINF I JOIN MAINTENANCE M ON I.CODE = M.INSTALLCODE"
                                     " LEFT JOIN CUSTOMER C ON I.CUSTOMERCODE = C.CODE"
                                     " LEFT JOIN ITEM E ON I.ITEMCODE = E.CODE");
const QString kNewestFirst = QStringLiteral("M.OCCURDATE DESC, M.OCCURTIME DESC, M.CODE DESC");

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
        {QStringLiteral("INSTALLCODE"), QStringLiteral("I.CODE"), false},
        {QStringLiteral("MAINTENANCECODE"), QStringLiteral("M.CODE"), false},
        {QStringLiteral("EQUIPMENTCODE"), QStringLiteral("E.CODE"), true},
        {QStringLiteral("CURSTATUS"), QStringLiteral("I.CURSTATUS"), true},
        {QStringLiteral("OCCURDATE"), QStringLiteral("M.OCCURDATE"), false},
        {QStringLiteral("OCCURTIME"), QStringLiteral("M.OCCURTIME"), false},
        {QStringLiteral("ENDDATE"), QStringLiteral("M.ENDDATE"), false},
        {QStringLiteral("ENDTIME"), QStringLiteral("M.ENDTIME"), false},
        // Hours from the start of the work to its end; none while the end is empty.
        {QStringLiteral("WORKINGTIME"),
         QStringLiteral("CAST(((M.ENDDATE + M.ENDTIME) - (M.OCCURDATE + M.OCCURTIME)) * 24 AS DOUBLE PRECISION)"), false},
        {QStringLiteral("CUSTOMERNAME"), QStringLiteral("C.NAME"), true},
        {QStringLiteral("CATEGORY"), QStringLiteral("E.CATEGORY"), true},
        {QStringLiteral("ITEMNAME"), QStringLiteral("E.NAME"), true},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("E.DESCRIPTION"), true},
        {QStringLiteral("SERIALNO"), QStringLiteral("I.SERIALNO"), true},
        {QStringLiteral("INSTALLDATE"), QStringLiteral("I.INSTALLDATE"), false},
        {QStringLiteral("SETUPLC"), QStringLiteral("I.SETUPLC"), true},
        {QStringLiteral("JOBTYPE"), QStringLiteral("M.JOBTYPE"), true},
        {QStringLiteral("ITEMCODE"), QStringLiteral("M.ITEMCODE"), true},
        {QStringLiteral("ERRORCODE"), QStringLiteral("M.ERRORCODE"), true},
        {QStringLiteral("JOBTITLE"), QStringLiteral("M.JOBTITLE"), true},
        {QStringLiteral("CURSTATUS_1"), QStringLiteral("I.CURSTATUS"), false},
        {QStringLiteral("PRICE"), QStringLiteral("M.PRICE"), false},
        // Who did the work, so that a worker's cases can be found.
        {QStringLiteral("WORKERNAME"), QStringLiteral("M.WORKERNAME"), true},
        // The A/S request the record answers (-1 none).
        {QStringLiteral("RECEPTIONNO"), QStringLiteral("M.RECEPTIONNO"), false},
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
    QStringList words;
    for (const QString& w : f.text.toUpper().split(QLatin1Char(' ')))
        if (!w.trimmed().isEmpty()) words << w.trimmed();
    if (words.isEmpty()) return QString();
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
    QStringList where{QStringLiteral("M.OCCURDATE BETWEEN :StartDay AND :EndDay")};
    params->emplace_back(QStringLiteral(":StartDay"), r.startDate);
    params->emplace_back(QStringLiteral(":EndDay"), r.dayOnly ? r.startDate : r.endDate);
    if (!r.category.isEmpty()) {
        where << QStringLiteral("E.CATEGORY = :Category");
        params->emplace_back(QStringLiteral(":Category"), r.category);
    }
    if (!r.jobType.isEmpty()) {
        where << QStringLiteral("M.JOBTYPE = :JobType");
        params->emplace_back(QStringLiteral(":JobType"), r.jobType);
    }
    if (r.mStatus >= 0) {
        where << QStringLiteral("M.STATUS = :MStatus");
        params->emplace_back(QStringLiteral(":MStatus"), r.mStatus);
    }
    if (r.curStatus >= 0) {
        where << QStringLiteral("I.CURSTATUS = :CurStatus");
        params->emplace_back(QStringLiteral(":CurStatus"), r.curStatus);
    }
    for (const auto& [f, prefix] : {std::pair{&r.filter1, "F1_"}, std::pair{&r.filter2, "F2_"}}) {
        const QString c = TextCondition(*f, r.statusNames, QString::fromLatin1(prefix), params);
        if (!c.isEmpty()) where << c;
    }
    QString order;
    OrderBy(r.sortText, &order);
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + kFrom + QStringLiteral(" WHERE ")
           + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + order;
}

bool TAnalysisData::Open(TDatabase& db, const TAnalysisRequest& r, QSqlQuery* q, QString* error)
{
    *q = QSqlQuery(db.Db());
    // Read again from its start for the totals after the grid took the rows.
    q->setForwardOnly(false);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    TParams params;
    const QString sql = Statement(r, &params);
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
