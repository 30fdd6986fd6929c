// The settings store REG.CFG: its tables, keyed values, the databases and
// saved logins of a workstation, report files, and what windows keep there.
#include "core/db/DbSecrets.h"
#include "core/UnitDM.h"
#include "core/Services.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

// Exercises the settings store behind the global FDINI against a real REG.CFG in a temporary
// installation. Each test runs between init and cleanup, so it starts from a new environment, and
// row counts can be compared as absolute numbers. Tests write through FDINI and then check the
// result twice where it matters: through the matching read method, and through Sql, which looks at
// the stored rows directly. Window tests destroy or rebuild a widget under the same object name,
// because object names form the keys under which geometry, columns and control states are stored.
// Many tests also check that the connection is closed again after an operation.
class TstFdini : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newInstallationGetsItsTables();
    void missingTablesAreAddedWithoutIndexes();
    void unreadableRegCfgIsReported();

    void keysCompareWithoutCase();
    void booleans_data();
    void booleans();
    void integers_data();
    void integers();
    void floatsAndModes();
    void deleteKeys();
    void failingWriteChangesNothing();
    void connectionIsLeftAsFound();

    void databaseList();
    void savedLoginIsSealed();
    void wrongKeyReadsAsNoPassword();
    void damagedKeyIsReplaced_data();
    void damagedKeyIsReplaced();
    void settingsFilesAreTheOwnersOnly_data();
    void settingsFilesAreTheOwnersOnly();

    void reportFiles();
    void reportFilesRefused_data();
    void reportFilesRefused();

    void formGeometry();
    void maximisedStoresOnlyItsState();
    void positionsOffTheDesktop_data();
    void positionsOffTheDesktop();
    void controlsOfAWindow();
    void fonts();

    void gridColumnWidths();
    void gridSizeAlone();
    void gridWidthSets_data();
    void gridWidthSets();
    void gridKeysAndMenu();
    void pictureMenu();

private:
    // Owns the temporary installation of the running test. init replaces it and cleanup releases
    // it, so nothing stored by one test or data row reaches the next.
    std::unique_ptr<TTestEnv> m_env;
    QVariant Sql(const QString& sql, const TParams& params = {});
    int IniRows();
};

// Runs before every test function and again for every data row. When a check in here fails, Qt
// Test skips the test function itself.
void TstFdini::init()
{
    // The store needs neither the language file nor the main database, so both are left out.
    // damagedKeyIsReplaced, which checks a message text, copies the language file in by itself.
    TTestEnv::TOptions o;
    o.languageFile = false;
    o.mainDatabase = false;
    m_env = std::make_unique<TTestEnv>(o);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    QVERIFY(FDINI);
}

void TstFdini::cleanup()
{
    m_env.reset();
}

// A statement on REG.CFG that leaves the store's connection as it was.
QVariant TstFdini::Sql(const QString& sql, const TParams& params)
{
    // Remembers whether this call opened the connection, because only then may it close it. Tests
    // that hold a connection open across several calls rely on this, and so do those that check
    // for a closed one.
    const bool opened = !FDINI->DBReg.Connected();
    // The invalid QVariant returned here turns into 0 with toInt and into an empty string with
    // toString.
    if (opened && !FDINI->DBReg.Connect()) return QVariant();
    QString error;
    const QVariant v = FDINI->DBReg.Scalar(sql, params, &error);
    // A failing statement does not stop the test. It leaves a warning in the test output, and the
    // caller goes on with whatever value Scalar returned.
    if (!error.isEmpty()) qWarning("%s", qPrintable(error));
    if (opened) FDINI->DBReg.Disconnect();
    return v;
}

// Counts the rows of all sections together, so a test using it must account for every value it has
// written so far.
int TstFdini::IniRows()
{
    return Sql("SELECT COUNT(*) FROM INIFILE").toInt();
}

// ----------------------------------------------------------------- REG.CFG

void TstFdini::newInstallationGetsItsTables()
{
    // The environment has already created REG.CFG while starting up. It is removed so that the
    // call below has to build the file from nothing.
    QVERIFY(QFile::exists(m_env->Home().File("REG.CFG")));
    QVERIFY(QFile::remove(m_env->Home().File("REG.CFG")));
    QString error;
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    QVERIFY(QFile::exists(m_env->Home().File("REG.CFG")));
    QVERIFY(FDINI->DBReg.Connect());
    // Compares the complete list, order included, so an additional table fails here just as a
    // missing one does.
    QCOMPARE(FDINI->DBReg.Tables(), QStringList({"GRIDCONF", "INIFILE", "TOVDATABASE", "TOVFILEPATH"}));
    // Describes each column of a table as one short string in column order: name, type, length for
    // text, and an exclamation mark for NOT NULL. IFKEY with type 37, length 30 and null flag 1
    // becomes "IFKEY:V30!", while a nullable INTEGER such as IINDEX without its flag would be
    // "IINDEX:I".
    auto columns = [](const QString& table) {
        QSqlQuery q = FDINI->DBReg.NewQuery();
        // TRIM removes the blanks that pad Firebird's system names. The null flag is NULL for a
        // nullable column, hence COALESCE to 0.
        FDINI->DBReg.Exec(q,
                          "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
                          "COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
                          "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                          "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION",
                          {{":T", table}});
        QStringList out;
        while (q.next()) {
            // 37 VARCHAR, 8 INTEGER, 7 SMALLINT
            const int type = q.value(1).toInt();
            // A type outside the three known ones becomes "?", which matches no expected string
            // and so makes the comparison fail.
            QString t = type == 37 ? QString("V%1").arg(q.value(2).toInt()) : type == 8 ? "I" : type == 7 ? "S" : "?";
            out << TDatabase::Text(q.value(0)) + ":" + t + (q.value(3).toInt() ? "!" : "");
        }
        return out;
    };
    QCOMPARE(columns("INIFILE"), QStringList({"IFKEY:V30!", "IFVALUE:V60!", "IFDATA:V255"}));
    QCOMPARE(columns("GRIDCONF"),
             QStringList({"GRIDNAME:V50!", "IINDEX:I!", "SEQUENCE:I!", "NAME:V30", "BVISIBLE:S", "SETUNIT:V5"}));
    QCOMPARE(columns("TOVDATABASE"),
             QStringList({"IINDEX:I!", "NAME:V40!", "HOSTNAME:V40", "DBPATH:V100", "ID:V40", "PASSWORD:V200"}));
    QCOMPARE(columns("TOVFILEPATH"), QStringList({"IINDEX:I!", "FILETYPE:I!", "NAME:V40!", "FILENAME:V150"}));
    // Lists the columns of an index as TABLE.COLUMN in key order. The order is part of the check,
    // since INIFILE_X must start with IFKEY and continue with IFVALUE. An index that does not
    // exist gives an empty list.
    auto indexColumns = [](const QString& index) {
        QSqlQuery q = FDINI->DBReg.NewQuery();
        FDINI->DBReg.Exec(q,
                          "SELECT TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                          "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                          "WHERE I.RDB$INDEX_NAME = :I ORDER BY S.RDB$FIELD_POSITION",
                          {{":I", index}});
        QStringList out;
        while (q.next()) out << TDatabase::Text(q.value(0)) + "." + TDatabase::Text(q.value(1));
        return out;
    };
    QCOMPARE(indexColumns("GRIDCONF_X"), QStringList({"GRIDCONF.GRIDNAME"}));
    QCOMPARE(indexColumns("INIFILE_X"), QStringList({"INIFILE.IFKEY", "INIFILE.IFVALUE"}));
    // The connection must be closed before the second start, otherwise the final check could not
    // tell whether RegCfgOpenClose closes what it opens.
    FDINI->DBReg.Disconnect();

    // A second start finds everything in place and leaves the connection closed.
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    QVERIFY(!FDINI->DBReg.Connected());
}

void TstFdini::missingTablesAreAddedWithoutIndexes()
{
    const QString path = m_env->Home().File("REG.CFG");
    QVERIFY(QFile::remove(path));
    QString error;
    // This step yields a database without INIFILE, which the test then creates by hand to get a
    // store that has only one of its four tables.
    QVERIFY2(FDINI->CreateRegCfgWhenMissing(&error), qPrintable(error));
    // A new settings file keeps a small cache: it is opened for every action.
    QCOMPARE(Sql("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").toInt(), 64);
    QVERIFY(FDINI->DBReg.Connect());
    // Has the columns a new installation would give the table, but no INIFILE_X index.
    QVERIFY(FDINI->DBReg.Exec("CREATE TABLE INIFILE (IFKEY VARCHAR(30) NOT NULL, IFVALUE VARCHAR(60) NOT NULL, "
                              "IFDATA VARCHAR(255))"));
    FDINI->DBReg.Disconnect();
    QVERIFY2(DM->RegCfgOpenClose(&error), qPrintable(error));
    // Leaves out system relations, whose flag is not 0. The flag may be NULL, so it is read
    // through COALESCE. The four are the table made by hand and the three that were added.
    QCOMPARE(Sql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0").toInt(), 4);
    // Neither index appears, not even GRIDCONF_X, although GRIDCONF itself was created by this
    // very call. Indexes come only with a store built from nothing.
    QCOMPARE(Sql("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('GRIDCONF_X', 'INIFILE_X')").toInt(), 0);
    // Reading and writing must work on such a store as well, since the missing index is not needed
    // to find a row.
    QVERIFY(FDINI->WriteIniData("Config", "HostName", "srv"));
    QCOMPARE(FDINI->ReadIniData("Config", "HostName", ""), QString("srv"));
}

void TstFdini::unreadableRegCfgIsReported()
{
    const QString path = m_env->Home().File("REG.CFG");
    QVERIFY(QFile::remove(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file exists but is no database, which is a different case from a missing file: nothing
    // may be created in its place.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    // The failure is reported through the return value and the error text, which must name the
    // file so that the user knows which one is meant.
    QVERIFY(!DM->RegCfgOpenClose(&error));
    QVERIFY(error.contains("REG.CFG"));
    QCOMPARE(QFileInfo(path).size(), qint64(4096)); // the file is not replaced
    QVERIFY(!FDINI->DBReg.Connected());
    // Reads give their defaults and say why.
    QCOMPARE(FDINI->ReadIniData("Config", "DBPath", "dflt"), QString("dflt"));
    QVERIFY(!FDINI->LastError().isEmpty());
    // A window keeps its own bounds, and its grids still copy.
    QWidget form;
    form.setObjectName("FormStock");
    // These bounds are compared again after GetForm, which must not move or resize a window when
    // it has nothing to apply.
    form.setGeometry(30, 40, 200, 150);
    auto* grid = new TStringGrid(&form);
    grid->setObjectName("GridStock");
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetCells(1, 1, "cell");
    // Ctrl+C without a larger selection copies the current cell, so the cell holding the text is
    // made current.
    grid->SetCurrent(1, 1);
    FDINI->GetForm(&form);
    QVERIFY(!FDINI->LastError().isEmpty());
    QCOMPARE(form.geometry(), QRect(30, 40, 200, 150));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("cell"));
}

// ------------------------------------------------------------- keyed values

void TstFdini::keysCompareWithoutCase()
{
    QVERIFY(FDINI->WriteIniData("Config", "useLanguage", "1"));
    // The same key in another case has to update the first row. A second insert would leave two
    // rows and make the count below 2.
    QVERIFY(FDINI->WriteIniData("CONFIG", "USELANGUAGE", "2"));
    QCOMPARE(IniRows(), 1);
    QCOMPARE(FDINI->ReadIniData("config", "UseLanguage", "0"), QString("2"));
    // Section and key are stored in upper case, whatever case the caller used.
    QCOMPARE(Sql("SELECT IFKEY || '/' || IFVALUE FROM INIFILE").toString(), QString("CONFIG/USELANGUAGE"));
    // A value may end in a blank: the default separator is one.
    QVERIFY(FDINI->WriteIniData("Config", "Deliminater", "- "));
    // Both the trimmed text "-" and the default " " differ from the expected "- ", so neither a
    // lost blank nor a missed row can pass.
    QCOMPARE(FDINI->ReadIniData("Config", "Deliminater", " "), QString("- "));
    // A row stored in another case (by hand) is still found.
    Sql("INSERT INTO INIFILE (IFKEY, IFVALUE, IFDATA) VALUES ('OurInfo', 'HomePage', 'http://x')");
    // The row above was inserted with mixed case and the search uses two other spellings, so the
    // comparison must ignore case on the stored side too, not only convert its arguments.
    QCOMPARE(FDINI->ReadIniData("OURINFO", "homepage", ""), QString("http://x"));
}

void TstFdini::booleans_data()
{
    QTest::addColumn<QString>("stored");
    // For every non-empty stored text the default is the opposite of the expected result. A reader
    // that fell back to the default would therefore fail the row.
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("lower-case true is false") << "true" << true << false;
    QTest::newRow("upper-case TRUE is false") << "TRUE" << true << false;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("1 is not true") << "1" << true << false;
    QTest::newRow("missing gives default true") << QString() << true << true;
    QTest::newRow("missing gives default false") << QString() << false << false;
    QTest::newRow("empty gives default") << "" << true << true;
}

void TstFdini::booleans()
{
    QFETCH(QString, stored);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    // A null QString means that no row is written, while "" is not null and is stored as an empty
    // value. That is how the missing and the empty rows of the table differ.
    if (!stored.isNull()) QVERIFY(FDINI->WriteIniData("Config", "AutoBackup", stored));
    QCOMPARE(FDINI->ReadIniBool("Config", "AutoBackup", def), expected);
    // Writing must produce exactly "True", because the rows above show that reading accepts no
    // other spelling as true.
    QVERIFY(FDINI->WriteIniBool("Config", "HomeisSummary", true));
    QCOMPARE(FDINI->ReadIniData("Config", "HomeisSummary", ""), QString("True"));
}

void TstFdini::integers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("text gives default") << "abc" << 77;
    // A fraction is not cut down to 3 but counts as unreadable, like any other text that is not a
    // whole number.
    QTest::newRow("fraction gives default") << "3.5" << 77;
    QTest::newRow("empty gives default") << "" << 77;
    QTest::newRow("missing gives default") << QString() << 77;
}

void TstFdini::integers()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    if (!stored.isNull()) QVERIFY(FDINI->WriteIniData("Config", "usesTransPrice", stored));
    // The default 77 is not among the stored numbers, so getting it back proves that the stored
    // text was rejected or absent.
    QCOMPARE(FDINI->ReadIniInteger("Config", "usesTransPrice", 77), expected);
}

void TstFdini::floatsAndModes()
{
    // The fraction .125 is 1/8, so the number has an exact binary form and the way through the
    // stored text need not round it.
    QVERIFY(FDINI->WriteIniFloat("Config", "Rate", 1234.125));
    QCOMPARE(FDINI->ReadIniFloat("Config", "Rate", 0), 1234.125);
    QVERIFY(FDINI->WriteIniData("Config", "Rate", "x"));
    QCOMPARE(FDINI->ReadIniFloat("Config", "Rate", 2.5), 2.5);
    // ExeMode above 0 is part of the section.
    QVERIFY(FDINI->WriteIniInteger("FormMain", "Top", 5, true, 2));
    // The mode number is appended to the section name: FormMain with mode 2 becomes FORMMAIN2.
    QCOMPARE(Sql("SELECT IFKEY FROM INIFILE WHERE IFVALUE = 'TOP'").toString(), QString("FORMMAIN2"));
    QCOMPARE(FDINI->ReadIniInteger("FormMain2", "Top", 0), 5);
    // The plain section holds no such value, so windows of different modes do not overwrite each
    // other's settings.
    QCOMPARE(FDINI->ReadIniInteger("FormMain", "Top", 0), 0);
}

void TstFdini::deleteKeys()
{
    FDINI->WriteIniData("FormA", "K1", "1");
    FDINI->WriteIniData("FormA", "K2", "2");
    FDINI->WriteIniData("FormB", "K1", "3");
    // Removes one key of one section, and ignores case like reading does. K1 of FormB has the same
    // key name and must stay.
    FDINI->DeleteIniKey("forma", "k1");
    QCOMPARE(IniRows(), 2);
    QCOMPARE(FDINI->ReadIniData("FormA", "K2", ""), QString("2"));
    // An empty key stands for the whole section, so a caller that passes one by accident loses
    // every value of that window. Only the row of FormB is left.
    FDINI->DeleteIniKey("FormA", "");
    QCOMPARE(IniRows(), 1);
    QCOMPARE(FDINI->ReadIniData("FormB", "K1", ""), QString("3"));
}

void TstFdini::failingWriteChangesNothing()
{
    // Collects the texts of messages while it exists, so that the test can check that a failed
    // write stays silent and is reported by its return value alone.
    TMessageRecorder messages;
    QVERIFY(FDINI->WriteIniData("Config", "BackupDir", "/old"));
    // Longer than the column: the write fails, the old value stays, nothing is shown.
    QVERIFY(!FDINI->WriteIniData("Config", "BackupDir", QString(300, 'x')));
    QCOMPARE(FDINI->ReadIniData("Config", "BackupDir", ""), QString("/old"));
    // The key has 70 characters and IFVALUE holds 60, so this fails on the key column rather than
    // on the data.
    QVERIFY(!FDINI->WriteIniData("Config", QString(70, 'k'), "v"));
    // The path has 150 characters and DBPATH holds 100. The entry must not be created in part,
    // which the count of 0 below confirms.
    QVERIFY(!FDINI->UpdateTovDataBase("db", "host", QString(150, 'p'), 0));
    QCOMPARE(IniRows(), 1);
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVDATABASE").toInt(), 0);
    QVERIFY(messages.texts.isEmpty());
    // A failed write must also clean up: connection closed and no transaction left open. Otherwise
    // the next operation would start inside the failed one.
    QVERIFY(!FDINI->DBReg.Connected());
    QCOMPARE(FDINI->DBReg.TransactionDepth(), 0);
}

void TstFdini::connectionIsLeftAsFound()
{
    QVERIFY(FDINI->WriteIniData("Config", "HostName", "h1"));
    QVERIFY(!FDINI->DBReg.Connected());
    // The start-up reads on one open connection: an operation that asks to connect keeps it open.
    QVERIFY(FDINI->DBReg.Connect());
    // Asking to connect while already connected must not end in a disconnect, because the caller
    // that opened the connection still needs it.
    QCOMPARE(FDINI->ReadIniData("Config", "HostName", ""), QString("h1"));
    QVERIFY(FDINI->DBReg.Connected());
    // With false as the last argument the read uses the connection it finds, which works here
    // since it is open.
    QCOMPARE(FDINI->ReadIniData("Config", "HostName", "", false), QString("h1"));
    FDINI->DBReg.Disconnect();
    // Not asked to connect and not connected: the default, and the reason.
    QCOMPARE(FDINI->ReadIniData("Config", "HostName", "none", false), QString("none"));
    QVERIFY(!FDINI->LastError().isEmpty());
    QCOMPARE(FDINI->ReadIniData("Config", "HostName", "none"), QString("h1"));
    // LastError describes the latest operation only. A successful read clears the reason left by
    // the failed one before it.
    QVERIFY(FDINI->LastError().isEmpty());
}

// --------------------------------------------------------------- databases

void TstFdini::databaseList()
{
    // Entry 0 is made from the start-up's values when missing, then wins over them.
    QString host, folder = "/opt/tov/data";
    // Host and folder are both input and output: here they supply the values for the new row, and
    // in the next call they are overwritten from it.
    FDINI->ReadTovDataBase(host, folder, "Default", 0);
    QCOMPARE(Sql("SELECT NAME || '|' || HOSTNAME || '|' || DBPATH FROM TOVDATABASE WHERE IINDEX = 0").toString(),
             QString("Default||/opt/tov/data"));
    QString host2 = "other", folder2 = "/elsewhere";
    FDINI->ReadTovDataBase(host2, folder2, "Default", 0);
    // The stored empty host replaces "other", so an empty column counts as a value and not as a
    // missing one.
    QCOMPARE(host2, QString());
    QCOMPARE(folder2, QString("/opt/tov/data"));
    // A missing entry other than 0 changes nothing and is not created.
    QString host3 = "h", folder3 = "f";
    FDINI->ReadTovDataBase(host3, folder3, "X", 5);
    QCOMPARE(host3, QString("h"));
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVDATABASE").toInt(), 1);

    // Changing an entry clears its saved login.
    QVERIFY(FDINI->WriteIDPassword("kim", "pw", 0));
    // The login saved above belongs to the old host and folder, so the update must not carry it
    // over to the new ones.
    QVERIFY(FDINI->UpdateTovDataBase("Default", "srv", "/db", 0));
    // Starting from "x" shows that the empty results are set by the read and are not just
    // untouched variables.
    QString id = "x", pw = "x";
    FDINI->ReadIDPassword(id, pw, 0);
    QCOMPARE(id, QString());
    QCOMPARE(pw, QString());
    // Returns the next free index, one above the highest in use: 1 with only entry 0 present, and
    // 4 once entry 3 exists.
    QCOMPARE(FDINI->GetMaxDBIndex("TovDataBase"), 1);
    QVERIFY(FDINI->UpdateTovDataBase("Branch", "b", "/b", 3));
    QCOMPARE(FDINI->GetMaxDBIndex("TOVDATABASE"), 4);
    // STAFF is no table of this store, and the answer is 0 instead of an error.
    QCOMPARE(FDINI->GetMaxDBIndex("STAFF"), 0);

    QComboBox combo;
    combo.addItem("Branch");
    combo.setCurrentIndex(0);
    TDataBaseArr arr;
    // Rebuilds the list from the table while keeping the selected text, "Branch", although that
    // entry has moved from position 0 to position 1.
    FDINI->FillKeyDataBase(&combo, arr, "Default");
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QString("Default"));
    QCOMPARE(combo.itemData(1).toInt(), 3);
    QCOMPARE(combo.currentText(), QString("Branch"));
    // Holds the table index for each position of the list, followed by a closing 0. The indexes 0
    // and 3 therefore give {0, 3, 0}, and position 1 leads to entry 3.
    QCOMPARE(arr, TDataBaseArr({0, 3, 0}));

    QVERIFY(FDINI->DeleteDatabase(3, "TovDataBase"));
    // The table name comes from the caller, and only the tables with such entries are accepted. A
    // call for INIFILE must be refused.
    QVERIFY(!FDINI->DeleteDatabase(0, "INIFILE"));
    QVERIFY(FDINI->DeleteDatabase(0, "TovDataBase"));
    combo.setCurrentText("gone");
    FDINI->FillKeyDataBase(&combo, arr, "Default");
    // With both entries deleted the list still offers one item, the default name with index 0, so
    // the user always has something to select.
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QString("Default"));
    QCOMPARE(combo.itemData(0).toInt(), 0);
    QCOMPARE(arr, TDataBaseArr({0}));
    // Still 1 after both entries were deleted: index 0 stays reserved for the default entry.
    QCOMPARE(FDINI->GetMaxDBIndex("TovDataBase"), 1);
}

void TstFdini::savedLoginIsSealed()
{
    QVERIFY(FDINI->UpdateTovDataBase("Default", "", "/db", 0));
    // Mixes Korean characters with ASCII, so the text must survive the conversion to bytes and
    // back as well as the sealing itself.
    const QString password = QString::fromUtf8("비밀-Secret_1234567890");
    QVERIFY(FDINI->WriteIDPassword("kim", password, 0));
    // Reads the column past ReadIDPassword, which would return the opened password and hide how it
    // is stored.
    const QString stored = Sql("SELECT PASSWORD FROM TOVDATABASE WHERE IINDEX = 0").toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains("Secret"));
    QVERIFY(stored != password);
    const QString key = m_env->Home().File("LOGIN.KEY");
    QVERIFY(QFile::exists(key));
    // Masks out the bits that would let others read the key. The comparison with an empty set
    // means that none of them may be set.
    QCOMPARE(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QString id, pw;
    FDINI->ReadIDPassword(id, pw, 0);
    QCOMPARE(id, QString("kim"));
    QCOMPARE(pw, password);
    // No password saved: empty, not the sealed form of nothing.
    QVERIFY(FDINI->WriteIDPassword("kim", "", 0));
    QCOMPARE(Sql("SELECT PASSWORD FROM TOVDATABASE WHERE IINDEX = 0").toString(), QString());
    // The login of a missing entry creates no row.
    QVERIFY(FDINI->WriteIDPassword("lee", "pw", 7));
    // WriteIDPassword returned true for entry 7 although there was no row to update, so success
    // does not mean that a login was stored.
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVDATABASE").toInt(), 1);
    FDINI->ReadIDPassword(id, pw, 7);
    // The id still held "kim" from the earlier read. A missing entry clears it, unlike
    // ReadTovDataBase, which leaves its arguments alone for one.
    QCOMPARE(id, QString());
}

void TstFdini::wrongKeyReadsAsNoPassword()
{
    QVERIFY(FDINI->UpdateTovDataBase("Default", "", "/db", 0));
    QVERIFY(FDINI->WriteIDPassword("kim", "secret", 0));
    const QString key = m_env->Home().File("LOGIN.KEY");
    QVERIFY(QFile::remove(key));
    QFile f(key);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The key has the right length, 32 bytes, and so is taken as a key, but it is not the one the
    // password was sealed with. A wrong length is handled differently, see damagedKeyIsReplaced.
    f.write(QByteArray(32, '\x5a'));
    f.close();
    QString id, pw = "x";
    FDINI->ReadIDPassword(id, pw, 0);
    // The user name is stored unsealed and remains readable. Only the password is lost with the
    // key.
    QCOMPARE(id, QString("kim"));
    QCOMPARE(pw, QString());
    // A sealed text tampered with reads as no password too.
    QVERIFY(FDINI->WriteIDPassword("kim", "secret", 0));
    // The column still holds a non-empty text, but no longer the one that was sealed, so this
    // checks that opening detects a change and does not return garbage.
    Sql("UPDATE TOVDATABASE SET PASSWORD = 'AAAA' || PASSWORD WHERE IINDEX = 0");
    FDINI->ReadIDPassword(id, pw, 0);
    QCOMPARE(pw, QString());
}

// A key file of the wrong size opens nothing: "Save Password" must still
// save, with a new key, and the user hears that saved passwords are gone.
void TstFdini::damagedKeyIsReplaced_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<bool>("saving");   // noticed while saving (else while reading)
    QTest::newRow("empty, on saving") << QByteArray() << true;
    QTest::newRow("cut short, on saving") << QByteArray(17, 'k') << true;
    QTest::newRow("too long, on saving") << QByteArray(64, 'k') << true;
    QTest::newRow("cut short, on reading") << QByteArray(5, 'k') << false;
}

void TstFdini::damagedKeyIsReplaced()
{
    QFETCH(QByteArray, damaged);
    QFETCH(bool, saving);
    // init leaves the language file out, and the notice about the key is checked by its text, so
    // the language is set up before anything can report.
    QVERIFY(m_env->Home().CopyLanguageFile());
    My->InitVarAsLanguage(0);
    TMessageRecorder rec;
    QVERIFY(FDINI->UpdateTovDataBase("Default", "", "/db", 0));
    QVERIFY(FDINI->WriteIDPassword("kim", "old secret", 0));
    const QString key = m_env->Home().File("LOGIN.KEY");
    {
        // The block closes the file, and so writes out its bytes, before FDINI looks at the key
        // again.
        QFile f(key);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    QString id, pw;
    if (saving) {
        // Saving meets the damaged key first. It has to make a new one and still succeed in the
        // same call.
        QVERIFY(FDINI->WriteIDPassword("kim", "new secret", 0));
    } else {
        // Reading meets the damaged key first and gives no password. The save that follows must
        // work without a second notice.
        FDINI->ReadIDPassword(id, pw, 0);
        QCOMPARE(pw, QString());
        QVERIFY(FDINI->WriteIDPassword("kim", "new secret", 0));
    }
    // Exactly one notice, whichever operation found the damage, and it names the file concerned.
    QCOMPARE(rec.texts.size(), 1);
    QVERIFY2(rec.texts.first().contains("LOGIN.KEY"), qPrintable(rec.texts.first()));
    QCOMPARE(QFileInfo(key).size(), 32);
    QCOMPARE(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // The new password is read back with the new key. The message count is checked again
    // afterwards, because a repaired key must not be reported once more.
    FDINI->ReadIDPassword(id, pw, 0);
    QCOMPARE(pw, QString("new secret"));
    QCOMPARE(rec.texts.size(), 1);
}

// The files that hold secrets are their owner's only, however they were found.
void TstFdini::settingsFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("existing");   // found with mode 0644 (else made new)
    QTest::newRow("new DBACCESS.INI") << "DBACCESS.INI" << false;
    QTest::newRow("DBACCESS.INI found readable by all") << "DBACCESS.INI" << true;
    QTest::newRow("new LOGIN.KEY") << "LOGIN.KEY" << false;
    QTest::newRow("LOGIN.KEY found readable by all") << "LOGIN.KEY" << true;
}

void TstFdini::settingsFilesAreTheOwnersOnly()
{
    QFETCH(QString, file);
    QFETCH(bool, existing);
    const QString path = m_env->Home().File(file);
    QFile::remove(path);
    // Corresponds to mode 0644. Qt reports the owner's rights in both the Owner and the User
    // flags, so both are given.
    const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                    | QFile::ReadGroup | QFile::ReadOther;
    if (existing) {
        // A file as an older version or a copy left it.
        if (file == "LOGIN.KEY") {
            // LOGIN.KEY comes into being when the first password is saved, so the existing file is
            // produced by saving one.
            QVERIFY(FDINI->UpdateTovDataBase("Default", "", "/db", 0));
            QVERIFY(FDINI->WriteIDPassword("kim", "secret", 0));
        } else {
            // Loading creates DBACCESS.INI when it is missing. Without that the setPermissions
            // call below would find no file.
            TDbSecrets::Load(m_env->Home().Path());
        }
        QVERIFY(QFile::setPermissions(path, wide));
    }
    QString id, pw;
    if (file == "LOGIN.KEY") {
        if (existing) {
            // Reading alone must narrow the rights of a file it finds. It must also keep the key,
            // or the password could not be opened.
            FDINI->ReadIDPassword(id, pw, 0);
            QCOMPARE(pw, QString("secret"));
        } else {
            QVERIFY(FDINI->UpdateTovDataBase("Default", "", "/db", 0));
            QVERIFY(FDINI->WriteIDPassword("kim", "secret", 0));
        }
    } else {
        const TDbSecrets s = TDbSecrets::Load(m_env->Home().Path());
        // A file made by Load holds the default values, and narrowing its rights must not alter
        // what is read from it.
        QCOMPARE(s.mainUser, TDbSecrets::Defaults().mainUser);
        QCOMPARE(s.adminPassword, TDbSecrets::Defaults().adminPassword);
    }
    QVERIFY(QFile::exists(path));
    // Covers reading and writing for group and others, and applies alike to new files and to those
    // found with wider rights.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

// ------------------------------------------------------------ report files

void TstFdini::reportFiles()
{
    // Types 100 and above are looked up by display name.
    QString name = "Label", file;
    // With no row and an empty file name there is nothing to store, so the call leaves the table
    // empty. The same call with a file name adds the entry.
    FDINI->ReadTovFilePath(100, name, file, 0);
    QCOMPARE(file, QString());
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVFILEPATH").toInt(), 0); // nothing to create from
    file = "/r/label.fr3";
    FDINI->ReadTovFilePath(100, name, file, 0);
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVFILEPATH").toInt(), 1);
    QString again;
    // The third variable starts empty, so the path can only come from the stored row.
    FDINI->ReadTovFilePath(100, name, again, 0);
    QCOMPARE(again, QString("/r/label.fr3"));
    // Saving under the same name replaces that entry.
    QVERIFY(FDINI->UpdateTovFilePath(100, "Label", "/r/label2.fr3", 0));
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVFILEPATH").toInt(), 1);
    QCOMPARE(FDINI->GetDispName(100, "/r/label2.fr3"), QString("Label"));
    // The same file under another type has no display name: the lookup from file to name stays
    // within its type.
    QCOMPARE(FDINI->GetDispName(101, "/r/label2.fr3"), QString());
    // Lower types by index.
    QVERIFY(FDINI->UpdateTovFilePath(3, "Sales", "/r/sales.fr3", 0));
    const int salesIndex = Sql("SELECT IINDEX FROM TOVFILEPATH WHERE NAME = 'Sales'").toInt();
    // The index follows that of the Label entry even though the types differ, so indexes are
    // counted over the whole table and not for each type.
    QCOMPARE(salesIndex, 2);
    QString dn, fn;
    // Type 3 is below 100, so the index selects the row and both the name and the file are filled
    // in from it.
    FDINI->ReadTovFilePath(3, dn, fn, salesIndex);
    QCOMPARE(dn + "|" + fn, QString("Sales|/r/sales.fr3"));
    QVERIFY(FDINI->UpdateTovFilePath(3, "Sales B", "/r/salesb.fr3", 0));
    QComboBox combo;
    TDataBaseArr arr;
    FDINI->FillKeyFilePath(3, &combo, "Sales B", arr);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QString("Sales B"));
    // The two entries of type 3 have the indexes 2 and 3, followed by the closing 0. The Label
    // entry of type 100 does not appear.
    QCOMPARE(arr, TDataBaseArr({2, 3, 0}));
    FDINI->FillKeyFilePath(4, &combo, "None", arr);
    // A type without entries gives a list with only the name that was passed in.
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QString("None"));
    QVERIFY(FDINI->DeleteDatabase(2, "TovFilePath"));
    // Three entries existed: Label, Sales and Sales B. Deleting by index removes Sales alone.
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVFILEPATH").toInt(), 2);
}

void TstFdini::reportFilesRefused_data()
{
    QTest::addColumn<QString>("dispName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("display name 0") << "0" << "/r/a.fr3";
    QTest::newRow("empty display name") << "" << "/r/a.fr3";
    QTest::newRow("empty file name") << "A" << "";
}

void TstFdini::reportFilesRefused()
{
    QFETCH(QString, dispName);
    QFETCH(QString, fileName);
    QVERIFY(!FDINI->UpdateTovFilePath(1, dispName, fileName, 0));
    // Index 0 asks for a new entry and 4 names a particular one. The check of the names comes
    // before either, so both calls are refused.
    QVERIFY(!FDINI->UpdateTovFilePath(1, dispName, fileName, 4));
    QCOMPARE(Sql("SELECT COUNT(*) FROM TOVFILEPATH").toInt(), 0);
}

// ----------------------------------------------------------------- windows

void TstFdini::formGeometry()
{
    {
        // The first window is gone before the second is built under the same name, as when a user
        // closes a window and opens it again later.
        QWidget form;
        form.setObjectName("FormWarehouse");
        form.setGeometry(110, 120, 400, 300);
        FDINI->SetForm(&form);
    }
    // The stored states are 0 for normal, 1 for minimised and 2 for maximised.
    QCOMPARE(FDINI->ReadIniInteger("FormWarehouse", "WindowState", -1), 0);
    QWidget form;
    form.setObjectName("FormWarehouse");
    // Differs from the stored bounds in every number, so each one must really come from the store.
    form.setGeometry(10, 20, 200, 100);
    FDINI->GetForm(&form);
    QCOMPARE(form.pos(), QPoint(110, 120));
    QCOMPARE(form.size(), QSize(400, 300));
    QVERIFY(!FDINI->DBReg.Connected());
    // Minimised: the state alone is kept, and the window comes back normal.
    form.setWindowState(Qt::WindowMinimized);
    form.move(300, 300);
    FDINI->SetForm(&form);
    QCOMPARE(FDINI->ReadIniInteger("FormWarehouse", "WindowState", -1), 1);
    // The window was moved to 300 before it was saved minimised, yet the stored top is still 120:
    // a minimised window must not overwrite the last normal position.
    QCOMPARE(FDINI->ReadIniInteger("FormWarehouse", "Top", -1), 120);
    QWidget next;
    next.setObjectName("FormWarehouse");
    // Starts maximised, so GetForm has to remove that state actively. Merely ignoring the stored
    // minimised state would leave the window maximised.
    next.setWindowState(Qt::WindowMaximized);
    FDINI->GetForm(&next);
    QCOMPARE(next.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowStates());
    QCOMPARE(next.pos(), QPoint(110, 120));
}

void TstFdini::maximisedStoresOnlyItsState()
{
    QWidget form;
    form.setObjectName("FormMaint");
    form.setGeometry(50, 60, 320, 240);
    FDINI->SetForm(&form);
    // Moved after the first save. The later checks for 60 and 50 show that saving a maximised
    // window leaves the earlier normal position in place.
    form.move(70, 80);
    form.setWindowState(Qt::WindowMaximized);
    FDINI->SetForm(&form);
    QCOMPARE(FDINI->ReadIniInteger("FormMaint", "WindowState", -1), 2);
    QCOMPARE(FDINI->ReadIniInteger("FormMaint", "Top", -1), 60);
    QCOMPARE(FDINI->ReadIniInteger("FormMaint", "Left", -1), 50);

    QWidget again;
    again.setObjectName("FormMaint");
    again.setGeometry(5, 5, 100, 100);
    FDINI->GetForm(&again);
    QVERIFY(again.windowState() & Qt::WindowMaximized);
    // Leaving the maximised state reveals the normal bounds. GetForm must set them in addition to
    // the state, or the window would fall back to 5, 5 with a size of 100 by 100.
    again.setWindowState(Qt::WindowNoState);
    QCOMPARE(again.pos(), QPoint(50, 60));
    QCOMPARE(again.size(), QSize(320, 240));
}

void TstFdini::positionsOffTheDesktop_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    // The two methods treat a position outside the range differently, so each has its own column.
    // The window starts at 22, 33. For a stored top of 0, GetForm keeps the window's own 33, while
    // GetFormSize raises the value to 1.
    QTest::addColumn<QPoint>("byGetForm");
    QTest::addColumn<QPoint>("byGetFormSize");
    // The limits follow the screen the test runs on. The last two rows are built from its size so
    // that they lie outside on any desktop.
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    QTest::newRow("top 0") << 0 << 40 << QPoint(40, 33) << QPoint(40, 1);
    QTest::newRow("negative left") << 50 << -20 << QPoint(22, 50) << QPoint(1, 50);
    // Beyond the far edges both methods agree and keep the window's own coordinate. The other
    // coordinate is still taken from the store.
    QTest::newRow("below the desktop") << desk.height() + 10 << 40 << QPoint(40, 33) << QPoint(40, 33);
    QTest::newRow("right of the desktop") << 50 << desk.width() << QPoint(22, 50) << QPoint(22, 50);
}

void TstFdini::positionsOffTheDesktop()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QPoint, byGetForm);
    QFETCH(QPoint, byGetFormSize);
    FDINI->WriteIniInteger("FormStock", "Top", top);
    FDINI->WriteIniInteger("FormStock", "Left", left);
    FDINI->WriteIniInteger("FormStock", "Width", 0);  // not a size: kept
    FDINI->WriteIniInteger("FormStock", "Height", 222);
    QWidget form;
    form.setObjectName("FormStock");
    form.setGeometry(22, 33, 300, 200);
    FDINI->GetForm(&form);
    QCOMPARE(form.pos(), byGetForm);
    // Each value is judged by itself: the stored width 0 is ignored and 300 stays, while the
    // height 222 is applied.
    QCOMPARE(form.size(), QSize(300, 222));
    // GetForm has changed the window, so it is put back to the same start before GetFormSize is
    // tried with the same stored values.
    form.setGeometry(22, 33, 300, 200);
    FDINI->GetFormSize(&form);
    QCOMPARE(form.pos(), byGetFormSize);
}

void TstFdini::controlsOfAWindow()
{
    // Builds the same window twice, once for saving and once for loading. The object names must be
    // the same both times, since the stored keys are made from them.
    auto build = [](QWidget& form, TPanel*& left, TPanel*& top, TPanel*& untagged, QTreeWidget*& tree,
                    TButtonedEdit*& edit, QComboBox*& combo, QCheckBox*& box) {
        form.setObjectName("FormAccount");
        left = new TPanel(&form);
        left->setObjectName("PanelLeft");
        left->SetAlign(TPanel::TAlign::Left);
        // The tag 100 marks a panel whose size is to be kept. PanelOther is built without it as
        // the counterexample.
        SetTag(left, 100);
        left->setGeometry(0, 0, 150, 200);
        top = new TPanel(&form);
        top->setObjectName("PanelTop");
        top->SetAlign(TPanel::TAlign::Top);
        SetTag(top, 100);
        top->setGeometry(0, 0, 300, 80);
        untagged = new TPanel(&form);
        untagged->setObjectName("PanelOther");
        untagged->SetAlign(TPanel::TAlign::Left);
        untagged->setGeometry(0, 0, 90, 90);
        tree = new QTreeWidget(&form);
        tree->setObjectName("TreeAccount");
        tree->setColumnCount(3);
        edit = new TButtonedEdit(&form);
        edit->setObjectName("EditFolder");
        combo = new QComboBox(&form);
        combo->setObjectName("ComboKind");
        combo->addItems({"A", "B", "C"});
        box = new QCheckBox(&form);
        box->setObjectName("ChkFilterPeriod");
    };
    TPanel *left, *top, *untagged;
    QTreeWidget* tree;
    TButtonedEdit* edit;
    QComboBox* combo;
    QCheckBox* box;
    {
        QWidget form;
        build(form, left, top, untagged, tree, edit, combo, box);
        // The sizes now differ from those build sets, so a restored value can be told from one
        // that was never touched.
        left->resize(177, 200);
        top->resize(300, 66);
        untagged->resize(55, 90);
        tree->setColumnWidth(0, 40);
        tree->setColumnWidth(1, 140);
        tree->setColumnWidth(2, 70);
        edit->setText("/home/backup");
        FDINI->SetForm(&form);
        combo->setCurrentIndex(2);
        // The SetForm call above does not cover combo boxes or check boxes. The text is therefore
        // stored by hand here and the check box through its own method.
        FDINI->WriteIniData("FormAccount", "ComboKind", combo->currentText());
        box->setChecked(true);
        FDINI->SetCheckBox(&form, box);
    }
    // Only the size a panel can be dragged to is stored: the width for one aligned left, the
    // height for one aligned to the top.
    QCOMPARE(FDINI->ReadIniInteger("FormAccount", "PanelLeft_Width", -1), 177);
    QCOMPARE(FDINI->ReadIniInteger("FormAccount", "PanelLeft_Height", -1), -1);
    QCOMPARE(FDINI->ReadIniInteger("FormAccount", "PanelTop_Height", -1), 66);
    QCOMPARE(FDINI->ReadIniInteger("FormAccount", "PanelOther_Width", -1), -1);

    QWidget form;
    build(form, left, top, untagged, tree, edit, combo, box);
    FDINI->GetForm(&form);
    QCOMPARE(left->width(), 177);
    QCOMPARE(top->height(), 66);
    // 90 is the width from build, not the 55 it had when the first window was saved, because the
    // panel has no tag.
    QCOMPARE(untagged->width(), 90);
    QCOMPARE(tree->columnWidth(1), 140);
    QCOMPARE(tree->columnWidth(2), 70);
    QCOMPARE(edit->text(), QString("/home/backup"));
    // Combo boxes and check boxes only when asked.
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(!box->isChecked());
    // The last argument adds combo boxes and check boxes to what is restored. It is off by
    // default, as the two checks above show.
    FDINI->GetForm(&form, true, nullptr, true);
    QCOMPARE(combo->currentText(), QString("C"));
    QVERIFY(box->isChecked());
    // A stored text that is no item leaves a list box as it is; an editable box takes it.
    FDINI->WriteIniData("FormAccount", "ComboKind", "Z");
    FDINI->GetComboBox(&form, combo);
    QCOMPARE(combo->currentText(), QString("C"));
    combo->setEditable(true);
    FDINI->GetComboBox(&form, combo);
    QCOMPARE(combo->currentText(), QString("Z"));
    // A speed button keeps its down state.
    QToolButton stay(&form);
    stay.setObjectName("BtnStayOnTop");
    stay.setCheckable(true);
    stay.setChecked(true);
    FDINI->SetSpeedButton(&form, &stay);
    // Released before loading, so the down state can only come from the store.
    stay.setChecked(false);
    FDINI->GetSpeedButton(&form, &stay);
    QVERIFY(stay.isChecked());
}

void TstFdini::fonts()
{
    QFont font("Noto Sans CJK KR", 13);
    font.setBold(true);
    font.setUnderline(true);
    FDINI->SaveFont("MYFONT", font, QColor(10, 20, 30));
    // Styles are combined into one number, and bold with underline gives 5.
    QCOMPARE(FDINI->ReadIniInteger("MYFONT", "Style", -1), 5);
    // Red is in the lowest byte, then green, then blue: 10 + 5120 + 1966080 = 1971210.
    QCOMPARE(FDINI->ReadIniInteger("MYFONT", "Color", -1), 10 + (20 << 8) + (30 << 16));
    QFont loaded("Sans", 9);
    // Loading replaces the whole style, so the italic set here must be gone afterwards and not be
    // mixed with the stored styles.
    loaded.setItalic(true);
    QColor color;
    FDINI->LoadFont("MyFont", loaded, color);
    QCOMPARE(loaded.family(), QString("Noto Sans CJK KR"));
    QCOMPARE(loaded.pointSize(), 13);
    QVERIFY(loaded.bold() && loaded.underline() && !loaded.italic());
    QCOMPARE(color, QColor(10, 20, 30));
    // Nothing stored: the font stays as it was.
    FDINI->DeleteIniKey("MYFONT", "");
    QFont kept("Sans", 9);
    // The color argument may be left out when a caller needs only the font.
    FDINI->LoadFont("MYFONT", kept);
    QCOMPARE(kept.pointSize(), 9);
    QVERIFY(!kept.bold());
}

// ------------------------------------------------------------------- grids

namespace {
// Builds a grid with four rows, the first of them fixed. Widths are given from column 0 on, and
// columns without one keep the grid's default. The grid belongs to the window and is deleted with
// it.
TStringGrid* NewGrid(QWidget* form, const QString& name, int cols, int fixedCols, const QList<int>& widths = {})
{
    auto* grid = new TStringGrid(form);
    grid->setObjectName(name);
    grid->SetColCount(cols);
    grid->SetRowCount(4);
    grid->SetFixedRows(1);
    grid->SetFixedCols(fixedCols);
    for (int c = 0; c < widths.size(); ++c) grid->SetColWidths(c, widths[c]);
    return grid;
}
}

void TstFdini::gridColumnWidths()
{
    {
        QWidget form;
        form.setObjectName("FormWarehouse");
        NewGrid(&form, "GridWarehouse", 4, 1, {30, 80, 120, -1});
        FDINI->SetForm(&form);
        // Without the grids only the window is kept.
        QWidget other;
        other.setObjectName("FormOther");
        NewGrid(&other, "GridOther", 2, 0, {50, 50});
        FDINI->SetForm(&other, false);
    }
    // Saving a window stores the width of the fixed column too, but loading does not apply it, as
    // the check of column 0 below shows.
    QCOMPARE(FDINI->ReadIniInteger("FormWarehouse", "GridWarehouse_ColWidths0", -9), 30);
    QCOMPARE(FDINI->ReadIniInteger("FormOther", "GridOther_ColWidths0", -9), -9);
    // Leaving out the grids does not leave out the window: its state is stored all the same.
    QCOMPARE(FDINI->ReadIniInteger("FormOther", "WindowState", -9), 0);

    // A grid that now has fewer columns gets its stored ones back; the fixed column keeps its width.
    QWidget form;
    form.setObjectName("FormWarehouse");
    TStringGrid* grid = NewGrid(&form, "GridWarehouse", 2, 1);
    FDINI->GetForm(&form);
    // The grid was built with two columns and grows to the four that have stored widths. The -1 of
    // the last one is restored as it was, not taken as missing.
    QCOMPARE(grid->ColCount(), 4);
    QCOMPARE(grid->ColWidths(0), grid->DefaultColWidth());
    QCOMPARE(grid->ColWidths(1), 80);
    QCOMPARE(grid->ColWidths(2), 120);
    QCOMPARE(grid->ColWidths(3), -1);
    // Unreadable widths keep the grid's own.
    FDINI->WriteIniData("FormWarehouse", "GridWarehouse_ColWidths2", "wide");
    // 77 is neither the stored 120 nor the default, so finding it afterwards shows that the grid's
    // own width was kept. One unreadable width does not stop the others, as column 1 still gets
    // 80.
    grid->SetColWidths(2, 77);
    FDINI->GetForm(&form);
    QCOMPARE(grid->ColWidths(2), 77);
    QCOMPARE(grid->ColWidths(1), 80);
}

void TstFdini::gridSizeAlone()
{
    QWidget form;
    form.setObjectName("FormStock");
    TStringGrid* grid = NewGrid(&form, "GridStock", 3, 1, {40, 50, 60});
    grid->setGeometry(0, 0, 300, 200);
    // The last argument says how much of the grid's size is included: 2 covers width and height,
    // and 1 covers the height alone.
    FDINI->SetGridSize(&form, grid, 0, true, 2);
    QVERIFY(!FDINI->DBReg.Connected());
    // Unlike SetForm, this call does not store the fixed column at all.
    QCOMPARE(FDINI->ReadIniInteger("FormStock", "GridStock_ColWidths0", -9), -9);
    QCOMPARE(FDINI->ReadIniInteger("FormStock", "GridStock_ColWidths2", -9), 60);
    QCOMPARE(FDINI->ReadIniInteger("FormStock", "GridStock_Width", -9), 300);
    QCOMPARE(FDINI->ReadIniInteger("FormStock", "GridStock_Height", -9), 200);

    TStringGrid* again = NewGrid(&form, "GridStock", 3, 1);
    again->setGeometry(0, 0, 100, 100);
    FDINI->GetGridSize(&form, again, 0, true, 1);
    // Only the height came from the store. The width is still the 100 set above.
    QCOMPARE(again->size(), QSize(100, 200));
    QCOMPARE(again->ColWidths(1), 50);
    FDINI->GetGridSize(&form, again, 0, true, 2);
    QCOMPARE(again->size(), QSize(300, 200));
    QVERIFY(again->Options().testFlag(goColSizing));
    // The grid setup dialog can fix the column widths of a grid.
    FDINI->WriteIniBool("GridFixColWidth", "FormStockGridStock", true);
    // Column sizing is decided on every load, from the switch stored under the window's name
    // followed by the grid's name.
    FDINI->GetGridSize(&form, again);
    QVERIFY(!again->Options().testFlag(goColSizing));
    // A grid with a tag has its own switch, under the key the dialog writes.
    again->SetTag(2);
    FDINI->GetGridSize(&form, again);
    // With tag 2 the switch is looked up under another key, which is not set yet. The earlier one
    // no longer applies, so sizing must be turned on again and not just left as it was.
    QVERIFY(again->Options().testFlag(goColSizing));
    FDINI->WriteIniBool("GridFixColWidth", "FormStockGridStock2", true);
    FDINI->GetGridSize(&form, again);
    QVERIFY(!again->Options().testFlag(goColSizing));
}

void TstFdini::gridWidthSets_data()
{
    QTest::addColumn<int>("dataCols");
    // With a single data column the set consists of one width only, the smallest case in which
    // switching has something to keep.
    QTest::newRow("one non-fixed column") << 1;
    QTest::newRow("three non-fixed columns") << 3;
}

void TstFdini::gridWidthSets()
{
    QFETCH(int, dataCols);
    QWidget form;
    form.setObjectName("FormGetCode");
    TStringGrid* grid = NewGrid(&form, "GridCode", dataCols + 1, 1);
    // Gives each column its own width, base plus column number, so that widths landing in the
    // wrong column are noticed.
    auto setWidths = [&](int base) {
        for (int c = 1; c <= dataCols; ++c) grid->SetColWidths(c, base + c);
    };
    // Takes the column number off again. If every width is in its place, the list holds the base
    // value throughout: 201, 202, 203 become 200, 200, 200.
    auto widths = [&]() {
        QList<int> w;
        for (int c = 1; c <= dataCols; ++c) w << grid->ColWidths(c) - c;
        return w;
    };
    setWidths(100);
    // Switching first stores the current widths under the old tag, then sets the new tag and loads
    // its set. Here 100 is stored for set 0.
    FDINI->AppayGridColSize(&form, grid, 1);
    QCOMPARE(grid->Tag(), 1);
    QCOMPARE(widths(), QList<int>(dataCols, 100)); // nothing stored for set 1 yet
    setWidths(200);
    // Stores 200 for set 1 before set 0 is loaded, which is why both sets can be brought back
    // afterwards.
    FDINI->AppayGridColSize(&form, grid, 0);
    QCOMPARE(widths(), QList<int>(dataCols, 100));
    FDINI->AppayGridColSize(&form, grid, 1);
    QCOMPARE(widths(), QList<int>(dataCols, 200));
    // The tag follows the grid's name in the key, and tag 0 adds nothing. Column 1 has 200 + 1 in
    // set 1 and 100 + 1 in set 0.
    QCOMPARE(FDINI->ReadIniInteger("FormGetCode", "GridCode1_ColWidths1", -9), 201);
    QCOMPARE(FDINI->ReadIniInteger("FormGetCode", "GridCode_ColWidths1", -9), 101);
    QCOMPARE(FDINI->ReadIniInteger("FormGetCode", "GridCode1_ColWidths0", -9), -9);
    QVERIFY(FDINI->LastError().isEmpty());
}

void TstFdini::gridKeysAndMenu()
{
    TMessageRecorder messages;
    QWidget form;
    form.setObjectName("FormList");
    TStringGrid* grid = NewGrid(&form, "GridList", 3, 0, {60, 60, 60});
    TStringGrid* leftOut = NewGrid(&form, "GridLeftOut", 2, 0, {60, 60});
    grid->SetRows(0, {"NAME", "QTY", "AMOUNT"});
    grid->SetRows(1, {"a", "1", "2"});
    grid->SetRows(2, {"b", "3", "4"});
    form.resize(400, 300);
    grid->setGeometry(0, 0, 200, 200);
    leftOut->setGeometry(200, 0, 200, 200);
    // Naming a grid as the third argument excludes it from the shared menu, but not from copying
    // with Ctrl+C.
    FDINI->GetForm(&form, true, leftOut);
    form.show();
    // The clicks below are aimed at cell rectangles, so the window must be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Ctrl+C copies the selection on every grid.
    grid->SetSelection({1, 1, 2, 2});
    // Emptied so that text left by an earlier copy cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), TMyGrid::GridSelectionText(grid));
    QVERIFY(QGuiApplication::clipboard()->text().contains("3"));
    leftOut->SetCells(0, 1, "x");
    leftOut->SetCurrent(0, 1);
    QTest::keyClick(leftOut, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("x"));

    // The right button opens the shared menu on the grid, but not on the grid left out.
    QTest::mouseClick(leftOut->viewport(), Qt::RightButton, {}, leftOut->CellRect(0, 1).center());
    // GridPopup names the grid the menu was opened for. It must still be empty here, because the
    // clicked grid was left out.
    QVERIFY(!FDINI->GridPopup);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(1, 1).center());
    QCOMPARE(FDINI->GridPopup.data(), grid);
    QVERIFY(FDINI->PopupMenu->isVisible());
    // Hiding the menu does not clear GridPopup, so the actions triggered next still know which
    // grid to work on.
    FDINI->PopupMenu->hide();

    FDINI->MenugoBottom->trigger();
    QCOMPARE(grid->Row(), grid->RowCount() - 1);
    FDINI->MenugoTop->trigger();
    // The first row is fixed, so the top is row 1 and not row 0.
    QCOMPARE(grid->Row(), 1);

    // "Customer Info" and "Item Info" are offered while the master data has registered its editors.
    QString opened;
    // The service callbacks are static and outlive this test, so they are kept here and put back
    // at the end.
    const auto keepItem = TServices::OpenItem;
    const auto keepCustomer = TServices::OpenCustomer;
    // The callback holds a reference to the local variable and must not remain registered once the
    // test returns.
    TServices::OpenItem = [&opened](const QString& code, const QString& callForm, QWidget*) {
        opened = callForm + ":" + code;
    };
    TServices::OpenCustomer = nullptr;
    // The menu is opened anew, because whether the entries are enabled depends on the callbacks
    // registered at that moment.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(1, 2).center());
    QVERIFY(FDINI->MenuItemInfo->isEnabled());
    QVERIFY(!FDINI->MenuCustInfo->isEnabled());
    FDINI->PopupMenu->hide();
    // On a grid without an item code column it says so with the column's label.
    My->msgs[45] = "There is no %s column.";
    // One handler serves several menu entries and tells them apart by the action it is given.
    FDINI->MenuCopyClick(FDINI->MenuItemInfo);
    QCOMPARE(messages.texts,
             QStringList({"There is no " + My->GetDispFieldLabel("ITEM", "ITEMCODE") + " column."}));
    QVERIFY(opened.isEmpty());
    // With one, the item of the current row's code opens in its editor.
    grid->SetCells(0, 0, QString::fromUtf8("▼ITEMCODE"));
    // Row 2 has "b" in the first column, which now counts as the item code column. The mark in
    // front of the name in its heading does not prevent it from being found.
    grid->SetRow(2);
    FDINI->MenuCopyClick(FDINI->MenuItemInfo);
    QCOMPARE(messages.texts.size(), 1);
    // The name of the calling window is passed along with the code, and no further message has
    // appeared.
    QCOMPARE(opened, QStringLiteral("FormList:b"));
    TServices::OpenItem = keepItem;
    TServices::OpenCustomer = keepCustomer;
}

void TstFdini::pictureMenu()
{
    QWidget form;
    form.setObjectName("FormItem");
    auto* image = new TImage(&form);
    image->setObjectName("ImageItem");
    image->setGeometry(0, 0, 100, 100);
    auto* label = new QLabel(&form);
    label->setObjectName("LblName");
    label->setGeometry(0, 100, 100, 20);
    FDINI->GetForm(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // An ordinary label must not open the picture menu, although TImage is a kind of QLabel as
    // well.
    QTest::mouseClick(label, Qt::RightButton);
    QVERIFY(!FDINI->ImagePopup);
    QTest::mouseClick(image, Qt::RightButton);
    // The cast gives both sides of the comparison the same pointer type, QLabel.
    QCOMPARE(FDINI->ImagePopup.data(), static_cast<QLabel*>(image));
    QVERIFY(FDINI->PopupImage->isVisible());
    FDINI->PopupImage->hide();

    // Paste a picture from the clipboard, copy it back, clear it.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(red);
    FDINI->MenuImagePaste->trigger();
    QCOMPARE(image->pixmap().size(), QSize(8, 6));
    // Emptied so that the picture found afterwards must have been put there by the copy action and
    // not by the test itself.
    QGuiApplication::clipboard()->clear();
    FDINI->MenuImageCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(8, 6));
    FDINI->MenuImageClear->trigger();
    QVERIFY(image->pixmap().isNull());

    // A picture file copied in the file manager is loaded from its file.
    const QString file = m_env->Home().File("blue.png");
    // A size other than that of the first picture shows that the one from the file has arrived.
    QImage blue(5, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(file));
    auto* mime = new QMimeData;
    // Offers only the file's address and no image data, so pasting has to load the picture from
    // disk.
    mime->setUrls({QUrl::fromLocalFile(file)});
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    FDINI->MenuImagePaste->trigger();
    QCOMPARE(image->pixmap().size(), QSize(5, 4));
}

// Creates the application object that widgets, screen and clipboard need, then runs the tests. The
// moc output is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TstFdini)
#include "tst_fdini.moc"
