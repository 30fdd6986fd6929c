/*
 * Loads, saves and lists customers and their contacts, the latter kept in CUSTOMERSTAFF. Both
 * saves normalise the customer code, open a transaction, check what is stored, write the row, then
 * its picture (and for a customer the extra-field grid), and commit. The row goes first because
 * the picture and grid values are stored under its code or key. A rollback covers only the
 * database, so a guard object puts the controls back when a save does not reach its end. Refusals
 * the user can correct and database errors are reported through separate helpers.
 */
#include "masterdata/CustomerData.h"

#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

namespace {

const QString kCode = QStringLiteral(":CODE");

// What a failed save gives back: the picture's row and the grid's value keys
// as they were before it.
class TRestoreOnFail
{
public:
    // Takes its copy on construction, so it must be created before a call that may change the
    // picture's tag or the grid's first column. Either pointer may be null, and that control is
    // then left alone.
    TRestoreOnFail(TImage* picture, TStringGrid* grid) : m_picture(picture), m_grid(grid)
    {
        if (m_picture) m_tag = m_picture->Tag();
        if (m_grid) m_keys = m_grid->Cols(0);
    }
    ~TRestoreOnFail()
    {
        // Runs on each way out of a save, so the early returns need no clean-up of their own; only
        // a call of Keep before it stops the restore.
        if (m_kept) return;
        if (m_picture) m_picture->SetTag(m_tag);
        if (m_grid) m_grid->SetCols(0, m_keys);
    }
    // To be called only after the commit. Called earlier, it would leave the controls naming rows
    // that a failed commit did not store.
    void Keep() { m_kept = true; }

private:
    // Both controls belong to the caller and must outlive this object, whose destructor still uses
    // them.
    TImage* m_picture;
    TStringGrid* m_grid;
    int m_tag = -1;
    QStringList m_keys;
    bool m_kept = false;
};

// A picture control worth a row: one that shows a picture or names a stored row.
bool HasPictureToStore(const TImage* picture)
{
    // The tag counts as well as the graphic, so that a control emptied by the user but tied to a
    // stored row is still passed on to SaveBasicImage.
    return picture && (picture->HasGraphic() || picture->Tag() > 0);
}

} // namespace

// Gives the form in which codes are stored: " ab1 " becomes "AB1". The saves and DeleteStaff apply
// it themselves, while LoadCustomer and SelectStaff are given the code without it.
QString NormalCustomerCode(const QString& code)
{
    return code.trimmed().toUpper();
}

// The own company's code wins over isCustomer. The comparison is exact, so the code must have gone
// through NormalCustomerCode.
int CustomerCompType(const QString& normalCode, bool isCustomer)
{
    if (normalCode == OwnCompanyCode()) return TCompType::OwnCompany;
    return isCustomer ? TCompType::Customer : TCompType::Vendor;
}

// A true return with found false means that there is no such customer, and rec is then left as it
// was. False is returned only when the database or the query failed.
bool LoadCustomer(const QString& code, TCustomerRecord& rec, bool& found, QString* error)
{
    found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  QStringLiteral("SELECT CODE, GROUP1, GROUP2, NAME, CEO, BUSINESSNO, SUBBUSINESSNO, BUSINESSTYPE, "
                                 "BUSINESSITEM, PHONE, FAX, MOBILE, E_MAIL, ADDRESS, HIPERLINK, KEYWORD, MEMO, COMPTYPE, "
                                 "STATUS FROM CUSTOMER WHERE CODE = :CODE"),
                  {{kCode, TMyTables::TextParam(code)}}, error))
        return false;
    if (!q.next()) return true;
    // Columns are read by position, so the numbers below must follow the order of the select list;
    // a column added in the middle shifts all those after it.
    auto t = [&q](int i) { return TDatabase::Text(q.value(i)); };
    rec.code = t(0);
    rec.group1 = t(1);
    rec.group2 = t(2);
    rec.name = t(3);
    rec.ceo = t(4);
    rec.businessNo = t(5);
    rec.subBusinessNo = t(6);
    rec.businessType = t(7);
    rec.businessItem = t(8);
    rec.phone = t(9);
    rec.fax = t(10);
    rec.mobile = t(11);
    rec.eMail = t(12);
    rec.address = t(13);
    rec.hiperlink = t(14);
    rec.keyword = t(15);
    rec.memo = t(16);
    rec.compType = TDatabase::Int(q.value(17));
    rec.status = TDatabase::Int(q.value(18), 1);
    found = true;
    return true;
}

// Stores a new or changed customer with its picture and extra fields, all or nothing. A blank or
// taken code is refused without an error text from the database. On success in.rec.code holds the
// normalised code.
bool SaveCustomer(TCustomerSave& in, TEditorFail* fail, QString* error)
{
    if (fail) *fail = TEditorFail::None;
    const QString code = NormalCustomerCode(in.rec.code);
    if (code.isEmpty()) return EditorRefuse(fail, TEditorFail::BlankCode);
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return EditorDbFail(fail, error, e);

    // Created before the transaction and therefore destroyed after it: on a failure the
    // transaction ends first, and then the controls get their old values back.
    TRestoreOnFail restore(in.picture, in.gridMore);
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return EditorDbFail(fail, error, tx.Error());
    if (in.newRow) {
        // A negative answer is a failed query, 0 a free code and a positive one a code in use.
        // Only new rows are checked, since a changed customer naturally finds its own code.
        const int taken = EditorCodeTaken(*db, QStringLiteral("CUSTOMER"), code, &e);
        if (taken < 0) return EditorDbFail(fail, error, e);
        if (taken > 0) return EditorRefuse(fail, TEditorFail::DuplicateCode);
    }
    const TCustomerRecord& r = in.rec;
    // COMPTYPE is worked out anew from the code and isCustomer; the record's own compType and
    // status are not written. WRITER is the current user, or a null string's value when there is
    // no My object.
    const TParams params = {
        {kCode, code},
        {QStringLiteral(":COMPTYPE"), CustomerCompType(code, in.isCustomer)},
        {QStringLiteral(":GROUP1"), EditorText(r.group1, 30)},
        {QStringLiteral(":GROUP2"), EditorText(r.group2, 30)},
        {QStringLiteral(":NAME"), EditorText(r.name, 100)},
        {QStringLiteral(":CEO"), EditorText(r.ceo, 40)},
        {QStringLiteral(":BUSINESSNO"), EditorText(r.businessNo, 30)},
        {QStringLiteral(":SUBBUSINESSNO"), EditorText(r.subBusinessNo, 30)},
        {QStringLiteral(":BUSINESSTYPE"), EditorText(r.businessType, 100)},
        {QStringLiteral(":BUSINESSITEM"), EditorText(r.businessItem, 100)},
        {QStringLiteral(":PHONE"), EditorText(r.phone, 30)},
        {QStringLiteral(":FAX"), EditorText(r.fax, 30)},
        {QStringLiteral(":MOBILE"), EditorText(r.mobile, 30)},
        {QStringLiteral(":E_MAIL"), EditorText(r.eMail, 150)},
        {QStringLiteral(":ADDRESS"), EditorText(r.address, 150)},
        {QStringLiteral(":HIPERLINK"), EditorText(r.hiperlink, 255)},
        {QStringLiteral(":KEYWORD"), EditorText(r.keyword, 100)},
        {QStringLiteral(":MEMO"), TMyTables::TextParam(r.memo)},
        {QStringLiteral(":WRITER"), TMyTables::TextParam(My ? My->curUserID.left(40) : QString())},
    };
    // STATUS is the fixed value 1, so saving a customer that was soft-deleted with status 0 makes
    // it active again.
    const QString columns = QStringLiteral("(CODE, COMPTYPE, GROUP1, GROUP2, NAME, CEO, BUSINESSNO, SUBBUSINESSNO, "
                                           "BUSINESSTYPE, BUSINESSITEM, PHONE, FAX, MOBILE, E_MAIL, ADDRESS, HIPERLINK, "
                                           "KEYWORD, MEMO, STATUS, WRITER) VALUES (:CODE, :COMPTYPE, :GROUP1, :GROUP2, "
                                           ":NAME, :CEO, :BUSINESSNO, :SUBBUSINESSNO, :BUSINESSTYPE, :BUSINESSITEM, "
                                           ":PHONE, :FAX, :MOBILE, :E_MAIL, :ADDRESS, :HIPERLINK, :KEYWORD, :MEMO, 1, "
                                           ":WRITER)");
    // A new row is inserted, so that a code another workstation stored
    // meanwhile is refused instead of overwritten.
    const QString sql = in.newRow ? QStringLiteral("INSERT INTO CUSTOMER ") + columns
                                  : QStringLiteral("UPDATE OR INSERT INTO CUSTOMER ") + columns
                                        + QStringLiteral(" MATCHING (CODE)");
    if (!db->Exec(sql, params, &e)) {
        // The check above can pass on two workstations at once. The later insert then breaks the
        // unique key, and the user gets the same answer as for a code found in use.
        if (db->LastErrorKind() == TDbErrorKind::DuplicateKey) return EditorRefuse(fail, TEditorFail::DuplicateCode);
        return EditorDbFail(fail, error, e);
    }
    if (HasPictureToStore(in.picture) && !DM->SaveBasicImage(in.picture, QStringLiteral("CUSTOMER"), code, &e))
        return EditorDbFail(fail, error, e);
    // A false return alone does not fail the save; only one that comes with an error text does.
    if (in.gridMore && My && !My->SaveMoreItem(in.gridMore, code, &e) && !e.isEmpty())
        return EditorDbFail(fail, error, e);
    if (!tx.Commit(&e)) return EditorDbFail(fail, error, e);
    restore.Keep();
    // The caller's record changes only after the commit, so a failed save leaves the code as it
    // was typed.
    in.rec.code = code;
    return true;
}

// Finds the contact's row in up to three steps: the key of the shown contact if changeShown is
// set, else a contact of this customer with the same name and department, else a new key. So
// entering a contact twice updates one row instead of storing two.
bool SaveStaff(TStaffRecord& rec, bool changeShown, TImage* picture, TEditorFail* fail, QString* error)
{
    if (fail) *fail = TEditorFail::None;
    const QString customer = NormalCustomerCode(rec.customerCode);
    if (customer.isEmpty()) return EditorRefuse(fail, TEditorFail::NotStored);
    QString e;
    TDatabase* db = TMyTables::MainDb(&e);
    if (!db) return EditorDbFail(fail, error, e);
    TRestoreOnFail restore(picture, nullptr);
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return EditorDbFail(fail, error, tx.Error());
    // Contacts belong to a stored customer: none of a code that does not exist.
    const int stored = EditorCodeTaken(*db, QStringLiteral("CUSTOMER"), customer, &e);
    if (stored < 0) return EditorDbFail(fail, error, e);
    if (stored == 0) return EditorRefuse(fail, TEditorFail::NotStored);

    int index = -1;
    // The key is looked up together with the customer. If contact 12 belongs to another customer,
    // the count is 0, index stays -1 and the search by name follows.
    if (changeShown && rec.iIndex >= 0) {
        const int n = TDatabase::IntOrNone(*db,
                                           QStringLiteral("SELECT COUNT(*) FROM CUSTOMERSTAFF WHERE IINDEX = :KEY AND "
                                                          "CUSTOMERCODE = :CODE"),
                                           {{QStringLiteral(":KEY"), rec.iIndex}, {kCode, customer}}, &e);
        if (n == -2) return EditorDbFail(fail, error, e);
        // A contact of another customer is never taken over.
        if (n > 0) index = rec.iIndex;
    }
    if (index < 0) {
        // COALESCE lets a stored NULL match a blank entry, which a plain comparison in SQL would
        // not. Name and department go through the same EditorText calls as in the write below, so
        // a shortened text is compared in the form in which it was stored. With several matches
        // the lowest key is taken.
        const int found = TDatabase::IntOrNone(
            *db,
            QStringLiteral("SELECT FIRST 1 IINDEX FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE AND "
                           "COALESCE(NAME, '') = :NAME AND COALESCE(PARTNAME, '') = :PARTNAME ORDER BY IINDEX"),
            {{kCode, customer}, {QStringLiteral(":NAME"), EditorText(rec.name, 100)},
             {QStringLiteral(":PARTNAME"), EditorText(rec.partName, 100)}},
            &e);
        if (found == -2) return EditorDbFail(fail, error, e);
        // Stays negative when no contact matched, which leads to the insert below.
        index = found;
    }
    // Holds no :KEY yet: the update branch adds the index found above, and InsertWithNewKey gets a
    // new one and returns it in index.
    TParams params = {
        {kCode, customer},
        {QStringLiteral(":PARTNAME"), EditorText(rec.partName, 100)},
        {QStringLiteral(":NAME"), EditorText(rec.name, 100)},
        {QStringLiteral(":JOBPOSITION"), EditorText(rec.jobPosition, 40)},
        {QStringLiteral(":PHONE"), EditorText(rec.phone, 30)},
        {QStringLiteral(":FAX"), EditorText(rec.fax, 30)},
        {QStringLiteral(":MOBILE"), EditorText(rec.mobile, 30)},
        {QStringLiteral(":E_MAIL"), EditorText(rec.eMail, 150)},
        {QStringLiteral(":KEYWORD"), EditorText(rec.keyword, 100)},
        {QStringLiteral(":MEMO"), TMyTables::TextParam(rec.memo)},
    };
    const QString columns = QStringLiteral("(IINDEX, CUSTOMERCODE, PARTNAME, NAME, JOBPOSITION, PHONE, FAX, MOBILE, "
                                           "E_MAIL, KEYWORD, MEMO) VALUES (:KEY, :CODE, :PARTNAME, :NAME, :JOBPOSITION, "
                                           ":PHONE, :FAX, :MOBILE, :E_MAIL, :KEYWORD, :MEMO)");
    if (index >= 0) {
        params.emplace_back(QStringLiteral(":KEY"), index);
        if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO CUSTOMERSTAFF ") + columns
                          + QStringLiteral(" MATCHING (IINDEX)"),
                      params, &e))
            return EditorDbFail(fail, error, e);
    } else if (!TMyTables::InsertWithNewKey(*db, QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("IINDEX"),
                                            QStringLiteral("INSERT INTO CUSTOMERSTAFF ") + columns, params, &index,
                                            &e)) {
        return EditorDbFail(fail, error, e);
    }
    // Must follow the write, because a new contact has no key before it. The picture is filed
    // under the key as text, for example "57" for IINDEX 57.
    if (HasPictureToStore(picture)
        && !DM->SaveBasicImage(picture, QStringLiteral("CUSTOMERSTAFF"), QString::number(index), &e))
        return EditorDbFail(fail, error, e);
    if (!tx.Commit(&e)) return EditorDbFail(fail, error, e);
    restore.Keep();
    rec.iIndex = index;
    rec.customerCode = customer;
    return true;
}

// A negative index is a contact that was never stored, and deleting it counts as done. For others
// the contact and its pictures go in one transaction.
bool DeleteStaff(const QString& customerCode, int iIndex, QString* error)
{
    if (iIndex < 0) return true;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    QSqlQuery q = db->NewQuery();
    // The customer is part of the condition, so a key belonging to another customer deletes
    // nothing; the function still commits and returns true then.
    if (!db->Exec(q, QStringLiteral("DELETE FROM CUSTOMERSTAFF WHERE IINDEX = :KEY AND CUSTOMERCODE = :CODE"),
                  {{QStringLiteral(":KEY"), iIndex}, {kCode, NormalCustomerCode(customerCode)}}, error))
        return false;
    // Only a contact that was deleted takes its pictures along.
    if (q.numRowsAffected() > 0
        && !db->Exec(QStringLiteral("DELETE FROM PICTURE WHERE OBJTABLE = 'CUSTOMERSTAFF' AND CODE = :KEY"),
                     {{QStringLiteral(":KEY"), QString::number(iIndex)}}, error))
        return false;
    return tx.Commit(error);
}

// Hands the open result back in q, replacing the query the caller passed; the caller then steps
// through the rows. NAME is renamed to STAFFNAME, so rows must be read under that field name.
bool SelectStaff(QSqlQuery& q, const QString& customerCode, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    q = db->NewQuery();
    return db->Exec(q,
                    QStringLiteral("SELECT IINDEX, NAME AS STAFFNAME, JOBPOSITION, PARTNAME, PHONE, FAX, MOBILE, "
                                   "E_MAIL, KEYWORD, MEMO FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :CODE ORDER BY IINDEX"),
                    {{kCode, TMyTables::TextParam(customerCode)}}, error);
}

// Counts customers and vendors alike, as both are kept in CUSTOMER, and soft-deleted ones too,
// since STATUS is not looked at.
bool CustomerNameExists(const QString& name, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    return TDatabase::Int(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER WHERE NAME = :NAME"),
                                     {{QStringLiteral(":NAME"), TMyTables::TextParam(name)}}, error))
           > 0;
}
