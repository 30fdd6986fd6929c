/*
 * Sets up a test database and fills it with charges and payments by direct INSERT statements, so a
 * test controls each stored value. Start must succeed before anything else is called, because the
 * seeding and reading methods work on the DM->DBERP connection, and Stop ends the environment.
 * Amounts travel as decimal text through Won into TMoney and from there into the statement
 * parameters. The reading methods return plain numbers or strings with fallbacks that no stored
 * value used here matches.
 */
#pragma once

// Charges and payments written straight into the test database, and the
// program's globals as a logged-in user with every right has them.
#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Text input keeps four-place amounts such as 545.4545 out of binary floating point on their way
// to TMoney.
inline TMoney Won(const char* text)
{
    TMoney m;
    TMoney::FromText(QString::fromLatin1(text), &m);
    return m;
}

class TAccountFixture
{
public:
    std::unique_ptr<TTestEnv> env;

    bool Start()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        env = std::make_unique<TTestEnv>(o);
        // Stops before the globals are touched; env stays set, so the caller can still read its
        // Error().
        if (!env->Ok()) return false;
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        My->curAuthorize.fill(15);
        My->isAdminUser = true;
        My->curUserID = QStringLiteral("tester");
        My->DecimalCurrencyPoint = 4;
        My->DecimalTaxPoint = 4;
        My->DefaultCurr = QStringLiteral("KRW");
        return true;
    }
    void Stop() { env.reset(); }
    TDatabase& Db() { return DM->DBERP; }

    bool Customer(const QString& code, const QString& name, const QString& group1 = QString())
    {
        TWorkSeed s(Db());
        return s.Customer(code, name, group1);
    }
    // A charge of a kind: price and tax as decimal texts.
    int Charge(int index, const QString& customer, int psType, const QString& source, const char* price,
               const char* tax, const QDate& day = QDate(2026, 12, 10), int closing = 1,
               const QString& currency = QStringLiteral("KRW"), double rate = 1)
    {
        // The day is bound once and used twice, so NEXTPAYDATE equals ACCDATE. The key comes back
        // on success and -1 on failure, which lets a caller check the insert by comparing with the
        // key it passed.
        const bool ok = Db().Exec(
            QStringLiteral("INSERT INTO ACCOUNT (IINDEX, ACCDATE, PSTYPE, SOURCECODE, CUSTOMERCODE, EXCHANGERATE, PRICE, "
                           "TAX, CURRENCY, TAXNAME, CLOSING, NEXTPAYDATE, WRITER) VALUES (:I, :D, :T, :S, :C, :R, :P, :X, "
                           ":CUR, 'VAT', :CL, :D, 'tester')"),
            {{":I", index}, {":D", day}, {":T", psType}, {":S", source}, {":C", customer}, {":R", rate},
             {":P", Won(price).ToVariant()}, {":X", Won(tax).ToVariant()}, {":CUR", currency}, {":CL", closing}});
        return ok ? index : -1;
    }
    // Writes the DEPOSIT row only and leaves the charge in ACCOUNT unsaved. A test that needs the
    // charge saved after its payment has to do that itself.
    bool Payment(int index, int charge, const char* deposit, const char* tax, const QDate& day = QDate(2026, 12, 11),
                 const QString& depType = QStringLiteral("Cash"), const QString& currency = QStringLiteral("KRW"))
    {
        return Db().Exec(QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSITDAY, DEPOSIT, TAX, CURRENCY, "
                                        "DEPTYPE, SRCTYPE, SUMUP, WRITER) VALUES (:I, :A, :D, :P, :X, :CUR, :DT, 'Sales', '', "
                                        "'tester')"),
                         {{":I", index}, {":A", charge}, {":D", day}, {":P", Won(deposit).ToVariant()},
                          {":X", Won(tax).ToVariant()}, {":CUR", currency}, {":DT", depType}});
    }
    int Closing(int charge)
    {
        // The fallback -9 cannot be confused with the closing values 0 and 1.
        return TDatabase::Int(Db().Scalar(QStringLiteral("SELECT CLOSING FROM ACCOUNT WHERE IINDEX = :I"), {{":I", charge}}), -9);
    }
    // "deposit/tax" of every payment of a charge, by key.
    QStringList Payments(int charge)
    {
        // Ordering by key makes the list independent of the order in which the database returns
        // the rows.
        QSqlQuery q = Db().NewQuery();
        Db().Exec(q, QStringLiteral("SELECT DEPOSIT, TAX FROM DEPOSIT WHERE ACCIINDEX = :A ORDER BY IINDEX"), {{":A", charge}});
        QStringList out;
        while (q.next())
            out << TMoney::FromVariant(q.value(0)).ToSql() + QLatin1Char('/') + TMoney::FromVariant(q.value(1)).ToSql();
        return out;
    }
    int Count(const QString& sql, const TParams& p = {})
    {
        // The fallback -1 keeps a missing result apart from a real count of 0.
        return TDatabase::Int(Db().Scalar(sql, p), -1);
    }
};
