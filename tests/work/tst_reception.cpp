/*
 * Runs the saving, deleting, listing and hand-over of reception requests against a test database,
 * then drives the list window and the request dialog with simulated clicks and typing. Qt Test
 * calls init() before and cleanup() after each test function and each data row, so a test starts
 * from the same seed: customers C1 and C2, items EQ1 and EQ2, installations I1 and I2, and no
 * request. A test adds the rows it needs by SQL or through the seeder, calls the code, and reads
 * the tables back through Count() and Text(). Message boxes go to a recorder and modal dialogs to
 * an answerer, both of which have to be prepared before the click that brings the box or dialog
 * up.
 */
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/RtfCodec.h"
#include "platform/StringGrid.h"
#include "support/ModalAnswer.h"
#include "support/WorkSeed.h"
#include "work/ReceptionData.h"
#include "work/UnitAddReception.h"
#include "work/UnitReception.h"
#include "WorkTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace TReceptionData;
using namespace TWorkTest;

namespace {
// Turns RTF back into plain text, so that a test compares the words and line breaks and not the
// markup. Paragraphs come out separated by '\n', which is what feeLineOnTopOfTheMemo() splits on.
QString PlainMemo(const QByteArray& rtf)
{
    QTextDocument doc;
    TRtfCodec::Read(rtf, doc);
    return doc.toPlainText();
}

// Builds a request with the fields the tests look for and leaves the rest at the defaults of
// TRequest. The index is not set, so a save of it makes a new row; an edit has to start from
// LoadRequest() instead. Emergency tests pass an empty installation code.
TRequest Request(const QString& installCode, const QString& title = QStringLiteral("No power"))
{
    TRequest r;
    r.installCode = installCode;
    r.rDate = QDate(2026, 12, 1);
    r.rName = QStringLiteral("Lee");
    r.jobTitle = title;
    return r;
}

// Calls SaveRequest() with a fixed writer, date and default texts, so that a test varies only the
// request and the emergency part. The default texts matter on failure: the tests compare the error
// with a field of a fresh TTexts.
bool Save(const TRequest& r, const TEmergency& em, TSaved* saved, QString* error, bool* nothing = nullptr)
{
    // SaveRequest() gets the address of this local in any case, so a caller that does not care
    // about the flag can leave the last argument out.
    bool n = false;
    const bool ok = SaveRequest(Db(), r, em, QStringLiteral("tester"), QDate(2026, 12, 1), TTexts(), saved, &n, error);
    if (nothing) *nothing = n;
    return ok;
}
}

// The private slots are the tests. A slot whose name ends in _data supplies the rows for the slot
// of the same name without the ending, which fetches the columns by name with QFETCH; the column
// names and types in both must therefore agree.
class TstReception : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    // Made anew for each test, so neither recorded texts nor a prepared answer carries over into
    // the next one.
    std::unique_ptr<TMessageRecorder> m_messages;

    // Writes the books the tests rely on. A failed QVERIFY returns from Seed() only, not from
    // init(), but the failure is recorded and Qt Test then does not run the test function.
    // Changing a code, name or serial number here changes the expected values in many tests below.
    void Seed()
    {
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Customer("C1", "Alpha Foods", "North"));
        QVERIFY(s.Customer("C2", "Beta Steel", "South"));
        QVERIFY(s.Item("EQ1", "Chiller 500", "Cooling"));
        QVERIFY(s.Item("EQ2", "Boiler 20", "Heating"));
        // Installations come last because they name the codes of the customers and items above. I1
        // belongs to C1 and EQ1, I2 to C2 and EQ2; the tests use these pairs to tell whether a
        // customer or item was taken from the right installation.
        QVERIFY(s.Install("I1", "C1", "EQ1", 1, "SN-1"));
        QVERIFY(s.Install("I2", "C2", "EQ2", 1, "SN-2"));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
    }

private slots:
    void init()
    {
        m_env = NewEnv();
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        Seed();
        m_messages = std::make_unique<TMessageRecorder>();
    }

    // Runs after a failed test too. The window is deleted before the environment it was opened in,
    // and deleting a null pointer does nothing for tests that open none. The hook is static and
    // may hold a lambda that refers to a local of the finished test, so it has to be cleared here.
    void cleanup()
    {
        delete FormReception;
        TFormReception::OpenMaintenanceHook = nullptr;
        m_messages.reset();
        m_env.reset();
    }

    // ---- saving

    void newRequestsTakeTheirOwnKeys()
    {
        // With RECEPT empty the first save takes key 1 and the next one key 2. The second code is
        // passed with spaces around it and must still find I2. The request names no customer or
        // item; both are to come from the installation.
        TSaved first, second;
        QString error;
        QVERIFY2(Save(Request("I1"), {}, &first, &error), qPrintable(error));
        QVERIFY2(Save(Request(" I2 ", "Leaks"), {}, &second, &error), qPrintable(error));
        QCOMPARE(first.index, 1);
        QCOMPARE(second.index, 2);
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, "SELECT INSTALLCODE, CUSTOMERCODE, ITEMCODE, MAINTENANCECODE, STATUS, RNAME, JOBTITLE, WRITER "
                             "FROM RECEPT WHERE IINDEX = 2"));
        QVERIFY(q.next());
        QCOMPARE(TDatabase::Text(q.value(0)).trimmed(), QStringLiteral("I2"));   // the code as the installation has it
        QCOMPARE(TDatabase::Text(q.value(1)).trimmed(), QStringLiteral("C2"));   // the installation's customer
        QCOMPARE(TDatabase::Text(q.value(2)).trimmed(), QStringLiteral("EQ2"));
        QVERIFY(!q.value(3).isNull());                                           // NOT NULL column: an empty text
        QCOMPARE(q.value(4).toInt(), 0);
        QCOMPARE(TDatabase::Text(q.value(5)).trimmed(), QStringLiteral("Lee"));
        QCOMPARE(TDatabase::Text(q.value(6)).trimmed(), QStringLiteral("Leaks"));
        QCOMPARE(TDatabase::Text(q.value(7)).trimmed(), QStringLiteral("tester"));
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 2);
    }

    // The key has to be free at the time of the save: with 1 already taken, the new request ends
    // up under 2 and row 1 keeps its own subject.
    void anotherWorkstationsKeyIsNotOverwritten()
    {
        // The other workstation's request was written with the key this one
        // would take next.
        QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, JOBTITLE) "
                          "VALUES (1, 'I2', 'C2', '', 'EQ2', 'theirs')"));
        TSaved saved;
        QString error;
        QVERIFY2(Save(Request("I1", "ours"), {}, &saved, &error), qPrintable(error));
        QCOMPARE(saved.index, 2);
        QCOMPARE(Text("SELECT JOBTITLE FROM RECEPT WHERE IINDEX = 1"), QStringLiteral("theirs"));
    }

    // An edit may change what the request form owns, but not what the maintenance side has put
    // into the same row. The row is written by SQL with a status, fee flag, worker, order date and
    // maintenance code, loaded, given a new subject and saved; those five columns must come back
    // unchanged.
    void editKeepsWhatTheMaintenanceRecordWrote()
    {
        QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, RDATE, STATUS, "
                          "FREEFEE, WORKER, ORDERDATE, JOBTITLE) VALUES (7, 'I1', 'C1', 'MT-7', 'EQ1', '2026-11-02', 2, 1, "
                          "'Park', '2026-11-03', 'old')"));
        TRequest r;
        bool found = false;
        QString error;
        // The return value says whether the query worked, and found whether there is such a
        // request, so both are checked.
        QVERIFY(LoadRequest(Db(), 7, &r, &found, &error));
        QVERIFY(found);
        QCOMPARE(r.freeFee, 1);
        QCOMPARE(r.status, 2);
        r.jobTitle = QStringLiteral("new subject");
        r.maintenanceCode = QString();   // what a caller passes does not take the record's code away
        TSaved saved;
        QVERIFY2(Save(r, {}, &saved, &error), qPrintable(error));
        // The loaded request carries its index 7, which makes the save an update: the same key
        // comes back and the table still has one row.
        QCOMPARE(saved.index, 7);
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, "SELECT JOBTITLE, STATUS, FREEFEE, WORKER, ORDERDATE, MAINTENANCECODE FROM RECEPT WHERE IINDEX = 7"));
        QVERIFY(q.next());
        QCOMPARE(TDatabase::Text(q.value(0)).trimmed(), QStringLiteral("new subject"));
        QCOMPARE(q.value(1).toInt(), 2);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(TDatabase::Text(q.value(3)).trimmed(), QStringLiteral("Park"));
        QCOMPARE(q.value(4).toDate(), QDate(2026, 11, 3));
        QCOMPARE(TDatabase::Text(q.value(5)).trimmed(), QStringLiteral("MT-7"));
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 1);
    }

    // Two kinds of refusal. An empty installation code fails with the nothing flag set, so a
    // caller can stay quiet; an unknown code fails with the flag clear and the required-item text
    // as the error. Neither may leave a row in RECEPT.
    void requestsThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("installCode");
        QTest::addColumn<bool>("silent");
        QTest::newRow("no installation: nothing to save") << "" << true;
        QTest::newRow("an installation not in the books") << "NOPE" << false;
    }
    void requestsThatCannotBeSaved()
    {
        QFETCH(QString, installCode);
        QFETCH(bool, silent);
        TSaved saved;
        QString error;
        bool nothing = false;
        QVERIFY(!Save(Request(installCode), {}, &saved, &error, &nothing));
        QCOMPARE(nothing, silent);
        if (!silent) QCOMPARE(error, TTexts().requiredItem);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 0);
    }

    // ---- the emergency request

    void emergencyWithNewNames()
    {
        // None of these names is in the seed, and the request has no installation code. One save
        // therefore has to create the customer, the contact, the item, the installation and the
        // request, and hand the new codes back in saved.
        TEmergency em;
        em.on = true;
        em.customerName = QStringLiteral("Gamma Bakery");
        em.contactName = QStringLiteral("Choi");
        em.phone = QStringLiteral("02-123");
        em.email = QStringLiteral("choi@gamma.example");
        em.itemName = QStringLiteral("Oven X");
        em.maker = QStringLiteral("Maker Co");
        em.serialNo = QStringLiteral("OV-9");
        TSaved saved;
        QString error;
        QVERIFY2(Save(Request(QString()), em, &saved, &error), qPrintable(error));
        // The queries below look the rows up by these codes, so empty ones are ruled out first.
        QVERIFY(!saved.customerCode.isEmpty() && !saved.itemCode.isEmpty() && !saved.installCode.isEmpty());
        // The expected column values stand in the WHERE clause: a count of 1 proves in one step
        // that the row exists and that each listed column holds the right value.
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMER WHERE CODE = :C AND NAME = 'Gamma Bakery' AND COMPTYPE = 102 AND "
                       "STATUS = 1 AND PHONE = '02-123'",
                       {{":C", saved.customerCode}}),
                 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :C AND NAME = 'Choi' AND "
                       "E_MAIL = 'choi@gamma.example'",
                       {{":C", saved.customerCode}}),
                 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM ITEM WHERE CODE = :C AND NAME = 'Oven X' AND TYPE = 50 AND STATUS = 1 AND "
                       "UNIT = 'EA' AND MAKER = 'Maker Co'",
                       {{":C", saved.itemCode}}),
                 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = :C AND CUSTOMERCODE = :CU AND ITEMCODE = :IT AND "
                       "CURSTATUS = 1 AND SERIALNO = 'OV-9'",
                       {{":C", saved.installCode}, {":CU", saved.customerCode}, {":IT", saved.itemCode}}),
                 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT WHERE INSTALLCODE = :C AND CUSTOMERCODE = :CU AND ITEMCODE = :IT",
                       {{":C", saved.installCode}, {":CU", saved.customerCode}, {":IT", saved.itemCode}}),
                 1);
        // The same call again finds everything by name: nothing is doubled.
        QVERIFY2(Save(Request(QString()), em, &saved, &error), qPrintable(error));
        // The names are matched, so these four tables keep their single rows. The request itself
        // has no index and is new each time, which makes two rows in RECEPT.
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMER WHERE NAME = 'Gamma Bakery'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMERSTAFF WHERE NAME = 'Choi'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM ITEM WHERE NAME = 'Oven X'"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF WHERE CUSTOMERCODE = :CU", {{":CU", saved.customerCode}}), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 2);
    }

    // When the names are already stored, typed customer data replaces the old, and what was not
    // typed stays. The installation is handled more strictly: the typed values only fill fields
    // that are empty. SN-1 and the memo survive, while the empty CLIENTSN takes CSN-1.
    void emergencyWithExistingNamesKeepsWhatIsStored()
    {
        // An ended installation and an active one of the same customer and model.
        QVERIFY(Db().Exec("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, CURSTATUS, SERIALNO) VALUES "
                          "('I0', 'C1', 'EQ1', 2, 'OLD-0')"));
        // Gives I1 one filled field and one empty field, so that the save meets both cases on the
        // same installation.
        QVERIFY(Db().Exec("UPDATE INSTALLINF SET MEMO = 'kept memo', CLIENTSN = '' WHERE CODE = 'I1'"));
        TEmergency em;
        em.on = true;
        em.customerName = QStringLiteral("Alpha Foods");
        em.phone = QStringLiteral("031-555");   // typed: changes
        em.itemName = QStringLiteral("Chiller 500");
        em.serialNo = QStringLiteral("TYPED-SN");
        em.clientSN = QStringLiteral("CSN-1");
        em.installMemoRtf = "typed memo";
        TSaved saved;
        QString error;
        QVERIFY2(Save(Request(QString()), em, &saved, &error), qPrintable(error));
        QCOMPARE(saved.customerCode, QStringLiteral("C1"));
        QCOMPARE(saved.itemCode, QStringLiteral("EQ1"));
        QCOMPARE(saved.installCode, QStringLiteral("I1"));   // the active one
        QCOMPARE(Text("SELECT PHONE FROM CUSTOMER WHERE CODE = 'C1'"), QStringLiteral("031-555"));
        // No address was set in the emergency data, and the seeded one must not be blanked by
        // that. The same goes for the category of the item below.
        QCOMPARE(Text("SELECT ADDRESS FROM CUSTOMER WHERE CODE = 'C1'"), QStringLiteral("Address of Alpha Foods"));
        QCOMPARE(Text("SELECT CATEGORY FROM ITEM WHERE CODE = 'EQ1'"), QStringLiteral("Cooling"));
        QCOMPARE(Text("SELECT SERIALNO FROM INSTALLINF WHERE CODE = 'I1'"), QStringLiteral("SN-1"));
        QCOMPARE(Text("SELECT CAST(MEMO AS VARCHAR(100)) FROM INSTALLINF WHERE CODE = 'I1'"), QStringLiteral("kept memo"));
        QCOMPARE(Text("SELECT CLIENTSN FROM INSTALLINF WHERE CODE = 'I1'"), QStringLiteral("CSN-1"));   // it had none
        // Count() serves here to read a single number, the status of the ended installation, and
        // not to count rows.
        QCOMPARE(Count("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I0'"), 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMERSTAFF"), 0);   // no contact name, no contact
    }

    // A new customer with a known model gets a new installation. The typed sn-2 equals SN-2 of
    // installation I2 when case is ignored, so the save goes through but the new installation is
    // left with a NULL serial number.
    void emergencySerialUsedElsewhereIsNotGiven()
    {
        TEmergency em;
        em.on = true;
        em.customerName = QStringLiteral("Delta Labs");
        em.itemName = QStringLiteral("Chiller 500");
        em.serialNo = QStringLiteral("sn-2");   // installation I2's, in another case
        TSaved saved;
        QString error;
        QVERIFY2(Save(Request(QString()), em, &saved, &error), qPrintable(error));
        QVERIFY(Db().Scalar("SELECT SERIALNO FROM INSTALLINF WHERE CODE = :C", {{":C", saved.installCode}}).isNull());
    }

    // The number picks the CODESET row whose AUTOINPUT is switched off, so that no code can be had
    // for the customer (2) or for the installation (32).
    void emergencyWithoutACodeWritesNothing_data()
    {
        QTest::addColumn<int>("rule");
        QTest::newRow("no customer code") << 2;
        QTest::newRow("no installation code") << 32;
    }
    void emergencyWithoutACodeWritesNothing()
    {
        QFETCH(int, rule);
        QVERIFY(Db().Exec("UPDATE CODESET SET AUTOINPUT = 0 WHERE CODENAME = :R", {{":R", rule}}));
        TEmergency em;
        em.on = true;
        em.customerName = QStringLiteral("Epsilon");
        em.contactName = QStringLiteral("Han");
        em.itemName = QStringLiteral("Brand new model");
        TSaved saved;
        QString error;
        QVERIFY(!Save(Request(QString()), em, &saved, &error));
        // The save is all or nothing: whichever code is lacking, no customer, contact, item or
        // request of this call may remain. The two rows in INSTALLINF are the seeded I1 and I2.
        QCOMPARE(error, TTexts().saveFail);
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMER WHERE NAME = 'Epsilon'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM CUSTOMERSTAFF"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM ITEM WHERE NAME = 'Brand new model'"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM INSTALLINF"), 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 0);
    }

    // ---- deleting

    void deletingFreesTheRepairRecord_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::newRow("with a repair record") << true;
        QTest::newRow("without one") << false;
    }
    // Deleting a request must let go of the maintenance record that points to it without deleting
    // that record: RECEPTIONNO of MT-3 goes from 3 to -1. The row without a record shows that the
    // deletion also works when there is nothing to free.
    void deletingFreesTheRepairRecord()
    {
        QFETCH(bool, withRecord);
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        QVERIFY(s.Recept(3, "I1", "C1", "EQ1", withRecord ? "MT-3" : "", 1));
        if (withRecord) QVERIFY(s.Maintenance("MT-3", "I1", 1, QDate(2026, 12, 2), QDate(2026, 12, 2), "Repair", "Kim", 3));
        // This record points to request 9 and is there to catch an update that reaches further
        // than the deleted request.
        QVERIFY(s.Maintenance("MT-9", "I2", 1, QDate(2026, 12, 2), QDate(2026, 12, 2), "Repair", "Kim", 9));
        QVERIFY(s.Commit());
        QString error;
        QVERIFY2(DeleteRequest(Db(), 3, &error), qPrintable(error));
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 0);
        if (withRecord) QCOMPARE(Count("SELECT RECEPTIONNO FROM MAINTENANCE WHERE CODE = 'MT-3'"), -1);
        QCOMPARE(Count("SELECT RECEPTIONNO FROM MAINTENANCE WHERE CODE = 'MT-9'"), 9);   // another request's
    }

    // ---- the list

    void listFilters_data()
    {
        // The expected counts follow from the five requests in listFilters(). Alpha Foods has 1, 2
        // and 4, so "alpha" gives 3; installation I2 with SN-2 has 3 and 5, so "sn-2" gives 2;
        // statuses 1 and 3 are found on 2 and 5, which gives 2 again.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("rows");
        QTest::newRow("every status ticked") << "" << "" << QList<int>{0, 1, 2, 3} << 5;
        QTest::newRow("none ticked lists all") << "" << "" << QList<int>{} << 5;
        QTest::newRow("received only") << "" << "" << QList<int>{0} << 2;
        QTest::newRow("repair and paid") << "" << "" << QList<int>{1, 3} << 2;
        QTest::newRow("customer name part, any case") << "alpha" << "" << QList<int>{} << 3;
        QTest::newRow("serial number") << "" << "sn-2" << QList<int>{} << 2;
        QTest::newRow("subject") << "" << "fan" << QList<int>{} << 1;
        QTest::newRow("a % is a percent sign") << "" << "100%" << QList<int>{} << 1;
        QTest::newRow("an apostrophe") << "" << "O'Neil" << QList<int>{} << 1;
        QTest::newRow("no match") << "" << "zzz" << QList<int>{} << 0;
    }
    void listFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, text);
        QFETCH(QList<int>, statuses);
        QFETCH(int, rows);
        // Statuses, customers and titles are spread so that the rows of listFilters_data() come to
        // different subsets. Adding or changing an entry means working the counts there out again.
        const struct { int index; const char* install; const char* cust; const char* item; int status; const char* title; } seed[] = {
            {1, "I1", "C1", "EQ1", 0, "Fan noise"}, {2, "I1", "C1", "EQ1", 1, "100% load"},
            {3, "I2", "C2", "EQ2", 0, "Leak"},      {4, "I1", "C1", "EQ1", 2, "O'Neil called"},
            {5, "I2", "C2", "EQ2", 3, "Paid"}};
        for (const auto& r : seed)
            QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, STATUS, "
                              "JOBTITLE) VALUES (:I, :IN, :C, '', :IT, :S, :T)",
                              {{":I", r.index}, {":IN", r.install}, {":C", r.cust}, {":IT", r.item}, {":S", r.status},
                               {":T", QString::fromUtf8(r.title)}}));
        TListFilter f;
        f.customerName = customer;
        f.text = text;
        f.statuses = statuses;
        // ListQuery() only puts the condition together; CountRequests() runs it.
        const TListQuery q = ListQuery(f);
        // Starts at -1 so that a count that was never written cannot pass for the 0 of the "no
        // match" row.
        int count = -1;
        QString error;
        QVERIFY2(CountRequests(Db(), q, &count, &error), qPrintable(error));
        QCOMPARE(count, rows);
        // With all four statuses ticked there is to be no status condition at all, the same as
        // with none ticked. A condition listing the four values would drop a row whose STATUS is
        // NULL.
        if (statuses.size() == 4) QVERIFY(!q.where.contains("STATUS"));
    }

    // Pages are rounded up and never fall below one: 1000 rows at 1000 a page make 1 page, 1001
    // make 2, and 0 rows still make 1.
    void pageCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty list: one page") << 0 << 1000 << 1;
        QTest::newRow("one row") << 1 << 1000 << 1;
        QTest::newRow("exactly one page: no empty second") << 1000 << 1000 << 1;
        QTest::newRow("one row over") << 1001 << 1000 << 2;
        QTest::newRow("exact multiple") << 2000 << 1000 << 2;
    }
    void pageCounts()
    {
        QFETCH(int, count);
        QFETCH(int, size);
        QFETCH(int, pages);
        QCOMPARE(PageCount(count, size), pages);
    }

    // A column name is looked up and replaced by its position in the list, here 9, so the text
    // passed in does not reach the SQL. A name that is not a column leaves only the order by
    // IINDEX. That key also closes the sorted order, which keeps rows with equal names in a fixed
    // sequence from page to page.
    void orderComesOnlyFromTheListsColumns()
    {
        QCOMPARE(ListOrder("customername", true), QStringLiteral(" ORDER BY 9 DESC, R.IINDEX"));
        QCOMPARE(ListOrder("1; DROP TABLE RECEPT", false), QStringLiteral(" ORDER BY R.IINDEX"));
    }

    // ---- the hand-over

    void handOver_data()
    {
        // Edit mode 0 opens a stored record, 1 starts a new one. What decides is whether the
        // record exists, not whether the request has a code: MT-2 is named by the request but not
        // stored, so it gives 1 and keeps its code.
        QTest::addColumn<QString>("maintenanceCode");
        QTest::addColumn<bool>("recordExists");
        QTest::addColumn<int>("editMode");
        QTest::newRow("stored record opened to edit") << "MT-1" << true << 0;
        QTest::newRow("code without record: a new one under it") << "MT-2" << false << 1;
        QTest::newRow("no code: a new one under the next code") << "" << false << 1;
    }
    void handOver()
    {
        QFETCH(QString, maintenanceCode);
        QFETCH(bool, recordExists);
        QFETCH(int, editMode);
        QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, RDATE, "
                          "JOBTITLE) VALUES (4, 'I1', 'C1', :M, 'EQ1', '2026-10-05', 'Cold')",
                          {{":M", maintenanceCode}}));
        if (recordExists) {
            TWorkSeed s(Db());
            QVERIFY(s.Begin());
            QVERIFY(s.Maintenance(maintenanceCode, "I1", 1, QDate(2026, 10, 6), QDate(2026, 10, 6), "Repair", "Kim", 4));
            QVERIFY(s.Commit());
        }
        THandOver h;
        QString error;
        QVERIFY2(PrepareHandOver(Db(), 4, QDateTime(QDate(2026, 12, 24), QTime(10, 0)), &h, &error), qPrintable(error));
        QVERIFY(h.found);
        QCOMPARE(h.receptionNo, 4);
        QCOMPARE(h.installCode, QStringLiteral("I1"));
        QCOMPARE(h.editMode, editMode);
        QVERIFY(!h.maintenanceCode.isEmpty());
        // Without a code in the request the next free one is taken; its value is not fixed here,
        // only that there is one.
        if (!maintenanceCode.isEmpty()) QCOMPARE(h.maintenanceCode, maintenanceCode);
        // A request that does not exist is no error: the call succeeds and found is false. The
        // same h is passed again, so the true left by the first call has to be reset.
        QVERIFY(PrepareHandOver(Db(), 99, QDateTime::currentDateTime(), &h, &error));
        QVERIFY(!h.found);
    }

    // The fee flag is used as a position in the three texts: 0, 1 and 2 each put their text on a
    // line above the memo. 7 lies outside the list, so the memo's own text stays the first line.
    void feeLineOnTopOfTheMemo_data()
    {
        QTest::addColumn<int>("freeFee");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("paid") << 0 << "유상";
        QTest::newRow("free of charge") << 1 << "무상";
        QTest::newRow("undecided") << 2 << "미정";
        QTest::newRow("unknown flag: no fee line") << 7 << "the unit is cold";
    }
    void feeLineOnTopOfTheMemo()
    {
        QFETCH(int, freeFee);
        QFETCH(QString, firstLine);
        QTextDocument memo;
        memo.setPlainText(QStringLiteral("the unit is cold"));
        // The memo makes the whole way through RTF and back, so the check covers what a reader of
        // the stored memo would see.
        const QStringList lines =
            PlainMemo(MemoWithFeeLine(TRtfCodec::Write(memo), freeFee, {"유상", "무상", "미정"})).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), firstLine);
        QVERIFY(lines.contains(QStringLiteral("the unit is cold")));
    }

    // ---- the windows, as a user drives them

    void listWindowNewRequestDeleteAndHandOver()
    {
        // One request with status 0 is in place before the window opens, so the later steps can
        // tell the old row from the one made in the dialog.
        QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, STATUS, "
                          "JOBTITLE) VALUES (1, 'I2', 'C2', '', 'EQ2', 0, 'Leak')"));
        TFormReception::ShowReception(QStringLiteral("I2"), QStringLiteral("FormMain"), nullptr);
        QVERIFY(FormReception);
        TFormReception& form = *FormReception;
        QCOMPARE(form.RecCnt, 1);
        QCOMPARE(form.CellOf("INSTALLCODE"), QStringLiteral("I2"));
        QCOMPARE(form.CellOf("CURSTATUS"), DM->RptStatusType[0]);   // a name, not a number
        QCOMPARE(form.LblDataCNT->text(), QStringLiteral("1 / 1"));

        // A new request through the dialog, as typed.
        TModalAnswerer dialog(QStringLiteral("FormAddReception"));
        // The step is queued before BtnAppend is clicked, because a modal dialog holds that click
        // until it is closed. The cast relies on the answerer being given the window named
        // FormAddReception.
        dialog.Add([](QWidget* w) {
            auto* d = static_cast<TFormAddReception*>(w);
            d->EditInstallCode->setText(QStringLiteral("I1"));
            // Looks the typed code up; the customer name that appears shows that I1 was found.
            d->DipInstallInf();
            QCOMPARE(d->EditCustomer->text(), QStringLiteral("Alpha Foods"));
            QTest::keyClicks(d->EditJobTitle, QStringLiteral("Compressor stops"));
            QTest::keyClicks(d->EditrName, QStringLiteral("Ms Yoon"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(form.BtnAppend, Qt::LeftButton);
        QVERIFY(dialog.Done());
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT WHERE IINDEX = 2 AND INSTALLCODE = 'I1' AND CUSTOMERCODE = 'C1' AND "
                       "JOBTITLE = 'Compressor stops' AND RNAME = 'Ms Yoon'"),
                 1);
        // The saved request is drawn as a row of its own at once.
        QCOMPARE(form.CellOf("JOBTITLE"), QStringLiteral("Compressor stops"));
        // Both requests are in the grid, and CellOf() has just read the new one, so the new row is
        // the current one. The hand-over and the deletion below depend on that: they act on
        // request 2.
        QCOMPARE(TMyGrid::GridHasRowData(form.GridReception), 2);

        // The hand-over passes the request to the maintenance record.
        THandOver seen;
        // The hook receives the prepared hand-over, which is copied out for the checks. Edit mode
        // 1 is expected because request 2 has no maintenance record yet. The lambda refers to a
        // local, which is why cleanup() clears the hook.
        TFormReception::OpenMaintenanceHook = [&seen](const THandOver& h, QWidget*) { seen = h; };
        QTest::mouseClick(form.BtnToMaintenance, Qt::LeftButton);
        QVERIFY(seen.found);
        QCOMPARE(seen.receptionNo, 2);
        QCOMPARE(seen.editMode, 1);

        // Deleting asks first; No keeps the request.
        m_messages->Answer(QMessageBox::No);
        // The answer is set before the click, since the click does not return until the question
        // has been answered.
        QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 2);
        m_messages->Answer(QMessageBox::Yes);
        QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT WHERE IINDEX = 2"), 0);
        QCOMPARE(TMyGrid::GridHasRowData(form.GridReception), 1);

        // A filter by status, then an empty list says "0 / 0".
        form.ChkStatusReception->setChecked(false);
        // Only the first request is left, with status 0. With the box for received requests
        // cleared and another status ticked, nothing matches, and the page tabs are hidden along
        // with the rows.
        QTest::mouseClick(form.ChkStatusMt, Qt::LeftButton);
        QCOMPARE(form.RecCnt, 0);
        QCOMPARE(form.LblDataCNT->text(), QStringLiteral("0 / 0"));
        QVERIFY(!form.TabSetReception->isVisible());
        // A page size that is no number is put right.
        form.EditTabReception->setText(QStringLiteral("0"));
        // A page size of 0 is of no use either; the refresh puts 1000 back into the field.
        QTest::mouseClick(form.BtnRefresh, Qt::LeftButton);
        QCOMPARE(form.EditTabReception->text(), QStringLiteral("1000"));
    }

    // Each row takes one right away and keeps others. 15 - 4 = 11 lacks only bit 4, the delete
    // right; 1 + 8 = 9 has neither 2 nor 4 and so lacks the write right. Cell 45 holds the rights
    // for requests, 44 those for maintenance, and the hand-over is judged by the latter.
    void rightsRefuseEachCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("bits");
        QTest::newRow("new needs the request write right") << "BtnAppend" << 45 << 1 + 8;
        QTest::newRow("delete needs the request delete right") << "BtnDelete" << 45 << 15 - 4;
        QTest::newRow("hand-over needs the maintenance write right") << "BtnToMaintenance" << 44 << 1 + 8;
    }
    void rightsRefuseEachCommand()
    {
        QFETCH(QString, button);
        QFETCH(int, cell);
        QFETCH(int, bits);
        QVERIFY(Db().Exec("INSERT INTO RECEPT (IINDEX, INSTALLCODE, CUSTOMERCODE, MAINTENANCECODE, ITEMCODE, STATUS, "
                          "JOBTITLE) VALUES (1, 'I2', 'C2', '', 'EQ2', 0, 'Leak')"));
        TFormReception::ShowReception(QString(), QString(), nullptr);
        // Set after the window is open, so the refusal has to come from a check made at the time
        // of the click.
        My->curAuthorize[size_t(cell)] = bits;
        bool opened = false;
        TFormReception::OpenMaintenanceHook = [&opened](const THandOver&, QWidget*) { opened = true; };
        TModalAnswerer dialog(QStringLiteral("FormAddReception"));
        // Emptied so that the size checked at the end counts only what this click brings up.
        m_messages->texts.clear();
        // If the deletion got past the check and asked its question, this Yes would let it go on,
        // and the missing row would show in the count below.
        m_messages->Answer(QMessageBox::Yes);
        // The button is found by its object name, which must match the text in the data row.
        QTest::mouseClick(FormReception->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(dialog.Shown(), 0);
        QVERIFY(!opened);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 1);
        QCOMPARE(m_messages->texts.size(), 1);   // the refusal
    }

    void dialogEmergencyDrive()
    {
        // Shown without being modal, so the test can work on its fields directly and needs no
        // answerer.
        TFormAddReception d;
        // Starts the dialog on a new request: not in edit mode and with no index.
        d.Load(false, -1);
        d.show();
        QTest::mouseClick(d.ChkEmergencyRecept, Qt::LeftButton);
        QVERIFY(!d.EditInstallCode->text().isEmpty());   // the next installation code
        // The phone field can be typed into only while the customer is being entered as an
        // emergency; after the save it is locked again.
        QVERIFY(!d.EditcTel->isReadOnly());
        QTest::keyClicks(d.EditCustomer, QStringLiteral("Zeta Farm"));
        QTest::keyClicks(d.EditcName, QStringLiteral("Oh"));
        QTest::keyClicks(d.EditEquipment, QStringLiteral("Milker 3"));
        QTest::keyClicks(d.EditJobTitle, QStringLiteral("Emergency"));
        QTest::mouseClick(d.BtnApply, Qt::LeftButton);
        // A refusal by the dialog would appear as a message box, so the recorded texts are printed
        // when there are any.
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join("\n")));
        // After the first Apply the dialog holds a stored request and has gone over to edit mode.
        // That is what makes the second Apply an update and not another row.
        QVERIFY(d.isEditMode);
        QVERIFY(d.BtnNew->isEnabled());
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT R JOIN CUSTOMER C ON C.CODE = R.CUSTOMERCODE WHERE C.NAME = 'Zeta Farm' "
                       "AND R.JOBTITLE = 'Emergency'"),
                 1);
        QVERIFY(d.EditcTel->isReadOnly());   // a registered installation now
        // Apply again updates the same request.
        QTest::keyClicks(d.EditJobTitle, QStringLiteral("!"));
        // The typed "!" is added to the end of the subject, so one row reading "Emergency!" proves
        // that the existing request was changed.
        QTest::mouseClick(d.BtnApply, Qt::LeftButton);
        QCOMPARE(Count("SELECT COUNT(*) FROM RECEPT"), 1);
        QCOMPARE(Text("SELECT JOBTITLE FROM RECEPT"), QStringLiteral("Emergency!"));
        d.close();
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstReception)
#include "tst_reception.moc"
