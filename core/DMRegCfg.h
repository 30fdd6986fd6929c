#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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
    // A new file is made whole (tables, and the rows fillNew writes on the
    // open connection) under another name and named REG.CFG only then.
    bool RegCfgOpenClose(QString* error = nullptr, const std::function<bool()>& fillNew = {});

    // The tables REG.CFG must hold, in the order they are created.
    static QStringList RegCfgTables();

    static bool TableInList(const QString& table, const QStringList& list);
};
