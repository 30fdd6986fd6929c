#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Copies the shipped report templates (*.fr3 beside the built program) into a
// test's Report folder; false when one of the report chooser's five templates
// or the history card is missing afterwards.
inline bool CopyReports(const QString& to)
{
    const QDir from(QStringLiteral(TOV_BIN_DIR "/Report"));
    if (!QDir().mkpath(to)) return false;
    for (const QString& f : from.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        if (!QFile::copy(from.filePath(f), QDir(to).filePath(f))) return false;
    for (const char* name : {"ASforClient.fr3", "ASforEquipment.fr3", "ASforJobType.fr3", "Client_Eq.fr3",
                             "Equipment_Cli.fr3", "EHCard.fr3"})
        if (!QFile::exists(QDir(to).filePath(QString::fromLatin1(name)))) return false;
    return true;
}
