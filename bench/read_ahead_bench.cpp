// Measures the read-ahead by simulation: the real search run over one folder tree, with a
// round trip's delay in each directory search as on a file server, for each number of
// folders in flight; and on the file system as it is, where reading ahead must cost nothing.
//   read_ahead_bench FOLDER [--delays 1,2,5,0] [--in-flight 0,1,2,4,8,16,auto,direct] [--runs N]
//                    [--local-runs N] [--from-memory]
// Delays are in ms; 0 is the file system without delay, measured with off, direct (the
// search's own thread making every call), 16 and auto.
// --from-memory lists each folder from memory after the first search, so that a delayed
// search waits on its round trips alone and not on Wine's own listing as well.
// Prints one figure a line, "name: value"; times are medians over the runs.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp932_convert_win.h"
#include "bench/delayed_file_system.h"
#include "bench/one_box_window.h"
#include "bench/snapshot_file_system.h"
#include "results/collation_win.h"
#include "search/search_platform_win.h"
#include "search/search_run.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Outcome {
    double seconds = 0;
    std::size_t lines = 0;
    std::size_t folders = 0;
    ReadAheadFigures readAhead;
};

Outcome SearchOnce(ReaderFileSystem& files, const std::u16string& folder, ReadAheadChoice choice) {
    OneBoxWindow window(folder);
    WindowsCollation collation;
    ResultList results(collation);
    WindowsSearchThreadSystem system;
    SearchRun run(window, system, Borrowed(files), results);
    run.SetReadAhead(choice);
    Clock::time_point start = Clock::now();
    run.Run(window.Boxes());
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.lines = results.Count();
    outcome.folders = run.WorkList().Count();
    outcome.readAhead = run.ReadAhead();
    return outcome;
}

std::string ChoiceName(int inFlight) {
    if (inFlight == ReadAheadChoice::kAutomatic) return "auto";
    if (inFlight == ReadAheadChoice::kOnTheSearchThread) return "direct";
    return inFlight == 0 ? "off" : std::to_string(inFlight);
}

std::vector<int> ReadList(const wchar_t* text, bool choices) {
    std::vector<int> values;
    for (std::wstring rest = text; !rest.empty();) {
        std::size_t comma = rest.find(L',');
        std::wstring item = rest.substr(0, comma);
        if (choices && item == L"auto") values.push_back(ReadAheadChoice::kAutomatic);
        else if (choices && item == L"direct") values.push_back(ReadAheadChoice::kOnTheSearchThread);
        else values.push_back(_wtoi(item.c_str()));
        rest = comma == std::wstring::npos ? std::wstring() : rest.substr(comma + 1);
    }
    return values;
}

struct Options {
    std::wstring folder;
    std::vector<int> delays{1, 2, 5, 0};
    std::vector<int> inFlight{0, 1, 2, 4, 8, 16, ReadAheadChoice::kAutomatic};
    int runs = 1;
    int localRuns = 5;
    bool fromMemory = false;
};

Options ReadOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        bool more = i + 1 < argc;
        if (argument == L"--delays" && more) options.delays = ReadList(argv[++i], false);
        else if (argument == L"--in-flight" && more) options.inFlight = ReadList(argv[++i], true);
        else if (argument == L"--runs" && more) options.runs = std::max(1, _wtoi(argv[++i]));
        else if (argument == L"--local-runs" && more) options.localRuns = std::max(1, _wtoi(argv[++i]));
        else if (argument == L"--from-memory") options.fromMemory = true;
        else options.folder = argument;
    }
    if (!options.folder.empty() && options.folder.back() != L'\\') options.folder += L'\\';
    return options;
}

class Bench {
public:
    explicit Bench(std::u16string folder) : folder_(std::move(folder)) {}

    // Searches `runs` times with each choice in turn, so that a drift of the machine
    // touches every choice alike, and prints the figures of each under `label`.
    void Measure(const std::string& label, ReaderFileSystem& files, const std::vector<int>& choices, int runs,
                 DelayedFileSystem* delayed) {
        std::vector<std::vector<double>> times(choices.size());
        std::vector<Outcome> last(choices.size());
        std::vector<std::uint64_t> roundTrips(choices.size());
        std::vector<double> waited(choices.size());
        for (int run = 0; run < runs; ++run) {
            for (std::size_t i = 0; i < choices.size(); ++i) {
                std::uint64_t tripsBefore = delayed ? delayed->RoundTrips() : 0;
                auto waitedBefore = delayed ? delayed->Waited() : std::chrono::microseconds(0);
                last[i] = SearchOnce(files, folder_, ReadAheadChoice{choices[i]});
                times[i].push_back(last[i].seconds);
                if (delayed) {
                    roundTrips[i] = delayed->RoundTrips() - tripsBefore;
                    waited[i] = std::chrono::duration<double, std::milli>(delayed->Waited() - waitedBefore).count();
                }
                CheckLines(label + ", " + ChoiceName(choices[i]), last[i]);
            }
        }
        std::optional<double> off;
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i] == 0) off = Median(times[i]);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            std::string name = label + ", " + ChoiceName(choices[i]) + ", ";
            const ReadAheadFigures& figures = last[i].readAhead;
            double seconds = Median(times[i]);
            std::printf("%swhole search s: %.3f\n", name.c_str(), seconds);
            if (off) std::printf("%sspeed-up: %.2f\n", name.c_str(), *off / seconds);
            std::printf("%slines: %zu\n", name.c_str(), last[i].lines);
            std::printf("%sthreads: %d\n", name.c_str(), figures.inFlight);
            std::printf("%sfolders read ahead: %zu\n", name.c_str(), figures.foldersReadAhead);
            std::printf("%swaits: %zu\n", name.c_str(), figures.waits);
            std::printf("%speak entries held: %zu\n", name.c_str(), figures.peakEntries);
            std::printf("%speak bytes held: %zu\n", name.c_str(), figures.peakBytes);
            if (delayed && roundTrips[i] > 0) {
                std::printf("%sround trips: %llu\n", name.c_str(), static_cast<unsigned long long>(roundTrips[i]));
                std::printf("%smean round trip ms: %.3f\n", name.c_str(), waited[i] / static_cast<double>(roundTrips[i]));
            }
            std::fflush(stdout);
        }
    }

private:
    // Every search of the tree lists the same lines, whatever reads its folders.
    void CheckLines(const std::string& name, const Outcome& outcome) {
        if (!firstLines_) {
            firstLines_ = outcome.lines;
            std::printf("folders: %zu\n", outcome.folders);
            std::printf("lines of the first search: %zu\n", outcome.lines);
        } else if (outcome.lines != *firstLines_) {
            std::printf("warning: %s listed %zu lines, the first search %zu\n", name.c_str(), outcome.lines,
                        *firstLines_);
        }
    }

    std::u16string folder_;
    std::optional<std::size_t> firstLines_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options = ReadOptions(argc, argv);
    if (options.folder.empty()) {
        std::fprintf(stderr,
                     "usage: read_ahead_bench FOLDER [--delays 1,2,5,0] [--in-flight 0,1,2,4,8,16,auto] "
                     "[--runs N] [--local-runs N] [--from-memory]\n");
        return 2;
    }
    FineTimerPeriod finePeriod;
    WindowsReaderFileSystem real;
    SnapshotFileSystem snapshot(real);
    ReaderFileSystem& listing = options.fromMemory ? static_cast<ReaderFileSystem&>(snapshot) : real;
    std::u16string folder(AsU16(options.folder));
    Bench bench(folder);
    std::printf("listing: %s\n", options.fromMemory ? "from memory" : "file system");
    SearchOnce(listing, folder, ReadAheadChoice{0});  // warms the cache, or fills the snapshot

    for (int delay : options.delays) {
        std::string label = "delay " + std::to_string(delay) + " ms";
        if (delay == 0) {
            bench.Measure(label, real,
                          {0, ReadAheadChoice::kOnTheSearchThread, ReadAheadChoice::kMostInFlight,
                           ReadAheadChoice::kAutomatic},
                          options.localRuns, nullptr);
        } else {
            DelayedFileSystem delayed(listing, std::chrono::milliseconds(delay));
            bench.Measure(label, delayed, options.inFlight, options.runs, &delayed);
        }
    }

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    std::printf("peak private MiB: %.1f\n", static_cast<double>(memory.PeakPagefileUsage) / (1024.0 * 1024.0));
    return 0;
}
