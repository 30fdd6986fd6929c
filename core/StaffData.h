#pragma once

#include <QString>

// The writes of the users' rows (STAFF) by the rights editor and the password
// change, each in one transaction scope of the main connection. An update that
// touches no row (the user was deleted meanwhile) is an error.
struct TStaffRow
{
    QString code;
    QString name;
    int status = 0;
    QString customerCode;
    QString permission;
};

namespace TStaffData {
// The user's row; *found false (and true returned) when there is none.
bool Load(const QString& code, TStaffRow& row, bool* found, QString* error);
// The rights text and the user type (STATUS) of one user.
bool SaveRights(const QString& code, const QString& permission, int status, QString* error);
// Stores the digest of newPassword when currentPassword is the user's
// password; *wrongPassword tells a wrong current password (nothing written)
// from a failed write.
bool ChangePassword(const QString& code, const QString& currentPassword, const QString& newPassword,
                    bool* wrongPassword, QString* error);
}
