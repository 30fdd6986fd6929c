/*
 * Supplies the list statements for LOCATION, LOCATIONSTAFF, STAFF and FIELDITEMS and writes those
 * tables back. The list functions only return SQL text; the caller runs it and binds :CODE or
 * :KIND where the text has one. The three saves share one pattern: open a transaction, delete what
 * was removed, write the given rows, and commit as the last step. An error on the way returns
 * before the commit, so a later row that fails also takes back the earlier ones. Keys and other
 * results reach the caller only after the commit succeeded.
 */
#include "masterdata/BasicSetupData.h"

#include "core/db/Database.h"
#include "core/MyRights.h"
#include "core/MyTables.h"

#include <QSqlQuery>

namespace {

// Qt binds a null string as SQL NULL, so a null text is replaced by a non-null one here; other
// text passes unchanged.
QString Bound(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The first table (other than the staff assignments, which go with the
// location) whose LOCATIONCODE still names the code; stock counts only while
// it holds a quantity.
bool LocationInUse(TDatabase& db, const QString& code, QString& table, QString* error)
{
    // The return value only tells whether the queries worked. The answer itself is table: still
    // empty after a true return means that no record holds the location.
    table.clear();
    QStringList tables;
    {
        QSqlQuery q = db.NewQuery();
        // The tables come from Firebird's own catalogue, so a table that gains a LOCATIONCODE
        // column later is checked without a change here. TRIM is needed because the catalogue pads
        // names with blanks.
        if (!db.Exec(q,
                     QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$FIELD_NAME = 'LOCATIONCODE' AND RDB$SYSTEM_FLAG = 0"),
                     {}, error))
            return false;
        while (q.next()) tables << TDatabase::Text(q.value(0));
    }
    for (const QString& t : tables) {
        // A table name cannot be bound as a parameter and is joined into the statement below, so
        // only names that pass IsSqlName get that far.
        if (t == QLatin1String("LOCATIONSTAFF") || !TMyTables::IsSqlName(t)) continue;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" WHERE LOCATIONCODE = :CODE");
        // A stock row of quantity 0 does not hold the location, while 5 or -3 does.
        if (t == QLatin1String("STOCK")) sql += QStringLiteral(" AND QTY <> 0");
        QString e;
        const QVariant n = db.Scalar(sql, {{QStringLiteral(":CODE"), code}}, &e);
        // Scalar returns the value and not a success flag, so a failure shows only in the error
        // text; without this test a failed count could pass for "not in use".
        if (!e.isEmpty()) return TDatabase::Fail(error, e);
        if (TDatabase::Int(n) > 0) {
            table = t;
            return true;
        }
    }
    return true;
}

} // namespace


// The condition on LOCATIONTYPE hides locations kept as deleted, which SaveLocationData marks with
// -1.
QString LocationListSql()
{
    return QStringLiteral("SELECT CODE, LOCATIONTYPE, NAME, REMARK FROM LOCATION WHERE LOCATIONTYPE >= 0 ORDER BY CODE");
}

// The left join keeps an assignment whose staff code is no longer in STAFF; its STAFFNAME is then
// null.
QString LocationStaffSql()
{
    return QStringLiteral("SELECT L.IINDEX, L.STAFFCODE, S.NAME AS STAFFNAME, L.REMARK FROM LOCATIONSTAFF L "
                          "LEFT JOIN STAFF S ON S.CODE = L.STAFFCODE WHERE L.LOCATIONCODE = :CODE ORDER BY L.STAFFCODE");
}

// PASSWORD, PERMISSION and MARKPW are constants that only give the list its columns, so stored
// values never travel with it. The join to CUSTOMER is an inner one: a user whose CUSTOMERCODE
// matches no customer is not listed.
QString StaffListSql()
{
    return QStringLiteral("SELECT CAST('' AS VARCHAR(1)) AS PASSWORD, S.REGUSER, CAST('' AS VARCHAR(1)) AS PERMISSION, "
                          "S.CODE AS STAFFCODE, S.NAME AS STAFFNAME, CAST('' AS VARCHAR(1)) AS MARKPW, S.CUSTOMERCODE, "
                          "C.NAME AS COMPNAME, S.PARTNAME, S.STATUS, S.REMARK FROM STAFF S "
                          "JOIN CUSTOMER C ON C.CODE = S.CUSTOMERCODE ORDER BY S.CODE");
}

QString JobTypeListSql()
{
    return QStringLiteral("SELECT IINDEX, TYPENAME FROM FIELDITEMS WHERE WHATKINDOF = :KIND ORDER BY IINDEX");
}

// Works in the order removed locations, removed assignments, locations, assignments. Because the
// writes come last, a code that is both removed and given again in locations ends up stored with
// the given values.
bool SaveLocationData(TDatabase& db, const TLocationSave& save, TLocationSaveResult* result, QString* error)
{
    TLocationSaveResult out;
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QString e;
    for (const QString& raw : save.removedCodes) {
        const QString code = raw.trimmed();
        // The default location is passed over before the first DELETE, so its staff assignments
        // stay as well.
        if (code.isEmpty() || code == kDefaultLocation) continue;
        // Its staff assignments go with it; records that name it keep it as deleted.
        if (!db.Exec(QStringLiteral("DELETE FROM LOCATIONSTAFF WHERE LOCATIONCODE = :CODE"),
                     {{QStringLiteral(":CODE"), code}}, &e))
            return TDatabase::Fail(error, e);
        QString table;
        if (!LocationInUse(db, code, table, &e)) return TDatabase::Fail(error, e);
        // Deleting the row would leave other records naming a code that no longer exists. With
        // STOCK holding 5 pieces at the location its type becomes -1 and the code is reported in
        // keptAsDeleted; with only a zero stock row and no other table naming it, the row is
        // deleted.
        const QString sql = table.isEmpty() ? QStringLiteral("DELETE FROM LOCATION WHERE CODE = :CODE")
                                            : QStringLiteral("UPDATE LOCATION SET LOCATIONTYPE = -1 WHERE CODE = :CODE");
        if (!db.Exec(sql, {{QStringLiteral(":CODE"), code}}, &e)) return TDatabase::Fail(error, e);
        if (!table.isEmpty()) out.keptAsDeleted << code;
    }
    for (int key : save.removedStaff) {
        // A negative key marks a row that was never stored, so there is nothing to delete.
        if (key < 0) continue;
        if (!db.Exec(QStringLiteral("DELETE FROM LOCATIONSTAFF WHERE IINDEX = :KEY"), {{QStringLiteral(":KEY"), key}},
                     &e))
            return TDatabase::Fail(error, e);
    }
    for (const TLocationRec& r : save.locations) {
        const QString code = r.code.trimmed();
        if (code.isEmpty()) continue;
        // The default location is never marked deleted.
        const int type = (code == kDefaultLocation && r.type < 0) ? 0 : r.type;
        // MATCHING (CODE) updates the row of that code or inserts it when there is none, so the
        // caller need not tell new locations from changed ones.
        if (!db.Exec(QStringLiteral("UPDATE OR INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME, REMARK) "
                                    "VALUES (:CODE, :TYPE, :NAME, :REMARK) MATCHING (CODE)"),
                     {{QStringLiteral(":CODE"), code},
                      {QStringLiteral(":TYPE"), type},
                      {QStringLiteral(":NAME"), Bound(r.name.left(100))},
                      {QStringLiteral(":REMARK"), Bound(r.remark.left(100))}},
                     &e))
            return TDatabase::Fail(error, e);
    }
    const QString location = save.staffLocation.trimmed();
    for (const TLocationStaffRec& s : save.staff) {
        const QString staff = s.staffCode.trimmed();
        int key = s.iindex;
        // A row without a staff code, or with no location selected, is not written, but its key is
        // still added: staffKeys must have one entry per given row, or the caller would match
        // later keys to the wrong rows.
        if (staff.isEmpty() || location.isEmpty()) {
            out.staffKeys.push_back(key);
            continue;
        }
        if (key < 0) {
            // A member already assigned here (by another workstation) is not assigned twice.
            QString le;
            const int existing = TDatabase::IntOrNone(
                db, QStringLiteral("SELECT FIRST 1 IINDEX FROM LOCATIONSTAFF WHERE LOCATIONCODE = :LOC AND STAFFCODE = :STAFF"),
                {{QStringLiteral(":LOC"), location}, {QStringLiteral(":STAFF"), staff}}, &le);
            // The value -2 stands for a failed query. Another negative value means that no
            // assignment was found and leads to the insert below.
            if (existing == -2) return TDatabase::Fail(error, le);
            key = existing;
        }
        // :KEY is left out because the two branches get it differently: the update adds the known
        // key, while InsertWithNewKey finds a new one and hands it back in key.
        const TParams params = {{QStringLiteral(":LOC"), location},
                                {QStringLiteral(":STAFF"), staff},
                                {QStringLiteral(":REMARK"), Bound(s.remark.left(100))}};
        if (key >= 0) {
            TParams p = params;
            p.emplace_back(QStringLiteral(":KEY"), key);
            // If another workstation deleted the assignment meanwhile, this inserts it again under
            // its old key instead of failing.
            if (!db.Exec(QStringLiteral("UPDATE OR INSERT INTO LOCATIONSTAFF (IINDEX, LOCATIONCODE, STAFFCODE, REMARK) "
                                        "VALUES (:KEY, :LOC, :STAFF, :REMARK) MATCHING (IINDEX)"),
                         p, &e))
                return TDatabase::Fail(error, e);
        } else if (!TMyTables::InsertWithNewKey(db, QStringLiteral("LOCATIONSTAFF"), QStringLiteral("IINDEX"),
                                                QStringLiteral("INSERT INTO LOCATIONSTAFF (IINDEX, LOCATIONCODE, STAFFCODE, "
                                                               "REMARK) VALUES (:KEY, :LOC, :STAFF, :REMARK)"),
                                                params, &key, &e)) {
            return TDatabase::Fail(error, e);
        }
        out.staffKeys.push_back(key);
    }
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    // Filled only now, so a failed save leaves the caller's result untouched.
    if (result) *result = out;
    return true;
}

// Follows the pattern of SaveLocationData for the job types of one list kind. Rows with a key are
// updated or inserted under it, rows without one get a new key, and written keeps one entry per
// row in the given order.
bool SaveFieldItems(TDatabase& db, int workType, const QList<int>& removed, const std::vector<TJobTypeRec>& rows,
                    std::vector<int>* keys, QString* error)
{
    std::vector<int> written;
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QString e;
    for (int key : removed) {
        if (key < 0) continue;
        // The kind in the condition keeps a key that belongs to another list from being deleted
        // through this one.
        if (!db.Exec(QStringLiteral("DELETE FROM FIELDITEMS WHERE IINDEX = :KEY AND WHATKINDOF = :KIND"),
                     {{QStringLiteral(":KEY"), key}, {QStringLiteral(":KIND"), workType}}, &e))
            return TDatabase::Fail(error, e);
    }
    for (const TJobTypeRec& r : rows) {
        int key = r.iindex;
        // Trimming comes before the cut, so leading blanks do not use up the 100 characters.
        const QString name = r.typeName.trimmed().left(100);
        // A blank name neither changes nor deletes the stored row. Its key is still passed back so
        // that the positions in keys match those in rows.
        if (name.isEmpty()) {
            written.push_back(key);
            continue;
        }
        const TParams params = {{QStringLiteral(":KIND"), workType}, {QStringLiteral(":NAME"), name}};
        if (key >= 0) {
            TParams p = params;
            p.emplace_back(QStringLiteral(":KEY"), key);
            if (!db.Exec(QStringLiteral("UPDATE OR INSERT INTO FIELDITEMS (IINDEX, WHATKINDOF, TYPENAME) "
                                        "VALUES (:KEY, :KIND, :NAME) MATCHING (IINDEX)"),
                         p, &e))
                return TDatabase::Fail(error, e);
        } else if (!TMyTables::InsertWithNewKey(db, QStringLiteral("FIELDITEMS"), QStringLiteral("IINDEX"),
                                                QStringLiteral("INSERT INTO FIELDITEMS (IINDEX, WHATKINDOF, TYPENAME) "
                                                               "VALUES (:KEY, :KIND, :NAME)"),
                                                params, &key, &e)) {
            return TDatabase::Fail(error, e);
        }
        written.push_back(key);
    }
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    if (keys) *keys = written;
    return true;
}

// Builds a text with one character per right, AuthCellCount long. The own company's people get 'F'
// in all of them, others '0' except for the few cells set to '1'.
QString DefaultPermission(bool ownCompany)
{
    if (ownCompany) return QString(TMyRights::AuthCellCount, QLatin1Char('F'));
    QString p(TMyRights::AuthCellCount, QLatin1Char('0'));
    // Cells are numbered from 1 and the text from 0, so cell 14 is written at position 13.
    // AuthCellCount must be at least 22 for the last cell to lie inside the text.
    for (int cell : {1, 14, 15, 16, 20, 21, 22}) p[cell - 1] = QLatin1Char('1');
    return p;
}

namespace {

// What STAFF holds for a user before the save, which SaveStaffData compares with the values to be
// written.
struct TStoredStaff
{
    bool exists = false;
    int regUser = 0;
    int status = 0;
};

// False means that the query failed. A user who is not stored is a success with exists left false.
bool ReadStoredStaff(TDatabase& db, const QString& code, TStoredStaff& s, QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, QStringLiteral("SELECT REGUSER, STATUS FROM STAFF WHERE CODE = :CODE"),
                 {{QStringLiteral(":CODE"), code}}, error))
        return false;
    s = TStoredStaff();
    if (q.next()) {
        s.exists = true;
        s.regUser = TDatabase::Int(q.value(0));
        s.status = TDatabase::Int(q.value(1));
    }
    return true;
}

} // namespace

// Deletes the removed users, then checks and writes the rows one by one in the same transaction,
// so a refusal at the third row also takes back the first two. Whether a row is inserted or
// updated follows from what STAFF holds at that moment, not from the row's isNew.
bool SaveStaffData(TDatabase& db, const QStringList& removed, const std::vector<TStaffRec>& rows,
                   const TStaffActor& actor, QString* error)
{
    TDatabase::TTransaction tx(db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QString e;
    for (const QString& raw : removed) {
        const QString code = raw.trimmed();
        // Code "0" is the administrator, whose row is never deleted here.
        if (code == QLatin1String("0")) continue;
        // The second condition also clears rows whose code is blank. They cannot be named by a
        // code, so they go with whichever removal runs.
        if (!db.Exec(QStringLiteral("DELETE FROM STAFF WHERE CODE = :CODE OR TRIM(CODE) = ''"),
                     {{QStringLiteral(":CODE"), code}}, &e))
            return TDatabase::Fail(error, e);
    }
    for (const TStaffRec& r : rows) {
        const QString code = r.code.trimmed();
        if (code.isEmpty()) continue;
        const bool admin = code == QLatin1String("0");
        // An empty company and "0" both mean the own company and are stored as "0"; the same value
        // decides the starting rights further down.
        const QString company =
            (r.customerCode.trimmed().isEmpty() || r.customerCode.trimmed() == QLatin1String("0")) ? QStringLiteral("0")
                                                                                                  : r.customerCode.trimmed();
        // The administrator always keeps his login mark.
        const int regUser = (admin || r.regUser) ? 1 : 0;
        TStoredStaff stored;
        if (!ReadStoredStaff(db, code, stored, &e)) return TDatabase::Fail(error, e);
        if (!actor.isAdmin) {
            // Creating users, passwords, login marks and the statuses that
            // decide who may log in are the administrator's.
            if (!stored.exists) return TDatabase::Fail(error, QStringLiteral("%1: a new user").arg(code));
            if (r.passwordChanged) return TDatabase::Fail(error, QStringLiteral("%1: the password").arg(code));
            // Compared after the conversion to 1 or 0: a stored mark of 1 and a row without the
            // mark give 1 against 0, and the save is refused.
            if (stored.regUser != regUser) return TDatabase::Fail(error, QStringLiteral("%1: the login mark").arg(code));
            if (stored.status != r.status) return TDatabase::Fail(error, QStringLiteral("%1: the status").arg(code));
        }
        // The values both statements use. PASSWORD and PERMISSION are missing on purpose, since
        // the update and the insert treat them differently.
        const TParams common = {{QStringLiteral(":CODE"), code},
                                {QStringLiteral(":NAME"), Bound(r.name.left(40))},
                                {QStringLiteral(":PARTNAME"), Bound(r.partName.left(100))},
                                {QStringLiteral(":REMARK"), Bound(r.remark.left(100))},
                                {QStringLiteral(":REGUSER"), regUser},
                                {QStringLiteral(":COMPANY"), company},
                                {QStringLiteral(":STATUS"), r.status}};
        if (stored.exists) {
            QSqlQuery q = db.NewQuery();
            TParams p = common;
            QString sql = QStringLiteral("UPDATE STAFF SET NAME = :NAME, PARTNAME = :PARTNAME, REMARK = :REMARK, "
                                         "REGUSER = :REGUSER, CUSTOMERCODE = :COMPANY, STATUS = :STATUS");
            // The password column enters the statement only when a new one was typed, so otherwise
            // the stored digest stays. PERMISSION is not part of the update at all.
            if (r.passwordChanged) {
                sql += QStringLiteral(", PASSWORD = :PASSWORD");
                p.emplace_back(QStringLiteral(":PASSWORD"), Bound(r.passwordDigest));
            }
            sql += QStringLiteral(" WHERE CODE = :CODE");
            if (!db.Exec(q, sql, p, &e)) return TDatabase::Fail(error, e);
            // The row was found a moment ago, but an UPDATE that matches nothing is no SQL error.
            // Without this test such a save would be reported as done.
            if (q.numRowsAffected() != 1) return TDatabase::Fail(error, QStringLiteral("%1: the user was not found").arg(code));
        } else {
            TParams p = common;
            p.emplace_back(QStringLiteral(":PASSWORD"), Bound(r.passwordDigest));
            // The rights are set only when the user is created. Moving a user to another company
            // later leaves them as they are.
            p.emplace_back(QStringLiteral(":PERMISSION"), DefaultPermission(company == QLatin1String("0")));
            if (!db.Exec(QStringLiteral("INSERT INTO STAFF (CODE, NAME, PASSWORD, PARTNAME, REMARK, REGUSER, CUSTOMERCODE, "
                                        "STATUS, PERMISSION) VALUES (:CODE, :NAME, :PASSWORD, :PARTNAME, :REMARK, :REGUSER, "
                                        ":COMPANY, :STATUS, :PERMISSION)"),
                         p, &e))
                return TDatabase::Fail(error, e);
        }
    }
    if (!tx.Commit(&e)) return TDatabase::Fail(error, e);
    return true;
}
