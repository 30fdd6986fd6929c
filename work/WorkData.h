#pragma once

#include "core/DocumentCharge.h"
#include "core/MyTables.h"
#include "core/db/Money.h"
#include "core/db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

// The conversions the work windows' data units read and bind their rows with.
namespace TWorkData {
// The payment taken inside a save (the payment dialog or a test's answer):
// works in the open transaction; false with *error rolls the save back.
using TPayment = std::function<bool(int chargeIndex, QString* error)>;

// A text column as the windows show it: CHAR values come back padded.
inline QString T(const QVariant& v)
{
    return TDatabase::Text(v).trimmed();
}
// A typed text for binding: an empty text is written as '' and never as NULL.
inline QVariant P(const QString& s)
{
    return TMyTables::TextParam(s);
}
// A memo column (RTF) as its bytes; NULL is an empty memo.
inline QByteArray Bytes(const QVariant& v)
{
    if (v.isNull()) return {};
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

// Writes a document's row in the caller's save: a new one with INSERT, so
// that a code another workstation took meanwhile is refused (duplicate), a
// stored one with UPDATE, which must still find it (missing).
bool WriteRow(TDatabase& db, bool isNew, const QString& insertSql, const QString& updateSql, const TParams& row,
              const QString& duplicate, const QString& missing, QString* error);

// A document's charge, written by the user on the day of the save.
TDocumentCharge::TCharge Charge(int psType, const QString& sourceCode, const QDate& accDate, const QString& customerCode,
                                TMoney price, TMoney tax, const QString& remark, const QString& user, const QDate& today);
// Writes the charge (its key in *chargeIndex) and, with payNow, a payment
// for an amount other than 0 inside the same save (*paid then true).
bool SaveCharge(TDatabase& db, const TDocumentCharge::TCharge& charge, const QString& defaultCurrency, bool payNow,
                const TPayment& payment, int* chargeIndex, bool* paid, QString* error);
// Removes a document's charge; one with payments stays and the save fails
// with hasPayments.
bool RemoveCharge(TDatabase& db, int psType, const QString& sourceCode, const QString& hasPayments, QString* error);
}
