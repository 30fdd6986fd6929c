#include "core/DMStart.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMessage.h"
#include "core/UnitMy.h"
#include "core/UnitPassword.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

bool isStartOK = true;

bool LoginAtStart()
{
    return DM && DM->CheckUserIDPW(0);
}

namespace {
// Shared messages used here.
constexpr int MsgNoAuthorize = 7;
constexpr int MsgInvalidPW = 10;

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
    DM->isAdminUser = admin;
    My->isAdminUser = admin;
    My->curUserID = userId;
    DM->curUserComp = row.customerCode;
    curUserCode = row.code;
}

// ---------------------------------------------------------------- login

bool TDMStart::CheckUserIDPW(int DBIndex)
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
        DM->isAdminUser = true;
        My->isAdminUser = true;
        curUserCode = count == 1 ? onlyCode : QString();
        return true;
    }

    TFormPassword dlg(DialogParent());
    dlg.EditPassword->clear();
    for (;;) {
        if (dlg.CheckIDPassword(DBIndex, QString()) != 1) return false;
        TStaffRow row;
        error.clear();
        const bool found = FindStaff(dlg.EditName->text(), row, &error);
        if (!error.isEmpty()) {
            ShowDbError(error);
            continue;
        }
        if (!found || row.password != TMyRights::MD5String(dlg.EditPassword->text())) {
            TMessages::Show(My->msgs[MsgInvalidPW], TMsgKind::Warning, &dlg);
            continue;
        }
        const bool admin = row.code == QLatin1String("0");
        const bool allowed = (row.status == 0 || row.status == 1 || row.status == 10) && row.regUser == 1;
        if (!admin && !allowed) {
            TMessages::Show(My->msgs[MsgNoAuthorize], TMsgKind::Warning, &dlg);
            continue;
        }
        AcceptUser(row, true, row.name);
        return true;
    }
}

bool TDMStart::CheckUserPW(const QString& curUser, int DBIndex)
{
    TFormPassword dlg(DialogParent());
    for (;;) {
        if (dlg.CheckIDPassword(DBIndex, curUser) != 1) return false;
        QString error;
        if (!ConnectMain(&error)) {
            ShowDbError(error);
            continue;
        }
        const QString name = dlg.EditName->text();
        TDatabase& db = DM->DBERP;
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q,
                     QStringLiteral("SELECT CODE, PERMISSION, CUSTOMERCODE, STATUS FROM STAFF "
                                    "WHERE (NAME = :ID OR CODE = :ID) AND PASSWORD = :PW"),
                     {{QStringLiteral(":ID"), name},
                      {QStringLiteral(":PW"), TMyRights::MD5String(dlg.EditPassword->text())}},
                     &error)) {
            ShowDbError(error);
            continue;
        }
        if (!q.next()) {
            TMessages::Show(My->msgs[MsgInvalidPW], TMsgKind::Warning, &dlg);
            continue;
        }
        TStaffRow row;
        row.code = TDatabase::Text(q.value(0));
        row.permission = TDatabase::Text(q.value(1));
        row.customerCode = TDatabase::Text(q.value(2));
        row.status = TDatabase::Int(q.value(3));
        if (row.status != 0 && row.status != 10) {
            TMessages::Show(My->msgs[MsgNoAuthorize], TMsgKind::Warning, &dlg);
            continue;
        }
        AcceptUser(row, false, name);
        return true;
    }
}

// ---------------------------------------------------------------- saved login

void TDMStart::ReadSavedLogin(int DBIndex, QString& id, QString& password)
{
    id.clear();
    password.clear();
    (void)DBIndex;
}

void TDMStart::WriteSavedLogin(int DBIndex, const QString& id, const QString& password)
{
    (void)DBIndex;
    (void)id;
    (void)password;
}

// ---------------------------------------------------------------- start

void TDMStart::DataModuleCreate()
{
    isStartOK = true;
}
