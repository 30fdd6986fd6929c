#pragma once

#include "core/db/Database.h"
#include "core/db/KeptTables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// What a kept table holds, row by row in the order of its columns, beside
// what a fill from the records makes of it now (the fill runs in a
// transaction that is rolled back): the two are equal when its triggers kept
// it through every save before. Zero sums a fill would not write are the
// caller's to leave out with `where`.
struct TKeptCheck
{
    QStringList kept;
    QStringList filled;
};

inline QStringList KeptRows(TDatabase& db, const QString& table, const QString& where = QString())
{
    QStringList rows;
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT * FROM %1 %2 ORDER BY 1").arg(table, where))) return {QStringLiteral("error")};
    const int n = q.record().count();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < n; ++i) cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

inline TKeptCheck CheckKept(TDatabase& db, const QString& table, const QString& where = QString())
{
    TKeptCheck c;
    c.kept = KeptRows(db, table, where);
    for (const TKeptTable& t : TKeptTables::Tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        TDatabase::TTransaction tx(db);
        QString error;
        if (!TKeptTables::Refill(db, {t}, &error)) return {c.kept, {QStringLiteral("fill failed: ") + error}};
        c.filled = KeptRows(db, table, where);
        tx.Rollback();
    }
    return c;
}
