#include "core/db/KeptTables.h"

// The collections view sums every charge of a period with its payments, in
// the default currency, per customer and kind. Tables kept here hold what it
// needs already worked out: one row per charge (KEPT$COLLECTION) and one per
// charge and payment type (KEPT$COLLECTIONPAY), written only when the charge
// itself is saved. A payment's change marks its charge in a row of its own
// (KEPT$COLLECTIONDELTA) until the charge's next save takes it in; the view
// reads the payments of the few marked charges from the records. Payment saves
// write their charge in the same transaction, so the mark goes at once; a
// payment stored while another workstation's action runs on the same charge
// adds a row and touches no row the other writes.
//
// Beside them, the sums of those rows per customer, kind, status and year,
// with the changes since (saves only add change rows), so that a view over
// whole years reads a few thousand rows instead of every charge; the view
// sums the changes anew when they become many.
//
// Every amount is converted by its charge's rate exactly as the view converts
// it from the records: the charge's price and tax one by one, the sums of its
// payments (all of them, and those of each payment type) as a whole.
//
// Charges whose price plus tax is zero are never listed and not kept.
// STATE: 1 closed, 2 open.

QString CollectionAmountSql(const QString& amount, const QString& rate)
{
    return QStringLiteral("CAST(%1 * CAST(CAST(%2 AS NUMERIC(18,6)) AS DOUBLE PRECISION) AS NUMERIC(18,4))")
        .arg(amount, rate);
}

namespace {
QString Conv(const QString& amount)
{
    return CollectionAmountSql(amount);
}

const QString kState = QStringLiteral(
    "CASE WHEN COALESCE(A.CLOSING, 1) <> 0 THEN 2 ELSE 1 END");

// The kept row of each charge that passes `where` (a condition over ACCOUNT
// A, or none); `payWhere` narrows the payments read (over DEPOSIT) to the same charges.
QString ChargeRows(const QString& where, const QString& payWhere)
{
    return QStringLiteral("INSERT INTO KEPT$COLLECTION (IINDEX, CUSTOMERCODE, PSTYPE, ACCDATE, STATE, PRICE, TAX, PAID, PTAX) "
                          "SELECT A.IINDEX, A.CUSTOMERCODE, A.PSTYPE, A.ACCDATE, %1, %2, %3, %4, %5 FROM ACCOUNT A "
                          "LEFT JOIN (SELECT ACCIINDEX, SUM(DEPOSIT) AS PAID, SUM(TAX) AS PTAX FROM DEPOSIT %6 "
                          "GROUP BY ACCIINDEX) P ON P.ACCIINDEX = A.IINDEX WHERE A.PRICE + A.TAX <> 0 %7")
        .arg(kState, Conv(QStringLiteral("A.PRICE")), Conv(QStringLiteral("A.TAX")),
             Conv(QStringLiteral("COALESCE(P.PAID, 0)")), Conv(QStringLiteral("COALESCE(P.PTAX, 0)")), payWhere, where);
}

// The payments of each charge per payment account (KIND 1, DEPTYPE) and per
// contra account (KIND 2, SRCTYPE), with the charge's columns the view filters on.
QString TypeRows(const QString& where, const QString& payWhere)
{
    return QStringLiteral("INSERT INTO KEPT$COLLECTIONPAY (ACCIINDEX, KIND, TYPEVALUE, CUSTOMERCODE, PSTYPE, ACCDATE, STATE, "
                          "AMOUNT) SELECT D.ACCIINDEX, D.KIND, D.TYPEVALUE, A.CUSTOMERCODE, A.PSTYPE, A.ACCDATE, %1, %2 FROM "
                          "(SELECT ACCIINDEX, 1 AS KIND, COALESCE(DEPTYPE, '') AS TYPEVALUE, SUM(DEPOSIT) AS PAID FROM DEPOSIT "
                          "%3 GROUP BY 1, 2, 3 UNION ALL SELECT ACCIINDEX, 2, COALESCE(SRCTYPE, ''), SUM(DEPOSIT) FROM DEPOSIT "
                          "%3 GROUP BY 1, 2, 3) D JOIN ACCOUNT A ON A.IINDEX = D.ACCIINDEX WHERE A.PRICE + A.TAX <> 0 %4")
        .arg(kState, Conv(QStringLiteral("D.PAID")), payWhere, where);
}

// The trigger that makes the rows of a charge anew in `table` from the
// records whenever the charge is saved: its key, customer, kind, date,
// closing, amounts and rate, and the payments stored up to then.
QString ChargeTrigger(const QString& table, const QString& chargeColumn, QString (*rows)(const QString&, const QString&))
{
    return QStringLiteral("CREATE TRIGGER %1_A FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS BEGIN "
                          "IF (NOT INSERTING) THEN DELETE FROM %1 WHERE %2 = OLD.IINDEX; "
                          "IF (NOT DELETING) THEN BEGIN DELETE FROM %1 WHERE %2 = NEW.IINDEX; ")
               .arg(table, chargeColumn)
           + rows(QStringLiteral("AND A.IINDEX = NEW.IINDEX"), QStringLiteral("WHERE ACCIINDEX = NEW.IINDEX"))
           + QStringLiteral("; END END");
}
}

namespace {
// Sums of a table of rows kept per charge (`rows`, whose key column to the
// charge is `charge`), per customer, kind, status, year and the `keys`, with
// each change of those rows since they were summed: the rows' old values
// taken away, their new ones added, dated by the charge. Saves only add
// change rows (before and after the charge's own rows are made anew); the
// sums are written by the fill alone, which takes the changes in. The amount
// N counts the rows (1 each).
struct TYearSums
{
    TKeptTable changes, sums;
};

TYearSums YearSums(const QString& rows, const QString& charge, const QString& keys, const QString& keyColumns,
                   const std::vector<std::pair<QString, QString>>& amounts)
{
    QStringList names, defs, taken, added, summed;
    for (const auto& a : amounts) {
        names << a.first;
        defs << a.first + QLatin1Char(' ') + a.second + QStringLiteral(" NOT NULL");
        const bool count = a.first == QLatin1String("N");
        taken << (count ? QStringLiteral("-1") : QLatin1Char('-') + a.first);
        added << (count ? QStringLiteral("1") : a.first);
        summed << (count ? QStringLiteral("COUNT(*)") : QStringLiteral("SUM(%1)").arg(a.first));
    }
    const QString head = QStringLiteral("CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, STATE SMALLINT NOT NULL, ");
    const QString columns = QStringLiteral("CUSTOMERCODE, PSTYPE, STATE, ACCDATE, ") + keys + names.join(QStringLiteral(", "));
    const QString from = QStringLiteral("CUSTOMERCODE, PSTYPE, STATE, ACCDATE, ") + keys;
    TYearSums y;
    y.changes.name = rows + QStringLiteral("CHANGE");
    y.sums.name = rows + QStringLiteral("SUM");
    y.changes.create = QStringList{QStringLiteral("CREATE TABLE %1 (%2ACCDATE DATE, %3%4)")
                                       .arg(y.changes.name, head, keyColumns, defs.join(QStringLiteral(", ")))};
    const QString trigger = QStringLiteral("CREATE TRIGGER %1_%2 FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION %3 AS "
                                           "BEGIN IF (NOT %4) THEN INSERT INTO %5 (%6) SELECT %7%8 FROM %9 WHERE ");
    y.sums.create = QStringList{
        QStringLiteral("CREATE TABLE %1 (%2ACCYEAR INTEGER, %3%4)")
            .arg(y.sums.name, head, keyColumns, defs.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX %1_YEAR ON %1 (%2ACCYEAR)").arg(y.sums.name, keys.isEmpty() ? QString() : QStringLiteral("KIND, ")),
        trigger.arg(y.sums.name, QStringLiteral("OLD"), QStringLiteral("0"), QStringLiteral("INSERTING"), y.changes.name, columns,
                    from, taken.join(QStringLiteral(", ")), rows)
            + charge + QStringLiteral(" = OLD.IINDEX; END"),
        trigger.arg(y.sums.name, QStringLiteral("NEW"), QStringLiteral("20"), QStringLiteral("DELETING"), y.changes.name, columns,
                    from, added.join(QStringLiteral(", ")), rows)
            + charge + QStringLiteral(" = NEW.IINDEX; END"),
    };
    y.sums.fill = QStringList{
        QStringLiteral("DELETE FROM %1").arg(y.changes.name),
        QStringLiteral("INSERT INTO %1 (CUSTOMERCODE, PSTYPE, STATE, ACCYEAR, %2%3) SELECT CUSTOMERCODE, PSTYPE, STATE, "
                       "EXTRACT(YEAR FROM ACCDATE), %2%4 FROM %5 GROUP BY CUSTOMERCODE, PSTYPE, STATE, EXTRACT(YEAR FROM ACCDATE)%6")
            .arg(y.sums.name, keys, names.join(QStringLiteral(", ")), summed.join(QStringLiteral(", ")), rows,
                 keys.isEmpty() ? QString() : QStringLiteral(", ") + keys.left(keys.size() - 2))};
    return y;
}
}

QStringList CollectionSumsFill()
{
    QStringList all;
    for (const TKeptTable& t : CollectionsKeptTables())
        if (t.name.endsWith(QLatin1String("SUM"))) all << t.fill;
    return all;
}

std::vector<TKeptTable> CollectionsKeptTables()
{
    TKeptTable charges;
    charges.name = QStringLiteral("KEPT$COLLECTION");
    charges.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTION (IINDEX INTEGER NOT NULL PRIMARY KEY, CUSTOMERCODE VARCHAR(30), "
                       "PSTYPE INTEGER, ACCDATE DATE, STATE SMALLINT NOT NULL, PRICE NUMERIC(18,4) NOT NULL, "
                       "TAX NUMERIC(18,4) NOT NULL, PAID NUMERIC(18,4) NOT NULL, PTAX NUMERIC(18,4) NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTION_DATE ON KEPT$COLLECTION (ACCDATE)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTION_CUST ON KEPT$COLLECTION (CUSTOMERCODE)"),
    };
    charges.create << ChargeTrigger(charges.name, QStringLiteral("IINDEX"), &ChargeRows);
    charges.fill = QStringList{ChargeRows(QString(), QString())};

    TKeptTable types;
    types.name = QStringLiteral("KEPT$COLLECTIONPAY");
    types.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONPAY (ACCIINDEX INTEGER NOT NULL, KIND SMALLINT NOT NULL, "
                       "TYPEVALUE VARCHAR(30) NOT NULL, CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, ACCDATE DATE, "
                       "STATE SMALLINT NOT NULL, AMOUNT NUMERIC(18,4) NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONPAY_CHARGE ON KEPT$COLLECTIONPAY (ACCIINDEX)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONPAY_KIND ON KEPT$COLLECTIONPAY (KIND, ACCDATE)"),
    };
    types.create << ChargeTrigger(types.name, QStringLiteral("ACCIINDEX"), &TypeRows);
    types.fill = QStringList{TypeRows(QString(), QString())};

    // The charges whose payments changed since the charge's last save. Rows
    // are only added, never updated, so that two saves never meet on one
    // row; the charge's save takes away the marks it sees (those its own rows
    // now count), and the fill starts with none.
    TKeptTable changes;
    changes.name = QStringLiteral("KEPT$COLLECTIONDELTA");
    changes.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONDELTA (ACCIINDEX INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONDELTA_CHARGE ON KEPT$COLLECTIONDELTA (ACCIINDEX)"),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONDELTA_D FOR DEPOSIT AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "IF (UPDATING AND OLD.ACCIINDEX = NEW.ACCIINDEX AND OLD.DEPOSIT = NEW.DEPOSIT AND OLD.TAX = NEW.TAX "
                       "AND OLD.DEPTYPE IS NOT DISTINCT FROM NEW.DEPTYPE AND OLD.SRCTYPE IS NOT DISTINCT FROM NEW.SRCTYPE) "
                       "THEN EXIT; "
                       "IF (NOT INSERTING) THEN INSERT INTO KEPT$COLLECTIONDELTA (ACCIINDEX) VALUES (OLD.ACCIINDEX); "
                       "IF (NOT DELETING AND (INSERTING OR NEW.ACCIINDEX <> OLD.ACCIINDEX)) THEN "
                       "INSERT INTO KEPT$COLLECTIONDELTA (ACCIINDEX) VALUES (NEW.ACCIINDEX); END"),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONDELTA_A FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                       "DELETE FROM KEPT$COLLECTIONDELTA WHERE ACCIINDEX = OLD.IINDEX OR ACCIINDEX = NEW.IINDEX; END"),
    };
    // The charges' sums per customer, kind, status and year, and the same
    // for the payments per payment type (the view's breakdown).
    const TYearSums charges1 = YearSums(QStringLiteral("KEPT$COLLECTION"), QStringLiteral("IINDEX"), QString(), QString(),
                                        {{QStringLiteral("N"), QStringLiteral("INTEGER")},
                                         {QStringLiteral("PRICE"), QStringLiteral("NUMERIC(18,4)")},
                                         {QStringLiteral("TAX"), QStringLiteral("NUMERIC(18,4)")},
                                         {QStringLiteral("PAID"), QStringLiteral("NUMERIC(18,4)")},
                                         {QStringLiteral("PTAX"), QStringLiteral("NUMERIC(18,4)")}});
    const TYearSums types1 = YearSums(QStringLiteral("KEPT$COLLECTIONPAY"), QStringLiteral("ACCIINDEX"),
                                      QStringLiteral("KIND, TYPEVALUE, "),
                                      QStringLiteral("KIND SMALLINT NOT NULL, TYPEVALUE VARCHAR(30) NOT NULL, "),
                                      {{QStringLiteral("AMOUNT"), QStringLiteral("NUMERIC(18,4)")}});

    // The payment accounts (KIND 1, DEPTYPE) and contra accounts (KIND 2,
    // SRCTYPE) payments were stored with: the columns of the breakdown. A
    // value is added when a payment brings it and no row has it yet (two
    // saves bringing the same new value at once add it twice), and left when
    // its payments go: the view asks the payments whether it is still in use.
    TKeptTable accounts;
    accounts.name = QStringLiteral("KEPT$COLLECTIONACCOUNT");
    accounts.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONACCOUNT (KIND SMALLINT NOT NULL, TYPEVALUE VARCHAR(30) NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONACCOUNT_VALUE ON KEPT$COLLECTIONACCOUNT (KIND, TYPEVALUE)"),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONACCOUNT_D FOR DEPOSIT AFTER INSERT OR UPDATE AS BEGIN "
                       "IF (NOT EXISTS (SELECT 1 FROM KEPT$COLLECTIONACCOUNT WHERE KIND = 1 AND TYPEVALUE = "
                       "COALESCE(NEW.DEPTYPE, ''))) THEN INSERT INTO KEPT$COLLECTIONACCOUNT (KIND, TYPEVALUE) VALUES "
                       "(1, COALESCE(NEW.DEPTYPE, '')); "
                       "IF (NOT EXISTS (SELECT 1 FROM KEPT$COLLECTIONACCOUNT WHERE KIND = 2 AND TYPEVALUE = "
                       "COALESCE(NEW.SRCTYPE, ''))) THEN INSERT INTO KEPT$COLLECTIONACCOUNT (KIND, TYPEVALUE) VALUES "
                       "(2, COALESCE(NEW.SRCTYPE, '')); END"),
    };
    accounts.fill = QStringList{
        QStringLiteral("INSERT INTO KEPT$COLLECTIONACCOUNT (KIND, TYPEVALUE) SELECT DISTINCT 1, COALESCE(DEPTYPE, '') "
                       "FROM DEPOSIT"),
        QStringLiteral("INSERT INTO KEPT$COLLECTIONACCOUNT (KIND, TYPEVALUE) SELECT DISTINCT 2, COALESCE(SRCTYPE, '') "
                       "FROM DEPOSIT"),
    };
    return {charges, types, changes, charges1.changes, charges1.sums, types1.changes, types1.sums, accounts};
}
