/*
 * Supplies the database user names and passwords from an INI file in a given folder. Load first
 * makes sure the file exists, or narrows its permissions if it does, and only then reads it. The
 * built-in values serve both as a new file's content and as the fallback for each key.
 */
#include "core/db/DbSecrets.h"

#include <QDir>
#include <QFile>
#include <QSettings>

QString TDbSecrets::FileName()
{
    return QStringLiteral("DBACCESS.INI");
}

TDbSecrets TDbSecrets::Defaults()
{
    TDbSecrets s;
    s.mainUser = QStringLiteral("dazudezori");
    s.mainPassword = QStringLiteral("qeltav47");
    s.adminUser = QStringLiteral("sysdba");
    s.adminPassword = QStringLiteral("dorvanest");
    s.defaultAdminPassword = QStringLiteral("admin");
    return s;
}

TDbSecrets TDbSecrets::Load(const QString& folder)
{
    const TDbSecrets d = Defaults();
    const QString path = QDir(folder).filePath(FileName());
    if (!QFile::exists(path)) {
        // The passwords are written into a file that is its owner's only from
        // its first byte: made owner-only before anything is in it.
        QFile f(path);
        // NewOnly makes the open fail if the file appeared after the check above, so its content
        // is not overwritten.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            QByteArray text;
            // Section and key names must match the reads below: Password under [Admin] is read as
            // Admin/Password.
            text += "[Admin]\nPassword=" + d.adminPassword.toUtf8() + "\nUser=" + d.adminUser.toUtf8() + "\n\n";
            text += "[Login]\nDefaultAdminPassword=" + d.defaultAdminPassword.toUtf8() + "\n\n";
            text += "[Main]\nPassword=" + d.mainPassword.toUtf8() + "\nUser=" + d.mainUser.toUtf8() + "\n";
            f.write(text);
            f.close();
        }
    } else if (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                           | QFileDevice::WriteOther)) {
        // Replaces the whole permission set, so 0644 becomes 0600.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings ini(path, QSettings::IniFormat);
    TDbSecrets s;
    // A missing key yields the default, but a key present with no value yields an empty string.
    s.mainUser = ini.value(QStringLiteral("Main/User"), d.mainUser).toString();
    s.mainPassword = ini.value(QStringLiteral("Main/Password"), d.mainPassword).toString();
    s.adminUser = ini.value(QStringLiteral("Admin/User"), d.adminUser).toString();
    s.adminPassword = ini.value(QStringLiteral("Admin/Password"), d.adminPassword).toString();
    s.defaultAdminPassword = ini.value(QStringLiteral("Login/DefaultAdminPassword"), d.defaultAdminPassword).toString();
    return s;
}
