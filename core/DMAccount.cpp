/*
 * Forwards bill marks to TBillMarks and converts amounts into the default currency, all on the
 * main database connection. Each call asks for that connection first and returns its failure value
 * without one. Both conversions rest on ExchangeFraction, which finds the rate row in either
 * direction and hands it back as a whole-number fraction, so that rounding is left to the last
 * step.
 */
#include "core/DMAccount.h"

#include "core/MyAccount.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"


namespace {

TDatabase* Db(QString* error)
{
    return TMyTables::MainDb(error);
}

} // namespace

// -1 stands for no database here; any other outcome is passed on from TBillMarks.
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

bool TDMAccount::ExchangeFraction(const QString& sCurrUnit, qint64* num, qint64* den, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    const QString def = My->DefaultCurr;
    QSqlQuery q = db->NewQuery();
    // The row may name the pair in either order, so both are searched. The parameters are
    // upper-cased here to match UPPER on the columns.
    if (!db->Exec(q,
                  QStringLiteral("SELECT FIRST 1 CURRENCYNAME1, EXCHANGEAMOUNT1, EXCHANGEAMOUNT2 FROM EXCHANGERATE "
                                 "WHERE (UPPER(CURRENCYNAME1) = :DEFCURR AND UPPER(CURRENCYNAME2) = :CURR) "
                                 "OR (UPPER(CURRENCYNAME1) = :CURR AND UPPER(CURRENCYNAME2) = :DEFCURR)"),
                  {{QStringLiteral(":DEFCURR"), TMyTables::TextParam(def.toUpper())},
                   {QStringLiteral(":CURR"), TMyTables::TextParam(sCurrUnit.toUpper())}},
                  error))
        return false;
    if (!q.next()) return false;
    // Both amounts are read in the same money units, so the scale cancels in the fraction. With
    // KRW as default, a row KRW 1300 = USD 1 and a row USD 1 = KRW 1300 both give 1300 / 1.
    const qint64 amount1 = TMoney::FromVariant(q.value(1)).Units();
    const qint64 amount2 = TMoney::FromVariant(q.value(2)).Units();
    // A row with a zero amount states no rate.
    if (amount1 <= 0 || amount2 <= 0) return false;
    // amount1 of the first currency are worth amount2 of the second.
    // The row was found without regard to letter case: its direction is read the same way.
    if (TDatabase::Text(q.value(0)).toUpper() == def.toUpper()) {
        *num = amount1;
        *den = amount2;
    } else {
        *num = amount2;
        *den = amount1;
    }
    return true;
}

double TDMAccount::GetExchangeRate(const QString& sCurrUnit, double DefRate, QString* error) const
{
    qint64 num = 0, den = 1;
    if (!ExchangeFraction(sCurrUnit, &num, &den, error)) return DefRate;
    // The division cannot meet a zero: ExchangeFraction returns true only when both amounts are
    // above zero.
    return double(num) / double(den);
}

TMoney TDMAccount::GetToDefaultCurr(TMoney cCurrency, const QString& sCurrUnit, QString* error) const
{
    // Without a usable rate the amount comes back unconverted. At 1300 / 1, 2.50 becomes 3250.
    qint64 num = 0, den = 1;
    if (!ExchangeFraction(sCurrUnit, &num, &den, error)) return cCurrency;
    // Exact: the amount times the rate's own fraction, rounded once.
    return TMoney::FromUnits(TMyTables::MulDivHalfEven(cCurrency.Units(), num, den));
}
