#pragma once

#include "core/db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The rows of a statement read whole into memory, walked as a query is
// (next, value, record), so that the grid fill and the totals read them the
// same way. Rows of several statements of the same columns can follow one
// another.
class TReadRows
{
public:
    // Reads every row of an executed query from its current place; false
    // with *error when a row could not be fetched.
    bool ReadAll(QSqlQuery& q, QString* error);
    // The rows of more (of the same columns) after these ones.
    void Append(TReadRows&& more);

    const QSqlRecord& record() const { return m_record; }
    int size() const { return m_columns > 0 ? int(m_values.size() / size_t(m_columns)) : 0; }
    // Read at all (a statement's rows, none perhaps).
    bool isActive() const { return m_active; }
    // On a row.
    bool isValid() const { return m_row >= 0 && m_row < size(); }
    bool next();
    // Back before the first row.
    void Rewind() { m_row = -1; }
    QVariant value(int i) const;

private:
    QSqlRecord m_record;
    int m_columns = 0;
    std::vector<QVariant> m_values;
    int m_row = -1;
    bool m_active = false;
};

// Reads the parts of one list at the same time, each on a helper connection
// of its own to the same database in a thread of its own: the engine works a
// statement on one core, and a long list filtered on every row (a word in a
// year of repairs) takes a fraction of its time read in parts.
namespace TParallelRead {
struct TStatement
{
    QString sql;
    TParams params;
};
// How many parts are read at once: four, fewer on a machine of fewer cores.
int Helpers();
// For measuring and tests: n parts at once at most (0: back to the default;
// 1: every read on the caller's own connection).
void SetHelpers(int n);
// Runs every statement and reads its rows whole; (*rows)[i] holds
// statements[i]'s rows in their order. Inside an open transaction of db,
// whose rows no other connection sees yet, and once a helper could not
// connect, the statements run on db itself, one after another. False with
// *error when a statement failed; then no rows are handed on.
bool Read(TDatabase& db, const std::vector<TStatement>& statements, std::vector<TReadRows>* rows, QString* error);
}

// The helper threads of one database connection, each keeping a connection
// of its own (a connection serves only the thread that made it). A fresh
// attachment reads far slower while others work beside it, so they stay
// attached between reads; they close with the connection that owns them,
// so a restore or a switch of the database, which closes it first, meets
// none of them.
class TReadHelpers
{
public:
    struct TPart
    {
        const TParallelRead::TStatement* statement = nullptr;
        TReadRows rows;
        bool connected = false;
        bool ok = false;
        QString error;
    };

    TReadHelpers() = default;
    ~TReadHelpers();
    TReadHelpers(const TReadHelpers&) = delete;
    TReadHelpers& operator=(const TReadHelpers&) = delete;

    // Runs every part on the helpers, as many at once as there are helpers
    // (started as needed), connected to db's database, and waits for all.
    void Run(const TDatabase& db, const std::vector<TPart*>& parts);
    // A helper could not connect (a server that takes no more attachments):
    // reads stay on the owner's connection.
    bool Refused() const { return m_refused; }

private:
    struct TTarget
    {
        QString host, database, user, password;
        int timeoutMs = 0;
    };
    void Loop(int index);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<TPart*> m_queue;
    int m_pending = 0;
    bool m_stop = false;
    bool m_refused = false;
    TTarget m_target;
    std::vector<std::thread> m_threads;
};
