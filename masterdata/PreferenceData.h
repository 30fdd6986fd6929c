#pragma once

#include <QString>

class TDatabase;
class TFDINI;
struct TDbSecrets;

// The preferences' writes: the general settings of this workstation, the own
// company's business data for the e-document service, and the program's own
// user on a database server.

// The general page: home page, the pictures printed on documents, the search
// delimiter, the export format and the update check.
struct TGeneralSettings
{
    QString homePage;
    QString logoFile;
    QString signFile;
    QString delimiter = QStringLiteral(" ");
    int excelOrCsv = 0;   // 0 Excel workbook, 1 CSV file
    bool autoUpdate = true;
};

// The delimiter a choice stands for (0 typed, 1 space, 2 comma). Nothing
// typed keeps the space: an empty delimiter would split no search at all.
QString DelimiterOf(int choice, const QString& typed);
// The choice that shows a delimiter, and the text to type for it.
int DelimiterChoice(const QString& delimiter);

TGeneralSettings LoadGeneralSettings(TFDINI& store, const QString& defaultHomePage);
// Writes every key on one open settings connection; false (with *error) when a write failed.
bool SaveGeneralSettings(TFDINI& store, const TGeneralSettings& s, QString* error);

// The own company (CUSTOMER "0") as the e-document service knows it.
struct TOwnCompany
{
    QString businessNo, name, ceo, address, businessType, businessItem, phone, mobile, fax, email;
};
bool LoadOwnCompany(TDatabase& db, TOwnCompany& c, QString* error);
bool SaveOwnCompany(TDatabase& db, const TOwnCompany& c, const QString& writer, QString* error);

// The e-document account of this workstation (section LINKHUB); the
// service's password is never stored.
struct TLinkHubSettings
{
    bool usesLinkHub = false;
    QString linkHubId;
    QString contactName;
};
TLinkHubSettings LoadLinkHubSettings(TFDINI& store);
bool SaveLinkHubSettings(TFDINI& store, const TLinkHubSettings& s, QString* error);

// Is host this PC (its address, its name, or a loopback name)?
bool IsThisPC(const QString& host, const QString& myIP, const QString& myComputerName);

// The statement that creates a database user. User management takes no bound
// values: the name goes as a quoted identifier and the password as a quoted
// literal, each with its quotes doubled.
QString CreateUserStatement(const QString& user, const QString& password);
// Creates the program's own database user over a connection of the server's
// administrator to the database at host/file. False with the server's own
// message in *error.
bool CreateProgramUser(const QString& host, const QString& databaseFile, const TDbSecrets& secrets, QString* error);
