// Times the statistics window and the A/S history search on a large embedded
// database: 100,000 installations (10,000 customers, 200 models in 5
// categories), 300,000 repair records over 2021..2023 (a third with an A/S
// request), each 37 days on from the last (modulo three years; with
// TOV_BENCH_DATED=1 in the order of their dates, as a working database gets
// them), a charge for every third repair. Each statistics view is built
// for the year 2022 through the window (statement, table and grid), and the
// history search lists one unit's repairs, one customer's and one month.
// Beside each view "the table alone" times the statement and the table
// without the grid, and beside each search "the list alone" the statement
// and its totals without the grid.
// Run: build/benchbin/bench_statistics [installations] (default 100000;
// offscreen is fine). TOV_BENCH_KEEP=file keeps the seeded database,
// TOV_BENCH_DB=file starts from such a copy instead of seeding,
// TOV_BENCH_HISTORY=1 runs only the searches, TOV_BENCH_ONLY=text only the
// views whose name holds the text, TOV_BENCH_SQL times the given
// statements alone, TOV_BENCH_BUFFERS=n gives the database n page buffers.
#include "BenchSupport.h"

#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "reports/UnitAnalysis.h"
#include "reports/UnitStatistics.h"
#include "tests/support/WorkSeed.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using TBench::Code;
using TBench::Ms;

bool SeedDatabase(TDatabase& db, int installs, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    TBench::TInstalledBase base;
    base.installs = installs;
    base.installDays = 1095;
    base.repairsInDateOrder = qEnvironmentVariableIntValue("TOV_BENCH_DATED") != 0;
    const int customers = base.Customers();
    QSqlQuery charge(db.Db());
    bool ok = TBench::SeedInstalledBase(s, base)
              && charge.prepare(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, "
                                               "PRICE, TAX, TAXNAME, CLOSING) VALUES (?, ?, 103, ?, ?, ?, ?, 'VAT', 1)"));
    // A charge for every request, on the day its repair occurred.
    QString chargeError;
    ok = ok && TBench::SeedMaintenance(s, base, [&](int m, int install, int receptNo, const QDate& occur) {
             charge.addBindValue(receptNo);
             charge.addBindValue(occur);
             charge.addBindValue(Code("M", m, 7));
             charge.addBindValue(Code("C", 1 + install % customers, 6));
             charge.addBindValue(QStringLiteral("1234.5678"));
             charge.addBindValue(QStringLiteral("123.4568"));
             if (charge.exec()) return true;
             chargeError = charge.lastError().text();
             return false;
         });
    if (!chargeError.isEmpty()) return TDatabase::Fail(error, chargeError);
    if (!ok) return TDatabase::Fail(error, s.Error());
    if (!s.Commit()) return TDatabase::Fail(error, s.Error());
    // Each request was taken on the day its repair occurred.
    return db.Exec(QStringLiteral("UPDATE RECEPT R SET RDATE = (SELECT M.OCCURDATE FROM MAINTENANCE M WHERE M.CODE = R.MAINTENANCECODE)"),
                   {}, error);
}

// The median of five runs of a step, with the events it leaves.
double Median(const std::function<void()>& step)
{
    return TBench::MedianOf(5, [&] {
        step();
        QCoreApplication::processEvents();
    });
}

void Report(const QString& what, double ms, const QString& extra)
{
    TBench::Row(58, what, ms, extra);
}

void Statistics()
{
    TFormStatistics form;
    form.resize(1280, 900);
    form.show();
    QCoreApplication::processEvents();
    form.EditStartDate->setDate(QDate(2022, 1, 1));
    form.EditEndDate->setDate(QDate(2022, 12, 31));
    const char* subjects[] = {"installations", "repairs", "requests", "income"};
    const char* groups[] = {"customer", "equipment", "category", "worker"};
    const char* views[] = {"years", "months", "months of the year", "weeks", "weekdays", "days"};
    QToolButton* subjectButtons[] = {form.BtnStaInstall, form.BtnStaMaintenance, form.BtnStaReception, form.BtnStaAccount};
    std::printf("statistics of 2022 (statement, table and grid):\n");
    const QString only = qEnvironmentVariable("TOV_BENCH_ONLY");
    auto run = [&](int subject, int value, int group, int view) {
        const char* values[] = {"count", "amount", "time"};
        const QString name = QStringLiteral("%1 by %2, %3, %4").arg(subjects[subject], groups[group], views[view], values[value]);
        if (!only.isEmpty() && !name.contains(only)) return;
        subjectButtons[subject]->setChecked(true);
        (value == 0 ? form.BtnQryEA : value == 1 ? form.BtnQryCurr : form.BtnQryTime)->setChecked(true);
        form.EditSelectGroup->setCurrentIndex(group);
        form.EditViewType->setCurrentIndex(view);
        const double ms = Median([&] { form.BtnRefreshClick(); });
        const TStatisticsRequest request = form.Request();
        const double alone = Median([&] {
            TStatisticsTable table;
            TStatisticsData::Build(DM->DBERP, request, &table, nullptr);
        });
        Report(QStringLiteral("  the table alone"), alone, QString());
        Report(name, ms,
               QStringLiteral("(%1 rows x %2 columns)").arg(form.Table().rows.size()).arg(form.GridSummary->ColCount()));
    };
    for (int view = 0; view < 6; ++view) run(1, 0, 0, view);
    for (int group = 1; group < 4; ++group) run(1, 0, group, 1);
    run(1, 1, 0, 1);
    run(1, 2, 0, 1);
    run(1, 0, 3, 5);
    for (int subject : {0, 2, 3}) {
        run(subject, subject == 0 ? 0 : 1, 0, 1);
        run(subject, 0, 0, 5);
    }
    form.close();
}

void History()
{
    TFormAnalysis form;
    form.resize(1280, 900);
    form.EditStartDate->setDate(QDate(2022, 3, 1));
    form.EditEndDate->setDate(QDate(2022, 3, 31));
    form.show();
    QCoreApplication::processEvents();
    std::printf("A/S history search (statement, totals and grid):\n");
    const QString only = qEnvironmentVariable("TOV_BENCH_ONLY");
    auto run = [&](const QString& what, const QDate& from, const QDate& to, const QString& field, const QString& text) {
        if (!only.isEmpty() && !what.contains(only)) return;
        form.EditStartDate->setDate(from);
        form.EditEndDate->setDate(to);
        form.EditSelFilter1->setCurrentIndex(std::max(0, form.EditSelFilter1->findData(field)));
        form.EditFilter1->setText(text);
        const double ms = Median([&] { form.DrawGrid(); });
        const TAnalysisRequest request = form.Request();
        const double alone = Median([&] {
            TReadRows rows;
            if (TAnalysisData::Open(DM->DBERP, request, &rows, nullptr)) TAnalysisData::Totals(rows);
        });
        Report(QStringLiteral("  the list alone (statement and totals)"), alone, QString());
        Report(what, ms, QStringLiteral("(%1 rows)").arg(form.RecCNT));
    };
    run(QStringLiteral("one unit's repairs, every year (serial number)"), QDate(2021, 1, 1), QDate(2023, 12, 31),
        QStringLiteral("SERIALNO"), QStringLiteral("SN0012345"));
    run(QStringLiteral("one customer's repairs, every year"), QDate(2021, 1, 1), QDate(2023, 12, 31),
        QStringLiteral("CUSTOMERNAME"), QStringLiteral("7777"));
    run(QStringLiteral("one fault code in a year"), QDate(2022, 1, 1), QDate(2022, 12, 31), QStringLiteral("ERRORCODE"),
        QStringLiteral("E29"));
    run(QStringLiteral("one worker in a week"), QDate(2022, 3, 7), QDate(2022, 3, 13), QStringLiteral("USERNAME"),
        QStringLiteral("User 7"));
    run(QStringLiteral("one day, every case"), QDate(2022, 3, 15), QDate(2022, 3, 15), QString(), QString());
    run(QStringLiteral("one month, every case"), QDate(2022, 3, 1), QDate(2022, 3, 31), QString(), QString());
    form.close();
}

bool Run(int installs)
{
    TBenchProgram program;
    QString error;
    const QString seeded = TBench::SeededCopy();
    bool ok = program.Start(&error) && program.OpenMainDatabase(seeded, true, &error);
    program.LoadTexts(true);
    My->curAuthorize.fill(15);
    My->curAuthorize[7] = 0;
    My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
    QElapsedTimer t;
    t.start();
    ok = ok && (!seeded.isEmpty() || SeedDatabase(DM->DBERP, installs, &error));
    if (!ok) return TBench::Failed("set-up", error);
    std::printf("%d installations, %d repair records, %d requests and charges (seeded in %.1f s)\n", installs,
                3 * installs, installs, Ms(t) / 1000);
    DM->DBERP.Disconnect();
    // TOV_BENCH_BUFFERS=n: the database keeps n pages in memory (its header says so).
    const QString file = program.MainFile();
    if (qEnvironmentVariableIntValue("TOV_BENCH_BUFFERS") > 0
        && !TDatabase::SetPageBuffers(file, My->secrets.mainUser, My->secrets.mainPassword,
                                      qEnvironmentVariableIntValue("TOV_BENCH_BUFFERS"), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    TBench::KeepSeeded(file);
    if (!DM->DBERP.Connect(&error)) return TBench::Failed("connect", error);
    // The copy of the database and the start's writes reach the disk before
    // anything is timed, so that their write-back does not fall into a figure.
    ::sync();
    // TOV_BENCH_SQL: time these statements (";;" between them) and stop.
    const QString sqls = qEnvironmentVariable("TOV_BENCH_SQL");
    if (!sqls.isEmpty()) {
        for (const QString& sql : sqls.split(QStringLiteral(";;"))) {
            int rows = 0;
            const double ms = Median([&] {
                QSqlQuery q = DM->DBERP.NewQuery();
                QString e;
                if (!DM->DBERP.Exec(q, sql, {}, &e)) std::printf("%s\n", qPrintable(e));
                rows = 0;
                while (q.next()) ++rows;
            });
            Report(sql.left(58), ms, QStringLiteral("(%1 rows)").arg(rows));
        }
    } else if (qEnvironmentVariableIsSet("TOV_BENCH_HISTORY")) {
        History();
    } else {
        Statistics();
        History();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    TBenchEnvironment environment;
    QApplication app(argc, argv);
    const int installs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    return installs > 0 && Run(installs) ? 0 : 1;
}
