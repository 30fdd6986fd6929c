#pragma once

#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QtTest>

#include <memory>

// What the master-data tests share: a fresh program database for each test
// with a logged-in user who holds every right, and small helpers that write
// and count rows of it.
class TMasterFixture
{
protected:
    // The environment of one test (call from init()).
    void StartEnv(const QString& user = QStringLiteral("tester"))
    {
        TTestEnv::TOptions options;
        options.schema = true;
        m_env = std::make_unique<TTestEnv>(options);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        My->InitVarAsLanguage(0);
        My->LoadSharedMessages();
        My->curUserID = user;
        My->curAuthorize.fill(15);
    }
    void StopEnv() { m_env.reset(); }

    TDatabase& Db() { return DM->DBERP; }
    void Sql(const QString& sql, const TParams& params = {})
    {
        QString e;
        QVERIFY2(Db().Exec(sql, params, &e), qPrintable(e));
    }
    QVariant Value(const QString& sql, const TParams& params = {}) { return Db().Scalar(sql, params); }
    // The same read failing the test when the statement fails, so that a wrong
    // statement cannot pass for an empty answer.
    QVariant CheckedValue(const QString& sql, const TParams& params = {})
    {
        QString e;
        const QVariant v = Db().Scalar(sql, params, &e);
        [&] { QVERIFY2(e.isEmpty(), qPrintable(e)); }();
        return v;
    }
    int CheckedInt(const QString& sql, const TParams& params = {}) { return CheckedValue(sql, params).toInt(); }
    int Count(const QString& table, const QString& where = QString(), const TParams& params = {})
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where),
                     params)
            .toInt();
    }

    // Closes an answered window however its answer ends (a failed check
    // returns early and would leave the modal window open).
    struct TCloser
    {
        QWidget* w;
        ~TCloser() { w->close(); }
    };

    std::unique_ptr<TTestEnv> m_env;
};
