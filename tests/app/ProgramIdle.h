#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTest>

// CPU ticks a process has used so far (0 when it is gone).
inline qint64 CpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 14 ? fields.at(13).toLongLong() + fields.at(14).toLongLong() : 0;
}

// Until a started program sits idle in a window (no CPU time used for half
// a second) or has ended; at most tries × 100 ms.
inline void WaitUntilIdle(QProcess& process, int tries)
{
    int quiet = 0;
    qint64 last = -1;
    for (int i = 0; i < tries && quiet < 5 && process.state() == QProcess::Running; ++i) {
        QTest::qWait(100);
        const qint64 now = CpuTicks(process.processId());
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}
