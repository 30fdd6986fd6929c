/*
 * Gives the benchmarks timing, printed results, repeatable seed data and a program set up in a
 * folder of its own. Constructing a TBenchProgram fills the shared globals; Start must follow,
 * since it sets the file and login that OpenMainDatabase uses. The seeders derive their values
 * from loop counters, so equal settings give equal rows, and SeedMaintenance refers to codes that
 * SeedInstalledBase writes.
 */
#include "BenchSupport.h"

#include "core/MySchema.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "tests/support/WorkSeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace TBench {

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Pads n with zeros to width digits: Code("C", 42, 6) gives "C000042". A longer number isn't cut.
QString Code(const char* prefix, int n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> times)
{
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double MedianOf(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(Ms(t));
    }
    return Median(times);
}

// The variable wins over fallback when set. Text that isn't a number counts as 0 and is raised to
// 1, so a step runs at least once.
int Repeats(int fallback)
{
    return std::max(1, qEnvironmentVariableIsSet("TOV_BENCH_REPEAT") ? qEnvironmentVariableIntValue("TOV_BENCH_REPEAT")
                                                                       : fallback);
}

QString SeededCopy()
{
    return qEnvironmentVariable("TOV_BENCH_DB");
}

void KeepSeeded(const QString& file)
{
    if (!qEnvironmentVariableIsEmpty("TOV_BENCH_KEEP")) QFile::copy(file, qEnvironmentVariable("TOV_BENCH_KEEP"));
}

void Row(int width, const QString& what, double ms, const QString& extra, const char* indent)
{
    std::printf("%s%-*s %8.1f ms %s\n", indent, width, qPrintable(what), ms, qPrintable(extra));
    std::fflush(stdout);
}

void Report(const char* what, const QElapsedTimer& t, const QString& extra)
{
    Row(34, QString::fromUtf8(what), Ms(t), extra, "");
}

bool Failed(const char* what, const QString& error)
{
    std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(error));
    return false;
}

bool SeedInstalledBase(TWorkSeed& s, const TInstalledBase& base)
{
    const int customers = base.Customers();
    bool ok = true;
    for (int i = 1; i <= customers && ok; ++i)
        ok = s.Customer(Code("C", i, 6), QStringLiteral("Customer %1").arg(i), QStringLiteral("G%1").arg(i % 7),
                        base.vendors && i % 20 == 0 ? 101 : 102);
    for (int i = 1; i <= base.items && ok; ++i)
        ok = s.Item(Code("E", i, 4), QStringLiteral("Model %1").arg(i), QStringLiteral("Cat%1").arg(i % 5));
    // Ten installs in a row get status 1 seven times and 0, 3 and 4 once each. Customers and items
    // wrap round: with 100 customers, install 99 belongs to C000100 and install 100 to C000001.
    static const int statuses[10] = {1, 1, 1, 1, 1, 1, 1, 0, 3, 4};
    for (int i = 1; i <= base.installs && ok; ++i)
        ok = s.Install(Code("I", i, 7), Code("C", 1 + i % customers, 6), Code("E", 1 + i % base.items, 4),
                       statuses[i % 10], Code("SN", i, 7), QDate(2021, 1, 1).addDays(i % base.installDays));
    return ok;
}

bool SeedMaintenance(TWorkSeed& s, const TInstalledBase& base, const TOnRequest& onRequest)
{
    const int installs = base.installs;
    const int customers = base.Customers();
    int recept = 0;
    bool ok = true;
    for (int m = 1; m <= 3 * installs && ok; ++m) {
        // 7919 is prime, so unless installs is a multiple of it each install gets exactly three
        // jobs, in scattered order. The product needs 64 bits: it leaves the int range from m =
        // 271182 on.
        const int install = int(1 + (qint64(m) * 7919) % installs);
        const int status = m % 10 == 0 ? 0 : m % 10 == 1 ? 1 : 2;
        // Both ways stay within 1095 days of the start. In date order, 1000 installs give 3000
        // jobs, and m = 1501 falls on day 1500 * 1095 / 3000 = 547.
        const QDate occur = QDate(2021, 1, 1).addDays(base.repairsInDateOrder ? qint64(m - 1) * 1095 / (3 * installs)
                                                                                 : (m * 37) % 1095);
        int receptNo = -1;
        // Every third job gets a request, written before the job that carries its number; the
        // others keep -1. Customer and item follow the formulas of SeedInstalledBase, so they
        // match those of the install.
        if (m % 3 == 0) {
            receptNo = ++recept;
            ok = s.Recept(receptNo, Code("I", install, 7), Code("C", 1 + install % customers, 6),
                          Code("E", 1 + install % base.items, 4), Code("M", m, 7), status == 2 ? 2 : 1);
            ok = ok && (!onRequest || onRequest(m, install, receptNo, occur));
        }
        ok = ok && s.Maintenance(Code("M", m, 7), Code("I", install, 7), status, occur, occur.addDays(m % 4),
                                 QStringLiteral("Job %1").arg(1 + m % 3), QStringLiteral("User %1").arg(m % 9),
                                 receptNo, QStringLiteral("E%1").arg(m % 30));
    }
    return ok;
}

} // namespace TBench

// Must run before the application object is made, because Qt chooses its platform then. Values
// already set in the environment are kept.
TBenchEnvironment::TBenchEnvironment(bool database)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (database && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(m_locks.path()));
}

TBenchProgram::TBenchProgram()
{
    qputenv("TOV_RIX_HOME", QFile::encodeName(m_home.path()));
    const QString lng = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TOV_RIX.LNG"));
    QFile::copy(lng, QDir(m_home.path()).filePath(QStringLiteral("TOV_RIX.LNG")));
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    FDINI->SetRegCfgParams();
    DM = new TDM;
    My->DBTov = &DM->DBERP;
}

TBenchProgram::~TBenchProgram()
{
    if (DM) DM->DBERP.Disconnect();
    FreeSharedModules();
}

bool TBenchProgram::Start(QString* error)
{
    const bool ok = FDINI->CreateRegCfgWhenMissing(error) && DM->RegCfgOpenClose(error);
    QDir(m_home.path()).mkpath(QStringLiteral("data"));
    My->DBPath = QDir(m_home.path()).filePath(QStringLiteral("data"));
    m_file = TMySchema::MainDatabaseFile(My->DBPath);
    My->curUserID = QStringLiteral("Admin");
    DM->DBERP.SetParams(QString(), m_file, My->secrets.mainUser, My->secrets.mainPassword);
    return ok;
}

bool TBenchProgram::OpenMainDatabase(const QString& seeded, bool create, QString* error)
{
    // A seeded file takes precedence over create; with neither, the file is expected to be in
    // place.
    const bool made = !seeded.isEmpty()
                          ? QFile::copy(seeded, m_file)
                          : !create || TDatabase::CreateDatabaseFile(m_file, My->secrets.mainUser, My->secrets.mainPassword, error);
    // The last Connect makes sure the database is open on return, whatever state DataOpenClose
    // leaves it in.
    return made && DM->DBERP.Connect(error) && My->DataOpenClose(error) && DM->DBERP.Connect(error);
}

void TBenchProgram::LoadTexts(bool statusLists)
{
    My->InitVarAsLanguage(1);
    My->LoadSharedMessages();
    if (statusLists) My->LoadStatusLists();
}
