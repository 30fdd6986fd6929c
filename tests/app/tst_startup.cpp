// The program's start: one instance under the shipped name, the preferences
// window when the database does not open and on first setup, and what a
// first setup leaves for the next start.
#include "core/DMStart.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/MasterServices.h"
#include "masterdata/UnitPreference.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "ProgramIdle.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString ProgramBinary()
{
    return QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/Tov_Rix");
}

// Waits (while the event loop runs) until a file appears; false after 20 s.
bool WaitForFile(const QString& path)
{
    for (int i = 0; i < 400 && !QFile::exists(path); ++i) QTest::qWait(50);
    return QFile::exists(path);
}

// The program started from a folder of its own, under the given file name.
// It is ended only once it sits idle in a window: killed in the middle of its
// database work, the embedded engine could leave its shared locks taken.
struct TProgram
{
    QTemporaryDir home;
    QProcess process;
    bool Start(const QString& exeName, const QString& lockFolder)
    {
        const QString exe = QDir(home.path()).filePath(exeName);
        if (!QFile::copy(ProgramBinary(), exe)) return false;
        QFile::setPermissions(exe, QFile::permissions(ProgramBinary()));
        QFile::copy(QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/TOV_RIX.LNG"), home.filePath(QStringLiteral("TOV_RIX.LNG")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOV_RIX_HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), lockFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(exe);
        process.setArguments({});
        process.start();
        return process.waitForStarted(10000);
    }
    void WaitIdle() { WaitUntilIdle(process, 200); }
    ~TProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            WaitIdle();
            process.kill();
            process.waitForFinished(10000);
        }
    }
};
}

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void secondInstanceEndsAtOnce();
    void databaseNotOpenedCancelEnds();
    void damagedDatabaseGivesTheEngineReason();
    void repointedDatabaseAsksOneLogin();
    void firstSetup_data();
    void firstSetup();

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_msgs;
};

void TstStartup::init()
{
    TTestEnv::TOptions o;
    o.mainDatabase = false;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    if (!FDINI) FDINI = new TFDINI;
    // A new installation: no settings store yet.
    FDINI->DBReg.Disconnect();
    QFile::remove(m_env->Home().File(QStringLiteral("REG.CFG")));
    m_msgs = std::make_unique<TMessageRecorder>();
    RegisterMasterServices();
    isStartOK = true;
}

void TstStartup::cleanup()
{
    m_msgs.reset();
    m_env.reset();
    delete FDINI;
    FDINI = nullptr;
}

void TstStartup::secondInstanceEndsAtOnce()
{
    QTemporaryDir lockFolder;
    TProgram first;
    QVERIFY(first.Start(QStringLiteral("Tov_Rix"), lockFolder.path()));
    // The first one holds the guard (and waits in its first-setup window).
    QVERIFY(WaitForFile(lockFolder.filePath(QStringLiteral("Tov_RixExists.lock"))));
    QVERIFY(WaitForFile(first.home.filePath(QStringLiteral("REG.CFG"))));

    TProgram second;
    QVERIFY(second.Start(QStringLiteral("TOV_RIX"), lockFolder.path()));
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY(!QFile::exists(second.home.filePath(QStringLiteral("REG.CFG"))));
    QCOMPARE(first.process.state(), QProcess::Running);
}

void TstStartup::databaseNotOpenedCancelEnds()
{
    // The stored default database lives in a folder that holds none.
    FDINI->SetRegCfgParams();
    QString error;
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), QStringLiteral("/nonexistent/tov"), 0));
    QVERIFY(FDINI->WriteIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 13));

    TModalAnswerer answer(QStringLiteral("FormPreference"));
    QString page, folder;
    bool notOpen = false;
    answer.Add([&](QWidget* w) {
        auto* form = static_cast<TFormPreference*>(w);
        page = form->PageControl->currentWidget()->objectName();
        folder = form->EditDirPath->text();
        notOpen = form->Status_NotDBOpen;
        QTest::mouseClick(form->BtnCancel, Qt::LeftButton);
    });
    DM->DataModuleCreate();
    QVERIFY(!isStartOK);
    QCOMPARE(answer.Shown(), 1);
    QCOMPARE(page, QStringLiteral("TabSheetDatapath"));
    QCOMPARE(folder, QStringLiteral("/nonexistent/tov"));
    QVERIFY(notOpen);
    // The shared message, then which reason it is, then the engine's own words.
    QCOMPARE(m_msgs->texts.size(), 1);
    QVERIFY(m_msgs->texts.first().startsWith(My->msgs[19] + QStringLiteral("\n\n")
                                             + My->SectionText(QStringLiteral("DBOPEN"), QStringLiteral("ReasonMissing"))));
    QVERIFY(m_msgs->texts.first().contains(QStringLiteral("/nonexistent/tov")));
    QVERIFY(isStartFailed);
    // Nothing was made in the folder the user named.
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent/tov/TOVERP.FDB")));
}

void TstStartup::damagedDatabaseGivesTheEngineReason()
{
    // The folder holds a database file that is no database.
    const QString folder = m_env->Home().File(QStringLiteral("damaged"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile f(QDir(folder).filePath(QStringLiteral("TOVERP.FDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    FDINI->SetRegCfgParams();
    QString error;
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), folder, 0));
    QVERIFY(FDINI->WriteIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 13));
    TModalAnswerer answer(QStringLiteral("FormPreference"));
    answer.Add([](QWidget* w) { QTest::mouseClick(static_cast<TFormPreference*>(w)->BtnCancel, Qt::LeftButton); });
    DM->DataModuleCreate();
    QVERIFY(!isStartOK);
    QCOMPARE(m_msgs->texts.size(), 1);
    // Not "the file is not there": the database's own words follow the message.
    QVERIFY(m_msgs->texts.first() != My->msgs[19]);
    QVERIFY(m_msgs->texts.first().startsWith(My->msgs[TSharedMsg::FailFileOpen] + QStringLiteral("\n\n")));
    QVERIFY(m_msgs->texts.first().size() > My->msgs[TSharedMsg::FailFileOpen].size() + 2);
}

void TstStartup::repointedDatabaseAsksOneLogin()
{
    // A usable database with a user who must log in, in another folder.
    const QString good = m_env->Home().File(QStringLiteral("good"));
    QVERIFY(QDir().mkpath(good));
    QString error;
    QVERIFY2(CreateEmptyDatabase(QDir(good).filePath(QStringLiteral("TOVERP.FDB")), &error), qPrintable(error));
    TMy::SQLConnectionSetting(DM->DBERP, QString(), good + QStringLiteral("\\TOVERP.FDB"), My->secrets.mainUser,
                              My->secrets.mainPassword);
    QVERIFY2(DM->OpenMainDatabase(false, &error), qPrintable(error));
    QVERIFY(DM->DBERP.Connect());
    QVERIFY(DM->DBERP.Exec(QStringLiteral("INSERT INTO STAFF (CODE, REGUSER, NAME, PASSWORD, PERMISSION, STATUS) "
                                          "VALUES ('U1', 1, 'Kim', :P, '', 1)"),
                           {{QStringLiteral(":P"), TMyRights::MD5String(QStringLiteral("kim1"))}}));
    DM->DBERP.Disconnect();
    // The stored default database is gone: the start opens the data-path page.
    FDINI->SetRegCfgParams();
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), QStringLiteral("/nonexistent/tov"), 0));
    QVERIFY(FDINI->WriteIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 13));

    TModalAnswerer preferences(QStringLiteral("FormPreference"));
    preferences.Add([&](QWidget* w) {
        auto* form = static_cast<TFormPreference*>(w);
        form->EditDirPath->clear();
        QTest::keyClicks(form->EditDirPath, good);
        QTest::mouseClick(form->BtnOk, Qt::LeftButton);
    });
    TModalAnswerer login(QStringLiteral("FormPassword"));
    login.Add([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("EditName")), QStringLiteral("Kim"));
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("EditPassword")), QStringLiteral("kim1"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    DM->DataModuleCreate();
    QVERIFY(isStartOK);
    QCOMPARE(preferences.Shown(), 1);
    QCOMPARE(My->DBPath, good);
    // The login the switch asked for is the start's login.
    QCOMPARE(login.Shown(), 1);
    QVERIFY(LoginAtStart());
    QCOMPARE(login.Shown(), 1);
    QCOMPARE(My->curUserID, QStringLiteral("Kim"));
    // A later login (switch user) asks again.
    login.Add([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton); });
    QVERIFY(!LoginAtStart());
    QCOMPARE(login.Shown(), 2);
}

void TstStartup::firstSetup_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK: the features take effect and the next start goes on") << true;
    QTest::newRow("Cancel ends the program") << false;
}

void TstStartup::firstSetup()
{
    QFETCH(bool, ok);
    TModalAnswerer answer(QStringLiteral("FormPreference"));
    QString page, note;
    bool userManage = true;
    answer.Add([&](QWidget* w) {
        auto* form = static_cast<TFormPreference*>(w);
        page = form->PageControl->currentWidget()->objectName();
        note = form->LblHelp11->text();
        userManage = form->BtnUserManage->isVisible();
        // Nothing is ticked on a first setup.
        QCOMPARE(form->FeatureMask(), 0);
        form->ChluseCustomer->click();
        form->ChkUseVendor->click();
        form->findChild<QRadioButton*>(QStringLiteral("LblGrpLanguage0"))->click();
        QTest::mouseClick(ok ? form->BtnOk : form->BtnCancel, Qt::LeftButton);
    });
    DM->DataModuleCreate();
    QCOMPARE(answer.Shown(), 1);
    QCOMPARE(page, QStringLiteral("TabSheetSetfuntion"));
    QCOMPARE(note, My->msgs[36]);
    QVERIFY(!userManage);
    QCOMPARE(isStartOK, ok);
    QVERIFY(QFile::exists(m_env->Home().File(QStringLiteral("data/TOVERP.FDB"))));
    if (!ok) return;
    QCOMPARE(My->usesOption, 4 | 8);
    QCOMPARE(My->Lang_Type, QStringLiteral("{$E}"));
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 0), 13);

    // The next start: the same features, no first setup.
    My->usesOption = -1;
    TModalAnswerer again(QStringLiteral("FormPreference"));
    DM->DataModuleCreate();
    QVERIFY(isStartOK);
    QCOMPARE(again.Shown(), 0);
    QCOMPARE(My->usesOption, 4 | 8);
    QCOMPARE(My->useLanguage, 0);

    // The new database holds its administrator alone, with the default
    // password: the program goes straight on.
    TModalAnswerer login(QStringLiteral("FormPassword"));
    QVERIFY(LoginAtStart());
    QCOMPARE(login.Shown(), 0);
    QVERIFY(My->isAdminUser);
    // Once there are users, the login asks.
    QVERIFY(DM->DBERP.Connect());
    QVERIFY(DM->DBERP.Exec(QStringLiteral("INSERT INTO STAFF (CODE, REGUSER, NAME, PASSWORD, PERMISSION, STATUS) "
                                          "VALUES ('U1', 1, 'Kim', :P, '', 1)"),
                           {{QStringLiteral(":P"), TMyRights::MD5String(QStringLiteral("kim1"))}}));
    login.Add([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("EditName")), QStringLiteral("Kim"));
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("EditPassword")), QStringLiteral("kim1"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    QVERIFY(LoginAtStart());
    QCOMPARE(login.Shown(), 1);
    QCOMPARE(My->curUserID, QStringLiteral("Kim"));
    QVERIFY(!My->isAdminUser);
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
