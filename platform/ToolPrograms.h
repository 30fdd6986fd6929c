#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The desktop's own small programs the work windows offer (calculator, file
// browser, character map): the first of a short list that is installed is
// started with an argument list, never through a shell.
namespace TToolPrograms {

enum class TTool { Calculator, FileBrowser, CharacterMap };

// The programs tried for a tool, in order.
QStringList Candidates(TTool tool);

// The program that would be started for the tool, empty when none is
// installed. The file browser opens through the desktop's default
// (xdg-open) only when one of the known file browsers is installed.
QString Program(TTool tool);

// Starts the tool; the file browser and the character map take folder as
// the folder to show (ignored by the others). False when none is installed
// or the program did not start.
bool Start(TTool tool, const QString& folder = QString());

// Test seams: how a program name is found on this machine (empty: not
// installed) and how a program is started. An empty function restores the
// real one.
using TFinder = std::function<QString(const QString& name)>;
using TStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder)>;
void SetFinder(TFinder finder);
void SetStarter(TStarter starter);

// Starts any program the program itself chose (no shell), through the same
// seam; workingFolder may be empty.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString());

}
