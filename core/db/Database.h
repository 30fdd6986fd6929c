#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Named values bound to a statement: {{":CODE", code}, {":QTY", qty}}.
using TParams = std::vector<std::pair<QString, QVariant>>;

// What went wrong, for callers that react differently (take the next key on a
// duplicate, tell the user another workstation changed the row, ...).
enum class TDbErrorKind { None, DuplicateKey, UpdateConflict, MissingObject, Other };

class TReadHelpers;

// One Firebird database (embedded local file, or host:path on a server),
// always spoken to in UTF-8. Transactions are tracked with a depth counter:
// the outermost start begins a real transaction, nested starts are savepoints,
// so a dialog opened inside a save takes part in the caller's transaction.
class TDatabase
{
public:
    explicit TDatabase(const QString& connectionName);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    void SetParams(const QString& host, const QString& database, const QString& user, const QString& password);
    QString Host() const { return m_host; }
    QString DatabaseName() const { return m_database; }
    QString User() const { return m_user; }
    QString Password() const { return m_password; }
    // "host:path" on a server, the plain path for the embedded engine.
    QString ConnectString() const;

    bool Connect(QString* error = nullptr);
    // Closing commits nothing: a transaction still open is rolled back. The
    // helper connections of reads in parts close with it.
    void Disconnect();
    bool Connected() const;

    // The Qt driver cannot create a database; the client library can.
    static bool CreateDatabaseFile(const QString& connectString, const QString& user, const QString& password,
                                   QString* error, int pageSize = 16384);
    // Stores in the database's header how many pages the engine keeps in
    // memory for it (at least 50). A small file opened for every action
    // opens faster with a small cache.
    static bool SetPageBuffers(const QString& connectString, const QString& user, const QString& password,
                               int buffers, QString* error);

    // Turns the engine's forced (synchronous) writes of the database on or
    // off; a new database is filled with them off and closed with them on.
    static bool SetForcedWrites(const QString& connectString, const QString& user, const QString& password, bool on,
                                QString* error);
    // The page buffers the engine keeps for the open database (0 when unknown).
    int PageBuffers();

    QSqlDatabase Db() const;
    // A forward-only query that reads DECIMAL values as exact text.
    QSqlQuery NewQuery() const;

    bool StartTransaction(QString* error = nullptr);
    bool Commit(QString* error = nullptr);
    bool Rollback(QString* error = nullptr);
    int TransactionDepth() const { return m_depth; }
    bool InTransaction() const { return m_depth > 0; }

    // Scope guard: rolls back whatever did not reach Commit().
    class TTransaction
    {
    public:
        explicit TTransaction(TDatabase& db);
        ~TTransaction();
        TTransaction(const TTransaction&) = delete;
        TTransaction& operator=(const TTransaction&) = delete;
        bool Started() const { return m_started; }
        bool Commit(QString* error = nullptr);
        void Rollback();
        QString Error() const { return m_error; }

    private:
        TDatabase& m_db;
        bool m_started = false;
        bool m_done = false;
        QString m_error;
    };

    // While set above 0, a statement that runs longer than ms milliseconds
    // (waiting for a lock another program or workstation holds) is cancelled
    // by the engine and fails: the start never waits for ever.
    void SetStatementTimeout(int ms) { m_timeoutMs = ms; }
    int StatementTimeout() const { return m_timeoutMs; }
    // True when the last statement failed because its time ran out.
    bool LastTimedOut() const { return m_timedOut; }

    // Scope of one statement under the timeout (nothing when none is set).
    class TStatementWatch
    {
    public:
        explicit TStatementWatch(TDatabase& db);
        ~TStatementWatch();
        TStatementWatch(const TStatementWatch&) = delete;
        TStatementWatch& operator=(const TStatementWatch&) = delete;

    private:
        struct TState;
        TState* m_state = nullptr;
        TDatabase& m_db;
    };

    // One operation in one transaction scope: holds the connection for it
    // (TConnectionHold), starts the transaction (a savepoint inside an open
    // one), runs work and commits. False with *error when a step failed;
    // then nothing work wrote stays.
    bool RunInTransaction(const std::function<bool(QString* error)>& work, QString* error = nullptr);

    // Prepares, binds every value by name and executes. The error names the
    // statement and carries the server's own text.
    bool Exec(QSqlQuery& q, const QString& sql, const TParams& params = {}, QString* error = nullptr);
    bool Exec(const QString& sql, const TParams& params = {}, QString* error = nullptr);
    // The same with the values bound in their order to the statement's "?"
    // (the inputs of an EXECUTE BLOCK, which the driver does not name).
    bool ExecInOrder(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error = nullptr);
    // First column of the first row, or def when there is no row.
    QVariant Scalar(const QString& sql, const TParams& params = {}, QString* error = nullptr,
                    const QVariant& def = QVariant());

    // An integer read: the first column of the first row; -1 when there is no
    // row or it is NULL, -2 (with *error) when the statement failed.
    static int IntOrNone(TDatabase& db, const QString& sql, const TParams& params, QString* error);

    QString LastError() const { return m_lastError; }
    TDbErrorKind LastErrorKind() const { return m_lastKind; }
    static TDbErrorKind Classify(const QSqlError& e);
    // Sets *error (when given) and returns false, for "return Fail(...)".
    static bool Fail(QString* error, const QString& message);
    // After reading a query's rows to the end: true when they came to their
    // end, false with *error (the driver's text and sql) when a row could not
    // be fetched, which ends the reading as the last row would.
    static bool RowsEnded(const QSqlQuery& q, const QString& sql, QString* error);

    // The database's own tables, upper-case names.
    QStringList Tables(QString* error = nullptr);
    bool TableExists(const QString& table);
    // Declared character length of a text column (0 when unknown).
    int ColumnLength(const QString& table, const QString& column);

    // Values as the Firebird driver returns them: CHAR padded, text blobs as bytes.
    static QString Text(const QVariant& v);
    static int Int(const QVariant& v, int def = 0);
    static qint64 Int64(const QVariant& v, qint64 def = 0);
    static double Float(const QVariant& v, double def = 0);

    // The helper connections that read parts of a list at the same time
    // (ParallelRead.h), made on first use.
    TReadHelpers& ReadHelpers();

private:
    friend class TConnectionHold;
    void SetError(const QString& message, TDbErrorKind kind);
    // Prepares, binds (bind) and executes under the timeout.
    bool Run(QSqlQuery& q, const QString& sql, const std::function<void()>& bind, QString* error);
    void ClearError();

    QString m_name;
    int m_holds = 0;
    QString m_host, m_database, m_user, m_password;
    int m_depth = 0;
    int m_timeoutMs = 0;
    bool m_timedOut = false;
    QString m_lastError;
    TDbErrorKind m_lastKind = TDbErrorKind::None;
    std::unique_ptr<TReadHelpers> m_readHelpers;
};

// Holds a connection open for one operation: connects when it is closed (and
// the operation needs it), and at the end closes it again only when this hold
// opened it and no transaction is open on it. Nested holds share the outermost
// one's connection, so one connection serves every step of an action. A null
// database holds nothing.
class TConnectionHold
{
public:
    explicit TConnectionHold(TDatabase& db, bool need = true, QString* error = nullptr);
    explicit TConnectionHold(TDatabase* db, bool need = true, QString* error = nullptr);
    ~TConnectionHold();
    TConnectionHold(const TConnectionHold&) = delete;
    TConnectionHold& operator=(const TConnectionHold&) = delete;

    // The connection is open (or was not needed).
    bool Ok() const { return m_ok; }
    // No other hold on the same connection was alive when this one began.
    bool Outermost() const { return m_outermost; }
    // Why the connection did not open.
    QString Error() const { return m_error; }

private:
    TDatabase* m_db;
    bool m_opened = false;
    bool m_ok = true;
    bool m_outermost = true;
    QString m_error;
};
