#include "results/collation_win.h"

#include <windows.h>

#include "platform/cp932_convert_win.h"

namespace {

constexpr DWORD kCollationFlags = NORM_IGNORECASE;

}  // namespace

int WindowsCollation::Compare(std::string_view a, std::string_view b) const {
    std::wstring wideA = WidenCp932(a);
    std::wstring wideB = WidenCp932(b);
    int result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, kCollationFlags, wideA.data(),
                                 static_cast<int>(wideA.size()), wideB.data(), static_cast<int>(wideB.size()),
                                 nullptr, nullptr, 0);
    if (result == 0) return a.compare(b);  // the system could not compare: keep a stable byte order
    return result - CSTR_EQUAL;
}

namespace {

// Appends the system's sort key of the line; false, with `key` as it was, when the system
// made none.
bool AppendSystemKey(std::string_view line, std::string& key) {
    // Kept from call to call: a sort asks for keys of many lines on two threads at once,
    // and a new buffer for each line would have them wait on the heap's lock.
    thread_local std::wstring wide;
    WidenCp932(line, wide);
    const std::size_t start = key.size();
    // Asking for the size first would cost a second call as long as the first: start from
    // room for most keys and ask again only when it is not enough.
    std::size_t room = 4 * wide.size() + 64;
    for (int attempt = 0; attempt < 2; ++attempt) {
        key.resize(start + room);
        int written = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | kCollationFlags, wide.data(),
                                    static_cast<int>(wide.size()), reinterpret_cast<LPWSTR>(key.data() + start),
                                    static_cast<int>(room), nullptr, nullptr, 0);
        if (written > 0) {
            // The key's closing zero byte stays: a key that begins another sorts first anyway.
            key.resize(start + static_cast<std::size_t>(written));
            return true;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        int needed = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | kCollationFlags, wide.data(),
                                   static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
        if (needed <= 0) break;
        room = static_cast<std::size_t>(needed);
    }
    key.resize(start);
    return false;
}

// A sort key's levels follow one another, each closed by this byte, which no weight uses.
constexpr char kLevelEnd = '\x01';

}  // namespace

void WindowsCollation::AppendSortKey(std::string_view line, std::string& key) const {
    // The system made no key: the line's own bytes keep the order stable.
    if (!AppendSystemKey(line, key)) key.append(line);
}

void WindowsCollation::AppendPrimaryWeights(std::string_view text, std::string& weights) const {
    const std::size_t start = weights.size();
    if (!AppendSystemKey(text, weights)) return;
    // A key of another shape says nothing certain about its first level.
    std::size_t levelEnd = weights.find(kLevelEnd, start);
    weights.resize(levelEnd == std::string::npos ? start : levelEnd);
}
