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

// Resident set now, in MiB.
inline double CurrentRssMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Largest resident set so far, in MiB.
inline double PeakRssMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0; // kilobytes on Linux
}
