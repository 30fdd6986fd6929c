/*
 * Picks an installed desktop program for a tool and launches it. Start gets a path from Program,
 * which tries known names in order through Find, and passes it to StartProgram. Two replaceable
 * hooks, shared by the whole process, take over the lookup and the launch while they are set.
 */
#include "platform/ToolPrograms.h"

#include <QProcess>
#include <QStandardPaths>

namespace TToolPrograms {
namespace {
// A function-local static is built on first use, so a hook can be set even while other static
// objects are being initialised.
TFinder& Finder()
{
    static TFinder f;
    return f;
}

TStarter& Starter()
{
    static TStarter s;
    return s;
}

QString Find(const QString& name)
{
    if (Finder()) return Finder()(name);
    return QStandardPaths::findExecutable(name);
}

QString FirstInstalled(const QStringList& names)
{
    // List order is preference: with only kcalc and xcalc found, the calculator resolves to kcalc.
    for (const QString& name : names) {
        const QString path = Find(name);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

QStringList FileBrowsers()
{
    return {QStringLiteral("nautilus"), QStringLiteral("dolphin"), QStringLiteral("thunar"),
            QStringLiteral("pcmanfm")};
}
}

QStringList Candidates(TTool tool)
{
    switch (tool) {
    case TTool::Calculator:
        return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                QStringLiteral("xcalc")};
    case TTool::FileBrowser:
        return QStringList{QStringLiteral("xdg-open")} + FileBrowsers();
    case TTool::CharacterMap:
        return {QStringLiteral("gucharmap"), QStringLiteral("kcharselect"), QStringLiteral("gnome-characters")};
    }
    return {};
}

QString Program(TTool tool)
{
    if (tool != TTool::FileBrowser) return FirstInstalled(Candidates(tool));
    // xdg-open alone, without any file browser behind it, would open the
    // folder in whatever program claims folders, or in nothing at all.
    const QString browser = FirstInstalled(FileBrowsers());
    if (browser.isEmpty()) return QString();
    const QString opener = Find(QStringLiteral("xdg-open"));
    // With both thunar and xdg-open found, xdg-open is returned; thunar's own path is used only
    // when the opener is missing.
    return opener.isEmpty() ? browser : opener;
}

bool Start(TTool tool, const QString& folder)
{
    const QString program = Program(tool);
    if (program.isEmpty()) return false;
    QStringList arguments;
    if (tool == TTool::FileBrowser && !folder.isEmpty()) arguments << folder;
    // Only the file browser gets the folder, as argument and working folder; other tools ignore
    // it.
    return StartProgram(program, arguments, tool == TTool::FileBrowser ? folder : QString());
}

void SetFinder(TFinder finder)
{
    Finder() = std::move(finder);
}

void SetStarter(TStarter starter)
{
    Starter() = std::move(starter);
}

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty()) return false;
    if (Starter()) return Starter()(program, arguments, workingFolder);
    return QProcess::startDetached(program, arguments, workingFolder);
}

}
