// The database layer: embedded files, transactions with savepoints, bound
// values, error kinds and the conversions the Firebird driver needs.
#include "core/db/Database.h"
#include "core/db/DbSecrets.h"
#include "core/db/Money.h"
#include "support/TestSupport.h"

#include <QtTest>

class TstDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createAndReadKoreanText();
    void transactionRollsBackEverything();
    void savepointsNestInsideTheCallersTransaction();
    void disconnectCommitsNothing();
    void connectionHoldClosesOnlyWhatItOpened();
    void boundValuesAreNeverSql();
    void errorKinds_data();
    void errorKinds();
    void charAndBlobAndDecimal();
    void tablesAndColumnLengths();
    void createRefusesBadPath();
    void money_data();
    void money();
    void numbers_data();
    void numbers();

private:
    std::unique_ptr<TTestHome> m_home;
    std::unique_ptr<TDatabase> m_db;
    int Count(const QString& table);
};

void TstDatabase::init()
{
    m_home = std::make_unique<TTestHome>();
    const QString path = m_home->File("t.fdb");
    QString error;
    QVERIFY2(CreateEmptyDatabase(path, &error), qPrintable(error));
    m_db = std::make_unique<TDatabase>("tst");
    const TDbSecrets s = TDbSecrets::Defaults();
    m_db->SetParams(QString(), path, s.mainUser, s.mainPassword);
    QVERIFY2(m_db->Connect(&error), qPrintable(error));
    QVERIFY2(m_db->Exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                        "FIX CHAR(6), AMOUNT DECIMAL(18,4), MEMO BLOB SUB_TYPE TEXT)", {}, &error),
             qPrintable(error));
}

void TstDatabase::cleanup()
{
    m_db.reset();
    m_home.reset();
}

int TstDatabase::Count(const QString& table)
{
    return m_db->Scalar("SELECT COUNT(*) FROM " + table).toInt();
}

void TstDatabase::createAndReadKoreanText()
{
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", {{":ID", 1}, {":NAME", QString("설치 장비 가나다")}}));
    QCOMPARE(TDatabase::Text(m_db->Scalar("SELECT NAME FROM T WHERE ID = :ID", {{":ID", 1}})), QString("설치 장비 가나다"));
}

void TstDatabase::transactionRollsBackEverything()
{
    {
        TDatabase::TTransaction tx(*m_db);
        QVERIFY(tx.Started());
        QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (1)"));
        QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (2)"));
        QVERIFY(!m_db->Exec("INSERT INTO T (ID) VALUES (2)")); // duplicate: the save fails
        // leaving the scope without Commit() rolls back both rows
    }
    QCOMPARE(m_db->TransactionDepth(), 0);
    QCOMPARE(Count("T"), 0);

    TDatabase::TTransaction tx(*m_db);
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (3)"));
    QVERIFY(tx.Commit());
    QCOMPARE(Count("T"), 1);
}

void TstDatabase::savepointsNestInsideTheCallersTransaction()
{
    TDatabase::TTransaction outer(*m_db);
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (1)"));
    {
        TDatabase::TTransaction inner(*m_db);   // a dialog inside the save
        QCOMPARE(m_db->TransactionDepth(), 2);
        QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (2)"));
        // cancelled: back to the savepoint, the caller's row stays
    }
    QCOMPARE(m_db->TransactionDepth(), 1);
    {
        TDatabase::TTransaction inner(*m_db);
        QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (3)"));
        QVERIFY(inner.Commit());                // releases the savepoint only
    }
    QCOMPARE(m_db->TransactionDepth(), 1);
    QVERIFY(outer.Commit());
    QCOMPARE(Count("T"), 2);
    QCOMPARE(m_db->Scalar("SELECT SUM(ID) FROM T").toInt(), 4);
}

void TstDatabase::disconnectCommitsNothing()
{
    QVERIFY(m_db->StartTransaction());
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (9)"));
    m_db->Disconnect();
    QVERIFY(m_db->Connect());
    QCOMPARE(Count("T"), 0);
}

void TstDatabase::boundValuesAreNeverSql()
{
    const QString evil = "x'); DELETE FROM T; --";
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (1, 'keep')"));
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", {{":ID", 2}, {":NAME", evil}}));
    QCOMPARE(Count("T"), 2);
    QCOMPARE(TDatabase::Text(m_db->Scalar("SELECT NAME FROM T WHERE ID = 2")), evil);
    QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM T WHERE NAME = :N OR NAME = :N", {{":N", evil}}).toInt(), 1);
}

void TstDatabase::errorKinds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::newRow("duplicate key") << "INSERT INTO T (ID) VALUES (1)" << int(TDbErrorKind::DuplicateKey);
    QTest::newRow("missing table") << "SELECT * FROM NOSUCHTABLE" << int(TDbErrorKind::MissingObject);
    QTest::newRow("missing column") << "SELECT NOSUCHCOLUMN FROM T" << int(TDbErrorKind::MissingObject);
    QTest::newRow("syntax") << "SELEC 1 FROM T" << int(TDbErrorKind::Other);
}

void TstDatabase::errorKinds()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (1)"));
    QString error;
    QVERIFY(!m_db->Exec(sql, {}, &error));
    QCOMPARE(int(m_db->LastErrorKind()), kind);
    QVERIFY2(error.contains(sql), qPrintable(error));   // the message names the statement
}

void TstDatabase::charAndBlobAndDecimal()
{
    TMoney amount;
    QVERIFY(TMoney::FromText("12345678901.2345", &amount));
    QVERIFY(m_db->Exec("INSERT INTO T (ID, FIX, AMOUNT, MEMO) VALUES (1, :F, :A, :M)",
                       {{":F", QString("ab")}, {":A", amount.ToVariant()}, {":M", QString("메모 {\\rtf1}")}}));
    QSqlQuery q = m_db->NewQuery();
    QVERIFY(m_db->Exec(q, "SELECT FIX, AMOUNT, MEMO FROM T"));
    QVERIFY(q.next());
    QCOMPARE(TDatabase::Text(q.value(0)), QString("ab"));
    QCOMPARE(TMoney::FromVariant(q.value(1)), amount);
    QCOMPARE(TDatabase::Text(q.value(2)), QString("메모 {\\rtf1}"));
}

void TstDatabase::tablesAndColumnLengths()
{
    QCOMPARE(m_db->Tables(), QStringList{"T"});
    QVERIFY(m_db->TableExists("t"));
    QVERIFY(!m_db->TableExists("U"));
    QCOMPARE(m_db->ColumnLength("T", "NAME"), 40);
}

void TstDatabase::createRefusesBadPath()
{
    QString error;
    QVERIFY(!CreateEmptyDatabase("/nonexistent-folder/x/y.fdb", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(TDbSecrets::Defaults().mainPassword));
}

void TstDatabase::money_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("floorUnits");
    QTest::newRow("plain") << "1234.5" << true << "1234.5000" << qint64(1234);
    QTest::newRow("grouped") << "1,234,567" << true << "1234567.0000" << qint64(1234567);
    QTest::newRow("negative") << "-0.0001" << true << "-0.0001" << qint64(-1);
    QTest::newRow("too many decimals") << "1.00001" << false << "" << qint64(0);
    QTest::newRow("trailing zeros") << "2.500000" << true << "2.5000" << qint64(2);
    QTest::newRow("not a number") << "12a" << false << "" << qint64(0);
    QTest::newRow("empty") << "" << false << "" << qint64(0);
}

void TstDatabase::money()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, sql);
    QFETCH(qint64, floorUnits);
    TMoney m;
    QCOMPARE(TMoney::FromText(text, &m), ok);
    if (!ok) return;
    QCOMPARE(m.ToSql(), sql);
    QCOMPARE(m.Floor(), floorUnits);
}

// A value read as a number gives the same whether the driver hands it over
// as a number or as its text; what is no number gives the default (-1).
void TstDatabase::numbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("hasInt");   // an integer beyond int has no int to give
    QTest::addColumn<int>("asInt");
    QTest::addColumn<qint64>("asInt64");
    QTest::addColumn<double>("asFloat");
    QTest::newRow("integer") << QVariant(42) << true << 42 << qint64(42) << 42.0;
    QTest::newRow("small integer") << QVariant::fromValue(short(-7)) << true << -7 << qint64(-7) << -7.0;
    QTest::newRow("big integer") << QVariant(qlonglong(5000000000LL)) << false << 0 << qint64(5000000000LL) << 5e9;
    QTest::newRow("whole double") << QVariant(2.0) << true << 2 << qint64(2) << 2.0;
    QTest::newRow("double with a fraction") << QVariant(1.5) << true << 1 << qint64(-1) << 1.5;
    QTest::newRow("tenth") << QVariant(0.1) << true << 0 << qint64(-1) << 0.1;
    QTest::newRow("padded text") << QVariant(QStringLiteral(" 12 ")) << true << 12 << qint64(12) << 12.0;
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12.5000")) << true << 12 << qint64(-1) << 12.5;
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << true << -1 << qint64(-1) << -1.0;
    QTest::newRow("null") << QVariant() << true << -1 << qint64(-1) << -1.0;
}

void TstDatabase::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(bool, hasInt);
    QFETCH(int, asInt);
    QFETCH(qint64, asInt64);
    QFETCH(double, asFloat);
    if (hasInt) QCOMPARE(TDatabase::Int(value, -1), asInt);
    QCOMPARE(TDatabase::Int64(value, -1), asInt64);
    QCOMPARE(TDatabase::Float(value, -1), asFloat);
}

// A hold opens a closed connection for one operation and closes it at the
// end; a nested hold shares it, and a hold never closes a connection that was
// open before it or that carries an open transaction.
void TstDatabase::connectionHoldClosesOnlyWhatItOpened()
{
    m_db->Disconnect();
    {
        TConnectionHold outer(*m_db);
        QVERIFY(outer.Ok() && outer.Outermost());
        QVERIFY(m_db->Connected());
        {
            TConnectionHold inner(*m_db);
            QVERIFY(inner.Ok() && !inner.Outermost());
        }
        QVERIFY(m_db->Connected());   // the inner hold did not open it
    }
    QVERIFY(!m_db->Connected());
    {
        TConnectionHold hold(*m_db, false);   // not needed: not opened
        QVERIFY(hold.Ok() && !m_db->Connected());
    }
    QVERIFY(m_db->Connect());
    {
        TConnectionHold hold(*m_db);
    }
    QVERIFY(m_db->Connected());   // open before the hold: stays open
    m_db->Disconnect();
    {
        TConnectionHold hold(*m_db);
        QVERIFY(m_db->StartTransaction());
    }
    QVERIFY(m_db->Connected() && m_db->InTransaction());   // a transaction is never cut off
    QVERIFY(m_db->Rollback());
    TDatabase missing("tst-missing");
    missing.SetParams(QString(), QDir::temp().filePath("no-such-folder-tov/X.FDB"), "SYSDBA", "x");
    QString error;
    TConnectionHold failed(missing, true, &error);
    QVERIFY(!failed.Ok());
    QVERIFY(!error.isEmpty() && error == failed.Error());
}

QTEST_MAIN(TstDatabase)
#include "tst_database.moc"
