#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TDatabase;

// Loads and saves the small code tables of the basic setup: locations with
// their staff, the users of the program and the job types. Each save is one
// transaction: nothing is written unless everything is.

// ---- locations

struct TLocationRec
{
    QString code;
    int type = 0;       // 0 warehouse, 1 factory, 2 outsourcing factory, 3 not in use
    QString name;
    QString remark;
};

struct TLocationStaffRec
{
    int iindex = -1;    // -1 for a row not stored yet
    QString staffCode;
    QString remark;
};

struct TLocationSave
{
    // Locations removed on the page: deleted, or kept as deleted (type -1)
    // while a record still names them. The default location "0" always stays.
    QStringList removedCodes;
    // LOCATIONSTAFF keys removed on the page.
    QList<int> removedStaff;
    std::vector<TLocationRec> locations;
    // The location the staff rows belong to (the selected one).
    QString staffLocation;
    std::vector<TLocationStaffRec> staff;
};

struct TLocationSaveResult
{
    // The key written for each staff row, in the order given.
    std::vector<int> staffKeys;
    // Removed locations kept as deleted because a record still names them.
    QStringList keptAsDeleted;
};

// The default location, which is never removed.
inline const QString kDefaultLocation = QStringLiteral("0");

// The statements that fill the window's lists (the password digest never
// enters the users' list).
QString LocationListSql();
QString LocationStaffSql();   // :CODE the location
QString StaffListSql();
QString JobTypeListSql();     // :KIND the kind of job types

bool SaveLocationData(TDatabase& db, const TLocationSave& save, TLocationSaveResult* result, QString* error);

// ---- job types (FIELDITEMS of one list kind)

struct TJobTypeRec
{
    int iindex = -1;    // -1 for a row not stored yet
    QString typeName;
};

// Deletes the removed keys of the list kind and writes every row; keys gets
// the key written for each row.
bool SaveFieldItems(TDatabase& db, int workType, const QList<int>& removed, const std::vector<TJobTypeRec>& rows,
                    std::vector<int>* keys, QString* error);

// ---- users

// Status numbers of STAFF.
enum TUserType { User_Admin = 0, User_Staff = 1, User_Retire = 2, User_Leave = 3, User_Customer = 4 };
inline constexpr int User_Guest = 10;

// One user row added or changed on the users page.
struct TStaffRec
{
    QString code;
    QString name;
    QString partName;
    QString customerCode;   // "0" or empty: the own company
    QString remark;
    int status = User_Staff;
    bool regUser = false;
    bool isNew = false;
    // A new password typed on the page (its digest); otherwise the stored one stays.
    bool passwordChanged = false;
    QString passwordDigest;
};

// Who saves: the administrator may do everything; another user with the
// write right changes names, departments, companies and remarks only.
struct TStaffActor
{
    bool isAdmin = false;
    QString userCode;
};

// The rights a new user starts with: every right for the own company's
// people, reading only for a customer's or vendor's.
QString DefaultPermission(bool ownCompany);

// Deletes the removed users (and rows without a code) and writes the rows
// added or changed; rows not given are not touched, so a password changed
// meanwhile through the password change stays. A change beyond the actor's
// rights refuses the whole save (*error says which).
bool SaveStaffData(TDatabase& db, const QStringList& removed, const std::vector<TStaffRec>& rows,
                   const TStaffActor& actor, QString* error);
