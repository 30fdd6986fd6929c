#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// A currency amount held exactly as a count of 1/10000 units, the scale of the
// DECIMAL(18,4) amount columns, so that supply plus tax always equals the total.
class TMoney
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr TMoney() = default;
    static constexpr TMoney FromUnits(qint64 units) { TMoney m; m.m_units = units; return m; }
    static TMoney FromDouble(double value);
    // Reads "1234.5", "-0.0001", "1,234.50" (grouping commas dropped); false when it is no number
    // or has more than four decimals that are not zero.
    static bool FromText(const QString& text, TMoney* out);
    // The same for the engine's decimal text ("1234.5678", "-0.5"): no
    // grouping commas, no blanks.
    static bool FromDecimal(QByteArrayView text, TMoney* out);
    // A database value: exact decimal text, an integer or a double.
    static TMoney FromVariant(const QVariant& v);

    qint64 Units() const { return m_units; }
    double ToDouble() const { return double(m_units) / Scale; }
    // Exact decimal text with four decimals, for binding: "1234.5000".
    QString ToSql() const;
    // Decimal text with the given number of decimals (rounded half away from zero).
    QString ToText(int decimals) const;
    QVariant ToVariant() const { return ToSql(); }

    // Whole currency units, rounded down / up (towards -inf / +inf).
    qint64 Floor() const;
    qint64 Ceil() const;
    TMoney RoundTo(int decimals) const;

    TMoney operator+(TMoney o) const { return FromUnits(m_units + o.m_units); }
    TMoney operator-(TMoney o) const { return FromUnits(m_units - o.m_units); }
    TMoney operator-() const { return FromUnits(-m_units); }
    TMoney& operator+=(TMoney o) { m_units += o.m_units; return *this; }
    TMoney& operator-=(TMoney o) { m_units -= o.m_units; return *this; }
    // Amount times a quantity, rounded to 1/10000.
    TMoney Times(double factor) const;
    bool operator==(TMoney o) const { return m_units == o.m_units; }
    bool operator!=(TMoney o) const { return m_units != o.m_units; }
    bool operator<(TMoney o) const { return m_units < o.m_units; }
    bool operator>(TMoney o) const { return m_units > o.m_units; }
    bool operator<=(TMoney o) const { return m_units <= o.m_units; }
    bool operator>=(TMoney o) const { return m_units >= o.m_units; }
    bool IsZero() const { return m_units == 0; }

private:
    qint64 m_units = 0;
};
