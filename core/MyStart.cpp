/*
 * Turns a host, database name and login into a list of "Key=value" strings, then reads that list
 * back to set up a connection. The database name is normalised while the list is built, so a
 * connection set up here gets the adjusted name.
 */
#include "core/MyStart.h"

#include "core/db/Database.h"
#include "core/UnitMy.h"

void TMyStart::CreateCommon(TDatabase* connection)
{
    My->DBTov = connection;
}

QString TMyStart::ConnectionDatabaseName(const QString& database)
{
    QString name = database;
    // Matches the whole string only: "C:\data\TOVERP.FDB" keeps its folder.
    if (name == QLatin1String("\\TOVERP.FDB")) name = QStringLiteral("TOVERP.FDB");
    // A path with backslashes alone stays as it is, while "C:/data\TOVERP.FDB" becomes
    // "C:/data/TOVERP.FDB".
    if (name.contains(QLatin1Char('/'))) name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QStringList TMyStart::SQLConnectionParams(const QString& host, const QString& database, const QString& user,
                                          const QString& password)
{
    QStringList params;
    params << QStringLiteral("CharacterSet=UTF8") << QStringLiteral("DriverID=FB");
    if (!host.isEmpty()) params << QStringLiteral("Protocol=TCPIP") << QStringLiteral("Server=") + host;
    params << QStringLiteral("Database=") + ConnectionDatabaseName(database) << QStringLiteral("User_Name=") + user
           << QStringLiteral("Password=") + password;
    return params;
}

void TMyStart::SQLConnectionSetting(TDatabase& connection, const QString& host, const QString& database,
                                    const QString& user, const QString& password)
{
    // The list is the one description of the connection; the database layer
    // always speaks UTF-8 to Firebird, so only location and login are taken from it.
    QString server, name, userName, pass;
    for (const QString& p : SQLConnectionParams(host, database, user, password)) {
        // Splitting at the first "=" keeps later ones in the value: "Password=a=b" yields "a=b".
        const int eq = p.indexOf(QLatin1Char('='));
        const QString key = p.left(eq);
        const QString value = p.mid(eq + 1);
        // With no host the list has no "Server" entry, so server stays empty.
        if (key == QLatin1String("Server")) server = value;
        else if (key == QLatin1String("Database")) name = value;
        else if (key == QLatin1String("User_Name")) userName = value;
        else if (key == QLatin1String("Password")) pass = value;
    }
    connection.Disconnect();
    connection.SetParams(server, name, userName, pass);
}

