/*
 * Makes the settings database usable at start: the file is created when it does not exist, then
 * any of its four tables that are missing. A new file is built and filled under a temporary name
 * and renamed only when every step succeeded; an existing one is only opened and completed. Both
 * paths end in CreateMissingTables, working on the connection FDINI->DBReg. FDINI must therefore
 * exist before RegCfgOpenClose is called.
 */
#include "core/DMRegCfg.h"

#include "core/db/Database.h"
#include "core/StartSteps.h"
#include "core/UnitFDINI.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Any name other than the first three gets the TOVFILEPATH statement, so a table added to
// RegCfgTables needs its own branch here.
QString CreateTableSql(const QString& table)
{
    if (table == QLatin1String("GRIDCONF"))
        return QStringLiteral("CREATE TABLE GRIDCONF (GRIDNAME VARCHAR(50) NOT NULL, IINDEX INTEGER NOT NULL, "
                              "\"SEQUENCE\" INTEGER NOT NULL, NAME VARCHAR(30), BVISIBLE SMALLINT, SETUNIT VARCHAR(5))");
    if (table == QLatin1String("INIFILE"))
        return QStringLiteral("CREATE TABLE INIFILE (IFKEY VARCHAR(30) NOT NULL, IFVALUE VARCHAR(60) NOT NULL, "
                              "IFDATA VARCHAR(255))");
    // PASSWORD holds the sealed form of a saved login password, longer than the password itself.
    if (table == QLatin1String("TOVDATABASE"))
        return QStringLiteral("CREATE TABLE TOVDATABASE (IINDEX INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
                              "HOSTNAME VARCHAR(40), DBPATH VARCHAR(100), ID VARCHAR(40), PASSWORD VARCHAR(200))");
    return QStringLiteral("CREATE TABLE TOVFILEPATH (IINDEX INTEGER NOT NULL PRIMARY KEY, FILETYPE INTEGER NOT NULL, "
                          "NAME VARCHAR(40) NOT NULL, FILENAME VARCHAR(150))");
}

} // namespace

QStringList TDMRegCfg::RegCfgTables()
{
    return {QStringLiteral("GRIDCONF"), QStringLiteral("INIFILE"), QStringLiteral("TOVDATABASE"),
            QStringLiteral("TOVFILEPATH")};
}

bool TDMRegCfg::TableInList(const QString& table, const QStringList& list)
{
    // The case counts: RegCfgTables lists upper-case names, which is also how Firebird stores
    // names created without quotes.
    return list.contains(table, Qt::CaseSensitive);
}

namespace {
// The four tables (and, in a new file, their indexes) that are missing.
bool CreateMissingTables(TDatabase& db, QString* error)
{
    QString e;
    // Tables returns a list, not a success flag, so a separate text shows whether reading failed.
    // Otherwise a failed read would look like a new, empty file.
    const QStringList tables = db.Tables(&e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    // Four or more tables count as a complete store, without comparing names. With only GRIDCONF
    // and INIFILE present, the loop creates the other two.
    if (tables.size() > 3) return true;
    for (const QString& table : TDMRegCfg::RegCfgTables()) {
        if (TDMRegCfg::TableInList(table, tables)) continue;
        if (!db.Exec(CreateTableSql(table), {}, error)) return false;
    }
    // This is the list read before the loop, so it is empty only for a file that held no table at
    // all.
    if (tables.isEmpty()) {
        if (!db.Exec(QStringLiteral("CREATE INDEX GRIDCONF_X ON GRIDCONF (GRIDNAME)"), {}, error)) return false;
        if (!db.Exec(QStringLiteral("CREATE INDEX INIFILE_X ON INIFILE (IFKEY, IFVALUE)"), {}, error)) return false;
    }
    return true;
}
}

bool TDMRegCfg::RegCfgOpenClose(QString* error, const std::function<bool()>& fillNew)
{
    if (!FDINI) return TDatabase::Fail(error, QStringLiteral("The settings store is not created."));
    TDatabase& db = FDINI->DBReg;
    if (db.DatabaseName().isEmpty()) FDINI->SetRegCfgParams();
    const QString path = db.DatabaseName();
    if (!QFileInfo::exists(path)) {
        // A new store is made whole under another name and named REG.CFG only
        // then: a start that is ended half-way leaves no half-made store.
        const QString part = path + QStringLiteral(".new");
        // A part file left by a start that was broken off would otherwise be taken up again with
        // whatever it holds.
        QFile::remove(part);
        // The connection is closed before its parameters are pointed at the part file; the tables
        // and fillNew's rows then go there.
        db.Disconnect();
        db.SetParams(QString(), part, db.User(), db.Password());
        bool ok = FDINI->CreateRegCfgWhenMissing(error);
        TStartSteps::Reached("settings file");
        ok = ok && db.Connect(error) && CreateMissingTables(db, error);
        if (ok && fillNew && !fillNew()) ok = TDatabase::Fail(error, db.LastError());
        // Done on success and failure alike: the file must be closed before it is renamed or
        // removed, and DBReg must name the real path again for later users.
        db.Disconnect();
        db.SetParams(QString(), path, db.User(), db.Password());
        TStartSteps::Reached("settings tables");
        // The settings hold the saved logins: the owner's only, like the database.
        if (ok) QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename does not overwrite, so a settings file that appeared meanwhile is kept and
        // this start fails.
        if (ok && !QFile::rename(part, path))
            ok = TDatabase::Fail(error, QStringLiteral("Cannot name the new settings file %1.").arg(path));
        if (!ok) {
            QFile::remove(part);
            return false;
        }
        TStartSteps::Reached("settings named");
    }
    if (!FDINI->CreateRegCfgWhenMissing(error)) return false;
    // The hold opens the connection for the check of the tables and gives it back in the state it
    // was found.
    TConnectionHold hold(db, true, error);
    if (!hold.Ok()) return false;
    return CreateMissingTables(db, error);
}
