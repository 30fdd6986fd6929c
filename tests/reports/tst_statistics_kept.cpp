// The repair and request statistics read a table kept beside the repair
// records, and the income by customer the charges alone; grouped by customer,
// every subject's rows are read in packs and summed in the program. Their
// tables must equal those the records' grouped statements with all their
// joins give, for every grouping,
// period view and value over periods at the turn of a year, a leap day and an
// empty one, with each filter; and its triggers must keep it equal to a fresh
// fill through every save that changes what it derives from. So must the
// triggers of the table the A/S history search reads.
#include "core/UnitDM.h"
#include "core/db/KeptTables.h"
#include "reports/StatisticsData.h"
#include "ServiceHistorySeed.h"
#include "support/KeptCheck.h"

#include <QtTest>

#include <cmath>

using R = TStatisticsRequest;

namespace {
const QString kKept = QStringLiteral("KEPT$REPAIRSTAT");
const QString kKeptRequests = QStringLiteral("KEPT$REQUESTSTAT");
const QString kKeptHistory = QStringLiteral("KEPT$HISTORY");

// Every row of a table with its sums, the total row last.
QStringList Rows(const TStatisticsTable& t)
{
    QStringList out;
    auto line = [&](const QString& head, const TStatisticsRow& r) {
        QStringList v;
        for (const TStaNumber& n : r.values)
            v << (t.value == R::Time ? QString::number(n.days, 'f', 6) : n.money.ToText(4));
        out << head + QLatin1Char(':') + v.join(QLatin1Char(','));
    };
    for (const TStatisticsRow& r : t.rows) line(r.keys.join(QLatin1Char('/')), r);
    line(QStringLiteral("TOTAL"), t.total);
    return out;
}

// Equal tables: the same rows with the same sums; repair times to a second,
// since a repair still open runs to the moment each statement reads it.
bool Same(const QStringList& a, const QStringList& b, bool time)
{
    if (!time) return a == b;
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].section(QLatin1Char(':'), 0, 0) != b[i].section(QLatin1Char(':'), 0, 0)) return false;
        const QStringList x = a[i].section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        const QStringList y = b[i].section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        if (x.size() != y.size()) return false;
        for (int j = 0; j < x.size(); ++j)
            if (std::abs(x[j].toDouble() - y[j].toDouble()) > 1.0 / 86400) return false;
    }
    return true;
}

bool Exec(const QString& sql)
{
    QString error;
    if (DM->DBERP.Exec(sql, {}, &error)) return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(error));
    return false;
}
}

class TstStatisticsKept : public QObject
{
    Q_OBJECT

private:
    TServiceHistoryEnv m_history;

    // More of what the records may hold: a repair of an installation that is
    // gone (counted nowhere), one still open (its time runs to now), one
    // without a start time, one of an item with no category, and charges of
    // records that are gone.
    void AddOddRepairs()
    {
        QVERIFY(Exec("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES ('E3', 'Scanner', 'EA')"));
        QVERIFY(Exec("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, INSTALLDATE, CURSTATUS) "
                     "VALUES ('I4', 'C2', 'E3', 'SN4', DATE '2024-02-01', 2)"));
        const char* repairs[] = {
            "('M6', 'IX', DATE '2024-02-29', TIME '10:00', DATE '2024-02-29', TIME '11:00', 5, 1, 'Kim', 'Repair', 2)",
            "('M7', 'I3', DATE '2024-02-28', TIME '08:30', NULL, NULL, 7.5, 0.75, 'Lee', 'Check', 1)",
            "('M8', 'I1', DATE '2024-03-01', NULL, DATE '2024-03-02', TIME '12:00', 1, 0.1, NULL, NULL, 0)",
            "('M9', 'I4', DATE '2023-12-31', TIME '23:00', DATE '2024-01-01', TIME '01:00', 3.3333, 0.3333, 'Park', "
            "'Repair', 2)",
        };
        for (const char* values : repairs)
            QVERIFY(Exec(QStringLiteral("INSERT INTO MAINTENANCE (CODE, INSTALLCODE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, "
                                        "PRICE, TAX, USERNAME, JOBTYPE, STATUS) VALUES ")
                         + QString::fromLatin1(values)));
        // Charges of a repair and an installation that are gone, and of the
        // repair whose installation is gone.
        const char* charges[] = {"(5, DATE '2024-02-29', 103, 'MZ', 'C2', 7, 0.7)",
                                 "(6, DATE '2024-01-01', 102, 'IZ', 'C1', 3, 0.3)",
                                 "(7, DATE '2024-02-29', 103, 'M6', 'C2', 5, 1)"};
        for (const char* values : charges)
            QVERIFY(Exec(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, "
                                        "TAXNAME, CLOSING) VALUES ")
                         + QString::fromLatin1(values).replace(QLatin1Char(')'), QStringLiteral(", 'VAT', 1)"))));
    }

private slots:
    void init()
    {
        m_history.Start();
        AddOddRepairs();
    }

    void cleanup() { m_history.Stop(); }

    void sameAsTheRecords_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("dayOnly");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("jobType");
        QTest::addColumn<int>("mStatus");
        QTest::addColumn<int>("curStatus");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        const QDate a(2023, 1, 1), b(2025, 12, 31);
        QTest::newRow("every year") << a << b << false << "" << "" << -1 << -1 << "" << "";
        QTest::newRow("the turn of a year") << QDate(2023, 12, 15) << QDate(2024, 1, 10) << false << "" << "" << -1 << -1
                                            << "" << "";
        QTest::newRow("the leap day alone") << QDate(2024, 2, 29) << QDate(2024, 12, 31) << true << "" << "" << -1 << -1
                                            << "" << "";
        QTest::newRow("February of a leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << false << "" << "" << -1
                                                 << -1 << "" << "";
        QTest::newRow("an empty period") << QDate(2022, 1, 1) << QDate(2022, 12, 31) << false << "" << "" << -1 << -1
                                         << "" << "";
        QTest::newRow("a category") << a << b << false << "CatB" << "" << -1 << -1 << "" << "";
        QTest::newRow("a job type") << a << b << false << "" << "Check" << -1 << -1 << "" << "";
        QTest::newRow("a repair status") << a << b << false << "" << "" << 2 << -1 << "" << "";
        QTest::newRow("an installation status") << a << b << false << "" << "" << -1 << 0 << "" << "";
        QTest::newRow("text in any key column") << a << b << false << "" << "" << -1 << -1 << "" << "alpha";
        QTest::newRow("text in the customer's name") << a << b << false << "" << "" << -1 << -1 << "CUSTOMERNAME"
                                                     << "beta";
        QTest::newRow("text and filters together") << a << b << false << "CatB" << "Check" << 2 << -1 << "" << "e";
    }

    void sameAsTheRecords()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, dayOnly);
        QFETCH(QString, category);
        QFETCH(QString, jobType);
        QFETCH(int, mStatus);
        QFETCH(int, curStatus);
        QFETCH(QString, field);
        QFETCH(QString, text);
        R r;
        r.subject = R::Maintenance;
        SetPeriod(&r, start, end, dayOnly);
        SetListFilters(&r, category, jobType, mStatus, curStatus);
        r.filter1.text = text;
        if (!field.isEmpty()) r.filter1.fields << field;
        int nonEmpty = 0;
        for (R::TSubject subject : {R::Install, R::Maintenance, R::Reception, R::Account})
        for (R::TValue value : {R::Count, R::Amount, R::Time})
            for (R::TGroup group : {R::ByCustomer, R::ByEquipment, R::ByCategory, R::ByWorker})
                for (R::TView view : {R::TimeYear, R::TimeMonth, R::SumMonth, R::TimeWeek, R::SumWeek, R::TimeDay}) {
                    r.subject = subject;
                    r.value = value;
                    r.withTax = value == R::Amount;
                    r.group = group;
                    r.view = view;
                    TStatisticsTable kept, records;
                    QString error;
                    r.fromRecords = false;
                    QVERIFY2(TStatisticsData::Build(DM->DBERP, r, &kept, &error), qPrintable(error));
                    TParams params;
                    if (subject == R::Maintenance || subject == R::Reception)
                        QVERIFY(TStatisticsData::Statement(r, &params).contains(QLatin1String(TKeptTables::Prefix)));
                    r.fromRecords = true;
                    QVERIFY2(TStatisticsData::Build(DM->DBERP, r, &records, &error), qPrintable(error));
                    const QString what = QStringLiteral("subject %1 value %2 group %3 view %4").arg(subject).arg(value).arg(group).arg(view);
                    QVERIFY2(Same(Rows(kept), Rows(records), value == R::Time),
                             qPrintable(what + "\nkept:\n" + Rows(kept).join('\n') + "\nrecords:\n"
                                        + Rows(records).join('\n')));
                    if (!kept.rows.empty()) ++nonEmpty;
                }
        // The comparison is not of empty tables alone (but for the empty period).
        QCOMPARE(nonEmpty > 0, start.year() != 2022);
    }

    // A request whose own item is no longer its installation's: its category
    // is that of the installation's item, as its equipment is, whether the
    // view is filtered by category or not.
    void requestCategoryIsTheInstallations()
    {
        QVERIFY(Exec("UPDATE RECEPT SET ITEMCODE = 'E1' WHERE IINDEX = 2"));   // I2 holds E2 (CatB)
        R r;
        r.subject = R::Reception;
        r.group = R::ByCategory;
        r.view = R::TimeYear;
        SetPeriod(&r);
        TStatisticsTable t;
        QString error;
        QVERIFY2(TStatisticsData::Build(DM->DBERP, r, &t, &error), qPrintable(error));
        QCOMPARE(Rows(t), (QStringList{"CatA:1.0000,0.0000,0.0000,1.0000", "CatB:0.0000,1.0000,0.0000,1.0000",
                                       "TOTAL:1.0000,1.0000,0.0000,2.0000"}));
        r.category = QStringLiteral("CatB");
        QVERIFY2(TStatisticsData::Build(DM->DBERP, r, &t, &error), qPrintable(error));
        QCOMPARE(Rows(t), (QStringList{"CatB:0.0000,1.0000,0.0000,1.0000", "TOTAL:0.0000,1.0000,0.0000,1.0000"}));
    }

    // Each way the records change what a kept row derives from, then the
    // kept table against a fresh fill.
    void keptThroughEverySave_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("a new repair") << QStringList{
            "INSERT INTO MAINTENANCE (CODE, INSTALLCODE, OCCURDATE, OCCURTIME, ENDDATE, ENDTIME, PRICE, TAX, USERNAME, "
            "JOBTYPE, STATUS) VALUES ('MN', 'I2', DATE '2024-12-31', TIME '09:00', DATE '2025-01-01', TIME '10:00', 9, 0.9, "
            "'Lee', 'Check', 1)"};
        QTest::newRow("a repair's date, times, amounts, worker, job type and status") << QStringList{
            "UPDATE MAINTENANCE SET OCCURDATE = DATE '2024-02-29', OCCURTIME = TIME '07:00', ENDDATE = NULL, PRICE = 12.3456, "
            "TAX = 1.2345, USERNAME = 'Choi', JOBTYPE = 'Install', STATUS = 0 WHERE CODE = 'M2'"};
        QTest::newRow("a repair moved to another installation")
            << QStringList{"UPDATE MAINTENANCE SET INSTALLCODE = 'I2' WHERE CODE = 'M1'"};
        QTest::newRow("a repair's code") << QStringList{"UPDATE MAINTENANCE SET CODE = 'M1B' WHERE CODE = 'M1'"};
        QTest::newRow("a repair deleted") << QStringList{"DELETE FROM MAINTENANCE WHERE CODE = 'M3'"};
        QTest::newRow("an installation moved to another customer")
            << QStringList{"UPDATE INSTALLINF SET CUSTOMERCODE = 'C2' WHERE CODE = 'I1'"};
        QTest::newRow("an installation's item and status")
            << QStringList{"UPDATE INSTALLINF SET ITEMCODE = 'E1', CURSTATUS = 3 WHERE CODE = 'I2'"};
        QTest::newRow("an installation's code")
            << QStringList{"UPDATE INSTALLINF SET CODE = 'I1B' WHERE CODE = 'I1'"};
        QTest::newRow("an installation deleted, then one with its code")
            << QStringList{"DELETE FROM INSTALLINF WHERE CODE = 'I3'",
                           "INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, CURSTATUS) "
                           "VALUES ('IX', 'C1', 'E1', 'SNX', 1)"};
        QTest::newRow("an item's category") << QStringList{"UPDATE ITEM SET CATEGORY = 'CatZ' WHERE CODE = 'E2'",
                                                           "UPDATE ITEM SET CATEGORY = 'CatC' WHERE CODE = 'E3'"};
        QTest::newRow("an item deleted, then one with its code")
            << QStringList{"DELETE FROM ITEM WHERE CODE = 'E1'",
                           "INSERT INTO ITEM (CODE, NAME, UNIT, CATEGORY) VALUES ('E1', 'Printer 2', 'EA', 'CatN')"};
        QTest::newRow("an item's code") << QStringList{"UPDATE ITEM SET CODE = 'E2B' WHERE CODE = 'E2'"};
        QTest::newRow("a new request, one answered by another repair, one deleted") << QStringList{
            "INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, RDATE) "
            "VALUES (9, 'I3', 'C1', 'M4', 'E2', DATE '2024-12-30')",
            "UPDATE RECEPT SET MAINTENANCECODE = 'M5', RDATE = DATE '2025-01-05' WHERE IINDEX = 1",
            "UPDATE RECEPT SET MAINTENANCECODE = 'M2' WHERE IINDEX = 3", "DELETE FROM RECEPT WHERE IINDEX = 2"};
        QTest::newRow("a request's installation, customer and item")
            << QStringList{"UPDATE RECEPT SET INSTALLCODE = 'I3', CUSTOMERCODE = 'C2', ITEMCODE = 'E3' WHERE IINDEX = 1"};
        QTest::newRow("the repair a request is answered by deleted")
            << QStringList{"DELETE FROM MAINTENANCE WHERE CODE = 'M1'"};
        QTest::newRow("names and a serial number (only the history's rows hold them)")
            << QStringList{"UPDATE ITEM SET NAME = 'Big copier', DESCRIPTION = 'A3' WHERE CODE = 'E2'",
                           "UPDATE CUSTOMER SET NAME = 'Gamma' WHERE CODE = 'C1'",
                           "UPDATE INSTALLINF SET SERIALNO = 'SN9', SETUPLC = '2F', INSTALLDATE = DATE '2020-01-01' "
                           "WHERE CODE = 'I1'"};
        QTest::newRow("a customer's code, a customer deleted")
            << QStringList{"UPDATE CUSTOMER SET CODE = 'C1B' WHERE CODE = 'C1'", "DELETE FROM CUSTOMER WHERE CODE = 'C2'"};
        QTest::newRow("a repair's fault, title and request")
            << QStringList{"UPDATE MAINTENANCE SET ERRORCODE = 'E77', JOBTITLE = 'Drum', RECEPTIONNO = 3 WHERE CODE = 'M5'"};
    }

    void keptThroughEverySave()
    {
        QFETCH(QStringList, statements);
        QCOMPARE(KeptRows(DM->DBERP, kKept).size(), 9);
        QCOMPARE(KeptRows(DM->DBERP, kKeptRequests).size(), 3);
        // Every repair but the one whose installation is gone.
        QCOMPARE(KeptRows(DM->DBERP, kKeptHistory).size(), 8);
        for (const QString& sql : statements) QVERIFY(Exec(sql));
        for (const QString& table : {kKept, kKeptRequests, kKeptHistory}) {
            const TKeptCheck c = CheckKept(DM->DBERP, table);
            QCOMPARE(c.kept, c.filled);
        }
    }

    // A save rolled back leaves the kept rows as they were; the routine that
    // renames a code in every table and the data optimisation keep them too.
    void keptThroughRollbackCodeChangeAndOptimisation()
    {
        const QStringList before = KeptRows(DM->DBERP, kKept);
        {
            TDatabase::TTransaction tx(DM->DBERP);
            QVERIFY(tx.Started());
            QVERIFY(Exec("UPDATE INSTALLINF SET CUSTOMERCODE = 'C2' WHERE CODE = 'I1'"));
            QVERIFY(Exec("DELETE FROM MAINTENANCE WHERE CODE = 'M2'"));
            QVERIFY(KeptRows(DM->DBERP, kKept) != before);
            tx.Rollback();
        }
        QCOMPARE(KeptRows(DM->DBERP, kKept), before);

        QString error;
        for (const auto& change : {std::pair{"INSTALLINF", "INSTALLCODE"}, std::pair{"ITEM", "ITEMCODE"},
                                   std::pair{"CUSTOMER", "CUSTOMERCODE"}}) {
            const QString table = QString::fromLatin1(change.first);
            QString code = table == "ITEM" ? QStringLiteral("E2") : table == "CUSTOMER" ? QStringLiteral("C1")
                                                                                         : QStringLiteral("I2");
            QVERIFY2(DM->ChangeCodeEverywhere(change.first, "CODE", change.second, code, code + "-NEW", &error),
                     qPrintable(error));
            for (const QString& table : {kKept, kKeptRequests, kKeptHistory}) {
                const TKeptCheck c = CheckKept(DM->DBERP, table);
                QCOMPARE(c.kept, c.filled);
            }
        }
        // The history's rows name the customer by its new code.
        QVERIFY(KeptRows(DM->DBERP, kKeptHistory).join('\n').contains("|C1-NEW|"));
        QString repair = QStringLiteral("M4");
        QVERIFY2(DM->ChangeCodeEverywhere("MAINTENANCE", "CODE", "MAINTENANCECODE", repair, "M4-NEW", &error),
                 qPrintable(error));
        TKeptCheck c = CheckKept(DM->DBERP, kKept);
        QCOMPARE(c.kept, c.filled);
        QVERIFY(c.kept.join('\n').contains("M4-NEW|I3|"));
        c = CheckKept(DM->DBERP, kKeptRequests);
        QCOMPARE(c.kept, c.filled);
        c = CheckKept(DM->DBERP, kKeptHistory);
        QCOMPARE(c.kept, c.filled);
        QVERIFY(c.kept.join('\n').contains("M4-NEW|I3|"));

        // The optimisation fills the table anew: rows it lost come back.
        QVERIFY(Exec("DELETE FROM KEPT$REPAIRSTAT"));
        QVERIFY(Exec("DELETE FROM KEPT$REQUESTSTAT"));
        QVERIFY(Exec("DELETE FROM KEPT$HISTORY"));
        QVERIFY2(DM->DataOptimize(&error), qPrintable(error));
        c = CheckKept(DM->DBERP, kKept);
        QCOMPARE(c.kept.size(), 9);
        QCOMPARE(c.kept, c.filled);
        c = CheckKept(DM->DBERP, kKeptRequests);
        QCOMPARE(c.kept.size(), 3);
        QCOMPARE(c.kept, c.filled);
        c = CheckKept(DM->DBERP, kKeptHistory);
        QCOMPARE(c.kept.size(), 8);
        QCOMPARE(c.kept, c.filled);
    }
};

QTEST_MAIN(TstStatisticsKept)
#include "tst_statistics_kept.moc"
