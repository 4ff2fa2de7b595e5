// Clocks and memory readings shared by the benchmark programs.
#pragma once

#include <QElapsedTimer>

#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

// Seconds since the timer started.
inline double Seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// User + system time of the process (or, with RUSAGE_CHILDREN, of its waited-for children):
// steadier than wall time when other work runs on the machine.
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage ru{};
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Resident set now, in bytes.
inline qint64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// Largest resident set so far, in bytes.
inline qint64 PeakResidentBytes()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return qint64(ru.ru_maxrss) * 1024; // kilobytes on Linux
}

// The same in MiB.
inline double CurrentRssMiB()
{
    return double(ResidentBytes()) / (1024.0 * 1024.0);
}

inline double PeakRssMiB()
{
    return double(PeakResidentBytes()) / (1024.0 * 1024.0);
}
