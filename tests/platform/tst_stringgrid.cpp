/*
 * Drives TStringGrid both through its own calls and through the Qt model, header and viewport
 * beneath it, and checks that the two agree. Grid row r is model row r - 1, because grid row 0 is
 * served as the horizontal header; many of the checks rest on that shift. Each test builds its own
 * grid, so nothing carries over from one test to the next. The mouse and paint tests show the grid
 * and wait until it is exposed before they check clicks or drawing.
 */
#include "platform/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

// The one grid class every list of the program is: cells by column and row
// with the header as row 0, hidden columns, the current cell and selection,
// bulk filling and the hooks the shared menu and keys use.
class TstStringGrid : public QObject
{
    Q_OBJECT

private:
    // A shown grid of 3 columns (column 0 fixed) and a header row plus `rows` data rows.
    static void Fill(TStringGrid& g, int rows)
    {
        // The counts come before the texts, because a write outside the grid does not make it
        // grow. With rows = 3 the grid gets 4 rows, 0 to 3.
        g.SetColCount(3);
        g.SetRowCount(rows + 1);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetCells(1, 0, QStringLiteral("Code"));
        g.SetCells(2, 0, QStringLiteral("Name"));
        for (int r = 1; r <= rows; ++r) {
            g.SetCells(0, r, QString::number(r));
            // The text names the row it was written to, so after a move it tells where the cell
            // came from: "C2" found in row 3 is the old row 2.
            g.SetCells(1, r, QStringLiteral("C%1").arg(r));
            g.SetCells(2, r, QStringLiteral("N%1").arg(r));
        }
    }

private slots:
    void cellsAndCounts()
    {
        TStringGrid g;
        Fill(g, 3);
        QCOMPARE(g.Cells(1, 0), QStringLiteral("Code"));
        QCOMPARE(g.Cells(2, 3), QStringLiteral("N3"));
        QCOMPARE(g.model()->rowCount(), 3);                       // the header row is not a data row
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Code"));
        QCOMPARE(g.Cells(5, 1), QString());                       // outside: empty, no crash
        g.SetCells(9, 9, QStringLiteral("x"));
        // The write to cell (9, 9) was dropped rather than growing the grid: still the header plus
        // 3 rows.
        QCOMPARE(g.RowCount(), 4);

        g.SetRowCount(2);                                          // rows beyond are gone
        // Growing again must give empty cells, so shrinking has to drop the texts and not just
        // hide them. Row 1 lay within the 2 rows kept and still has its text.
        g.SetRowCount(4);
        QCOMPARE(g.Cells(1, 3), QString());
        QCOMPARE(g.Cells(1, 1), QStringLiteral("C1"));
        // The same rule for columns: "N1" in column 2 is lost at a count of 2 and does not return
        // at 3.
        g.SetColCount(2);
        g.SetColCount(3);
        QCOMPARE(g.Cells(2, 1), QString());

        // The object is kept beside the text of a cell. Row 1 still reads "1", "C1" below, and its
        // last text is empty because of the column cut above.
        g.SetObjects(1, 1, 42);
        QCOMPARE(g.Objects(1, 1).toInt(), 42);
        QVERIFY(!g.Objects(2, 1).isValid());
        QCOMPARE(g.Rows(1), QStringList({"1", "C1", ""}));
        g.SetTag(7);
        QCOMPARE(g.Tag(), 7);
        QCOMPARE(g.property("Tag").toInt(), 7);                    // as every control carries it
    }

    // Between BeginUpdate and EndUpdate the grid takes new rows and texts while the model goes on
    // reporting the old size. EndUpdate then publishes everything at once, which spares the view
    // 10000 separate cell changes.
    void bulkFillingShowsOnceAtTheEnd()
    {
        TStringGrid g;
        g.SetColCount(10);
        g.SetRowCount(2);
        // The spy is attached after the first sizing, so it counts only what the batch itself
        // sends.
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
        g.BeginUpdate();
        g.SetRowCount(1001);
        for (int r = 1; r <= 1000; ++r)
            for (int c = 0; c < 10; ++c) g.SetCells(c, r, QString::number(r * 10 + c));
        QCOMPARE(g.model()->rowCount(), 1);                        // the view has not been told yet
        g.EndUpdate();
        QCOMPARE(changed.count(), 0);                              // one reset, no signal per cell
        QCOMPARE(g.model()->rowCount(), 1000);
        // Model row 999 is grid row 1000, so column 3 holds 1000 * 10 + 3 = 10003.
        QCOMPARE(g.model()->data(g.model()->index(999, 3)).toString(), QStringLiteral("10003"));
    }

    void hiddenColumnsAndRows()
    {
        TStringGrid g;
        Fill(g, 3);
        // A width of -1 hides the column and reads back as -1; a positive width later shows it
        // again.
        g.SetColWidths(2, -1);
        QCOMPARE(g.ColWidths(2), -1);
        QVERIFY(g.isColumnHidden(2));
        g.SetColWidths(2, 80);
        QVERIFY(!g.isColumnHidden(2));
        QCOMPARE(g.columnWidth(2), 80);
        // Height 0 hides a row. Grid row 2 is row 1 for the view, which does not count the header.
        g.SetRowHeights(2, 0);
        QVERIFY(g.isRowHidden(1));
        g.MoveRow(2, 3);                                           // the hidden row moves with its cells
        QVERIFY(g.isRowHidden(2));
        QVERIFY(!g.isRowHidden(1));
        QCOMPARE(g.Cells(1, 3), QStringLiteral("C2"));
    }

    void moveAndPermute()
    {
        TStringGrid g;
        Fill(g, 4);
        // The row is taken out and put in at the target, and the rows between shift by one: C1 C2
        // C3 C4 becomes C4 C1 C2 C3. The opposite move below restores the first order.
        g.MoveRow(4, 1);
        QCOMPARE(g.Cols(1), QStringList({"Code", "C4", "C1", "C2", "C3"}));
        g.MoveRow(1, 4);
        QCOMPARE(g.Cols(1), QStringList({"Code", "C1", "C2", "C3", "C4"}));
        // The list holds offsets from row 1, so {3, 2, 1, 0} turns rows 1 to 4 around. A reversal
        // is its own inverse, so this case does not tell whether an entry names the source or the
        // target row.
        g.PermuteRows(1, {3, 2, 1, 0});
        QCOMPARE(g.Cols(1), QStringList({"Code", "C4", "C3", "C2", "C1"}));
        g.SetColWidths(1, 111);
        // The header text and the width travel with the column: the 111 set on column 1 is read
        // from column 2.
        g.MoveColumn(1, 2);
        QCOMPARE(g.Rows(0), QStringList({"", "Name", "Code"}));
        QCOMPARE(g.ColWidths(2), 111);
    }

    void currentCellAndSelection()
    {
        TStringGrid g;
        Fill(g, 5);
        // The flag is added to the options already set. With it, choosing a row selects from the
        // first column that is not fixed to the last one, here 1 to 2.
        g.SetOptions(g.Options() | goRowSelect);
        g.SetRow(3);
        QCOMPARE(g.Row(), 3);
        TGridRect sel = g.Selection();
        QCOMPARE(sel.Top, 3);
        QCOMPARE(sel.Bottom, 3);
        QCOMPARE(sel.Left, 1);                                     // the fixed column is never selected
        QCOMPARE(sel.Right, 2);
        // The rectangle is given as left, top, right, bottom, so this selects rows 2 to 4. The
        // current row becomes the top one, 2.
        g.SetSelection({1, 2, 2, 4});
        sel = g.Selection();
        QCOMPARE(sel.Top, 2);
        QCOMPARE(sel.Bottom, 4);
        QCOMPARE(g.Row(), 2);

        // A window may refuse a cell.
        connect(&g, &TStringGrid::SelectCell, &g, [](int, int row, bool& can) { can = row != 5; });
        // The handler clears its bool for row 5, so the current row stays at 2. Row 4 passes
        // afterwards, which shows that the refusal holds for one cell and not for the whole grid.
        g.SetRow(5);
        QCOMPARE(g.Row(), 2);
        g.SetRow(4);
        QCOMPARE(g.Row(), 4);
    }

    // The steps build on each other: the click makes row 3 current, the Down key moves to row 4,
    // and the right click must leave it there.
    void mouseAndKeys()
    {
        TStringGrid g;
        Fill(g, 5);
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        QSignalSpy fixedClick(&g, &TStringGrid::FixedCellClick);
        QSignalSpy click(&g, &TStringGrid::Click);
        const QHeaderView* header = g.horizontalHeader();
        // Mouse events of a header go to its viewport. The point lies 5 pixels inside column 2, so
        // the signal must carry column 2 and row 0.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QCOMPARE(fixedClick.count(), 1);
        QCOMPARE(fixedClick.at(0).at(0).toInt(), 2);
        QCOMPARE(fixedClick.at(0).at(1).toInt(), 0);

        // CellRect takes grid rows and gives viewport coordinates, so the same point serves for
        // the click and for MouseToCell.
        const QRect cell = g.CellRect(2, 3);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(g.Row(), 3);
        QCOMPARE(g.Col(), 2);
        QVERIFY(click.count() >= 1);
        int col = -1, row = -1;
        QVERIFY(g.MouseToCell(cell.center(), col, row));
        QCOMPARE(row, 3);

        // A click in the fixed column is a fixed-cell click and keeps the current cell.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 1).center());
        // One click in the header and one in the fixed column make 2; both arrive through the same
        // signal.
        QCOMPARE(fixedClick.count(), 2);
        QCOMPARE(g.Row(), 3);

        // Hooks come before the grid and replace each other by name.
        int seen = 0;
        // A hook that returns true consumes the key, and the grid then sends no KeyDown for it.
        g.SetKeyHook(QStringLiteral("menu"), [&seen](TStringGrid*, QKeyEvent* e) {
            if (e->key() == Qt::Key_C) ++seen;
            return e->key() == Qt::Key_C && e->modifiers() == Qt::ControlModifier;
        });
        // The second hook under the same name adds 10 instead of 1. A result of exactly 10, not
        // 11, shows that the first one no longer runs.
        g.SetKeyHook(QStringLiteral("menu"), [&seen](TStringGrid*, QKeyEvent* e) {
            if (e->key() == Qt::Key_C) seen += 10;
            return e->key() == Qt::Key_C && e->modifiers() == Qt::ControlModifier;
        });
        QSignalSpy keyDown(&g, &TStringGrid::KeyDown);
        QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(seen, 10);
        const int beforeDown = keyDown.count();                    // the Ctrl key itself reaches the grid
        QVERIFY(keyDown.isEmpty() || keyDown.last().at(0).toInt() != Qt::Key_C);   // C was consumed
        QTest::keyClick(&g, Qt::Key_Down);
        // Compared with the count before, since presses of the Ctrl key may already have been
        // counted.
        QCOMPARE(keyDown.count(), beforeDown + 1);
        QCOMPARE(g.Row(), 4);

        bool rightSeen = false;
        g.SetMouseDownHook(QStringLiteral("menu"), [&rightSeen](TStringGrid*, QMouseEvent* e) {
            rightSeen = e->button() == Qt::RightButton;
            return rightSeen;
        });
        QTest::mouseClick(g.viewport(), Qt::RightButton, {}, g.CellRect(1, 1).center());
        QVERIFY(rightSeen);
        QCOMPARE(g.Row(), 4);                                      // a right click does not move the selection
    }

    // Canvas() is set only while a DrawCell handler runs; outside of painting it is null, as the
    // last check shows.
    void drawHandlersGetTheCanvas()
    {
        TStringGrid g;
        Fill(g, 3);
        g.resize(300, 200);
        int header = 0, data = 0;
        bool hadCanvas = true;
        // Connected before the grid is shown, so the first painting is already counted.
        connect(&g, &TStringGrid::DrawCell, &g, [&](int, int row, const QRect&, TGridDrawState state) {
            // Once false the flag stays false, so a single call without a canvas fails the test.
            hadCanvas = hadCanvas && g.Canvas() != nullptr;
            if (row == 0 && state.testFlag(gdFixed)) ++header;
            else ++data;
        });
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Cells may be painted after the window counts as exposed, so this waits for the first one
        // instead of checking once.
        QTRY_VERIFY(data > 0);
        QVERIFY(header > 0);
        QVERIFY(hadCanvas);
        QVERIFY(g.Canvas() == nullptr);
    }

    void editingReportsTheText()
    {
        TStringGrid g;
        Fill(g, 2);
        g.SetOptions(g.Options() | goEditing);
        QSignalSpy edited(&g, &TStringGrid::SetEditText);
        // The text goes in through the model, the way a Qt item editor hands over its result.
        // Model row 0 is grid row 1, and one edit must give exactly one SetEditText.
        QVERIFY(g.model()->setData(g.model()->index(0, 2), QStringLiteral("new")));
        QCOMPARE(g.Cells(2, 1), QStringLiteral("new"));
        QCOMPARE(edited.count(), 1);
        QVERIFY(!(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsEditable));   // fixed column
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included at the end for the
// test to link.
QTEST_MAIN(TstStringGrid)
#include "tst_stringgrid.moc"
