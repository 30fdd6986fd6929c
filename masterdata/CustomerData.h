#pragma once

#include "masterdata/EditorCommon.h"

#include <QSqlQuery>
#include <QString>

class TImage;
class TStringGrid;

// Loading and saving what the customer editor shows: one CUSTOMER row (a
// customer, a maintenance vendor or the own company "0"), its picture, its
// extra-field values and its contact persons (CUSTOMERSTAFF). Every save is
// one transaction; nothing of the caller's changes before its commit.

// Customer kinds (CUSTOMER.COMPTYPE).
namespace TCompType {
constexpr int Customer = 102;
constexpr int Vendor = 101;
constexpr int OwnCompany = 30;
}
// The code of the own company.
inline QString OwnCompanyCode() { return QStringLiteral("0"); }

struct TCustomerRecord
{
    QString code;
    QString group1, group2, name, ceo, businessNo, subBusinessNo, businessType, businessItem;
    QString phone, fax, mobile, eMail, address, hiperlink, keyword, memo;
    // As stored (read only).
    int compType = 0;
    int status = 1;
};

// The code as every row of a save keys it: trimmed and upper-cased.
QString NormalCustomerCode(const QString& code);
// The kind a save writes: the own company stays 30, else customer or vendor.
int CustomerCompType(const QString& normalCode, bool isCustomer);

// Reads the row of code (also a soft-deleted one); found false without a row.
bool LoadCustomer(const QString& code, TCustomerRecord& rec, bool& found, QString* error);

struct TCustomerSave
{
    TCustomerRecord rec;
    bool isCustomer = true;   // COMPTYPE 102, else vendor 101
    // A new row is written only under a code not stored yet; an edit updates
    // the row (and brings a soft-deleted one back).
    bool newRow = false;
    TImage* picture = nullptr;        // its Tag names the stored picture row
    TStringGrid* gridMore = nullptr;  // extra-field values, work type 0
};
// Writes the row (STATUS 1, WRITER the user), its picture and its extra-field
// values. On success rec.code is the stored code, and the picture's Tag and the
// grid's value keys name the stored rows; on failure nothing is written and
// they are as before.
bool SaveCustomer(TCustomerSave& in, TEditorFail* fail, QString* error);

struct TStaffRecord
{
    int iIndex = -1;   // -1: a new contact
    QString customerCode, partName, name, jobPosition, phone, fax, mobile, eMail, keyword, memo;
};
// Stores a contact of a stored customer. With changeShown and an index the
// shown contact is changed; otherwise a contact of that customer with the
// same name and department is changed; otherwise a new one is added. The
// contact's picture is stored with it. rec.iIndex is the stored index after
// the commit.
bool SaveStaff(TStaffRecord& rec, bool changeShown, TImage* picture, TEditorFail* fail, QString* error);
// Deletes a contact of the customer with its pictures (its index may be
// taken again by a later contact). An index below 0 deletes nothing.
bool DeleteStaff(const QString& customerCode, int iIndex, QString* error);
// The contact list of a customer, oldest first (IINDEX, STAFFNAME,
// JOBPOSITION, PARTNAME, PHONE, FAX, MOBILE, E_MAIL, KEYWORD, MEMO).
bool SelectStaff(QSqlQuery& q, const QString& customerCode, QString* error);
// Is there a customer of that name (the name check of a new row)?
bool CustomerNameExists(const QString& name, QString* error);
