#pragma once

#include "accounting/DepositData.h"
#include "accounting/DepositDialog.h"
#include "core/db/Money.h"

#include <QDate>
#include <QString>

#include <functional>

// A payment taken on the spot, as a user types it into the payment dialog:
// the amount paid now (zero: the dialog is closed without paying). The charge
// is closed when the payment settles it. Answers both the maintenance save's
// dialog interface and the receipt and installation saves' payment function.
class TRoadPayment : public IDepositDialog
{
public:
    TMoney amount;
    QDate day = QDate(2026, 12, 1);
    QString writer = QStringLiteral("tester");
    int shown = 0;

    TResult Deposit(int accIndex, const QString& bcType, const QString&, const QString& sumup, QString* error) override
    {
        ++shown;
        if (amount.IsZero()) return TResult::Closed;
        TDepositCharge charge;
        bool found = false;
        if (!TDepositData::LoadCharge(accIndex, &charge, &found, error)) return TResult::Failed;
        if (!found) return TResult::NotShown;
        TDepositSave s;
        s.accIndex = accIndex;
        s.bcType = bcType;
        s.sourceCode = charge.sourceCode;
        s.depositDay = day;
        s.deposit = amount;
        s.currency = charge.currency.isEmpty() ? QStringLiteral("KRW") : charge.currency;
        s.sumup = sumup;
        s.writer = writer;
        s.depType = QStringLiteral("Cash");
        s.srcType = QStringLiteral("Sales");
        s.closing = amount == charge.Balance();
        int dep = -1;
        return TDepositData::SaveDeposit(s, &dep, error) ? TResult::Saved : TResult::Failed;
    }

    // The receipt and installation saves call a function with the charge.
    std::function<bool(int, QString*)> AsFunction()
    {
        return [this](int accIndex, QString* error) {
            return Deposit(accIndex, QStringLiteral("SL_"), QString(), QString(), error) != TResult::Failed;
        };
    }
};
