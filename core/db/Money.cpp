/*
 * Turns text, doubles and database values into whole counts of 1/10000 and back again. FromText
 * only cleans its input for FromDecimal, which builds the count from digits without a double;
 * FromVariant tries that path first and takes a double only when it fails. ToSql and ToText share
 * one rounding, RoundTo.
 */
#include "core/db/Money.h"

#include <cmath>

TMoney TMoney::FromDouble(double value)
{
    return FromUnits(static_cast<qint64>(std::llround(value * Scale)));
}

bool TMoney::FromText(const QString& text, TMoney* out)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    // A character past Latin-1 is no digit either way.
    for (QChar c : s)
        if (c.unicode() > 0x7f) return false;
    return FromDecimal(s.toLatin1(), out);
}

bool TMoney::FromDecimal(QByteArrayView s, TMoney* out)
{
    bool negative = false;
    if (!s.isEmpty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s = s.sliced(1);
    }
    const qsizetype dot = s.indexOf('.');
    const QByteArrayView whole = dot < 0 ? s : s.first(dot);
    QByteArrayView frac = dot < 0 ? QByteArrayView() : s.sliced(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return false;
    qint64 w = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        // At most 14 digits are added up, so that w times Scale stays below 10^18 and fits a
        // qint64; a longer whole part is still checked for digits here and turned down after the
        // fraction.
        if (whole.size() <= 14) w = w * 10 + (c - '0');
    }
    for (char c : frac)
        if (c < '0' || c > '9') return false;
    while (frac.size() > 4 && frac.back() == '0') frac.chop(1);
    if (frac.size() > 4) return false;
    if (whole.size() > 14) return false;
    qint64 f = 0;
    // Pads the fraction to four digits: "1234.5" gives w = 1234 and f = 5000, so 12345000 units.
    for (qsizetype i = 0; i < 4; ++i) f = f * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    const qint64 units = w * Scale + f;
    if (out) *out = FromUnits(negative ? -units : units);
    return true;
}

TMoney TMoney::FromVariant(const QVariant& v)
{
    if (v.isNull()) return TMoney();
    TMoney m;
    if (FromText(v.toString(), &m)) return m;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? FromDouble(d) : TMoney();
}

QString TMoney::ToSql() const
{
    return ToText(4);
}

QString TMoney::ToText(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    // Rounded first, so the cut below drops only zeros, and the sign comes from the result: -0.004
    // at two decimals gives "0.00", not "-0.00".
    const TMoney r = RoundTo(decimals);
    const qint64 a = r.m_units < 0 ? -r.m_units : r.m_units;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const QString f = QString::number(a % Scale).rightJustified(4, QLatin1Char('0'));
        s += QLatin1Char('.') + f.left(decimals);
    }
    return r.m_units < 0 ? QLatin1Char('-') + s : s;
}

qint64 TMoney::Floor() const
{
    // Integer division cuts towards zero, so a negative amount is rounded up in magnitude: -1.5 is
    // -15000 units, (15000 + 9999) / 10000 = 2, giving -2.
    return m_units >= 0 ? m_units / Scale : -((-m_units + Scale - 1) / Scale);
}

qint64 TMoney::Ceil() const
{
    return m_units >= 0 ? (m_units + Scale - 1) / Scale : -((-m_units) / Scale);
}

TMoney TMoney::RoundTo(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i) step *= 10;
    if (step == 1) return *this;
    const qint64 a = m_units < 0 ? -m_units : m_units;
    const qint64 r = (a + step / 2) / step * step;
    return FromUnits(m_units < 0 ? -r : r);
}

TMoney TMoney::Times(double factor) const
{
    return FromUnits(static_cast<qint64>(std::llround(double(m_units) * factor)));
}
