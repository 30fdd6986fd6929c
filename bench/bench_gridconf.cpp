// How fast a configured list grid is laid out and filled: a list of 100,000
// rows on an embedded database, shown a page of 1,000 rows at a time (FIRST /
// SKIP, as the main window pages) and whole. Prints the figures; run it from
// any folder (it works in a temporary program folder of its own).

#include "BenchSupport.h"

#include "core/db/Database.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kPage = 1000;
constexpr int kRuns = 7;

// Thirteen result columns: SEL is a constant added by the query, the other twelve are the columns
// of BENCHLIST. StoreSetup lists the same names in another order, so a change here belongs there
// too.
const char* kListColumns =
    "'' AS SEL, CODE, NAME, CATEGORY, QTY, PRICE, TAX, SUBTOTAL, LOCATIONCODE, PROJECTCODE, RDATE, COUNTER, REMARK";

// Returns false whatever it is given, so a bool function can report and leave in one statement. In
// main, "Fail(...) ? 0 : 1" therefore gives exit code 1.
bool Fail(const QString& what, const QString& error)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(error));
    return false;
}

// Creates the tables, inserts the rows in one transaction, and after its commit adds the titles.
// The first failing statement is printed and ends the function with false, except for the title
// rows, whose failure is only returned.
bool MakeDatabase(TDatabase& db)
{
    QString error;
    const QStringList ddl{
        QStringLiteral("CREATE TABLE SETFIELD (IINDEX INTEGER NOT NULL PRIMARY KEY, ATABLENAME VARCHAR(20) NOT NULL, "
                       "AFIELDNAME VARCHAR(20) NOT NULL, AFIELDLABEL VARCHAR(30), ADISPLABEL VARCHAR(30))"),
        QStringLiteral("CREATE TABLE FIELDSUB (\"SEQUENCE\" INTEGER NOT NULL, USESFORMNAME VARCHAR(20) NOT NULL, "
                       "USESGRIDNAME VARCHAR(20) NOT NULL, SFINDEX INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE BENCHLIST (CODE VARCHAR(30) NOT NULL PRIMARY KEY, NAME VARCHAR(100), "
                       "CATEGORY VARCHAR(30), QTY DOUBLE PRECISION, PRICE DECIMAL(18,4), TAX DECIMAL(18,4), "
                       "SUBTOTAL DECIMAL(18,4), LOCATIONCODE VARCHAR(30), PROJECTCODE VARCHAR(30), RDATE DATE, "
                       "COUNTER INTEGER, REMARK VARCHAR(100))"),
    };
    for (const QString& sql : ddl)
        if (!db.Exec(sql, {}, &error)) return Fail(QStringLiteral("schema"), error);

    TDatabase::TTransaction tx(db);
    // Prepared once and bound again for each row, so the statement is not parsed 100,000 times.
    QSqlQuery q = db.NewQuery();
    if (!q.prepare(QStringLiteral("INSERT INTO BENCHLIST VALUES (:CODE, :NAME, :CATEGORY, :QTY, :PRICE, :TAX, :SUBTOTAL, "
                                  ":LOC, 'P1', :RDATE, :COUNTER, :REMARK)")))
        return Fail(QStringLiteral("insert"), q.lastError().text());
    for (int i = 0; i < kRows; ++i) {
        // The second term fills the four low digits that the factor 10000 leaves at zero. For i =
        // 12345: 10000 * 3345 + 2345 = 33,452,345 units; the tax is a tenth, cut to 3,345,234, and
        // the subtotal 36,797,579.
        const qint64 units = 10000LL * (1000 + i % 5000) + (i % 10000);
        // Padding to seven digits makes text order equal number order, so ORDER BY CODE returns
        // the rows as they were inserted: row 42 is I0000042.
        q.bindValue(QStringLiteral(":CODE"), QStringLiteral("I%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":NAME"), QStringLiteral("Equipment model %1 & parts").arg(i % 997));
        q.bindValue(QStringLiteral(":CATEGORY"), QStringLiteral("CAT%1").arg(i % 17));
        q.bindValue(QStringLiteral(":QTY"), 1.5 * (i % 300));
        q.bindValue(QStringLiteral(":PRICE"), TMoney::FromUnits(units).ToSql());
        q.bindValue(QStringLiteral(":TAX"), TMoney::FromUnits(units / 10).ToSql());
        // Repeats the same integer division as the tax, so price plus tax equals the subtotal to
        // the unit.
        q.bindValue(QStringLiteral(":SUBTOTAL"), TMoney::FromUnits(units + units / 10).ToSql());
        q.bindValue(QStringLiteral(":LOC"), QStringLiteral("L%1").arg(i % 5));
        // Offsets run from 0 to 364, so the dates stay within 2024 and end on 30 December, it
        // being a leap year.
        q.bindValue(QStringLiteral(":RDATE"), QDate(2024, 1, 1).addDays(i % 365));
        q.bindValue(QStringLiteral(":COUNTER"), i);
        q.bindValue(QStringLiteral(":REMARK"), QStringLiteral("remark %1").arg(i));
        if (!q.exec()) return Fail(QStringLiteral("insert"), q.lastError().text());
    }
    if (!tx.Commit(&error)) return Fail(QStringLiteral("commit"), error);
    // Titles a user gave two columns, as a configured list has.
    return db.Exec(QStringLiteral("INSERT INTO SETFIELD VALUES (1, 'BENCHLIST', '{$E}NAME', 'Name', 'Model')"), {}, &error)
           && db.Exec(QStringLiteral("INSERT INTO SETFIELD VALUES (2, 'BENCHLIST', '{$E}QTY', 'Quantity', 'Pieces')"), {},
                      &error)
           && db.Exec(QStringLiteral("INSERT INTO FIELDSUB VALUES (1, 'FormBench', 'GridList', 1)"), {}, &error);
}

// The stored setup of the list: the quantity first, the amounts in thousands.
bool StoreSetup()
{
    // The setup goes to the database held by FDINI, not to the one with the list, so it is
    // connected here and disconnected again below.
    TDatabase& reg = FDINI->DBReg;
    QString error;
    if (!reg.Connect(&error)) return Fail(QStringLiteral("REG.CFG"), error);
    const QStringList names = QString::fromLatin1(
                                  "SEL,QTY,CODE,NAME,CATEGORY,PRICE,TAX,SUBTOTAL,LOCATIONCODE,PROJECTCODE,RDATE,COUNTER,REMARK")
                                  .split(QLatin1Char(','));
    bool ok = true;
    // The ok in the condition stops the loop at the first failed insert, which keeps that error
    // text for the message after the loop.
    for (int i = 0; i < names.size() && ok; ++i) {
        const QString& n = names.at(i);
        // GRIDNAME is the form's object name followed by the grid's, as main sets them; renaming
        // either there means changing it here and in FIELDSUB. Only PRICE and SUBTOTAL get a
        // SETUNIT, TAX and the rest get a null string.
        ok = reg.Exec(QStringLiteral("INSERT INTO GRIDCONF (GRIDNAME, IINDEX, \"SEQUENCE\", NAME, BVISIBLE, SETUNIT) "
                                     "VALUES ('FormBenchGridList', :I, :S, :N, 1, :U)"),
                      {{QStringLiteral(":I"), i},
                       {QStringLiteral(":S"), i},
                       {QStringLiteral(":N"), n},
                       {QStringLiteral(":U"), n == QLatin1String("PRICE") || n == QLatin1String("SUBTOTAL")
                                                  ? QStringLiteral("-3")
                                                  : QString()}},
                      &error);
    }
    // Reached after a failed insert as well, so the connection is closed either way.
    reg.Disconnect();
    return ok || Fail(QStringLiteral("GRIDCONF"), error);
}

// Milliseconds for one showing of the list; open, layout and fill add up to total.
struct TTimes
{
    double open = 0, layout = 0, fill = 0, total = 0;
};

// The whole calling pattern of a list window, timed step by step.
bool ShowList(QWidget& form, TStringGrid& grid, TMyGridTitles& fields, const QString& sql, TTimes& t, int& rows)
{
    TDatabase& db = *My->DBTov;
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q = db.NewQuery();
    QString error;
    if (!db.Exec(q, sql, {}, &error)) return Fail(QStringLiteral("list"), error);
    t.open = clock.nsecsElapsed() / 1e6;
    // Starts from one default entry per result column, 13 here, so nothing from the previous
    // showing carries over.
    fields.assign(size_t(q.record().count()), TMyGridTitle());
    My->GridFieldsInit(&grid, fields);
    // The query is already executed but its rows are left for ApplyGridData. Failure is recognised
    // by the error text, which is still empty at this point.
    My->DrawGridNewTitle(&form, &grid, q, fields, {QStringLiteral("BENCHLIST")}, {}, {QStringLiteral("CODE")}, &error);
    if (!error.isEmpty()) return Fail(QStringLiteral("layout"), error);
    // The clock is never restarted, so each step is a difference: with readings of 5, 12 and 40
    // ms, open is 5, layout 7 and fill 28.
    t.layout = clock.nsecsElapsed() / 1e6 - t.open;
    My->ApplyGridData(&grid, fields, q, true, true);
    t.total = clock.nsecsElapsed() / 1e6;
    t.fill = t.total - t.open - t.layout;
    // Leaves out the title row, so the count is of data rows.
    rows = grid.RowCount() - grid.FixedRows();
    return true;
}

// Each figure gets its own median, so a printed line may mix runs and its parts need not add up to
// the total. With open/layout/fill of 1/5/3, 2/1/9 and 3/2/1 the medians are 2, 2 and 3, while the
// median total is 9.
TTimes Median(std::vector<TTimes> runs)
{
    auto pick = [&](double TTimes::*m) {
        std::vector<double> v;
        for (const TTimes& r : runs) v.push_back(r.*m);
        return TBench::Median(v);
    };
    return {pick(&TTimes::open), pick(&TTimes::layout), pick(&TTimes::fill), pick(&TTimes::total)};
}

void Print(const char* what, int rows, const TTimes& t)
{
    std::printf("%-34s %7d rows  open %8.1f ms  layout %6.1f ms  fill %8.1f ms  total %8.1f ms\n", what, rows, t.open,
                t.layout, t.fill, t.total);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchEnvironment environment(false);
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Set before the shared objects below are created, so that one reading it meets the temporary
    // folder.
    qputenv("TOV_RIX_HOME", home.path().toUtf8());

    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    My->InitVarAsLanguage(0);
    My->curAuthorize.fill(15);
    My->usesOption = 1 | 2;
    My->DecimalAmountPoint = 2;
    DM = new TDM;
    // Points at a member of DM, so DM has to exist first and outlive each use; ShowList reaches
    // the database through this pointer.
    My->DBTov = &DM->DBERP;
    FDINI = new TFDINI;
    FDINI->SetRegCfgParams();
    QString error;
    // Has to succeed before StoreSetup, which inserts into GRIDCONF without creating that table.
    if (!DM->RegCfgOpenClose(&error)) return Fail(QStringLiteral("REG.CFG"), error) ? 0 : 1;
    // The database file is created inside this folder, so the folder comes first.
    QDir(home.path()).mkpath(QStringLiteral("data"));
    const QString path = QDir(home.path()).filePath(QStringLiteral("data/TOVERP.FDB"));
    if (!TDatabase::CreateDatabaseFile(path, My->secrets.mainUser, My->secrets.mainPassword, &error))
        return Fail(QStringLiteral("database"), error) ? 0 : 1;
    DM->DBERP.SetParams(QString(), path, My->secrets.mainUser, My->secrets.mainPassword);
    if (!DM->DBERP.Connect(&error)) return Fail(QStringLiteral("connect"), error) ? 0 : 1;

    QElapsedTimer clock;
    clock.start();
    // StoreSetup runs only if the list was filled. Both are timed apart from the figures of the
    // grid.
    if (!MakeDatabase(DM->DBERP) || !StoreSetup()) return 1;
    std::printf("Configured grid: a list of %d rows, 13 columns, stored setup (order, units, titles)\n", kRows);
    std::printf("database filled in %.1f s\n\n", clock.nsecsElapsed() / 1e9);

    QWidget form;
    form.setObjectName(QStringLiteral("FormBench"));
    auto* grid = new TStringGrid(&form);
    grid->setObjectName(QStringLiteral("GridList"));
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    form.resize(1200, 800);
    form.show();
    TMyGridTitles fields;
    int rows = 0;

    const QString all = QStringLiteral("SELECT %1 FROM BENCHLIST ORDER BY CODE").arg(QLatin1String(kListColumns));
    std::vector<TTimes> first, middle, whole;
    for (int run = 0; run < kRuns; ++run) {
        // One variable serves both showings: push_back stores a copy, and a successful ShowList
        // sets all four fields again.
        TTimes t;
        if (!ShowList(form, *grid, fields,
                      QStringLiteral("SELECT FIRST %1 %2 FROM BENCHLIST ORDER BY CODE").arg(kPage).arg(QLatin1String(kListColumns)),
                      t, rows))
            return 1;
        first.push_back(t);
        // Skips 50,000 rows, so the page holds codes I0050000 to I0050999 and shows what the
        // skipping costs against the first page.
        if (!ShowList(form, *grid, fields,
                      QStringLiteral("SELECT FIRST %1 SKIP %2 %3 FROM BENCHLIST ORDER BY CODE")
                          .arg(kPage)
                          .arg(kRows / 2)
                          .arg(QLatin1String(kListColumns)),
                      t, rows))
            return 1;
        middle.push_back(t);
        // Queued events are handled here, after both readings, so their time is in neither figure.
        QCoreApplication::processEvents();
    }
    Print("page of 1,000 (first page)", kPage, Median(first));
    Print("page of 1,000 (SKIP 50,000)", kPage, Median(middle));
    for (int run = 0; run < 3; ++run) {
        TTimes t;
        if (!ShowList(form, *grid, fields, all, t, rows)) return 1;
        whole.push_back(t);
        QCoreApplication::processEvents();
    }
    // Here rows is the count left by the last showing, whereas the page lines print the fixed page
    // size.
    Print("whole list", rows, Median(whole));
    std::printf("\n(median of %d runs for pages, 3 for the whole list; open = query executed,\n"
                " layout = column kinds, stored setup and titles, fill = rows read, formatted and shown)\n",
                kRuns);

    // Called while the temporary folder still exists; that folder, with the database file in it,
    // is removed when main returns.
    FreeSharedModules();
    return 0;
}
