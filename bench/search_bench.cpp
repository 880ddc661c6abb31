// Times a whole search against the bare directory walk it rests on, over one folder tree.
//   search_bench FOLDER [RUNS]
// Prints the median of each over RUNS runs (the cache warm after the first) and their ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "func/cp932_convert.h"
#include "search/find_handle.h"
#include "search/search_run.h"
#include "search/windows_collation.h"
#include "search/windows_search_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The platform's limit: every folder listed once with FindFirstFileExW, drawings counted.
std::size_t BareWalk(const std::wstring& root) {
    std::size_t drawings = 0;
    std::vector<std::wstring> pending{root};
    WIN32_FIND_DATAW data;
    while (!pending.empty()) {
        std::wstring folder = std::move(pending.back());
        pending.pop_back();
        FindHandle find(FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!find.Valid()) continue;
        do {
            std::wstring_view name = data.cFileName;
            if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != L"." && name != L"..") pending.push_back(folder + std::wstring(name) + L"\\");
            } else if (HasDrawingExtension(AsU16(name))) {
                ++drawings;
            }
        } while (FindNextFileW(find.Get(), &data));
    }
    return drawings;
}

class HeadlessWindow : public SearchWindow {
public:
    explicit HeadlessWindow(std::string box) : box_(std::move(box)) {}
    std::string BoxText(int number) override { return number == 1 ? box_ : std::string(); }
    void ShowStatus(std::string_view text, StatusPaint) override { status_.assign(text); }

private:
    std::string box_;
    std::string status_;
};

void PassMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::size_t WholeSearch(const std::wstring& root) {
    HeadlessWindow window(NarrowToCp932(root));
    WindowsSearchPlatform platform(PassMessages);
    WindowsCollation collation;
    ResultList results(collation);
    FolderWorkList workList;
    bool aborted = false;
    SearchRun run(window, platform, workList, results, aborted);
    run.Run();
    return results.Count();
}

template <typename Work>
double Seconds(Work work, std::size_t& count) {
    Clock::time_point start = Clock::now();
    count = work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_bench FOLDER [RUNS]\n");
        return 2;
    }
    std::wstring root = argv[1];
    if (root.back() != L'\\') root += L'\\';
    int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;

    std::size_t drawings = BareWalk(root);  // warms the cache
    std::vector<double> walkTimes, searchTimes;
    std::size_t lines = 0;
    for (int run = 0; run < runs; ++run) {
        walkTimes.push_back(Seconds([&] { return BareWalk(root); }, drawings));
        searchTimes.push_back(Seconds([&] { return WholeSearch(root); }, lines));
    }
    double walk = Median(walkTimes), search = Median(searchTimes);
    std::printf("drawings found by the bare walk: %zu, lines listed by the search: %zu\n", drawings, lines);
    std::printf("bare walk (FindFirstFileExW):  %8.3f s (median of %d)\n", walk, runs);
    std::printf("whole search (walk, lines, de-duplication, sort): %8.3f s (median of %d)\n", search, runs);
    std::printf("ratio search / bare walk: %.2f\n", search / walk);
    return 0;
}
