// The collections view per customer read from the sums kept per charge gives
// the same rows and sums, to 1/10,000, as read from the charges and payments
// themselves, for every filter and breakdown; the triggers keep those sums
// through every kind of save, and a payment stored while its charge was not
// saved is still counted.
#include "accounting/AccountData.h"
#include "core/db/KeptTables.h"
#include "support/KeptCheck.h"
#include "AccountFixture.h"

#include <QTest>

// Each data row gets its own database: init starts the environment and seeds it, cleanup drops it.
// The checks rest on Compare, which loads the same view twice, once from the kept sums and once
// from the records, so no expected amounts are written down. A new case therefore needs only a
// filter or a list of statements, provided the seed holds data that the case can tell apart.
class TstAccountKept : public QObject
{
    Q_OBJECT
    TAccountFixture m_fx;

    // Three customers (C1 and C3 North, C2 South) and a charge of a customer
    // that is gone; charges on both sides of a year's end, of three kinds,
    // open, closed and of unknown closing, without a date, of nothing, in
    // dollars at an odd rate paid in thirds (the sum converted differs from the
    // converted parts), payments of three accounts and two contra accounts, one whose
    // charge is gone.
    void Seed()
    {
        // C1 and C3 share a group, so a filter on North has to combine two customers while leaving
        // out C2.
        QVERIFY(m_fx.Customer("C1", "Alpha", "North"));
        QVERIFY(m_fx.Customer("C2", "Beta", "South"));
        QVERIFY(m_fx.Customer("C3", "Gamma", "North"));
        const QDate dec(2025, 12, 20), jan(2026, 1, 10), jun(2026, 6, 30);
        QVERIFY(m_fx.Charge(1, "C1", 101, "W1", "300", "30", dec) == 1);
        QVERIFY(m_fx.Charge(2, "C1", 102, "I1", "1000", "100", jan) == 2);
        QVERIFY(m_fx.Charge(3, "C1", 103, "M1", "500", "50", jan, 0) == 3);
        // This charge stays slightly underpaid: payments 4 to 6 add up to 10.0000 against a price
        // of 10.0001, and to 1.0000 against a tax of 1.0003.
        QVERIFY(m_fx.Charge(4, "C2", 103, "M2", "10.0001", "1.0003", dec, 1, "USD", 1234.5678) == 4);
        QVERIFY(m_fx.Charge(5, "C2", 103, "M3", "7.7777", "0.7777", jun, 1, "USD", 1234.5678) == 5);
        QVERIFY(m_fx.Charge(6, "C2", 102, "I2", "0", "0", jan) == 6);
        QVERIFY(m_fx.Charge(7, "C3", 102, "I3", "123.4567", "12.3456", jun, 1, "JPY", 9.87654) == 7);
        QVERIFY(m_fx.Charge(8, "C3", 101, "W2", "50", "5", jun, 0) == 8);
        // C9 is not among the customers added above, so this charge has no customer row to take a
        // name or group from.
        QVERIFY(m_fx.Charge(9, "C9", 102, "I9", "40", "4", jan) == 9);
        // Charge() takes the closing as an int and cannot store NULL, so the unknown closing is
        // set afterwards.
        QVERIFY(m_fx.Db().Exec("UPDATE ACCOUNT SET CLOSING = NULL WHERE IINDEX = 7"));
        // With a NULL date the charge belongs to no year, yet it still has to be counted when no
        // period is set.
        QVERIFY(m_fx.Db().Exec("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, EXCHANGERATE, PRICE, "
                               "TAX, CURRENCY, TAXNAME, CLOSING) VALUES (10, NULL, 103, 'M10', 'C3', 1, 70, 7, 'KRW', 'VAT', 1)"));
        // Payments 1 and 2 settle charge 2 exactly, 545.4545 + 454.5455 = 1000 and 54.5455 +
        // 45.4545 = 100, but through two accounts, so a breakdown by account must split one charge
        // over two columns.
        QVERIFY(m_fx.Payment(1, 2, "545.4545", "54.5455", jan, "Cash"));
        QVERIFY(m_fx.Payment(2, 2, "454.5455", "45.4545", jan, "Bank"));
        QVERIFY(m_fx.Payment(3, 3, "500", "50", jan, "Bank"));
        // The thirds expose the order of rounding. At 1234.5678 the sum 10.0000 converts to
        // 12345.6780, while the parts rounded to four places give 4115.3083 + 4115.1848 +
        // 4115.1848 = 12345.6779. Reading both ways must round at the same point to agree.
        QVERIFY(m_fx.Payment(4, 4, "3.3334", "0.3334", jan, "Cash", "USD"));
        QVERIFY(m_fx.Payment(5, 4, "3.3333", "0.3333", jan, "Cash", "USD"));
        QVERIFY(m_fx.Payment(6, 4, "3.3333", "0.3333", jan, "Card", "USD"));
        QVERIFY(m_fx.Payment(7, 5, "1.1111", "0.1111", jun, "Card", "USD"));
        QVERIFY(m_fx.Payment(8, 7, "61.7283", "6.1728", jun, "Cash", "JPY"));
        // One step of the smallest unit, 0.0001: converted at 9.87654 it is about 0.00099, so it
        // shows whether small amounts survive the conversion alike in both readings.
        QVERIFY(m_fx.Payment(9, 7, "0.0001", "0", jun, "Cash", "JPY"));
        QVERIFY(m_fx.Payment(10, 8, "50", "5", jun, "Bank"));
        QVERIFY(m_fx.Payment(11, 99, "10", "1", jun, "Cash"));   // its charge is gone
        // Payment() writes SRCTYPE 'Sales' on each row, so the second contra account exists only
        // through this update. It also gives two payments no account at all.
        QVERIFY(m_fx.Db().Exec("UPDATE DEPOSIT SET DEPTYPE = NULL, SRCTYPE = 'Other' WHERE IINDEX IN (5, 9)"));
    }

    // Every row, column and total, exact.
    static QStringList Dump(const TByCustomer& b)
    {
        // The breakdown headings come first, so a column that is missing or in another place shows
        // up even where the amounts happen to match.
        QStringList out{b.breakdownValues.join(QLatin1Char('|'))};
        auto line = [](const TCustomerRow& r) {
            QString s = QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                            .arg(r.customerCode)
                            .arg(r.psType)
                            .arg(r.name, r.group1, r.price.ToText(4), r.tax.ToText(4), r.paid.ToText(4),
                                 r.paidTax.ToText(4));
            // The breakdown amounts follow the order of breakdownValues and are appended because
            // their number varies with the data.
            for (const TMoney& m : r.breakdown) s += QLatin1Char(' ') + m.ToText(4);
            return s;
        };
        for (const TCustomerRow& r : b.rows) out << line(r);
        // The totals go through the same formatting as a row, so they are compared just as
        // exactly.
        out << line(b.totals);
        return out;
    }

    // Loads one filter and breakdown both ways and requires equal dumps. The comparison covers row
    // order too, since the dumps are lists.
    void Compare(const TAccountFilter& f, int summary)
    {
        TByCustomer kept, records;
        QString error;
        QVERIFY2(TAccountData::LoadByCustomer(m_fx.Db(), f, summary, &kept, &error), qPrintable(error));
        // The last argument makes the load read the charges and payments themselves; the call
        // above leaves it at its default and reads the kept sums.
        QVERIFY2(TAccountData::LoadByCustomer(m_fx.Db(), f, summary, &records, &error, true), qPrintable(error));
        QCOMPARE(Dump(kept), Dump(records));
    }

    // Builds a filter from short texts. Each digit in kinds ticks one box, so "12" means receipts
    // and installations without repairs. The period is "first/last" in ISO dates, and an empty
    // text switches it off. The data rows use status 0 for open, 1 for closed and 2 for all.
    static TAccountFilter Filter(const QString& kinds, const QString& period, int status, const QString& group,
                                 const QString& customer)
    {
        TAccountFilter f;
        f.receipt = kinds.contains(QLatin1Char('1'));
        f.installation = kinds.contains(QLatin1Char('2'));
        f.maintenance = kinds.contains(QLatin1Char('3'));
        f.usePeriod = !period.isEmpty();
        if (f.usePeriod) {
            f.startDay = QDate::fromString(period.section(QLatin1Char('/'), 0, 0), Qt::ISODate);
            f.endDay = QDate::fromString(period.section(QLatin1Char('/'), 1, 1), Qt::ISODate);
        }
        f.status = status;
        f.groupValue = group;
        f.customer = customer;
        return f;
    }

    // Every charge saved once more: the marks of payments stored on their own go.
    void SaveEveryCharge() { QVERIFY(m_fx.Db().Exec("UPDATE ACCOUNT SET WRITER = WRITER")); }

private slots:
    // Qt Test calls this before each data row, so a row may change the database freely without
    // affecting the next. If the start fails, the macro returns and nothing is seeded.
    void init()
    {
        QVERIFY2(m_fx.Start(), qPrintable(m_fx.env->Error()));
        Seed();
    }
    void cleanup() { m_fx.Stop(); }

    void sameAsRecords_data();
    void sameAsRecords();
    void keptThroughSaves_data();
    void keptThroughSaves();
};

void TstAccountKept::sameAsRecords_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("summary");
    QTest::newRow("the year 2026, all") << "123" << "2026-01-01/2026-12-31" << 2 << "" << "" << 0;
    // The period covers neither year whole: it takes the last month of 2025 and the first of 2026,
    // with charges on both sides.
    QTest::newRow("across the year's end, open") << "123" << "2025-12-01/2026-01-31" << 0 << "" << "" << 0;
    QTest::newRow("across the year's end, closed") << "123" << "2025-12-01/2026-01-31" << 1 << "" << "" << 0;
    QTest::newRow("no period, all, by account") << "123" << "" << 2 << "" << "" << 1;
    QTest::newRow("no period, open, by contra account") << "123" << "" << 0 << "" << "" << 2;
    QTest::newRow("no kind ticked, all") << "" << "" << 2 << "" << "" << 0;
    QTest::newRow("repairs only, by account") << "3" << "2025-01-01/2026-12-31" << 2 << "" << "" << 1;
    QTest::newRow("receipts and installations, closed") << "12" << "" << 1 << "" << "" << 1;
    // Here 2025 is covered in part and 2026 whole, so the result has to join a partial year with a
    // full one without counting a charge twice or losing one.
    QTest::newRow("a whole year and a half") << "123" << "2025-06-01/2026-12-31" << 2 << "" << "" << 0;
    // The reverse case: 2025 is whole and 2026 stops at 30 June, the very day of charges 5, 7 and
    // 8, so the last day must count as inside the period.
    QTest::newRow("half a year and a whole year, open") << "123" << "2025-01-01/2026-06-30" << 0 << "North" << "" << 1;
    // The first and last day are the same; charges 2, 3, 6 and 9 carry this date.
    QTest::newRow("one day") << "123" << "2026-01-10/2026-01-10" << 2 << "" << "" << 2;
    QTest::newRow("a group") << "123" << "" << 2 << "North" << "" << 1;
    // The customer filter takes two forms: a quoted list of codes here, and a part of a name in
    // the next row, where "amm" matches Gamma.
    QTest::newRow("a list of codes") << "123" << "" << 2 << "" << "'C2','C3'" << 1;
    QTest::newRow("a name part in a group") << "123" << "" << 0 << "North" << "amm" << 2;
    // No charge is dated 2030, so both readings must also agree on an empty result and its totals.
    QTest::newRow("nothing passes") << "123" << "2030-01-01/2030-12-31" << 2 << "" << "" << 1;
}

void TstAccountKept::sameAsRecords()
{
    QFETCH(QString, kinds);
    QFETCH(QString, period);
    QFETCH(int, status);
    QFETCH(QString, group);
    QFETCH(QString, customer);
    QFETCH(int, summary);
    const TAccountFilter f = Filter(kinds, period, status, group, customer);
    // The payments were stored without their charges' saves: marked, read
    // from the records; then taken in by the charges' saves. The charges
    // count as changes until the view sums them per year anew; then one
    // more change.
    QVERIFY(m_fx.Count("SELECT COUNT(*) FROM KEPT$COLLECTIONDELTA") > 0);
    Compare(f, summary);
    SaveEveryCharge();
    // Payment 11 belongs to charge 99, which does not exist. No save of a charge can take it in,
    // so its mark stays and is left out of the count.
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM KEPT$COLLECTIONDELTA WHERE ACCIINDEX <> 99"), 0);
    Compare(f, summary);
    // With a limit of 0 the changes waiting now are enough to make the next load sum them per
    // year.
    TAccountData::changesBeforeSumming = 0;
    Compare(f, summary);
    // The limit is static and outlives this data row, so it is set back before the checks below,
    // which return from the method when they fail.
    TAccountData::changesBeforeSumming = 10000;
    // An empty change table and a filled sum table prove that the summing really took place; the
    // comparison alone would also pass if the load had gone on reading the changes.
    QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM KEPT$COLLECTIONCHANGE"), 0);
    QVERIFY(m_fx.Count("SELECT COUNT(*) FROM KEPT$COLLECTIONSUM") > 0);
    // Both charges go from closed to open and gain 1 in their own currency, for example 1000 to
    // 1001 for charge 2. The old amount has to leave the closed sums and the new one has to enter
    // the open sums.
    QVERIFY(m_fx.Db().Exec("UPDATE ACCOUNT SET PRICE = PRICE + 1, CLOSING = 0 WHERE IINDEX IN (2, 4)"));
    Compare(f, summary);
}

void TstAccountKept::keptThroughSaves_data()
{
    // Statements run in order; "rollback:" runs the rest in a transaction
    // rolled back, "rename" is the code change of C1 to C7, "optimise" the
    // data optimisation. saved: every charge whose payments changed was saved
    // after them (as the payment windows do), so the kept rows equal a fill.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("saved");
    // Stands for the save of charge 2 that follows a change of its payments. It touches only a
    // date that is not part of the sums, so any effect on the paid amounts comes from the save
    // itself.
    const QString save2 = "UPDATE ACCOUNT SET NEXTPAYDATE = '2026-02-01' WHERE IINDEX = 2";
    QTest::newRow("a new charge") << QStringList{"INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, "
                                                 "EXCHANGERATE, PRICE, TAX, CURRENCY, TAXNAME, CLOSING) VALUES (20, "
                                                 "'2026-03-03', 102, 'I20', 'C2', 1.5, 33.3333, 3.3333, 'EUR', 'VAT', 1)"}
                                  << true;
    QTest::newRow("customer") << QStringList{"UPDATE ACCOUNT SET CUSTOMERCODE = 'C3' WHERE IINDEX = 2"} << true;
    QTest::newRow("kind") << QStringList{"UPDATE ACCOUNT SET PSTYPE = 101 WHERE IINDEX = 3"} << true;
    // Charge 4 moves from December 2025 to July 2026, so it must leave the sums of one year and
    // enter those of the other.
    QTest::newRow("date") << QStringList{"UPDATE ACCOUNT SET ACCDATE = '2026-07-01' WHERE IINDEX = 4"} << true;
    // Charge 7 starts with a NULL closing, so this is a change from unknown to open.
    QTest::newRow("closing") << QStringList{"UPDATE ACCOUNT SET CLOSING = 0 WHERE IINDEX = 7"} << true;
    QTest::newRow("price and tax") << QStringList{"UPDATE ACCOUNT SET PRICE = 999.9999, TAX = 0.0001 WHERE IINDEX = 5"}
                                   << true;
    // Charge 2 drops to a price of 0 while its payments remain, and charge 6, stored with 0, gets
    // an amount for the first time.
    QTest::newRow("to nothing and back") << QStringList{"UPDATE ACCOUNT SET PRICE = 0, TAX = 0 WHERE IINDEX = 2",
                                                        "UPDATE ACCOUNT SET PRICE = 5, TAX = 0 WHERE IINDEX = 6"}
                                         << true;
    // A new rate alters the converted price, tax and payments of charge 4 although none of the
    // stored amounts change.
    QTest::newRow("rate") << QStringList{"UPDATE ACCOUNT SET EXCHANGERATE = 1100.25 WHERE IINDEX = 4"} << true;
    // Payment 10 was stored against key 8 and this statement does not name it, so the kept rows
    // must cope with a charge that moves away from its payment.
    QTest::newRow("key") << QStringList{"UPDATE ACCOUNT SET IINDEX = 30 WHERE IINDEX = 8"} << true;
    QTest::newRow("charge deleted") << QStringList{"DELETE FROM ACCOUNT WHERE IINDEX = 4"} << true;
    QTest::newRow("payment with its charge saved")
        << QStringList{"INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, DEPTYPE) VALUES (40, 2, 1.1111, 0.1111, 'Bank')",
                       save2}
        << true;
    QTest::newRow("payment amount, type and contra account")
        << QStringList{"UPDATE DEPOSIT SET DEPOSIT = 2.2222, DEPTYPE = 'Card', SRCTYPE = 'Other' WHERE IINDEX = 1", save2}
        << true;
    // A move touches two charges, the one that loses the payment and the one that gains it, so
    // both need a save before the kept rows can equal a fill.
    QTest::newRow("payment moved, both charges saved")
        << QStringList{"UPDATE DEPOSIT SET ACCIINDEX = 7 WHERE IINDEX = 2", save2,
                       "UPDATE ACCOUNT SET REMARK = 'moved' WHERE IINDEX = 7"}
        << true;
    QTest::newRow("payment deleted, charge saved") << QStringList{"DELETE FROM DEPOSIT WHERE IINDEX = 1", save2} << true;
    // 'Note' and 'Gift' are values the seed does not have, and payments 6 and 7 are the only ones
    // on 'Card'. One breakdown column must therefore appear and another vanish.
    QTest::newRow("a new account, the last payment of another gone")
        << QStringList{"INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, DEPTYPE, SRCTYPE) VALUES (43, 3, 1, 0, 'Note', 'Gift')",
                       "DELETE FROM DEPOSIT WHERE IINDEX IN (6, 7)", "UPDATE ACCOUNT SET REMARK = 'x' WHERE IINDEX IN (3, 4, 5)"}
        << true;
    QTest::newRow("payment alone") << QStringList{"INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, DEPTYPE) "
                                                  "VALUES (41, 4, 0.3333, 0.0333, 'Cash')"}
                                   << false;
    // Neither charge 4 nor charge 5 is saved after the move, so the kept rows may lag behind; the
    // view still has to show the payment under charge 5.
    QTest::newRow("payment moved alone") << QStringList{"UPDATE DEPOSIT SET ACCIINDEX = 5 WHERE IINDEX = 4"} << false;
    QTest::newRow("payment deleted alone") << QStringList{"DELETE FROM DEPOSIT WHERE IINDEX = 8"} << false;
    // Marked as saved because the rollback must leave the kept rows exactly as they were, the
    // effect of the last statement included.
    QTest::newRow("a save rolled back")
        << QStringList{"rollback:", "UPDATE ACCOUNT SET PRICE = 1 WHERE IINDEX = 2",
                       "INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (42, 2, 5, 0)", save2}
        << true;
    QTest::newRow("code change") << QStringList{"rename"} << true;
    QTest::newRow("optimisation") << QStringList{"optimise"} << true;
}

void TstAccountKept::keptThroughSaves()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, saved);
    // Clears the marks left by seeding payments directly, apart from that of charge 99, so that
    // the marks found later come from the steps.
    SaveEveryCharge();
    TDatabase& db = m_fx.Db();
    // Summed per year before, so that the saves below change those sums.
    for (const TKeptTable& t : TKeptTables::Tables())
        if (t.name == "KEPT$COLLECTIONSUM" || t.name == "KEPT$COLLECTIONPAYSUM") QVERIFY(TKeptTables::Refill(db, {t}, nullptr));
    bool rollback = false;
    for (const QString& step : steps) {
        QString error;
        // The marker itself runs no SQL; it opens the transaction that the following steps run in.
        if (step == "rollback:") {
            QVERIFY(db.StartTransaction());
            rollback = true;
        } else if (step == "rename") {
            QString code = "C1";
            QVERIFY2(DM->ChangeCodeEverywhere("CUSTOMER", "CODE", "CUSTOMERCODE", code, "C7", &error), qPrintable(error));
            // Charges 1, 2 and 3 belong to C1, so three kept rows must carry the new code.
            QCOMPARE(m_fx.Count("SELECT COUNT(*) FROM KEPT$COLLECTION WHERE CUSTOMERCODE = 'C7'"), 3);
        } else if (step == "optimise") {
            QVERIFY2(DM->DataOptimize(&error), qPrintable(error));
        } else {
            QVERIFY2(db.Exec(step, {}, &error), qPrintable(step + ": " + error));
        }
    }
    // Undone only after the last step and before any check, so the comparisons see the state after
    // the rollback.
    if (rollback) QVERIFY(db.Rollback());
    // Equality with a fresh fill is required only where the changed payments' charges were saved.
    // For payments stored alone, the comparisons at the end check the result instead.
    if (saved) {
        for (const char* table : {"KEPT$COLLECTION", "KEPT$COLLECTIONPAY"}) {
            const TKeptCheck c = CheckKept(db, table);
            QCOMPARE(c.kept, c.filled);
        }
    }
    // The sums per year with the changes since are the sums of the charges' rows.
    const QString sums = "SELECT CUSTOMERCODE, PSTYPE, STATE, ACCYEAR, SUM(N) AS N, SUM(PRICE) AS PRICE, SUM(TAX) AS TAX, "
                         "SUM(PAID) AS PAID, SUM(PTAX) AS PTAX FROM (%1) GROUP BY 1, 2, 3, 4 HAVING SUM(N) <> 0";
    // The columns all sources share: %1 is the year and %2 the count of charges.
    const QString cols = "CUSTOMERCODE, PSTYPE, STATE, %1, %2 AS N, PRICE, TAX, PAID, PTAX";
    // The tables of single charges and of changes hold a date, so the year is taken from it to
    // line up with ACCYEAR. A NULL date gives a NULL year, and GROUP BY gathers those into a group
    // of their own, so charge 10 is compared too.
    const QString byYear = "EXTRACT(YEAR FROM ACCDATE) AS ACCYEAR";
    // A kept charge row counts as 1, while sums and changes carry their own N. When charge 2 moves
    // from C1 to C3, its old group has 1 in the sums and needs -1 from the changes; HAVING then
    // drops that group, because the charge rows no longer contain it.
    QCOMPARE(KeptRows(db, QString("(%1)").arg(sums.arg("SELECT " + cols.arg("ACCYEAR", "N") + " FROM KEPT$COLLECTIONSUM "
                                                        "UNION ALL SELECT " + cols.arg(byYear, "N") +
                                                        " FROM KEPT$COLLECTIONCHANGE"))),
             KeptRows(db, QString("(%1)").arg(sums.arg("SELECT " + cols.arg(byYear, "1") + " FROM KEPT$COLLECTION"))));
    // There is no count to test here, so a group is dropped when its amounts cancel out. The
    // condition applies to both sides of the comparison alike.
    const QString typeSums = "SELECT CUSTOMERCODE, PSTYPE, STATE, ACCYEAR, KIND, TYPEVALUE, SUM(AMOUNT) AS AMOUNT FROM (%1) "
                             "GROUP BY 1, 2, 3, 4, 5, 6 HAVING SUM(AMOUNT) <> 0";
    const QString typeCols = "CUSTOMERCODE, PSTYPE, STATE, %1, KIND, TYPEVALUE, AMOUNT";
    // The same check for the payment amounts, split further by KIND and TYPEVALUE: yearly sums
    // plus later changes must equal the rows kept per charge.
    QCOMPARE(KeptRows(db, QString("(%1)").arg(typeSums.arg("SELECT " + typeCols.arg("ACCYEAR") + " FROM KEPT$COLLECTIONPAYSUM "
                                                            "UNION ALL SELECT " + typeCols.arg(byYear) +
                                                            " FROM KEPT$COLLECTIONPAYCHANGE"))),
             KeptRows(db, QString("(%1)").arg(typeSums.arg("SELECT " + typeCols.arg(byYear) + " FROM KEPT$COLLECTIONPAY"))));
    // Ends with the view itself in each breakdown, for all charges without a period and for the
    // open ones of 2026. This runs for unsaved payments as well, so a payment that the kept rows
    // have not taken in must still be counted.
    for (int summary : {0, 1, 2}) {
        Compare(Filter("123", "", 2, "", ""), summary);
        Compare(Filter("123", "2026-01-01/2026-12-31", 0, "", ""), summary);
    }
}

QTEST_MAIN(TstAccountKept)
#include "tst_account_kept.moc"
