/*
 * Grows a result list of synthetic lines behind a virtual list control and times it: each add
 * alone, summed per slice; a hand-over to the control at every 1024th line of a slice; then the
 * sorted order made and put in place. The owner window is never shown and is destroyed before the
 * figures return.
 */
#include "bench/list_cost.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <utility>

#include "app/result_list_adapter.h"
#include "results/collation_win.h"
#include "results/result_line.h"
#include "results/result_list.h"
#include "winui/virtual_list.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A line as a search of a deep tree makes them, with a stamp spread over 25 years.
FoundFile SyntheticFile(std::size_t index, bool oneStamp) {
    // Index 1 scrambles to 7919 / 2 = 3959: year 2000 + 3959 % 25 = 2009, month 1 + 158 % 12 = 3,
    // day 1 + 13 = 14, hour and minute 0; with oneStamp every line takes the stamp of 0.
    std::size_t scrambled = oneStamp ? 0 : (index * 7919) % 1000003 / 2;
    LocalStamp stamp{2000 + static_cast<int>(scrambled % 25), 1 + static_cast<int>(scrambled / 25 % 12),
                     1 + static_cast<int>(scrambled / 300 % 28), static_cast<int>(scrambled / 8400 % 24),
                     static_cast<int>(scrambled / 201600 % 60), 0};
    std::string name = "plan_" + std::to_string(index) + ".jww";
    std::string folder = "C:\\Drawings\\project_" + std::to_string(index % 97) + "\\floor_" +
                         std::to_string(index % 13) + "\\";
    FoundFile file;
    file.line = BuildResultLine(stamp, {}, name, folder);
    // The folder and name end the line, so the path's start is counted back from its end.
    file.pathStart = file.line.size() - folder.size() - name.size();
    return file;
}

}  // namespace

ListCost MeasureListCost(std::size_t lines, std::size_t slices, bool oneStamp) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"list cost", WS_OVERLAPPEDWINDOW, 0, 0, 700, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    winui::VirtualList list;
    list.Create(owner, {0, 0, 688, 273});
    WindowsCollation collation;
    ResultList results(collation);
    ResultListAdapter listed(results, list);

    // The search wakes the window for new lines at most every 100 ms: at full speed some
    // thousands of lines apart. A hand-over every 1024 lines is more often than that.
    constexpr std::size_t kLinesBetweenWakeUps = 1024;
    ListCost cost;
    // A remainder is left out: 10 lines in 3 slices add 9.
    const std::size_t perSlice = lines / slices;
    for (std::size_t slice = 0; slice < slices; ++slice) {
        double adding = 0;
        for (std::size_t i = 0; i < perSlice; ++i) {
            Clock::time_point add = Clock::now();
            results.Add(SyntheticFile(slice * perSlice + i, oneStamp));
            adding += Seconds(add);
            // True at i = 0 as well, so each slice hands over its first line; a slice of 2048
            // hands over at 0 and 1024.
            if (i % kLinesBetweenWakeUps != 0) continue;
            Clock::time_point handOver = Clock::now();
            list.LineAppended();
            list.ShowPendingLines();
            const double took = Seconds(handOver);
            ++cost.handOvers;
            cost.handOverSeconds += took;
            if (took * 1e3 > cost.longestHandOverMilliseconds) {
                cost.longestHandOverMilliseconds = took * 1e3;
                // Read after the hand-over, so it counts the lines just shown.
                cost.longestHandOverLines = results.Count();
            }
        }
        cost.microsecondsPerLine.push_back(adding * 1e6 / static_cast<double>(perSlice));
    }
    Clock::time_point start = Clock::now();
    ResultList::Order order = results.SortedOrder([] {});
    cost.sortSeconds = Seconds(start);
    start = Clock::now();
    results.TakeOrder(std::move(order));
    list.ShowPendingLines();
    cost.takeOrderSeconds = Seconds(start);
    DestroyWindow(owner);
    return cost;
}
