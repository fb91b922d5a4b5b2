// Small helpers shared by the benchmark programs.
#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace octavane::bench {

// Peak resident memory of this process in MiB (VmHWM).
inline long long PeakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

inline void PrintSeconds(const char *stage, const QElapsedTimer &timer)
{
    std::printf("%s %.3f\n", stage, double(timer.nsecsElapsed()) / 1e9);
    std::fflush(stdout);
}

} // namespace octavane::bench
