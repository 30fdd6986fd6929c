/*
 * Brings up the program's globals for a test in order of dependence: the home folder, My with its
 * secrets, DM, then the optional settings and main databases. Failures are not thrown but left in
 * m_error, so a test checks Ok() after construction; the destructor releases the globals through
 * FreeSharedModules.
 */
#include "support/TestEnv.h"
#include "core/forms/CoreForms.h"

#include "support/SchemaTemplate.h"

#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// REG.CFG is made once per test program and copied for every environment.
QString RegCfgTemplate()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("REG.CFG"));
}
}

TTestEnv::TTestEnv() : TTestEnv(TOptions()) {}

TTestEnv::TTestEnv(const TOptions& options) : m_home(std::make_unique<TTestHome>())
{
    // The core's dialogs, as the program registers them at start.
    RegisterCoreForms();
    if (options.languageFile && !m_home->CopyLanguageFile()) m_error = QStringLiteral("no TOV_RIX.LNG to copy");
    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    DM = new TDM;
    // Points into DM, so it is valid only while DM lives.
    My->DBTov = &DM->DBERP;
    if (options.settings) {
        FDINI = new TFDINI;
        FDINI->SetRegCfgParams();
        const QString regCfg = TFDINI::RegCfgPath();
        // The first environment finds no template, lets RegCfgOpenClose work without a copied file
        // and saves the result once that succeeded; later ones start from that copy.
        if (QFile::exists(RegCfgTemplate())) QFile::copy(RegCfgTemplate(), regCfg);
        QString error;
        if (!DM->RegCfgOpenClose(&error)) m_error = error;
        else if (!QFile::exists(RegCfgTemplate())) QFile::copy(regCfg, RegCfgTemplate());
    }
    // A settings error does not end the setup: the main database is still made, and an error there
    // replaces the earlier text.
    if (!options.mainDatabase) return;
    QDir(m_home->Path()).mkpath(QStringLiteral("data"));
    My->DBPath = m_home->File(QStringLiteral("data"));
    QString error;
    const bool made = options.schema
                          ? CopySchemaTemplate(MainDatabasePath(), &error)
                          : TDatabase::CreateDatabaseFile(MainDatabasePath(), My->secrets.mainUser,
                                                          My->secrets.mainPassword, &error);
    if (!made) {
        m_error = error;
        return;
    }
    DM->DBERP.SetParams(QString(), MainDatabasePath(), My->secrets.mainUser, My->secrets.mainPassword);
    if (!DM->DBERP.Connect(&error)) m_error = error;
}

TTestEnv::~TTestEnv() { ClearGlobals(); }

void TTestEnv::ClearGlobals() { FreeSharedModules(); }

QString TTestEnv::MainDatabasePath() const
{
    return QDir(m_home->File(QStringLiteral("data"))).filePath(QStringLiteral("TOVERP.FDB"));
}
