// Small helpers shared by the benchmark programs.
#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace octavane::bench {

// A memory figure of this process in MiB from /proc/self/status ("VmHWM:", "VmRSS:").
inline long long StatusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

inline long long PeakRssMiB() { return StatusMiB("VmHWM:"); }
inline long long CurrentRssMiB() { return StatusMiB("VmRSS:"); }

inline void PrintSeconds(const char *stage, const QElapsedTimer &timer)
{
    std::printf("%s %.3f\n", stage, double(timer.nsecsElapsed()) / 1e9);
    std::fflush(stdout);
}

} // namespace octavane::bench
