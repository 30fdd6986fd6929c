/*
 * Tests the item editor at two levels: SaveItem, LoadItem and SavePartList are called directly on
 * records and grids, and a TFormItem window is driven through its edits and buttons. After a save
 * the tests read the tables back with Value and Count, so a check rests on the stored rows and not
 * only on what the window shows. One editor handles two kinds of ITEM row, chosen by an equipment
 * flag: TYPE 50 for equipment and TYPE 0 for modules. Where the window is opened modally, the
 * answer is queued first, because the opening call returns only after the window has closed.
 */
#include "support/ModalAnswer.h"
#include "MasterFixture.h"
#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "masterdata/ItemData.h"
#include "masterdata/MasterEditors.h"
#include "masterdata/UnitItem.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The item and equipment editor: its saves on the program's schema and
// drives of the window as a user does it.
class TstItem : public QObject, protected TMasterFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test calls the slot ending in _data first and then runs the test of the same name once
    // for each row, with init and cleanup around every run. A row therefore can't count on
    // anything an earlier row stored.
    void kindsAndStatus_data();
    void kindsAndStatus();
    void refusedCodesWriteNothing_data();
    void refusedCodesWriteNothing();
    void hiddenPricesKept();
    void partsListBothDirections();
    void partsListOnlyOfStoredItems();
    void regItemHandsBackANewEquipment();
    void partsListRemovalSavedOrDiscarded();
    void copyUnderNewCode();
    void unreadableNumbersRefused_data();
    void unreadableNumbersRefused();
    void captionsOfEachMode_data();
    void captionsOfEachMode();

private:
    // Inserts the row with plain SQL instead of SaveItem, so the starting state doesn't depend on
    // the code under test. The fixed prices 100 and 200 are what later checks look for to prove
    // that a price was kept or copied.
    void Item(const QString& code, const QString& name, int type, int status = 1)
    {
        Sql("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT, PURCHASEPRICE, PRICE, STATUS) "
            "VALUES (:C, :T, :N, 'EA', 100, 200, :S)",
            {{":C", code}, {":T", type}, {":N", name}, {":S", status}});
    }

};

void TstItem::init()
{
    StartEnv();
    My->DefaultUnit = QStringLiteral("EA");
    My->DefaultCurr = QStringLiteral("KRW");
    // One extra field with index 1, which the tests fill in row 0 of the extra-field grid. The
    // ITEMVALUE row inserted in copyUnderNewCode refers to it through ITEMINDEX 1.
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT, PRINTNAME) VALUES (1, 1, 'Color', 'COLOR')");
}

// Qt Test calls this after a failed check too, so windows left open by an aborted test are also
// removed. They are deleted before StopEnv so that their destructors still run with the
// environment up.
void TstItem::cleanup()
{
    delete FormGetCode;
    FormGetCode = nullptr;
    delete FormItem;
    StopEnv();
}

void TstItem::kindsAndStatus_data()
{
    QTest::addColumn<bool>("equipment");
    QTest::addColumn<bool>("newRow");
    // -1 stands for no stored row. Any value from 0 up makes the test store AB-1 with that status
    // before saving.
    QTest::addColumn<int>("statusBefore");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("statusAfter");
    QTest::newRow("new equipment") << true << true << -1 << 50 << 1;
    QTest::newRow("new module") << false << true << -1 << 0 << 1;
    // The one row that updates instead of inserting: a save of an item with status 0 must not
    // bring it back to 1, the status new rows get.
    QTest::newRow("deleted equipment stays deleted") << true << false << 0 << 50 << 0;
}

// Saves one record, then checks it twice: column by column through SQL, and as a whole through
// LoadItem, so that a mistake made alike in writing and reading would still show in the SQL checks
// of code, type and status.
void TstItem::kindsAndStatus()
{
    QFETCH(bool, equipment);
    QFETCH(bool, newRow);
    QFETCH(int, statusBefore);
    QFETCH(int, type);
    QFETCH(int, statusAfter);
    if (statusBefore >= 0) Item("AB-1", "Old", 50, statusBefore);
    TStringGrid grid;
    QVERIFY(My->DrawGridMoreItem(&grid, 1, QString()));
    // Cells are addressed by column first, then row, so this is column 3 of the first row. Its
    // text must end up in ITEMVALUE under the item's code.
    grid.SetCells(3, 0, "Red");
    TItemSave in;
    // Typed in lower case on purpose. SaveItem has to store AB-1 and also write that form back
    // into the record it was given, and in the update case it has to find the stored AB-1.
    in.rec.code = "ab-1";
    in.rec.name = "Analyzer";
    in.rec.unit = "EA";
    in.rec.purchasePrice = TMoney::FromUnits(12345678);
    in.rec.price = TMoney::FromUnits(23456789);
    in.rec.leadTime = 3;
    in.rec.volume = 1.5;
    in.equipmentMode = equipment;
    in.newRow = newRow;
    in.gridMore = &grid;
    QString e;
    QVERIFY2(SaveItem(in, nullptr, &e), qPrintable(e));
    QCOMPARE(in.rec.code, QStringLiteral("AB-1"));
    QCOMPARE(Value("SELECT TYPE FROM ITEM WHERE CODE = 'AB-1'").toInt(), type);
    QCOMPARE(Value("SELECT STATUS FROM ITEM WHERE CODE = 'AB-1'").toInt(), statusAfter);
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'AB-1' AND ITEMVALUE = 'Red'"), 1);
    TItemRecord back;
    bool found = false;
    // The return value tells whether the read worked and found tells whether the row exists, so
    // both are checked.
    QVERIFY(LoadItem("AB-1", back, found, &e));
    QVERIFY(found);
    QCOMPARE(back.purchasePrice, TMoney::FromUnits(12345678));
    QCOMPARE(back.price, TMoney::FromUnits(23456789));
    QCOMPARE(back.leadTime, 3);
}

void TstItem::refusedCodesWriteNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fail");
    QTest::newRow("blank code") << "" << int(TEditorFail::BlankCode);
    // Lower case again: eq-old must clash with the stored EQ-OLD, so the duplicate check has to
    // compare the upper-case form.
    QTest::newRow("stored code as a new row") << "eq-old" << int(TEditorFail::DuplicateCode);
}

// A refusal must come before any write. The checks cover the item count, the old row's name and
// price, the extra values and the caller's grid.
void TstItem::refusedCodesWriteNothing()
{
    QFETCH(QString, code);
    QFETCH(int, fail);
    Item("EQ-OLD", "Old model", 50);
    TStringGrid grid;
    QVERIFY(My->DrawGridMoreItem(&grid, 1, QString()));
    grid.SetCells(3, 0, "Blue");
    TItemSave in;
    in.rec.code = code;
    in.rec.name = "New model";
    in.equipmentMode = true;
    in.newRow = true;
    in.gridMore = &grid;
    TEditorFail why = TEditorFail::None;
    QVERIFY(!SaveItem(in, &why, nullptr));
    QCOMPARE(int(why), fail);
    QCOMPARE(Count("ITEM"), 1);
    QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'EQ-OLD'").toString(), QStringLiteral("Old model"));
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'EQ-OLD'").toDouble(), 200.0);
    QCOMPARE(Count("ITEMVALUE"), 0);
    // Column 0 still reads -1, as for a value that has no stored row. A refused save must not
    // leave an index there that belongs to nothing.
    QCOMPARE(grid.Cells(0, 0), QStringLiteral("-1"));
}

void TstItem::hiddenPricesKept()
{
    Item("M-1", "Module", 0);
    // Two locations hold 3 and 4 of the same module, so the stock shown below must be their sum,
    // 7, and not the quantity of one row.
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
        "VALUES (1, 0, '0', 'L1', 'M-1', 3, 'EA')");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
        "VALUES (2, 0, '0', 'L2', 'M-1', 4, 'EA')");
    // A user without the price right sees "*" and saves the row.
    My->curAuthorize[1] = 0;
    // Collects the messages the program would show. The check at the end of the test requires that
    // none came up along the way.
    TMessageRecorder messages;
    FormItem = new TFormItem;
    FormItem->OpenItem("FormBasic", "M-1", false);
    QCOMPARE(FormItem->EditPurchasePrice->text(), QStringLiteral("*"));
    QCOMPARE(FormItem->EditSalesPrice->text(), QStringLiteral("*"));
    QVERIFY(FormItem->EditStock->isVisibleTo(FormItem));
    QCOMPARE(FormItem->EditStock->text(), My->MyFloatToStr(7, 10));
    FormItem->EditName->setText("Module renamed");
    QVERIFY(FormItem->SaveData());
    QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'M-1'").toString(), QStringLiteral("Module renamed"));
    // The edits held "*" during the save, yet the stored 100 and 200 remain: the mask must be
    // neither read as a number nor written as 0.
    QCOMPARE(Value("SELECT PURCHASEPRICE FROM ITEM WHERE CODE = 'M-1'").toDouble(), 100.0);
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'M-1'").toDouble(), 200.0);
    // A new row of such a user takes no price at all.
    FormItem->NewCode();
    // The proposed code starts at PT00001 although M-1 is already stored, so a code of another
    // form doesn't affect the numbering.
    QCOMPARE(FormItem->EditCode->text(), QStringLiteral("PT00001"));
    FormItem->EditName->setText("Fresh");
    QVERIFY(FormItem->SaveData());
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'PT00001'").toDouble(), 0.0);
    QCOMPARE(Value("SELECT TYPE FROM ITEM WHERE CODE = 'PT00001'").toInt(), 0);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
}

void TstItem::partsListBothDirections()
{
    Item("EQ1", "Equipment", 50);
    Item("EQ2", "Other equipment", 50);
    Item("M1", "Pump", 0);
    Item("M2", "Valve", 0);
    QString e;
    // Each row is index, code and quantity, with -1 for a row not stored yet. The lower-case m1
    // must be stored as M1, and the row with the blank code must be skipped without failing the
    // save.
    std::vector<TPartRow> rows = {{-1, "m1", 2}, {-1, "M2", 1}, {-1, "", 1}};
    QVERIFY2(SavePartList("EQ1", true, rows, {}, nullptr, &e), qPrintable(e));
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ1'"), 2);
    QCOMPARE(Value("SELECT QTY FROM PARTLIST WHERE PARENTCODE = 'EQ1' AND COMPONENTCODE = 'M1'").toDouble(), 2.0);
    QCOMPARE(Value("SELECT UNIT FROM PARTLIST WHERE COMPONENTCODE = 'M1'").toString(), QStringLiteral("EA"));
    // SavePartList writes the new indexes back into the caller's rows. The removal further down
    // relies on them, and the skipped row keeps its -1.
    QVERIFY(rows[0].iIndex >= 0 && rows[1].iIndex >= 0 && rows[0].iIndex != rows[1].iIndex);
    QCOMPARE(rows[2].iIndex, -1);

    // From the module's side the grid lists equipment: the module is the component.
    std::vector<TPartRow> users = {{-1, "EQ2", 1}};
    // With false the code passed in is the component and the rows name the parents, so this stores
    // EQ2 as parent of M1.
    QVERIFY(SavePartList("M1", false, users, {}, nullptr, &e));
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ2' AND COMPONENTCODE = 'M1'"), 1);
    QSqlQuery q;
    QVERIFY(SelectPartList(q, "M1", false, &e));
    QStringList parents;
    while (q.next()) parents << q.value(2).toString();
    // Both directions share one table: EQ1's link was saved from the equipment side and EQ2's from
    // the module side, and M1 lists both, in this order.
    QCOMPARE(parents, (QStringList{"EQ1", "EQ2"}));

    // A removal names only rows of this list: EQ2's row stays when EQ1 removes its index.
    std::vector<TPartRow> kept = {rows[1]};
    // The removal list holds one index of EQ1 and one of EQ2. EQ1 drops from two rows to one, as
    // the kept row already has an index and isn't inserted again, while EQ2 keeps its single row.
    QVERIFY(SavePartList("EQ1", true, kept, {QString::number(rows[0].iIndex), QString::number(users[0].iIndex)},
                         nullptr, &e));
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ1'"), 1);
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ2'"), 1);
    // An empty list saves nothing.
    std::vector<TPartRow> none;
    QVERIFY(SavePartList("EQ1", true, none, {}, nullptr, &e));
    // The two rows are the one left for EQ1 and the one for EQ2. Rows missing from the list passed
    // in aren't deleted; only the indexes in the removal list are.
    QCOMPARE(Count("PARTLIST"), 2);
}

// The owner of a parts list must exist in ITEM, even when the part itself does. The row's index
// stays -1, so the caller can't take it for a stored one.
void TstItem::partsListOnlyOfStoredItems()
{
    Item("M1", "Pump", 0);
    std::vector<TPartRow> rows = {{-1, "M1", 1}};
    TEditorFail fail = TEditorFail::None;
    QVERIFY(!SavePartList("NOT-STORED", true, rows, {}, &fail, nullptr));
    QCOMPARE(fail, TEditorFail::NotStored);
    QCOMPARE(Count("PARTLIST"), 0);
    QCOMPARE(rows[0].iIndex, -1);
}

void TstItem::regItemHandsBackANewEquipment()
{
    TMessageRecorder messages;
    TModalAnswerer editor(QStringLiteral("FormItem"));
    // This runs while RegEquipment below is still waiting on the window. A failed QVERIFY or
    // QCOMPARE returns only from the lambda, so the closer is made early: it closes the window on
    // every way out, and without that the modal call would not return.
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormItem*>(w);
        TCloser closer{w};
        QVERIFY(form->isEquipmentMode);
        QVERIFY(!form->EditStock->isVisible());
        QCOMPARE(form->EditCode->text(), QStringLiteral("EQ00001"));
        QCOMPARE(form->EditUnit->currentText(), QStringLiteral("EA"));
        QTest::keyClicks(form->EditName, "Dialysis unit");
        form->EditCategory->setCurrentText("Medical");
        // The thousands separators must be dropped on saving: "1,500,000" is checked below as
        // 1500000.
        form->EditSalesPrice->setText("1,500,000");
        QTest::mouseClick(form->BtnSaveClose, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    QString code;
    QVERIFY(RegEquipment(QStringLiteral("FormWarehouse"), code));
    QCOMPARE(editor.Shown(), 1);
    QCOMPARE(code, QStringLiteral("EQ00001"));
    QCOMPARE(Value("SELECT TYPE FROM ITEM WHERE CODE = 'EQ00001'").toInt(), 50);
    QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'EQ00001'").toString(), QStringLiteral("Dialysis unit"));
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'EQ00001'").toDouble(), 1500000.0);
    QCOMPARE(Value("SELECT STATUS FROM ITEM WHERE CODE = 'EQ00001'").toInt(), 1);

    // Closed without saving: the code shown is handed back, and it names no row.
    editor.Add([&](QWidget* w) {
        TCloser closer{w};
        QCOMPARE(static_cast<TFormItem*>(w)->EditCode->text(), QStringLiteral("EQ00002"));
    });
    code.clear();
    // The false result is what tells the caller not to use the code. The next number, EQ00002, is
    // proposed because EQ00001 is now stored.
    QVERIFY(!RegEquipment(QStringLiteral("FormWarehouse"), code));
    QCOMPARE(code, QStringLiteral("EQ00002"));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));

    // A work window's test answers the editor without a window.
    SetRegEquipmentHandler([](const QString& callForm, QString& c) {
        c = callForm + "-EQ";
        return true;
    });
    QVERIFY(RegEquipment(QStringLiteral("FormWarehouse"), code));
    QCOMPARE(code, QStringLiteral("FormWarehouse-EQ"));
    // The handler outlives the call that set it, so it is cleared here; otherwise later tests
    // would get its answer instead of the editor window.
    SetRegEquipmentHandler(nullptr);
    // Still 2 after three calls of RegEquipment, which shows that the handled call opened no
    // window.
    QCOMPARE(editor.Shown(), 2);
}

// Opens the same equipment twice. The first visit adds two modules and then drops a removal by
// closing; the second makes the removal and saves it. The table is read after each visit, once
// RegItem has returned.
void TstItem::partsListRemovalSavedOrDiscarded()
{
    Item("EQ1", "Equipment", 50);
    Item("M1", "Pump", 0);
    Item("M2", "Valve", 0);
    TMessageRecorder messages;
    TModalAnswerer editor(QStringLiteral("FormItem"));
    // Fills the fields directly in place of the look-up. The chosen code is held in LblItemCode,
    // and BtnAdd adds nothing when that label is empty.
    auto addModule = [](TFormItem* form, const QString& code, const QString& name, const QString& qty) {
        // What the look-up hands back.
        form->LblItemCode->setText(code);
        form->EditItemName->setText(name);
        form->EditPLQty->setText(qty);
        QTest::mouseClick(form->BtnAdd, Qt::LeftButton);
    };
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormItem*>(w);
        TCloser closer{w};
        form->PageControl1->setCurrentWidget(form->TabSheetItem);
        QCOMPARE(form->LblEquipmentcode->text(), QStringLiteral("EQ1"));
        QCOMPARE(TMyGrid::GridHasRowData(form->GridUseModule), 0);
        // The first module through the look-up, as a user picks it.
        TModalAnswerer lookup(QStringLiteral("FormGetCode"));
        QStringList listed;
        // A second answerer, nested in the first: the click on the search button opens the look-up
        // modally from inside the editor's own answer, so it must be queued before that click.
        lookup.Add([&](QWidget*) {
            TStringGrid* g = FormGetCode->GridGetCode;
            // Starting at FixedRows leaves out the heading rows, so listed holds only the codes
            // offered.
            for (int r = g->FixedRows(); r < g->RowCount(); ++r) listed << g->Cells(0, r);
            g->SetRow(g->FixedRows());
            FormGetCode->BtnOk->click();
        });
        form->EditItemName->setText("Pump");
        QTest::mouseClick(form->BtnSearchEquipment, Qt::LeftButton);
        // The name typed before the search narrows the list: M2, named Valve, isn't offered.
        QCOMPARE(listed, QStringList{"M1"});
        QCOMPARE(form->LblItemCode->text(), QStringLiteral("M1"));
        QCOMPARE(form->EditItemName->text(), QStringLiteral("Pump"));
        form->EditPLQty->setText("2");
        QTest::mouseClick(form->BtnAdd, Qt::LeftButton);
        // The quantity "x" is no number. The row is still added, and the check after the window
        // closes finds it stored with quantity 1.
        addModule(form, "M2", "Valve", "x");
        // Nothing without a chosen code.
        addModule(form, "", "Nothing", "1");
        QCOMPARE(TMyGrid::GridHasRowData(form->GridUseModule), 2);
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ1'"), 2);
        // The parts-list page stores only the parts list.
        QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'EQ1'").toString(), QStringLiteral("Equipment"));
        // Without the delete right the row stays, and the user is told why.
        form->GridUseModule->SetRow(1);
        // With 3 the delete right is missing and BtnRemove only gives a message; 15 below includes
        // it. The message is cleared in between so that the final check sees only unexpected ones.
        My->curAuthorize[4] = 3;
        QTest::mouseClick(form->BtnRemove, Qt::LeftButton);
        QCOMPARE(TMyGrid::GridHasRowData(form->GridUseModule), 2);
        QCOMPARE(messages.texts.size(), 1);
        messages.texts.clear();
        My->curAuthorize[4] = 15;
        // A removal closed without saving stays stored.
        QTest::mouseClick(form->BtnRemove, Qt::LeftButton);
        // BtnRemove only notes the row's index here. The stored row is deleted when BtnSave runs,
        // which is why closing now leaves both rows in PARTLIST.
        QCOMPARE(form->DeleteiIndexNo.size(), 1);
    });
    FormItem = new TFormItem;
    FormItem->OpenItem("FormBasic", "EQ1", true);
    FormItem->RegItem(true);
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ1'"), 2);
    QCOMPARE(Value("SELECT QTY FROM PARTLIST WHERE COMPONENTCODE = 'M2'").toDouble(), 1.0);
    QCOMPARE(Value("SELECT QTY FROM PARTLIST WHERE COMPONENTCODE = 'M1'").toDouble(), 2.0);

    // ... and saved, it is gone.
    editor.Add([&](QWidget* w) {
        auto* form = static_cast<TFormItem*>(w);
        TCloser closer{w};
        // Opening the item again must empty the list of pending removals. If the index from the
        // first visit were still there, the next save would delete a row the user had decided to
        // keep.
        QVERIFY(form->DeleteiIndexNo.isEmpty());
        form->PageControl1->setCurrentWidget(form->TabSheetItem);
        QCOMPARE(TMyGrid::GridHasRowData(form->GridUseModule), 2);
        form->GridUseModule->SetRow(1);
        QTest::mouseClick(form->BtnRemove, Qt::LeftButton);
        QTest::mouseClick(form->BtnSave, Qt::LeftButton);
        QVERIFY(form->DeleteiIndexNo.isEmpty());
    });
    FormItem->OpenItem("FormBasic", "EQ1", true);
    FormItem->RegItem(true);
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ1'"), 1);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
}

// A copy takes over the name, prices and extra values under a fresh code, but not the parts list.
// SRC gets one PARTLIST row so that the last count can prove this.
void TstItem::copyUnderNewCode()
{
    Item("SRC", "Source model", 50);
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (1, 1, 'SRC', 'Green')");
    Sql("INSERT INTO PARTLIST (IINDEX, PIINDEX, PARENTCODE, COMPONENTCODE, QTY, UNIT) VALUES (1, 0, 'SRC', 'M1', 1, 'EA')");
    TMessageRecorder messages;
    FormItem = new TFormItem;
    FormItem->asCopy("SRC", true);
    QVERIFY(QTest::qWaitForWindowExposed(FormItem));
    QCOMPARE(FormItem->InputType, 100);
    QCOMPARE(FormItem->EditCode->text(), QStringLiteral("EQ00001"));
    QCOMPARE(FormItem->EditName->text(), QStringLiteral("Source model"));
    // The copied value must lose its old index. Saving then inserts a new row for EQ00001 instead
    // of changing the one of SRC, and both are counted below.
    QCOMPARE(FormItem->GridMore->Cells(0, 0), QStringLiteral("-1"));
    QTest::mouseClick(FormItem->BtnSave, Qt::LeftButton);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'EQ00001'").toString(), QStringLiteral("Source model"));
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'EQ00001'").toDouble(), 200.0);
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'EQ00001' AND ITEMVALUE = 'Green'"), 1);
    QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'SRC' AND ITEMVALUE = 'Green'"), 1);
    QCOMPARE(Count("PARTLIST", "PARENTCODE = 'EQ00001'"), 0);
    QVERIFY(FormItem->isbeEditMode);
}

void TstItem::captionsOfEachMode_data()
{
    QTest::addColumn<bool>("equipment");
    QTest::addColumn<int>("language");
    QTest::newRow("equipment") << true << 0;
    QTest::newRow("item") << false << 0;
    QTest::newRow("equipment, Korean") << true << 1;
    QTest::newRow("item, Japanese") << false << 3;
    QTest::newRow("equipment, Chinese") << true << 2;
}

// Opens the window in one language and mode and looks for captions that still show their message
// key, which is what a caption without a text would look like.
void TstItem::captionsOfEachMode()
{
    QFETCH(bool, equipment);
    QFETCH(int, language);
    // The language and its messages are loaded before the window is created, so that it is built
    // with them.
    My->InitVarAsLanguage(language);
    My->LoadSharedMessages();
    My->curUserID = QStringLiteral("tester");
    My->DefaultUnit = QStringLiteral("EA");
    TMessageRecorder messages;
    FormItem = new TFormItem;
    FormItem->OpenItem("FormBasic", QString(), equipment);
    FormItem->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormItem));
    QCOMPARE(FormItem->EditCode->text(), equipment ? QStringLiteral("EQ00001") : QStringLiteral("PT00001"));
    QCOMPARE(FormItem->EditStock->isVisible(), !equipment);
    const QString first = FormItem->PageControl1->tabText(0);
    const QString second = FormItem->PageControl1->tabText(1);
    // The two tabs swap places with the mode: equipment shows msgs[0] then msgs[1], an item the
    // other way round.
    QCOMPARE(first, equipment ? FormItem->msgs[0] : FormItem->msgs[1]);
    QCOMPARE(second, equipment ? FormItem->msgs[1] : FormItem->msgs[0]);
    // This label holds the chosen module's code and not a caption, so it must start empty; BtnAdd
    // takes any text in it as a code.
    QVERIFY(FormItem->LblItemCode->text().isEmpty());
    QCOMPARE(FormItem->LblUseModule->text(),
             My->msgs[equipment ? TSharedMsg::RequiredModule : TSharedMsg::EquipmentUsed]);
    const QStringList keys = {"EquipmentInf", "RequiredModule", "EquipmentUsed", "EQUIPMENTCODE", "EQUIPMENTNAME",
                              "ITEMCODE", "ITEMNAME", "CATEGORY", "STOCK", "DESCRIPTION", "BARCODE", "VENDOR",
                              "MAKER", "KEYWORD", "PREFIELD", "MEMO", "IINDEX", "PLQTY"};
    // The comparison is with the whole text and is case-sensitive, so a proper caption such as
    // "Barcode" passes while "BARCODE" fails. The object name in the message tells which widget it
    // was.
    for (QWidget* w : FormItem->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        QVERIFY2(!keys.contains(text), qPrintable(w->objectName() + ": " + text));
    }
    QVERIFY(!keys.contains(first) && !keys.contains(second));
    FormItem->PageControl1->setCurrentWidget(FormItem->TabSheetItem);
    // Row 0 of the grid holds the column headings, which the widget loop above doesn't reach
    // because they are cells and not labels.
    for (int c = 0; c < FormItem->GridUseModule->ColCount(); ++c)
        QVERIFY2(!keys.contains(FormItem->GridUseModule->Cells(c, 0)), qPrintable(FormItem->GridUseModule->Cells(c, 0)));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
}

void TstItem::unreadableNumbersRefused_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    // The third character is the letter o, not a zero. The price must be refused, not cut to the
    // 12 that can be read.
    QTest::newRow("price typo") << "EditSalesPrice" << "12o0" << false;
    QTest::newRow("lead time with a fraction") << "EditLeadTime" << "2.5" << false;
    QTest::newRow("weight typo") << "EditWeight" << "heavy" << false;
    QTest::newRow("grouped price") << "EditPurchasePrice" << "1,234.5" << true;
    // An empty field counts as 0 and isn't an error, unlike text that can't be read.
    QTest::newRow("empty volume is 0") << "EditVolume" << "" << true;
}

void TstItem::unreadableNumbersRefused()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    Item("M-1", "Module", 0);
    TMessageRecorder messages;
    FormItem = new TFormItem;
    FormItem->OpenItem("FormBasic", "M-1", false);
    FormItem->EditName->setText("Changed");
    // Finds the edit by its object name, so the names in the data rows must match those set in the
    // window. A wrong name gives null, which the next check catches.
    auto* input = FormItem->findChild<QLineEdit*>(edit);
    QVERIFY(input);
    input->setText(typed);
    QCOMPARE(FormItem->SaveData(), saved);
    // The name was changed along with the number. If the number is refused, the old name must
    // still be stored, so nothing of the row may be written.
    QCOMPARE(Value("SELECT NAME FROM ITEM WHERE CODE = 'M-1'").toString(),
             saved ? QStringLiteral("Changed") : QStringLiteral("Module"));
    QCOMPARE(messages.texts.size(), saved ? 0 : 1);
    if (!saved) {
        // The message's placeholder must have been filled in, and the typed text must stay in the
        // edit so that the user can correct it.
        QVERIFY(!messages.texts.first().contains("%s"));
        QCOMPARE(input->text(), typed);
    }
    // "1,234.5" must be stored as 1234.5: the comma is only grouping and the fraction is kept.
    if (edit == "EditPurchasePrice" && saved)
        QCOMPARE(Value("SELECT PURCHASEPRICE FROM ITEM WHERE CODE = 'M-1'").toDouble(), 1234.5);
}

// Supplies a main with the application object that the windows need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstItem)
#include "tst_item.moc"
