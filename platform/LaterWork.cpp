#include "platform/LaterWork.h"

#include <QTimer>

void TLaterWork::Post(quintptr list, std::function<void()> job)
{
    const int serial = ++m_serial;
    m_jobs[list] = TJob{serial, std::move(job)};
    QTimer::singleShot(0, this, [this, list, serial] { Run(list, serial); });
}

void TLaterWork::Run(quintptr list, int serial)
{
    auto it = m_jobs.find(list);
    // Replaced by a newer job of the list, dropped, or already run by Finish.
    if (it == m_jobs.end() || it->second.serial != serial) return;
    const std::function<void()> job = std::move(it->second.job);
    m_jobs.erase(it);
    job();
}

void TLaterWork::Finish()
{
    while (!m_jobs.empty()) {
        const auto it = m_jobs.begin();
        Run(it->first, it->second.serial);
    }
}
