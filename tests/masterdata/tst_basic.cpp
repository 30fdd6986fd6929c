/*
 * Runs Qt Test cases on two levels: directly against the query and save functions of the master
 * data, and through a real TFormBasic window whose grids, labels and buttons are driven from code.
 * Rows are seeded through TWorkSeed between Begin() and Commit() or by plain SQL, and results are
 * read back from the grid or with Count(). My, the window pointers and the hooks of TFormBasic are
 * global, so init() and cleanup() set and clear them around each test. A test sets rights,
 * delimiter and rows before it shows the window, because showing it already fills the first list.
 */
#include "MasterFixture.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/BasicData.h"
#include "masterdata/UnitBasic.h"
#include "masterdata/UnitCustomer.h"
#include "masterdata/UnitItem.h"
#include "platform/StringGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The master-data browser: its lists, filters and paging on the program's
// schema, the soft deletion, the code change and the stock correction, and
// one drive of the window as a user does it.
class TstBasic : public QObject, protected TMasterFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and also around each row of a
    // _data table, so two data rows never share a database.
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by the _data suffix alone; renaming one without the
    // other leaves QFETCH without its columns.
    void pageSizeAndCount_data();
    void pageSizeAndCount();
    void pagingThroughTheWindow_data();
    void pagingThroughTheWindow();
    void countOfThePageShown();
    void customerListLeavesOutOthers();
    void groupAndWordFilters();
    void wordSearchAnswers_data();
    void wordSearchAnswers();
    void editorSaveRedrawsItsRow();
    void sortOnlyByOwnColumns();
    void itemStockFilters_data();
    void itemStockFilters();
    void softDeleteAllOrNothing();
    void softDeleteMarkedRowsInWindow();
    void codeChangeEverywhere_data();
    void codeChangeEverywhere();
    void codeChangeRefusesUsedCode();
    void stockCorrection();
    void stockCorrectionInWindow();
    void rightsOfThePages();

private:
    // Seeds n rows with codes C00001, C00002 and so on. The zero padding makes text order equal
    // number order, which the paging checks rely on. Odd numbers get group East and even ones
    // West, so 40 rows give 20 of each. A failed check leaves only this helper, not the test that
    // called it.
    void Customers(int n, int compType = 102)
    {
        TWorkSeed s(Db());
        QVERIFY(s.Begin());
        for (int i = 1; i <= n; ++i)
            QVERIFY2(s.Customer(QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Name %1").arg(i),
                                i % 2 ? "East" : "West", compType),
                     qPrintable(s.Error()));
        // The rows are written in one transaction, so nothing is kept when a row before this
        // fails.
        QVERIFY(s.Commit());
    }
    // Reads one page through the same functions the window uses and returns its codes in list
    // order. A failed statement gives a warning and an empty list, so comparing with a non-empty
    // list also catches a broken statement. With the default arguments only the first 1000 rows
    // are seen.
    QStringList PageCodes(const TBasicFilter& f, int size = 1000, int page = 0)
    {
        QSqlQuery q;
        QString e;
        const TBasicQuery bq = BasicQuery(f);
        if (!SelectBasicPage(q, bq, size, page, QString(), false, &e)) {
            qWarning() << e;
            return {};
        }
        QStringList out;
        // The key column is found by the name the query itself reports, since its position and
        // name depend on the page of the filter. Codes are trimmed so that padding does not
        // disturb the comparison.
        const int col = q.record().indexOf(bq.keyField);
        while (q.next()) out << TDatabase::Text(q.value(col)).trimmed();
        return out;
    }
    // Looks a grid column up by its field name, so the tests do not depend on the order of the
    // columns.
    int Col(const TMyGridTitles& f, const char* name) { return TMyGridConf::GetSeqColOfGrid(f, QLatin1String(name)); }

};

void TstBasic::init()
{
    // This comes first because it prepares My; the lines below then narrow the user to one who is
    // not the administrator, which the writer checks of the soft deletion need.
    StartEnv();
    My->isAdminUser = false;
    My->DefaultUnit = QStringLiteral("EA");
}

// Runs after a failed test too. The hooks are static and would otherwise carry a lambda of one
// test into the next. The windows go before StopEnv() because they work on the database it takes
// away, and deleting a null pointer does nothing for tests that opened none.
void TstBasic::cleanup()
{
    TFormBasic::AskNewCode = nullptr;
    TFormBasic::OpenUndelete = nullptr;
    delete FormBasic;
    delete FormCustomer;
    delete FormItem;
    StopEnv();
}

void TstBasic::pageSizeAndCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("corrected");
    QTest::newRow("number") << "250" << 250 << false;
    // From here on each text is unusable as a size: it gives the default of 1000 and reports the
    // correction.
    QTest::newRow("empty") << "" << 1000 << true;
    QTest::newRow("zero") << "0" << 1000 << true;
    QTest::newRow("negative") << "-5" << 1000 << true;
    QTest::newRow("text") << "abc" << 1000 << true;
}

void TstBasic::pageSizeAndCount()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(bool, corrected);
    bool c = false;
    QCOMPARE(BasicPageSize(text, &c), size);
    QCOMPARE(c, corrected);
    // The count rounds up and never falls below one page: 0 rows still give 1 page, 1000 rows fill
    // exactly 1, and row 1001 opens the second.
    QCOMPARE(BasicPageCount(0, 1000), 1);
    QCOMPARE(BasicPageCount(999, 1000), 1);
    QCOMPARE(BasicPageCount(1000, 1000), 1);
    QCOMPARE(BasicPageCount(1001, 1000), 2);
    QCOMPARE(BasicPageCount(2500, 1000), 3);
}

void TstBasic::pagingThroughTheWindow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("lastPageRows");
    // 2500 rows make pages of 1000, 1000 and 500. The next two rows sit on either side of the
    // limit: 1000 rows fill the page and must be counted later although one page is enough, while
    // 999 show that the page is the whole list.
    QTest::newRow("2500") << 2500 << 3 << 500;
    QTest::newRow("exactly 1000") << 1000 << 1 << 1000;
    QTest::newRow("999") << 999 << 1 << 999;
}

// Follows the window from its first fill to the finished count and then to the last page. The
// order matters: the state before the count can only be seen before the event loop runs again.
void TstBasic::pagingThroughTheWindow()
{
    QFETCH(int, rows);
    QFETCH(int, tabs);
    QFETCH(int, lastPageRows);
    Customers(rows);
    FormBasic = new TFormBasic;
    FormBasic->show();
    // A full first page shows before its count, without page tabs meanwhile.
    QCOMPARE(FormBasic->LaterWorkPending(TBasicPage::Customer), rows >= 1000);
    if (rows >= 1000) {
        QVERIFY(!FormBasic->TabSetClient->isVisible());
        // The trailing ellipsis, U+2026, marks a row figure that is not final yet.
        QVERIFY(FormBasic->LblDataCNT->text().endsWith(QChar(0x2026)));
    }
    // QTRY_VERIFY keeps the event loop running while it waits, which lets the postponed count do
    // its work; a plain QVERIFY would fail here for 1000 rows and more.
    QTRY_VERIFY(!FormBasic->LaterWorkPending());
    QVERIFY(!FormBasic->LblDataCNT->text().endsWith(QChar(0x2026)));
    QCOMPARE(FormBasic->RecCNT, qint64(rows));
    QCOMPARE(FormBasic->TabSetClient->count(), tabs);
    QCOMPARE(FormBasic->TabSetClient->isVisible(), tabs > 1);
    // The last page holds the rest; a page is never empty.
    emit FormBasic->TabSetClient->tabBarClicked(tabs - 1);
    QCOMPARE(TMyGrid::GridHasRowData(FormBasic->GridCustomer), lastPageRows);
    const int code = Col(FormBasic->GridFields, "CUSTOMERCODE");
    // The first code of the last page proves the offset: with 3 tabs it is (3 - 1) * 1000 + 1 =
    // 2001, so C02001, and with one tab it is C00001. Grid row 1 is the first data row.
    QCOMPARE(FormBasic->GridCustomer->Cells(code, 1), QStringLiteral("C%1").arg((tabs - 1) * 1000 + 1, 5, 10, QLatin1Char('0')));
    // A page size that does not read is replaced by the default.
    FormBasic->EditTabClient->setText("0");
    FormBasic->DrawGrid();
    QCOMPARE(FormBasic->EditTabClient->text(), QStringLiteral("1000"));
}

void TstBasic::countOfThePageShown()
{
    // More than one page of customers, so that their count is still open when the test switches to
    // the items.
    Customers(1200);
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    for (const char* c : {"M1", "M2", "M3"}) QVERIFY(s.Item(c, c, "Parts", 0));
    QVERIFY(s.Commit());
    FormBasic = new TFormBasic;
    FormBasic->show();
    QVERIFY(FormBasic->LaterWorkPending(TBasicPage::Customer));
    // Another page before the count arrived: its own figures, none of the customers'.
    FormBasic->PageControl->setCurrentIndex(2);
    // Three items do not fill a page, so the new page needs no later count, and the open one of
    // the customers must have been dropped with the switch.
    QVERIFY(!FormBasic->LaterWorkPending());
    // Gives a leftover count the chance to arrive; if it were still alive, it would put 1200 into
    // RecCNT in place of the 3 items.
    QCoreApplication::processEvents();
    QCOMPARE(FormBasic->RecCNT, qint64(3));
    QCOMPARE(FormBasic->Label6->text(), QStringLiteral("1 / 3"));
    FormBasic->PageControl->setCurrentIndex(0);
    // Going back starts the count of the customers again instead of keeping the dropped one, and
    // 1200 rows then give 2 tabs.
    QTRY_VERIFY(!FormBasic->LaterWorkPending());
    QCOMPARE(FormBasic->RecCNT, qint64(1200));
    QCOMPARE(FormBasic->TabSetClient->count(), 2);
}

void TstBasic::customerListLeavesOutOthers()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("A1", "Active customer", "G1"));
    QVERIFY(s.Customer("A2", "Deleted customer", "G2"));
    // Type 101 makes this row a vendor; the helper's default of 102 makes customers.
    QVERIFY(s.Customer("V1", "Vendor", "VG", 101));
    // The two installations differ in their code and in the last value, 1 and 3. The INSTALLQTY
    // cell checked below must show 1, so just one of them counts.
    QVERIFY(s.Install("I1", "A1", "EQ", 1));
    QVERIFY(s.Install("I2", "A1", "EQ", 3));
    QVERIFY(s.Commit());
    // STATUS 0 is the mark of a soft-deleted row; the row itself stays in the table.
    Sql("UPDATE CUSTOMER SET STATUS = 0 WHERE CODE = 'A2'");
    TBasicFilter f;
    QCOMPARE(PageCodes(f), QStringList({"A1"}));
    f.vendors = true;
    QCOMPARE(PageCodes(f), QStringList({"V1"}));
    QStringList g1, g2;
    QString e;
    // The groups follow the same split as the list: asked for vendors, G1 and G2 of the customers
    // must not appear.
    QVERIFY(BasicGroupValues(TBasicPage::Customer, true, g1, g2, &e));
    QCOMPARE(g1, QStringList({"VG"}));

    FormBasic = new TFormBasic;
    FormBasic->show();
    QCOMPARE(TMyGrid::GridHasRowData(FormBasic->GridCustomer), 1);
    QCOMPARE(FormBasic->GridCustomer->Cells(Col(FormBasic->GridFields, "INSTALLQTY"), 1).trimmed(), QStringLiteral("1"));
    QVERIFY(FormBasic->LblCustomerName->text().startsWith("A1, "));
    FormBasic->BtnVendorList->click();
    QCOMPARE(TMyGrid::GridHasRowData(FormBasic->GridCustomer), 1);
    QCOMPARE(FormBasic->GridCustomer->Cells(Col(FormBasic->GridFields, "CUSTOMERCODE"), 1), QStringLiteral("V1"));
    // The group list reads its values when it is opened.
    QCOMPARE(FormBasic->EditGroup1->count(), 1);
    FormBasic->EditGroup1->showPopup();
    FormBasic->EditGroup1->hidePopup();
    // One entry was there before the list opened; the single vendor group joins it at index 1.
    QCOMPARE(FormBasic->EditGroup1->count(), 2);
    QCOMPARE(FormBasic->EditGroup1->itemText(1), QStringLiteral("VG"));
}

void TstBasic::groupAndWordFilters()
{
    Customers(40);
    TBasicFilter f;
    f.group1 = "East";
    // The 20 odd numbers of 1 to 40.
    QCOMPARE(PageCodes(f).size(), 20);
    f.group1.clear();
    FormBasic = new TFormBasic;
    FormBasic->show();
    TMessageRecorder messages;
    // The word filter searches the listed columns, a quote in it stays a value.
    My->Deliminater = QStringLiteral(";");
    // The count is compared right after DrawGrid(), without waiting for later work, because for
    // these words the first answer already holds all 11 rows.
    FormBasic->EditFilter->setText("Name 3");
    FormBasic->DrawGrid();
    QCOMPARE(FormBasic->RecCNT, qint64(11));   // 3, 30..39
    FormBasic->EditFilter->setText("it's");
    FormBasic->DrawGrid();
    QCOMPARE(FormBasic->RecCNT, qint64(0));
    QCOMPARE(FormBasic->TabSetClient->count(), 1);
    // Cleared so that the group filter is tested alone; together with the word it would find
    // nothing.
    FormBasic->EditFilter->clear();
    // Opening the list loads the group values; without it West would not be among the entries and
    // could not be selected.
    FormBasic->EditGroup1->showPopup();
    FormBasic->EditGroup1->hidePopup();
    FormBasic->EditGroup1->setCurrentText("West");
    // Qt emits activated() only for a choice made by the user, so a selection set from code has to
    // send it by hand.
    emit FormBasic->EditGroup1->activated(FormBasic->EditGroup1->currentIndex());
    QCOMPARE(FormBasic->RecCNT, qint64(20));
    // The recorder has been alive since before the first filter, so a message raised by any of the
    // steps above fails the test here.
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join("; ")));
}

void TstBasic::wordSearchAnswers_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("rows");          // the complete answer
    QTest::addColumn<bool>("twoSteps");     // a first answer shows before it
    QTest::newRow("name start") << "Name 3" << 11 << true;
    QTest::newRow("name start, small letters") << "name 3" << 11 << true;
    // C00001 to C00009, found although the word is in small letters.
    QTest::newRow("code start, small letters") << "c0000" << 9 << true;
    // Names 1 and 10 to 19 contain the text, none of them at the start.
    QTest::newRow("inside a name") << "ame 1" << 11 << true;
    // Words are joined by OR: the 11 names with 3 plus C00001 make 12.
    QTest::newRow("two words") << "Name 3;C00001" << 12 << true;
    // The underscore keeps its LIKE meaning of any one character, so the result equals that of
    // Name 3.
    QTest::newRow("wildcard of the pattern") << "N_me 3" << 11 << true;
    QTest::newRow("quote") << "it's" << 0 << true;
    QTest::newRow("letters without case") << QStringLiteral("고객") << 1 << true;
    // A row number of -1 leaves the size unchecked; the window must still agree with the direct
    // query, and it must do so in a single step.
    QTest::newRow("letters outside plain Latin") << QStringLiteral("Müller") << -1 << false;
}

// Compares two ways to the same answer: the window, which may show quick hits first and complete
// them later, and one direct statement with the full condition. Both must end with the same set of
// codes.
void TstBasic::wordSearchAnswers()
{
    QFETCH(QString, words);
    QFETCH(int, rows);
    QFETCH(bool, twoSteps);
    Customers(40);
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("K1", QStringLiteral("고객 하나")));
    QVERIFY(s.Customer("M1", QStringLiteral("Müller AG")));
    QVERIFY(s.Commit());
    My->Deliminater = QStringLiteral(";");
    FormBasic = new TFormBasic;
    FormBasic->show();
    TStringGrid* g = FormBasic->GridCustomer;
    const int code = Col(FormBasic->GridFields, "CUSTOMERCODE");
    // Reads the codes in the grid at the moment of the call, so it serves for the first and the
    // final answer. They are sorted because only the set of rows is compared, not their order.
    auto shown = [&] {
        QStringList out;
        for (int r = 1; r <= TMyGrid::GridHasRowData(g); ++r) out << g->Cells(code, r).trimmed();
        out.sort();
        return out;
    };
    // Today's answer: every word in every listed column, as the statement finds it.
    QStringList fields;
    // Entry 0 is skipped; the entries after it carry a listed column name as their data.
    for (int i = 1; i < FormBasic->EditSelFilter->count(); ++i) fields << FormBasic->EditSelFilter->itemData(i).toString();
    TBasicFilter f;
    // The condition is built from the select list of the still unfiltered query and then put into
    // the same filter, so it has to come before PageCodes().
    f.wordCondition = TMyTables::GetFilterStr(BasicQuery(f).select, fields, words);
    QStringList expected = PageCodes(f);
    expected.sort();
    if (rows >= 0) QCOMPARE(expected.size(), rows);

    FormBasic->EditFilter->setText(words);
    FormBasic->DrawGrid();
    QCOMPARE(FormBasic->LaterWorkPending(TBasicPage::Customer), twoSteps);
    // The first answer shows only rows of the complete one.
    for (const QString& c : shown()) QVERIFY2(expected.contains(c), qPrintable(c));
    // Does the postponed step at once, so the complete answer can be checked without waiting for
    // events.
    FormBasic->FinishLaterWork();
    QCOMPARE(shown(), expected);
    QCOMPARE(FormBasic->RecCNT, qint64(expected.size()));
}

void TstBasic::editorSaveRedrawsItsRow()
{
    Customers(3);
    FormBasic = new TFormBasic;
    FormBasic->show();
    TStringGrid* g = FormBasic->GridCustomer;
    const int name = Col(FormBasic->GridFields, "COMPNAME");
    // Changes the row behind the window's back. ApplyChangedGrid() gets only the code, so the new
    // name can reach the grid only if the row is read again.
    Sql("UPDATE CUSTOMER SET NAME = 'Renamed' WHERE CODE = 'C00002'");
    TFormCustomer::ApplyChangedGrid("C00002");
    QCOMPARE(g->Cells(name, 2), QStringLiteral("Renamed"));
    QCOMPARE(TMyGrid::GridHasRowData(g), 3);
    // A new customer saved from the browser's editor joins the list.
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("N1", "New one"));
    QVERIFY(s.Commit());
    TFormCustomer::ApplyChangedGrid("N1");
    // The unknown code is added as row 4 below the three existing ones; a known code, as above,
    // must not add a row.
    QCOMPARE(TMyGrid::GridHasRowData(g), 4);
    QCOMPARE(g->Cells(name, 4), QStringLiteral("New one"));
}

void TstBasic::sortOnlyByOwnColumns()
{
    Customers(5);
    const TBasicQuery q = BasicQuery(TBasicFilter());
    QSqlQuery rows;
    QString e;
    QVERIFY2(SelectBasicPage(rows, q, 10, 0, "COMPNAME", true, &e), qPrintable(e));
    QVERIFY(rows.next());
    // The position of an alias in the list is also its column in the result. Descending by name
    // puts Name 5 first.
    QCOMPARE(TDatabase::Text(rows.value(q.aliases.indexOf("COMPNAME"))), QStringLiteral("Name 5"));
    // A name outside the list orders by the code and never reaches the statement.
    QVERIFY2(SelectBasicPage(rows, q, 10, 0, "1; DROP TABLE CUSTOMER", true, &e), qPrintable(e));
    QVERIFY(rows.next());
    // The descending flag was still set, yet C00001 comes first: an unknown column name drops the
    // direction along with the sort.
    QCOMPARE(TDatabase::Text(rows.value(q.aliases.indexOf("CUSTOMERCODE"))).trimmed(), QStringLiteral("C00001"));
}

void TstBasic::itemStockFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("codes");
    // With a safety stock of 5 the quantities are M1 10, M2 0 and M3 2, while M4 has stock only at
    // another location. M3 is therefore above zero but below safety, and M4 appears only without a
    // filter, not as an item with zero stock.
    QTest::newRow("all") << int(TStockFilter::All) << QStringList{"M1", "M2", "M3", "M4"};
    QTest::newRow("<= 0 leaves out items without stock") << int(TStockFilter::LessZero) << QStringList{"M2"};
    QTest::newRow("> 0") << int(TStockFilter::MoreZero) << QStringList{"M1", "M3"};
    QTest::newRow("< safety") << int(TStockFilter::LessBase) << QStringList{"M2", "M3"};
    QTest::newRow(">= safety") << int(TStockFilter::MoreBase) << QStringList{"M1"};
}

void TstBasic::itemStockFilters()
{
    QFETCH(int, filter);
    QFETCH(QStringList, codes);
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    for (const char* c : {"M1", "M2", "M3", "M4"}) QVERIFY(s.Item(c, c, "Parts", 0));
    // The last argument, 50 here and 0 for the others, is what moves this row from the item page
    // to the equipment page.
    QVERIFY(s.Item("EQ1", "Equipment", "Big", 50));
    QVERIFY(s.Commit());
    Sql("UPDATE ITEM SET SAFETYSTOCK = 5");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(1, 0, '0', '0', 'M1', 10, 'EA')");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(2, 0, '0', '0', 'M2', 0, 'EA')");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(3, 0, '0', '0', 'M3', 2, 'EA')");
    // Stock elsewhere is not the item page's stock.
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(4, 0, '0', 'L9', 'M4', 7, 'EA')");
    TBasicFilter f;
    f.page = TBasicPage::Item;
    f.stock = TStockFilter(filter);
    QCOMPARE(PageCodes(f), codes);
    f.page = TBasicPage::Equipment;
    // The stock filter is still set, and EQ1 has no stock row at all, so this page has to ignore
    // it.
    QCOMPARE(PageCodes(f), QStringList{"EQ1"});
}

void TstBasic::softDeleteAllOrNothing()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("A1", "Mine"));
    QVERIFY(s.Customer("A2", "Someone else's"));
    QVERIFY(s.Commit());
    // Only A1 is made the user's own; a user who is not the administrator may delete just the
    // customers he wrote.
    Sql("UPDATE CUSTOMER SET WRITER = 'tester' WHERE CODE = 'A1'");
    QString e;
    // A2 alone is refused and named in the message, but A1 must stay as well.
    QVERIFY(!SoftDeleteMasters(TBasicPage::Customer, {"A1", "A2"}, &e));
    QVERIFY2(e.contains("A2") && !e.contains("A1"), qPrintable(e));
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 0);
    // The own company is never deleted, also by the administrator.
    My->isAdminUser = true;
    QVERIFY(!SoftDeleteMasters(TBasicPage::Customer, {"A1", "0"}, &e));
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 0);
    // The administrator passes the writer check, so the same pair that failed before is now
    // deleted.
    QVERIFY2(SoftDeleteMasters(TBasicPage::Customer, {"A1", "A2"}, &e), qPrintable(e));
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 2);
    QVERIFY2(RestoreMasters(TBasicPage::Customer, {"A2"}, &e), qPrintable(e));
    QCOMPARE(Count("CUSTOMER", "STATUS = 1 AND CODE = 'A2'"), 1);
    // Items carry no writer.
    My->isAdminUser = false;
    QVERIFY(s.Begin());
    QVERIFY(s.Item("M&1", "Item", "P", 0));
    QVERIFY(s.Commit());
    // The code is handed over with its ampersand doubled and must still find the row stored as
    // M&1.
    QVERIFY2(SoftDeleteMasters(TBasicPage::Item, {"M&&1"}, &e), qPrintable(e));
    QCOMPARE(Count("ITEM", "STATUS = 0 AND CODE = 'M&1'"), 1);
}

void TstBasic::softDeleteMarkedRowsInWindow()
{
    Customers(5);
    // All customers but the company's own row, code 0, become the user's; the next statement gives
    // C00004 to someone else, so one of the two marked rows will block the deletion.
    Sql("UPDATE CUSTOMER SET WRITER = 'tester' WHERE CODE <> '0'");
    Sql("UPDATE CUSTOMER SET WRITER = 'other' WHERE CODE = 'C00004'");
    FormBasic = new TFormBasic;
    FormBasic->show();
    TStringGrid* g = FormBasic->GridCustomer;
    const int sel = Col(FormBasic->GridFields, "SEL");
    g->SetCells(sel, 2, "V");
    g->SetCells(sel, 4, "V");
    {
        TMessageRecorder messages;
        // The answer has to be set before the click, since the question is asked inside it.
        messages.Answer(QMessageBox::Yes);
        FormBasic->BtnDeleteClick();
        QCOMPARE(messages.texts.size(), 2);   // the question, then why nothing was deleted
    }
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 0);
    // Takes the mark off the row that blocked; the mark on row 2 is still there, so now only
    // C00002 goes.
    g->SetCells(sel, 4, QString());
    {
        TMessageRecorder messages;
        messages.Answer(QMessageBox::Yes);
        FormBasic->BtnDeleteClick();
    }
    QCOMPARE(Count("CUSTOMER", "STATUS = 0 AND CODE = 'C00002'"), 1);
    QCOMPARE(TMyGrid::GridHasRowData(g), 4);
    // No row marked: the current row only, and it leaves the grid.
    g->SetRow(1);
    {
        TMessageRecorder messages;
        messages.Answer(QMessageBox::Yes);
        FormBasic->BtnDeleteClick();
    }
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 2);
    QCOMPARE(TMyGrid::GridHasRowData(g), 3);
    // The restore dialog's change refills the page.
    TFormBasic::OpenUndelete = [this](int kind, bool& changed) {
        // Kind 0 is what the window passes while the customer page shows.
        QCOMPARE(kind, 0);
        QString e;
        QVERIFY(RestoreMasters(TBasicPage::Customer, {"C00001", "C00002"}, &e));
        // This flag tells the window to read the list again; the two restored rows bring it from 3
        // back to 5.
        changed = true;
    };
    FormBasic->BtnUndeleteClick();
    QCOMPARE(TMyGrid::GridHasRowData(g), 5);
}

void TstBasic::codeChangeEverywhere_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("customer") << true;
    QTest::newRow("item") << false;
}

void TstBasic::codeChangeEverywhere()
{
    QFETCH(bool, customer);
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    // Places the old codes in each table that the checks below read, so that a table forgotten by
    // the code change shows up as a count of 0.
    QVERIFY(s.Customer("OLD", "Customer"));
    QVERIFY(s.Item("ITOLD", "Item", "P", 0));
    QVERIFY(s.Item("ITOTHER", "Other", "P", 0));
    QVERIFY(s.Install("I1", "OLD", "ITOLD", 1));
    QVERIFY(s.Commit());
    Sql("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME) VALUES (1, 'OLD', 'Kim')");
    Sql("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, TAXNAME) "
        "VALUES (1, 102, 'I1', 'OLD', 100, 10, 'VAT')");
    Sql("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (1, 'CUSTOMER', 'OLD')");
    Sql("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (2, 'ITEM', 'ITOLD')");
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT) VALUES (1, 0, 'Size')");
    Sql("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT) VALUES (2, 1, 'Color')");
    // WORKCODE holds a customer or an item code, depending on the MOREITEMS row behind ITEMINDEX:
    // 1 belongs to customers, 2 to items. A change may touch only its own kind, so the value of
    // the other one keeps its code, and the last check finds exactly one old code left in either
    // run.
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (1, 1, 'OLD', 'L')");
    Sql("INSERT INTO ITEMVALUE (IINDEX, ITEMINDEX, WORKCODE, ITEMVALUE) VALUES (2, 2, 'ITOLD', 'Red')");
    // The item stands once as parent and once as component, as both columns have to follow the
    // change.
    Sql("INSERT INTO PARTLIST (IINDEX, PARENTCODE, COMPONENTCODE, UNIT) VALUES (1, 'ITOLD', 'ITOTHER', 'EA')");
    Sql("INSERT INTO PARTLIST (IINDEX, PARENTCODE, COMPONENTCODE, UNIT) VALUES (2, 'ITOTHER', 'ITOLD', 'EA')");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(1, 0, '0', '0', 'ITOLD', 3, 'EA')");

    FormBasic = new TFormBasic;
    if (!customer) FormBasic->PageControl->setCurrentIndex(2);
    FormBasic->show();
    // Spaces and small letters are given on purpose: the code must be stored as NEW-1.
    TFormBasic::AskNewCode = [](const QString&) { return QStringLiteral(" new-1 "); };
    TStringGrid* g = customer ? FormBasic->GridCustomer : FormBasic->GridItem;
    const TMyGridTitles& f = customer ? FormBasic->GridFields : FormBasic->GridItemFields;
    const int code = Col(f, customer ? "CUSTOMERCODE" : "ITEMCODE");
    // Selects the row to change, as the button works on the current row. Comparing the start
    // allows for padded codes, and ITOLD is no prefix of ITOTHER.
    for (int r = 1; r < g->RowCount(); ++r)
        if (g->Cells(code, r).startsWith(customer ? "OLD" : "ITOLD")) g->SetRow(r);
    FormBasic->BtnCodeTransClick();
    // The grid must show the new code in the row that is still the current one.
    QCOMPARE(g->Cells(code, g->Row()), QStringLiteral("NEW-1"));
    if (customer) {
        QCOMPARE(Count("CUSTOMER", "CODE = 'NEW-1'"), 1);
        QCOMPARE(Count("INSTALLINF", "CUSTOMERCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("ACCOUNT", "CUSTOMERCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("CUSTOMERSTAFF", "CUSTOMERCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("PICTURE", "OBJTABLE = 'CUSTOMER' AND CODE = 'NEW-1'"), 1);
        QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'NEW-1' AND ITEMINDEX = 1"), 1);
        QCOMPARE(Count("CUSTOMER", "CODE = 'OLD'"), 0);
    } else {
        QCOMPARE(Count("ITEM", "CODE = 'NEW-1'"), 1);
        QCOMPARE(Count("INSTALLINF", "ITEMCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("STOCK", "ITEMCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("PICTURE", "OBJTABLE = 'ITEM' AND CODE = 'NEW-1'"), 1);
        QCOMPARE(Count("ITEMVALUE", "WORKCODE = 'NEW-1' AND ITEMINDEX = 2"), 1);
        QCOMPARE(Count("PARTLIST", "PARENTCODE = 'NEW-1' AND COMPONENTCODE = 'ITOTHER'"), 1);
        QCOMPARE(Count("PARTLIST", "PARENTCODE = 'ITOTHER' AND COMPONENTCODE = 'NEW-1'"), 1);
        QCOMPARE(Count("ITEM", "CODE = 'ITOLD'"), 0);
    }
    // Nothing stays under the old code.
    QCOMPARE(Count("ITEMVALUE", "WORKCODE IN ('OLD', 'ITOLD')"), customer ? 1 : 1);
}

void TstBasic::codeChangeRefusesUsedCode()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Customer("A1", "One"));
    QVERIFY(s.Customer("A2", "Two"));
    QVERIFY(s.Install("I1", "A1", "EQ", 1));
    QVERIFY(s.Commit());
    bool duplicate = false;
    QString e;
    // The small a2 collides with A2, so the check for a used code does not depend on the case
    // typed.
    QVERIFY(!ChangeMasterCode(TBasicPage::Customer, "A1", "a2", &duplicate, &e));
    QVERIFY(duplicate);
    QCOMPARE(Count("INSTALLINF", "CUSTOMERCODE = 'A1'"), 1);
    // The company's own row keeps its code 0, even though X is free.
    QVERIFY(!ChangeMasterCode(TBasicPage::Customer, "0", "X", &duplicate, &e));
    QCOMPARE(Count("CUSTOMER", "CODE = '0'"), 1);
}

void TstBasic::stockCorrection()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Item("M1", "With stock", "P", 0));
    QVERIFY(s.Item("M2", "Without stock", "P", 0));
    QVERIFY(s.Item("M3", "Unchanged", "P", 0));
    QVERIFY(s.Commit());
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(7, 0, '0', '0', 'M1', 4, 'EA')");
    Sql("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) VALUES "
        "(8, 0, '0', '0', 'M3', 2, 'EA')");
    // Each edit holds stock index, item, unit, old and new quantity. An index of -1 means that the
    // item has no stock row yet; the third edit has equal quantities and must write nothing.
    std::vector<TStockEdit> edits = {{7, "M1", "EA", 4, 9}, {-1, "M2", "EA", 0, 5}, {8, "M3", "EA", 2, 2}};
    int steps = 0;
    QString e;
    QVERIFY2(SaveStockEdits(edits, [&steps] { ++steps; }, &e), qPrintable(e));
    // The callback runs once for each edit, the unchanged one included.
    QCOMPARE(steps, 3);
    QCOMPARE(Db().Scalar("SELECT QTY FROM STOCK WHERE IINDEX = 7").toDouble(), 9.0);
    // The new row takes the index after the highest one, 8 + 1 = 9, and it is written back into
    // the edit, so that the caller knows the row from then on.
    QCOMPARE(edits[1].iIndex, 9);
    QCOMPARE(Db().Scalar("SELECT QTY FROM STOCK WHERE IINDEX = 9 AND ITEMCODE = 'M2' AND LOCATIONCODE = '0'").toDouble(), 5.0);
    // Old is the stored quantity, new the edited one.
    QCOMPARE(Count("STOCKCHANGE", "STOCKINDEX = 7 AND OLDQTY = 4 AND NEWQTY = 9 AND CHANGEREASON = 'Changed on Rix'"), 1);
    QCOMPARE(Count("STOCKCHANGE", "STOCKINDEX = 9 AND OLDQTY = 0 AND NEWQTY = 5"), 1);
    QCOMPARE(Count("STOCKCHANGE", "STOCKINDEX = 8"), 0);
    QCOMPARE(Count("STCGLOG", "STOCKINDEX IN (7, 9)"), 2);
    QCOMPARE(Count("STCGLOG", "STOCKINDEX = 8"), 0);
    // A failing row rolls every row of the save back.
    Sql("UPDATE ITEM SET STATUS = 1");
    std::vector<TStockEdit> bad = {{7, "M1", "EA", 9, 1}, {-1, "M3", "EA", 2, 3}};   // M3 has a row in that unit
    QVERIFY(!SaveStockEdits(bad, {}, &e));
    // The first edit was valid by itself and would have set 1; 9 shows that it was undone with the
    // failing second one. The change log likewise keeps its 2 entries.
    QCOMPARE(Db().Scalar("SELECT QTY FROM STOCK WHERE IINDEX = 7").toDouble(), 9.0);
    QCOMPARE(Count("STOCKCHANGE"), 2);
}

void TstBasic::stockCorrectionInWindow()
{
    TWorkSeed s(Db());
    QVERIFY(s.Begin());
    QVERIFY(s.Item("M1", "Module", "P", 0));
    QVERIFY(s.Item("M2", "Module 2", "P", 0));
    QVERIFY(s.Commit());
    FormBasic = new TFormBasic;
    FormBasic->PageControl->setCurrentIndex(2);
    FormBasic->show();
    TStringGrid* g = FormBasic->GridItem;
    QCOMPARE(TMyGrid::GridHasRowData(g), 2);
    // The stock column must be present, as the edits below address it by this index.
    QVERIFY(FormBasic->Col_Stock >= 0);
    QVERIFY(!FormBasic->BtnItemSave->isEnabled());
    // SetCells() only changes the text. The signal after it reports the edit as typing would, and
    // that is what enables the save button.
    g->SetCells(FormBasic->Col_Stock, 1, "12");
    emit g->SetEditText(FormBasic->Col_Stock, 1, "12");
    QVERIFY(FormBasic->BtnItemSave->isEnabled());
    FormBasic->BtnItemSave->click();
    QVERIFY(!FormBasic->BtnItemSave->isEnabled());
    QCOMPARE(Count("STOCK"), 1);
    QCOMPARE(Count("STOCKCHANGE", "OLDQTY = 0 AND NEWQTY = 12"), 1);
    // The refilled row shows its new stock row.
    const int idx = Col(FormBasic->GridItemFields, "IINDEX");
    // The table was empty, so the new stock row gets index 1. It must reach the grid, or the next
    // save would take the item for one without stock.
    QCOMPARE(g->Cells(idx, 1).trimmed(), QStringLiteral("1"));
}

void TstBasic::rightsOfThePages()
{
    Customers(3);
    // Write on the customers' cell but not delete: deleting is refused with the rights message.
    My->curAuthorize.fill(0);
    // The fixture gives 15 in every cell; here only cell 11 keeps the bits 1 and 2. This is done
    // before the window is built because its first fill already needs the read right.
    My->curAuthorize[11] = 1 | 2;
    FormBasic = new TFormBasic;
    FormBasic->show();
    QCOMPARE(TMyGrid::GridHasRowData(FormBasic->GridCustomer), 3);
    {
        TMessageRecorder messages;
        FormBasic->BtnDeleteClick();
        // Just one message: the refusal comes before the question whether to delete.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains("tester"));
    }
    QCOMPARE(Count("CUSTOMER", "STATUS = 0"), 0);
    // No read right on the items' cell: the page stays empty.
    {
        TMessageRecorder messages;
        FormBasic->PageControl->setCurrentIndex(2);
        QCOMPARE(messages.texts.size(), 1);
    }
    QCOMPARE(TMyGrid::GridHasRowData(FormBasic->GridItem), 0);
}

// Builds the main() with an application object for the windows. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstBasic)
#include "tst_basic.moc"
