#include "reports/AnalysisData.h"

#include <QSqlRecord>

#include <algorithm>

namespace {

const QString kFrom = QStringLiteral(" FROM KEPT$HISTORY H");
// Written as expressions: walking the date index in its order would read every
// record of the period to find the few a filter keeps; the rows found are sorted instead.
const QString kNewestFirst = QStringLiteral("H.OCCURDATE + 0 DESC, H.OCCURTIME + 0 DESC, H.CODE || '' DESC");
// A list of every record of the period reads them all anyway: it walks the
// descending index on the same columns and gives them in its order, without
// sorting rows as wide as the list's.
const QString kNewestFirstByIndex = QStringLiteral("H.OCCURDATE DESC, H.OCCURTIME DESC, H.CODE DESC");
// The kept columns the category, job type and status filters test.
const TServiceColumns kFilterColumns{QStringLiteral("H.CATEGORY"), QStringLiteral("H.JOBTYPE"), QStringLiteral("H.STATUS"),
                                     QStringLiteral("H.CURSTATUS")};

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
        {QStringLiteral("INSTALLCODE"), QStringLiteral("H.INSTALLCODE"), false, QChar(), QString()},
        {QStringLiteral("MAINTENANCECODE"), QStringLiteral("H.CODE"), false, QChar(), QString()},
        {QStringLiteral("EQUIPMENTCODE"), QStringLiteral("H.EQUIPMENTCODE"), true, QLatin1Char('E'), QStringLiteral("CODE")},
        {QStringLiteral("CURSTATUS"), QStringLiteral("H.CURSTATUS"), true, QLatin1Char('S'), QString()},
        {QStringLiteral("OCCURDATE"), QStringLiteral("H.OCCURDATE"), false, QChar(), QString()},
        {QStringLiteral("OCCURTIME"), QStringLiteral("H.OCCURTIME"), false, QChar(), QString()},
        {QStringLiteral("ENDDATE"), QStringLiteral("H.ENDDATE"), false, QChar(), QString()},
        {QStringLiteral("ENDTIME"), QStringLiteral("H.ENDTIME"), false, QChar(), QString()},
        // Hours from the start of the work to its end; none while the end is empty.
        {QStringLiteral("WORKINGTIME"),
         QStringLiteral("CAST(((H.ENDDATE + H.ENDTIME) - (H.OCCURDATE + H.OCCURTIME)) * 24 AS DOUBLE PRECISION)"), false,
         QChar(), QString()},
        {QStringLiteral("CUSTOMERNAME"), QStringLiteral("H.CUSTOMERNAME"), true, QLatin1Char('C'), QStringLiteral("NAME")},
        {QStringLiteral("CATEGORY"), QStringLiteral("H.CATEGORY"), true, QLatin1Char('E'), QStringLiteral("CATEGORY")},
        {QStringLiteral("ITEMNAME"), QStringLiteral("H.ITEMNAME"), true, QLatin1Char('E'), QStringLiteral("NAME")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("H.DESCRIPTION"), true, QLatin1Char('E'), QStringLiteral("DESCRIPTION")},
        {QStringLiteral("SERIALNO"), QStringLiteral("H.SERIALNO"), true, QLatin1Char('I'), QStringLiteral("SERIALNO")},
        {QStringLiteral("INSTALLDATE"), QStringLiteral("H.INSTALLDATE"), false, QChar(), QString()},
        {QStringLiteral("SETUPLC"), QStringLiteral("H.SETUPLC"), true, QLatin1Char('I'), QStringLiteral("SETUPLC")},
        {QStringLiteral("JOBTYPE"), QStringLiteral("H.JOBTYPE"), true, QChar(), QString()},
        {QStringLiteral("ITEMCODE"), QStringLiteral("H.ITEMCODE"), true, QChar(), QString()},
        {QStringLiteral("ERRORCODE"), QStringLiteral("H.ERRORCODE"), true, QChar(), QString()},
        {QStringLiteral("JOBTITLE"), QStringLiteral("H.JOBTITLE"), true, QChar(), QString()},
        {QStringLiteral("CURSTATUS_1"), QStringLiteral("H.CURSTATUS"), false, QChar(), QString()},
        {QStringLiteral("PRICE"), QStringLiteral("H.PRICE"), false, QChar(), QString()},
        // Who did the work, so that a worker's cases can be found.
        {QStringLiteral("USERNAME"), QStringLiteral("H.USERNAME"), true, QChar(), QString()},
        // The A/S request the record answers (-1 none).
        {QStringLiteral("RECEPTIONNO"), QStringLiteral("H.RECEPTIONNO"), false, QChar(), QString()},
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
                if (!numbers.isEmpty()) clauses << QStringLiteral("H.CURSTATUS IN (%1)").arg(numbers.join(QLatin1Char(',')));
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
    QStringList where{keyed ? QStringLiteral("H.OCCURDATE + 0 BETWEEN :StartDay AND :EndDay")
                            : QStringLiteral("H.OCCURDATE BETWEEN :StartDay AND :EndDay")};
    params->emplace_back(QStringLiteral(":StartDay"), r.startDate);
    params->emplace_back(QStringLiteral(":EndDay"), r.LastDay());
    r.AddConditions(true, &where, params, kFilterColumns);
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
            columns << c.source;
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
        // The kept rows hold the installation's, customer's and item's codes, each indexed.
        f->keyExpr = table == QLatin1Char('I') ? QStringLiteral("H.INSTALLCODE")
                     : table == QLatin1Char('C') ? QStringLiteral("H.CUSTOMERCODE") : QStringLiteral("H.IITEMCODE");
    }
    return true;
}

std::vector<std::pair<QDate, QDate>> TAnalysisData::Parts(const TAnalysisRequest& r, int most)
{
    const QDate first = r.startDate;
    const QDate last = r.LastDay();
    if (!first.isValid() || !last.isValid() || last <= first || most < 2) return {{first, last}};
    const qint64 days = first.daysTo(last) + 1;
    const qint64 n = std::min<qint64>(most, days);
    std::vector<std::pair<QDate, QDate>> parts;
    for (qint64 k = n - 1; k >= 0; --k) parts.emplace_back(first.addDays(days * k / n), first.addDays(days * (k + 1) / n - 1));
    return parts;
}

bool TAnalysisData::Open(TDatabase& db, const TAnalysisRequest& r, TReadRows* rows, QString* error)
{
    *rows = TReadRows();
    TAnalysisRequest resolved = r;
    if (!ResolveKeys(db, &resolved, error)) return false;
    // Keys found beforehand lead to their few rows at once, and a list in the
    // order of a column would have to be merged again: both are read whole.
    const bool keyed = resolved.filter1.keyed || resolved.filter2.keyed;
    const int most = keyed || !resolved.sortText.trimmed().isEmpty() ? 1 : TParallelRead::Helpers();
    std::vector<TParallelRead::TStatement> statements;
    for (const auto& [from, to] : Parts(resolved, most)) {
        TAnalysisRequest part = resolved;
        part.startDate = from;
        part.endDate = to;
        part.dayOnly = false;
        TParams params;
        const QString sql = Statement(part, &params);
        statements.push_back({sql, params});
    }
    std::vector<TReadRows> parts;
    if (!TParallelRead::Read(db, statements, &parts, error)) return false;
    for (TReadRows& p : parts) rows->Append(std::move(p));
    return true;
}

TAnalysisTotals TAnalysisData::Totals(TReadRows& rows)
{
    TAnalysisTotals t;
    const int price = rows.record().indexOf(QStringLiteral("PRICE"));
    const int hours = rows.record().indexOf(QStringLiteral("WORKINGTIME"));
    rows.Rewind();
    while (rows.next()) {
        ++t.count;
        if (price >= 0) t.amount += TMoney::FromVariant(rows.value(price));
        if (hours >= 0 && !rows.value(hours).isNull()) t.hours += TDatabase::Float(rows.value(hours));
    }
    rows.Rewind();
    return t;
}
