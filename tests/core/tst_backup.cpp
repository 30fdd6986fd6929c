/*
 * Runs the program's backup, restore, closing backup and optimization against a Firebird database
 * that init builds anew for each case. The cases call My directly or trigger the menu actions on
 * DM, with a prompt handler answering the file dialogs and a recorder collecting the messages
 * shown. A backup leaves the program's connection closed, so a case that queries the database
 * afterwards goes through Reconnect first. Failures are provoked with wrong paths, a junk file, a
 * dropped table or a shell script in place of gbak, and the cases then look at both the error text
 * and the files left behind.
 */
#include "core/db/KeptTables.h"
#include "core/db/ParallelRead.h"
#include "core/MyCode.h"
#include "core/Prompts.h"
#include "core/MyData.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "FirebirdLocks.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {
// The clock is fixed to this day, so file names can be spelled out in the cases: it gives the
// extension 200709 and, for a restore, TOVERP_200709.FDB.
const QDate Today(2020, 7, 9);

// Rows of a table as text, in key order, for comparing two databases.
QStringList Rows(TDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q = db.NewQuery();
    // A failed query comes back as one row starting with "error: ", so a compare with expected
    // rows prints the database's message instead of looking like an empty table.
    if (!db.Exec(q, sql)) return {QStringLiteral("error: ") + db.LastError()};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << TDatabase::Text(q.value(i));
        // Cells are joined in column order, so code C1 and name kept give a row starting
        // "C1|kept|". A bar inside a cell is not escaped.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The row with code '0' is left out, so results hold the customers a case adds itself; the order
// by code lets two databases be compared row by row.
const char* CustomerRows = "SELECT CODE, NAME, STATUS, MEMO FROM CUSTOMER WHERE CODE <> '0' ORDER BY CODE";

// A stand-in for gbak that tells what it was given, and fails when told to.
QString WriteFakeGbak(const QString& folder, bool fail)
{
    // The file must be called gbak, because the cases hand its folder to the program through
    // Config/FBToolsDir and the program looks for the tool by that name.
    const QString path = QDir(folder).filePath(QStringLiteral("gbak"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The script finds its own folder from $0 and writes one argument per line to args.txt and the
    // login variables to env.txt. Both files are written before the script succeeds or fails, so
    // either variant leaves them for Lines to read.
    f.write("#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "printf '%s\\n' \"$@\" > \"$d/args.txt\"\n"
            "printf '%s\\n%s\\n' \"$ISC_USER\" \"$ISC_PASSWORD\" > \"$d/env.txt\"\n");
    // The failing variant speaks on stderr and ends with 1. The other loops over its arguments
    // until the last one is left in $last and creates that file, as a real backup would create its
    // output.
    if (fail) f.write("echo 'gbak: ERROR:the tool refused' >&2\nexit 1\n");
    else f.write("for last; do :; done\necho backup > \"$last\"\nexit 0\n");
    f.close();
    // Without the execute right the script could not be started as a program. It is closed before
    // this, so its text is fully written by the time it runs.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A file that cannot be opened gives an empty list, so a script that never ran shows up as a
// failed compare. Empty lines are dropped, which removes the one after the last newline but would
// also hide an empty argument.
QStringList Lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}

// A slot ending in _data supplies the rows for the slot of the same name. init and cleanup run
// around each row, not just around each case, so a row that breaks a path or a setting starts from
// a new environment.
class TstBackup : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup; the cases use DM, My and FDINI only between the two.
    std::unique_ptr<TTestEnv> m_env;
    // Stored as Config/BackupDir by init. BackupPath builds on it, and the menu's folder dialog is
    // expected to start there.
    QString m_backupDir;

    TDatabase& Db() { return DM->DBERP; }
    // Leaves an open connection as it is and opens a closed one, so callers need not know in which
    // state a backup or a menu action left it.
    bool Reconnect() { return Db().Connected() || Db().Connect(); }
    // MEMO is bound as UTF-8 bytes of a Korean text, so row compares cover non-ASCII content too.
    // A failing QVERIFY2 returns only from this helper: the case is marked as failed, but its next
    // lines still run.
    void AddCustomer(const QString& code, const QString& name)
    {
        QVERIFY2(Db().Exec("INSERT INTO CUSTOMER (CODE, NAME, WRITER, MEMO) VALUES (:C, :N, 'admin', :M)",
                           {{":C", code}, {":N", name}, {":M", QString("메모 " + name).toUtf8()}}),
                 qPrintable(Db().LastError()));
    }
    // The name of a manual backup on the fixed day, Tov_ERP.200709 in m_backupDir. The day is
    // passed in here, so the name does not depend on the clock.
    QString BackupPath() const
    {
        return QDir(m_backupDir).filePath(TMyData::BackupFileName(TMyData::ManualBackupPrefix(), Today));
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first init, so the lock setup is in place before the first
        // database is made.
        UsePrivateFirebirdLocks();
        // The program dates its own backups by this clock, while BackupPath passes Today itself.
        // Both must name the same day, or the cases would look for files under the wrong
        // extension.
        TMyCode::SetClock([] { return QDateTime(Today, QTime(18, 0)); });
    }
    void cleanupTestCase() { TMyCode::SetClock(nullptr); }

    void init()
    {
        TTestEnv::TOptions options;
        // Asks for a database with the program's tables; the cases insert into CUSTOMER, ITEM,
        // ACCOUNT and others without creating them.
        options.schema = true;
        m_env = std::make_unique<TTestEnv>(options);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        QVERIFY(Reconnect());
        // Needed before any case compares a recorded message with My->msgs.
        My->LoadSharedMessages();
        My->curUserID = QStringLiteral("kim");
        // 15 has its four lowest bits set, so every cell starts with these rights. The cases about
        // rights then change cell 7 alone.
        My->curAuthorize.fill(15);
        m_backupDir = m_env->Home().File(QStringLiteral("Backup"));
        // The folder has to exist for a direct DataBackup, which otherwise fails with "does not
        // exist", as one row of aFailedBackupSaysWhy shows.
        QDir().mkpath(m_backupDir);
        FDINI->WriteIniData("Config", "BackupDir", m_backupDir);
    }
    void cleanup()
    {
        // The handlers capture local variables of their case by reference, so they must be removed
        // once the case has returned and before anything can prompt again.
        TPrompts::SetFileHandler(nullptr);
        m_env.reset();
    }

    // ---- the round trip through the real gbak

    void backupAndRestoreGiveTheSameRows()
    {
        AddCustomer("C001", QStringLiteral("한국설비"));
        AddCustomer("C002", "Second Co");
        // Read before the backup, which closes the connection, and before C003 is added: this is
        // the state the restored copy has to show.
        const QStringList atBackup = Rows(Db(), CustomerRows);

        QString error;
        QVERIFY2(My->DataBackup(BackupPath(), &error), qPrintable(error));
        QVERIFY(QFileInfo(BackupPath()).size() > 0);
        // gbak is told to write to the .part name, so a finished backup must have left that name
        // and stand under the final one.
        QVERIFY(!QFileInfo::exists(BackupPath() + ".part"));
        QVERIFY(!Db().Connected());   // left closed; the next use opens it again

        QVERIFY(Reconnect());
        // C003 exists in the working database only. If the restored file were taken from there
        // rather than from the backup, this row would appear in the compare below.
        AddCustomer("C003", "after the backup");
        QString restored;
        QVERIFY2(My->DataRestore(BackupPath(), &restored, &error), qPrintable(error));
        // The backup's extension 200709 goes into the name of the restored file, which is placed
        // beside the working database instead of over it.
        QCOMPARE(QFileInfo(restored).fileName(), QString("TOVERP_200709.FDB"));
        QCOMPARE(QFileInfo(restored).absolutePath(), QFileInfo(m_env->MainDatabasePath()).absolutePath());
        QVERIFY(!QFileInfo::exists(restored + ".new"));

        TDatabase copy("RestoredCopy");
        // Opens the restored file with the program's everyday login, not with the administrator's
        // login that gbak receives.
        copy.SetParams(QString(), restored, My->secrets.mainUser, My->secrets.mainPassword);
        QVERIFY2(copy.Connect(&error), qPrintable(error));
        QCOMPARE(Rows(copy, CustomerRows), atBackup);
        // The program's own user owns the restored database, as it owns the
        // working one: later upgrades may still create tables in it.
        QVERIFY2(copy.Exec("CREATE TABLE LATERTABLE (ID INTEGER)", {}, &error), qPrintable(error));
        copy.Disconnect();

        // The working database is untouched.
        QVERIFY(Reconnect());
        // C001, C002 and C003: the restore has not set the working database back to the two rows
        // of the backup.
        QCOMPARE(Rows(Db(), CustomerRows).size(), 3);
    }

    void aBackupAfterAReadInParts()
    {
        AddCustomer("C001", QStringLiteral("한국설비"));
        AddCustomer("C002", "Second Co");
        // The helper connections of a list read in parts hold the file as the
        // program's own does; the backup closes them with it.
        TParallelRead::SetHelpers(2);
        std::vector<TReadRows> parts;
        QString error;
        // Two statements give the helpers something to share; both read the same rows, so the
        // second part can be checked for the two customers added.
        QVERIFY2(TParallelRead::Read(Db(), {{CustomerRows, {}}, {CustomerRows, {}}}, &parts, &error), qPrintable(error));
        // cleanup does not reset the number of helpers, so the case puts it back to 0 itself and
        // later cases read without them.
        TParallelRead::SetHelpers(0);
        QCOMPARE(parts.size(), size_t(2));
        QVERIFY(parts[1].size() >= 2);
        QVERIFY2(My->DataBackup(BackupPath(), &error), qPrintable(error));
        QVERIFY(QFileInfo(BackupPath()).size() > 0);
    }

    void aSecondBackupOfTheDayReplacesTheFirstOnlyWhenItSucceeds()
    {
        AddCustomer("C001", "first");
        QString error;
        QVERIFY2(My->DataBackup(BackupPath(), &error), qPrintable(error));
        QVERIFY(Reconnect());
        // Codes K0000 to K0299 with names of 90 characters make the database clearly larger, so
        // the file size tells the second backup from the first.
        for (int i = 0; i < 300; ++i) AddCustomer(QString("K%1").arg(i, 4, 10, QChar('0')), QString(90, QChar('x')));
        const qint64 firstSize = QFileInfo(BackupPath()).size();
        QVERIFY2(My->DataBackup(BackupPath(), &error), qPrintable(error));
        const qint64 secondSize = QFileInfo(BackupPath()).size();
        QVERIFY(secondSize > firstSize);

        // A backup that fails leaves the day's earlier backup as it was.
        QFile f(BackupPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // A missing database folder makes the backup fail while its target stays the same file
        // that already exists.
        My->DBPath = m_env->Home().File("no-such-folder");
        QVERIFY(!My->DataBackup(BackupPath(), &error));
        // The QFile is opened again by name, so it reads whatever now stands at the path.
        // Comparing all bytes would also reveal a replaced file of equal size.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // ---- failures are reported with the tool's own words

    void aFailedBackupSaysWhy_data()
    {
        // Picks the branch in aFailedBackupSaysWhy that breaks one thing; everything else stays as
        // init left it.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");   // part of the error
        QTest::newRow("no database at the path") << "database" << "gbak: ERROR";
        // FBToolsDir points at an empty temporary folder. No tool runs that could explain itself,
        // so the row asks only that the error names gbak.
        QTest::newRow("tools folder without gbak") << "tools" << "gbak";
        QTest::newRow("backup folder missing") << "folder" << "does not exist";
        QTest::newRow("gbak ends with an error") << "fake" << "the tool refused";
    }
    void aFailedBackupSaysWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QTemporaryDir tools;
        QString target = BackupPath();
        if (fault == "database") My->DBPath = m_env->Home().File("elsewhere");
        if (fault == "tools") FDINI->WriteIniData("Config", "FBToolsDir", tools.path());
        // The only row with another target: its folder does not exist. The other rows aim at the
        // existing backup folder and fail for their own reason.
        if (fault == "folder") target = m_env->Home().File("gone/Tov_ERP.200709");
        if (fault == "fake") {
            WriteFakeGbak(tools.path(), true);
            FDINI->WriteIniData("Config", "FBToolsDir", tools.path());
        }
        QString error;
        QVERIFY(!My->DataBackup(target, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        // Neither the final name nor the .part name may remain, or a broken file could later be
        // taken for a backup.
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(target + ".part"));

        // The menu's backup tells the user the same and never that it was done.
        TMessageRecorder rec;
        // Answers the folder dialog with the target's own folder, so the menu's backup runs into
        // the same fault as the direct call above.
        TPrompts::SetFileHandler([&](TPrompts::TFileChoice, const QString&, const QString&, const QString&,
                                    QString& answer) {
            answer = QFileInfo(target).absolutePath();
            return true;
        });
        if (fault == "folder") return;   // a folder that is gone cannot be chosen
        // Each case that triggers a menu action makes the actions first.
        DM->CreateDataActions(DM);
        DM->ActionBackup->trigger();
        // Exactly one message, opened by msgs[29]. A successful backup announces itself with
        // msgs[28], which must not appear beside it.
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY(rec.texts.first().startsWith(My->msgs[29]));
        QVERIFY2(rec.texts.first().contains(expected), qPrintable(rec.texts.first()));
    }

    void theLoginReachesGbakOnlyThroughItsEnvironment()
    {
        QTemporaryDir tools;
        // The succeeding variant creates its last argument, the .part file, so DataBackup finds an
        // output and can finish as after a real run.
        WriteFakeGbak(tools.path(), false);
        FDINI->WriteIniData("Config", "FBToolsDir", tools.path());
        QString error;
        QVERIFY2(My->DataBackup(BackupPath(), &error), qPrintable(error));
        const QStringList args = Lines(tools.filePath("args.txt"));
        // The whole argument list is compared, so a user name or password added to the command
        // line would fail here. Command lines can commonly be read by other users of a machine.
        QCOMPARE(args, QStringList({"-b", QFileInfo(m_env->MainDatabasePath()).absoluteFilePath(), BackupPath() + ".part"}));
        // The script prints ISC_USER first and ISC_PASSWORD second; the expected list follows that
        // order.
        QCOMPARE(Lines(tools.filePath("env.txt")), QStringList({My->secrets.adminUser, My->secrets.adminPassword}));
    }

    void aRestoreThatFailsReplacesNothing()
    {
        // An earlier restore of the same day's backup stays as it was.
        const QString earlier = QDir(My->DBPath).filePath("TOVERP_200709.FDB");
        // A copy of the working file serves as the earlier restore; only its size and existence
        // are looked at afterwards.
        QVERIFY(QFile::copy(m_env->MainDatabasePath(), earlier));
        const qint64 earlierSize = QFileInfo(earlier).size();
        QFile junk(BackupPath());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Plain text in place of a backup makes the real gbak refuse the file, so the error is the
        // tool's own.
        junk.write("this is no backup of a database");
        junk.close();

        QString restored, error;
        QVERIFY(!My->DataRestore(BackupPath(), &restored, &error));
        QVERIFY2(error.contains("gbak: ERROR"), qPrintable(error));
        QCOMPARE(QFileInfo(earlier).size(), earlierSize);
        // The restore's interim name must be gone after a failure too, just as after a success.
        QVERIFY(!QFileInfo::exists(earlier + ".new"));
        QVERIFY(QFileInfo::exists(m_env->MainDatabasePath()));

        TMessageRecorder rec;
        TPrompts::SetFileHandler([&](TPrompts::TFileChoice kind, const QString&, const QString&, const QString& filter,
                                    QString& answer) {
            // Any dialog other than the open-file one offering Tov_ERP.* counts as cancelled. The
            // restore would then not start, and the check for the tool's error below would fail.
            if (kind != TPrompts::TFileChoice::OpenFile || !filter.contains("Tov_ERP.*")) return false;
            answer = BackupPath();
            return true;
        });
        DM->CreateDataActions(DM);
        DM->ActionRestore->trigger();
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY2(rec.texts.first().contains("gbak: ERROR"), qPrintable(rec.texts.first()));
    }

    void restoreTargetNames_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("target");
        // Only the name counts, so nothing has to exist under /b. The part before the dot is
        // dropped and the extension goes behind TOVERP_, which makes Tov_Rix.200709 into
        // TOVERP_200709.FDB.
        QTest::newRow("closing backup") << "/b/Tov_Rix.200709" << "TOVERP_200709.FDB";
        QTest::newRow("menu backup") << "/b/Tov_ERP.211231" << "TOVERP_211231.FDB";
        QTest::newRow("no extension never names the working file") << "/b/TOVERP" << "TOVERP_RESTORE.FDB";
    }
    void restoreTargetNames()
    {
        QFETCH(QString, backup);
        QFETCH(QString, target);
        QCOMPARE(TMyData::RestoreTargetName(backup), target);
    }

    // ---- the menu and the closing of the main window

    void theMenuNeedsTheBackupRight_data()
    {
        // The case finds the action with findChild, so these strings must equal the object names
        // of the actions.
        QTest::addColumn<QString>("action");
        QTest::newRow("backup") << "ActionBackup";
        QTest::newRow("restore") << "ActionRestore";
        QTest::newRow("optimization") << "ActionOptimization";
    }
    void theMenuNeedsTheBackupRight()
    {
        QFETCH(QString, action);
        // Clears the whole cell while the others keep 15, so a refusal can only come from cell 7.
        My->curAuthorize[7] = 0;
        TMessageRecorder rec;
        bool asked = false;
        TPrompts::SetFileHandler([&](TPrompts::TFileChoice, const QString&, const QString&, const QString&, QString&) {
            asked = true;
            return false;
        });
        // A customer without a code is something the optimization deletes. That it is still there
        // at the end shows that the refused action did no work.
        AddCustomer("", "empty code");
        DM->CreateDataActions(DM);
        DM->findChild<QAction*>(action)->trigger();
        // The full list is compared: the refusal with the user's name is the only message, with no
        // question before it and no result after it.
        QCOMPARE(rec.texts, QStringList{"kim: " + My->msgs[7]});
        QVERIFY(!asked);
        QVERIFY(Reconnect());
        QCOMPARE(Rows(Db(), "SELECT CODE FROM CUSTOMER WHERE CODE = ''").size(), 1);
    }

    void theMenuBacksUpIntoTheChosenFolder()
    {
        QTemporaryDir chosen;
        TMessageRecorder rec;
        QString startedAt;
        TPrompts::SetFileHandler([&](TPrompts::TFileChoice kind, const QString& title, const QString& folder,
                                    const QString&, QString& answer) {
            // Returning false means cancel. With another kind or title startedAt would stay empty
            // and the compare with m_backupDir would fail.
            if (kind != TPrompts::TFileChoice::Folder || title != My->msgs[8]) return false;
            startedAt = folder;
            answer = chosen.path();
            return true;
        });
        DM->CreateDataActions(DM);
        DM->ActionBackup->trigger();
        QCOMPARE(startedAt, m_backupDir);
        QVERIFY(QFileInfo(QDir(chosen.path()).filePath("Tov_ERP.200709")).size() > 0);
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY(rec.texts.first().startsWith(My->msgs[28]));
        // The chosen folder is not stored.
        QCOMPARE(TMyData::BackupFolder(), m_backupDir);
    }

    void theClosingBackup_data()
    {
        QTest::addColumn<int>("cell7");
        QTest::addColumn<QString>("autoBackup");   // stored Config/AutoBackup, empty: none
        QTest::addColumn<bool>("written");
        // With an empty text the case stores no setting at all, so this row shows that the closing
        // backup is on by default.
        QTest::newRow("right and default setting") << 1 << "" << true;
        QTest::newRow("right, switched off") << 1 << "False" << false;
        // 14 is binary 1110 and 1 is 0001: the lowest bit of cell 7 decides, and the other rights
        // in the cell do not help even with the setting switched on.
        QTest::newRow("no right") << 14 << "True" << false;
    }
    void theClosingBackup()
    {
        QFETCH(int, cell7);
        QFETCH(QString, autoBackup);
        QFETCH(bool, written);
        My->curAuthorize[7] = cell7;
        if (!autoBackup.isEmpty()) FDINI->WriteIniData("Config", "AutoBackup", autoBackup);
        const QString folder = m_env->Home().File("Backup/closing");   // made when missing
        FDINI->WriteIniData("Config", "BackupDir", folder);
        TMessageRecorder rec;
        // True in all three rows, also when there was nothing to do because of the setting or the
        // missing right. Whether a file was written is seen only in the folder.
        QVERIFY(My->AutoBackupAtClose());
        QCOMPARE(QFileInfo::exists(QDir(folder).filePath("Tov_Rix.200709")), written);
        QVERIFY(rec.texts.isEmpty());
    }

    // A backup holds the users' password digests: the files and the
    // program's backup folder are their owner's only, like the database,
    // whatever the process's file-creation mask.
    void backupsAreTheOwnersOnly_data()
    {
        QTest::addColumn<bool>("closing");   // the closing backup (else the menu's into a chosen folder)
        QTest::newRow("the closing backup and its new folder") << true;
        QTest::newRow("a backup from the menu") << false;
    }
    void backupsAreTheOwnersOnly()
    {
        QFETCH(bool, closing);
        // Under mask 022 a plainly created file gets 0666 less 022, which is 0644 and readable by
        // others. The tighter rights checked below must therefore come from the program itself.
        const mode_t oldMask = ::umask(022);
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        QString file;
        QTemporaryDir chosen;
        if (closing) {
            const QString folder = m_env->Home().File("Backup/owner");
            FDINI->WriteIniData("Config", "BackupDir", folder);
            // The closing backup chooses its own file name and hands it back through the pointer;
            // in the other branch the case names the file.
            QVERIFY(My->AutoBackupAtClose(&file));
            // The program made this folder, so it must be closed to others. For a menu backup only
            // the file is checked, since the folder there is one the user picked.
            QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
        } else {
            file = QDir(chosen.path()).filePath("Tov_ERP.200709");
            QString error;
            QVERIFY2(My->DataBackup(file, &error), qPrintable(error));
        }
        ::umask(oldMask);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
    }

    void aFailedClosingBackupIsTold()
    {
        My->DBPath = m_env->Home().File("elsewhere");
        TMessageRecorder rec;
        // False is kept for a backup that was due and failed, and here the user is told, whereas a
        // successful closing backup stays silent.
        QVERIFY(!My->AutoBackupAtClose());
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY(rec.texts.first().startsWith(My->msgs[29]));
        QVERIFY(rec.texts.first().contains("gbak: ERROR"));
    }

    // ---- optimisation

    void optimizationRemovesOrphansInOneTransaction()
    {
        // I1 is the only installation inserted and M1 the only maintenance, which makes the
        // charges naming I9 and M9 orphans.
        QVERIFY(Db().Exec("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE) VALUES ('I1', 'C1', 'E1')"));
        QVERIFY(Db().Exec("INSERT INTO MAINTENANCE (CODE, InstallCode) VALUES ('M1', 'I1')"));
        const char* charges[] = {
            "(1, 102, 'I1')",   // installation that exists
            "(2, 102, 'I9')",   // installation gone
            "(3, 103, 'M1')",   // maintenance that exists
            "(4, 103, 'M9')",   // maintenance gone
            "(5, 101, 'W9')",   // a receipt charge is not looked at
        };
        // The replace swaps the closing bracket for the remaining columns: "(1, 102, 'I1')"
        // becomes "(1, 102, 'I1', 0, 0, 'VAT')".
        for (const char* c : charges)
            QVERIFY(Db().Exec(QString("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, PRICE, TAX, TAXNAME) VALUES ")
                              + QString(c).replace(")", ", 0, 0, 'VAT')")));
        // Payments 10, 20, 40 and 70. The charge of the first stays, those of 20 and 40 are
        // removed by the optimization, and charge 7 never existed, so only payment 10 may remain.
        for (int acc : {1, 2, 4, 7})
            QVERIFY(Db().Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX) VALUES (:I, :A, 10, 1)",
                              {{":I", acc * 10}, {":A", acc}}));
        AddCustomer("", "empty");
        AddCustomer("C1", "kept");
        QVERIFY2(Db().Exec("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES ('', 'empty', 'EA')"), qPrintable(Db().LastError()));

        // The optimization asks first: No deletes nothing.
        TMessageRecorder rec;
        DM->CreateDataActions(DM);
        // The reply is set before the trigger, because the question comes up while trigger is
        // still running.
        rec.Answer(QMessageBox::No);
        DM->ActionOptimization->trigger();
        QCOMPARE(rec.texts, QStringList{TMyData::DataMsg(TMyData::dmOptimizeAsk)});
        QVERIFY(Reconnect());
        QCOMPARE(Rows(Db(), "SELECT COUNT(*) FROM ITEM WHERE CODE = ''"), QStringList({"1"}));
        // Emptied so that the second run's messages can be compared as a complete list.
        rec.texts.clear();
        rec.Answer(QMessageBox::Yes);
        DM->ActionOptimization->trigger();
        QCOMPARE(rec.texts, (QStringList{TMyData::DataMsg(TMyData::dmOptimizeAsk), My->msgs[26]}));
        QVERIFY(Reconnect());
        QCOMPARE(Rows(Db(), "SELECT IINDEX FROM ACCOUNT ORDER BY IINDEX"), QStringList({"1", "3", "5"}));
        // The payments of the charges removed go too, not only those already alone.
        QCOMPARE(Rows(Db(), "SELECT ACCIINDEX FROM DEPOSIT ORDER BY IINDEX"), QStringList({"1"}));
        QCOMPARE(Rows(Db(), "SELECT CODE FROM CUSTOMER WHERE CODE <> '0'"), QStringList({"C1"}));
        QCOMPARE(Rows(Db(), "SELECT COUNT(*) FROM ITEM WHERE CODE = ''"), QStringList({"0"}));
    }

    void aFailedOptimizationDeletesNothing()
    {
        AddCustomer("", "empty");
        // The triggers that keep tables beside the records read the repairs: they go first.
        for (const TKeptTable& kept : TKeptTables::Tables())
            for (const QString& trigger : TKeptTables::TriggerNames(kept)) QVERIFY(Db().Exec("DROP TRIGGER " + trigger));
        // The optimization checks charges against MAINTENANCE, so without the table one of its
        // statements fails.
        QVERIFY(Db().Exec("DROP TABLE MAINTENANCE"));
        TMessageRecorder rec;
        DM->CreateDataActions(DM);
        rec.Answer(QMessageBox::Yes);
        DM->ActionOptimization->trigger();
        // The question and then the failure, opened by msgs[27] in place of the msgs[26] of a
        // successful run.
        QCOMPARE(rec.texts.size(), 2);
        QVERIFY(rec.texts.last().startsWith(My->msgs[27]));
        QVERIFY(Reconnect());
        QCOMPARE(Rows(Db(), "SELECT NAME FROM CUSTOMER WHERE CODE = ''"), QStringList({"empty"}));
    }
};

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
