/*
 * Keeps one named Qt connection to a Firebird database and funnels statements, transactions and
 * value conversion through it. Exec, ExecInOrder and Scalar all end in Run, which puts a time
 * limit around the statement and records its error text and kind. Transactions nest through
 * m_depth, and the TTransaction guard undoes what was not committed. TConnectionHold opens the
 * connection for one operation and closes it afterwards, so a hold has to outlive the transaction
 * used inside it. Creating a database and changing its header settings bypass Qt and call the
 * client library with a short-lived attachment of their own.
 */
#include "core/db/Database.h"
#include "core/db/ParallelRead.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QSqlRecord>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// fb_interpret writes one message per call and moves p on through the status vector until it
// returns 0, so a chain of errors becomes one line each.
QString StatusText(const ISC_STATUS* status)
{
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromUtf8(buf);
    }
    return text;
}

// Makes an SQL string literal by doubling inner apostrophes: O'Neil becomes 'O''Neil'. CREATE
// DATABASE takes its name and password as literals, not as bound values.
QString Quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

// Only registers the connection under its name; nothing is opened until Connect().
TDatabase::TDatabase(const QString& connectionName) : m_name(connectionName)
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

// Qt wants no open query or connection copy left when a name is removed, so Disconnect() comes
// first and its local copy is gone by then.
TDatabase::~TDatabase()
{
    Disconnect();
    QSqlDatabase::removeDatabase(m_name);
}

// Only stores the values. A connection that is already open keeps its old ones until it is closed
// and Connect() runs again.
void TDatabase::SetParams(const QString& host, const QString& database, const QString& user, const QString& password)
{
    m_host = host;
    m_database = database;
    m_user = user;
    m_password = password;
}

QString TDatabase::ConnectString() const
{
    return m_host.isEmpty() ? m_database : m_host + QLatin1Char(':') + m_database;
}

bool TDatabase::Connect(QString* error)
{
    QSqlDatabase db = Db();
    // An open connection is left as it is, with its transaction depth.
    if (db.isOpen()) return true;
    db.setHostName(m_host);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        SetError(QStringLiteral("Cannot open the database %1:\n%2").arg(ConnectString(), db.lastError().text()),
                 Classify(db.lastError()));
        return Fail(error, m_lastError);
    }
    // A fresh attachment has no transaction, whatever the counter said before.
    m_depth = 0;
    return true;
}

void TDatabase::Disconnect()
{
    // The helpers go first, and also when the main connection is already closed.
    m_readHelpers.reset();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isValid() || !db.isOpen()) {
        m_depth = 0;
        return;
    }
    // One real rollback ends the outermost transaction together with every savepoint in it, so the
    // depth can drop straight to 0.
    if (m_depth > 0) db.rollback();
    m_depth = 0;
    db.close();
}

bool TDatabase::Connected() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

bool TDatabase::CreateDatabaseFile(const QString& connectString, const QString& user, const QString& password,
                                   QString* error, int pageSize)
{
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET UTF8")
                            .arg(Quoted(connectString), Quoted(user), Quoted(password))
                            .arg(pageSize);
    const QByteArray utf8 = sql.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // The statement runs without an existing attachment: db starts at 0 and receives the handle of
    // the new database. Length 0 tells the library that the text ends at its null byte.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, utf8.constData(), SQL_DIALECT_V6, nullptr)) {
        // The statement holds the password: only the server's text is reported.
        return Fail(error, QStringLiteral("Cannot create the database %1:\n%2").arg(connectString, StatusText(status)));
    }
    // Creating the database also attaches to it, so that attachment must be released here.
    if (db && isc_detach_database(status, &db))
        return Fail(error, QStringLiteral("Cannot close the new database %1:\n%2").arg(connectString, StatusText(status)));
    return true;
}

namespace {
// Attaches with the user and password and one more parameter item (a header
// setting the engine stores as it attaches), then detaches again.
bool AttachWithItem(const QString& connectString, const QString& user, const QString& password, const QByteArray& item,
                    const QString& what, QString* error)
{
    const QByteArray name = connectString.toUtf8();
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    // Each length is stored in a single byte of the parameter block, so 255 is the limit. It
    // counts UTF-8 bytes, not characters: 200 two-byte letters are already too long.
    if (u.size() > 255 || p.size() > 255)
        return TDatabase::Fail(error, QStringLiteral("The user name or password is too long."));
    QByteArray dpb;
    // The block starts with its version byte; after it each item is a tag, a length byte and that
    // many data bytes. The caller's item must already have this form.
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    dpb.append(item);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, name.constData(), &db, short(dpb.size()), dpb.constData()))
        return TDatabase::Fail(error, QStringLiteral("Cannot set the %1 of %2:\n%3").arg(what, connectString, StatusText(status)));
    if (isc_detach_database(status, &db))
        return TDatabase::Fail(error, QStringLiteral("Cannot close %1:\n%2").arg(connectString, StatusText(status)));
    return true;
}
}

bool TDatabase::SetPageBuffers(const QString& connectString, const QString& user, const QString& password,
                               int buffers, QString* error)
{
    QByteArray item;
    item.append(char(isc_dpb_set_page_buffers)).append(char(4));
    // The number goes in with its lowest byte first, as the parameter block expects: 2048 (0x800)
    // becomes the bytes 00 08 00 00.
    for (int i = 0; i < 4; ++i) item.append(char((buffers >> (8 * i)) & 0xFF));
    return AttachWithItem(connectString, user, password, item, QStringLiteral("cache"), error);
}

bool TDatabase::SetForcedWrites(const QString& connectString, const QString& user, const QString& password, bool on,
                                QString* error)
{
    QByteArray item;
    item.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    return AttachWithItem(connectString, user, password, item, QStringLiteral("writes"), error);
}

int TDatabase::PageBuffers()
{
    if (!Connected()) return 0;
    // A failed read gives 0 through Scalar's default, and a NULL gives 0 through Int's.
    return Int(Scalar(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"), {}, nullptr, 0));
}

QSqlDatabase TDatabase::Db() const
{
    // The false stops Qt from opening the connection as a side effect of looking it up.
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery TDatabase::NewQuery() const
{
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// The depth before the start picks the kind: at 0 a real transaction begins, at 1 the savepoint
// TOV_SP1 is set, at 2 TOV_SP2. The depth rises only after success, so a failed start needs no
// matching Commit or Rollback.
bool TDatabase::StartTransaction(QString* error)
{
    if (!Connected() && !Connect(error)) return false;
    if (m_depth == 0) {
        if (!Db().transaction()) {
            SetError(QStringLiteral("Cannot start a transaction:\n%1").arg(Db().lastError().text()),
                     Classify(Db().lastError()));
            return Fail(error, m_lastError);
        }
    } else {
        QSqlQuery q = NewQuery();
        if (!Exec(q, QStringLiteral("SAVEPOINT TOV_SP%1").arg(m_depth), {}, error)) return false;
    }
    ++m_depth;
    return true;
}

// Ends the innermost level only; the data becomes permanent when depth 1 commits. On failure the
// depth stays as it was, so the caller still has to roll back, as TTransaction::Commit does.
bool TDatabase::Commit(QString* error)
{
    if (m_depth <= 0) return Fail(error, QStringLiteral("Commit without a transaction."));
    if (m_depth == 1) {
        if (!Db().commit()) {
            SetError(QStringLiteral("Cannot commit:\n%1").arg(Db().lastError().text()), Classify(Db().lastError()));
            return Fail(error, m_lastError);
        }
        m_depth = 0;
        return true;
    }
    QSqlQuery q = NewQuery();
    // The savepoint carries the depth at which it was set, one less than now: at depth 2 this
    // releases TOV_SP1.
    if (!Exec(q, QStringLiteral("RELEASE SAVEPOINT TOV_SP%1").arg(m_depth - 1), {}, error)) return false;
    --m_depth;
    return true;
}

// Undoes the innermost level, and succeeds without doing anything when none is open. The depth is
// lowered before the server is asked, so a failed rollback still counts the level as closed.
bool TDatabase::Rollback(QString* error)
{
    if (m_depth <= 0) return true;
    if (m_depth == 1) {
        m_depth = 0;
        if (!Db().rollback()) return Fail(error, Db().lastError().text());
        return true;
    }
    const int sp = m_depth - 1;
    --m_depth;
    QSqlQuery q = NewQuery();
    QString e;
    // Runs on the query directly, because Exec would clear LastError() and LastTimedOut(), which
    // still describe the statement that led to this rollback.
    if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT TOV_SP%1").arg(sp))) return Fail(error, q.lastError().text());
    // Rolling back to a savepoint undoes the work but keeps the savepoint itself, so it is
    // released separately.
    q.exec(QStringLiteral("RELEASE SAVEPOINT TOV_SP%1").arg(sp));
    return true;
}

// A constructor cannot return failure: callers check Started() and read the reason from Error().
TDatabase::TTransaction::TTransaction(TDatabase& db) : m_db(db)
{
    m_started = m_db.StartTransaction(&m_error);
}

TDatabase::TTransaction::~TTransaction()
{
    if (m_started && !m_done) m_db.Rollback();
}

// Works once per guard. A failed commit is rolled back at once, which also marks the guard done,
// so the destructor does not roll back a second time and hit the caller's outer level.
bool TDatabase::TTransaction::Commit(QString* error)
{
    if (!m_started || m_done) return Fail(error, QStringLiteral("No open transaction to commit."));
    if (!m_db.Commit(&m_error)) {
        Rollback();
        return Fail(error, m_error);
    }
    m_done = true;
    return true;
}

void TDatabase::TTransaction::Rollback()
{
    if (m_started && !m_done) {
        m_db.Rollback();
        m_done = true;
    }
}

// Shared by the statement's thread and the watching thread. The mutex guards finished; the object
// is deleted only after the thread was joined.
struct TDatabase::TStatementWatch::TState
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> cancelled{false};
    std::thread thread;
};

TDatabase::TStatementWatch::TStatementWatch(TDatabase& db) : m_db(db)
{
    // Reset for every statement, also without a timeout, so an old result does not linger.
    m_db.m_timedOut = false;
    if (db.m_timeoutMs <= 0 || !db.Connected()) return;
    const QVariant v = db.Db().driver()->handle();
    // The driver hands out its attachment handle (an isc_db_handle, a plain integer type).
    if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return;
    isc_db_handle* handle = static_cast<isc_db_handle*>(const_cast<void*>(v.constData()));
    if (!handle || !*handle) return;
    m_state = new TState;
    const int ms = db.m_timeoutMs;
    TState* state = m_state;
    // The handle pointer leads into the local variant v, which dies with this constructor, so the
    // thread gets its own copy of the value.
    isc_db_handle h = *handle;
    state->thread = std::thread([state, ms, h]() mutable {
        std::unique_lock<std::mutex> lock(state->mutex);
        // Returns true when finished was set in time, false when the time ran out. In the second
        // case the lock is held again, so the destructor waits until the cancel call has returned.
        if (state->done.wait_for(lock, std::chrono::milliseconds(ms), [state] { return state->finished; })) return;
        // The statement still runs (it waits for a lock): the engine cancels it.
        ISC_STATUS_ARRAY status = {};
        state->cancelled = true;
        fb_cancel_operation(status, &h, fb_cancel_raise);
    });
}

TDatabase::TStatementWatch::~TStatementWatch()
{
    if (!m_state) return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Set under the mutex, or the notification could fall between the thread's check and its
        // wait and be lost until the timeout.
        m_state->finished = true;
    }
    m_state->done.notify_all();
    m_state->thread.join();
    // Read after the join, when the thread can no longer change it.
    m_db.m_timedOut = m_state->cancelled;
    delete m_state;
}

bool TDatabase::Exec(QSqlQuery& q, const QString& sql, const TParams& params, QString* error)
{
    return Run(q, sql, [&] {
        for (const auto& p : params) q.bindValue(p.first, p.second);
    }, error);
}

bool TDatabase::ExecInOrder(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    // Values fill the placeholders by position, so their order must match the statement's.
    return Run(q, sql, [&] {
        for (const QVariant& v : values) q.addBindValue(v);
    }, error);
}

// Shared core of both Exec forms and ExecInOrder: bind is called between prepare and exec, since
// values can only be bound to a prepared statement.
bool TDatabase::Run(QSqlQuery& q, const QString& sql, const std::function<void()>& bind, QString* error)
{
    // Covers prepare and exec and ends on return; rows fetched later by the caller are outside the
    // time limit.
    TStatementWatch watch(*this);
    ClearError();
    // Set here too, because the query may come from a caller and not from NewQuery().
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        SetError(QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), sql), Classify(q.lastError()));
        return Fail(error, m_lastError);
    }
    bind();
    if (!q.exec()) {
        SetError(QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), sql), Classify(q.lastError()));
        return Fail(error, m_lastError);
    }
    return true;
}

bool TDatabase::Exec(const QString& sql, const TParams& params, QString* error)
{
    QSqlQuery q = NewQuery();
    return Exec(q, sql, params, error);
}

// A failed statement gives def just as a missing row does; only *error tells them apart. A row
// holding NULL gives a null value, not def.
QVariant TDatabase::Scalar(const QString& sql, const TParams& params, QString* error, const QVariant& def)
{
    QSqlQuery q = NewQuery();
    if (!Exec(q, sql, params, error)) return def;
    if (!q.next()) return def;
    return q.value(0);
}

int TDatabase::IntOrNone(TDatabase& db, const QString& sql, const TParams& params, QString* error)
{
    // A local text is used so that a failure can be recognised even when the caller passed no
    // error pointer.
    QString e;
    const QVariant v = db.Scalar(sql, params, &e);
    if (!e.isEmpty()) {
        Fail(error, e);
        return -2;
    }
    return v.isNull() ? -1 : Int(v, -1);
}

// Either the SQL code or the message text is enough, and the first match wins. The text is
// lowercased, so the phrases compared must be lower case too.
TDbErrorKind TDatabase::Classify(const QSqlError& e)
{
    if (e.type() == QSqlError::NoError) return TDbErrorKind::None;
    const QString code = e.nativeErrorCode();
    const QString text = e.text().toLower();
    if (code == QLatin1String("-803") || text.contains(QLatin1String("violation of primary or unique key")))
        return TDbErrorKind::DuplicateKey;
    if (code == QLatin1String("-913") || text.contains(QLatin1String("update conflicts with concurrent update"))
        || text.contains(QLatin1String("deadlock")))
        return TDbErrorKind::UpdateConflict;
    if (code == QLatin1String("-204") || code == QLatin1String("-206") || text.contains(QLatin1String("table unknown"))
        || text.contains(QLatin1String("column unknown")))
        return TDbErrorKind::MissingObject;
    return TDbErrorKind::Other;
}

bool TDatabase::Fail(QString* error, const QString& message)
{
    if (error) *error = message;
    return false;
}

QStringList TDatabase::Tables(QString* error)
{
    QStringList names;
    QSqlQuery q = NewQuery();
    // System tables have a nonzero flag and views have a stored view definition; both are left
    // out. A failure returns an empty list, which only *error tells from a database without
    // tables.
    if (!Exec(q,
              QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
              {}, error))
        return names;
    while (q.next()) names << Text(q.value(0)).toUpper();
    return names;
}

// Firebird stores unquoted names in upper case, hence toUpper(). Views and system tables count as
// well, and a failed query reads as false.
bool TDatabase::TableExists(const QString& table)
{
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                  {{QStringLiteral(":T"), table.toUpper()}})
               .toInt()
           > 0;
}

int TDatabase::ColumnLength(const QString& table, const QString& column)
{
    // A column's length is stored with its domain in RDB$FIELDS, not with the column, hence the
    // join. It is NULL for columns that are not text, which toInt() turns into 0.
    return Scalar(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"),
                  {{QStringLiteral(":T"), table.toUpper()}, {QStringLiteral(":C"), column.toUpper()}})
        .toInt();
}

QString TDatabase::Text(const QVariant& v)
{
    if (v.isNull()) return QString();
    // Blob bytes are decoded as they are; only the other values lose their trailing blanks.
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    QString s = v.toString();
    // CHAR(n) comes back padded with blanks.
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

namespace {

// The value as a whole number when it is held as one, read without going
// through its text (the engine's SMALLINT, INTEGER and BIGINT come so).
bool WholeNumber(const QVariant& v, qint64* out)
{
    switch (v.typeId()) {
    case QMetaType::Int: *out = v.value<int>(); return true;
    case QMetaType::UInt: *out = v.value<uint>(); return true;
    case QMetaType::LongLong: *out = v.value<qlonglong>(); return true;
    case QMetaType::Short: *out = v.value<short>(); return true;
    case QMetaType::UShort: *out = v.value<ushort>(); return true;
    default: return false;
    }
}

} // namespace

// Tries a whole number, then integer text, then decimal text cut toward zero: "12.75" gives 12 and
// "-2.9" gives -2. NULL and unreadable text give def.
int TDatabase::Int(const QVariant& v, int def)
{
    if (v.isNull()) return def;
    qint64 whole = 0;
    if (WholeNumber(v, &whole) && whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
        return int(whole);
    bool ok = false;
    const int i = Text(v).trimmed().toInt(&ok);
    if (ok) return i;
    const double d = Text(v).trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : def;
}

// Unlike Int, it has no step through a double, which could not hold every 64-bit value exactly:
// "12.75" gives def here.
qint64 TDatabase::Int64(const QVariant& v, qint64 def)
{
    if (v.isNull()) return def;
    qint64 whole = 0;
    if (WholeNumber(v, &whole)) return whole;
    bool ok = false;
    const qint64 i = Text(v).trimmed().toLongLong(&ok);
    return ok ? i : def;
}

double TDatabase::Float(const QVariant& v, double def)
{
    if (v.isNull()) return def;
    // A number's text is its shortest exact form: read back, it is the same number.
    if (v.typeId() == QMetaType::Double) return v.value<double>();
    qint64 whole = 0;
    if (WholeNumber(v, &whole)) return double(whole);
    bool ok = false;
    // DECIMAL values arrive as text under the high-precision policy and are parsed here, with a
    // point as the separator: "12.50" gives 12.5.
    const double d = Text(v).trimmed().toDouble(&ok);
    return ok ? d : def;
}

void TDatabase::SetError(const QString& message, TDbErrorKind kind)
{
    m_lastError = message;
    m_lastKind = kind;
}

void TDatabase::ClearError()
{
    m_lastError.clear();
    m_lastKind = TDbErrorKind::None;
}

TConnectionHold::TConnectionHold(TDatabase& db, bool need, QString* error) : TConnectionHold(&db, need, error) {}

TConnectionHold::TConnectionHold(TDatabase* db, bool need, QString* error) : m_db(db)
{
    if (!m_db) return;
    // Counted before the early return, so the destructor's decrement matches even when no
    // connection was needed.
    m_outermost = m_db->m_holds++ == 0;
    if (!need || m_db->Connected()) return;
    m_ok = m_db->Connect(&m_error);
    m_opened = m_ok;
    if (!m_ok && error) *error = m_error;
}

TConnectionHold::~TConnectionHold()
{
    if (!m_db) return;
    --m_db->m_holds;
    // A nested hold found the connection open, so its m_opened is false and it leaves the closing
    // to the one that opened it. With a transaction still open the connection stays open, since
    // Disconnect() would roll it back.
    if (m_opened && !m_db->InTransaction()) m_db->Disconnect();
}

bool TDatabase::RunInTransaction(const std::function<bool(QString* error)>& work, QString* error)
{
    TConnectionHold hold(*this, true, error);
    if (!hold.Ok()) return false;
    // Declared after hold and so destroyed before it: a rollback runs while the connection is
    // still open, and the hold then finds no transaction in its way.
    TTransaction tx(*this);
    if (!tx.Started()) return Fail(error, tx.Error());
    // When work returns false the commit is skipped and tx rolls back in its destructor, leaving
    // the *error that work set untouched.
    return work(error) && tx.Commit(error);
}

bool TDatabase::RowsEnded(const QSqlQuery& q, const QString& sql, QString* error)
{
    // next() returns false both at the last row and on a failed fetch; only the query's error
    // tells which it was.
    if (!q.lastError().isValid()) return true;
    return Fail(error, QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), sql));
}

// Disconnect() destroys the helpers and the next call makes new ones, so the reference must not be
// kept across a disconnect.
TReadHelpers& TDatabase::ReadHelpers()
{
    if (!m_readHelpers) m_readHelpers = std::make_unique<TReadHelpers>();
    return *m_readHelpers;
}
