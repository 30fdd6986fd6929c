/*
 * Drives the extra-field window and the editors' extra-field grid against a database, with real
 * key presses and mouse clicks, then checks the stored rows as well as the cells. Field
 * definitions are rows of MOREITEMS, and one record's values are rows of ITEMVALUE that point back
 * to a field through ITEMINDEX and to the record through WORKCODE. A test seeds those tables with
 * Field and Value, loads the window through Open, types through TypeInCell or TypeValue, and
 * counts rows after saving. The environment is built anew before each test and data row, so the
 * expected counts are absolute.
 */
#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/MoreItemsServices.h"
#include "masterdata/UnitMoreItems.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// The window of extra fields, driven as a user does, and the extra-field grid
// of the customer and item editors.
class TstMoreItems : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defineFillAndSaveTwice();
    void clearedValueDeletesOnlyTheValue();
    void valueWithoutSubjectIsRefused();
    void deleteRemovesFieldWithItsLastValue_data();
    void deleteRemovesFieldWithItsLastValue();
    void itemRemoveOfAnUnusedFieldDoesNothing();
    void pickerOffersValuesOfEveryRecord();
    void openedThroughMyMoreItems();
    void editorGridSavedTwiceKeepsOneValue();
    void usedValuesListedUpToThirty_data();
    void usedValuesListedUpToThirty();

private:
    TDatabase& Db() { return DM->DBERP; }
    void Sql(const QString& sql, const TParams& params = {})
    {
        QString e;
        QVERIFY2(Db().Exec(sql, params, &e), qPrintable(e));
    }
    // The condition goes in as raw SQL after WHERE; with none given, the whole table is counted.
    int Count(const QString& table, const QString& where = QString())
    {
        return Db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
            .toInt();
    }
    // The subject doubles as the print name, and WORKTYPE is 0 to match the 0 that Open passes to
    // LoadMoreItems.
    void Field(int key, const QString& subject)
    {
        Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT, PRINTNAME) VALUES (:K, 0, :S, :S)",
            {{":K", key}, {":S", subject}});
    }
    // The first number is the value row's own key and the second is the MOREITEMS key. Value(3, 1,
    // "C2", "Blue") is value row 3, giving field 1 of record C2 the text Blue.
    void Value(int key, int field, const QString& code, const QString& value)
    {
        Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (:K, :F, :C, :V)",
            {{":K", key}, {":F", field}, {":C", code}, {":V", value}});
    }
    // Types into a grid cell as a user does: F2 opens the cell's editor, Enter ends it.
    static void TypeInCell(TStringGrid* grid, int col, int row, const QString& text)
    {
        grid->setFocus();
        grid->SetCurrent(col, row);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // If F2 opened no editor, focus is still on the grid and the keys below would go there. A
        // failed check leaves this helper only; the calling test runs on, although it is already
        // marked as failed.
        QVERIFY(editor && editor != grid);
        // Selecting the old text first makes the typed text replace it instead of adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // A value goes through the window's value editor laid over the cell.
    static void TypeValue(TFormMoreItems& form, int row, const QString& text)
    {
        form.GridMoreItems->setFocus();
        form.GridMoreItems->SetCurrent(3, row);
        // Waits with events running, since the editor need not be on show as soon as the current
        // cell changes.
        QTRY_VERIFY(form.EditBtnItemValue->isVisible());
        form.EditBtnItemValue->selectAll();
        QTest::keyClicks(form.EditBtnItemValue, text);
        // Typing an empty string sends no key at all, so the selected text has to be removed with
        // Delete.
        if (text.isEmpty()) QTest::keyClick(form.EditBtnItemValue, Qt::Key_Delete);
        QTest::keyClick(form.EditBtnItemValue, Qt::Key_Return);
    }
    void Open(TFormMoreItems& form, const QString& code)
    {
        QVERIFY(form.LoadMoreItems(0, code));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    std::unique_ptr<TTestEnv> m_env;
};

void TstMoreItems::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    // Short fixed messages let the tests compare recorded texts exactly. Two of them can be
    // joined: the "remove for all" question reads "AskDelete (All)".
    My->curUserID = QStringLiteral("tester");
    My->msgs[0] = QStringLiteral("All");
    My->msgs[18] = QStringLiteral("AskDelete");
    My->msgs[35] = QStringLiteral("InRequiredItem");
}

void TstMoreItems::cleanup()
{
    m_env.reset();
}

void TstMoreItems::defineFillAndSaveTwice()
{
    // Moving on from a cell editor ended with Enter leaves no late commit behind.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("editor that does not belong to this view")));
    TFormMoreItems form;
    Open(form, "C1");
    // With no field defined yet the grid still has its heading, row 0, and one blank row to type
    // into.
    QCOMPARE(form.GridMoreItems->RowCount(), 2);
    TypeInCell(form.GridMoreItems, 2, 1, "Color");
    TypeInCell(form.GridMoreItems, 4, 1, "COLOR");
    TypeValue(form, 1, "Red");
    // Down on the last row adds a field.
    form.GridMoreItems->setFocus();
    form.GridMoreItems->SetCurrent(2, 1);
    QTest::keyClick(form.GridMoreItems, Qt::Key_Down);
    QCOMPARE(form.GridMoreItems->RowCount(), 3);
    // In this window column 0 holds the field's key and column 1 the value's key; -1 marks one
    // that is not stored yet.
    QCOMPARE(form.GridMoreItems->Cells(0, 2), QStringLiteral("-1"));
    TypeInCell(form.GridMoreItems, 2, 2, "Size");
    TypeValue(form, 2, "L");

    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    QCOMPARE(Count("MOREITEMS"), 2);
    QCOMPARE(Count("ITEMVALUE"), 2);
    // Both new fields were saved in one pass, so each must have received a key of its own; two
    // cells left at -1 would fail here too.
    QVERIFY(form.GridMoreItems->Cells(0, 1) != form.GridMoreItems->Cells(0, 2));
    QCOMPARE(Count("MOREITEMS", "SUBJECT = 'Color' AND PRINTNAME = 'COLOR' AND WORKTYPE = 0"), 1);

    // The second save has to find the rows made by the first: L becomes XL and both counts stay at
    // 2.
    TypeValue(form, 2, "XL");
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    QCOMPARE(Count("MOREITEMS"), 2);
    QCOMPARE(Count("ITEMVALUE"), 2);
    QCOMPARE(Count("ITEMVALUE", "ITEMVALUE = 'XL' AND WORKCODE = 'C1'"), 1);
    // Either order of the two fields is accepted in the joined text.
    const QString text = My->GetMoreItems(0, "C1");
    QVERIFY2(text == "Color:Red,Size:XL" || text == "Size:XL,Color:Red", qPrintable(text));
    QVERIFY(form.isVisible());
}

void TstMoreItems::clearedValueDeletesOnlyTheValue()
{
    Field(1, "Color");
    Field(2, "Remark");
    Value(1, 1, "C1", "Red");
    TFormMoreItems form;
    Open(form, "C1");
    QCOMPARE(form.GridMoreItems->Cells(3, 1), QStringLiteral("Red"));
    // Field 2 is stored but C1 has no value for it, so the value key alone is -1.
    QCOMPARE(form.GridMoreItems->Cells(1, 2), QStringLiteral("-1"));
    TypeValue(form, 1, "");
    QTest::mouseClick(form.BtnSaveClose, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // An emptied value is removed as a row, not stored as a blank, while both field definitions
    // stay.
    QCOMPARE(Count("ITEMVALUE"), 0);
    QCOMPARE(Count("MOREITEMS"), 2);
}

void TstMoreItems::valueWithoutSubjectIsRefused()
{
    TMessageRecorder messages;
    TFormMoreItems form;
    Open(form, "C1");
    TypeValue(form, 1, "orphan");
    QTest::mouseClick(form.BtnSaveClose, Qt::LeftButton);
    // One message, a window still open and two empty tables: the refusal comes before anything is
    // written.
    QCOMPARE(messages.texts, QStringList{"InRequiredItem"});
    QVERIFY(form.isVisible());
    QCOMPARE(Count("MOREITEMS"), 0);
    QCOMPARE(Count("ITEMVALUE"), 0);
}

void TstMoreItems::deleteRemovesFieldWithItsLastValue_data()
{
    QTest::addColumn<bool>("otherRecordHasValue");
    QTest::addColumn<int>("fieldsLeft");
    QTest::addColumn<int>("valuesLeft");
    // Without Blue, the rows are Red and C3's blank one; a blank does not keep the field, so both
    // go with it. With Blue, only C1's Red is deleted, which leaves the field and two values.
    QTest::newRow("only value: the field goes for every record") << false << 0 << 0;
    QTest::newRow("another record's value keeps the field") << true << 1 << 2;
}

void TstMoreItems::deleteRemovesFieldWithItsLastValue()
{
    QFETCH(bool, otherRecordHasValue);
    QFETCH(int, fieldsLeft);
    QFETCH(int, valuesLeft);
    Field(1, "Color");
    Value(1, 1, "C1", "Red");
    Value(2, 1, "C3", "");  // a blank value of another record
    if (otherRecordHasValue) Value(3, 1, "C2", "Blue");
    TMessageRecorder messages;
    // The answer is set beforehand because the question is asked during the click.
    messages.Answer(QMessageBox::Yes);
    TFormMoreItems form;
    Open(form, "C1");
    form.GridMoreItems->SetCurrent(2, 1);
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{"AskDelete"});
    QCOMPARE(Count("MOREITEMS"), fieldsLeft);
    QCOMPARE(Count("ITEMVALUE"), valuesLeft);
    QCOMPARE(form.GridMoreItems->Cells(3, 1), QString());
    QCOMPARE(form.GridMoreItems->Cells(2, 1), otherRecordHasValue ? QStringLiteral("Color") : QString());
}

void TstMoreItems::itemRemoveOfAnUnusedFieldDoesNothing()
{
    Field(1, "Color");
    // C2's value is a single space, which counts as unused. The question is still asked, but
    // neither the field nor this row is removed.
    Value(1, 1, "C2", " ");
    TMessageRecorder messages;
    messages.Answer(QMessageBox::Yes);
    TFormMoreItems form;
    Open(form, "C1");
    form.GridMoreItems->SetCurrent(2, 1);
    QTest::mouseClick(form.BtnItemRemove, Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{"AskDelete (All)"});
    QCOMPARE(Count("MOREITEMS"), 1);
    QCOMPARE(Count("ITEMVALUE"), 1);
    QCOMPARE(form.GridMoreItems->RowCount(), 2);
}

void TstMoreItems::pickerOffersValuesOfEveryRecord()
{
    Field(1, "Color");
    Field(2, "Size");
    Value(1, 1, "C1", "Red");
    Value(2, 1, "C2", "Rose");
    Value(3, 1, "C4", "Blue");
    Value(4, 2, "C1", "Rx");
    TFormMoreItems form;
    Open(form, "C3");
    form.GridMoreItems->setFocus();
    form.GridMoreItems->SetCurrent(3, 1);
    QTRY_VERIFY(form.EditBtnItemValue->isVisible());
    QTest::keyClicks(form.EditBtnItemValue, "R");
    form.EditBtnItemValue->RightButton()->trigger();
    QVERIFY(form.GridItemValue->isVisible());
    // C3 has no values of its own, so the list comes from other records. Blue drops out because it
    // does not start with the typed R, and Rx because it belongs to field 2.
    QCOMPARE(form.GridItemValue->Cols(0), (QStringList{"Red", "Rose"}));
    QTest::keyClick(form.GridItemValue, Qt::Key_Down);
    QTest::keyClick(form.GridItemValue, Qt::Key_Return);
    QVERIFY(!form.GridItemValue->isVisible());
    QCOMPARE(form.GridMoreItems->Cells(3, 1), QStringLiteral("Rose"));
}

void TstMoreItems::openedThroughMyMoreItems()
{
    Field(1, "Color");
    RegisterMoreItemsServices();
    bool shown = false;
    // MoreItems does not return until its window closes, so the typing is queued first and runs
    // inside the window's event loop. A failed check there leaves only the lambda, hence the test
    // of shown at the end.
    QTimer::singleShot(0, this, [&] {
        auto* form = qobject_cast<TFormMoreItems*>(QApplication::activeModalWidget());
        QVERIFY(form);
        shown = true;
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - C7")));
        TypeValue(*form, 1, "Green");
        QTest::mouseClick(form->BtnSaveClose, Qt::LeftButton);
    });
    QCOMPARE(My->MoreItems(0, "C7"), QStringLiteral("Color:Green"));
    QVERIFY(shown);
}

void TstMoreItems::editorGridSavedTwiceKeepsOneValue()
{
    Field(1, "Color");
    Field(2, "Size");
    Value(1, 2, "C1", "L");
    TStringGrid grid;
    grid.resize(400, 200);
    QString e;
    QVERIFY2(My->DrawGridMoreItem(&grid, 0, "C1", &e), qPrintable(e));
    QCOMPARE(grid.RowCount(), 2);
    // This grid has no heading row, and its key columns are the other way round from the window's:
    // value key first, then field key. Color has no value yet, so its row starts with -1.
    QCOMPARE(grid.Rows(0), (QStringList{"-1", "1", "Color", ""}));
    QCOMPARE(grid.Rows(1), (QStringList{"1", "2", "Size", "L"}));
    QVERIFY(grid.ColWidths(0) <= 0);
    grid.SetCells(3, 0, "Red");
    // A blank record code is refused, so no value can be saved without an owner.
    QVERIFY(!My->SaveMoreItem(&grid, " ", &e));
    QVERIFY2(My->SaveMoreItem(&grid, "C1", &e), qPrintable(e));
    grid.SetCells(3, 0, "Blue");
    QVERIFY2(My->SaveMoreItem(&grid, "C1", &e), qPrintable(e));
    // Size's L and one row for Color: the second save changed Red to Blue instead of adding a
    // third row.
    QCOMPARE(Count("ITEMVALUE"), 2);
    QCOMPARE(Count("ITEMVALUE", "ITEMINDEX = 1 AND ITEMVALUE = 'Blue'"), 1);
    QVERIFY(My->DeleteMoreItems(0, "C1", &e));
    QCOMPARE(Count("ITEMVALUE"), 0);
}

void TstMoreItems::usedValuesListedUpToThirty_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<bool>("listed");
    QTest::newRow("30 values are offered") << 30 << true;
    QTest::newRow("31 values are typed") << 31 << false;
}

void TstMoreItems::usedValuesListedUpToThirty()
{
    QFETCH(int, used);
    QFETCH(bool, listed);
    Field(1, "Color");
    // Each value has its own text and record, so the number of different values equals used; 31
    // gives V0 to V30.
    for (int i = 0; i < used; ++i) Value(i + 1, 1, QStringLiteral("C%1").arg(i), QStringLiteral("V%1").arg(i));
    QWidget editor;
    auto* grid = new TStringGrid(&editor);
    auto* combo = new QComboBox(&editor);
    combo->setEditable(true);
    // Hidden at first, so its visibility afterwards shows what FillMoreItems decided. The parent
    // must be shown, because a child of a hidden widget never counts as visible.
    combo->hide();
    editor.resize(400, 300);
    grid->resize(400, 200);
    editor.show();
    QString e;
    QVERIFY(My->DrawGridMoreItem(grid, 0, "NEW", &e));
    QVERIFY2(My->FillMoreItems(grid, combo, 0, 0, &e), qPrintable(e));
    QCOMPARE(combo->isVisible(), listed);
    QCOMPARE(combo->count(), listed ? used : 0);
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TstMoreItems)
#include "tst_moreitems.moc"
