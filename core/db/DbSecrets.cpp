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
    const bool existed = QFile::exists(path);
    QSettings ini(path, QSettings::IniFormat);
    TDbSecrets s;
    s.mainUser = ini.value(QStringLiteral("Main/User"), d.mainUser).toString();
    s.mainPassword = ini.value(QStringLiteral("Main/Password"), d.mainPassword).toString();
    s.adminUser = ini.value(QStringLiteral("Admin/User"), d.adminUser).toString();
    s.adminPassword = ini.value(QStringLiteral("Admin/Password"), d.adminPassword).toString();
    s.defaultAdminPassword = ini.value(QStringLiteral("Login/DefaultAdminPassword"), d.defaultAdminPassword).toString();
    if (!existed) {
        ini.setValue(QStringLiteral("Main/User"), s.mainUser);
        ini.setValue(QStringLiteral("Main/Password"), s.mainPassword);
        ini.setValue(QStringLiteral("Admin/User"), s.adminUser);
        ini.setValue(QStringLiteral("Admin/Password"), s.adminPassword);
        ini.setValue(QStringLiteral("Login/DefaultAdminPassword"), s.defaultAdminPassword);
        ini.sync();
    }
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return s;
}
