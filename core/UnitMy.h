#pragma once

#include "core/db/DbSecrets.h"
#include "core/MyAccount.h"
#include "core/MyCode.h"
#include "core/MyData.h"
#include "core/MyFormat.h"
#include "core/MyGrid.h"
#include "core/MyGridConf.h"
#include "core/MyLanguage.h"
#include "core/MyPicture.h"
#include "core/MyRights.h"
#include "core/MySchema.h"
#include "core/MyStart.h"
#include "core/MyStock.h"
#include "core/MyTables.h"

#include <QString>
#include <QStringList>

#include <array>

class TDatabase;

// The one global utility object: the program folder, the logged-in user, the
// feature switches, the language and its texts, and the shared operations of
// every window (each group of operations in its own part class).
class TMy : public TMyLanguage,
            public TMyRights,
            public TMySchema,
            public TMyCode,
            public TMyGrid,
            public TMyFormat,
            public TMyTables,
            public TMyStock,
            public TMyAccount,
            public TMyGridConf,
            public TMyData,
            public TMyPicture,
            public TMyStart
{
public:
    TMy();

    // The folder of the running program, or the folder named by TOV_RIX_HOME.
    static QString ProgramFolder();

    TDatabase* DBTov = nullptr;
    QString OldValue;
    QString HostName;
    QString DBPath;
    // The one administrator flag (user code '0'); read it through TMyRights::IsAdmin.
    bool isAdminUser = false;
    QString curUserID;
    QString curProjectCode;
    QString HomePage;
    QString currentDir;
    bool usesItemClass = false;
    quint8 usesLinkHub = 0;
    qint32 usesOption = 0;
    qint32 useLanguage = 0;
    QString Lang_Type;
    QString DefaultCurr;
    QString DefaultUnit;
    QString Deliminater = QStringLiteral(" ");
    QString DefaultStr;
    QString OldSerialNo;
    QString def_unit_0, def_unit_10, def_unit_100, def_unit_1000, def_unit_10000, def_unit_100000,
        def_unit_1000000, def_unit_10000000, def_unit_100000000;
    quint16 DecimalAmountPoint = 0;
    quint16 DecimalVolumePoint = 0;
    quint16 DecimalWeightPoint = 0;
    quint16 DecimalCurrencyPoint = 0;
    quint16 DecimalTaxPoint = 0;
    // Rights cells 1..81 of the logged-in user (index 0 unused).
    std::array<qint32, 82> curAuthorize{};
    QStringList PJStatus, POStatus, POAStatus, SOStatus, SOAStatus, WOStatus, CustomerType, LocationType, ACCWRType;
    QString LHCompNo;
    // The shared messages 0..63 (keys until translated).
    std::array<QString, 64> msgs;

    // Database credentials of this installation (never shown or logged).
    TDbSecrets secrets;
};

// The global utility object, created first by the program block.
extern TMy* My;
