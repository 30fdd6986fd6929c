#pragma once

#include "core/db/Money.h"
#include "core/MyGrid.h"
#include "core/UnitMy.h"

#include <QLineEdit>

// The tax buttons of the work windows, on whole currency units.
namespace TWorkTax {
// "세액계산": from an amount that includes tax, supply = floor(A × 10 / 11), tax the rest.
inline void SplitIncluded(TMoney amount, TMoney* supply, TMoney* tax)
{
    const qint64 units = amount.Units() * 10;
    // floor of (A × 10 / 11) in whole units, for negative amounts too.
    const qint64 whole = TMoney::FromUnits(units >= 0 ? units / 11 : -((-units + 10) / 11)).Floor();
    *supply = TMoney::FromUnits(whole * TMoney::Scale);
    *tax = amount - *supply;
}
// "세액입력": the tax added to an amount without tax, ceiling(A / 10) whole units.
inline TMoney AddedTax(TMoney amount)
{
    const qint64 units = amount.Units();
    const TMoney tenth = TMoney::FromUnits(units >= 0 ? (units + 9) / 10 : -((-units) / 10));
    return TMoney::FromUnits(tenth.Ceil() * TMoney::Scale);
}
// An amount as the work windows' boxes show it, and the amount a box holds.
inline QString MoneyText(TMoney m) { return My ? My->MyCurrToStr(m, 10) : m.ToText(0); }
inline TMoney MoneyOf(const QLineEdit* e) { return TMyGrid::StrToCurrLocal(e->text(), TMoney()); }
// A shared message of the program (its key until the texts are loaded).
inline QString SharedMsg(int index) { return My ? My->msgs[size_t(index)] : QString(); }

// The two tax buttons on a window's price and tax boxes: split the price
// that includes tax, or add the tax to a price without it.
inline void ApplyTaxButton(bool split, QLineEdit* price, QLineEdit* tax)
{
    const TMoney amount = MoneyOf(price);
    if (split) {
        TMoney supply, t;
        SplitIncluded(amount, &supply, &t);
        price->setText(MoneyText(supply));
        tax->setText(MoneyText(t));
    } else {
        tax->setText(MoneyText(AddedTax(amount)));
    }
}
}
