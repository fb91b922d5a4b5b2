// Small helpers shared by the benchmark programs.
#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <random>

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

// Writes rows random valid addresses (fixed seed), one per CR LF line; the path, or
// the empty text when it cannot be written.
inline QString WriteRandomList(const QString &path, long long rows)
{
    std::mt19937 generator(4291);
    std::uniform_int_distribution<int> octet(0, 255);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text;
    for (long long i = 0; i < rows; ++i) {
        char line[20];
        const int n = std::snprintf(line, sizeof line, "%d.%d.%d.%d\r\n", octet(generator), octet(generator),
                                    octet(generator), octet(generator));
        text.append(line, n);
        if (text.size() > (1 << 20) || i + 1 == rows) {
            if (file.write(text) != text.size())
                return {};
            text.clear();
        }
    }
    return path;
}

inline void PrintSeconds(const char *stage, const QElapsedTimer &timer)
{
    std::printf("%s %.3f\n", stage, double(timer.nsecsElapsed()) / 1e9);
    std::fflush(stdout);
}

} // namespace octavane::bench
