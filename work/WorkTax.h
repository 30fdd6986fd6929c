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
// The two tax buttons on a window's price and tax boxes: split the price
// that includes tax, or add the tax to a price without it.
inline void ApplyTaxButton(bool split, QLineEdit* price, QLineEdit* tax)
{
    const TMoney amount = TMyGrid::StrToCurrLocal(price->text(), TMoney());
    auto text = [](TMoney m) { return My ? My->MyCurrToStr(m, 10) : m.ToText(0); };
    if (split) {
        TMoney supply, t;
        SplitIncluded(amount, &supply, &t);
        price->setText(text(supply));
        tax->setText(text(t));
    } else {
        tax->setText(text(AddedTax(amount)));
    }
}
}
