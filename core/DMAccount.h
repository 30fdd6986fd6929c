#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QString>

// Bill marks and currency conversion on the data module's connection.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMAccount
{
public:
    int GetIssueIndex(const QString& IssueType, int SrcTable, const QString& SrcCode, QString* error = nullptr) const;
    bool SetIssueOfBill(const QDate& DDay, const QString& IssueType, int SrcTable, const QString& SrcCode,
                        bool doIssued, QString* error = nullptr) const;
    QString GetIssuedTypes(int srcTable, const QString& srcCode, QString* error = nullptr) const;
    // Default-currency units per unit of sCurrUnit; DefRate without a usable rate row.
    double GetExchangeRate(const QString& sCurrUnit, double DefRate, QString* error = nullptr) const;
    TMoney GetToDefaultCurr(TMoney cCurrency, const QString& sCurrUnit, QString* error = nullptr) const;

private:
    // The rate as default-currency units per unit of sCurrUnit, num / den; false without a usable row.
    bool ExchangeFraction(const QString& sCurrUnit, qint64* num, qint64* den, QString* error) const;
};
