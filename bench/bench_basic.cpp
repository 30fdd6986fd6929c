// Times the master-data browser on a large embedded database: 100,000
// customers and 100,000 items (half of them with a stock row) by default.
// For the customer and the item page: the first page when the window opens,
// a page further on, and filtered pages (a group, a search word, a stock
// filter), each as the time until the page is painted and until the count or
// the search's complete answer that follows it has arrived.
// Run: build/benchbin/bench_basic [customers [items]] (offscreen is fine).
// TOV_BENCH_PARTS=1 also times the statements alone; TOV_BENCH_REPEAT=n sets
// the repeats of each step (median shown, default 5); TOV_BENCH_KEEP=file
// keeps a copy of the seeded database.
#include "BenchSupport.h"

#include "core/UnitDM.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "masterdata/UnitBasic.h"
#include "platform/StringGrid.h"
#include "tests/support/WorkSeed.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using TBench::Median;
using TBench::Ms;
using TBench::Repeats;

// Takes a finished time, not a running timer as TBench::Report does, so that medians can be
// printed.
void Report(const char* what, double ms, const QString& extra = QString())
{
    TBench::Row(44, QString::fromUtf8(what), ms, extra);
}

// Customers and items go through the seed helper in one transaction; the stock rows follow in a
// single block run by the engine itself, which saves a call for each row.
bool Seed(TDatabase& db, int customers, int items, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    for (int i = 1; i <= customers; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
        // i % 20 makes 20 groups, Group 0 to Group 19, so 100,000 customers give 5,000 in each;
        // the items are shared out over their categories in the same way.
        if (!s.Customer(code, QStringLiteral("Customer %1").arg(i), QStringLiteral("Group %1").arg(i % 20), 102,
                        QStringLiteral("Area %1").arg(i % 7)))
            return TDatabase::Fail(error, s.Error());
    }
    for (int i = 1; i <= items; ++i) {
        const QString code = QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'));
        if (!s.Item(code, QStringLiteral("Module %1").arg(i), QStringLiteral("Category %1").arg(i % 20), 0))
            return TDatabase::Fail(error, s.Error());
    }
    if (!s.Commit()) return TDatabase::Fail(error, s.Error());
    // Half of the items have stock in the main place.
    if (!db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                "INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
                                "VALUES (:I, 0, '0', '0', 'M' || LPAD(:I * 2, 6, '0'), MOD(:I, 9) - 2, 'EA'); "
                                "I = I + 1; END END")
                     .arg(items / 2),
                 {}, error))
        return false;
    return true;
}

// One action on the window: the time until its page is painted, and until
// the count (or a search's complete answer) that follows has arrived; the
// medians over the repeats (prepare runs untimed before each).
void Timed(const char* what, TFormBasic& form, const std::function<void()>& action,
           const std::function<void()>& prepare = {}, int repeats = Repeats())
{
    // Both times of a repeat come from the same timer, so the second one includes the first.
    std::vector<double> pages, dones;
    for (int i = 0; i < repeats; ++i) {
        if (prepare) prepare();
        // Clears what the preparation or the step before left waiting; otherwise its work would be
        // counted in this action's time.
        QCoreApplication::processEvents();
        form.FinishLaterWork();
        QElapsedTimer t;
        t.start();
        action();
        // Looked up after the action, because the action may itself have turned to another page
        // with another grid.
        TStringGrid* g = form.GridOf(form.ActivePage());
        // repaint() paints before it returns, while update() would only queue the painting and the
        // time below would miss it.
        g->repaint();
        pages.push_back(Ms(t));
        // The count or complete answer arrives through the event loop, so events are handled until
        // the form reports nothing pending.
        QCoreApplication::processEvents();
        while (form.LaterWorkPending()) QCoreApplication::processEvents();
        dones.push_back(Ms(t));
    }
    // The row numbers printed are those left by the last repeat; the two medians are taken
    // separately and may stem from different repeats.
    TStringGrid* g = form.GridOf(form.ActivePage());
    Report(what, Median(pages),
           QStringLiteral("page painted; %1 ms with count / complete answer (%2 rows of %3)")
               .arg(Median(dones), 0, 'f', 1)
               .arg(TMyGrid::GridHasRowData(g))
               .arg(form.RecCNT));
}

// A statement alone: executed and every row read, median of the repeats.
void SqlAlone(const char* what, const std::function<bool(QSqlQuery&, QString*)>& run)
{
    std::vector<double> times;
    int rows = 0;
    QString error;
    for (int i = 0; i < Repeats(); ++i) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q;
        // A failure ends the repeats, but times taken before it still give a median. The failure
        // row below appears when the very first repeat fails.
        if (!run(q, &error)) break;
        // Set back for each repeat, so that the printed number is the rows of one run and not
        // their sum.
        rows = 0;
        while (q.next()) ++rows;
        times.push_back(Ms(t));
    }
    if (times.empty()) {
        Report(what, 0, QStringLiteral("failed: ") + error);
        return;
    }
    Report(what, Median(times), QStringLiteral("(%1 rows)").arg(rows));
}

// The group lists are read when the user first opens one.
void OpenGroupLists(TFormBasic& form)
{
    // Measured once and not as a median, since it stands for the first opening of a list.
    QElapsedTimer t;
    t.start();
    form.FillGroupLists();
    Report("group lists, read when first opened", Ms(t));
}

// Runs the page statements without a window or grid, so that their share of the window's times can
// be told apart. The customer and item pages go through the same steps; the stock filter is added
// for items.
void Parts()
{
    std::printf("statements alone (engine and driver, rows read to the end)\n");
    for (TBasicPage page : {TBasicPage::Customer, TBasicPage::Item}) {
        const bool customer = page == TBasicPage::Customer;
        std::printf(customer ? " customer page\n" : " item page\n");
        TBasicFilter f;
        f.page = page;
        const TBasicQuery q = BasicQuery(f);
        SqlAlone("count", [&](QSqlQuery& rows, QString* e) {
            TDatabase* db = &DM->DBERP;
            rows = db->NewQuery();
            // countFrom, when the query has one, replaces the full FROM part for counting; an
            // empty one means that from serves for both.
            return db->Exec(rows, QStringLiteral("SELECT COUNT(*)") + (q.countFrom.isEmpty() ? q.from : q.countFrom) + q.where,
                            q.params, e);
        });
        SqlAlone("first page", [&](QSqlQuery& rows, QString* e) {
            return SelectBasicPage(rows, q, 1000, 0, QString(), false, e);
        });
        SqlAlone("group lists (both)", [&](QSqlQuery& rows, QString* e) {
            QStringList g1, g2;
            // An empty query, on which next() returns false at once: the lists are read inside
            // BasicGroupValues, so this row prints 0 rows beside its time.
            rows = QSqlQuery();
            return BasicGroupValues(page, false, g1, g2, e);
        });
        TBasicFilter g = f;
        g.group1 = customer ? QStringLiteral("Group 3") : QStringLiteral("Category 5");
        const TBasicQuery gq = BasicQuery(g);
        SqlAlone("group filter, first page", [&](QSqlQuery& rows, QString* e) {
            return SelectBasicPage(rows, gq, 1000, 0, QString(), false, e);
        });
        // With 100,000 rows each word occurs in 11 names: Customer 7777 itself and Customer 77770
        // to 77779, and likewise for Module 4242.
        const QString word = customer ? QStringLiteral("Customer 7777") : QStringLiteral("Module 4242");
        // The words are looked for in the query's columns by their aliases, leaving out SEL.
        QStringList fields;
        for (const QString& a : q.aliases)
            if (a != QLatin1String("SEL")) fields << a;
        TBasicFilter w = f;
        // The call is handed w.wordParams along with the word, so the query may be built from w
        // only after it.
        w.wordCondition = BasicFirstAnswerCondition(page, fields, word, QStringLiteral(";"), w.wordParams);
        const TBasicQuery first = BasicQuery(w);
        SqlAlone("search word, first answer", [&](QSqlQuery& rows, QString* e) {
            return SelectBasicPage(rows, first, 1000, 0, QString(), false, e);
        });
        // Starts from the plain filter f and not from w, so the first answer's condition and
        // parameters do not get into the complete search.
        TBasicFilter c = f;
        c.wordCondition = TMyTables::GetFilterStr(q.select, fields, word);
        const TBasicQuery complete = BasicQuery(c);
        SqlAlone("search word, complete answer", [&](QSqlQuery& rows, QString* e) {
            return SelectBasicPage(rows, complete, 1000, 0, QString(), false, e);
        });
        if (!customer) {
            TBasicFilter st = f;
            // The seed's quantities are MOD(I, 9) - 2, from -2 to 6, so of 50,000 stock rows
            // 33,333 lie above zero. The zero and negative ones give the filter something to leave
            // out.
            st.stock = TStockFilter::MoreZero;
            const TBasicQuery sq = BasicQuery(st);
            SqlAlone("stock > 0, first page", [&](QSqlQuery& rows, QString* e) {
                return SelectBasicPage(rows, sq, 1000, 0, QString(), false, e);
            });
            SqlAlone("stock > 0, count", [&](QSqlQuery& rows, QString* e) {
                TDatabase* db = &DM->DBERP;
                rows = db->NewQuery();
                // Counts over the full from, not over countFrom as the plain count above prefers.
                return db->Exec(rows, QStringLiteral("SELECT COUNT(*)") + sq.from + sq.where, sq.params, e);
            });
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    TBenchEnvironment environment;
    QApplication app(argc, argv);
    const int customers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int items = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;

    TBenchProgram program;
    QString error;
    // The empty name means no seeded copy, so each run makes and seeds a new database.
    bool ok = program.Start(&error) && program.OpenMainDatabase(QString(), true, &error);
    program.LoadTexts(false);
    My->curAuthorize.fill(15);
    // The same separator that Parts passes for its search word, so both split a search text alike.
    My->Deliminater = QStringLiteral(";");
    QElapsedTimer t;
    t.start();
    ok = ok && Seed(DM->DBERP, customers, items, &error);
    if (!ok) {
        TBench::Failed("set-up", error);
        return 1;
    }
    std::printf("%d customers, %d items (seeded in %.1f s)\n", customers, items, Ms(t) / 1000);
    // Closed before the file is copied, then opened again, so the measurements do not run on the
    // connection that did the seeding.
    DM->DBERP.Disconnect();
    TBench::KeepSeeded(program.MainFile());
    if (!DM->DBERP.Connect(&error)) {
        TBench::Failed("connect", error);
        return 1;
    }
    int rc = 0;
    // Any value switches the parts on, even 0 or an empty one. They run before the window, which
    // then finds a database that has already been read from.
    if (qEnvironmentVariableIsSet("TOV_BENCH_PARTS")) Parts();
    {
        TFormBasic form;
        // A fixed size keeps the painted area, and so the painting time, comparable between runs.
        form.resize(1280, 900);
        std::printf("window (medians of %d; page painted, then with what follows it)\n", Repeats());
        std::printf(" customer page\n");
        // One repeat, because a window already shown is not opened by a second show().
        Timed("first page (window opened)", form, [&] { form.show(); }, {}, 1);
        Timed("same page again", form, [&] { form.DrawGrid(); });
        // Tabs count from 0, so 49 is page 50. The signal is emitted directly because
        // setCurrentIndex would do nothing on the second repeat, when the tab is already current.
        Timed("page 50", form, [&] { emit form.TabSetClient->tabBarClicked(49); });
        Timed("filtered page (search word)", form, [&] { form.DrawGrid(); },
              [&] { form.EditFilter->setText(QStringLiteral("Customer 7777")); });
        // Emptied so that the group filter is measured alone and not together with the search
        // word.
        form.EditFilter->clear();
        // Has to come before the next step: until the lists are filled there is no entry 3 to
        // select.
        OpenGroupLists(form);
        Timed("filtered page (group)", form, [&] { form.DrawGrid(); }, [&] { form.EditGroup1->setCurrentIndex(3); });
        form.EditGroup1->setCurrentIndex(0);

        std::printf(" item page\n");
        // One repeat here too: setting the index that is already current would not turn the page
        // again.
        Timed("first page", form, [&] { form.PageControl->setCurrentIndex(2); }, {}, 1);
        Timed("first page again", form, [&] { form.DrawGrid(); });
        // The preparation goes back to all stock each time, so every timed click really switches
        // the filter.
        Timed("stock > 0", form, [&] { form.BtnStockMoreZero->click(); },
              [&] { form.BtnStockAll->setChecked(true); });
        form.BtnStockAll->setChecked(true);
        Timed("filtered page (search word)", form, [&] { form.DrawGrid(); },
              [&] { form.EditFilter->setText(QStringLiteral("Module 4242")); });
        form.EditFilter->clear();
        OpenGroupLists(form);
        Timed("filtered page (category)", form, [&] { form.DrawGrid(); }, [&] { form.EditGroup1->setCurrentIndex(5); });
    }
    return rc;
}
