// Times the main window's lists on a large embedded database: for each size
// (installations; as many serial numbers in stock; three maintenance records
// an installation) a new database, the start to the main window, and for the
// installation, stock and A/S lists: first rows painted, whole page and count arrived,
// the turn to the last page, a search's first answer and complete answer;
// then the engine's own times for the same statements. Run: build/benchbin/bench_formmain [installations ...]
// (default 10000 100000; offscreen is fine). Seeding 100,000 installations
// takes about half a minute; TOV_BENCH_KEEP=file keeps the seeded database,
// TOV_BENCH_DB=file starts from such a copy instead of seeding.
#include "BenchSupport.h"

#include "core/DMStart.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/MyTables.h"
#include "core/db/KeptTables.h"
#include "platform/StringGrid.h"
#include "tests/support/WorkSeed.h"
#include "work/UnitMain.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {
using TBench::Code;
using TBench::Median;
using TBench::Ms;
using TBench::Repeats;

void Report(const char* what, double ms, const QString& extra = QString())
{
    TBench::Row(44, QString::fromUtf8(what), ms, extra);
}

// Customers a tenth of the installations, 200 equipment models, the receipts
// five serial numbers each, maintenance records spread over three years.
bool SeedDatabase(TDatabase& db, int installs, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    TBench::TInstalledBase base;
    base.installs = installs;
    base.vendors = true;
    const int customers = base.Customers();
    const int items = base.items;
    bool ok = TBench::SeedInstalledBase(s, base);
    for (int i = 1; i <= 3 && ok; ++i) ok = s.JobType(i, QStringLiteral("Job %1").arg(i));
    const int receipts = installs / 5;
    for (int r = 1; r <= receipts && ok; ++r) {
        QStringList serials;
        for (int k = 0; k < 5; ++k) serials << Code("ST", (r - 1) * 5 + k + 1, 7);
        ok = s.Receipt(Code("W", r, 7), Code("E", 1 + r % items, 4), Code("C", 20 * (1 + r % (customers / 20)), 6),
                       r % 4, serials, 0, QDate(2022, 1, 1).addDays(r % 700));
    }
    // Finished repairs are most of the records; a third came with an A/S request.
    ok = ok && TBench::SeedMaintenance(s, base);
    if (!ok) return TDatabase::Fail(error, s.Error());
    return s.Commit() || TDatabase::Fail(error, s.Error());
}

QString Rows(TFormMain& form, TStringGrid* grid)
{
    return QStringLiteral("(%1 of %2 rows)").arg(TMyGrid::GridHasRowData(grid)).arg(form.RecCNT);
}

// One action on a list: the time until its first rows are painted, until
// its whole page is in the grid, and until its count (or a search's complete
// answer) has arrived.
struct TTwo
{
    double page = 0, whole = 0, done = 0;
};

// The time of the first paint of a grid after rows were written into it
// (a paint of the rows shown before does not count).
class TFirstPaint : public QObject
{
public:
    TFirstPaint(TStringGrid* grid, const QElapsedTimer& t) : m_viewport(grid->viewport()), m_t(t)
    {
        m_viewport->installEventFilter(this);
        QAbstractItemModel* model = grid->model();
        auto changed = [this] { m_changed = true; };
        m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                      << connect(model, &QAbstractItemModel::modelReset, this, changed)
                      << connect(model, &QAbstractItemModel::dataChanged, this, changed);
    }
    ~TFirstPaint() override
    {
        m_viewport->removeEventFilter(this);
        for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    }
    double at = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_viewport && e->type() == QEvent::Paint && m_changed && at < 0) at = Ms(m_t);
        return false;
    }

private:
    QWidget* m_viewport;
    const QElapsedTimer& m_t;
    bool m_changed = false;
    QList<QMetaObject::Connection> m_connections;
};

template <class TAction>
TTwo PageThenCount(TFormMain& form, TStringGrid* grid, TAction action)
{
    QElapsedTimer t;
    t.start();
    TTwo r;
    {
        TFirstPaint paint(grid, t);
        action();
        grid->repaint();
        r.whole = Ms(t);
        r.page = paint.at >= 0 ? paint.at : r.whole;
    }
    QCoreApplication::processEvents();
    while (form.CountPending()) QCoreApplication::processEvents();
    r.done = Ms(t);
    return r;
}

// Resident memory of this process in MB (VmRSS, or the peak VmHWM) from /proc.
double MemoryMb(const char* which)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith(which)) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        return parts.size() >= 2 ? parts.at(1).toDouble() / 1024.0 : -1;
    }
    return -1;
}

// The peak resident size counts from here on (the seeding before it is no part of the program's run).
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The medians of both times over the repeats; prepare runs untimed before each.
template <class TAction>
void Timed2(const char* what, const char* first, const char* second, TFormMain& form, TStringGrid* grid,
            TAction action, const std::function<void()>& prepare = {})
{
    std::vector<double> pages, wholes, dones;
    for (int i = 0; i < Repeats(); ++i) {
        if (prepare) {
            prepare();
            QCoreApplication::processEvents();
            while (form.CountPending()) QCoreApplication::processEvents();
        }
        const TTwo r = PageThenCount(form, grid, action);
        pages.push_back(r.page);
        wholes.push_back(r.whole);
        dones.push_back(r.done);
    }
    std::printf("  %-44s %s %7.1f ms (whole page %6.1f ms), %s %7.1f ms %s\n", what, first, Median(pages),
                Median(wholes), second, Median(dones), qPrintable(Rows(form, grid)));
    std::fflush(stdout);
}

// The statements alone, without the grid: the count, and a page fetched to
// its last row (from the end of the list for the last page, as the window does).
void SqlAlone(const char* what, const std::function<TMainListQuery()>& build, const TMainListDef& def, bool last)
{
    TDatabase* db = TMyTables::MainDb();
    std::vector<double> builds, counts, pages;
    int count = 0, rows = 0;
    TMainListQuery q;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        // Building the statement reads the keys a search finds in other tables (or in the list's own).
        q = build();
        builds.push_back(Ms(t));
        t.restart();
        count = TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*)") + q.countFrom + q.where, q.params));
        counts.push_back(Ms(t));
        t.restart();
        QSqlQuery query = db->NewQuery();
        // The order the window asks for: a search that compares every row sorts what it found.
        const QString order = last ? def.reverseOrder : q.perRow && !def.sortedOrder.isEmpty() ? def.sortedOrder : def.fixedOrder;
        db->Exec(query, QStringLiteral("SELECT FIRST 1000 ") + q.select + q.from + q.where + QStringLiteral(" ORDER BY ") + order,
                 q.params);
        rows = 0;
        while (query.next()) ++rows;
        pages.push_back(Ms(t));
    }
    std::printf("  %-44s keys %6.1f ms, count %6.1f ms, page %6.1f ms (%d of %d rows)\n", what, Median(builds),
                Median(counts), Median(pages), rows, count);
    // TOV_BENCH_SQL=1 shows each statement with its bound values.
    if (qEnvironmentVariableIsSet("TOV_BENCH_SQL")) {
        std::printf("    SELECT ... %s%s\n", qPrintable(q.from), qPrintable(q.where));
        for (const auto& p : q.params) std::printf("      %s = %s\n", qPrintable(p.first), qPrintable(p.second.toString()));
    }
}

bool RunSize(int installs)
{
    TBenchProgram program;
    QString error;
    bool ok = program.Start(&error);
    const QString file = program.MainFile();
    // TOV_BENCH_DB names a database seeded before (kept with TOV_BENCH_KEEP): it is copied instead.
    const QString seeded = TBench::SeededCopy();
    QElapsedTimer t;
    if (ok && seeded.isEmpty()) {
        // A new database as the program makes it (forced writes off while the
        // schema is made), beside the same made with forced writes on.
        const QString slow = QDir(program.Home()).filePath(QStringLiteral("forced.fdb"));
        t.start();
        ok = TDatabase::CreateDatabaseFile(slow, My->secrets.mainUser, My->secrets.mainPassword, &error);
        DM->DBERP.SetParams(QString(), slow, My->secrets.mainUser, My->secrets.mainPassword);
        ok = ok && DM->DBERP.Connect(&error) && My->DataOpenClose(&error);
        DM->DBERP.Disconnect();
        const double forced = Ms(t);
        DM->DBERP.SetParams(QString(), file, My->secrets.mainUser, My->secrets.mainPassword);
        TDMStart start;
        t.restart();
        ok = ok && start.MakeMainDatabase(&error);
        Report("new database", Ms(t), QStringLiteral("(with forced writes throughout: %1 ms)").arg(forced, 0, 'f', 1));
        QFile::remove(slow);
    }
    ok = ok && program.OpenMainDatabase(seeded, false, &error);
    program.LoadTexts(true);
    My->curAuthorize.fill(15);
    My->curAuthorize[7] = 0;
    My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;

    t.restart();
    ok = ok && (!seeded.isEmpty() || SeedDatabase(DM->DBERP, installs, &error));
    if (!ok) return TBench::Failed("set-up", error);
    std::printf("%d installations, %d serial numbers in stock, %d maintenance records (seeded in %.1f s)\n", installs,
                installs, 3 * installs, Ms(t) / 1000);
    DM->DBERP.Disconnect();
    TBench::KeepSeeded(file);
    // The first open sets the database's page cache (once); the start below opens it as every later start does.
    if (!TDMStart::ConnectWithPageBuffers(DM->DBERP, TDMStart::DefaultPageBuffers, &error))
        return TBench::Failed("connect", error);
    std::printf("  page buffers of the main database: %d\n", DM->DBERP.PageBuffers());
    DM->DBERP.Disconnect();
    // The program opens the main database when it starts, before the login;
    // the main window then works on that connection.
    ResetPeakMemory();
    QElapsedTimer start;
    start.start();
    t.restart();
    if (!TDMStart::ConnectWithPageBuffers(DM->DBERP, TDMStart::DefaultPageBuffers, &error))
        return TBench::Failed("connect", error);
    Report("main database opened (program start)", Ms(t));
    {
        // What keeping the settings file attached saves each action of the window.
        const double attach = TBench::MedianOf(5, [] {
            FDINI->DBReg.Connect();
            FDINI->DBReg.Disconnect();
        });
        Report("settings file attached and detached once", attach);
    }
    {
        t.restart();
        TFormMain form;
        Report("window created (before the login)", Ms(t));
        form.PageControl->setCurrentWidget(form.TabSheetInstallInf);
        form.resize(1280, 900);
        t.restart();
        // The show draws the first page (the count and the history follow in the event loop).
        const TTwo login = PageThenCount(form, form.GridInstallInf, [&] { form.show(); });
        Report("start to the main window (first page painted)", Ms(start) - login.done + login.page);
        Report("login to first page: installed equipment", login.page,
               QStringLiteral("(count arrived %1 ms)").arg(login.done, 0, 'f', 1));
        // TOV_BENCH_PROFILE=n turns pages n times and stops: a steady load for a profiler.
        // TOV_BENCH_PROFILE_AS=1 turns the A/S list's pages instead.
        const int profileTurns = qEnvironmentVariableIntValue("TOV_BENCH_PROFILE");
        const bool profileAS = qEnvironmentVariableIsSet("TOV_BENCH_PROFILE_AS");
        if (profileTurns > 0 && profileAS) {
            form.PageControl->setCurrentWidget(form.TabSheetCurAS);
            while (form.CountPending()) QCoreApplication::processEvents();
        }
        for (int i = 0; i < profileTurns; ++i) {
            (profileAS ? form.TabSetCurAS : form.TabSetInstallInf)->setCurrentIndex(i % 2 ? 0 : 29);
            QCoreApplication::processEvents();
        }
        if (profileTurns > 0) return true;
        auto refresh = [&] { form.BtnRefresh->click(); };
        auto home = [&] { form.PageControl->setCurrentWidget(form.TabSheetHome); };
        const char* painted = "page";
        const char* counted = "count";
        const char* firstAnswer = "first answer";
        const char* complete = "complete";
        auto lastPage = [&](QTabBar* tabs) {
            return [&form, tabs] {
                const int size = form.EditTabSet->text().toInt();
                tabs->setCurrentIndex(size > 0 && form.RecCNT > 0 ? (form.RecCNT - 1) / size : 0);
            };
        };
        struct TList
        {
            const char* name;
            QWidget* page;
            TStringGrid* grid;
            QTabBar* tabs;
            const char* serial;   // a serial number's start
            const char* code;     // a code
        };
        const TList lists[] = {
            {"installed equipment", form.TabSheetInstallInf, form.GridInstallInf, form.TabSetInstallInf, "SN00012",
             "C000077"},
            {"stock", form.TabSheetWarehouse, form.GridWarehouse, form.TabSetStockList, "ST00012", "W000077"},
            {"A/S", form.TabSheetCurAS, form.GridCurAS, form.TabSetCurAS, "E17", "E29"},
        };
        // TOV_BENCH_SQL_ONLY=1 goes straight to the statements alone.
        const bool sqlOnly = qEnvironmentVariableIsSet("TOV_BENCH_SQL_ONLY");
        for (const TList& l : lists) {
            if (sqlOnly) break;
            std::printf("%s:\n", l.name);
            Timed2("open the page", painted, counted, form, l.grid, [&] { form.PageControl->setCurrentWidget(l.page); },
                   home);
            Timed2("same list again", painted, counted, form, l.grid, refresh);
            Timed2("turn to the last page", painted, counted, form, l.grid, lastPage(l.tabs),
                   [&] { l.tabs->setCurrentIndex(0); });
            form.EditFilter->setText(QString::fromLatin1(l.serial));
            Timed2(l.grid == form.GridCurAS ? "search a job type" : "search a serial number", firstAnswer, complete, form,
                   l.grid, refresh);
            form.EditFilter->setText(QString::fromLatin1(l.code));
            Timed2(l.grid == form.GridCurAS ? "search an error code" : "search a code", firstAnswer, complete, form,
                   l.grid, refresh);
            form.EditFilter->clear();
            form.EditCustomer->setText(QStringLiteral("Customer 77"));
            Timed2("customer name filter", painted, counted, form, l.grid, refresh);
            form.EditCustomer->clear();
            if (l.grid == form.GridInstallInf) {
                for (QCheckBox* b : {form.ChkNormal, form.ChkFixing}) b->setChecked(false);
                Timed2("every status", painted, counted, form, l.grid, refresh);
                for (QCheckBox* b : {form.ChkNormal, form.ChkFixing}) b->setChecked(true);
            }
            if (l.grid == form.GridCurAS) {
                form.ChkCompleteRepair->setChecked(true);
                Timed2("with finished repairs", painted, counted, form, l.grid, refresh);
                Timed2("turn to the last page", painted, counted, form, l.grid, lastPage(l.tabs),
                       [&] { l.tabs->setCurrentIndex(0); });
                form.ChkCompleteRepair->setChecked(false);
            }
            Timed2("back to the list", painted, counted, form, l.grid, refresh);
        }

        // Every list has shown its pages (each grid keeps its last page of 1000 rows).
        for (const TList& l : lists) {
            form.PageControl->setCurrentWidget(l.page);
            QCoreApplication::processEvents();
            while (form.CountPending()) QCoreApplication::processEvents();
        }
        std::printf("memory with the three lists shown: %.0f MB resident, peak %.0f MB since the start\n",
                    MemoryMb("VmRSS:"), MemoryMb("VmHWM:"));
        std::printf("the statements alone:\n");
        SqlAlone("installations, first page", [&] { return form.InstallInfQuery(); }, TFormMain::InstallInfList(), false);
        SqlAlone("installations, last page", [&] { return form.InstallInfQuery(); }, TFormMain::InstallInfList(), true);
        SqlAlone("stock, first page", [&] { return form.WarehouseQuery(); }, TFormMain::WarehouseList(), false);
        SqlAlone("stock, last page", [&] { return form.WarehouseQuery(); }, TFormMain::WarehouseList(), true);
        SqlAlone("A/S, first page", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        SqlAlone("A/S, last page", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), true);
        form.ChkCompleteRepair->setChecked(true);
        SqlAlone("A/S with finished repairs", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        form.EditCustomer->setText(QStringLiteral("Customer 77"));
        SqlAlone("A/S, customer name filter", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        form.EditCustomer->clear();
        form.ChkCompleteRepair->setChecked(false);
        bool any = false;
        form.PageControl->setCurrentWidget(form.TabSheetInstallInf);
        form.EditFilter->setText(QStringLiteral("SN00012"));
        SqlAlone("installations, serial search (first answer)", [&] { return form.FirstAnswerQuery(&TFormMain::InstallInfQuery, &any); }, TFormMain::InstallInfList(), false);
        SqlAlone("installations, serial search (complete)", [&] { return form.InstallInfQuery(); }, TFormMain::InstallInfList(), false);
        form.SearchByKept = false;
        SqlAlone("  the same, without the kept texts", [&] { return form.InstallInfQuery(); }, TFormMain::InstallInfList(), false);
        form.SearchByKeys = false;
        SqlAlone("  the same, every row compared", [&] { return form.InstallInfQuery(); }, TFormMain::InstallInfList(), false);
        form.SearchByKeys = true;
        form.SearchByKept = true;
        form.PageControl->setCurrentWidget(form.TabSheetWarehouse);
        form.EditFilter->setText(QStringLiteral("ST00012"));
        SqlAlone("stock, serial search (first answer)", [&] { return form.FirstAnswerQuery(&TFormMain::WarehouseQuery, &any); },
                 TFormMain::WarehouseList(), false);
        SqlAlone("stock, serial search (complete)", [&] { return form.WarehouseQuery(); }, TFormMain::WarehouseList(), false);
        form.SearchByKept = false;
        SqlAlone("  the same, without the kept texts", [&] { return form.WarehouseQuery(); }, TFormMain::WarehouseList(), false);
        form.SearchByKept = true;
        form.PageControl->setCurrentWidget(form.TabSheetCurAS);
        form.EditFilter->setText(QStringLiteral("E29"));
        SqlAlone("A/S, error code search (first answer)", [&] { return form.FirstAnswerQuery(&TFormMain::CurASQuery, &any); },
                 TFormMain::CurASList(), false);
        SqlAlone("A/S, error code search (complete)", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        form.SearchByKept = false;
        SqlAlone("  the same, without the kept texts", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        form.SearchByKeys = false;
        SqlAlone("  the same, every row compared", [&] { return form.CurASQuery(); }, TFormMain::CurASList(), false);
        form.SearchByKeys = true;
        form.SearchByKept = true;
        form.EditFilter->clear();
        while (form.CountPending()) QCoreApplication::processEvents();
        form.hide();
        // What the kept search texts cost a save that renames a customer or
        // an item (their records' texts are written anew), each rolled back;
        // TOV_BENCH_REFILL=1 also times their fill anew, as the data
        // optimisation does it (and the first start of an older database).
        TDatabase& db = DM->DBERP;
        auto rolledBack = [&db](const QStringList& statements) {
            QElapsedTimer s;
            s.start();
            TDatabase::TTransaction tx(db);
            for (const QString& sql : statements) db.Exec(sql);
            const double ms = Ms(s);
            tx.Rollback();
            return ms;
        };
        Report("customer renamed (its installations' texts anew)",
               rolledBack({QStringLiteral("UPDATE CUSTOMER SET NAME = 'Renamed' WHERE CODE = 'C000077'")}),
               QStringLiteral("(the same without texts: %1 ms)")
                   .arg(rolledBack({QStringLiteral("UPDATE CUSTOMER SET KEYWORD = 'k' WHERE CODE = 'C000077'")}), 0, 'f', 1));
        Report("item renamed (its installations' texts anew)",
               rolledBack({QStringLiteral("UPDATE ITEM SET NAME = 'Renamed' WHERE CODE = 'E0077'")}),
               QStringLiteral("(the same without texts: %1 ms)")
                   .arg(rolledBack({QStringLiteral("UPDATE ITEM SET KEYWORD = 'k' WHERE CODE = 'E0077'")}), 0, 'f', 1));
        if (qEnvironmentVariableIsSet("TOV_BENCH_REFILL")) {
            for (const TKeptTable& kept : TKeptTables::Tables()) {
                QElapsedTimer s;
                s.start();
                TDatabase::TTransaction tx(db);
                QString why;
                const bool filled = TKeptTables::Refill(db, {kept}, &why);
                const double ms = Ms(s);
                tx.Rollback();
                Report(qPrintable(kept.name + QStringLiteral(" filled anew")), ms, filled ? QString() : why);
            }
        }
    }
    return true;
}
}

int main(int argc, char* argv[])
{
    TBenchEnvironment environment;
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {10000, 100000};
    for (int n : sizes)
        if (n > 0 && !RunSize(n)) return 1;
    return 0;
}
