/*
 * Holds the global data module and takes the shared modules down in a fixed order; a counter gives
 * the connection of each TDM a name of its own.
 */
#include "core/UnitDM.h"

#include "core/UnitFDINI.h"
#include "core/UnitMy.h"

#include <QAtomicInt>

TDM* DM = nullptr;

void FreeSharedModules()
{
    delete DM;
    DM = nullptr;
    delete FDINI;
    FDINI = nullptr;
    delete My;
    My = nullptr;
}

namespace {
QString NextConnectionName()
{
    static QAtomicInt n;
    return QStringLiteral("DBERP%1").arg(n.fetchAndAddRelaxed(1));
}
}

TDM::TDM(QObject* parent) : QObject(parent), DBERP(NextConnectionName())
{
    setObjectName(QStringLiteral("DM"));
}

TDM::~TDM()
{
    DBERP.Disconnect();
    if (DM == this) DM = nullptr;
}
