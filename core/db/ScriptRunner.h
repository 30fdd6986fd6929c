#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// Runs SQL scripts on one connection, statement by statement, the way the
// schema and the database tools hand them over. Statements end with the
// current terminator (";" until a "SET TERM" changes it, as procedures and
// triggers need); comments and quoted texts are kept whole. "COMMIT" and
// "ROLLBACK" act on the connection's transaction.
//
// A statement runs inside the connection's open transaction when there is
// one; otherwise in a transaction of its own that is committed at once, so
// that a table created by one statement is there for the next.
class TScriptRunner
{
public:
    explicit TScriptRunner(TDatabase& db);

    TDatabase& Database() const { return m_db; }

    // The statements of a script, without terminators, comments kept;
    // empty statements and SET TERM lines are dropped.
    static QStringList SplitScript(const QString& script);

    // Runs every statement in order and stops at the first failure; the error
    // names the failing statement and carries the server's text.
    bool ExecuteAll(const QString& script, QString* error = nullptr);
    // One statement, no terminator needed.
    bool ExecuteStatement(const QString& sql, QString* error = nullptr);

private:
    TDatabase& m_db;
};
