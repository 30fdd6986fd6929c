// The main window's tools menu, update check, online help, about box, menu
// font and closing backup. The update server is a small HTTP server on
// 127.0.0.1 that this test runs itself.
#include "core/forms/UnitAbout.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/ToolPrograms.h"
#include "platform/UpdateCheck.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "work/UnitMain.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

namespace {
// Answers GET requests from a table of paths; any other path is 404.
class TFakeServer : public QObject
{
public:
    // The lambdas for a socket use that socket as their context, so they go away together with it.
    TFakeServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // No port is given, so the system picks a free one. Address() is therefore meaningful only
    // after this call.
    bool Listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Filled by the tests with path and content, and may be changed while the server runs.
    std::map<QByteArray, QByteArray> files;
    // Paths in the order they were asked for, including those answered with 404. Tests use it to
    // prove what was not fetched.
    QList<QByteArray> asked;

private:
    void Serve(QTcpSocket* s)
    {
        // A request may arrive in pieces, so the bytes are gathered for each socket until the
        // request is complete.
        QByteArray& in = m_pending[s];
        in += s->readAll();
        // An empty line ends the headers. A GET has no body, so nothing more needs to be awaited.
        if (!in.contains("\r\n\r\n")) return;
        // The first line reads like "GET /update/tov_rix.INF HTTP/1.1", and its second word is the
        // path. The path is its own copy, because the next line destroys the buffer that "in"
        // refers to.
        const QByteArray path = in.left(in.indexOf("\r\n")).split(' ').value(1);
        m_pending.erase(s);
        asked << path;
        const auto f = files.find(path);
        const QByteArray body = f == files.end() ? QByteArray("not here") : f->second;
        const QByteArray status = f == files.end() ? "404 Not Found" : "200 OK";
        // The length and "Connection: close" tell the client where the answer ends and that the
        // connection serves one request.
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Qt sends the bytes still waiting before it closes. The disconnected signal then deletes
        // the socket.
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_pending;
};

// The checksum as hex text, the form in which it stands in the control file.
QByteArray Sha(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// One recorded call of the program starter, kept so that a test can check what would have been
// run, with which arguments and in which folder.
struct TStarted
{
    QString program;
    QStringList arguments;
    QString folder;
};
}

// Runs the real main window with its surroundings replaced: the finder and starter for outside
// programs are fakes, messages are recorded, and updates come from TFakeServer. No outside program
// is started. A test first sets the installed programs, settings and answers, and then calls
// NewForm, since the window reads some of them while it starts.
class TstMainTools : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_messages;
    std::unique_ptr<TFormMain> m_form;
    QStringList m_installed;   // program names this machine "has"
    QList<TStarted> m_started;
    // Set to false by a test that wants the start of a program to fail.
    bool m_startWorks = true;

    TFormMain& Form() { return *m_form; }

    // Calling this again after dropping the window acts as a new program start. The global
    // FormMain is set before the window is shown.
    void NewForm()
    {
        m_form = std::make_unique<TFormMain>();
        FormMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Looks up the window's text by key, so the tests do not repeat the wording and hold for
    // whichever language is loaded.
    QString Text(const char* key) { return My->SectionText(QStringLiteral("FormMainTools"), QString::fromLatin1(key)); }

private slots:
    void initTestCase()
    {
        // The version that the caption, the about box and the update check start from. It has
        // three parts, while the window shows four: 1.2.3.0.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        TUpdateCheck::SetTimeoutMs(5000);
    }

    void init()
    {
        m_installed.clear();
        m_started.clear();
        m_startWorks = true;
        // Stands in for the search on this machine. An empty path means that the program is not
        // installed.
        TToolPrograms::SetFinder([this](const QString& name) {
            return m_installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        });
        // Notes the call and starts nothing, so the tests behave alike on machines with and
        // without these programs.
        TToolPrograms::SetStarter([this](const QString& program, const QStringList& args, const QString& folder) {
            m_started << TStarted{program, args, folder};
            return m_startWorks;
        });
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        My->InitVarAsLanguage(0);
        My->LoadSharedMessages();
        My->curAuthorize.fill(15);
        My->curAuthorize[7] = 0;   // no backup when the window closes, unless a test asks
        My->curUserID = QStringLiteral("tester");
        // Created before the window, so that messages told during its start are recorded too.
        m_messages = std::make_unique<TMessageRecorder>();
    }

    void cleanup()
    {
        // The window goes first. Closing it may tell a message or use the settings, so the
        // recorder and the environment must still exist.
        if (m_form) {
            m_form->close();
            m_form.reset();
        }
        FormMain = nullptr;
        m_messages.reset();
        m_env.reset();
        // Both functions hold a pointer to this test object, so they are taken out again when the
        // case ends.
        TToolPrograms::SetFinder(nullptr);
        TToolPrograms::SetStarter(nullptr);
    }

    // ---- tools menu

    void toolsShowOnlyWhatIsInstalled_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("calc");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("charMap");
        QTest::newRow("nothing installed") << QStringList{} << false << false << false;
        // xdg-open alone is not enough for the file browser entry, because it only passes the
        // folder on to a browser that must itself be installed.
        QTest::newRow("xdg-open without a file browser")
            << QStringList{"xdg-open", "xcalc"} << true << false << false;
        QTest::newRow("all three") << QStringList{"kcalc", "thunar", "gnome-characters"} << true << true << true;
    }
    void toolsShowOnlyWhatIsInstalled()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, calc);
        QFETCH(bool, browser);
        QFETCH(bool, charMap);
        m_installed = installed;
        // Created after the list is set, since the window decides at its start which entries to
        // show.
        NewForm();
        QCOMPARE(Form().MenuCalc->isVisible(), calc);
        QCOMPARE(Form().MenuWindowExp->isVisible(), browser);
        QCOMPARE(Form().MenuCharectorMap->isVisible(), charMap);
    }

    void toolsStartTheFirstInstalledWithArguments_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("folderArgument");
        // The installed names are listed against the expected order on purpose: galculator wins
        // over xcalc because of the program's own ranking, not its place in this list.
        QTest::newRow("calculator, first of the list")
            << QStringList{"xcalc", "galculator"} << "MenuCalc" << "galculator" << false;
        QTest::newRow("file browser through the desktop's default")
            << QStringList{"xdg-open", "pcmanfm", "dolphin"} << "MenuWindowExp" << "xdg-open" << true;
        // Without xdg-open the browser is called directly, and dolphin ranks before pcmanfm.
        QTest::newRow("file browser itself without xdg-open")
            << QStringList{"pcmanfm", "dolphin"} << "MenuWindowExp" << "dolphin" << true;
        QTest::newRow("character map") << QStringList{"kcharselect", "gucharmap"} << "MenuCharectorMap"
                                       << "gucharmap" << false;
    }
    void toolsStartTheFirstInstalledWithArguments()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, item);
        QFETCH(QString, program);
        QFETCH(bool, folderArgument);
        m_installed = installed;
        NewForm();
        // The data rows name the menu entry, so it is found by its object name.
        auto* action = Form().findChild<QAction*>(item);
        QVERIFY(action && action->isVisible());
        action->trigger();
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_started[0].program, QStringLiteral("/usr/bin/") + program);
        // The file browser is opened on the current folder. The other tools get no arguments.
        const QStringList args = folderArgument ? QStringList{QDir::toNativeSeparators(My->currentDir)} : QStringList{};
        QCOMPARE(m_started[0].arguments, args);
        QVERIFY(m_messages->texts.isEmpty());
    }

    void aToolThatDoesNotStartIsTold()
    {
        m_installed = {"xcalc"};
        m_startWorks = false;
        NewForm();
        Form().MenuCalc->trigger();
        QCOMPARE(m_messages->texts.size(), 1);
        // The message names the menu entry without the "&" that marks its shortcut letter.
        QCOMPARE(m_messages->texts[0], Text("ToolNotStarted").arg(Form().MenuCalc->text().remove('&')));
    }

    // ---- update check

    void updateCheck_data()
    {
        QTest::addColumn<QString>("version");     // in the control file ("" = no address set)
        QTest::addColumn<bool>("goodSum");
        QTest::addColumn<QList<int>>("answers");  // to the questions, in order
        QTest::addColumn<QStringList>("told");    // message keys told, in order
        QTest::addColumn<bool>("downloaded");     // the checked update is kept
        QTest::addColumn<bool>("started");
        const int yes = QMessageBox::Yes, no = QMessageBox::No;
        // The rows follow the check step by step: address, version, question about the download,
        // checksum, question about running it. Each row stops one step later or fails at one of
        // them.
        QTest::newRow("no address") << "" << true << QList<int>{} << QStringList{"NoUpdateAddress"} << false << false;
        QTest::newRow("same version") << "1.2.3.0" << true << QList<int>{} << QStringList{"LatestVersion"} << false
                                      << false;
        QTest::newRow("older version") << "1.2.2.9" << true << QList<int>{} << QStringList{"LatestVersion"} << false
                                       << false;
        // 1.10.0 is newer than 1.2.3 because 10 is greater than 2. Compared as text it would be
        // older.
        QTest::newRow("newer, user says no to the download")
            << "1.10.0" << true << QList<int>{no} << QStringList{"NewVersion"} << false << false;
        QTest::newRow("newer, checked, user says no to running it")
            << "1.10.0" << true << QList<int>{yes, no} << QStringList{"NewVersion", "RunUpdate"} << true << false;
        QTest::newRow("newer, checked and run") << "1.10.0" << true << QList<int>{yes, yes}
                                                << QStringList{"NewVersion", "RunUpdate"} << true << true;
        // One answer is enough here: the file is fetched but fails the check, so the question
        // about running it must not appear.
        QTest::newRow("newer with a wrong checksum")
            << "1.10.0" << false << QList<int>{yes} << QStringList{"NewVersion", "UpdateBadChecksum"} << false
            << false;
    }
    void updateCheck()
    {
        QFETCH(QString, version);
        QFETCH(bool, goodSum);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, told);
        QFETCH(bool, downloaded);
        QFETCH(bool, started);
        TFakeServer server;
        QVERIFY(server.Listen());
        const QByteArray update = "#!/bin/sh\necho the new Tov_Rix\n";
        // The wrong sum is a well-formed one made from other content, so the mismatch is tested
        // and not the parsing.
        const QByteArray sum = goodSum ? Sha(update) : Sha("something else");
        server.files["/update/tov_rix.INF"] =
            "[Update]\r\nVersion=" + version.toUtf8() + "\r\nFile=Tov_Rix-setup.sh\r\nSHA256=" + sum + "\r\n";
        server.files["/update/Tov_Rix-setup.sh"] = update;
        if (!version.isEmpty()) FDINI->WriteIniData("Config", "UpdateServer", server.Address() + "/");
        // Turns off the check at program start. Without this the window would ask on its own, and
        // the messages and requests counted below would be mixed.
        FDINI->WriteIniBool("Config", "usesAutoUpdate", false);
        NewForm();
        // Without an address the menu is disabled. The click handler is then called directly to
        // show that it still answers with a message.
        QCOMPARE(Form().SubmenuUpdate->isEnabled(), !version.isEmpty());
        // Queued before the click, because the questions come up while the handler runs.
        for (int a : answers) m_messages->Answer(a);
        Form().SubmenuUpdateClick(true);

        QCOMPARE(m_messages->texts.size(), told.size());
        for (int i = 0; i < told.size(); ++i) {
            const QString key = Text(told[i].toLatin1().constData());
            // The texts contain placeholders that are filled in when told, so only the part before
            // the first "%" is compared. Without a placeholder indexOf gives -1, and left then
            // returns the whole text.
            const QString prefix = key.left(key.indexOf('%'));
            QVERIFY2(m_messages->texts[i].startsWith(prefix), qPrintable(m_messages->texts[i]));
        }
        const QString file = QDir(Form().UpdateFolder()).filePath("Tov_Rix-setup.sh");
        QCOMPARE(QFileInfo::exists(file), downloaded);
        // The .part file must not be left behind, whether the download was refused, failed the
        // check or went through.
        QVERIFY(!QFileInfo::exists(file + ".part"));
        if (downloaded) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The bytes kept on disk are the same as those served.
            QCOMPARE(f.readAll(), update);
        }
        QCOMPARE(m_started.size(), started ? 1 : 0);
        if (started) {
            QCOMPARE(m_started[0].program, file);
            QCOMPARE(m_started[0].arguments, QStringList{});
            QCOMPARE(m_started[0].folder, My->currentDir);
            QVERIFY(!Form().isVisible());   // the program closes for its update
        }
        const bool askedForFile = server.asked.contains("/update/Tov_Rix-setup.sh");
        // The update itself may be fetched only after a Yes to the first question. With no
        // answers, value(0) is 0, which is not Yes.
        QCOMPARE(askedForFile, answers.value(0) == QMessageBox::Yes);
    }

    // Each control file has one thing wrong and is otherwise complete, so it is that fault which
    // stops the update. The last row offers a local file in place of one on the server.
    void unreadableControlFilesDownloadNothing_data()
    {
        QTest::addColumn<QByteArray>("control");   // "" = no control file on the server
        QTest::addColumn<QString>("told");
        QTest::newRow("no control file") << QByteArray() << "UpdateUnreachable";
        QTest::newRow("no checksum") << QByteArray("Version=9.0\nFile=a.sh\n") << "UpdateBadControl";
        QTest::newRow("not a version") << QByteArray("Version=new\nFile=a.sh\nSHA256=" + Sha("x") + "\n")
                                       << "UpdateBadControl";
        QTest::newRow("file elsewhere than the web")
            << QByteArray("Version=9.0\nFile=file:///etc/passwd\nSHA256=" + Sha("x") + "\n") << "UpdateBadControl";
    }
    void unreadableControlFilesDownloadNothing()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, told);
        TFakeServer server;
        QVERIFY(server.Listen());
        if (!control.isEmpty()) server.files["/update/tov_rix.INF"] = control;
        // Written without the closing slash that updateCheck uses. The same path is expected for
        // both forms.
        FDINI->WriteIniData("Config", "UpdateServer", server.Address());
        FDINI->WriteIniBool("Config", "usesAutoUpdate", false);
        NewForm();
        Form().SubmenuUpdateClick(true);
        QCOMPARE(m_messages->texts.size(), 1);
        const QString key = Text(told.toLatin1().constData());
        QVERIFY2(m_messages->texts[0].startsWith(key.left(key.indexOf('%'))), qPrintable(m_messages->texts[0]));
        QCOMPARE(server.asked, QList<QByteArray>{"/update/tov_rix.INF"});   // nothing else fetched
        // Nothing was to be kept, so not even the folder for updates may have been created.
        QVERIFY(!QFileInfo::exists(Form().UpdateFolder()));
    }

    void versionsCompareByNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("missing parts are 0") << "1.2" << "1.2.0.0" << 0;
        QTest::newRow("numbers, not text") << "1.10.0" << "1.9.9" << 1;
        QTest::newRow("older") << "1.0.0.1" << "1.0.1" << -1;
        // Text without numbers ranks below a real version, so a misread entry cannot pass as
        // something newer.
        QTest::newRow("no version is older") << "beta" << "0.0.1" << -1;
    }
    void versionsCompareByNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int c = TUpdateCheck::CompareVersions(a, b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before comparing.
        QCOMPARE(c < 0 ? -1 : c > 0 ? 1 : 0, order);
    }

    // At start only a newer version speaks; the same version says nothing.
    void theStartCheckIsQuietWithoutNews()
    {
        TFakeServer server;
        QVERIFY(server.Listen());
        server.files["/update/tov_rix.INF"] = "Version=1.2.3\nFile=a.sh\nSHA256=" + Sha("a") + "\n";
        FDINI->WriteIniData("Config", "UpdateServer", server.Address());
        NewForm();
        // The check runs after the window is up, so the request is awaited and not expected at
        // once.
        QTRY_COMPARE(server.asked.size(), 1);
        // The server has noted the request, but its answer still has to be read. This leaves time
        // for a wrong message to appear.
        QTest::qWait(50);
        QVERIFY(m_messages->texts.isEmpty());

        // The check belongs to the start, so a second one needs a new window. The request list is
        // emptied to count from zero again.
        m_form->close();
        m_form.reset();
        server.asked.clear();
        server.files["/update/tov_rix.INF"] = "Version=2.0\nFile=a.sh\nSHA256=" + Sha("a") + "\n";
        NewForm();
        QTRY_COMPARE(m_messages->texts.size(), 1);   // the question, answered No
        QVERIFY(m_messages->texts[0].contains("2.0"));
        // The recorder's standing answer is No, so the newer version is announced but nothing is
        // run.
        QVERIFY(m_started.isEmpty());

        m_form->close();
        m_form.reset();
        server.asked.clear();
        FDINI->WriteIniBool("Config", "usesAutoUpdate", false);
        NewForm();
        // Nothing is expected to happen, so there is no event to wait for and a fixed time has to
        // do.
        QTest::qWait(100);
        QVERIFY(server.asked.isEmpty());
    }

    // ---- help, about, caption and font

    void helpWithoutAnAddressSaysSo()
    {
        NewForm();
        // Unlike the update entry, help stays enabled without an address and explains itself when
        // chosen.
        QVERIFY(Form().MenuOnlineHelp->isEnabled());
        Form().MenuOnlineHelp->trigger();
        QCOMPARE(m_messages->texts, QStringList{Text("NoHelpAddress")});
    }

    void captionAndAboutBoxShowTheBuiltVersion()
    {
        NewForm();
        QVERIFY2(Form().windowTitle().endsWith(" ver 1.2.3.0"), qPrintable(Form().windowTitle()));
        // Has to exist before the entry is triggered, since the about box keeps trigger() from
        // returning until it is closed.
        TModalAnswerer about(QStringLiteral("FormAbout"));
        QString shown;
        about.Add([&shown](QWidget* w) {
            if (auto* l = w->findChild<QLabel*>("LblVersion")) shown = l->text();
            static_cast<QDialog*>(w)->reject();
        });
        Form().about1->trigger();
        QCOMPARE(about.Shown(), 1);
        QVERIFY2(shown.endsWith(" ver 1.2.3.0"), qPrintable(shown));
    }

    void menusTakeTheStoredFont()
    {
        // Starts from the current font and changes size and slant, two properties that are easy to
        // tell from the default.
        QFont stored = QApplication::font();
        stored.setPointSize(17);
        stored.setItalic(true);
        FDINI->SaveFont("MYFONT", stored);
        NewForm();
        for (QMenu* m : {Form().MenuTovRix, Form().MenuConfig}) {
            QCOMPARE(m->font().pointSize(), 17);
            QVERIFY(m->font().italic());
        }
    }

    void changePasswordOpensItsDialogUnderTheMenuCaption()
    {
        NewForm();
        TModalAnswerer dialog(QStringLiteral("FormChangePW"));
        QString title;
        dialog.Add([&title](QWidget* w) {
            title = w->windowTitle();
            // Leaves the dialog without a change. The main window must remain open afterwards.
            static_cast<QDialog*>(w)->reject();
        });
        Form().MenuChangePW->trigger();
        QCOMPARE(dialog.Shown(), 1);
        QCOMPARE(title, Form().MenuChangePW->text());
        QVERIFY(Form().isVisible());
    }

    // ---- backup when the window closes

    void closingWritesTheDaysBackup()
    {
        // Gives back the right that init takes away, so closing the window writes a backup here.
        My->curAuthorize[7] = 1;
        const QString folder = m_env->Home().File("Backup/atclose");
        FDINI->WriteIniData("Config", "BackupDir", folder);
        NewForm();
        Form().MenuClose->trigger();
        QVERIFY(!Form().isVisible());
        // The file is named after the day, in the form yyMMdd. It uses the real date, as no clock
        // is replaced in these tests.
        const QString file = QDir(folder).filePath("Tov_Rix." + QDate::currentDate().toString("yyMMdd"));
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    }

    void aFailedClosingBackupIsTold()
    {
        My->curAuthorize[7] = 1;
        FDINI->WriteIniData("Config", "BackupDir", m_env->Home().File("Backup/failing"));
        // Points the database path at a place in the test folder where no database was set up, so
        // the backup has nothing to copy.
        My->DBPath = m_env->Home().File("elsewhere");
        NewForm();
        Form().ToolBtnClose->click();
        // A failed backup is told but does not keep the user from closing the program.
        QVERIFY(!Form().isVisible());
        QCOMPARE(m_messages->texts.size(), 1);
        // Compares the beginning only, which leaves room for details after the shared text.
        QVERIFY(m_messages->texts[0].startsWith(My->msgs[TSharedMsg::BackupFail]));
    }
};

QTEST_MAIN(TstMainTools)
#include "tst_maintools.moc"
