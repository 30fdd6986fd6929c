#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "work/WorkData.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Installations of equipment at a customer's site (INSTALLINF rows): loading,
// the save with the serial's state, its links and the sale charge, the move
// of an installed unit to another customer and its return into stock, and
// the values of the two printed documents. The windows only gather values.
namespace TInstallInfData {

// INSTALLINF.CURSTATUS.
enum : int { Equ_Fixing = 0, Equ_Normal = 1, Equ_Trans = 2, Equ_Pause = 3, Equ_Exhaust = 4, Equ_Return = 5 };
// An installation that was moved, disposed or returned has ended.
inline bool Ended(int status) { return status == Equ_Trans || status == Equ_Exhaust || status == Equ_Return; }

struct TInstall
{
    QString code;
    QString customerCode;
    QString itemCode;
    QString itemName;
    QString serialNo;
    QString clientSN;
    QString iType;
    QString iName;
    QString setupLC, setupLC2;
    QDate saleDate;
    QDate installDate;
    int curStatus = Equ_Normal;
    TMoney price, tax;
    QByteArray memoRtf;
};

bool Load(TDatabase& db, const QString& code, TInstall* install, bool* found, QString* error);

// A customer with its first contact person (a contact's phone, mobile and
// e-mail where it has them, else the customer's) and its contacts' names.
struct TCustomerView
{
    bool found = false;
    QString code, name, contact, jobPosition, phone, mobile, email, address;
    QByteArray memo;
    QStringList contacts;
};
bool LoadCustomer(TDatabase& db, const QString& code, TCustomerView* view, QString* error);
// One contact person of a customer by name; found false when there is none.
struct TContactView
{
    bool found = false;
    QString jobPosition, mobile, phone, email;
};
bool LoadContact(TDatabase& db, const QString& customerCode, const QString& name, TContactView* view, QString* error);
// An equipment model as the work windows show it.
struct TEquipmentView
{
    bool found = false;
    QString code, category, name, description, barcode, preField, maker;
    QByteArray memo;
};
bool LoadEquipment(TDatabase& db, const QString& code, TEquipmentView* view, QString* error);
// The installation a move or a return ends, with its customer and equipment names.
struct TInstallSummary
{
    bool found = false;
    TInstall install;
    QString customerName, maker, description;
};
bool LoadSummary(TDatabase& db, const QString& code, TInstallSummary* summary, QString* error);
// The item of a serial number in stock (through the receipt that brought it); empty when it is not in stock.
bool ItemOfSerialInStock(TDatabase& db, const QString& serialNo, QString* itemCode, QString* error);

using TPayment = TWorkData::TPayment;

struct TTexts
{
    QString requiredItem = QStringLiteral("InRequiredItem");
    QString duplicateCode = QStringLiteral("DuplicateCode");
    QString ended = QStringLiteral("This installation has ended: it was moved, disposed or returned.");
    QString missing = QStringLiteral("The installation no longer exists.");
    QString hasPayments = QStringLiteral("The charge of this installation has payments.");
};

struct TSaveOptions
{
    bool isNew = true;
    // The unit comes from stock: its serial must still be in stock.
    bool fromStock = true;
    bool payNow = false;
    TPayment payment;
    QString user;
    QString defaultCurrency;
    QDate today;
};

struct TSaved
{
    QString code;
    int chargeIndex = -1;
    bool paid = false;
};

// Saves an installation in one transaction: the row, the serial's link and
// state (not for an installation that has ended), the sale charge (also at
// price 0) and, for a new one, the payment.
bool Save(TDatabase& db, const TInstall& install, const TSaveOptions& options, const TTexts& texts, TSaved* saved,
          QString* error);

// ---- moving and returning

struct TMove
{
    QString oldCode;
    QString newCode;
    QString customerCode;
    QDate saleDate;
    QDate installDate;
    QString iType, iName;
    TMoney price, tax;
    QByteArray memoRtf;
};

// Ends the installation (status 2) and installs the same serial at the new
// customer under the new code with its charge; a second save of the same
// move rewrites the new installation and removes its charge at price 0.
bool Move(TDatabase& db, const TMove& move, const QString& user, const QString& defaultCurrency, const QDate& today,
          const TTexts& texts, QString* error);

struct TReturn
{
    QString oldCode;
    QString receiptCode;
    QDate day;
    QString staffName;
    TMoney price, tax;
    QByteArray memoRtf;
};

// Ends the installation (status 5) and takes the unit back into stock by a
// return receipt of one unit for the installation's customer.
bool Return(TDatabase& db, const TReturn& ret, const QString& user, const TTexts& texts, QString* error);

// ---- the printed documents

struct TPaymentLine
{
    int srcType = 0;
    int depType = 0;
    QDate day;
    TMoney deposit, tax;
};

struct TSaleComplete
{
    TMoney price;
    TMoney paid;
    TMoney balance;
    QList<TPaymentLine> payments;
};

// The payments of the installation's sale charge: each line, their total (payment + tax) and the open rest.
bool SaleComplete(TDatabase& db, const QString& code, TMoney price, TSaleComplete* out, QString* error);

// The own company's header for printouts: customer "0" (name, address, phone, representative).
bool OwnCompany(TDatabase& db, QMap<QString, QString>* values, QString* error);
}
