/*
 * Reads one user's row of STAFF and writes its rights, user type or password digest. Both writers
 * go through UpdateStaff, which puts the update into a transaction and commits it only when a row
 * was touched. The public functions get the main connection first and return false when there is
 * none.
 */
#include "core/StaffData.h"

#include "core/db/Database.h"
#include "core/MyRights.h"
#include "core/MyTables.h"

namespace {
const QString kCode = QStringLiteral(":CODE");

// Runs an UPDATE of the user's row inside tx and commits it.
bool UpdateStaff(TDatabase& db, const QString& sql, const TParams& params, const QString& code, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, sql, params, error)) return false;
    // Without this check an UPDATE that matches no row would look like a success; returning here
    // leaves tx uncommitted.
    if (q.numRowsAffected() < 1)
        return TDatabase::Fail(error, QStringLiteral("The user %1 is not stored any more.").arg(code));
    return tx.Commit(error);
}
}

namespace TStaffData {

bool Load(const QString& code, TStaffRow& row, bool* found, QString* error)
{
    if (found) *found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT CODE, NAME, STATUS, CUSTOMERCODE, PERMISSION FROM STAFF WHERE CODE = :CODE"),
                  {{kCode, code}}, error))
        return false;
    // A missing row is no failure: row stays untouched, and the caller must look at *found, not at
    // the return value alone.
    if (!q.next()) return true;
    row.code = TDatabase::Text(q.value(0)).trimmed();
    row.name = TDatabase::Text(q.value(1));
    row.status = TDatabase::Int(q.value(2));
    row.customerCode = TDatabase::Text(q.value(3));
    row.permission = TDatabase::Text(q.value(4));
    if (found) *found = true;
    return true;
}

bool SaveRights(const QString& code, const QString& permission, int status, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    return UpdateStaff(*db, QStringLiteral("UPDATE STAFF SET PERMISSION = :PERMISSION, STATUS = :STATUS WHERE CODE = :CODE"),
                       {{QStringLiteral(":PERMISSION"), permission}, {QStringLiteral(":STATUS"), status}, {kCode, code}},
                       code, error);
}

bool ChangePassword(const QString& code, const QString& currentPassword, const QString& newPassword,
                    bool* wrongPassword, QString* error)
{
    if (wrongPassword) *wrongPassword = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QString e;
    // An empty code skips the query; its null value ends below as a wrong password.
    const QVariant stored =
        code.isEmpty() ? QVariant()
                       : db->Scalar(QStringLiteral("SELECT PASSWORD FROM STAFF WHERE CODE = :CODE"), {{kCode, code}}, &e);
    // A failed query has no digest to compare either, so it must be reported first or it would
    // pass for a wrong password.
    if (!e.isEmpty()) return TDatabase::Fail(error, e);
    if (stored.isNull() || TDatabase::Text(stored) != TMyRights::MD5String(currentPassword)) {
        if (wrongPassword) *wrongPassword = true;
        return false;
    }
    return UpdateStaff(*db, QStringLiteral("UPDATE STAFF SET PASSWORD = :PASSWORD WHERE CODE = :CODE"),
                       {{QStringLiteral(":PASSWORD"), TMyRights::MD5String(newPassword)}, {kCode, code}}, code, error);
}

}
