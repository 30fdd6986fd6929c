// The database layer: embedded files, transactions with savepoints, bound
// values, error kinds, the conversions the Firebird driver needs and the
// reads in packs and in parts.
#include "core/db/Database.h"
#include "core/db/DbSecrets.h"
#include "core/db/Money.h"
#include "core/db/PackedRows.h"
#include "core/db/ParallelRead.h"
#include "support/TestSupport.h"

#include <QtTest>

// Checks the database layer against a real Firebird file that init() creates anew before each test
// run and cleanup() drops after it, so a test starts with the one empty table T and depends on no
// other test. Tests drive the shared connection m_db and read the result back through Count(),
// Scalar() or a query. The tests of packed and divided reads build their own larger tables and
// compare the fast path with a plain read or with one whole read. The helper count of
// TParallelRead is static rather than part of m_db, so cleanup() puts it back for the next test.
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
    // Qt Test pairs a slot named with _data with the slot of the same name and runs that slot once
    // per row. init() and cleanup() run around each row too, so each row has its own database.
    void errorKinds_data();
    void errorKinds();
    void charAndBlobAndDecimal();
    void tablesAndColumnLengths();
    void createRefusesBadPath();
    void money_data();
    void money();
    void numbers_data();
    void numbers();
    void packedRows();
    void packedRowsRefuse_data();
    void packedRowsRefuse();
    void readInParts();
    void readInPartsOnTheOwnConnection();
    void readHelpersCloseWithTheirConnection();

private:
    // Declared before m_db, so it is destroyed after it: the connection is gone before the home
    // that holds its file.
    std::unique_ptr<TTestHome> m_home;
    std::unique_ptr<TDatabase> m_db;
    int Count(const QString& table);
    // Rows of PARTS with N in [low, high] for each pair, newest first, read in parts.
    QStringList ReadParts(const std::vector<std::pair<int, int>>& ranges, QString* error);
    // The count includes the connection that asks, so 1 means no helper is attached. The flag
    // leaves out the engine's own background attachments. Firebird keeps one snapshot of the
    // monitoring tables per transaction, so ask outside an open transaction to see the present
    // state.
    int Attachments() { return m_db->Scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0").toInt(); }
};

// The order matters: the file must exist before Connect() can open it, and SetParams() must name
// it first. The VERIFY macros return from the function on failure, so a later step never runs on a
// connection that did not open.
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
    // Reset here and not at the end of the tests that set it, because a failed check leaves its
    // test early and would carry the helper count into the next one.
    TParallelRead::SetHelpers(0);
    // The connection closes before the home with its file is released.
    m_db.reset();
    m_home.reset();
}

// The table name is joined into the text because SQL takes no bound parameter in place of a table
// name. Pass fixed names from the tests, not values.
int TstDatabase::Count(const QString& table)
{
    return m_db->Scalar("SELECT COUNT(*) FROM " + table).toInt();
}

void TstDatabase::createAndReadKoreanText()
{
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", {{":ID", 1}, {":NAME", QString("설치 장비 가나다")}}));
    QCOMPARE(TDatabase::Text(m_db->Scalar("SELECT NAME FROM T WHERE ID = :ID", {{":ID", 1}})), QString("설치 장비 가나다"));
}

// The first half leaves a scope without Commit() after a statement has failed, and the destructor
// of the transaction must take back the rows that did succeed. The second half shows that a new
// transaction can start afterwards and that its row stays.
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
    // Depth 0 shows that the scope ended the transaction itself. If it were still open, the next
    // TTransaction would be a savepoint inside it, not a transaction of its own.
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
        // With a transaction already open, a second TTransaction raises the depth from 1 to 2 and
        // stands for a savepoint. Leaving its scope uncommitted takes back row 2 and nothing
        // before it.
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
    // The sum tells which two rows are left: 1 + 3 = 4, while 1 + 2 would give 3 and 2 + 3 would
    // give 5. The count alone could not tell them apart.
    QCOMPARE(m_db->Scalar("SELECT SUM(ID) FROM T").toInt(), 4);
}

void TstDatabase::disconnectCommitsNothing()
{
    // Started directly and not through a TTransaction, so no destructor rolls the row back.
    // Disconnect() alone has to end the open work, and the new connection must not find row 9.
    QVERIFY(m_db->StartTransaction());
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (9)"));
    m_db->Disconnect();
    QVERIFY(m_db->Connect());
    QCOMPARE(Count("T"), 0);
}

void TstDatabase::boundValuesAreNeverSql()
{
    // Pasted into the statement, the quote would end the literal and the rest would be read as
    // SQL. Bound, it is a name like any other: both rows are still there and the text comes back
    // unchanged.
    const QString evil = "x'); DELETE FROM T; --";
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (1, 'keep')"));
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)", {{":ID", 2}, {":NAME", evil}}));
    QCOMPARE(Count("T"), 2);
    QCOMPARE(TDatabase::Text(m_db->Scalar("SELECT NAME FROM T WHERE ID = 2")), evil);
    // One bound value has to fill both places where :N stands. The answer is 1 because a row
    // matching both sides of the OR is counted once.
    QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM T WHERE NAME = :N OR NAME = :N", {{":N", evil}}).toInt(), 1);
}

void TstDatabase::errorKinds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    // This row relies on the test inserting ID 1 before it runs the statement. Without that row
    // the insert would succeed and there would be no error to sort.
    QTest::newRow("duplicate key") << "INSERT INTO T (ID) VALUES (1)" << int(TDbErrorKind::DuplicateKey);
    QTest::newRow("missing table") << "SELECT * FROM NOSUCHTABLE" << int(TDbErrorKind::MissingObject);
    QTest::newRow("missing column") << "SELECT NOSUCHCOLUMN FROM T" << int(TDbErrorKind::MissingObject);
    // A failure that is neither a duplicate key nor a missing object falls into Other.
    QTest::newRow("syntax") << "SELEC 1 FROM T" << int(TDbErrorKind::Other);
}

void TstDatabase::errorKinds()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QVERIFY(m_db->Exec("INSERT INTO T (ID) VALUES (1)"));
    QString error;
    QVERIFY(!m_db->Exec(sql, {}, &error));
    // The kind belongs to the connection's last error, so it is read before another statement
    // runs.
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
    // FIX is CHAR(6), so the engine pads "ab" with four blanks. Text() has to drop them for the
    // comparison to hold.
    QCOMPARE(TDatabase::Text(q.value(0)), QString("ab"));
    QCOMPARE(TMoney::FromVariant(q.value(1)), amount);
    // The backslash and the braces of the memo must come back as they were written, since neither
    // binding nor the blob conversion may treat them as markup.
    QCOMPARE(TDatabase::Text(q.value(2)), QString("메모 {\\rtf1}"));
}

void TstDatabase::tablesAndColumnLengths()
{
    // The whole list is compared, so a system table slipping into Tables() fails here as well as a
    // missing T.
    QCOMPARE(m_db->Tables(), QStringList{"T"});
    // Firebird stores unquoted names in capitals, so a lower-case question has to find T all the
    // same.
    QVERIFY(m_db->TableExists("t"));
    QVERIFY(!m_db->TableExists("U"));
    QCOMPARE(m_db->ColumnLength("T", "NAME"), 40);
}

void TstDatabase::createRefusesBadPath()
{
    QString error;
    QVERIFY(!CreateEmptyDatabase("/nonexistent-folder/x/y.fdb", &error));
    QVERIFY(!error.isEmpty());
    // An error text may end up in front of a user or in a log, so it must not carry the password.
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
    // Floor() goes down and not toward zero: -0.0001 gives -1, where cutting off the decimals
    // would give 0.
    QTest::newRow("negative") << "-0.0001" << true << "-0.0001" << qint64(-1);
    QTest::newRow("too many decimals") << "1.00001" << false << "" << qint64(0);
    // Digits past the fourth decimal are accepted when they are zeros, as no value is lost:
    // 2.500000 is 2.5000. The 1.00001 above would lose its last digit and is refused.
    QTest::newRow("trailing zeros") << "2.500000" << true << "2.5000" << qint64(2);
    QTest::newRow("not a number") << "12a" << false << "" << qint64(0);
    QTest::newRow("empty") << "" << false << "" << qint64(0);
    QTest::newRow("plus sign") << "+12.5" << true << "12.5000" << qint64(12);
    QTest::newRow("only a sign") << "-" << false << "" << qint64(0);
    QTest::newRow("only a point") << "." << false << "" << qint64(0);
    QTest::newRow("no whole part") << ".25" << true << "0.2500" << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << "" << qint64(0);
    // Fourteen whole digits are the most that DECIMAL(18,4) can hold, 18 digits less 4 decimals.
    // The next row has fifteen and must be refused, not cut.
    QTest::newRow("fourteen digits") << "12345678901234.5" << true << "12345678901234.5000" << qint64(12345678901234LL);
    QTest::newRow("fifteen digits") << "123456789012345" << false << "" << qint64(0);
    // Unicode counts these characters as digits, so a check by character class would let them in.
    // Digits 0 to 9 are what the parser takes.
    QTest::newRow("digits of another script") << QString::fromUtf8("١٢") << false << "" << qint64(0);
}

void TstDatabase::money()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, sql);
    QFETCH(qint64, floorUnits);
    TMoney m;
    QCOMPARE(TMoney::FromText(text, &m), ok);
    // The engine's own decimal text (no commas, no blanks) reads the same.
    TMoney d;
    // Grouping commas are accepted by FromText() but are no part of the engine's decimal text, so
    // rows with a comma skip FromDecimal() here and the comparison at the end.
    if (!text.contains(QLatin1Char(','))) QCOMPARE(TMoney::FromDecimal(text.toUtf8(), &d), ok);
    // A refused text has no amount to compare, so the sql and floorUnits of such a row are
    // fillers.
    if (!ok) return;
    QCOMPARE(m.ToSql(), sql);
    QCOMPARE(m.Floor(), floorUnits);
    if (!text.contains(QLatin1Char(','))) QCOMPARE(d, m);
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
    // 5000000000 is above 2147483647, the largest int, so hasInt is false and the int check is
    // skipped. Int64() and Float() still have to give the full value.
    QTest::newRow("big integer") << QVariant(qlonglong(5000000000LL)) << false << 0 << qint64(5000000000LL) << 5e9;
    QTest::newRow("whole double") << QVariant(2.0) << true << 2 << qint64(2) << 2.0;
    // The conversions treat a fraction differently: Int() cuts 1.5 to 1, while Int64() gives the
    // default. The text 12.5000 below follows the same rule, giving 12 and -1.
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

// Rows read in packs are the rows of the statement, in its order: texts of
// every length up to the longest a column may give (Korean, and characters
// of four bytes), empty texts, none, numbers, decimals and dates, over
// several packs, with bound values of each kind.
void TstDatabase::packedRows()
{
    QString error;
    QVERIFY2(m_db->Exec("CREATE TABLE PACKED (N INTEGER, T VARCHAR(30), D DECIMAL(18,4), W DATE)", {}, &error),
             qPrintable(error));
    const QString longest = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30);   // 120 bytes
    // The five kinds of text take turns by i % 5: null, empty, longest, short, and Korean with a
    // blank at each end. Every seventh amount is null, so null texts and null amounts meet in some
    // rows and stand apart in others.
    for (int i = 0; i < 250; ++i) {
        const QVariant text = i % 5 == 0   ? QVariant(QMetaType(QMetaType::QString))
                              : i % 5 == 1 ? QVariant(QString())
                              : i % 5 == 2 ? QVariant(longest)
                              : i % 5 == 3 ? QVariant(QStringLiteral("C%1").arg(i))
                                           : QVariant(QString::fromUtf8(" 설치 장비 %1 ").arg(i));
        // Taking off 99999 gives amounts of both signs: i = 8 gives -1239 units and i = 9 gives
        // 11106.
        const QVariant amount = i % 7 == 0 ? QVariant(QMetaType(QMetaType::QString)) : TMoney::FromUnits(i * 12345 - 99999).ToVariant();
        QVERIFY2(m_db->Exec("INSERT INTO PACKED (N, T, D, W) VALUES (:N, :T, :D, :W)",
                            {{":N", i}, {":T", text}, {":D", amount}, {":W", QDate(2024, 2, 1).addDays(i)}}, &error),
                 qPrintable(error));
    }
    // The filter keeps 168 rows. June 1 is 121 days after February 1, so rows 121 to 240 pass by
    // date, which is 120. Of rows 3 to 120, 24 have no text and 24 hold the Korean word. The
    // longest text matches no LIKE and comes in by its date alone.
    const QString select = "SELECT N, T, D, W FROM PACKED WHERE N BETWEEN :Low AND :High "
                           "AND (T LIKE :Like OR T IS NULL OR W >= :Day) ORDER BY N DESC";
    const TParams params{{":Low", 3},
                         {":High", qint64(240)},
                         {":Like", QString::fromUtf8("%장비%")},
                         {":Day", QDate(2024, 6, 1)}};
    QSqlQuery q = m_db->NewQuery();
    QVERIFY2(m_db->Exec(q, select, params, &error), qPrintable(error));
    QStringList plain;
    // The text is taken with toString() and not with TDatabase::Text(), so the blanks at both ends
    // take part in the comparison.
    while (q.next())
        plain << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).isNull() ? QStringLiteral("none") : q.value(1).toString())
                     .arg(q.value(2).isNull() ? QStringLiteral("none") : TMoney::FromVariant(q.value(2)).ToSql())
                     .arg(q.value(3).toDate().toString(Qt::ISODate))
                     .arg(q.value(2).isNull() ? QStringLiteral("none") : TMoney::FromVariant(q.value(2)).ToSql());
    QStringList packed;
    QVERIFY2(TPackedRows::Read(*m_db, select, 4, params, [&](const TPackedRow& row) {
                 // Inside the lambda a failed QCOMPARE returns from the lambda and not from the
                 // test. The read goes on, but the failure is recorded and the row is missing from
                 // packed.
                 QCOMPARE(row.Count(), 4);
                 TMoney m;
                 const bool amount = TMoney::FromDecimal(row.Bytes(2), &m);
                 // A null amount has no text that FromDecimal() could read, so its success must
                 // agree with IsNull() on every row.
                 QCOMPARE(amount, !row.IsNull(2));
                 packed << QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(row.Int64(0))
                               .arg(row.IsNull(1) ? QStringLiteral("none") : row.Text(1))
                               .arg(row.IsNull(2) ? QStringLiteral("none") : m.ToSql())
                               .arg(QDate::fromString(row.Text(3), Qt::ISODate).toString(Qt::ISODate))
                               .arg(row.IsNull(2) ? QStringLiteral("none") : m.ToSql());
             }, &error),
             qPrintable(error));
    QVERIFY(plain.size() > 150);   // more than two packs of four columns
    QVERIFY(plain.join('\n').contains(longest));
    // Lists compare element by element, so a row lost or swapped where one pack ends and the next
    // begins shows up here.
    QCOMPARE(packed, plain);
    // A parameter's name is a word of its own, also where it is a word of the language.
    QVERIFY(TPackedRows::Block(select, 4, params, nullptr, &error).contains(":P$LIKE OR"));
    // Nothing found: no row, no failure.
    int rows = 0;
    QVERIFY2(TPackedRows::Read(*m_db, "SELECT N FROM PACKED WHERE N < 0", 1, {}, [&](const TPackedRow&) { ++rows; }, &error),
             qPrintable(error));
    QCOMPARE(rows, 0);
}

// What a packed read cannot take fails with a message, and hands on no row.
void TstDatabase::packedRowsRefuse_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // The stored name 'a' and kValueBytes letters joined to it make a value of kValueBytes + 1
    // bytes.
    QTest::newRow("a value longer than a column may give")
        << "SELECT NAME || :Tail FROM T" << ":Tail" << QVariant(QString(TPackedRows::kValueBytes, QLatin1Char('x')));
    QTest::newRow("a parameter of a type it does not know") << "SELECT ID FROM T WHERE NAME = :Bytes" << ":Bytes"
                                                          << QVariant(QByteArray("abc"));
    // The statement itself is valid and does not use the parameter, so the refusal has to come
    // from the check of the name.
    QTest::newRow("a parameter that is no name") << "SELECT ID FROM T" << ":1; DROP" << QVariant(1);
    QTest::newRow("a statement the engine refuses") << "SELECT NOSUCH FROM T" << ":Id" << QVariant(1);
}

void TstDatabase::packedRowsRefuse()
{
    QFETCH(QString, select);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    // With a row in T, a read that wrongly went through would call back and raise rows above 0.
    QVERIFY(m_db->Exec("INSERT INTO T (ID, NAME) VALUES (1, 'a')"));
    int rows = 0;
    QString error;
    QVERIFY(!TPackedRows::Read(*m_db, select, 1, {{name, value}}, [&](const TPackedRow&) { ++rows; }, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(rows, 0);
}

// A hold opens a closed connection for one operation and closes it at the
// end; a nested hold shares it, and a hold never closes a connection that was
// open before it or that carries an open transaction.
void TstDatabase::connectionHoldClosesOnlyWhatItOpened()
{
    // init() left the connection open, and a hold that finds it open has nothing to open or close.
    // It has to start closed for the outer hold to own it.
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
        // This hold opened the connection itself and would close it at the end of the scope, but
        // the transaction started meanwhile keeps it open. The caller still has to end that
        // transaction.
        QVERIFY(m_db->StartTransaction());
    }
    QVERIFY(m_db->Connected() && m_db->InTransaction());   // a transaction is never cut off
    QVERIFY(m_db->Rollback());
    TDatabase missing("tst-missing");
    missing.SetParams(QString(), QDir::temp().filePath("no-such-folder-tov/X.FDB"), "SYSDBA", "x");
    QString error;
    // A hold that cannot connect reports it through Ok() and does not throw. The same text goes to
    // the caller's string and to Error().
    TConnectionHold failed(missing, true, &error);
    QVERIFY(!failed.Ok());
    QVERIFY(!error.isEmpty() && error == failed.Error());
}

// Shared by the tests that read in parts. Each creates the table itself, as each starts with a new
// database.
const char* const kPartsTable = "CREATE TABLE PARTS (N INTEGER, T VARCHAR(30), D DECIMAL(18,4), W DATE)";

// Builds one statement per range, reads them together and joins the parts in the order of the
// ranges. It returns a value, so the QVERIFY macros cannot be used here. A failed read gives a
// list of two entries instead, a size that none of the callers expects.
QStringList TstDatabase::ReadParts(const std::vector<std::pair<int, int>>& ranges, QString* error)
{
    std::vector<TParallelRead::TStatement> statements;
    for (const auto& [low, high] : ranges)
        statements.push_back({"SELECT N, T, D, W FROM PARTS WHERE N BETWEEN :Low AND :High ORDER BY N DESC",
                              {{":Low", low}, {":High", high}}});
    std::vector<TReadRows> parts;
    if (!TParallelRead::Read(*m_db, statements, &parts, error)) return {"failed", QString::number(parts.size())};
    TReadRows all;
    for (TReadRows& p : parts) all.Append(std::move(p));
    QStringList out;
    // The three texts go into a single arg() call, so a percent sign inside one of them is not
    // taken for a placeholder of the next.
    while (all.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(all.value(0).toInt()).arg(TDatabase::Text(all.value(1)),
                                                                         all.value(2).toString(), all.value(3).toString());
    return out;
}

void TstDatabase::readInParts()
{
    QString error;
    QVERIFY2(m_db->Exec(kPartsTable, {}, &error), qPrintable(error));
    QStringList expected;
    for (int i = 1; i <= 400; ++i) {
        const QVariant text = i % 3 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8("장비 %1").arg(i));
        const QVariant amount = i % 4 == 0 ? QVariant(QMetaType(QMetaType::QString)) : TMoney::FromUnits(i * 1234 - 99999).ToVariant();
        const QDate day = QDate(2024, 2, 1).addDays(i);
        QVERIFY2(m_db->Exec("INSERT INTO PARTS (N, T, D, W) VALUES (:N, :T, :D, :W)",
                            {{":N", i}, {":T", text}, {":D", amount}, {":W", day}}, &error),
                 qPrintable(error));
    }
    // The whole list, read by one statement on the connection itself.
    TParallelRead::SetHelpers(1);
    const QStringList whole = ReadParts({{1, 400}}, &error);
    QCOMPARE(whole.size(), 400);
    QVERIFY(whole.first().startsWith("400|장비 400|"));
    // The same list in parts, at once and more parts than helpers, an empty part among them.
    const std::vector<std::pair<int, int>> ranges{{301, 400}, {201, 300}, {500, 600}, {101, 200}, {51, 100}, {1, 50}};
    for (int helpers : {4, 2, 1}) {
        TParallelRead::SetHelpers(helpers);
        QCOMPARE(ReadParts(ranges, &error), whole);
    }
    TParallelRead::SetHelpers(0);
    // Setting 0 leaves the number to the class, which then has to settle on 1 to 4.
    QVERIFY(TParallelRead::Helpers() >= 1 && TParallelRead::Helpers() <= 4);
    // A part the engine refuses fails the read with its text; no rows are handed on.
    std::vector<TParallelRead::TStatement> statements{{"SELECT N FROM PARTS", {}}, {"SELECT NOSUCH FROM PARTS", {}}};
    // Filled with three entries beforehand, so the check for an empty list shows that a failed
    // read clears what the caller passed in.
    std::vector<TReadRows> parts(3);
    error.clear();
    TParallelRead::SetHelpers(4);
    QVERIFY(!TParallelRead::Read(*m_db, statements, &parts, &error));
    QVERIFY2(error.contains("NOSUCH"), qPrintable(error));
    QVERIFY(parts.empty());
    // So does a row that fails as it is fetched, after rows before it came.
    for (int helpers : {4, 1}) {
        TParallelRead::SetHelpers(helpers);
        // The second statement is accepted and starts to deliver, then divides by zero at N = 3.
        // The good first part must be dropped with it, both with four helpers and with one.
        statements = {{"SELECT N FROM PARTS", {}}, {"SELECT 1 / (N - 3) FROM PARTS", {}}};
        error.clear();
        QVERIFY(!TParallelRead::Read(*m_db, statements, &parts, &error));
        QVERIFY2(error.contains("divide", Qt::CaseInsensitive) || error.contains("zero", Qt::CaseInsensitive), qPrintable(error));
        QVERIFY(parts.empty());
    }
}

void TstDatabase::readInPartsOnTheOwnConnection()
{
    QString error;
    QVERIFY2(m_db->Exec(kPartsTable, {}, &error), qPrintable(error));
    TParallelRead::SetHelpers(4);
    // Rows an open transaction wrote are in the list: no other connection sees them yet.
    QVERIFY(m_db->StartTransaction(&error));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(m_db->Exec("INSERT INTO PARTS (N, T) VALUES (:N, 'x')", {{":N", i}}, &error));
    QCOMPARE(ReadParts({{3, 4}, {1, 2}}, &error).size(), 4);
    QVERIFY(m_db->Commit(&error));
    // A count of 1 shows that the read did not attach helpers while the transaction was open. It
    // is asked after the commit, so the figure is current.
    QCOMPARE(Attachments(), 1);
    // Helpers that cannot connect leave the reading to the connection itself.
    const QString file = m_db->DatabaseName();
    // Changes the stored path while the connection stays on the real file, so helpers that connect
    // by these settings fail. No helper may be attached yet at this point, since an attached one
    // would be used again and the bad path never tried.
    m_db->SetParams(QString(), QDir::temp().filePath("no-such-folder-tov/X.FDB"), m_db->User(), m_db->Password());
    const QStringList read = ReadParts({{3, 4}, {1, 2}}, &error);
    QCOMPARE(read.size(), 4);
    QVERIFY(read.first().startsWith("4|x|"));
    // The refusal is remembered with the connection. It is gone after the disconnect and new
    // connect below, so helpers get another chance.
    QVERIFY(m_db->ReadHelpers().Refused());
    m_db->Disconnect();
    m_db->SetParams(QString(), file, m_db->User(), m_db->Password());
    QVERIFY(m_db->Connect(&error));
    QVERIFY(!m_db->ReadHelpers().Refused());
}

void TstDatabase::readHelpersCloseWithTheirConnection()
{
    QString error;
    QVERIFY2(m_db->Exec(kPartsTable, {}, &error), qPrintable(error));
    TParallelRead::SetHelpers(3);
    QCOMPARE(ReadParts({{3, 4}, {2, 2}, {1, 1}}, &error).size(), 0);
    // The helpers stay attached between reads, and only so long as their owner.
    QCOMPARE(Attachments(), 4);
    QCOMPARE(ReadParts({{3, 4}, {1, 2}}, &error).size(), 0);
    // Two parts need fewer helpers than the three attached. None is closed for that and none is
    // added.
    QCOMPARE(Attachments(), 4);
    m_db->Disconnect();
    QVERIFY(m_db->Connect(&error));
    // The one attachment is the new connection: the helpers went with the old one and are not
    // opened again before a read needs them.
    QCOMPARE(Attachments(), 1);
    // A connection the read opened itself closes again, helpers and all.
    m_db->Disconnect();
    // The connection is closed here, so the read has to open it, attach its helpers and close
    // everything again. The size 0 shows that it succeeded, as a failure would give 2.
    QCOMPARE(ReadParts({{3, 4}, {1, 2}}, &error).size(), 0);
    QVERIFY(!m_db->Connected());
    QVERIFY(m_db->Connect(&error));
    QCOMPARE(Attachments(), 1);
}

// Defines main(), which runs the private slots in the order they are declared. The moc include
// after it is needed because a class with Q_OBJECT stands in a source file and not in a header.
QTEST_MAIN(TstDatabase)
#include "tst_database.moc"
