// The files of a start: a start ended at any moment while it makes its
// databases leaves nothing the next start hangs on, refuses for ever or
// takes for a complete database; a database that cannot be used is reported
// with its reason; the session's signals close the program as its Close
// command does; one copy runs per user.
//
// The starts that are ended run in child processes of this test (the test
// program started again with --child), so that the kill is real.
#include "core/DMStart.h"
#include "core/db/DbSecrets.h"
#include "core/Messages.h"
#include "core/Services.h"
#include "core/StartSteps.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "support/TestEnv.h"
#include "ProgramIdle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
const QString Config = QStringLiteral("Config");

QString ProgramBinary()
{
    return QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/Tov_Rix");
}

// ---------------------------------------------------------------- the child

const char* g_killStep = nullptr;
int g_killCount = 0;

void KillAtStep(const char* step)
{
    if (!g_killStep || std::strcmp(step, g_killStep) != 0) return;
    if (--g_killCount == 0) ::raise(SIGKILL);
}

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

// One start in the folder TOV_RIX_HOME, ended at the count-th time it
// reaches step (no step: the whole start). The first setup is answered OK,
// a database that does not open with Cancel. Prints what it found.
int RunChildStart(const char* step, int count)
{
    g_killStep = std::strcmp(step, "none") == 0 ? nullptr : step;
    g_killCount = count;
    TStartSteps::hook = KillAtStep;
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    DM = new TDM;
    TMessages::SetHandler([](TMsgKind, const QString& text) {
        Say(QStringLiteral("MESSAGE ") + text);
        return 0x00000400;   // OK
    });
    TServices::ShowPreference = [](TServices::TPreferenceCall call, const QString&, QWidget*) {
        if (call == TServices::TPreferenceCall::FirstSetup) {
            // As the window's OK does: customers and vendors.
            FDINI->WriteIniInteger(Config, QStringLiteral("usesOption"), 13);
            My->usesOption = 12;
            return 1;
        }
        Say(QStringLiteral("REFUSED"));
        return 2;
    };
    DM->DataModuleCreate();
    if (!isStartOK) return isStartFailed ? 3 : 4;
    if (!LoginAtStart()) return 5;
    TDatabase& db = DM->DBERP;
    if (!db.Connect()) return 6;
    QStringList found;
    for (const char* t : {"STAFF", "LOCATION", "PROJECT", "CUSTOMER"})
        found << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = '0'").arg(QLatin1String(t))).toInt());
    found << QStringLiteral("CODESET=%1").arg(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CODESET")).toInt() > 0);
    found << QStringLiteral("admin=%1").arg(My->isAdminUser);
    found << QStringLiteral("usesOption=%1").arg(My->usesOption);
    Say(QStringLiteral("STARTED ") + found.join(QLatin1Char(' ')));
    db.Disconnect();
    return 0;
}

// Holds a database open until its standard input closes (another program on
// the same embedded database).
int RunChildHold(const QString& file)
{
    const TDbSecrets s = TDbSecrets::Defaults();
    TDatabase db(QStringLiteral("Holder"));
    db.SetParams(QString(), file, s.mainUser, s.mainPassword);
    QString error;
    if (!db.Connect(&error) || db.Scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt() != 1) {
        Say(QStringLiteral("FAILED ") + error);
        return 1;
    }
    Say(QStringLiteral("HOLDING"));
    char buf[16];
    while (::read(0, buf, sizeof buf) > 0) {
    }
    return 0;
}

// ---------------------------------------------------------------- the parent's helpers

struct TChildResult
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QString output;
};

QProcessEnvironment ChildEnvironment(const QString& home, const QString& locks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOV_RIX_HOME"), home);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

TChildResult RunChild(const QString& home, const QString& locks, const QString& step, int count, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(ChildEnvironment(home, locks));
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), step, QString::number(count)});
    TChildResult r;
    if (!p.waitForStarted(10000)) return r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}

// The program itself, started from a folder of its own.
struct TProgram
{
    QProcess process;
    bool Start(const QString& home, const QString& runtime, const QString& locks)
    {
        const QString exe = QDir(home).filePath(QStringLiteral("Tov_Rix"));
        if (!QFile::exists(exe)) {
            if (!QFile::copy(ProgramBinary(), exe)) return false;
            QFile::setPermissions(exe, QFile::permissions(ProgramBinary()));
        }
        QProcessEnvironment env = ChildEnvironment(home, locks);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.setProgram(exe);
        process.start();
        return process.waitForStarted(10000);
    }
    // Until it sits idle in a window (or has ended).
    void WaitIdle() { WaitUntilIdle(process, 300); }
    ~TProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// A folder with the language file, as the program is installed.
bool NewHome(QTemporaryDir& dir)
{
    return dir.isValid()
           && QFile::copy(QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/TOV_RIX.LNG"), dir.filePath(QStringLiteral("TOV_RIX.LNG")));
}
}

class TstStartFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killDuringTheFirstStart_data();
    void killDuringTheFirstStart();
    void aDatabaseThatCannotBeUsedSaysWhy_data();
    void aDatabaseThatCannotBeUsedSaysWhy();
    void aMissingAdministratorIsWrittenBack();
    void signalsCloseTheProgram_data();
    void signalsCloseTheProgram();
    void oneCopyPerUser();

private:
    // A home after a complete first start, copied for each case.
    bool CompleteHome(QTemporaryDir& dir);
    QTemporaryDir m_locks;
    QTemporaryDir m_complete;
};

bool TstStartFiles::CompleteHome(QTemporaryDir& dir)
{
    if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("data")))) return false;
    for (const char* name : {"TOV_RIX.LNG", "REG.CFG", "DBACCESS.INI", "data/TOVERP.FDB"}) {
        const QString n = QLatin1String(name);
        if (!QFile::copy(m_complete.filePath(n), dir.filePath(n))) return false;
    }
    // The copied settings name the copy's own data folder.
    const TDbSecrets s = TDbSecrets::Defaults();
    TDatabase reg(QStringLiteral("CopiedSettings"));
    reg.SetParams(QString(), dir.filePath(QStringLiteral("REG.CFG")), s.adminUser, s.adminPassword);
    const TParams folder{{QStringLiteral(":P"), dir.filePath(QStringLiteral("data"))}};
    const bool ok = reg.Connect() && reg.Exec(QStringLiteral("UPDATE TOVDATABASE SET DBPATH = :P"), folder)
                    && reg.Exec(QStringLiteral("UPDATE INIFILE SET IFDATA = :P WHERE UPPER(IFVALUE) = 'DBPATH'"), folder);
    reg.Disconnect();
    return ok;
}

void TstStartFiles::initTestCase()
{
    QVERIFY(m_locks.isValid());
    // This program's own embedded starts use the same private lock folder.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(m_locks.path()));
    QVERIFY(NewHome(m_complete));
    const TChildResult first = RunChild(m_complete.path(), m_locks.path(), QStringLiteral("none"), 0, 60000);
    QVERIFY2(first.code == 0, qPrintable(first.output));
}

void TstStartFiles::killDuringTheFirstStart_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("count");
    QTest::newRow("the settings file made") << "settings file" << 1;
    QTest::newRow("the settings file's tables made") << "settings tables" << 1;
    QTest::newRow("the settings file named") << "settings named" << 1;
    QTest::newRow("the database file made") << "database file" << 1;
    QTest::newRow("the first table made") << "table" << 1;
    QTest::newRow("half of the tables made") << "table" << 36;
    QTest::newRow("the default rows written, not committed") << "default rows" << 1;
    QTest::newRow("the database complete, not yet named") << "database complete" << 1;
}

void TstStartFiles::killDuringTheFirstStart()
{
    QFETCH(QString, step);
    QFETCH(int, count);
    QTemporaryDir home;
    QVERIFY(NewHome(home));
    const TChildResult killed = RunChild(home.path(), m_locks.path(), step, count, 60000);
    QVERIFY2(killed.finished, "the first start did not reach the step");
    QCOMPARE(killed.status, QProcess::CrashExit);

    // The next start recovers: it never hangs, never refuses, and the
    // database it uses is complete, with its administrator behind the login.
    const TChildResult next = RunChild(home.path(), m_locks.path(), QStringLiteral("none"), 0, 60000);
    QVERIFY2(next.finished, qPrintable(QStringLiteral("the next start hung: ") + next.output));
    QCOMPARE(next.status, QProcess::NormalExit);
    QVERIFY2(next.code == 0, qPrintable(next.output));
    QVERIFY2(next.output.contains(
                 QStringLiteral("STARTED STAFF=1 LOCATION=1 PROJECT=1 CUSTOMER=1 CODESET=1 admin=1 usesOption=12")),
             qPrintable(next.output));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("REG.CFG.new"))));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("data/TOVERP.FDB.new"))));
    // Both hold secrets (saved logins, password digests): their owner's only.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFile::permissions(home.filePath(QStringLiteral("REG.CFG"))) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(home.filePath(QStringLiteral("data/TOVERP.FDB"))) & others, QFile::Permissions());
}

void TstStartFiles::aDatabaseThatCannotBeUsedSaysWhy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");   // key of the reason's text
    QTest::newRow("in use by another program") << "in use" << "ReasonInUse";
    QTest::newRow("damaged") << "damaged" << "ReasonDamaged";
    QTest::newRow("cut short") << "cut short" << "ReasonDamaged";
    QTest::newRow("no permission") << "no permission" << "ReasonNoPermission";
    QTest::newRow("a data folder that cannot be made") << "folder" << "ReasonFolder";
    QTest::newRow("no database in the named folder") << "missing" << "ReasonMissing";
}

void TstStartFiles::aDatabaseThatCannotBeUsedSaysWhy()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QVERIFY(CompleteHome(home));
    const QString file = home.filePath(QStringLiteral("data/TOVERP.FDB"));
    QProcess holder;
    if (situation == QLatin1String("in use")) {
        holder.setProcessEnvironment(ChildEnvironment(home.path(), m_locks.path()));
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), file});
        QVERIFY(holder.waitForReadyRead(20000));
        QVERIFY(holder.readAllStandardOutput().startsWith("HOLDING"));
    } else if (situation == QLatin1String("damaged") || situation == QLatin1String("cut short")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (situation == QLatin1String("damaged")) {
            f.write(QByteArray(64 * 1024, '\x5a'));
        } else {
            QVERIFY(f.resize(1000));
        }
    } else if (situation == QLatin1String("no permission")) {
        if (::geteuid() == 0) QSKIP("the system's administrator reads every file");
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    } else if (situation == QLatin1String("folder")) {
        // The program's own data folder cannot be made: a file has its name.
        QVERIFY(QDir(home.filePath(QStringLiteral("data"))).removeRecursively());
        QFile f(home.filePath(QStringLiteral("data")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The start of this test program itself, in that folder.
    qputenv("TOV_RIX_HOME", QFile::encodeName(home.path()));
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    DM = new TDM;
    if (situation == QLatin1String("missing")) {
        FDINI->SetRegCfgParams();
        QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), home.filePath(QStringLiteral("elsewhere")), 0));
    }
    TMessageRecorder rec;
    int refused = 0;
    TServices::ShowPreference = [&](TServices::TPreferenceCall call, const QString&, QWidget*) {
        if (call == TServices::TPreferenceCall::NotDBOpen) ++refused;
        return 2;
    };
    DM->DataModuleCreate();
    QVERIFY(!isStartOK);
    QVERIFY(isStartFailed);
    QCOMPARE(refused, 1);
    QCOMPARE(rec.texts.size(), 1);
    const QString text = rec.texts.first();
    QVERIFY2(text.startsWith(My->msgs[19]), qPrintable(text));
    QVERIFY2(text.contains(My->SectionText(QStringLiteral("DBOPEN"), reason)), qPrintable(text));
    TTestEnv::ClearGlobals();
    TServices::ShowPreference = nullptr;
    qunsetenv("TOV_RIX_HOME");
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
}

void TstStartFiles::aMissingAdministratorIsWrittenBack()
{
    QTemporaryDir home;
    QVERIFY(CompleteHome(home));
    {
        // Every default row gone, as a start ended at the wrong moment left it.
        const TDbSecrets s = TDbSecrets::Defaults();
        TDatabase db(QStringLiteral("Emptying"));
        db.SetParams(QString(), home.filePath(QStringLiteral("data/TOVERP.FDB")), s.mainUser, s.mainPassword);
        QVERIFY(db.Connect());
        for (const char* t : {"STAFF", "LOCATION", "PROJECT", "CUSTOMER", "CODESET"})
            QVERIFY(db.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
        db.Disconnect();
    }
    const TChildResult next = RunChild(home.path(), m_locks.path(), QStringLiteral("none"), 0, 60000);
    QVERIFY2(next.code == 0, qPrintable(next.output));
    QVERIFY2(next.output.contains(QStringLiteral("STARTED STAFF=1 LOCATION=1 PROJECT=1 CUSTOMER=1 CODESET=1 admin=1")),
             qPrintable(next.output));
}

void TstStartFiles::signalsCloseTheProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("inMainWindow");   // else in the first-setup window of a new installation
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << true;
    QTest::newRow("SIGHUP") << int(SIGHUP) << true;
    QTest::newRow("SIGTERM in the first-setup window") << int(SIGTERM) << false;
    QTest::newRow("SIGINT in the first-setup window") << int(SIGINT) << false;
    QTest::newRow("SIGHUP in the first-setup window") << int(SIGHUP) << false;
}

void TstStartFiles::signalsCloseTheProgram()
{
    QFETCH(int, signal);
    QFETCH(bool, inMainWindow);
    QTemporaryDir home, runtime;
    QVERIFY(inMainWindow ? CompleteHome(home) : NewHome(home));
    QVERIFY(runtime.isValid());

    TProgram program;
    QVERIFY(program.Start(home.path(), runtime.path(), m_locks.path()));
    // A new installation makes its database before the first-setup window
    // shows; a program blocked on the disk meanwhile looks idle too.
    const QString database = QDir(home.path()).filePath(QStringLiteral("data/TOVERP.FDB"));
    for (int i = 0; i < 600 && !QFile::exists(database) && program.process.state() == QProcess::Running; ++i)
        QTest::qWait(100);
    program.WaitIdle();
    QCOMPARE(program.process.state(), QProcess::Running);
    QVERIFY(QFile::exists(runtime.filePath(QStringLiteral("Tov_RixExists.lock"))));
    ::kill(pid_t(program.process.processId()), signal);
    QVERIFY2(program.process.waitForFinished(30000), "the program went on after the signal");
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    // It closed as its Close command does: the closing backup is there,
    // and the single-instance lock is free.
    QCOMPARE(!QDir(home.filePath(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty(), inMainWindow);
    QLockFile lock(runtime.filePath(QStringLiteral("Tov_RixExists.lock")));
    QVERIFY(lock.tryLock(0));
}

void TstStartFiles::oneCopyPerUser()
{
    QTemporaryDir homeA, homeB, homeC, runtimeA, runtimeC;
    QVERIFY(NewHome(homeA) && NewHome(homeB) && NewHome(homeC));
    TProgram a;
    QVERIFY(a.Start(homeA.path(), runtimeA.path(), m_locks.path()));
    a.WaitIdle();
    QCOMPARE(a.process.state(), QProcess::Running);
    // The same user again: ends at once, without a window.
    TProgram b;
    QVERIFY(b.Start(homeB.path(), runtimeA.path(), m_locks.path()));
    QVERIFY(b.process.waitForFinished(20000));
    QCOMPARE(b.process.exitCode(), 0);
    QVERIFY(!QFile::exists(homeB.filePath(QStringLiteral("REG.CFG"))));
    // Another user of the same PC (a runtime folder of his own) runs his copy.
    TProgram c;
    QVERIFY(c.Start(homeC.path(), runtimeC.path(), m_locks.path()));
    c.WaitIdle();
    QCOMPARE(c.process.state(), QProcess::Running);
    QCOMPARE(a.process.state(), QProcess::Running);
}

int main(int argc, char* argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        return RunChildStart(argv[2], std::atoi(argv[3]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        return RunChildHold(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TstStartFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startfiles.moc"
