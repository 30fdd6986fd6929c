#include "core/DMRegCfg.h"

#include "core/db/Database.h"
#include "core/UnitFDINI.h"

namespace {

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
    return list.contains(table, Qt::CaseSensitive);
}

bool TDMRegCfg::RegCfgOpenClose(QString* error)
{
    if (!FDINI) return TDatabase::Fail(error, QStringLiteral("The settings store is not created."));
    TDatabase& db = FDINI->DBReg;
    if (db.DatabaseName().isEmpty()) FDINI->SetRegCfgParams();
    if (!FDINI->CreateRegCfgWhenMissing(error)) return false;
    TConnectionHold hold(db, true, error);
    if (!hold.Ok()) return false;

    QString e;
    const QStringList tables = db.Tables(&e);
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    if (tables.size() > 3) return true;
    for (const QString& table : RegCfgTables()) {
        if (TableInList(table, tables)) continue;
        if (!db.Exec(CreateTableSql(table), {}, error)) return false;
    }
    if (tables.isEmpty()) {
        if (!db.Exec(QStringLiteral("CREATE INDEX GRIDCONF_X ON GRIDCONF (GRIDNAME)"), {}, error)) return false;
        if (!db.Exec(QStringLiteral("CREATE INDEX INIFILE_X ON INIFILE (IFKEY, IFVALUE)"), {}, error)) return false;
    }
    return true;
}
