#pragma once

#include <QString>
#include <QStringList>

// Creating the tables of the settings database REG.CFG.
// A part of the data module TDM (see UnitDM.h); its routines reach the
// settings store through the global FDINI.
class TDMRegCfg
{
public:
    // Makes REG.CFG usable: creates the file when a new installation has none,
    // opens it, and creates each of GRIDCONF, INIFILE, TOVDATABASE and
    // TOVFILEPATH that is missing (with their two indexes when the file held no
    // table at all). The connection is left as it was found (closed when this
    // opened it). False with the database layer's text in *error when REG.CFG
    // cannot be created or opened: the start cannot go on without it.
    bool RegCfgOpenClose(QString* error = nullptr);

    // The tables REG.CFG must hold, in the order they are created.
    static QStringList RegCfgTables();

private:
    static bool TableInList(const QString& table, const QStringList& list);
};
