#pragma once

#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "core/db/Database.h"
#include "core/db/Money.h"
#include "support/TestEnv.h"

#include <memory>

// What the work windows' tests start from and read the stored rows with.
namespace TWorkTest {
inline TDatabase& Db()
{
    return DM->DBERP;
}
inline int Count(const QString& sql, const TParams& params = {})
{
    return TDatabase::Int(Db().Scalar(sql, params));
}
inline double Qty(const QString& sql, const TParams& params = {})
{
    return TDatabase::Float(Db().Scalar(sql, params));
}
inline QString Text(const QString& sql, const TParams& params = {})
{
    return TDatabase::Text(Db().Scalar(sql, params)).trimmed();
}
inline TMoney M(qint64 whole)
{
    return TMoney::FromUnits(whole * TMoney::Scale);
}

// A main database of its own with the whole schema, the Korean texts with
// the shared messages and status lists, and the user "tester" holding every
// right and every option, with the unit "EA" and the currency "KRW".
// Check Ok() before use.
inline std::unique_ptr<TTestEnv> NewEnv()
{
    TTestEnv::TOptions o;
    o.schema = true;
    auto env = std::make_unique<TTestEnv>(o);
    if (!env->Ok()) return env;
    My->InitVarAsLanguage(1);
    My->LoadSharedMessages();
    My->LoadStatusLists();
    My->curAuthorize.fill(15);
    My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
    My->curUserID = QStringLiteral("tester");
    My->DefaultUnit = QStringLiteral("EA");
    My->DefaultCurr = QStringLiteral("KRW");
    return env;
}
}
