#pragma once
// CPU time, user and kernel together, spent during a stretch of work: by the thread that
// watches it, by the process's other threads, and by two Linux processes that under Wine
// work for the program's calls: Wine's server and the X server.

#include <optional>

// The Linux processes to read; 0 for one not known.
struct LinuxPids {
    unsigned long server = 0;
    unsigned long x = 0;
};

struct CpuSpent {
    double thread = 0;        // the thread that made the watch
    double otherThreads = 0;  // the rest of the process, threads that ended included
    std::optional<double> server;
    std::optional<double> x;
};

// Seconds of CPU time of the calling thread so far.
double ThisThreadCpuSeconds();
// Of the Linux process `pid`, from /proc through Wine's Z: drive; nothing where that cannot
// be read (on Windows, or when the process is gone).
std::optional<double> LinuxProcessCpuSeconds(unsigned long pid);

class CpuWatch {
public:
    explicit CpuWatch(LinuxPids pids);
    // Since the watch was made; on the thread that made it.
    CpuSpent Spent() const;

private:
    struct Sample {
        double thread = 0;
        double process = 0;
        std::optional<double> server;
        std::optional<double> x;
    };
    Sample Take() const;

    LinuxPids pids_;
    Sample start_;
};
