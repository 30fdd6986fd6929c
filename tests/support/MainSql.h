#pragma once

#include "core/UnitDM.h"
#include "core/db/Database.h"

#include <QTest>
#include <QVariant>

// Statements a test runs straight on the main database to set up rows and
// read them back.
namespace TMainSql {
// Fails the test, with the server's text, when the statement fails.
inline void Sql(const QString& sql, const TParams& params = {})
{
    QString e;
    QVERIFY2(DM->DBERP.Exec(sql, params, &e), qPrintable(e));
}
// The first column of the first row; a failure is reported as a warning.
inline QVariant Value(const QString& sql, const TParams& params = {})
{
    QString e;
    const QVariant v = DM->DBERP.Scalar(sql, params, &e);
    if (!e.isEmpty()) qWarning("%s", qPrintable(e));
    return v;
}
}
