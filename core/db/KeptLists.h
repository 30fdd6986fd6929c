#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// The search texts of the main window's three lists, kept one row per listed
// record (an installation, a received serial, a maintenance record): the
// record's searched columns with the customer's and item's names joined in,
// upper-cased as the engine compares a word without case, each column after
// a separator no search word holds. A search then tests one column per word
// instead of every column of every joined row.
struct TKeptListText
{
    QString table;             // "KEPT$..."
    QString key;               // its key column, as the list's key
    QString listKey;           // the list's key expression the kept key is
    QString status;            // the kept column of the list's status ("" when none)
    QStringList columns;       // the list's searched column expressions, in the text's order

    static const TKeptListText& Installs();
    static const TKeptListText& Stock();
    static const TKeptListText& Maintenance();

    // The one character between the columns of a text.
    static QChar Separator() { return QChar(1); }
    // Longest text kept in the plain column; a longer one goes to the text blob.
    static constexpr int ShortBytes = 500;
    // Longest word the kept text answers (longer words take the list's own
    // comparison).
    static constexpr int LongestWord = 2000;
    // Whether words can be searched in the kept text: none holds the
    // separator or is longer than LongestWord.
    static bool Answers(const QStringList& words);
    // "the kept row holds one of the words" with each word bound under
    // prefix + a running number n; kept rows carry the alias K.
    static QString AnyWord(const QStringList& words, TParams& params, int& n,
                           const QString& prefix = QStringLiteral(":KTW"));
};
