// The preferences window: its general page, the feature page and its presets,
// the database switch, the program's user on this PC's server, the
// e-document account, and who may change what.
#include "core/DMStart.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/PreferenceData.h"
#include "masterdata/UnitPreference.h"
#include "platform/ETaxClient.h"
#include "support/TestEnv.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QImage>
#include <QUuid>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Most tests set the shared state in My, DM and FDINI, run the window modally and then compare
// three things: the result of exec, the values in memory and what was stored. A result of 1 means
// the window closed through OK, and 2 that it was cancelled.
class TstPreference : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void featurePageStoresMaskPlusOne_data();
    void featurePageStoresMaskPlusOne();
    void firstSetupKeepsTheChoicesOfEveryPage_data();
    void firstSetupKeepsTheChoicesOfEveryPage();
    void enterPressesOk();
    void switchDatabase_data();
    void switchDatabase();
    void onlyTheAdministratorChanges();
    void featurePageSaysWhenTheSettingsDoNotOpen();

    void generalPageValues_data();
    void generalPageValues();
    void applyThenCancelKeepsGeneral();
    void presets_data();
    void presets();
    void rightsOnEachPage_data();
    void rightsOnEachPage();
    void userManagementNeedsLogin();
    void failedSwitchKeepsTheLogin();
    void thisPC_data();
    void thisPC();
    void serverUserStatement_data();
    void serverUserStatement();
    void serverUserOnTheEngine();
    void eDocumentPage();
    void eDocumentJoinAndPages();

private:
    void Sql(const QString& sql, const TParams& params = {})
    {
        QString e;
        QVERIFY2(DM->DBERP.Exec(sql, params, &e), qPrintable(e));
    }
    // Runs the window with its event loop, doing what a user does.
    int Drive(TFormPreference& form, const std::function<void()>& actions)
    {
        // The actions are queued before exec and run inside its event loop. If they leave the
        // window open, for example after a refused OK, Cancel closes it so that exec can return; a
        // refusal therefore shows up as 2.
        QTimer::singleShot(0, &form, [&] {
            actions();
            if (form.isVisible()) QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
        });
        return form.exec();
    }
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_msgs;
};

void TstPreference::init()
{
    TTestEnv::TOptions o;
    o.schema = true;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    m_msgs = std::make_unique<TMessageRecorder>();
    // The real message texts are loaded here, so tests compare against My->msgs instead of fixed
    // wording.
    My->LoadSharedMessages();
    // Tests start as an administrator with full rights; those about refusals take rights away
    // themselves. The values below are set each time because several tests change them.
    My->isAdminUser = true;
    My->curAuthorize.fill(15);
    My->useLanguage = 0;
    My->Deliminater = QStringLiteral(" ");
    My->HomePage.clear();
    DM->ExcelOrCSV = 0;
    My->HostName.clear();
    My->DBPath = m_env->Home().File(QStringLiteral("data"));
    // Stores the folder that is already in use under the entry switchDatabase later reads back, so
    // settings and memory agree at the start.
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), My->DBPath, 0));
}

void TstPreference::cleanup()
{
    // These hooks are static and outlive a test. Some hold references to a test's local variables,
    // so they must be cleared before the next test can call them.
    TMy::SetETaxFactory(nullptr);
    TFormPreference::SetPasswordPrompt(nullptr);
    TFormPreference::SetUrlOpener(nullptr);
    m_msgs.reset();
    m_env.reset();
}

void TstPreference::featurePageStoresMaskPlusOne_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("mask");
    // The stored number is one more than the mask, so even an empty choice is written as 1 and
    // differs from the 0 these tests read as the default.
    QTest::newRow("nothing ticked: the first setup again") << QStringList() << 0;
    // Each box is one bit: these two add up to 8 + 4 = 12, stored as 13. In the next row 2049 is
    // 2048 + 1.
    QTest::newRow("customers and vendors") << QStringList{"ChluseCustomer", "ChkUseVendor"} << 12;
    QTest::newRow("everyone edits") << QStringList{"ChkUseAnyoneEdit", "ChkUseRecept"} << 2049;
}

void TstPreference::featurePageStoresMaskPlusOne()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, mask);
    // The boxes are clicked, which toggles them, so they must all start unticked for the mask to
    // come out as listed.
    My->usesOption = 0;
    TFormPreference form;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetSetfuntion);
        for (const QString& b : boxes) form.findChild<QCheckBox*>(b)->click();
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 1);
    QCOMPARE(My->usesOption, mask);
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 0), mask + 1);
}

void TstPreference::firstSetupKeepsTheChoicesOfEveryPage_data()
{
    QTest::addColumn<QString>("lastPage");   // the page on show when OK is pressed
    QTest::newRow("OK on the feature page") << "TabSheetSetfuntion";
    QTest::newRow("a look at the data path before OK") << "TabSheetDatapath";
    QTest::newRow("a look at the general page before OK") << "TabSheetGeneral";
}

void TstPreference::firstSetupKeepsTheChoicesOfEveryPage()
{
    QFETCH(QString, lastPage);
    // A stored 1 stands for the mask 0, the state in which nothing has been chosen yet.
    FDINI->WriteIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 1);
    My->usesOption = 0;
    const QString database = DM->DBERP.DatabaseName();
    TFormPreference form;
    form.isFirstSetup = true;
    QCOMPARE(Drive(form, [&] {
                 form.SetActivePage(form.TabSheetMore);
                 QTest::mouseClick(form.BtnPresetBasic, Qt::LeftButton);
                 auto* korean = form.findChild<QRadioButton*>("LblGrpLanguage1");
                 // Clicks near the left edge, on the round mark. A Qt radio button ignores clicks
                 // beyond its mark and label, so the middle of a wide button could miss.
                 QTest::mouseClick(korean, Qt::LeftButton, Qt::NoModifier, QPoint(4, korean->height() / 2));
                 // The preset was pressed on another page, yet the feature page must count as
                 // changed; otherwise OK on the last page would lose the choice.
                 QVERIFY(form.IsPageChanged(form.TabSheetSetfuntion));
                 form.PageControl->setCurrentWidget(form.findChild<QWidget*>(lastPage));
                 QTest::mouseClick(form.BtnOk, Qt::LeftButton);
             }),
             1);
    // Adds up to 3844, so the settings must hold 3845.
    const int basic = 4 | 256 | 512 | 1024 | 2048;
    QCOMPARE(My->usesOption, basic);
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 0), basic + 1);
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("useLanguage"), 0), 1);
    // A page only looked at changes nothing: the database in use stays, with no new login.
    QCOMPARE(DM->DBERP.DatabaseName(), database);
    QVERIFY2(m_msgs->texts.isEmpty(), qPrintable(m_msgs->texts.join('\n')));
}

void TstPreference::enterPressesOk()
{
    My->usesOption = 0;
    TFormPreference form;
    QCOMPARE(Drive(form, [&] {
                 form.SetActivePage(form.TabSheetSetfuntion);
                 QTest::mouseClick(form.BtnPresetAll, Qt::LeftButton);
                 // The key goes to the window and not to a button, so this checks that Enter
                 // reaches OK as the default.
                 QTest::keyClick(&form, Qt::Key_Return);
             }),
             1);
    // The bits from 2 to 2048 add up to 4094; bit 1 is missing because the preset leaves that box
    // alone, and it started clear.
    QCOMPARE(My->usesOption, 4094);
}

void TstPreference::switchDatabase_data()
{
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("asFile");
    QTest::newRow("a folder without a database: stays on the old one") << false << false;
    QTest::newRow("a usable database named by its file") << true << true;
}

void TstPreference::switchDatabase()
{
    QFETCH(bool, usable);
    QFETCH(bool, asFile);
    const QString oldPath = My->DBPath;
    const QString newFolder = m_env->Home().File(QStringLiteral("other"));
    QDir().mkpath(newFolder);
    QString error;
    // Only the usable row gets a database; in the other the folder exists but is empty, so opening
    // it has to fail.
    if (usable) QVERIFY2(CreateEmptyDatabase(QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB")), &error), qPrintable(error));

    TFormPreference form;
    int closedWith = -1;
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetDatapath);
        form.EditDirPath->setText(asFile ? QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB")) : newFolder);
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        // Noted while the window runs, because after exec it is closed in either case.
        stayedOpen = form.isVisible();
        if (stayedOpen) QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    closedWith = form.exec();
    if (!usable) {
        QVERIFY(stayedOpen);
        QCOMPARE(closedWith, 2);
        QCOMPARE(m_msgs->texts, QStringList{My->msgs[5]});
        QCOMPARE(My->DBPath, oldPath);
        // After the failed try the connection must be back on the old folder. Only cleaned folder
        // paths are compared, so differences in spelling do not matter.
        QCOMPARE(QDir::cleanPath(QFileInfo(DM->DBERP.DatabaseName()).path()), QDir::cleanPath(oldPath));
        // Trying a folder must not create a database in it as a side effect.
        QVERIFY(!QFile::exists(QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB"))));
    } else {
        QCOMPARE(closedWith, 1);
        QVERIFY2(m_msgs->texts.isEmpty(), qPrintable(m_msgs->texts.join('\n')));
        // In this row the path was typed with the file name at its end, but the folder alone is
        // kept in memory, in the edit field and in the settings.
        QCOMPARE(My->DBPath, newFolder);
        QCOMPARE(form.EditDirPath->text(), newFolder);
        QString host, folder;
        FDINI->ReadTovDataBase(host, folder, QStringLiteral("Main"), 0);
        QCOMPARE(folder, newFolder);
    }
}

void TstPreference::onlyTheAdministratorChanges()
{
    My->isAdminUser = false;
    My->curUserID = QStringLiteral("Kim");
    My->usesOption = 4;
    TFormPreference form;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetSetfuntion);
        form.ChkUseVendor->click();
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        // The refused OK leaves the window open, and this test does not use Drive, so without this
        // click exec would not return.
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QCOMPARE(My->usesOption, 4);
    QCOMPARE(m_msgs->texts, QStringList{QStringLiteral("Kim : ") + My->msgs[7]});
}

void TstPreference::generalPageValues_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("format");
    // Entry 0 of the list means "as typed" and entry 2 is the comma. Entry 0 with nothing typed
    // leaves the space that init put there.
    QTest::newRow("typed delimiter, CSV") << 0 << ";" << ";" << 1;
    QTest::newRow("nothing typed keeps the space") << 0 << "" << " " << 0;
    QTest::newRow("comma, Excel") << 2 << "" << "," << 0;
}

void TstPreference::generalPageValues()
{
    QFETCH(int, choice);
    QFETCH(QString, typed);
    QFETCH(QString, delimiter);
    QFETCH(int, format);
    TFormPreference form;
    const QString logo = m_env->Home().File("logo.png");
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(logo));
    }
    QCOMPARE(Drive(form, [&] {
                 form.SetActivePage(form.TabSheetGeneral);
                 form.EditHomePage->setText("https://example.com/home");
                 form.EditSelDelimiter->setCurrentIndex(choice);
                 // The free input is enabled for the "as typed" entry and disabled for the comma
                 // row.
                 QCOMPARE(form.EditInputDelimeter->isEnabled(), choice == 0);
                 form.EditInputDelimeter->setText(typed);
                 // The buttons' names end in the stored format number, so format 1 clicks
                 // LblGrpSelExcelFormat1, the CSV choice.
                 form.LblGrpSelExcelFormat->findChild<QRadioButton*>(QStringLiteral("LblGrpSelExcelFormat%1").arg(format))->click();
                 form.EditLogoFile->setText(logo);
                 form.EditSignFile->setText("sign.jpg");
                 form.ChkUseAutoUpdate->setChecked(false);
                 QTest::mouseClick(form.BtnOk, Qt::LeftButton);
             }),
             1);
    QCOMPARE(My->Deliminater, delimiter);
    QCOMPARE(DM->ExcelOrCSV, format);
    QCOMPARE(My->HomePage, QString("https://example.com/home"));
    // The defaults passed to these reads differ from the expected values, so an entry that was
    // never written fails the check instead of passing by chance.
    QCOMPARE(FDINI->ReadIniData("Config", "Deliminater", "?"), delimiter);
    QCOMPARE(FDINI->ReadIniInteger("Config", "ExcelOrCSV", -1), format);
    QCOMPARE(FDINI->ReadIniData("OurInfo", "HomePage", ""), QString("https://example.com/home"));
    QCOMPARE(FDINI->ReadIniData("OurInfo", "PrintLogo", ""), logo);
    QCOMPARE(FDINI->ReadIniData("OurInfo", "PrintSign", ""), QString("sign.jpg"));
    QCOMPARE(FDINI->ReadIniBool("Config", "usesAutoUpdate", true), false);

    // Shown again as stored.
    TFormPreference again;
    Drive(again, [&] {
        // The expected entry is worked out from the stored delimiter and not from choice: the
        // second row picked entry 0 but stored a space.
        QCOMPARE(again.EditSelDelimiter->currentIndex(), DelimiterChoice(delimiter));
        QCOMPARE(again.EditLogoFile->text(), logo);
        QVERIFY(!again.ChkUseAutoUpdate->isChecked());
    });
}

void TstPreference::applyThenCancelKeepsGeneral()
{
    TFormPreference form;
    QCOMPARE(Drive(form, [&] {
                 form.SetActivePage(form.TabSheetGeneral);
                 form.EditSelDelimiter->setCurrentIndex(2);
                 QTest::mouseClick(form.BtnApply, Qt::LeftButton);
                 QVERIFY(form.isVisible());
                 // This change comes after Apply and is dropped by Cancel, so the comma already
                 // written by Apply must remain.
                 form.EditSelDelimiter->setCurrentIndex(1);
                 QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
             }),
             2);
    QCOMPARE(FDINI->ReadIniData("Config", "Deliminater", "?"), QString(","));
}

void TstPreference::presets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mask");
    QTest::newRow("All") << "BtnPresetAll" << 4094;
    // 4 + 32 + 64 = 100. With the user's own bit 1 kept, the window must report 101.
    QTest::newRow("receivables") << "BtnPresetDeposit" << (4 | 32 | 64);
    QTest::newRow("own equipment") << "BtnPresetEquipment" << (2 | 16 | 128 | 256 | 512 | 1024);
    QTest::newRow("basic") << "BtnPresetBasic" << (4 | 256 | 512 | 1024 | 2048);
}

void TstPreference::presets()
{
    QFETCH(QString, button);
    QFETCH(int, mask);
    // Starts with bits 8 and 1 set. A preset replaces the feature bits, so 8 disappears unless the
    // preset contains it, while 1 stays.
    My->usesOption = 8 | 1;
    TFormPreference form;
    Drive(form, [&] {
        form.SetActivePage(form.TabSheetSetfuntion);
        form.findChild<QPushButton*>(button)->click();
        // The "anyone may edit" box is the user's own choice: presets keep it.
        QCOMPARE(form.FeatureMask(), mask | 1);
    });
}

void TstPreference::rightsOnEachPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("userMay");
    QTest::newRow("general") << "TabSheetGeneral" << true;
    QTest::newRow("features") << "TabSheetSetfuntion" << false;
    QTest::newRow("data path") << "TabSheetDatapath" << false;
    QTest::newRow("e-documents") << "TabSheetLinkHub" << false;
}

void TstPreference::rightsOnEachPage()
{
    QFETCH(QString, page);
    QFETCH(bool, userMay);
    // Both the role and the stored mask matter here: bit 1, "anyone may edit", is clear in 4, so
    // this user has no right to change the shared settings.
    My->isAdminUser = false;
    My->curUserID = QStringLiteral("Kim");
    My->usesOption = 4;
    // The e-document tab is there only in this language, and one row needs it.
    My->useLanguage = 1;
    Sql("UPDATE CUSTOMER SET NAME = 'Before' WHERE CODE = '0'");
    const QString before = DM->DBERP.DatabaseName();
    TFormPreference form;
    int result = Drive(form, [&] {
        form.SetActivePage(form.findChild<QWidget*>(page));
        // One field of each page is changed in every row, whichever page is on show. That way the
        // general row also proves that a permitted save does not carry the restricted pages'
        // changes along.
        form.ChkUseVendor->setChecked(true);
        form.EditDirPath->setText(m_env->Home().File("elsewhere"));
        form.EditLHCompName->setText("After");
        form.EditSelDelimiter->setCurrentIndex(2);
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    });
    // On the general page OK closes the window with 1. On the others it is refused, the window
    // stays open and Drive cancels it with 2.
    QCOMPARE(result, userMay ? 1 : 2);
    QCOMPARE(m_msgs->texts.contains(QStringLiteral("Kim : ") + My->msgs[TSharedMsg::NoAuthorize]), !userMay);
    QCOMPARE(My->usesOption, 4);
    QCOMPARE(DM->DBERP.DatabaseName(), before);
    QCOMPARE(DM->DBERP.Scalar("SELECT NAME FROM CUSTOMER WHERE CODE = '0'").toString(), QString("Before"));
    // The general page's own change takes effect in its row alone; elsewhere the space from init
    // remains.
    QCOMPARE(My->Deliminater, userMay ? QString(",") : QString(" "));

    // The server-user tool is the administrator's too.
    m_msgs->texts.clear();
    TFormPreference tool;
    Drive(tool, [&] {
        tool.SetActivePage(tool.TabSheetDatapath);
        // A host that means this PC brings up the button. It is visible to this user too, so the
        // right has to be checked when it is pressed.
        tool.EditDBHostName->setText("localhost");
        QVERIFY(tool.BtnRegUserInServer->isVisible());
        tool.BtnRegUserInServerClick();
    });
    QCOMPARE(m_msgs->texts, QStringList{QStringLiteral("Kim : ") + My->msgs[TSharedMsg::NoAuthorize]});

    // The start-up's first setup comes before any login: it works.
    m_msgs->texts.clear();
    // The user is still not an administrator here; isFirstSetup alone lifts the check, and no
    // message may appear.
    TFormPreference first;
    first.isFirstSetup = true;
    QCOMPARE(Drive(first, [&] {
                 first.SetActivePage(first.TabSheetMore);
                 QTest::mouseClick(first.BtnOk, Qt::LeftButton);
             }),
             1);
    QVERIFY(m_msgs->texts.isEmpty());
}

void TstPreference::userManagementNeedsLogin()
{
    for (bool beforeLogin : {true, false}) {
        TFormPreference form;
        // isFirstSetup stands for "no one has logged in yet", so the button must be hidden in the
        // first pass and visible in the second.
        form.isFirstSetup = beforeLogin;
        Drive(form, [&] {
            form.SetActivePage(form.TabSheetSetfuntion);
            QCOMPARE(form.BtnUserManage->isVisible(), !beforeLogin);
        });
    }
    // Taking away this one right hides the button even though isAdminUser is still true.
    My->curAuthorize[4] = 0;
    TFormPreference noRight;
    Drive(noRight, [&] {
        noRight.SetActivePage(noRight.TabSheetSetfuntion);
        QVERIFY(!noRight.BtnUserManage->isVisible());
    });
}

void TstPreference::failedSwitchKeepsTheLogin()
{
    My->curUserID = QStringLiteral("admin");
    // The account and database in use are noted first, because a failed switch has to bring both
    // back.
    const QString user = DM->DBERP.User();
    const QString database = DM->DBERP.DatabaseName();
    const QString newFolder = m_env->Home().File(QStringLiteral("empty"));
    QDir().mkpath(newFolder);
    TFormPreference form;
    QCOMPARE(Drive(form, [&] {
                 form.SetActivePage(form.TabSheetDatapath);
                 // The file name is in lower case here, while the database file is named
                 // TOVERP.FDB elsewhere, so cutting it off must ignore case.
                 form.EditDirPath->setText(QDir(newFolder).filePath(QStringLiteral("toverp.fdb")));
                 QTest::mouseClick(form.BtnOk, Qt::LeftButton);
                 QCOMPARE(form.EditDirPath->text(), newFolder);   // the file name cut off, whatever its case
             }),
             2);
    QCOMPARE(m_msgs->texts, QStringList{My->msgs[TSharedMsg::FailDataOpen]});
    QCOMPARE(DM->DBERP.User(), user);
    // The connection must not be left on the server's administrator account after the failed try.
    QVERIFY(DM->DBERP.User() != My->secrets.adminUser);
    QCOMPARE(QDir::cleanPath(QFileInfo(DM->DBERP.DatabaseName()).path()), QDir::cleanPath(QFileInfo(database).path()));
    QVERIFY(DM->DBERP.Connected());
    QCOMPARE(My->curUserID, QString("admin"));
    // A real query shows that the restored connection can be used, beyond merely reporting itself
    // as connected.
    QCOMPARE(DM->DBERP.Scalar("SELECT COUNT(*) FROM STAFF WHERE CODE = '0'").toInt(), 1);
}

void TstPreference::thisPC_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("offered");
    QTest::newRow("localhost") << "LocalHost" << true;
    QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("own address") << "10.1.2.3" << true;
    QTest::newRow("own name, any case") << "MyPC" << true;
    QTest::newRow("another server") << "server2" << false;
    // An empty host means that the file is opened directly, so there is no server on which to make
    // a user.
    QTest::newRow("a local file") << "" << false;
}

void TstPreference::thisPC()
{
    QFETCH(QString, host);
    QFETCH(bool, offered);
    // The second and third arguments are this PC's own address and name. "MyPC" matches "mypc",
    // since host names are compared without regard to case.
    QCOMPARE(IsThisPC(host, "10.1.2.3", "mypc"), offered);
}

void TstPreference::serverUserStatement_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("statement");
    QTest::newRow("plain") << "TOVUSER" << "pw" << "CREATE USER \"TOVUSER\" PASSWORD 'pw'";
    // Each kind of quote is doubled inside its own kind of quoting: A"B becomes "A""B" and it's
    // becomes 'it''s'. The rest of the password, semicolon and dashes included, stays plain text
    // within the literal.
    QTest::newRow("quotes stay inside the literal") << "A\"B" << "it's'; DROP TABLE STAFF; --"
                                                  << "CREATE USER \"A\"\"B\" PASSWORD 'it''s''; DROP TABLE STAFF; --'";
}

void TstPreference::serverUserStatement()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, statement);
    QCOMPARE(CreateUserStatement(user, password), statement);
}

void TstPreference::serverUserOnTheEngine()
{
    // The real engine answers: either the user is made (and removed again
    // here), or its own refusal is shown, and never the success message.
    TDbSecrets secrets = My->secrets;
    // A random part of 12 hex digits keeps the name from meeting a user that already exists on the
    // server or one left by another run.
    secrets.mainUser = QStringLiteral("TOVTEST_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    // The quote in the password takes the doubling through the real engine as well.
    secrets.mainPassword = QStringLiteral("Pw'x1");
    QString error;
    const bool made = CreateProgramUser(QString(), m_env->MainDatabasePath(), secrets, &error);
    if (made) {
        // Checks and cleans up over its own administrator connection, apart from the one the
        // program uses.
        TDatabase admin(QStringLiteral("TovDropUser"));
        admin.SetParams(QString(), m_env->MainDatabasePath(), secrets.adminUser, secrets.adminPassword);
        QString e;
        QVERIFY2(admin.Connect(&e), qPrintable(e));
        // Run through Exec first, so that a failing query reports its error text; the Scalar call
        // below is given nowhere to put one.
        QVERIFY2(admin.Exec(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :U"),
                            {{":U", secrets.mainUser}}, &e),
                 qPrintable(e));
        QCOMPARE(admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :U"),
                              {{":U", secrets.mainUser}})
                     .toInt(),
                 1);
        // A second time the server refuses with its own message: the user exists.
        QVERIFY(!CreateProgramUser(QString(), m_env->MainDatabasePath(), secrets, &error));
        QVERIFY(!error.isEmpty());
        // A user name cannot be bound as a parameter in DROP USER, so it is joined in. This one
        // consists of letters, digits and an underscore and needs no doubling of quotes.
        QVERIFY2(admin.Exec(QStringLiteral("DROP USER \"") + secrets.mainUser + QStringLiteral("\""), {}, &e), qPrintable(e));
        QCOMPARE(admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :U"),
                              {{":U", secrets.mainUser}})
                     .toInt(),
                 0);
        admin.Disconnect();
    } else {
        QVERIFY(!error.isEmpty());
    }
    // Holds on both paths: whichever refusal the server gave, its text must not repeat the
    // password.
    QVERIFY(!error.contains(secrets.mainPassword));

    // Through the window: a database that does not exist gives the server's message.
    TFormPreference form;
    Drive(form, [&] {
        form.SetActivePage(form.TabSheetDatapath);
        // The loopback address counts as this PC, so the request goes as far as the server instead
        // of stopping at the host check.
        form.EditDBHostName->setText("127.0.0.1");
        form.EditDirPath->setText(m_env->Home().File("nothing-here"));
        form.BtnRegUserInServerClick();
    });
    QCOMPARE(m_msgs->texts.size(), 1);
    // The one message must be a refusal, and it must not show the program user's password.
    QVERIFY(!m_msgs->texts.first().contains(QStringLiteral("was created")));
    QVERIFY(!m_msgs->texts.first().contains(My->secrets.mainPassword));
}

namespace {
// The e-document service as a test plays it.
class TFakeService : public TETaxClient
{
public:
    // Base for the answers below. Note overwrites its kind, code and message, so only its other
    // parts, such as body, come through.
    TETaxAnswer answer;
    // A test may change this between calls to see which addresses the window is willing to open.
    QString url = QStringLiteral("https://service.example/charge");
    QList<TETaxJoinForm> joins;
    // One line per call, a short word and its argument, for example "balance 1234567890", so tests
    // can see what was asked and in what form.
    QStringList asked;
    TETaxAnswer CheckIsMember(const QString& corpNum, const QString&) override { return Note("member " + corpNum); }
    TETaxAnswer GetBalance(const QString& corpNum) override
    {
        TETaxAnswer a = Note("balance " + corpNum);
        a.body.insert("remainPoint", 12345);
        return a;
    }
    TETaxAnswer GetCertificateExpireDate(const QString& corpNum) override
    {
        TETaxAnswer a = Note("cert " + corpNum);
        // A date and time without separators; the page shows its first eight digits as 2030-12-31.
        a.body.insert("certificateExpiration", "20301231000000");
        return a;
    }
    TETaxAnswer GetUnitCost(const QString& corpNum) override { return Note("cost " + corpNum); }
    TETaxAnswer CheckID(const QString& id) override { return Note("id " + id); }
    TETaxAnswer JoinMember(const TETaxJoinForm& form) override
    {
        joins << form;
        return Note("join");
    }
    TETaxAnswer GetAccessURL(const QString& corpNum, const QString& togo) override
    {
        TETaxAnswer a = Note("url " + togo + " " + corpNum);
        a.body.insert("url", url);
        return a;
    }

private:
    // Logs the call and gives back a successful copy, to which the caller adds its own fields. The
    // shared answer itself is not changed.
    TETaxAnswer Note(const QString& what)
    {
        asked << what;
        TETaxAnswer a = answer;
        a.kind = TETaxAnswer::TKind::Answered;
        a.code = 1;
        a.message = QStringLiteral("OK");
        return a;
    }
};
} // namespace

void TstPreference::eDocumentPage()
{
    auto service = std::make_shared<TFakeService>();
    // The factory must hand over a client that its receiver owns and destroys. TShare is such a
    // throwaway client: it passes each call to the shared service, so the log survives for the
    // test to read.
    TMy::SetETaxFactory([service] {
        struct TShare : TETaxClient {
            std::shared_ptr<TFakeService> s;
            TETaxAnswer CheckIsMember(const QString& c, const QString& l) override { return s->CheckIsMember(c, l); }
            TETaxAnswer GetBalance(const QString& c) override { return s->GetBalance(c); }
            TETaxAnswer GetCertificateExpireDate(const QString& c) override { return s->GetCertificateExpireDate(c); }
            TETaxAnswer GetUnitCost(const QString& c) override { return s->GetUnitCost(c); }
            TETaxAnswer CheckID(const QString& i) override { return s->CheckID(i); }
            TETaxAnswer JoinMember(const TETaxJoinForm& f) override { return s->JoinMember(f); }
            TETaxAnswer GetAccessURL(const QString& c, const QString& t) override { return s->GetAccessURL(c, t); }
        };
        auto c = std::make_unique<TShare>();
        c->s = service;
        return std::unique_ptr<TETaxClient>(std::move(c));
    });
    // The tab is there only in Korean.
    for (int language : {0, 1}) {
        My->useLanguage = language;
        TFormPreference form;
        Drive(form, [&] {
            QCOMPARE(form.PageControl->isTabVisible(form.PageControl->indexOf(form.TabSheetLinkHub)), language == 1);
        });
    }
    // The page shows the company's own row, the CUSTOMER with code '0', so this is what its fields
    // must start with.
    Sql("UPDATE CUSTOMER SET NAME = 'Tov Co', BUSINESSNO = '123-45-67890' WHERE CODE = '0'");
    // Starts switched on, so that unticking the box below is a real change.
    My->usesLinkHub = 1;
    My->curUserID = QStringLiteral("admin");
    TFormPreference form;
    form.SetActivePage(form.TabSheetLinkHub);
    QCOMPARE(Drive(form, [&] {
                 QCOMPARE(form.EditLHCompName->text(), QString("Tov Co"));
                 // Points and the certificate were fetched for the number's digits.
                 QVERIFY(service->asked.contains("balance 1234567890"));
                 QCOMPARE(form.PanelCertificateExpireDate->text(), QString("2030-12-31"));
                 form.EditLHCEOName->setText("Hong");
                 form.EditLinkhubID->setText("tovid");
                 form.EditLHContactName->setText("Lee");
                 form.ChkUseLinkHub->setChecked(false);
                 QTest::mouseClick(form.BtnOk, Qt::LeftButton);
             }),
             1);
    // The page stores in two places: company data such as the CEO goes to the CUSTOMER row, while
    // the service account and contact go to the LINKHUB settings.
    QCOMPARE(DM->DBERP.Scalar("SELECT CEO FROM CUSTOMER WHERE CODE = '0'").toString(), QString("Hong"));
    // The row also records who changed it, taken from the current user.
    QCOMPARE(DM->DBERP.Scalar("SELECT WRITER FROM CUSTOMER WHERE CODE = '0'").toString(), QString("admin"));
    QCOMPARE(FDINI->ReadIniData("LINKHUB", "LinkHubID", ""), QString("tovid"));
    QCOMPARE(FDINI->ReadIniData("LINKHUB", "ContactName", ""), QString("Lee"));
    QCOMPARE(FDINI->ReadIniBool("LINKHUB", "UsesLinkHub", true), false);
    QCOMPARE(My->usesLinkHub, quint8(0));
}

void TstPreference::eDocumentJoinAndPages()
{
    auto* service = new TFakeService;
    // Takes ownership of the service; the raw pointer is just a shorthand and stays valid as long
    // as this or the factory's copy lives.
    std::shared_ptr<TFakeService> keep(service);
    TMy::SetETaxFactory([keep] {
        struct TShare : TETaxClient {
            std::shared_ptr<TFakeService> s;
            TETaxAnswer CheckIsMember(const QString& c, const QString& l) override { return s->CheckIsMember(c, l); }
            TETaxAnswer GetBalance(const QString& c) override { return s->GetBalance(c); }
            TETaxAnswer GetCertificateExpireDate(const QString& c) override { return s->GetCertificateExpireDate(c); }
            TETaxAnswer GetUnitCost(const QString& c) override { return s->GetUnitCost(c); }
            TETaxAnswer CheckID(const QString& i) override { return s->CheckID(i); }
            TETaxAnswer JoinMember(const TETaxJoinForm& f) override { return s->JoinMember(f); }
            TETaxAnswer GetAccessURL(const QString& c, const QString& t) override { return s->GetAccessURL(c, t); }
        };
        auto c = std::make_unique<TShare>();
        c->s = keep;
        return std::unique_ptr<TETaxClient>(std::move(c));
    });
    QStringList answers;
    // Stands in for the password dialog and gives the next prepared answer on each call. Returning
    // true means the user confirmed, and an empty text follows once the list runs out.
    TFormPreference::SetPasswordPrompt([&](const QString&, QString& answer) {
        answer = answers.isEmpty() ? QString() : answers.takeFirst();
        return true;
    });
    QStringList opened;
    // The comma expression notes the address and then returns true, as if a browser had opened it.
    TFormPreference::SetUrlOpener([&](const QString& address) { return opened << address, true; });
    My->useLanguage = 1;
    My->usesLinkHub = 0;
    TFormPreference form;
    form.SetActivePage(form.TabSheetLinkHub);
    Drive(form, [&] {
        form.EditCompNo->setText("123-45-67890");
        form.EditLinkhubID->setText("tovid");
        // Not over https: nothing is asked nor sent.
        FDINI->WriteIniData("LINKHUB", "ServiceURL", "http://service.example");
        // Both answers match, so the plain http address is the sole reason for refusal. The two
        // answers left over afterwards show that the password was not even asked for.
        answers = QStringList{"secret12", "secret12"};
        form.BtnHubLinkClick(form.BtnHublink_New);
        QVERIFY(service->joins.isEmpty());
        QCOMPARE(answers.size(), 2);
        FDINI->WriteIniData("LINKHUB", "ServiceURL", "https://service.example");
        // The password is asked for twice; two different entries must send nothing.
        answers = QStringList{"secret12", "other"};
        form.BtnHubLinkClick(form.BtnHublink_New);
        QVERIFY(service->joins.isEmpty());
        answers = QStringList{"secret12", "secret12"};
        form.BtnHubLinkClick(form.BtnHublink_New);
        QCOMPARE(service->joins.size(), 1);
        // The number was typed with dashes, but the service gets its digits alone.
        QCOMPARE(service->joins.first().CorpNum, QString("1234567890"));
        QCOMPARE(service->joins.first().PWD, QString("secret12"));
        QCOMPARE(service->joins.first().LinkID, QString("TOVERP"));

        form.BtnHubLinkClick(form.BtnPartnerURL);
        QCOMPARE(opened, QStringList{"https://service.example/charge"});
        // The service may answer with any address, yet only https ones are opened. This one and
        // the file address after it are fetched and dropped, so the list of opened addresses stays
        // at one.
        service->url = QStringLiteral("http://service.example/cert");
        form.BtnHubLinkClick(form.BtnRegCertificate);
        service->url = QStringLiteral("file:///etc/passwd");
        form.BtnHubLinkClick(form.BtnRegCertificate);
        QCOMPARE(opened.size(), 1);
        // Shows that the certificate button did ask the service, so the refusal came from the
        // address and not from a call that never happened.
        QVERIFY(service->asked.contains("url CERT 1234567890"));
    });
    // The join password is stored nowhere in the settings.
    QVERIFY(FDINI->DBReg.Connect());
    // CONTAINING finds the text anywhere in a field and ignores case, so the password would also
    // be found inside a longer entry.
    const int stored = FDINI->DBReg
                           .Scalar(QStringLiteral("SELECT COUNT(*) FROM INIFILE WHERE IFDATA CONTAINING :PW"),
                                   {{":PW", QStringLiteral("secret12")}})
                           .toInt();
    FDINI->DBReg.Disconnect();
    QCOMPARE(stored, 0);
}

// A settings file that does not open: the switches are neither reported as
// saved nor used, and the window stays open with the user's choice.
void TstPreference::featurePageSaysWhenTheSettingsDoNotOpen()
{
    My->usesOption = 4;
    TFormPreference form;
    TDatabase& reg = FDINI->DBReg;
    // Kept so that the settings database can be pointed back at its own file.
    const QString file = reg.DatabaseName();
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetSetfuntion);
        form.ChkUseVendor->click();
        reg.Disconnect();
        // The folder "missing" does not exist, so the file cannot be opened or created.
        // Disconnecting first makes the save open the database anew with this path.
        reg.SetParams(QString(), m_env->Home().File(QStringLiteral("missing/REG.CFG")), reg.User(), reg.Password());
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        stayedOpen = form.isVisible();
        // The real file is put back before the window closes, since the last check reads from it.
        reg.SetParams(QString(), file, reg.User(), reg.Password());
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QVERIFY(stayedOpen);
    QCOMPARE(My->usesOption, 4);
    QCOMPARE(m_msgs->texts.size(), 1);
    // Only the start is compared, which leaves room for a reason after the fixed text.
    QVERIFY(m_msgs->texts.constFirst().startsWith(My->msgs[TSharedMsg::FailOfSave]));
    // The default 0 comes back, so the real settings file never received a value: a saved mask
    // would read as at least 1.
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 0), 0);
}

QTEST_MAIN(TstPreference)
#include "tst_preference.moc"
