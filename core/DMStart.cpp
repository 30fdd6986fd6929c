#include "core/DMStart.h"
#include "core/Prompts.h"

#include "core/Messages.h"
#include "core/MySchema.h"
#include "core/Services.h"
#include "core/StartSteps.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "platform/CloseSignals.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"

#include <algorithm>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

bool isStartOK = true;
bool isStartFailed = false;

namespace {
// A login given while the start runs (the preferences re-pointed the program
// to another database and logged in there) is the start's login: the user is
// not asked twice.
bool startRunning = false;
bool loggedInDuringStart = false;
}

bool LoginAtStart()
{
    if (loggedInDuringStart) {
        loggedInDuringStart = false;
        return true;
    }
    return DM && DM->CheckUserIDPW(0);
}

namespace {
QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

void ShowDbError(const QString& text)
{
    TMessages::ShowError(QStringLiteral("EDatabaseError"), text, DialogParent());
}
}

// ---------------------------------------------------------------- language

int TDMStart::LanguageOfLocaleId(int localeId)
{
    switch (localeId) {
    case 1028:
    case 2052: return 2;
    case 1041: return 3;
    case 1042: return 1;
    default: return 0;
    }
}

int TDMStart::SystemLocaleId()
{
    const QLocale loc = QLocale::system();
    switch (loc.language()) {
    case QLocale::Korean: return 1042;
    case QLocale::Japanese: return 1041;
    case QLocale::Chinese:
        return (loc.territory() == QLocale::Taiwan || loc.territory() == QLocale::HongKong
                || loc.territory() == QLocale::Macao || loc.script() == QLocale::TraditionalChineseScript)
                   ? 1028
                   : 2052;
    default: return 1033;
    }
}

void TDMStart::ApplyTypeDefine(const QString& list, QString* names, int high)
{
    if (!names || high < 0) return;
    QString rest = list;
    for (int i = 0; i <= high; ++i) {
        const int p = rest.indexOf(QLatin1Char(';'));
        if (p < 0) {
            names[i] = QString();
        } else {
            names[i] = rest.left(p);
            rest = rest.mid(p + 1);
        }
    }
    names[high] = rest;
}

// ---------------------------------------------------------------- queries

bool TDMStart::ConnectMain(QString* error)
{
    TDatabase& db = DM->DBERP;
    return db.Connected() || db.Connect(error);
}

int TDMStart::GetAlikeSameData(const QString& table, const QString& column, const QString& value)
{
    // Names reach the statement text only when they are a table and column of
    // the program's own schema.
    static const QRegularExpression ident(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    const QString t = table.trimmed().toUpper();
    const QString c = column.trimmed().toUpper();
    if (!ident.match(t).hasMatch() || !ident.match(c).hasMatch()) return 0;
    QString error;
    if (!ConnectMain(&error)) return 0;
    TDatabase& db = DM->DBERP;
    const int known = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                               "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
                                {{QStringLiteral(":T"), t}, {QStringLiteral(":C"), c}}, &error, 0)
                          .toInt();
    if (known == 0) return 0;
    const QVariant n = db.Scalar(QStringLiteral("SELECT COUNT(\"%2\") CNT FROM \"%1\" WHERE \"%2\" = :srcData").arg(t, c),
                                 {{QStringLiteral(":srcData"), value}}, &error, 0);
    return TDatabase::Int(n);
}

bool TDMStart::FindStaff(const QString& nameOrCode, TStaffRow& row, QString* error)
{
    TDatabase& db = DM->DBERP;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT CODE, NAME, PERMISSION, REGUSER, PASSWORD, CUSTOMERCODE, STATUS FROM STAFF "
                                "WHERE NAME = :ID OR CODE = :ID"),
                 {{QStringLiteral(":ID"), nameOrCode}}, error))
        return false;
    if (!q.next()) return false;
    row.code = TDatabase::Text(q.value(0));
    row.name = TDatabase::Text(q.value(1));
    row.permission = TDatabase::Text(q.value(2));
    row.regUser = TDatabase::Int(q.value(3));
    row.password = TDatabase::Text(q.value(4));
    row.customerCode = TDatabase::Text(q.value(5));
    row.status = TDatabase::Int(q.value(6));
    return true;
}

void TDMStart::AcceptUser(const TStaffRow& row, bool resetRights, const QString& userId)
{
    if (resetRights) My->curAuthorize.fill(15);
    My->curAuthorize[0] = 0;
    TMyRights::ReadPermission(row.permission, My->curAuthorize);
    const bool admin = row.code == QLatin1String("0");
    My->isAdminUser = admin;
    My->curUserID = userId;
    DM->curUserComp = row.customerCode;
    curUserCode = row.code;
}

// ---------------------------------------------------------------- login

bool TDMStart::CheckUserIDPW(int DBIndex)
{
    const bool accepted = AskUserIDPW(DBIndex);
    if (accepted && startRunning) loggedInDuringStart = true;
    return accepted;
}

bool TDMStart::AskUserIDPW(int DBIndex)
{
    QString error;
    if (!ConnectMain(&error)) {
        ShowDbError(error);
        return false;
    }
    TDatabase& db = DM->DBERP;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT CODE, NAME, PASSWORD FROM STAFF"), {}, &error)) {
        ShowDbError(error);
        return false;
    }
    int count = 0;
    QString onlyCode, onlyName, onlyPassword;
    bool onlyNameNull = true;
    while (q.next() && count < 2) {
        ++count;
        onlyCode = TDatabase::Text(q.value(0));
        onlyNameNull = q.value(1).isNull();
        onlyName = TDatabase::Text(q.value(1));
        onlyPassword = TDatabase::Text(q.value(2));
    }
    q.finish();

    // A single user is let in without the dialog only while his password is
    // still the installation's default one; a protected user must log in.
    const bool defaultPassword = count == 1 && onlyPassword == TMyRights::MD5String(My->secrets.defaultAdminPassword);
    if (count == 0 || defaultPassword) {
        My->curAuthorize.fill(15);
        My->curAuthorize[0] = 0;
        if (count == 1 && !onlyNameNull) My->curUserID = onlyName;
        My->isAdminUser = true;
        curUserCode = count == 1 ? onlyCode : QString();
        return true;
    }

    if (!TServices::AskLogin) return false;
    return TServices::AskLogin(DBIndex, QString(), [this](const QString& name, const QString& password, QWidget* dlg) {
        TStaffRow row;
        QString error;
        const bool found = FindStaff(name, row, &error);
        if (!error.isEmpty()) {
            ShowDbError(error);
            return false;
        }
        if (!found || row.password != TMyRights::MD5String(password)) {
            TMessages::Show(My->msgs[TSharedMsg::InvalidPW], TMsgKind::Warning, dlg);
            return false;
        }
        const bool admin = row.code == QLatin1String("0");
        const bool allowed = (row.status == 0 || row.status == 1 || row.status == 10) && row.regUser == 1;
        if (!admin && !allowed) {
            TMessages::Show(My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, dlg);
            return false;
        }
        AcceptUser(row, true, row.name);
        return true;
    });
}

bool TDMStart::CheckUserPW(const QString& curUser, int DBIndex)
{
    if (!TServices::AskLogin) return false;
    return TServices::AskLogin(DBIndex, curUser, [this](const QString& name, const QString& password, QWidget* dlg) {
        QString error;
        if (!ConnectMain(&error)) {
            ShowDbError(error);
            return false;
        }
        TDatabase& db = DM->DBERP;
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q,
                     QStringLiteral("SELECT CODE, PERMISSION, CUSTOMERCODE, STATUS FROM STAFF "
                                    "WHERE (NAME = :ID OR CODE = :ID) AND PASSWORD = :PW"),
                     {{QStringLiteral(":ID"), name}, {QStringLiteral(":PW"), TMyRights::MD5String(password)}},
                     &error)) {
            ShowDbError(error);
            return false;
        }
        if (!q.next()) {
            TMessages::Show(My->msgs[TSharedMsg::InvalidPW], TMsgKind::Warning, dlg);
            return false;
        }
        TStaffRow row;
        row.code = TDatabase::Text(q.value(0));
        row.permission = TDatabase::Text(q.value(1));
        row.customerCode = TDatabase::Text(q.value(2));
        row.status = TDatabase::Int(q.value(3));
        if (row.status != 0 && row.status != 10) {
            TMessages::Show(My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, dlg);
            return false;
        }
        AcceptUser(row, false, name);
        return true;
    });
}

// ---------------------------------------------------------------- saved login

void TDMStart::ReadSavedLogin(int DBIndex, QString& id, QString& password)
{
    id.clear();
    password.clear();
    if (FDINI) FDINI->ReadIDPassword(id, password, DBIndex);
}

void TDMStart::WriteSavedLogin(int DBIndex, const QString& id, const QString& password)
{
    if (FDINI) FDINI->WriteIDPassword(id, password, DBIndex);
}

// ---------------------------------------------------------------- start

namespace {
const QString Config = QStringLiteral("Config");

// The folder of a stored data path that names the database file itself.
QString DataFolder(const QString& path)
{
    if (!path.toUpper().contains(QLatin1String("TOVERP.FDB"))) return path;
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut);
}
}

void TDMStart::ApplyLanguage()
{
    TFDINI& ini = *FDINI;
    My->InitVarAsLanguage(My->useLanguage);
    My->LoadSharedMessages();
    My->LoadStatusLists();
    TMyLanguage::InstallQtTranslations(My->useLanguage);
    const auto& m = My->msgs;
    ini.MenuCopy->setText(m[37]);
    ini.MenuImageCopy->setText(m[37]);
    ini.MenuPaste->setText(m[38]);
    ini.MenuImagePaste->setText(m[38]);
    ini.MenuImageClear->setText(m[39]);
    ini.MenuAddup->setText(m[40]);
    ini.MenuChart->setText(m[41]);
    ini.MenuAutoWidth->setText(m[42]);
    ini.MenugoTop->setText(m[43]);
    ini.MenugoBottom->setText(m[44]);
    ini.MenuCustInfo->setText(m[11]);
    ini.MenuItemInfo->setText(m[12]);
}

void TDMStart::ReadStartSettings(int systemLanguage, bool newSettingsStore)
{
    TFDINI& ini = *FDINI;
    // A new settings store asks for the first setup: the stored feature value 1 is the mask 0.
    if (newSettingsStore) ini.WriteIniInteger(Config, QStringLiteral("usesOption"), 1, false);

    My->useLanguage = ini.ReadIniInteger(Config, QStringLiteral("useLanguage"), systemLanguage, false);
    ApplyLanguage();
    const auto& m = My->msgs;

    My->HostName = ini.ReadIniData(Config, QStringLiteral("HostName"), QString(), false);
    My->DBPath = ini.ReadIniData(Config, QStringLiteral("DBPath"), QDir(My->currentDir).filePath(QStringLiteral("data")), false);
    ini.ReadTovDataBase(My->HostName, My->DBPath, m[34], 0);

    // Stored as the mask plus one: a missing key (0) gives every feature.
    My->usesOption = ini.ReadIniInteger(Config, QStringLiteral("usesOption"), 0, false) - 1;

    My->DefaultCurr = ini.ReadIniData(Config, QStringLiteral("defaultCurr"), My->DefaultCurr, false);
    My->DefaultUnit = ini.ReadIniData(Config, QStringLiteral("defaultUnit"), My->DefaultUnit, false);
    My->Deliminater = ini.ReadIniData(Config, QStringLiteral("Deliminater"), QStringLiteral(" "), false);
    My->DBPath = DataFolder(My->DBPath);

    const auto decimals = [&](const char* key) {
        return quint16(qMax(0, ini.ReadIniInteger(Config, QLatin1String(key), 0, false)));
    };
    My->DecimalAmountPoint = decimals("rDecimalAmountPoint");
    My->DecimalVolumePoint = decimals("rDecimalVolumePoint");
    My->DecimalWeightPoint = decimals("rDecimalWeightPoint");
    My->DecimalCurrencyPoint = decimals("rDecimalCurrencyPoint");
    My->DecimalTaxPoint = decimals("rDecimalTaxPoint");

    DM->usesTransPrice = ini.ReadIniInteger(Config, QStringLiteral("usesTransPrice"), 1, false);
    DM->usesAddToTrans = ini.ReadIniBool(Config, QStringLiteral("usesAddToTrans"), false, false);
    DM->ExcelOrCSV = ini.ReadIniInteger(Config, QStringLiteral("ExcelOrCSV"), 0, false);
    pageBuffers = std::clamp(ini.ReadIniInteger(Config, QStringLiteral("PageBuffers"), DefaultPageBuffers, false), 50,
                             131072);
    My->usesLinkHub = ini.ReadIniBool(QStringLiteral("LINKHUB"), QStringLiteral("UsesLinkHub"), false, false) ? 1 : 0;
}

bool TDMStart::MakeMainDatabase(QString* error)
{
    TDatabase& db = DM->DBERP;
    const QString file = QFileInfo(TMySchema::MainDatabaseFile(My->DBPath)).absoluteFilePath();
    if (QFileInfo::exists(file)) return true;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return TDatabase::Fail(error, QStringLiteral("Cannot create the data folder %1.").arg(folder));
    if (!QFileInfo(folder).isWritable())
        return TDatabase::Fail(error, QStringLiteral("Cannot write in the data folder %1.").arg(folder));
    // The new database gets its tables and default rows under another name
    // and is named TOVERP.FDB only when complete: a start that is ended
    // half-way leaves nothing the next start would take for a database.
    const QString part = file + QStringLiteral(".new");
    QFile::remove(part);
    const QString host = db.Host(), name = db.DatabaseName(), user = db.User(), password = db.Password();
    db.Disconnect();
    bool ok = TDatabase::CreateDatabaseFile(part, My->secrets.mainUser, My->secrets.mainPassword, error);
    TStartSteps::Reached("database file");
    // The tables and their default rows are written without waiting for the
    // disk at every page; the complete database is flushed and kept with
    // forced writes from then on. A start ended half-way leaves only the part file.
    ok = ok && TDatabase::SetForcedWrites(part, My->secrets.mainUser, My->secrets.mainPassword, false, error)
         && TDatabase::SetPageBuffers(part, My->secrets.mainUser, My->secrets.mainPassword, pageBuffers, error);
    if (ok) {
        db.SetParams(QString(), part, user, password);
        ok = db.Connect(error) && My->DataOpenClose(error);
    }
    db.Disconnect();
    ok = ok && TDatabase::SetForcedWrites(part, My->secrets.mainUser, My->secrets.mainPassword, true, error);
    db.SetParams(host, name, user, password);
    TStartSteps::Reached("database complete");
    // The database holds the users' password digests: its owner's only.
    if (ok) QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok && !QFile::rename(part, file))
        ok = TDatabase::Fail(error, QStringLiteral("Cannot name the new database %1.").arg(file));
    if (!ok) QFile::remove(part);
    return ok;
}

bool TDMStart::OpenMainDatabase(bool mayCreate, QString* error)
{
    TDatabase& db = DM->DBERP;
    if (mayCreate && db.Host().isEmpty() && !MakeMainDatabase(error)) return false;
    if (!db.Connected() && !ConnectWithPageBuffers(db, pageBuffers, error)) return false;
    return My->DataOpenClose(error);
}

bool TDMStart::ConnectWithPageBuffers(TDatabase& db, int buffers, QString* error)
{
    if (!db.Connect(error)) return false;
    // A server keeps its own cache; a cache that cannot be read is left as it is.
    if (!db.Host().isEmpty()) return true;
    const int now = db.PageBuffers();
    if (now <= 0 || now == buffers) return true;
    db.Disconnect();
    QString ignored;
    // Another program holding the database keeps the cache it opened with; the next start sets it.
    TDatabase::SetPageBuffers(db.DatabaseName(), db.User(), db.Password(), buffers, &ignored);
    return db.Connect(error);
}

QString TDMStart::OpenFailureReason(const QString& engineText)
{
    const QString t = engineText.toLower();
    const char* key = "ReasonOther";
    if (t.contains(QLatin1String("operation was cancelled")))
        key = "ReasonLockWait";
    else if (t.contains(QLatin1String("already opened with engine instance")) || t.contains(QLatin1String("\"lock\" operation"))
        || t.contains(QLatin1String("object in use")) || t.contains(QLatin1String("lock time-out")))
        key = "ReasonInUse";
    else if (t.contains(QLatin1String("permission denied")) || t.contains(QLatin1String("access denied")))
        key = "ReasonNoPermission";
    else if (t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("file size is less than expected"))
             || t.contains(QLatin1String("corrupt")) || t.contains(QLatin1String("wrong page type"))
             || t.contains(QLatin1String("unsupported on-disk structure")) || t.contains(QLatin1String("checksum")))
        key = "ReasonDamaged";
    else if (t.contains(QLatin1String("data folder")) || t.contains(QLatin1String("cannot name the new")))
        key = "ReasonFolder";
    else if (t.contains(QLatin1String("no such file")) || t.contains(QLatin1String("not found")))
        key = "ReasonMissing";
    else if (t.contains(QLatin1String("unable to complete network request")) || t.contains(QLatin1String("connection refused")))
        key = "ReasonServer";
    else if (t.contains(QLatin1String("password")) || t.contains(QLatin1String("login")))
        key = "ReasonLogin";
    return My ? My->SectionText(QStringLiteral("DBOPEN"), QLatin1String(key)) : QLatin1String(key);
}

QString TDMStart::OpenFailureText(const QString& head, const QString& engineText)
{
    QString text = head;
    const QString reason = OpenFailureReason(engineText);
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    if (!engineText.trimmed().isEmpty()) text += QStringLiteral("\n\n") + engineText.trimmed();
    return text;
}

void TDMStart::DataModuleCreate()
{
    loggedInDuringStart = false;
    startRunning = true;
    struct TStartEnds
    {
        ~TStartEnds() { startRunning = false; }
    } startEnds;
    My->currentDir = TMy::ProgramFolder();
    My->Lang_Type.clear();
    const int systemLanguage = LanguageOfLocaleId(SystemLocaleId());
    My->useLanguage = systemLanguage;

    bool opened = false;
    QString openError;
    isStartFailed = false;
    {
        TFormMessage wait;
        wait.setWindowTitle(QStringLiteral("Tov-Rix Information"));
        wait.LblMessage->setText(QStringLiteral("Now loading Tov-Rix Data ..."));
        wait.LblMessage2->setText(QStringLiteral("Wait a moment."));
        wait.ProgressBar1->hide();
        wait.show();
        wait.repaint();
        // Painted before the long work starts, not after it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        My->CreateCommon(&DM->DBERP);
        TMy::SQLConnectionSetting(FDINI->DBReg, QString(), My->currentDir + QStringLiteral("\\REG.CFG"),
                                  My->secrets.adminUser, My->secrets.adminPassword);
        QString error;
        const bool newStore = !QFileInfo::exists(TFDINI::RegCfgPath());
        // A new store asks for the first setup from its first moment: the
        // stored feature value 1 is the mask 0.
        const auto markFirstSetup = [] { return FDINI->WriteIniInteger(Config, QStringLiteral("usesOption"), 1, false); };
        const bool regCfgOpened = DM->RegCfgOpenClose(&error, markFirstSetup) && FDINI->DBReg.Connect(&error);
        // The engine's first attach (or create) of the process put its own
        // handlers of the closing signals in place: ours again, before any
        // window of the start can wait for the user.
        TCloseSignals::Install(nullptr);
        // Without REG.CFG nothing can start: its error is shown and the program ends.
        if (!regCfgOpened) {
            FDINI->DBReg.Disconnect();
            wait.hide();
            TMessages::Show(OpenFailureText(TFDINI::RegCfgPath(), error), TMsgKind::Error);
            isStartOK = false;
            isStartFailed = true;
            return;
        }
        ReadStartSettings(systemLanguage, newStore);
        FDINI->DBReg.Disconnect();

        TMy::SQLConnectionSetting(DM->DBERP, My->HostName, My->DBPath + QStringLiteral("\\TOVERP.FDB"),
                                  My->secrets.mainUser, My->secrets.mainPassword);
        // A new installation gets its empty database, and so does the program's
        // own data folder; a folder the user named that holds none is
        // reported, never filled with a new database.
        const bool ownFolder = QDir::cleanPath(My->DBPath) == QDir::cleanPath(QDir(My->currentDir).filePath(QStringLiteral("data")));
        DM->DBERP.SetStatementTimeout(StartLockTimeoutMs);
        opened = OpenMainDatabase(newStore || ownFolder, &error);
        DM->DBERP.SetStatementTimeout(0);
        openError = error;
        wait.hide();
    }
    // Asked to end during the long work: no further window, the start ends
    // as a Cancel would.
    if (TCloseSignals::Requested()) {
        isStartOK = false;
        return;
    }
    isStartOK = true;
    // Without a language file every text keeps its design value: said once, at the start.
    if (!QFileInfo::exists(TMyLanguage::LanguageFilePath()))
        TMessages::Show(QStringLiteral("The language file TOV_RIX.LNG is neither in ") + My->currentDir
                            + QStringLiteral(" nor beside the program: the texts show as designed."),
                        TMsgKind::Warning);

    if (!opened) {
        // Which of the reasons it is (in use, damaged, no permission, ...) and the engine's own words.
        TMessages::Show(OpenFailureText(My->msgs[TSharedMsg::FailFileOpen], openError), TMsgKind::Warning);
        const int result = TServices::ShowPreference
                               ? TServices::ShowPreference(TServices::TPreferenceCall::NotDBOpen, QString(), nullptr)
                               : 2;
        if (result == mrCancel) {
            isStartOK = false;
            isStartFailed = true;
        }
    }
    if (isStartOK && My->usesOption == 0) {
        const int result = TServices::ShowPreference
                               ? TServices::ShowPreference(TServices::TPreferenceCall::FirstSetup, QString(), nullptr)
                               : 2;
        if (result == mrOk) {
            // No window of the program exists yet: every text from here on,
            // shared ones included, comes in the language just chosen.
            My->useLanguage = FDINI->ReadIniInteger(Config, QStringLiteral("useLanguage"), My->useLanguage);
            ApplyLanguage();
        } else {
            isStartOK = false;
        }
    }
}
