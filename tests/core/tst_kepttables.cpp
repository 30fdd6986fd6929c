// Tables kept beside the records: made with their triggers when a database
// lacks them and filled from the records, kept by the triggers in the saving
// transaction, filled anew by a refill, and dropped again when their fill
// fails so that the next start makes them once more.
#include "core/db/Database.h"
#include "core/db/DbSecrets.h"
#include "core/db/KeptTables.h"
#include "core/db/ScriptRunner.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {
// Sums of amounts per customer, kept by one trigger.
TKeptTable SampleKept(const QString& fill = QStringLiteral(
                          "INSERT INTO KEPT$SAMPLE (CUST, TOTAL) SELECT CUST, SUM(AMOUNT) FROM REC GROUP BY CUST"))
{
    return {QStringLiteral("KEPT$SAMPLE"),
            {QStringLiteral("CREATE TABLE KEPT$SAMPLE (CUST VARCHAR(10) NOT NULL PRIMARY KEY, TOTAL INTEGER NOT NULL)"),
             QStringLiteral("CREATE TRIGGER KEPT$SAMPLE_REC FOR REC AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                            "IF (NOT INSERTING) THEN UPDATE KEPT$SAMPLE SET TOTAL = TOTAL - OLD.AMOUNT WHERE CUST = OLD.CUST; "
                            "IF (NOT DELETING) THEN UPDATE OR INSERT INTO KEPT$SAMPLE (CUST, TOTAL) VALUES (NEW.CUST, "
                            "COALESCE((SELECT TOTAL FROM KEPT$SAMPLE WHERE CUST = NEW.CUST), 0) + NEW.AMOUNT) MATCHING (CUST); "
                            "END")},
            {fill}};
}
}

class TstKeptTables : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void madeFilledAndKept();
    void failedFillLeavesNoTable();
    void longFillOutlastsTheStartsWaitLimit();

private:
    QString Totals();
    std::unique_ptr<TTestHome> m_home;
    std::unique_ptr<TDatabase> m_db;
};

void TstKeptTables::init()
{
    m_home = std::make_unique<TTestHome>();
    const QString path = m_home->File("k.fdb");
    QString error;
    QVERIFY2(CreateEmptyDatabase(path, &error), qPrintable(error));
    m_db = std::make_unique<TDatabase>("tst-kept");
    const TDbSecrets s = TDbSecrets::Defaults();
    m_db->SetParams(QString(), path, s.mainUser, s.mainPassword);
    QVERIFY2(m_db->Connect(&error), qPrintable(error));
    TScriptRunner run(*m_db);
    QVERIFY2(run.ExecuteAll("CREATE TABLE REC (K INTEGER NOT NULL PRIMARY KEY, CUST VARCHAR(10) NOT NULL, "
                            "AMOUNT INTEGER NOT NULL);\n"
                            "INSERT INTO REC VALUES (1, 'A', 10);\nINSERT INTO REC VALUES (2, 'A', 5);\n"
                            "INSERT INTO REC VALUES (3, 'B', 7);\n",
                            &error),
             qPrintable(error));
}

void TstKeptTables::cleanup()
{
    m_db.reset();
    m_home.reset();
}

QString TstKeptTables::Totals()
{
    QStringList rows;
    QSqlQuery q = m_db->NewQuery();
    if (!m_db->Exec(q, "SELECT CUST, TOTAL FROM KEPT$SAMPLE WHERE TOTAL <> 0 ORDER BY CUST")) return "error";
    while (q.next()) rows << q.value(0).toString() + '=' + q.value(1).toString();
    return rows.join(' ');
}

void TstKeptTables::madeFilledAndKept()
{
    TScriptRunner run(*m_db);
    QString error;
    QVERIFY2(TKeptTables::CreateMissing(run, m_db->Tables(), {SampleKept()}, &error), qPrintable(error));
    QCOMPARE(Totals(), QString("A=15 B=7"));
    // A second start finds it and leaves it as it is.
    QVERIFY2(TKeptTables::CreateMissing(run, m_db->Tables(), {SampleKept()}, &error), qPrintable(error));
    QCOMPARE(Totals(), QString("A=15 B=7"));

    // Saves keep it; a rolled-back save leaves no trace in it.
    QVERIFY(m_db->Exec("UPDATE REC SET CUST = 'B' WHERE K = 2"));
    QVERIFY(m_db->Exec("INSERT INTO REC VALUES (4, 'C', 1)"));
    QVERIFY(m_db->Exec("DELETE FROM REC WHERE K = 1"));
    QCOMPARE(Totals(), QString("B=12 C=1"));
    {
        TDatabase::TTransaction tx(*m_db);
        QVERIFY(m_db->Exec("UPDATE REC SET AMOUNT = 100"));
        tx.Rollback();
    }
    QCOMPARE(Totals(), QString("B=12 C=1"));

    // A refill makes it anew from the records, whatever it held.
    QVERIFY(m_db->Exec("UPDATE KEPT$SAMPLE SET TOTAL = 99"));
    {
        TDatabase::TTransaction tx(*m_db);
        QVERIFY2(TKeptTables::Refill(*m_db, {SampleKept()}, &error), qPrintable(error));
        QVERIFY(tx.Commit(&error));
    }
    QCOMPARE(Totals(), QString("B=12 C=1"));
    QVERIFY(TKeptTables::IsKept("kept$sample"));
    QVERIFY(!TKeptTables::IsKept("REC"));
}

void TstKeptTables::failedFillLeavesNoTable()
{
    TScriptRunner run(*m_db);
    QString error;
    QVERIFY(!TKeptTables::CreateMissing(run, m_db->Tables(), {SampleKept("INSERT INTO KEPT$SAMPLE SELECT NOTHERE FROM REC")},
                                        &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!m_db->Tables().contains("KEPT$SAMPLE"));
    // The records are saved as before, without the trigger.
    QVERIFY2(m_db->Exec("INSERT INTO REC VALUES (9, 'D', 1)", {}, &error), qPrintable(error));
    QVERIFY2(TKeptTables::CreateMissing(run, m_db->Tables(), {SampleKept()}, &error), qPrintable(error));
    QCOMPARE(Totals(), QString("A=15 B=7 D=1"));
}

// The start limits how long one statement may wait for a lock; a fill that
// reads many records takes longer and is no wait.
void TstKeptTables::longFillOutlastsTheStartsWaitLimit()
{
    TScriptRunner run(*m_db);
    QString error;
    m_db->SetStatementTimeout(50);
    const QString slow = "INSERT INTO KEPT$SAMPLE (CUST, TOTAL) SELECT CUST, SUM(AMOUNT) + 0 * (SELECT COUNT(*) FROM "
                         "RDB$FIELDS A, RDB$FIELDS B, RDB$TYPES T) FROM REC GROUP BY CUST";
    QVERIFY2(TKeptTables::CreateMissing(run, m_db->Tables(), {SampleKept(slow)}, &error), qPrintable(error));
    QCOMPARE(Totals(), QString("A=15 B=7"));
    QCOMPARE(m_db->StatementTimeout(), 50);
    // The limit holds for the statements after it.
    QVERIFY(!m_db->Exec("INSERT INTO REC SELECT 99, 'Z', (SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$TYPES T) "
                        "FROM RDB$DATABASE"));
    m_db->SetStatementTimeout(0);
}

QTEST_GUILESS_MAIN(TstKeptTables)
#include "tst_kepttables.moc"
