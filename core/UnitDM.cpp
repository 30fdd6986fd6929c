#include "core/UnitDM.h"

#include <QAtomicInt>

TDM* DM = nullptr;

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

TDatabase* TDM::MainDb(QString* error)
{
    if (!DM) {
        TDatabase::Fail(error, QStringLiteral("The data module is not set."));
        return nullptr;
    }
    if (!DM->DBERP.Connected() && !DM->DBERP.Connect(error)) return nullptr;
    return &DM->DBERP;
}
