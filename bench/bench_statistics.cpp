// Times the statistics window and the A/S history search on a large embedded
// database: 100,000 installations (10,000 customers, 200 models in 5
// categories), 300,000 repair records over 2021..2023 (a third with an A/S
// request), a charge for every third repair. Each statistics view is built
// for the year 2022 through the window (statement, table and grid), and the
// history search lists one unit's repairs, one customer's and one month.
// Beside each view "the table alone" times the statement and the table
// without the grid, and beside each search "the list alone" the statement
// and its totals without the grid.
// Run: build/benchbin/bench_statistics [installations] (default 100000;
// offscreen is fine). TOV_BENCH_KEEP=file keeps the seeded database,
// TOV_BENCH_DB=file starts from such a copy instead of seeding,
// TOV_BENCH_HISTORY=1 runs only the searches, TOV_BENCH_SQL times the given
// statements alone, TOV_BENCH_BUFFERS=n gives the database n page buffers.
#include "core/DMStart.h"
#include "core/MySchema.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "reports/UnitAnalysis.h"
#include "reports/UnitStatistics.h"
#include "tests/support/WorkSeed.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

QString Code(const char* prefix, int n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

bool SeedDatabase(TDatabase& db, int installs, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    const int customers = std::max(10, installs / 10);
    const int items = 200;
    bool ok = true;
    for (int i = 1; i <= customers && ok; ++i)
        ok = s.Customer(Code("C", i, 6), QStringLiteral("Customer %1").arg(i), QStringLiteral("G%1").arg(i % 7));
    for (int i = 1; i <= items && ok; ++i)
        ok = s.Item(Code("E", i, 4), QStringLiteral("Model %1").arg(i), QStringLiteral("Cat%1").arg(i % 5));
    static const int statuses[10] = {1, 1, 1, 1, 1, 1, 1, 0, 3, 4};
    for (int i = 1; i <= installs && ok; ++i)
        ok = s.Install(Code("I", i, 7), Code("C", 1 + i % customers, 6), Code("E", 1 + i % items, 4),
                       statuses[i % 10], Code("SN", i, 7), QDate(2021, 1, 1).addDays(i % 1095));
    int recept = 0;
    QSqlQuery charge(db.Db());
    ok = ok && charge.prepare(QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, "
                                             "PRICE, TAX, TAXNAME, CLOSING) VALUES (?, ?, 103, ?, ?, ?, ?, 'VAT', 1)"));
    for (int m = 1; m <= 3 * installs && ok; ++m) {
        const int install = int(1 + (qint64(m) * 7919) % installs);
        const int status = m % 10 == 0 ? 0 : m % 10 == 1 ? 1 : 2;
        const QDate occur = QDate(2021, 1, 1).addDays((m * 37) % 1095);
        int receptNo = -1;
        if (m % 3 == 0) {
            receptNo = ++recept;
            ok = s.Recept(receptNo, Code("I", install, 7), Code("C", 1 + install % customers, 6),
                          Code("E", 1 + install % items, 4), Code("M", m, 7), status == 2 ? 2 : 1);
            charge.addBindValue(receptNo);
            charge.addBindValue(occur);
            charge.addBindValue(Code("M", m, 7));
            charge.addBindValue(Code("C", 1 + install % customers, 6));
            charge.addBindValue(QStringLiteral("1234.5678"));
            charge.addBindValue(QStringLiteral("123.4568"));
            ok = ok && charge.exec();
            if (!ok && s.Error().isEmpty()) return TDatabase::Fail(error, charge.lastError().text());
        }
        ok = ok && s.Maintenance(Code("M", m, 7), Code("I", install, 7), status, occur, occur.addDays(m % 4),
                                 QStringLiteral("Job %1").arg(1 + m % 3), QStringLiteral("User %1").arg(m % 9),
                                 receptNo, QStringLiteral("E%1").arg(m % 30));
    }
    if (!ok) return TDatabase::Fail(error, s.Error());
    if (!s.Commit()) return TDatabase::Fail(error, s.Error());
    // Each request was taken on the day its repair occurred.
    return db.Exec(QStringLiteral("UPDATE RECEPT R SET RDATE = (SELECT M.OCCURDATE FROM MAINTENANCE M WHERE M.CODE = R.MAINTENANCECODE)"),
                   {}, error);
}

// The median of five runs of a step.
double Median(const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        QCoreApplication::processEvents();
        times.push_back(Ms(t));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void Report(const QString& what, double ms, const QString& extra)
{
    std::printf("  %-58s %8.1f ms %s\n", qPrintable(what), ms, qPrintable(extra));
    std::fflush(stdout);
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
    auto run = [&](int subject, int value, int group, int view) {
        subjectButtons[subject]->setChecked(true);
        (value == 0 ? form.BtnQryEA : value == 1 ? form.BtnQryCurr : form.BtnQryTime)->setChecked(true);
        form.EditSelectGroup->setCurrentIndex(group);
        form.EditViewType->setCurrentIndex(view);
        const double ms = Median([&] { form.BtnRefreshClick(); });
        const char* values[] = {"count", "amount", "time"};
        const TStatisticsRequest request = form.Request();
        const double alone = Median([&] {
            TStatisticsTable table;
            TStatisticsData::Build(DM->DBERP, request, &table, nullptr);
        });
        Report(QStringLiteral("  the table alone"), alone, QString());
        Report(QStringLiteral("%1 by %2, %3, %4").arg(subjects[subject], groups[group], views[view], values[value]), ms,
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
    auto run = [&](const QString& what, const QDate& from, const QDate& to, const QString& field, const QString& text) {
        form.EditStartDate->setDate(from);
        form.EditEndDate->setDate(to);
        form.EditSelFilter1->setCurrentIndex(std::max(0, form.EditSelFilter1->findData(field)));
        form.EditFilter1->setText(text);
        const double ms = Median([&] { form.DrawGrid(); });
        const TAnalysisRequest request = form.Request();
        const double alone = Median([&] {
            QSqlQuery q;
            if (TAnalysisData::Open(DM->DBERP, request, &q, nullptr)) TAnalysisData::Totals(q);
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
    QTemporaryDir home;
    qputenv("TOV_RIX_HOME", QFile::encodeName(home.path()));
    const QString lng = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TOV_RIX.LNG"));
    QFile::copy(lng, QDir(home.path()).filePath(QStringLiteral("TOV_RIX.LNG")));
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    FDINI->SetRegCfgParams();
    DM = new TDM;
    My->DBTov = &DM->DBERP;
    QString error;
    bool ok = FDINI->CreateRegCfgWhenMissing(&error) && DM->RegCfgOpenClose(&error);
    QDir(home.path()).mkpath(QStringLiteral("data"));
    My->DBPath = QDir(home.path()).filePath(QStringLiteral("data"));
    const QString file = TMySchema::MainDatabaseFile(My->DBPath);
    My->curUserID = QStringLiteral("Admin");
    DM->DBERP.SetParams(QString(), file, My->secrets.mainUser, My->secrets.mainPassword);
    const QString seeded = qEnvironmentVariable("TOV_BENCH_DB");
    ok = ok && (seeded.isEmpty() ? TDatabase::CreateDatabaseFile(file, My->secrets.mainUser, My->secrets.mainPassword, &error)
                                 : QFile::copy(seeded, file))
         && DM->DBERP.Connect(&error) && My->DataOpenClose(&error) && DM->DBERP.Connect(&error);
    My->InitVarAsLanguage(1);
    My->LoadSharedMessages();
    My->LoadStatusLists();
    My->curAuthorize.fill(15);
    My->curAuthorize[7] = 0;
    My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
    QElapsedTimer t;
    t.start();
    ok = ok && (!seeded.isEmpty() || SeedDatabase(DM->DBERP, installs, &error));
    if (!ok) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return false;
    }
    std::printf("%d installations, %d repair records, %d requests and charges (seeded in %.1f s)\n", installs,
                3 * installs, installs, Ms(t) / 1000);
    DM->DBERP.Disconnect();
    // TOV_BENCH_BUFFERS=n: the database keeps n pages in memory (its header says so).
    if (qEnvironmentVariableIntValue("TOV_BENCH_BUFFERS") > 0
        && !TDatabase::SetPageBuffers(file, My->secrets.mainUser, My->secrets.mainPassword,
                                      qEnvironmentVariableIntValue("TOV_BENCH_BUFFERS"), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    if (!qEnvironmentVariableIsEmpty("TOV_BENCH_KEEP")) QFile::copy(file, qEnvironmentVariable("TOV_BENCH_KEEP"));
    if (!DM->DBERP.Connect(&error)) {
        std::fprintf(stderr, "connect failed: %s\n", qPrintable(error));
        return false;
    }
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
    delete DM;
    DM = nullptr;
    delete FDINI;
    FDINI = nullptr;
    delete My;
    My = nullptr;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir locks;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
    QApplication app(argc, argv);
    const int installs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    return installs > 0 && Run(installs) ? 0 : 1;
}
