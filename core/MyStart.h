#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// Start-up helpers: the main connection and its parameters.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
class TMyStart
{
public:
    // Binds every database routine of TMy to the main connection (My->DBTov).
    void CreateCommon(TDatabase* connection);

    // The connection parameters the program hands the database layer, in their
    // order: "CharacterSet=UTF8", "DriverID=FB", with a host "Protocol=TCPIP" and
    // "Server=host", then "Database=", "User_Name=", "Password=". No port: the
    // server's default. The list carries a password: never show or log it.
    static QStringList SQLConnectionParams(const QString& host, const QString& database, const QString& user,
                                           const QString& password);
    // The database name as it is sent: an empty folder joined to the file name
    // ("\TOVERP.FDB") is the bare file name; a path with "/" uses "/" only.
    static QString ConnectionDatabaseName(const QString& database);

    // Gives a connection new parameters (host empty: a local file opened by the
    // embedded engine). The connection is closed first; the caller connects.
    // The script argument of the original call is not needed here.
    static void SQLConnectionSetting(TDatabase& connection, const QString& host, const QString& database,
                                     const QString& user, const QString& password);

};
