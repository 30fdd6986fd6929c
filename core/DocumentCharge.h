#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"

#include <QDate>
#include <QString>

// The charge row (ACCOUNT) of a receipt, an installation, a move or a repair:
// one row per document (PSTYPE, SOURCECODE), found again at every re-save.
// The routines run inside the caller's save and never commit it.
namespace TDocumentCharge {

// Charge kinds the work windows write.
enum : int { PS_Warehouse = 101, PS_InstallInf = 102, PS_Maintenance = 103 };

struct TCharge
{
    int psType = PS_Warehouse;
    QString sourceCode;
    QDate accDate;
    QString customerCode;
    QString projectCode = QStringLiteral("0");
    TMoney price;
    TMoney tax;
    QString remark;
    QString writer;
    QDate wrDate;
};

// The charge's key, -1 when the document has none (-2 with *error on a failure).
int FindCharge(TDatabase& db, int psType, const QString& sourceCode, QString* error);
// Number of payments (DEPOSIT rows) of a charge; -1 with *error on a failure.
int PaymentCount(TDatabase& db, int chargeIndex, QString* error);

// Writes the document's charge. A new row is inserted under a key taken now
// (the next one on a duplicate), open (CLOSING 1), in the default currency at
// rate 1. A stored row takes the new values and keeps its CLOSING, currency
// and rate unless its price plus tax changed: then it is open again.
bool Save(TDatabase& db, const TCharge& charge, const QString& defaultCurrency, int* chargeIndex, QString* error);

// Removes the document's charge when it has no payments. With payments the
// charge stays, *hasPayments is set and false is returned (the caller says
// why); without a charge nothing happens.
bool Remove(TDatabase& db, int psType, const QString& sourceCode, bool* hasPayments, QString* error);
}
