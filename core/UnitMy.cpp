/*
 * Sets up the shared utility object: its program folder and the message forms' translation hook.
 */
#include "core/UnitMy.h"
#include "platform/UnitMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TMy* My = nullptr;

TMy::TMy()
{
    currentDir = ProgramFolder();
    // Reads My at call time; while it is null, nothing is translated.
    TFormMessage::Translate = [](QWidget* w) {
        if (My) My->ApplyLocalLanguage(w);
    };
}

QString TMy::ProgramFolder()
{
    const QString home = qEnvironmentVariable("TOV_RIX_HOME");
    // A value naming no existing directory is ignored.
    if (!home.isEmpty() && QFileInfo(home).isDir()) return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(dir);
}
