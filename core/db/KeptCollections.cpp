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
// Every amount is converted by its charge's rate exactly as the view converts
// it from the records: the charge's price and tax one by one, the sums of its
// payments (all of them, and those of each payment type) as a whole.
//
// Charges whose price plus tax is zero are never listed and not kept.
// STATE: 1 closed, 2 open.

namespace {
QString Conv(const QString& amount)
{
    return QStringLiteral("CAST(%1 * CAST(CAST(A.EXCHANGERATE AS NUMERIC(18,6)) AS DOUBLE PRECISION) AS NUMERIC(18,4))")
        .arg(amount);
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
QStringList ChargeSumsFill()
{
    return {QStringLiteral("DELETE FROM KEPT$COLLECTIONCHANGE"),
            QStringLiteral("INSERT INTO KEPT$COLLECTIONSUM (CUSTOMERCODE, PSTYPE, STATE, ACCYEAR, N, PRICE, TAX, PAID, PTAX) "
                           "SELECT CUSTOMERCODE, PSTYPE, STATE, EXTRACT(YEAR FROM ACCDATE), COUNT(*), SUM(PRICE), SUM(TAX), "
                           "SUM(PAID), SUM(PTAX) FROM KEPT$COLLECTION GROUP BY 1, 2, 3, 4")};
}

QStringList TypeSumsFill()
{
    return {QStringLiteral("DELETE FROM KEPT$COLLECTIONTYPECHANGE"),
            QStringLiteral("INSERT INTO KEPT$COLLECTIONTYPESUM (CUSTOMERCODE, PSTYPE, STATE, ACCYEAR, KIND, TYPEVALUE, AMOUNT) "
                           "SELECT CUSTOMERCODE, PSTYPE, STATE, EXTRACT(YEAR FROM ACCDATE), KIND, TYPEVALUE, SUM(AMOUNT) "
                           "FROM KEPT$COLLECTIONPAY GROUP BY 1, 2, 3, 4, 5, 6")};
}
}

QStringList CollectionSumsFill()
{
    return ChargeSumsFill() + TypeSumsFill();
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
    // The charges' sums per customer, kind, status and year, and each change
    // of a charge's kept row since they were summed: its old values taken
    // away, its new ones added, dated by the charge. Saves only add change
    // rows (before and after the charge's own row is made anew); the sums are
    // written by the fill alone, which takes the changes in.
    TKeptTable moves;
    moves.name = QStringLiteral("KEPT$COLLECTIONCHANGE");
    moves.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONCHANGE (CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, STATE SMALLINT NOT NULL, "
                       "ACCDATE DATE, N INTEGER NOT NULL, PRICE NUMERIC(18,4) NOT NULL, TAX NUMERIC(18,4) NOT NULL, "
                       "PAID NUMERIC(18,4) NOT NULL, PTAX NUMERIC(18,4) NOT NULL)"),
    };
    const QString columns = QStringLiteral("CUSTOMERCODE, PSTYPE, STATE, ACCDATE, N, PRICE, TAX, PAID, PTAX");
    TKeptTable sums;
    sums.name = QStringLiteral("KEPT$COLLECTIONSUM");
    sums.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONSUM (CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, STATE SMALLINT NOT NULL, "
                       "ACCYEAR INTEGER, N INTEGER NOT NULL, PRICE NUMERIC(18,4) NOT NULL, TAX NUMERIC(18,4) NOT NULL, "
                       "PAID NUMERIC(18,4) NOT NULL, PTAX NUMERIC(18,4) NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONSUM_YEAR ON KEPT$COLLECTIONSUM (ACCYEAR)"),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONSUM_OLD FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS BEGIN "
                       "IF (NOT INSERTING) THEN INSERT INTO KEPT$COLLECTIONCHANGE (%1) SELECT CUSTOMERCODE, PSTYPE, STATE, "
                       "ACCDATE, -1, -PRICE, -TAX, -PAID, -PTAX FROM KEPT$COLLECTION WHERE IINDEX = OLD.IINDEX; END")
            .arg(columns),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONSUM_NEW FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS BEGIN "
                       "IF (NOT DELETING) THEN INSERT INTO KEPT$COLLECTIONCHANGE (%1) SELECT %1 FROM (SELECT CUSTOMERCODE, "
                       "PSTYPE, STATE, ACCDATE, 1 AS N, PRICE, TAX, PAID, PTAX FROM KEPT$COLLECTION WHERE IINDEX = NEW.IINDEX); END")
            .arg(columns),
    };
    sums.fill = ChargeSumsFill();

    // The same for the payments per payment type (KIND and TYPEVALUE as in
    // KEPT$COLLECTIONPAY), the breakdown of the view.
    TKeptTable typeMoves;
    typeMoves.name = QStringLiteral("KEPT$COLLECTIONTYPECHANGE");
    typeMoves.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONTYPECHANGE (CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, "
                       "STATE SMALLINT NOT NULL, ACCDATE DATE, KIND SMALLINT NOT NULL, TYPEVALUE VARCHAR(30) NOT NULL, "
                       "AMOUNT NUMERIC(18,4) NOT NULL)"),
    };
    const QString typeColumns = QStringLiteral("CUSTOMERCODE, PSTYPE, STATE, ACCDATE, KIND, TYPEVALUE, AMOUNT");
    TKeptTable typeSums;
    typeSums.name = QStringLiteral("KEPT$COLLECTIONTYPESUM");
    typeSums.create = QStringList{
        QStringLiteral("CREATE TABLE KEPT$COLLECTIONTYPESUM (CUSTOMERCODE VARCHAR(30), PSTYPE INTEGER, "
                       "STATE SMALLINT NOT NULL, ACCYEAR INTEGER, KIND SMALLINT NOT NULL, TYPEVALUE VARCHAR(30) NOT NULL, "
                       "AMOUNT NUMERIC(18,4) NOT NULL)"),
        QStringLiteral("CREATE INDEX KEPT$COLLECTIONTYPESUM_YEAR ON KEPT$COLLECTIONTYPESUM (KIND, ACCYEAR)"),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONTYPESUM_OLD FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION 0 "
                       "AS BEGIN IF (NOT INSERTING) THEN INSERT INTO KEPT$COLLECTIONTYPECHANGE (%1) SELECT CUSTOMERCODE, "
                       "PSTYPE, STATE, ACCDATE, KIND, TYPEVALUE, -AMOUNT FROM KEPT$COLLECTIONPAY WHERE ACCIINDEX = OLD.IINDEX; END")
            .arg(typeColumns),
        QStringLiteral("CREATE TRIGGER KEPT$COLLECTIONTYPESUM_NEW FOR ACCOUNT AFTER INSERT OR UPDATE OR DELETE POSITION 20 "
                       "AS BEGIN IF (NOT DELETING) THEN INSERT INTO KEPT$COLLECTIONTYPECHANGE (%1) SELECT %1 FROM "
                       "KEPT$COLLECTIONPAY WHERE ACCIINDEX = NEW.IINDEX; END")
            .arg(typeColumns),
    };
    typeSums.fill = TypeSumsFill();
    return {charges, types, changes, moves, sums, typeMoves, typeSums};
}
