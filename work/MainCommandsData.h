#pragma once

#include "core/db/Database.h"

#include <QString>

// What the main window's status buttons and deletions change, each in one
// transaction on the main connection, keeping the books straight: stock,
// serial states and charges follow every change, and nothing with payments
// is deleted.
namespace TMainCommands {

struct TTexts
{
    // A charge involved has payments: the record stays.
    QString hasPayments = QStringLiteral("수금자료가 있어 삭제할 수 없습니다. 수금자료를 먼저 삭제해주세요.");
    // The installation's present status does not allow that change.
    QString notAllowed = QStringLiteral("This change is not possible in the installation's present status.");
    // A stock row whose unit is no longer in stock, or is known to another document.
    QString notInStock = QStringLiteral("This unit is no longer only in stock: it cannot be deleted here.");
    QString missing = QStringLiteral("The record no longer exists.");
};

// The status buttons an installation's status allows: normal, move, pause,
// dispose, return, new repair (indexes 0..5), for the statuses 0..5.
bool StatusChangeAllowed(int fromStatus, int button);

// Normal (1), out of use (3) or disposed (4); a disposed unit's serial is
// disposed too. The installation's status is read again inside the transaction.
bool SetInstallStatus(TDatabase& db, const QString& installCode, int status, const TTexts& texts, QString* error);

// A repair record: its parts back to stock, its part rows and its charge gone
// (refused while the charge has payments), its pictures gone, a request that
// named it no longer does, and its installation's status recomputed while it
// is in use (0 or 1).
bool DeleteMaintenance(TDatabase& db, const QString& code, const TTexts& texts, QString* error);

// A serial of a receipt, only while it is in stock and known to no other
// document: the stock and the receipt's quantity go down together; the
// receipt's last serial takes the receipt and its purchase charge with it.
bool DeleteStockSerial(TDatabase& db, const QString& receiptCode, const QString& serialNo, const TTexts& texts,
                       QString* error);

// An installation with its repair records (as above), its sale charge and
// its serial link; the serial then stays installed where another active
// installation holds it, goes back to stock when a receipt brought it, or
// is removed.
bool DeleteInstallation(TDatabase& db, const QString& installCode, const TTexts& texts, QString* error);
}
