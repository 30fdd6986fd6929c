/*
 * Turns an account filter into SQL conditions and loads what they select: totals per customer and
 * charge kind, single charges, single payments, and one customer's charges with the balance
 * carried from before the period. The totals come either straight from the charge and payment
 * records or from kept tables that hold sums per year, changes since then and rows per charge.
 * Both ways fill the same rows, which are sorted first and then found by customer code and kind
 * when payments are put in. Charges marked as having pending payments are corrected after that,
 * and the grand totals are added up last. Smaller routines close fully paid charges and work out
 * calendar periods.
 */
#include "accounting/AccountData.h"

#include "accounting/AccountKinds.h"
#include "core/MyFormat.h"
#include "core/MyTables.h"
#include "core/db/KeptTables.h"
#include "core/UnitMy.h"

#include <QHash>

#include <functional>

#include <algorithm>
#include <QSqlQuery>

namespace {
// The default rate is the one of the charge when ACCOUNT has the alias A. A statement that gives
// ACCOUNT another alias has to pass its own rate column, as AddPendingPayments does with R.
QString Conv(const QString& amount, const QString& rate = QStringLiteral("A.EXCHANGERATE"))
{
    return CollectionAmountSql(amount, rate);
}

// The documents a charge comes from, for the summary of each row.
const QString kSourceJoins = QStringLiteral(
    "LEFT JOIN WAREHOUSE W ON A.PSTYPE = 101 AND W.CODE = A.SOURCECODE LEFT JOIN ITEM WI ON WI.CODE = W.ITEMCODE "
    "LEFT JOIN INSTALLINF II ON A.PSTYPE = 102 AND II.CODE = A.SOURCECODE "
    "LEFT JOIN CUSTOMER IC ON IC.CODE = II.CUSTOMERCODE LEFT JOIN ITEM IIT ON IIT.CODE = II.ITEMCODE "
    "LEFT JOIN MAINTENANCE M ON A.PSTYPE = 103 AND M.CODE = A.SOURCECODE LEFT JOIN ITEM MI ON MI.CODE = M.ITEMCODE ");
// ItemMore reads these five columns by position, and LoadCharges repeats them in its GROUP BY. A
// change of their order or number has to be made in ItemMore too.
const QString kSourceColumns = QStringLiteral("WI.NAME, W.QTY, IC.NAME, IIT.NAME, MI.NAME");

// Builds the summary text from the columns of the charge's own kind; the joins leave those of the
// other kinds null. The argument first is the position of WI.NAME in the result, which is 15 for
// charges and payments alike because fifteen columns stand before it in both statements.
QString ItemMore(int psType, const QSqlQuery& q, int first)
{
    switch (psType) {
    // A receipt of 3 pieces of an item named Pump reads "Pump+3". A null name means that no item
    // was found, so the quantity is not shown alone.
    case TAccountKinds::Receipt:
        if (q.value(first).isNull()) return QString();
        return TDatabase::Text(q.value(first)) + QLatin1Char('+')
               + TMyFormat::GeneralForm(TDatabase::Float(q.value(first + 1)), 15);
    case TAccountKinds::Installation:
        // One missing name still gives a text with the dash; only when customer and item are both
        // null is the summary empty.
        if (q.value(first + 2).isNull() && q.value(first + 3).isNull()) return QString();
        return TDatabase::Text(q.value(first + 2)) + QStringLiteral(" - ") + TDatabase::Text(q.value(first + 3));
    case TAccountKinds::Maintenance: return TDatabase::Text(q.value(first + 4));
    default: return QString();
    }
}

// The control character between code and kind lets LoadKeptSums split the key again. Callers pass
// the code trimmed, or the same customer would get two different keys.
QString Key(const QString& code, int psType)
{
    return code + QChar(0x1f) + QString::number(psType);
}
}

// The limit itself is still accepted: 10000 changes are left as they are, 10001 start a new
// summing.
int TAccountData::changesBeforeSumming = 10000;

// Splits a list such as 'A1','B2' into the codes A1 and B2. The result is empty when the text is
// no such list, and FilterConditions then searches for it as part of a name or code.
QStringList TAccountData::ParseCustomerCodes(const QString& text)
{
    // A quote anywhere is what tells a list of codes from a search text: A1,B2 without quotes is
    // searched for as it stands.
    if (!text.contains(QLatin1Char('\''))) return {};
    QStringList codes;
    for (QString part : text.split(QLatin1Char(','))) {
        part = part.trimmed();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (part.size() >= 2 && part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2);
        // A quote doubled inside a quoted code stands for one.
        part.replace(QStringLiteral("''"), QStringLiteral("'"));
        // Empty parts, as between two commas or from an empty pair of quotes, are dropped, so they
        // do not become a search for customers without a code.
        if (!part.isEmpty()) codes << part;
    }
    codes.removeDuplicates();
    return codes;
}

// Conditions for statements on the records themselves, where A is ACCOUNT. Their status test is
// always present, so the text is never empty and can follow WHERE directly.
QString TAccountData::Conditions(const TAccountFilter& f, TParams* params, const QString& periodColumn,
                                 bool* needsCustomer)
{
    return FilterConditions(f, params, periodColumn, needsCustomer, false);
}

// Returns the conditions joined by AND, without the word WHERE, and appends their values to params
// without clearing it. Conditions on C need CUSTOMER joined under that alias; needsCustomer
// reports this to callers that join it only on demand. With kept set the text can be empty, and
// such callers put 1 = 1 in its place.
QString TAccountData::FilterConditions(const TAccountFilter& f, TParams* params, const QString& periodColumn,
                                       bool* needsCustomer, bool kept)
{
    QStringList where;
    if (needsCustomer) *needsCustomer = false;
    // No kind chosen means no condition, so charges of all kinds are taken. LoadDetail relies on
    // this and names its one kind itself.
    QStringList kinds;
    if (f.receipt) kinds << QStringLiteral("101");
    if (f.installation) kinds << QStringLiteral("102");
    if (f.maintenance) kinds << QStringLiteral("103");
    // Three kinds make no selective index: the kind is tested on the rows the period finds.
    if (!kinds.isEmpty()) where << QStringLiteral("A.PSTYPE + 0 IN (%1)").arg(kinds.join(QLatin1Char(',')));
    // Both end days belong to the period. The column is chosen by the caller: the charge date for
    // charges, the deposit day for the payment list.
    if (f.usePeriod) {
        where << QStringLiteral("%1 BETWEEN :PSTART AND :PEND").arg(periodColumn);
        params->emplace_back(QStringLiteral(":PSTART"), f.startDay);
        params->emplace_back(QStringLiteral(":PEND"), f.endDay);
    }
    // The kept rows hold the status as a number, 1 closed, 2 open, and no
    // charge of nothing.
    if (kept) {
        // Status 0 takes open charges and 1 closed ones; any other value takes both. In the
        // records a null CLOSING counts as open and 0 as closed, and charges whose price and tax
        // add up to zero are left out there, to agree with the kept rows.
        if (f.status == 0) where << QStringLiteral("A.STATE = 2");
        else if (f.status == 1) where << QStringLiteral("A.STATE = 1");
    } else if (f.status == 0) where << QStringLiteral("COALESCE(A.CLOSING, 1) <> 0 AND A.PRICE + A.TAX <> 0");
    else if (f.status == 1) where << QStringLiteral("A.CLOSING = 0 AND A.PRICE + A.TAX <> 0");
    else where << QStringLiteral("A.PRICE + A.TAX <> 0");
    if (!f.groupValue.isEmpty()) {
        where << (f.group2 ? QStringLiteral("C.GROUP2 = :GROUPV") : QStringLiteral("C.GROUP1 = :GROUPV"));
        params->emplace_back(QStringLiteral(":GROUPV"), f.groupValue);
        if (needsCustomer) *needsCustomer = true;
    }
    const QString customer = f.customer.trimmed();
    if (!customer.isEmpty()) {
        const QStringList codes = ParseCustomerCodes(customer);
        if (!codes.isEmpty()) {
            // A long list is cut into several IN lists joined by OR. The brackets around them are
            // needed because AND binds tighter: without them the period and status would apply to
            // only one of the lists.
            QStringList ors;
            for (const TInList& chunk : TMyTables::InListChunks(codes, QStringLiteral("CUST"))) {
                ors << QStringLiteral("A.CUSTOMERCODE IN (%1)").arg(chunk.placeholders);
                params->insert(params->end(), chunk.params.begin(), chunk.params.end());
            }
            where << QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            where << QStringLiteral("(C.NAME LIKE :CUSTPAT OR C.CODE LIKE :CUSTPAT)");
            // The pattern finds the text anywhere in the name or the code, so 12 also finds the
            // code A123. It stands twice in the statement but is bound once, by its name.
            params->emplace_back(QStringLiteral(":CUSTPAT"), QLatin1Char('%') + customer + QLatin1Char('%'));
            if (needsCustomer) *needsCustomer = true;
        }
    }
    return where.join(QStringLiteral(" AND "));
}

// Steps that must keep their order: breakdown columns, charge sums, sort, index of the rows,
// payments, corrections, totals. With fromRecords everything is computed from ACCOUNT and DEPOSIT;
// otherwise the kept tables supply the sums. When it returns false, out may be partly filled and
// must not be shown.
bool TAccountData::LoadByCustomer(TDatabase& db, const TAccountFilter& f, int summaryType, TByCustomer* out,
                                  QString* error, bool fromRecords)
{
    *out = TByCustomer();
    // This has to come before the transaction below: inside an open one SumChangesAnew does
    // nothing.
    if (!fromRecords) SumChangesAnew(db);
    // Every statement below reads one state of the records, also while
    // another workstation sums the changes anew.
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // Type 1 breaks the payments down by DEPTYPE and 2 by SRCTYPE. Any other type leaves the
    // column name empty, and the rows then get no breakdown at all.
    const QString typeColumn = summaryType == 1 ? QStringLiteral("DEPTYPE")
                               : summaryType == 2 ? QStringLiteral("SRCTYPE") : QString();
    if (!typeColumn.isEmpty() && fromRecords) {
        QSqlQuery v = db.NewQuery();
        // Payments without a type are gathered under the empty text. The breakdown queries use the
        // same COALESCE, so their values match these columns.
        if (!db.Exec(v, QStringLiteral("SELECT DISTINCT COALESCE(%1, '') FROM DEPOSIT").arg(typeColumn), {}, error))
            return false;
        while (v.next()) out->breakdownValues << TDatabase::Text(v.value(0));
    } else if (!typeColumn.isEmpty()) {
        // Every account any payment was stored with is kept; each one still
        // in use by a payment gets its column (the first such payment found
        // is enough).
        QSqlQuery v = db.NewQuery();
        if (!db.Exec(v,
                     QStringLiteral("SELECT K.TYPEVALUE FROM (SELECT DISTINCT TYPEVALUE FROM KEPT$COLLECTIONACCOUNT WHERE "
                                    "KIND = :KIND) K WHERE EXISTS (SELECT 1 FROM DEPOSIT D WHERE COALESCE(D.%1, '') = "
                                    "K.TYPEVALUE) ORDER BY 1")
                         .arg(typeColumn),
                     {{QStringLiteral(":KIND"), summaryType}}, error))
            return false;
        while (v.next()) out->breakdownValues << TDatabase::Text(v.value(0));
    }
    // The breakdown of each row and of the totals gets exactly this length, and its positions
    // follow breakdownValues.
    const int nb = int(out->breakdownValues.size());

    TParams params;
    bool needsCustomer = false;
    // For the kept way this text names columns such as STATE that exist only there. It is used by
    // AddPendingPayments, while ReadKeptByPeriod builds its own conditions from the filter because
    // it splits the period.
    QString where = FilterConditions(f, &params, QStringLiteral("A.ACCDATE"), &needsCustomer, !fromRecords);
    if (where.isEmpty()) where = QStringLiteral("1 = 1");
    // The customer is joined only when the filter names its columns; names
    // and groups are read once and matched below.
    const QString customerJoin = needsCustomer ? QStringLiteral("JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE ") : QString();
    QHash<QString, TCustomerRow> customers;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT CODE, GROUP1, GROUP2, NAME, PHONE FROM CUSTOMER"), {}, error)) return false;
    while (q.next()) {
        TCustomerRow r;
        // Codes are trimmed here and at each lookup below, so padding blanks in one of the tables
        // do not separate a charge from its customer.
        r.customerCode = TDatabase::Text(q.value(0)).trimmed();
        r.group1 = TDatabase::Text(q.value(1));
        r.group2 = TDatabase::Text(q.value(2));
        r.name = TDatabase::Text(q.value(3));
        r.phone = TDatabase::Text(q.value(4));
        customers.insert(r.customerCode, r);
    }
    q.finish();
    if (fromRecords) {
        // Grouped by kind first: the engine then sorts the charges of the
        // period once instead of walking the index of a customer's charges
        // row by row, which is slower over a long period.
        if (!db.Exec(q,
                     QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, SUM(%1), SUM(%2) FROM ACCOUNT A %3WHERE %4 "
                                    "GROUP BY A.PSTYPE, A.CUSTOMERCODE")
                         .arg(Conv(QStringLiteral("A.PRICE")), Conv(QStringLiteral("A.TAX")), customerJoin, where),
                     params, error))
            return false;
        while (q.next()) {
            const auto c = customers.constFind(TDatabase::Text(q.value(0)).trimmed());
            if (c == customers.constEnd()) continue;   // a charge without its customer is not listed
            TCustomerRow r = *c;
            r.psType = TDatabase::Int(q.value(1));
            r.price = TMoney::FromVariant(q.value(2));
            r.tax = TMoney::FromVariant(q.value(3));
            // Sized even when the customer has paid nothing, because the totals below index each
            // row's breakdown without asking for its length.
            r.breakdown.assign(size_t(nb), TMoney());
            out->rows.push_back(r);
        }
        q.finish();
    } else if (!LoadKeptSums(db, f, customerJoin, customers, nb, &out->rows, error)) {
        return false;
    }
    // Code and kind settle the order of customers with the same name, so the rows of one customer
    // stay together.
    std::sort(out->rows.begin(), out->rows.end(), [](const TCustomerRow& a, const TCustomerRow& b) {
        if (a.name != b.name) return a.name < b.name;
        if (a.customerCode != b.customerCode) return a.customerCode < b.customerCode;
        return a.psType < b.psType;
    });
    // Positions are taken after the sort. From here on rows may only be changed in place: adding,
    // removing or moving one would put payments on the wrong customer.
    QHash<QString, int> rowOf;
    for (int i = 0; i < int(out->rows.size()); ++i)
        rowOf.insert(Key(out->rows[size_t(i)].customerCode, out->rows[size_t(i)].psType), i);

    // From the records the paid columns are still empty at this point and are filled together with
    // the breakdown. The kept way already has them from LoadKeptSums, so only the breakdown is
    // left to read.
    if (fromRecords) {
        if (!LoadPaidFromRecords(db, typeColumn, out->breakdownValues, customerJoin, where, params, rowOf, &out->rows,
                                 error))
            return false;
    } else if (nb > 0) {
        // The breakdown from the payments kept per charge and payment type,
        // the same way as the sums.
        QHash<QString, int> column;
        for (int i = 0; i < nb; ++i) column.insert(out->breakdownValues.at(i), i);
        // The select text needs a first argument, but no count of charges is wanted for payments;
        // a constant 0 fills its place and is not read.
        const TKeptSource source{QStringLiteral("KEPT$COLLECTIONPAYSUM"), QStringLiteral("KEPT$COLLECTIONPAYCHANGE"),
                                 QStringLiteral("KEPT$COLLECTIONPAY"), QStringLiteral("0"), QStringLiteral("0")};
        // The row function runs for several result sets, so the same customer, kind and type can
        // come more than once and the amounts are added. They arrive as ten-thousandths: 12.5
        // comes as 125000.
        if (!ReadKeptByPeriod(
                db, f, customerJoin, source,
                QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, A.TYPEVALUE, CAST(SUM(A.AMOUNT) * 10000 AS BIGINT), %1 "
                               "FROM %2 A %3WHERE %4 GROUP BY A.PSTYPE, A.CUSTOMERCODE, A.TYPEVALUE"),
                QStringLiteral("A.KIND = :KIND"), {{QStringLiteral(":KIND"), summaryType}},
                [&](const QSqlQuery& q) {
                    // Sums of a customer who is not listed, or of a type that has no column, are
                    // passed over.
                    const auto it = rowOf.constFind(Key(TDatabase::Text(q.value(0)).trimmed(), TDatabase::Int(q.value(1))));
                    const auto col = column.constFind(TDatabase::Text(q.value(2)));
                    if (it != rowOf.constEnd() && col != column.constEnd())
                        out->rows[size_t(*it)].breakdown[size_t(*col)] += TMoney::FromUnits(q.value(3).toLongLong());
                },
                error))
            return false;
    }

    // Has to follow the breakdown above, since it takes away amounts that the kept rows have
    // already put in.
    if (!fromRecords && !AddPendingPayments(db, summaryType, out->breakdownValues, customerJoin, where, params, rowOf,
                                            &out->rows, error))
        return false;

    // Added up from the finished rows, so the totals agree with what is listed, including the
    // corrections for pending payments.
    TCustomerRow& t = out->totals;
    t.breakdown.assign(size_t(nb), TMoney());
    for (const TCustomerRow& r : out->rows) {
        t.price += r.price;
        t.tax += r.tax;
        t.paid += r.paid;
        t.paidTax += r.paidTax;
        for (int i = 0; i < nb; ++i) t.breakdown[size_t(i)] += r.breakdown[size_t(i)];
    }
    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    return true;
}

// Reports no failure to the caller. The views add the changes to the sums in any case, so changes
// left unsummed only cost reading time.
void TAccountData::SumChangesAnew(TDatabase& db)
{
    // Many changes since the charges were summed per year make every view
    // read them: they are summed anew first, in a transaction of their own
    // (another workstation doing the same at once makes this one give way).
    if (!db.InTransaction()
        && TDatabase::Int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM KEPT$COLLECTIONCHANGE"))) > changesBeforeSumming) {
        TDatabase::TTransaction tx(db);
        // The old sums are deleted and filled again as one unit. After the first statement that
        // fails the rest are skipped and nothing is committed, so no half-filled sums are left for
        // others to read.
        bool summed = tx.Started() && db.Exec(QStringLiteral("DELETE FROM KEPT$COLLECTIONSUM"))
                      && db.Exec(QStringLiteral("DELETE FROM KEPT$COLLECTIONPAYSUM"));
        for (const QString& sql : CollectionSumsFill()) summed = summed && db.Exec(sql);
        if (summed) tx.Commit();
    }
}

// Runs one select over up to four sources: sums of whole years, changes to them, and the days
// before and after. The results are not merged here: row can get the same group from each source
// and has to add, not assign.
bool TAccountData::ReadKeptByPeriod(TDatabase& db, const TAccountFilter& f, const QString& customerJoin,
                                    const TKeptSource& source, const QString& select, const QString& extraWhere,
                                    const TParams& extraParams, const std::function<void(const QSqlQuery&)>& row,
                                    QString* error)
{
    // The years the period covers whole are read from the sums per year and
    // the changes since, the rest of the period from the charges' own rows.
    // select: %1 the count of charges, %2 the table, %3 the join, %4 the conditions.
    int firstYear = 0, lastYear = -1;
    // A year counts as whole only from its first to its last day. March 2021 to February 2024
    // gives 2022 and 2023; March to June 2021 gives 2022 and 2020, a first year after the last,
    // which means none. With an invalid date the starting values 0 and -1 say the same.
    if (f.usePeriod && f.startDay.isValid() && f.endDay.isValid()) {
        firstYear = f.startDay.year() + (f.startDay.dayOfYear() == 1 ? 0 : 1);
        lastYear = f.endDay.year() - (f.endDay == QDate(f.endDay.year(), 12, 31) ? 0 : 1);
    }
    // Without a period all years are whole, so the sums and changes are read without any limit of
    // time.
    const bool wholeYears = !f.usePeriod || firstYear <= lastYear;
    // The parameters are taken by value, so the extra ones are added to a copy and the caller's
    // list can be used again. Filling all four places in one arg call keeps a percent sign in an
    // inserted text from being taken for another place.
    const auto read = [&](const QString& count, const QString& table, const QString& where, TParams params) {
        params.insert(params.end(), extraParams.begin(), extraParams.end());
        const QString all = extraWhere.isEmpty() ? where : extraWhere + QStringLiteral(" AND ") + where;
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q, select.arg(count, table, customerJoin, all), params, error)) return false;
        while (q.next()) row(q);
        return true;
    };
    if (wholeYears) {
        // The day condition is dropped here because the sums know only a year. Each of the two
        // tables gets its own limit below.
        TAccountFilter noPeriod = f;
        noPeriod.usePeriod = false;
        TParams params;
        QString where = FilterConditions(noPeriod, &params, QStringLiteral("A.ACCDATE"), nullptr, true);
        if (where.isEmpty()) where = QStringLiteral("1 = 1");
        TParams sumParams = params, changeParams = params;
        QString sumWhere = where, changeWhere = where;
        // The same span in two forms: for 2022 to 2023 the sums are limited by year, the changes
        // by date from the first day of 2022 to the last of 2023.
        if (f.usePeriod) {
            sumWhere += QStringLiteral(" AND A.ACCYEAR BETWEEN :Y1 AND :Y2");
            sumParams.emplace_back(QStringLiteral(":Y1"), firstYear);
            sumParams.emplace_back(QStringLiteral(":Y2"), lastYear);
            changeWhere += QStringLiteral(" AND A.ACCDATE BETWEEN :WSTART AND :WEND");
            changeParams.emplace_back(QStringLiteral(":WSTART"), QDate(firstYear, 1, 1));
            changeParams.emplace_back(QStringLiteral(":WEND"), QDate(lastYear, 12, 31));
        }
        // Neither table is right alone: the sums lack what happened since they were made, and the
        // changes hold only that.
        if (!read(source.sumCount, source.sums, sumWhere, sumParams)
            || !read(source.sumCount, source.changes, changeWhere, changeParams))
            return false;
    }
    // The days before and after the whole years (or the whole period when it
    // covers no whole year), each along the date index.
    std::vector<std::pair<QDate, QDate>> days;
    // The ranges touch but do not overlap, so no charge is counted twice. March 2021 to February
    // 2024 leaves March to December 2021 and January to February 2024; a period that starts or
    // ends with a whole year has no range on that side.
    if (f.usePeriod && !wholeYears) days.emplace_back(f.startDay, f.endDay);
    if (f.usePeriod && wholeYears) {
        if (f.startDay < QDate(firstYear, 1, 1)) days.emplace_back(f.startDay, QDate(firstYear - 1, 12, 31));
        if (f.endDay > QDate(lastYear, 12, 31)) days.emplace_back(QDate(lastYear + 1, 1, 1), f.endDay);
    }
    for (const auto& range : days) {
        // The copy keeps the period switched on, so FilterConditions limits it to this range and
        // the text cannot be empty. These are rows of single charges, hence rowCount in place of
        // sumCount.
        TAccountFilter part = f;
        part.startDay = range.first;
        part.endDay = range.second;
        TParams params;
        const QString where = FilterConditions(part, &params, QStringLiteral("A.ACCDATE"), nullptr, true);
        if (!read(source.rowCount, source.rows, where, params)) return false;
    }
    return true;
}

// Collects the partial sums by customer and kind and then appends one row for each group that
// still has charges. The rows come in hash order; LoadByCustomer sorts them.
bool TAccountData::LoadKeptSums(TDatabase& db, const TAccountFilter& f, const QString& customerJoin,
                                const QHash<QString, TCustomerRow>& customers, int nb, std::vector<TCustomerRow>* rows,
                                QString* error)
{
    struct TSum
    {
        // The number of charges left after all readings. It decides whether a row is listed, not
        // the amounts: charges of 100 and -100 add up to zero but are two charges and stay.
        int n = 0;
        TMoney price, tax, paid, paidTax;
    };
    QHash<QString, TSum> sums;
    // The sums come as whole ten-thousandths: read without parsing a decimal text.
    const TKeptSource source{QStringLiteral("KEPT$COLLECTIONSUM"), QStringLiteral("KEPT$COLLECTIONCHANGE"),
                             QStringLiteral("KEPT$COLLECTION"), QStringLiteral("SUM(A.N)"), QStringLiteral("COUNT(*)")};
    // A row of sums or changes brings its own number of charges in N, while a kept row stands for
    // one charge and is counted.
    if (!ReadKeptByPeriod(
            db, f, customerJoin, source,
            QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, %1, CAST(SUM(A.PRICE) * 10000 AS BIGINT), "
                           "CAST(SUM(A.TAX) * 10000 AS BIGINT), CAST(SUM(A.PAID) * 10000 AS BIGINT), "
                           "CAST(SUM(A.PTAX) * 10000 AS BIGINT) FROM %2 A %3WHERE %4 GROUP BY A.PSTYPE, A.CUSTOMERCODE"),
            QString(), {},
            [&](const QSqlQuery& q) {
                // The first result for a key creates an entry of zeros; later ones from the other
                // sources add to it.
                TSum& s = sums[Key(TDatabase::Text(q.value(0)).trimmed(), TDatabase::Int(q.value(1)))];
                s.n += TDatabase::Int(q.value(2));
                s.price += TMoney::FromUnits(q.value(3).toLongLong());
                s.tax += TMoney::FromUnits(q.value(4).toLongLong());
                s.paid += TMoney::FromUnits(q.value(5).toLongLong());
                s.paidTax += TMoney::FromUnits(q.value(6).toLongLong());
            },
            error))
        return false;
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) {
        if (it->n <= 0) continue;   // every charge of the row changed away
        // Takes apart what Key put together: the code before the separator, the kind after it.
        const QString code = it.key().section(QChar(0x1f), 0, 0);
        const auto c = customers.constFind(code);
        if (c == customers.constEnd()) continue;   // a charge without its customer is not listed
        TCustomerRow r = *c;
        r.psType = it.key().section(QChar(0x1f), 1, 1).toInt();
        r.price = it->price;
        r.tax = it->tax;
        r.paid = it->paid;
        r.paidTax = it->paidTax;
        r.breakdown.assign(size_t(nb), TMoney());
        rows->push_back(r);
    }
    return true;
}

// Works on rows that already hold the kept amounts. A charge kept with 50 paid whose records now
// say 80 gives 50 - 50 + 80 = 80. Running it twice on the same rows would apply the difference
// twice.
bool TAccountData::AddPendingPayments(TDatabase& db, int summaryType, const QStringList& breakdownValues,
                                      const QString& customerJoin, const QString& where, const TParams& params,
                                      const QHash<QString, int>& rowOf, std::vector<TCustomerRow>* rows, QString* error)
{
    // A payment stored while another action ran on its charge marks the
    // charge until the charge's next save. Such charges are few (mostly none):
    // their payments are read from the records, converted as above, and put
    // in place of what their kept rows say.
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT DISTINCT ACCIINDEX FROM KEPT$COLLECTIONDELTA"), {}, error)) return false;
    QStringList marked;
    while (q.next()) marked << QString::number(TDatabase::Int(q.value(0)));
    q.finish();
    if (marked.isEmpty()) return true;
    const int nb = int(breakdownValues.size());
    QHash<QString, int> column;
    for (int i = 0; i < nb; ++i) column.insert(breakdownValues.at(i), i);
    // For a summary without breakdown this column is set but not used, since there are then no
    // values and the queries by type are not built.
    const QString typeColumn = summaryType == 1 ? QStringLiteral("DEPTYPE") : QStringLiteral("SRCTYPE");
    // A stands for the kept table in these statements, so the rate comes from the charge itself,
    // joined as R.
    const QString rate = QStringLiteral("R.EXCHANGERATE");
    // The marked charges are distinct, so each falls into one chunk and is corrected once.
    for (const TInList& chunk : TMyTables::InListChunks(marked, QStringLiteral("MARK"))) {
        TParams p = params;
        p.insert(p.end(), chunk.params.begin(), chunk.params.end());
        p.emplace_back(QStringLiteral(":KIND"), summaryType);
        // The conditions of the view are repeated so that only charges already counted in the rows
        // are corrected; a marked charge outside the period or of another status must not change
        // them.
        const QString mine = QStringLiteral("A.IINDEX IN (%1) AND %2").arg(chunk.placeholders, where);
        // sign -1: what the kept rows say, taken away; +1: the records.
        struct TPart
        {
            int sign;
            // Tells how to read the result: with a type the fourth column is the type value,
            // without one it is the tax paid.
            bool byType;
            QString sql;
        };
        // Grouping by charge lets the payments of one charge be summed first and converted by that
        // charge's rate, the same order as in LoadPaidFromRecords.
        std::vector<TPart> parts{
            {-1, false,
             QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, A.PAID, A.PTAX FROM KEPT$COLLECTION A %1WHERE %2")
                 .arg(customerJoin, mine)},
            {1, false,
             QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, %1, %2 FROM KEPT$COLLECTION A JOIN ACCOUNT R ON R.IINDEX = "
                            "A.IINDEX JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX %3WHERE %4 "
                            "GROUP BY A.IINDEX, A.CUSTOMERCODE, A.PSTYPE, R.EXCHANGERATE")
                 .arg(Conv(QStringLiteral("SUM(D.DEPOSIT)"), rate), Conv(QStringLiteral("SUM(D.TAX)"), rate),
                      customerJoin, mine)}};
        if (nb > 0) {
            // The kept payments name their charge in ACCIINDEX instead of IINDEX. The condition is
            // changed in a copy because replace alters the string it is called on, and the next
            // statement needs the original.
            parts.push_back({-1, true,
                             QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, A.AMOUNT, A.TYPEVALUE FROM KEPT$COLLECTIONPAY A "
                                            "%1WHERE A.KIND = :KIND AND %2")
                                 .arg(customerJoin, QString(mine).replace(QStringLiteral("A.IINDEX IN"),
                                                                         QStringLiteral("A.ACCIINDEX IN")))});
            parts.push_back({1, true,
                             QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, %1, COALESCE(D.%2, '') FROM KEPT$COLLECTION A "
                                            "JOIN ACCOUNT R ON R.IINDEX = A.IINDEX JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX "
                                            "%3WHERE %4 GROUP BY A.IINDEX, A.CUSTOMERCODE, A.PSTYPE, R.EXCHANGERATE, "
                                            "COALESCE(D.%2, '')")
                                 .arg(Conv(QStringLiteral("SUM(D.DEPOSIT)"), rate), typeColumn, customerJoin, mine)});
        }
        for (const TPart& part : parts) {
            // Just one of the statements contains :KIND, so each is given only the parameters it
            // names.
            TParams used;
            for (const auto& v : p)
                if (part.sql.contains(v.first)) used.push_back(v);
            if (!db.Exec(q, part.sql, used, error)) return false;
            while (q.next()) {
                const auto it = rowOf.constFind(Key(TDatabase::Text(q.value(0)).trimmed(), TDatabase::Int(q.value(1))));
                if (it == rowOf.constEnd()) continue;
                TCustomerRow& r = (*rows)[size_t(*it)];
                const TMoney amount = TMoney::FromVariant(q.value(2));
                if (part.byType) {
                    const auto col = column.constFind(TDatabase::Text(q.value(3)));
                    if (col != column.constEnd())
                        r.breakdown[size_t(*col)] += part.sign < 0 ? -amount : amount;
                } else {
                    const TMoney tax = TMoney::FromVariant(q.value(3));
                    r.paid += part.sign < 0 ? -amount : amount;
                    r.paidTax += part.sign < 0 ? -tax : tax;
                }
            }
            q.finish();
        }
    }
    return true;
}

// Fills paid, its tax and the breakdown with a single statement that grows by one column per type
// value. With two values the inner select adds B0 and B1, bound to :BV0 and :BV1.
bool TAccountData::LoadPaidFromRecords(TDatabase& db, const QString& typeColumn, const QStringList& breakdownValues,
                                       const QString& customerJoin, const QString& where, const TParams& params,
                                       const QHash<QString, int>& rowOf, std::vector<TCustomerRow>* rows,
                                       QString* error)
{
    // Payments of the same charges, by customer and kind; each breakdown
    // value is converted by the charge's rate like the paid column beside it.
    // Each charge's payments are summed first and then converted by its rate,
    // the sums joined to the charges in one pass.
    const int nb = int(breakdownValues.size());
    QString inner = QStringLiteral("SELECT D.ACCIINDEX, SUM(D.DEPOSIT) AS PAID, SUM(D.TAX) AS PTAX");
    QString pay = QStringLiteral("SELECT A.CUSTOMERCODE, A.PSTYPE, SUM(%1), SUM(%2)")
                      .arg(Conv(QStringLiteral("P.PAID")), Conv(QStringLiteral("P.PTAX")));
    TParams payParams = params;
    for (int i = 0; i < nb; ++i) {
        const QString p = QStringLiteral(":BV%1").arg(i);
        inner += QStringLiteral(", SUM(CASE WHEN COALESCE(D.%1, '') = %2 THEN D.DEPOSIT ELSE 0 END) AS B%3")
                     .arg(typeColumn, p)
                     .arg(i);
        // The conversion is inside the outer SUM, so each charge is converted by its own rate
        // before charges of different currencies are added.
        pay += QStringLiteral(", SUM(%1)").arg(Conv(QStringLiteral("P.B%1").arg(i)));
        payParams.emplace_back(p, TMyTables::TextParam(breakdownValues.at(i)));
    }
    // The + 0 turns the join column into an expression, which keeps the engine from looking up
    // charges one by one through its index.
    pay += QStringLiteral(" FROM ACCOUNT A JOIN (%1 FROM DEPOSIT D GROUP BY D.ACCIINDEX) P ON P.ACCIINDEX = A.IINDEX + 0 "
                          "%2WHERE %3 GROUP BY A.PSTYPE, A.CUSTOMERCODE")
               .arg(inner, customerJoin, where);
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, pay, payParams, error)) return false;
    while (q.next()) {
        const auto it = rowOf.constFind(Key(TDatabase::Text(q.value(0)).trimmed(), TDatabase::Int(q.value(1))));
        if (it == rowOf.constEnd()) continue;
        TCustomerRow& r = (*rows)[size_t(*it)];
        // Assigned, not added: the statement returns one row per customer and kind. Rows without
        // any payment are not in the result and keep their zeros.
        r.paid = TMoney::FromVariant(q.value(2));
        r.paidTax = TMoney::FromVariant(q.value(3));
        // Four fixed columns come first, so the value for type i is at 4 + i, in the order in
        // which the columns were added above.
        for (int i = 0; i < nb; ++i) r.breakdown[size_t(i)] = TMoney::FromVariant(q.value(4 + i));
    }
    return true;
}

namespace {
// LoadCharges reads the groups and the name at 12 to 14, so ChargeColumns has to supply exactly
// twelve columns. A column added there moves all positions after it.
const QString kListSelect = QStringLiteral("SELECT ") + TAccountDetailData::ChargeColumns()
                            + QStringLiteral(", C.GROUP1, C.GROUP2, C.NAME, ");
const QString kListGroup = QStringLiteral("GROUP BY ") + TAccountDetailData::ChargeGroupColumns()
                           + QStringLiteral(", C.GROUP1, C.GROUP2, C.NAME, ");

// Appends to rows without clearing them. Payments are joined with LEFT JOIN, so unpaid charges
// appear too, and the grouping folds several payments of a charge into one row. A charge whose
// customer does not exist is left out by the inner join.
bool LoadCharges(TDatabase& db, const QString& where, const TParams& params, std::vector<TListCharge>* rows,
                 QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 kListSelect + kSourceColumns
                     + QStringLiteral(" FROM ACCOUNT A JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE ") + kSourceJoins
                     + QStringLiteral("LEFT JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX WHERE ") + where + QLatin1Char(' ')
                     + kListGroup + kSourceColumns + QStringLiteral(" ORDER BY A.ACCDATE, A.IINDEX"),
                 params, error))
        return false;
    while (q.next()) {
        TListCharge c;
        // Fills only the part shared with the detail view; the fields of the list are read
        // separately below.
        static_cast<TDetailCharge&>(c) = TAccountDetailData::ReadCharge(q);
        c.group1 = TDatabase::Text(q.value(12));
        c.group2 = TDatabase::Text(q.value(13));
        c.customerName = TDatabase::Text(q.value(14));
        c.itemMore = ItemMore(c.psType, q, 15);
        rows->push_back(c);
    }
    return true;
}
}

// Gives the charges of one customer and kind in the period and, when there is a period, the sum of
// the earlier ones. Group and customer search of the filter are ignored, since the row clicked on
// already names the customer.
bool TAccountData::LoadDetail(TDatabase& db, const TAccountFilter& f, int psType, const QString& customerCode,
                              TDetailResult* out, QString* error)
{
    *out = TDetailResult();
    // Only period and status narrow one customer's charges.
    TAccountFilter own;
    // With all kinds off FilterConditions adds no kind condition; the one wanted is set in the
    // text below.
    own.receipt = own.installation = own.maintenance = false;
    own.usePeriod = f.usePeriod;
    own.startDay = f.startDay;
    own.endDay = f.endDay;
    own.status = f.status;
    // These names differ from those FilterConditions uses, so both sets can be bound in one
    // statement.
    const QString mine = QStringLiteral(" AND A.PSTYPE = :DPSTYPE AND A.CUSTOMERCODE = :DCUSTOMER");
    const TParams mineParams{{QStringLiteral(":DPSTYPE"), psType},
                             {QStringLiteral(":DCUSTOMER"), TMyTables::TextParam(customerCode)}};
    if (f.usePeriod) {
        out->hasCarried = true;
        TAccountFilter before = own;
        // The period is switched off because all earlier days count, not a span of them. The start
        // day itself is excluded here and belongs to the rows, so no charge is in both.
        before.usePeriod = false;
        TParams params = mineParams;
        const QString where = Conditions(before, &params) + mine + QStringLiteral(" AND A.ACCDATE < :DSTART");
        params.emplace_back(QStringLiteral(":DSTART"), f.startDay);
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q,
                     QStringLiteral("SELECT A.IINDEX, A.PRICE, A.TAX, A.CURRENCY, COALESCE(SUM(D.DEPOSIT), 0), "
                                    "COALESCE(SUM(D.TAX), 0) FROM ACCOUNT A LEFT JOIN DEPOSIT D ON D.ACCIINDEX = A.IINDEX "
                                    "WHERE %1 GROUP BY A.IINDEX, A.PRICE, A.TAX, A.CURRENCY")
                         .arg(where),
                     params, error))
            return false;
        // Only the amounts and the currency are filled, as the charges are added up and not
        // listed. A charge without payments comes with zero paid and still raises the carried
        // balance.
        while (q.next()) {
            TDetailCharge c;
            c.price = TMoney::FromVariant(q.value(1));
            c.tax = TMoney::FromVariant(q.value(2));
            c.currency = TDatabase::Text(q.value(3)).trimmed();
            c.paid = TMoney::FromVariant(q.value(4));
            c.paidTax = TMoney::FromVariant(q.value(5));
            out->carried.Add(c);
        }
    }
    TParams params = mineParams;
    const QString where = Conditions(own, &params) + mine;
    return LoadCharges(db, where, params, &out->rows, error);
}

// Does not ask whether the filter needs the customer, because LoadCharges joins CUSTOMER as C in
// any case.
bool TAccountData::LoadChargeList(TDatabase& db, const TAccountFilter& f, std::vector<TListCharge>* rows,
                                  QString* error)
{
    rows->clear();
    TParams params;
    const QString where = Conditions(f, &params);
    return LoadCharges(db, where, params, rows, error);
}

namespace {
// Fifteen columns, read by position in ReadPaymentRow; the source columns must follow directly
// after them.
const QString kPaymentSelect = QStringLiteral(
    "SELECT D.IINDEX, D.ACCIINDEX, A.ACCDATE, D.DEPOSITDAY, C.GROUP1, C.GROUP2, C.NAME, A.PSTYPE, A.SOURCECODE, "
    "A.PRICE, A.TAX, D.DEPOSIT, D.TAX, A.CURRENCY, A.NEXTPAYDATE, ");

TListPayment ReadPaymentRow(const QSqlQuery& q)
{
    TListPayment p;
    p.index = TDatabase::Int(q.value(0), -1);
    p.chargeIndex = TDatabase::Int(q.value(1), -1);
    p.accDate = q.value(2).toDate();
    p.depositDay = q.value(3).toDate();
    p.group1 = TDatabase::Text(q.value(4));
    p.group2 = TDatabase::Text(q.value(5));
    p.customerName = TDatabase::Text(q.value(6));
    p.psType = TDatabase::Int(q.value(7));
    p.sourceCode = TDatabase::Text(q.value(8)).trimmed();
    p.price = TMoney::FromVariant(q.value(9));
    p.tax = TMoney::FromVariant(q.value(10));
    p.deposit = TMoney::FromVariant(q.value(11));
    p.paymentTax = TMoney::FromVariant(q.value(12));
    p.currency = TDatabase::Text(q.value(13)).trimmed();
    p.nextPayDate = q.value(14).toDate();
    p.itemMore = ItemMore(p.psType, q, 15);
    return p;
}

const QString kPaymentFrom = QStringLiteral(
    " FROM DEPOSIT D JOIN ACCOUNT A ON A.IINDEX = D.ACCIINDEX JOIN CUSTOMER C ON C.CODE = A.CUSTOMERCODE ");
}

// The period is tested on the day of the payment, while kind and status are those of its charge. A
// payment made in the period is therefore listed even when its charge is older.
bool TAccountData::LoadPaymentList(TDatabase& db, const TAccountFilter& f, std::vector<TListPayment>* rows,
                                   QString* error)
{
    rows->clear();
    TParams params;
    const QString where = Conditions(f, &params, QStringLiteral("D.DEPOSITDAY"));
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 kPaymentSelect + kSourceColumns + kPaymentFrom + kSourceJoins + QStringLiteral("WHERE ") + where
                     + QStringLiteral(" ORDER BY D.DEPOSITDAY, D.IINDEX"),
                 params, error))
        return false;
    while (q.next()) rows->push_back(ReadPaymentRow(q));
    return true;
}

// A payment that does not exist is no error: the result is true with found false, and payment is
// left untouched. False means that the query failed.
bool TAccountData::ReadPayment(TDatabase& db, int paymentIndex, TListPayment* payment, bool* found, QString* error)
{
    *found = false;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, kPaymentSelect + kSourceColumns + kPaymentFrom + kSourceJoins + QStringLiteral("WHERE D.IINDEX = :DEP"),
                 {{QStringLiteral(":DEP"), paymentIndex}}, error))
        return false;
    if (q.next()) {
        *payment = ReadPaymentRow(q);
        *found = true;
    }
    return true;
}

// Closes open charges whose payments, tax included, equal price plus tax exactly. A charge of 100
// + 20 paid with 70 + 14 and 30 + 6 is closed; one with 119 or 121 paid stays open. Both sides are
// compared as stored, without a rate.
bool TAccountData::BatchClosing(TDatabase& db, int* closed, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("UPDATE ACCOUNT A SET A.CLOSING = 0 WHERE COALESCE(A.CLOSING, 1) <> 0 AND A.PRICE + A.TAX = "
                                "COALESCE((SELECT SUM(D.DEPOSIT + D.TAX) FROM DEPOSIT D WHERE D.ACCIINDEX = A.IINDEX), 0)"),
                 {}, error))
        return false;
    const int n = q.numRowsAffected();
    QString e;
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    // Set only after the commit, so a failed run does not report charges as closed.
    if (closed) *closed = n;
    return true;
}

// Unit 0 is the day, 1 the week, 3 the year and any other value the month. Start and end both
// belong to the period, as the BETWEEN of the filter expects.
void TAccountData::PeriodOf(int unit, const QDate& day, QDate* start, QDate* end)
{
    switch (unit) {
    case 0: *start = day; *end = day; break;
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 1 - 3 = -2 days and a Sunday
    // six: weeks run from Monday to Sunday.
    case 1:
        *start = day.addDays(1 - day.dayOfWeek());
        *end = start->addDays(6);
        break;
    case 3:
        *start = QDate(day.year(), 1, 1);
        *end = QDate(day.year(), 12, 31);
        break;
    // The day before the first of the next month is the last of this one, whatever its length and
    // also in leap years.
    default:
        *start = QDate(day.year(), day.month(), 1);
        *end = start->addMonths(1).addDays(-1);
        break;
    }
}

// Moves by whole periods, back when step is negative, and returns the full period at the new place
// even if start lies in the middle of one.
void TAccountData::MovePeriod(int unit, const QDate& start, int step, QDate* newStart, QDate* newEnd)
{
    QDate s, e;
    // Going to the first day before moving keeps months exact: from 31 January one month on would
    // be cut to the end of February, while from 1 January it is 1 February.
    PeriodOf(unit, start, &s, &e);
    switch (unit) {
    case 0: s = start.addDays(step); break;
    case 1: s = s.addDays(7 * step); break;
    case 3: s = s.addMonths(12 * step); break;
    default: s = s.addMonths(step); break;
    }
    PeriodOf(unit, s, newStart, newEnd);
}

// Offers the group values in use among customers of the given status and types, without null or
// empty ones. The column name cannot be bound as a parameter, so it is put into the text from two
// fixed names.
bool TAccountData::LoadGroups(TDatabase& db, bool group2, QStringList* values, QString* error)
{
    values->clear();
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT DISTINCT %1 FROM CUSTOMER WHERE STATUS = 1 AND COMPTYPE IN (101, 102) "
                                "AND %1 IS NOT NULL AND %1 <> '' ORDER BY 1")
                     .arg(group2 ? QStringLiteral("GROUP2") : QStringLiteral("GROUP1")),
                 {}, error))
        return false;
    while (q.next()) *values << TDatabase::Text(q.value(0));
    return true;
}
