// The search texts kept for the main window's lists stay equal to what a
// fill from the records makes of them through every kind of save: the
// records' own columns, their customers, items, receipts and requests, codes
// that change, deletions, a save that is rolled back, the code-change
// routine and the data optimisation.
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "core/db/KeptLists.h"
#include "masterdata/BasicData.h"
#include "support/KeptCheck.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include <QtTest>

namespace {
// Every check loops over this list, so a further kept table is tested only once its name is added
// here.
const char* const kTables[] = {"KEPT$INSTALLTEXT", "KEPT$STOCKTEXT", "KEPT$ASTEXT"};
}

// The tests change records with plain SQL through Run, or with the program's own routines, then
// let CheckKept set the kept rows against a fresh fill. Because init seeds anew for each data row,
// no row sees the changes of another.
class TstKeptLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filledAtTheStart();
    void keptThroughSaves_data();
    void keptThroughSaves();
    void longTextsAndTheSeparator();

private:
    bool Run(const QStringList& statements, bool commit);
    std::unique_ptr<TTestEnv> m_env;
};

void TstKeptLists::init()
{
    TTestEnv::TOptions o;
    o.schema = true;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->curUserID = QStringLiteral("tester");
    TWorkSeed s(DM->DBERP);
    QVERIFY2(s.Begin(), qPrintable(s.Error()));
    bool ok = s.Customer("C1", "Alpha Co", "North") && s.Customer("C2", "Beta Ltd", "South")
              && s.Customer("V1", "Vendor One", "North", 101) && s.Item("E1", "Printer", "CatA")
              && s.Item("E2", "Copier", "CatB");
    // I04 names customer C9 and item E9, which are not seeded, so a record whose joined rows are
    // missing is covered too. The row "missing customer added" later supplies C9.
    ok = ok && s.Install("I01", "C1", "E1", 1, "SN1") && s.Install("I02", "C1", "E2", 0, "SN2")
         && s.Install("I03", "C2", "E2", 1, "SN3") && s.Install("I04", "C9", "E9", 1, "SN4");
    // Request 1 belongs to M1. The 7 given with M3 has no request yet; one of the data rows
    // inserts it.
    ok = ok && s.Recept(1, "I01", "C1", "E1", "M1")
         && s.Maintenance("M1", "I01", 0, QDate(2024, 3, 5), QDate(2024, 3, 5), "Repair", "Kim", 1)
         && s.Maintenance("M2", "I03", 1, QDate(2024, 3, 2), QDate(2024, 3, 2), "Check", "Lee", -1, "E2")
         && s.Maintenance("M3", "I01", 2, QDate(2024, 3, 1), QDate(2024, 3, 3), "Check", "Kim", 7, "E2");
    // Two receipts carry three serial numbers, and the stock list has a row for each serial link,
    // hence the count of 3 in filledAtTheStart.
    ok = ok && s.Receipt("R1", "E1", "V1", 0, {"S1", "S2"}) && s.Receipt("R2", "E2", "C2", 2, {"S3"});
    QVERIFY2(ok, qPrintable(s.Error()));
    QVERIFY2(s.Commit(), qPrintable(s.Error()));
}

void TstKeptLists::cleanup()
{
    m_env.reset();
}

// Runs the statements in one transaction, so the triggers' work is committed or rolled back
// together with the records. False means that a statement or the transaction failed; a wanted
// rollback returns true. An empty list is allowed, and the rows that test a routine pass one.
bool TstKeptLists::Run(const QStringList& statements, bool commit)
{
    TDatabase& db = DM->DBERP;
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return false;
    for (const QString& sql : statements) {
        QString error;
        if (!db.Exec(sql, {}, &error)) {
            // Prints the statement with its error, since the caller only learns that something in
            // the list failed.
            qWarning("%s\nin: %s", qPrintable(error), qPrintable(sql));
            return false;
        }
    }
    if (commit) return tx.Commit();
    tx.Rollback();
    return true;
}

// A database made before the kept tables gets them filled from its records
// at its next start; a new one has them (empty) and its triggers fill them.
void TstKeptLists::filledAtTheStart()
{
    for (const char* table : kTables) {
        const TKeptCheck c = CheckKept(DM->DBERP, QString::fromLatin1(table));
        // Checked before the comparison, because two empty lists would be equal and prove nothing.
        QVERIFY2(!c.kept.isEmpty(), table);
        QCOMPARE(c.kept, c.filled);
    }
    // One row per listed record: installations, serial links of receipts, maintenance records.
    QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM KEPT$INSTALLTEXT")), 4);
    QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM KEPT$STOCKTEXT")), 3);
    QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM KEPT$ASTEXT")), 3);
    // Upper case, the columns apart, the joined names in.
    QCOMPARE(TDatabase::Text(DM->DBERP.Scalar("SELECT CAST(TXT AS VARCHAR(500) CHARACTER SET UTF8) FROM KEPT$INSTALLTEXT "
                                              "WHERE CODE = 'I01'")),
             QStringList({"I01", "NORTH", "C1", "ALPHA CO", "ADDRESS OF ALPHA CO", "E1", "PRINTER", "", "", "SN1", "T",
                          "PLACE", "", "NAME", ""})
                 .join(TKeptListText::Separator()));
}

void TstKeptLists::keptThroughSaves_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("routine");   // "customer code", "item code", "optimise" or ""
    // Shared by the first row, which commits it, and by the rolled-back one, which must leave no
    // trace of it.
    const QString install = "INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, CURSTATUS, WRITER) "
                            "VALUES ('I05', 'C2', 'E1', 'SN5', 1, 'x')";
    QTest::newRow("new installation") << QStringList{install} << true << "";
    QTest::newRow("installation's own columns")
        << QStringList{"UPDATE INSTALLINF SET SERIALNO = 'X-1', SETUPLC = 'Dock', CLIENTSN = 'cs', INAME = NULL WHERE CODE = 'I01'"}
        << true << "";
    QTest::newRow("installation moved to another customer")
        << QStringList{"UPDATE INSTALLINF SET CUSTOMERCODE = 'C2' WHERE CODE = 'I01'"} << true << "";
    QTest::newRow("installation of another item")
        << QStringList{"UPDATE INSTALLINF SET ITEMCODE = 'E2' WHERE CODE = 'I01'"} << true << "";
    // The code is the key of the kept row as well, so the row for I01 has to go when the one for
    // I09 appears.
    QTest::newRow("installation's code") << QStringList{"UPDATE INSTALLINF SET CODE = 'I09' WHERE CODE = 'I01'"} << true
                                         << "";
    QTest::newRow("installation deleted") << QStringList{"DELETE FROM INSTALLINF WHERE CODE = 'I03'"} << true << "";
    // keptThroughSaves recognises this row by the start of its name, "a status", and then expects
    // no change. Renaming it means changing that test as well.
    QTest::newRow("a status change writes nothing searched")
        << QStringList{"UPDATE INSTALLINF SET CURSTATUS = 3 WHERE CODE = 'I02'"} << true << "";
    // One customer row feeds several kept rows: I01 and I02 both belong to C1. The Korean address
    // takes the text beyond ASCII.
    QTest::newRow("customer renamed, regrouped, moved")
        << QStringList{"UPDATE CUSTOMER SET NAME = 'Gamma', GROUP1 = 'East', ADDRESS = '서울' WHERE CODE = 'C1'"} << true
        << "";
    // Only CUSTOMER is named in this statement; the routine that changes a code throughout the
    // records has its own rows at the end.
    QTest::newRow("customer's code") << QStringList{"UPDATE CUSTOMER SET CODE = 'C8' WHERE CODE = 'C2'"} << true << "";
    QTest::newRow("customer deleted") << QStringList{"DELETE FROM CUSTOMER WHERE CODE = 'C2'"} << true << "";
    QTest::newRow("missing customer added")
        << QStringList{"INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C9', 102, 'Late', 1, 'x')"}
        << true << "";
    // E1 is used both by installation I01 and by receipt R1, so a single update must reach more
    // than one kept table.
    QTest::newRow("item renamed and recategorised")
        << QStringList{"UPDATE ITEM SET NAME = 'Laser', CATEGORY = 'CatZ', VENDOR = 'Maker', BARCODE = '880' WHERE CODE = 'E1'"}
        << true << "";
    QTest::newRow("item's code and deletion")
        << QStringList{"UPDATE ITEM SET CODE = 'E7' WHERE CODE = 'E1'", "DELETE FROM ITEM WHERE CODE = 'E2'"} << true << "";
    QTest::newRow("maintenance record added, changed, deleted")
        << QStringList{"INSERT INTO MAINTENANCE (CODE, INSTALLCODE, JOBTYPE, STATUS, RECEPTIONNO) VALUES ('M4', 'I02', 'Fix', 0, 1)",
                       "UPDATE MAINTENANCE SET JOBTITLE = 'Drum', STATUS = 2, WORKERNAME = 'Park' WHERE CODE = 'M1'",
                       "UPDATE MAINTENANCE SET INSTALLCODE = 'I03' WHERE CODE = 'M3'",
                       "DELETE FROM MAINTENANCE WHERE CODE = 'M2'"}
        << true << "";
    QTest::newRow("maintenance record's code") << QStringList{"UPDATE MAINTENANCE SET CODE = 'M9' WHERE CODE = 'M1'"}
                                               << true << "";
    QTest::newRow("request's caller renamed") << QStringList{"UPDATE RECEPT SET RNAME = 'Choi' WHERE IINDEX = 1"} << true
                                              << "";
    // The order matters: request 7 is inserted first, then M2 is pointed at it, and last request 1
    // is deleted while M1 still refers to it.
    QTest::newRow("request renamed, added, deleted")
        << QStringList{"UPDATE RECEPT SET RNAME = 'Choi' WHERE IINDEX = 1",
                       "INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, RNAME) "
                       "VALUES (7, 'I01', 'C1', 'M3', 'E1', 'Han')",
                       "UPDATE MAINTENANCE SET RECEPTIONNO = 7 WHERE CODE = 'M2'", "DELETE FROM RECEPT WHERE IINDEX = 1"}
        << true << "";
    QTest::newRow("receipt's columns")
        << QStringList{"UPDATE WAREHOUSE SET CUSTOMERCODE = 'C1', STAFFNAME = 'Choi', LOCATIONCODE = 'L2', ITEMCODE = 'E2' "
                       "WHERE CODE = 'R1'"}
        << true << "";
    // Between the two statements the links still name R1, which no longer exists. The comparison
    // is made after both, when WH_R9 matches the receipt again.
    QTest::newRow("receipt's code, then its links")
        << QStringList{"UPDATE WAREHOUSE SET CODE = 'R9' WHERE CODE = 'R1'",
                       "UPDATE SERIALJOIN SET BCCODE = 'WH_R9' WHERE BCCODE = 'WH_R1'"}
        << true << "";
    // Afterwards the links that name a receipt are S2 to R1 and S4 to R2. S1 has left, S3 is
    // deleted, and the added IN_I02 link must not bring in a row of its own.
    QTest::newRow("serial link taken by an installation, added, deleted")
        << QStringList{"UPDATE SERIALJOIN SET BCCODE = 'IN_I01' WHERE SERIALNO = 'S1'",
                       "INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) VALUES (50, 'WH_R2', 'S4')",
                       "INSERT INTO SERIALJOIN (IINDEX, BCCODE, SERIALNO) VALUES (51, 'IN_I02', 'S2')",
                       "DELETE FROM SERIALJOIN WHERE SERIALNO = 'S3'"}
        << true << "";
    QTest::newRow("serial's remark, number and deletion")
        << QStringList{"UPDATE SERIALINFO SET REMARK = 'scratched' WHERE SERIALNO = 'S1'",
                       "UPDATE SERIALINFO SET SERIALNO = 'S2B' WHERE SERIALNO = 'S2'",
                       "DELETE FROM SERIALINFO WHERE SERIALNO = 'S3'"}
        << true << "";
    // The last statement has no WHERE and empties the table, so the rollback has to bring back
    // every maintenance text along with the customer's old name.
    QTest::newRow("a save rolled back")
        << QStringList{install, "UPDATE CUSTOMER SET NAME = 'Gone' WHERE CODE = 'C1'", "DELETE FROM MAINTENANCE"} << false
        << "";
    QTest::newRow("the code-change routine, customer") << QStringList() << true << "customer code";
    QTest::newRow("the code-change routine, item") << QStringList() << true << "item code";
    // Takes a row out of the kept table itself, behind the triggers' back. DataOptimize must
    // restore it, so the final texts equal those from before the test.
    QTest::newRow("the data optimisation") << QStringList{"DELETE FROM KEPT$INSTALLTEXT WHERE CODE = 'I02'"} << true
                                           << "optimise";
}

void TstKeptLists::keptThroughSaves()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, commit);
    QFETCH(QString, routine);
    std::map<QString, QStringList> before;
    // Taken before anything runs, so the test can also tell whether the save changed any text at
    // all.
    for (const char* table : kTables) before[table] = KeptRows(DM->DBERP, table);
    QVERIFY(Run(statements, commit));
    QString error;
    bool duplicate = false;
    if (routine == "customer code")
        QVERIFY2(ChangeMasterCode(TBasicPage::Customer, "C1", "C7", &duplicate, &error), qPrintable(error));
    if (routine == "item code")
        QVERIFY2(ChangeMasterCode(TBasicPage::Equipment, "E2", "E8", &duplicate, &error), qPrintable(error));
    if (routine == "optimise") {
        QVERIFY2(DM->DataOptimize(&error), qPrintable(error));
    }
    bool changed = false;
    for (const char* table : kTables) {
        const TKeptCheck c = CheckKept(DM->DBERP, QString::fromLatin1(table));
        // The main condition: whatever was saved, the kept rows must equal what a fill from the
        // records gives now.
        QCOMPARE(c.kept, c.filled);
        changed = changed || c.kept != before[table];
    }
    // Every save changes a searched text but the rolled-back one and the
    // status change; the optimisation writes back the row taken away.
    const bool unchanged = !commit || QByteArray(QTest::currentDataTag()).startsWith("a status") || routine == "optimise";
    // Guards against a data row whose statements hit nothing, for which kept and filled would
    // agree trivially. For "customer deleted" commit is true and no exception applies, so a change
    // in at least one table is required.
    QCOMPARE(changed, !unchanged);
}

// A text too long for the plain column is kept whole in the blob; a word
// never matches across two columns.
void TstKeptLists::longTextsAndTheSeparator()
{
    // Name and address sit side by side in the text. Together they make 230 characters of three
    // bytes each in UTF-8, or 690 bytes.
    const QString name = QString(90, QChar(0xD55C));      // 한 ...
    const QString address = QString(140, QChar(0xAD6D));  // 국 ...
    QVERIFY(Run({QStringLiteral("UPDATE CUSTOMER SET NAME = '%1', ADDRESS = '%2' WHERE CODE = 'C1'").arg(name, address)},
                true));
    const TKeptCheck c = CheckKept(DM->DBERP, "KEPT$INSTALLTEXT");
    QCOMPARE(c.kept, c.filled);
    // Searches the way a list would and returns the codes found, in order. A failed query yields
    // "error" rather than an empty list, which would pass for "no match" below.
    auto keys = [](const QString& word) {
        TParams params;
        int n = 0;
        QSqlQuery q = DM->DBERP.NewQuery();
        QStringList out;
        if (!DM->DBERP.Exec(q, "SELECT K.CODE FROM KEPT$INSTALLTEXT K WHERE " + TKeptListText::AnyWord({word}, params, n) +
                                   " ORDER BY 1",
                            params))
            return QStringList{"error"};
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    // I01 and I02 belong to C1 and now have the long text, so their TXT is null and the blob holds
    // it; I03 and I04 still fit the plain column.
    QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM KEPT$INSTALLTEXT WHERE TXT IS NULL")), 2);
    // Finds both long rows, which shows that the search reads the blob as well as the plain
    // column.
    QCOMPARE(keys(QString(3, QChar(0xAD6D))), QStringList({"I01", "I02"}));
    QCOMPARE(keys(QString(QChar(0xD55C)) + QChar(0xAD6D)), QStringList());   // name's end, address's start
    // The kept text is in upper case, so a word typed in lower case must be raised before it is
    // compared.
    QCOMPARE(keys("sn3"), QStringList{"I03"});
    // I01 and NORTH are neighbouring columns of that row; written as one word they must find
    // nothing, because the separator stands between them.
    QCOMPARE(keys("I01NORTH"), QStringList());
    // A word that contains the separator could match across two columns, so Answers must decline
    // it.
    QVERIFY(!TKeptListText::Answers({QStringLiteral("a") + TKeptListText::Separator()}));
}

QTEST_MAIN(TstKeptLists)
#include "tst_keptlists.moc"
