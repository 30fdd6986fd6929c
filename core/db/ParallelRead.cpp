/*
 * Reads several statements into memory, side by side on helper threads where that is possible and
 * otherwise one by one on the caller's connection. Read makes one part per statement, Run queues
 * the parts, and the Loop threads take them off, fill them and count m_pending down until Run
 * wakes. The queue, the count and the target are shared under m_mutex; a part is touched only by
 * the helper that took it until Run returns. Read then goes through the parts in statement order,
 * whichever finished first.
 */
#include "core/db/ParallelRead.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

bool TReadRows::ReadAll(QSqlQuery& q, QString* error)
{
    m_record = q.record();
    m_columns = m_record.count();
    m_values.clear();
    m_row = -1;
    m_active = true;
    while (q.next())
        for (int c = 0; c < m_columns; ++c) m_values.push_back(q.value(c));
    // next() returns false after the last row and on a failed fetch alike, so RowsEnded decides;
    // on failure the rows read so far are dropped, so that a partial list cannot pass for a whole
    // one.
    if (TDatabase::RowsEnded(q, q.lastQuery(), error)) return true;
    m_values.clear();
    return false;
}

void TReadRows::Append(TReadRows&& more)
{
    if (!more.m_active) return;
    if (!m_active) {
        *this = std::move(more);
        // The cursor comes over with the moved rows and may stand on one of them; the first next()
        // must find row 0.
        m_row = -1;
        return;
    }
    m_values.insert(m_values.end(), std::make_move_iterator(more.m_values.begin()),
                    std::make_move_iterator(more.m_values.end()));
    more.m_values.clear();
}

bool TReadRows::next()
{
    if (m_row < size()) ++m_row;
    return m_row < size();
}

QVariant TReadRows::value(int i) const
{
    if (!isValid() || i < 0 || i >= m_columns) return QVariant();
    // Values lie row after row: with 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7.
    return m_values[size_t(m_row) * size_t(m_columns) + size_t(i)];
}

namespace {

std::atomic<int> g_helpers{0};
std::atomic<int> g_serial{0};

bool ReadOn(TDatabase& db, const TParallelRead::TStatement& s, TReadRows* rows, QString* error)
{
    QSqlQuery q = db.NewQuery();
    if (!db.Exec(q, s.sql, s.params, error)) return false;
    return rows->ReadAll(q, error);
}

} // namespace

TReadHelpers::~TReadHelpers()
{
    {
        // Set under the lock, else a helper that has just seen false but is not yet asleep would
        // miss the wake-up, and join would hang.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void TReadHelpers::Run(const TDatabase& db, const std::vector<TPart*>& parts)
{
    const size_t wanted = std::min(parts.size(), size_t(TParallelRead::Helpers()));
    while (m_threads.size() < wanted) {
        const int index = int(m_threads.size());
        m_threads.emplace_back([this, index] { Loop(index); });
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_target = {db.Host(), db.DatabaseName(), db.User(), db.Password(), db.StatementTimeout()};
    for (TPart* p : parts) m_queue.push_back(p);
    m_pending += int(parts.size());
    m_wake.notify_all();
    // The parts belong to the caller, so this must not return while a helper may still write to
    // one.
    m_finished.wait(lock, [this] { return m_pending == 0; });
}

void TReadHelpers::Loop(int index)
{
    TDatabase connection(QStringLiteral("tov-read-part-%1-%2").arg(++g_serial).arg(index));
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) break;
        TPart* part = m_queue.front();
        m_queue.pop_front();
        const TTarget t = m_target;
        // Reading happens without the lock, otherwise the parts would run one after another; t is
        // a copy so that it can be used out here.
        lock.unlock();
        if (connection.Host() != t.host || connection.DatabaseName() != t.database || connection.User() != t.user
            || connection.Password() != t.password) {
            connection.Disconnect();
            connection.SetParams(t.host, t.database, t.user, t.password);
        }
        connection.SetStatementTimeout(t.timeoutMs);
        part->connected = connection.Connected() || connection.Connect(&part->error);
        if (part->connected) part->ok = ReadOn(connection, *part->statement, &part->rows, &part->error);
        lock.lock();
        if (!part->connected) m_refused = true;
        if (--m_pending == 0) m_finished.notify_all();
    }
    lock.unlock();
    connection.Disconnect();
}

int TParallelRead::Helpers()
{
    const int set = g_helpers.load();
    if (set > 0) return set;
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void TParallelRead::SetHelpers(int n)
{
    g_helpers = std::max(0, n);
}

bool TParallelRead::Read(TDatabase& db, const std::vector<TStatement>& statements, std::vector<TReadRows>* rows,
                         QString* error)
{
    rows->clear();
    std::vector<TReadHelpers::TPart> parts(statements.size());
    for (size_t i = 0; i < parts.size(); ++i) parts[i].statement = &statements[i];
    // The caller's connection stays attached while the helpers read (the
    // first attachment of the embedded engine costs most).
    TConnectionHold hold(db, true, error);
    if (!hold.Ok()) return false;
    if (parts.size() > 1 && Helpers() > 1 && !db.InTransaction() && !db.ReadHelpers().Refused()) {
        std::vector<TReadHelpers::TPart*> all;
        for (TReadHelpers::TPart& p : parts) all.push_back(&p);
        db.ReadHelpers().Run(db, all);
    }
    for (TReadHelpers::TPart& p : parts) {
        if (p.connected && !p.ok) return TDatabase::Fail(error, p.error);
        // connected is also false when Run was not called at all, so this line is the whole serial
        // path too.
        if (!p.connected && !ReadOn(db, *p.statement, &p.rows, error)) return false;
    }
    for (TReadHelpers::TPart& p : parts) rows->push_back(std::move(p.rows));
    return true;
}
