/*
 * Checks how deleted customers, equipment and items are listed, restored and purged, by comparing
 * database rows before and after. Each test seeds rows through TWorkSeed, sets STATUS to 0 with
 * plain SQL to mark them deleted, and then clicks the form's buttons or calls PurgeDeleted
 * directly. The outcome is read back with Count and from the form's grid. The tests share the
 * global FormUndelete, the static ConfirmPassword hook and My->isAdminUser, so init and cleanup
 * set these around every test.
 */
#include "MasterFixture.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/UndeleteData.h"
#include "masterdata/UnitUndelete.h"
#include "platform/StringGrid.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The deleted-records dialog: its lists, the restore and the administrator's
// permanent deletion of a record with everything under its code.
class TstUndelete : public QObject, protected TMasterFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsShowDeletedRowsOfTheKind_data();
    void listsShowDeletedRowsOfTheKind();
    void restoreCurrentOrMarkedRows();
    void purgeCustomerWithEverythingUnderIt();
    void purgeRefusedWithoutPasswordOrAdmin();
    void purgeItemKeepsPartsListOfOthers();

private:
    void SeedCustomerWithHistory(const QString& code);
};

void TstUndelete::init()
{
    // The environment is started first and the flag set after it, as PurgeDeleted refuses to run
    // while isAdminUser is false.
    StartEnv(QStringLiteral("admin"));
    My->isAdminUser = true;
}

void TstUndelete::cleanup()
{
    // The hook is static and may hold a lambda that refers to a local of the test just finished,
    // so it must not live on into the next test.
    TFormUndelete::ConfirmPassword = nullptr;
    delete FormUndelete;
    StopEnv();
}

// Builds a deleted customer whose dependent rows hang on it in different ways: by its code,
// through another row's index, or only seemingly, because another kind of record uses the same
// text. The purge tests rely on the exact indexes used here.
void TstUndelete::SeedCustomerWithHistory(const QString& code)
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer(code, "Old test customer"));
    QVERIFY(s.Item("EQ", "Equipment", "Big", 50));
    QVERIFY(s.Install("I-" + code, code, "EQ", 1));
    QVERIFY(s.Commit());
    const TParams p = {{":C", code}};
    // STATUS 0 puts the customer in the deleted list. PurgeDeleted refuses a customer that is
    // still active.
    Sql("UPDATE CUSTOMER SET STATUS = 0 WHERE CODE = :C", p);
    Sql("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME) VALUES (5, :C, 'Kim')", p);
    Sql("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, TAXNAME) "
        "VALUES (1, 102, 'I1', :C, 100, 10, 'VAT')", p);
    // This row names no customer. It belongs to one only through ACCIINDEX 1, the account inserted
    // above, so a purge has to find it before that link is lost.
    Sql("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (1, 1, 50, 5)");
    Sql("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (1, 'CUSTOMER', :C)", p);
    // The picture's CODE is the staff row's IINDEX 5 written as text, not the customer code.
    Sql("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (2, 'CUSTOMERSTAFF', '5')");
    // Same code but another OBJTABLE: a purge that matched on CODE alone would wrongly take this
    // row too.
    Sql("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (3, 'ITEM', :C)", p);
    // Both values below carry the customer's code as WORKCODE, and only the WORKTYPE of their
    // definition tells them apart. Value 1 points to definition 1 with WORKTYPE 0 and goes with
    // the customer; value 2 points to definition 2 with WORKTYPE 1 and stays.
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT) VALUES (1, 0, 'Size')");
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT) VALUES (2, 1, 'Color')");
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (1, 1, :C, 'L')", p);
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (2, 2, :C, 'Red')", p);
}

// Qt Test runs the test of the same name once per row: the kind to open and the one code its list
// must show.
void TstUndelete::listsShowDeletedRowsOfTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::newRow("customers") << 0 << "CD";
    QTest::newRow("equipment") << 1 << "ED";
    QTest::newRow("items") << 2 << "MD";
}

void TstUndelete::listsShowDeletedRowsOfTheKind()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("CA", "Active"));
    QVERIFY(s.Customer("CD", "Deleted"));
    QVERIFY(s.Item("EA", "Active eq", "X", 50));
    // Equipment and items share the ITEM table. ED and MD differ only in code, name and the last
    // argument, 50 against 0, so with kind 1 the list must drop EA as active and MD as the other
    // kind.
    QVERIFY(s.Item("ED", "Deleted eq", "X", 50));
    QVERIFY(s.Item("MA", "Active item", "X", 0));
    QVERIFY(s.Item("MD", "Deleted item", "X", 0));
    QVERIFY(s.Commit());
    Sql("UPDATE CUSTOMER SET STATUS = 0 WHERE CODE = 'CD'");
    Sql("UPDATE ITEM SET STATUS = 0 WHERE CODE IN ('ED', 'MD')");
    FormUndelete = new TFormUndelete;
    FormUndelete->OpenKind(kind);
    TStringGrid* g = FormUndelete->GridWork;
    QCOMPARE(TMyGrid::GridHasRowData(g), 1);
    QCOMPARE(g->Cells(FormUndelete->Col_Code, 1).trimmed(), code);
    QVERIFY(FormUndelete->BtnPermanently->isEnabled());
    // No row marked: the current row comes back and leaves the list.
    g->SetRow(1);
    FormUndelete->BtnUndelete->click();
    QVERIFY(FormUndelete->Changed);
    QCOMPARE(TMyGrid::GridHasRowData(g), 0);
    // Kinds 1 and 2 are both looked up in ITEM, only kind 0 in CUSTOMER.
    QCOMPARE(Count(kind == 0 ? "CUSTOMER" : "ITEM", "STATUS = 0 AND CODE = '" + code + "'"), 0);
}

void TstUndelete::restoreCurrentOrMarkedRows()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    for (const char* c : {"C1", "C2", "C3"}) QVERIFY(s.Customer(c, c));
    QVERIFY(s.Commit());
    // Code '0' is the own company and keeps its status, so C1, C2 and C3 are the only deleted
    // customers and the counts below hold.
    Sql("UPDATE CUSTOMER SET STATUS = 0 WHERE CODE <> '0'");
    FormUndelete = new TFormUndelete;
    FormUndelete->OpenKind(0);
    TStringGrid* g = FormUndelete->GridWork;
    g->SetCells(FormUndelete->Col_Select, 1, "V");
    g->SetCells(FormUndelete->Col_Select, 3, "V");
    // The current row is deliberately one without a mark. Marks take precedence: rows 1 and 3 come
    // back, while C2 under the cursor stays deleted and moves up to row 1.
    g->SetRow(2);
    FormUndelete->BtnUndelete->click();
    QCOMPARE(Count("CUSTOMER", "STATUS = 1 AND CODE IN ('C1', 'C3')"), 2);
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 1);
    QCOMPARE(TMyGrid::GridHasRowData(g), 1);
    QCOMPARE(g->Cells(FormUndelete->Col_Code, 1).trimmed(), QStringLiteral("C2"));
}

void TstUndelete::purgeCustomerWithEverythingUnderIt()
{
    SeedCustomerWithHistory("OLDTEST");
    FormUndelete = new TFormUndelete;
    FormUndelete->OpenKind(0);
    int asked = 0;
    // Stands in for the password prompt and counts its calls, so the test can show that it is
    // asked exactly once for a purge.
    TFormUndelete::ConfirmPassword = [&asked] {
        ++asked;
        return true;
    };
    FormUndelete->GridWork->SetRow(1);
    {
        TMessageRecorder messages;
        messages.Answer(QMessageBox::Yes);
        FormUndelete->BtnPermanently->click();
        QCOMPARE(messages.texts.size(), 1);
    }
    QCOMPARE(asked, 1);
    QCOMPARE(Count("CUSTOMER", "CODE = 'OLDTEST'"), 0);
    // The tables counted without a condition hold nothing but this customer's seeded rows, so zero
    // means that all of them went.
    QCOMPARE(Count("INSTALLINF"), 0);
    QCOMPARE(Count("ACCOUNT"), 0);
    QCOMPARE(Count("DEPOSIT"), 0);
    QCOMPARE(Count("CUSTOMERSTAFF"), 0);
    QCOMPARE(Count("PICTURE", "OBJTABLE IN ('CUSTOMER', 'CUSTOMERSTAFF')"), 0);
    QCOMPARE(Count("ITEMVALUE", "ITEMINDEX = 1"), 0);
    // An item's values and pictures under the same text stay: they are another record's.
    QCOMPARE(Count("PICTURE", "OBJTABLE = 'ITEM'"), 1);
    QCOMPARE(Count("ITEMVALUE", "ITEMINDEX = 2"), 1);
    QCOMPARE(TMyGrid::GridHasRowData(FormUndelete->GridWork), 0);
    // A later customer under the same code starts clean.
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    // Pictures are tied to a customer by code text alone, so any row left behind would show up on
    // the new customer.
    QVERIFY(s.Customer("OLDTEST", "New one"));
    QVERIFY(s.Commit());
    QCOMPARE(Count("PICTURE", "OBJTABLE = 'CUSTOMER' AND CODE = 'OLDTEST'"), 0);
}

void TstUndelete::purgeRefusedWithoutPasswordOrAdmin()
{
    SeedCustomerWithHistory("OLDTEST");
    FormUndelete = new TFormUndelete;
    FormUndelete->OpenKind(0);
    FormUndelete->GridWork->SetRow(1);
    TFormUndelete::ConfirmPassword = [] { return false; };
    {
        TMessageRecorder messages;
        messages.Answer(QMessageBox::Yes);
        // The handler is called directly, so the refusal has to come from the password answer and
        // not from the state of the button.
        FormUndelete->BtnPermanentlyClick();
    }
    QCOMPARE(Count("CUSTOMER", "CODE = 'OLDTEST'"), 1);
    QCOMPARE(Count("INSTALLINF"), 1);
    QCOMPARE(Count("PICTURE"), 3);
    // Not the administrator: the routine refuses as well as the button.
    My->isAdminUser = false;
    QString e;
    QVERIFY(!PurgeDeleted(0, {"OLDTEST"}, &e));
    QCOMPARE(Count("CUSTOMER", "CODE = 'OLDTEST'"), 1);
    // The right is given back so that the refusals below are caused by the codes in the list and
    // not by the missing flag.
    My->isAdminUser = true;
    // The own company and an active customer are never purged; the whole run stays undone.
    QVERIFY(!PurgeDeleted(0, {"OLDTEST", "0"}, &e));
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("ACTIVE", "Active"));
    QVERIFY(s.Commit());
    // OLDTEST could be purged on its own and stands first, so its customer, account and deposit
    // rows still being there shows that one refused code undoes the whole call.
    QVERIFY(!PurgeDeleted(0, {"OLDTEST", "ACTIVE"}, &e));
    QVERIFY(e.contains("Fail delete!!!"));
    QCOMPARE(Count("CUSTOMER", "CODE = 'OLDTEST'"), 1);
    QCOMPARE(Count("ACCOUNT"), 1);
    QCOMPARE(Count("DEPOSIT"), 1);
}

void TstUndelete::purgeItemKeepsPartsListOfOthers()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Item("M1", "Module", "P", 0));
    QVERIFY(s.Commit());
    Sql("UPDATE ITEM SET STATUS = 0 WHERE CODE = 'M1'");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(1, 0, '0', '0', 'M1', 3, 'EA')");
    // M1 is only a component here; the row belongs to the parts list of X. Purging M1 removes its
    // stock but must leave this row.
    Sql("INSERT INTO PARTLIST (IINDEX, PARENTCODE, COMPONENTCODE, UNIT) VALUES (1, 'X', 'M1', 'EA')");
    QString e;
    QVERIFY2(PurgeDeleted(2, {"M1"}, &e), qPrintable(e));
    QCOMPARE(Count("ITEM"), 0);
    QCOMPARE(Count("STOCK"), 0);
    QCOMPARE(Count("PARTLIST"), 1);
}

// The Q_OBJECT class is defined in this .cpp file, so the moc output has to be included after it
// for the program to link.
QTEST_MAIN(TstUndelete)
#include "tst_undelete.moc"
