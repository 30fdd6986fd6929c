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
