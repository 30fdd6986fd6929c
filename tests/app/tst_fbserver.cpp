// Several workstations on one Firebird server, set up as the README tells an
// administrator: a server of this test's own (its own configuration, port and
// security database in a temporary folder, never the system's service), the
// program's database user created on it, a database made there, and two
// program processes that save at once: new codes, new payment keys and the
// same record edited, with no row overwritten and every conflict reported.
#include "core/DMStart.h"
#include "core/db/DbSecrets.h"
#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {
// One executable plays both sides: started with --client it is a workstation that runs
// RunClient(), otherwise it is the test. initTestCase() sets up and starts the server, and
// StartClient() launches this same executable against it. The processes report by printed lines
// such as STARTED, CODE, KEY, MESSAGE and DONE, which the tests read from their output, and a go
// file releases both workstations together. The tests then compare those lines with the rows in
// the database. The first test also makes the schema that the second one needs.
const QString Config = QStringLiteral("Config");
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
// Given to SYSDBA in initTestCase() and used there again for the steps that need the
// administrator.
const QString kSysdbaPassword = QStringLiteral("Srv-test-7");
// Shared by both sides: a workstation saves this many codes, keys and edits, and the test expects
// the same numbers. Two workstations with 12 rounds must leave 24 different codes and 24 different
// keys.
constexpr int kRounds = 12;

// Prints one line of the report that the test reads from this process.
void Say(const QString& line)
{
    // A database error may span several lines. Joined into one, it counts as a single MESSAGE and
    // no part of it can pass for another report line.
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    // Output to a pipe is buffered, and the test waits for STARTED while this process is still
    // running.
    std::fflush(stdout);
}

// The engine's installed files: /usr/lib/<machine>/firebird/3.0.
QString ServerRoot()
{
    // The folder named after the machine type differs between systems, so each one under /usr/lib
    // is tried.
    for (const QFileInfo& d : QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = QDir(d.absoluteFilePath()).filePath(QStringLiteral("firebird/3.0"));
        // The plugins folder tells the engine's files from a folder that merely has the right
        // name.
        if (QFileInfo::exists(QDir(root).filePath(QStringLiteral("plugins")))) return root;
    }
    return QString();
}

// Looks in fixed folders instead of PATH and gives an empty string when none has the program,
// which initTestCase() turns into a clear failure.
QString Find(const QString& name)
{
    for (const char* dir : {"/usr/bin", "/usr/sbin", "/bin"}) {
        const QString p = QDir(QLatin1String(dir)).filePath(name);
        if (QFileInfo(p).isExecutable()) return p;
    }
    return QString();
}

// ---------------------------------------------------------------- a workstation

// One program process: its own folder (TOV_RIX_HOME) whose settings name the
// server's database, the whole start and login, then, once the go file is
// there, kRounds rounds of saves. Every failed save is reported as the
// program reports it (a message box).
int RunClient(const QString& name, const QString& host, const QString& folder, const QString& goFile)
{
    // The order counts: the secrets are read from My->currentDir, so My has to exist before them.
    // The objects live until the process ends.
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    DM = new TDM;
    // Set by StartClient() only when a test asks for a short wait; otherwise the program's own
    // limit stays.
    if (qEnvironmentVariableIsSet("TOV_TEST_START_LOCK_MS"))
        TDMStart::StartLockTimeoutMs = qEnvironmentVariableIntValue("TOV_TEST_START_LOCK_MS");
    // Stands in for the message box, which nobody could answer in a process without a screen. The
    // printed MESSAGE lines are what the test counts.
    TMessages::SetHandler([](TMsgKind, const QString& text) {
        Say(QStringLiteral("MESSAGE ") + text);
        return 0x00000400;
    });
    // Stands in for the preferences window for the same reason. The lock test takes REFUSED as the
    // sign that the start gave up.
    TServices::ShowPreference = [](TServices::TPreferenceCall, const QString&, QWidget*) {
        Say(QStringLiteral("REFUSED"));
        return 2;
    };
    // The settings as the preferences window stores them for a server.
    FDINI->SetRegCfgParams();
    QString error;
    // The settings have to open before anything can be written to them. Code 2 tells this failure
    // from a refused start, which ends with 3.
    if (!DM->RegCfgOpenClose(&error)) {
        Say(QStringLiteral("FAILED ") + error);
        return 2;
    }
    // Host and folder must be stored before DataModuleCreate(), so that the start finds the test's
    // server in the settings.
    FDINI->WriteIniData(Config, QStringLiteral("HostName"), host);
    FDINI->WriteIniData(Config, QStringLiteral("DBPath"), folder);
    FDINI->UpdateTovDataBase(QStringLiteral("Server"), host, folder, 0);
    FDINI->WriteIniInteger(Config, QStringLiteral("usesOption"), 13);
    DM->DataModuleCreate();
    // LoginAtStart() is tried only after a good start.
    // aStartNeverWaitsForAnotherWorkstationsLock() checks for this code 3.
    if (!isStartOK || !LoginAtStart()) return 3;
    Say(QStringLiteral("STARTED ") + My->curUserID);
    // Without a go file the start itself was the whole job, as for the run that makes the schema
    // and for both runs of the lock test.
    if (goFile.isEmpty()) return 0;

    // Looks every 10 ms for at most 6 seconds, then goes on either way. The short step lets both
    // workstations begin at nearly the same moment.
    for (int i = 0; i < 600 && !QFile::exists(goFile); ++i) QThread::msleep(10);
    TDatabase& db = DM->DBERP;
    // Each round raises exactly one of the two, so their sum is kRounds at the end.
    int edits = 0, reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A new customer: the next code of the rule, taken inside the save.
        {
            // If the save fails, tx leaves the block without a commit and the code is not used up
            // by a half-finished row.
            TDatabase::TTransaction tx(db);
            QString code, e;
            // The first step that fails ends the chain, and e is shown below. The comma puts a
            // pause of 15 ms before the commit: the new row stays uncommitted that long, so the
            // other workstation has a real chance to want the same code.
            const bool ok = tx.Started()
                            && My->InsertWithNewCode(
                                2, QDate::currentDate(),
                                [&](const QString& c, QString* err) {
                                    // The name begins with the workstation's name and WRITER holds
                                    // it too. The test asks for both together, so a row
                                    // overwritten by the other side would be missing from the
                                    // count.
                                    return db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) "
                                                                  "VALUES (:CODE, 102, :NAME, 1, :WRITER)"),
                                                   {{QStringLiteral(":CODE"), c},
                                                    {QStringLiteral(":NAME"), QStringLiteral("%1 customer %2").arg(name).arg(round)},
                                                    {QStringLiteral(":WRITER"), name}},
                                                   err);
                                },
                                code, &e)
                            && (QThread::msleep(15), tx.Commit(&e));
            if (!ok) TMessages::Show(e, TMsgKind::Warning);
            else Say(QStringLiteral("CODE %1").arg(code));
        }
        // A payment: the next key of its table, taken inside the save.
        {
            // A transaction of its own, so a failed payment cannot take the customer saved before
            // it along.
            TDatabase::TTransaction tx(db);
            int key = -1;
            QString e;
            // Same pattern as above: the insert, a pause with the key still uncommitted, then the
            // commit. InsertWithNewKey() fills in :KEY and hands the key back for the report.
            const bool ok = tx.Started()
                            && TMyTables::InsertWithNewKey(
                                db, QStringLiteral("DEPOSIT"), QStringLiteral("IINDEX"),
                                QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, SUMUP, WRITER) "
                                               "VALUES (:KEY, 0, :AMOUNT, 0, :SUMUP, :WRITER)"),
                                {{QStringLiteral(":AMOUNT"), QStringLiteral("%1").arg(round + 1)},
                                 {QStringLiteral(":SUMUP"), QStringLiteral("%1 payment %2").arg(name).arg(round)},
                                 {QStringLiteral(":WRITER"), name}},
                                &key, &e)
                            && (QThread::msleep(15), tx.Commit(&e));
            if (!ok) TMessages::Show(e, TMsgKind::Warning);
            else Say(QStringLiteral("KEY %1").arg(key));
        }
        // The same record edited on both workstations: the one that comes
        // second is told, and nothing is overwritten unseen.
        {
            TDatabase::TTransaction tx(db);
            QString e;
            // The query object is kept because the number of changed rows is asked of it below.
            QSqlQuery q = db.NewQuery();
            bool ok = tx.Started()
                      && db.Exec(q, QStringLiteral("UPDATE CUSTOMER SET ADDRESS = :A WHERE CODE = 'SHARED'"),
                                 {{QStringLiteral(":A"), QStringLiteral("%1 edit %2").arg(name).arg(round)}}, &e);
            // An UPDATE that meets no row is no error in SQL. Fail() supplies the text and the
            // false result, so a missing record is reported like any other failure.
            if (ok && q.numRowsAffected() != 1) ok = TDatabase::Fail(&e, QStringLiteral("The record is gone."));
            // Holds the changed row for 25 ms before the commit, long enough for the edits of the
            // two workstations to meet.
            ok = ok && (QThread::msleep(25), tx.Commit(&e));
            if (ok) {
                ++edits;
                // Printed only after the commit. The final check on the shared address relies on
                // refused edits never appearing as EDIT.
                Say(QStringLiteral("EDIT %1 edit %2").arg(name).arg(round));
            } else {
                ++reported;
                TMessages::Show(e, TMsgKind::Warning);
                // An extra line after the message, for the log alone: the test prints how many
                // there were but demands no number, since that depends on timing.
                if (db.LastErrorKind() == TDbErrorKind::UpdateConflict) Say(QStringLiteral("CONFLICT"));
            }
        }
    }
    // The test takes both numbers from this line by pattern, so its wording has to match the
    // expression there.
    Say(QStringLiteral("DONE edits=%1 reported=%2").arg(edits).arg(reported));
    db.Disconnect();
    return 0;
}

// Listening on port 0 lets the system pick a free one. The socket closes on return, which leaves
// the port to the server; 0 means that none could be had.
int FreePort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}
}

class TstFbServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order they are declared, and this one has to come first
    // because it makes the tables.
    void twoWorkstationsSaveAtOnce();
    void aStartNeverWaitsForAnotherWorkstationsLock();

private:
    // Runs a helper program to its end, with its input given at once. The environment decides
    // whether it works with the test's server files or as an ordinary client.
    bool Run(const QString& program, const QStringList& args, const QByteArray& input, QString* output,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QProcess* StartClient(const QString& name, const QString& goFile, int lockMs = 0);

    // Members are destroyed in reverse order, so the folders declared before m_server are removed
    // only after the process object is gone.
    QTemporaryDir m_root;   // the server's root: configuration, security database, data
    QTemporaryDir m_locks;
    QProcess m_server;
    int m_port = 0;
    // m_host has Firebird's host/port form. m_data is the folder of the database as the server
    // sees it.
    QString m_host, m_data;
    // Kept here and not in StartClient(), because a workstation's folder has to outlive that call.
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;
};

// True only if the program started, ended within 60 seconds, did not crash and returned 0. After a
// failed start the output is left as it was.
bool TstFbServer::Run(const QString& program, const QStringList& args, const QByteArray& input, QString* output,
                      const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Error text lands in the same output, so a failed check can show it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return false;
    p.write(input);
    // The end of input tells a program such as isql that no more statements will come; without it
    // the program could wait on.
    p.closeWriteChannel();
    const bool done = p.waitForFinished(60000);
    *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TstFbServer::initTestCase()
{
    // A skip here skips every test of the class: a machine without the server passes. If the
    // server is there but its tools are missing, the next check fails instead.
    if (!QFileInfo(kServerBinary).isExecutable())
        QSKIP("firebird3.0-server is not installed (scripts/install-deps.sh installs it)");
    const QString isql = Find(QStringLiteral("isql-fb")), gsec = Find(QStringLiteral("gsec"));
    QVERIFY2(!isql.isEmpty() && !gsec.isEmpty(), "isql-fb and gsec (firebird3.0-utils) are needed");
    const QString serverRoot = ServerRoot();
    QVERIFY2(!serverRoot.isEmpty(), "the engine's files (firebird3.0-server-core) are needed");
    QVERIFY(m_root.isValid() && m_locks.isValid());
    const QDir root(m_root.path());
    // The engine's files as installed, with a configuration of our own.
    for (const QFileInfo& f : QDir(serverRoot).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // These two are written anew below. As links they would lead that writing to the installed
        // configuration.
        if (f.fileName() == QLatin1String("firebird.conf") || f.fileName() == QLatin1String("databases.conf")) continue;
        QVERIFY(QFile::link(f.absoluteFilePath(), root.filePath(f.fileName())));
    }
    m_port = FreePort();
    QVERIFY(m_port > 0);
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    {
        // The block ends before any tool runs, so both files are closed and completely on disk by
        // then.
        QFile conf(root.filePath(QStringLiteral("firebird.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The port also goes into the IPC name, which keeps this server apart from another one on
        // the machine. Server, client and user manager all name Srp, so a user created with that
        // plugin is one that logins can find.
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "ServerMode = Super\nAuthServer = Srp\nAuthClient = Srp\nUserManager = Srp\n"
                                  "WireCrypt = Enabled\nGuardianOption = 0\nIpcName = TOVTEST%1\n")
                       .arg(m_port)
                       .arg(security)
                       .toUtf8());
        QFile aliases(root.filePath(QStringLiteral("databases.conf")));
        QVERIFY(aliases.open(QIODevice::WriteOnly));
        // As Debian's own: the security database is not open to remote attachments.
        aliases.write(QStringLiteral("security.db = %1\n{\n\tRemoteAccess = false\n}\n").arg(security).toUtf8());
    }
    QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
    // Both variables go to the first isql run and to the server. They must agree, or isql would
    // fill a security database that this server never reads.
    serverEnv.insert(QStringLiteral("FIREBIRD"), m_root.path());
    serverEnv.insert(QStringLiteral("FIREBIRD_LOCK"), m_locks.path());
    // The security database with the administrator's password (what the
    // package's set-up does for the system's server).
    QString out;
    // No host is given, so isql works on the file itself, and it does so before the server is up:
    // nobody could log in to the server without this user. isql can end with 0 although a
    // statement failed, so the output is searched as well.
    QVERIFY2(Run(isql, {QStringLiteral("-q")},
                 QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                "COMMIT;\nEXIT;\n")
                     .arg(security, kSysdbaPassword)
                     .toUtf8(),
                 &out, serverEnv)
                 && !out.contains(QLatin1String("failed")),
             qPrintable(out));

    m_server.setProcessEnvironment(serverEnv);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(kServerBinary, {});
    QVERIFY(m_server.waitForStarted(10000));
    bool listening = false;
    // The process runs before it listens. Up to 200 tries of at most about 100 ms each make some
    // 20 seconds, and a server that has ended stops the wait at once.
    for (int i = 0; i < 200 && !listening && m_server.state() == QProcess::Running; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        listening = s.waitForConnected(50);
        if (!listening) QThread::msleep(50);
    }
    QVERIFY2(listening, qPrintable(QString::fromLocal8Bit(m_server.readAll())));
    m_host = QStringLiteral("127.0.0.1/%1").arg(m_port);

    // The administrator's steps of the README: the program's database user,
    // then the database, with the right to make its tables.
    const TDbSecrets s = TDbSecrets::Defaults();
    // Runs without the server's environment, as a client of the server now running.
    QVERIFY2(Run(gsec,
                 {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"), kSysdbaPassword,
                  QStringLiteral("-database"), m_host + QStringLiteral(":security.db"), QStringLiteral("-add"),
                  s.mainUser, QStringLiteral("-pw"), s.mainPassword},
                 QByteArray(), &out),
             qPrintable(out));
    m_data = root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_data));
    // This time through the server and with the password. SYSDBA owns the new database, so the
    // program's user needs the grant before a first start can create its tables.
    QVERIFY2(Run(isql, {QStringLiteral("-q")},
                 QStringLiteral("CREATE DATABASE '%1:%2/TOVERP.FDB' USER 'SYSDBA' PASSWORD '%3' PAGE_SIZE 16384 "
                                "DEFAULT CHARACTER SET UTF8;\nGRANT CREATE TABLE TO USER %4;\nCOMMIT;\nEXIT;\n")
                     .arg(m_host, m_data, kSysdbaPassword, s.mainUser)
                     .toUtf8(),
                 &out)
                 && !out.contains(QLatin1String("failed")),
             qPrintable(out));
}

// Asks the server to end and kills it only after 10 seconds, so that its files are no longer in
// use when the folders go. A server that was never started is not running and is passed over.
void TstFbServer::cleanupTestCase()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

QProcess* TstFbServer::StartClient(const QString& name, const QString& goFile, int lockMs)
{
    // A new folder for each start gives each workstation its own settings, as separate machines
    // would have.
    m_homes.push_back(std::make_unique<QTemporaryDir>());
    const QString home = m_homes.back()->path();
    QFile::copy(QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/TOV_RIX.LNG"), QDir(home).filePath(QStringLiteral("TOV_RIX.LNG")));
    // The parent is only a fallback: the tests hold the pointer in a unique_ptr, and deleting a
    // child takes it out of its parent.
    auto* p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOV_RIX_HOME"), home);
    // Each workstation gets a lock folder by its own name, apart from the others and from the
    // server's.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_locks.path() + QStringLiteral("/") + name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (lockMs > 0) env.insert(QStringLiteral("TOV_TEST_START_LOCK_MS"), QString::number(lockMs));
    p->setProcessEnvironment(env);
    // Errors go straight to the test's own console, while standard output stays readable for the
    // report lines.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // main() reads these by position, so the order is fixed, and the go file comes last because it
    // may be absent.
    QStringList args{QStringLiteral("--client"), name, m_host, m_data};
    if (!goFile.isEmpty()) args << goFile;
    p->start(QCoreApplication::applicationFilePath(), args);
    return p;
}

void TstFbServer::twoWorkstationsSaveAtOnce()
{
    // The first workstation's first start makes the schema on the server.
    std::unique_ptr<QProcess> first(StartClient(QStringLiteral("first"), QString()));
    // Has to be over before the other two start, so that they find the tables made and do not both
    // try to make them.
    QVERIFY(first->waitForFinished(120000));
    const QString firstOut = QString::fromLocal8Bit(first->readAllStandardOutput());
    QVERIFY2(first->exitCode() == 0 && firstOut.contains(QLatin1String("STARTED")), qPrintable(firstOut));

    const TDbSecrets s = TDbSecrets::Defaults();
    TDatabase db(QStringLiteral("ServerCheck"));
    db.SetParams(m_host, m_data + QStringLiteral("/TOVERP.FDB"), s.mainUser, s.mainPassword);
    QString error;
    QVERIFY2(db.Connect(&error), qPrintable(error));
    // Both workstations edit this row, so it is written after the schema exists and before either
    // of them starts.
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) "
                                   "VALUES ('SHARED', 102, 'Shared', 1, 'test')")));
    db.Disconnect();

    const QString go = QDir(m_root.path()).filePath(QStringLiteral("go"));
    std::unique_ptr<QProcess> a(StartClient(QStringLiteral("A"), go));
    std::unique_ptr<QProcess> b(StartClient(QStringLiteral("B"), go));
    // Both reach their login before the saves begin together.
    QString outA, outB;
    QElapsedTimer wait;
    wait.start();
    // Reads from both in turn and keeps what it reads, since the later checks need the whole
    // output. A workstation that ends early breaks the loop, and its output is then shown.
    while (wait.elapsed() < 60000 && !(outA.contains(QLatin1String("STARTED")) && outB.contains(QLatin1String("STARTED")))) {
        a->waitForReadyRead(100);
        b->waitForReadyRead(100);
        outA += QString::fromLocal8Bit(a->readAllStandardOutput());
        outB += QString::fromLocal8Bit(b->readAllStandardOutput());
        if (a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning) break;
    }
    QVERIFY2(outA.contains(QLatin1String("STARTED")) && outB.contains(QLatin1String("STARTED")),
             qPrintable(outA + QLatin1Char('\n') + outB));
    {
        // Opening for writing creates the file. Its presence is the signal, so nothing is written
        // to it.
        QFile f(go);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(a->waitForFinished(120000));
    QVERIFY(b->waitForFinished(120000));
    outA += QString::fromLocal8Bit(a->readAllStandardOutput());
    outB += QString::fromLocal8Bit(b->readAllStandardOutput());
    QVERIFY2(a->exitCode() == 0 && outA.contains(QLatin1String("DONE")), qPrintable(outA));
    QVERIFY2(b->exitCode() == 0 && outB.contains(QLatin1String("DONE")), qPrintable(outB));

    // Every new code and key saved once, none taken twice, none overwritten.
    QVERIFY(db.Connect());
    for (const QString& who : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QString& out = who == QLatin1String("A") ? outA : outB;
        // The search needs a line break in front and would miss a CODE on the very first line,
        // hence the extra one. Exactly kRounds means that saving a new customer may never fail,
        // whatever the other side does.
        QCOMPARE(out.count(QLatin1String("\nCODE ")) + (out.startsWith(QLatin1String("CODE ")) ? 1 : 0), kRounds);
        // A KEY line always follows the CODE or MESSAGE line of its round, so no first-line case
        // is needed.
        QCOMPARE(out.count(QLatin1String("\nKEY ")), kRounds);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER WHERE WRITER = :W AND NAME STARTING WITH :W"),
                           {{QStringLiteral(":W"), who}})
                     .toInt(),
                 kRounds);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOSIT WHERE WRITER = :W AND SUMUP STARTING WITH :W"),
                           {{QStringLiteral(":W"), who}})
                     .toInt(),
                 kRounds);
        // Each edit either saved or was reported; none failed unseen.
        const QRegularExpression done(QStringLiteral("DONE edits=(\\d+) reported=(\\d+)"));
        const QRegularExpressionMatch m = done.match(out);
        QVERIFY(m.hasMatch());
        qInfo("%s: %s, conflicts %d", qPrintable(who), qPrintable(m.captured(0)), int(out.count(QLatin1String("CONFLICT"))));
        // With 12 rounds, 9 saved edits must go with 3 reported ones.
        QCOMPARE(m.captured(1).toInt() + m.captured(2).toInt(), kRounds);
        // All codes and keys were saved, so each message has to come from a refused edit, and each
        // refused edit has to have shown one.
        QCOMPARE(out.count(QLatin1String("\nMESSAGE ")), m.captured(2).toInt());
    }
    // Counts both workstations together: 24 rows would also pass the checks per workstation if a
    // code were shared, but not this one.
    QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT CODE) FROM CUSTOMER WHERE WRITER IN ('A', 'B')")).toInt(),
             2 * kRounds);
    QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT IINDEX) FROM DEPOSIT WHERE WRITER IN ('A', 'B')")).toInt(),
             2 * kRounds);
    // The shared record holds the last edit that was saved, never one that was refused.
    const QString address = TDatabase::Text(db.Scalar(QStringLiteral("SELECT ADDRESS FROM CUSTOMER WHERE CODE = 'SHARED'")));
    // The address reads like "B edit 11", and that edit must stand behind EDIT in one of the
    // outputs.
    QVERIFY2((outA + outB).contains(QStringLiteral("EDIT ") + address), qPrintable(address));
    db.Disconnect();
}

// A start writes the default rows that are missing: when another workstation
// holds such a row in a save it has not finished, the start stops waiting
// after its time and says why, instead of hanging on its please-wait window.
void TstFbServer::aStartNeverWaitsForAnotherWorkstationsLock()
{
    const TDbSecrets s = TDbSecrets::Defaults();
    TDatabase other(QStringLiteral("OtherWorkstation"));
    other.SetParams(m_host, m_data + QStringLiteral("/TOVERP.FDB"), s.mainUser, s.mainPassword);
    QString error;
    QVERIFY2(other.Connect(&error), qPrintable(error));
    // Runs before the transaction and is final by itself, so the next start finds the default row
    // missing and tries to write it.
    QVERIFY(other.Exec(QStringLiteral("DELETE FROM LOCATION WHERE CODE = '0'")));
    QVERIFY(other.StartTransaction());
    // Left uncommitted: the starting program cannot see this row, yet its own insert of the same
    // code runs into it.
    QVERIFY(other.Exec(QStringLiteral("INSERT INTO LOCATION (CODE, NAME, LOCATIONTYPE) VALUES ('0', 'held', 0)")));

    QElapsedTimer clock;
    clock.start();
    // A limit of 2 seconds for the lock, far below the 45 seconds allowed for the whole start.
    std::unique_ptr<QProcess> waiter(StartClient(QStringLiteral("waiter"), QString(), 2000));
    // Only noted here. The other save is rolled back before the first check, so a failure does not
    // leave the row held.
    const bool ended = waiter->waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(waiter->readAllStandardOutput());
    other.Rollback();
    other.Disconnect();
    QVERIFY2(ended, "the start waited for the other workstation's lock");
    QVERIFY2(clock.elapsed() < 45000, qPrintable(out));
    QCOMPARE(waiter->exitCode(), 3);
    // Both signs are needed: REFUSED shows that the start was given up, and "cancelled" that the
    // user was told the reason.
    QVERIFY2(out.contains(QLatin1String("REFUSED")) && out.contains(QLatin1String("cancelled")), qPrintable(out));

    // Once the other save is over, the start goes on and writes the row back.
    std::unique_ptr<QProcess> again(StartClient(QStringLiteral("again"), QString(), 2000));
    // The rollback removed the held row but not the earlier deletion, so this start meets the same
    // missing row with nobody in its way.
    QVERIFY(again->waitForFinished(60000));
    const QString out2 = QString::fromLocal8Bit(again->readAllStandardOutput());
    QVERIFY2(again->exitCode() == 0 && out2.contains(QLatin1String("STARTED")), qPrintable(out2));
}

int main(int argc, char* argv[])
{
    // Has to be decided before Qt Test sees the arguments, since it does not know --client. Four
    // arguments are required; the fifth, the go file, may be missing and then becomes an empty
    // string.
    if (argc >= 5 && std::strcmp(argv[1], "--client") == 0) {
        QApplication app(argc, argv);
        return RunClient(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                         argc >= 6 ? QString::fromLocal8Bit(argv[5]) : QString());
    }
    QApplication app(argc, argv);
    TstFbServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fbserver.moc"
