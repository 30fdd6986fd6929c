// The preferences window's feature page and its database switch.
#include "core/DMStart.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/UnitPreference.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TstPreference : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void featurePageStoresMaskPlusOne_data();
    void featurePageStoresMaskPlusOne();
    void switchDatabase_data();
    void switchDatabase();
    void onlyTheAdministratorChanges();
    void featurePageSaysWhenTheSettingsDoNotOpen();

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_msgs;
};

void TstPreference::init()
{
    m_env = std::make_unique<TTestEnv>();
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    m_msgs = std::make_unique<TMessageRecorder>();
    My->LoadSharedMessages();
    My->isAdminUser = true;
    My->HostName.clear();
    My->DBPath = m_env->Home().File(QStringLiteral("data"));
    QVERIFY(FDINI->UpdateTovDataBase(QStringLiteral("Main"), QString(), My->DBPath, 0));
}

void TstPreference::cleanup()
{
    m_msgs.reset();
    m_env.reset();
}

void TstPreference::featurePageStoresMaskPlusOne_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("mask");
    QTest::newRow("nothing ticked: the first setup again") << QStringList() << 0;
    QTest::newRow("customers and vendors") << QStringList{"ChluseCustomer", "ChkUseVendor"} << 12;
    QTest::newRow("everyone edits") << QStringList{"ChkUseAnyoneEdit", "ChkUseRecept"} << 2049;
}

void TstPreference::featurePageStoresMaskPlusOne()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, mask);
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
    if (usable) QVERIFY2(CreateEmptyDatabase(QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB")), &error), qPrintable(error));

    TFormPreference form;
    int closedWith = -1;
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetDatapath);
        form.EditDirPath->setText(asFile ? QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB")) : newFolder);
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        stayedOpen = form.isVisible();
        if (stayedOpen) QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    closedWith = form.exec();
    if (!usable) {
        QVERIFY(stayedOpen);
        QCOMPARE(closedWith, 2);
        QCOMPARE(m_msgs->texts, QStringList{My->msgs[5]});
        QCOMPARE(My->DBPath, oldPath);
        QCOMPARE(QDir::cleanPath(QFileInfo(DM->DBERP.DatabaseName()).path()), QDir::cleanPath(oldPath));
        QVERIFY(!QFile::exists(QDir(newFolder).filePath(QStringLiteral("TOVERP.FDB"))));
    } else {
        QCOMPARE(closedWith, 1);
        QVERIFY2(m_msgs->texts.isEmpty(), qPrintable(m_msgs->texts.join('\n')));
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
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QCOMPARE(My->usesOption, 4);
    QCOMPARE(m_msgs->texts, QStringList{QStringLiteral("Kim : ") + My->msgs[7]});
}

// A settings file that does not open: the switches are neither reported as
// saved nor used, and the window stays open with the user's choice.
void TstPreference::featurePageSaysWhenTheSettingsDoNotOpen()
{
    My->usesOption = 4;
    TFormPreference form;
    TDatabase& reg = FDINI->DBReg;
    const QString file = reg.DatabaseName();
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
        form.SetActivePage(form.TabSheetSetfuntion);
        form.ChkUseVendor->click();
        reg.Disconnect();
        reg.SetParams(QString(), m_env->Home().File(QStringLiteral("missing/REG.CFG")), reg.User(), reg.Password());
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        stayedOpen = form.isVisible();
        reg.SetParams(QString(), file, reg.User(), reg.Password());
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QVERIFY(stayedOpen);
    QCOMPARE(My->usesOption, 4);
    QCOMPARE(m_msgs->texts.size(), 1);
    QVERIFY(m_msgs->texts.constFirst().startsWith(My->msgs[TSharedMsg::FailOfSave]));
    QCOMPARE(FDINI->ReadIniInteger(QStringLiteral("Config"), QStringLiteral("usesOption"), 0), 0);
}

QTEST_MAIN(TstPreference)
#include "tst_preference.moc"
