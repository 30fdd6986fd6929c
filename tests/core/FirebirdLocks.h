#pragma once

#include <QFile>
#include <QTemporaryDir>

// Gives this test program (and the gbak it starts) Firebird lock files of its
// own, so that a stuck process of another program on this machine cannot hold
// it up. Call before the first database is touched.
inline void UsePrivateFirebirdLocks()
{
    static QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path()));
}
