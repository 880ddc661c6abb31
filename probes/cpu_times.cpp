/*
 * Reads CPU time from the calling thread's Windows times, from ProcessCpuSeconds, and from Linux
 * processes' /proc/<pid>/stat through Wine's Z: drive. CpuWatch takes one Sample when made and
 * another in Spent and reports the differences. The other threads' part is the process's
 * difference less the watching thread's, so both samples must be taken on the same thread.
 */
#include "probes/cpu_times.h"

#include <windows.h>

#include <sstream>
#include <string>

#include "platform/handles_win.h"
#include "probes/thread_cpu.h"

namespace {

double Seconds(const FILETIME& time) {
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, 10^7 a second: 25,000,000 ticks give 2.5 seconds.
    return static_cast<double>(ticks.QuadPart) / 1e7;
}

std::optional<std::string> ReadSmallFile(const std::wstring& path) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file.Valid()) return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    // An empty file gives nothing, as an unreadable one does.
    if (text.empty()) return std::nullopt;
    return text;
}

// Linux's clock ticks a second for /proc (USER_HZ), 100 on every architecture Wine runs on.
constexpr double kTicksPerSecond = 100;

}  // namespace

double ThisThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    // A failed call counts as zero seconds.
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    return Seconds(kernel) + Seconds(user);
}

std::optional<double> LinuxProcessCpuSeconds(unsigned long pid) {
    if (pid == 0) return std::nullopt;
    std::optional<std::string> stat = ReadSmallFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat");
    if (!stat) return std::nullopt;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, the fields after
    // its last ")" do not. User and system time are the 12th and 13th of those.
    const std::size_t nameEnd = stat->rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(nameEnd + 1));
    std::string field;
    // In "42 (a b)) S 1 ..." the text after the last ")" begins " S 1", and the eleven fields from
    // "S" on are skipped.
    for (int skipped = 0; skipped < 11; ++skipped) fields >> field;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    // 250 user and 50 system ticks give 3.0 seconds.
    return static_cast<double>(user + system) / kTicksPerSecond;
}

CpuWatch::CpuWatch(LinuxPids pids) : pids_(pids), start_(Take()) {}

CpuWatch::Sample CpuWatch::Take() const {
    return {ThisThreadCpuSeconds(), ProcessCpuSeconds(), LinuxProcessCpuSeconds(pids_.server),
            LinuxProcessCpuSeconds(pids_.x)};
}

CpuSpent CpuWatch::Spent() const {
    const Sample end = Take();
    CpuSpent spent;
    spent.thread = end.thread - start_.thread;
    // A thread that spent 1.0 s in a process that spent 3.5 s leaves 2.5 s for the others.
    spent.otherThreads = (end.process - start_.process) - spent.thread;
    // A Linux figure is given only when both samples read it, so a process gone in between leaves
    // it empty.
    if (start_.server && end.server) spent.server = *end.server - *start_.server;
    if (start_.x && end.x) spent.x = *end.x - *start_.x;
    return spent;
}
