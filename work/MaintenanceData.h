#pragma once

#include "accounting/DepositDialog.h"
#include "core/db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

class QSqlQuery;
class TDatabase;

// A repair job on an installed unit and what its save writes: the
// MAINTENANCE row, the parts used (MTUSESMODULE) with their stock movements
// (document "AS_" + code), the installation's status, the status of the A/S
// request it answers, the repair charge (ACCOUNT kind 103), the record's
// picture and, for a new record, the payment taken on the spot. All of it in
// one transaction: nothing is half-written, and the caller's record changes
// only after the commit (the saved keys come back in TMaintenanceSaved).

// Maintenance statuses (MAINTENANCE.STATUS).
enum TMaintenanceType { Mgt_UnderRepair = 0, Mgt_RequestRepair = 1, Mgt_CompleteRepair = 2 };

// One part used: its stored key (-1 for a row added in the window), item, unit, quantity.
struct TMaintenancePart
{
    int iIndex = -1;
    QString itemCode;
    QString unit;
    double qty = 0;
};

struct TMaintenanceRecord
{
    int editMode = 1;          // 1 a new record (its code is drawn at the save), 0 a stored one
    QString code;              // the stored record's code, or the code typed for a new one
    QString installCode;
    int receptionNo = -1;      // RECEPT.IINDEX of the request it answers, -1 none
    int imptDegree = 1;
    int status = Mgt_UnderRepair;
    QString jobType, userName, workerName, confirmName, jobTitle, errorCode;
    QString useModule;         // the part search text, kept with the record
    QDate occurDate;
    QTime occurTime;
    QDate endDate;             // stored only for a completed repair
    QTime endTime;
    TMoney price, tax;
    QByteArray memo;           // RTF
    std::vector<TMaintenancePart> parts;
    QList<int> removedParts;   // keys of stored part rows taken out of the record
    bool deposit = false;      // take a payment after saving a new record
    QString writer;
};

// Why a save wrote nothing without a database failure.
enum class TMaintenanceRefusal { None, NoCode, NoInstallation, NoRight };

struct TMaintenanceSaved
{
    QString code;                 // the code written (a new record's code is final only now)
    int accIndex = -1;            // the repair charge
    std::vector<int> partKeys;    // the key of each part of the record, in its order
    int receptionNo = -1;
    IDepositDialog::TResult payment = IDepositDialog::TResult::NotShown;
};

// The installation, customer and equipment shown beside a record.
struct TMaintenanceInstall
{
    QString installCode, customerCode, customerName, contactName, phone, eMail, address, customerMemo;
    QString itemCode, itemName, category, description, barcode, preField, maker, itemMemo;
    QString serialNo, clientSN, iType, setupLC, setupLC2;
    QDate installDate;
    int curStatus = 0;
};

// What a new record takes over from the A/S request it answers.
struct TMaintenanceRequest
{
    int receptionNo = -1;
    QString installCode;
    QString maintenanceCode;
    QDate requestDate;
    QString jobTitle;
    QByteArray memo;   // RTF
    int freeFee = 0;   // 0 paid, 1 free of charge
    int status = 0;
};

struct TMaintenanceHooks
{
    // The payment dialog for a new record's charge (none: no payment).
    IDepositDialog* deposit = nullptr;
    // Writes the record's picture inside the save (none: the picture is left alone).
    std::function<bool(const QString& code, QString* error)> savePicture;
};

namespace TMaintenanceData {
// The rights cell of maintenance records in the rights editor.
constexpr int RightsCell = 44;

bool LoadInstall(const QString& installCode, TMaintenanceInstall* out, bool* found, QString* error);
// The stored record (parts included). found false when there is none.
bool LoadMaintenance(const QString& code, TMaintenanceRecord* out, bool* found, QString* error);
// The parts of a record as its grid lists them: IINDEX, ITEMCODE, ITEMNAME,
// SUBCLASS (always empty), QTY, UNIT.
bool PartsQuery(TDatabase& db, const QString& code, QSqlQuery& q, QString* error);
// The A/S request; found false when there is none.
bool LoadRequest(int receptionNo, TMaintenanceRequest* out, bool* found, QString* error);
// Name and unit of an item ("" when there is none).
bool ItemNameUnit(const QString& itemCode, QString* name, QString* unit, QString* error);
// A maintenance code is already stored.
bool CodeExists(const QString& code, bool* exists, QString* error);

// The save. False with refusal set (and nothing written) for an empty code or
// installation, a missing installation or a user without the write right;
// false with *error when the database failed or the payment failed (then
// everything of this save is rolled back).
bool SaveMaintenance(const TMaintenanceRecord& rec, const TMaintenanceHooks& hooks, TMaintenanceSaved* saved,
                     TMaintenanceRefusal* refusal, QString* error);

// Removes one stored part row of the record mtCode and gives its quantity back
// to stock; a row that is no longer stored is left (it was given back already).
bool DeleteUsesModule(TDatabase& db, int iIndex, const QString& mtCode, QString* error);
}
