#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// The one builder of search conditions: what the user typed is always bound,
// never pasted; LIKE patterns escape their own wildcards with '\'. Column
// expressions come from the program's own lists.
namespace TSearchCondition {
// "%text%" with \, % and _ escaped; upper-cased with upper.
QString LikePattern(const QString& typed, bool upper = true);
// "UPPER(c1) LIKE :P ESCAPE '\' OR UPPER(c2) LIKE ..." over one bound pattern
// parameter (LIKE without UPPER when not upper).
QString AnyColumnLike(const QStringList& columns, const QString& param, bool upper = true);
// "expr holds one of the words", each word bound under prefix + a running
// number n: LIKE for a word without a case (it finds what CONTAINING finds,
// without folding the case of every value read), CONTAINING otherwise.
QString AnyWord(const QString& expr, const QStringList& words, TParams& params, int& n,
                const QString& prefix = QStringLiteral(":FLT"));
// "expr starts with one of the words", each word bound as above: an index on
// expr answers it.
QString AnyWordStarting(const QString& expr, const QStringList& words, TParams& params, int& n,
                        const QString& prefix = QStringLiteral(":FLT"));
// "expr CONTAINING :param" with the text bound (an empty text stays a text).
QString Containing(const QString& expr, const QString& param, const QString& text, TParams& params);
}
