// Measures a search over one folder tree, against the bare directory walk it rests on.
//   search_bench FOLDER [--runs N] [--literal] [--esc] [--stall SECONDS] [--server-pid N] [--x-pid N]
//   search_bench --list-cost [LINES] [--one-stamp]   the result list alone, as it grows
//   search_bench FOLDER --filter [--runs N]   the filter box typed in, after a search and during one
// Prints one figure a line, "name: value", medians over N runs with the cache warm; the
// search's cost against the walk is the median of N walk-then-search pairs, each printed.
// --stall makes the tree's own folder answer its directory search only after SECONDS, as
// a file server that stops answering does, and measures the window during that wait.
// The search runs on a thread of its own; the window's thread only shows what it hands
// over, woken a few times a second. Each walk and search also measures CPU time: of the
// bare walk's thread; of the window's thread, the search's and its reader threads; and
// with the Linux pids given, of Wine's server and of the X server, which under Wine work
// for the threads' calls. Each search prints its hand-overs and the window's wake-ups.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp932_convert_win.h"
#include "app/main_window.h"
#include "bench/bare_walk.h"
#include "bench/list_cost.h"
#include "bench/literal_search.h"
#include "bench/window_filter.h"
#include "bench/window_search.h"
#include "probes/cpu_times.h"
#include "probes/stalling_file_system.h"
#include "results/line_filter.h"
#include "text/utf16.h"
#include "search/search_platform_win.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MiB(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct Options {
    std::wstring folder;
    int runs = 5;
    bool literal = false;
    bool esc = false;
    int stallSeconds = 0;
    std::size_t listCostLines = 0;
    bool oneStamp = false;  // the list's lines all of one time stamp
    bool filter = false;
    LinuxPids pids;
};

Options ReadOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        if (argument == L"--runs" && i + 1 < argc) options.runs = std::max(1, _wtoi(argv[++i]));
        else if (argument == L"--literal") options.literal = true;
        else if (argument == L"--esc") options.esc = true;
        else if (argument == L"--stall" && i + 1 < argc) options.stallSeconds = std::max(1, _wtoi(argv[++i]));
        else if (argument == L"--server-pid" && i + 1 < argc) options.pids.server = std::wcstoul(argv[++i], nullptr, 10);
        else if (argument == L"--x-pid" && i + 1 < argc) options.pids.x = std::wcstoul(argv[++i], nullptr, 10);
        else if (argument == L"--one-stamp") options.oneStamp = true;
        else if (argument == L"--filter") options.filter = true;
        else if (argument == L"--list-cost") {
            options.listCostLines = 250000;
            if (i + 1 < argc && _wtoi(argv[i + 1]) > 0)
                options.listCostLines = static_cast<std::size_t>(_wtoi(argv[++i]));
        }
        else options.folder = argument;
    }
    if (!options.folder.empty() && options.folder.back() != L'\\') options.folder += L'\\';
    return options;
}

// Each run's CPU seconds of the bare walk, by whom.
struct WalkCpuRuns {
    std::vector<double> thread, others, server, x;
    bool serverKnown = true, xKnown = true;

    void Add(const CpuSpent& spent) {
        thread.push_back(spent.thread);
        others.push_back(spent.otherThreads);
        serverKnown = serverKnown && spent.server.has_value();
        xKnown = xKnown && spent.x.has_value();
        server.push_back(spent.server.value_or(0));
        x.push_back(spent.x.value_or(0));
    }
};

// Each run's CPU seconds of the search, by whom, and its hand-overs.
struct SearchRuns {
    std::vector<double> window, search, readers, watch, others, server, x;
    std::vector<double> wakeUps, handOvers, walkSleeps, batchesAsked;
    bool serverKnown = true, xKnown = true, searchThreadSeen = true;

    void Add(const WindowSearchResult& result) {
        const SearchCpu& cpu = result.cpu;
        window.push_back(cpu.window);
        search.push_back(cpu.search);
        readers.push_back(cpu.readers);
        watch.push_back(cpu.watch);
        others.push_back(cpu.others);
        serverKnown = serverKnown && cpu.server.has_value();
        xKnown = xKnown && cpu.x.has_value();
        searchThreadSeen = searchThreadSeen && result.searchThreadSeen;
        server.push_back(cpu.server.value_or(0));
        x.push_back(cpu.x.value_or(0));
        wakeUps.push_back(static_cast<double>(result.wakeUps));
        handOvers.push_back(static_cast<double>(result.readAhead.handOvers));
        walkSleeps.push_back(static_cast<double>(result.readAhead.walkSleeps));
        batchesAsked.push_back(static_cast<double>(result.readAhead.batchesAsked));
    }
};

void PrintSeries(const char* name, const std::vector<double>& values, const char* format, bool known = true) {
    if (!known || values.empty()) {
        std::printf("%s: not available\n", name);
        return;
    }
    std::printf("%s: ", name);
    std::printf(format, Median(values));
    std::printf(" (each run:");
    for (double value : values) {
        std::printf(" ");
        std::printf(format, value);
    }
    std::printf(")\n");
}

void PrintSeconds(const char* name, const std::vector<double>& values, bool known = true) {
    PrintSeries(name, values, "%.2f", known);
}

void PrintCpu(const WalkCpuRuns& walk, const SearchRuns& search) {
    PrintSeconds("bare walk cpu s, thread", walk.thread);
    PrintSeconds("bare walk cpu s, other threads", walk.others);
    PrintSeconds("bare walk cpu s, wineserver", walk.server, walk.serverKnown);
    PrintSeconds("bare walk cpu s, X server", walk.x, walk.xKnown);
    PrintSeconds("search cpu s, window thread", search.window);
    PrintSeconds("search cpu s, search thread", search.search, search.searchThreadSeen);
    PrintSeconds("search cpu s, reader threads", search.readers);
    PrintSeconds("search cpu s, other threads", search.others);
    PrintSeconds("search cpu s, watching thread", search.watch);
    PrintSeconds("search cpu s, wineserver", search.server, search.serverKnown);
    PrintSeconds("search cpu s, X server", search.x, search.xKnown);
}

void PrintHandOvers(const SearchRuns& runs, const WindowSearchResult& last) {
    PrintSeries("search window wake-ups", runs.wakeUps, "%.0f");
    PrintSeries("search hand-overs to the walk", runs.handOvers, "%.0f");
    PrintSeries("search walk sleeps", runs.walkSleeps, "%.0f");
    PrintSeries("search batches asked of the readers", runs.batchesAsked, "%.0f");
    std::printf("search reader threads: %d (seen calling: %zu)\n", last.readAhead.inFlight, last.cpu.readerThreads);
    std::printf("search folders read ahead: %zu\n", last.readAhead.foldersReadAhead);
    std::printf("search folders waited for: %zu\n", last.readAhead.waits);
}

// One search's own figures, on one line.
void PrintSearch(const char* name, const WindowSearchResult& result) {
    const SearchCpu& cpu = result.cpu;
    std::printf("%s: %.3f s, %zu lines, cpu s window %.2f search %.2f readers %.2f (%zu threads) others %.2f "
                "wineserver %.2f X %.2f, wake-ups %zu, hand-overs %zu, walk sleeps %zu, batches %zu\n",
                name, result.seconds, result.lines, cpu.window, cpu.search, cpu.readers, cpu.readerThreads,
                cpu.others, cpu.server.value_or(-1), cpu.x.value_or(-1), result.wakeUps, result.readAhead.handOvers,
                result.readAhead.walkSleeps, result.readAhead.batchesAsked);
    std::printf("%s, longest waits: a message %.1f ms, sent at %.3f s; the window busy %.1f ms, from %.3f s;"
                " %.1f ms as the scroll bar appeared, at %.3f s\n", name,
                static_cast<double>(result.longestWait.count()) / 1000.0, result.longestWaitAtSeconds,
                result.longestPassMilliseconds, result.longestPassAtSeconds, result.scrollBarPassMilliseconds,
                result.scrollBarPassAtSeconds);
    if (result.timedOut) std::printf("warning: %s did not end within its bound\n", name);
    if (!result.finished) std::printf("warning: %s ended without the finishing text\n", name);
}

// The keys of one kind: how many, their median and slowest times, how many never showed.
void PrintKeys(const char* name, const std::vector<FilterKey>& keys, FilterKey::Kind kind) {
    std::vector<double> times, window;
    std::size_t missed = 0;
    for (const FilterKey& key : keys) {
        if (key.kind != kind) continue;
        if (key.reached) {
            times.push_back(key.milliseconds);
            window.push_back(key.windowMilliseconds);
        } else {
            ++missed;
        }
    }
    if (times.empty()) return;
    std::printf("%s %s keys: %zu\n", name, KindName(kind), times.size() + missed);
    std::printf("%s %s ms, median: %.1f\n", name, KindName(kind), Median(times));
    std::printf("%s %s ms, slowest: %.1f\n", name, KindName(kind), *std::max_element(times.begin(), times.end()));
    std::printf("%s %s keys not shown within the bound: %zu\n", name, KindName(kind), missed);
    std::printf("%s %s ms of the window's thread, median: %.1f\n", name, KindName(kind), Median(window));
    std::printf("%s %s ms of the window's thread, most: %.1f\n", name, KindName(kind),
                *std::max_element(window.begin(), window.end()));
}

std::string Utf8(const std::wstring& text) {
    std::string out;
    utf16::AppendUtf8(out, AsU16(text));
    return out;
}

void PrintKey(const char* name, const FilterKey& key) {
    std::printf("%s, key to \"%s\" (%s): %.1f ms, the window busy %.1f ms of them, %zu lines shown%s\n", name,
                Utf8(key.text).c_str(), KindName(key.kind), key.milliseconds, key.windowMilliseconds, key.shown,
                key.reached ? "" : " (not shown within the bound)");
}

// What the filter box does on this tree: texts typed after a search, in each of `runs`
// windows' searches, and one typed while a search's lines come.
void MeasureFilter(WindowSearchBench& bench, const Options& options) {
    // "2" and "q" begin texts that every line holds (the year, the tree's own folder); the
    // last two narrow to a few lines, the Japanese one as an input method hands it over.
    const std::vector<std::wstring> texts = {L"2010/05/", L"quillmer", L"plan_123", L"\u5E73\u9762\u56F3_12"};
    std::vector<FilterKey> keys;
    double longestWait = 0, longestPass = 0;
    std::size_t peak = 0, kept = 0, lines = 0, lineBytes = 0;
    for (int run = 0; run < options.runs; ++run) {
        const WindowSearchResult searched = bench.TimeSearch(options.folder);
        if (!searched.finished) std::printf("warning: search %d ended without the finishing text\n", run + 1);
        const FilterTyping typing = TypeFiltersAfterSearch(bench.Window(), bench.Application(), texts);
        const std::string name = "filter run " + std::to_string(run + 1);
        for (const FilterKey& key : typing.keys) PrintKey(name.c_str(), key);
        std::printf("%s: longest message wait %.1f ms, window busy at most %.1f ms, peak private %.1f MiB\n",
                    name.c_str(), typing.longestWaitMilliseconds, typing.longestPassMilliseconds,
                    MiB(typing.peakPrivateBytes));
        keys.insert(keys.end(), typing.keys.begin(), typing.keys.end());
        longestWait = std::max(longestWait, typing.longestWaitMilliseconds);
        longestPass = std::max(longestPass, typing.longestPassMilliseconds);
        peak = std::max(peak, typing.peakPrivateBytes);
        kept = std::max(kept, typing.keptBytes);
        lines = typing.lines;
    }
    const ResultList& results = bench.Window().Results();
    for (std::size_t index = 0; index < results.Count(); ++index) lineBytes += results.LineAdded(index).size();

    // Once while lines come: typed a third of the way into the search.
    const FilterDuringSearch during =
        TypeFilterDuringSearch(bench.Window(), bench.Application(), options.folder, L"plan_12", lines / 3);
    for (const FilterKey& key : during.keys) PrintKey("filter during search", key);

    std::printf("filter lines: %zu\n", lines);
    for (FilterKey::Kind kind : {FilterKey::Kind::kNewText, FilterKey::Kind::kNarrows, FilterKey::Kind::kClear})
        PrintKeys("filter", keys, kind);
    for (FilterKey::Kind kind : {FilterKey::Kind::kNewText, FilterKey::Kind::kNarrows})
        PrintKeys("filter during search", during.keys, kind);
    std::printf("filter during search s: %.3f\n", during.searchSeconds);
    std::printf("filter during search lines: %zu\n", during.lines);
    std::printf("filter during search window busy at most ms: %.1f\n", during.longestPassMilliseconds);
    std::printf("filter during search count at the end right: %s (%s)\n", during.finalCountRight ? "yes" : "no",
                Utf8(during.finalCount).c_str());
    if (!during.finished) std::printf("warning: the search with the filter ended without the finishing text\n");
    std::printf("filter longest message wait ms: %.1f\n", longestWait);
    std::printf("filter window busy at most ms: %.1f\n", longestPass);
    std::printf("result line MiB: %.1f\n", MiB(lineBytes));
    std::printf("filter kept MiB: %.1f\n", MiB(kept));
    std::printf("filter peak private MiB: %.1f\n", MiB(peak));
    std::printf("filter memory goal MiB (1.5 x lines + 30 + kept): %.1f\n", 1.5 * MiB(lineBytes) + 30 + MiB(kept));
    std::printf("filter memory ceiling MiB (2 x lines + 30): %.1f\n", 2 * MiB(lineBytes) + 30);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options = ReadOptions(argc, argv);
    if (options.listCostLines > 0) {
        constexpr std::size_t kSlices = 5;
        ListCost cost = MeasureListCost(options.listCostLines, kSlices, options.oneStamp);
        for (std::size_t slice = 0; slice < kSlices; ++slice)
            std::printf("list us per line, lines %zu to %zu: %.2f\n", slice * options.listCostLines / kSlices,
                        (slice + 1) * options.listCostLines / kSlices, cost.microsecondsPerLine[slice]);
        std::printf("list last / first slice: %.2f\n",
                    cost.microsecondsPerLine.back() / cost.microsecondsPerLine.front());
        std::printf("list hand-overs to the control: %zu, %.3f s in all\n", cost.handOvers, cost.handOverSeconds);
        std::printf("list longest hand-over ms: %.1f (to %zu lines)\n", cost.longestHandOverMilliseconds,
                    cost.longestHandOverLines);
        std::printf("list sort s: %.3f\n", cost.sortSeconds);
        std::printf("list order put in place s: %.3f\n", cost.takeOrderSeconds);
        return 0;
    }
    if (options.folder.empty()) {
        std::fprintf(stderr,
                     "usage: search_bench FOLDER [--runs N] [--literal] [--esc] [--stall SECONDS] | --list-cost [LINES]\n");
        return 2;
    }

    WalkCount count = BareWalk(options.folder);  // warms the cache
    WindowSearchBench window(options.pids);
    if (options.filter) {
        MeasureFilter(window, options);
        return 0;
    }
    // The window's first search: a later one in the same window must not be slower.
    const WindowSearchResult first = window.TimeSearch(options.folder);
    PrintSearch("first search", first);
    const double firstSearch = first.seconds;

    std::vector<double> walkTimes, searchTimes, ratios;
    WindowSearchResult last;
    std::vector<double> longestWaits;  // each run's, ms
    std::vector<double> longestPasses;  // each timed search's, ms
    std::vector<double> scrollBarPasses;  // each timed search's pass as the scroll bar appeared, ms
    std::size_t peakPrivate = 0;
    WalkCpuRuns walkCpu;
    SearchRuns searchRuns;
    for (int run = 0; run < options.runs; ++run) {
        const CpuWatch cpu(options.pids);
        Clock::time_point start = Clock::now();
        count = BareWalk(options.folder);
        walkTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        walkCpu.Add(cpu.Spent());
        // The pair's search is timed with nothing watching it, as the walk is; a second one,
        // watched, gives the waits, the memory and the CPU time of each thread.
        const WindowSearchResult timed = window.TimeSearch(options.folder);
        searchTimes.push_back(timed.seconds);
        ratios.push_back(timed.seconds / walkTimes.back());
        longestPasses.push_back(timed.longestPassMilliseconds);
        std::printf("walk then search, pair %d s: %.3f %.3f (%.2f); the window busy at most %.1f ms, from %.3f s;"
                    " %.1f ms as the scroll bar appeared, at %.3f s\n",
                    run + 1, walkTimes.back(), timed.seconds, ratios.back(), timed.longestPassMilliseconds,
                    timed.longestPassAtSeconds, timed.scrollBarPassMilliseconds, timed.scrollBarPassAtSeconds);
        scrollBarPasses.push_back(timed.scrollBarPassMilliseconds);
        last = window.Search(options.folder);
        searchRuns.Add(last);
        const std::string name = "watched search " + std::to_string(run + 1);
        PrintSearch(name.c_str(), last);
        longestWaits.push_back(static_cast<double>(last.longestWait.count()) / 1000.0);
        peakPrivate = std::max(peakPrivate, last.peakPrivateBytes);
    }
    double walk = Median(walkTimes), search = Median(searchTimes);

    std::printf("entries: %zu\n", count.entries);
    std::printf("drawings: %zu\n", count.drawings);
    std::printf("lines: %zu\n", last.lines);
    std::printf("runs: %d\n", options.runs);
    std::printf("bare walk s: %.3f\n", walk);
    std::printf("whole search s: %.3f\n", search);
    std::printf("search / walk: %.2f\n", Median(ratios));
    std::printf("first search in the window s: %.3f\n", firstSearch);
    std::printf("later search / first: %.2f\n", search / firstSearch);
    std::printf("search us per entry: %.2f\n", search * 1e6 / static_cast<double>(count.entries));
    std::printf("longest message wait ms: %.1f\n", Median(longestWaits));
    std::printf("longest message wait of each run ms:");
    for (double wait : longestWaits) std::printf(" %.1f", wait);
    std::printf("\n");
    std::printf("longest window pass of the timed searches ms: %.1f\n", Median(longestPasses));
    std::printf("window pass as the scroll bar appeared ms: %.1f\n", Median(scrollBarPasses));
    PrintCpu(walkCpu, searchRuns);
    PrintHandOvers(searchRuns, last);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    std::printf("result line MiB: %.1f\n", MiB(last.lineBytes));
    std::printf("peak private MiB: %.1f\n", MiB(std::max<std::size_t>(peakPrivate, memory.PeakPagefileUsage)));
    std::printf("peak working set MiB: %.1f\n", MiB(memory.PeakWorkingSetSize));
    std::printf("memory limit MiB (1.5 x lines + 30): %.1f\n", 1.5 * MiB(last.lineBytes) + 30);

    // One more walk with every directory call timed: how long the platform alone keeps
    // a walking thread from its messages.
    DirectoryCallTimes callTimes;
    BareWalk(options.folder, &callTimes);
    std::printf("bare walk longest directory call ms: %.1f\n",
                static_cast<double>(callTimes.longest.count()) / 1000.0);
    std::printf("bare walk directory calls over 20 ms: %zu\n", callTimes.overTwentyMilliseconds);

    if (options.esc) {
        std::vector<double> escTimes;
        auto escAfter = std::chrono::milliseconds(std::max(20, static_cast<int>(search * 1000 / 3)));
        for (int run = 0; run < options.runs; ++run) {
            WindowSearchResult stopped = window.Search(options.folder, escAfter);
            const std::string name = "search with Esc " + std::to_string(run + 1);
            PrintSearch(name.c_str(), stopped);
            if (stopped.escToFinishSeconds >= 0) escTimes.push_back(stopped.escToFinishSeconds);
            else std::printf("warning: %s: Esc was not pressed\n", name.c_str());
        }
        if (!escTimes.empty()) {
            std::printf("esc to finishing text ms: %.1f\n", Median(escTimes) * 1000);
            std::printf("esc to finishing text of each run ms:");
            for (double seconds : escTimes) std::printf(" %.1f", seconds * 1000);
            std::printf("\n");
        }
    }
    if (options.stallSeconds > 0) {
        // The tree's own folder stalls, so that no line comes before the wait; Esc goes down
        // halfway through it in the second search.
        const auto stall = std::chrono::seconds(options.stallSeconds);
        auto system = std::make_shared<WindowsReaderFileSystem>();
        for (bool esc : {false, true}) {
            StallingFileSystem files(*system, std::u16string(AsU16(options.folder)), stall);
            window.UseFileSystemOf(Borrowed(files));
            WindowSearchResult stalled =
                window.Search(options.folder, esc ? std::chrono::milliseconds(stall) / 2 : std::chrono::milliseconds(0));
            window.UseFileSystemOf(system);
            const char* name = esc ? "stalled folder, Esc halfway" : "stalled folder";
            PrintSearch(name, stalled);
            std::printf("%s %d s, whole search s: %.3f\n", name, options.stallSeconds, stalled.seconds);
            std::printf("%s %d s, lines: %zu\n", name, options.stallSeconds, stalled.lines);
            std::printf("%s %d s, longest message wait ms: %.1f\n", name, options.stallSeconds,
                        static_cast<double>(stalled.longestWait.count()) / 1000.0);
            if (esc && stalled.escToFinishSeconds >= 0)
                std::printf("%s %d s, esc to finishing text ms: %.1f\n", name, options.stallSeconds,
                            stalled.escToFinishSeconds * 1000);
        }
    }
    if (options.literal) {
        LiteralSearchResult literal = LiteralSearch(options.folder);
        std::printf("literal search s: %.3f\n", literal.seconds);
        std::printf("literal / walk: %.2f\n", literal.seconds / walk);
    }
    return 0;
}
