/*
 * Reads and writes the preferences in two places: workstation settings go through the TFDINI
 * store, the own company and the program's database user through TDatabase. Each load or save of
 * settings holds one TStoreOpen, so its keys share a connection instead of opening one per key.
 * Database writes run in a transaction and count only after the commit. Failures come back as
 * false with a text in *error, except in the two settings loads, which return a struct and report
 * nothing.
 */
#include "masterdata/PreferenceData.h"

#include "core/db/Database.h"
#include "core/db/DbSecrets.h"
#include "core/MyTables.h"
#include "core/UnitFDINI.h"

#include <QSqlQuery>

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kOurInfo = QStringLiteral("OurInfo");
const QString kLinkHub = QStringLiteral("LINKHUB");

// A null QString can reach the database as SQL NULL; binding an empty string instead keeps a
// cleared input stored as empty text.
QString Bound(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Keeps REG.CFG open for a group of writes, closing it only when it opened it.
class TStoreOpen
{
public:
    // With the store already connected, m_opened stays false, Connect is not tried and Ok() is
    // true. Such a connection belongs to the caller and is left open by the destructor. The store
    // is held by reference and must outlive this object.
    explicit TStoreOpen(TFDINI& store) : m_store(store)
    {
        m_opened = !store.DBReg.Connected();
        m_ok = !m_opened || store.DBReg.Connect(&m_error);
    }
    ~TStoreOpen()
    {
        if (m_opened && m_ok) m_store.DBReg.Disconnect();
    }
    bool Ok() const { return m_ok; }
    QString Error() const { return m_error; }

private:
    TFDINI& m_store;
    bool m_opened = false;
    bool m_ok = false;
    QString m_error;
};
} // namespace

QString DelimiterOf(int choice, const QString& typed)
{
    switch (choice) {
    case 1: return QStringLiteral(" ");
    case 2: return QStringLiteral(",");
    default: return typed.isEmpty() ? QStringLiteral(" ") : typed;
    }
}

// Reverses DelimiterOf when the settings are shown. A semicolon gives 0 and is typed text, whereas
// a comma that was typed under choice 0 comes back as choice 2.
int DelimiterChoice(const QString& delimiter)
{
    if (delimiter == QLatin1String(" ")) return 1;
    if (delimiter == QLatin1String(",")) return 2;
    return 0;
}

TGeneralSettings LoadGeneralSettings(TFDINI& store, const QString& defaultHomePage)
{
    TGeneralSettings s;
    TStoreOpen open(store);
    // A failed open is not reported here: the reads still run, with keep set to true, and each
    // carries its own default.
    const bool keep = !open.Ok();
    s.homePage = store.ReadIniData(kOurInfo, QStringLiteral("HomePage"), defaultHomePage, keep);
    s.logoFile = store.ReadIniData(kOurInfo, QStringLiteral("PrintLogo"), QString(), keep);
    s.signFile = store.ReadIniData(kOurInfo, QStringLiteral("PrintSign"), QString(), keep);
    s.delimiter = store.ReadIniData(kConfig, QStringLiteral("Deliminater"), QStringLiteral(" "), keep);
    // Only a stored 1 means CSV; another number, such as 2, falls back to 0, the Excel workbook.
    s.excelOrCsv = store.ReadIniInteger(kConfig, QStringLiteral("ExcelOrCSV"), 0, keep) == 1 ? 1 : 0;
    s.autoUpdate = store.ReadIniBool(kConfig, QStringLiteral("usesAutoUpdate"), true, keep);
    return s;
}

bool SaveGeneralSettings(TFDINI& store, const TGeneralSettings& s, QString* error)
{
    TStoreOpen open(store);
    if (!open.Ok()) return TDatabase::Fail(error, open.Error());
    // The chain stops at the first failing write, so the keys after it are not attempted and
    // LastError() is read straight after the failure.
    const bool ok = store.WriteIniData(kOurInfo, QStringLiteral("HomePage"), s.homePage, false)
                    && store.WriteIniData(kOurInfo, QStringLiteral("PrintLogo"), s.logoFile, false)
                    && store.WriteIniData(kOurInfo, QStringLiteral("PrintSign"), s.signFile, false)
                    && store.WriteIniData(kConfig, QStringLiteral("Deliminater"), s.delimiter, false)
                    && store.WriteIniInteger(kConfig, QStringLiteral("ExcelOrCSV"), s.excelOrCsv, false)
                    && store.WriteIniBool(kConfig, QStringLiteral("usesAutoUpdate"), s.autoUpdate, false);
    if (!ok) return TDatabase::Fail(error, store.DBReg.LastError());
    return true;
}

bool LoadOwnCompany(TDatabase& db, TOwnCompany& c, QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q,
                 QStringLiteral("SELECT BUSINESSNO, NAME, CEO, ADDRESS, BUSINESSTYPE, BUSINESSITEM, PHONE, MOBILE, FAX, "
                                "E_MAIL FROM CUSTOMER WHERE CODE = '0'"),
                 {}, error))
        return false;
    // Cleared before the row is read: when there is no customer 0, the result is still true, with
    // every field empty instead of what the caller had in c.
    c = TOwnCompany();
    if (q.next()) {
        // The order must match the SELECT list, since values are assigned by position: column 0 is
        // BUSINESSNO, column 9 E_MAIL. A new column needs an entry here and a higher loop bound.
        QString* fields[] = {&c.businessNo, &c.name, &c.ceo, &c.address, &c.businessType,
                             &c.businessItem, &c.phone, &c.mobile, &c.fax, &c.email};
        for (int i = 0; i < 10; ++i) *fields[i] = TDatabase::Text(q.value(i)).trimmed();
    }
    return true;
}

bool SaveOwnCompany(TDatabase& db, const TOwnCompany& c, const QString& writer, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    QString e;
    if (!db.Exec(q,
                 QStringLiteral("UPDATE CUSTOMER SET CEO = :CEO, BUSINESSNO = :BNO, NAME = :NAME, ADDRESS = :ADDR, "
                                "BUSINESSTYPE = :BTYPE, BUSINESSITEM = :BITEM, PHONE = :PHONE, MOBILE = :MOBILE, "
                                "FAX = :FAX, E_MAIL = :MAIL, WRITER = :WRITER WHERE CODE = '0'"),
                 {{QStringLiteral(":CEO"), Bound(c.ceo)},
                  {QStringLiteral(":BNO"), Bound(c.businessNo)},
                  {QStringLiteral(":NAME"), Bound(c.name)},
                  {QStringLiteral(":ADDR"), Bound(c.address)},
                  {QStringLiteral(":BTYPE"), Bound(c.businessType)},
                  {QStringLiteral(":BITEM"), Bound(c.businessItem)},
                  {QStringLiteral(":PHONE"), Bound(c.phone)},
                  {QStringLiteral(":MOBILE"), Bound(c.mobile)},
                  {QStringLiteral(":FAX"), Bound(c.fax)},
                  {QStringLiteral(":MAIL"), Bound(c.email)},
                  {QStringLiteral(":WRITER"), Bound(writer)}},
                 &e))
        return TDatabase::Fail(error, e);
    // An UPDATE that matches no row is no SQL error, so the count is checked; returning here
    // leaves the transaction uncommitted.
    if (q.numRowsAffected() != 1) return TDatabase::Fail(error, QStringLiteral("The own company (code 0) was not found."));
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    return true;
}

TLinkHubSettings LoadLinkHubSettings(TFDINI& store)
{
    TLinkHubSettings s;
    TStoreOpen open(store);
    const bool keep = !open.Ok();
    s.usesLinkHub = store.ReadIniBool(kLinkHub, QStringLiteral("UsesLinkHub"), false, keep);
    s.linkHubId = store.ReadIniData(kLinkHub, QStringLiteral("LinkHubID"), QString(), keep);
    s.contactName = store.ReadIniData(kLinkHub, QStringLiteral("ContactName"), QString(), keep);
    return s;
}

bool SaveLinkHubSettings(TFDINI& store, const TLinkHubSettings& s, QString* error)
{
    TStoreOpen open(store);
    if (!open.Ok()) return TDatabase::Fail(error, open.Error());
    const bool ok = store.WriteIniBool(kLinkHub, QStringLiteral("UsesLinkHub"), s.usesLinkHub, false)
                    && store.WriteIniData(kLinkHub, QStringLiteral("LinkHubID"), s.linkHubId, false)
                    && store.WriteIniData(kLinkHub, QStringLiteral("ContactName"), s.contactName, false);
    if (!ok) return TDatabase::Fail(error, store.DBReg.LastError());
    return true;
}

bool IsThisPC(const QString& host, const QString& myIP, const QString& myComputerName)
{
    // Trimming and lower case make " LOCALHOST " match "localhost". An empty host is refused
    // first, because it would otherwise equal an unknown, empty address or computer name.
    const QString h = host.trimmed().toLower();
    if (h.isEmpty()) return false;
    return h == myIP.trimmed() || h == myComputerName.trimmed().toLower() || h == QLatin1String("localhost")
           || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

QString CreateUserStatement(const QString& user, const QString& password)
{
    // Doubling keeps a quote inside the identifier: A"B is written as "A""B" and does not end the
    // name early.
    QString name = user;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("CREATE USER \"") + name + QStringLiteral("\" PASSWORD ") + TMyTables::QuotedStr(password);
}

bool CreateProgramUser(const QString& host, const QString& databaseFile, const TDbSecrets& secrets, QString* error)
{
    if (secrets.mainUser.trimmed().isEmpty()) return TDatabase::Fail(error, QStringLiteral("No program user is set."));
    // A connection of its own, under its own name and the administrator's login, so the program's
    // normal connection is not involved.
    TDatabase admin(QStringLiteral("TovServerUser"));
    admin.SetParams(host.trimmed(), databaseFile, secrets.adminUser, secrets.adminPassword);
    QString e;
    if (!admin.Connect(&e)) return TDatabase::Fail(error, e);
    // User names are kept upper case by the server; the statement names the
    // user as the program logs in with it.
    const bool ok = admin.StartTransaction(&e)
                    && admin.Exec(CreateUserStatement(secrets.mainUser.toUpper(), secrets.mainPassword), {}, &e)
                    && admin.Commit(&e);
    if (!ok) {
        // A failed StartTransaction leaves nothing to roll back, hence the test. The steps above
        // stop at the first failure, so e still holds that step's message.
        if (admin.InTransaction()) admin.Rollback();
        // The server's text names the statement: never show the password in it.
        if (!secrets.mainPassword.isEmpty()) {
            // The quoted form goes first because its quotes are doubled: for the password a'b the
            // statement contains 'a''b', which a search for a'b would miss. The empty password is
            // excluded above, since replacing an empty string would insert the mask between all
            // characters.
            e.replace(TMyTables::QuotedStr(secrets.mainPassword), QStringLiteral("'********'"));
            e.replace(secrets.mainPassword, QStringLiteral("********"));
        }
    }
    admin.Disconnect();
    if (!ok) return TDatabase::Fail(error, e);
    return true;
}
