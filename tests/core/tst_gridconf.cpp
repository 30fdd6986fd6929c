// Configurable grids: column kinds from the query, titles from the language
// file, SETFIELD and FIELDSUB, the stored order, visibility and units of
// GRIDCONF (also when the query's columns changed), hiding by rights and
// features, number formats by kind and unit, sorting and the lookups.

#include "GridConfFixture.h"

#include "core/UnitMy.h"

#include <QtTest>

using namespace gridfixture;

namespace {

// Inserts one SETFIELD title. The field name carries its language as a prefix, "{$E}" or "{$K}",
// so one column can have a title for each language. The native text goes to AFIELDLABEL and the
// display text to ADISPLABEL; a null QVariant stores a title without display text.
bool AddTitle(int index, const QString& table, const QString& field, const QVariant& native, const QVariant& display)
{
    return Exec(Db(),
                QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME, AFIELDLABEL, ADISPLABEL) "
                               "VALUES (:I, :T, :F, :N, :D)"),
                {{QStringLiteral(":I"), index},
                 {QStringLiteral(":T"), table},
                 {QStringLiteral(":F"), field},
                 {QStringLiteral(":N"), native},
                 {QStringLiteral(":D"), display}});
}

// Ties the SETFIELD row with that IINDEX to one grid of one form, which makes it that grid's own
// title. The tests add the title first and link it by the same index afterwards.
bool LinkTitle(int sequence, const QString& form, const QString& grid, int index)
{
    return Exec(Db(),
                QStringLiteral("INSERT INTO FIELDSUB (\"SEQUENCE\", USESFORMNAME, USESGRIDNAME, SFINDEX) "
                               "VALUES (:S, :F, :G, :I)"),
                {{QStringLiteral(":S"), sequence},
                 {QStringLiteral(":F"), form},
                 {QStringLiteral(":G"), grid},
                 {QStringLiteral(":I"), index}});
}

} // namespace

// Each test that needs the database builds its own TGridFixture and list, then calls Layout and
// checks fields and grid. The tests change the global My (options, rights, language) and do not
// put it back themselves, while later tests expect the English defaults again, so they count on a
// new fixture for that.
class TstGridConf : public QObject
{
    Q_OBJECT

private slots:
    // Kinds are passed as int because iDataType is compared as an int and QCOMPARE wants the same
    // type on both sides.
    void columnKinds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::newRow("varchar") << "CODE" << int(TMyGridConf::dkText);
        QTest::newRow("double") << "QTY" << int(TMyGridConf::dkQuantity);
        QTest::newRow("decimal") << "PRICE" << int(TMyGridConf::dkMoney);
        // A double like QTY would be a quantity; here the column's name makes it money. The kind
        // decides the default decimals and whether the right to see amounts applies.
        QTest::newRow("double named cost") << "UNITCOST" << int(TMyGridConf::dkMoney);
        QTest::newRow("integer") << "COUNTER" << int(TMyGridConf::dkInteger);
        QTest::newRow("text blob") << "MEMO" << int(TMyGridConf::dkMemo);
        QTest::newRow("binary blob") << "PIC" << int(TMyGridConf::dkBlob);
        QTest::newRow("date") << "RDATE" << int(TMyGridConf::dkOther);
        QTest::newRow("ILEVEL is text") << "ILEVEL" << int(TMyGridConf::dkText);
    }
    void columnKinds()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        TGridFixture f;
        QVERIFY2(f.Ok(), qPrintable(f.env->Error()));
        QVERIFY(f.CreateList());
        f.Layout();
        // The result of Layout tells only whether a stored setup was applied, so a failure has to
        // be looked for in the error text.
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        // GetIndexOfGrid gives 0 for a name it does not find, so a column missing from the query
        // would be compared by the kind of the first column rather than read out of range.
        QCOMPARE(f.fields[size_t(TMyGridConf::GetIndexOfGrid(f.fields, field))].iDataType, kind);
    }

    void defaultLayoutFromTheLanguageFile()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        QVERIFY(!f.Layout());   // no stored setup
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        QCOMPARE(f.grid->ColCount(), 14);
        QCOMPARE(f.Header("SEL"), QString());
        QCOMPARE(f.grid->ColWidths(f.Col("SEL")), 20);
        QCOMPARE(f.Header("CODE"), QStringLiteral("Code"));
        QCOMPARE(f.Header("NAME"), QStringLiteral("Name"));      // the table's section before EXTRAFIELD
        QCOMPARE(f.Header("TAX"), QStringLiteral("Tax"));        // from EXTRAFIELD
        // Without a title in any source the header falls back to the field name.
        QCOMPARE(f.Header("UNITCOST"), QStringLiteral("UNITCOST"));
        // Listed, project and location columns are hidden; projects and
        // several warehouses are features that are off.
        QVERIFY(!f.Shown("MEMO"));
        QVERIFY(!f.Shown("PROJECTCODE"));
        QVERIFY(!f.Shown("LOCATIONCODE"));
        QVERIFY(f.Shown("PRICE"));
        // Texts are shown as they are.
        QCOMPARE(f.Cell("NAME"), QStringLiteral("A&B 0"));
        QCOMPARE(f.Cell("RDATE"), QStringLiteral("2024-03-05"));
        // The header row plus the three records CreateList makes by default.
        QCOMPARE(f.grid->RowCount(), 4);

        // Switches both features on. Visibility is decided while laying out, so the grid has to be
        // laid out again before the columns appear.
        My->usesOption = 1 | 2;
        f.Layout();
        QVERIFY(f.Shown("PROJECTCODE"));
        QVERIFY(f.Shown("LOCATIONCODE"));
    }

    // Sets up competing titles for the same columns to fix their precedence: a title linked to
    // this grid, then one for the list's own table, then one for the column from another table,
    // and last the language file.
    void titlesFromSetFieldAndTheGridsOwn()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        QVERIFY(AddTitle(1, "TSTLIST", "{$E}NAME", "Name", "Customer"));
        QVERIFY(AddTitle(2, "OTHER", "{$E}NAME", "Name", "Not this one"));
        QVERIFY(AddTitle(3, "TSTLIST", "{$E}QTY", "Quantity", "Pieces"));
        QVERIFY(AddTitle(4, "TSTLIST", "{$K}CODE", "Code", "코드"));        // another language
        // A null display text must not blank the header. "Counter" is the native label here and
        // also the title the column gets without a SETFIELD row.
        QVERIFY(AddTitle(5, "TSTLIST", "{$E}COUNTER", "Counter", QVariant()));
        QVERIFY(AddTitle(6, "TSTLIST", "{$E}PRICE", "Price", "Everyone's price"));
        // Belongs to another table, but the link to FormTest and GridList puts it before row 6,
        // which is for the list's own table.
        QVERIFY(AddTitle(7, "OTHER", "{$E}PRICE", "Price", "This grid's price"));
        QVERIFY(LinkTitle(4, "FormTest", "GridList", 7));
        // Linked to another form and stored for another table, yet used, because TAX has no title
        // for this grid or for TSTLIST. NAME has one, so its row for OTHER loses.
        QVERIFY(AddTitle(8, "OTHER", "{$E}TAX", "Tax", "Tax of another grid"));
        QVERIFY(LinkTitle(5, "FormOther", "GridList", 8));
        f.Layout();
        QCOMPARE(f.Header("NAME"), QStringLiteral("Customer"));    // the list's own table wins
        QCOMPARE(f.Header("QTY"), QStringLiteral("Pieces"));
        QCOMPARE(f.Header("CODE"), QStringLiteral("Code"));
        QCOMPARE(f.Header("COUNTER"), QStringLiteral("Counter"));
        QCOMPARE(f.Header("PRICE"), QStringLiteral("This grid's price"));
        QCOMPARE(f.Header("TAX"), QStringLiteral("Tax of another grid"));   // a user's title of the column
        // The lookup ignores case and returns the title that won, not the one from the language
        // file.
        QCOMPARE(TMyGridConf::GetDispLabelOfGrid(f.fields, "price"), QStringLiteral("This grid's price"));
    }

    void storedSetupIsApplied()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        // Order: SEL, QTY, CODE, PRICE, NAME (hidden), then the rest; PRICE in thousands.
        const QStringList names{"SEL", "QTY", "CODE", "PRICE", "NAME", "TAX", "UNITCOST", "COUNTER",
                                "MEMO", "PIC", "RDATE", "PROJECTCODE", "LOCATIONCODE", "ILEVEL"};
        // Each tuple is the column name, its position, 1 for visible or 0 for hidden, and the unit
        // as text. The blanks around QTY's " 1 " are deliberate: the unit must still be read as
        // one decimal.
        QList<std::tuple<QString, int, int, QString>> rows;
        for (int i = 0; i < names.size(); ++i)
            rows << std::make_tuple(names.at(i), i, names.at(i) == "NAME" ? 0 : 1,
                                    names.at(i) == "PRICE" ? QStringLiteral("-3")
                                    : names.at(i) == "QTY" ? QStringLiteral(" 1 ")
                                                           : QString());
        QVERIFY(f.StoreGridConf(rows));
        QVERIFY(f.Layout());
        QCOMPARE(f.Col("QTY"), 1);
        QCOMPARE(f.Col("CODE"), 2);
        QCOMPARE(f.Col("PRICE"), 3);
        QVERIFY(!f.Shown("NAME"));
        QCOMPARE(f.Header("PRICE"), QStringLiteral("Price(K)"));
        // The unit -3 divides by 10 to the power 3: 1234567.5 becomes 1234.5675, shown without
        // decimals as 1,235. The "(K)" in the header tells the user about the scaling.
        QCOMPARE(f.Cell("PRICE"), QStringLiteral("1,235"));
        QCOMPARE(f.Cell("QTY"), QStringLiteral("1,234.5"));
        QCOMPARE(TMyGridConf::GetiSetUnitAsGrid(f.fields, "PRICE"), -3);
        // CODE was stored with an empty unit, and 10 is what the lookup gives for that. It is not
        // 0, so callers must not take the result as a number of decimals unchecked.
        QCOMPARE(TMyGridConf::GetiSetUnitAsGrid(f.fields, "CODE"), 10);
        // The hidden name is not filled; the hidden key code is.
        QCOMPARE(f.Cell("NAME"), QString());
        My->curAuthorize[1] = 0;
        f.Layout();
        QCOMPARE(f.Cell("CODE"), QStringLiteral("C000000"));
    }

    void layoutIsReadOnceUntilTheSetupChanges()
    {
        // A grid laid out again lays itself out from what it read the first
        // time; the setup's save and reset, and another language, are read anew.
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        QVERIFY(AddTitle(1, "TSTLIST", "{$E}NAME", "Name", "Customer"));
        QVERIFY(!f.Layout());
        QCOMPARE(f.Header("NAME"), QStringLiteral("Customer"));
        // Changed behind the program's back: the layout read before stays.
        QVERIFY(f.StoreGridConf({std::make_tuple(QStringLiteral("NAME"), 0, 0, QString())}));
        QVERIFY(Exec(Db(), QStringLiteral("UPDATE SETFIELD SET ADISPLABEL = 'Client' WHERE IINDEX = 1")));
        // Still false although GRIDCONF now has a row: the answer that there is no stored setup is
        // remembered together with the titles.
        QVERIFY(!f.Layout());
        QVERIFY(f.Shown("NAME"));
        QCOMPARE(f.Header("NAME"), QStringLiteral("Customer"));
        // Saved through the setup: the next layout reads the stores again.
        QString error;
        // The setup's key is the form name followed directly by the grid name, here FormTest and
        // GridList.
        TGridSetupColumn hidden;
        hidden.name = QStringLiteral("NAME");
        hidden.index = 1;
        hidden.visible = false;
        QVERIFY2(TGridSetupData::SaveColumns(QStringLiteral("FormTestGridList"), {hidden}, &error), qPrintable(error));
        QVERIFY(f.Layout());
        QVERIFY(!f.Shown("NAME"));
        // The save makes the titles be read again too, so the UPDATE made before it shows only
        // now.
        QCOMPARE(f.Header("NAME"), QStringLiteral("Client"));
        // The setup's reset: the program's own layout.
        QVERIFY2(TGridSetupData::ResetGrid(QStringLiteral("FormTest"), QStringLiteral("FormTestGridList"),
                                           QStringLiteral("GridList"), &error),
                 qPrintable(error));
        // False again, because the reset left no stored setup for this grid.
        QVERIFY(!f.Layout());
        QVERIFY(f.Shown("NAME"));
        // Another language has titles of its own.
        QVERIFY(AddTitle(2, "TSTLIST", "{$K}NAME", "Name", "고객"));
        // Nothing is saved between the last layout and this one, so the change of language alone
        // must lead to the new read. The title added just before would otherwise stay unseen.
        My->InitVarAsLanguage(1);
        f.Layout();
        QCOMPARE(f.Header("NAME"), QStringLiteral("고객"));
    }

    // The stored setup names SEL, PRICE, NAME, QTY and CODE. The first query lacks NAME and QTY
    // and the second only adds COUNTER. The third has COUNTER in place of QTY, so it also has five
    // columns and comparing counts would not reveal the change.
    void storedSetupOfAChangedQueryIsAppliedByName_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a column vanished")
            << "SELECT '' AS SEL, CODE, PRICE, COUNTER FROM TSTLIST ORDER BY CODE";
        QTest::newRow("a column came") << "SELECT '' AS SEL, CODE, NAME, QTY, PRICE, COUNTER FROM TSTLIST ORDER BY CODE";
        QTest::newRow("same count, other column")
            << "SELECT '' AS SEL, CODE, NAME, COUNTER, PRICE FROM TSTLIST ORDER BY CODE";
    }
    void storedSetupOfAChangedQueryIsAppliedByName()
    {
        QFETCH(QString, sql);
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        // Stored for SEL, PRICE, NAME (hidden), QTY, CODE.
        QVERIFY(f.StoreGridConf({std::make_tuple(QStringLiteral("SEL"), 0, 1, QString()),
                                 std::make_tuple(QStringLiteral("PRICE"), 1, 1, QStringLiteral("-3")),
                                 std::make_tuple(QStringLiteral("NAME"), 2, 0, QString()),
                                 std::make_tuple(QStringLiteral("QTY"), 3, 1, QString()),
                                 std::make_tuple(QStringLiteral("CODE"), 4, 1, QString())}));
        // True although the columns differ: the setup is matched by name, not dropped as a whole.
        QVERIFY(f.Layout(sql));
        // Every column in a column of its own, each value under its own header.
        QList<int> cols;
        // Sorted, the positions must be exactly 0 to n-1. With the first query that is 0 to 3, so
        // CODE, stored at 4, has to move up. A gap or a double position would put a value under
        // the wrong header or overwrite another column.
        for (const TMyGridTitle& t : f.fields) cols << t.iSequence;
        std::sort(cols.begin(), cols.end());
        for (int i = 0; i < cols.size(); ++i) QCOMPARE(cols.at(i), i);
        QCOMPARE(f.Col("PRICE"), 1);
        QCOMPARE(f.Header("PRICE"), QStringLiteral("Price(K)"));
        QCOMPARE(f.Cell("PRICE"), QStringLiteral("1,235"));
        QCOMPARE(f.Header("CODE"), QStringLiteral("Code"));
        QCOMPARE(f.Cell("CODE"), QStringLiteral("C000000"));
        QCOMPARE(f.Header("COUNTER"), QStringLiteral("Counter"));
        QCOMPARE(f.Cell("COUNTER"), QStringLiteral("0"));
        QVERIFY(f.Col("PRICE") < f.Col("CODE"));
        // Col is negative when the query has no NAME, as in the first case; when it is there, it
        // must still be hidden.
        if (f.Col("NAME") >= 0) QVERIFY(!f.Shown("NAME"));
        // The stored setup is kept for the columns it still names.
        QCOMPARE(f.RegCount("SELECT COUNT(*) FROM GRIDCONF"), 5);
    }

    // An empty unit means the default decimals of the kind, a positive one a number of decimals,
    // and a negative one a power of ten to divide by.
    void numbersByKindDecimalsAndUnit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("isDPoint");
        QTest::addColumn<QString>("text");
        QTest::newRow("quantity, amount decimals") << "QTY" << QString() << false << "1,234.50";
        QTest::newRow("quantity, 1 decimal") << "QTY" << "1" << false << "1,234.5";
        // 1234.5 divided by 10 is 123.45, shown without decimals.
        QTest::newRow("quantity, tens") << "QTY" << "-1" << false << "123";
        // isDPoint drops both the thousands separators and the padding zeros: 1234.5 instead of
        // 1,234.50.
        QTest::newRow("quantity, plain with isDPoint") << "QTY" << QString() << true << "1234.5";
        QTest::newRow("money, currency decimals") << "PRICE" << QString() << false << "1,234,568";
        QTest::newRow("money, 2 decimals") << "PRICE" << "2" << false << "1,234,567.50";
        // 1234567.5 divided by 10 to the power 8 is about 0.012, which must show as 0 and not as
        // an empty cell.
        QTest::newRow("money, hundred millions") << "PRICE" << "-8" << false << "0";
        QTest::newRow("tax, tax decimals") << "TAX" << QString() << false << "123,456.8";
        QTest::newRow("money by name") << "UNITCOST" << "2" << false << "10.25";
        QTest::newRow("integer") << "COUNTER" << QString() << false << "0";
    }
    void numbersByKindDecimalsAndUnit()
    {
        QFETCH(QString, field);
        QFETCH(QString, unit);
        QFETCH(bool, isDPoint);
        QFETCH(QString, text);
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        QVERIFY(f.StoreGridConf({std::make_tuple(field, 0, 1, unit)}));
        f.Layout(QStringLiteral("SELECT %1 FROM TSTLIST ORDER BY CODE").arg(field), true, isDPoint);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        // The query selects only the tested field, so its first record is in column 0, below the
        // header in row 0.
        QCOMPARE(f.grid->Cells(0, 1), text);
    }

    // The values are cast in the query, so each SQL type is tested without a column of its own in
    // the table. The years 0987 and 9999 check that the year always has four digits, and NULL must
    // give an empty cell.
    void datesAndTimesAsText_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << "CAST('2024-03-05' AS DATE)" << "2024-03-05";
        QTest::newRow("early year, padded") << "CAST('0987-01-02' AS DATE)" << "0987-01-02";
        QTest::newRow("last day") << "CAST('9999-12-31' AS DATE)" << "9999-12-31";
        QTest::newRow("timestamp") << "CAST('2024-12-31 07:08:09' AS TIMESTAMP)" << "2024-12-31 07:08:09";
        QTest::newRow("time") << "CAST('23:59:58' AS TIME)" << "23:59:58";
        QTest::newRow("no date") << "CAST(NULL AS DATE)" << "";
    }
    void datesAndTimesAsText()
    {
        QFETCH(QString, expr);
        QFETCH(QString, text);
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        f.Layout(QStringLiteral("SELECT %1 WHEN_, CODE FROM TSTLIST ORDER BY CODE").arg(expr));
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        QCOMPARE(f.Cell("WHEN_"), text);
    }

    void amountsNeedTheRightToSeeThem()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        QVERIFY(f.StoreGridConf({std::make_tuple(QStringLiteral("CODE"), 0, 1, QString()),
                                 std::make_tuple(QStringLiteral("PRICE"), 1, 1, QString()),
                                 std::make_tuple(QStringLiteral("QTY"), 2, 1, QString())}));
        // 14 is 2 + 4 + 8, so only the bit with value 1 is missing. PRICE is money and gets
        // masked; QTY is a quantity and stays readable.
        My->curAuthorize[1] = 14;   // every bit but read
        f.Layout(QStringLiteral("SELECT CODE, PRICE, QTY FROM TSTLIST ORDER BY CODE"));
        QVERIFY(!f.Shown("PRICE"));   // whatever the stored setup says
        QCOMPARE(f.Cell("PRICE"), QStringLiteral("*"));   // not even in the hidden cell
        QVERIFY(f.Shown("QTY"));
        QCOMPARE(f.Cell("QTY"), QStringLiteral("1,234.50"));
    }

    void fillingLargeAndEmptyLists()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList(2000));
        f.Layout(QStringLiteral("SELECT CODE, QTY FROM TSTLIST ORDER BY CODE"));
        QCOMPARE(f.grid->RowCount(), 2001);
        // Codes count from C000000 and row 0 is the header, so the last of 2000 records is C001999
        // in row 2000. Its quantity is 1234.5 + 1999 = 3233.5.
        QCOMPARE(f.grid->Cells(0, 2000), QStringLiteral("C001999"));
        QCOMPARE(f.grid->Cells(1, 2000), QStringLiteral("3,233.50"));

        // A refreshed row.
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, QStringLiteral("SELECT CODE, QTY + 1 AS QTY FROM TSTLIST WHERE CODE = 'C000005'")));
        QVERIFY(q.next());
        // C000005 is the sixth record and so stands in grid row 6. Its quantity was 1234.5 + 5,
        // and the query adds 1, giving 1240.5. The query is moved onto its record before the call.
        My->GridAddRowData(f.grid, f.fields, q, 6, false);
        QCOMPARE(f.grid->Cells(1, 6), QStringLiteral("1,240.50"));

        // A marker in the first data row, to see what an empty result does to it.
        f.grid->SetCells(0, 1, QStringLiteral("left by the window"));
        QVERIFY(Exec(Db(), QStringLiteral("DELETE FROM TSTLIST")));
        QSqlQuery empty = Db().NewQuery();
        QVERIFY(Db().Exec(empty, QStringLiteral("SELECT CODE, QTY FROM TSTLIST")));
        My->ApplyGridData(f.grid, f.fields, empty, false, true);
        // An empty result shrinks the grid to the header and one data row, and that row keeps its
        // old text. Code that needs it blank has to clear it.
        QCOMPARE(f.grid->RowCount(), 2);
        QCOMPARE(f.grid->Cells(0, 1), QStringLiteral("left by the window"));
    }

    void sortFieldFromTheHeaderMarks()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        f.Layout(QStringLiteral("SELECT CODE, NAME, QTY FROM TSTLIST"));
        // Without a mark in any header the field passed in comes back.
        QCOMPARE(TMyGridConf::GetSetGridSortField(f.grid, f.fields, "CODE"), QStringLiteral("CODE"));
        f.grid->SetCells(1, 0, f.grid->Cells(1, 0) + QStringLiteral("▲"));
        f.grid->SetCells(2, 0, f.grid->Cells(2, 0) + QStringLiteral("▼"));
        // An up mark means descending and a down mark ascending, which gives no suffix. With two
        // marked headers the leftmost wins, so QTY counts only after NAME has lost its mark.
        QCOMPARE(TMyGridConf::GetSetGridSortField(f.grid, f.fields, "CODE"), QStringLiteral("NAME DESC"));
        f.grid->SetCells(1, 0, QStringLiteral("Name"));
        QCOMPARE(TMyGridConf::GetSetGridSortField(f.grid, f.fields, "CODE"), QStringLiteral("QTY"));
    }

    void lookups()
    {
        TMyGridTitles none;
        // An empty set gives column 0, whereas a filled set gives -1 for an unknown name, as
        // checked below.
        QCOMPARE(TMyGridConf::GetCol(none, "CODE"), 0);
        TMyGridTitles set(2);
        // Index and position are crossed on purpose: CODE is entry 0 in column 1 and PRICE is
        // entry 1 in column 0. A lookup that mixes up the two gives a wrong answer here.
        set[0].sFieldName = "CODE";
        set[0].iSequence = 1;
        set[0].iDataType = TMyGridConf::dkInteger;
        set[1].sFieldName = "PRICE";
        set[1].iSequence = 0;
        set[1].iDataType = TMyGridConf::dkMoney;
        set[1].sFieldLabel = "Price";
        QCOMPARE(TMyGridConf::GetCol(set, "code"), 1);
        QCOMPARE(TMyGridConf::GetCol(set, "NAME"), -1);
        QCOMPARE(TMyGridConf::GetIndexOfGrid(set, "price"), 1);
        // Not found gives 0 here, the same as a hit on the first entry, so callers cannot tell
        // them apart. Only GetCol reports a missing name with -1.
        QCOMPARE(TMyGridConf::GetIndexOfGrid(set, "NAME"), 0);
        QCOMPARE(TMyGridConf::GetDispLabelOfGrid(set, "name"), QStringLiteral("name"));
        QCOMPARE(TMyGridConf::GetFieldName(set, 0), QStringLiteral("PRICE"));
        QCOMPARE(TMyGridConf::GetFieldName(set, 5), QString());
        // The argument is a grid column, not an entry: column 0 is PRICE, money, and gives 2;
        // column 1 is CODE, integer, and gives 1. A column that does not exist gives 3.
        QCOMPARE(TMyGridConf::GetFieldTypeAsGrid(set, 0), 2);
        QCOMPARE(TMyGridConf::GetFieldTypeAsGrid(set, 1), 1);
        QCOMPARE(TMyGridConf::GetFieldTypeAsGrid(set, 7), 3);
    }

    void gridWithoutHeaderOnlyClassifies()
    {
        TGridFixture f;
        QVERIFY(f.Ok());
        QVERIFY(f.CreateList());
        // Must come before Layout, which chooses its way by the header rows.
        f.grid->SetFixedRows(0);
        QVERIFY(f.StoreGridConf({std::make_tuple(QStringLiteral("QTY"), 0, 0, QString())}));
        QVERIFY(f.Layout(QStringLiteral("SELECT CODE, QTY FROM TSTLIST ORDER BY CODE")));
        // The stored position 0 is not applied: QTY stays in column 1 as in the query, although
        // Layout reports a stored setup. The kinds are still set, and the data begins in row 0.
        QCOMPARE(f.Col("QTY"), 1);
        QCOMPARE(f.fields[1].iDataType, int(TMyGridConf::dkQuantity));
        QCOMPARE(f.grid->Cells(0, 0), QStringLiteral("C000000"));
    }
};

// Supplies main and runs the private slots. The .moc include after it is needed because a class
// with Q_OBJECT is declared in a .cpp file; without it the meta-object code would be missing when
// linking.
QTEST_MAIN(TstGridConf)
#include "tst_gridconf.moc"
