// Times the list operations on a long list: filling 50,000 rows of 10
// columns, sorting by a text and by an amount column, exporting to CSV and to
// an Excel workbook. Run: build/benchbin/bench_grid (offscreen is fine).
#include "BenchSupport.h"

#include "core/MyGrid.h"
#include "platform/GridExport.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QRandomGenerator>


using TBench::Report;

// Each timed block restarts one shared timer and reports from it, and they all work on the same
// grid, so order matters: the sorts and exports need the rows of the first fill, and the last two
// blocks overwrite them.
int main(int argc, char* argv[])
{
    TBenchEnvironment environment(false);
    QApplication app(argc, argv);
    constexpr int Rows = 50000, Cols = 10;

    TStringGrid grid;
    grid.setObjectName(QStringLiteral("GridBench"));
    grid.resize(1000, 700);
    grid.show();
    // The fixed seed gives the same rows on each run, so timings of two runs compare.
    QRandomGenerator rnd(20240101);

    QElapsedTimer t;
    t.start();
    grid.BeginUpdate();
    grid.SetFixedCols(0);
    grid.SetColCount(Cols);
    // One row more than the data, 50,001, because row 0 holds the column titles.
    grid.SetRowCount(Rows + 1);
    grid.SetFixedRows(1);
    for (int c = 0; c < Cols; ++c) grid.SetCells(c, 0, QStringLiteral("Column %1").arg(c));
    for (int r = 1; r <= Rows; ++r) {
        grid.SetCells(0, r, QStringLiteral("ITEM-%1").arg(rnd.bounded(100000), 6, 10, QLatin1Char('0')));
        // Only 5,000 different values over 50,000 rows, about ten rows each, so the text sort
        // meets many equal keys.
        grid.SetCells(1, r, QStringLiteral("고객 %1").arg(rnd.bounded(5000)));
        grid.SetCells(2, r, QString::number(rnd.bounded(1000000)) + QStringLiteral(".50"));
        for (int c = 3; c < Cols; ++c) grid.SetCells(c, r, QStringLiteral("v%1-%2").arg(r).arg(c));
    }
    grid.EndUpdate();
    // Runs the events still queued before the time is taken, so their cost counts in the figure.
    app.processEvents();
    Report("fill 50,000 x 10 (bulk)", t);

    t.restart();
    TMyGrid::GridSortByColumn(&grid, 1, false, 0, 0, 0);
    app.processEvents();
    Report("sort by a text column", t);

    t.restart();
    TMyGrid::GridSortByColumn(&grid, 2, true, 0, 0, 0);
    app.processEvents();
    Report("sort by an amount column", t);

    t.restart();
    TMyGrid::GridSortByColumn(&grid, 2, true, 0, 0, 1);
    app.processEvents();
    Report("sort descending (already sorted)", t);

    // Collected before the timer restarts, so neither export figure includes it; both writers get
    // the same rows.
    const TGridExportRows rows = TMyGrid::GridExportRows(&grid, 0, grid.RowCount() - 1, 0, grid.ColCount());
    t.restart();
    {
        // Written to memory, which keeps disk speed out of the figure and gives the byte count.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TCsvGridWriter writer(QStringConverter::Utf8);
        QString error;
        writer.Write(rows, out, &error);
        Report("export to CSV", t, QStringLiteral("(%1 bytes)").arg(out.size()));
    }
    t.restart();
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TXlsxGridWriter writer(false);
        QString error;
        writer.Write(rows, out, &error);
        Report("export to .xlsx", t, QStringLiteral("(%1 bytes)").arg(out.size()));
    }

    t.restart();
    grid.SetRowCount(2);
    grid.BeginUpdate();
    grid.SetRowCount(Rows + 1);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 0; c < Cols; ++c) grid.SetCells(c, r, QString::number(r));
    grid.EndUpdate();
    app.processEvents();
    Report("refill 50,000 x 10 (bulk)", t);

    // No BeginUpdate here: 50,000 cells set singly, against 500,000 in the bulk refill.
    t.restart();
    for (int r = 1; r <= 5000; ++r)
        for (int c = 0; c < Cols; ++c) grid.SetCells(c, r, QStringLiteral("x"));
    app.processEvents();
    Report("5,000 x 10 cells one by one", t);
    return 0;
}
