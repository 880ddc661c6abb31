/*
 * Walks a folder tree depth-first with a stack of folder paths that each end in a backslash,
 * counting every entry and the drawings among them. When callTimes is given, every directory call
 * is timed through Timed.
 */
#include "bench/bare_walk.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/cp932_convert_win.h"
#include "platform/handles_win.h"
#include "search/search_run.h"

namespace {

// Returns whatever call returns; without callTimes the clock is never read. With it, the longest
// call is kept, and any call over 20 ms is counted.
template <class Call>
auto Timed(DirectoryCallTimes* callTimes, Call call) {
    if (!callTimes) return call();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto result = call();
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    callTimes->longest = std::max(callTimes->longest, took);
    if (took > std::chrono::milliseconds(20)) ++callTimes->overTwentyMilliseconds;
    return result;
}

}  // namespace

WalkCount BareWalk(const std::wstring& root, DirectoryCallTimes* callTimes) {
    WalkCount count;
    std::vector<std::wstring> pending{root};
    WIN32_FIND_DATAW data;
    while (!pending.empty()) {
        std::wstring folder = std::move(pending.back());
        pending.pop_back();
        FindHandle find(Timed(callTimes, [&] {
            return FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
        }));
        // A folder whose listing cannot be opened is skipped and adds nothing to the counts.
        if (!find.Valid()) continue;
        do {
            std::wstring_view name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            ++count.entries;
            // Hidden and system entries are counted in entries, but they are neither entered nor
            // counted as drawings.
            if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                pending.push_back(folder + std::wstring(name) + L"\\");
            else if (HasDrawingExtension(AsU16(name)))
                ++count.drawings;
        } while (Timed(callTimes, [&] { return FindNextFileW(find.Get(), &data); }));
    }
    return count;
}
