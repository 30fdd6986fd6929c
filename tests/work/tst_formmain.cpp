// The main window's lists on a seeded database, driven as a user drives them:
// page tabs, filters, check boxes, page size, single-row refresh, the history
// of the selected installation and the window state kept between runs.
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/forms/UnitViewImage.h"
#include "platform/StringGrid.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"
#include "work/UnitMain.h"

#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QMenu>

#include <QSqlQuery>

#include <memory>

namespace {
// Page-tab clicks and check-box clicks as the user makes them.
void ClickTab(QTabBar* bar, int index)
{
    // The click goes through the tab bar's own mouse handling, as a user's does; setting the index
    // directly would pass that by.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

void ClickBox(QAbstractButton* b)
{
    // A check box or radio button reacts only on its mark and label, and the widget may be much
    // wider than both. Four pixels from the left at half height hits the mark, where the widget's
    // centre could miss.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

void Choose(QComboBox* combo, const QString& text)
{
    // A list read when it opens is opened first, as the user does.
    if (auto* lazy = qobject_cast<TLazyComboBox*>(combo)) {
        lazy->showPopup();
        lazy->hidePopup();
    }
    const int i = combo->findText(text);
    // A failed QVERIFY2 in a helper returns from the helper only: the failure is recorded, but the
    // calling test goes on to its next line.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. It also goes out when the entry was already the current one.
    emit combo->activated(i);
}
}

// Each test row gets a fresh database, the same seeded records, a message recorder and a newly
// built window from init(), and cleanup() takes them down again, so tests may change data and
// settings freely. Most tests open a page, set filters, refresh and compare grid columns. They end
// by checking that no message was recorded, because a failed query would show up there and not as
// a crash.
class TstFormMain : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed from the last to the first, so the window goes before the recorder and
    // the environment it uses, the same order as in cleanup().
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_messages;
    std::unique_ptr<TFormMain> m_form;

    // Valid only between NewForm() and the reset of m_form; tests that rebuild the window must not
    // keep a reference across it.
    TFormMain& Form() { return *m_form; }

    // Customers C1 (North) and C2 (South), equipment E1 (CatA) and E2 (CatB);
    // installations I01..I05 normal at C1, I06..I07 under repair at C2, I08
    // moved (C2), I09 disposed (C1), I10 of the own company; maintenance M1
    // (under repair, with request 1) and M3 (finished) on I01, M2 (requested,
    // no request row) on I06; receipts R1 (purchase, S1 S2 in stock), R2
    // (return, S3 in stock), R3 (production, S4 installed), R4 (other, S5 disposed).
    void Seed()
    {
        TWorkSeed s(DM->DBERP);
        QVERIFY2(s.Begin(), qPrintable(s.Error()));
        // The && chain stops at the first insert that fails, so s.Error() below still holds the
        // message of that insert and not of a later one.
        bool ok = s.Customer("C1", "Alpha Co", "North") && s.Customer("C2", "Beta Ltd", "South")
                  && s.Customer("V1", "Vendor One", "North", 101) && s.Item("E1", "Printer", "CatA")
                  && s.Item("E2", "Copier", "CatB") && s.JobType(1, "Repair") && s.JobType(2, "Check");
        // Codes are padded to two digits (I01) so that their text order is the number order; the
        // serial numbers are not padded (SN1).
        for (int i = 1; i <= 5 && ok; ++i)
            ok = s.Install(QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), "C1", "E1", 1,
                           QStringLiteral("SN%1").arg(i));
        // With the two boxes ticked at the start, the list shows states 1 and 0: I01 to I07. I08
        // (2) and I09 (4) drop out by state, and I10 by its customer code "0", the own company.
        // Many expected counts of 7 and 9 below rest on this.
        ok = ok && s.Install("I06", "C2", "E2", 0, "SN6") && s.Install("I07", "C2", "E2", 0, "SN7")
             && s.Install("I08", "C2", "E1", 2, "SN8") && s.Install("I09", "C1", "E2", 4, "SN9")
             && s.Install("I10", "0", "E1", 1, "SN10");
        // The days run against the codes: M3 occurs on 1 March, M2 on the 2nd and M1 on the 5th. A
        // list sorted by code instead of by day would therefore be noticed.
        ok = ok && s.Recept(1, "I01", "C1", "E1", "M1")
             && s.Maintenance("M1", "I01", 0, QDate(2024, 3, 5), QDate(2024, 3, 5), "Repair", "Kim", 1)
             && s.Maintenance("M2", "I06", 1, QDate(2024, 3, 2), QDate(2024, 3, 2), "Check", "Lee", -1, "E2")
             && s.Maintenance("M3", "I01", 2, QDate(2024, 3, 1), QDate(2024, 3, 3), "Check", "Kim", -1, "E2");
        // The number after the vendor is the receipt type: 0 purchase, 1 production, 2 return, 3
        // other. The number after the serials is their state: 0 in stock (the default), 1
        // installed, 2 disposed.
        ok = ok && s.Receipt("R1", "E1", "V1", 0, {"S1", "S2"}) && s.Receipt("R2", "E2", "V1", 2, {"S3"})
             && s.Receipt("R3", "E1", "V1", 1, {"S4"}, 1) && s.Receipt("R4", "E1", "V1", 3, {"S5"}, 2);
        QVERIFY2(ok, qPrintable(s.Error()));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
    }

    void OpenPage(QWidget* page)
    {
        // indexOf also finds a page whose tab is hidden, so the comparison below is what shows
        // that the click really opened the page.
        ClickTab(Form().PageControl->tabBar(), Form().PageControl->indexOf(page));
        QCOMPARE(Form().PageControl->currentWidget(), page);
        WaitForCount();
    }

    // A list's first page shows before its count: the count arrives once the
    // event loop runs.
    void WaitForCount() { QTRY_VERIFY(!Form().CountPending()); }

    QStringList Column(TStringGrid* grid, const QString& field)
    {
        QStringList out;
        // The row count comes from GridHasRowData and not from the grid's own size, because an
        // empty grid keeps one blank row. An empty list thus gives an empty result and not one
        // empty string.
        const int rows = TMyGrid::GridHasRowData(grid);
        for (int r = grid->FixedRows(); r < grid->FixedRows() + rows; ++r) out << Form().CellOf(grid, field, r);
        return out;
    }

    void NewForm()
    {
        m_form = std::make_unique<TFormMain>();
        // The global pointer does not own the window. It has to follow m_form each time a window
        // is built.
        FormMain = m_form.get();
        m_form->show();
        // The simulated clicks need a window that is on the screen, so the helper waits for that
        // before any test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        WaitForCount();
    }

    void Refresh()
    {
        // The click starts the query, and the wait makes RecCNT, the page tabs and the status text
        // final. Tests that look at the time before the count click the button themselves.
        QTest::mouseClick(Form().BtnRefresh, Qt::LeftButton);
        WaitForCount();
    }

    // Types a search, refreshes, and compares the rows found and their count.
    void SearchAndCompare(const QString& filter, TStringGrid* grid, const QString& field, const QStringList& expected)
    {
        // keyClicks adds to what the box already holds, so this helper expects an empty filter
        // box.
        QTest::keyClicks(Form().EditFilter, filter);
        Refresh();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Column(grid, field), expected);
        // RecCNT counts the whole result while Column reads one page, so the helper suits only
        // searches that fit on a single page.
        QCOMPARE(Form().RecCNT, int(expected.size()));
    }

    void SetPageSize(const QString& text)
    {
        // The box is emptied first because typing adds to its text. The new size takes effect with
        // the next refresh or with Enter, not by the typing alone.
        Form().EditTabSet->clear();
        QTest::keyClicks(Form().EditTabSet, text);
    }

private slots:
    void init()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        // Language 1 is Korean. The language is set before the messages and status names are
        // loaded, and all of it before the window is built, since the window shows these texts.
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        // Each cell holds the rights for one area as bits. The tests below use 1 for reading, 2
        // for writing and 4 for deleting, so 15 grants all of these in every cell.
        My->curAuthorize.fill(15);
        My->curAuthorize[7] = 0;   // no backup when the window closes
        // A bit mask of the program's features; 512 is the one for installations, which a later
        // test leaves as the only one.
        My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
        My->curUserID = QStringLiteral("tester");
        Seed();
        // The recorder is in place before the window is built, so a message raised while the first
        // page loads is recorded and answered instead of waiting for a click.
        m_messages = std::make_unique<TMessageRecorder>();
        NewForm();
    }

    void cleanup()
    {
        // A test may have closed its window already, and init() may have failed before building
        // one. close() comes before the reset so that the window goes through its normal closing,
        // which also stores its state.
        if (m_form) {
            m_form->close();
            m_form.reset();
        }
        FormMain = nullptr;
        m_messages.reset();
        // The environment goes last, since closing the window still needs the settings and the
        // database.
        m_env.reset();
    }

    void installList_data()
    {
        QTest::addColumn<QString>("uncheck");      // status boxes clicked off
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QString>("group1");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<int>("count");
        // Pages needed for the count, rounded up: 7 rows in pages of three make 3 tabs (3 + 3 +
        // 1). An empty result still has one tab, though the bar is then hidden.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QStringList>("firstPage");
        const QStringList seven{"I01", "I02", "I03", "I04", "I05", "I06", "I07"};
        QTest::newRow("normal and under repair") << "" << "" << "" << "" << "" << "" << "1000" << 7 << 1 << seven;
        QTest::newRow("pages of three") << "" << "" << "" << "" << "" << "" << "3" << 7 << 3 << seven.mid(0, 3);
        QTest::newRow("count a multiple of the page size has no empty last page")
            << "" << "" << "" << "" << "" << "" << "7" << 7 << 1 << seven;
        QTest::newRow("pages of one")
            << "" << "" << "" << "" << "" << "" << "1" << 7 << 7 << seven.mid(0, 1);
        // Both boxes start ticked, so clicking them leaves none, and the state condition falls
        // away. Of the ten seeded installations only I10 is then left out, which gives 9.
        QTest::newRow("no status box checked shows every status but the own company's")
            << "ChkNormal,ChkFixing" << "" << "" << "" << "" << "" << "1000" << 9 << 1
            << QStringList{"I01", "I02", "I03", "I04", "I05", "I06", "I07", "I08", "I09"};
        // The lower-case text finds "Beta Ltd", so case does not count. That customer also has
        // I08, but its state, moved, is not ticked.
        QTest::newRow("customer name contains the text") << "" << "beta" << "" << "" << "" << "" << "1000" << 2 << 1
                                                         << QStringList{"I06", "I07"};
        // Equipment E2 stands on I06, I07 and I09; I09 is disposed and stays out by its state.
        QTest::newRow("quoted code list matches codes exactly") << "" << "" << "'E2'" << "" << "" << "" << "1000" << 2
                                                                << 1 << QStringList{"I06", "I07"};
        // The text is compared as a whole with the customer names. None contains it, so the list
        // is empty, although "Alpha" alone would find five rows.
        QTest::newRow("a stray quote becomes no part of the statement") << "" << "Alpha' OR 1=1 --" << "" << "" << ""
                                                                     << "" << "1000" << 0 << 1 << QStringList();
        // The group belongs to the customer, not to the installation: North leads to C1 and so to
        // I01 to I05, while C1's disposed I09 stays out.
        QTest::newRow("group") << "" << "" << "" << "North" << "" << "" << "1000" << 5 << 1 << seven.mid(0, 5);
        QTest::newRow("category") << "" << "" << "" << "" << "CatB" << "" << "1000" << 2 << 1
                                  << QStringList{"I06", "I07"};
        QTest::newRow("free text in any column") << "" << "" << "" << "" << "" << "alpha" << "1000" << 5 << 1
                                                 << seven.mid(0, 5);
        QTest::newRow("free text with a quote matches literally")
            << "" << "" << "" << "" << "" << "O'Neil" << "1000" << 0 << 1 << QStringList();
        QTest::newRow("none found") << "" << "nobody" << "" << "" << "" << "" << "1000" << 0 << 1 << QStringList();
        QTest::newRow("free text in the equipment's columns") << "" << "" << "" << "" << "" << "copier" << "1000" << 2
                                                              << 1 << QStringList{"I06", "I07"};
        // The words are joined by "or": "copier" brings I06 and I07, "SN3" brings I03. The result
        // keeps the order of the codes and not that of the words.
        QTest::newRow("free text: any of the words") << "" << "" << "" << "" << "" << "copier SN3" << "1000" << 3
                                                     << 1 << QStringList{"I03", "I06", "I07"};
        // Words without letters are compared as patterns: their wildcards must stay literal.
        QTest::newRow("free text: a percent sign is no wildcard")
            << "" << "" << "" << "" << "" << "%" << "1000" << 0 << 1 << QStringList();
        // In an SQL pattern an underscore stands for any one character and would match all seven
        // rows. No seeded installation text holds one, so the right answer is no rows.
        QTest::newRow("free text: an underscore is no wildcard")
            << "" << "" << "" << "" << "" << "_" << "1000" << 0 << 1 << QStringList();
        // Only the code I07 holds these two digits side by side; the serial number SN7 does not.
        QTest::newRow("free text: digits") << "" << "" << "" << "" << "" << "07" << "1000" << 1 << 1
                                           << QStringList{"I07"};
        // Five rows match, so the tabs must be made from the count of the search, 3 + 2, and not
        // from the seven rows of the unfiltered list.
        QTest::newRow("free text found on fewer rows than a page, over pages of three")
            << "" << "" << "" << "" << "" << "alpha" << "3" << 5 << 2 << QStringList{"I01", "I02", "I03"};
    }

    void installList()
    {
        QFETCH(QString, uncheck);
        QFETCH(QString, customer);
        QFETCH(QString, equipment);
        QFETCH(QString, group1);
        QFETCH(QString, category);
        QFETCH(QString, filter);
        QFETCH(QString, pageSize);
        QFETCH(int, count);
        QFETCH(int, tabs);
        QFETCH(QStringList, firstPage);

        OpenPage(Form().TabSheetInstallInf);
        SetPageSize(pageSize);
        // An empty text splits into no names, so such rows leave the boxes as they are. The column
        // holds the object names of the check boxes, separated by commas without spaces.
        for (const QString& name : uncheck.split(',', Qt::SkipEmptyParts))
            ClickBox(Form().findChild<QCheckBox*>(name));
        QTest::keyClicks(Form().EditCustomer, customer);
        QTest::keyClicks(Form().EditEquipment, equipment);
        // An empty group or category means that the combo box is not touched, which leaves its
        // starting choice in force.
        if (!group1.isEmpty()) Choose(Form().EditGroup1, group1);
        if (!category.isEmpty()) Choose(Form().EditCategory, category);
        QTest::keyClicks(Form().EditFilter, filter);
        Refresh();

        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Form().RecCNT, count);
        QCOMPARE(Form().TabSetInstallInf->count(), tabs);
        // A single page needs no choice, so the tab bar shows only from two pages on.
        QCOMPARE(Form().TabSetInstallInf->isVisible(), tabs > 1);
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), firstPage);
        // The status text gives a position and a total. Only the total is compared here, because
        // the position depends on the selected row.
        QVERIFY(Form().StatusPanel2->text().contains(QStringLiteral(" / %1").arg(count)));
    }

    void pageTabsFetchPagesInTheSortOrder()
    {
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize("3");
        Refresh();
        // The last page is read from the end of the list, the middle one from its start.
        ClickTab(Form().TabSetInstallInf, 2);
        // Rows 1 to 3 and 4 to 6 fill the first two pages, so the third holds the seventh row
        // alone.
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), QStringList{"I07"});
        QCOMPARE(Form().RecCNT, 7);
        // The position counts over the whole list and not within the page: two full pages of three
        // and the first row of the third give 7.
        QVERIFY(Form().StatusPanel2->text().startsWith("7 / 7"));
        ClickTab(Form().TabSetInstallInf, 1);
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), (QStringList{"I04", "I05", "I06"}));

        // Two clicks on a title sort the page descending; the next page fetch orders by that mark.
        TStringGrid* g = Form().GridInstallInf;
        // The column is looked up by its field name, because the user's setup can move or hide
        // columns.
        const int col = TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "SERIALNO");
        emit g->FixedCellClick(col, 0);
        emit g->FixedCellClick(col, 0);
        // The mark in the title is also what the next page fetch reads for its order, and this
        // triangle stands for descending.
        QVERIFY(g->Cells(col, 0).contains(QChar(0x25B2)));
        ClickTab(Form().TabSetInstallInf, 0);
        // The order applies to the whole list and not just to the rows last shown: the page before
        // held I04 to I06, yet the first page now starts with SN7.
        QCOMPARE(Column(g, "SERIALNO"), (QStringList{"SN7", "SN6", "SN5"}));
        QCOMPARE(Form().TabSetInstallInf->count(), 3);
    }

    void exactPagesAndRecordsWithoutTheirCustomer()
    {
        // A count that is a multiple of the page size: its last page is full, no empty one follows.
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize("7");
        Refresh();
        QCOMPARE(Form().TabSetInstallInf->count(), 1);
        // Enter in the page-size box applies the new size at once.
        SetPageSize("2");
        // No click on the refresh button follows, so only the wait for the count is needed here.
        QTest::keyClick(Form().EditTabSet, Qt::Key_Return);
        WaitForCount();
        // Seven rows in pages of two make 2 + 2 + 2 + 1, so four tabs, and the last one holds I07
        // alone.
        QCOMPARE(Form().TabSetInstallInf->count(), 4);
        ClickTab(Form().TabSetInstallInf, 3);
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), QStringList{"I07"});
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));

        // An installation whose customer row is gone still shows, and counts.
        TWorkSeed s(DM->DBERP);
        // No customer row has this code. The state is 1, so the row passes the ticked boxes and
        // raises the count from 7 to 8.
        QVERIFY(s.Install("I12", "GONE", "E1", 1, "SN12"));
        SetPageSize("1000");
        Refresh();
        QCOMPARE(Form().RecCNT, 8);
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE").last(), QStringLiteral("I12"));
        // Row 0 holds the titles, so row 8 is the eighth installation, I12. Its missing customer
        // gives an empty name and no error.
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "CUSTOMERNAME", 8), QString());
        // ... but not for a condition on the customer.
        QTest::keyClicks(Form().EditCustomer, "Co");
        Refresh();
        // Only "Alpha Co" holds the text, which leaves I01 to I05. I12 has no customer name to
        // compare and drops out; "Copier" is an equipment name and is not looked at.
        QCOMPARE(Form().RecCNT, 5);
    }

    // A page longer than a screen paints its first rows before the rest is
    // read: the page then holds every row in order, the rest with their
    // status names too, the first row selected and the count of them all.
    void pageLongerThanAScreenComesWhole_data()
    {
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<int>("rows");
        // The seven rows of the standard list and the 250 added below.
        QTest::newRow("the whole list on one page") << "1000" << 257;
        QTest::newRow("pages of two hundred") << "200" << 200;
    }
    void pageLongerThanAScreenComesWhole()
    {
        QFETCH(QString, pageSize);
        QFETCH(int, rows);
        TWorkSeed s(DM->DBERP);
        QVERIFY2(s.Begin(), qPrintable(s.Error()));
        // The states alternate between 1 and 0, both ticked, so every added row is listed. Three
        // digits keep the text order equal to the number order, and K sorts after I, so the added
        // rows follow the seeded ones.
        for (int i = 1; i <= 250; ++i)
            QVERIFY2(s.Install(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), "C2", "E1", i % 2, "X"),
                     qPrintable(s.Error()));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize(pageSize);
        Refresh();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        const QStringList codes = Column(Form().GridInstallInf, "INSTALLCODE");
        QCOMPARE(int(codes.size()), rows);
        QCOMPARE(codes.first(), QStringLiteral("I01"));
        // The first 7 places go to I01 to I07, so a page of 200 has room for 193 of the added rows
        // and ends at K193.
        QCOMPARE(codes.last(), rows == 257 ? QStringLiteral("K250") : QStringLiteral("K193"));
        QStringList sorted = codes;
        sorted.sort();
        // Rows read after the first paint must be joined on behind the earlier ones; a part put in
        // at the wrong place would break the sorted order.
        QCOMPARE(codes, sorted);
        // The query delivers states as numbers and the grid shows names. Going through all the
        // rows covers those read after the paint too, where a missed conversion would leave a bare
        // number.
        for (const QString& status : Column(Form().GridInstallInf, "CURSTATUS"))
            QVERIFY2(status == DM->EquStatusType[0] || status == DM->EquStatusType[1], qPrintable(status));
        // Adding the remaining rows must not move the selection away from the first one.
        QCOMPARE(Form().GridInstallInf->Row(), Form().GridInstallInf->FixedRows());
        // The count covers the whole list, also when the page holds only 200 of its rows.
        QCOMPARE(Form().RecCNT, 257);
        // The next page follows in the same order.
        if (rows == 200) {
            ClickTab(Form().TabSetInstallInf, 1);
            WaitForCount();
            QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE").first(), QStringLiteral("K194"));
            // 257 rows less the 200 of the first page.
            QCOMPARE(int(Column(Form().GridInstallInf, "INSTALLCODE").size()), 57);
        }
    }

    void columnsFitTitlesAndValuesWithoutStoredWidths()
    {
        // A long serial number on the first page: its column shows it whole.
        TWorkSeed s(DM->DBERP);
        // The code I11 sorts behind I07 and the state is normal, so the row is on the first page,
        // from which the widths are worked out.
        QVERIFY(s.Install("I11", "C1", "E1", 1, "SN-2024-000000123456789"));
        OpenPage(Form().TabSheetInstallInf);
        Refresh();
        TStringGrid* g = Form().GridInstallInf;
        const QFontMetrics cells(g->font());
        const QFontMetrics titles(g->horizontalHeader()->font());
        int checked = 0;
        for (int c = g->FixedCols(); c < g->ColCount(); ++c) {
            // Hidden columns have no positive width, and nothing in them has to fit.
            if (g->ColWidths(c) <= 0) continue;
            // The title and the cells may use different fonts, so each is measured with its own.
            // The added pixels leave room for the cell's margin.
            QVERIFY2(g->ColWidths(c) >= titles.horizontalAdvance(g->Cells(c, 0)) + 8, qPrintable(g->Cells(c, 0)));
            for (int r = g->FixedRows(); r < g->RowCount(); ++r)
                QVERIFY2(g->ColWidths(c) >= cells.horizontalAdvance(g->Cells(c, r)) + 4, qPrintable(g->Cells(c, r)));
            ++checked;
        }
        // Without this the test would also pass if nearly all columns were hidden and the loop had
        // checked nothing.
        QVERIFY(checked > 5);
        // "Auto Width" fits the longest value again after the user narrowed a column.
        const int col = TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "SERIALNO");
        g->SetColWidths(col, 30);
        // The command works on a grid and its current column, so the narrowed column is made
        // current first.
        g->SetCurrent(col, g->FixedRows());
        // The menu is not opened with the mouse here, so the grid it belongs to is set by hand
        // before the handler is called.
        FDINI->GridPopup = g;
        FDINI->MenuCopyClick(FDINI->MenuAutoWidth);
        QVERIFY(g->ColWidths(col) >= cells.horizontalAdvance("SN-2024-000000123456789") + 4);
    }

    void builtCommandsWorkAndTheOthersAreDisabled()
    {
        OpenPage(Form().TabSheetInstallInf);
        Refresh();
        for (QPushButton* b : {Form().BtnPrintGridInstallInf, Form().BtnGridInstallInfToExcel, Form().BtnViewResImage,
                               Form().BtnPrintGridMaintenance, Form().BtnGridMaintenanceToExcel,
                               Form().BtnMaintenanceImage})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        for (QPushButton* b : {Form().BtnNew, Form().BtnEdit, Form().BtnFromExcel, Form().BtnReportPrint})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // A new maintenance record opens for the selected installation, with a new code.
        QString install, code;
        int mode = -1;
        const auto keep = TServices::OpenMaintenance;
        // The replacement notes what it is called with and opens no window. It refers to variables
        // of this test, so the kept function is put back as soon as the action has run.
        TServices::OpenMaintenance = [&](const QString& c, const QString& i, int m, int, const QString&, bool, QWidget*) {
            code = c;
            install = i;
            mode = m;
        };
        QVERIFY(Form().ActionMaintenance->isEnabled());
        // The second row is chosen because the first is selected anyway after the draw; the code
        // I02 below then shows that the selection was really read.
        Form().GridInstallInf->SetRow(2);
        Form().ActionMaintenance->trigger();
        TServices::OpenMaintenance = keep;
        QCOMPARE(install, QStringLiteral("I02"));
        // Mode 1 asks for a new record, which is why a code must already have been handed out.
        QCOMPARE(mode, 1);
        QVERIFY(!code.isEmpty());
        // Not on another page.
        OpenPage(Form().TabSheetWarehouse);
        QVERIFY(!Form().ActionMaintenance->isEnabled());
    }

    void historyDatesFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("period");
        // M3 runs from 1 to 3 March and both ends count, hence 3 days. The numbers in this table
        // are the program's language codes.
        QTest::newRow("English") << 0 << "2024-03-01 ~ 2024-03-03 (3 days)";
        QTest::newRow("Korean") << 1 << "2024년 3월 1일 ~ 2024년 3월 3일 (3일간)";
        QTest::newRow("Japanese") << 3 << "2024年3月1日 ~ 2024年3月3日 (3日間)";
    }

    void historyDatesFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, period);
        // The window that init() built shows Korean texts, so it is closed and built again after
        // the new language and its lists are loaded.
        m_form->close();
        m_form.reset();
        My->InitVarAsLanguage(language);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        NewForm();
        OpenPage(Form().TabSheetInstallInf);
        const QStringList records = Column(Form().GridMaintenance, "MAINTENANCECODE");
        // The position in the list counts from 0, while the grid's rows start at 1 below the
        // title.
        Form().GridMaintenance->SetRow(int(records.indexOf("M3")) + 1);
        QCOMPARE(Form().EditOccurDate->text(), period);
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
    }

    void emptyListShowsNothingChosen()
    {
        OpenPage(Form().TabSheetInstallInf);
        QTest::keyClicks(Form().EditCustomer, "nobody");
        Refresh();
        TStringGrid* g = Form().GridInstallInf;
        QCOMPARE(Form().RecCNT, 0);
        QCOMPARE(TMyGrid::GridHasRowData(g), 0);
        // Both pairs of position and total must fall to zero; a position of 1 would claim a
        // selected row that does not exist.
        QCOMPARE(Form().StatusPanel2->text(), QStringLiteral("0 / 0, 0 / 0"));
        QVERIFY(!Form().TabSetInstallInf->isVisible());
        // The blank row the empty grid keeps is not drawn as the chosen one.
        g->setFocus();
        // The grid has the focus, the case in which a selected row stands out most, and each
        // visible and hidden column of the blank row is asked for its drawing state.
        for (int c = g->FixedCols(); c < g->ColCount(); ++c)
            QVERIFY(!(g->CellState(c, g->FixedRows()) & (gdSelected | gdRowSelected)));
        // Elsewhere the empty A/S list says the same.
        OpenPage(Form().TabSheetCurAS);
        // No seeded customer name holds this letter, so the A/S list is empty as well.
        QTest::keyClicks(Form().EditCustomer, "x");
        Refresh();
        QVERIFY(Form().StatusPanel2->text().startsWith(QStringLiteral("0 / 0")));
    }

    void badPageSizeIsReplacedByTheDefault_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        // Several zeros are a text of their own but the same number, so the check has to look at
        // the value and not at the single text "0".
        QTest::newRow("zeros") << "000";
    }

    void badPageSizeIsReplacedByTheDefault()
    {
        QFETCH(QString, typed);
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize(typed);
        Refresh();
        // The default is also written back to the box, so the user sees the size that was really
        // used.
        QCOMPARE(Form().EditTabSet->text(), QStringLiteral("1000"));
        QCOMPARE(Form().RecCNT, 7);
        QCOMPARE(TMyGrid::GridHasRowData(Form().GridInstallInf), 7);
        QVERIFY(m_messages->texts.isEmpty());
        // A text the box would not take by typing, as a restored setting may hold it.
        Form().EditTabSet->setText("abc");
        Refresh();
        QCOMPARE(Form().EditTabSet->text(), QStringLiteral("1000"));
    }

    void stockList_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QStringList>("serials");
        // With no receipt type ticked the type is no condition: S1 and S2 come from a purchase, S3
        // from a return.
        QTest::newRow("in stock") << "BtnRdoStock" << "" << QStringList{"S1", "S2", "S3"};
        QTest::newRow("in stock, purchases") << "BtnRdoStock" << "ChkstPurchase" << QStringList{"S1", "S2"};
        QTest::newRow("in stock, purchases and returns") << "BtnRdoStock" << "ChkstPurchase,ChkstReturn"
                                                         << QStringList{"S1", "S2", "S3"};
        QTest::newRow("installed") << "BtnRdoInstall" << "" << QStringList{"S4"};
        // S5 is the one disposed serial and came in by the receipt of type "other".
        QTest::newRow("disposed, other receipts") << "BtnRdoExhaust" << "ChkstEtc" << QStringList{"S5"};
        // S4, the only installed serial, came from production. The box for returns was ticked
        // while it could still be used, and its condition stays in force after the radio button
        // disables it, so nothing is left.
        QTest::newRow("disabled type boxes still filter") << "BtnRdoInstall" << "ChkstReturn" << QStringList();
    }

    void stockList()
    {
        QFETCH(QString, radio);
        QFETCH(QString, types);
        QFETCH(QStringList, serials);
        OpenPage(Form().TabSheetWarehouse);
        // The types are ticked first: a later radio choice disables some of them.
        for (const QString& name : types.split(',', Qt::SkipEmptyParts)) ClickBox(Form().findChild<QCheckBox*>(name));
        // No refresh follows, because clicking these boxes and buttons reads the list by itself.
        ClickBox(Form().findChild<QRadioButton*>(radio));
        // Of the two boxes checked here, the one for purchases can be used only with serials in
        // stock, the one for other receipts with all three choices.
        QCOMPARE(Form().ChkstPurchase->isEnabled(), radio == "BtnRdoStock");
        QCOMPARE(Form().ChkstEtc->isEnabled(), true);
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Column(Form().GridWarehouse, "SERIALNO"), serials);
        QCOMPARE(Form().RecCNT, int(serials.size()));
        if (!serials.isEmpty()) {
            // The states are numbered in the order of the radio buttons, and the number picks the
            // name that the grid must show.
            const int state = radio == "BtnRdoStock" ? 0 : radio == "BtnRdoInstall" ? 1 : 2;
            QCOMPARE(Form().CellOf(Form().GridWarehouse, "INSTYPE", 1), DM->InsStatusType[size_t(state)]);
        }
    }

    // The receipts of the chosen customers or equipment are found first and
    // the serial links by their receipts: the same rows as the receipts' own condition.
    void stockListByCustomerAndEquipment_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QStringList>("serials");
        // All four receipts come from V1, but S4 and S5 are not in stock and stay out.
        QTest::newRow("customer name") << "Vendor" << "" << QStringList{"S1", "S2", "S3"};
        QTest::newRow("chosen customer code") << "'V1'" << "" << QStringList{"S1", "S2", "S3"};
        QTest::newRow("a customer without receipts") << "Alpha" << "" << QStringList();
        QTest::newRow("no such customer") << "nobody" << "" << QStringList();
        QTest::newRow("equipment name") << "" << "Copier" << QStringList{"S3"};
        // E1 is on the receipts R1, R3 and R4; only the serials of R1 are in stock.
        QTest::newRow("chosen equipment code") << "" << "'E1'" << QStringList{"S1", "S2"};
        QTest::newRow("customer and equipment") << "Vendor" << "Printer" << QStringList{"S1", "S2"};
    }
    void stockListByCustomerAndEquipment()
    {
        QFETCH(QString, customer);
        QFETCH(QString, equipment);
        QFETCH(QStringList, serials);
        OpenPage(Form().TabSheetWarehouse);
        // setText replaces the whole text, and the list is not compared before the refresh that
        // follows.
        Form().EditCustomer->setText(customer);
        Form().EditEquipment->setText(equipment);
        Refresh();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Column(Form().GridWarehouse, "SERIALNO"), serials);
        QCOMPARE(Form().RecCNT, int(serials.size()));
    }

    void stockSearchFindsSerialsReceiptsAndTheirNames_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("serials");
        // The typed letter is small and the stored one a capital, so case does not count in the
        // stock list either.
        QTest::newRow("serial number") << "s2" << QStringList{"S2"};
        // S3 does not hold the searched text itself; it is found by the code of the receipt it
        // came with.
        QTest::newRow("receipt code") << "R2" << QStringList{"S3"};
        QTest::newRow("equipment of the receipt") << "copier" << QStringList{"S3"};
        QTest::newRow("customer of the receipt") << "vendor" << QStringList{"S1", "S2", "S3"};
        // The seeder gives each serial a remark of its own ("remark S1"), so the word finds all
        // serials in stock.
        QTest::newRow("remark of the serial") << "remark" << QStringList{"S1", "S2", "S3"};
        QTest::newRow("installed serials stay out") << "S4" << QStringList();
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void stockSearchFindsSerialsReceiptsAndTheirNames()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, serials);
        OpenPage(Form().TabSheetWarehouse);
        SearchAndCompare(filter, Form().GridWarehouse, "SERIALNO", serials);
    }

    void searchInOneChosenColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("installs");
        QTest::newRow("customer name") << "CUSTOMERNAME" << "alpha" << QStringList{"I01", "I02", "I03", "I04", "I05"};
        // In a search over all columns SN3 would find I03. The empty result shows that only the
        // chosen column is compared.
        QTest::newRow("a serial number is no customer name") << "CUSTOMERNAME" << "SN3" << QStringList();
        QTest::newRow("equipment name") << "EQUIPMENTNAME" << "copier" << QStringList{"I06", "I07"};
        QTest::newRow("serial number") << "SERIALNO" << "SN3" << QStringList{"I03"};
    }

    void searchInOneChosenColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, filter);
        QFETCH(QStringList, installs);
        OpenPage(Form().TabSheetInstallInf);
        const int index = Form().EditSelFilter->findData(field);
        // findData gives -1 for a field that the box does not offer; the first entry is refused as
        // well, since a column must really be chosen.
        QVERIFY2(index > 0, qPrintable(field));
        Form().EditSelFilter->setCurrentIndex(index);
        SearchAndCompare(filter, Form().GridInstallInf, "INSTALLCODE", installs);
    }

    void searchWordOfTooManyCustomersIsComparedOnEachRow()
    {
        // More customers hold the word than their codes make a list of:
        // the names are then compared row by row, with the same result.
        TWorkSeed s(DM->DBERP);
        QVERIFY(s.Begin());
        bool ok = true;
        // The loop runs up to and including the limit, so one customer more than a code list may
        // hold carries the word.
        for (int i = 0; i <= TMainListSql::MaxLookupCodes && ok; ++i)
            ok = s.Customer(QStringLiteral("K%1").arg(i), QStringLiteral("Kappa %1").arg(i), "East");
        // K17 is among the customers just made as long as the limit is not below 17. It is the
        // only one with an installation, so exactly one row can be found.
        ok = ok && s.Install("I21", "K17", "E1", 1, "SN21");
        QVERIFY2(ok && s.Commit(), qPrintable(s.Error()));
        for (QWidget* page : {Form().TabSheetInstallInf, Form().TabSheetCurAS}) {
            OpenPage(page);
            // The text is set and not typed, so the second round replaces the word instead of
            // adding to it. The A/S list stays empty because I21 has no maintenance record.
            Form().EditFilter->setText("kappa");
            Refresh();
            QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
            const bool installs = page == Form().TabSheetInstallInf;
            QCOMPARE(Column(installs ? Form().GridInstallInf : Form().GridCurAS, "INSTALLCODE"),
                     installs ? QStringList{"I21"} : QStringList());
        }
    }

    void asSearchReadsRecordsAndTheirInstallations_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("records");
        // Both records belong to I01 at "Alpha Co", and the list puts the earlier day first: M3 on
        // the 1st, then M1 on the 5th.
        QTest::newRow("customer of the installation") << "alpha" << QStringList{"M3", "M1"};
        QTest::newRow("equipment of the installation") << "copier" << QStringList{"M2"};
        // "Lee" stands in the record M2 itself, as the engineer's name, and not in its
        // installation.
        QTest::newRow("a column of the record") << "lee" << QStringList{"M2"};
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void asSearchReadsRecordsAndTheirInstallations()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, records);
        OpenPage(Form().TabSheetCurAS);
        // Finished records are hidden at the start, so M3 appears only after this click.
        ClickBox(Form().ChkCompleteRepair);
        SearchAndCompare(filter, Form().GridCurAS, "MAINTENANCECODE", records);
    }

    void asListShowsRecordsWithAndWithoutRequest()
    {
        OpenPage(Form().TabSheetCurAS);
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        // Ordered by the day of occurrence: M2 (2nd) before M1 (5th); M3 is finished and not ticked.
        QCOMPARE(Column(Form().GridCurAS, "MAINTENANCECODE"), (QStringList{"M2", "M1"}));
        // M2 was seeded without a request and shows -1 in the request column; M1 shows its
        // request, number 1.
        QCOMPARE(Column(Form().GridCurAS, "IINDEX"), (QStringList{"-1", "1"}));
        QCOMPARE(Column(Form().GridCurAS, "MTSTATUS"), (QStringList{DM->MaintenanceType[1], DM->MaintenanceType[0]}));
        // The request's state stays blank where there is no request, while the repair's own state
        // above is shown for both.
        QCOMPARE(Column(Form().GridCurAS, "ASSTATUS"), (QStringList{"", DM->RptStatusType[1]}));
        ClickBox(Form().ChkCompleteRepair);
        QCOMPARE(Column(Form().GridCurAS, "MAINTENANCECODE"), (QStringList{"M3", "M2", "M1"}));
        Choose(Form().EditASUserName, "Kim");
        // The filters add up: "Kim" leaves M3 and M1, and "Check" below then leaves only M3,
        // because the other check, M2, is Lee's.
        QCOMPARE(Column(Form().GridCurAS, "MAINTENANCECODE"), (QStringList{"M3", "M1"}));
        Choose(Form().EditASJobType, "Check");
        QCOMPARE(Column(Form().GridCurAS, "MAINTENANCECODE"), QStringList{"M3"});
    }

    void asListCustomerAndEquipmentFilters_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QStringList>("records");
        QStringList many;
        // None of these 1600 codes exists in the database, so any record found must come from the
        // one real code put in front of them.
        for (int i = 0; i < 1600; ++i) many << QStringLiteral("'X%1'").arg(i);
        QTest::newRow("customer name") << "Alpha" << "" << QStringList{"M3", "M1"};
        QTest::newRow("other customer") << "Beta" << "" << QStringList{"M2"};
        QTest::newRow("equipment name") << "" << "Copier" << QStringList{"M2"};
        // The records of "Alpha Co" are on I01, a printer. Its one copier, I09, has no maintenance
        // record, so the two conditions together find nothing.
        QTest::newRow("customer and equipment") << "Alpha" << "Copier" << QStringList();
        QTest::newRow("chosen codes") << "'C2'" << "" << QStringList{"M2"};
        // More codes than one list of placeholders holds: the second list's
        // placeholders never take the place of the first list's codes.
        QTest::newRow("chosen codes over two lists") << ("'C1'," + many.join(',')) << "" << QStringList{"M3", "M1"};
        QTest::newRow("no such customer") << "nobody" << "" << QStringList();
    }

    void asListCustomerAndEquipmentFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, equipment);
        QFETCH(QStringList, records);
        OpenPage(Form().TabSheetCurAS);
        ClickBox(Form().ChkCompleteRepair);
        Form().EditCustomer->setText(customer);
        Form().EditEquipment->setText(equipment);
        Refresh();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Column(Form().GridCurAS, "MAINTENANCECODE"), records);
        QCOMPARE(Form().RecCNT, int(records.size()));
    }

    void applyChangedGridRefreshesOneRow()
    {
        OpenPage(Form().TabSheetInstallInf);
        ClickBox(Form().ChkNormal);
        ClickBox(Form().ChkFixing);   // every status
        // With both boxes clicked off, all states are listed, so I03 can change to disposed below
        // without the filter playing a part.
        QCOMPARE(Form().RecCNT, 9);
        // Both updates go past the window straight into the database. Only I03 is then refreshed,
        // so the old text of I04 in the grid shows that the other rows were not read again.
        QVERIFY(DM->DBERP.Exec("UPDATE INSTALLINF SET CURSTATUS = 4, SETUPLC = 'moved hall' WHERE CODE = 'I03'"));
        QVERIFY(DM->DBERP.Exec("UPDATE INSTALLINF SET SETUPLC = 'unseen' WHERE CODE = 'I04'"));
        // The second argument names the kind of record: 1 for installations, 0 for receipts as
        // used further down.
        Form().ApplyChangedGrid("I03", 1);
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "CURSTATUS", 3), DM->EquStatusType[4]);
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "SETUPLC", 3), QStringLiteral("moved hall"));
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "SETUPLC", 4), QStringLiteral("place"));
        QCOMPARE(TMyGrid::GridHasRowData(Form().GridInstallInf), 9);
        QVERIFY(!Form().isDrawingState);

        // A new installation gets a row of its own.
        TWorkSeed s(DM->DBERP);
        QVERIFY(s.Install("I11", "C2", "E1", 1, "SN11"));
        // The code is not in the grid yet, so a tenth row is added instead of one being
        // overwritten.
        Form().ApplyChangedGrid("I11", 1);
        QCOMPARE(TMyGrid::GridHasRowData(Form().GridInstallInf), 10);
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "INSTALLCODE", 10), QStringLiteral("I11"));

        // The list's filters do not apply to a refreshed record, not even one
        // whose customer is gone while a customer filter is set.
        QTest::keyClicks(Form().EditCustomer, "Co");
        Refresh();
        QVERIFY(s.Install("I12", "GONE", "E1", 1, "SN12"));
        // The customer filter "Co" is still set and I12 has no customer at all; the refresh must
        // go by the code alone.
        Form().ApplyChangedGrid("I12", 1);
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE").last(), QStringLiteral("I12"));
        Form().EditCustomer->clear();

        // Another page active: nothing is refreshed.
        QVERIFY(DM->DBERP.Exec("UPDATE SERIALINFO SET REMARK = 'checked' WHERE SERIALNO = 'S2'"));
        // The installations page is in front, so this call for a receipt has nothing to refresh.
        Form().ApplyChangedGrid("R1", 0);
        OpenPage(Form().TabSheetWarehouse);
        QVERIFY(DM->DBERP.Exec("UPDATE SERIALINFO SET REMARK = 'again' WHERE SERIALNO IN ('S1', 'S2')"));
        Form().ApplyChangedGrid("R1", 0);
        // One receipt can fill several rows: both serials of R1 show the new remark, while S3 from
        // R2 keeps its own.
        QCOMPARE(Column(Form().GridWarehouse, "REMARK"), (QStringList{"again", "again", "remark S3"}));
        QVERIFY(m_messages->texts.isEmpty());
    }

    void historyFollowsTheSelectedInstallation()
    {
        OpenPage(Form().TabSheetInstallInf);
        TStringGrid* list = Form().GridInstallInf;
        TStringGrid* history = Form().GridMaintenance;
        // The first row (I01) is selected after the draw.
        const QStringList records = Column(history, "MAINTENANCECODE");
        // I01 has M1 and M3; M2 belongs to I06.
        QCOMPARE(records.size(), 2);
        history->SetRow(int(records.indexOf("M3")) + 1);
        QCOMPARE(Form().EditOccurDate->text(), QStringLiteral("2024년 3월 1일 ~ 2024년 3월 3일 (3일간)"));
        QCOMPARE(Form().EditJobName->text(), QStringLiteral("Check"));
        history->SetRow(int(records.indexOf("M1")) + 1);
        // A record still under repair shows its first day and the state in place of an end,
        // although the seeded row does hold an end date.
        QCOMPARE(Form().EditOccurDate->text(), QStringLiteral("2024년 3월 5일 (") + DM->EquStatusType[0] + ")");

        // An installation without records: empty history and detail.
        list->SetRow(2);
        // I02 has no records. The detail fields must be emptied too, or they would go on showing
        // the record of I01.
        QCOMPARE(TMyGrid::GridHasRowData(history), 0);
        QVERIFY(Form().EditOccurDate->text().isEmpty());
        QVERIFY(!Form().BtnEditMaintenance->isEnabled());

        list->SetRow(6);   // I06, under repair
        QCOMPARE(Column(history, "MAINTENANCECODE"), QStringList{"M2"});
        QCOMPARE(Form().EditUserName->text(), QStringLiteral("Lee"));
        // I06 is the sixth of the seven listed installations.
        QVERIFY(Form().StatusPanel2->text().startsWith("6 / 7, "));

        // The status filter of the history.
        list->SetRow(1);
        // State 2 is finished, which of the two records of I01 only M3 has.
        Choose(Form().EditIsFixing, DM->MaintenanceType[2]);
        QCOMPARE(Column(history, "MAINTENANCECODE"), QStringList{"M3"});
        Choose(Form().EditJobType, "Repair");
        // M3 is a check and not a repair, so both conditions together leave nothing.
        QCOMPARE(TMyGrid::GridHasRowData(history), 0);

        // The header of the check column marks every row.
        Choose(Form().EditJobType, My->msgs[0]);
        // This entry stands for "all" in both boxes. Setting both back brings the two records in
        // again before they are marked.
        Choose(Form().EditIsFixing, My->msgs[0]);
        // Column 0 and row 0 is the title of the check column; the signal is sent directly in
        // place of a click.
        emit history->FixedCellClick(0, 0);
        QCOMPARE(history->Cells(0, 1), QStringLiteral("V"));
        QCOMPARE(history->Cells(0, 2), QStringLiteral("V"));
        QVERIFY(m_messages->texts.isEmpty());
    }

    void openPictureViewerFollowsTheSelection()
    {
        OpenPage(Form().TabSheetInstallInf);
        TStringGrid* list = Form().GridInstallInf;
        // Closed, the viewer stays closed.
        list->SetRow(6);
        // The viewer may not have been created yet, so the pointer is tested before it is used.
        QVERIFY(!FormViewImage || !FormViewImage->isVisible());
        DM->ViewImage("ITEM", "E1", nullptr);
        QVERIFY(FormViewImage && FormViewImage->isVisible());
        // The viewer was opened with E1 and I07 is an E2, so the code has to change. The stock
        // page then leads back to E1.
        list->SetRow(7);   // I07, a copier
        QCOMPARE(FormViewImage->Code, QStringLiteral("E2"));
        OpenPage(Form().TabSheetWarehouse);
        Form().GridWarehouse->SetRow(1);   // S1, a printer
        QCOMPARE(FormViewImage->Code, QStringLiteral("E1"));
        // cleanup() closes only the main window, so the viewer is hidden here and does not stay on
        // the screen for later tests.
        FormViewImage->hide();
        QVERIFY(m_messages->texts.isEmpty());
    }

    void statusButtonsFollowTheSelectedInstallation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<bool>>("enabled");   // BtnNormal, BtnMoveInstall, BtnStop, BtnExhaust, BtnReturn
        // The buttons offer changes to another state: "normal" makes sense only for a unit that is
        // not normal yet, and a moved one allows none of the five.
        QTest::newRow("under repair") << "I06" << QList<bool>{true, true, true, true, true};
        QTest::newRow("normal") << "I02" << QList<bool>{false, true, true, true, true};
        QTest::newRow("moved") << "I08" << QList<bool>{false, false, false, false, false};
        QTest::newRow("disposed") << "I09" << QList<bool>{false, true, false, false, true};
    }

    void statusButtonsFollowTheSelectedInstallation()
    {
        QFETCH(QString, code);
        QFETCH(QList<bool>, enabled);
        OpenPage(Form().TabSheetInstallInf);
        // The moved and disposed installations are listed only when no state box is ticked.
        ClickBox(Form().ChkNormal);
        ClickBox(Form().ChkFixing);
        const int row = int(Column(Form().GridInstallInf, "INSTALLCODE").indexOf(code)) + 1;
        QVERIFY(row > 0);
        // Another row is chosen first, so that the next line is a real change of selection even
        // when the wanted row was already the current one.
        Form().GridInstallInf->SetRow(row == 1 ? 2 : 1);
        Form().GridInstallInf->SetRow(row);
        const QList<QPushButton*> buttons{Form().BtnNormal, Form().BtnMoveInstall, Form().BtnStop, Form().BtnExhaust,
                                          Form().BtnReturn};
        // Both lists must keep the order given in the data function, since button and expected
        // value are matched by position.
        for (int i = 0; i < buttons.size(); ++i) QCOMPARE(buttons[i]->isEnabled(), enabled[i]);
    }

    void unknownStatusTextCountsAsNormal()
    {
        OpenPage(Form().TabSheetInstallInf);
        const int col = TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "CURSTATUS");
        // The state is worked back from the text in the cell, so a text put there by hand is
        // enough to test it: no known name gives 1, and the name with index 3 gives 3.
        Form().GridInstallInf->SetCells(col, 1, "???");
        QCOMPARE(Form().GetIsStatus(1), 1);
        Form().GridInstallInf->SetCells(col, 1, DM->EquStatusType[3]);
        QCOMPARE(Form().GetIsStatus(1), 3);
    }

    void columnsHiddenOrMovedBySetupStillFound()
    {
        // The user's setup hides the status and puts the customer name first.
        QVERIFY(FDINI->DBReg.Connect());
        // The setup rows are written before the installations page is opened for the first time,
        // and the layout it then shows already follows them.
        QVERIFY2(FDINI->DBReg.Exec("INSERT INTO GRIDCONF (IINDEX, GRIDNAME, NAME, BVISIBLE, \"SEQUENCE\") "
                                   "VALUES (901, 'FormMainGridInstallInf', 'CURSTATUS', 0, 5)"),
                 qPrintable(FDINI->DBReg.LastError()));
        QVERIFY(FDINI->DBReg.Exec("INSERT INTO GRIDCONF (IINDEX, GRIDNAME, NAME, BVISIBLE, \"SEQUENCE\") "
                                  "VALUES (902, 'FormMainGridInstallInf', 'CUSTOMERNAME', 1, 0)"));
        FDINI->DBReg.Disconnect();
        OpenPage(Form().TabSheetInstallInf);
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        const int statusCol = TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "CURSTATUS");
        // A hidden column stays in the grid with a negative width, so its cells can still be read
        // by code.
        QVERIFY(Form().GridInstallInf->ColWidths(statusCol) < 0);
        Form().GridInstallInf->SetRow(6);
        // Row 6 is I06, under repair, state 0. The button and the history below depend on the
        // state and code being found in the changed layout.
        QCOMPARE(Form().GetIsStatus(6), 0);
        QVERIFY(Form().BtnNormal->isEnabled());
        QCOMPARE(Column(Form().GridMaintenance, "MAINTENANCECODE"), QStringList{"M2"});
    }

    void windowStateIsKept()
    {
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize("5");
        ClickBox(Form().ChkNormal);
        const int col = TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "CUSTOMERNAME");
        // The width, the unticked box, the page size and the window size are all set before
        // close(), which is when they are stored.
        Form().GridInstallInf->SetColWidths(col, 177);
        Form().resize(1100, 720);
        m_form->close();
        m_form.reset();

        NewForm();
        QCOMPARE(Form().EditTabSet->text(), QStringLiteral("5"));
        QVERIFY(!Form().ChkNormal->isChecked());
        QCOMPARE(Form().size(), QSize(1100, 720));
        OpenPage(Form().TabSheetInstallInf);
        // The box for normal units was clicked off and that is remembered, which leaves I06 and
        // I07.
        QCOMPARE(Form().RecCNT, 2);   // under repair only
        QCOMPARE(Form().GridInstallInf->ColWidths(TMyGridConf::GetSeqColOfGrid(Form().GridInstallInfFields, "CUSTOMERNAME")), 177);
    }

    void listIndexesComeToOlderDatabases()
    {
        // A database made before the lists' indexes gets them at the next start.
        m_form->close();
        m_form.reset();
        QVERIFY(DM->DBERP.Exec("DROP INDEX INSTALLINF_F"));
        QVERIFY(DM->DBERP.Exec("DROP INDEX MAINTENANCE_G"));
        // The program's start opens the database by itself, so the connection is given up before
        // the start step is run again.
        DM->DBERP.Disconnect();
        QString error;
        QVERIFY2(My->DataOpenClose(&error), qPrintable(error));
        QVERIFY(DM->DBERP.Connect());
        // Firebird's system table marks a descending index with type 1, so the query checks the
        // direction of the two indexes as well as their names.
        const QVariant n = DM->DBERP.Scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                            "('INSTALLINF_F', 'MAINTENANCE_G') AND RDB$INDEX_TYPE = 1");
        QCOMPARE(TDatabase::Int(n), 2);
    }

    void featureSwitchesAndRightsHidePages()
    {
        m_form->close();
        m_form.reset();
        My->usesOption = 512;          // installations only
        // The feature is on, but cell 43, the rights for installations, is empty; the page needs
        // both.
        My->curAuthorize[43] = 0;      // ... but no right to read them
        NewForm();
        QTabWidget* pages = Form().PageControl;
        QVERIFY(!pages->isTabVisible(pages->indexOf(Form().TabSheetWarehouse)));
        QVERIFY(!pages->isTabVisible(pages->indexOf(Form().TabSheetInstallInf)));
        QVERIFY(!pages->isTabVisible(pages->indexOf(Form().TabSheetCurAS)));
        QVERIFY(pages->isTabVisible(pages->indexOf(Form().TabSheetHome)));
        QVERIFY(!Form().ToolBtnWHouse->isVisible());
        QVERIFY(!Form().SubMenuWhouse->isVisible());
        QVERIFY(!Form().MenuWorkMng->menuAction()->isVisible());
        // The reading bit alone is enough to bring the page back.
        My->curAuthorize[43] = 1;
        // The rights are applied to the window that is already open, with no need to build it
        // again.
        Form().ApplyOption();
        QVERIFY(pages->isTabVisible(pages->indexOf(Form().TabSheetInstallInf)));
        QVERIFY(Form().MenuWorkMng->menuAction()->isVisible());
    }

    // A pasted list of thousands of serial numbers neither crashes nor hangs
    // the list: the search takes its first words and says so.
    void manyWordSearch_data()
    {
        QTest::addColumn<int>("fillers");     // words that match nothing, after the found ones
        QTest::addColumn<bool>("cut");
        QTest::newRow("a few words") << 10 << false;
        // The two serials in front, 97 fillers and the one word at the end make 100, and all of
        // them are searched. With 98 fillers it is 101 words and the last is cut off.
        QTest::newRow("as many as a search takes") << 97 << false;
        QTest::newRow("one word more is cut") << 98 << true;
        QTest::newRow("three thousand serial numbers") << 3000 << true;
        QTest::newRow("five thousand serial numbers") << 5000 << true;
    }
    void manyWordSearch()
    {
        QFETCH(int, fillers);
        QFETCH(bool, cut);
        QStringList words{"SN3", "SN6"};
        for (int i = 0; i < fillers; ++i) words << QStringLiteral("Z%1").arg(i);
        // Beyond the words a search takes: never searched.
        words << "SN7";
        OpenPage(Form().TabSheetInstallInf);
        Form().EditFilter->setText(words.join(' '));
        QElapsedTimer clock;
        clock.start();
        Refresh();
        // A wide limit: it is there to catch a search that hangs, not to measure speed.
        QVERIFY2(clock.elapsed() < 20000, "the search took too long");
        if (cut) {
            QCOMPARE(m_messages->texts.size(), 1);
            // The message must name the number of words typed and not the number used, so 101 for
            // the first case that is cut.
            QVERIFY(m_messages->texts.first().contains(QString::number(int(words.size()))));
            QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), (QStringList{"I03", "I06"}));
            // The same search again is not reported twice.
            Refresh();
            QCOMPARE(m_messages->texts.size(), 1);
        } else {
            QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
            // SN7 stands last, so I07 appears only if every word was searched.
            QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), (QStringList{"I03", "I06", "I07"}));
        }
    }

    // Names with an apostrophe are names, not the quoted code list the
    // multi-select look-up writes.
    void apostropheInNameFilters_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("customer O'Neil") << "O'Neil" << "" << QStringList{"I11"};
        QTest::newRow("part of the customer's name") << "Neil" << "" << QStringList{"I11"};
        QTest::newRow("equipment with a quote") << "" << "Kim's" << QStringList{"I11"};
        QTest::newRow("a quoted code list still means codes") << "'C3'" << "" << QStringList{"I11"};
        // C2 brings I06 and I07 (its I08 is moved and not ticked), and C3 brings I11.
        QTest::newRow("a code list of two") << "'C2','C3'" << "" << QStringList{"I06", "I07", "I11"};
    }
    void apostropheInNameFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, equipment);
        QFETCH(QStringList, rows);
        TWorkSeed s(DM->DBERP);
        QVERIFY2(s.Begin(), qPrintable(s.Error()));
        // The customer and the equipment both carry an apostrophe and meet in the one installation
        // I11, so each filter can find it by itself.
        QVERIFY2(s.Customer("C3", "O'Neil Trading", "North") && s.Item("E3", "Kim's Scanner", "CatA")
                     && s.Install("I11", "C3", "E3", 1, "SN11"),
                 qPrintable(s.Error()));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        OpenPage(Form().TabSheetInstallInf);
        QTest::keyClicks(Form().EditCustomer, customer);
        QTest::keyClicks(Form().EditEquipment, equipment);
        Refresh();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), rows);
    }
    void statusButtonAndDeletionAsAUserClicksThem()
    {
        OpenPage(Form().TabSheetInstallInf);
        int row = int(Column(Form().GridInstallInf, "INSTALLCODE").indexOf("I02")) + 1;
        QVERIFY(row > 0);
        Form().GridInstallInf->SetRow(row);
        // "사용중지" asks first; No changes nothing, Yes pauses the unit and redraws its row.
        m_messages->Answer(QMessageBox::No);
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        QTest::mouseClick(Form().BtnStop, Qt::LeftButton);
        QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I02'")), 1);
        m_messages->Answer(QMessageBox::Yes);
        QTest::mouseClick(Form().BtnStop, Qt::LeftButton);
        QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I02'")), 3);
        // The row is drawn again in its place, although a paused unit no longer fits the ticked
        // states, so the row number is still right.
        QCOMPARE(Form().CellOf(Form().GridInstallInf, "CURSTATUS", row), DM->EquStatusType[3]);
        // Deleting the installation after the question removes its row and its record.
        row = int(Column(Form().GridInstallInf, "INSTALLCODE").indexOf("I03")) + 1;
        Form().GridInstallInf->SetRow(row);
        const int rows = TMyGrid::GridHasRowData(Form().GridInstallInf);
        m_messages->Answer(QMessageBox::Yes);
        QTest::mouseClick(Form().BtnDelete, Qt::LeftButton);
        QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM INSTALLINF WHERE CODE = 'I03'")), 0);
        // One row less shows that the grid was updated without a new query; the database is
        // checked separately above.
        QCOMPARE(TMyGrid::GridHasRowData(Form().GridInstallInf), rows - 1);
        QVERIFY(!Column(Form().GridInstallInf, "INSTALLCODE").contains("I03"));
    }

    void newerQueryWhileAnOlderCountWaitsLeavesTheNewerFigures_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("uncheck");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tabs");
        // Two rows fit on a page of three, so the newer list has its total at once, while the
        // older count of seven may still be on its way.
        QTest::newRow("the newer list fits on its first page") << "beta" << "" << 2 << 1;
        // Without the units under repair five rows remain, which take two pages, so the newer list
        // has a count of its own to wait for.
        QTest::newRow("the newer list waits for its own count") << "" << "ChkFixing" << 5 << 2;
    }

    void newerQueryWhileAnOlderCountWaitsLeavesTheNewerFigures()
    {
        QFETCH(QString, customer);
        QFETCH(QString, uncheck);
        QFETCH(int, count);
        QFETCH(int, tabs);
        OpenPage(Form().TabSheetInstallInf);
        SetPageSize("3");
        // The first page of seven rows shows; its count is still to come.
        QTest::mouseClick(Form().BtnRefresh, Qt::LeftButton);
        // The button is clicked directly above, because Refresh() would wait until the count is
        // there and the overlap would never arise.
        QVERIFY(Form().CountPending(Form().GridInstallInf));
        QCOMPARE(Column(Form().GridInstallInf, "INSTALLCODE"), (QStringList{"I01", "I02", "I03"}));
        QTest::keyClicks(Form().EditCustomer, customer);
        if (!uncheck.isEmpty()) Form().findChild<QCheckBox*>(uncheck)->setChecked(false);
        QTest::mouseClick(Form().BtnRefresh, Qt::LeftButton);
        WaitForCount();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        // The older query would have given 7; that figure must not replace the newer one when it
        // arrives late.
        QCOMPARE(Form().RecCNT, count);
        QCOMPARE(Form().TabSetInstallInf->count(), tabs);
        QVERIFY(Form().StatusPanel2->text().contains(QStringLiteral(" / %1").arg(count)));
        // An ellipsis would mean that the total is still shown as open.
        QVERIFY(!Form().StatusPanel2->text().contains(QChar(0x2026)));
    }

    void searchFirstAnswerAndCompleteAnswer_data()
    {
        QTest::addColumn<int>("list");   // 0 installations, 1 stock, 2 A/S
        QTest::newRow("installations") << 0;
        QTest::newRow("stock") << 1;
        QTest::newRow("A/S") << 2;
    }

    // For a table of words (codes, serial prefixes, names, Hangul, digits,
    // wildcards): the first answer of a search holds only rows of today's
    // statement; the complete answer then shows exactly those rows, with their count.
    void searchFirstAnswerAndCompleteAnswer()
    {
        QFETCH(int, list);
        TWorkSeed s(DM->DBERP);
        // The Hangul name lets two of the words below be tried: one is the beginning of the name,
        // the other lies in the middle of it.
        QVERIFY(s.Customer("C3", "한국전자", "North") && s.Install("I11", "C3", "E1", 1, "SN11"));
        QWidget* pages[] = {Form().TabSheetInstallInf, Form().TabSheetWarehouse, Form().TabSheetCurAS};
        TStringGrid* grids[] = {Form().GridInstallInf, Form().GridWarehouse, Form().GridCurAS};
        // Pointers to the three methods that build a list's query, so one test body can serve all
        // lists. The arrays around them are matched by the same index.
        TMainListQuery (TFormMain::*builds[])() = {&TFormMain::InstallInfQuery, &TFormMain::WarehouseQuery,
                                                   &TFormMain::CurASQuery};
        const char* keyExpr[] = {"I.CODE", "D.SERIALNO", "M.CODE"};
        const char* keyField[] = {"INSTALLCODE", "SERIALNO", "MAINTENANCECODE"};
        const char* order[] = {"I.CODE", "J.BCCODE, J.SERIALNO", "M.OCCURDATE, M.OCCURTIME, M.CODE"};
        OpenPage(pages[list]);
        // Runs a built query without pages, in the order the list uses, and gives back the keys. A
        // failed statement yields the single entry "error", which is looked for below, so that two
        // failures are not taken for equal results.
        auto rowsOf = [&](const TMainListQuery& q) {
            QStringList out;
            QSqlQuery query = DM->DBERP.NewQuery();
            const QString sql = QStringLiteral("SELECT %1").arg(keyExpr[list]) + q.from + q.where
                                + QStringLiteral(" ORDER BY ") + order[list];
            if (!DM->DBERP.Exec(query, sql, q.params)) return QStringList{QStringLiteral("error")};
            while (query.next()) out << query.value(0).toString().trimmed();
            return out;
        };
        // Words spanning two columns (a code and the group after it, a
        // serial and its receipt, a job type and its engineer) match neither.
        const char* words[] = {"I0", "i0", "C2", "SN1", "SN", "Alpha", "alpha", "Cop", "한국", "국전", "07", "1",
                               "%", "_", "S1 R2", "Vendor", "Printer", "Kim", "Check", "nothing", "E2", "lee",
                               "0", "M", "e", "I01North", "S1R1", "RepairKim", "CO", "aLpHa", "ltd"};
        // Counts the words for which a first answer was given, for the check at the end.
        int withFirstAnswer = 0;
        for (const char* w : words) {
            const QString word = QString::fromUtf8(w);
            Form().EditFilter->setText(word);
            // Today's statement compares every row; found by their keys
            // first, or through the kept search texts, the same rows.
            Form().SearchByKeys = false;
            // With both switches off the plain statement runs. Its rows are the measure for the
            // three other combinations of the switches tried below.
            Form().SearchByKept = false;
            const QStringList today = rowsOf((Form().*builds[list])());
            Form().SearchByKept = true;
            const TMainListQuery kept = (Form().*builds[list])();
            // Shows that the switch really led to another statement; otherwise the comparison
            // would only set the plain search against itself.
            QVERIFY2(kept.where.contains("FTKT") || kept.where.contains(" IS NULL"), qPrintable(word));
            QCOMPARE(rowsOf(kept), today);
            Form().SearchByKeys = true;
            QVERIFY2(!today.contains(QStringLiteral("error")), qPrintable(word));
            QCOMPARE(rowsOf((Form().*builds[list])()), today);
            Form().SearchByKept = false;
            QCOMPARE(rowsOf((Form().*builds[list])()), today);
            // Both switches are on again for the first answer and for the click that follows.
            Form().SearchByKept = true;
            bool any = false;
            const QStringList first = rowsOf(Form().FirstAnswerQuery(builds[list], &any));
            if (any && !first.isEmpty()) ++withFirstAnswer;
            // The first answer may be short of rows but must not hold a wrong one, which would
            // flash up and vanish again.
            for (const QString& r : first) QVERIFY2(today.contains(r), qPrintable(word + ": " + r));

            // As the user sees it: the first answer at once, the complete one after the paint.
            QTest::mouseClick(Form().BtnRefresh, Qt::LeftButton);
            // Read before the wait, so the grid still holds whatever the click painted first.
            for (const QString& r : Column(grids[list], keyField[list]))
                QVERIFY2(today.contains(r), qPrintable(word + ": " + r));
            WaitForCount();
            QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
            // Here the order counts as well as the rows, since both lists are compared entry by
            // entry.
            QCOMPARE(Column(grids[list], keyField[list]), today);
            QCOMPARE(Form().RecCNT, int(today.size()));
        }
        // Codes and names were found through their indexes first.
        QVERIFY(withFirstAnswer > 0);
    }
    // Each command checks its own rights cell: without the right the user is
    // told and nothing changes or opens.
    void commandsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("command");
        // The cells used here are 42 for receipts, 43 for installations, 44 for repairs and 45 for
        // requests.
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("bits");   // what is left of the cell
        QTest::newRow("pause needs the installations' write right") << "BtnStop" << 43 << 1;
        // 1 + 2 leaves reading and writing; only the deleting bit, 4, is missing.
        QTest::newRow("delete needs the installations' delete right") << "BtnDelete" << 43 << 1 + 2;
        QTest::newRow("move needs the installations' write right") << "BtnMoveInstall" << 43 << 1;
        QTest::newRow("a new repair needs the repairs' write right") << "ActionMaintenance" << 44 << 1;
        QTest::newRow("a receipt needs the receipts' write right") << "ToolBtnWHouse" << 42 << 1;
        QTest::newRow("an installation needs the installations' write right") << "ToolBtnInstallInf" << 43 << 1;
        QTest::newRow("the request list needs the requests' write right") << "ToolBtnReception" << 45 << 1;
    }
    void commandsRefusedWithoutTheirRight()
    {
        QFETCH(QString, command);
        QFETCH(int, cell);
        QFETCH(int, bits);
        OpenPage(Form().TabSheetInstallInf);
        const int row = int(Column(Form().GridInstallInf, "INSTALLCODE").indexOf("I02")) + 1;
        // I02 is a normal unit, for which the pause and move buttons are enabled. click() does
        // nothing on a disabled button, and no refusal would then be recorded.
        Form().GridInstallInf->SetRow(row);
        // The right is taken away after the page was opened, so it is the command's own check that
        // is tested and not the hiding of pages.
        My->curAuthorize[size_t(cell)] = bits;
        int opened = 0;
        const auto keep = TServices::OpenMaintenance;
        TServices::OpenMaintenance = [&](const QString&, const QString&, int, int, const QString&, bool, QWidget*) { ++opened; };
        m_messages->texts.clear();
        // If a command failed to refuse, its question would be answered with Yes and the change
        // would show in the checks below.
        m_messages->Answer(QMessageBox::Yes);
        // The names in the table belong to menu actions and to buttons, so both kinds are tried; a
        // name that fits neither fails the test.
        if (QAction* a = Form().findChild<QAction*>(command)) a->trigger();
        else if (auto* b = Form().findChild<QAbstractButton*>(command)) b->click();
        else QFAIL(qPrintable(command));
        TServices::OpenMaintenance = keep;
        QCOMPARE(opened, 0);
        QCOMPARE(m_messages->texts.size(), 1);   // the refusal, and no question after it
        QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT CURSTATUS FROM INSTALLINF WHERE CODE = 'I02'")), 1);
        // All ten seeded installations must still be there, also after the refused deletion.
        QCOMPARE(TDatabase::Int(DM->DBERP.Scalar("SELECT COUNT(*) FROM INSTALLINF")), 10);
        // Some commands would open a window instead of writing data. Any visible top-level window
        // whose name begins with "Form", apart from the main one, counts as opened.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == m_form.get() || !w->objectName().startsWith("Form"), qPrintable(w->objectName()));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the include of the .moc file below has to
// stay: it holds the meta-object through which the test slots are found.
QTEST_MAIN(TstFormMain)
#include "tst_formmain.moc"
