#pragma once

#include <QString>

class TScriptRunner;

// Creating and upgrading the main database's schema.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// The layout itself is described once, in SchemaTables.h.
class TMySchema
{
public:
    // "TOVERP.FDB"
    static QString MainDatabaseName();
    // <folder>/TOVERP.FDB (the bare file name for an empty folder).
    static QString MainDatabaseFile(const QString& folder);

    // A new installation: when My->DBPath holds no TOVERP.FDB, creates the
    // folder and an empty database there, owned by the program's own database
    // user (only the owner may create the tables). A database on a server
    // (My->HostName set) is left to its server. False only when the folder
    // cannot be made or written or the file cannot be created; the start-up
    // then connects and runs DataOpenClose as on every start.
    static bool EnsureMainDatabase(QString* error = nullptr);

    // Brings the main database (My->DBTov, with the program's user as its
    // login) to the current layout: creates missing creation groups with their
    // indexes and default rows, upgrades older layouts, adds missing column
    // label rows. True when the database can be used. On false, *error says
    // why. The caller holds no open transaction; the connection is closed on
    // return and reopened by whoever needs it next. Shows no message.
    bool DataOpenClose(TScriptRunner& FDScript, QString* error = nullptr);
    // The same with a script runner on My->DBTov.
    bool DataOpenClose(QString* error = nullptr);
};
