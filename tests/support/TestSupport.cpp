/*
 * Gives a test a program home of its own by swapping an environment variable for the object's
 * life, and puts a recorder in place of the message boxes, so that code under test runs without a
 * user.
 */
#include "support/TestSupport.h"

#include "core/db/Database.h"
#include "core/db/DbSecrets.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

TTestHome::TTestHome()
{
    m_oldHome = qgetenv("TOV_RIX_HOME");
    qputenv("TOV_RIX_HOME", m_dir.path().toUtf8());
}

TTestHome::~TTestHome()
{
    // A variable that was unset reads as empty, so it is removed again rather than set to nothing.
    if (m_oldHome.isEmpty()) qunsetenv("TOV_RIX_HOME");
    else qputenv("TOV_RIX_HOME", m_oldHome);
}

QString TTestHome::File(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

bool TTestHome::CopyLanguageFile()
{
    const QString src = QStringLiteral(TOV_BIN_DIR) + QStringLiteral("/TOV_RIX.LNG");
    // QFile::copy refuses to overwrite, so an earlier copy goes first.
    QFile::remove(File(QStringLiteral("TOV_RIX.LNG")));
    return QFile::copy(src, File(QStringLiteral("TOV_RIX.LNG")));
}

TMessageRecorder::TMessageRecorder()
{
    TMessages::SetHandler([this](TMsgKind kind, const QString& text) {
        texts << text;
        kinds << kind;
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        return kind == TMsgKind::Question ? int(QMessageBox::No) : int(QMessageBox::Ok);
    });
}

TMessageRecorder::~TMessageRecorder()
{
    // The handler captures this and must not outlive the object.
    TMessages::SetHandler(nullptr);
}

bool CreateEmptyDatabase(const QString& path, QString* error)
{
    const TDbSecrets s = TDbSecrets::Defaults();
    return TDatabase::CreateDatabaseFile(path, s.mainUser, s.mainPassword, error);
}
