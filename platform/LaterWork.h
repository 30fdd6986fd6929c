#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <map>

// Work a list does after its page is painted (the count of a long list, the
// complete answer of a search): one job per list, run from the event loop.
// A newer job of the same list replaces an older one still waiting, so the
// figures shown are always those of the list's latest query. A list is named
// by any number that tells it apart (a page index, a grid's address).
class TLaterWork : public QObject
{
public:
    explicit TLaterWork(QObject* parent = nullptr) : QObject(parent) {}

    // Runs job once the event loop is free again, unless list gets a newer
    // job or is dropped first.
    void Post(quintptr list, std::function<void()> job);
    // Forgets what list still had to do (its query is replaced at once).
    void Drop(quintptr list) { m_jobs.erase(list); }
    bool Pending(quintptr list) const { return m_jobs.count(list) > 0; }
    bool Pending() const { return !m_jobs.empty(); }
    // Runs every waiting job now (a job may post the next one of its list).
    void Finish();

private:
    void Run(quintptr list, int serial);
    struct TJob
    {
        int serial;
        std::function<void()> job;
    };
    std::map<quintptr, TJob> m_jobs;
    int m_serial = 0;
};
