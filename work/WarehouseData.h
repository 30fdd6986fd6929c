#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "work/WorkData.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Receipts of equipment into stock (WAREHOUSE rows) with one serial number a
// unit: loading, the checks of new serial numbers, the running numbers of
// generated serials, and the save with its stock, serials and purchase charge
// in one transaction. The receipt window only gathers the values.
namespace TWarehouseData {

// WAREHOUSE.WHTYPE.
enum : int { WH_Purchase = 0, WH_Product = 1, WH_Return = 2, WH_Etc = 3 };

struct TSerialRow
{
    QString serialNo;
    // Added in the window, not stored yet.
    bool isNew = true;
    int curStatus = 0;
    QString remark;
};

struct TReceipt
{
    QString code;
    QDate dDay;
    QDate whDate;
    int whType = WH_Purchase;
    QString staffName;
    QString customerCode;
    QString locationCode;
    QString itemCode;
    QString itemName;
    double qty = 0;
    TMoney price;
    TMoney tax;
    QByteArray memoRtf;
    QList<TSerialRow> serials;
    // Stored serial numbers the user removed from the grid.
    QStringList removedSerials;
};

struct TLoaded
{
    bool found = false;
    TReceipt receipt;
    QString customerName, locationName, description, maker;
};

bool Load(TDatabase& db, const QString& code, TLoaded* loaded, QString* error);
bool LoadSerials(TDatabase& db, const QString& code, QList<TSerialRow>* rows, QString* error);

// The serials that may not be received: repeated inside the grid (compared
// trimmed, in upper case), else the new ones already known to any document or
// serial record. Looked up in lists of at most 1500 bound values.
bool DuplicateSerials(TDatabase& db, const QList<TSerialRow>& rows, QStringList* duplicates, QString* error);

using TPayment = TWorkData::TPayment;

struct TTexts
{
    QString requiredItem = QStringLiteral("InRequiredItem");
    QString duplicateCode = QStringLiteral("DuplicateCode");
    QString failSave = QStringLiteral("Fail save!!!");
    QString hasPayments = QStringLiteral("This receipt's charge has payments.");
    QString itemLocked = QStringLiteral("The equipment of a stored receipt cannot be changed.");
    QString missing = QStringLiteral("The receipt no longer exists.");
};

struct TSaveOptions
{
    bool isNew = true;
    // The customer fields are shown (purchase, return): a customer is required.
    bool needsCustomer = true;
    bool payNow = false;
    TPayment payment;
    QString user;
    QString defaultUnit;
    QString defaultCurrency;
    QDate today;
};

struct TSaved
{
    int chargeIndex = -1;
    bool paid = false;
};

// Saves a receipt in one transaction: removed serials, the stock by the
// change of quantity, the serial numbers, the receipt row, its purchase
// charge and the payment. False with *error and nothing written otherwise.
bool Save(TDatabase& db, const TReceipt& receipt, const TSaveOptions& options, const TTexts& texts, TSaved* saved,
          QString* error);

// The highest running number already used by the rule: serials of the
// rule's length whose prefix and suffix match the example serial; 0 for none.
bool LastRunningNumber(TDatabase& db, int prefixLength, int numberLength, int suffixLength, const QString& example,
                       int* last, QString* error);
}
