// Times the master-data browser on a large embedded database: 100,000
// customers and 100,000 items (half of them with a stock row) by default.
// For the customer and the item page: the first page when the window opens,
// a page further on, and a filtered page (a group and a search word).
// Run: build/benchbin/bench_basic [customers [items]] (offscreen is fine).
#include "core/db/DbSecrets.h"
#include "core/MySchema.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/UnitBasic.h"
#include "platform/StringGrid.h"
#include "tests/support/WorkSeed.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

void Report(const char* what, double ms, const QString& extra = QString())
{
    std::printf("  %-44s %8.1f ms %s\n", what, ms, qPrintable(extra));
    std::fflush(stdout);
}

bool Seed(TDatabase& db, int customers, int items, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    for (int i = 1; i <= customers; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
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

void Timed(const char* what, TFormBasic& form, const std::function<void()>& action)
{
    QElapsedTimer t;
    t.start();
    action();
    QCoreApplication::processEvents();
    TStringGrid* g = form.GridOf(form.ActivePage());
    Report(what, Ms(t), QStringLiteral("(%1 rows of %2)").arg(TMyGrid::GridHasRowData(g)).arg(form.RecCNT));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir locks;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
    QApplication app(argc, argv);
    const int customers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int items = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;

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
    ok = ok && TDatabase::CreateDatabaseFile(file, My->secrets.mainUser, My->secrets.mainPassword, &error)
         && DM->DBERP.Connect(&error) && My->DataOpenClose(&error) && DM->DBERP.Connect(&error);
    My->InitVarAsLanguage(1);
    My->LoadSharedMessages();
    My->curAuthorize.fill(15);
    My->Deliminater = QStringLiteral(";");
    QElapsedTimer t;
    t.start();
    ok = ok && Seed(DM->DBERP, customers, items, &error);
    if (!ok) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d customers, %d items (seeded in %.1f s)\n", customers, items, Ms(t) / 1000);
    DM->DBERP.Disconnect();
    if (!DM->DBERP.Connect(&error)) {
        std::fprintf(stderr, "connect failed: %s\n", qPrintable(error));
        return 1;
    }
    int rc = 0;
    if (qEnvironmentVariableIsSet("TOV_BENCH_PARTS")) {
        for (TBasicPage page : {TBasicPage::Customer, TBasicPage::Item}) {
            TBasicFilter f;
            f.page = page;
            const TBasicQuery q = BasicQuery(f);
            qint64 n = 0;
            QElapsedTimer p;
            p.start();
            CountBasic(q, n, &error);
            Report("count", Ms(p));
            p.restart();
            QSqlQuery rows;
            SelectBasicPage(rows, q, 1000, 0, QString(), false, &error);
            int k = 0;
            while (rows.next()) ++k;
            Report("page rows read", Ms(p), QString::number(k) + error);
            p.restart();
            QStringList g1, g2;
            BasicGroupValues(page, false, g1, g2, &error);
            Report("group lists", Ms(p));
        }
    }
    {
        TFormBasic form;
        form.resize(1280, 900);
        std::printf("customer page\n");
        Timed("first page (window opened)", form, [&] { form.show(); });
        Timed("same page again (count and page)", form, [&] { form.DrawGrid(); });
        Timed("page 50", form, [&] {
            form.TabSetClient->setCurrentIndex(49);
            emit form.TabSetClient->tabBarClicked(49);
        });
        form.EditFilter->setText(QStringLiteral("Customer 7777"));
        Timed("filtered page (search word)", form, [&] { form.DrawGrid(); });
        form.EditFilter->clear();
        form.EditGroup1->setCurrentIndex(3);
        Timed("filtered page (group)", form, [&] { form.DrawGrid(); });
        form.EditGroup1->setCurrentIndex(0);

        std::printf("item page\n");
        Timed("first page", form, [&] { form.PageControl->setCurrentIndex(2); });
        Timed("stock > 0", form, [&] { form.BtnStockMoreZero->click(); });
        form.BtnStockAll->setChecked(true);
        form.EditFilter->setText(QStringLiteral("Module 4242"));
        Timed("filtered page (search word)", form, [&] { form.DrawGrid(); });
        form.EditFilter->clear();
        form.EditGroup1->setCurrentIndex(5);
        Timed("filtered page (category)", form, [&] { form.DrawGrid(); });
    }
    DM->DBERP.Disconnect();
    delete DM;
    DM = nullptr;
    delete FDINI;
    FDINI = nullptr;
    delete My;
    My = nullptr;
    return rc;
}
