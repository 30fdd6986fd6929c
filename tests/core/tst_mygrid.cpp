/*
 * Checks the TMyGrid helpers that work on a string grid: reading typed numbers, editing and
 * sorting rows, the check column, clipboard, sums, export, print preview and cell painting, plus a
 * few file and program routines. Most tests build a small grid with FillList, call one helper or a
 * chain of them, and compare whole rows or columns, so shifted neighbours are noticed too. Export
 * runs in two steps: GridExportRows gathers the visible cells, and a CSV or xlsx writer turns them
 * into bytes. The default locale, the clipboard and the globals DM and Printpreview are shared
 * state, so tests that depend on them set them up themselves.
 */
#include "core/MyGrid.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/GridExport.h"
#include "platform/Printpreview.h"
#include "platform/ZipArchive.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace {
// The downward mark stands for ascending order and the upward one for descending, as the sort test
// shows.
const QString Down = QStringLiteral("▼");
const QString Up = QStringLiteral("▲");

// A list as the windows have it: header row, no fixed column, code and amount.
void FillList(TStringGrid& g, const QList<QStringList>& rows)
{
    g.SetFixedCols(0);
    g.SetColCount(3);
    // One row more than the data, for the header; entry r of the list therefore lands in grid row
    // r + 1.
    g.SetRowCount(int(rows.size()) + 1);
    g.SetFixedRows(1);
    g.SetRows(0, {"V", "Code", "Amount"});
    for (int r = 0; r < rows.size(); ++r) g.SetRows(r + 1, rows.at(r));
}

// ReadEntry wants a file name, so the bytes go through a temporary file. A failure at any step
// gives an empty result, which makes the checks for expected content fail.
QByteArray ZipEntry(const QByteArray& zipBytes, const QString& name)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("book.xlsx"));
    if (!f.open(QIODevice::WriteOnly) || f.write(zipBytes) != zipBytes.size()) return {};
    // Closing flushes the buffered bytes; ReadEntry opens the file by name and would otherwise
    // find it incomplete.
    f.close();
    QByteArray bytes;
    QString error;
    return TZip::ReadEntry(f.fileName(), name, &bytes, &error, 64 << 20) ? bytes : QByteArray();
}

// The user's number format for one case.
class TLocaleScope
{
public:
    explicit TLocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    // Goes back to the C locale, not to the one before, so two scopes must not be nested.
    ~TLocaleScope() { QLocale::setDefault(QLocale::c()); }
};
}

// No setup runs between the tests here, so each one makes its own grid and has to undo its changes
// to the locale and the globals.
class TstMyGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
    }

    // ---- typed numbers

    void readsTypedNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("curr");    // StrToCurrLocal with default 7, as exact text
        QTest::addColumn<int>("integer");     // StrToIntLocal with default -1
        QTest::addColumn<double>("real");     // StrToFloatLocal with default -1
        // The integer column expects the default because 1234.5 is not whole; it is neither cut
        // nor rounded.
        QTest::newRow("grouped, point") << "en_US" << "1,234.5" << "1234.5000" << -1 << 1234.5;
        // In German the comma is the decimal sign and the point is grouping, so the same text
        // reads as 1.2345.
        QTest::newRow("grouped, decimal comma") << "de_DE" << "1,234.5" << "1.2345" << -1 << 1.2345;
        QTest::newRow("German grouping") << "de_DE" << "1.234,5" << "1234.5000" << -1 << 1234.5;
        QTest::newRow("integer with grouping") << "en_US" << "12,345" << "12345.0000" << 12345 << 12345.0;
        QTest::newRow("negative") << "ko_KR" << "-3,000" << "-3000.0000" << -3000 << -3000.0;
        QTest::newRow("blanks around") << "en_US" << " 42 " << "42.0000" << 42 << 42.0;
        QTest::newRow("not a number gives the default") << "en_US" << "abc" << "7.0000" << -1 << -1.0;
        QTest::newRow("empty gives the default") << "en_US" << "" << "7.0000" << -1 << -1.0;
        // Money holds four decimals, so it rounds to 0.1235, while the real number keeps all six.
        QTest::newRow("more decimals than money keeps") << "en_US" << "0.123456" << "0.1235" << -1 << 0.123456;
    }
    void readsTypedNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, curr);
        QFETCH(int, integer);
        QFETCH(double, real);
        TLocaleScope scope{QLocale(locale)};
        // Money counts in ten-thousandths: 70000 units are 7.0000, the default expected for
        // unreadable text.
        QCOMPARE(TMyGrid::StrToCurrLocal(text, TMoney::FromUnits(70000)).ToSql(), curr);
        QCOMPARE(TMyGrid::StrToIntLocal(text, -1), integer);
        QCOMPARE(TMyGrid::StrToFloatLocal(text, -1), real);
    }

    void otherNumberRoutines()
    {
        // The fraction is scaled by the number of digits and rounded: 0.14159 * 100 = 14.159 gives
        // 14.
        QCOMPARE(TMyGrid::FracDigits(2, 3.14159), qint64(14));
        QCOMPARE(TMyGrid::FracDigits(1, 2.25), qint64(2));       // 2.5 rounds to even
        // 3.5 goes up to 4 while 2.5 above goes down to 2, so neither cutting nor plain rounding
        // up would pass both lines.
        QCOMPARE(TMyGrid::FracDigits(1, 2.35), qint64(4));
        QCOMPARE(TMyGrid::CommaStrToInt(QStringLiteral("1,200")).ToSql(), QStringLiteral("1200.0000"));
        QCOMPARE(TMyGrid::CommaStrToInt(QStringLiteral("abc")).ToSql(), QStringLiteral("0.0000"));
        // The blank is removed from the expected text as well, so the comparison is with
        // 0101234567.
        QCOMPARE(TMyGrid::DigitsOnly(QStringLiteral("010-1234 56a7")), QStringLiteral("010123456 7").remove(' '));
        QCOMPARE(TMyGrid::IIfStr(true, "a", "b"), QStringLiteral("a"));
        QVERIFY(TMyGrid::IntInArray({1, 5, 9}, 5));
        QVERIFY(!TMyGrid::IntInArray({}, 0));
        // Kind 0 compares without regard to case: c comes before D, and abc equals ABC.
        QCOMPARE(TMyGrid::GridCompareCells("abc", "ABD", 0), -1);
        QCOMPARE(TMyGrid::GridCompareCells("abc", "ABC", 0), 0);
        // Kind 1 compares as numbers, 1200 against 999.5; as text, "1" would sort before "9".
        QCOMPARE(TMyGrid::GridCompareCells("1,200", "999.5", 1), 1);
        // An unknown kind treats the cells as equal, so sorting with it would move nothing.
        QCOMPARE(TMyGrid::GridCompareCells("1", "2", 7), 0);
    }

    void amountInKoreanWords_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        // Digits are taken in groups of four from the right: 12345 splits into 1 and 2345, and the
        // word for ten thousand follows the first group.
        QTest::newRow("hangul 12345") << 2 << 12345.0 << "일만이천삼백사십오";
        QTest::newRow("hangul 100000000") << 2 << 100000000.0 << "일억";
        // The one before ten is written out, where everyday speech would drop it.
        QTest::newRow("hangul 10") << 2 << 10.0 << "일십";
        QTest::newRow("hanja 20000") << 1 << 20000.0 << "貳萬";
        QTest::newRow("zero") << 2 << 0.0 << "";
        QTest::newRow("sign ignored") << 2 << -5.0 << "오";
        QTest::newRow("fraction dropped") << 2 << 19.99 << "일십구";
        QTest::newRow("empty group writes no word") << 2 << 100000001.0 << "일억일";
        QTest::newRow("hanja 1,0203,0405") << 1 << 102030405.0 << "壹億貳百參萬四百五";
        QTest::newRow("trillions") << 2 << 3000000000000.0 << "삼조";
        // The number has 18 digits; the answer is an empty text rather than a partial amount.
        QTest::newRow("beyond the words") << 2 << 1e17 << "";
    }
    void amountInKoreanWords()
    {
        QFETCH(int, style);
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(TMyGrid::AmountToHangul(style, amount), words);
    }

    // ---- rows and the check column

    void insertAndDeleteRows()
    {
        TStringGrid g;
        FillList(g, {{"", "", ""}});
        QCOMPARE(TMyGrid::GridHasRowData(&g), 0);
        QCOMPARE(TMyGrid::GridInsertRow(&g, true), 1);           // the blank row is reused
        QCOMPARE(g.RowCount(), 2);
        g.SetCells(1, 1, "A");
        QCOMPARE(TMyGrid::GridHasRowData(&g), 1);
        // Row 1 now holds data, so this time a row is really added below it.
        QCOMPARE(TMyGrid::GridInsertRow(&g, true), 2);
        g.SetCells(1, 2, "B");
        QCOMPARE(TMyGrid::GridInsertRow(&g, false, 1), 1);       // before A
        QCOMPARE(g.Cols(1), QStringList({"Code", "", "A", "B"}));
        QCOMPARE(g.Row(), 1);

        TMyGrid::GridDeleteRow(&g, 2);
        QCOMPARE(g.Cols(1), QStringList({"Code", "", "B"}));
        // The current row is the one that moved up into the gap, here B.
        QCOMPARE(g.Row(), 2);
        TMyGrid::GridDeleteRow(&g, 2);
        // Row 1 is the only data row left; it is emptied instead of removed, so the grid keeps a
        // row under its header.
        TMyGrid::GridDeleteRow(&g, 1);                             // the last one stays, blank
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(TMyGrid::GridHasRowData(&g), 0);

        g.SetCells(1, 1, "X");
        // With true the new column goes after column 1, so its index is 2 and Amount moves to 3.
        QCOMPARE(TMyGrid::GridInsertCol(&g, true, 1), 2);
        QCOMPARE(g.Rows(0), QStringList({"V", "Code", "", "Amount"}));
        TMyGrid::GridDeleteCol(&g, 2);
        QCOMPARE(g.Rows(0), QStringList({"V", "Code", "Amount"}));

        // GridClearRows leaves the header row alone, while GridClearCols below empties column 2
        // including its header.
        TMyGrid::GridClearRows(&g, 1);
        QCOMPARE(g.Cells(1, 1), QString());
        QCOMPARE(g.Cells(1, 0), QStringLiteral("Code"));
        TMyGrid::GridClearCols(&g, 2);
        QCOMPARE(g.Cells(2, 0), QString());
    }

    void checkColumn()
    {
        TStringGrid g;
        FillList(g, {{"", "A", "1"}, {"V", "B", "2"}, {"", "C", "3"}});
        g.SetRow(2);
        QCOMPARE(TMyGrid::GridCountChecked(&g, 0), 1);
        // The two clicks turn row 1 on and row 2 off; the V in the header is left as it was.
        TMyGrid::GridCheckCellClick(&g, 0, 1, 0);
        TMyGrid::GridCheckCellClick(&g, 0, 2, 0);
        QCOMPARE(g.Cols(0), QStringList({"V", "V", "", ""}));
        // The header cell holds the state for all rows. Emptying it makes the next click switch
        // everything on, and the click after that switches everything off.
        g.SetCells(0, 0, "");
        TMyGrid::GridCheckCellClick(&g, 0, 0, 0);                  // header: every row, header too
        QCOMPARE(g.Cols(0), QStringList({"V", "V", "V", "V"}));
        TMyGrid::GridCheckCellClick(&g, 0, 0, 0);
        QCOMPARE(g.Cols(0), QStringList({"", "", "", ""}));
        QCOMPARE(TMyGrid::GridCountChecked(&g, 0), 0);
        // The selection is left, top, right, bottom: it covers rows 1 and 2 in column 1, yet the
        // marks change in column 0.
        g.SetSelection({1, 1, 1, 2});
        TMyGrid::GridToggleCheckSel(&g, 0);
        QCOMPARE(g.Cols(0), QStringList({"", "V", "V", ""}));
    }

    // ---- sorting

    void sortCyclesAndKeepsTheCurrentRow()
    {
        TStringGrid g;
        g.SetOptions(g.Options() | goRowSelect);
        FillList(g, {{"", "b", "1"}, {"", "A", "2"}, {"", "c", "3"}, {"", "Total", "6"}});
        g.SetRow(3);                                               // "c"
        // The last two arguments are the rows left in place at the top and at the bottom; here the
        // header and the totals row.
        TMyGrid::GridSortByColumn(&g, 1, false, 1, 1);             // the totals row stays last
        QCOMPARE(g.Cols(1), QStringList({Down + "Code", "A", "b", "c", "Total"}));
        QCOMPARE(g.Cells(1, g.Row()), QStringLiteral("c"));
        // The same column again turns the order round. The row with c moves from 3 to 1 and the
        // current row goes with it.
        TMyGrid::GridSortByColumn(&g, 1, false, 1, 1);
        QCOMPARE(g.Cols(1), QStringList({Up + "Code", "c", "b", "A", "Total"}));
        QCOMPARE(g.Cells(1, g.Row()), QStringLiteral("c"));
        // A newly chosen column starts ascending, and the mark on Code is removed.
        TMyGrid::GridSortByColumn(&g, 2, true, 1, 1);              // another column takes the mark
        QCOMPARE(g.Rows(0), QStringList({"V", "Code", Down + "Amount"}));
        QCOMPARE(g.Cols(1), QStringList({"Code", "b", "A", "c", "Total"}));
        TMyGrid::GridSortByColumn(&g, 1, false, 1, 1);
        QCOMPARE(g.Cells(1, 0), Down + "Code");
        // An explicit direction 0 sorts ascending. Without it this repeated call would turn the
        // order to descending, as above.
        TMyGrid::GridSortByColumn(&g, 1, false, 1, 1, 0);          // asked for: header unchanged
        QCOMPARE(g.Cells(1, 0), Down + "Code");
    }

    void sortIsStableAndNumeric_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("codesAfter");
        // The x counts as 0 in a numeric sort, so it ties with the real 0 and the order of r3 and
        // r5 shows whether the sort is stable.
        const QStringList amounts{"1,200", "999.5", "x", "999.5", "0", "-1"};
        // codes are r1..r6 in the order of amounts
        QTest::newRow("numeric ascending, equal rows keep order")
            << true << 0 << amounts << QStringList{"r6", "r3", "r5", "r2", "r4", "r1"};
        // This is not the ascending list reversed: r2 still comes before r4, and r3 before r5.
        QTest::newRow("numeric descending, equal rows keep order")
            << true << 1 << amounts << QStringList{"r1", "r2", "r4", "r3", "r5", "r6"};
        // Case is ignored, so b, B and b are equal and stay as r1, r2, r4.
        QTest::newRow("text ascending") << false << 0 << QStringList{"b", "B", "a", "b", "A", "c"}
                                        << QStringList{"r3", "r5", "r1", "r2", "r4", "r6"};
    }
    void sortIsStableAndNumeric()
    {
        QFETCH(bool, numeric);
        QFETCH(int, direction);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, codesAfter);
        TStringGrid g;
        QList<QStringList> rows;
        // The code records the original position, which makes the order of equal amounts visible
        // after sorting.
        for (int i = 0; i < amounts.size(); ++i) rows << QStringList{"", QStringLiteral("r%1").arg(i + 1), amounts.at(i)};
        FillList(g, rows);
        TMyGrid::GridSortByColumn(&g, 2, numeric, 1, 0, direction);
        QCOMPARE(g.Cols(1).mid(1), codesAfter);
    }

    void locateValue()
    {
        TStringGrid g;
        FillList(g, {{"", "A", "1"}, {"", "B", "2"}, {"", "C", "3"}});
        TMyGrid::GridLocateValue(&g, 1, "B");
        QCOMPARE(g.Row(), 2);
        TMyGrid::GridLocateValue(&g, 1, "b");                      // exact only: not found, last row
        QCOMPARE(g.Row(), 3);
    }

    // ---- clipboard and adding up

    void copyAndPasteRoundTrip_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("LF alone") << "\n";
        QTest::newRow("CR alone") << "\r";
    }
    void copyAndPasteRoundTrip()
    {
        QFETCH(QString, lineEnd);
        TStringGrid from;
        FillList(from, {{"", "A", "1"}, {"", "B", "2"}, {"", "C", "3"}});
        from.SetSelection({1, 1, 2, 3});
        TMyGrid::GridCopySelection(&from);
        // Tabs separate the cells and CR LF the rows, with no line end after the last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\t1\r\nB\t2\r\nC\t3"));

        QString text = QGuiApplication::clipboard()->text();
        // Puts the same cells back with the line ends of this case, as another program might
        // deliver them.
        text.replace(QStringLiteral("\r\n"), lineEnd);
        QGuiApplication::clipboard()->setText(text);
        TStringGrid to;
        FillList(to, {{"", "", ""}, {"", "", ""}, {"", "", ""}});
        // One selected cell is enough: it marks the top left corner, and the paste runs on to the
        // right and down from there.
        to.SetSelection({1, 1, 1, 1});
        TMyGrid::GridPasteClipboard(&to);
        QCOMPARE(to.Cols(1), from.Cols(1));
        QCOMPARE(to.Cols(2), from.Cols(2));
    }

    void pasteLeavesOutCellsOutsideTheGrid()
    {
        TStringGrid g;
        FillList(g, {{"", "", ""}, {"", "", ""}});
        // The second line has one cell only, so the cell to its right is not touched.
        TMyGrid::GridPasteText(&g, QStringLiteral("a\tb\r\nc"), 1, 1);
        QCOMPARE(g.Rows(1), QStringList({"", "a", "b"}));
        QCOMPARE(g.Rows(2), QStringList({"", "c", ""}));
        // Starts in the last column and last row, so x is the only value that has a cell; the grid
        // does not grow.
        TMyGrid::GridPasteText(&g, QStringLiteral("x\ty\tz\r\n1\r\n2\r\n3\r\n"), 2, 2);
        QCOMPARE(g.Rows(2), QStringList({"", "c", "x"}));          // y, z and the rows below fall outside
        QCOMPARE(g.RowCount(), 3);
    }

    void sumOfSelection_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("copied");
        // 1000.25 + 234.25 - 0.5 = 1234. The message shows the two decimals found in the cells,
        // while the clipboard gets the bare number without grouping or trailing zeros.
        QTest::newRow("two decimals, as the column shows them")
            << QStringList{"1,000.25", "234.25", "-0.5"} << "Total : 1,234.00" << "1234";
        QTest::newRow("whole numbers stay whole") << QStringList{"1,000", "234", "5"} << "Total : 1,239" << "1239";
        QTest::newRow("an amount column of four decimals")
            << QStringList{"10.1250", "0.0001", ""} << "Total : 10.1251" << "10.1251";
        QTest::newRow("texts count as nothing") << QStringList{"x", "y", "z"} << "Total : 0" << "0";
    }
    void sumOfSelection()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, shown);
        QFETCH(QString, copied);
        TTestEnv env({false, false, false});
        TMessageRecorder rec;
        TLocaleScope scope{QLocale(QLocale::English, QLocale::UnitedStates)};
        TStringGrid g;
        FillList(g, {{"", "x", cells[0]}, {"", "y", cells[1]}, {"", "z", cells[2]}});
        // The selection also takes in the text column with x, y and z, which adds nothing to the
        // sum.
        g.SetSelection({1, 1, 2, 3});
        TMyGrid::GridSumSelection(&g);
        QCOMPARE(rec.texts, QStringList({shown}));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void autoColWidths()
    {
        TStringGrid g;
        FillList(g, {{"", "a fairly long code text here", "1"}});
        g.SetColWidths(0, 20);                                      // check columns keep their width
        const int widths = TMyGrid::GridAutoColWidths(&g, {2}, 10);
        QCOMPARE(g.ColWidths(0), 20);
        QVERIFY(g.ColWidths(1) > 55);
        QCOMPARE(widths, 20 + g.ColWidths(1) + g.ColWidths(2) + 50);
        // The last argument is a lower limit for the result: these columns add up to far less than
        // 100000, so the limit itself comes back.
        QCOMPARE(TMyGrid::GridAutoColWidths(&g, {}, 100000), 100000);
    }

    // ---- export

    void csvBytes()
    {
        // Commas inside cells are dropped instead of quoted, so A,1 becomes A1 and 1,234 becomes
        // 1234, and each line ends with a comma. The expected literal is split after \xBF because
        // the C of Code would otherwise be read as part of the hex escape.
        TStringGrid g;
        FillList(g, {{"V", "A,1", "1,234"}, {"", "hidden row", "9"}, {"", "가나", "-5"}});
        g.SetColWidths(0, -1);                                      // hidden column: left out
        g.SetRowHeights(2, 0);                                      // hidden row: left out
        const TGridExportRows rows = TMyGrid::GridExportRows(&g, 0, g.RowCount() - 1, 0, g.ColCount());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TCsvGridWriter writer(QStringConverter::Utf8);
        QString error;
        QVERIFY2(writer.Write(rows, out, &error), qPrintable(error));
        // A UTF-8 byte-order mark first, for spreadsheet programs.
        QCOMPARE(out.data(), QByteArray("\xEF\xBB\xBF" "Code,Amount,\r\nA1,1234,\r\n\xEA\xB0\x80\xEB\x82\x98,-5,\r\n"));
    }

    void exportSwitchWritesTheFile_data()
    {
        QTest::addColumn<int>("excelOrCsv");
        QTest::newRow("CSV") << 1;
        QTest::newRow("Excel") << 0;
    }
    void exportSwitchWritesTheFile()
    {
        QFETCH(int, excelOrCsv);
        TTestEnv env({false, false, false});
        TMessageRecorder rec;
        // This switch alone selects the format: non-zero writes CSV, zero writes xlsx. The file
        // name's ending plays no part, as out.bin shows.
        DM->ExcelOrCSV = excelOrCsv;
        TStringGrid g;
        g.setObjectName("GridStock");
        FillList(g, {{"", "A", "10"}});
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        QVERIFY(TMyGrid::GridToExcel(&g, 0, g.RowCount() - 1, 0, g.ColCount(), true, path, false));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // An xlsx file is a ZIP archive, and those begin with the letters PK.
        if (excelOrCsv) QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF" "V,Code,Amount,\r\n,A,10,\r\n"));
        else QVERIFY(bytes.startsWith("PK"));
        QVERIFY(rec.texts.isEmpty());

        // The folder does not exist, so the file cannot be created; the call has to return false
        // as well as show its message.
        QVERIFY(!TMyGrid::GridToExcel(&g, 0, 1, 0, 3, true, dir.filePath("no/such/folder/x"), false));
        QCOMPARE(rec.texts.size(), 1);                              // a failure says so
        // The suggested name comes from the object name GridStock without its leading Grid.
        QVERIFY(TMyGrid::GridExportFileName(&g, "CSV").startsWith("Stock"));
    }

    void xlsxHoldsTheValues()
    {
        TStringGrid g;
        g.SetFixedCols(0);
        // 28 columns with one hidden leave 27, just enough to pass Z and need a two-letter column
        // name.
        g.SetColCount(28);
        g.SetRowCount(2);
        g.SetFixedRows(1);
        for (int c = 0; c < 28; ++c) {
            g.SetCells(c, 0, QStringLiteral("H%1").arg(c));
            g.SetCells(c, 1, QString::number(c));
        }
        g.SetCells(0, 1, "품목");
        g.SetCells(1, 1, "007");                                    // a code, not a number
        g.SetCells(2, 1, "1,234.5");
        g.SetColWidths(5, -1);                                      // 27 columns shown: A .. AA

        // Column numbers start at 0, so 25 would be Z and 26 is the first with two letters.
        QCOMPARE(TXlsxGridWriter::ColumnName(0), QStringLiteral("A"));
        QCOMPARE(TXlsxGridWriter::ColumnName(26), QStringLiteral("AA"));
        QCOMPARE(TXlsxGridWriter::ColumnName(27), QStringLiteral("AB"));

        const TGridExportRows rows = TMyGrid::GridExportRows(&g, 0, 1, 0, g.ColCount());
        QCOMPARE(rows.at(0).size(), 27);
        // With true every cell is stored as text; with false, cells that read as numbers are
        // stored as numbers.
        for (bool onlyString : {true, false}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            TXlsxGridWriter writer(onlyString);
            QString error;
            QVERIFY2(writer.Write(rows, out, &error), qPrintable(error));
            const QByteArray sheet = ZipEntry(out.data(), "xl/worksheets/sheet1.xml");
            const QString strings = QString::fromUtf8(ZipEntry(out.data(), "xl/sharedStrings.xml"));
            QVERIFY(sheet.contains("r=\"AA1\""));
            QVERIFY(sheet.contains("r=\"AA2\""));
            // Hidden columns leave no gap: the last one moves up to AA, and AB would appear only
            // if column 5 had kept its place.
            QVERIFY(!sheet.contains("r=\"AB1\""));
            QVERIFY(strings.contains("품목"));
            QVERIFY(strings.contains("H27"));
            // The headers end at H27, so H5 cannot turn up as the beginning of a longer one.
            QVERIFY(!strings.contains("H5"));                       // the hidden column
            QVERIFY(strings.contains("007"));
            if (onlyString) {
                QVERIFY(strings.contains("1,234.5"));
            } else {
                // As a number the cell leaves the shared strings and stands in the sheet itself,
                // with a point and no grouping. The code 007 stays text in both modes, or its
                // zeros would be lost.
                QVERIFY(!strings.contains("1,234.5"));
                QVERIFY(sheet.contains("<v>1234.5</v>"));
            }
        }
    }

    void printPreviewOfALongList()
    {
        TStringGrid g;
        QList<QStringList> rows;
        for (int i = 0; i < 300; ++i) rows << QStringList{"", QStringLiteral("code %1").arg(i), QString::number(i)};
        FillList(g, rows);
        // GridPrintPreview works with this global, so it has to exist before the call. The test
        // owns it and deletes it after reading the results.
        Printpreview = new TPrintpreview;
        // Queued beforehand so that the preview closes itself once its event loop runs; otherwise
        // the call below would wait for a user.
        QTimer::singleShot(0, Printpreview, [] { Printpreview->done(0); });
        TMyGrid::GridPrintPreview(&g, 1, true, "Header line", "Footer line", "Title");
        QVERIFY(Printpreview->IsDonePrinting());
        QVERIFY(Printpreview->PageCount() > 1);                     // the list runs over pages
        QCOMPARE(Printpreview->Orientation(), QPageLayout::Landscape);
        delete Printpreview;
        Printpreview = nullptr;
    }

    void cellPainterColoursNegativeAmounts()
    {
        TStringGrid g;
        FillList(g, {{"", "A", "1,000"}, {"", "B", "-2,000"}, {"", "C", "3"}});
        g.SetColWidths(2, 120);
        g.resize(400, 200);
        // The grid asks for each cell through this signal. Column 2 gets another style value than
        // the rest, the one under which negative amounts turn red.
        connect(&g, &TStringGrid::DrawCell, &g, [&g](int col, int row, const QRect& rect, TGridDrawState state) {
            TMyGrid::GridDrawCellEx(&g, col, row, rect, state, col == 2 ? 2 : 0, false, false, false);
        });
        // The current row has its own background, so it is put on row 3 to leave rows 1 and 2 with
        // their normal colours.
        g.SetRow(3);
        g.show();
        // The picture is taken only after the window is exposed, when the cells can really be
        // painted.
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QImage shot = g.viewport()->grab().toImage();
        // Looks for one pixel of exactly this colour, since the blended edges of letters have
        // other shades.
        auto hasColour = [&shot](const QRect& r, const QColor& c) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (QColor(shot.pixel(x, y)) == c) return true;
            return false;
        };
        auto cell = [&g, &shot](int col, int row) {
            // CellRect counts in logical pixels, the picture in device pixels: at a ratio of 2, a
            // cell starting at x = 100 starts at 200 in the picture. Cutting with the picture's
            // area keeps pixel() within range.
            const qreal dpr = shot.devicePixelRatio();
            const QRect r = g.CellRect(col, row);
            return QRect(r.topLeft() * dpr, r.size() * dpr).intersected(shot.rect());
        };
        QVERIFY(hasColour(cell(2, 2), QColor(255, 0, 0)));            // -2,000 in red
        QVERIFY(!hasColour(cell(2, 1), QColor(255, 0, 0)));
        QVERIFY(hasColour(cell(1, 3), QColor(223, 223, 255)));        // the current row
        QVERIFY(hasColour(cell(1, 1), QColor(248, 248, 248)));        // odd rows
    }

    // ---- files and programs

    void filesAndPrograms()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("a/b");
        QDir(dir.path()).mkpath("c");
        QFile f(dir.filePath("a/b/target.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The answer is the folder that holds the file, with a closing slash, not the path of the
        // file.
        QCOMPARE(TMyGrid::FindFileInTree(dir.path() + "/", "target.txt"), dir.filePath("a/b") + "/");
        QCOMPARE(TMyGrid::FindFileInTree(dir.path() + "/", "b"), QString());   // a folder is no file
        QCOMPARE(TMyGrid::FindFileInTree(dir.path() + "/", "none.txt"), QString());

        // Starts with a value the program does not return, so the 3 below must have been written
        // by RunAndWait.
        int code = -9;
        // The return value only tells whether the program ran; its exit code comes through the
        // pointer. So exit code 3 still gives 0, and a program that cannot start gives -1.
        QCOMPARE(TMyGrid::RunAndWait("/bin/sh", {"-c", "exit 3"}, 1, &code), 0);
        QCOMPARE(code, 3);
        QCOMPARE(TMyGrid::RunAndWait("/no/such/program", {}, 1), -1);
        QVERIFY(!TMyGrid::OpenURLInIE("file:///etc/passwd"));      // only web pages
        // A plain text file carries no version, which gives an empty text.
        QCOMPARE(TMyGrid::GetFileVersionStr(dir.filePath("a/b/target.txt")), QString());
    }
};

// Clipboard, widgets and painting need a running application object, which this macro creates
// before the tests start.
QTEST_MAIN(TstMyGrid)
#include "tst_mygrid.moc"
