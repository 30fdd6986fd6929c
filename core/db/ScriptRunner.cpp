/*
 * Cuts a script into statements and runs them in order, stopping at the first that fails.
 * SplitScript scans the text once, copying quoted text and comments whole so that a terminator
 * inside them does not cut, and acts on SET TERM itself instead of handing it on. ExecuteStatement
 * gives each statement a transaction of its own when none is open, so what ran before a failure
 * stays committed; in an open transaction it leaves the ending to the caller or to a COMMIT or
 * ROLLBACK in the script.
 */
#include "core/db/ScriptRunner.h"

#include "core/db/Database.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The statement without leading blanks and comments, for recognising commands.
QString StripLeadingComments(const QString& s)
{
    int i = 0;
    const int n = s.size();
    for (;;) {
        while (i < n && s.at(i).isSpace()) ++i;
        if (i + 1 < n && s.at(i) == QLatin1Char('-') && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
        } else if (i + 1 < n && s.at(i) == QLatin1Char('/') && s.at(i + 1) == QLatin1Char('*')) {
            const int end = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment runs to the end, which leaves an empty result.
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return s.mid(i).trimmed();
}

bool MatchesCommand(const QString& stmt, const QString& pattern, QRegularExpressionMatch* match = nullptr)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(StripLeadingComments(stmt));
    if (match) *match = m;
    return m.hasMatch();
}

// These patterns are tied to both ends, so a statement matches only when it is the command and
// nothing more; a comment before it is skipped, one after it prevents the match.
const QString kSetTerm = QStringLiteral("^SET\\s+TERM\\s+(\\S+)$");
const QString kCommit = QStringLiteral("^COMMIT(\\s+WORK)?$");
const QString kRollback = QStringLiteral("^ROLLBACK(\\s+WORK)?$");

} // namespace

TScriptRunner::TScriptRunner(TDatabase& db) : m_db(db) {}

QStringList TScriptRunner::SplitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    auto finish = [&]() {
        const QString stmt = cur.trimmed();
        cur.clear();
        // A piece of only blanks and comments, such as the rest after the last terminator, is no
        // statement; a real one keeps its comments.
        if (StripLeadingComments(stmt).isEmpty()) return;
        QRegularExpressionMatch m;
        if (MatchesCommand(stmt, kSetTerm, &m)) {
            // The new terminator holds from the next character on: "SET TERM ^ ;" is still ended
            // by ";", then a procedure body runs up to "^" with its semicolons inside.
            term = m.captured(1);
            return;
        }
        out << stmt;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            int j = i + 1;
            for (;;) {
                if (j >= n) break;
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With an unclosed quote j has reached n, and j + 1 would lie past the end.
            const int end = qMin(j + 1, n);
            cur += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            cur += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            cur += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            finish();
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    // The last statement needs no terminator.
    finish();
    return out;
}

bool TScriptRunner::ExecuteAll(const QString& script, QString* error)
{
    for (const QString& stmt : SplitScript(script))
        if (!ExecuteStatement(stmt, error)) return false;
    return true;
}

bool TScriptRunner::ExecuteStatement(const QString& sql, QString* error)
{
    // With no transaction open a COMMIT succeeds without doing anything, since each statement
    // before it has already committed itself.
    if (MatchesCommand(sql, kCommit)) return !m_db.InTransaction() || m_db.Commit(error);
    if (MatchesCommand(sql, kRollback)) return m_db.Rollback(error);
    const bool ownTransaction = !m_db.InTransaction();
    if (ownTransaction && !m_db.StartTransaction(error)) return false;
    QString failure;
    {
        // Run as written: procedure bodies carry ":name" variables that must
        // not be taken for bound values.
        QSqlQuery q = m_db.NewQuery();
        TDatabase::TStatementWatch watch(m_db);
        if (!q.exec(sql)) failure = QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), sql);
    }
    if (!failure.isEmpty()) {
        // Only a transaction started here is undone; one that was already open stays open for the
        // caller to end.
        if (ownTransaction) m_db.Rollback();
        return TDatabase::Fail(error, failure);
    }
    if (!ownTransaction) return true;
    // A schema change is checked against the rows at commit (a unique key
    // over duplicates): the statement is then what failed.
    QString commitError;
    if (m_db.Commit(&commitError)) return true;
    m_db.Rollback();
    return TDatabase::Fail(error, QStringLiteral("%1\nin the statement: %2").arg(commitError, sql));
}
