#include "bench/bare_walk.h"

#include <windows.h>

#include <vector>

#include "base/cp932_convert_win.h"
#include "base/handles_win.h"
#include "search/search_run.h"

WalkCount BareWalk(const std::wstring& root) {
    WalkCount count;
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
            if (name == L"." || name == L"..") continue;
            ++count.entries;
            if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                pending.push_back(folder + std::wstring(name) + L"\\");
            else if (HasDrawingExtension(AsU16(name)))
                ++count.drawings;
        } while (FindNextFileW(find.Get(), &data));
    }
    return count;
}
