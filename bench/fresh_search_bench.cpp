// Times the search as a user does: a fresh quillmere.exe started as its own process beside
// a settings file that names the tree in box 1, Start clicked by a posted BM_CLICK, and the
// status text read from this process every 20 ms until the finishing text. Each search comes
// just after a bare walk of the same tree (bench/bare_walk) in a process of its own.
//   fresh_search_bench FOLDER [--runs N] [--settle MS] [--read-every MS] [--program PATH]
//   fresh_search_bench --walk FOLDER        the walk's own process: prints its seconds
// Prints one figure a line, "name: value": each pair, and the median of the pairs' ratios.
// Unlike search_bench, whose window lives in the process that walks and has searched before,
// nothing here is warm but the file system's cache, and the window is watched only as a
// user's eye would: the status line, read by messages from another process.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_class.h"
#include "bench/bare_walk.h"
#include "platform/cp932_convert_win.h"
#include "platform/handles_win.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "settings/settings_format.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr wchar_t kProgramPath[] = L"" QUILLMERE_PROGRAM_PATH;
// The window's bounds in the settings file: those it is designed with.
constexpr StoredSettings kBounds{192, 107, 696, 480, {}};

struct Options {
    std::wstring folder;
    int runs = 7;
    bool walkOnly = false;
    // How long after the window shows its prompt Start is clicked: a user takes that long
    // to reach the button, and the program's start-up is over by then.
    std::chrono::milliseconds settle{500};
    // How often the status line is read, as the user's eye would see a change; each read
    // costs the window's thread and Wine's server a few messages.
    std::chrono::milliseconds readEvery{20};
    // Another build of the program, to compare with this tree's.
    std::wstring program = kProgramPath;
};

Options ReadOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        if (argument == L"--runs" && i + 1 < argc) options.runs = std::max(1, _wtoi(argv[++i]));
        else if (argument == L"--settle" && i + 1 < argc) options.settle = std::chrono::milliseconds(_wtoi(argv[++i]));
        else if (argument == L"--walk") options.walkOnly = true;
        else if (argument == L"--program" && i + 1 < argc) options.program = argv[++i];
        else if (argument == L"--read-every" && i + 1 < argc)
            options.readEvery = std::chrono::milliseconds(std::max(1, _wtoi(argv[++i])));
        else options.folder = argument;
    }
    if (!options.folder.empty() && options.folder.back() != L'\\') options.folder += L'\\';
    return options;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.Valid() || !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write the settings file");
}

// A folder of the program's own in the user's temporary folder, removed with what the
// program left in it.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::wstring& program) {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        // Wine gives few process ids: one that a run stopped short left may be taken.
        for (int number = 0;; ++number) {
            path_ = std::wstring(base) + L"quillmere-fresh-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(number) + L"\\";
            if (CreateDirectoryW(path_.c_str(), nullptr)) break;
            if (GetLastError() != ERROR_ALREADY_EXISTS || number == 100)
                throw std::runtime_error("cannot make the program's folder");
        }
        if (!CopyFileW(program.c_str(), Program().c_str(), FALSE))
            throw std::runtime_error("cannot copy quillmere.exe");
    }
    ~ProgramFolder() {
        for (const wchar_t* name : {L"quillmere.exe", L"quillmere.dat", L"quillmere.dat.tmp"})
            DeleteFileW((path_ + name).c_str());
        RemoveDirectoryW(path_.c_str());
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring Program() const { return path_ + L"quillmere.exe"; }
    // The settings file beside the program, naming `folder` in box 1: written before each
    // start, as each close writes it again.
    void NameInBoxOne(const std::wstring& folder) const {
        StoredSettings settings = kBounds;
        settings.folders[0] = NarrowToCp932(folder);
        WriteBytes(path_ + L"quillmere.dat", FormatSettings(settings));
    }

private:
    std::wstring path_;
};

KernelHandle Start(const std::wstring& program, std::wstring commandLine, const std::wstring& folder,
                   HANDLE output = nullptr, DWORD* processId = nullptr) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        throw std::runtime_error("cannot start a process");
    KernelHandle thread(started.hThread);
    if (processId) *processId = started.dwProcessId;
    return KernelHandle(started.hProcess);
}

// The bare walk in a process of its own, as fresh as the program's: its seconds, as it
// timed them itself.
double WalkInOwnProcess(const std::wstring& folder) {
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) throw std::runtime_error("cannot make a pipe");
    KernelHandle reading(readEnd), writing(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring self = ModulePath();
    // Without its last separator: before the closing quote it would escape it.
    const std::wstring bare = folder.substr(0, folder.size() - 1);
    KernelHandle walk = Start(self, L"\"" + self + L"\" --walk \"" + bare + L"\"", L"", writing.Get());
    writing.Close();  // the pipe ends when the walk's process ends
    std::string said;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(reading.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) said.append(buffer, read);
    WaitForSingleObject(walk.Get(), INFINITE);
    return std::strtod(said.c_str(), nullptr);
}

struct TimedSearch {
    double seconds = 0;
    bool finished = false;
};

// One search in a fresh program: started, its window waited for, Start clicked, the status
// line read until it shows the finishing text, the program closed.
TimedSearch SearchInFreshProgram(const ProgramFolder& folder, const Options& options) {
    folder.NameInBoxOne(options.folder);
    DWORD processId = 0;
    KernelHandle process =
        Start(folder.Program(), L"\"" + folder.Program() + L"\"", folder.Path(), nullptr, &processId);
    HWND window = nullptr;
    remote::MainWindowControls controls;
    const std::wstring prompt = L"\u691C\u7D22\u3059\u308B";  // 検索する..., the prompt's start
    const bool up = remote::WaitUntil(
        [&] {
            window = remote::FindProcessWindow(processId, kMainWindowClass);
            if (!window) return false;
            controls = remote::FindMainWindowControls(window);
            return controls.buttons[10] && remote::StatusBarText(controls.statusBar).starts_with(prompt);
        },
        60s);
    TimedSearch timed;
    if (up) {
        std::this_thread::sleep_for(options.settle);
        const std::wstring finished = WidenCp932(kFinishedText);
        const Clock::time_point start = Clock::now();
        PostMessageW(controls.buttons[10], BM_CLICK, 0, 0);
        const Clock::time_point bound = start + 10min;
        while (!(timed.finished = remote::StatusBarText(controls.statusBar) == finished) && Clock::now() < bound)
            std::this_thread::sleep_for(options.readEvery);
        timed.seconds = SecondsSince(start);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), 10000);
    }
    if (!up) throw std::runtime_error("the program's window did not come up");
    return timed;
}

int CountBits(DWORD_PTR mask) {
    int count = 0;
    for (; mask; mask &= mask - 1) ++count;
    return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const Options options = ReadOptions(argc, argv);
    if (options.folder.empty()) {
        std::fputs(
            "usage: fresh_search_bench FOLDER [--runs N] [--settle MS] [--read-every MS] [--program PATH]\n"
            "       fresh_search_bench --walk FOLDER\n",
            stderr);
        return 2;
    }
    if (options.walkOnly) {
        const Clock::time_point start = Clock::now();
        BareWalk(options.folder);
        std::printf("%.6f\n", SecondsSince(start));
        return 0;
    }
    try {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        DWORD_PTR processMask = 0, systemMask = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
        std::printf("processors: %lu (this process may run on %d)\n", system.dwNumberOfProcessors,
                    CountBits(processMask));
        const ProgramFolder folder(options.program);
        WalkInOwnProcess(options.folder);  // warms the cache
        std::vector<double> walks, searches, ratios;
        for (int run = 0; run < options.runs; ++run) {
            walks.push_back(WalkInOwnProcess(options.folder));
            const TimedSearch search = SearchInFreshProgram(folder, options);
            searches.push_back(search.seconds);
            ratios.push_back(search.seconds / walks.back());
            std::printf("fresh walk then search, pair %d s: %.3f %.3f (%.2f)\n", run + 1, walks.back(), search.seconds,
                        ratios.back());
            if (!search.finished) std::printf("warning: search %d ended without the finishing text\n", run + 1);
            std::fflush(stdout);
        }
        std::printf("fresh runs: %d\n", options.runs);
        std::printf("fresh bare walk s: %.3f\n", Median(walks));
        std::printf("fresh whole search s: %.3f\n", Median(searches));
        std::printf("fresh search / walk: %.2f\n", Median(ratios));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fresh_search_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
