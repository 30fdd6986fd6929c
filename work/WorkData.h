#pragma once

#include "core/MyTables.h"
#include "core/db/Database.h"

#include <QByteArray>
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
}
