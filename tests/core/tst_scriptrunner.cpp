// The script runner: statements split at the terminator (changed by SET TERM
// for procedure bodies), quotes and comments kept whole, each statement
// committed unless the caller has a transaction open, and the first failure
// stops the script and names its statement.
#include "core/db/Database.h"
#include "core/db/DbSecrets.h"
#include "core/db/ScriptRunner.h"
#include "support/TestSupport.h"

#include <QtTest>

// init() and cleanup() run around each test function and each data row, so no table made in one
// test is seen by the next.
class TstScriptRunner : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void init();
    void cleanup();
    void runsProcedureScriptsAndStopsAtTheFirstError();
    void joinsTheCallersTransaction();

private:
    // Declared before m_db, so on destruction the connection goes first and the home that holds
    // its file last.
    std::unique_ptr<TTestHome> m_home;
    std::unique_ptr<TDatabase> m_db;
};

void TstScriptRunner::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // Three statements come out: the empty text between the two terminators in ";;" yields none,
    // blanks around a statement are cut, and the text after the last terminator still counts.
    QTest::newRow("plain statements, last one without terminator")
        << "CREATE TABLE A (X INTEGER);\n INSERT INTO A VALUES (1) ;;\nINSERT INTO A VALUES (2)"
        << QStringList{"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)", "INSERT INTO A VALUES (2)"};
    // The doubled quote in 'x;y''z;' keeps the literal open, so neither semicolon splits it.
    // Comments stay in the statement they touch, before or behind it.
    QTest::newRow("terminators inside quotes and comments")
        << "INSERT INTO A VALUES ('x;y''z;');\n-- a note; still a note\nINSERT INTO \"B;\" VALUES (1) /* c; d */;"
        << QStringList{"INSERT INTO A VALUES ('x;y''z;')", "-- a note; still a note\nINSERT INTO \"B;\" VALUES (1) /* c; d */"};
    // While ^ is the terminator the semicolons in the body split nothing. The SET TERM lines only
    // steer the splitter and do not appear in the result.
    QTest::newRow("SET TERM for a procedure body")
        << "SET TERM ^ ;\nCREATE PROCEDURE P AS DECLARE I INTEGER; BEGIN I = 1; END^\nSET TERM ; ^\nSELECT 1 FROM RDB$DATABASE;"
        << QStringList{"CREATE PROCEDURE P AS DECLARE I INTEGER; BEGIN I = 1; END", "SELECT 1 FROM RDB$DATABASE"};
    QTest::newRow("only comments and blanks") << "  -- nothing\n/* at all */ ;  " << QStringList();
}

void TstScriptRunner::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(TScriptRunner::SplitScript(script), statements);
}

void TstScriptRunner::init()
{
    m_home = std::make_unique<TTestHome>();
    const QString path = m_home->File("s.fdb");
    QString error;
    QVERIFY2(CreateEmptyDatabase(path, &error), qPrintable(error));
    m_db = std::make_unique<TDatabase>("tst-script");
    const TDbSecrets s = TDbSecrets::Defaults();
    m_db->SetParams(QString(), path, s.mainUser, s.mainPassword);
    QVERIFY2(m_db->Connect(&error), qPrintable(error));
}

void TstScriptRunner::cleanup()
{
    m_db.reset();
    m_home.reset();
}

// ADDONE 1 stores 1 + 1 = 2, so the INSERT of 2 breaks the primary key and ends the script before
// the INSERT of 3. LIST(X) then gives just "2".
void TstScriptRunner::runsProcedureScriptsAndStopsAtTheFirstError()
{
    TScriptRunner runner(*m_db);
    QString error;
    const QString script = "CREATE TABLE A (X INTEGER NOT NULL PRIMARY KEY);\n"
                           "SET TERM ^ ;\n"
                           "CREATE PROCEDURE ADDONE (V INTEGER) AS BEGIN INSERT INTO A (X) VALUES (:V + 1); END^\n"
                           "SET TERM ; ^\n"
                           "EXECUTE PROCEDURE ADDONE 1;\n"
                           "INSERT INTO A (X) VALUES (2);\n"
                           "INSERT INTO A (X) VALUES (3);\n";
    QVERIFY(!runner.ExecuteAll(script, &error));
    QVERIFY2(error.contains("INSERT INTO A (X) VALUES (2)"), qPrintable(error));
    QVERIFY(!m_db->InTransaction());
    // What ran before the failure stays; nothing after it ran.
    QCOMPARE(TDatabase::Text(m_db->Scalar("SELECT LIST(X) FROM A")), QString("2"));
}

void TstScriptRunner::joinsTheCallersTransaction()
{
    TScriptRunner runner(*m_db);
    // The table is created outside a transaction and so is committed; the rollback below takes
    // back only the two rows.
    QVERIFY(runner.ExecuteAll("CREATE TABLE A (X INTEGER);"));
    QVERIFY(m_db->StartTransaction());
    QVERIFY(runner.ExecuteAll("INSERT INTO A VALUES (1); INSERT INTO A VALUES (2);"));
    // Still the one transaction opened here: the runner has neither committed it nor left another
    // one nested in it.
    QCOMPARE(m_db->TransactionDepth(), 1);
    QVERIFY(m_db->Rollback());
    QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM A").toInt(), 0);
    // ROLLBACK WORK finds row 4 already committed, so both rows stay.
    QVERIFY(runner.ExecuteAll("INSERT INTO A VALUES (3); COMMIT; INSERT INTO A VALUES (4); ROLLBACK WORK;"));
    QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM A").toInt(), 2);   // each committed by itself outside a transaction
}

QTEST_MAIN(TstScriptRunner)
#include "tst_scriptrunner.moc"
