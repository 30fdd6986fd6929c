/*
 * Turns money amounts and floating-point values into display text in the user's locale, and
 * evaluates arithmetic typed as text. Money is scaled and rounded as whole units, while doubles
 * are first cut to 16 significant digits; both then pass through NumberStyle, which adds sign,
 * grouping and decimal mark. The unit argument of the four formatters does double duty: a negative
 * one divides by a power of ten, a small one is the number of decimals, and one above the limit
 * selects a setting of the global My. GetCal strips grouping marks, lets TCalc compute the value
 * and writes it with GeneralForm, without grouping.
 */
#include "core/MyFormat.h"
#include "core/Prompts.h"

#include "core/Services.h"
#include "core/UnitMy.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <memory>

namespace {

// Units of 10^k as a money amount (four decimals, ties to even).
TMoney DivideByPower(TMoney value, int k)
{
    // The callers turn away units below -14, so k is at most 14 here; a k above 18 would overflow
    // the 64-bit divisor.
    qint64 divisor = 1;
    for (int i = 0; i < k; ++i) divisor *= 10;
    const qint64 u = value.Units();
    qint64 q = u / divisor;
    const qint64 r = u % divisor;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // With k = 1, 25 units give 2 (tie, 2 is even) and 35 give 4. The direction comes from u, not
    // q, because q may already be 0: -7 units give q = 0 and must become -1.
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) q += u < 0 ? -1 : 1;
    return TMoney::FromUnits(q);
}

// Money text with any number of decimals: TMoney holds four; more are zeros.
QString MoneyText(TMoney value, int decimals)
{
    if (decimals <= 4) return value.ToText(decimals);
    return value.ToText(4) + QString(decimals - 4, QLatin1Char('0'));
}

// A double rounded to 16 significant digits, as numbers have always been shown.
double Significant16(double v)
{
    // Drops binary noise before the decimals are cut: 0.30000000000000004 becomes 0.3.
    bool ok = false;
    const double r = QString::number(v, 'g', 16).toDouble(&ok);
    return ok ? r : v;
}

// Returns an empty string for infinity and NaN, which the callers turn into "0".
QString FloatText(double value, int decimals)
{
    if (!std::isfinite(value)) return QString();
    QString s = QString::number(Significant16(value), 'f', decimals);
    // "-0" and "-0.00" read as a minus sign in front of nothing.
    bool allZero = true;
    for (QChar ch : s)
        if (ch.isDigit() && ch != QLatin1Char('0')) allZero = false;
    if (allZero && s.startsWith(QLatin1Char('-'))) s.remove(0, 1);
    return s;
}

// A unit up to and including the limit is itself the number of decimals; a larger one means "use
// the setting". With limit 4, unit 4 gives 4 decimals and unit 5 gives the setting.
int DecimalsAbove(int setUnit, int limit, int setting)
{
    return setUnit > limit ? setting : setUnit;
}

// The calculator over one text and a read position.
class TCalc
{
public:
    TCalc(const QString& text, bool decimalComma) : m_text(text), m_decimalComma(decimalComma) {}

    // Handles sums and leaves products to CalcTerm, so * and / bind tighter. Each level returns
    // with m_ch on the first character it could not use, and the loop only has to test that one.
    // Operators of equal rank work from left to right: 10-4-3 is 3. Any other character ends the
    // expression, so "2)3" gives 2.
    double CalcExpression()
    {
        double result = CalcTerm();
        while (m_ch == QLatin1Char('+') || m_ch == QLatin1Char('-')) {
            const bool plus = m_ch == QLatin1Char('+');
            const double next = CalcTerm();
            result = plus ? result + next : result - next;
        }
        return result;
    }
    bool DividedByZero() const { return m_divByZero; }

private:
    // Skips blanks even inside a number, so "1 000" reads as 1000. At the end of the text m_pos
    // stays put, so further calls keep giving the end mark.
    void CalcNextChar()
    {
        do {
            if (m_pos >= m_text.size()) {
                m_ch = QLatin1Char('\t');   // the end mark
                return;
            }
            m_ch = m_text.at(m_pos++);
        } while (m_ch == QLatin1Char(' '));
    }

    bool NumberChar() const
    {
        return m_ch.isDigit() || m_ch == QLatin1Char('.') || (m_decimalComma && m_ch == QLatin1Char(','));
    }

    // The longest start of the collected characters that reads as a number (1.2.3 reads as 1.2).
    double CalcNumber()
    {
        QString digits;
        while (NumberChar() && m_ch.unicode() < 128) {
            digits += m_ch == QLatin1Char(',') ? QLatin1Char('.') : m_ch;
            CalcNextChar();
        }
        // Shortens the text from the right until it converts.
        for (int n = digits.size(); n > 0; --n) {
            bool ok = false;
            const double v = QLocale::c().toDouble(digits.left(n), &ok);
            if (ok) return v;
        }
        return 0;
    }

    // Steps forward before looking, so on entry m_ch is still the operator or parenthesis already
    // dealt with. A sign recurses, which lets "2*-3" give -6. A missing operand counts as 0: "2+"
    // gives 2.
    double CalcFactor()
    {
        CalcNextChar();
        if (m_ch.isDigit() && m_ch.unicode() < 128) return CalcNumber();
        if (m_ch == QLatin1Char('(')) {
            const double v = CalcExpression();
            CalcNextChar();   // the closing parenthesis; a missing one is no error
            return v;
        }
        if (m_ch == QLatin1Char('+')) return CalcFactor();
        if (m_ch == QLatin1Char('-')) return -CalcFactor();
        return 0;
    }

    double CalcTerm()
    {
        double result = CalcFactor();
        while (m_ch == QLatin1Char('*') || m_ch == QLatin1Char('/')) {
            const bool times = m_ch == QLatin1Char('*');
            const double next = CalcFactor();
            if (times) {
                result *= next;
            } else if (next == 0) {
                // The flag stays set for the whole calculation. The 0 is only a placeholder that
                // lets reading go on; GetCal discards the result.
                m_divByZero = true;
                result = 0;
            } else {
                result /= next;
            }
        }
        return result;
    }

    QString m_text;
    bool m_decimalComma;
    int m_pos = 0;
    QChar m_ch;
    bool m_divByZero = false;
};

} // namespace

// The general number form: the shortest text of `precision` significant
// digits, in exponent form (at least expDigits exponent digits) only when the
// whole part is longer than the precision or the value is below 0.00001.
QString TMyFormat::GeneralForm(double v, int precision, int expDigits)
{
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);
    // The exponent is taken after rounding, since rounding can add a digit: 9.9999 at precision 3
    // becomes 1.00e+01, so the exponent is 1 and the result "10".
    const QString e = QString::number(v, 'e', precision - 1);     // d.ddde±xx
    const int ePos = e.indexOf(QLatin1Char('e'));
    const int exponent = e.mid(ePos + 1).toInt();
    const double rounded = e.toDouble();
    if (exponent < precision && std::fabs(rounded) >= 0.00001) {
        QString s = QString::number(rounded, 'f', std::max(0, precision - 1 - exponent));
        // Zeros are stripped only behind a decimal point; otherwise 100 would shrink to 1.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
        return s;
    }
    QString mantissa = e.left(ePos);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
    }
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < expDigits) digits.prepend(QLatin1Char('0'));
    return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + digits;
}


// Expects plain text with "." as decimal mark and at most a leading "-". The sign is taken off
// first, or -123 would get a separator right after it.
QString TMyFormat::NumberStyle(const QString& plainDecimal)
{
    const QLocale locale;
    QString s = plainDecimal;
    QString sign;
    if (s.startsWith(QLatin1Char('-'))) {
        sign = locale.negativeSign();
        s.remove(0, 1);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
        const QString group = locale.groupSeparator();
        // Works from the right, so an insertion does not shift the positions still to come:
        // 1234567 gets separators at 4, then at 1.
        for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, group);
    }
    return sign + whole + (fraction.isEmpty() ? QString() : locale.decimalPoint() + fraction);
}

bool TMyFormat::CanSeeMoney()
{
    return TMyRights::HasRight(TAuthCell::ViewAmounts, TAuthBit::Read);
}

// The right is checked before anything else, so a user without it sees "*" whatever the amount. My
// must be set for units of 0 and up, as the setting is read even when the unit decides. Unit -3
// turns 1234567 into 1234.567 before ToText(0).
QString TMyFormat::MyCurrToStr(TMoney CurrValue, int SetUnit, bool isTax) const
{
    if (!CanSeeMoney()) return QStringLiteral("*");
    if (SetUnit < 0) {
        if (SetUnit < -14) return QStringLiteral("0");
        return NumberStyle(DivideByPower(CurrValue, -SetUnit).ToText(0));
    }
    const int decimals = DecimalsAbove(SetUnit, 9, isTax ? My->DecimalTaxPoint : My->DecimalCurrencyPoint);
    if (decimals > 18) return QStringLiteral("0");
    return NumberStyle(MoneyText(CurrValue, decimals));
}

// Unlike the money version, it asks for no right, caps the decimals at 18 instead of giving "0",
// and uses 0 decimals as the setting while My is null.
QString TMyFormat::MyFloatToStr(double FloatValue, int SetUnit) const
{
    if (!std::isfinite(FloatValue)) return QStringLiteral("0");
    QString text;
    if (SetUnit < 0) text = FloatText(FloatValue / std::pow(10.0, -SetUnit), 0);
    else text = FloatText(FloatValue, std::min(18, DecimalsAbove(SetUnit, 9, My ? My->DecimalAmountPoint : 0)));
    return text.isEmpty() ? QStringLiteral("0") : NumberStyle(text);
}

// Differs from MyCurrToStr in the limit: units 5 to 9 select the setting here, but are literal
// decimals there.
QString TMyFormat::MyCurrToStrSetUnit(TMoney CurrValue, int iSetUnit, bool isTax) const
{
    if (!CanSeeMoney()) return QStringLiteral("*");
    if (iSetUnit < 0) {
        if (iSetUnit < -14) return QStringLiteral("0");
        return NumberStyle(DivideByPower(CurrValue, -iSetUnit).ToText(0));
    }
    const int decimals = DecimalsAbove(iSetUnit, 4, isTax ? My->DecimalTaxPoint : My->DecimalCurrencyPoint);
    if (decimals > 18) return QStringLiteral("0");
    return NumberStyle(MoneyText(CurrValue, decimals));
}

// sFieldName matters only when the unit is above 4. The match is case-sensitive, and VOLUME wins
// over WEIGHT when a name contains both.
QString TMyFormat::MyFloatToStrSetUnit(double FloatValue, int iSetUnit, const QString& sFieldName) const
{
    if (!std::isfinite(FloatValue)) return QStringLiteral("0");
    QString text;
    if (iSetUnit < 0) {
        text = FloatText(FloatValue / std::pow(10.0, -iSetUnit), 0);
    } else {
        int setting = 0;
        if (My) {
            if (sFieldName.contains(QLatin1String("VOLUME"))) setting = My->DecimalVolumePoint;
            else if (sFieldName.contains(QLatin1String("WEIGHT"))) setting = My->DecimalWeightPoint;
            else setting = My->DecimalAmountPoint;
        }
        text = FloatText(FloatValue, std::min(18, DecimalsAbove(iSetUnit, 4, setting)));
    }
    return text.isEmpty() ? QStringLiteral("0") : NumberStyle(text);
}

// On failure returns an empty string and fills error if given; on success error is left untouched,
// so callers should clear it beforehand.
QString TMyFormat::GetCal(const QString& CalExpression, QString* error) const
{
    const QString decimal = QLocale().decimalPoint();
    QString text = CalExpression;
    bool decimalComma = false;
    // Grouping marks must go before parsing: "1,234.5" becomes 1234.5, and in a comma locale
    // "1.234,5" becomes "1234,5".
    if (decimal == QLatin1String(".")) {
        text.remove(QLatin1Char(','));
    } else if (decimal == QLatin1String(",")) {
        // Grouping points go; the decimal comma is read as the decimal point.
        text.remove(QLatin1Char('.'));
        decimalComma = true;
    }
    TCalc calc(text, decimalComma);
    const double v = calc.CalcExpression();
    if (calc.DividedByZero() || !std::isfinite(v)) {
        if (error) *error = QStringLiteral("Division by zero");
        return QString();
    }
    const int dap = My ? My->DecimalAmountPoint : 0;
    // More decimals in the setting leave fewer significant digits: with a setting of 2, 10/3 is
    // written with 12 digits as 3.33333333333.
    QString out = GeneralForm(v, 14 - dap, dap);
    if (decimal != QLatin1String(".")) out.replace(QLatin1Char('.'), decimal);
    return out;
}

// Does nothing when Sender is null or no line edit, or when no InputNumber service is installed.
void TMyFormat::InPutNumber(QObject* Sender) const
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (edit && TServices::InputNumber) TServices::InputNumber(edit);
}
