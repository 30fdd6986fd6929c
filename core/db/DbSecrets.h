#pragma once

#include <QString>

// The database credentials of this installation. They cannot live in REG.CFG
// (opening it needs one of them), so they stand in a small settings file
// beside the program, readable only by its owner, created with the shipped
// defaults on first use. They are never logged, shown or put on a command line.
struct TDbSecrets
{
    QString mainUser;             // the program's own database user
    QString mainPassword;
    QString adminUser;            // the database administrator
    QString adminPassword;
    QString defaultAdminPassword; // the built-in password of the default administrator row

    static QString FileName();    // "DBACCESS.INI"
    // Reads <folder>/DBACCESS.INI, writing it with the defaults when missing.
    static TDbSecrets Load(const QString& folder);
    static TDbSecrets Defaults();
};
