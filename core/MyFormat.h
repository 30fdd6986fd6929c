#pragma once

#include "core/db/Money.h"

#include <QString>

#include <type_traits>
#include <utility>

class QObject;

// Number formats and the calculator.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// Every amount, quantity, volume and weight a window shows goes through here:
// the decimals follow the user's settings (My->Decimal*Point), a display unit
// (SetUnit) may show thousands or millions, and money is "*" for a user
// without the right to see it (bit 1 of rights cell 1). SetUnit -k shows
// units of 10^k without decimals; 0 up to the limit that many decimals;
// above the limit the decimals of the matching setting.
class TMyFormat
{
public:
    // The general number form: the shortest text of `precision` significant
    // digits, in exponent form (at least expDigits exponent digits) only when the
    // whole part is longer than the precision or the value is below 0.00001.
    static QString GeneralForm(double v, int precision, int expDigits = 1);
    // Limit 9; above it DecimalTaxPoint (isTax) or DecimalCurrencyPoint.
    QString MyCurrToStr(TMoney CurrValue, int SetUnit, bool isTax = false) const;
    // Limit 9; above it DecimalAmountPoint. No right needed.
    QString MyFloatToStr(double FloatValue, int SetUnit) const;

    // By a grid column's display unit (iSetUnit), limit 4; above it the
    // setting: tax or currency for money; for numbers the volume setting when
    // the column's name contains "VOLUME", else the weight setting when it
    // contains "WEIGHT", else the amount setting.
    QString MyCurrToStrSetUnit(TMoney CurrValue, int iSetUnit, bool isTax) const;
    QString MyFloatToStrSetUnit(double FloatValue, int iSetUnit, const QString& sFieldName) const;
    // The same for a grid column description (anything with iSetUnit and sFieldName).
    template <class TTitle, class = decltype(std::declval<TTitle>().iSetUnit)>
    QString MyCurrToStrUnit(TMoney CurrValue, const TTitle& GridTitle, bool isTax = false) const
    {
        return MyCurrToStrSetUnit(CurrValue, GridTitle.iSetUnit, isTax);
    }
    template <class TTitle, class = decltype(std::declval<TTitle>().iSetUnit)>
    QString MyFloatToStrUnit(double FloatValue, const TTitle& GridTitle) const
    {
        return MyFloatToStrSetUnit(FloatValue, GridTitle.iSetUnit, GridTitle.sFieldName);
    }

    // May the logged-in user see money (bit 1 of rights cell 1)?
    static bool CanSeeMoney();

    // The calculator of number fields: + - * / and parentheses over the typed
    // text, thousands separators ignored. An unreadable text gives "0"; a
    // division by zero gives an empty text and the reason in error.
    QString GetCal(const QString& CalExpression, QString* error = nullptr) const;

    // The keypad for an edit: its text goes to the keypad, and back on OK.
    // Other senders: nothing.
    void InPutNumber(QObject* Sender) const;

    // A plain decimal text ("-1234.57") in the user's number style ("-1,234.57").
    static QString NumberStyle(const QString& plainDecimal);
};
