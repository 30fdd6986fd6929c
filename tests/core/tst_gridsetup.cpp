// The grid setup dialog driven as a user does: columns hidden, moved,
// renamed and given a unit, saved and shown so in the list; the three resets;
// what the rights allow; the input options of a window.

#include "GridConfFixture.h"

#include "core/forms/UnitSetCode.h"
#include "platform/Controls.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace gridfixture;

namespace {

// The query gives five columns, so the setup grid has six rows with its header: SEL in row 1, CODE
// 2, NAME 3, QTY 4 and PRICE 5. The stored SEQUENCE values run one lower, from 0 to 4.
const QString kShortList = QStringLiteral("SELECT '' AS SEL, CODE, NAME, QTY, PRICE FROM TSTLIST ORDER BY CODE");

// Takes the grid's own row number, header included, as RowOf returns it. The cell is scrolled into
// view first, because a click lands only inside the viewport.
void ClickCell(TStringGrid* g, int col, int row)
{
    // The model counts its rows without the fixed ones, while CellRect takes the grid's row. With
    // one fixed row, grid row 3 is model row 2.
    g->scrollTo(g->model()->index(row - g->FixedRows(), col));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(col, row).center());
}

// Compares column 3, which holds the field name, and starts below the header. The match is exact,
// and -1 means the field is not listed. Look the row up again after each move or reset, since the
// answer changes with the order.
int RowOf(TStringGrid* g, const QString& field)
{
    for (int r = 1; r < g->RowCount(); ++r)
        if (g->Cells(3, r) == field) return r;
    return -1;
}

// The size is set before any step works out cell positions. A window that does not become active
// gives a warning and the steps still run.
TFormSetCode* Ready(QWidget* w)
{
    auto* d = qobject_cast<TFormSetCode*>(w);
    d->resize(1100, 700);
    // QApplication::focusWidget() returns a widget only while one of the program's windows is
    // active, and Rename finds the cell editor that way.
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d)) qWarning("the grid setup did not become active");
    return d;
}

// Runs the steps on the dialog and closes it when a failed step left it open.
TModalAnswerer::TAnswer Steps(std::function<void(TFormSetCode*)> steps)
{
    // The steps are copied into the closure because they run later, while the call that opened the
    // dialog is still waiting for it to close.
    return [steps](QWidget* w) {
        TFormSetCode* d = Ready(w);
        steps(d);
        // A failed QVERIFY or QCOMPARE returns from the steps alone, so the dialog could stay open
        // and the test would wait on it for good. After a click on BtnOk or BtnCancel it is hidden
        // already, and its result stands.
        if (d->isVisible()) d->reject();
    };
}

// Types a new display title into the setup row of field.
void Rename(TFormSetCode* d, const QString& field, const QString& title)
{
    // The setup columns used here are 3 for the field name, 4 for the original title, 5 for the
    // display title, 6 for shown or hidden and 7 for the unit. Renaming needs both rights, as
    // column 5 is not editable otherwise.
    TStringGrid* g = d->GridSequince;
    const int r = RowOf(g, field);
    ClickCell(g, 5, r);
    QTest::keyClick(g, Qt::Key_F2);
    // The grid makes its editor when editing starts, so the editor is reached through the focus
    // and not through a member of the dialog.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, title);
    QTest::keyClick(edit, Qt::Key_Return);
    // The editor stores its text when the window gets to it.
    QCoreApplication::processEvents();
    QCOMPARE(g->Cells(5, r), title);
    QVERIFY(!g->EditorMode());
    // Enter goes on to the next row.
    if (r < g->RowCount() - 1) QCOMPARE(g->Row(), r + 1);
}

// Picks the item `steps` below the current one in the choice box over a cell.
void Choose(QComboBox* box, int steps)
{
    // The box appears once a cell of its column has been clicked, so ClickCell comes first. Steps
    // count from the item that is current then, not from the top of the list.
    QVERIFY(box->isVisible());
    for (int i = 0; i < steps; ++i) QTest::keyClick(box, Qt::Key_Down);
}

// The defaults mean that no row was found: -1 in both numbers and an empty unit. A NULL unit is
// given as the text "NULL", so that it differs from a missing row.
struct TStoredRow
{
    int sequence = -1;
    int visible = -1;
    QString unit;
};

// Reads what the dialog wrote for one column of this grid, straight from the registry database and
// not through the program's own layout code.
TStoredRow StoredRow(const QString& name)
{
    TStoredRow row;
    TDatabase& reg = FDINI->DBReg;
    if (!reg.Connected() && !reg.Connect()) return row;
    {
        // The block ends the query's life before Disconnect, since a Qt connection should not be
        // closed while a query on it is still alive.
        QSqlQuery q = reg.NewQuery();
        if (reg.Exec(q, QStringLiteral("SELECT \"SEQUENCE\", BVISIBLE, SETUNIT FROM GRIDCONF "
                                       "WHERE GRIDNAME = 'FormTestGridList' AND NAME = :N"),
                     {{QStringLiteral(":N"), name}})
            && q.next())
            row = {TDatabase::Int(q.value(0)), TDatabase::Int(q.value(1)),
                   q.value(2).isNull() ? QStringLiteral("NULL") : TDatabase::Text(q.value(2))};
    }
    // The connection is closed here even if it was open on entry, so a caller that needs it
    // afterwards must connect again.
    reg.Disconnect();
    return row;
}

// The key is the English tag and the field name together, so PRICE is looked up as {$E}PRICE. The
// table is not part of the condition, so the field name has to be unique in SETFIELD.
QString DisplayTitle(const QString& field)
{
    return TDatabase::Text(Db().Scalar(QStringLiteral("SELECT ADISPLABEL FROM SETFIELD WHERE AFIELDNAME = :F"),
                                       {{QStringLiteral(":F"), QStringLiteral("{$E}") + field}}));
}

} // namespace

// Each test builds its own fixture, sets the rights in My and queues the dialog's steps before it
// calls the opening method. That order matters, because the call comes back only when the dialog
// has closed; the checks after it read what was stored.
class TstGridSetup : public QObject
{
    Q_OBJECT

private slots:
    void savedSetupShowsInTheList()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        // Entry 8 is the right to set up the grid and entry 6 the one for settings. Changing a
        // title takes both.
        My->curAuthorize[6] = 1;
        My->curAuthorize[8] = 1;
        // Layout returns false while no setup is stored for the grid. The same call is expected to
        // return true once the dialog has saved one.
        QVERIFY(!f.Layout(kShortList));

        TModalAnswerer answer(QStringLiteral("FormSetCode"));
        answer.Add(Steps([](TFormSetCode* d) {
            TStringGrid* g = d->GridSequince;
            QCOMPARE(g->RowCount(), 6);
            QCOMPARE(g->Cells(4, RowOf(g, "PRICE")), QStringLiteral("Price"));
            // Hide the name.
            ClickCell(g, 6, RowOf(g, "NAME"));
            // The item below "Shown" is "Hidden", which is stored as BVISIBLE 0.
            Choose(d->EditVisible, 1);
            // The quantity to the top: below the fixed check column.
            ClickCell(g, 6, RowOf(g, "QTY"));
            // The check column keeps row 1, so the top is row 2. The order is now SEL, QTY, CODE,
            // NAME, PRICE.
            d->BtnTop->click();
            QCOMPARE(RowOf(g, "QTY"), 2);
            QCOMPARE(RowOf(g, "SEL"), 1);
            // In tens.
            ClickCell(g, 7, RowOf(g, "QTY"));
            QVERIFY(d->EditSetUnit->isVisible());
            // The cell shows the value with its meaning, "-1 (10)". What is stored is "-1", and
            // the dialog shows just that when it is opened again.
            Choose(d->EditSetUnit, 6);
            QCOMPARE(g->Cells(7, RowOf(g, "QTY")), QStringLiteral("-1 (10)"));
            // The code one down.
            ClickCell(g, 6, RowOf(g, "CODE"));
            // CODE changes places with NAME and goes from row 3 to row 4, so its stored sequence
            // is 3.
            d->BtnDown->click();
            // PRICE is in the last row, 5 of 0 to 5, so Rename leaves out its check that Enter
            // moved on to a next row.
            Rename(d, "PRICE", QStringLiteral("Amount"));
            d->ChkFixedColWidth->setChecked(true);
            d->BtnOk->click();
        }));
        // With false and 2 as the last arguments the unit box is offered. The calls with true and
        // 1 stand for opening from a window, where it is not.
        QVERIFY(My->OpenGridSet(QStringLiteral("FormTest"), f.grid, f.fields, {QStringLiteral("TSTLIST")}, false, 2));
        QVERIFY(answer.Done());

        QCOMPARE(StoredRow("SEL").sequence, 0);
        QCOMPARE(StoredRow("QTY").sequence, 1);
        QCOMPARE(StoredRow("QTY").unit, QStringLiteral("-1"));
        // A column without a chosen unit is stored with NULL.
        QCOMPARE(StoredRow("PRICE").unit, QStringLiteral("NULL"));
        QCOMPARE(StoredRow("NAME").visible, 0);
        QCOMPARE(StoredRow("CODE").sequence, 3);
        QCOMPARE(DisplayTitle("PRICE"), QStringLiteral("Amount"));
        // FIELDSUB gets one row for each of the five columns, the hidden one included. It keeps
        // the form and the grid in separate fields, while GRIDCONF joins them to FormTestGridList.
        QCOMPARE(Count(Db(), QStringLiteral("SELECT COUNT(*) FROM FIELDSUB WHERE USESFORMNAME = 'FormTest' "
                                            "AND USESGRIDNAME = 'GridList'")),
                 5);
        // The check box for fixed widths acts twice: it is saved under the grid's joined name, and
        // it takes column sizing away from the open grid at once.
        QVERIFY(FDINI->ReadIniBool(QStringLiteral("GridFixColWidth"), QStringLiteral("FormTestGridList"), false));
        QVERIFY(!f.grid->Options().testFlag(goColSizing));

        QVERIFY(f.Layout(kShortList));
        QCOMPARE(f.Col("QTY"), 1);
        QCOMPARE(f.Header("QTY"), QStringLiteral("Quantity(10)"));
        QCOMPARE(f.Cell("QTY"), QStringLiteral("123"));
        QCOMPARE(f.Header("PRICE"), QStringLiteral("Amount"));
        QVERIFY(!f.Shown("NAME"));
        // The hidden NAME still takes up column 2, so CODE is column 3 and not 2.
        QCOMPARE(f.Col("CODE"), 3);
        QCOMPARE(f.Cell("CODE"), QStringLiteral("C000000"));

        // Opened again, the dialog shows what was saved.
        answer.Add(Steps([](TFormSetCode* d) {
            TStringGrid* g = d->GridSequince;
            QCOMPARE(RowOf(g, "QTY"), 2);
            QCOMPARE(g->Cells(5, RowOf(g, "PRICE")), QStringLiteral("Amount"));
            QCOMPARE(g->Cells(4, RowOf(g, "PRICE")), QStringLiteral("Price"));
            QCOMPARE(g->Cells(6, RowOf(g, "NAME")), QStringLiteral("Hidden"));
            QCOMPARE(g->Cells(7, RowOf(g, "QTY")), QStringLiteral("-1"));
            d->BtnCancel->click();
        }));
        // Cancel makes the call return false, which tells the caller that there is nothing to lay
        // out anew.
        QVERIFY(!My->OpenGridSet(QStringLiteral("FormTest"), f.grid, f.fields, {QStringLiteral("TSTLIST")}, false, 2));
        QVERIFY(answer.Done());
    }

    // The range is the index handed to SetInitRangeIndex. The other columns hold what should be
    // left afterwards: rows of the other window in GRIDCONF, FIELDSUB and INIFILE, and whether the
    // renamed title survives.
    void reset_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("otherGridRows");
        QTest::addColumn<int>("otherFieldSub");
        QTest::addColumn<int>("windowSettings");
        QTest::addColumn<bool>("titlesKept");
        QTest::newRow("this window only") << 0 << 1 << 1 << 1 << false;
        // This range clears the grid setups and window settings of every window but leaves the
        // titles, and with them the FIELDSUB rows.
        QTest::newRow("all except the titles") << 1 << 0 << 1 << 0 << true;
        QTest::newRow("all windows") << 2 << 0 << 0 << 0 << false;
    }
    // Stores a setup for this window and one for another, resets through the dialog, then counts
    // what is left on each side. The rows of FormOther show how far a range reaches.
    void reset()
    {
        QFETCH(int, range);
        QFETCH(int, otherGridRows);
        QFETCH(int, otherFieldSub);
        QFETCH(int, windowSettings);
        QFETCH(bool, titlesKept);
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        My->curAuthorize[6] = 1;
        My->curAuthorize[8] = 1;
        f.Layout(kShortList);
        // A saved setup of this grid with a renamed price ...
        TModalAnswerer answer(QStringLiteral("FormSetCode"));
        answer.Add(Steps([](TFormSetCode* d) {
            Rename(d, "PRICE", QStringLiteral("Amount"));
            d->BtnOk->click();
        }));
        QVERIFY(My->OpenGridSet(QStringLiteral("FormTest"), f.grid, f.fields, {QStringLiteral("TSTLIST")}, true, 1));
        // ... and of another window, whose size is stored too.
        TDatabase& reg = FDINI->DBReg;
        QVERIFY(reg.Connect());
        QVERIFY(Exec(reg, QStringLiteral("INSERT INTO GRIDCONF (GRIDNAME, IINDEX, \"SEQUENCE\", NAME, BVISIBLE) "
                                         "VALUES ('FormOtherGridList', 0, 0, 'CODE', 1)")));
        reg.Disconnect();
        QVERIFY(FDINI->WriteIniInteger(QStringLiteral("FormOther"), QStringLiteral("Top"), 10));
        QVERIFY(FDINI->WriteIniInteger(QStringLiteral("FormTest"), QStringLiteral("Top"), 10));
        QVERIFY(LinkOther());

        TMessageRecorder recorder;
        recorder.Answer(QMessageBox::Yes);
        answer.Add(Steps([range, titlesKept](TFormSetCode* d) {
            QVERIFY(d->BtnToInit->isEnabled());
            TStringGrid* g = d->GridSequince;
            // Before the reset the list is the saved one: the price renamed, the code hidden.
            ClickCell(g, 6, RowOf(g, "CODE"));
            // This change is never saved. It is there to show that the reset also drops what was
            // altered in the open dialog.
            Choose(d->EditVisible, 1);
            QCOMPARE(g->Cells(6, RowOf(g, "CODE")), QStringLiteral("Hidden"));
            // The range has to be chosen before the click, since BtnToInit acts on the current
            // choice.
            d->SetInitRangeIndex(range);
            d->BtnToInit->click();
            // The list shows again, every column in its own place and shown.
            QCOMPARE(g->RowCount(), 6);
            const QStringList fields{"SEL", "CODE", "NAME", "QTY", "PRICE"};
            // The expected order is that of the columns in kShortList, from row 1 on.
            for (int i = 0; i < fields.size(); ++i) {
                QCOMPARE(RowOf(g, fields[i]), i + 1);
                QCOMPARE(g->Cells(6, i + 1), QStringLiteral("Shown"));
            }
            QCOMPARE(g->Cells(5, RowOf(g, "PRICE")), titlesKept ? QStringLiteral("Amount") : QStringLiteral("Price"));
            d->BtnOk->click();   // the list as the reset left it stores nothing
        }));
        QVERIFY(My->OpenGridSet(QStringLiteral("FormTest"), f.grid, f.fields, {QStringLiteral("TSTLIST")}, true, 1));
        // One question was asked, the one the recorder answered with Yes. Closing with OK
        // afterwards asked nothing more.
        QCOMPARE(recorder.texts.size(), 1);

        QCOMPARE(f.RegCount(QStringLiteral("SELECT COUNT(*) FROM GRIDCONF WHERE GRIDNAME = 'FormTestGridList'")), 0);
        QCOMPARE(f.RegCount(QStringLiteral("SELECT COUNT(*) FROM GRIDCONF WHERE GRIDNAME = 'FormOtherGridList'")),
                 otherGridRows);
        // INIFILE keeps the window name in capitals, so the entry written for FormTest is counted
        // as FORMTEST.
        QCOMPARE(f.RegCount(QStringLiteral("SELECT COUNT(*) FROM INIFILE WHERE IFKEY = 'FORMTEST'")), 0);
        QCOMPARE(f.RegCount(QStringLiteral("SELECT COUNT(*) FROM INIFILE WHERE IFKEY = 'FORMOTHER'")), windowSettings);
        QCOMPARE(Count(Db(), QStringLiteral("SELECT COUNT(*) FROM FIELDSUB WHERE USESFORMNAME = 'FormTest'")),
                 range == 1 ? 5 : 0);
        QCOMPARE(Count(Db(), QStringLiteral("SELECT COUNT(*) FROM FIELDSUB WHERE USESFORMNAME = 'FormOther'")),
                 otherFieldSub);
        QCOMPARE(DisplayTitle("PRICE") == QStringLiteral("Amount"), titlesKept);
        // The row from LinkOther has the label 'Counter', so it could not pass for one of the 13
        // rows without a label.
        if (range == 2) {
            // Every column of the database's tables has its empty title row again.
            QCOMPARE(Count(Db(), QStringLiteral("SELECT COUNT(*) FROM SETFIELD WHERE ATABLENAME = 'TSTLIST' "
                                                "AND AFIELDLABEL IS NULL")),
                     13);
        }
        QVERIFY(!f.Layout(kShortList));
        QCOMPARE(f.Header("PRICE"), titlesKept ? QStringLiteral("Amount") : QStringLiteral("Price"));
    }

    void whatTheRightsAllow_data()
    {
        QTest::addColumn<bool>("gridSetup");
        QTest::addColumn<bool>("settings");
        QTest::newRow("neither") << false << false;
        QTest::newRow("grid setup only") << true << false;
        QTest::newRow("both") << true << true;
    }
    // Runs the same clicks under each set of rights, with OK at the end, so both the offered
    // controls and the stored result are checked.
    void whatTheRightsAllow()
    {
        QFETCH(bool, gridSetup);
        QFETCH(bool, settings);
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        My->curAuthorize[6] = settings ? 1 : 0;
        My->curAuthorize[8] = gridSetup ? 1 : 0;
        f.Layout(kShortList);
        TModalAnswerer answer(QStringLiteral("FormSetCode"));
        answer.Add(Steps([=](TFormSetCode* d) {
            TStringGrid* g = d->GridSequince;
            QCOMPARE(d->BtnToInit->isEnabled(), gridSetup);
            QCOMPARE(d->SelInitRange->isEnabled(), gridSetup);
            ClickCell(g, 6, RowOf(g, "NAME"));
            QCOMPARE(d->EditVisible->isVisible(), gridSetup);
            ClickCell(g, 5, RowOf(g, "NAME"));
            // Whether the grid can be edited depends on the cell just clicked, so this is read
            // after the click on the title column.
            QCOMPARE(g->Options().testFlag(goEditing), gridSetup && settings);
            // Opened from a window, units are not set here.
            ClickCell(g, 7, RowOf(g, "QTY"));
            QVERIFY(!d->EditSetUnit->isVisible());
            // Moving is for everyone.
            ClickCell(g, 6, RowOf(g, "PRICE"));
            d->BtnUp->click();
            d->BtnOk->click();
        }));
        QVERIFY(My->OpenGridSet(QStringLiteral("FormTest"), f.grid, f.fields, {QStringLiteral("TSTLIST")}, true, 1));
        // One step up takes PRICE from row 5 to row 4 and pushes QTY down to row 5, which is 3 and
        // 4 when counted from zero. This holds without any rights too.
        QCOMPARE(StoredRow("PRICE").sequence, 3);
        QCOMPARE(StoredRow("QTY").sequence, 4);
    }

    void inputOptionsOfAWindow()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        // These controls live on the stack and are declared after f, so they are destroyed first
        // and leave f.form. In the opposite order the form would delete children it did not
        // allocate.
        QComboBox tax(&f.form);
        tax.setObjectName(QStringLiteral("EditTaxRate"));
        tax.addItems({QStringLiteral("10%"), QStringLiteral("0%")});
        tax.setCurrentIndex(0);
        QCheckBox deposit(QStringLiteral("Paid at once"), &f.form);
        deposit.setObjectName(QStringLiteral("ChkDeposit"));
        deposit.setChecked(true);
        QCheckBox other(QStringLiteral("Something else"), &f.form);
        other.setObjectName(QStringLiteral("ChkNotAnOption"));

        TModalAnswerer answer(QStringLiteral("FormSetCode"));
        answer.Add(Steps([](TFormSetCode* d) {
            QVERIFY(d->TabSheetSetOption->isVisible());
            QVERIFY(d->EditTaxRate1->isVisible());
            // The list is "Last value" followed by the two items of the window's own box. The box
            // starts on the rate now set in the window, not on "Last value".
            QCOMPARE(d->EditTaxRate1->count(), 3);
            QCOMPARE(d->EditTaxRate1->itemText(0), QStringLiteral("Last value"));
            QCOMPARE(d->EditTaxRate1->currentText(), QStringLiteral("10%"));
            QCOMPARE(d->TabSheetSetOption->findChild<TPanel*>(QStringLiteral("EditTaxRate"))->Caption(),
                     QStringLiteral("Tax rate"));
            QVERIFY(d->ChkDeposit1->isVisible());
            // Index 2 stands for a checked box and index 1 for an unchecked one, as the stored
            // false below confirms.
            QCOMPARE(d->ChkDeposit1->currentIndex(), 2);
            // Options for which the window passed no control stay hidden.
            QVERIFY(!d->ChkUseBarcode1->isVisible());
            QVERIFY(!d->EditLocation1->isVisible());
            QTest::keyClick(d->EditTaxRate1, Qt::Key_Down);
            d->ChkDeposit1->setCurrentIndex(1);
            d->BtnOk->click();
        }));
        QVERIFY(My->WindowOptionSet(QStringLiteral("FormTest"), {&tax}, {QStringLiteral("Tax rate")},
                                    {&deposit, &other}, nullptr));
        QCOMPARE(FDINI->ReadIniData(QStringLiteral("FormTest"), QStringLiteral("EditTaxRate"), QString()),
                 QStringLiteral("0%"));
        // The default given is true, so false can come only from a stored value.
        QVERIFY(!FDINI->ReadIniBool(QStringLiteral("FormTest"), QStringLiteral("ChkDeposit"), true));
    }

private:
    // Adds one title row and a link to it through SFINDEX 900, as if FormOther had saved a setup
    // of its own. The link is tried only if the title row went in.
    static bool LinkOther()
    {
        return Exec(Db(), QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME, AFIELDLABEL, ADISPLABEL) "
                                         "VALUES (900, 'TSTLIST', '{$E}COUNTER', 'Counter', 'Counts')"))
               && Exec(Db(), QStringLiteral("INSERT INTO FIELDSUB (\"SEQUENCE\", USESFORMNAME, USESGRIDNAME, SFINDEX) "
                                            "VALUES (0, 'FormOther', 'GridList', 900)"));
    }
};

QTEST_MAIN(TstGridSetup)
#include "tst_gridsetup.moc"
