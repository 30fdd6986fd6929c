/*
 * Builds the text of SQL search conditions and collects the values they bind. AnyWord,
 * AnyWordStarting and Containing append name and value to the caller's params, while AnyColumnLike
 * writes the name alone and leaves it to the caller to bind a LikePattern value. Alternatives are
 * joined with OR and get no outer brackets, so a caller that adds an AND must bracket the result.
 */
#include "core/db/SearchCondition.h"

namespace {
// Goes by code points, so a letter outside the 16-bit range is judged whole and not as two
// surrogates. Digits, hangul and an empty word count as caseless.
bool Caseless(const QString& word)
{
    for (const char32_t c : word.toUcs4())
        if (QChar::isUpper(c) || QChar::isLower(c) || QChar::isTitleCase(c)) return false;
    return true;
}
}

namespace TSearchCondition {

// With upper on, a_b% becomes %A\_B\%%. The backslash must stay the same character as in the
// ESCAPE clauses written below.
QString LikePattern(const QString& typed, bool upper)
{
    const QString text = upper ? typed.toUpper() : typed;
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString AnyColumnLike(const QStringList& columns, const QString& param, bool upper)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << (upper ? QStringLiteral("UPPER(%1) LIKE %2 ESCAPE '\\'").arg(c, param)
                        : QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(c, param));
    return parts.join(QStringLiteral(" OR "));
}

QString AnyWord(const QString& expr, const QStringList& words, TParams& params, int& n, const QString& prefix)
{
    QStringList parts;
    for (const QString& w : words) {
        // Moves the caller's counter on, so several calls can share one params list: with n at 3
        // and the default prefix, two words bind :FLT3 and :FLT4 and leave n at 5.
        const QString p = prefix + QString::number(n++);
        if (Caseless(w)) {
            parts << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, p);
            params.push_back({p, LikePattern(w, false)});
        } else {
            parts << QStringLiteral("%1 CONTAINING %2").arg(expr, p);
            params.push_back({p, w});
        }
    }
    // An empty word list gives an empty string, which the caller must not place after a WHERE or
    // AND.
    return parts.join(QStringLiteral(" OR "));
}

QString AnyWordStarting(const QString& expr, const QStringList& words, TParams& params, int& n, const QString& prefix)
{
    QStringList parts;
    for (const QString& w : words) {
        const QString p = prefix + QString::number(n++);
        parts << QStringLiteral("%1 STARTING WITH %2").arg(expr, p);
        params.push_back({p, w});
    }
    return parts.join(QStringLiteral(" OR "));
}

QString Containing(const QString& expr, const QString& param, const QString& text, TParams& params)
{
    params.push_back({param, text.isNull() ? QString(QLatin1String("")) : text});
    return expr + QStringLiteral(" CONTAINING ") + param;
}

}
