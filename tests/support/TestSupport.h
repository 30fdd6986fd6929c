#pragma once

#include "core/Messages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

class TDatabase;

// A program folder of its own for one test: a temporary folder that
// TOV_RIX_HOME points at, holding a copy of the shipped language file.
class TTestHome
{
public:
    TTestHome();
    ~TTestHome();
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const;
    // Copies the built TOV_RIX.LNG into the folder (most tests want the real texts).
    bool CopyLanguageFile();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// Records every message box and answers it from a queue (default: OK / No).
class TMessageRecorder
{
public:
    TMessageRecorder();
    ~TMessageRecorder();
    void Answer(int button) { m_answers.push_back(button); }
    QStringList texts;
    QList<TMsgKind> kinds;

private:
    std::deque<int> m_answers;
};

// Creates an empty embedded database file at path, owned by the program's user.
bool CreateEmptyDatabase(const QString& path, QString* error = nullptr);
