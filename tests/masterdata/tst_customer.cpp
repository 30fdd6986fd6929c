/*
 * Tests how customers, vendors and their contacts are stored, copied, checked and removed,
 * together with the pictures and extra values attached to them. The first tests call the save,
 * load and delete routines directly and read the tables back. The later ones run the editor
 * window, either through the global FormCustomer or through EditCustomer(), which blocks until the
 * window closes. Modal windows and message boxes are answered by helpers that must be set up
 * before the call that opens them. Windows left in the globals are deleted before the environment
 * is stopped.
 */
#include "support/ModalAnswer.h"
#include "MasterFixture.h"
#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/MasterEditors.h"
#include "masterdata/UnitCustomer.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The customer editor: its saves on the program's schema and one drive of
// the window as a user does it.
class TstCustomer : public QObject, protected TMasterFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRowsOfEachKind_data();
    void newRowsOfEachKind();
    void refusedCodesWriteNothing_data();
    void refusedCodesWriteNothing();
    void softDeletedRowBroughtBack();
    void contactsFoundAgainInsteadOfDoubled();
    void contactsOnlyOfStoredCustomers();
    void removedContactTakesItsPicture();
    void copyUnderNewCode();
    void newCustomerWithTwoContactsFromAWorkWindow();
    void workWindowTellsTheKind();
    void codeChecksOfTheKind_data();
    void codeChecksOfTheKind();
    // Qt Test finds the data of a test by its name with "_data" added, so the two need not stand
    // together.
    void recordLinks_data();
    void nameInUseToldAndNoRawTexts_data();
    void nameInUseToldAndNoRawTexts();
    void recordLinks();

private:
    // Gives a small filled picture, enough for an image control to count as having one.
    static QPixmap Picture(Qt::GlobalColor color)
    {
        QPixmap p(8, 8);
        p.fill(color);
        return p;
    }


};

// The extra field "Region" with index 1 gives the grid of extra values its row 0. Tests write a
// value into that row, and copyUnderNewCode() refers to the index directly.
void TstCustomer::init()
{
    StartEnv();
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT, PRINTNAME) VALUES (1, 0, 'Region', 'REGION')");
}

// Runs after every test, also after a failed one. Tests that opened no window leave null pointers,
// and deleting those does nothing. The windows go while the environment they use still exists.
void TstCustomer::cleanup()
{
    delete FormGetCode;
    FormGetCode = nullptr;
    delete FormCustomer;
    StopEnv();
}

// "typed" is what the user enters and "stored" the code expected in the table. New rows get 102 as
// customer and 101 as vendor. The last row saves the existing own company as if it were a vendor:
// its kind 30 must survive, because the kind is set for new rows only.
void TstCustomer::newRowsOfEachKind_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isCustomer");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("compType");
    QTest::newRow("customer, lower-case code") << " c-new " << true << true << "C-NEW" << 102;
    QTest::newRow("maintenance vendor") << "v-9" << false << true << "V-9" << 101;
    QTest::newRow("own company keeps its kind") << "0" << false << false << "0" << 30;
}

// Saves one record with a picture and an extra value in a single call. The code is trimmed and put
// in capitals first, so " c-new " becomes "C-NEW", and the attached rows must use that form too or
// they would not be found again.
void TstCustomer::newRowsOfEachKind()
{
    QFETCH(QString, typed);
    QFETCH(bool, isCustomer);
    QFETCH(bool, newRow);
    QFETCH(QString, stored);
    QFETCH(int, compType);
    TStringGrid grid;
    // Builds the rows of the extra fields; the value typed into column 3 below needs its row to
    // exist.
    QVERIFY(My->DrawGridMoreItem(&grid, 0, QString()));
    grid.SetCells(3, 0, "North");
    TImage picture;
    // -1 marks a picture that has no row in the PICTURE table yet.
    picture.SetTag(-1);
    picture.SetPicture(Picture(Qt::red));
    TCustomerSave in;
    in.rec.code = typed;
    in.rec.name = "Name of " + stored;
    in.rec.memo = "한글 메모";
    in.isCustomer = isCustomer;
    in.newRow = newRow;
    in.picture = &picture;
    in.gridMore = &grid;
    TEditorFail fail = TEditorFail::None;
    QString e;
    QVERIFY2(SaveCustomer(in, &fail, &e), qPrintable(e));
    // The save writes the cleaned code back into the caller's record, so the caller can go on with
    // the code that was stored.
    QCOMPARE(in.rec.code, stored);
    const TParams code = {{":C", stored}};
    QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = :C", code).toInt(), compType);
    QCOMPARE(Value("SELECT STATUS FROM CUSTOMER WHERE CODE = :C", code).toInt(), 1);
    QCOMPARE(Value("SELECT WRITER FROM CUSTOMER WHERE CODE = :C", code).toString(), QStringLiteral("tester"));
    // The picture and the extra value are keyed by the same upper-cased code.
    QCOMPARE(Count("PICTURE", "OBJTABLE = 'CUSTOMER' AND CODE = :C", code), 1);
    // After the save the tag is the index of the stored picture, which replaces the -1 from above.
    QCOMPARE(picture.Tag(), Value("SELECT IINDEX FROM PICTURE WHERE CODE = :C", code).toInt());
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = :C AND ITEMVALUE = 'North'", code), 1);
    TCustomerRecord back;
    bool found = false;
    QVERIFY(LoadCustomer(stored, back, found, &e));
    QVERIFY(found);
    // Korean text checks that characters outside ASCII come back unchanged.
    QCOMPARE(back.memo, QStringLiteral("한글 메모"));
}

// "c-old" differs from the stored "C-OLD" just in its letters' case. It must count as a duplicate,
// so the comparison has to come after the code is put in capitals.
void TstCustomer::refusedCodesWriteNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fail");
    QTest::newRow("blank code") << "   " << int(TEditorFail::BlankCode);
    QTest::newRow("stored code as a new row") << "c-old" << int(TEditorFail::DuplicateCode);
}

// A refused save must leave no trace: no customer, picture or extra value, and no change in the
// controls that were passed in. It also has to give the reason as a TEditorFail value.
void TstCustomer::refusedCodesWriteNothing()
{
    QFETCH(QString, code);
    QFETCH(int, fail);
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C-OLD', 102, 'Old name', 1, 'other')");
    // Compared with the count afterwards instead of a fixed number, since the table already holds
    // rows such as the own company.
    const int customers = Count("CUSTOMER");
    TStringGrid grid;
    QVERIFY(My->DrawGridMoreItem(&grid, 0, QString()));
    grid.SetCells(3, 0, "South");
    TImage picture;
    picture.SetTag(-1);
    picture.SetPicture(Picture(Qt::blue));
    TCustomerSave in;
    in.rec.code = code;
    in.rec.name = "New name";
    in.newRow = true;
    in.picture = &picture;
    in.gridMore = &grid;
    TEditorFail why = TEditorFail::None;
    // The error text is optional; a null pointer must be accepted even when the save fails.
    QVERIFY(!SaveCustomer(in, &why, nullptr));
    QCOMPARE(int(why), fail);
    QCOMPARE(Count("CUSTOMER"), customers);
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C-OLD'").toString(), QStringLiteral("Old name"));
    QCOMPARE(Count("PICTURE"), 0);
    QCOMPARE(Count("ITEMVALUE"), 0);
    // Nothing the save took is kept by the caller's controls.
    QCOMPARE(picture.Tag(), -1);
    // Column 0 of the grid holds the index of the stored value, and -1 means none. Like the
    // picture's tag, it must not keep an index from a save that did not take place.
    QCOMPARE(grid.Cells(0, 0), QStringLiteral("-1"));
}

// A removed customer keeps its row with STATUS 0, and LoadCustomer() still finds it. Saving it
// sets the status to 1 again, although the record passed in still carries the 0 it was loaded
// with.
void TstCustomer::softDeletedRowBroughtBack()
{
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C-DEL', 102, 'Gone', 0, 'other')");
    TCustomerRecord rec;
    bool found = false;
    QVERIFY(LoadCustomer("C-DEL", rec, found, nullptr));
    QVERIFY(found);
    QCOMPARE(rec.status, 0);
    TCustomerSave in;
    in.rec = rec;
    in.rec.name = "Back";
    in.newRow = false;
    QString e;
    QVERIFY2(SaveCustomer(in, nullptr, &e), qPrintable(e));
    QCOMPARE(Value("SELECT STATUS FROM CUSTOMER WHERE CODE = 'C-DEL'").toInt(), 1);
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C-DEL'").toString(), QStringLiteral("Back"));
}

// A contact is recognised by customer, name and department together. Saving the same three again
// updates the stored row, and a difference in one of them makes a new contact. The second argument
// of SaveStaff() changes this: true means that the shown contact itself is to be altered.
void TstCustomer::contactsFoundAgainInsteadOfDoubled()
{
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C1', 102, 'One', 1, 'x')");
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C2', 102, 'Two', 1, 'x')");
    QString e;
    TStaffRecord kim;
    // Typed in small letters although the customer is stored as "C1"; the contact must still find
    // its customer.
    kim.customerCode = "c1";
    kim.name = "Kim";
    kim.partName = "Sales";
    kim.phone = "1";
    QVERIFY2(SaveStaff(kim, false, nullptr, nullptr, &e), qPrintable(e));
    TStaffRecord again = kim;
    // Without an index the save has to find the contact by its content. It must come back with the
    // index of the first save and the new phone number.
    again.iIndex = -1;
    again.phone = "2";
    QVERIFY2(SaveStaff(again, false, nullptr, nullptr, &e), qPrintable(e));
    QCOMPARE(again.iIndex, kim.iIndex);
    QCOMPARE(Count("CUSTOMERSTAFF"), 1);
    QCOMPARE(Value("SELECT PHONE FROM CUSTOMERSTAFF").toString(), QStringLiteral("2"));

    TStaffRecord otherPart = kim;
    otherPart.iIndex = -1;
    otherPart.partName = "Service";
    QVERIFY(SaveStaff(otherPart, false, nullptr, nullptr, &e));
    QVERIFY(otherPart.iIndex != kim.iIndex);
    // The same person at another customer is another contact.
    TStaffRecord elsewhere = kim;
    elsewhere.iIndex = -1;
    elsewhere.customerCode = "C2";
    QVERIFY(SaveStaff(elsewhere, false, nullptr, nullptr, &e));
    // Kim in Sales, Kim in Service and Kim at C2; the repeated save added nothing.
    QCOMPARE(Count("CUSTOMERSTAFF"), 3);

    // "Change" ticked renames the shown contact instead of adding one.
    TStaffRecord renamed = kim;
    renamed.name = "Lee";
    QVERIFY(SaveStaff(renamed, true, nullptr, nullptr, &e));
    QCOMPARE(renamed.iIndex, kim.iIndex);
    QCOMPARE(Count("CUSTOMERSTAFF"), 3);
    QCOMPARE(Value("SELECT NAME FROM CUSTOMERSTAFF WHERE IINDEX = :K", {{":K", kim.iIndex}}).toString(),
             QStringLiteral("Lee"));
    // ... but never takes over another customer's contact.
    TStaffRecord foreign = elsewhere;
    // The record carries the index of a contact at C2 but names C1 as its customer. The index is
    // therefore not followed: a new contact is made for C1, and the row at C2 stays as it was.
    foreign.customerCode = "C1";
    foreign.name = "Park";
    QVERIFY(SaveStaff(foreign, true, nullptr, nullptr, &e));
    QVERIFY(foreign.iIndex != elsewhere.iIndex);
    QCOMPARE(Value("SELECT CUSTOMERCODE FROM CUSTOMERSTAFF WHERE IINDEX = :K", {{":K", elsewhere.iIndex}}).toString(),
             QStringLiteral("C2"));

    // Listed oldest first, every time.
    QSqlQuery q;
    QVERIFY(SelectStaff(q, "C1", &e));
    QList<int> keys;
    while (q.next()) keys << q.value(0).toInt();
    // The renamed contact keeps its place because the order follows the index and not the name.
    // The contact at C2 is not part of the list.
    QCOMPARE(keys, (QList<int>{kim.iIndex, otherPart.iIndex, foreign.iIndex}));
}

// A contact needs a stored customer. An unknown code and an empty one are both refused as
// NotStored, and no row is written.
void TstCustomer::contactsOnlyOfStoredCustomers()
{
    TStaffRecord rec;
    rec.customerCode = "NOBODY";
    rec.name = "Kim";
    TEditorFail fail = TEditorFail::None;
    QVERIFY(!SaveStaff(rec, false, nullptr, &fail, nullptr));
    QCOMPARE(fail, TEditorFail::NotStored);
    rec.customerCode = "";
    QVERIFY(!SaveStaff(rec, false, nullptr, &fail, nullptr));
    QCOMPARE(fail, TEditorFail::NotStored);
    QCOMPARE(Count("CUSTOMERSTAFF"), 0);
}

// Contacts are numbered, and their pictures are keyed by that number written as text. A picture
// left behind would therefore turn up at whichever contact gets the number next.
void TstCustomer::removedContactTakesItsPicture()
{
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C1', 102, 'One', 1, 'x')");
    TImage picture;
    picture.SetTag(-1);
    picture.SetPicture(Picture(Qt::green));
    TStaffRecord rec;
    rec.customerCode = "C1";
    rec.name = "Kim";
    QString e;
    QVERIFY2(SaveStaff(rec, false, &picture, nullptr, &e), qPrintable(e));
    QCOMPARE(Count("PICTURE", "OBJTABLE = 'CUSTOMERSTAFF' AND CODE = :C", {{":C", QString::number(rec.iIndex)}}), 1);
    // A contact of another customer is not removed through this one.
    QVERIFY(DeleteStaff("C2", rec.iIndex, &e));
    QCOMPARE(Count("CUSTOMERSTAFF"), 1);
    QVERIFY(DeleteStaff("C1", -1, &e));
    QCOMPARE(Count("CUSTOMERSTAFF"), 1);
    QVERIFY2(DeleteStaff("C1", rec.iIndex, &e), qPrintable(e));
    QCOMPARE(Count("CUSTOMERSTAFF"), 0);
    // The next contact may take the same index: it must not find this picture.
    QCOMPARE(Count("PICTURE"), 0);
}

// asCopy() opens the source as a new customer: its fields, picture and extra values are taken over
// under the next free code, while its contacts are left out. The source must come through the save
// unchanged.
void TstCustomer::copyUnderNewCode()
{
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, GROUP1, NAME, PHONE, STATUS, WRITER) "
        "VALUES ('SRC', 102, 'Seoul', 'Source Co', '02-1', 1, 'x')");
    Sql("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME) VALUES (1, 'SRC', 'Kim')");
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (1, 1, 'SRC', 'East')");
    {
        TImage picture;
        picture.SetTag(-1);
        picture.SetPicture(Picture(Qt::yellow));
        // The picture is stored in a transaction of its own, and the block ends it before the
        // window starts to save.
        TDatabase::TTransaction tx(Db());
        QVERIFY(DM->SaveBasicImage(&picture, "CUSTOMER", "SRC"));
        QVERIFY(tx.Commit());
    }
    TMessageRecorder messages;
    FormCustomer = new TFormCustomer;
    FormCustomer->asCopy("SRC");
    QVERIFY(QTest::qWaitForWindowExposed(FormCustomer));
    QCOMPARE(FormCustomer->InputType, 100);
    // "SRC" does not have the form of a numbered customer code, so counting begins at C00001.
    QCOMPARE(FormCustomer->EditCode->text(), QStringLiteral("C00001"));
    QCOMPARE(FormCustomer->EditName->text(), QStringLiteral("Source Co"));
    QCOMPARE(FormCustomer->EditGroup1->currentText(), QStringLiteral("Seoul"));
    QVERIFY(FormCustomer->ImageCustomer->HasGraphic());
    // The picture is shown, but without the index of the source's row. With that index the save
    // would work on the picture of "SRC" instead of making a second one.
    QCOMPARE(FormCustomer->ImageCustomer->Tag(), -1);
    QCOMPARE(FormCustomer->GridMore->Cells(3, 0), QStringLiteral("East"));
    FormCustomer->EditName->setText("Copy Co");
    QTest::mouseClick(FormCustomer->BtnSave, Qt::LeftButton);
    // The save must pass without a message; if there was one, its text appears in the test output.
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));

    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C00001'").toString(), QStringLiteral("Copy Co"));
    QCOMPARE(Value("SELECT PHONE FROM CUSTOMER WHERE CODE = 'C00001'").toString(), QStringLiteral("02-1"));
    QCOMPARE(Count("PICTURE", "OBJTABLE = 'CUSTOMER' AND CODE = 'C00001'"), 1);
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'C00001' AND ITEMVALUE = 'East'"), 1);
    QCOMPARE(Count("CUSTOMERSTAFF", "CUSTOMERCODE = 'C00001'"), 0);
    // The source keeps its own row, contact, picture and value.
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'SRC'").toString(), QStringLiteral("Source Co"));
    QCOMPARE(Count("CUSTOMERSTAFF", "CUSTOMERCODE = 'SRC'"), 1);
    QCOMPARE(Count("PICTURE", "CODE = 'SRC'"), 1);
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'SRC' AND ITEMVALUE = 'East'"), 1);
    // Once stored, the window goes on as an editor of the new customer, so a further save updates
    // the row.
    QVERIFY(FormCustomer->isbeEditMode);
}

// The full way a work window takes: open the editor without a code, enter the customer, save, add
// contacts, close, and receive the stored code and name. Afterwards the customer must also be
// found by the general look-up window.
void TstCustomer::newCustomerWithTwoContactsFromAWorkWindow()
{
    TMessageRecorder messages;
    messages.Answer(QMessageBox::Ok);
    // EditCustomer() below blocks while its window is open, so the steps to carry out are handed
    // over first.
    TModalAnswerer editor(QStringLiteral("FormCustomer"));
    bool driven = false;
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormCustomer*>(w);
        // Held for the whole answer, because a failed check leaves the lambda early, before the
        // click on BtnClose at its end is reached.
        TCloser closer{w};
        // A new customer opens under the next code of the customer rule.
        QCOMPARE(form->EditCode->text(), QStringLiteral("C00001"));
        QVERIFY(!form->isbeEditMode);
        QVERIFY(form->BtnChkDuplicate->isEnabled());
        QTest::keyClicks(form->EditName, "Hanbit Medical");
        QTest::keyClicks(form->EditPhone, "02-555");
        // A contact before the customer is stored is refused.
        form->PageControl1->setCurrentWidget(form->TabSheetStaff);
        QVERIFY(!form->BtnSave->isVisible());
        QTest::keyClicks(form->EditStaffName, "Early");
        QTest::mouseClick(form->BtnAppend, Qt::LeftButton);
        // Contacts are tied to a customer code, and C00001 is so far only a proposal in the box.
        // The refusal is confirmed at the end by the NeedSave message.
        QCOMPARE(Count("CUSTOMERSTAFF"), 0);
        form->PageControl1->setCurrentWidget(form->TabSheetCustomer);
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QVERIFY(form->isbeEditMode);
        // The code is the key of the contacts, pictures and values, so it can no longer be edited
        // once the customer is stored.
        QVERIFY(form->EditCode->isReadOnly());
        QCOMPARE(form->PanelTop->Caption(), QStringLiteral("C00001 - Hanbit Medical"));

        form->PageControl1->setCurrentWidget(form->TabSheetStaff);
        // Clears the way for a new contact; without it the boxes would still hold the one entered
        // before.
        QTest::mouseClick(form->BtnNewStaff, Qt::LeftButton);
        QTest::keyClicks(form->EditStaffName, "Kim");
        QTest::keyClicks(form->EditStaffPartName, "Purchasing");
        QTest::mouseClick(form->BtnAppend, Qt::LeftButton);
        QTest::mouseClick(form->BtnNewStaff, Qt::LeftButton);
        QTest::keyClicks(form->EditStaffName, "Lee");
        QTest::keyClicks(form->EditStaffPartName, "Service");
        form->EditStaffJobPosition->setCurrentText("Manager");
        QTest::mouseClick(form->BtnAppend, Qt::LeftButton);
        QCOMPARE(TMyGrid::GridHasRowData(form->GridStaff), 2);
        QVERIFY(form->ChkStaffChange->isVisible());
        QCOMPARE(form->EditStaffName->text(), QStringLiteral("Lee"));
        // "Manager" was typed and not chosen. After the contact is stored, the position box offers
        // it for the next one.
        QCOMPARE(form->EditStaffJobPosition->findText("Manager") >= 0, true);

        // Removing asks first; No keeps the contact.
        form->GridStaff->SetRow(1);
        // Picking a contact in the list shows it.
        QCOMPARE(form->EditStaffName->text(), QStringLiteral("Kim"));
        QCOMPARE(form->EditStaffPartName->text(), QStringLiteral("Purchasing"));
        // From here on questions are answered with No, so the removal must stop and leave both
        // contacts.
        messages.Answer(QMessageBox::No);
        QTest::mouseClick(form->BtnSubtract, Qt::LeftButton);
        QCOMPARE(Count("CUSTOMERSTAFF"), 2);
        form->PageControl1->setCurrentWidget(form->TabSheetCustomer);
        // Set as the last step before closing. A failed check inside the lambda ends just the
        // lambda, and this flag tells the outer test whether it got this far.
        driven = true;
        QTest::mouseClick(form->BtnClose, Qt::LeftButton);
    });
    // The empty code asks for a new record, and true asks for a customer and not a vendor.
    const TCustomerPick pick = EditCustomer(QStringLiteral("FormInstallInf"), true, QString());
    QVERIFY(driven);
    QCOMPARE(editor.Shown(), 1);
    QVERIFY(pick.stored);
    QCOMPARE(pick.code, QStringLiteral("C00001"));
    QCOMPARE(pick.name, QStringLiteral("Hanbit Medical"));
    QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = 'C00001'").toInt(), 102);
    QCOMPARE(Count("CUSTOMERSTAFF", "CUSTOMERCODE = 'C00001'"), 2);
    QCOMPARE(Count("CUSTOMERSTAFF", "NAME = 'Lee' AND PARTNAME = 'Service' AND JOBPOSITION = 'Manager'"), 1);
    QVERIFY(messages.texts.contains(My->msgs[TSharedMsg::NeedSave]));

    // The work windows find the new customer again in their look-up of customers.
    FormGetCode = new TFormGetCode;
    QLineEdit search;
    search.setText("Hanbit");
    TModalAnswerer lookup(QStringLiteral("FormGetCode"));
    lookup.Add([&](QWidget*) {
        TStringGrid* g = FormGetCode->GridGetCode;
        // Chooses the first row below the headings, which is the expected customer as the search
        // for "Hanbit" has one match.
        g->SetRow(g->FixedRows());
        FormGetCode->BtnOk->click();
    });
    QCOMPARE(FormGetCode->GetCode1(24, &search), QStringLiteral("C00001"));
}

// The editor serves customers and vendors, and the caller decides which. A vendor is opened from
// the browser first, then a work window asks for a customer: the second opening must not inherit
// the kind of the first. The test also counts how often the browser's list is told to redraw.
void TstCustomer::workWindowTellsTheKind()
{
    TMessageRecorder messages;
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('V-1', 101, 'Fixers', 1, 'x')");
    int redrawn = 0;
    // A static callback that refers to the local counter. It is taken off again further down,
    // before the counter goes out of scope.
    TFormCustomer::ApplyChangedGrid = [&](const QString&) { ++redrawn; };
    TModalAnswerer editor(QStringLiteral("FormCustomer"));
    // The browser's last opening was a vendor; a work window asks for a customer.
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormCustomer*>(w);
        TCloser closer{w};
        QCOMPARE(form->EditName->text(), QStringLiteral("Fixers"));
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        form->close();
    });
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormCustomer*>(w);
        TCloser closer{w};
        QVERIFY(form->isCustomer);
        QCOMPARE(form->EditCode->text(), QStringLiteral("C00001"));
        form->close();
    });
    FormCustomer = new TFormCustomer;
    FormCustomer->OpenCustomer(TFormCustomer::BrowserFormName(), "V-1", false);
    FormCustomer->exec();
    // One save, one redraw. The second window is closed without saving, so the count is still 1
    // after it.
    QCOMPARE(redrawn, 1);
    QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = 'V-1'").toInt(), 101);
    const TCustomerPick pick = EditCustomer(QStringLiteral("FormWarehouse"), true, QString());
    QVERIFY(!pick.stored);
    QCOMPARE(redrawn, 1);
    TFormCustomer::ApplyChangedGrid = nullptr;
    // Without the customers' write right nothing opens.
    My->curAuthorize[11] = 1;
    const TCustomerPick refused = EditCustomer(QStringLiteral("FormWarehouse"), true, QStringLiteral("V-1"));
    QCOMPARE(editor.Shown(), 2);
    QCOMPARE(refused.code, QStringLiteral("V-1"));
}

// Customer codes begin with C and vendor codes with V in these rows. "C00009" is free, yet it is
// wrong for a vendor, because the form of the code is checked by the rule of the kind being
// edited.
void TstCustomer::codeChecksOfTheKind_data()
{
    QTest::addColumn<bool>("isCustomer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("message");
    QTest::newRow("free customer code") << true << "C00009" << int(TSharedMsg::CorrectCode);
    QTest::newRow("stored customer code") << true << "c00005" << int(TSharedMsg::DuplicateCode);
    QTest::newRow("customer code checked by the vendor rule") << false << "C00009" << int(TSharedMsg::InCorrectCode);
    QTest::newRow("free vendor code") << false << "V00009" << int(TSharedMsg::CorrectCode);
}

// Enter in the code box tells whether the code is free, taken or badly formed. It is a check and
// no more: nothing is stored until the save, which is tried for the codes found free.
void TstCustomer::codeChecksOfTheKind()
{
    QFETCH(bool, isCustomer);
    QFETCH(QString, typed);
    QFETCH(int, message);
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C00005', 102, 'Five', 1, 'x')");
    TMessageRecorder messages;
    FormCustomer = new TFormCustomer;
    FormCustomer->OpenCustomer(TFormCustomer::BrowserFormName(), QString(), isCustomer);
    FormCustomer->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormCustomer));
    // With C00005 stored the next customer code is C00006. No numbered vendor exists, so vendors
    // begin at V00001.
    QCOMPARE(FormCustomer->EditCode->text(), isCustomer ? QStringLiteral("C00006") : QStringLiteral("V00001"));
    FormCustomer->EditCode->setText(typed);
    // Enter in the code checks it.
    QTest::keyClick(FormCustomer->EditCode, Qt::Key_Return);
    QCOMPARE(messages.texts, QStringList{My->msgs[message]});
    // Only the duplicate row of the data has a customer under this code. For the others the count
    // of 0 shows that checking did not create one.
    QCOMPARE(Count("CUSTOMER", "CODE = :C", {{":C", typed.toUpper()}}), message == TSharedMsg::DuplicateCode ? 1 : 0);
    // Saved under the typed code in capitals; the window goes on with it.
    if (message == TSharedMsg::CorrectCode) {
        FormCustomer->EditName->setText("Typed");
        QTest::mouseClick(FormCustomer->BtnSave, Qt::LeftButton);
        QCOMPARE(FormCustomer->EditCode->text(), typed.toUpper());
        QVERIFY(FormCustomer->isbeEditMode);
        QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = :C", {{":C", typed}}).toInt(),
                 isCustomer ? 102 : 101);
    }
}

// A leading '@' marks a file in the test's own folder, since its full path is not known until the
// test runs. "@missing.txt" names a file that is never created.
void TstCustomer::recordLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web page") << "https://example.com/a" << true;
    QTest::newRow("plain web page") << "http://example.com" << true;
    QTest::newRow("e-mail") << "mailto:kim@example.com" << true;
    QTest::newRow("e-mail without address") << "mailto:" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("existing document") << "@note.txt" << true;
    QTest::newRow("program") << "@run.sh" << false;
    QTest::newRow("missing file") << "@missing.txt" << false;
    QTest::newRow("empty") << "" << false;
}

// A link kept in a record may open web pages, mail addresses and documents, but no scripts,
// programs or files that do not exist. Both files are made for every row, whatever link it tests.
void TstCustomer::recordLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    const QString folder = m_env->Home().Path();
    QFile note(folder + "/note.txt");
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("note");
    note.close();
    QFile program(folder + "/run.sh");
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // Gives the script the right to run, so it is a program by its permissions and not just by its
    // name.
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    // "@note.txt" becomes the folder, a slash and "note.txt". The '@' inside the mail address is
    // not at the start, so that link stays as it is.
    if (link.startsWith('@')) link = folder + "/" + link.mid(1);
    QCOMPARE(IsOpenableRecordLink(link), opens);
}

void TstCustomer::nameInUseToldAndNoRawTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Korean") << 1;
    QTest::newRow("Chinese") << 2;
    QTest::newRow("Japanese") << 3;
}

// Runs in each of the four languages. A name already in use brings up a message, and no caption
// may show an internal key, which is what appears when a text has no translation.
void TstCustomer::nameInUseToldAndNoRawTexts()
{
    QFETCH(int, language);
    // The language must be set before the shared messages are loaded and before the window is
    // created, because both take their texts from it.
    My->InitVarAsLanguage(language);
    My->LoadSharedMessages();
    My->curUserID = QStringLiteral("tester");
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C00005', 102, 'Hanbit', 1, 'x')");
    TMessageRecorder messages;
    FormCustomer = new TFormCustomer;
    // A missing text would come back as its key. The check comes first, since the comparison with
    // msgs[0] below would also succeed with the key itself.
    QVERIFY(FormCustomer->msgs[0] != QStringLiteral("isBeSameData"));
    FormCustomer->OpenCustomer(TFormCustomer::BrowserFormName(), QString(), true);
    FormCustomer->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormCustomer));
    FormCustomer->EditName->setFocus();
    QTest::keyClicks(FormCustomer->EditName, "Hanbit");
    QTest::keyClick(FormCustomer->EditName, Qt::Key_Return);
    QCOMPARE(messages.texts, QStringList{FormCustomer->msgs[0]});
    // The message informs and does not forbid: the name typed stays in the box.
    QCOMPARE(FormCustomer->EditName->text(), QStringLiteral("Hanbit"));
    // Every caption comes from the language file or a column label: no key is
    // shown ("FAX" is left out: it is the Japanese label).
    const QStringList keys = {"CUSTOMERCODE", "COMPNAME", "GROUP1", "GROUP2", "BUSINESSNO", "SUBBUSINESSNO",
                              "BUSINESSTYPE", "BUSINESSITEM", "PHONE", "MOBILE", "E_MAIL", "ADDRESS",
                              "HIPERLINK", "KEYWORD", "MEMO", "STAFFNAME", "JOBPOSITION", "PARTNAME", "CUSTOMER",
                              "CUSTOMERSTAFF", "IINDEX", "NAME"};
    // Goes through the children at every depth. Widgets that are neither label nor button leave
    // the text empty, and an empty text is not among the keys.
    for (QWidget* w : FormCustomer->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        // The comparison is exact, including case: "PHONE" counts as a key, while a caption
        // "Phone" is a proper text.
        QVERIFY2(!keys.contains(text), qPrintable(w->objectName() + ": " + text));
    }
    for (int i = 0; i < FormCustomer->PageControl1->count(); ++i)
        QVERIFY(!keys.contains(FormCustomer->PageControl1->tabText(i)));
    FormCustomer->PageControl1->setCurrentWidget(FormCustomer->TabSheetStaff);
    // Row 0 holds the column headings of the contact list.
    for (int c = 0; c < FormCustomer->GridStaff->ColCount(); ++c)
        QVERIFY2(!keys.contains(FormCustomer->GridStaff->Cells(c, 0)), qPrintable(FormCustomer->GridStaff->Cells(c, 0)));
}

// Makes the main() of this test program; the moc file below belongs to the class declared in this
// source file.
QTEST_MAIN(TstCustomer)
#include "tst_customer.moc"
