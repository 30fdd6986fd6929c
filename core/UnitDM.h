#pragma once

#include "core/DMAccount.h"
#include "core/DMData.h"
#include "core/DMPicture.h"
#include "core/DMRegCfg.h"
#include "core/DMSerial.h"
#include "core/DMStart.h"
#include "core/DMTables.h"
#include "core/db/Database.h"

#include <QObject>
#include <QString>

#include <array>

// The data module: owns the main database connection DBERP, the status-name
// lists, and the shared operations on logins, serial numbers, pictures,
// backups and grid export (each group in its own part class).
class TDM : public QObject,
            public TDMStart,
            public TDMRegCfg,
            public TDMSerial,
            public TDMData,
            public TDMPicture,
            public TDMTables,
            public TDMAccount
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    TDatabase DBERP;

    QString curUserComp;
    qint32 usesTransPrice = 1;
    bool usesAddToTrans = false;
    // The export switch: 0 Excel, 1 CSV.
    int ExcelOrCSV = 0;

    std::array<QString, 4> WarehouseType;
    std::array<QString, 6> EquStatusType;
    std::array<QString, 3> InsStatusType;
    std::array<QString, 3> MaintenanceType;
    std::array<QString, 4> RptStatusType;

    int MemoViewMode = 0;
    QString LogoFileName;
    QString StrTotal;
    QString LHCompNo;
    bool AutoAccForInv = false;
    QString ACCSTType;
};

// The data module, created by the program block after TMy and FDINI.
extern TDM* DM;

// Ends the program's shared modules (the data module, the settings store and
// the shared routines), in that order, and clears their pointers.
void FreeSharedModules();
