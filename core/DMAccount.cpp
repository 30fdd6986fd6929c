#include "core/DMAccount.h"

#include "core/MyAccount.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <cfenv>
#include <cmath>

namespace {

TDatabase* Db(QString* error)
{
    if (!DM) {
        TDatabase::Fail(error, QStringLiteral("The data module is not set."));
        return nullptr;
    }
    if (!DM->DBERP.Connected() && !DM->DBERP.Connect(error)) return nullptr;
    return &DM->DBERP;
}

} // namespace

int TDMAccount::GetIssueIndex(const QString& IssueType, int SrcTable, const QString& SrcCode, QString* error) const
{
    TDatabase* db = Db(error);
    return db ? TBillMarks::GetIssueIndex(*db, IssueType, SrcTable, SrcCode, error) : -1;
}

bool TDMAccount::SetIssueOfBill(const QDate& DDay, const QString& IssueType, int SrcTable, const QString& SrcCode,
                                bool doIssued, QString* error) const
{
    TDatabase* db = Db(error);
    return db && TBillMarks::SetIssueOfBill(*db, DDay, IssueType, SrcTable, SrcCode, doIssued, error);
}

QString TDMAccount::GetIssuedTypes(int srcTable, const QString& srcCode, QString* error) const
{
    TDatabase* db = Db(error);
    return db ? TBillMarks::GetIssuedTypes(*db, srcTable, srcCode, error) : QString();
}

double TDMAccount::GetExchangeRate(const QString& sCurrUnit, double DefRate, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return DefRate;
    const QString def = My->DefaultCurr;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  QStringLiteral("SELECT FIRST 1 CURRENCYNAME1, EXCHANGEAMOUNT1, EXCHANGEAMOUNT2 FROM EXCHANGERATE "
                                 "WHERE (UPPER(CURRENCYNAME1) = :DEFCURR AND UPPER(CURRENCYNAME2) = :CURR) "
                                 "OR (UPPER(CURRENCYNAME1) = :CURR AND UPPER(CURRENCYNAME2) = :DEFCURR)"),
                  {{QStringLiteral(":DEFCURR"), TMyTables::TextParam(def.toUpper())},
                   {QStringLiteral(":CURR"), TMyTables::TextParam(sCurrUnit.toUpper())}},
                  error))
        return DefRate;
    if (!q.next()) return DefRate;
    const TMoney amount1 = TMoney::FromVariant(q.value(1));
    const TMoney amount2 = TMoney::FromVariant(q.value(2));
    // A row with a zero amount states no rate.
    if (amount1.IsZero() || amount2.IsZero()) return DefRate;
    const bool defaultFirst = TDatabase::Text(q.value(0)) == def;
    return defaultFirst ? double(amount1.Units()) / double(amount2.Units())
                        : double(amount2.Units()) / double(amount1.Units());
}

TMoney TDMAccount::GetToDefaultCurr(TMoney cCurrency, const QString& sCurrUnit, QString* error) const
{
    const double rate = GetExchangeRate(sCurrUnit, 1, error);
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double units = std::nearbyintl(static_cast<long double>(cCurrency.Units()) * rate);
    std::fesetround(old);
    return TMoney::FromUnits(static_cast<qint64>(units));
}
